// Pass points (system 3) and six parameters (system 4), through the exports'
// free functions: the worked fits, the refusals and the parameter sense.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geotrans/GeoTrans.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The raw pointer from the factory is owned from here on, so each test frees its run even when an
// assertion leaves early.
std::unique_ptr<TGeoTrans> makeRun(int system) {
  return std::unique_ptr<TGeoTrans>(CreateGeoTrans(nullptr, system, qorString()));
}

CRS::DoubleArray values(std::initializer_list<double> list) {
  CRS::DoubleArray array;
  for (double v : list) array.Add(v);
  return array;
}

// Shifts, scales and the two axis angles, in the argument order of the exported functions. The
// angles are in degrees.
struct Params {
  double tx, ty, mx, my, rx, ry;
};

// Answers false while the run has no accepted fit.
bool readPassParams(TGeoTrans* run, Params& p) {
  return GetPassPointParams(run, &p.tx, &p.ty, &p.mx, &p.my, &p.rx, &p.ry);
}

TEST(PassPoints, WorkedFitsGiveTheirParameters) {
  // The source points are (0,0), (1,0) and (0,1), so the parameters can be read off the targets.
  // In the first case the origin goes to (10,20), the x unit becomes (2,0) and the y unit (0,3):
  // shifts 10 and 20, scales 2 and 3. In the second the x unit becomes (0,1) and the y unit
  // (-1,0): both axes turn by 90 degrees at scale 1.
  struct Case {
    const char* name;
    std::initializer_list<double> targetX, targetY;
    Params expected;
  } cases[] = {
      {"scaled and moved", {10, 12, 10}, {20, 20, 23}, {10, 20, 2, 3, 0, 0}},
      {"quarter turn", {0, 0, -1}, {0, 1, 0}, {0, 0, 1, 1, 90, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = makeRun(gtPassPoints);
    ASSERT_TRUE(SetPassPointsAndCalc(run.get(), values({0, 1, 0}), values({0, 0, 1}), values(c.targetX),
                                     values(c.targetY), 3));
    Params p{};
    ASSERT_TRUE(readPassParams(run.get(), p));
    EXPECT_NEAR(p.tx, c.expected.tx, 1e-9);
    EXPECT_NEAR(p.ty, c.expected.ty, 1e-9);
    EXPECT_NEAR(p.mx, c.expected.mx, 1e-9);
    EXPECT_NEAR(p.my, c.expected.my, 1e-9);
    EXPECT_NEAR(p.rx, c.expected.rx, 1e-9);
    EXPECT_NEAR(p.ry, c.expected.ry, 1e-9);
    // Three points give six equations for six unknowns, so the fit is exact and no residual
    // remains.
    CRS::DoubleArray rx, ry;
    ASSERT_TRUE(GetPassPointResiduals(run.get(), rx, ry));
    ASSERT_EQ(rx.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(rx[i], 0.0, 1e-9);
      EXPECT_NEAR(ry[i], 0.0, 1e-9);
    }
    // The mean of both scales, rounded to two decimals: for 2 and 3, 5 * 50 = 250, divided by 100
    // gives 2.5.
    EXPECT_NEAR(run->GetMeanScale(), std::round((c.expected.mx + c.expected.my) * 50) / 100, 1e-12);
  }
}

// Pass points that coincide or lie on one line leave the fit open: refused
// with the reason, and a fit before them stays in force.
TEST(PassPoints, PointsThatDetermineNoFitAreRefused) {
  // Two equal points among three leave only two places, which always lie on one line. In the last
  // case the coordinates run into millions, where rounding in sums of products can keep a
  // determinant from being exactly zero.
  struct Case {
    const char* what;
    std::initializer_list<double> sourceX, sourceY, targetX, targetY;
  } cases[] = {
      {"three identical pairs", {5, 5, 5}, {7, 7, 7}, {9, 9, 9}, {11, 11, 11}},
      {"four collinear pairs", {0, 1, 2, 3}, {0, 1, 2, 3}, {10, 11, 12, 13}, {0, 1, 2, 3}},
      {"two of three identical", {0, 0, 4}, {0, 0, 3}, {1, 1, 5}, {1, 1, 4}},
      {"on one line far from the origin", {3500000, 3500100, 3500200}, {5540000, 5540050, 5540100},
       {10, 20, 30}, {0, 5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = makeRun(gtPassPoints);
    // An accepted fit comes first, so that there is something for the refused call to leave in
    // force.
    ASSERT_TRUE(SetPassPointsAndCalc(run.get(), values({0, 1, 0}), values({0, 0, 1}), values({10, 12, 10}),
                                     values({20, 20, 23}), 3));
    EXPECT_FALSE(SetPassPointsAndCalc(run.get(), values(c.sourceX), values(c.sourceY), values(c.targetX),
                                      values(c.targetY), 3));
    EXPECT_EQ(run->GetLastError(),
              L"Die Passpunkte bestimmen keine Transformation: sie fallen zusammen oder liegen auf einer Geraden.");
    CRS::DoubleArray rx, ry;
    // The residuals are gone after a refusal although the parameters stay, so the two getters can
    // answer differently for the same run.
    EXPECT_FALSE(GetPassPointResiduals(run.get(), rx, ry));
    Params p{};
    ASSERT_TRUE(readPassParams(run.get(), p));
    EXPECT_NEAR(p.mx, 2, 1e-9) << "the earlier fit";
    EXPECT_NEAR(p.my, 3, 1e-9);
  }
}

TEST(PassPoints, RefusedComputationsKeepTheEarlierFit) {
  auto run = makeRun(gtPassPoints);
  // Two points: refused on a fresh run, nothing to transform with.
  EXPECT_FALSE(SetPassPointsAndCalc(run.get(), values({0, 1}), values({0, 0}), values({5, 6}), values({5, 5}), 3));
  Params p{};
  // No earlier fit exists here, so neither parameters nor a transformation are available.
  EXPECT_FALSE(readPassParams(run.get(), p));
  double x = 1.0, y = 1.0;
  EXPECT_FALSE(run->TransformPoint(x, y, false));

  // Four points with residuals, then two: the four's fit stays in force.
  ASSERT_TRUE(SetPassPointsAndCalc(run.get(), values({0, 10, 0, 10}), values({0, 0, 10, 10}),
                                   values({100, 110.01, 100, 110}), values({200, 200, 210.02, 210}), 3));
  Params four{};
  ASSERT_TRUE(readPassParams(run.get(), four));
  // The point is transformed before the refusal and again after it. The result depends on the
  // residuals as well as on the parameters, so it also shows whether the data of the correction
  // survived.
  double fx = 5.0, fy = 5.0;
  ASSERT_TRUE(run->TransformPoint(fx, fy, false));
  EXPECT_FALSE(SetPassPointsAndCalc(run.get(), values({0, 1}), values({0, 0}), values({5, 6}), values({5, 5}), 3));
  Params after{};
  ASSERT_TRUE(readPassParams(run.get(), after));
  // Compared exactly, since a refused call must not compute the fit anew.
  EXPECT_EQ(after.tx, four.tx);
  EXPECT_EQ(after.mx, four.mx);
  EXPECT_EQ(after.rx, four.rx);
  double gx = 5.0, gy = 5.0;
  ASSERT_TRUE(run->TransformPoint(gx, gy, false));
  EXPECT_EQ(gx, fx);
  EXPECT_EQ(gy, fy);

  // Unequal counts are refused as well.
  EXPECT_FALSE(SetPassPointsAndCalc(run.get(), values({0, 1, 0}), values({0, 0, 1}), values({1, 2, 3}),
                                    values({1, 2}), 3));
  // The wrong system stores the points and computes nothing.
  auto six = makeRun(gtSixParams);
  EXPECT_FALSE(SetPassPointsAndCalc(six.get(), values({0, 1, 0}), values({0, 0, 1}), values({1, 2, 1}),
                                    values({1, 1, 2}), 3));
  // The points are kept although the call answered false, so false does not mean that the run is
  // unchanged.
  EXPECT_EQ(six->passSourceX.GetCount(), 3);
  EXPECT_FALSE(SetPassPointsAndCalc(nullptr, values({0, 1, 0}), values({0, 0, 1}), values({1, 2, 1}),
                                    values({1, 1, 2}), 3));
}

TEST(PassPoints, CorrectionPullsPassPointsOntoTheirTargets) {
  // Four points at least a unit apart, not an exact affine image.
  const std::vector<double> sx{0, 10, 0, 10}, sy{0, 0, 10, 10};
  // The first three pairs alone would send (10,10) to (110.01, 210.02), but the target is (110,
  // 210). No affine image meets all four, so residuals remain.
  const std::vector<double> tx{100, 110.01, 100, 110}, ty{200, 200, 210.02, 210};
  // The code selects the exponent of the distance weights in the correction; the pass points are
  // the same for both runs.
  auto make = [&](std::uint8_t code) {
    auto run = makeRun(gtPassPoints);
    EXPECT_TRUE(SetPassPointsAndCalc(run.get(), values({sx[0], sx[1], sx[2], sx[3]}),
                                     values({sy[0], sy[1], sy[2], sy[3]}), values({tx[0], tx[1], tx[2], tx[3]}),
                                     values({ty[0], ty[1], ty[2], ty[3]}), code));
    return run;
  };
  auto run = make(3);
  // At a pass point its own residual has to count alone, although the distance there is zero;
  // otherwise the result would miss the target by a share of the other residuals.
  for (int i = 0; i < 4; ++i) {
    double x = sx[i], y = sy[i];
    ASSERT_TRUE(run->TransformPoint(x, y, false));
    EXPECT_NEAR(x, tx[i], 1e-9) << i;
    EXPECT_NEAR(y, ty[i], 1e-9) << i;
  }
  // Exponent code 0: every point weighs the same, the mean residual is zero,
  // the step gives the affine image.
  auto plain = make(0);
  Params p{};
  ASSERT_TRUE(readPassParams(plain.get(), p));
  // The getter answers in degrees, the functions of <cmath> take radians.
  const double rx = p.rx * kPi / 180, ry = p.ry * kPi / 180;
  double x = sx[1], y = sy[1];
  ASSERT_TRUE(plain->TransformPoint(x, y, false));
  // Each axis has its own scale and angle: x takes mx and rx, y takes my and ry. Point 1 is
  // (10,0), so only the x axis contributes here.
  EXPECT_NEAR(x, p.tx + p.mx * std::cos(rx) * sx[1] - p.my * std::sin(ry) * sy[1], 1e-9);
  EXPECT_NEAR(y, p.ty + p.mx * std::sin(rx) * sx[1] + p.my * std::cos(ry) * sy[1], 1e-9);
  // The misfit of 0.01 in x spreads evenly over the four corners, so the affine image lies about
  // 0.0025 from the target, well above the limit.
  EXPECT_GT(std::abs(x - tx[1]), 1e-4) << "the affine image misses the target by its residual";
}

TEST(SixParams, SetMapsAndReadsBack) {
  auto run = makeRun(gtSixParams);
  // Filled with nines, so the zeros below must have been written by the call. It answers true
  // although nothing has been set yet.
  Params p{9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(GetSixParams(run.get(), &p.tx, &p.ty, &p.mx, &p.my, &p.rx, &p.ry));
  EXPECT_EQ(p.tx, 0.0);
  EXPECT_EQ(p.mx, 0.0);
  EXPECT_EQ(p.rx, 0.0) << "never set: six zeros";

  // With both angles at 30 degrees and scales of 1 this is a plain rotation: (1,0) goes to about
  // (100.866, 200.5).
  ASSERT_TRUE(SetSixParams(run.get(), 100, 200, 1, 1, 30, 30));
  double x = 1.0, y = 0.0;
  ASSERT_TRUE(run->TransformPoint(x, y, false));
  EXPECT_NEAR(x, 100 + std::cos(kPi / 6), 1e-12);
  EXPECT_NEAR(y, 200 + std::sin(kPi / 6), 1e-12);
  ASSERT_TRUE(GetSixParams(run.get(), &p.tx, &p.ty, &p.mx, &p.my, &p.rx, &p.ry));
  EXPECT_EQ(p.tx, 100.0);
  EXPECT_EQ(p.ty, 200.0);
  EXPECT_EQ(p.mx, 1.0);
  EXPECT_EQ(p.my, 1.0);
  EXPECT_NEAR(p.rx, 30.0, 1e-12);
  EXPECT_NEAR(p.ry, 30.0, 1e-12);
  // Starts from the forward result still held in x and y.
  ASSERT_TRUE(run->TransformPoint(x, y, true));
  EXPECT_NEAR(x, 1.0, 1e-12);
  EXPECT_NEAR(y, 0.0, 1e-12);

  // A system-3 run takes no six parameters and answers true; it has none to read.
  auto pass = makeRun(gtPassPoints);
  // True here does not mean that the values were taken: paramsValid stays false, and the getter
  // below refuses.
  EXPECT_TRUE(SetSixParams(pass.get(), 1, 2, 3, 4, 5, 6));
  EXPECT_FALSE(pass->paramsValid);
  Params kept{7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(GetSixParams(pass.get(), &kept.tx, &kept.ty, &kept.mx, &kept.my, &kept.rx, &kept.ry));
  // A refused read leaves the caller's variables untouched.
  EXPECT_EQ(kept.tx, 7.0);
  EXPECT_EQ(kept.ry, 7.0);
  EXPECT_FALSE(SetSixParams(nullptr, 1, 2, 3, 4, 5, 6));
  EXPECT_FALSE(GetSixParams(nullptr, &kept.tx, &kept.ty, &kept.mx, &kept.my, &kept.rx, &kept.ry));
}

TEST(SixParams, SingularParametersAreRefusedAndStopTheRun) {
  // The determinant of the map is mx * my * cos(rx - ry). It vanishes when a scale is zero or the
  // angles differ by 90 degrees. In floating point that cosine is only nearly zero, so a
  // comparison with exact zero would let the last two cases through.
  struct Case {
    const char* name;
    Params params;
  } cases[] = {
      {"zero x scale", {1, 2, 0, 1, 0, 0}},
      {"zero y scale", {1, 2, 1, 0, 0, 0}},
      {"axes on one line", {1, 2, 1, 1, 0, 90}},
      {"axes on one line the other way", {1, 2, 1, 1, 90, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = makeRun(gtSixParams);
    // A valid set comes first, to show that a refused one replaces it. This is unlike the pass
    // points, where the earlier fit stays in force.
    ASSERT_TRUE(SetSixParams(run.get(), 10, 20, 1, 1, 0, 0));
    const Params& b = c.params;
    EXPECT_FALSE(SetSixParams(run.get(), b.tx, b.ty, b.mx, b.my, b.rx, b.ry));
    EXPECT_FALSE(run->paramsValid);
    // The refused values are what the run reports ...
    Params p{};
    ASSERT_TRUE(GetSixParams(run.get(), &p.tx, &p.ty, &p.mx, &p.my, &p.rx, &p.ry));
    EXPECT_EQ(p.tx, b.tx);
    EXPECT_EQ(p.mx, b.mx);
    EXPECT_EQ(p.my, b.my);
    EXPECT_NEAR(p.rx, b.rx, 1e-12);
    EXPECT_NEAR(p.ry, b.ry, 1e-12);
    // ... and nothing is transformed until an accepted set.
    for (bool inverse : {false, true}) {
      double x = 1.0, y = 1.0;
      EXPECT_FALSE(run->TransformPoint(x, y, inverse));
      EXPECT_EQ(x, 1.0);
      EXPECT_EQ(run->GetLastError(), "Koordinaten wurden nicht transformiert");
    }
    // The refusal is not final: the next accepted set makes the same run usable again. With angles
    // of zero and scales of 1 the result 10 + 1 is exact.
    ASSERT_TRUE(SetSixParams(run.get(), 10, 20, 1, 1, 0, 0));
    double x = 1.0, y = 1.0;
    EXPECT_TRUE(run->TransformPoint(x, y, false));
    EXPECT_EQ(x, 11.0);
  }
}

}  // namespace
