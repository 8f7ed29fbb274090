// The pipe and structure bridges: a part's network, the family and size that
// fit a profile or form and its dimensions, part data, display and the
// "<Kanalart>-<Status>" styles; what survives saving and opening; failures.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "BridgeFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/bridge/Orvane/OvNetz.h"
#include "platform/bridge/Orvane/OvParts.h"
#include "platform/civil/CivilObjects.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace bridgetest;

constexpr const char* kCatalogue = R"(list "Kanal Test"
family "Nullschacht" guid={00000000-0000-0000-0000-000000000101} domain=2 type=101 form=1 id=NULL
size "Null" 502=1000
family "Schacht rund" guid={00000000-0000-0000-0000-000000000201} domain=2 form=1 id=SR
size "DN 1000" 502=1000
size "DN 1200" 502=1200
family "Schacht eckig" guid={00000000-0000-0000-0000-000000000202} domain=2 form=2 id=SE
size "1200 x 800" 503=1200 504=800
family "Betonrohr Kreis" guid={00000000-0000-0000-0000-000000000301} domain=1 shape=2 material=Beton id=BK
size "DN 300" 401=300
size "DN 400" 401=400
family "PVC Kreis" guid={00000000-0000-0000-0000-000000000302} domain=1 shape=2 material=PVC id=PK
size "DN 150" 401=150
size "DN 200" 401=200
family "Rechteckrohr" guid={00000000-0000-0000-0000-000000000303} domain=1 shape=3 id=RR
size "800 x 1200" 402=800 403=1200
family "Eiprofil" guid={00000000-0000-0000-0000-000000000304} domain=1 shape=5 id=EI
size "500/750" 402=500 403=750
)";

class PartsBridge : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    const std::string path = folder.file("parts.txt");
    std::ofstream(path) << kCatalogue;
    partsList = civil::loadPartsList(database, path);
    network = civil::addNetwork(database, L"Kanalnetz", partsList);
    pipe = civil::addPipe(network, L"H1", {0, 0, 99}, {50, 0, 98.5});
    structure = civil::addStructure(network, L"S1", {0, 0, 100}, 101, 98);
    ASSERT_FALSE(pipe.isNull());
    ASSERT_FALSE(structure.isNull());
  }
  // The size of the name in the parts list.
  std::int64_t size(const std::wstring& name) {
    std::int64_t found = 0;
    civil::withObject<civil::AeccDbPartsList>(partsList, acad::kForRead, [&](civil::AeccDbPartsList& list) {
      for (const civil::PartFamily& family : list.data().families)
        for (acad::AcDbObjectId s : family.sizes)
          civil::withObject<civil::AeccDbPartSize>(s, acad::kForRead, [&](civil::AeccDbPartSize& size) {
            if (size.data().name == name) found = s.asOldId();
          });
    });
    return found;
  }
  template <class Part>
  std::wstring styleOf(acad::AcDbObjectId part) {
    std::wstring style;
    civil::withObject<Part>(part, acad::kForRead, [&](Part& p) { style = p.data().style; });
    return style;
  }

  qortest::TempFolder folder;
  acad::AcDbObjectId partsList, network, pipe, structure;
  OV_Line line;
  OV_Point point;
};

TEST_F(PartsBridge, APartsNetworkForItsKindOnly) {
  std::int64_t net = 0;
  ASSERT_TRUE(line.GetNetzId(doc, id(pipe), net));
  EXPECT_EQ(net, id(network));
  net = 0;
  ASSERT_TRUE(point.GetNetzId(doc, id(structure), net));
  EXPECT_EQ(net, id(network));
  EXPECT_FALSE(line.GetNetzId(doc, id(structure), net));
  EXPECT_FALSE(point.GetNetzId(doc, id(pipe), net));
  EXPECT_FALSE(line.GetNetzId(doc, id(network), net));
}

TEST_F(PartsBridge, PipeFamilyAndSizeFitProfileMaterialAndDimensions) {
  const struct {
    int code;
    const wchar_t* name;
    const wchar_t* material;
    double dim1, dim2;
    const wchar_t* guid;  // null: no fit
    const wchar_t* size;  // or the error text
  } cases[] = {
      {2, L"KREIS", L"Beton", 0.3, 0.3, L"{00000000-0000-0000-0000-000000000301}", L"DN 300"},
      {2, L"KREIS", L"beton", 0.4, 0.3, L"{00000000-0000-0000-0000-000000000301}", L"DN 400"},
      {2, L"KREIS", L"PVC", 0.2, 0.2, L"{00000000-0000-0000-0000-000000000302}", L"DN 200"},
      // Without material the first family of the shape that has the size.
      {2, L"KREIS", L"", 0.15, 0, L"{00000000-0000-0000-0000-000000000302}", L"DN 150"},
      {2, L"KREIS", L"Beton", 0.3009, 0, L"{00000000-0000-0000-0000-000000000301}", L"DN 300"},
      {2, L"KREIS", L"Beton", 0.3011, 0.3011, nullptr,
       L"Keine passende Größe für Profil KREIS, 301/301 mm in Familie Betonrohr Kreis."},
      {2, L"KREIS", L"Beton", 0.2, 0.2, nullptr,
       L"Keine passende Größe für Profil KREIS, 200/200 mm in Familie Betonrohr Kreis."},
      // A rectangle: inner height, then inner width.
      {3, L"RECH_B", L"", 1.2, 0.8, L"{00000000-0000-0000-0000-000000000303}", L"800 x 1200"},
      {3, L"RECH_B", L"", 0.8, 1.2, nullptr,
       L"Keine passende Größe für Profil RECH_B, 800/1200 mm in Familie Rechteckrohr."},
      // Code 0: a free profile name names the family.
      {0, L"Eiprofil", L"", 0.75, 0.5, L"{00000000-0000-0000-0000-000000000304}", L"500/750"},
      {7, L"MAUL", L"", 1, 1, nullptr, L"Keine passende Familie für Profil MAUL in Bauteilliste Kanal Test."},
      {0, L"", L"", 0.3, 0.3, nullptr, L"Keine passende Familie für Profil 0 in Bauteilliste Kanal Test."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(acad::toUtf8(c.name) + " " + std::to_string(c.dim1));
    std::wstring guid = L"unchanged";
    std::int64_t sizeId = -1;
    const bool found =
        line.GetPartFamilyAndSize(doc, id(partsList), c.code, c.name, c.material, c.dim1, c.dim2, guid, sizeId);
    ASSERT_EQ(found, c.guid != nullptr) << acad::toUtf8(line.GetErrorString());
    if (found) {
      EXPECT_EQ(guid, c.guid);
      EXPECT_EQ(sizeId, size(c.size));
      EXPECT_EQ(line.GetErrorString(), L"");
    } else {
      EXPECT_EQ(line.GetErrorString(), c.size);
    }
  }
  std::wstring guid;
  std::int64_t sizeId = 0;
  EXPECT_FALSE(line.GetPartFamilyAndSize(doc, id(network), 2, L"KREIS", L"", 0.3, 0.3, guid, sizeId));
  EXPECT_EQ(line.GetErrorString(), L"Keine Bauteilliste.");
}

TEST_F(PartsBridge, StructureFamilyAndSizeFitFormAndDimensions) {
  const struct {
    int form;
    double length, width;
    const wchar_t* guid;
    const wchar_t* size;
  } cases[] = {
      // The null-structure family has a 1000 too, but is never chosen.
      {1, 1.0, 0, L"{00000000-0000-0000-0000-000000000201}", L"DN 1000"},
      {1, 1.2, 1.2, L"{00000000-0000-0000-0000-000000000201}", L"DN 1200"},
      {2, 1.2, 0.8, L"{00000000-0000-0000-0000-000000000202}", L"1200 x 800"},
      {2, 1.0, 0.8, nullptr, L"Keine passende Größe für Profil eckig, 1000/800 mm in Familie Schacht eckig."},
      {3, 1.0, 0, nullptr, L"Keine passende Familie für Profil eckig in Bauteilliste Kanal Test."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.form) + " " + std::to_string(c.length));
    std::wstring guid;
    std::int64_t sizeId = 0;
    const bool found = point.GetPartFamilyAndSize(doc, id(partsList), c.form, c.length, c.width, guid, sizeId);
    ASSERT_EQ(found, c.guid != nullptr) << acad::toUtf8(point.GetErrorString());
    if (found) {
      EXPECT_EQ(guid, c.guid);
      EXPECT_EQ(sizeId, size(c.size));
    } else {
      EXPECT_EQ(point.GetErrorString(), c.size);
    }
  }

  std::int64_t sizeId = 0;
  ASSERT_TRUE(point.GetSize(doc, L"SR", 1, 1.2, 0, sizeId));
  EXPECT_EQ(sizeId, size(L"DN 1200"));
  ASSERT_TRUE(point.GetSize(doc, L"{00000000-0000-0000-0000-000000000202}", 2, 1.2, 0.8, sizeId));
  EXPECT_EQ(sizeId, size(L"1200 x 800"));
  EXPECT_FALSE(point.GetSize(doc, L"SR", 1, 1.5, 0, sizeId));
  EXPECT_EQ(point.GetErrorString(), L"Keine passende Größe für Profil rund, 1500/0 mm in Familie Schacht rund.");
  EXPECT_FALSE(point.GetSize(doc, L"XX", 1, 1.0, 0, sizeId));
  EXPECT_EQ(point.GetErrorString(), L"Familie XX nicht gefunden.");
  EXPECT_FALSE(point.GetSize(doc, L"BK", 1, 0.3, 0, sizeId)) << "a pipe family";
}

TEST_F(PartsBridge, PartDataOfEachKindUnderItsNames) {
  double value = 0;
  std::wstring text;
  EXPECT_FALSE(line.GetPartDataDouble(doc, id(pipe), L"Q_voll", value)) << "never set";
  EXPECT_FALSE(line.GetPartDataString(doc, id(pipe), L"Mat", text)) << "never set";
  ASSERT_TRUE(line.SetPartDataDouble(doc, id(pipe), L"Q_voll", 0.125));
  ASSERT_TRUE(line.SetPartDataDouble(doc, id(pipe), L"Q_voll", 0.25)) << "overwritten";
  ASSERT_TRUE(line.SetPartDataDouble(doc, id(pipe), L"Rauheit", 1.5));
  ASSERT_TRUE(line.SetPartDataString(doc, id(pipe), L"Mat", L"Steinzeug"));
  ASSERT_TRUE(point.SetPartDataDouble(doc, id(structure), L"WTh", 150));
  ASSERT_TRUE(point.SetPartDataString(doc, id(structure), L"CoverClass", L"D 400"));
  ASSERT_TRUE(point.SetPartDataString(doc, id(structure), L"StructureFunction", L""));

  ASSERT_TRUE(line.GetPartDataDouble(doc, id(pipe), L"Q_voll", value));
  EXPECT_EQ(value, 0.25);
  ASSERT_TRUE(line.GetPartDataDouble(doc, id(pipe), L"Rauheit", value));
  EXPECT_EQ(value, 1.5);
  ASSERT_TRUE(line.GetPartDataString(doc, id(pipe), L"Mat", text));
  EXPECT_EQ(text, L"Steinzeug");
  ASSERT_TRUE(point.GetPartDataDouble(doc, id(structure), L"WTh", value));
  EXPECT_EQ(value, 150);
  ASSERT_TRUE(point.GetPartDataString(doc, id(structure), L"StructureFunction", text));
  EXPECT_EQ(text, L"");

  // Names of the other kind, of the other type, or of no part data.
  EXPECT_FALSE(line.SetPartDataDouble(doc, id(pipe), L"WTh", 1));
  EXPECT_FALSE(point.SetPartDataString(doc, id(structure), L"Mat", L"Beton"));
  EXPECT_FALSE(line.SetPartDataString(doc, id(pipe), L"Q_voll", L"1"));
  EXPECT_FALSE(line.GetPartDataString(doc, id(pipe), L"Q_voll", text));
  EXPECT_FALSE(line.SetPartDataDouble(doc, id(pipe), L"q_voll", 1)) << "names keep their case";
  EXPECT_FALSE(line.SetPartDataDouble(doc, id(pipe), L"Länge", 1));
  EXPECT_FALSE(line.SetPartDataDouble(doc, id(structure), L"Q_voll", 1)) << "not a pipe";
  EXPECT_FALSE(point.GetPartDataDouble(doc, id(pipe), L"WTh", value)) << "not a structure";
}

TEST_F(PartsBridge, DisplayOfThePartEntity) {
  std::wstring layer, linetype;
  int color = 0, weight = 0;
  bool colorByLayer = false, weightByLayer = false;
  ASSERT_TRUE(line.GetParams(doc, id(pipe), layer, linetype, color, colorByLayer, weight, weightByLayer));
  EXPECT_EQ(layer, L"0");
  EXPECT_EQ(linetype, L"BYLAYER");
  EXPECT_EQ(color, 256);
  EXPECT_TRUE(colorByLayer);
  EXPECT_EQ(weight, -1);
  EXPECT_TRUE(weightByLayer);

  ASSERT_TRUE(point.SetColor(doc, id(structure), 3));
  EXPECT_FALSE(point.SetColor(doc, id(structure), 257));
  EXPECT_FALSE(point.SetColor(doc, id(structure), -1));
  ASSERT_TRUE(point.GetParams(doc, id(structure), layer, linetype, color, colorByLayer, weight, weightByLayer));
  EXPECT_EQ(color, 3);
  EXPECT_FALSE(colorByLayer);

  ASSERT_TRUE(line.SetDontDraw(doc, id(pipe), true));
  acad::Visibility visibility = acad::kVisible;
  civil::withObject<acad::AcDbEntity>(pipe, acad::kForRead, [&](acad::AcDbEntity& e) { visibility = e.visibility(); });
  EXPECT_EQ(visibility, acad::kInvisible);
  ASSERT_TRUE(line.SetDontDraw(doc, id(pipe), false));
  civil::withObject<acad::AcDbEntity>(pipe, acad::kForRead, [&](acad::AcDbEntity& e) { visibility = e.visibility(); });
  EXPECT_EQ(visibility, acad::kVisible);
}

TEST_F(PartsBridge, StylesNameSewerKindAndStatus) {
  const struct {
    const wchar_t* style;
    const wchar_t* kanalart;
    int status;
  } cases[] = {
      {L"Schmutzwasser-1", L"Schmutzwasser", 1},
      {L"Anschluss-Regenwasser-12", L"Regenwasser", 12},
      {L"Misch-Wasser-2", L"Misch-Wasser", 2},
      {L"Rohr Standard", L"", 0},
      {L"Schmutzwasser-", L"", 0},
      {L"Schmutzwasser-x1", L"", 0},
      {L"-1", L"", 0},
      {L"Anschluss--3", L"", 0},
      {L"", L"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(acad::toUtf8(c.style));
    civil::withObject<civil::AeccDbPipe>(pipe, acad::kForWrite,
                                         [&](civil::AeccDbPipe& p) { p.edit().style = c.style; });
    EXPECT_EQ(line.GetKanalartFromStyle(doc, id(pipe)), c.kanalart);
    EXPECT_EQ(line.GetStatusFromStyle(doc, id(pipe)), c.status);
  }

  ASSERT_TRUE(line.SetStyle(doc, id(pipe), false, L"Schmutzwasser", 1));
  EXPECT_EQ(styleOf<civil::AeccDbPipe>(pipe), L"Schmutzwasser-1");
  ASSERT_TRUE(point.SetStyle(doc, id(structure), true, L"Regenwasser", 3));
  EXPECT_EQ(styleOf<civil::AeccDbStructure>(structure), L"Anschluss-Regenwasser-3");
  EXPECT_EQ(point.GetKanalartFromStyle(doc, id(structure)), L"Regenwasser");
  EXPECT_EQ(point.GetStatusFromStyle(doc, id(structure)), 3);
  EXPECT_FALSE(line.SetStyle(doc, id(pipe), false, L"", 1));
  EXPECT_FALSE(line.SetStyle(doc, id(structure), false, L"Schmutzwasser", 1));
  EXPECT_EQ(line.GetKanalartFromStyle(doc, id(structure)), L"");
  EXPECT_EQ(line.GetStatusFromStyle(doc, 0), 0);
}

TEST_F(PartsBridge, NetworkDefaultsPartDataAndStylesSurviveSaveAndOpen) {
  OV_Netz netz;
  bool connection = false;
  std::wstring unit;
  int station = -1;
  EXPECT_FALSE(netz.GetNetDefaults(doc, id(network), connection, unit, station)) << "never set";
  ASSERT_TRUE(netz.SetNetDefaults(doc, id(network), true, L"KM", 0));
  EXPECT_FALSE(netz.SetNetDefaults(doc, id(pipe), true, L"KM", 0)) << "not a network";
  ASSERT_TRUE(line.SetPartDataDouble(doc, id(pipe), L"v_max", 2.5));
  ASSERT_TRUE(line.SetPartDataString(doc, id(pipe), L"Mat", L"Beton"));
  ASSERT_TRUE(point.SetPartDataDouble(doc, id(structure), L"SSTh", 200));
  ASSERT_TRUE(line.SetStyle(doc, id(pipe), false, L"Schmutzwasser", 2));

  const std::wstring path = acad::fromUtf8(folder.file("kanal.dwg"));
  ASSERT_EQ(acad::AcApDocManager::instance().saveDocument(document, path.c_str()), acad::eOk);
  acad::AcApDocument* reopened = acad::AcApDocManager::instance().openDocument(path.c_str());
  ASSERT_NE(reopened, nullptr) << acad::toUtf8(acad::AcApDocManager::instance().lastError());
  const std::int64_t again = reinterpret_cast<std::int64_t>(reopened);
  auto inReopened = [&](acad::AcDbObjectId original) {
    acad::AcDbObjectId found;
    reopened->database()->getAcDbObjectId(found, false, original.handle());
    return found.asOldId();
  };

  ASSERT_TRUE(netz.GetNetDefaults(again, inReopened(network), connection, unit, station));
  EXPECT_TRUE(connection);
  EXPECT_EQ(unit, L"KM");
  EXPECT_EQ(station, 0);
  double value = 0;
  std::wstring text;
  ASSERT_TRUE(line.GetPartDataDouble(again, inReopened(pipe), L"v_max", value));
  EXPECT_EQ(value, 2.5);
  ASSERT_TRUE(line.GetPartDataString(again, inReopened(pipe), L"Mat", text));
  EXPECT_EQ(text, L"Beton");
  ASSERT_TRUE(point.GetPartDataDouble(again, inReopened(structure), L"SSTh", value));
  EXPECT_EQ(value, 200);
  EXPECT_EQ(line.GetKanalartFromStyle(again, inReopened(pipe)), L"Schmutzwasser");
  EXPECT_EQ(line.GetStatusFromStyle(again, inReopened(pipe)), 2);
  std::wstring guid;
  std::int64_t sizeId = 0;
  ASSERT_TRUE(line.GetPartFamilyAndSize(again, inReopened(partsList), 2, L"KREIS", L"PVC", 0.2, 0.2, guid, sizeId))
      << "the families' materials are kept";
  EXPECT_EQ(guid, L"{00000000-0000-0000-0000-000000000302}");
}

// Part data in DXF: ezdxf finds the pipe's record in its extension
// dictionary, and its audit finds nothing.
TEST_F(PartsBridge, DxfWithPartDataPassesTheAudit) {
  ASSERT_TRUE(line.SetPartDataDouble(doc, id(pipe), L"Q_voll", 0.125));
  ASSERT_TRUE(line.SetPartDataString(doc, id(pipe), L"Mat", L"Steinzeug"));
  ASSERT_TRUE(OV_Netz().SetNetDefaults(doc, id(network), false, L"KM", 0));
  const std::string path = folder.file("kanal.dxf");
  ASSERT_EQ(database->dxfOut(acad::fromUtf8(path).c_str()), acad::eOk);
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "pipe = doc.entitydb[sys.argv[2]]\n"
      "record = pipe.get_extension_dict()['ORVANE_PARTDATA']\n"
      "print(record.dxftype(), *(value for code, value in record.tags))\n"
      "print('errors', len(doc.audit().errors))\n";
  const qortest::ProgramResult result = qortest::runProgram(
      "/usr/bin/python3 - '" + path + "' " + acad::toUtf8(pipe.handle().getIntoAsciiBuffer()), script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "XRECORD Mat Steinzeug Q_voll 0.125\nerrors 0\n");
}

// Every call answers false (or nothing) for a call asked to fail, a document
// that is none, a missing object and an object of another kind.
TEST_F(PartsBridge, FailuresAnswerFalse) {
  OV_Netz netz;
  std::wstring text, guid, layer, linetype;
  double value = 0;
  std::int64_t out = 0;
  int color = 0, weight = 0;
  bool a = false, b = false;
  using Call = std::function<bool(std::int64_t, std::int64_t)>;
  struct Case {
    const wchar_t* name;
    acad::AcDbObjectId* subject;
    Call call;
  };
  const Case cases[] = {
      {L"OV_Netz::SetNetDefaults", &network,
       [&](std::int64_t d, std::int64_t i) { return netz.SetNetDefaults(d, i, false, L"KM", 0); }},
      {L"OV_Line::GetNetzId", &pipe, [&](std::int64_t d, std::int64_t i) { return line.GetNetzId(d, i, out); }},
      {L"OV_Point::GetNetzId", &structure, [&](std::int64_t d, std::int64_t i) { return point.GetNetzId(d, i, out); }},
      {L"OV_Line::GetPartFamilyAndSize", &partsList,
       [&](std::int64_t d, std::int64_t i) {
         return line.GetPartFamilyAndSize(d, i, 2, L"KREIS", L"", 0.3, 0.3, guid, out);
       }},
      {L"OV_Point::GetPartFamilyAndSize", &partsList,
       [&](std::int64_t d, std::int64_t i) { return point.GetPartFamilyAndSize(d, i, 1, 1.0, 0, guid, out); }},
      {L"OV_Line::SetPartDataDouble", &pipe,
       [&](std::int64_t d, std::int64_t i) { return line.SetPartDataDouble(d, i, L"v_voll", 1); }},
      {L"OV_Line::GetPartDataDouble", &pipe,
       [&](std::int64_t d, std::int64_t i) { return line.GetPartDataDouble(d, i, L"v_voll", value); }},
      {L"OV_Point::SetPartDataString", &structure,
       [&](std::int64_t d, std::int64_t i) { return point.SetPartDataString(d, i, L"CoverForm", L"rund"); }},
      {L"OV_Point::GetPartDataString", &structure,
       [&](std::int64_t d, std::int64_t i) { return point.GetPartDataString(d, i, L"CoverForm", text); }},
      {L"OV_Line::GetParams", &pipe,
       [&](std::int64_t d, std::int64_t i) { return line.GetParams(d, i, layer, linetype, color, a, weight, b); }},
      {L"OV_Point::SetColor", &structure, [&](std::int64_t d, std::int64_t i) { return point.SetColor(d, i, 1); }},
      {L"OV_Line::SetDontDraw", &pipe, [&](std::int64_t d, std::int64_t i) { return line.SetDontDraw(d, i, false); }},
      {L"OV_Line::SetStyle", &pipe,
       [&](std::int64_t d, std::int64_t i) { return line.SetStyle(d, i, false, L"Schmutzwasser", 1); }},
      {L"OV_Point::GetKanalartFromStyle", &structure,
       [&](std::int64_t d, std::int64_t i) { return !point.GetKanalartFromStyle(d, i).empty(); }},
      {L"OV_Point::GetStatusFromStyle", &structure,
       [&](std::int64_t d, std::int64_t i) { return point.GetStatusFromStyle(d, i) != 0; }},
  };
  point.SetStyle(doc, id(structure), false, L"Schmutzwasser", 4);
  const acad::AcDbObjectId surface = civil::addTinSurface(database, L"Gelände", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const acad::AcDbObjectId erased = civil::addPipe(network, L"weg", {0, 0, 0}, {1, 1, 1});
  acad::AcDbObject* object = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(object, erased, acad::kForWrite), acad::eOk);
  object->erase();
  object->close();

  for (const Case& c : cases) {
    SCOPED_TRACE(acad::toUtf8(c.name));
    const std::int64_t subject = id(*c.subject);
    civil::failOnce(c.name);
    EXPECT_FALSE(c.call(doc, subject)) << "asked to fail";
    EXPECT_TRUE(c.call(doc, subject)) << "once";
    EXPECT_FALSE(c.call(0, subject)) << "no document";
    EXPECT_FALSE(c.call(doc - 16, subject)) << "no document there";
    EXPECT_FALSE(c.call(doc, 0)) << "null id";
    EXPECT_FALSE(c.call(doc, id(erased))) << "erased";
    EXPECT_FALSE(c.call(doc, id(surface))) << "another kind";
  }
  civil::failOnce(L"OV_Point::GetSize");
  EXPECT_FALSE(point.GetSize(doc, L"SR", 1, 1.0, 0, out));
  EXPECT_TRUE(point.GetSize(doc, L"SR", 1, 1.0, 0, out));
  EXPECT_FALSE(point.GetSize(0, L"SR", 1, 1.0, 0, out));
}

}  // namespace
