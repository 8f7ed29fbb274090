// Regions: loops found among curves, area, perimeter and normal, Boolean
// operations in one plane, transformation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRegion.h"

namespace {

using namespace acad;
using std::numbers::pi;

// A curve that the region builder knows only by its curve protocol: a circle
// given as a function of its parameter, as a spline would be.
class ParametricCircle : public AcDbCurve {
 public:
  ParametricCircle(const AcGePoint3d& center, double radius) : center_(center), radius_(radius) {}

 protected:
  bool getPath(detail::CurvePath& path, bool) const override {
    detail::CurvePiece piece;
    piece.kind = detail::CurvePiece::kFunction;
    piece.t0 = 0;
    piece.t1 = 2 * pi;
    piece.eval = [c = center_, r = radius_](double t) {
      return AcGePoint3d{c.x + r * std::cos(t), c.y + r * std::sin(t), c.z};
    };
    path.pieces.push_back(piece);
    return true;
  }

 private:
  AcGePoint3d center_;
  double radius_;
};

class Region : public ::testing::Test {
 protected:
  // A line owned by the test.
  AcDbLine* line(const AcGePoint3d& start, const AcGePoint3d& end) {
    curves_.push_back(std::make_unique<AcDbLine>(start, end));
    return static_cast<AcDbLine*>(curves_.back().get());
  }
  AcDbCircle* circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal = AcGeVector3d::kZAxis) {
    curves_.push_back(std::make_unique<AcDbCircle>(center, normal, radius));
    return static_cast<AcDbCircle*>(curves_.back().get());
  }
  template <class Curve, class... Arguments>
  Curve* curve(Arguments&&... arguments) {
    curves_.push_back(std::make_unique<Curve>(std::forward<Arguments>(arguments)...));
    return static_cast<Curve*>(curves_.back().get());
  }
  // The lines of a closed polygon.
  std::vector<AcDbEntity*> polygon(const std::vector<AcGePoint3d>& points) {
    std::vector<AcDbEntity*> lines;
    for (size_t i = 0; i < points.size(); ++i) lines.push_back(line(points[i], points[(i + 1) % points.size()]));
    return lines;
  }
  // The regions the curves make; they belong to the test.
  ErrorStatus make(const std::vector<AcDbEntity*>& curves) {
    AcDbVoidPtrArray segments, regions;
    for (AcDbEntity* curve : curves) segments.append(curve);
    const ErrorStatus status = AcDbRegion::createFromCurves(segments, regions);
    for (void* region : regions) regions_.emplace_back(static_cast<AcDbRegion*>(region));
    return status;
  }
  AcDbRegion* only(const std::vector<AcDbEntity*>& curves) {
    const size_t before = regions_.size();
    EXPECT_EQ(make(curves), eOk);
    EXPECT_EQ(regions_.size(), before + 1);
    return regions_.size() > before ? regions_[before].get() : nullptr;
  }
  static double area(const AcDbRegion& region) {
    double value = -1;
    EXPECT_EQ(region.getArea(value), eOk);
    return value;
  }
  static double perimeter(const AcDbRegion& region) {
    double value = -1;
    EXPECT_EQ(region.getPerimeter(value), eOk);
    return value;
  }
  static AcGeVector3d normal(const AcDbRegion& region) {
    AcGeVector3d value;
    EXPECT_EQ(region.getNormal(value), eOk);
    return value;
  }

  std::vector<std::unique_ptr<AcDbEntity>> curves_;
  std::vector<std::unique_ptr<AcDbRegion>> regions_;
};

TEST_F(Region, LoopsFromCurves) {
  struct Case {
    const char* what;
    std::vector<AcDbEntity*> curves;
    double area, perimeter;
    AcGeVector3d normal;
  };
  const Case cases[] = {
      {"square, counter-clockwise", polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}), 4, 8, {0, 0, 1}},
      {"square, clockwise", polygon({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}), 4, 8, {0, 0, -1}},
      {"lines in any order and direction",
       {line({2, 0, 5}, {2, 3, 5}), line({0, 0, 5}, {2, 0, 5}), line({0, 3, 5}, {0, 0, 5}), line({0, 3, 5}, {2, 3, 5})},
       6,
       10,
       {0, 0, 1}},
      {"circle", {circle({1, 2, 3}, 1.5)}, pi * 1.5 * 1.5, 2 * pi * 1.5, {0, 0, 1}},
      {"circle facing -X", {circle({1, 2, 3}, 1.5, {-1, 0, 0})}, pi * 1.5 * 1.5, 2 * pi * 1.5, {-1, 0, 0}},
      {"half disc of an arc and its chord",
       {curve<AcDbArc>(AcGePoint3d{0, 0, 0}, 1.0, 0.0, pi), line({-1, 0, 0}, {1, 0, 0})},
       pi / 2,
       pi + 2,
       {0, 0, 1}},
      {"arc about -Z",
       {curve<AcDbArc>(AcGePoint3d{0, 0, 0}, AcGeVector3d{0, 0, -1}, 1.0, 0.0, pi), line({-1, 0, 0}, {1, 0, 0})},
       pi / 2,
       pi + 2,
       {0, 0, -1}},
      // Perimeter of the ellipse of semi-axes 2 and 1: 8 E(3/4).
      {"ellipse",
       {curve<AcDbEllipse>(AcGePoint3d{5, 5, 0}, AcGeVector3d{0, 0, 1}, AcGeVector3d{0, 2, 0}, 0.5)},
       2 * pi,
       9.688448220547676,
       {0, 0, 1}},
      {"half ellipse and its axis",
       {curve<AcDbEllipse>(AcGePoint3d{0, 0, 0}, AcGeVector3d{0, 0, 1}, AcGeVector3d{2, 0, 0}, 0.5, 0.0, pi),
        line({-2, 0, 0}, {2, 0, 0})},
       pi,
       9.688448220547676 / 2 + 4,
       {0, 0, 1}},
      // A light-weight polyline breaks up into lines and arcs: a 2x2 square
      // with a half disc on its right side.
      {"polyline with a bulge",
       {[this] {
         auto* polyline = curve<AcDbPolyline>();
         polyline->addVertexAt(0, {0, 0});
         polyline->addVertexAt(1, {2, 0}, 1);
         polyline->addVertexAt(2, {2, 2});
         polyline->addVertexAt(3, {0, 2});
         polyline->setClosed(true);
         return polyline;
       }()},
       4 + pi / 2,
       6 + pi,
       {0, 0, 1}},
      {"upright triangle", polygon({{0, 0, 0}, {4, 0, 0}, {0, 0, 3}}), 6, 12, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    const AcDbRegion* region = only(c.curves);
    ASSERT_TRUE(region) << c.what;
    EXPECT_NEAR(area(*region), c.area, 1e-9) << c.what;
    EXPECT_NEAR(perimeter(*region), c.perimeter, 1e-9) << c.what;
    const AcGeVector3d n = normal(*region);
    EXPECT_NEAR(n.x, c.normal.x, 1e-12) << c.what;
    EXPECT_NEAR(n.y, c.normal.y, 1e-12) << c.what;
    EXPECT_NEAR(n.z, c.normal.z, 1e-12) << c.what;
  }
}

TEST_F(Region, OtherCurvesGoThroughTheirProtocol) {
  // Through points along it: the area of the interpolated circle is close to,
  // not exactly, the circle's.
  const AcDbRegion* region = only({curve<ParametricCircle>(AcGePoint3d{3, 4, 0}, 2.0)});
  ASSERT_TRUE(region);
  EXPECT_NEAR(area(*region) / (pi * 4), 1, 1e-7);
  EXPECT_NEAR(perimeter(*region) / (4 * pi), 1, 1e-7);
}

TEST_F(Region, OneRegionPerLoopInTheOrderOfTheirFirstCurves) {
  std::vector<AcDbEntity*> curves = polygon({{10, 0, 0}, {11, 0, 0}, {11, 1, 0}});
  curves.insert(curves.begin() + 1, circle({0, 0, 0}, 1));
  curves.push_back(line({20, 0, 0}, {21, 0, 0}));  // closes nothing and is left out
  ASSERT_EQ(make(curves), eOk);
  ASSERT_EQ(regions_.size(), 2u);
  EXPECT_NEAR(area(*regions_[0]), 0.5, 1e-9);
  EXPECT_NEAR(area(*regions_[1]), pi, 1e-9);
}

TEST_F(Region, CurvesWithoutAPlanarLoopMakeNoRegion) {
  AcDbText text({0, 0, 0}, L"Beschriftung");
  struct Case {
    const char* what;
    std::vector<AcDbEntity*> curves;
    ErrorStatus status;
  };
  const Case cases[] = {
      {"no curves", {}, eInvalidInput},
      {"an open chain", {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0})}, eInvalidInput},
      {"a gap",
       {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0}), line({1, 1, 0}, {0, 0.001, 0})},
       eInvalidInput},
      {"a loop out of plane", polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}), eNonCoplanarGeometry},
      {"a loop crossing itself", polygon({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}), eInvalidInput},
      {"a text among the curves", {circle({0, 0, 0}, 1), &text}, eInvalidInput},
      {"a null pointer", {circle({0, 0, 0}, 1), nullptr}, eInvalidInput},
      {"a line of no length", {circle({0, 0, 0}, 1), line({5, 5, 0}, {5, 5, 0})}, eInvalidInput},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(make(c.curves), c.status) << c.what;
    EXPECT_TRUE(regions_.empty()) << c.what;
    regions_.clear();
  }
}

TEST_F(Region, BooleanOperationsInOnePlane) {
  struct Case {
    const char* what;
    BoolOperType operation;
    std::vector<AcDbEntity*> tool;
    double area, perimeter;
  };
  // A 4x4 square with a corner at the origin.
  const Case cases[] = {
      {"hole", kBoolSubtract, {circle({2, 2, 0}, 1)}, 16 - pi, 16 + 2 * pi},
      {"union with an overlapping square", kBoolUnite, polygon({{2, 2, 0}, {6, 2, 0}, {6, 6, 0}, {2, 6, 0}}), 28, 24},
      {"union with a square that touches along an edge", kBoolUnite,
       polygon({{4, 0, 0}, {8, 0, 0}, {8, 4, 0}, {4, 4, 0}}), 32, 24},
      {"intersection", kBoolIntersect, polygon({{2, 2, 0}, {6, 2, 0}, {6, 6, 0}, {2, 6, 0}}), 4, 8},
      {"subtraction of a tool that misses", kBoolSubtract, {circle({10, 10, 0}, 1)}, 16, 16},
      {"union of disjoint regions", kBoolUnite, {circle({10, 10, 0}, 1)}, 16 + pi, 16 + 2 * pi},
  };
  for (const Case& c : cases) {
    AcDbRegion* region = only(polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}));
    AcDbRegion* tool = only(c.tool);
    ASSERT_TRUE(region && tool) << c.what;
    ASSERT_EQ(region->booleanOper(c.operation, tool), eOk) << c.what;
    EXPECT_TRUE(tool->isNull()) << c.what << ": the tool is used up";
    EXPECT_NEAR(area(*region), c.area, 1e-9) << c.what;
    EXPECT_NEAR(perimeter(*region), c.perimeter, 1e-9) << c.what;
  }

  AcDbRegion* region = only(polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}));
  AcDbRegion* everything = only(polygon({{-1, -1, 0}, {5, -1, 0}, {5, 5, 0}, {-1, 5, 0}}));
  ASSERT_EQ(region->booleanOper(kBoolSubtract, everything), eOk);
  EXPECT_TRUE(region->isNull()) << "nothing left";
  EXPECT_EQ(area(*region), 0);
}

TEST_F(Region, BooleanOperationsRefused) {
  AcDbRegion* region = only(polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}));
  AcDbRegion* above = only({circle({2, 2, 1}, 1)});
  AcDbRegion* upright = only(polygon({{1, 1, -1}, {3, 1, -1}, {3, 1, 1}}));
  AcDbRegion empty;
  EXPECT_EQ(region->booleanOper(kBoolSubtract, above), eNonCoplanarGeometry);
  EXPECT_EQ(region->booleanOper(kBoolUnite, upright), eNonCoplanarGeometry);
  EXPECT_EQ(region->booleanOper(kBoolUnite, &empty), eInvalidInput);
  EXPECT_EQ(region->booleanOper(kBoolUnite, region), eInvalidInput);
  EXPECT_EQ(region->booleanOper(kBoolUnite, nullptr), eInvalidInput);
  EXPECT_NEAR(area(*region), 16, 1e-9);
  EXPECT_FALSE(above->isNull()) << "a refused tool stays";
}

TEST_F(Region, TransformationAndExtents) {
  AcDbRegion* region = only(polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}));
  AcDbExtents extents;
  ASSERT_EQ(region->getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo({0, 0, 0}, 1e-9));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({4, 2, 0}, 1e-9));

  EXPECT_EQ(region->transformBy(AcGeMatrix3d::scaling(1, 3, 1)), eCannotScaleNonUniformly);
  ASSERT_EQ(region->transformBy(AcGeMatrix3d::rotation(pi / 2, AcGeVector3d::kXAxis)), eOk);
  ASSERT_EQ(region->transformBy(AcGeMatrix3d::scaling(2)), eOk);
  EXPECT_NEAR(area(*region), 32, 1e-9);
  const AcGeVector3d n = normal(*region);
  EXPECT_NEAR(n.y, -1, 1e-12) << "the normal turns with the region";
  ASSERT_EQ(region->getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo({0, 0, 0}, 1e-9));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({8, 0, 4}, 1e-9));

  AcDbRegion empty;
  AcGeVector3d none;
  EXPECT_EQ(empty.getGeomExtents(extents), eNullExtents);
  EXPECT_EQ(empty.getNormal(none), eInvalidInput);
}

}  // namespace
