#include "crs/math/MapMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MapMathTest, AngleUnits) {
  EXPECT_DOUBLE_EQ(MapMath::degToRad(180.0), M_PI);
  EXPECT_DOUBLE_EQ(MapMath::radToDeg(M_PI / 2), 90.0);
  // A negative part makes the whole angle negative.
  EXPECT_DOUBLE_EQ(MapMath::dmsToDeg(-17, 40, 0), -(17.0 + 40.0 / 60.0));
  EXPECT_DOUBLE_EQ(MapMath::dmsToDeg(7, 26, 22.5), 7.0 + 26.0 / 60.0 + 22.5 / 3600.0);
  EXPECT_DOUBLE_EQ(MapMath::dmsToRad(0, 0, -3600), -MapMath::degToRad(1.0));
}

TEST(MapMathTest, NormalizeLongitude) {
  struct Case {
    double in, out;
  } cases[] = {
      {M_PI + 4.4e-16, M_PI}, {-M_PI - 4.4e-16, -M_PI}, {4.0, 4.0 - 2 * M_PI}, {-4.0, -4.0 + 2 * M_PI}, {1.0, 1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(MapMath::normalizeLongitude(c.in), c.out) << c.in;
}

TEST(MapMathTest, NormalizeLatitudeReflectsOverThePole) {
  struct Case {
    double inDeg, outDeg;
  } cases[] = {{100, 80}, {-100, -80}, {45, 45}, {190, -10}, {270, -90}, {-270, 90}, {90, 90}, {360, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(MapMath::radToDeg(MapMath::normalizeLatitude(MapMath::degToRad(c.inDeg))), c.outDeg, 1e-12) << c.inDeg;
}

TEST(MapMathTest, NormalizeAngle) {
  EXPECT_NEAR(MapMath::normalizeAngle(-1.0), 2 * M_PI - 1.0, 1e-15);
  EXPECT_NEAR(MapMath::normalizeAngle(7.0), 7.0 - 2 * M_PI, 1e-15);
}

TEST(MapMathTest, NonFiniteInputThrowsItsText) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    double (*function)(double);
    const wchar_t* text;
  } cases[] = {
      {MapMath::normalizeLatitude, L"MapMath::normalizeLatitudeERR201904080655: Infinite latitude"},
      {MapMath::normalizeLongitude, L"MapMath::normalizeLongitudeERR201904080654: Infinite longitude"},
      {MapMath::normalizeAngle, L"MapMath::normalizeAngleERR201904080653: Infinite angle"},
  };
  for (const Case& c : cases)
    for (double x : {inf, -inf, nan}) {
      try {
        c.function(x);
        ADD_FAILURE() << "no throw";
      } catch (const qorString& text) {
        EXPECT_EQ(text, qorString(c.text));
      }
    }
}

TEST(MapMathTest, Phi2InvertsTheConformalQuantity) {
  EXPECT_DOUBLE_EQ(MapMath::phi2(1.0, 0.08), 0.0);
  const double e = 0.0818191910428158;
  for (double deg = -85; deg <= 85; deg += 5) {
    const double phi = MapMath::degToRad(deg);
    EXPECT_NEAR(MapMath::phi2(MapMath::conformalTs(phi, std::sin(phi), e), e), phi, 1e-12) << deg;
  }
  try {
    MapMath::phi2(std::nan(""), e);
    ADD_FAILURE() << "no throw";
  } catch (const qorString& text) {
    EXPECT_EQ(text, qorString(L"MapMath::phi2ERR201904080658:"));
  }
}

// The fitted series returns the latitude of the forward's ts to rounding, on the
// Earth's ellipsoids and a near sphere; a far flatter one takes phi2 and its
// tolerance; the ends and not-a-number behave as phi2.
TEST(MapMathTest, LatitudeOfTsInvertsTheConformalQuantity) {
  const struct {
    double rf, tolerance;
  } cases[] = {{298.257222101, 1e-15}, {299.1528128, 1e-15}, {293.465, 1e-15}, {1e6, 1e-15}, {30, 1e-10}};
  for (const auto& c : cases) {
    const double f = 1 / c.rf, e = std::sqrt(2 * f - f * f);
    const MapMath::ConformalInverseSeries series = MapMath::conformalInverseSeries(e);
    double worst = 0;
    for (double deg = -89.95; deg < 90; deg += 0.1) {
      const double phi = MapMath::degToRad(deg);
      worst =
          std::fmax(worst, std::fabs(MapMath::latitudeOfTs(MapMath::conformalTs(phi, std::sin(phi), e), series) - phi));
    }
    EXPECT_LE(worst, c.tolerance) << c.rf;
    EXPECT_EQ(MapMath::latitudeOfTs(1.0, series), 0.0) << c.rf;
    EXPECT_NEAR(MapMath::latitudeOfTs(0.0, series), MapMath::HALF_PI, 1e-15) << c.rf;
    EXPECT_NEAR(MapMath::latitudeOfTs(1e200, series), -MapMath::HALF_PI, 1e-15) << c.rf;
    try {
      MapMath::latitudeOfTs(std::nan(""), series);
      ADD_FAILURE() << "no throw";
    } catch (const qorString& text) {
      EXPECT_EQ(text, qorString(L"MapMath::phi2ERR201904080658:"));
    }
  }
}

TEST(MapMathTest, MeridianArcAndItsInverse) {
  const double es = 0.00669438002290;
  const CRS::DoubleArray en = MapMath::meridianArcCoeffs(es);
  ASSERT_EQ(en.GetCount(), 5);
  // The quarter meridian of GRS 1980 is 10001965.729 m.
  EXPECT_NEAR(MapMath::meridianArc(M_PI / 2, 1.0, 0.0, en) * 6378137.0, 10001965.729, 1e-3);
  for (double deg = -89; deg <= 89; deg += 7) {
    const double phi = MapMath::degToRad(deg);
    const double arc = MapMath::meridianArc(phi, std::sin(phi), std::cos(phi), en);
    EXPECT_NEAR(MapMath::meridianArcInverse(arc, es, en), phi, 1e-12) << deg;
  }
}

// The footpoint latitude without iteration meets the iterated inverse of the same
// arc to a few units of the last place, from the equator through the pole and
// beyond, on flat and round ellipsoids, and brings the sine, cosine, secant and root
// of its own latitude.
TEST(MapMathTest, FootpointLatitudeMeetsTheIteratedInverse) {
  // The last, far flatter than the Earth, takes the longer angle sum; there the series
  // itself is not meant to meet the iteration.
  const double reciprocalFlattenings[] = {298.257222101, 299.1528128, 294.9786982, 297.0, 293.465, 1e6, 30.0};
  for (double rf : reciprocalFlattenings) {
    const double f = 1.0 / rf, es = 2 * f - f * f;
    const CRS::DoubleArray en = MapMath::meridianArcCoeffs(es);
    const MapMath::MeridianArcInverseSeries series = MapMath::meridianArcInverseSeries(es, &en[0]);
    // The Earth's ellipsoids take the fitted factors of sine, cosine, secant and root.
    EXPECT_TRUE(series.factorsFitted || rf < 290 || rf > 300) << rf;
    double worst = 0.0;
    for (double mu = -3.2; mu <= 3.2; mu += 1e-4) {
      const double arc = mu * en[0];
      const MapMath::Footpoint foot = MapMath::footpointLatitude(arc, series);
      const double phi = MapMath::meridianArcInverse(arc, es, en);
      worst = std::fmax(worst, std::fabs(foot.phi - phi));
      ASSERT_NEAR(foot.sinPhi, std::sin(foot.phi), 5e-16) << rf << " " << mu;
      ASSERT_NEAR(foot.cosPhi, std::cos(foot.phi), 5e-16) << rf << " " << mu;
      ASSERT_NEAR(foot.root, std::sqrt(1.0 - es * foot.sinPhi * foot.sinPhi), 3e-16) << rf << " " << mu;
      ASSERT_NEAR(foot.recipCosPhi * foot.cosPhi, 1.0, 3e-16) << rf << " " << mu;
    }
    if (rf < 100) continue;
    EXPECT_LE(worst, 1.5e-15) << rf;
  }
  const double es = 0.00669438002290;
  const CRS::DoubleArray en = MapMath::meridianArcCoeffs(es);
  const MapMath::MeridianArcInverseSeries series = MapMath::meridianArcInverseSeries(es, &en[0]);
  for (double arc : {std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_TRUE(std::isnan(MapMath::footpointLatitude(arc, series).phi)) << arc;
}

TEST(MapMathTest, AuthalicLatitude) {
  const double es = 0.00669438002290, e = std::sqrt(es);
  const CRS::DoubleArray apa = MapMath::authalicCoeffs(es);
  ASSERT_EQ(apa.GetCount(), 3);
  const double qp = MapMath::authalicQ(1.0, e, 1.0 - es);
  for (double deg = -80; deg <= 80; deg += 20) {
    const double phi = MapMath::degToRad(deg);
    const double beta = std::asin(MapMath::authalicQ(std::sin(phi), e, 1.0 - es) / qp);
    EXPECT_NEAR(MapMath::authalicToGeodeticLat(beta, apa), phi, 1e-9) << deg;
  }
  EXPECT_DOUBLE_EQ(MapMath::authalicQ(0.5, 0.0, 1.0), 1.0);
}

TEST(MapMathTest, ClampedFunctions) {
  EXPECT_DOUBLE_EQ(MapMath::asinClamped(1.5), M_PI / 2);
  EXPECT_DOUBLE_EQ(MapMath::asinClamped(-1.5), -M_PI / 2);
  EXPECT_DOUBLE_EQ(MapMath::acosClamped(-2.0), M_PI);
  EXPECT_DOUBLE_EQ(MapMath::acosClamped(2.0), 0.0);
  EXPECT_DOUBLE_EQ(MapMath::asinTolerant(1.000000000000005), M_PI / 2);
  EXPECT_TRUE(std::isnan(MapMath::asinTolerant(1.0001)));
  EXPECT_DOUBLE_EQ(MapMath::atan2Zero(1e-60, -1e-60), 0.0);
  EXPECT_DOUBLE_EQ(MapMath::sqrtClamped(-4.0), 0.0);
  EXPECT_DOUBLE_EQ(MapMath::hypotScaled(3.0, -4.0), 5.0);
  EXPECT_DOUBLE_EQ(MapMath::hypotScaled(0.0, -4.0), 4.0);
  EXPECT_DOUBLE_EQ(MapMath::fraction(-2.75), -0.75);
  EXPECT_DOUBLE_EQ(MapMath::wrapLongitude(3.0 * M_PI / 2), -M_PI / 2);
  EXPECT_NEAR(MapMath::longitudeGap(MapMath::degToRad(170), MapMath::degToRad(-170)), MapMath::degToRad(20), 1e-15);
}

TEST(MapMathTest, SphericalGeometry) {
  // A quarter of the equator, and due east along it.
  EXPECT_NEAR(MapMath::greatCircleAngle(0, 0, M_PI / 2, 0), M_PI / 2, 1e-15);
  EXPECT_NEAR(MapMath::initialAzimuth(0, 0, M_PI / 2, 0), M_PI / 2, 1e-15);
  const double f = 1 / 298.257223563, phi = 0.7;
  EXPECT_NEAR(MapMath::geocentricToGeodeticLat(MapMath::geodeticToGeocentricLat(phi, f), f), phi, 1e-15);
}

TEST(MapMathTest, SegmentsCross) {
  using P = MapMath::Point2D;
  struct Case {
    P a1, a2, b1, b2;
    int result;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, MapMath::SEGMENTS_CROSS},
      {{0, 0}, {1, 1}, {3, 0}, {3, 5}, MapMath::SEGMENTS_APART},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, MapMath::SEGMENTS_APART},
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, MapMath::SEGMENTS_PARALLEL},
      {{0, 0}, {2, 0}, {1, 0}, {1, 3}, MapMath::SEGMENTS_CROSS},
  };
  for (const Case& c : cases) EXPECT_EQ(MapMath::segmentsCross(c.a1, c.a2, c.b1, c.b2), c.result);
}

TEST(MapMathTest, RoundToNiceNumber) {
  struct Case {
    double x;
    bool closest;
    double result;
  } cases[] = {{1.4, true, 1},  {2.9, true, 2},  {6.9, true, 5},  {7.5, true, 10},  {0.034, true, 0.05},
               {1.4, false, 2}, {2.0, false, 2}, {4.1, false, 5}, {5.5, false, 10}, {340, false, 500}};
  for (const Case& c : cases) EXPECT_NEAR(MapMath::roundToNiceNumber(c.x, c.closest), c.result, 1e-12) << c.x;
}

TEST(MapMathTest, ComplexPolynomialWithDerivative) {
  // z * (1 + 2z) at z = i: i * (1 + 2i) = -2 + i; derivative 1 + 4z = 1 + 4i.
  const CRS::DoubleArray z = CRS::makeResult(0.0, 1.0);
  const CRS::DoubleArray coefficients[] = {CRS::makeResult(1.0, 0.0), CRS::makeResult(2.0, 0.0)};
  const CRS::DoubleArray value = MapMath::complexPolynomial(z, coefficients, 2);
  EXPECT_DOUBLE_EQ(value[0], -2.0);
  EXPECT_DOUBLE_EQ(value[1], 1.0);
  CRS::DoubleArray derivative;
  const CRS::DoubleArray same = MapMath::complexPolynomialDeriv(z, coefficients, 2, derivative);
  EXPECT_DOUBLE_EQ(same[0], -2.0);
  EXPECT_DOUBLE_EQ(derivative[0], 1.0);
  EXPECT_DOUBLE_EQ(derivative[1], 4.0);
}

}  // namespace

// The fast forms of the elementary functions the projections use agree with the
// library's to the last bit or two over the ranges they serve, and hand the rest to it.
TEST(MapMathTest, FastElementaryFunctionsAgreeWithTheLibrary) {
  struct Range {
    double from, to, step;
  } ranges[] = {{-7, 7, 1e-4}, {-1e5, 1e5, 0.37}, {-1e-6, 1e-6, 1e-9}};
  for (const Range& r : ranges)
    for (double x = r.from; x <= r.to; x += r.step) {
      double s, c;
      MapMath::sinCos(x, s, c);
      ASSERT_NEAR(s, std::sin(x), 2.5e-16) << x;
      ASSERT_NEAR(c, std::cos(x), 2.5e-16) << x;
    }
  for (int k = -64; k <= 64; ++k)  // the quadrant boundaries
    for (double offset : {-1e-12, 0.0, 1e-12}) {
      const double x = k * M_PI / 4 + offset;
      double s, c;
      MapMath::sinCos(x, s, c);
      EXPECT_NEAR(s, std::sin(x), 2.5e-16) << x;
      EXPECT_NEAR(c, std::cos(x), 2.5e-16) << x;
    }
  for (double x : {2e5, -1e9, std::numeric_limits<double>::infinity(), std::nan("")}) {
    double s, c;
    MapMath::sinCos(x, s, c);
    EXPECT_EQ(std::isnan(s), std::isnan(std::sin(x))) << x;
    if (!std::isnan(s)) {
      EXPECT_EQ(s, std::sin(x)) << x;
    }
  }
  for (double x = -0.999; x <= 0.999; x += 1e-4) {
    ASSERT_NEAR(MapMath::atanhSmall(x), std::atanh(x), 2.5e-16 * std::fmax(1.0, std::fabs(std::atanh(x)))) << x;
    ASSERT_NEAR(MapMath::atanhByLog(x), std::atanh(x), 4.5e-16 * std::fmax(1.0, std::fabs(std::atanh(x)))) << x;
  }
  for (double x = -0.1; x <= 0.1; x += 1e-5) ASSERT_NEAR(MapMath::atanhSmall(x), std::atanh(x), 3e-17) << x;
  // The arc sine's series on both sides of its hand-over at 0.1, the library beyond.
  for (double x = -0.2; x <= 0.2; x += 1e-5) ASSERT_NEAR(MapMath::asinSmall(x), std::asin(x), 3e-17) << x;
  for (double x : {-1.0, -0.5, 0.7, 1.0}) EXPECT_EQ(MapMath::asinSmall(x), std::asin(x)) << x;
  EXPECT_EQ(MapMath::atanhByLog(1.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(MapMath::atanhByLog(-1.0), -std::numeric_limits<double>::infinity());
  // The angle sum over small and larger steps.
  for (double phi = -1.5; phi <= 1.5; phi += 0.1)
    for (double d : {1e-13, 8e-8, -3e-7, 2.5e-3, -0.049, 0.3}) {
      double s = std::sin(phi), c = std::cos(phi);
      MapMath::addToAngle(phi, d, s, c);
      EXPECT_NEAR(s, std::sin(phi + d), 3e-16) << phi << " " << d;
      EXPECT_NEAR(c, std::cos(phi + d), 3e-16) << phi << " " << d;
    }
}

// The fast arc tangent of two sides keeps to the library's within three units of
// the last place of the angle (one above 0.1) in every octant, at the steps of its
// table and their midpoints, on the axes and at the diagonals, and gives the
// library's answer, signed zeros and pi included, where it hands over.
TEST(MapMathTest, FastArcTangentOfTwoSidesAgreesWithTheLibrary) {
  const auto ulp = [](double v) { return std::nextafter(std::fabs(v), INFINITY) - std::fabs(v); };
  const auto expectClose = [&](double y, double x) {
    const double fast = MapMath::atan2Fast(y, x), library = std::atan2(y, x);
    ASSERT_LE(std::fabs(fast - library), (std::fabs(library) > 0.1 ? 1.0 : 3.0) * ulp(library)) << y << " " << x;
  };
  for (double angle = -M_PI; angle <= M_PI; angle += 1e-4)
    for (double radius : {1e-300, 2.5e-3, 1.0, 6.4e6, 1e300}) expectClose(radius * std::sin(angle), radius * std::cos(angle));
  for (int k = 0; k <= 128; ++k)  // the table's steps k/64 and the midpoints between them
    for (double offset : {-1e-15, 0.0, 1e-15})
      for (int octant = 0; octant < 8; ++octant) {
        const double t = std::fmax(0.0, k / 128.0 + offset);
        const double small = (octant & 1 ? -t : t), large = (octant & 2 ? -1.0 : 1.0);
        if (octant & 4)
          expectClose(large, small);
        else
          expectClose(small, large);
      }
  const double inf = std::numeric_limits<double>::infinity(), tiny = std::numeric_limits<double>::denorm_min();
  const double handed[][2] = {{0.0, 1.0},   {-0.0, 1.0}, {0.0, -1.0}, {-0.0, -1.0}, {1.0, 0.0},  {1.0, -0.0},
                              {-1.0, -0.0}, {0.0, 0.0},  {-0.0, -0.0}, {tiny, 1.0}, {1.0, tiny}, {1e308, -1e-308},
                              {inf, 1.0},   {1.0, -inf}, {-inf, -inf}, {std::nan(""), 1.0}, {1.0, std::nan("")}};
  for (const auto& side : handed) {
    const double fast = MapMath::atan2Fast(side[0], side[1]), library = std::atan2(side[0], side[1]);
    EXPECT_EQ(std::isnan(fast), std::isnan(library)) << side[0] << " " << side[1];
    if (!std::isnan(library)) {
      EXPECT_EQ(fast, library) << side[0] << " " << side[1];
      EXPECT_EQ(std::signbit(fast), std::signbit(library)) << side[0] << " " << side[1];
    }
  }
}
