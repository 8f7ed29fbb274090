// Points, vectors and the affine transform against analytic values.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/acad/Geometry.h"

namespace {

using namespace acad;

constexpr double kPi = 3.141592653589793;

void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

TEST(GeMatrix3d, TransformsOfPoints) {
  AcGeMatrix3d coordSystem;
  coordSystem.setCoordSystem({10, 20, 30}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  AcGeMatrix3d withTranslation = AcGeMatrix3d::scaling(2);
  withTranslation.setTranslation({1, 2, 3});
  struct Case {
    const char* what;
    AcGeMatrix3d matrix;
    AcGePoint3d point, expected;
  };
  const Case cases[] = {
      {"identity", AcGeMatrix3d::kIdentity, {1, 2, 3}, {1, 2, 3}},
      {"translation", AcGeMatrix3d::translation({1, -2, 3}), {1, 1, 1}, {2, -1, 4}},
      {"scaling about a point", AcGeMatrix3d::scaling(3, {1, 1, 1}), {2, 1, 1}, {4, 1, 1}},
      {"rotation about z", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis), {1, 0, 5}, {0, 1, 5}},
      {"rotation about an axis through a point", AcGeMatrix3d::rotation(kPi / 2, {0, 0, 2}, {1, 1, 0}), {2, 1, 0},
       {1, 2, 0}},
      {"rotation about the space diagonal", AcGeMatrix3d::rotation(2 * kPi / 3, {1, 1, 1}), {1, 0, 0}, {0, 1, 0}},
      {"coordinate system to world", coordSystem, {1, 2, 3}, {8, 21, 33}},
      {"translation replaced", withTranslation, {1, 1, 1}, {3, 4, 5}},
      {"plane to world of the z axis", AcGeMatrix3d::planeToWorld(AcGeVector3d::kZAxis), {1, 2, 3}, {1, 2, 3}},
      // Arbitrary axes of the normal (1, 0, 0): x = Z × N = (0, 1, 0), y = N × x = (0, 0, 1).
      {"plane to world of the x axis", AcGeMatrix3d::planeToWorld(AcGeVector3d::kXAxis), {1, 2, 3}, {3, 1, 2}},
      {"product applies the right factor first",
       AcGeMatrix3d::translation({1, 0, 0}) * AcGeMatrix3d::rotation(kPi, AcGeVector3d::kZAxis), {1, 0, 0},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    expectPoint(c.matrix * c.point, c.expected, c.what);
    AcGePoint3d p = c.point;
    expectPoint(p.transformBy(c.matrix), c.expected, c.what);
  }
  // Vectors take the linear part only.
  const AcGeVector3d v = AcGeMatrix3d::translation({5, 5, 5}) * AcGeVector3d(1, 2, 3);
  EXPECT_TRUE(v.isEqualTo({1, 2, 3}));
  AcGeVector3d w;
  EXPECT_TRUE(w.setToProduct(AcGeMatrix3d::scaling(2), {1, 0, 0}).isEqualTo({2, 0, 0}));
}

TEST(GeMatrix3d, InversesAndTheirStatus) {
  AcGeMatrix3d skew;
  skew.setCoordSystem({1, 2, 3}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2});
  const AcGeMatrix3d invertible[] = {
      AcGeMatrix3d::translation({3, -4, 5}),
      AcGeMatrix3d::rotation(0.7, {1, 2, 3}, {4, 5, 6}),
      AcGeMatrix3d::scaling(2, 3, 0.5) * AcGeMatrix3d::translation({1, 1, 1}),
      skew,
  };
  for (const AcGeMatrix3d& m : invertible) {
    AcGeMatrix3d inverse;
    ASSERT_TRUE(m.inverse(inverse, 1e-12));
    EXPECT_TRUE((m * inverse).isIdentity(AcGeTol(1e-12, 1e-12)));
    EXPECT_TRUE((inverse * m).isIdentity(AcGeTol(1e-12, 1e-12)));
    AcGeMatrix3d copy = m;
    EXPECT_TRUE(copy.invert().isEqualTo(inverse));
    EXPECT_FALSE(m.isSingular());
  }
  // An analytic inverse: the inverse of scaling by 2 about (1, 1, 1).
  EXPECT_TRUE(AcGeMatrix3d::scaling(2, {1, 1, 1}).inverse().isEqualTo(AcGeMatrix3d::scaling(0.5, {1, 1, 1})));
  EXPECT_DOUBLE_EQ(AcGeMatrix3d::scaling(2, 3, 4).det(), 24);

  // A singular matrix gives false and leaves the result, and invert leaves it.
  const AcGeMatrix3d flat = AcGeMatrix3d::scaling(1, 1, 0);
  AcGeMatrix3d result = AcGeMatrix3d::translation({7, 7, 7});
  EXPECT_TRUE(flat.isSingular());
  EXPECT_FALSE(flat.inverse(result, 1e-12));
  EXPECT_TRUE(result.isEqualTo(AcGeMatrix3d::translation({7, 7, 7})));
  AcGeMatrix3d copy = flat;
  EXPECT_TRUE(copy.invert().isEqualTo(flat));
}

TEST(GeMatrix3d, CoordinateSystemsAndTests) {
  AcGeMatrix3d m;
  m.setCoordSystem({1, 2, 3}, {0, 2, 0}, {-2, 0, 0}, {0, 0, 2});
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  m.getCoordSystem(origin, x, y, z);
  EXPECT_TRUE(origin.isEqualTo({1, 2, 3}));
  EXPECT_TRUE(x.isEqualTo({0, 2, 0}) && y.isEqualTo({-2, 0, 0}) && z.isEqualTo({0, 0, 2}));
  EXPECT_TRUE(m.translation().isEqualTo({1, 2, 3}));
  EXPECT_TRUE(m.isUniScaledOrtho());
  EXPECT_DOUBLE_EQ(m.scale(), 2);

  struct Case {
    const char* what;
    AcGeMatrix3d matrix;
    bool uniScaledOrtho, identity;
  };
  const Case cases[] = {
      {"identity", AcGeMatrix3d::kIdentity, true, true},
      {"rotation and uniform scaling", AcGeMatrix3d::rotation(1, {1, 1, 0}) * AcGeMatrix3d::scaling(3), true, false},
      {"non-uniform scaling", AcGeMatrix3d::scaling(2, 1, 1), false, false},
      {"shear", [] {
         AcGeMatrix3d s;
         s.entry[0][1] = 0.5;
         return s;
       }(), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.matrix.isUniScaledOrtho(), c.uniScaledOrtho) << c.what;
    EXPECT_EQ(c.matrix.isIdentity(), c.identity) << c.what;
  }
  AcGeMatrix3d nearly;
  nearly.entry[0][3] = 1e-11;
  EXPECT_TRUE(nearly.isEqualTo(AcGeMatrix3d::kIdentity));
  EXPECT_FALSE(nearly.isEqualTo(AcGeMatrix3d::kIdentity, AcGeTol(1e-12, 1e-12)));
  EXPECT_TRUE(AcGeMatrix3d().setToScaling(2).isEqualTo(AcGeMatrix3d::scaling(2)));
  EXPECT_TRUE(AcGeMatrix3d::scaling(2).setToIdentity().isIdentity());
}

TEST(GeVector3d, AnglesRotationsAndTolerance) {
  EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(AcGeVector3d::kYAxis), kPi / 2, 1e-15);
  EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo({-1, -1, 0}, AcGeVector3d::kZAxis), 5 * kPi / 4, 1e-15);
  EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo({-1, -1, 0}, -AcGeVector3d::kZAxis), 3 * kPi / 4, 1e-15);
  EXPECT_TRUE(AcGeVector3d(1, 0, 0).rotateBy(kPi / 2, AcGeVector3d::kZAxis).isEqualTo({0, 1, 0}));
  EXPECT_TRUE(AcGeVector3d(3, 0, 4).normal().isEqualTo({0.6, 0, 0.8}));
  EXPECT_TRUE(AcGeVector3d(1e-12, 0, 0).normal().isEqualTo({1e-12, 0, 0}));
  EXPECT_TRUE(AcGeVector3d(0, 0, 5).perpVector().isPerpendicularTo({0, 0, 5}));
  EXPECT_TRUE(AcGeVector3d(1, 2, 3).isParallelTo({-2, -4, -6}));
  EXPECT_FALSE(AcGeVector3d(1, 2, 3).isCodirectionalTo({-2, -4, -6}));

  // The global tolerance is settable and put back.
  const AcGeTol saved = AcGeContext::gTol;
  EXPECT_FALSE(AcGePoint3d(0, 0, 0).isEqualTo({1e-4, 0, 0}));
  AcGeContext::gTol.setEqualPoint(1e-3);
  EXPECT_TRUE(AcGePoint3d(0, 0, 0).isEqualTo({1e-4, 0, 0}));
  EXPECT_TRUE(AcGePoint2d(0, 0).isEqualTo({1e-4, 0}));
  AcGeContext::gTol = saved;
  EXPECT_DOUBLE_EQ(AcGeContext::gTol.equalPoint(), 1e-10);
}

}  // namespace
