// The cached answers of the parcel information and the object lookup hold
// for one drawing, its database and its stock: two drawings on two databases
// asked in turn, an update file read, the map drawn after a first question.
#include <fstream>
#include <set>
#include <string>

#include "NasLookupFixture.h"
#include "datamodel/ObjectDelete.h"
#include "elements/Views.h"
#include "interaction/ObjectIdHandles.h"

namespace nastest {
namespace {

const wchar_t* const kParcel0 = L"DENW110000000000";

shortstring shortOf(const wchar_t* text) {
  shortstring record{};
  return qorString::ToShortString(record, text);
}

std::string info(ModelHandle model, const wchar_t* gmlId) {
  const int size = NasGetParcelInfo(model, shortOf(gmlId), nullptr);
  if (size <= 0) return "<" + std::to_string(size) + ">";
  std::string text(static_cast<std::size_t>(size), '\0');
  NasGetParcelInfo(model, shortOf(gmlId), text.data());
  text.resize(static_cast<std::size_t>(size) - 1);
  return text;
}

// The parcel's area line of its information text.
std::string area(const std::string& info) {
  const std::size_t at = info.find("attrName8=Flaeche\r\nattrValue8=");
  if (at == std::string::npos) return "<none>";
  const std::size_t value = info.find('=', info.find("attrValue8", at)) + 1;
  return info.substr(value, info.find('\r', value) - value);
}

std::set<acad::AcDbObjectId> objects(ModelHandle model, const wchar_t* gmlId) {
  const int count = NasGetCadObjectsFromGmlId(model, shortOf(gmlId), nullptr);
  std::vector<TObjectHandle> found(static_cast<std::size_t>(std::max(count, 0)));
  NasGetCadObjectsFromGmlId(model, shortOf(gmlId), found.data());
  std::set<acad::AcDbObjectId> ids;
  for (TObjectHandle handle : found) ids.insert(_HandleObjectId(handle));
  return ids;
}

class NasResultCaches : public NasLookup {
 protected:
  // The map of the drawing drawn around the parcel: the parcel's entities.
  std::set<acad::AcDbObjectId> drawParcel(acad::AcApDocument* drawing, TNas* controller) {
    double xMin, xMax, yMin, yMax;
    EXPECT_TRUE(controller->GetObjectExtents(kParcel0, xMin, xMax, yMin, yMax));
    acad::AcDbObjectId viewport;
    _ViewCurrent(viewport, drawing->database());
    _ViewSetWind(drawing->database(), viewport, {xMin - 5, yMin - 5, 0}, {xMax + 5, yMax + 5, 0}, 0, 0, 0);
    controller->BeginDrawUpdate();
    EXPECT_EQ(controller->DrawView(viewport, false), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());
    controller->EndDrawUpdate();
    std::set<acad::AcDbObjectId> drawn;
    if (const gmtry::Element* element = controller->GetElementList(viewport)->Find(qorString(L"0/0;") + kParcel0))
      for (int i = 0; i < element->GetCadObjectCount(); ++i) drawn.insert(element->GetCadObjectId(i));
    return drawn;
  }
};

// The fixture's drawing reads a copy whose parcel has another area; a second
// drawing reads the municipality as it was imported.
TEST_P(NasResultCaches, TwoDrawingsOnTwoDatabasesGetTheirOwnAnswers) {
  const std::string stored = area(info(model, kParcel0));
  ASSERT_EQ(stored, "1247.4");
  bindCopy();
  change("UPDATE ax11001_flurstueck SET afl_amtliche_fl = 4321.5 WHERE gmlid = 'DENW110000000000';");
  const std::set<acad::AcDbObjectId> drawnHere = drawParcel(document, nas());

  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  _UsrModulGet(other->database(), _GetModulCode(23, true), true);
  TNas* otherNas = qorDataManager::GetDocData(other)->GetNas();
  adaptertest::ImportedDatabase& original = preparedMunicipality(GetParam());
  const std::wstring text =
      postgres() ? postgresParams(original.postgres.server, original.postgres.name) : sqliteParams(original.sqliteFile);
  ASSERT_TRUE(otherNas->ApplyParams(text.c_str(), true, false));
  ModelHandle otherModel = _ModelFind(other, 23, true);
  ASSERT_NE(otherModel, nullptr);
  // A new drawing has drawn nothing, whatever the first one has.
  EXPECT_TRUE(objects(otherModel, kParcel0).empty());
  const std::set<acad::AcDbObjectId> drawnThere = drawParcel(other, otherNas);
  ASSERT_EQ(drawnHere.size(), 1u) << "the boundary: parcels draw no fill";
  ASSERT_EQ(drawnThere.size(), 1u);

  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(area(info(model, kParcel0)), "4321.5") << round;
    EXPECT_EQ(area(info(otherModel, kParcel0)), stored) << round;
    EXPECT_EQ(objects(model, kParcel0), drawnHere) << round;
    EXPECT_EQ(objects(otherModel, kParcel0), drawnThere) << round;
  }
  otherNas->ReleaseDatabase();
}

// An update file changes the parcel's area: the information read before it
// does not answer after it.
TEST_P(NasResultCaches, AnUpdateFileChangesTheParcelInformation) {
  bindCopy();
  ASSERT_EQ(area(info(model, kParcel0)), "1247.4");
  const std::string update = copyFolder.file("flaeche.xml");
  std::ofstream(update)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<AX_NutzerbezogeneBestandsdatenaktualisierung_NBA xmlns=\"http://www.adv-online.de/namespaces/adv/gid/6.0\" "
         "xmlns:adv=\"http://www.adv-online.de/namespaces/adv/gid/6.0\" "
         "xmlns:wfs=\"http://www.adv-online.de/namespaces/adv/gid/wfs\" "
         "xmlns:ogc=\"http://www.adv-online.de/namespaces/adv/gid/ogc\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
         "<koordinatenangaben><AA_Koordinatenreferenzsystemangaben><crs xlink:href=\"urn:adv:crs:ETRS89_UTM32\"/>"
         "<standard>true</standard></AA_Koordinatenreferenzsystemangaben></koordinatenangaben>\n"
         "<geaenderteObjekte><wfs:Transaction>\n"
         "<wfs:Update typeName=\"AX_Flurstueck\"><wfs:Property><wfs:Name>adv:amtlicheFlaeche</wfs:Name>"
         "<wfs:Value>1234.5</wfs:Value></wfs:Property><ogc:Filter><ogc:FeatureId "
         "fid=\"DENW11000000000020240630T000000Z\"/></ogc:Filter></wfs:Update>\n"
         "</wfs:Transaction></geaenderteObjekte>\n"
         "</AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>\n";
  // Read on top of the stored data: No at the delete question.
  win::Recorder::answerMessageBox(win::IDYES);
  win::Recorder::answerMessageBox(win::IDNO);
  ASSERT_EQ(NasImportFile(model, update.c_str(), false, nullptr, 0), NasImportRead) << win::Utf8FromWide(printed());
  ASSERT_EQ(sql("SELECT afl_amtliche_fl FROM ax11001_flurstueck WHERE gmlid = 'DENW110000000000'"), "1234.5\n");
  EXPECT_EQ(area(info(model, kParcel0)), "1234.5");
}

// A question before the map is drawn finds nothing; after the pass the same
// question finds the parcel's entities.
TEST_P(NasResultCaches, TheObjectLookupFollowsTheDrawnMap) {
  EXPECT_TRUE(objects(model, kParcel0).empty());
  const std::set<acad::AcDbObjectId> drawn = drawParcel(document, nas());
  ASSERT_EQ(drawn.size(), 1u) << "the boundary: parcels draw no fill";
  EXPECT_EQ(objects(model, kParcel0), drawn);
}

// An entity of the parcel erased behind the map's back (the operator, an
// undo): neither the answer asked before nor one after the next pass names it.
TEST_P(NasResultCaches, TheObjectLookupAnswersNoErasedEntity) {
  const std::set<acad::AcDbObjectId> drawn = drawParcel(document, nas());
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(objects(model, kParcel0), drawn);
  acad::AcDbObjectId boundary = *drawn.begin();
  ASSERT_TRUE(_ObjectDelete(database(), boundary, false));
  EXPECT_TRUE(objects(model, kParcel0).empty()) << "the answer asked before";
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, database());
  nas()->BeginDrawUpdate();
  nas()->DrawView(viewport, false);
  nas()->EndDrawUpdate();
  for (const acad::AcDbObjectId& id : objects(model, kParcel0)) EXPECT_FALSE(id.isErased()) << "after the next pass";
}

INSTANTIATE_TEST_SUITE_P(Dialects, NasResultCaches, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
}  // namespace nastest
