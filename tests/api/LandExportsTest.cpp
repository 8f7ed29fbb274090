// The survey-point and alignment exports in-process on the Civil 3D stand-in:
// what they read, their failure values and alerts; stations and offsets of
// alignments and the area of a face beside GEOS on the same vertices.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "api/qorInterface.h"
#include "elements/Area.h"
#include "interaction/ObjectIdHandles.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/civil/Civil.h"
#include "platform/civil/CivilObjects.h"
#include "shell/Models.h"
#include "support/KernelShell.h"

namespace {

// Registration happens while this constant is initialised, before the tests run; the constant
// itself is not read again. GoogleTest takes ownership of the environment, so nothing here deletes
// it.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class LandExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    acad::acDocManagerPtr()->setCurDocument(document);
    civil::setRunning(true);
    model = GetBaseModelHandle(document);
    // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so no
    // test goes on with a null model.
    ASSERT_NE(model, nullptr);
  }
  void TearDown() override {
    // Faults and the running flag live outside the fixture object, so a fault that was armed but
    // not met would otherwise reach the next test.
    civil::clearFaults();
    civil::setRunning(false);
    KernelShell::TearDown();
  }
  // Position, descriptions and style are fixed because the tests compare the exports' texts with
  // these literals: the raw description GS comes back as "Beschreibung: GS", the full one in the
  // attribute text.
  TObjectHandle point(int number, double z, const std::wstring& name) {
    civil::CogoPoint p;
    p.number = number;
    p.easting = 10;
    p.northing = 20;
    p.elevation = z;
    p.name = name;
    p.rawDescription = L"GS";
    p.fullDescription = L"Grenzstein";
    p.style = L"Standard";
    return _ObjectIdHandle(civil::addCogoPoint(document->database(), p));
  }
  // The last argument is the start station. A place 10 along the first segment therefore has
  // station 110, and the expected stations below all contain this 100.
  TObjectHandle alignment(const wchar_t* name, const std::vector<acad::AcGePoint3d>& vertices) {
    return _ObjectIdHandle(civil::addAlignment(document->database(), name, vertices, 100));
  }
  // A line break follows every alert, so even an alert with an empty text makes the result differ
  // from the empty string the tests expect.
  static std::wstring alertsText() {
    std::wstring text;
    for (const std::wstring& alert : acad::AlertBox::shown()) text += alert + L"\n";
    return text;
  }

  ModelHandle model = nullptr;
};

TEST_F(LandExports, SurveyPointsAreCountedListedAndRead) {
  EXPECT_EQ(SVObjGetClass(model), nullptr) << "no COGO point";
  // This point has neither elevation nor name, to reach the fallbacks: it is read back below with
  // z 0 and with its number, "17", as the name.
  const TObjectHandle seventeen = point(17, civil::kNoElevation, L"");
  const TObjectHandle a1 = point(1, 2.5, L"A1");
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(SVObjGetClass(model)), 153);
  EXPECT_EQ(SVObjPointCount(model), 2);
  // The indexes -1 and 2 lie just outside the two points. Point 17 was added before point 1 and
  // has index 0, so the index follows the order of adding and not the point number.
  const struct {
    int index;
    TObjectHandle point;
  } indexes[] = {{-1, nullptr}, {0, seventeen}, {1, a1}, {2, nullptr}};
  for (const auto& c : indexes) EXPECT_EQ(SVObjPointGet(model, c.index), c.point) << "index " << c.index;

  TSVObjPointData record;
  SVobjPointInitData(&record);
  const struct {
    TObjectHandle point;
    double z;
    const char* name;
  } reads[] = {{seventeen, 0, "17"}, {a1, 2.5, "A1"}};
  // Both reads go into the same record without a Done between them, so the second has to replace
  // the first one's texts, "17" by "A1".
  for (const auto& c : reads) {
    ASSERT_EQ(SVObjPointGetData(model, c.point, &record), 1) << c.name;
    EXPECT_EQ(record.x, 10);
    EXPECT_EQ(record.y, 20);
    EXPECT_EQ(record.z, c.z) << c.name;
    EXPECT_STREQ(SvStrgGet(record.nameText), c.name);
    EXPECT_STREQ(SvStrgGet(record.descriptionText), "Beschreibung: GS");
    EXPECT_EQ(record.reserved, 0);
  }
  SVobjPointDoneData(&record);
  EXPECT_EQ(record.nameText, nullptr);
  EXPECT_EQ(record.descriptionText, nullptr);

  qorString* attributes = nullptr;
  // The answer is the text's length without a terminator: 15 + 2 + 29 + 2 + 14 = 62, each line
  // break counting as two characters. StrAchseGetName, in contrast, counts the terminator.
  EXPECT_EQ(SVObjPointGetAttributs(model, seventeen, &attributes), 62);
  EXPECT_STREQ(SvStrgGet(attributes), "Punktnummer: 17\r\nBeschreibung-Lang: Grenzstein\r\nStil: Standard");
  SvStrgFree(&attributes);
  EXPECT_EQ(attributes, nullptr);
  // The first call has set the pointer to null, so freeing the same variable again must do
  // nothing; a null address is accepted as well.
  SvStrgFree(&attributes);
  SvStrgFree(nullptr);
  EXPECT_EQ(SvStrgGet(nullptr), nullptr);

  ModelHandle handle = ConnectWithSV(model);
  EXPECT_EQ(handle, model);
  // Only the caller's variable is set to null. The handle here is a copy, so the fixture's model
  // keeps its value.
  DisconnectFromSV(&handle);
  EXPECT_EQ(handle, nullptr);
  DisconnectFromSV(nullptr);
  EXPECT_FALSE(SvObjGetKind());
  EXPECT_EQ(alertsText(), L"");
}

TEST_F(LandExports, AlignmentsAreListedNamedAndAskedForStationOffsetAndElevation) {
  EXPECT_EQ(StrAchseClass(model), nullptr) << "no alignment";
  EXPECT_EQ(StrAchseFirst(model), nullptr);
  // The alignment runs 100 east and then 50 north. With the start station 100 its corner is at
  // station 200 and its end at 250.
  const TObjectHandle achse = alignment(L"Achse", {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}});
  const TObjectHandle other = alignment(L"Nebenachse", {{0, 10, 0}, {50, 10, 0}});
  const TObjectHandle cogo = point(17, 1, L"");
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(StrAchseClass(model)), 150);
  EXPECT_EQ(StrAchseCount(model), 2);
  EXPECT_EQ(StrAchseFirst(model), achse);
  // Null stands both for "before the first" as input and for "after the last" as answer. A loop
  // over the alignments must therefore stop on null, since passing it on would start again at the
  // first.
  const struct {
    const char* what;
    TObjectHandle given, next;
  } nexts[] = {{"null gives the first", nullptr, achse},
               {"the first gives the second", achse, other},
               {"the last gives null", other, nullptr},
               {"a foreign id gives null", cogo, nullptr}};
  for (const auto& c : nexts) EXPECT_EQ(StrAchseNext(model, c.given), c.next) << c.what;

  char name[16] = "x";
  // A null buffer asks for the size only: five letters and the terminator make 6. The assertion
  // comes before the call that writes into the 16 characters.
  ASSERT_EQ(StrAchseGetName(model, achse, nullptr), 6);
  EXPECT_EQ(StrAchseGetName(model, achse, name), 6);
  EXPECT_STREQ(name, "Achse");
  // For a foreign id the size is 1, the terminator alone, and the buffer is overwritten with the
  // empty string.
  EXPECT_EQ(StrAchseGetName(model, cogo, name), 1) << "no alignment has the empty name";
  EXPECT_STREQ(name, "");

  // Positive offsets lie to the right of the direction of travel. The place (95, 20) is 20 up the
  // northward segment, so its station is 100 + 100 + 20 = 220, and 5 to the west, which is left,
  // so -5. Beyond either end the line is extended: 100 - 5 = 95 and 250 + 5 = 255.
  const struct {
    const char* what;
    double x, y;
    uint8_t answer;
    double station, offset;
  } places[] = {{"right of the first segment", 10, -5, 1, 110, 5},
                {"left of the second segment", 95, 20, 1, 220, -5},
                {"5 before the start", -5, 0, 1, 95, 0},
                {"5 beyond the end", 100, 55, 1, 255, 0}};
  for (const auto& c : places) {
    // Both start at -1, which no row expects, so values left unwritten or kept from the row before
    // cannot pass.
    double station = -1, offset = -1;
    ASSERT_EQ(StrAchseGetBezug(model, achse, c.x, c.y, &station, &offset), c.answer) << c.what;
    EXPECT_NEAR(station, c.station, 1e-9) << c.what;
    EXPECT_NEAR(offset, c.offset, 1e-9) << c.what;
  }

  double z = 0;
  // The elevation starts at 0 so that NaN shows the failing call has written to it.
  EXPECT_EQ(StrAchseGetHoehe(model, achse, 10, 0, &z), 0) << "no corridor uses it";
  EXPECT_TRUE(std::isnan(z));
  acad::AcDbDatabase* database = document->database();
  // Both surfaces are level and cover the place (10, 0), so the answer can only be 1 or 7. The
  // lower one is handed to the corridor first; taking simply the first surface would give 1.
  const acad::AcDbObjectId low =
      civil::addTinSurface(database, L"Unten", {{-10, -10, 1}, {200, -10, 1}, {200, 100, 1}, {-10, 100, 1}});
  const acad::AcDbObjectId high =
      civil::addTinSurface(database, L"Oben", {{-10, -10, 7}, {200, -10, 7}, {200, 100, 7}, {-10, 100, 7}});
  civil::addCorridor(database, L"Strasse", {_HandleObjectId(achse)}, {low, high});
  ASSERT_EQ(StrAchseGetHoehe(model, achse, 10, 0, &z), 1);
  EXPECT_DOUBLE_EQ(z, 7) << "the higher of two surfaces";
  EXPECT_EQ(alertsText(), L"");
}

// Each bad input gives the export's failure value; only an id asked of a
// drawing that Civil 3D does not reach comes with the export's alert.
TEST_F(LandExports, BadInputGivesTheFailureValues) {
  const TObjectHandle achse = alignment(L"Achse", {{0, 0, 0}, {100, 0, 0}});
  const TObjectHandle cogo = point(17, 1, L"");
  TSVObjPointData record;
  SVobjPointInitData(&record);
  qorString* text = nullptr;
  double station = -1, offset = -1, z = -1;
  char name[16] = "x";
  const auto bezug = [&](TObjectHandle id) { return StrAchseGetBezug(model, id, 10, -5, &station, &offset); };
  // Runs the five exports that take an object id. A braced list is evaluated from left to right,
  // so the answers stand in the order written here, which the expected list relies on.
  const auto calls = [&](TObjectHandle pointId, TObjectHandle alignmentId) {
    return std::vector<int>{SVObjPointGetData(model, pointId, &record), SVObjPointGetAttributs(model, pointId, &text),
                            bezug(alignmentId), StrAchseGetHoehe(model, alignmentId, 10, 0, &z),
                            StrAchseGetName(model, alignmentId, name)};
  };
  // The last value is 1 because the name export answers with the size of an empty name, its
  // terminator; the other four fail with 0.
  const std::vector<int> failed = {0, 0, 0, 0, 1};
  EXPECT_EQ(calls(nullptr, nullptr), failed) << "null ids";
  // A successful query comes first on purpose: an export that fell back on the last alignment it
  // used would then answer 1 for the foreign id in the next line.
  ASSERT_EQ(bezug(achse), 1);
  EXPECT_EQ(calls(achse, cogo), failed) << "ids of the other kind, not the alignment opened last";
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(alertsText(), L"");

  // Each fault is armed directly before the call that is to meet it. The alert check after the
  // four shows that a refusal gives the failure value silently.
  civil::failOnce(L"IAeccAlignment::StationOffsetEx");
  EXPECT_EQ(bezug(achse), 0) << "a refused query";
  civil::failOnce(L"IAeccPoint::get_Easting");
  EXPECT_EQ(SVObjPointGetData(model, cogo, &record), 0) << "a refused read";
  civil::failOnce(L"IAeccDatabase::get_Points");
  EXPECT_EQ(SVObjPointCount(model), 0) << "a refused collection";
  civil::failOnce(L"IAeccAlignments::Item");
  EXPECT_EQ(StrAchseFirst(model), nullptr) << "a refused item";
  EXPECT_EQ(alertsText(), L"");

  // The address of a local variable is not null but belongs to no model, so the handle has to be
  // looked up and not merely compared with null.
  int unknown = 0;
  EXPECT_EQ(SVObjPointCount(&unknown), 0) << "an unknown model";
  EXPECT_EQ(bezug(nullptr), 0);
  EXPECT_EQ(SVObjPointGetData(model, cogo, nullptr), 0) << "no record";
  EXPECT_EQ(SVObjPointGetAttributs(model, cogo, nullptr), 0) << "no out pointer";
  EXPECT_EQ(StrAchseGetBezug(model, achse, 0, 0, nullptr, &offset), 0) << "no station";
  EXPECT_EQ(StrAchseGetHoehe(model, achse, 0, 0, nullptr), 0) << "no elevation";
  SVobjPointDoneData(&record);
  SVobjPointDoneData(nullptr);
  SVobjPointInitData(nullptr);
  EXPECT_EQ(alertsText(), L"");
}

// The objects are added while Civil still runs and it is switched off afterwards, so the ids are
// genuine and only the access to them fails.
TEST_F(LandExports, WithoutCivilNothingIsCountedAndAnIdIsAnAlert) {
  const TObjectHandle achse = alignment(L"Achse", {{0, 0, 0}, {100, 0, 0}});
  const TObjectHandle cogo = point(17, 1, L"");
  civil::setRunning(false);
  EXPECT_EQ(SVObjGetClass(model), nullptr);
  EXPECT_EQ(StrAchseClass(model), nullptr);
  EXPECT_EQ(SVObjPointCount(model), 0);
  EXPECT_EQ(StrAchseCount(model), 0);
  EXPECT_EQ(SVObjPointGet(model, 0), nullptr);
  EXPECT_EQ(StrAchseFirst(model), nullptr);
  EXPECT_EQ(StrAchseNext(model, nullptr), nullptr);
  EXPECT_EQ(StrAchseNext(model, achse), nullptr);
  EXPECT_EQ(alertsText(), L"");

  TSVObjPointData record;
  SVobjPointInitData(&record);
  qorString* text = nullptr;
  double station = -1, offset = -1, z = -1;
  char name[16] = "x";
  // The calls run while this table is initialised, in the order of its rows. That is why alert i
  // belongs to row i, and why no alert may have been shown before.
  const struct {
    const wchar_t* name;
    int answer;
  } calls[] = {
      {L"SVObjPointGetData", SVObjPointGetData(model, cogo, &record)},
      {L"SVObjPointGetAttributs", SVObjPointGetAttributs(model, cogo, &text)},
      {L"StrAchseGetName", StrAchseGetName(model, achse, name)},
      {L"StrAchseGetBezug", StrAchseGetBezug(model, achse, 10, -5, &station, &offset)},
      {L"StrAchseGetHoehe", StrAchseGetHoehe(model, achse, 10, 0, &z)},
  };
  const std::vector<std::wstring> alerts = acad::AlertBox::shown();
  // The assertion on the count keeps the loop's index within the alerts.
  ASSERT_EQ(alerts.size(), std::size(calls)) << alertsText();
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    // Here the name export also answers 0, unlike the 1 it gives for a foreign id while Civil
    // runs.
    EXPECT_EQ(calls[i].answer, 0) << calls[i].name;
    EXPECT_EQ(alerts[i], std::wstring(L"qor: Exception in (") + calls[i].name + L"): \nunknown reason");
  }
  EXPECT_EQ(text, nullptr);
  // The initial value is still there: this failure leaves the station untouched.
  EXPECT_EQ(station, -1);
  SVobjPointDoneData(&record);
}

// GEOS on the same vertices: the station is the projection's length plus the
// start station, the offset the distance with the sign of the side.
class LandExportsBesideGeos : public LandExports {
 protected:
  void SetUp() override {
    LandExports::SetUp();
    // Every GEOS call in this fixture goes through this context, so the geometries made with it
    // have to be destroyed before TearDown finishes it.
    geos = GEOS_init_r();
  }
  void TearDown() override {
    GEOS_finish_r(geos);
    LandExports::TearDown();
  }
  // The z values are dropped. The line string takes over the coordinate sequence, so the caller
  // destroys only the returned geometry.
  GEOSGeometry* line(const std::vector<acad::AcGePoint3d>& vertices) const {
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, vertices.size(), 2);
    for (unsigned i = 0; i < vertices.size(); ++i)
      GEOSCoordSeq_setXY_r(geos, sequence, i, vertices[i].x, vertices[i].y);
    return GEOSGeom_createLineString_r(geos, sequence);
  }
  // This hides the base fixture's helper of the same name, so a COGO point cannot be added through
  // a plain call in these tests. The caller destroys the result.
  GEOSGeometry* point(double x, double y) const { return GEOSGeom_createPointFromXY_r(geos, x, y); }
  // Gives the coordinates at a distance measured along the path from its start.
  void along(const GEOSGeometry* path, double at, double& x, double& y) const {
    GEOSGeometry* place = GEOSInterpolate_r(geos, path, at);
    GEOSGeomGetX_r(geos, place, &x);
    GEOSGeomGetY_r(geos, place, &y);
    GEOSGeom_destroy_r(geos, place);
  }

  GEOSContextHandle_t geos = nullptr;
};

TEST_F(LandExportsBesideGeos, StationsAndOffsetsOfAThreeAndAFiveSegmentAlignment) {
  const std::vector<std::vector<acad::AcGePoint3d>> alignments = {
      {{0, 0, 0}, {100, 0, 0}, {100, 80, 0}, {160, 120, 0}},
      {{500, 500, 0}, {620, 530, 0}, {700, 450, 0}, {790, 470, 0}, {800, 600, 0}, {700, 700, 0}}};
  // The fixed seed repeats the same places on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 random(105);
  for (const auto& vertices : alignments) {
    // The first alignment stays in the drawing while the second is checked, so the station has to
    // come from the one the id names.
    const TObjectHandle id = alignment(vertices.size() == 4 ? L"Drei" : L"Fuenf", vertices);
    GEOSGeometry* path = line(vertices);
    double length = 0;
    GEOSLength_r(geos, path, &length);
    // Places beside a segment, 20 from its ends and at most 15 aside: the
    // turns are 90 degrees at most, so the nearest place is on that segment.
    std::uniform_int_distribution<std::size_t> segment(0, vertices.size() - 2);
    std::uniform_real_distribution<double> share(0, 1), aside(-15, 15);
    for (int n = 0; n < 1000; ++n) {
      const std::size_t i = segment(random);
      const acad::AcGePoint3d& a = vertices[i];
      const acad::AcGePoint3d& b = vertices[i + 1];
      const double segmentLength = std::hypot(b.x - a.x, b.y - a.y);
      // For a segment of length 100 this gives t from 0.2 to 0.8. Segments must be longer than 40,
      // or the range turns round; the shortest here is about 72.
      const double t = (20 + share(random) * (segmentLength - 40)) / segmentLength;
      const double o = aside(random);
      // The offset runs along the direction turned clockwise: on an eastward segment o = 5 lowers
      // y by 5, to the right. The expected sign is nevertheless taken from GEOS further down, not
      // from o.
      const double x = a.x + t * (b.x - a.x) + o * (b.y - a.y) / segmentLength;
      const double y = a.y + t * (b.y - a.y) - o * (b.x - a.x) / segmentLength;

      GEOSGeometry* place = point(x, y);
      const double projected = GEOSProject_r(geos, path, place);
      double distance = 0;
      GEOSDistance_r(geos, path, place, &distance);
      GEOSGeom_destroy_r(geos, place);
      double x0, y0, x1, y1;
      // Two places 1e-3 before and after the projection give the direction of travel there. The 20
      // kept from the segment's ends ensures that both lie on the same straight piece.
      along(path, projected - 1e-3, x0, y0);
      along(path, projected + 1e-3, x1, y1);
      // Clockwise from the direction of travel is the right side.
      const int side = GEOSOrientationIndex_r(geos, x0, y0, x1, y1, x, y);
      // GEOS answers -1 for clockwise, which becomes a positive offset. A place on the line itself
      // gives 0 and takes the other branch, where the distance is about zero anyway.
      const double signedDistance = side < 0 ? distance : -distance;

      double station = 0, offset = 0;
      ASSERT_EQ(StrAchseGetBezug(model, id, x, y, &station, &offset), 1) << x << ", " << y;
      // GEOS measures from 0 at the first vertex, hence the start station is added.
      EXPECT_NEAR(station, projected + 100, 1e-9) << x << ", " << y;
      EXPECT_NEAR(offset, signedDistance, 1e-9) << x << ", " << y;
    }
    // Before the start GEOS projects onto the start; the alignment runs on.
    const double dx = vertices[1].x - vertices[0].x, dy = vertices[1].y - vertices[0].y;
    const double d = std::hypot(dx, dy);
    double station = 0, offset = -1;
    // Going back 5 along the first segment's unit direction stays on its extension, so the station
    // is 100 - 5 = 95 and the offset 0.
    ASSERT_EQ(StrAchseGetBezug(model, id, vertices[0].x - 5 * dx / d, vertices[0].y - 5 * dy / d, &station, &offset),
              1);
    EXPECT_NEAR(station, 95, 1e-9);
    EXPECT_NEAR(offset, 0, 1e-9);
    EXPECT_LT(length, 1000);
    GEOSGeom_destroy_r(geos, path);
  }
}

TEST_F(LandExportsBesideGeos, AFacesAreaAndPerimeterAreGeosOnesAndTheAreaFunctionsToo) {
  const std::vector<acad::AcGePoint3d> outline = {
      {0.125, 0.5, 0}, {31.75, 4.25, 0}, {40.5, 27.0, 0}, {12.0, 41.125, 0}, {-4.5, 20.75, 0}};
  const acad::AcDbObjectId site = civil::addSite(document->database(), L"Gelände");
  const acad::AcDbObjectId face = civil::addFace(site, L"Fläche", outline);

  // A GEOS ring must end on its first vertex, which the outline leaves out. Six coordinates are
  // set for five vertices, and the index 5 % 5 = 0 closes the ring.
  GEOSCoordSequence* ring = GEOSCoordSeq_create_r(geos, outline.size() + 1, 2);
  for (unsigned i = 0; i <= outline.size(); ++i) {
    const acad::AcGePoint3d& p = outline[i % outline.size()];
    GEOSCoordSeq_setXY_r(geos, ring, i, p.x, p.y);
  }
  // The polygon takes over the ring and the ring its sequence, so destroying the polygon releases
  // all three.
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, ring), nullptr, 0);
  double geosArea = 0, geosLength = 0;
  GEOSArea_r(geos, polygon, &geosArea);
  GEOSLength_r(geos, polygon, &geosLength);
  GEOSGeom_destroy_r(geos, polygon);

  double area = 0, perimeter = 0;
  // The centre starts away from the origin so that the last check shows it was written: for a face
  // it comes back as (0, 0, 0), not as the centroid.
  acad::AcGePoint3d centre(1, 1, 1);
  ASSERT_TRUE(_ObjectGetAreaProperties(document, face, area, perimeter, centre));
  EXPECT_NEAR(area, geosArea, 1e-9);
  EXPECT_NEAR(perimeter, geosLength, 1e-9);
  EXPECT_EQ(centre, acad::AcGePoint3d(0, 0, 0));
}

}  // namespace
