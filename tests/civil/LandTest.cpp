// The land classes by the host class name, spelt exactly as the host spells
// them; the area access that answers nothing without a land bridge; survey
// points and feature lines read and written through Civil 3D's automation.
#include "civil/Land.h"

#include "civil/FeatureLine.h"
#include "civil/LandAlignment.h"
#include "civil/Registration.h"
#include "datamodel/ObjectKind.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/Area.h"
#include "elements/ObjectMeasures.h"
#include "shell/DataManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbEntities.h"
#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"
#include "platform/civil/CivilObjects.h"
#include "platform/com/Com.h"

namespace {

// The class is looked up by the exact spelling of the name, so the two alignment types, which
// differ by one letter, get 5 and 0. The objects belong to the table and are never added to a
// drawing.
TEST(Land, ClassesByHostClassName) {
  // Registration comes first, because the lookup goes by the class name that the runtime class of
  // an object carries.
  civil::registerClasses();
  const struct {
    const char* what;
    std::unique_ptr<acad::AcDbObject> object;
    int landClass;
  } cases[] = {{"surface face", std::make_unique<civil::AeccDbFace>(), 2},
               {"catchment area", std::make_unique<civil::AeccDbCatchmentArea>(), 3},
               {"the alignment as the table spells it", std::make_unique<civil::AeccDbAligment>(), 5},
               {"the alignment as the host spells it", std::make_unique<civil::AeccDbAlignment>(), 0},
               {"a line", std::make_unique<acad::AcDbLine>(), 0}};
  for (const auto& c : cases) EXPECT_EQ(TLand::GetObjectLandClass(c.object.get()), c.landClass) << c.what;
  EXPECT_EQ(TLand::GetObjectLandClass(nullptr), 0);
  TLand land;
  double area = -1, perimeter = -1;
  // The bridge is asked with the null id and has to answer false; the two measures are out
  // parameters and start at -1, a value no area or length can have.
  EXPECT_FALSE(land.GetAreaProperties(acad::AcDbObjectId(), area, perimeter));
  EXPECT_EQ(land.FaceGetArea(), 0) << "no face";
  EXPECT_EQ(land.FaceGetPerimeter(), 0) << "no face";
}

// Sets up a document with Civil 3D running, the object cache and one point record used for reading
// and writing. The member land is constructed before SetUp runs, hence before Civil 3D counts as
// running, so the bridge cannot depend on finding it at construction.
class LandObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    document = acad::AcApDocManager::instance().newDocument();
    acad::AcApDocManager::instance().setCurDocument(document);
    civil::setRunning(true);
    _ObjectCacheCreate();
    _SVObjPointInitRecord(&record);
  }
  void TearDown() override {
    // Pairs with the init call in SetUp, since the record carries pointers to its texts.
    _SVObjPointDoneRecord(&record);
    // A fault that was set but not used up would otherwise strike in the next test.
    civil::clearFaults();
    civil::setRunning(false);
    acad::AcApDocManager::instance().closeAll();
    // The cache goes last, after the documents whose objects it may serve have been closed.
    _ObjectCacheFree();
  }
  // Adds a survey point with fixed coordinates, full description and style. The fractions .25 and
  // .5 are exact in binary, which lets the tests compare coordinates with EXPECT_EQ; the attribute
  // test relies on the description and the style.
  acad::AcDbObjectId point(int number, double elevation, const std::wstring& name, const std::wstring& raw) {
    civil::CogoPoint p;
    p.number = number;
    p.easting = 2557000.25;
    p.northing = 5538000.5;
    p.elevation = elevation;
    p.name = name;
    p.rawDescription = raw;
    p.fullDescription = L"Baum, Linde";
    p.style = L"Standard";
    return civil::addCogoPoint(document->database(), p);
  }
  // Reads the point from the drawing itself and not through TLand, so a mistake made alike in
  // reading and writing there cannot hide.
  static civil::CogoPointData stored(acad::AcDbObjectId id) {
    civil::CogoPointData data;
    civil::withObject<civil::AeccDbCogoPoint>(id, acad::kForRead, [&](auto& p) { data = p.data(); });
    return data;
  }
  static std::wstring text(const qorString* s) { return static_cast<const wchar_t*>(*s); }

  acad::AcApDocument* document = nullptr;
  TSVObjPointData record{};
  TLand land;
};

TEST_F(LandObjects, ASurveyPointReadAndWrittenBackKeepsItsData) {
  // The rows differ in what the reading has to make up: without a name the number serves as the
  // name text, and without an elevation z is 0. A point that has a name shows that instead of its
  // number.
  const struct {
    const char* what;
    int number;
    double elevation;
    std::wstring name, raw;
    double readZ;
    std::wstring readName;
  } cases[] = {{"numbered, with elevation", 4711, 103.25, L"", L"BAUM 12", 103.25, L"4711"},
               {"named, without elevation", 12, civil::kNoElevation, L"Grenzstein 7", L"GS", 0.0, L"Grenzstein 7"},
               {"no raw description", 3, 88.0, L"", L"", 88.0, L"3"}};
  for (const auto& c : cases) {
    const acad::AcDbObjectId id = point(c.number, c.elevation, c.name, c.raw);
    ASSERT_TRUE(land.PointGetData(id, &record)) << c.what;
    EXPECT_EQ(record.x, 2557000.25) << c.what;
    EXPECT_EQ(record.y, 5538000.5) << c.what;
    EXPECT_EQ(record.z, c.readZ) << c.what;
    EXPECT_EQ(text(record.nameText), c.readName) << c.what;
    // The description text is a fixed prefix plus the raw description. With an empty raw
    // description the prefix alone remains.
    EXPECT_EQ(text(record.descriptionText), L"Beschreibung: " + c.raw) << c.what;

    // Exact binary fractions again: 2557000.25 + 1000.125 is 2558000.375, and 5538000.5 - 20.5 is
    // 5537980.
    record.x += 1000.125;
    record.y -= 20.5;
    ASSERT_TRUE(land.PointSetData(id, record)) << c.what;
    const civil::CogoPointData after = stored(id);
    EXPECT_EQ(after.easting, 2558000.375) << c.what;
    EXPECT_EQ(after.northing, 5537980.0) << c.what;
    // The second row was read with z 0. Writing that 0 back must not turn a missing elevation into
    // a height of 0.
    EXPECT_EQ(after.elevation, c.elevation) << c.what << ": a point without elevation keeps none";
    EXPECT_EQ(after.number, c.number) << c.what;
    // In the unnamed rows the record held the number as its name text, for example "4711". Written
    // back, it must become the number again and leave the name empty.
    EXPECT_EQ(after.name, c.name) << c.what;
    // The prefix that the reading put in front must not end up in the stored raw description.
    EXPECT_EQ(after.rawDescription, c.raw) << c.what;
    EXPECT_EQ(after.fullDescription, L"Baum, Linde") << c.what;
  }
}

// The name text written back: an integer, trimmed and with its sign, is the
// number; any other text the name. The elevation goes in once z is not 0.
TEST_F(LandObjects, ASurveyPointsNameTextIsItsNumberWhenItReadsAsOne) {
  // The point starts with number 5 and no name, so a text taken as a name leaves the 5 in place.
  // In the "+5" row the number would be 5 either way, and the empty name is what shows that the
  // text was read as a number. A sign without digits and digits with a blank between them are
  // names.
  const struct {
    const wchar_t* text;
    double z;
    int number;
    std::wstring name;
    double elevation;
  } cases[] = {{L"17", 0, 17, L"", civil::kNoElevation},
               {L"A1", 0, 5, L"A1", civil::kNoElevation},
               {L"+5", 2.5, 5, L"", 2.5},
               {L" 12 ", 0, 12, L"", civil::kNoElevation},
               {L"-", 0, 5, L"-", civil::kNoElevation},
               {L"1 2", 0, 5, L"1 2", civil::kNoElevation}};
  for (const auto& c : cases) {
    const acad::AcDbObjectId id = point(5, civil::kNoElevation, L"", L"");
    // Reading first fills the whole record, so that the writing differs from the stored point in
    // the name text and z alone.
    ASSERT_TRUE(land.PointGetData(id, &record));
    *record.nameText = qorString(c.text);
    // Here 0 means that there is no elevation, while 2.5 gives one to a point that had none.
    record.z = c.z;
    ASSERT_TRUE(land.PointSetData(id, record)) << c.text;
    const civil::CogoPointData after = stored(id);
    EXPECT_EQ(after.number, c.number) << c.text;
    EXPECT_EQ(after.name, c.name) << c.text;
    EXPECT_EQ(after.elevation, c.elevation) << c.text;
  }
}

TEST_F(LandObjects, WhatIsNoSurveyPointOrUnreachableIsNotRead) {
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  // A feature line has coordinates too, but it is of another class and must be refused as a survey
  // point.
  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", {{0, 0, 1}, {10, 0, 2}});
  EXPECT_FALSE(land.PointGetData(line, &record)) << "a feature line";
  EXPECT_FALSE(land.PointGetData(acad::AcDbObjectId(), &record)) << "the null id";
  const acad::AcDbObjectId id = point(1, 5.0, L"", L"X");
  // Makes the named automation call fail one time. One refused property is enough for the whole
  // reading to answer false.
  civil::failOnce(L"IAeccPoint::get_Northing");
  EXPECT_FALSE(land.PointGetData(id, &record)) << "a refused read";
  civil::failOnce(L"IAeccPoint::put_Easting");
  EXPECT_FALSE(land.PointSetData(id, record)) << "a refused write";
  EXPECT_EQ(stored(id).easting, 2557000.25);
  civil::setRunning(false);
  // A new bridge, since land has already worked with Civil 3D in this test.
  TLand withoutCivil;
  EXPECT_FALSE(withoutCivil.PointGetData(id, &record)) << "without Civil 3D";
}

TEST_F(LandObjects, AFeatureLinesPointsAreReadAndReplaced) {
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  const std::vector<acad::AcGePoint3d> points = {{0, 0, 1}, {10, 0, 2}, {10, 5, 3}};
  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", points);
  acad::AcGePoint3dArray read;
  ASSERT_TRUE(land.FeatureLineGetPoints(line, read));
  ASSERT_EQ(read.length(), 3);
  // Compared without a tolerance, since reading must hand the coordinates on unchanged and in
  // order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read[i], points[i]);

  acad::AcGePoint3dArray moved;
  // The shifts of 100.5 and -7.25 are exact in binary, so the moved points can also be compared
  // exactly. The heights stay as they were.
  for (const acad::AcGePoint3d& p : read) moved.append(acad::AcGePoint3d(p.x + 100.5, p.y - 7.25, p.z));
  ASSERT_TRUE(land.FeatureLineSetPoints(line, moved));
  acad::AcGePoint3dArray again;
  ASSERT_TRUE(land.FeatureLineGetPoints(line, again));
  ASSERT_EQ(again.length(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again[i], moved[i]);
  const acad::AcDbObjectId cogo = point(1, 5.0, L"", L"X");
  EXPECT_FALSE(land.FeatureLineGetPoints(cogo, again)) << "a survey point is no feature line";
}

// Replacing deletes the old points and inserts the given ones. The table gives for each way this
// can go the answer and the points the line has afterwards, including a refusal in either half.
TEST_F(LandObjects, AFeatureLineReplacedKeepsTheGivenPointsOrItsOwn) {
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  const std::vector<acad::AcGePoint3d> three = {{0, 0, 1}, {10, 0, 2}, {10, 5, 3}};
  acad::AcGePoint3dArray five;
  // Gives (100, 200, 0) up to (104, 196, 2), far from the old points, so that a mixture of old and
  // new is noticed.
  for (int i = 0; i < 5; ++i) five.append(acad::AcGePoint3d(100 + i, 200 - i, 0.5 * i));
  acad::AcGePoint3dArray old;
  for (const acad::AcGePoint3d& p : three) old.append(p);
  // The outcome of a refused deletion: as the first one fails, no old point is gone, and the five
  // new ones follow the three old ones, eight in all.
  acad::AcGePoint3dArray both = old;
  for (const acad::AcGePoint3d& p : five) both.append(p);
  const struct {
    const char* what;
    const wchar_t* fault;
    acad::AcGePoint3dArray given;
    bool answer;
    acad::AcGePoint3dArray kept;
  } cases[] = {
      {"three by five", nullptr, five, true, five},
      {"an empty array deletes them all", nullptr, {}, true, {}},
      {"a refused deletion ends the deletions, not the insertions", L"IAeccLandFeatureLine::DeletePoint", five, true,
       both},
      {"a refused insertion puts the old points back", L"IAeccLandFeatureLine::InsertFeaturePoint", five, false, old},
  };
  for (const auto& c : cases) {
    const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", three);
    // Set after the line has been built, so that the fault meets the replacement and not the
    // preparation. A null pointer means a run without a fault.
    if (c.fault) civil::failOnce(c.fault);
    EXPECT_EQ(land.FeatureLineSetPoints(line, c.given), c.answer) << c.what;
    acad::AcGePoint3dArray read;
    ASSERT_TRUE(land.FeatureLineGetPoints(line, read)) << c.what;
    // Ends the test on a wrong length, because the loop below uses the same index for both arrays.
    ASSERT_EQ(read.length(), c.kept.length()) << c.what;
    for (int i = 0; i < read.length(); ++i) EXPECT_EQ(read[i], c.kept[i]) << c.what << ", point " << i;
  }

  const acad::AcDbObjectId line = civil::addFeatureLine(site, L"Kante", three);
  acad::AcGePoint3dArray appended;
  appended.append(acad::AcGePoint3d(-1, -1, -1));
  // The reading appends and does not clear the array: one point held before plus three of the line
  // make four, and index 3 is the line's last point. A caller who wants the line alone must pass
  // an empty array.
  ASSERT_TRUE(land.FeatureLineGetPoints(line, appended));
  ASSERT_EQ(appended.length(), 4) << "read behind what the array held";
  EXPECT_EQ(appended[0], acad::AcGePoint3d(-1, -1, -1));
  EXPECT_EQ(appended[3], three[2]);
}

// Needs no document, as the null pointer is met before any line is touched. The failure has to
// arrive as a ComError with E_POINTER, which a caller can catch like other automation errors.
TEST(FeatureLine, ANullLineIsAnAutomationErrorNotACrash) {
  acad::AcGePoint3dArray points;
  for (const bool set : {false, true}) {
    try {
      set ? TFeatureLine::SetData(nullptr, 1, points) : TFeatureLine::GetData(nullptr, 1, points);
      // Reached when the call returns without throwing, which would otherwise let the test pass
      // unnoticed.
      ADD_FAILURE() << (set ? "SetData" : "GetData") << " answered";
    } catch (const com::ComError& error) {
      EXPECT_EQ(error.Error(), com::E_POINTER);
    }
  }
}

TEST_F(LandObjects, AFacesAreaAndPerimeterComeFromItsStatistics) {
  // The document's data, with the land bridge the civil level makes for it.
  _RegisterCivil();
  // Lives until the end of the test, because the document's data, and with it the land bridge, is
  // reached through the manager.
  const qorDataManager manager;
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  // A rectangle of 10 by 20: its area is 200 and its perimeter 2 * (10 + 20) = 60.
  const acad::AcDbObjectId face = civil::addFace(site, L"Fläche", {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}});
  double area = 0, perimeter = 0;
  acad::AcGePoint3d centre(1, 1, 1);
  ASSERT_TRUE(_ObjectGetAreaProperties(document, face, area, perimeter, centre));
  EXPECT_DOUBLE_EQ(area, 200);
  EXPECT_DOUBLE_EQ(perimeter, 60);
  // The point went in as (1, 1, 1) and comes back as the origin, so it is overwritten but is not
  // the middle of the face, which would be (5, 10, 0).
  EXPECT_EQ(centre, acad::AcGePoint3d(0, 0, 0));
  // Opens the face as the current one of this bridge; the calls without an id that follow refer to
  // it.
  EXPECT_TRUE(land.FaceOpen(face));
  EXPECT_DOUBLE_EQ(land.FaceGetArea(), 200);
  // Unreadable statistics answer 0, the same value as with no face open, so a 0 alone does not
  // tell the cause.
  civil::failOnce(L"IAeccFace::get_Statistics");
  EXPECT_EQ(land.FaceGetPerimeter(), 0) << "unreadable statistics";
  const acad::AcDbObjectId cogo = point(1, 5.0, L"", L"X");
  EXPECT_FALSE(land.GetAreaProperties(cogo, area, perimeter)) << "a survey point is no face";
}

TEST_F(LandObjects, FacesAndCatchmentAreasAreAreasWhileTheKernelKeepsTheDocumentsData) {
  _RegisterCivil();
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  const acad::AcDbObjectId face = civil::addFace(site, L"Fläche", {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}});
  const acad::AcDbObjectId catchment =
      civil::addCatchmentArea(document->database(), {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}});
  const acad::AcDbObjectId feature = civil::addFeatureLine(site, L"Kante", {{0, 0, 1}, {10, 0, 2}});
  const struct {
    const char* what;
    acad::AcDbObjectId id;
    // Kind 9 is an area. The feature line is the counter-example and stays 0 even when the land
    // bridge is there.
    TCADObjectKind kind;
  } cases[] = {{"surface face", face, 9}, {"catchment area", catchment, 9}, {"feature line", feature, 0}};
  // Without the document's data there is no land bridge to ask, so even the face and the catchment
  // area are of kind 0.
  for (const auto& c : cases)
    EXPECT_EQ(_ObjectGetKind(document->database(), c.id), 0) << c.what << ", before the document has its data";
  // The manager alone changes nothing, as the second loop shows. The kinds appear after GetDocData
  // has been asked for the document.
  const qorDataManager manager;
  for (const auto& c : cases)
    EXPECT_EQ(_ObjectGetKind(document->database(), c.id), 0) << c.what << ", while the document has no data yet";
  ASSERT_NE(qorDataManager::GetDocData(document), nullptr) << "made as when the drawing is loaded";
  for (const auto& c : cases) EXPECT_EQ(_ObjectGetKind(document->database(), c.id), c.kind) << c.what;
  // Measured by its kind: the face's area comes from its statistics.
  double area = 0;
  EXPECT_TRUE(_ObjectGetAreaValue(document, face, area));
  EXPECT_DOUBLE_EQ(area, 200);
}

// A catchment area is measured through its explode, as Civil 3D gives it: a
// reference to a block that holds its outline, whose closed curve has the
// area. Its perimeter runs along the outline's points, not closed back.
TEST_F(LandObjects, ACatchmentAreasAreaComesFromItsExplodedOutline) {
  _RegisterCivil();
  const qorDataManager manager;
  // A rectangle of 10 by 20 again, so the outline encloses 200.
  const acad::AcDbObjectId catchment =
      civil::addCatchmentArea(document->database(), {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}});
  for (int pass = 0; pass < 2; ++pass) {  // the second explode finds the block made by the first
    double area = 0, perimeter = 0;
    // Starts away from the origin, so that the check below shows the point being written.
    acad::AcGePoint3d point(1, 1, 1);
    ASSERT_TRUE(_ObjectGetAreaProperties(document, catchment, area, perimeter, point)) << pass;
    EXPECT_DOUBLE_EQ(area, 200);
    EXPECT_EQ(point, acad::AcGePoint3d(0, 0, 0));
  }
  // Two points enclose no area, and the measuring must answer false instead of an area of 0.
  const acad::AcDbObjectId tooSmall = civil::addCatchmentArea(document->database(), {{0, 0, 0}, {1, 0, 0}});
  double area = 0, perimeter = 0;
  acad::AcGePoint3d point;
  EXPECT_FALSE(_ObjectGetAreaProperties(document, tooSmall, area, perimeter, point)) << "no outline to explode";
}

TEST_F(LandObjects, ClassHandlesWhileTheDrawingHoldsObjectsOfTheClass) {
  const int classes[] = {1, 2, 3, 4, 5};
  // Although Civil 3D is running, a class has no handle as long as the drawing holds no object of
  // it.
  for (const int c : classes) EXPECT_EQ(land.GetClassHandle(c), 0) << "an empty drawing, class " << c;
  point(17, 1.0, L"", L"");
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  civil::addFeatureLine(site, L"Kante", {{0, 0, 1}, {10, 0, 2}});
  civil::addFace(site, L"Fläche", {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}});
  civil::addAlignment(document->database(), L"Achse", {{0, 0, 0}, {100, 0, 0}}, 100);
  // The row for class c is at index c - 1. Class 3, the catchment area, stays 0 because none has
  // been added, while the other four have an object each.
  const std::int64_t handles[] = {153, 152, 0, 151, 150};
  for (const int c : classes) EXPECT_EQ(land.GetClassHandle(c), handles[c - 1]) << "class " << c;
  EXPECT_EQ(land.GetObjectCount(1), 1);
  // 0 and 6 lie just outside the classes 1 to 5 and answer 0, like a class without objects.
  EXPECT_EQ(land.GetClassHandle(0), 0);
  EXPECT_EQ(land.GetClassHandle(6), 0);
  // An object whose class name has the misspelling of the class table. It is the one recognised as
  // an alignment when a single object is asked for its class.
  const acad::AcDbObjectId misspelled = civil::addMisspelledAlignmentObject(document->database());
  EXPECT_EQ(land.GetLandClass(document->database(), misspelled), TLandBridge::kAlignment);
  EXPECT_EQ(land.GetLandClass(document->database(), acad::AcDbObjectId()), TLandBridge::kOther);
  civil::setRunning(false);
  TLand withoutCivil;
  for (const int c : classes) EXPECT_EQ(withoutCivil.GetClassHandle(c), 0) << "without Civil 3D, class " << c;
}

TEST_F(LandObjects, SurveyPointsByIndexAndTheirAttributeLines) {
  const acad::AcDbObjectId first = point(17, 1.0, L"", L"X");
  const acad::AcDbObjectId second = point(18, 2.0, L"A1", L"Y");
  EXPECT_EQ(land.GetObjectCount(1), 2);
  // Covers both valid positions and the first invalid one on either side; -1 and 2 give the null
  // id.
  const struct {
    int index;
    acad::AcDbObjectId id;
  } indexes[] = {{-1, {}}, {0, first}, {1, second}, {2, {}}};
  for (const auto& c : indexes) EXPECT_EQ(land.PointGetAt(c.index), c.id) << "index " << c.index;

  qorString* text = nullptr;
  // The answer is the length of the text: 17 for the first line with its line break, 32 for the
  // second with its own, and 14 for the last make 63.
  EXPECT_EQ(land.PointGetAttributes(first, text), 63);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(*text)),
            L"Punktnummer: 17\r\nBeschreibung-Lang: Baum, Linde\r\nStil: Standard");
  // The text is allocated by the call and belongs to the caller, who has to delete it.
  delete text;
  // Reset so that the check for null after the next call cannot be met by the old, deleted
  // pointer.
  text = nullptr;
  // A style that cannot be read costs its own line and not the whole text. The line break belongs
  // in front of a line, so none is left dangling.
  civil::failOnce(L"IAeccPoint::get_Style");
  land.PointGetAttributes(first, text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(*text)), L"Punktnummer: 17\r\nBeschreibung-Lang: Baum, Linde")
      << "no trailing line break without the style";
  delete text;
  // Lies on the stack and must not be deleted. Its address shows that a failed call neither
  // replaces nor clears the caller's pointer.
  qorString untouched;
  text = &untouched;
  EXPECT_EQ(land.PointGetAttributes(acad::AcDbObjectId(), text), 0);
  EXPECT_EQ(text, &untouched) << "a point that cannot be opened leaves the out pointer";
}

TEST_F(LandObjects, AlignmentsListedInOrderAndAskedForStationOffsetAndElevation) {
  acad::AcDbDatabase* database = document->database();
  EXPECT_EQ(land.AlignmentFirst(), acad::AcDbObjectId()) << "no alignment";
  // The stations start at 100. The first segment runs 100 to the right along x and the second 50
  // upwards, so the alignment ends at station 250.
  const acad::AcDbObjectId achse = civil::addAlignment(database, L"Achse", {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}}, 100);
  const acad::AcDbObjectId other = civil::addAlignment(database, L"Nebenachse", {{0, 10, 0}, {50, 10, 0}});
  EXPECT_EQ(land.AlignmentCount(), 2);
  // Walks the collection by id. A survey point's id, valid but not an alignment's, ends the walk
  // just as the last alignment does.
  const struct {
    const char* what;
    acad::AcDbObjectId given, next;
  } nexts[] = {{"the null id gives the first", {}, achse},
               {"the first gives the second", achse, other},
               {"the last gives none", other, {}},
               {"an id not in the collection gives none", point(1, 1, L"", L""), {}}};
  for (const auto& c : nexts) EXPECT_EQ(land.AlignmentNext(c.given), c.next) << c.what;

  ASSERT_TRUE(land.AlignmentOpen(achse));
  // Refers to the alignment that land holds as its current one, opened in the line before.
  TLandAlignment& alignment = land.Alignment();
  EXPECT_EQ(alignment.GetName(), L"Achse");
  // Offsets are positive to the right of the direction of travel. (95, 20) lies beside the second
  // segment, 20 along it: 100 + 100 + 20 = 220, and 5 to the left gives -5. Before the start and
  // beyond the end the outer segments are extended, giving 100 - 5 = 95 and 250 + 5 = 255.
  const struct {
    const char* what;
    double x, y, station, offset;
  } places[] = {{"right of the first segment", 10, -5, 110, 5},
                {"left of the second segment", 95, 20, 220, -5},
                {"5 before the start", -5, 0, 95, 0},
                {"5 beyond the end", 100, 55, 255, 0}};
  for (const auto& c : places) {
    // Both start at -1, so a call that answers true without setting them fails in all four rows.
    double station = -1, offset = -1;
    ASSERT_TRUE(alignment.GetStationOffset(c.x, c.y, station, offset)) << c.what;
    EXPECT_NEAR(station, c.station, 1e-9) << c.what;
    EXPECT_NEAR(offset, c.offset, 1e-9) << c.what;
  }

  double z = 0;
  EXPECT_FALSE(alignment.GetElevation(10, 0, z)) << "no corridor uses it";
  // A failed query overwrites z with NaN, so a caller who overlooks the answer does not go on with
  // a height of 0 that looks real.
  EXPECT_TRUE(std::isnan(z));
  // Two level surfaces at heights 1 and 7, both wider than the alignment, so the height does not
  // depend on the place asked for.
  const acad::AcDbObjectId low =
      civil::addTinSurface(database, L"Unten", {{-10, -10, 1}, {200, -10, 1}, {200, 100, 1}, {-10, 100, 1}});
  const acad::AcDbObjectId high =
      civil::addTinSurface(database, L"Oben", {{-10, -10, 7}, {200, -10, 7}, {200, 100, 7}, {-10, 100, 7}});
  // This corridor has a surface below the very point asked for, but belongs to the other alignment
  // and must not count.
  civil::addCorridor(database, L"Fremd", {other}, {high});
  EXPECT_FALSE(alignment.GetElevation(10, 0, z)) << "only another alignment's corridor";
  // The higher surface comes second in the list, so taking the first one would give 1 instead of
  // 7.
  civil::addCorridor(database, L"Strasse", {achse}, {low, high});
  ASSERT_TRUE(alignment.GetElevation(10, 0, z));
  EXPECT_DOUBLE_EQ(z, 7) << "the higher of two surfaces";

  civil::setRunning(false);
  // A new bridge once more, as land already has an alignment open. Without Civil 3D the lists are
  // empty and the ids null.
  TLand withoutCivil;
  EXPECT_EQ(withoutCivil.AlignmentCount(), 0);
  EXPECT_EQ(withoutCivil.AlignmentFirst(), acad::AcDbObjectId());
  EXPECT_EQ(withoutCivil.PointGetAt(0), acad::AcDbObjectId());
  double station = 0, offset = 0;
  // The current alignment can be asked for even when none is open; it then answers false and does
  // not fail.
  EXPECT_FALSE(withoutCivil.Alignment().GetStationOffset(0, 0, station, offset)) << "no current alignment";
}

}  // namespace

