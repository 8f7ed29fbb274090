// Polylines (light-weight, 2D and 3D with their vertex objects), splines,
// multilines, faces and traces: the curve protocol, vertex ownership in and
// outside a database, conversions that hand the identity over, explosion.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbMline.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbVertexPolylines.h"

namespace {

using namespace acad;

constexpr double kPi = 3.141592653589793;

class Polyline : public ::testing::Test {
 protected:
  void SetUp() override {
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
    blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
  }
  AcDbObjectId append(AcDbEntity* entity) {
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, modelSpace, kForWrite), eOk);
    AcDbObjectId id;
    EXPECT_EQ(record->appendAcDbEntity(id, entity), eOk);
    entity->close();
    record->close();
    return id;
  }
  static std::vector<AcGePoint3d> vertexPositions(const AcDb3dPolyline* polyline) {
    std::vector<AcGePoint3d> points;
    for (auto it = polyline->vertexIterator(); !it->done(); it->step()) {
      AcDb3dPolylineVertex* vertex = nullptr;
      if (it->objectId().isNull()) {
        points.push_back(AcDb3dPolylineVertex::cast(it->entity())->position());
      } else if (acdbOpenObject(vertex, it->objectId(), kForRead) == eOk) {
        points.push_back(vertex->position());
        vertex->close();
      }
    }
    return points;
  }

  AcDbDatabase db;
  AcDbObjectId modelSpace;
};

AcDbPolyline* square(double side, bool closed) {
  auto* polyline = new AcDbPolyline;
  const AcGePoint2d corners[] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  for (unsigned int i = 0; i < 4; ++i) polyline->addVertexAt(i, corners[i]);
  polyline->setClosed(closed);
  return polyline;
}

TEST_F(Polyline, LightweightProtocol) {
  std::unique_ptr<AcDbPolyline> closed(square(10, true));
  double end = 0, length = 0, area = 0, param = 0;
  AcGePoint3d point;
  ASSERT_EQ(closed->getEndParam(end), eOk);
  EXPECT_DOUBLE_EQ(end, 4);
  ASSERT_EQ(closed->getDistAtParam(end, length), eOk);
  EXPECT_DOUBLE_EQ(length, 40);
  ASSERT_EQ(closed->getArea(area), eOk);
  EXPECT_DOUBLE_EQ(area, 100);
  ASSERT_EQ(closed->getPointAtParam(2.5, point), eOk);
  EXPECT_TRUE(point.isEqualTo({5, 10, 0}));
  ASSERT_EQ(closed->getParamAtPoint({0, 5, 0}, param), eOk);
  EXPECT_DOUBLE_EQ(param, 3.5);
  EXPECT_TRUE(closed->isClosed());

  // A bulge of 1 on the first segment: a half circle of radius 5 below it.
  ASSERT_EQ(closed->setBulgeAt(0, 1), eOk);
  ASSERT_EQ(closed->getArea(area), eOk);
  EXPECT_NEAR(area, 100 + kPi * 25 / 2, 1e-9);
  ASSERT_EQ(closed->getPointAtParam(0.5, point), eOk);
  EXPECT_TRUE(point.isEqualTo({5, -5, 0}, 1e-12));
  ASSERT_EQ(closed->getDistAtParam(end, length), eOk);
  EXPECT_NEAR(length, 30 + 5 * kPi, 1e-9);

  // Elevation and normal: vertices stand in the plane's own coordinates.
  std::unique_ptr<AcDbPolyline> raised(square(1, false));
  raised->setElevation(3);
  raised->setNormal({0, 0, -1});
  ASSERT_EQ(raised->getPointAt(1, point), eOk);
  EXPECT_TRUE(point.isEqualTo({-1, 0, -3}, 1e-12)) << "the arbitrary axes of -Z: x = (-1, 0, 0)";
  EXPECT_EQ(raised->getPointAt(4, point), eInvalidIndex);
  EXPECT_EQ(raised->removeVertexAt(7), eInvalidIndex);

  // Widths: -1 takes the constant width.
  double start = 0, finish = 0, constant = 0;
  ASSERT_EQ(raised->setConstantWidth(0.5), eOk);
  raised->getWidthsAt(0, start, finish);
  EXPECT_DOUBLE_EQ(start, 0.5);
  ASSERT_EQ(raised->getConstantWidth(constant), eOk);
  raised->setWidthsAt(1, 0.2, 0.3);
  EXPECT_EQ(raised->getConstantWidth(constant), eInvalidInput);
}

TEST_F(Polyline, LightweightTransformAndExplode) {
  std::unique_ptr<AcDbPolyline> polyline(square(10, true));
  ASSERT_EQ(polyline->transformBy(AcGeMatrix3d::scaling(2, 1, 1)), eOk) << "no arcs: any scaling";
  double area = 0;
  polyline->getArea(area);
  EXPECT_DOUBLE_EQ(area, 200);
  polyline->setBulgeAt(0, 1);
  EXPECT_EQ(polyline->transformBy(AcGeMatrix3d::scaling(2, 1, 1)), eCannotScaleNonUniformly);
  ASSERT_EQ(polyline->transformBy(AcGeMatrix3d::rotation(kPi, AcGeVector3d::kXAxis)), eOk) << "turned over";
  EXPECT_TRUE(polyline->normal().isEqualTo({0, 0, -1}));
  polyline->getArea(area);
  EXPECT_NEAR(area, 200 + kPi * 100 / 2, 1e-9);

  AcDbVoidPtrArray pieces;
  ASSERT_EQ(polyline->explode(pieces), eOk);
  ASSERT_EQ(pieces.length(), 4);
  EXPECT_TRUE(AcDbArc::cast(static_cast<AcDbEntity*>(pieces[0])));
  double total = 0;
  for (void* piece : pieces) {
    std::unique_ptr<AcDbCurve> curve(static_cast<AcDbCurve*>(piece));
    double end = 0, length = 0;
    curve->getEndParam(end);
    curve->getDistAtParam(end, length);
    total += length;
  }
  double end = 0, length = 0;
  polyline->getEndParam(end);
  polyline->getDistAtParam(end, length);
  EXPECT_NEAR(total, length, 1e-9);
}

TEST_F(Polyline, VerticesFollowTheirPolyline) {
  const AcGePoint3dArray points{{0, 0, 0}, {10, 0, 1}, {10, 10, 2}};
  auto* polyline = new AcDb3dPolyline(k3dSimplePoly, points, true);
  // Outside a database the vertices are the polyline's objects.
  for (auto it = polyline->vertexIterator(); !it->done(); it->step()) EXPECT_TRUE(it->objectId().isNull());
  const AcDbObjectId id = append(polyline);

  AcDb3dPolyline* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, id, kForWrite), eOk);
  std::vector<AcDbObjectId> vertexIds;
  for (auto it = opened->vertexIterator(); !it->done(); it->step()) vertexIds.push_back(it->objectId());
  ASSERT_EQ(vertexIds.size(), 3u);
  for (AcDbObjectId vertexId : vertexIds) {
    AcDbObject* vertex = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(vertex, vertexId, kForRead), eOk) << "resident and closed";
    EXPECT_EQ(vertex->ownerId(), id);
    vertex->close();
  }
  auto* extra = new AcDb3dPolylineVertex({0, 10, 3});
  AcDbObjectId added;
  ASSERT_EQ(opened->appendVertex(added, extra), eOk);
  EXPECT_FALSE(added.isNull());
  EXPECT_TRUE(extra->isWriteEnabled()) << "the caller closes a new vertex";
  extra->close();
  EXPECT_EQ(vertexPositions(opened).size(), 4u);
  double area = 0;
  EXPECT_EQ(opened->getArea(area), eNonPlanarEntity);
  AcDbCurve* flat = nullptr;
  ASSERT_EQ(opened->getOrthoProjectedCurve(AcGePlane::kXYPlane, flat), eOk);
  std::unique_ptr<AcDbCurve> projected(flat);
  ASSERT_EQ(projected->getArea(area), eOk);
  EXPECT_DOUBLE_EQ(area, 100);

  // Erasing the polyline erases its vertices; cancelling brings all back.
  ASSERT_EQ(opened->erase(), eOk);
  for (AcDbObjectId vertexId : vertexIds) EXPECT_TRUE(vertexId.isErased());
  ASSERT_EQ(opened->erase(false), eOk);
  for (AcDbObjectId vertexId : vertexIds) EXPECT_FALSE(vertexId.isErased());
  opened->close();
}

TEST_F(Polyline, CopiesOwnVertexCopies) {
  const AcGePoint3dArray points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const AcDbObjectId id = append(new AcDb3dPolyline(k3dSimplePoly, points));
  AcDbIdMapping mapping;
  ASSERT_EQ(db.deepCloneObjects({id}, modelSpace, mapping), eOk);
  AcDbIdPair pair(id, AcDbObjectId::kNull, false);
  ASSERT_TRUE(mapping.compute(pair));
  AcDb3dPolyline *original = nullptr, *copy = nullptr;
  ASSERT_EQ(acdbOpenObject(original, id, kForRead), eOk);
  ASSERT_EQ(acdbOpenObject(copy, pair.value(), kForRead), eOk);
  std::vector<AcDbObjectId> a, b;
  for (auto it = original->vertexIterator(); !it->done(); it->step()) a.push_back(it->objectId());
  for (auto it = copy->vertexIterator(); !it->done(); it->step()) b.push_back(it->objectId());
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(a[i], b[i]) << "each polyline has vertices of its own";
    AcDbObject* vertex = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(vertex, b[i], kForRead), eOk);
    EXPECT_EQ(vertex->ownerId(), pair.value());
    vertex->close();
  }
  EXPECT_EQ(vertexPositions(copy), vertexPositions(original));
  original->close();
  copy->close();
}

TEST_F(Polyline, ConversionsHandTheIdentityOver) {
  const AcGePoint3dArray points{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
  const AcDbObjectId id = append(new AcDb3dPolyline(k3dSimplePoly, points, true));
  std::vector<AcDbObjectId> oldVertices;
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
  for (auto it = AcDb3dPolyline::cast(entity)->vertexIterator(); !it->done(); it->step())
    oldVertices.push_back(it->objectId());

  // 3D to 2D: the 2D polyline takes the id; the old vertices go.
  auto* twoD = new AcDb2dPolyline(k2dSimplePoly, points, 0, true);
  ASSERT_EQ(entity->handOverTo(twoD), eObjectToBeDeleted);
  delete entity;
  for (AcDbObjectId vertexId : oldVertices) EXPECT_TRUE(vertexId.isErased());
  EXPECT_EQ(twoD->objectId(), id);
  int vertices = 0;
  for (auto it = twoD->vertexIterator(); !it->done(); it->step()) {
    EXPECT_FALSE(it->objectId().isNull()) << "resident with the polyline";
    ++vertices;
  }
  EXPECT_EQ(vertices, 3);

  // 2D to light-weight through convertFrom, keeping the id.
  auto* lightweight = new AcDbPolyline;
  entity = twoD;
  ASSERT_EQ(lightweight->convertFrom(entity, true), eOk);
  EXPECT_EQ(entity, lightweight);
  EXPECT_EQ(lightweight->objectId(), id);
  EXPECT_EQ(lightweight->numVerts(), 3u);
  EXPECT_TRUE(lightweight->isClosed());
  lightweight->close();
  AcDbPolyline* reopened = nullptr;
  ASSERT_EQ(acdbOpenObject(reopened, id, kForRead), eOk);
  double area = 0;
  reopened->getArea(area);
  EXPECT_DOUBLE_EQ(area, 6);
  reopened->close();
}

TEST_F(Polyline, TwoDimensionalWithBulges) {
  const AcGeDoubleArray bulges{1, 0};
  auto* polyline = new AcDb2dPolyline(k2dSimplePoly, AcGePoint3dArray{{0, 0, 0}, {10, 0, 0}}, 5, false, 0, 0, &bulges);
  polyline->setNormal({0, 0, 1});
  double end = 0, length = 0;
  ASSERT_EQ(polyline->getEndParam(end), eOk);
  ASSERT_EQ(polyline->getDistAtParam(end, length), eOk);
  EXPECT_NEAR(length, 5 * kPi, 1e-9);
  AcGePoint3d middle;
  polyline->getPointAtParam(0.5, middle);
  EXPECT_TRUE(middle.isEqualTo({5, -5, 5}, 1e-12)) << "at the elevation";
  const AcDbObjectId id = append(polyline);
  AcDb2dPolyline* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, id, kForWrite), eOk);
  ASSERT_EQ(opened->setConstantWidth(0.25), eOk);
  double width = 0;
  ASSERT_EQ(opened->constantWidth(width), eOk);
  EXPECT_DOUBLE_EQ(width, 0.25);
  EXPECT_EQ(opened->transformBy(AcGeMatrix3d::scaling(1, 2, 1)), eCannotScaleNonUniformly);
  ASSERT_EQ(opened->transformBy(AcGeMatrix3d::translation({1, 1, 1})), eOk);
  opened->getPointAtParam(0.5, middle);
  EXPECT_TRUE(middle.isEqualTo({6, -4, 6}, 1e-12));
  opened->close();
}

TEST(Spline, ThroughFitPointsAndFromControlPoints) {
  const AcGePoint3dArray fit{{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {6, 1, 0}, {8, 4, 0}};
  AcDbSpline spline(fit);
  EXPECT_TRUE(spline.hasFitData());
  EXPECT_EQ(spline.degree(), 3);
  EXPECT_EQ(spline.numControlPoints(), 5);
  for (const AcGePoint3d& p : fit) {
    double param = 0;
    EXPECT_EQ(spline.getParamAtPoint(p, param), eOk) << "passes through every fit point";
  }
  AcGePoint3d start, end;
  spline.getStartPoint(start);
  spline.getEndPoint(end);
  EXPECT_TRUE(start.isEqualTo(fit[0]) && end.isEqualTo(fit[4]));

  // End tangents: two more control points, the first one along the tangent.
  AcDbSpline tangent(fit, {0, 1, 0}, {1, 0, 0});
  EXPECT_EQ(tangent.numControlPoints(), 7);
  AcGePoint3d second;
  tangent.getControlPointAt(1, second);
  EXPECT_NEAR(second.x, 0, 1e-12);
  EXPECT_GT(second.y, 0);
  AcGeVector3d derivative;
  double startParam = 0;
  tangent.getStartParam(startParam);
  tangent.getFirstDeriv(startParam, derivative);
  EXPECT_TRUE(derivative.normal().isEqualTo({0, 1, 0}, AcGeTol(1e-6, 1e-6)));

  // A rational quadratic quarter circle.
  const double w = std::sqrt(0.5);
  AcDbSpline arc(2, true, false, false, AcGePoint3dArray{{2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
                 AcGeDoubleArray{0, 0, 0, 1, 1, 1}, AcGeDoubleArray{1, w, 1});
  double length = 0, endParam = 0;
  arc.getEndParam(endParam);
  ASSERT_EQ(arc.getDistAtParam(endParam, length), eOk);
  EXPECT_NEAR(length, kPi, 1e-9);
  double area = 0;
  ASSERT_EQ(arc.getArea(area), eOk);
  EXPECT_NEAR(area, kPi - 2, 1e-7) << "quarter disc minus its triangle";
  EXPECT_EQ(arc.setNurbsData(2, true, false, false, AcGePoint3dArray{{0, 0, 0}}, AcGeDoubleArray{0, 1},
                             AcGeDoubleArray{}),
            eInvalidInput);
  AcDbSpline line(AcGePoint3dArray{{0, 0, 0}, {3, 4, 0}});
  EXPECT_EQ(line.degree(), 1) << "two fit points make a line";
  AcGePoint3d middle;
  line.getPointAtDist(2.5, middle);
  EXPECT_TRUE(middle.isEqualTo({1.5, 2, 0}, 1e-12));
}

TEST(Mline, VerticesAndElements) {
  AcDbMline mline;
  mline.setJustification(AcDbMline::kZero);
  mline.setScale(2);
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0)})
    mline.appendSeg(p);
  EXPECT_EQ(mline.numVertices(), 3);
  AcDbExtents extents;
  ASSERT_EQ(mline.getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo({0, -1, 0}, 1e-12));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({11, 10, 0}, 1e-12)) << "the outer element mitred at the corner";
  AcDbVoidPtrArray lines;
  ASSERT_EQ(mline.explode(lines), eOk);
  EXPECT_EQ(lines.length(), 4);
  for (void* line : lines) delete static_cast<AcDbEntity*>(line);
  AcGePoint3d last;
  ASSERT_EQ(mline.removeLastSeg(last), eOk);
  EXPECT_TRUE(last.isEqualTo({10, 10, 0}));
  EXPECT_EQ(mline.moveVertexAt(5, {0, 0, 0}), eInvalidIndex);
}

TEST(Face, PlanesOfFacesAndTraces) {
  struct Case {
    const char* what;
    AcGePoint3d corners[4];
    Planarity planarity;
  };
  const Case cases[] = {
      {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kPlanar},
      {"triangle", {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 1, 1}}, kPlanar},
      {"warped", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, kNonPlanar},
      {"on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, kLinear},
  };
  for (const Case& c : cases) {
    AcDbFace face(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
    AcGePlane plane;
    Planarity planarity = kNonPlanar;
    ASSERT_EQ(face.getPlane(plane, planarity), eOk) << c.what;
    EXPECT_EQ(planarity, c.planarity) << c.what;
  }
  AcDbFace face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, false);
  bool visible = true;
  face.isEdgeVisibleAt(1, visible);
  EXPECT_FALSE(visible);
  AcGePoint3d fourth;
  face.getVertexAt(3, fourth);
  EXPECT_TRUE(fourth.isEqualTo({0, 1, 0})) << "a triangle repeats its third corner";
  EXPECT_EQ(face.getVertexAt(4, fourth), eInvalidIndex);
  AcDbTrace trace({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0});
  AcGePoint3d corner;
  ASSERT_EQ(trace.getPointAt(3, corner), eOk);
  EXPECT_TRUE(corner.isEqualTo({2, 1, 0}));
}

}  // namespace
