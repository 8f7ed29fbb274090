// Polygons: which entity the polygon type setting and the owner choose,
// reading as sampled points, rewriting light-weight, 2D and 3D polylines and
// multilines with their vertex objects, width, measures, transformation and
// the conversion of the drawing's polygons between 2D and 3D. The polygon type
// setting lives in the drawing's kernel variables: the object module is
// loaded.
#include "elements/Polygon.h"

#include <cmath>
#include <numbers>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "elements/DrawingConversions.h"
#include "elements/ElementFixture.h"
#include "elements/PointLists.h"
#include "elements/XData.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbMline.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbVertexPolylines.h"

namespace {

using namespace acad;
using qortest::points;
using qortest::vec;

// GoogleTest takes ownership of a registered environment, so nothing here may delete it. The
// initialiser at namespace scope registers it before RUN_ALL_TESTS, which sets environments up
// ahead of the first test.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

constexpr double kPi = std::numbers::pi;

// Side 10 gives the numbers the measures rest on: area 100, length 40 closed and 30 open. The
// first corner is not repeated at the end, so a fifth point in a result stems from closing.
AcGePoint3dArray square(double z = 0) { return points({{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}}); }

// The result belongs to no drawing yet; callers may still change it and then hand it to add.
AcDbPolyline* lightSquare(bool closed) {
  auto* polyline = new AcDbPolyline;
  const AcGePoint3dArray corners = square();
  for (int i = 0; i < corners.length(); ++i) polyline->addVertexAt(i, {corners[i].x, corners[i].y});
  polyline->setClosed(closed);
  return polyline;
}

class Polygons : public qortest::ElementTest {
 protected:
  // 0 is the 2D setting and 1 the 3D one. The false leaves out the conversion that the last test
  // asks for with true.
  void setting(int type) { qorDataManager::GetDocData(document)->SetPolygonType(type, false); }

  // Counts the vertex objects that are not erased, so the number is right even if the iterator
  // still steps over those a rewrite has erased.
  int vertexObjects(AcDbObjectId id) {
    int count = 0;
    read<AcDb3dPolyline>(id, [&](const AcDb3dPolyline& polyline) {
      for (auto it = polyline.vertexIterator(); !it->done(); it->step())
        if (!it->objectId().isErased()) ++count;
    });
    return count;
  }
};

// Rows one and three differ only in z: with owner 0 under the 3D setting, a flat square becomes
// light-weight and one at z = 5 a 3D polyline. With the module as owner the flat square is 3D as
// well. Under the 2D setting height has no say, and type 3 leads to a 2D polyline because it needs
// a spline type.
TEST_F(Polygons, SettingAndOwnerChooseTheEntity) {
  enum Kind { kLight, k2d, k3d };
  struct Case {
    const char* name;
    int setting, type;
    TqorModul owner;
    double z;
    Kind kind;
    int hostType;
  } cases[] = {
      {"3D setting, kernel, plan", 1, 1, 0, 0, kLight, 0},
      {"3D setting, module", 1, 1, kOwner, 0, k3d, k3dSimplePoly},
      {"3D setting, kernel, raised", 1, 1, 0, 5, k3d, k3dSimplePoly},
      {"3D setting, fitted", 1, 3, kOwner, 0, k3d, k3dCubicSplinePoly},
      {"2D setting, raised", 0, 1, kOwner, 5, kLight, 0},
      {"2D setting, fitted", 0, 3, 0, 0, k2d, k2dCubicSplinePoly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setting(c.setting);
    AcDbObjectId id;
    _ObjectStoPolygon(id, c.owner, document, c.type, square(c.z), true, nullptr);
    ASSERT_FALSE(id.isNull());
    // A failing ASSERT inside the lambda leaves the lambda only, which is enough to keep a null
    // cast from being used; the checks after it still run.
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) {
      switch (c.kind) {
        case kLight: {
          const auto* polyline = AcRxObject::cast<AcDbPolyline>(&entity);
          ASSERT_NE(polyline, nullptr);
          // Holds for the row stored at z = 5 too: under the 2D setting the height is dropped, not
          // turned into an elevation.
          EXPECT_EQ(polyline->elevation(), 0);
          EXPECT_EQ(polyline->numVerts(), 4u);
          EXPECT_TRUE(polyline->hasPlinegen());
          break;
        }
        case k2d:
          ASSERT_NE(AcRxObject::cast<AcDb2dPolyline>(&entity), nullptr);
          EXPECT_EQ(AcRxObject::cast<AcDb2dPolyline>(&entity)->polyType(), c.hostType);
          break;
        case k3d:
          ASSERT_NE(AcRxObject::cast<AcDb3dPolyline>(&entity), nullptr);
          EXPECT_EQ(AcRxObject::cast<AcDb3dPolyline>(&entity)->polyType(), c.hostType);
          break;
      }
    });
    std::uint8_t type = 0;
    bool closed = false;
    // From here to the end of the loop body this array hides the fixture's read, so the entity has
    // to be looked at before this declaration.
    AcGePoint3dArray read;
    // Four corners and the first one again for the closed shape make 5. The type comes back as it
    // was stored, whichever entity class holds it.
    EXPECT_EQ(_ObjectGetPolygon(db, id, type, read, closed), 5);
    EXPECT_EQ(type, c.type);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ownerOf(id), c.owner);
  }
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(printed(), L"");
  AcDbObjectId id;
  // A single point is reported but still stored. The check for empty output just above proves that
  // the message comes from this call.
  _ObjectStoPolygon(id, 0, document, 1, points({{1, 1, 0}}), false, nullptr);
  EXPECT_FALSE(id.isNull()) << "stored all the same";
  EXPECT_EQ(printed(), L"\nqor-ERR: _ObjectStoPolygon: less than 2 points");
}

TEST_F(Polygons, ReadAsSampledPoints) {
  struct Case {
    const char* name;
    bool closed;
    std::vector<AcGePoint3d> expected;
  } cases[] = {
      {"closed", true, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}},
      {"open", false, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t type = 0;
    // Starts as the opposite of the expected value, so a flag the call left untouched would fail.
    bool closed = !c.closed;
    AcGePoint3dArray read = points({{-1, -1, -1}});
    // The result is the length of the whole list, not the number of points added: 1 held before
    // plus 5 gives 6 for the closed square, 1 plus 4 gives 5 for the open one.
    EXPECT_EQ(_ObjectGetPolygon(db, add(lightSquare(c.closed)), type, read, closed), 6 - !c.closed);
    std::vector<AcGePoint3d> got = vec(read);
    got.erase(got.begin());
    EXPECT_EQ(got, c.expected) << "appended to what the list held";
    EXPECT_EQ(closed, c.closed);
  }
  // A half circle between two straight parts, at elevation 5: the arc comes
  // with z = 0, the straight parts keep the elevation.
  auto* polyline = new AcDbPolyline;
  polyline->addVertexAt(0, {-5, 0});
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. From (0, 0) to
  // (10, 0) that gives centre (5, 0) and radius 5, which the distance check below uses.
  polyline->addVertexAt(1, {0, 0}, 1);
  polyline->addVertexAt(2, {10, 0});
  polyline->addVertexAt(3, {15, 0});
  polyline->setElevation(5);
  std::uint8_t type = 0;
  bool closed = true;
  AcGePoint3dArray read;
  const int count = _ObjectGetPolygon(db, add(polyline), type, read, closed);
  // Radius 5: 50 samples, whose first point is the straight part's end.
  EXPECT_EQ(count, 1 + 50 + 1);
  EXPECT_EQ(read[0], AcGePoint3d(-5, 0, 5));
  EXPECT_EQ(read[1], AcGePoint3d(0, 0, 5));
  EXPECT_EQ(read[count - 1], AcGePoint3d(15, 0, 5));
  // With 52 points this covers indices 2 to 50. Index 1 lies on the circle too, but it is the end
  // of the straight part and has z = 5.
  for (int i = 2; i < count - 1; ++i) {
    EXPECT_NEAR(std::hypot(read[i].x - 5, read[i].y), 5, 1e-9);
    EXPECT_EQ(read[i].z, 0);
  }
  EXPECT_FALSE(closed);
  AcGePoint3dArray none;
  // An entity that is no polygon yields 0 and is not an error that stops the caller.
  EXPECT_EQ(_ObjectGetPolygon(db, add(new AcDbLine({0, 0, 0}, {1, 0, 0})), type, none, closed), 0);
}

// The closing duplicate is skipped only where it would be added.
TEST_F(Polygons, LightRewriteSkipsTheDuplicateOnlyWhenAdding) {
  for (const unsigned vertices : {4u, 5u}) {
    SCOPED_TRACE(vertices);
    AcDbPolyline* polyline = lightSquare(true);
    if (vertices == 5) polyline->addVertexAt(4, {5, 5});
    const AcDbObjectId id = add(polyline);
    // Five points, the last equal to the first. On four vertices the fifth would have to be added
    // and is skipped, leaving 4; on five it overwrites the existing vertex, leaving 5. Either way
    // the vertex count stays as it was.
    AcGePoint3dArray given = square(3);
    given.append({0, 0, 3});
    ASSERT_TRUE(_ObjectSetPolygon(db, id, 1, given, true));
    // The call empties the caller's list, so a test that needs the points afterwards has to copy
    // them first.
    EXPECT_TRUE(given.isEmpty());
    read<AcDbPolyline>(id, [&](const AcDbPolyline& p) {
      EXPECT_EQ(p.numVerts(), vertices);
      EXPECT_TRUE(p.isClosed());
      EXPECT_EQ(p.elevation(), 0) << "the elevation is not changed";
    });
    // Fewer points than vertices: the surplus vertices go, and the closed flag follows the
    // argument in the same call.
    AcGePoint3dArray fewer = points({{1, 1, 0}, {2, 2, 0}});
    ASSERT_TRUE(_ObjectSetPolygon(db, id, 1, fewer, false));
    read<AcDbPolyline>(id, [](const AcDbPolyline& p) {
      EXPECT_EQ(p.numVerts(), 2u);
      EXPECT_FALSE(p.isClosed());
    });
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Polygons, VertexObjectsErasedAndAppended) {
  const AcDbObjectId layer = addLayer(L"Polygone", false);
  const AcGePoint3dArray five = points({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 5}});
  auto* polyline = new AcDb3dPolyline(k3dSimplePoly, five, false);
  polyline->setColorIndex(3);
  const AcDbObjectId id = add(polyline, layer);
  // Five vertices cut to three exercise the erasing; the six points after that reuse three and
  // need three new ones.
  AcGePoint3dArray three = points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  ASSERT_TRUE(_ObjectSetPolygon(db, id, 1, three, true));
  EXPECT_EQ(vertexObjects(id), 3);
  AcGePoint3dArray six = points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}});
  const AcGePoint3dArray expected = six;
  // Type 3 in the same call also turns the simple polyline into a cubic spline one, while the live
  // vertex objects stay at the six given points.
  ASSERT_TRUE(_ObjectSetPolygon(db, id, 3, six, true));
  EXPECT_EQ(vertexObjects(id), 6);
  read<AcDb3dPolyline>(id, [&](const AcDb3dPolyline& p) {
    EXPECT_EQ(p.polyType(), k3dCubicSplinePoly);
    EXPECT_TRUE(p.isClosed());
    auto it = p.vertexIterator();
    // Five steps reach index 5, a vertex appended by the second rewrite. It is expected to carry
    // the layer and colour of its polyline.
    for (int i = 0; i < 5; ++i) it->step();
    AcDbObject* last = nullptr;
    ASSERT_EQ(acdbOpenObject(last, it->objectId(), kForRead), eOk);
    const auto* vertex = AcDb3dPolylineVertex::cast(last);
    EXPECT_EQ(vertex->layerId(), layer);
    EXPECT_EQ(vertex->colorIndex(), 3);
    EXPECT_EQ(vertex->position(), expected[5]);
    last->close();
  });
  AcGePoint3dArray raw;
  AcGeDoubleArray bulges;
  // Unlike the sampled reading, this returns the vertices as given, even though the polyline is
  // now of a spline type.
  ASSERT_TRUE(_ObjectGetPolygonPoints(db, id, raw, bulges));
  EXPECT_EQ(vec(raw), vec(expected));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Polygons, RawVerticesAndBulgesRewritten) {
  struct Case {
    const char* name;
    AcDbEntity* entity;
    bool bulges;
  } cases[] = {
      {"light-weight", lightSquare(true), true},
      {"2D", new AcDb2dPolyline(k2dSimplePoly, square(), 0, true), true},
      {"3D", new AcDb3dPolyline(k3dSimplePoly, square(), true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(c.entity);
    // One point more than the square has, so each of the three classes must overwrite four
    // vertices and add a fifth.
    AcGePoint3dArray given = points({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {-5, 10, 0}});
    AcGeDoubleArray bulges;
    for (const double b : {0.0, 0.5, 0.0, -1.0, 0.0}) bulges.append(b);
    const AcGePoint3dArray expectedPoints = given;
    const AcGeDoubleArray expectedBulges = bulges;
    ASSERT_TRUE(_ObjectSetPolygonPoints(db, id, given, bulges));
    EXPECT_TRUE(given.isEmpty());
    EXPECT_TRUE(bulges.isEmpty());
    AcGePoint3dArray raw;
    AcGeDoubleArray rawBulges;
    ASSERT_TRUE(_ObjectGetPolygonPoints(db, id, raw, rawBulges));
    EXPECT_EQ(vec(raw), vec(expectedPoints));
    // A 3D polyline has no arcs: the bulges passed in are accepted, and whatever comes back for
    // them must be 0.
    for (int i = 0; i < rawBulges.length(); ++i) EXPECT_EQ(rawBulges[i], c.bulges ? expectedBulges[i] : 0.0) << i;
    // Moved, the bulges kept.
    AcGeMatrix3d move;
    // Row 0, column 3 is the shift along x, so vertex 1 goes from (20, 0, 0) to (120, 0, 0). A
    // shift changes no arc's angle, hence bulge 3 stays -1.
    move.entry[0][3] = 100;
    ASSERT_TRUE(_ObjectTransformPolyline(db, id, move));
    raw.removeAll();
    rawBulges.removeAll();
    ASSERT_TRUE(_ObjectGetPolygonPoints(db, id, raw, rawBulges));
    EXPECT_EQ(raw[1], AcGePoint3d(120, 0, 0));
    if (c.bulges) EXPECT_EQ(rawBulges[3], -1.0);
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Polygons, MultilinesReadAndRewritten) {
  auto* mline = new AcDbMline;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0), AcGePoint3d(3, 4, 0)}) mline->appendSeg(p);
  mline->setClosedMline(true);
  const AcDbObjectId id = add(mline);
  double area = -1, length = -1;
  AcGePoint3d point;
  // The vertices form a 3-4-5 triangle and the closing side counts, so the length is 12. The area
  // is reported as 0, not as the triangle's 6; starting from -1 shows that it was written.
  ASSERT_TRUE(_ObjectGetPolygonProperties(db, id, area, length, point));
  EXPECT_EQ(area, 0);
  EXPECT_NEAR(length, 12, 1e-12);
  AcGePoint3dArray two = points({{0, 0, 0}, {1, 0, 0}});
  ASSERT_TRUE(_ObjectSetPolygon(db, id, 1, two, false));
  std::uint8_t type = 0;
  bool closed = true;
  AcGePoint3dArray read;
  EXPECT_EQ(_ObjectGetPolygon(db, id, type, read, closed), 2);
  EXPECT_FALSE(closed);
}

TEST_F(Polygons, WidthOnlyOnPlanarPolylines) {
  struct Case {
    const char* name;
    AcDbEntity* entity;
    bool set;
  } cases[] = {
      {"light-weight", lightSquare(false), true},
      {"2D", new AcDb2dPolyline(k2dSimplePoly, square(), 0, false), true},
      {"3D", new AcDb3dPolyline(k3dSimplePoly, square(), false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(c.entity);
    // The return value tells whether a width was set; a 3D polyline is refused with false.
    EXPECT_EQ(_ObjectSetPolygonWidth(db, id, 0.5), c.set);
    // The pointer only tells the class here; the width is read from the entity opened anew by its
    // id.
    if (auto* light = AcDbPolyline::cast(c.entity))
      read<AcDbPolyline>(id, [](const AcDbPolyline& p) {
        double width = 0;
        ASSERT_EQ(p.getConstantWidth(width), eOk);
        EXPECT_EQ(width, 0.5) << "kept after the close";
      });
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Polygons, Measures) {
  // The open square has the same area as the closed one, as if its ends were joined, but its
  // length leaves out the missing side: 30 against 40.
  struct Case {
    const char* name;
    AcDbEntity* entity;
    double area, length;
  } cases[] = {
      {"closed light-weight", lightSquare(true), 100, 40},
      {"open light-weight", lightSquare(false), 100, 30},
      {"closed 2D", new AcDb2dPolyline(k2dSimplePoly, square(), 0, true), 100, 40},
      // Out of its plane: the plan's area, the length in space.
      {"closed 3D out of plane",
       new AcDb3dPolyline(k3dSimplePoly, points({{0, 0, 0}, {10, 0, 5}, {10, 10, 0}, {0, 10, 5}}), true), 100,
       4 * std::hypot(10, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(c.entity);
    double area = -1, length = -1;
    AcGePoint3d point(1, 2, 3);
    ASSERT_TRUE(_ObjectGetPolygonProperties(db, id, area, length, point));
    // Only the size is compared, so a sign on the area does not matter.
    EXPECT_NEAR(std::fabs(area), c.area, 1e-9);
    EXPECT_NEAR(length, c.length, 1e-9);
    // Each shape starts at the origin; the point began as (1, 2, 3), so it must have been set.
    EXPECT_EQ(point, AcGePoint3d(0, 0, 0));
  }
  double area = -1, length = -1;
  AcGePoint3d point;
  // On a circle the call fails and still resets both measures from -1 to 0, so a caller never sees
  // stale values.
  EXPECT_FALSE(
      _ObjectGetPolygonProperties(db, add(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)), area, length, point));
  EXPECT_EQ(area, 0);
  EXPECT_EQ(length, 0);
}

// Handles and extended data stay; the new vertices are the points the kernel
// read; polylines without the kernel's data are left alone.
TEST_F(Polygons, ConvertedBetween2DAnd3D) {
  // The owner written here is what sets light and fitted apart from plain, which is added without
  // it.
  auto mark = [&](AcDbEntity* entity) {
    SetXDataOwner(entity, kOwner);
    return add(entity);
  };
  auto* bulged = lightSquare(false);
  // Makes the first side a half circle, which a 3D polyline can only hold as a row of points.
  bulged->setBulgeAt(0, 1);
  const AcDbObjectId light = mark(bulged);
  const AcDbObjectId fitted = mark(new AcDb2dPolyline(k2dCubicSplinePoly, square(), 0, true));
  const AcDbObjectId plain = add(lightSquare(true));
  auto pointsOf = [&](AcDbObjectId id) {
    std::uint8_t type = 0;
    bool closed = false;
    AcGePoint3dArray read;
    _ObjectGetPolygon(db, id, type, read, closed);
    return std::tuple(vec(read), int(type), closed);
  };
  // Has to be taken before the conversion, because the arc no longer exists as a bulge afterwards.
  const auto lightBefore = pointsOf(light), fittedBefore = pointsOf(fitted);

  // False converts to 3D and true back to 2D. The result counts converted polygons: 2 of the 3 in
  // the drawing.
  EXPECT_EQ(_ConvertPoly2D3D(document, false), 2);
  EXPECT_TRUE(db->undoRecording());
  for (const AcDbObjectId id : {light, fitted}) {
    read<AcDbEntity>(id, [&](const AcDbEntity& e) {
      EXPECT_NE(AcRxObject::cast<AcDb3dPolyline>(&e), nullptr);
      EXPECT_EQ(GetXDataOwner(&e), kOwner);
    });
  }
  read<AcDbEntity>(plain, [](const AcDbEntity& e) { EXPECT_NE(AcRxObject::cast<AcDbPolyline>(&e), nullptr); });
  // The sampled arc became vertices; an open polygon keeps its points.
  AcGePoint3dArray raw;
  AcGeDoubleArray bulges;
  ASSERT_TRUE(_ObjectGetPolygonPoints(db, light, raw, bulges));
  EXPECT_EQ(vec(raw), std::get<0>(lightBefore));
  EXPECT_EQ(std::get<1>(pointsOf(fitted)), 3);
  // A closed polygon gained its first point again at the end.
  raw.removeAll();
  bulges.removeAll();
  ASSERT_TRUE(_ObjectGetPolygonPoints(db, fitted, raw, bulges));
  EXPECT_EQ(vec(raw), std::get<0>(fittedBefore));

  // On the way back the class follows the type: light, a plain polygon, becomes light-weight
  // again, while fitted needs a 2D polyline to keep its spline type.
  EXPECT_EQ(_ConvertPoly2D3D(document, true), 2);
  read<AcDbEntity>(light, [&](const AcDbEntity& e) {
    const auto* polyline = AcRxObject::cast<AcDbPolyline>(&e);
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(GetXDataOwner(&e), kOwner);
    EXPECT_TRUE(polyline->hasPlinegen());
  });
  read<AcDbEntity>(fitted, [](const AcDbEntity& e) {
    const auto* polyline = AcRxObject::cast<AcDb2dPolyline>(&e);
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->polyType(), k2dCubicSplinePoly);
    EXPECT_EQ(polyline->elevation(), 0);
  });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Polygons, PolygonTypeSettingReportsTheConversions) {
  // The 2D setting has to come first: under the 3D one these polygons of the module would be
  // stored as 3D at once and nothing would be left to convert.
  setting(0);
  for (int i = 0; i < 2; ++i) {
    AcDbObjectId id;
    _ObjectStoPolygon(id, kOwner, document, 1, square(), true, nullptr);
  }
  // With true the switch also converts the stored polygons and prints their number, the 2 from the
  // loop.
  qorDataManager::GetDocData(document)->SetPolygonType(1, true);
  EXPECT_NE(printed().find(L"Polygontyp auf 3D gesetzt! (2 Elemente umgewandelt)"), std::wstring::npos) << printed();
}

}  // namespace
