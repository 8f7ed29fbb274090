// The math exports beside Eigen on random input: vectors, rotation, sweep,
// line and plane, and the matrices built, inverted and applied; then the
// angle tables, the matrix faults and handles that are no live matrix.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <numbers>
#include <random>

#include "api/qorInterface.h"

namespace {

using Eigen::Affine3d;
using Eigen::Vector2d;
using Eigen::Vector3d;

constexpr int kCases = 100000;
// Radians per degree: multiply to pass degrees to Eigen, divide to turn its radians into degrees.
constexpr double kDegree = std::numbers::pi / 180;

// Copies between the module's plain vectors and Eigen's, so each expected value is computed by
// Eigen from the same input as the export's.
Vector3d eigen(const TCADVec3& v) { return {v.x, v.y, v.z}; }
Vector2d eigen(const TCADVec2& v) { return {v.x, v.y}; }
TCADVec3 vec3(const Vector3d& v) { return {v.x(), v.y(), v.z()}; }

// Within 1e-12 of the larger of the two magnitudes (1 at least).
::testing::AssertionResult near(const Vector3d& got, const Vector3d& want, double relative = 1e-12) {
  // The floor of 1 turns the relative limit into an absolute one for small results; a result near
  // zero would otherwise fail on rounding alone. For a magnitude of 1000 the limit is 1e-9.
  const double scale = std::max({1.0, got.norm(), want.norm()});
  if ((got - want).norm() <= relative * scale) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.transpose() << "), want (" << want.transpose() << ")";
}

// Each test seeds its own engine with a fixed number, so a failing index can be run again with the
// same input. Each draw advances the engine: a draw added or moved changes all cases after it.
class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(engine_); }
  // A braced list is evaluated from left to right, so x, y and z are drawn in that order.
  Vector3d vector(double span = 1000) { return {real(-span, span), real(-span, span), real(-span, span)}; }

 private:
  std::mt19937_64 engine_;
};

// The handle is the address of the kernel's row-major 4x4 matrix of doubles.
Eigen::Matrix4d entriesOf(TTransMatHandle handle) {
  // The map must say row-major, because Eigen's default is column-major and would show the matrix
  // transposed, with the translation in the bottom row. Returning a Matrix4d copies the entries,
  // so a result kept aside does not follow later changes to the handle's matrix.
  return Eigen::Map<const Eigen::Matrix<double, 4, 4, Eigen::RowMajor>>(reinterpret_cast<const double*>(handle));
}

TEST(MathExports, VectorsAgreeWithEigen) {
  Random random(44);
  for (int i = 0; i < kCases; ++i) {
    const Vector3d a = random.vector(), b = random.vector();
    const TCADVec3 ra = vec3(a), rb = vec3(b);
    ASSERT_TRUE(near(eigen(Vec3CrossProduct(&ra, &rb)), a.cross(b), 1e-15 * 1000)) << i;
    ASSERT_NEAR(Vec3Length(&ra), a.norm(), 1e-12 * a.norm());
    ASSERT_NEAR(Vec3Dist(&ra, &rb), (a - b).norm(), 1e-12 * (a - b).norm());
    ASSERT_TRUE(near(eigen(Vec3Norm(&ra)), a.normalized()));
    ASSERT_TRUE(near(eigen(Vec3Add(&ra, &rb)), a + b));
    ASSERT_TRUE(near(eigen(Vec3Sub(&ra, &rb)), a - b));
    // The plane vectors reuse x and y of the space vectors.
    const TCADVec2 pa{a.x(), a.y()}, pb{b.x(), b.y()};
    ASSERT_NEAR(Vec2Length(&pa), a.head<2>().norm(), 1e-12 * a.head<2>().norm());
    ASSERT_NEAR(Vec2Dist(&pa, &pb), (a - b).head<2>().norm(), 1e-12 * (a - b).head<2>().norm());
    // The results have length 1, so an absolute limit, 1e-14, is enough.
    ASSERT_LE((eigen(Vec2Norm(&pa)) - a.head<2>().normalized()).norm(), 1e-15 * 10);
  }
  const TCADVec3 zero3{};
  const TCADVec2 zero2{};
  EXPECT_EQ(eigen(Vec3Norm(&zero3)), Vector3d::Zero()) << "a zero vector comes back unchanged";
  EXPECT_EQ(eigen(Vec2Norm(&zero2)), Vector2d::Zero());
}

TEST(MathExports, RotationAndSweepAgreeWithEigen) {
  const TCADVec3 x{1, 0, 0}, z{0, 0, 1};
  // Turning (1, 0, 0) about z by 90 gives (0, -1, 0); the usual anticlockwise sense would give (0,
  // 1, 0).
  const TCADVec3 turned = RotateVec3(&x, &z, 90);
  EXPECT_TRUE(near(eigen(turned), {0, -1, 0}, 1e-15)) << "clockwise seen from the axis' tip";
  EXPECT_EQ(x.x, 1) << "the module's vector stays";

  Random random(45);
  for (int i = 0; i < kCases; ++i) {
    const Vector3d v = random.vector(), axis = random.vector(10);
    const double angle = random.real(-720, 720);
    const TCADVec3 rv = vec3(v), raxis = vec3(axis);
    // The minus sign stands for the export's clockwise sense. Eigen needs a unit axis, while the
    // export receives the axis at its random length and has to cope with that itself.
    const Vector3d want = Eigen::AngleAxisd(-angle * kDegree, axis.normalized()) * v;
    ASSERT_TRUE(near(eigen(RotateVec3(&rv, &raxis, angle)), want, 1e-11)) << i << " by " << angle;
    const Vector3d w = random.vector();
    const TCADVec3 rw = vec3(w);
    // The angle from the lengths of cross and dot product lies between 0 and 180 degrees and stays
    // accurate near both ends, where an arc cosine loses digits.
    const double sweep = std::atan2(v.cross(w).norm(), v.dot(w)) / kDegree;
    ASSERT_NEAR(SweepAngle3(&rv, &rw), sweep, 1e-9) << i;
  }
}

TEST(MathExports, LineAndPlaneAgreeWithEigen) {
  using Line = Eigen::ParametrizedLine<double, 3>;
  using Plane = Eigen::Hyperplane<double, 3>;
  Random random(46);
  int crossings = 0, projections = 0;
  for (int i = 0; i < kCases; ++i) {
    const Vector3d p1 = random.vector(), p2 = random.vector(), normal = random.vector(10), at = random.vector();
    const Line line = Line::Through(p1, p2);
    // Eigen's plane needs a unit normal; the export gets the normal unscaled.
    const Plane plane(normal.normalized(), at);
    const TCADVec3 r1 = vec3(p1), r2 = vec3(p2), rn = vec3(normal), rat = vec3(at);
    TCADVec3 hit{};
    // Lines almost parallel to the plane are left out, since their crossing point is too sensitive
    // to rounding to be compared.
    if (std::fabs(line.direction().dot(plane.normal())) > 1e-6) {
      ASSERT_TRUE(LineCrossPlane(&r1, &r2, &rn, &rat, &hit)) << i;
      ASSERT_TRUE(near(eigen(hit), line.intersectionPoint(plane), 1e-9)) << i;
      ++crossings;
    }

    const Vector3d origin = random.vector(), direction = random.vector(10), xAxis = random.vector(10),
                   point = random.vector();
    // The second axis is perpendicular to the projection direction and to the x axis, so the two
    // coordinates can be taken separately by dot products. Its length is not 1 in general.
    const Vector3d yAxis = direction.cross(xAxis);
    const Vector3d n = xAxis.cross(yAxis);
    // Skips a direction that lies almost in the plane. As the plane is built from the direction
    // itself, this happens when direction and xAxis are nearly parallel.
    if (std::fabs(direction.dot(n)) < 1e-6 * direction.norm() * n.norm()) continue;
    const Plane spanned = Plane::Through(origin, origin + xAxis, origin + yAxis);
    // The point is moved along the direction, not along the normal, until it meets the plane.
    const Vector3d q = Line(point, direction).intersectionPoint(spanned);
    // Coordinates count in lengths of the axes, hence the squared norm: an offset of (4, 0, 0) on
    // the axis (2, 0, 0) gives 8 / 4 = 2.
    const double u = (q - origin).dot(xAxis) / xAxis.squaredNorm(), v = (q - origin).dot(yAxis) / yAxis.squaredNorm();
    const TCADVec3 ro = vec3(origin), rd = vec3(direction), rx = vec3(xAxis), rp = vec3(point);
    const TCADVec2 uv = PointIntoPlane(&ro, &rd, &rx, &rp);
    ASSERT_NEAR(uv.x, u, 1e-9 * std::max(1.0, std::fabs(u))) << i;
    ASSERT_NEAR(uv.y, v, 1e-9 * std::max(1.0, std::fabs(v))) << i;
    ++projections;
  }
  // Guards the skips above: more than 90000 of the 100000 cases must really have been compared.
  EXPECT_GT(crossings, kCases * 9 / 10);
  EXPECT_GT(projections, kCases * 9 / 10);

  // Parallel, and in the plane: no point, the result untouched.
  const TCADVec3 a{0, 0, 1}, b{5, 3, 1}, up{0, 0, 1}, origin{}, c{0, 0, 0}, d{1, 1, 0};
  TCADVec3 hit{7, 7, 7};
  EXPECT_FALSE(LineCrossPlane(&a, &b, &up, &origin, &hit));
  EXPECT_FALSE(LineCrossPlane(&c, &d, &up, &origin, &hit));
  EXPECT_EQ(hit.x, 7);
  // From z = 1 to z = 0 this line does cross the plane, so the false is due to the null result
  // pointer.
  EXPECT_FALSE(LineCrossPlane(&a, &c, &up, &origin, nullptr)) << "no result area";
}

TEST(MathExports, MatricesAgreeWithEigen) {
  Random random(47);
  TTransMatHandle m = TransMatCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(entriesOf(m), Eigen::Matrix4d::Identity());
  for (int i = 0; i < kCases; ++i) {
    // Rotation x scaling x translation, factors in [0.1, 10].
    const Vector3d axis = random.vector(1).normalized(), t = random.vector();
    const double angle = random.real(-std::numbers::pi, std::numbers::pi);
    const Vector3d s(random.real(0.1, 10), random.real(0.1, 10), random.real(0.1, 10));
    // Applied to a point, the translation acts first, then the scaling, then the rotation. The
    // origin passed on is therefore the product's translation column, not t, and the axes have the
    // lengths of the factors.
    const Affine3d built = Eigen::AngleAxisd(angle, axis) * Eigen::Scaling(s) * Eigen::Translation3d(t);
    const Eigen::Matrix4d want = built.matrix();
    const TCADVec3 origin = vec3(built.translation()), x = vec3(want.block<3, 1>(0, 0)),
                   y = vec3(want.block<3, 1>(0, 1)), z = vec3(want.block<3, 1>(0, 2));
    // The same matrix is used in all passes, so setting must replace every entry that the previous
    // pass left.
    TransMatSetOrtho(m, &origin, &x, &y, &z);
    ASSERT_TRUE(entriesOf(m).isApprox(want, 1e-12)) << i;

    const Vector3d v = random.vector();
    const TCADVec3 rv = vec3(v);
    ASSERT_TRUE(near(eigen(TransMatMultVec(m, &rv, true)), built.linear() * v)) << "no translation " << i;
    // With false the vector comes back as it was; the matrix is not applied.
    ASSERT_EQ(eigen(TransMatMultVec(m, &rv, false)), v);

    // Inverts in place: from here on m holds the inverse.
    ASSERT_TRUE(TransMatInvert(m)) << i;
    ASSERT_TRUE(entriesOf(m).isApprox(built.inverse().matrix(), 1e-12)) << i;

    const double turn = random.real(-720, 720);
    const Vector3d o = random.vector(), zAxis = random.vector(10);
    const TCADVec3 ro = vec3(o), rz = vec3(zAxis), ex{1, 0, 0}, ey{0, 1, 0};
    // The rotation takes its centre and axis from the matrix, its origin and z column. The z axis
    // is neither of length 1 nor perpendicular to x and y here, and the result must still be a
    // pure rotation.
    TransMatSetOrtho(m, &ro, &ex, &ey, &rz);
    TransMatRotateZ(m, turn);
    // Moving o to zero, turning and moving back leaves o where it is. The angle is not negated:
    // this export turns anticlockwise, opposite to RotateVec3.
    const Affine3d rotation =
        Eigen::Translation3d(o) * Eigen::AngleAxisd(turn * kDegree, zAxis.normalized()) * Eigen::Translation3d(-o);
    ASSERT_TRUE(entriesOf(m).isApprox(rotation.matrix(), 1e-12)) << i;
  }
  TransMatLoadIdentity(m);
  EXPECT_EQ(entriesOf(m), Eigen::Matrix4d::Identity());
  TransMatFree(&m);
  EXPECT_EQ(m, nullptr);
}

TEST(MathExports, AngleTables) {
  struct Norm {
    // A tolerance of 0 asks for the exact double. 360.000000001 cannot be stored exactly, so what
    // remains after taking off 360 carries a rounding error and needs 1e-12.
    double angle, normalised, tolerance;
  } const norms[] = {
      {360, 0, 0},
      {1080, 0, 0},
      {-90, 270, 0},
      {720.5, 0.5, 0},
      {360.000000001, 1e-9, 1e-12},
      {359.999999999, 359.999999999, 0},
  };
  for (const Norm& c : norms) EXPECT_NEAR(AngleNorm(c.angle), c.normalised, c.tolerance) << c.angle;

  struct Sweep {
    double start, end, wantStart, wantEnd;
  } const sweeps[] = {{90, 90, 90, 450}, {350, 10, 350, 370}};
  // The end is brought above the start: 350 to 10 becomes 350 to 370, and equal angles mean a full
  // turn, 90 to 450.
  for (const Sweep& c : sweeps) {
    double start = c.start, end = c.end;
    AngleNorm2(&start, &end);
    EXPECT_EQ(start, c.wantStart);
    EXPECT_EQ(end, c.wantEnd);
  }
  AngleNorm2(nullptr, nullptr);

  // Angles are compared as directions, so 0 and 360 agree, while a difference of 1e-6 already
  // counts.
  EXPECT_TRUE(AngleEqual(0, 360));
  EXPECT_FALSE(AngleEqual(0, 359.999999));
  // A difference of 0.9e-8 passes as equal, whereas 1e-8 is no longer zero.
  EXPECT_TRUE(ValIsEqual(1, 1 + 0.9e-8));
  EXPECT_FALSE(ValIsZero(1e-8));

  const TCADVec3 a{0, 0, 0}, b{10, 0, 0}, beyond{10 + 1e-7, 0, 0};
  EXPECT_TRUE(PointOnLine3(&a, &b, &b)) << "the end point";
  EXPECT_FALSE(PointOnLine3(&a, &b, &beyond)) << "just beyond the end";
}

TEST(MathExports, ScalingAboutTheOriginOfEachAxis) {
  struct Case {
    TCADVec3 origin, factors, translation;
  } const cases[] = {
      {{10, 0, 0}, {2, 3, 4}, {-10, 0, 0}},
      // Off the x axis each row takes its own factor.
      {{10, 20, 30}, {2, 3, 4}, {-10, -40, -90}},
  };
  for (const Case& c : cases) {
    TTransMatHandle m = TransMatCreate();
    TransMatTranslate(m, &c.origin);
    // Scaling keeps the point set by the translation in place, so each axis gets origin * (1 -
    // factor): 10 * (1 - 2) = -10, 20 * (1 - 3) = -40 and 30 * (1 - 4) = -90.
    TransMatScale(m, &c.factors);
    Eigen::Matrix4d want = Eigen::Matrix4d::Identity();
    want.diagonal().head<3>() = eigen(c.factors);
    want.block<3, 1>(0, 3) = eigen(c.translation);
    EXPECT_EQ(entriesOf(m), want);
    TransMatFree(&m);
  }
}

TEST(MathExports, SingularMatricesDoNotInvert) {
  struct Case {
    // The same factor on all three axes makes the determinant its cube: 1e-3 gives 1e-9, which
    // must still count as invertible.
    double factor;
    bool inverts;
  } const cases[] = {{0, false}, {1e-3, true}, {1e3, true}};
  for (const Case& c : cases) {
    TTransMatHandle m = TransMatCreate();
    const TCADVec3 origin{1, 2, 3}, s{c.factor, c.factor, c.factor}, v{1, 2, 3};
    TransMatTranslate(m, &origin);
    TransMatScale(m, &s);
    // A copy of the entries, needed because the inversion overwrites the matrix.
    const Eigen::Matrix4d before = entriesOf(m);
    EXPECT_EQ(TransMatInvert(m), c.inverts) << c.factor;
    if (c.inverts) {
      EXPECT_TRUE((entriesOf(m) * before).isApprox(Eigen::Matrix4d::Identity(), 1e-12)) << c.factor;
      // The vector is multiplied without the translation, so the inverse simply divides it by the
      // factor.
      EXPECT_TRUE(near(eigen(TransMatMultVec(m, &v, true)), eigen(v) / c.factor)) << c.factor;
    } else {
      EXPECT_EQ(entriesOf(m), before) << "unchanged";
    }
    TransMatFree(&m);
  }
}

TEST(MathExports, HandlesThatAreNoLiveMatrixChangeNothing) {
  TTransMatHandle freed = TransMatCreate();
  // Keeps the old address, as TransMatFree nulls the variable it is given.
  TTransMatHandle copy = freed;
  TransMatFree(&freed);
  // As large as a matrix of 16 doubles, so writes to any entry would land in it and be seen after
  // the loop.
  double madeUp[16] = {};
  for (TTransMatHandle handle : {TTransMatHandle{}, copy, reinterpret_cast<TTransMatHandle>(madeUp)}) {
    const TCADVec3 v{1, 2, 3}, s{2, 2, 2};
    EXPECT_FALSE(TransMatInvert(handle));
    // A vector result has no failure value; the input comes back instead.
    const TCADVec3 same = TransMatMultVec(handle, &v, true);
    EXPECT_EQ(eigen(same), eigen(v));
    TransMatScale(handle, &s);
    TransMatTranslate(handle, &s);
    TransMatSetOrtho(handle, &v, &v, &v, &v);
    TransMatRotateZ(handle, 30);
    TransMatLoadIdentity(handle);
    TTransMatHandle variable = handle;
    TransMatFree(&variable);
    // A caller can tell the refusal from a real free, which sets the variable to null.
    EXPECT_EQ(variable, handle) << "not freed, not nulled";
  }
  for (double entry : madeUp) EXPECT_EQ(entry, 0);
  TransMatFree(nullptr);
}

}  // namespace
