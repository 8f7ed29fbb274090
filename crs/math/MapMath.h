// Angle units, normalisation and the ellipsoid series the map projections are built on.
// Angles are radians everywhere; degrees appear only at the conversions named *Deg*.
#pragma once

#include <cfloat>
#include <cmath>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace MapMath {

constexpr double HALF_PI = 1.5707963267948966;
constexpr double QUARTER_PI = 0.7853981633974483;
constexpr double TWO_PI = 6.283185307179586;
constexpr double RAD_TO_DEG = 57.29577951308232;
constexpr double DEG_TO_RAD = 0.017453292519943295;

constexpr int PHI2_MAX_ITERATIONS = 15;
constexpr double PHI2_TOLERANCE = 1e-10;
constexpr int MERIDIAN_ARC_INVERSE_MAX_ITERATIONS = 10;
constexpr double MERIDIAN_ARC_INVERSE_TOLERANCE = 1e-11;

// Results of segmentsCross.
constexpr int SEGMENTS_APART = 0;
constexpr int SEGMENTS_CROSS = 1;
constexpr int SEGMENTS_PARALLEL = 2;

struct Point2D {
  double x = 0.0;
  double y = 0.0;
};

CRS_EXPORT double degToRad(double deg);
CRS_EXPORT double dmsToRad(double d, double m, double s);
double radToDeg(double rad);
double dmsToDeg(double d, double m, double s);

// Infinite or not-a-number input throws a qorString naming the function; so
// does an angle too large for its turns to be told apart (beyond about 4.5e5
// radians), which no subtraction of turns could bring into range.
double normalizeLatitude(double x);
double normalizeLongitudeWide(double x);
// Nearly every longitude a projection sees is already in range and returns at once.
inline double normalizeLongitude(double x) { return std::fabs(x) <= 3.0 ? x : normalizeLongitudeWide(x); }
double normalizeAngle(double x);
double wrapLongitude(double x);
// A projection's latitude and longitude as the normalisations test them: an
// angle whose turns cannot be told apart throws their text. The two failures throw the texts of
// normalizeLatitude and normalizeLongitude. (A latitude beyond a pole but
// within a few turns keeps the methods' own answer, as zone changes of far
// northings rely on.)
void checkLatitude(double phi);
void checkLongitude(double lam);
[[noreturn]] void failLatitude();
[[noreturn]] void failLongitude();

// Latitude from the conformal quantity ts; throws when 15 steps do not settle.
double phi2(double ts, double e);

namespace detail {

// x + x^3 (c0 + c1 x^2 + ... + c6 x^12), in parts that are ready together, not
// as one chain of products: the series stand beside a logarithm on the
// projections' critical path.
[[gnu::always_inline]] inline double oddSeries(double x, const double (&c)[7]) {
  const double x2 = x * x, x4 = x2 * x2, x8 = x4 * x4;
  const double low = (c[0] + x2 * c[1]) + x4 * (c[2] + x2 * c[3]);
  const double high = (c[4] + x2 * c[5]) + x4 * c[6];
  return x + (x * x2) * (low + x8 * high);
}

}  // namespace detail

// atanh x for the small arguments e sin(phi) of the Earth's ellipsoids: up to |x| = 0.1
// the series x + x^3/3 + ... + x^15/15, whose remainder stays below 1e-18 of x there;
// beyond, the library function.
inline double atanhSmall(double x) {
  if (std::fabs(x) > 0.1) return std::atanh(x);
  static constexpr double kTerms[7] = {1.0 / 3, 1.0 / 5, 1.0 / 7, 1.0 / 9, 1.0 / 11, 1.0 / 13, 1.0 / 15};
  return detail::oddSeries(x, kTerms);
}

// asin x by its series where |x| <= 0.1 (to within about 1e-18 relative,
// several times faster than the library's asin), the library's beyond.
inline double asinSmall(double x) {
  if (std::fabs(x) > 0.1) return std::asin(x);
  static constexpr double kTerms[7] = {1.0 / 6,     3.0 / 40,      5.0 / 112,    35.0 / 1152,
                                       63.0 / 2816, 231.0 / 13312, 143.0 / 10240};
  return detail::oddSeries(x, kTerms);
}

// atanh x as ln((1 + x) / (1 - x)) / 2, several times faster than the library's atanh;
// its rounding of about 1e-16 is absolute, which is what isometric latitudes need.
// Small arguments take the series.
inline double atanhByLog(double x) {
  if (std::fabs(x) <= 0.1) return atanhSmall(x);
  return 0.5 * std::log((1.0 + x) / (1.0 - x));
}

// The coefficients of the series of the geodetic latitude in the conformal one, to e^8.
struct ConformalLatitudeSeries {
  double a2 = 0.0, a4 = 0.0, a6 = 0.0, a8 = 0.0;
};
ConformalLatitudeSeries conformalLatitudeSeries(double e);
// The geodetic latitude of the conformal latitude chi (within about 1e-11), with its
// sine and cosine, from chi's own sine and cosine, which sinPhi and cosPhi bring in.
double geodeticOfConformal(double chi, const ConformalLatitudeSeries& series, double& sinPhi, double& cosPhi);

// The geodetic latitude of the conformal one as a series fitted at set-up, for the
// inverses that would otherwise iterate phi2: the coefficients of sin 2 chi times a
// polynomial in cos 2 chi, of degree 7; fitted says whether it met the forward to
// rounding (for ellipsoids far flatter than the Earth's it does not, and phi2 serves).
constexpr int CONFORMAL_INVERSE_TERMS = 8;
struct ConformalInverseSeries {
  double e = 0.0;
  bool fitted = false;
  double poly[CONFORMAL_INVERSE_TERMS] = {};
};
ConformalInverseSeries conformalInverseSeries(double e);
// phi2 (ts, e) without an iteration: chi = pi/2 - 2 atan ts, whose sine and cosine are
// (1 - ts^2) / (1 + ts^2) and 2 ts / (1 + ts^2), and the series. Within about 1e-16 of
// the latitude, closer than phi2's tolerance; not-a-number (phi2 throws), ts beyond
// 1e150 and an unfitted series take phi2.
inline double latitudeOfTs(double ts, const ConformalInverseSeries& series);
// The same series from the conformal latitude chi and its sine and cosine; the series
// must be fitted.
inline double latitudeOfConformal(double chi, double sinChi, double cosChi, const ConformalInverseSeries& series);

inline double conformalTs(double phi, double sinPhi, double e) {
  const double c = e * sinPhi;
  return std::tan(0.5 * (HALF_PI - phi)) / std::pow((1.0 - c) / (1.0 + c), 0.5 * e);
}

// ln of conformalTs, from the sine and cosine of the latitude, without the tangent and
// the power: ln(cos phi / (1 + sin phi)) + e atanh(e sin phi).
inline double logConformalTs(double sinPhi, double cosPhi, double e) {
  return std::log(cosPhi / (1.0 + sinPhi)) + e * atanhSmall(e * sinPhi);
}

inline double parallelRadiusRatio(double sinPhi, double cosPhi, double es) {
  return cosPhi / std::sqrt(1.0 - es * sinPhi * sinPhi);
}

// Five coefficients of the meridian arc on the unit semi-major axis.
CRS::DoubleArray meridianArcCoeffs(double es);

inline double meridianArc(double phi, double sinPhi, double cosPhi, const double* en) {
  cosPhi *= sinPhi;
  sinPhi *= sinPhi;
  return en[0] * phi - cosPhi * ((en[1] + sinPhi * en[2]) + (sinPhi * sinPhi) * (en[3] + sinPhi * en[4]));
}
double meridianArc(double phi, double sinPhi, double cosPhi, const CRS::DoubleArray& en);

// Returns the last approximation when ten steps do not reach the tolerance.
double meridianArcInverse(double arc, double es, const double* en);
double meridianArcInverse(double arc, double es, const CRS::DoubleArray& en);

// What meridianArcInverse derives from the ellipsoid alone: the coefficients of the
// footpoint series in the rectifying latitude and the factors of the Newton step, and
// the sine series of the inverse of this very arc that footpointLatitude sums (as
// the coefficients of a polynomial in cos 2 mu). For the Earth's ellipsoids the
// set-up also fits what the latitude brings as functions of mu: sin phi / sin mu,
// cos phi / cos mu and cos mu / cos phi, each less 1, and sqrt(1 - e^2 sin^2 phi),
// each even and of period pi in mu, so a polynomial in cos 2 mu; factorsFitted says
// whether they met the values to rounding (far flatter ellipsoids take the angle sum
// instead).
constexpr int FOOTPOINT_TERMS = 5;
constexpr int FOOTPOINT_FACTOR_TERMS = 8;
struct MeridianArcInverseSeries {
  double es = 0.0;
  double recipOneMinusEs = 0.0;
  double recipEn0 = 0.0;
  double f2 = 0.0, f4 = 0.0, f6 = 0.0, f8 = 0.0;
  double fitted[FOOTPOINT_TERMS] = {};
  bool factorsFitted = false;
  double sinFactor[FOOTPOINT_FACTOR_TERMS] = {}, cosFactor[FOOTPOINT_FACTOR_TERMS] = {},
         secFactor[FOOTPOINT_FACTOR_TERMS] = {}, root[FOOTPOINT_FACTOR_TERMS] = {};
};
MeridianArcInverseSeries meridianArcInverseSeries(double es, const double* en);
// meridianArcInverse with the series set up once, also giving what the transverse
// Mercator's inverse takes of the latitude: its sine and cosine (one sine and cosine
// in all instead of one per step), 1 / cos phi and sqrt(1 - e^2 sin^2 phi).
struct Footpoint {
  double phi = 0.0, sinPhi = 0.0, cosPhi = 1.0, recipCosPhi = 1.0, root = 1.0;
};
Footpoint meridianArcInverse(double arc, const MeridianArcInverseSeries& series, const double* en);
// The same latitude without an iteration: the rectifying latitude mu = arc / en[0]
// plus the fitted sine series in 2 mu, which meets the iterated inverse to a few units
// of the last place (the series' next term is below 1e-16 for every ellipsoid of the
// Earth).
inline Footpoint footpointLatitude(double arc, const MeridianArcInverseSeries& series);

namespace detail {

// The sine and cosine of k pi/64 for k = 0 ... 127, each the double nearest to the
// value: the quarter circle by the Taylor series in long double at compile time
// (its rest and rounding stay near 1e-19), the rest of the circle by symmetry.
struct SinCosTable {
  double sin[128] = {}, cos[128] = {};
};

constexpr SinCosTable makeSinCosTable() {
  constexpr long double PI_L = 3.14159265358979323846264338327950288L;
  SinCosTable table;
  for (int j = 0; j < 32; ++j) {
    const long double a = j * (PI_L / 64);
    long double s = 0, c = 0, sTerm = a, cTerm = 1;
    for (int n = 1; n < 40; n += 2) {  // the terms a^n / n! and a^(n - 1) / (n - 1)!
      s += sTerm;
      c += cTerm;
      sTerm *= -a * a / ((n + 1) * (n + 2));
      cTerm *= -a * a / (n * (n + 1));
    }
    const double sinA = static_cast<double>(s), cosA = static_cast<double>(c);
    const double sines[4] = {sinA, cosA, -sinA, -cosA}, cosines[4] = {cosA, -sinA, -cosA, sinA};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
      table.sin[32 * quadrant + j] = sines[quadrant];
      table.cos[32 * quadrant + j] = cosines[quadrant];
    }
  }
  return table;
}

inline constexpr SinCosTable SIN_COS_TABLE = makeSinCosTable();

}  // namespace detail

// sin x and cos x together, for |x| up to 1e5 (beyond, and for infinities and NaN, the
// library's): x less the nearest multiple k of pi/64 (pi/64 in two parts, so that k
// times the first is exact) leaves a remainder r of at most pi/128, whose sine and
// cosine the Taylor series to r^7 and r^6 give (their rests stay below 1e-17); the
// angle sum with the table's sine and cosine of k pi/64 gives those of x, the
// table's value first and the small rest added to it. The results lie within about
// one unit of the last place of the library's in a fraction of its time.
constexpr double SIN_COS_RANGE = 1e5;
// The same for |x| <= SIN_COS_RANGE only, for a caller that tested the range before
// and keeps the library's call out of its own path.
[[gnu::always_inline]] inline void sinCosInRange(double x, double& sinX, double& cosX) {
  constexpr double STEPS_PER_RADIAN = 20.371832715762604;  // 64 / pi
  constexpr double STEP_HIGH = 0x1.921fb54p-5;              // the leading 29 bits of pi/64
  constexpr double STEP_LOW = 0x1.10b4611a62633p-35;        // pi/64 less them
  constexpr double ROUND = 6755399441055744.0;              // 1.5 * 2^52: adding it rounds to an integer
  const double k = (x * STEPS_PER_RADIAN + ROUND) - ROUND;
  const double r = (x - k * STEP_HIGH) - k * STEP_LOW, z = r * r;
  // Each series in two parts that are ready together, not as one chain of products.
  const double rz = r * z, z2 = z * z;
  const double sinR = r + (rz * (-1.0 / 6) + (rz * z) * (1.0 / 120 + z * (-1.0 / 5040)));
  const double cosRLess1 = z * -0.5 + z2 * (1.0 / 24 + z * (-1.0 / 720));
  const auto index = static_cast<long long>(k) & 127;
  const double sinK = detail::SIN_COS_TABLE.sin[index], cosK = detail::SIN_COS_TABLE.cos[index];
  sinX = sinK + (sinK * cosRLess1 + cosK * sinR);
  cosX = cosK + (cosK * cosRLess1 - sinK * sinR);
}
inline void sinCos(double x, double& sinX, double& cosX) {
  if (!(std::fabs(x) <= SIN_COS_RANGE)) {
    sinX = std::sin(x);
    cosX = std::cos(x);
    return;
  }
  sinCosInRange(x, sinX, cosX);
}

namespace detail {

// The angles the octants of atan2 start from at the steps k/64 of the smaller
// side over the larger, k = 0 ... 64, each as the double nearest to it and the
// rest: atan(k/64), pi/2 - atan(k/64), pi - atan(k/64) and pi/2 + atan(k/64),
// from Euler's series of atan in long double at compile time (it converges as
// (x^2 / (1 + x^2))^n, at least as 2^-n).
struct AtanTable {
  double hi[4][65] = {}, lo[4][65] = {};
};

constexpr AtanTable makeAtanTable() {
  constexpr long double PI_L = 3.14159265358979323846264338327950288L;
  AtanTable table;
  for (int k = 0; k <= 64; ++k) {
    const long double x = k / 64.0L, y = x * x / (1 + x * x);
    long double sum = 0, term = x / (1 + x * x);
    for (int n = 0; n < 100; ++n) {
      sum += term;
      term *= y * (2 * n + 2) / (2 * n + 3);
    }
    const long double angles[4] = {sum, PI_L / 2 - sum, PI_L - sum, PI_L / 2 + sum};
    for (int octant = 0; octant < 4; ++octant) {
      table.hi[octant][k] = static_cast<double>(angles[octant]);
      table.lo[octant][k] = static_cast<double>(angles[octant] - static_cast<long double>(table.hi[octant][k]));
    }
  }
  return table;
}

inline constexpr AtanTable ATAN_TABLE = makeAtanTable();

}  // namespace detail

// atan2(y, x), within about one unit of the last place of the library's in a
// fraction of its time; infinities, NaN and two zeros go to the library. The
// smaller side over the larger, t in [0, 1], less the nearest c = k/64 leaves
// u = (t - c) / (1 + t c), |u| <= 1/128, whose arc tangent the series to u^7
// gives (its rest stays below 2e-18 of u); the table's angle of the octant and
// k takes it with the sign the octant asks for, and the result the sign of y.
inline double atan2Fast(double y, double x) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (!(ax <= DBL_MAX && ay <= DBL_MAX) || (ax == 0.0 && ay == 0.0)) return std::atan2(y, x);
  const bool steep = ay > ax, west = std::signbit(x);
  const double t = steep ? ax / ay : ay / ax;
  constexpr double ROUND = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
  const double k = (t * 64.0 + ROUND) - ROUND, c = k * (1.0 / 64);
  const double u = (t - c) / (1.0 + t * c), z = u * u;
  const double atanU = u + u * z * (-1.0 / 3 + z * (1.0 / 5 - z * (1.0 / 7)));
  const int octant = 2 * west + steep, index = static_cast<int>(k);
  // atan(c) + atan(u) in the first octant and pi/2 + both in the fourth; the other two subtract.
  const double angle = detail::ATAN_TABLE.hi[octant][index] +
                       (detail::ATAN_TABLE.lo[octant][index] + (steep != west ? -atanU : atanU));
  return std::copysign(angle, y);
}

// The sine and cosine of phi + d from those of phi, for |d| up to 0.05, by the
// angle sum with the Taylor series of sin d and cos d (their rest stays below 1e-17).
// Larger steps take the library functions.
inline void addToAngle(double phi, double d, double& sinPhi, double& cosPhi) {
  if (std::fabs(d) > 0.05) {
    sinPhi = std::sin(phi + d);
    cosPhi = std::cos(phi + d);
    return;
  }
  if (std::fabs(d) <= 1e-7) {  // the steps of a settling iteration: d^3 / 6 is below 1e-21
    const double cosD = 1.0 - 0.5 * d * d;
    const double s = sinPhi * cosD + cosPhi * d;
    cosPhi = cosPhi * cosD - sinPhi * d;
    sinPhi = s;
    return;
  }
  const double d2 = d * d;
  const double sinD = d * (1.0 - d2 * (1.0 / 6) * (1.0 - d2 * (1.0 / 20) * (1.0 - d2 * (1.0 / 42))));
  const double cosD = 1.0 - d2 * 0.5 * (1.0 - d2 * (1.0 / 12) * (1.0 - d2 * (1.0 / 30) * (1.0 - d2 * (1.0 / 56))));
  const double s = sinPhi * cosD + cosPhi * sinD;
  cosPhi = cosPhi * cosD - sinPhi * sinD;
  sinPhi = s;
}

// The sine and cosine of a + d from those of a, for |d| up to 0.01: the series
// of sin d and cos d - 1 to d^5 and d^6 (their rests stay below 2e-18), added to
// the given values last.
[[gnu::always_inline]] inline void addSmallAngle(double sinA, double cosA, double d, double& sinSum,
                                                 double& cosSum) {
  const double d2 = d * d;
  const double sinD = d + d * d2 * (-1.0 / 6 + d2 * (1.0 / 120));
  const double cosDLess1 = d2 * (-0.5 + d2 * (1.0 / 24 - d2 * (1.0 / 720)));
  sinSum = sinA + (sinA * cosDLess1 + cosA * sinD);
  cosSum = cosA + (cosA * cosDLess1 - sinA * sinD);
}

namespace detail {

// The polynomial of degree 7 in c, with c2 = c^2, in pairs of terms.
[[gnu::always_inline]] inline double polynomialOfDegree7(const double* a, double c, double c2) {
  static_assert(FOOTPOINT_FACTOR_TERMS == 8 && CONFORMAL_INVERSE_TERMS == 8);
  const double c4 = c2 * c2;
  return ((a[0] + a[1] * c) + c2 * (a[2] + a[3] * c)) + c4 * ((a[4] + a[5] * c) + c2 * (a[6] + a[7] * c));
}

}  // namespace detail

[[gnu::always_inline]] inline double latitudeOfConformal(double chi, double sinChi, double cosChi,
                                                        const ConformalInverseSeries& f) {
  const double c = 1.0 - 2.0 * sinChi * sinChi;
  return chi + 2.0 * sinChi * cosChi * detail::polynomialOfDegree7(f.poly, c, c * c);
}

[[gnu::always_inline]] inline double latitudeOfTs(double ts, const ConformalInverseSeries& f) {
  if (!(ts <= 1e150) || !f.fitted) return phi2(ts, f.e);
  const double ts2 = ts * ts, q = 1.0 / (1.0 + ts2);
  return latitudeOfConformal(HALF_PI - 2.0 * std::atan(ts), (1.0 - ts2) * q, 2.0 * ts * q, f);
}

// With the fitted factors the sine, cosine, secant and root of the latitude wait on
// mu's alone, not on the series' value and a division and a root after it; else they
// come from those of mu by the angle sum: the series' value stays below 0.01.
[[gnu::always_inline]] inline Footpoint footpointLatitude(double arc, const MeridianArcInverseSeries& f) {
  Footpoint p;
  const double mu = arc * f.recipEn0;
  double sinMu, cosMu;
  sinCos(mu, sinMu, cosMu);
  const double c = 1.0 - 2.0 * sinMu * sinMu, c2 = c * c;
  const double* q = f.fitted;
  const double d = 2.0 * sinMu * cosMu * ((q[0] + q[1] * c) + c2 * ((q[2] + q[3] * c) + c2 * q[4]));
  p.phi = mu + d;
  if (f.factorsFitted) {
    const double recipCosMu = 1.0 / cosMu;
    p.sinPhi = sinMu + sinMu * detail::polynomialOfDegree7(f.sinFactor, c, c2);
    p.cosPhi = cosMu + cosMu * detail::polynomialOfDegree7(f.cosFactor, c, c2);
    p.recipCosPhi = recipCosMu + recipCosMu * detail::polynomialOfDegree7(f.secFactor, c, c2);
    p.root = detail::polynomialOfDegree7(f.root, c, c2);
    return p;
  }
  if (std::fabs(d) <= 0.01) {
    addSmallAngle(sinMu, cosMu, d, p.sinPhi, p.cosPhi);
  } else {
    p.sinPhi = sinMu;
    p.cosPhi = cosMu;
    addToAngle(mu, d, p.sinPhi, p.cosPhi);
  }
  p.recipCosPhi = 1.0 / p.cosPhi;
  p.root = std::sqrt(1.0 - f.es * p.sinPhi * p.sinPhi);
  return p;
}

double authalicQ(double sinPhi, double e, double oneMinusEs);
CRS::DoubleArray authalicCoeffs(double es);
double authalicToGeodeticLat(double beta, const CRS::DoubleArray& coeffs);

double asinClamped(double x);
double acosClamped(double x);
double asinTolerant(double x);
double atan2(double y, double x);
double atan2Zero(double y, double x);
double sqrtClamped(double x);
double hypotSimple(double a, double b);
double hypotScaled(double a, double b);
double distance(const Point2D& a, const Point2D& b);

double sinDeg(double deg);
double cosDeg(double deg);
double tanDeg(double deg);
double asinDeg(double x);
double acosDeg(double x);
double atanDeg(double x);
double atan2Deg(double y, double x);

double truncate(double x);
double fraction(double x);

double greatCircleAngle(double lam1, double phi1, double lam2, double phi2);
double initialAzimuth(double lam1, double phi1, double lam2, double phi2);
double longitudeGap(double lam1, double lam2);
double geodeticToGeocentricLat(double phi, double f);
double geocentricToGeodeticLat(double phi, double f);

bool haveSameSign(double a, double b);
bool haveSameSign(int a, int b);
double withSignOf(double a, double b);
int withSignOf(int a, int b);

double dot2D(const Point2D& a, const Point2D& b);
double cross2D(const Point2D& a, const Point2D& b);
double crossXY(double x1, double y1, double x2, double y2);
Point2D perpendicular2D(const Point2D& a);
Point2D add2D(const Point2D& a, const Point2D& b);
Point2D subtract2D(const Point2D& a, const Point2D& b);
Point2D multiply2D(const Point2D& a, const Point2D& b);
int segmentsCross(const Point2D& a1, const Point2D& a2, const Point2D& b1, const Point2D& b2);

double roundToNiceNumber(double x, bool closest);

// Complex numbers travel as arrays of two doubles (real, imaginary).
CRS::DoubleArray complexPolynomial(const CRS::DoubleArray& z, const CRS::DoubleArray* coefficients, int n);
CRS::DoubleArray complexPolynomialDeriv(const CRS::DoubleArray& z, const CRS::DoubleArray* coefficients, int n,
                                        CRS::DoubleArray& derivative);

}  // namespace MapMath
