// The location search and the object lookups on the municipality, through the
// exports as modules call them; the database's client reads the same rows.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <regex>
#include <sstream>

#include "NasLookupFixture.h"
#include "elements/Line.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectProperties.h"
#include "elements/Views.h"
#include "interaction/ObjectIdHandles.h"
#include "platform/acad/Alert.h"
#include "support/TempFolder.h"

namespace nastest {
namespace {

const wchar_t* const kParcel0 = L"DENW110000000000";  // Hauptstraße 1a, owner Dieter Weber

// A text export asked for its size, then fetched.
std::string fetched(const std::function<int(char*)>& call) {
  const int size = call(nullptr);
  if (size <= 0) return "<" + std::to_string(size) + ">";
  std::string text(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(call(text.data()), size);
  text.resize(static_cast<std::size_t>(size) - 1);
  return text;
}

std::string narrow(const wchar_t* text) { return qorString(text).GetNarrowText(); }

shortstring shortOf(const wchar_t* text) {
  shortstring record{};
  return qorString::ToShortString(record, text);
}

// The stored extents of a parcel, as the client prints them.
std::string storedExtents(const NasLookup& test, const std::string& gmlId) {
  return test.sql("SELECT _east_min, _east_max, _north_min, _north_max FROM ax11001_flurstueck WHERE gmlid = '" +
                  gmlId + "'");
}

TEST_P(NasLookup, LocationLinesCarryTheExtentsOfTheirParcels) {
  // Street in any case, the house number as a pattern; ordered by character codes, so 10 before 2.
  const std::string lines = fetched([&](char* dst) { return NasFindLocations(model, "", "lindenALLEE", "1*", dst); });
  EXPECT_EQ(lines,
            "Musterstadt; Lindenallee; 1\t360080.000000\t360120.000000\t5620000.000000\t5620038.000000\r\n"
            "Musterstadt; Lindenallee; 10\t360160.000000\t360200.000000\t5620320.000000\t5620360.000000\r\n"
            "Musterstadt; Lindenallee; 11\t360120.000000\t360160.000000\t5620360.000000\t5620391.000000\r\n"
            "Musterstadt; Lindenallee; 12\t360080.000000\t360120.000000\t5620400.000000\t5620421.000000\r\n"
            "Musterstadt; Lindenallee; 13\t360040.000000\t360080.000000\t5620440.000000\t5620470.000000\r\n"
            "Musterstadt; Lindenallee; 14a\t360000.000000\t360040.000000\t5620480.000000\t5620517.000000\r\n");
  EXPECT_EQ(sql("SELECT f._east_min, f._east_max, f._north_min, f._north_max FROM ax11001_flurstueck f, "
                "ax12002_lag_bez_mit_hsnr l WHERE l._lage = 'Lindenallee' AND l.hnr_hausnummer = '1' AND " +
                holds("f.weistauf", "l.gmlid")),
            "360080|360120|5620000|5620038\n");

  // Parcels sharing a designation give one line over all of them; a designation
  // without house number passes the house-number pattern.
  const std::string fields =
      fetched([&](char* dst) { return NasFindLocations(model, "*stadt", "Gewann 1", "7", dst); });
  EXPECT_EQ(fields, "Musterstadt; Gewann 1\t360000.000000\t360400.000000\t5620000.000000\t5620480.000000\r\n");
  EXPECT_EQ(sql("SELECT min(f._east_min), max(f._east_max), min(f._north_min), max(f._north_max) FROM "
                "ax11001_flurstueck f, ax12001_lag_bez_ohne_hsnr l WHERE l._lage = 'Gewann 1' AND " +
                holds("f.zeigtauf", "l.gmlid")),
            "360000|360400|5620000|5620480\n");
  EXPECT_GT(std::stoi(sql("SELECT count(*) FROM ax12001_lag_bez_ohne_hsnr WHERE _lage = 'Gewann 1'")), 1);

  EXPECT_EQ(fetched([&](char* dst) { return NasFindLocations(model, "", "Nirgendwo", "", dst); }), "");
  EXPECT_TRUE(messaged(L"Die Suche ergab keinen Treffer."));
}

TEST_P(NasLookup, ObjectsAreLookedUpByTheirGmlId) {
  // The extents come as stored, the parcel at its centre is found again.
  double box[4] = {-1, -1, -1, -1};
  ASSERT_TRUE(NasGetObjectsExtents(model, shortOf(kParcel0), &box[0], &box[1], &box[2], &box[3]));
  std::ostringstream extents;
  for (int i = 0; i < 4; ++i) extents << (i ? "|" : "") << static_cast<long long>(box[i]);
  extents << "\n";
  EXPECT_EQ(extents.str(), storedExtents(*this, narrow(kParcel0)));
  const shortstring picked = NasPickParcel(model, (box[0] + box[1]) / 2, (box[2] + box[3]) / 2);
  EXPECT_EQ(qorString::FromShortString(picked).GetWideText(), kParcel0);
  // The geometry's corners are the stored extents.
  const std::string wkt = fetched([&](char* dst) { return NasGetGeometryData(model, shortOf(kParcel0), dst); });
  EXPECT_EQ(wkt.rfind("POLYGON ((", 0), 0u) << wkt;
  double xMin = 1e99, xMax = -1e99;
  const std::regex pair("([0-9.]+) ([0-9.]+)");
  for (auto it = std::sregex_iterator(wkt.begin(), wkt.end(), pair); it != std::sregex_iterator(); ++it) {
    xMin = std::min(xMin, std::stod((*it)[1]));
    xMax = std::max(xMax, std::stod((*it)[1]));
  }
  EXPECT_EQ(xMin, box[0]);
  EXPECT_EQ(xMax, box[1]);

  EXPECT_EQ(NasPickParcel(model, 100, 100).length, 0);
  EXPECT_FALSE(NasGetObjectsExtents(model, shortOf(L"DENW11NOSUCHID"), &box[0], &box[1], &box[2], &box[3]));
  EXPECT_EQ(box[0], 0.0);

  // The building standing on the parcel, table after table.
  qorArray<qorString> tables;
  tables.Add(L"ax31001_gebaeude");
  tables.Add(L"ax11001_flurstueck");
  const qorArray<qorString> crossing = nas()->GetIntersectingObjects(kParcel0, tables);
  std::wstring listed;
  for (const qorString& id : crossing) listed += id.GetWideText() + L" ";
  EXPECT_EQ(listed, L"DENW110000000000 DENW310000000000 ") << "the parcel itself, then its building; neighbours only touch";

  // Street names of a parcel only; the building on parcel 0 has none.
  EXPECT_EQ(fetched([&](char* dst) { return NasStreetnameByParcel(model, "DENW110000000001", dst); }),
            "Gewann 1, Musterstadt");
  EXPECT_EQ(fetched([&](char* dst) { return NasStreetnameByParcel(model, "DENW310000000000", dst); }), "");
}

// The cached answers are kept per question: texts that join alike, split
// differently, are other questions, not the last one's answer.
TEST_P(NasLookup, QuestionsWhoseTextsJoinAlikeAreAskedAnew) {
  EXPECT_EQ(fetched([&](char* dst) {
              return NasGetDictionaryEntry(model, "ax31001_gebaeude", "gfk_gebfunktion", "1000", dst);
            }),
            narrow(L"Wohngebäude (Whg)"));
  EXPECT_EQ(fetched([&](char* dst) {
              return NasGetDictionaryEntry(model, "ax31001_gebaeude", "gfk_gebfunktion1", "000", dst);
            }),
            "")
      << "no such column";

  // "\1" is the house number 1 written with the escape; a municipality named
  // after the street has no parcel.
  ASSERT_NE(fetched([&](char* dst) { return NasFindLocations(model, "", "Lindenallee", "\\1", dst); }), "");
  EXPECT_EQ(fetched([&](char* dst) { return NasFindLocations(model, "\\Lindenallee", "", "1", dst); }), "");
}

TEST_P(NasLookup, DictionaryEntriesOnlyForCodedAttributes) {
  struct Case {
    const char *table, *column, *value;
    std::string text;
  } cases[] = {
      {"ax31001_gebaeude", "gfk_gebfunktion", "1000", narrow(L"Wohngebäude (Whg)")},
      {"ax31001_gebaeude", "gfk_gebfunktion", "1010", "Wohnhaus (Whs)"},
      {"ax3100", "gfk_gebfunktion", "1000", ""},
      {"ax31001_gebaeude", "gfkx_gebfunktion", "1000", ""},
      {"ax31001_gebaeude", "gfk_gebfunktion", "", ""},
      {"bx31001_gebaeude", "gfk_gebfunktion", "1000", ""},
      // A code the catalogue does not list has no entry: the code is no answer.
      {"ax31001_gebaeude", "gfk_gebfunktion", "9999", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fetched([&](char* dst) { return NasGetDictionaryEntry(model, c.table, c.column, c.value, dst); }), c.text)
        << c.table << " " << c.column << " " << c.value;
}

// In a static drawing the objects of a gml id are those in its extents whose
// NAS link names it; the separate colour goes onto them and comes back off.
TEST_P(NasLookup, TheSeparateColourGoesOntoTheObjectsOfTheGmlIdAndBack) {
  ASSERT_TRUE(nas()->SetStatic(true));
  double xMin, xMax, yMin, yMax;
  ASSERT_TRUE(nas()->GetObjectExtents(kParcel0, xMin, xMax, yMin, yMax));
  TObjectParams params;
  _ObjectParamsInit(&params);
  params.ColorByLayer = false;
  params.Color = 5;
  const acad::AcDbObjectId own = _ObjectStoLine(23, document, {xMin, yMin, 0}, {xMax, yMax, 0}, &params);
  const acad::AcDbObjectId other = _ObjectStoLine(23, document, {xMin, yMax, 0}, {xMax, yMin, 0}, &params);
  ASSERT_TRUE(_ObjectSetNasData(database(), own, L"ax11001_flurstueck", qorString(L"0/0;") + kParcel0));
  ASSERT_TRUE(_ObjectSetNasData(database(), other, L"ax11001_flurstueck", L"0/0;DENW110000000001"));

  EXPECT_EQ(qorString::FromShortString(NasGetGmlIdFromCadObject(model, _ObjectIdHandle(own))).GetWideText(), kParcel0);
  EXPECT_EQ(NasGetObjectSeparateDrawColor(model, shortOf(kParcel0)), 0x1FFFFFFF);
  // The process keeps the last answer: another id first.
  EXPECT_EQ(NasGetCadObjectsFromGmlId(model, shortOf(L""), nullptr), 0);
  ASSERT_EQ(NasGetCadObjectsFromGmlId(model, shortOf(kParcel0), nullptr), 1);
  TObjectHandle found = nullptr;
  NasGetCadObjectsFromGmlId(model, shortOf(kParcel0), &found);
  EXPECT_EQ(_HandleObjectId(found), own);

  auto colour = [&](acad::AcDbObjectId id) {
    TObjectParams read;
    EXPECT_TRUE(_ObjectGetParams(document, id, &read));
    return std::make_pair(read.ColorByLayer, read.Color);
  };
  // A second object of the gml id in a colour of its own, as a fill beside
  // its boundary.
  params.Color = 7;
  const acad::AcDbObjectId fill = _ObjectStoLine(23, document, {xMin, yMin, 0}, {xMax, yMin, 0}, &params);
  ASSERT_TRUE(_ObjectSetNasData(database(), fill, L"ax11001_flurstueck", qorString(L"0/0;") + kParcel0));
  ASSERT_TRUE(NasSetObjectSeparateDrawColor(model, shortOf(kParcel0), 1));
  ASSERT_TRUE(NasSetObjectSeparateDrawColor(model, shortOf(kParcel0), 3));
  EXPECT_EQ(colour(own), std::make_pair(false, 3));
  EXPECT_EQ(colour(fill), std::make_pair(false, 3));
  EXPECT_EQ(colour(other), std::make_pair(false, 5));
  EXPECT_EQ(nas()->GetSeparateDrawColor(qorString(L"3/1;") + kParcel0), 3);
  // Removing gives each object back its own colour from before the first
  // call, not another object's nor the first call's.
  ASSERT_TRUE(NasSetObjectSeparateDrawColor(model, shortOf(kParcel0), 0x1FFFFFFF));
  EXPECT_EQ(colour(own), std::make_pair(false, 5));
  EXPECT_EQ(colour(fill), std::make_pair(false, 7));
  EXPECT_EQ(NasGetObjectSeparateDrawColor(model, shortOf(kParcel0)), 0x1FFFFFFF);
  EXPECT_FALSE(NasSetObjectSeparateDrawColor(model, shortOf(L""), 3));
}

// On a drawn map the objects of a gml id are those its element in the
// viewport's list holds; the separate colour goes onto them and back off.
TEST_P(NasLookup, TheObjectsOfADrawnGmlIdAreThoseOfItsElement) {
  double xMin, xMax, yMin, yMax;
  ASSERT_TRUE(nas()->GetObjectExtents(kParcel0, xMin, xMax, yMin, yMax));
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, database());
  _ViewSetWind(database(), viewport, {xMin - 5, yMin - 5, 0}, {xMax + 5, yMax + 5, 0}, 0, 0, 0);
  nas()->BeginDrawUpdate();
  ASSERT_EQ(nas()->DrawView(viewport, false), TDrawViewResult::Drawn) << win::Utf8FromWide(printed());
  nas()->EndDrawUpdate();
  ASSERT_FALSE(nas()->IsStatic());
  const gmtry::Element* element = nas()->GetElementList(viewport)->Find(qorString(L"0/0;") + kParcel0);
  ASSERT_NE(element, nullptr);
  std::set<acad::AcDbObjectId> drawn;
  for (int i = 0; i < element->GetCadObjectCount(); ++i) drawn.insert(element->GetCadObjectId(i));
  ASSERT_EQ(drawn.size(), 1u) << "the boundary: parcels have no fill";

  // The process keeps the last answer: another id first.
  EXPECT_EQ(NasGetCadObjectsFromGmlId(model, shortOf(L"DENW11NOSUCHID"), nullptr), 0);
  ASSERT_EQ(NasGetCadObjectsFromGmlId(model, shortOf(kParcel0), nullptr), 1);
  TObjectHandle found[2] = {nullptr, nullptr};
  NasGetCadObjectsFromGmlId(model, shortOf(kParcel0), found);
  EXPECT_EQ((std::set<acad::AcDbObjectId>{_HandleObjectId(found[0])}), drawn);
  EXPECT_EQ(found[1], nullptr);
  qorArray<acad::AcDbObjectId> none;
  EXPECT_FALSE(nas()->GetCadObjects(L"DENW11NOSUCHID", none));
  EXPECT_EQ(none.GetCount(), 0);

  auto colour = [&](acad::AcDbObjectId id) {
    TObjectParams read;
    EXPECT_TRUE(_ObjectGetParams(document, id, &read));
    return std::make_pair(read.ColorByLayer, read.Color);
  };
  ASSERT_TRUE(NasSetObjectSeparateDrawColor(model, shortOf(kParcel0), 3));
  for (const acad::AcDbObjectId& id : drawn) EXPECT_EQ(colour(id), std::make_pair(false, 3));
  EXPECT_EQ(nas()->GetSeparateDrawColor(qorString(L"0/0;") + kParcel0), 3);
  ASSERT_TRUE(NasSetObjectSeparateDrawColor(model, shortOf(kParcel0), 0x1FFFFFFF));
  for (const acad::AcDbObjectId& id : drawn) EXPECT_NE(colour(id), std::make_pair(false, 3));
  EXPECT_EQ(NasGetObjectSeparateDrawColor(model, shortOf(kParcel0)), 0x1FFFFFFF);
}

// Without drawing the lookups answer their failure values and write nothing.
class NasLookupExports : public NasShell {};
TEST_F(NasLookupExports, AHandleWithoutDrawingFindsNothing) {
  int madeUp = 0;
  const auto model = static_cast<ModelHandle>(&madeUp);
  const shortstring id = shortOf(kParcel0);
  EXPECT_EQ(NasStreetnameByParcel(model, "DENW110000000000", nullptr), 0);
  EXPECT_EQ(NasPickParcel(model, 1, 2).length, 0);
  double x = -1;
  EXPECT_FALSE(NasGetObjectsExtents(model, id, &x, &x, &x, &x));
  EXPECT_EQ(x, -1);
  EXPECT_FALSE(NasSetObjectSeparateDrawColor(model, id, 3));
  EXPECT_EQ(NasGetGmlIdFromCadObject(model, nullptr).length, 0);
  qortest::TempFolder folder;
  const std::string file = folder.file("none.csv");
  NasCreateSelectedParcelCatalogue(model, file.c_str(), 1, &id);
  NasCreateSelectedOwnerCatalogue(model, file.c_str(), 1, &id);
  NasCreateAtlas(model, folder.file("").c_str());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, NasLookup, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
}  // namespace nastest
