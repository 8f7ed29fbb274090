// 3D solids on the modeller: primitives, lofts, extrusions and sweeps against
// analytic volumes, Boolean operations, transformation, mass properties, and
// the refusals that must come back as statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "ModelerTestSupport.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbVertexPolylines.h"

namespace {

using namespace acad;
using acadtest::volumeOf;
using std::numbers::pi;

void expectExtents(const AcDbEntity& entity, const AcGePoint3d& min, const AcGePoint3d& max, double tolerance = 1e-9) {
  AcDbExtents extents;
  ASSERT_EQ(entity.getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo(min, tolerance))
      << extents.minPoint().x << " " << extents.minPoint().y << " " << extents.minPoint().z;
  EXPECT_TRUE(extents.maxPoint().isEqualTo(max, tolerance))
      << extents.maxPoint().x << " " << extents.maxPoint().y << " " << extents.maxPoint().z;
}

// A closed polygon of lines through the points, in order.
std::vector<std::unique_ptr<AcDbLine>> polygon(const std::vector<AcGePoint3d>& points) {
  std::vector<std::unique_ptr<AcDbLine>> lines;
  for (size_t i = 0; i < points.size(); ++i)
    lines.push_back(std::make_unique<AcDbLine>(points[i], points[(i + 1) % points.size()]));
  return lines;
}

// The one region the curves make.
std::unique_ptr<AcDbRegion> regionOf(const std::vector<AcDbEntity*>& curves) {
  AcDbVoidPtrArray segments, regions;
  for (AcDbEntity* curve : curves) segments.append(curve);
  EXPECT_EQ(AcDbRegion::createFromCurves(segments, regions), eOk);
  EXPECT_EQ(regions.length(), 1);
  for (int i = 1; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
  return std::unique_ptr<AcDbRegion>(regions.isEmpty() ? nullptr : static_cast<AcDbRegion*>(regions[0]));
}

std::unique_ptr<AcDbRegion> square(double side, double z = 0) {
  const double h = side / 2;
  auto lines = polygon({{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}});
  return regionOf({lines[0].get(), lines[1].get(), lines[2].get(), lines[3].get()});
}

AcArray<AcDbEntity*> entities(const std::vector<AcDbEntity*>& items) {
  AcArray<AcDbEntity*> array;
  for (AcDbEntity* item : items) array.append(item);
  return array;
}

std::unique_ptr<AcDb3dSolid> box(double x, double y, double z, const AcGeVector3d& at = {}) {
  auto solid = std::make_unique<AcDb3dSolid>();
  EXPECT_EQ(solid->createBox(x, y, z), eOk);
  EXPECT_EQ(solid->transformBy(AcGeMatrix3d::translation(at)), eOk);
  return solid;
}

TEST(Solid, VolumesAgainstAnalyticValues) {
  const AcDbLoftOptions loftOptions = [] {
    AcDbLoftOptions options;
    options.setNormal(AcDbLoftOptions::kAllNormal);
    options.setRuled(true);
    return options;
  }();
  struct Case {
    const char* what;
    std::function<ErrorStatus(AcDb3dSolid&)> make;
    double volume;
  };
  const Case cases[] = {
      {"box", [](AcDb3dSolid& s) { return s.createBox(2, 3, 4); }, 24},
      {"frustum", [](AcDb3dSolid& s) { return s.createFrustum(3, 2, 2, 1); }, pi * 3 / 3 * (4 + 2 + 1)},
      {"cone", [](AcDb3dSolid& s) { return s.createFrustum(3, 2, 2, 0); }, pi * 4 * 3 / 3},
      {"cylinder", [](AcDb3dSolid& s) { return s.createFrustum(3, 2, 2, 2); }, pi * 4 * 3},
      {"sphere", [](AcDb3dSolid& s) { return s.createSphere(2.5); }, 4.0 / 3 * pi * 2.5 * 2.5 * 2.5},
      {"loft between equal squares",
       [&](AcDb3dSolid& s) {
         auto bottom = square(2, 0), top = square(2, 5);
         return s.createLoftedSolid(entities({bottom.get(), top.get()}), {}, nullptr, loftOptions);
       },
       2 * 2 * 5},
      {"ruled loft through three equal squares",
       [&](AcDb3dSolid& s) {
         auto bottom = square(2, 0), middle = square(2, 1), top = square(2, 3);
         return s.createLoftedSolid(entities({bottom.get(), middle.get(), top.get()}), {}, nullptr, loftOptions);
       },
       2 * 2 * 3},
      {"loft between squares of closed 3D polylines, a frustum of a pyramid",
       [&](AcDb3dSolid& s) {
         auto section = [](double side, double z) {
           const double h = side / 2;
           AcGePoint3dArray corners;
           corners.append({-h, -h, z}).append({h, -h, z}).append({h, h, z}).append({-h, h, z});
           AcDb3dPolyline outline(k3dSimplePoly, corners, true);
           return regionOf({&outline});
         };
         auto bottom = section(4, 0), top = section(2, 3);
         return s.createLoftedSolid(entities({bottom.get(), top.get()}), {}, nullptr, loftOptions);
       },
       3.0 / 3 * (16 + 4 + 8)},
      {"loft through circles, smooth",
       [](AcDb3dSolid& s) {
         AcDbCircle bottom({0, 0, 0}, 1), middle({0, 0, 2}, 1), top({0, 0, 4}, 1);
         return s.createLoftedSolid(entities({&bottom, &middle, &top}), {}, nullptr, AcDbLoftOptions());
       },
       pi * 4},
      {"extrusion of a square",
       [](AcDb3dSolid& s) {
         auto base = square(2);
         return s.extrude(base.get(), 1.5);
       },
       2 * 2 * 1.5},
      {"straight pipe",
       [](AcDb3dSolid& s) {
         AcDbCircle section({0, 0, 0}, 0.5);
         AcDbLine path({0, 0, 0}, {0, 0, 7});
         auto disc = regionOf({&section});
         return s.extrudeAlongPath(disc.get(), &path);
       },
       pi * 0.25 * 7},
      {"box minus a box",
       [](AcDb3dSolid& s) {
         auto tool = box(1, 1, 10, {0.5, 0.5, 0});
         const ErrorStatus made = s.createBox(2, 3, 4);
         return made == eOk ? s.booleanOper(kBoolSubtract, tool.get()) : made;
       },
       24 - 1 * 1 * 4},
  };
  for (const Case& c : cases) {
    AcDb3dSolid solid;
    ASSERT_EQ(c.make(solid), eOk) << c.what;
    EXPECT_NEAR(volumeOf(solid) / c.volume, 1, 1e-6) << c.what;
  }
}

TEST(Solid, PrimitivesLieAroundTheOrigin) {
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createBox(2, 3, 4), eOk);
  expectExtents(solid, {-1, -1.5, -2}, {1, 1.5, 2});
  ASSERT_EQ(solid.createFrustum(3, 2, 2, 1), eOk);
  expectExtents(solid, {-2, -2, -1.5}, {2, 2, 1.5});
  ASSERT_EQ(solid.createSphere(2.5), eOk);
  expectExtents(solid, {-2.5, -2.5, -2.5}, {2.5, 2.5, 2.5});
}

TEST(Solid, RefusedPrimitivesKeepTheBody) {
  struct Case {
    const char* what;
    std::function<ErrorStatus(AcDb3dSolid&)> make;
    ErrorStatus status;
  };
  const Case cases[] = {
      {"box without height", [](AcDb3dSolid& s) { return s.createBox(1, 1, 0); }, eInvalidInput},
      {"box of negative length", [](AcDb3dSolid& s) { return s.createBox(-1, 1, 1); }, eInvalidInput},
      {"box of NaN width", [](AcDb3dSolid& s) { return s.createBox(1, std::nan(""), 1); }, eInvalidInput},
      {"frustum without height", [](AcDb3dSolid& s) { return s.createFrustum(0, 1, 1, 1); }, eInvalidInput},
      {"frustum of negative top", [](AcDb3dSolid& s) { return s.createFrustum(1, 1, 1, -0.5); }, eInvalidInput},
      {"elliptical frustum", [](AcDb3dSolid& s) { return s.createFrustum(1, 1, 2, 1); }, eNotImplementedYet},
      {"sphere without radius", [](AcDb3dSolid& s) { return s.createSphere(0); }, eInvalidInput},
  };
  for (const Case& c : cases) {
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createBox(2, 3, 4), eOk);
    EXPECT_EQ(c.make(solid), c.status) << c.what;
    EXPECT_NEAR(volumeOf(solid), 24, 1e-9) << c.what;
  }
}

TEST(Solid, PipeAlongATurnMeetsInAMitre) {
  // The legs meet in the plane that halves the corner, so each counts to the
  // corner vertex: pi r^2 (L1 + L2).
  const double r = 0.5, first = 10, second = 6;
  AcDbCircle section({0, 0, 0}, {1, 0, 0}, r);
  auto disc = regionOf({&section});
  AcGePoint3dArray vertices;
  vertices.append({0, 0, 0}).append({first, 0, 0}).append({first, second, 0});
  const AcDb3dPolyline path(k3dSimplePoly, vertices);
  AcDb3dSolid pipe;
  ASSERT_EQ(pipe.extrudeAlongPath(disc.get(), &path), eOk);
  EXPECT_NEAR(volumeOf(pipe) / (pi * r * r * (first + second)), 1, 1e-6);
  expectExtents(pipe, {0, -r, -r}, {first + r, second, r}, 1e-7);
}

TEST(Solid, PipeAlongAnArc) {
  // Pappus: the section's area times the length of the path of its centre.
  const double r = 0.5, bend = 5;
  AcDbArc path({0, 0, 0}, bend, 0, pi / 2);
  AcDbCircle section({bend, 0, 0}, {0, 1, 0}, r);
  auto disc = regionOf({&section});
  AcDb3dSolid pipe;
  ASSERT_EQ(pipe.extrudeAlongPath(disc.get(), &path), eOk);
  EXPECT_NEAR(volumeOf(pipe) / (pi * r * r * bend * pi / 2), 1, 1e-6);
}

TEST(Solid, SweptRingKeepsItsHole) {
  AcDbCircle outer({0, 0, 0}, 1), inner({0, 0, 0}, 0.6);
  auto ring = regionOf({&outer});
  auto hole = regionOf({&inner});
  ASSERT_EQ(ring->booleanOper(kBoolSubtract, hole.get()), eOk);
  AcDbLine path({0, 0, 0}, {0, 0, 5});
  AcDb3dSolid tube;
  ASSERT_EQ(tube.extrudeAlongPath(ring.get(), &path), eOk);
  EXPECT_NEAR(volumeOf(tube) / (pi * (1 - 0.36) * 5), 1, 1e-6);
}

TEST(Solid, ExtrusionFollowsTheRegionsNormal) {
  // A loop drawn clockwise seen from above has its normal downwards.
  auto lines = polygon({{0, 0, 1}, {0, 2, 1}, {2, 2, 1}, {2, 0, 1}});
  auto clockwise = regionOf({lines[0].get(), lines[1].get(), lines[2].get(), lines[3].get()});
  auto counterClockwise = square(2, 1);
  struct Case {
    const char* what;
    const AcDbRegion* region;
    double height;
    double bottom, top;
  };
  const Case cases[] = {
      {"up along +Z", counterClockwise.get(), 2, 1, 3},
      {"negative height goes down", counterClockwise.get(), -2, -1, 1},
      {"normal -Z goes down", clockwise.get(), 2, -1, 1},
  };
  for (const Case& c : cases) {
    AcDb3dSolid solid;
    ASSERT_EQ(solid.extrude(c.region, c.height), eOk) << c.what;
    AcDbExtents extents;
    ASSERT_EQ(solid.getGeomExtents(extents), eOk);
    EXPECT_NEAR(extents.minPoint().z, c.bottom, 1e-9) << c.what;
    EXPECT_NEAR(extents.maxPoint().z, c.top, 1e-9) << c.what;
    EXPECT_NEAR(volumeOf(solid), 8, 1e-9) << c.what;
  }
  AcDb3dSolid solid;
  EXPECT_EQ(solid.extrude(counterClockwise.get(), 0), eInvalidInput);
  EXPECT_EQ(solid.extrude(counterClockwise.get(), 1, 0.1), eNotImplementedYet);
  EXPECT_EQ(solid.extrude(nullptr, 1), eInvalidInput);
  EXPECT_TRUE(solid.isNull());
}

TEST(Solid, FailedLoftsAnswerAStatus) {
  AcDbLoftOptions options;
  options.setRuled(true);
  auto bottom = square(2, 0), top = square(2, 3), again = square(2, 0);
  auto ring = square(4, 3);
  {
    AcDbCircle hole({0, 0, 3}, 0.5);
    auto inner = regionOf({&hole});
    ASSERT_EQ(ring->booleanOper(kBoolSubtract, inner.get()), eOk);
  }
  AcDbLine open({0, 0, 3}, {1, 0, 3});
  AcDbText text({0, 0, 0}, L"kein Profil");
  struct Case {
    const char* what;
    std::vector<AcDbEntity*> sections;
    std::vector<AcDbEntity*> guides;
    ErrorStatus status;
  };
  const Case cases[] = {
      {"one section", {bottom.get()}, {}, eInvalidInput},
      {"an open curve", {bottom.get(), &open}, {}, eInvalidInput},
      {"a region with a hole", {bottom.get(), ring.get()}, {}, eInvalidInput},
      {"no curve", {bottom.get(), &text}, {}, eInvalidInput},
      {"a null section", {bottom.get(), nullptr}, {}, eInvalidInput},
      {"two sections in one place", {bottom.get(), again.get()}, {}, eGeneralModelingFailure},
      {"guide curves", {bottom.get(), top.get()}, {&open}, eNotImplementedYet},
  };
  for (const Case& c : cases) {
    AcDb3dSolid solid;
    ASSERT_EQ(solid.createSphere(1), eOk);
    EXPECT_EQ(solid.createLoftedSolid(entities(c.sections), entities(c.guides), nullptr, options), c.status) << c.what;
    EXPECT_NEAR(volumeOf(solid), 4.0 / 3 * pi, 1e-9) << c.what << ": the body stays";
  }
}

TEST(Solid, BooleanOperations) {
  struct Case {
    const char* what;
    BoolOperType operation;
    AcGeVector3d toolAt;
    double volume;
    bool empty;
    AcGePoint3d min, max;
  };
  // A 2x2x2 box around the origin and a 1x1x1 tool box.
  const Case cases[] = {
      {"subtraction of a tool that misses", kBoolSubtract, {10, 0, 0}, 8, false, {-1, -1, -1}, {1, 1, 1}},
      {"union of disjoint solids", kBoolUnite, {10, 0, 0}, 9, false, {-1, -1, -1}, {10.5, 1, 1}},
      {"intersection of disjoint solids", kBoolIntersect, {10, 0, 0}, 0, true, {}, {}},
      {"subtraction of a corner", kBoolSubtract, {1, 1, 1}, 8 - 0.125, false, {-1, -1, -1}, {1, 1, 1}},
      {"union with a corner", kBoolUnite, {1, 1, 1}, 8 + 1 - 0.125, false, {-1, -1, -1}, {1.5, 1.5, 1.5}},
      {"intersection with a corner", kBoolIntersect, {1, 1, 1}, 0.125, false, {0.5, 0.5, 0.5}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    auto solid = box(2, 2, 2);
    auto tool = box(1, 1, 1, c.toolAt);
    ASSERT_EQ(solid->booleanOper(c.operation, tool.get()), eOk) << c.what;
    EXPECT_TRUE(tool->isNull()) << c.what << ": the tool is used up";
    EXPECT_EQ(solid->isNull(), c.empty) << c.what;
    if (c.empty) continue;
    EXPECT_NEAR(volumeOf(*solid), c.volume, 1e-9) << c.what;
    expectExtents(*solid, c.min, c.max);
  }

  auto solid = box(2, 2, 2);
  AcDb3dSolid empty;
  EXPECT_EQ(solid->booleanOper(kBoolUnite, &empty), eInvalidInput);
  EXPECT_EQ(solid->booleanOper(kBoolUnite, solid.get()), eInvalidInput);
  EXPECT_EQ(solid->booleanOper(kBoolUnite, nullptr), eInvalidInput);
  EXPECT_NEAR(volumeOf(*solid), 8, 1e-9);
}

TEST(Solid, TransformationMovesTheBody) {
  struct Case {
    const char* what;
    AcGeMatrix3d transform;
    ErrorStatus status;
    double volume;
    AcGePoint3d min, max;
  };
  // A 2x4x6 box around the origin.
  const Case cases[] = {
      {"move", AcGeMatrix3d::translation({10, 20, 30}), eOk, 48, {9, 18, 27}, {11, 22, 33}},
      {"quarter turn about Z", AcGeMatrix3d::rotation(pi / 2, AcGeVector3d::kZAxis), eOk, 48, {-2, -1, -3}, {2, 1, 3}},
      {"uniform scaling", AcGeMatrix3d::scaling(2, {1, 2, 3}), eOk, 48 * 8, {-3, -6, -9}, {1, 2, 3}},
      {"mirror in the YZ plane",
       AcGeMatrix3d::scaling(-1, 1, 1) * AcGeMatrix3d::translation({1, 0, 0}),
       eOk,
       48,
       {-2, -2, -3},
       {0, 2, 3}},
      {"non-uniform scaling", AcGeMatrix3d::scaling(1, 2, 1), eCannotScaleNonUniformly, 48, {-1, -2, -3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto solid = box(2, 4, 6);
    EXPECT_EQ(solid->transformBy(c.transform), c.status) << c.what;
    EXPECT_NEAR(volumeOf(*solid), c.volume, 1e-9) << c.what;
    expectExtents(*solid, c.min, c.max);
  }
}

TEST(Solid, MassPropertiesOfAMovedBox) {
  const double a = 2, b = 4, c = 6, m = a * b * c;
  const AcGePoint3d at{1, 2, 3};
  auto solid = box(a, b, c, {at.x, at.y, at.z});
  double volume = 0, moments[3], products[3], principal[3], radii[3];
  AcGePoint3d centroid;
  AcGeVector3d axes[3];
  AcDbExtents extents;
  ASSERT_EQ(solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents), eOk);
  EXPECT_NEAR(volume, m, 1e-9);
  EXPECT_TRUE(centroid.isEqualTo(at, 1e-9));
  // About the world axes: the box's own moment plus the parallel-axis term.
  EXPECT_NEAR(moments[0], m * (b * b + c * c) / 12 + m * (at.y * at.y + at.z * at.z), 1e-7);
  EXPECT_NEAR(moments[1], m * (a * a + c * c) / 12 + m * (at.x * at.x + at.z * at.z), 1e-7);
  EXPECT_NEAR(moments[2], m * (a * a + b * b) / 12 + m * (at.x * at.x + at.y * at.y), 1e-7);
  EXPECT_NEAR(products[0], m * at.x * at.y, 1e-7);
  EXPECT_NEAR(products[1], m * at.y * at.z, 1e-7);
  EXPECT_NEAR(products[2], m * at.z * at.x, 1e-7);
  std::vector<double> sorted(principal, principal + 3);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NEAR(sorted[0], m * (a * a + b * b) / 12, 1e-7);
  EXPECT_NEAR(sorted[2], m * (b * b + c * c) / 12, 1e-7);
  EXPECT_TRUE(extents.minPoint().isEqualTo({0, 0, 0}, 1e-9));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({2, 4, 6}, 1e-9));

  AcDb3dSolid empty;
  EXPECT_EQ(empty.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents), eInvalidInput);
  EXPECT_EQ(empty.getGeomExtents(extents), eNullExtents);
}

TEST(Solid, CopyFromTakesTheBodyOfASolidOnly) {
  auto source = box(1, 2, 3);
  AcDb3dSolid copy;
  ASSERT_EQ(copy.setLinetypeScale(4), eOk);
  ASSERT_EQ(copy.copyFrom(source.get()), eOk);
  EXPECT_NEAR(volumeOf(copy), 6, 1e-9);
  EXPECT_EQ(copy.linetypeScale(), 4) << "the entity's own properties stay";
  ASSERT_EQ(copy.transformBy(AcGeMatrix3d::scaling(2)), eOk);
  EXPECT_NEAR(volumeOf(*source), 6, 1e-9) << "the source keeps its body";
  AcDbLine line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(copy.copyFrom(&line), eWrongObjectType);
  EXPECT_EQ(copy.copyFrom(nullptr), eWrongObjectType);
  EXPECT_NEAR(volumeOf(copy), 48, 1e-9);
}

TEST(Solid, ChangesNeedAWriteOpen) {
  AcDbDatabase db;
  auto* solid = new AcDb3dSolid;
  ASSERT_EQ(solid->createBox(1, 1, 1), eOk);
  const AcDbObjectId id = acadtest::appendToModelSpace(db, solid);

  ASSERT_EQ(acdbOpenObject(solid, id, kForRead), eOk);
  EXPECT_EQ(solid->createSphere(1), eNotOpenForWrite);
  EXPECT_EQ(solid->transformBy(AcGeMatrix3d::scaling(2)), eNotOpenForWrite);
  EXPECT_EQ(solid->setShapeText(""), eNotOpenForWrite);
  EXPECT_NEAR(volumeOf(*solid), 1, 1e-9);
  // The extents follow every change of the body, the cancelled one too.
  const auto right = [&] {
    AcDbExtents extents;
    EXPECT_EQ(solid->getGeomExtents(extents), eOk);
    return extents.maxPoint().x;
  };
  EXPECT_NEAR(right(), 0.5, 1e-6);
  ASSERT_EQ(solid->upgradeOpen(), eOk);
  ASSERT_EQ(solid->createSphere(1), eOk);
  EXPECT_TRUE(solid->isModified());
  EXPECT_NEAR(right(), 1, 1e-6);
  ASSERT_EQ(solid->transformBy(AcGeMatrix3d::translation(AcGeVector3d(3, 0, 0))), eOk);
  EXPECT_NEAR(right(), 4, 1e-6);
  // Cancel reads the image taken at the write open back, body included.
  ASSERT_EQ(solid->cancel(), eOk);
  ASSERT_EQ(acdbOpenObject(solid, id, kForRead), eOk);
  EXPECT_NEAR(volumeOf(*solid), 1, 1e-9);
  EXPECT_NEAR(right(), 0.5, 1e-6);
  solid->close();
}

}  // namespace
