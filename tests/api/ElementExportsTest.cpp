// Reading and changing elements through the interface in-process: the
// measures by kind against GEOS on the same vertices, the fixed answers, the
// outputs left alone or written on failure, and a setter on a locked layer.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "api/UserDataHandles.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/NullKanal.h"

namespace {

using namespace acad;

// Compares the measuring exports with a second calculation, by GEOS or by a closed formula, and
// then pins down return values and outputs for null handles, elements of another class and a
// locked layer. The fixture holds one GEOS context per test and builds the geometry that goes both
// to the exports and to GEOS. Elements come from the creating exports; they are opened directly
// where a test needs a state it sets itself, such as a bulge or a layer. The last test replaces
// the document services for its own duration and has to take them out again.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class ElementExports : public qortest::ObjectExports {
 protected:
  // The GEOS calls ending in _r need this context, so it is created before the test body runs.
  // TearDown goes in the opposite order and releases it before the base class cleans up.
  void SetUp() override {
    ObjectExports::SetUp();
    geos = GEOS_init_r();
  }
  void TearDown() override {
    GEOS_finish_r(geos);
    ObjectExports::TearDown();
  }
  // A star-shaped, hence simple, polygon of count vertices about (cx, cy).
  static std::vector<TCADVec3> randomPolygon(std::mt19937& random, int count, double cx, double cy) {
    std::uniform_real_distribution<double> radius(1.0, 10.0);
    std::vector<TCADVec3> points;
    for (int i = 0; i < count; ++i) {
      // Even steps run counter-clockwise. With the smallest count of 3 the gap is 120 degrees,
      // still below 180, so the centre stays inside and the edges cannot cross.
      const double angle = 2 * M_PI * i / count;
      const double r = radius(random);
      points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle), 0});
    }
    return points;
  }
  // Builds a GEOS polygon the caller has to destroy. The coordinate sequence passes into the ring
  // and the ring into the polygon, so freeing the polygon frees all three.
  GEOSGeometry* geosPolygon(const std::vector<TCADVec3>& points) const {
    GEOSCoordSequence* ring = GEOSCoordSeq_create_r(geos, points.size() + 1, 2);
    // Runs one step past the last vertex, and the modulo brings back the first: GEOS accepts a
    // linear ring only when it ends where it starts.
    for (size_t i = 0; i <= points.size(); ++i) {
      const TCADVec3& p = points[i % points.size()];
      GEOSCoordSeq_setXY_r(geos, ring, i, p.x, p.y);
    }
    return GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, ring), nullptr, 0);
  }
  AcDbObjectId addLayer(const wchar_t* name, bool locked) {
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acdbOpenObject(layers, db->layerTableId(), kForWrite), eOk);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(name);
    layer->setIsLocked(locked);
    AcDbObjectId id;
    // After add the table owns the record, so it is closed and not deleted.
    layers->add(id, layer);
    layer->close();
    layers->close();
    return id;
  }
  // The boundary lines of the axis-parallel square at (x, y) of side 4.
  std::vector<TObjectHandle> square(double x, double y) {
    const double c[][2] = {{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}};
    std::vector<TObjectHandle> lines;
    // Each line ends where the next one begins, and for i = 3 the modulo leads back to corner 0,
    // so the four lines form a closed loop.
    for (int i = 0; i < 4; ++i)
      lines.push_back(ObjectStoLineZ0(model, c[i][0], c[i][1], c[(i + 1) % 4][0], c[(i + 1) % 4][1], nullptr));
    return lines;
  }
  GEOSContextHandle_t geos = nullptr;
};

TEST_F(ElementExports, ClosedPolylinesMeasureAsGeos) {
  // The fixed seed yields the same polygons in each run, so the index in the trace is enough to
  // find a failing one again.
  std::mt19937 random(58);
  std::uniform_int_distribution<int> counts(3, 200);
  for (int k = 0; k < 100; ++k) {
    SCOPED_TRACE(k);
    // The centres move away from the origin, up to (9900, -4950) for k = 99, so the measures are
    // also tried on large coordinates. With radii of at most 10 the polygons never overlap.
    const std::vector<TCADVec3> points = randomPolygon(random, counts(random), 100.0 * k, -50.0 * k);
    const TObjectHandle polyline =
        ObjectStoPolygon(model, 1, points.data(), static_cast<int>(points.size()), true, nullptr);
    GEOSGeometry* polygon = geosPolygon(points);
    double geosArea = 0, geosLength = 0;
    GEOSArea_r(geos, polygon, &geosArea);
    GEOSLength_r(geos, polygon, &geosLength);
    double length = 0, area = 0;
    EXPECT_TRUE(ObjectGetLength(model, polyline, &length));
    EXPECT_TRUE(ObjectGetAreaValue(model, polyline, &area));
    // The tolerance is relative to the GEOS value, because 3 to 200 vertices give lengths of very
    // different size.
    EXPECT_NEAR(length, geosLength, 1e-9 * geosLength);
    EXPECT_NEAR(area, geosArea, 1e-9 * geosArea);
    if (k < 10) {
      // A hatch over the polyline: the same area and perimeter. Its centroid
      // output stays (0, 0, 0), as the area service gives it for every object.
      const TObjectHandle hatch = ObjectStoArea(model, &polyline, 1, nullptr);
      double hatchArea = 0, perimeter = 0;
      TCADVec3 centroid{};
      ASSERT_TRUE(ObjectGetAreaProperties(model, hatch, &hatchArea, &perimeter, &centroid));
      EXPECT_NEAR(hatchArea, geosArea, 1e-9 * geosArea);
      EXPECT_NEAR(perimeter, geosLength, 1e-9 * geosLength);
      EXPECT_EQ((std::vector<double>{centroid.x, centroid.y, centroid.z}), (std::vector<double>{0, 0, 0}));
    }
    GEOSGeom_destroy_r(geos, polygon);
  }
}

TEST_F(ElementExports, BulgeArcsMeasureAnalytically) {
  // A half circle of radius 1 closed by its diameter; a quarter circle of
  // radius sqrt(2), open.
  const struct {
    // A bulge is the tangent of a quarter of the arc's angle. Bulge 1 means 180 degrees: over the
    // chord of 2 the radius is 1, so the length is pi + 2 with the diameter and the area pi / 2.
    // tan(pi / 8) means 90 degrees: the radius is 1 / sin(45 degrees) = sqrt(2) and the length
    // sqrt(2) * pi / 2, about 2.221.
    double bulge;
    bool closed;
    double length, area;
  } cases[] = {{1.0, true, M_PI + 2, M_PI / 2}, {std::tan(M_PI / 8), false, M_PI * std::sqrt(2.0) / 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bulge);
    const TCADVec3 ends[] = {{0, 0, 0}, {2, 0, 0}};
    const TObjectHandle polyline = ObjectStoPolygon(model, 1, ends, 2, c.closed, nullptr);
    AcDbPolyline* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, _HandleObjectId(polyline), kForWrite), eOk);
    // Only the segment from vertex 0 to vertex 1 is bent. In the closed case the segment back to
    // the start stays straight and forms the diameter.
    open->setBulgeAt(0, c.bulge);
    open->close();
    double length = 0;
    EXPECT_TRUE(ObjectGetLength(model, polyline, &length));
    EXPECT_NEAR(length, c.length, 1e-9 * c.length);
    if (c.closed) {
      double area = 0;
      EXPECT_TRUE(ObjectGetAreaValue(model, polyline, &area));
      EXPECT_NEAR(std::fabs(area), c.area, 1e-9);
    }
  }
}

TEST_F(ElementExports, MeasuresRatiosAndFixedAnswers) {
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 3, 4, 0, nullptr);
  // Starting from -1 distinguishes an output that was written as 0 from one that was never
  // touched.
  double value = -1;
  EXPECT_TRUE(ObjectGetLength(model, line, &value));
  EXPECT_DOUBLE_EQ(value, 5);
  value = -1;
  EXPECT_FALSE(ObjectGetAreaValue(model, line, &value));
  EXPECT_EQ(value, 0.0) << "a failed measure writes 0";
  const TObjectHandle point = ObjectStoPoint(model, 1, 1, 1, nullptr);
  value = -1;
  EXPECT_FALSE(ObjectGetLength(model, point, &value));
  EXPECT_EQ(value, 0.0);

  // The line from (0, 0) to (3, 4) has length 5, and this point lies 2.5 along it, hence the ratio
  // 0.5.
  const TCADVec3 middle{1.5, 2, 0};
  double ratio = -1;
  EXPECT_TRUE(ObjectGetRatio(model, line, &middle, &ratio));
  EXPECT_NEAR(ratio, 0.5, 1e-12);
  const TObjectHandle arc = ObjectStoArc(model, 10, 0, 0, 0, 0, 1, 2, 0, 0, 90, nullptr);
  // The arc's centre x of 10 plus its start vector of 2 gives the start point, where the ratio is
  // 0.
  const TCADVec3 arcStart{12, 0, 0};
  EXPECT_TRUE(ObjectGetRatio(model, arc, &arcStart, &ratio));
  EXPECT_NEAR(ratio, 0, 1e-12);

  const std::vector<TObjectHandle> boundary = square(20, 0);
  const TObjectHandle area = ObjectStoArea(model, boundary.data(), 4, nullptr);
  // Called without an array the export only returns the number of points, and the second call
  // fills an array of that size. The check on the count also makes sure that outline.back() below
  // exists.
  const int count = ObjectGetAreaPoints(model, area, nullptr);
  ASSERT_GT(count, 2);
  std::vector<TCADVec3> outline(count);
  EXPECT_EQ(ObjectGetAreaPoints(model, area, outline.data()), count);
  TCADVec3 last{};
  EXPECT_TRUE(ObjectGetRatPoint(model, area, 1.0, &last));
  EXPECT_EQ(last.x, outline.back().x);
  EXPECT_EQ(last.y, outline.back().y);

  EXPECT_EQ(ObjectGetAreaLoopCount(model, area), 1);
  const std::vector<TObjectHandle> hole = square(21, 1);
  // A null handle in the list is skipped.
  const TObjectHandle withNull[] = {hole[0], nullptr, hole[1], hole[2], hole[3]};
  EXPECT_EQ(ObjectAddAreaLoop(model, area, withNull, 5), 1);
  EXPECT_EQ(ObjectGetAreaLoopCount(model, area), 2);
  EXPECT_EQ(ObjectGetAreaLoopCount(model, nullptr), -1);
  // Loops are counted from 0, so the added one has index 1. The answer is 4 although five handles
  // were passed.
  EXPECT_EQ(ObjectGetAreaLoop(model, area, 1, nullptr), 4);

  // The drawing's solid fill is no pattern of the kernel's list.
  int index = -1;
  TCADVec3 origin{}, direction{}, normal{};
  EXPECT_TRUE(ObjectGetAreaHatchStyle(model, area, &index, &origin, &direction, &normal));
  EXPECT_EQ(index, 0);

  uint8_t mode = 0;
  // The outputs start at 7 so that the expected zeros and the z axis must have been written by the
  // call.
  TCADVec3 projectionOrigin{7, 7, 7}, axis{7, 7, 7};
  EXPECT_TRUE(ObjectGetAreaProjection(model, area, &mode, &projectionOrigin, &axis));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ((std::vector<double>{projectionOrigin.x, projectionOrigin.y, projectionOrigin.z, axis.x, axis.y, axis.z}),
            (std::vector<double>{0, 0, 0, 0, 0, 1}));

  EXPECT_FALSE(ObjectGetClothoid(model, line));
  EXPECT_FALSE(ObjectDrawImage(model, line));
  EXPECT_EQ(ObjectGetImageComment(model, line, nullptr), 0);
  EXPECT_EQ(ObjectGetImageSource(model, line, nullptr), 0);
  EXPECT_FALSE(ObjectGetImagePalette(model, line));
}

TEST_F(ElementExports, PolygonWithoutArrayWritesTypeAndFlagOnly) {
  const TCADVec3 chain[] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}};
  const TObjectHandle polyline = ObjectStoPolygon(model, 3, chain, 3, true, nullptr);
  uint8_t type = 0, closed = 0;
  const int count = ObjectGetPolygon(model, polyline, &type, nullptr, &closed);
  // Type 3 is a fitted curve, so there are more points than the three given. The call without an
  // array still reports type and closed state, and its result sizes the array for the next call.
  EXPECT_GT(count, 3);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(closed, 1);
  std::vector<TCADVec3> points(count, TCADVec3{-1, -1, -1});
  EXPECT_EQ(ObjectGetPolygon(model, polyline, &type, points.data(), &closed), count);
  EXPECT_EQ(points.front().x, 0);
  EXPECT_EQ(points.back().x, 0) << "the closing segment ends at the start";
}

TEST_F(ElementExports, ElementKindIsCutTo255) {
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  EXPECT_EQ(ObjectGetElemKind(model, nullptr).length, 0);
  shortstring kind{};
  // The length of a shortstring is one byte, so 255 is the longest text it can hold. There is no
  // terminating zero, which is why the comparison below builds its string from the length.
  kind.length = 255;
  std::memset(kind.text, 'k', 255);
  EXPECT_TRUE(ObjectSetElemKind(model, line, kind));
  const shortstring read = ObjectGetElemKind(model, line);
  EXPECT_EQ(read.length, 255);
  EXPECT_EQ(std::string(read.text, read.length), std::string(255, 'k'));
}

// Elements of another class: false with the outputs untouched, except the
// outputs written in any case.
TEST_F(ElementExports, WrongClassLeavesOutputsOrWritesTheirFailureValues) {
  const TObjectHandle arc = ObjectStoArc(model, 0, 0, 0, 0, 0, 1, 1, 0, 0, 90, nullptr);
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  const TCADVec3 untouched{-7, -7, -7};
  // -7 occurs in none of the elements, so a single written coordinate would show in the loop
  // below.
  TCADVec3 a = untouched, b = untouched, c = untouched, d = untouched;
  double sweep = -7;
  EXPECT_FALSE(ObjectGetLine(model, arc, &a, &b));
  EXPECT_FALSE(ObjectGetArc(model, line, &a, &b, &c, &sweep));
  EXPECT_FALSE(ObjectGetRay(model, line, &a, &b));
  EXPECT_FALSE(ObjectGetTextPos(model, line, &a, &b, &c, &d));
  EXPECT_FALSE(ObjectGetPoint(model, line, &a));
  uint8_t fill = 9;
  EXPECT_EQ(ObjectGetFillPolygon(model, line, &a, &fill), 0);
  EXPECT_EQ(fill, 9);
  for (const TCADVec3* v : {&a, &b, &c, &d}) EXPECT_EQ(v->x, -7);
  EXPECT_EQ(sweep, -7);

  // Starts with a valid handle, so the null afterwards was written by the call. The result is true
  // here although a line has no text style, so a caller has to check the handle as well.
  TObjectHandle style = line;
  EXPECT_TRUE(ObjectGetTextTextStyle(model, line, &style)) << "the element opens";
  EXPECT_EQ(style, nullptr);
  double geoRef[9];
  // Unlike the getters above, this one writes its outputs even when it fails: all nine change from
  // -7 to 0.
  for (double& v : geoRef) v = -7;
  EXPECT_FALSE(ObjectGetImageGeoRef(model, line, &geoRef[0], &geoRef[1], &geoRef[2], &geoRef[3], &geoRef[4], &geoRef[5],
                                    &geoRef[6], &geoRef[7], &geoRef[8]));
  for (double v : geoRef) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(ObjectGetTransparency(model, nullptr), 0.0);
  TObjectParams params{};
  EXPECT_FALSE(ObjectGetParams(model, line, nullptr));
  EXPECT_FALSE(ObjectGetParams(model, nullptr, &params));
}

TEST_F(ElementExports, SetterOnLockedLayerIsRefused) {
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  // The layer starts unlocked, because the line could not be opened for writing to move it onto a
  // locked one. It is locked only after the line is on it.
  const AcDbObjectId locked = addLayer(L"gesperrt", false);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, _HandleObjectId(line), kForWrite), eOk);
  entity->setLayer(locked);
  entity->close();
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, locked, kForWrite), eOk);
  layer->setIsLocked(true);
  layer->close();
  // Empties the captured output, so the message found below can only come from the refused setter.
  clearPrinted();
  const TCADVec3 a{5, 5, 0}, b{6, 6, 0};
  EXPECT_FALSE(ObjectSetLine(model, line, &a, &b));
  EXPECT_NE(printed().find(L": auf gesperrtem Layer (gesperrt)"), std::wstring::npos);
  TCADVec3 start{}, end{};
  // Reading is still allowed on the locked layer, and the end x of 1 instead of 6 shows that the
  // refused call changed nothing.
  EXPECT_TRUE(ObjectGetLine(model, line, &start, &end));
  EXPECT_EQ(end.x, 1);
}

}  // namespace

namespace {

// A bridge that knows one user object as a network element.
class ParamsKanal : public qortest::NullKanal {
 public:
  acad::AcDbObjectId element;
  // Leaves params alone for any other object. 42 is just a value the test can recognise as coming
  // from here.
  bool GetObjectParams(acad::AcDbObjectId usrObject, TObjectParams* params) override {
    if (usrObject != element) return false;
    params->Color = 42;
    return true;
  }
};

// Passes the request for the class list on to the document's real data and replaces only the
// bridge. The bridge is a member, so the pointer handed out is valid only as long as this object
// lives.
class ParamsServices : public TDocDataServices {
 public:
  TAcadOpenClassList* GetOpenClassList(acad::AcApDocument* document) override {
    return document ? qorDataManager::GetDocData(document)->GetOpenClassList() : nullptr;
  }
  TKanalSeam* GetKanal(acad::AcApDocument* document) override { return document ? &kanal : nullptr; }
  ParamsKanal kanal;
};

// A user object's parameters are its network element's, through the bridge;
// a user object the bridge does not know has none.
TEST_F(ElementExports, UserObjectParamsComeFromThePipeNetworkBridge) {
  data();
  ParamsServices services;
  const acad::AcDbObjectId usrClass = _UsrClassCreate(db, L"Schacht", nullptr, 0);
  // Both objects have the same class, so only the bridge can make the difference between the two
  // answers.
  const acad::AcDbObjectId known = _UsrObjectCreate(db, usrClass), other = _UsrObjectCreate(db, usrClass);
  services.kanal.element = known;
  _SetDocDataServices(&services);
  TObjectParams params{};
  EXPECT_TRUE(ObjectGetParams(model, _ObjectIdHandle(known), &params));
  EXPECT_EQ(params.Color, 42);
  // params still holds the 42 from the call before, so only the return value says anything here.
  EXPECT_FALSE(ObjectGetParams(model, _ObjectIdHandle(other), &params));
  // The services are a local object, so they are taken out before it ends. The checks since they
  // were set are EXPECTs, which do not leave the test, so this line is reached even when one
  // fails.
  _SetDocDataServices(nullptr);
}

}  // namespace
