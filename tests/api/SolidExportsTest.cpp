// The 3D solid exports: volumes and extents against analytic values (and the
// extruded outlines against GEOS's areas), the solids that replace their
// inputs, contour groups used up only by a made solid, the material given to
// a solid, and bad input that makes nothing and says nothing.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSolid.h"

namespace {

using namespace acad;

// Calls the solid exports with a model handle and judges each result by the solid stored in the
// drawing: its volume and extents from the host's mass properties, and the number of objects in
// model space before and after. The fixture's helpers carry most tests: one reads a solid's body,
// one compares it with expected values, one tells whether a handle still opens an object, and one
// draws contour groups. Expected volumes come from closed formulas or from GEOS. Refused calls
// must return null and leave the drawing as it was.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

constexpr double kPi = std::numbers::pi;
// Shared by address, because the exports take points and directions as pointers and treat null as
// missing.
const TCADVec3 kOrigin{0, 0, 0}, kX{1, 0, 0}, kZ{0, 0, 1};

struct Body {
  double volume;
  TCADVec3 min, max;
};

class SolidExports : public qortest::ObjectExports {
 protected:
  // The volume starts at -1, which no solid has, so a handle that cannot be read as a solid fails
  // the later comparison instead of passing as an empty body.
  Body body(TObjectHandle handle) const {
    Body b{-1, {}, {}};
    read<AcDb3dSolid>(handle, [&](const AcDb3dSolid& solid) {
      AcGePoint3d centroid;
      // The host's call fills all of these at once; only the volume and the extents are used.
      double moments[3], products[3], principal[3], radii[3];
      AcGeVector3d axes[3];
      AcDbExtents extents;
      EXPECT_EQ(solid.getMassProp(b.volume, centroid, moments, products, principal, axes, radii, extents), eOk);
      b.min = {extents.minPoint().x, extents.minPoint().y, extents.minPoint().z};
      b.max = {extents.maxPoint().x, extents.maxPoint().y, extents.maxPoint().z};
    });
    return b;
  }
  // The tolerance is relative to the volume, while the extents are compared to within 1e-6 drawing
  // units whatever tolerance is passed.
  void expectBody(TObjectHandle handle, double volume, const TCADVec3& min, const TCADVec3& max,
                  double tolerance = 1e-6) const {
    // A null handle ends this helper but not the calling test, which goes on with its next check.
    ASSERT_NE(handle, nullptr);
    const Body b = body(handle);
    EXPECT_NEAR(b.volume, volume, tolerance * volume);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR((&b.min.x)[i], (&min.x)[i], 1e-6) << "min " << i;
      EXPECT_NEAR((&b.max.x)[i], (&max.x)[i], 1e-6) << "max " << i;
    }
  }
  // Opening for read fails for an erased object, so false means that the handle no longer leads to
  // anything usable.
  bool names(TObjectHandle handle) const {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, _HandleObjectId(handle), kForRead) != eOk) return false;
    // Closed at once, because an object left open for read would stand in the way of a later call
    // that opens it for write.
    object->close();
    return true;
  }
  // A contour group: the lines round the corners, drawn in the XY plane.
  TObjectHandle contour(const std::vector<TCADVec3>& corners, std::vector<TObjectHandle>& curves) {
    // The list is emptied first, so a vector used for an earlier contour holds just the curves of
    // the new one.
    curves.clear();
    for (size_t i = 0; i < corners.size(); ++i) {
      const TCADVec3& a = corners[i];
      // The modulo joins the last corner to the first: with four corners, i = 3 draws the line
      // from corner 3 back to corner 0.
      const TCADVec3& b = corners[(i + 1) % corners.size()];
      curves.push_back(ObjectStoLineZ0(model, a.x, a.y, b.x, b.y, nullptr));
    }
    return ObjectStoGroup(model, curves.data(), static_cast<int>(curves.size()));
  }
  // The argument is half the side, so square(0.5) has an area of 1 and square(1) an area of 4. The
  // corners run counter-clockwise about the origin.
  static std::vector<TCADVec3> square(double half) {
    return {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
  }
};

// Hollow bodies are the outer volume less the inner one. The open box is 4 by 3 by 2 with a wall
// of 0.1 and one plate of 0.2, so the cavity is 3.8 by 2.8 by 1.8 and 24 - 19.152 = 4.848 remains.
// A length of 0 is made as 0.01, giving 0.06 and extents of 0.005 to either side. The tube of
// radius 0.5 and wall 0.1 has an inner radius of 0.4, hence 0.25 - 0.16.
TEST_F(SolidExports, VolumesAndExtentsOfEveryShape) {
  // The box is centred on its base point across x and y and grows along its normal: with the
  // normal down it reaches from z = -2 to 0, and a reversed x direction changes nothing in its
  // extents.
  const TCADVec3 down{0, 0, -1}, backwards{-1, 0, 0}, along{10, 0, 0}, top3{0, 0, 3}, top2{0, 0, 2};
  // The two outlines have the sizes and heights of the loft of rectangles, 2 by 1 at the bottom
  // and 1 by 0.5 at height 2, so both ways of making it must give the same body.
  const TCADVec3 rect1[] = {{-1, -0.5, 0}, {1, -0.5, 0}, {1, 0.5, 0}, {-1, 0.5, 0}};
  const TCADVec3 rect2[] = {{-0.5, -0.25, 2}, {0.5, -0.25, 2}, {0.5, 0.25, 2}, {-0.5, 0.25, 2}};
  // Points with the same index on the four rails form one section, here at heights 0, 2 and 5. The
  // rails go round the 2 by 1 rectangle in order, and the uneven spacing must not change the
  // volume of 10.
  const TCADVec3 railA[] = {{0, 0, 0}, {0, 0, 2}, {0, 0, 5}}, railB[] = {{2, 0, 0}, {2, 0, 2}, {2, 0, 5}};
  const TCADVec3 railC[] = {{2, 1, 0}, {2, 1, 2}, {2, 1, 5}}, railD[] = {{0, 1, 0}, {0, 1, 2}, {0, 1, 5}};
  // Two legs of 10 with a radius of 0.5 give about 15.71. This case allows 2 percent, or about
  // 0.31, for the shape of the corner, but its extents are still held to 1e-6.
  const TCADVec3 bend[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  struct Case {
    const char* name;
    // The call is stored and not run here, so that the solid is made inside the loop, after the
    // objects have been counted.
    std::function<TObjectHandle()> make;
    double volume;
    TCADVec3 min, max;
    double tolerance;
  } cases[] = {
      {"box",
       [&] { return ObjectSto3dBox(model, &kOrigin, &kZ, &kX, 4, 3, 2, nullptr, 0, 0, 0, 0, 0, nullptr); },
       24,
       {-2, -1.5, 0},
       {2, 1.5, 2},
       1e-6},
      {"box open at the top",
       [&] { return ObjectSto3dBox(model, &kOrigin, &kZ, &kX, 4, 3, 2, nullptr, 0.1, 0.2, 0, 1, 0, nullptr); },
       24 - 3.8 * 2.8 * 1.8,
       {-2, -1.5, 0},
       {2, 1.5, 2},
       1e-6},
      {"box of length 0 is never hollow",
       [&] { return ObjectSto3dBox(model, &kOrigin, &kZ, &kX, 0, 3, 2, nullptr, 0.5, 0.2, 0.2, 0, 0, nullptr); },
       0.01 * 3 * 2,
       {-0.005, -1.5, 0},
       {0.005, 1.5, 2},
       1e-6},
      {"box turned back along x",
       [&] { return ObjectSto3dBox(model, &kOrigin, &kZ, &backwards, 4, 3, 2, nullptr, 0, 0, 0, 0, 0, nullptr); },
       24,
       {-2, -1.5, 0},
       {2, 1.5, 2},
       1e-6},
      {"box hanging down",
       [&] { return ObjectSto3dBox(model, &kOrigin, &down, &kX, 4, 3, 2, nullptr, 0, 0, 0, 0, 0, nullptr); },
       24,
       {-2, -1.5, -2},
       {2, 1.5, 0},
       1e-6},
      {"frustum",
       [&] { return ObjectSto3dFrustum(model, &kOrigin, 3, 2, 1, nullptr, 0, 0, 0, 0, 0, nullptr); },
       kPi * 3 / 3 * (4 + 2 + 1),
       {-2, -2, 0},
       {2, 2, 3},
       1e-6},
      {"sphere",
       [&] { return ObjectSto3dSphere(model, &kOrigin, 1.5, nullptr, nullptr); },
       4.0 / 3 * kPi * 1.5 * 1.5 * 1.5,
       {-1.5, -1.5, -1.5},
       {1.5, 1.5, 1.5},
       1e-6},
      {"pipe",
       [&] { return ObjectSto3dPipe(model, &kOrigin, &along, 0.5, nullptr, 0, nullptr); },
       kPi * 0.25 * 10,
       {0, -0.5, -0.5},
       {10, 0.5, 0.5},
       1e-6},
      {"tube",
       [&] { return ObjectSto3dPipe(model, &kOrigin, &along, 0.5, nullptr, 0.1, nullptr); },
       kPi * (0.25 - 0.16) * 10,
       {0, -0.5, -0.5},
       {10, 0.5, 0.5},
       1e-6},
      {"loft of circles",
       [&] {
         // The shape value 1 means circles, and the sizes are diameters, unlike the radii of the
         // frustum above: 2 and 1 become radii of 1 and 0.5, and with height 3 the volume is 1.75
         // times pi.
         return ObjectSto3dLoft(model, &kOrigin, &kZ, &kX, 1, 2, 2, &top3, &kZ, &kX, 1, 1, 1, nullptr, 0, 0, 0, 0, 0,
                                nullptr);
       },
       kPi * 3 / 3 * (1 + 0.5 + 0.25),
       {-1, -1, 0},
       {1, 1, 3},
       1e-6},
      {"loft of rectangles",
       [&] {
         // The shape value 0 means rectangles. The volume follows Simpson's rule over both ends
         // and the middle section of 1.5 by 0.75: 2 / 6 * (2 + 4.5 + 0.5) = 2.333, exact here
         // because the section area is quadratic in the height.
         return ObjectSto3dLoft(model, &kOrigin, &kZ, &kX, 0, 2, 1, &top2, &kZ, &kX, 0, 1, 0.5, nullptr, 0, 0, 0, 0, 0,
                                nullptr);
       },
       2.0 / 6 * (2 + 4 * 1.5 * 0.75 + 0.5),
       {-1, -0.5, 0},
       {1, 0.5, 2},
       1e-6},
      {"loft of outlines",
       [&] { return ObjectSto3dLoftPoly(model, rect1, 4, rect2, 4, nullptr, nullptr); },
       2.0 / 6 * (2 + 4 * 1.5 * 0.75 + 0.5),
       {-1, -0.5, 0},
       {1, 0.5, 2},
       1e-6},
      {"lattice of four straight rails",
       [&] { return ObjectSto3d4Kantengitter(model, railA, railB, railC, railD, 3, nullptr, nullptr); },
       2 * 1 * 5,
       {0, 0, 0},
       {2, 1, 5},
       1e-6},
      {"sweep along two segments",
       [&] { return ObjectSto3dSweep(model, bend, 3, 0.5, nullptr, 0, nullptr); },
       kPi * 0.25 * 20,
       {0, -0.5, -0.5},
       {10.5, 10, 0.5},
       0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = modelSpaceCount();
    expectBody(c.make(), c.volume, c.min, c.max, c.tolerance);
    // Exactly one object is added, so the inner body cut out of a hollow shape must not stay
    // behind in the drawing.
    EXPECT_EQ(modelSpaceCount(), before + 1);
    EXPECT_EQ(data()->GetLockCount(), 0);
  }
}

// A channel lying level: its two sections at one height make a finite,
// closed hollow body, the plates measured along its axis. A loft's wall
// takes its thickness off the sizes once: the inner diameter is 1.9.
TEST_F(SolidExports, HollowLoftLyingLevel) {
  const TCADVec3 end{10, 0, 0};
  // The axis runs along x, so the direction across it has to be another one, here z. Wall 0.1 and
  // a plate of 0.2 at each end leave an inner length of 10 - 0.4 = 9.6.
  const TObjectHandle channel = ObjectSto3dLoft(model, &kOrigin, &kX, &kZ, 1, 2, 2, &end, &kX, &kZ, 1, 2, 2, nullptr,
                                                0.1, 0.2, 0.2, 0, 0, nullptr);
  const Body b = body(channel);
  ASSERT_TRUE(std::isfinite(b.volume));
  // The outer cylinder has radius 1 and length 10, the cavity radius 0.95 and length 9.6: pi * (10
  // - 8.664), or about 4.2.
  expectBody(channel, kPi * (10 - 0.95 * 0.95 * 9.6), {0, -1, -1}, {10, 1, 1});
}

TEST_F(SolidExports, UnionAndDifferenceReplaceTheirInputs) {
  const TCADVec3 shifted{1, 1, 1};
  // Cubes of side 2 standing on their base point. From the origin one covers -1 to 1 in x and y
  // and 0 to 2 in z; from (1, 1, 1) the other covers 0 to 2 and 1 to 3. They share a unit cube, so
  // the union has 15 and the difference 7.
  const auto box = [&](const TCADVec3* base) {
    return ObjectSto3dBox(model, base, &kZ, &kX, 2, 2, 2, nullptr, 0, 0, 0, 0, 0, nullptr);
  };
  struct Case {
    const char* name;
    // Both operations have the same signature, so one loop can check them through a function
    // pointer.
    TObjectHandle (*operation)(ModelHandle, TObjectHandle, TObjectHandle, const TObjectParams*, TObjectHandle);
    double volume;
    TCADVec3 max;
  } cases[] = {{"union", ObjectSto3dCombine, 8 + 8 - 1, {2, 2, 3}},
               {"difference", ObjectSto3dSubtract, 8 - 1, {1, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TObjectHandle first = box(&kOrigin), second = box(&shifted);
    const int before = modelSpaceCount();
    const TObjectHandle result = c.operation(model, first, second, nullptr, nullptr);
    expectBody(result, c.volume, {-1, -1, 0}, c.max);
    // The result is a new object and not one of the inputs changed in place, so callers must go on
    // with the returned handle.
    EXPECT_NE(result, first);
    EXPECT_NE(result, second);
    EXPECT_FALSE(names(first));
    EXPECT_FALSE(names(second));
    // Counted after both boxes were made: two inputs go and one result comes, which leaves one
    // object fewer.
    EXPECT_EQ(modelSpaceCount(), before - 1);
  }
}

// A made solid uses its contour groups up, curves and all; a refused call
// leaves them to the module.
TEST_F(SolidExports, ContourGroupsUsedUpByAMadeSolid) {
  std::vector<TObjectHandle> outerCurves, innerCurves;
  const TCADVec3 up[] = {{0, 0, 0}, {0, 0, 5}};
  TObjectHandle outer = contour(square(0.5), outerCurves);
  TObjectHandle inner = contour(square(0.25), innerCurves);
  // Captures by reference, so after the groups and curve lists are refilled further down it checks
  // the new ones. Group handles and single curves are both tested, since a group could go while
  // its lines stay.
  const auto expectKept = [&](bool kept) {
    EXPECT_EQ(names(outer), kept);
    EXPECT_EQ(names(inner), kept);
    for (TObjectHandle curve : outerCurves) EXPECT_EQ(names(curve), kept);
    for (TObjectHandle curve : innerCurves) EXPECT_EQ(names(curve), kept);
  };
  // A path of one point is refused, and the same two groups must still serve for the valid call
  // that follows.
  EXPECT_EQ(ObjectSto3dSweepProfil(model, outer, inner, up, 1, nullptr, nullptr), nullptr);
  expectKept(true);
  // In a sweep the second contour is a hole: 1 * 1 * 5 less 0.5 * 0.5 * 5 gives 3.75.
  expectBody(ObjectSto3dSweepProfil(model, outer, inner, up, 2, nullptr, nullptr), 5 - 1.25, {-0.5, -0.5, 0},
             {0.5, 0.5, 5});
  expectKept(false);

  // Drawn anew, because the solid made above used the earlier group up.
  outer = contour(square(0.5), outerCurves);
  expectBody(ObjectSto3dSweepProfil(model, outer, nullptr, up, 2, nullptr, nullptr), 5, {-0.5, -0.5, 0}, {0.5, 0.5, 5});
  EXPECT_FALSE(names(outer));

  outer = contour(square(1), outerCurves);
  // For the loft the second contour is the other end section and not a hole. It is drawn at z = 0
  // as well and reaches height 3 through the second point passed to the call.
  inner = contour(square(0.5), innerCurves);
  const TCADVec3 top{0, 0, 3};
  // Both points are the same, so the loft would have no height; the call is refused and the groups
  // stay.
  EXPECT_EQ(ObjectSto3dLoftProfil(model, outer, inner, &kOrigin, &kOrigin, nullptr, nullptr), nullptr);
  expectKept(true);
  // A frustum of a pyramid: h / 3 · (A1 + A2 + √(A1·A2)).
  expectBody(ObjectSto3dLoftProfil(model, outer, inner, &kOrigin, &top, nullptr, nullptr), 4 + 1 + 2, {-1, -1, 0},
             {1, 1, 3});
  expectKept(false);
}

// Random simple outlines (star-shaped about their centre) extruded: GEOS's
// area of each outline times the height.
TEST_F(SolidExports, ExtrudedOutlinesAgainstGeos) {
  GEOSContextHandle_t geos = GEOS_init_r();
  // The fixed seed repeats the same outlines on each run with the same standard library, so a
  // failing number from the trace can be run again.
  std::mt19937 random(61);
  std::uniform_real_distribution<double> radius(1, 5), offset(-20, 20), height(0.5, 4);
  std::uniform_int_distribution<int> corners(3, 12);
  for (int n = 0; n < 50; ++n) {
    SCOPED_TRACE(n);
    const int count = corners(random);
    const double cx = offset(random), cy = offset(random), h = height(random);
    std::vector<TCADVec3> outline;
    // One place more than there are corners, because GEOS wants a ring whose last point repeats
    // the first.
    GEOSCoordSequence* ring = GEOSCoordSeq_create_r(geos, count + 1, 2);
    TCADVec3 min{1e9, 1e9, 0}, max{-1e9, -1e9, h};
    for (int i = 0; i <= count; ++i) {
      // The corners lie at even angles round the centre with radii of at least 1, so the edges
      // cannot cross. The modulo brings the extra last step back to angle 0.
      const double angle = 2 * kPi * (i % count) / count;
      if (i < count) {
        // A radius is drawn for real corners only; the closing step has to reuse the first corner,
        // not make a new one.
        const double r = radius(random);
        outline.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle), 0});
        min = {std::min(min.x, outline.back().x), std::min(min.y, outline.back().y), 0};
        max = {std::max(max.x, outline.back().x), std::max(max.y, outline.back().y), h};
      }
      GEOSCoordSeq_setXY_r(geos, ring, i, outline[i % count].x, outline[i % count].y);
    }
    // The ring takes over the coordinate sequence and the polygon takes over the ring, so
    // destroying the polygon below frees all three.
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, ring), nullptr, 0);
    ASSERT_EQ(GEOSisSimple_r(geos, polygon), 1);
    double area = 0;
    ASSERT_EQ(GEOSArea_r(geos, polygon, &area), 1);
    GEOSGeom_destroy_r(geos, polygon);
    // The export gets the open outline of count points, without the repeated one. The expected
    // extents run from z = 0 to h.
    expectBody(ObjectSto3dExtrudArea(model, outline.data(), count, h, nullptr, nullptr), area * h, min, max);
  }
  GEOS_finish_r(geos);
}

TEST_F(SolidExports, TheSolidCarriesTheMaterialNamed) {
  const TObjectHandle concrete = MaterialCreate(model, "Beton", nullptr, "fehlt", 8421504, 0);
  ASSERT_NE(concrete, nullptr);
  // Returns a null id when the solid has no material of its own, and also when the handle cannot
  // be read.
  const auto materialOf = [&](TObjectHandle solid) {
    AcDbObjectId id;
    read<AcDbEntity>(solid, [&](const AcDbEntity& entity) { id = entity.materialId(); });
    return id;
  };
  EXPECT_EQ(materialOf(ObjectSto3dSphere(model, &kOrigin, 1, nullptr, concrete)), _HandleObjectId(concrete));
  EXPECT_TRUE(materialOf(ObjectSto3dSphere(model, &kOrigin, 1, nullptr, nullptr)).isNull());
  // What is no material the host refuses; the solid stays, as made.
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  clearPrinted();
  const TObjectHandle sphere = ObjectSto3dSphere(model, &kOrigin, 1, nullptr, line);
  EXPECT_TRUE(names(sphere));
  EXPECT_TRUE(materialOf(sphere).isNull());
  EXPECT_NE(printed().find(L"_ObjectSetMaterial: error setMaterial"), std::wstring::npos) << printed();
}

// Missing points and lists are the caller's error, refused values the
// service's: either way nothing is made and nothing is said.
TEST_F(SolidExports, BadInputMakesNothingAndSaysNothing) {
  // Its second point also serves as a valid end for the loft without direction, so that the
  // missing direction is the only reason for the refusal.
  const TCADVec3 two[] = {{0, 0, 0}, {5, 0, 0}};
  // Two points but no length: enough by count, so the path has to be refused for its geometry.
  const TCADVec3 same[] = {{0, 0, 0}, {0, 0, 0}};
  struct Case {
    const char* name;
    std::function<TObjectHandle()> call;
  } cases[] = {
      {"box without base",
       [&] { return ObjectSto3dBox(model, nullptr, &kZ, &kX, 1, 1, 1, nullptr, 0, 0, 0, 0, 0, nullptr); }},
      {"box without normal",
       [&] { return ObjectSto3dBox(model, &kOrigin, nullptr, &kX, 1, 1, 1, nullptr, 0, 0, 0, 0, 0, nullptr); }},
      {"frustum without base",
       [&] { return ObjectSto3dFrustum(model, nullptr, 3, 2, 1, nullptr, 0, 0, 0, 0, 0, nullptr); }},
      {"frustum of height 0",
       [&] { return ObjectSto3dFrustum(model, &kOrigin, 0, 2, 1, nullptr, 0, 0, 0, 0, 0, nullptr); }},
      {"loft without direction",
       [&] {
         return ObjectSto3dLoft(model, &kOrigin, &kZ, nullptr, 1, 2, 2, &two[1], &kZ, &kX, 1, 1, 1, nullptr, 0, 0, 0, 0,
                                0, nullptr);
       }},
      {"loft of two equal points",
       [&] {
         return ObjectSto3dLoft(model, &kOrigin, &kZ, &kX, 1, 2, 2, &kOrigin, &kZ, &kX, 1, 1, 1, nullptr, 0, 0, 0, 0, 0,
                                nullptr);
       }},
      {"loft of outlines without the second",
       [&] { return ObjectSto3dLoftPoly(model, two, 2, nullptr, 2, nullptr, nullptr); }},
      {"loft of profiles without a point",
       [&] { return ObjectSto3dLoftProfil(model, nullptr, nullptr, &kOrigin, nullptr, nullptr, nullptr); }},
      {"pipe without end", [&] { return ObjectSto3dPipe(model, &kOrigin, nullptr, 1, nullptr, 0, nullptr); }},
      {"sweep without path", [&] { return ObjectSto3dSweep(model, nullptr, 2, 1, nullptr, 0, nullptr); }},
      {"sweep of one point", [&] { return ObjectSto3dSweep(model, two, 1, 1, nullptr, 0, nullptr); }},
      {"sweep of two equal points", [&] { return ObjectSto3dSweep(model, same, 2, 1, nullptr, 0, nullptr); }},
      {"sweep of a profile without path",
       [&] { return ObjectSto3dSweepProfil(model, nullptr, nullptr, nullptr, 3, nullptr, nullptr); }},
      {"sphere without centre", [&] { return ObjectSto3dSphere(model, nullptr, 1, nullptr, nullptr); }},
      {"extrusion without outline", [&] { return ObjectSto3dExtrudArea(model, nullptr, 3, 1, nullptr, nullptr); }},
      {"extrusion of one point", [&] { return ObjectSto3dExtrudArea(model, two, 1, 1, nullptr, nullptr); }},
      {"lattice without its third rail",
       [&] { return ObjectSto3d4Kantengitter(model, two, two, nullptr, two, 2, nullptr, nullptr); }},
      {"lattice of one section",
       [&] { return ObjectSto3d4Kantengitter(model, two, two, two, two, 1, nullptr, nullptr); }},
      {"union without solids", [&] { return ObjectSto3dCombine(model, nullptr, nullptr, nullptr, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = modelSpaceCount();
    // Cleared for each case, so that a message is charged to the call that printed it.
    clearPrinted();
    EXPECT_EQ(c.call(), nullptr);
    EXPECT_EQ(modelSpaceCount(), before);
    EXPECT_EQ(printed(), L"");
    // A refused call must also give back any document lock it took on the way.
    EXPECT_EQ(data()->GetLockCount(), 0);
  }
}

}  // namespace
