#include "crs/math/MapMath.h"

#include <algorithm>
#include <complex>

namespace MapMath {

namespace {

// Arithmetic failures leave the library as a text made of the function's name
// followed by the message.
[[noreturn]] void fail(const wchar_t* function, const wchar_t* message) { throw qorString(function) + message; }

// An angle beyond this has a spacing of doubles above 1e-10 radians: its turns
// can no longer be told apart (and subtracting a turn changes nothing), so it
// counts as infinite. The test is written to refuse not-a-number as well.
constexpr double kAngleLimit = 4503599627370496.0 * 1e-10;

void checkFinite(double x, const wchar_t* function, const wchar_t* message) {
  if (!(std::fabs(x) <= kAngleLimit)) fail(function, message);
}

constexpr const wchar_t* kLatitudeFunction = L"MapMath::normalizeLatitude";
constexpr const wchar_t* kLatitudeMessage = L"ERR201904080655: Infinite latitude";
constexpr const wchar_t* kLongitudeFunction = L"MapMath::normalizeLongitude";
constexpr const wchar_t* kLongitudeMessage = L"ERR201904080654: Infinite longitude";

}  // namespace

double degToRad(double deg) { return deg / 180.0 * M_PI; }

double radToDeg(double rad) { return rad * 180.0 / M_PI; }

double dmsToDeg(double d, double m, double s) {
  if (d < 0.0 || m < 0.0 || s < 0.0) return -(std::fabs(m) / 60.0 + std::fabs(d) + std::fabs(s) / 3600.0);
  return m / 60.0 + d + s / 3600.0;
}

double dmsToRad(double d, double m, double s) { return dmsToDeg(d, m, s) * M_PI / 180.0; }

double normalizeLatitude(double x) {
  checkFinite(x, kLatitudeFunction, kLatitudeMessage);
  // A latitude beyond a pole is reflected over it (100 degrees is 80, not -80).
  x = std::remainder(x, TWO_PI);
  if (x > HALF_PI) return M_PI - x;
  if (x < -HALF_PI) return -M_PI - x;
  return x;
}

double normalizeLongitudeWide(double x) {
  checkFinite(x, kLongitudeFunction, kLongitudeMessage);
  if (std::fabs(x - M_PI) < 1e-15) return M_PI;
  if (std::fabs(x + M_PI) < 1e-15) return -M_PI;
  while (x > M_PI) x -= TWO_PI;
  while (x < -M_PI) x += TWO_PI;
  return x;
}

void failLatitude() { fail(kLatitudeFunction, kLatitudeMessage); }
void failLongitude() { fail(kLongitudeFunction, kLongitudeMessage); }

void checkLatitude(double phi) { checkFinite(phi, kLatitudeFunction, kLatitudeMessage); }
void checkLongitude(double lam) { checkFinite(lam, kLongitudeFunction, kLongitudeMessage); }

double normalizeAngle(double x) {
  checkFinite(x, L"MapMath::normalizeAngle", L"ERR201904080653: Infinite angle");
  while (x > TWO_PI) x -= TWO_PI;
  while (x < 0.0) x += TWO_PI;
  return x;
}

double wrapLongitude(double x) {
  if (std::fabs(x) <= 3.14159265359) return x;
  return x + M_PI - TWO_PI * std::floor((x + M_PI) / TWO_PI) - M_PI;
}

ConformalLatitudeSeries conformalLatitudeSeries(double e) {
  const double es = e * e, e4 = es * es, e6 = e4 * es, e8 = e4 * e4;
  ConformalLatitudeSeries a;
  a.a2 = es / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360;
  a.a4 = 7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520;
  a.a6 = 7 * e6 / 120 + 81 * e8 / 1120;
  a.a8 = 4279 * e8 / 161280;
  return a;
}

// The multiples of chi from its sine and cosine, the sine and cosine of the result by
// the angle sum.
double geodeticOfConformal(double chi, const ConformalLatitudeSeries& a, double& sinPhi, double& cosPhi) {
  const double s2 = 2 * sinPhi * cosPhi, c2 = 1 - 2 * sinPhi * sinPhi;
  const double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
  const double correction = a.a2 * s2 + a.a4 * s4 + a.a6 * s6 + a.a8 * s8;
  addToAngle(chi, correction, sinPhi, cosPhi);
  return chi + correction;
}

// The iteration starts from the series of the geodetic latitude in the conformal one,
// which is already within about 1e-11 of the answer, so that one step settles it; the
// steps carry the sine along by the angle sum. The conformal latitude pi/2 - 2 atan ts
// has the sine (1 - ts^2) / (1 + ts^2) and the cosine 2 ts / (1 + ts^2).
double phi2(double ts, double e) {
  const double chi = HALF_PI - 2.0 * std::atan(ts);
  double phi = chi, sinPhi, cosPhi;
  if (std::fabs(ts) <= 1e150) {
    const double ts2 = ts * ts, q = 1.0 / (1.0 + ts2);
    sinPhi = (1.0 - ts2) * q;
    cosPhi = 2.0 * ts * q;
    phi = geodeticOfConformal(chi, conformalLatitudeSeries(e), sinPhi, cosPhi);
  } else {
    sinCos(chi, sinPhi, cosPhi);
  }
  for (int i = 0; i < PHI2_MAX_ITERATIONS; ++i) {
    // ((1 - c) / (1 + c))^(e/2) as exp(-e atanh c): one transcendental instead of two.
    const double delta = HALF_PI - 2.0 * std::atan(ts * std::exp(-e * atanhSmall(e * sinPhi))) - phi;
    if (std::fabs(delta) <= PHI2_TOLERANCE) return phi + delta;
    addToAngle(phi, delta, sinPhi, cosPhi);
    phi += delta;
  }
  fail(L"MapMath::phi2", L"ERR201904080658:");
}

namespace {

constexpr long double HALF_PI_L = 1.57079632679489661923132169163975144L;  // nodes to long double's digits

// The coefficients of the powers of c in sum a[k] P_k(c), where P_k are the Chebyshev
// polynomials of the first kind (lead 1: T_0 = 1, T_1 = c) or of the second (lead 2:
// U_0 = 1, U_1 = 2c); both kinds follow P_(k+1) = 2c P_k - P_(k-1).
template <int N>
void chebyshevToPowers(const long double (&a)[N], int lead, double (&powers)[N]) {
  long double p[N][N] = {};  // p[k][i]: the coefficient of c^i in P_k
  p[0][0] = 1;
  p[1][1] = lead;
  for (int k = 2; k < N; ++k)
    for (int i = 0; i < N; ++i) p[k][i] = (i > 0 ? 2 * p[k - 1][i - 1] : 0.0L) - p[k - 2][i];
  for (int i = 0; i < N; ++i) {
    long double sum = 0;
    for (int k = 0; k < N; ++k) sum += a[k] * p[k][i];
    powers[i] = static_cast<double>(sum);
  }
}

// The conformal latitude of phi in long double and its derivative (1 - e^2) cos chi /
// ((1 - e^2 sin^2 phi) cos phi).
long double conformalOf(long double phi, long double e, long double& derivative) {
  const long double s = std::sin(phi), es = e * s;
  const long double ts = std::tan(0.5L * (HALF_PI_L - phi)) * std::pow((1 + es) / (1 - es), 0.5L * e);
  const long double chi = HALF_PI_L - 2 * std::atan(ts);
  derivative = (1 - e * e) * std::cos(chi) / ((1 - es * es) * std::cos(phi));
  return chi;
}

}  // namespace

// phi - chi is odd and of period pi in chi, a sine series in 2 chi whose coefficients
// shrink about 300-fold per term on the Earth's ellipsoids; it is sampled as the
// footpoint's (midpoints of 16 steps over a quarter period, the latitudes by Newton's
// steps in long double from the series to e^8) and summed as sin 2 chi times a
// polynomial in cos 2 chi. It is kept where the round trip through the forward's ts
// returns 200 latitudes of the quarter within 1e-15.
ConformalInverseSeries conformalInverseSeries(double e) {
  constexpr int SAMPLES = 16, N = CONFORMAL_INVERSE_TERMS;
  ConformalInverseSeries f;
  f.e = e;
  const ConformalLatitudeSeries start = conformalLatitudeSeries(e);
  long double b[N] = {};  // b[k] belongs to sin(2 (k + 1) chi)
  for (int j = 0; j < SAMPLES; ++j) {
    const long double chi = (j + 0.5L) * (HALF_PI_L / SAMPLES);
    double sinPhi = std::sin(static_cast<double>(chi)), cosPhi = std::cos(static_cast<double>(chi));
    long double phi = geodeticOfConformal(static_cast<double>(chi), start, sinPhi, cosPhi);
    constexpr int NEWTON_STEPS = 2;  // from within 1e-11, the second step reaches long double's rounding
    for (int i = 0; i < NEWTON_STEPS; ++i) {
      long double derivative;
      phi -= (conformalOf(phi, e, derivative) - chi) / derivative;
    }
    const long double rest = phi - chi, sin2 = std::sin(2 * chi), cos2 = std::cos(2 * chi);
    long double previous = 0, sine = sin2;  // sin(2 k chi) by the recurrence of the multiples
    for (int k = 0; k < N; ++k) {
      b[k] += (2.0L / SAMPLES) * rest * sine;
      const long double next = 2 * cos2 * sine - previous;
      previous = sine;
      sine = next;
    }
  }
  chebyshevToPowers(b, 2, f.poly);
  constexpr int CHECKS = 200;
  constexpr double TOLERANCE = 1e-15;
  f.fitted = true;
  for (int j = 0; j < CHECKS; ++j) {
    const double phi = (j + 0.5) * (HALF_PI / CHECKS);
    if (!(std::fabs(latitudeOfTs(conformalTs(phi, std::sin(phi), e), f) - phi) <= TOLERANCE)) {
      f.fitted = false;
      break;
    }
  }
  return f;
}

CRS::DoubleArray meridianArcCoeffs(double es) {
  constexpr double C00 = 1.0, C02 = 0.25, C04 = 0.046875, C06 = 0.01953125, C08 = 0.01068115234375;
  constexpr double C22 = 0.75, C44 = 0.46875, C46 = 0.013020833333333334, C48 = 0.007120768229166667;
  constexpr double C66 = 0.3645833333333333, C68 = 0.005696614583333333, C88 = 0.3076171875;
  CRS::DoubleArray en;
  en.Add(C00 - es * (C02 + es * (C04 + es * (C06 + es * C08))));
  en.Add(es * (C22 - es * (C04 + es * (C06 + es * C08))));
  double t = es * es;
  en.Add(t * (C44 - es * (C46 + es * C48)));
  t *= es;
  en.Add(t * (C66 - es * C68));
  en.Add(t * es * C88);
  return en;
}

double meridianArc(double phi, double sinPhi, double cosPhi, const CRS::DoubleArray& en) {
  return meridianArc(phi, sinPhi, cosPhi, &en[0]);
}

namespace {

// The series where the iteration starts, without the fitted one.
MeridianArcInverseSeries iterationStart(double es, const double* en) {
  MeridianArcInverseSeries f;
  f.es = es;
  f.recipOneMinusEs = 1.0 / (1.0 - es);
  f.recipEn0 = 1.0 / en[0];
  const double r = std::sqrt(1.0 - es), e1 = (1.0 - r) / (1.0 + r);
  const double e2 = e1 * e1, e3 = e2 * e1, e4 = e2 * e2;
  f.f2 = 1.5 * e1 - 27.0 / 32 * e3;
  f.f4 = 21.0 / 16 * e2 - 55.0 / 32 * e4;
  f.f6 = 151.0 / 96 * e3;
  f.f8 = 1097.0 / 512 * e4;
  return f;
}

}  // namespace

namespace {

// The latitude of the arc mu en0 in long double: Newton's steps on the arc series,
// its derivative that of the ellipse's arc, from phi; the step falls below 1e-19
// within the limit (from mu in about five steps, from the iterated inverse in one or
// two).
long double latitudeOfRectifying(long double mu, long double phi, long double es, const double* en) {
  constexpr int MAX_STEPS = 12;
  for (int i = 0; i < MAX_STEPS; ++i) {
    const long double s = std::sin(phi), c = std::cos(phi), s2 = s * s;
    const long double arc = en[0] * phi - s * c * (en[1] + s2 * (en[2] + s2 * (en[3] + s2 * en[4])));
    const long double w = 1 - es * s2;
    const long double step = (arc - mu * en[0]) * w * std::sqrt(w) / (1 - es);
    phi -= step;
    if (std::fabs(step) < 1e-19L) break;
  }
  return phi;
}

// The factors, each even and of period pi in mu, are cosine series in 2 mu, sampled
// at the midpoints of the sine series below (the cosines of the multiples of 2 mu are
// orthogonal there too, the constant term with half the weight); as cos(2 k mu) =
// T_k(c) with the Chebyshev polynomials T, a series is a polynomial in c. Samples and
// sums are taken in long double (the ratios near the poles would otherwise carry the
// latitude's rounding a thousandfold). The factors are kept where the footpoint with
// them meets the iterated inverse, its latitude included, within five units of the
// last place of 1 at 200 points of the quarter, and its secant times its cosine meets
// 1 as closely.
void fitFootpointFactors(MeridianArcInverseSeries& f, const double* en) {
  constexpr int SAMPLES = 16, N = FOOTPOINT_FACTOR_TERMS;
  const long double es = f.es;
  long double a[4][N] = {};  // the series of the sine, cosine, secant factors and the root
  for (int j = 0; j < SAMPLES; ++j) {
    const long double mu = (j + 0.5L) * (HALF_PI_L / SAMPLES);
    const long double phi =
        latitudeOfRectifying(mu, meridianArcInverse(static_cast<double>(mu) * en[0], f, en).phi, es, en);
    const long double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const long double values[4] = {sinPhi / std::sin(mu) - 1, cosPhi / std::cos(mu) - 1, std::cos(mu) / cosPhi - 1,
                                   std::sqrt(1 - es * sinPhi * sinPhi)};
    long double cosines[N] = {1, std::cos(2 * mu)};  // cos(2 k mu) = T_k(cos 2 mu)
    for (int k = 2; k < N; ++k) cosines[k] = 2 * cosines[1] * cosines[k - 1] - cosines[k - 2];
    for (int k = 0; k < N; ++k)
      for (int m = 0; m < 4; ++m) a[m][k] += (k == 0 ? 1.0L : 2.0L) / SAMPLES * cosines[k] * values[m];
  }
  chebyshevToPowers(a[0], 1, f.sinFactor);
  chebyshevToPowers(a[1], 1, f.cosFactor);
  chebyshevToPowers(a[2], 1, f.secFactor);
  chebyshevToPowers(a[3], 1, f.root);
  constexpr int CHECKS = 200;
  constexpr double TOLERANCE = 1e-15;
  f.factorsFitted = true;
  for (int j = 0; j < CHECKS; ++j) {
    const double arc = j * (HALF_PI / CHECKS) * en[0];
    const Footpoint p = footpointLatitude(arc, f);
    const double phi = meridianArcInverse(arc, f, en).phi, sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    if (!(std::fabs(p.phi - phi) <= TOLERANCE && std::fabs(p.sinPhi - sinPhi) <= TOLERANCE &&
          std::fabs(p.cosPhi - cosPhi) <= TOLERANCE && std::fabs(p.recipCosPhi * p.cosPhi - 1) <= TOLERANCE &&
          std::fabs(p.root - std::sqrt(1 - f.es * sinPhi * sinPhi)) <= TOLERANCE)) {
      f.factorsFitted = false;
      return;
    }
  }
}

}  // namespace

// phi - mu is odd and of period pi in mu, so it is a sine series in 2 mu, whose
// coefficients b_k shrink about 500-fold per term on the Earth's ellipsoids. They come
// from the iterated inverse at the midpoints of 16 equal steps of mu over a quarter
// period, where the sines of the multiples of 2 mu are orthogonal: b_k = 2/16 times
// the sum of (phi - mu) sin(2 k mu); the terms beyond the 16th, which alias into
// these, are far below the rounding of a double. As sin(2 k mu) = sin(2 mu) U_(k-1)(c)
// with c = cos(2 mu) and the Chebyshev polynomials U, the series is sin(2 mu) times a
// polynomial in c, whose terms can be summed side by side instead of one after the
// other.
MeridianArcInverseSeries meridianArcInverseSeries(double es, const double* en) {
  MeridianArcInverseSeries f = iterationStart(es, en);
  constexpr int SAMPLES = 16;
  double b[FOOTPOINT_TERMS + 1] = {};  // b[k] for k = 1 ...
  for (int j = 0; j < SAMPLES; ++j) {
    const double mu = (j + 0.5) * (HALF_PI / SAMPLES);
    const double rest = meridianArcInverse(mu * en[0], f, en).phi - mu;
    for (int k = 1; k <= FOOTPOINT_TERMS; ++k) b[k] += (2.0 / SAMPLES) * rest * std::sin(2 * k * mu);
  }
  static_assert(FOOTPOINT_TERMS == 5);  // U_0 = 1, U_1 = 2c, U_2 = 4c^2 - 1, U_3 = 8c^3 - 4c, U_4 = 16c^4 - 12c^2 + 1
  f.fitted[0] = b[1] - b[3] + b[5];
  f.fitted[1] = 2 * b[2] - 4 * b[4];
  f.fitted[2] = 4 * b[3] - 12 * b[5];
  f.fitted[3] = 8 * b[4];
  f.fitted[4] = 16 * b[5];
  fitFootpointFactors(f, en);
  return f;
}

// The iteration starts from the footpoint series in the rectifying latitude, within
// about 1e-12 of the answer, so that one or two steps reach the tolerance. The sine
// and cosine of the rectifying latitude give those of its multiples and, by the angle
// sum, those of every later approximation, whose steps are small. A settling step
// carries 1 / cos phi and the root, taken from the approximation it starts from, on to
// first order; the square of the step leaves them below 1e-17 off.
Footpoint meridianArcInverse(double arc, const MeridianArcInverseSeries& f, const double* en) {
  Footpoint p;
  const double mu = arc * f.recipEn0;
  double sinMu, cosMu;
  sinCos(mu, sinMu, cosMu);
  const double s2 = 2 * sinMu * cosMu, c2 = 1 - 2 * sinMu * sinMu;
  const double s4 = 2 * s2 * c2, c4 = 1 - 2 * s2 * s2;
  const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
  const double correction = f.f2 * s2 + f.f4 * s4 + f.f6 * s6 + f.f8 * s8;
  double phi = mu + correction, s = sinMu, c = cosMu;
  if (std::isfinite(phi)) {
    addToAngle(mu, correction, s, c);
  } else {
    phi = arc;
    s = std::sin(phi);
    c = std::cos(phi);
  }
  bool carried = false;
  for (int i = 0; i < MERIDIAN_ARC_INVERSE_MAX_ITERATIONS; ++i) {
    const double w = 1.0 - f.es * s * s, root = std::sqrt(w), recipC = 1.0 / c, rootFactor = f.es * s * c / root;
    const double t = (meridianArc(phi, s, c, en) - arc) * (w * root) * f.recipOneMinusEs;
    carried = std::fabs(t) <= 1e-7 && std::fabs(s * t) <= 1e-9 * std::fabs(c);
    if (carried) {
      p.recipCosPhi = recipC * (1.0 - s * t * recipC);
      p.root = root + rootFactor * t;
    }
    addToAngle(phi, -t, s, c);
    phi -= t;
    if (std::fabs(t) < MERIDIAN_ARC_INVERSE_TOLERANCE) break;
  }
  if (!carried) {
    p.recipCosPhi = 1.0 / c;
    p.root = std::sqrt(1.0 - f.es * s * s);
  }
  p.phi = phi;
  p.sinPhi = s;
  p.cosPhi = c;
  return p;
}

double meridianArcInverse(double arc, double es, const double* en) {
  return meridianArcInverse(arc, iterationStart(es, en), en).phi;
}

double meridianArcInverse(double arc, double es, const CRS::DoubleArray& en) {
  return meridianArcInverse(arc, es, &en[0]);
}

double authalicQ(double sinPhi, double e, double oneMinusEs) {
  if (e >= 1e-7) {
    const double c = e * sinPhi;
    return oneMinusEs * (sinPhi / (1.0 - c * c) - (0.5 / e) * std::log((1.0 - c) / (1.0 + c)));
  }
  return sinPhi + sinPhi;
}

CRS::DoubleArray authalicCoeffs(double es) {
  CRS::DoubleArray a;
  double t = es;
  a.Add(t / 3.0 + es * es * 0.17222222222222222 + es * es * es * 0.10257936507936508);
  t = es * es;
  a.Add(t * 0.06388888888888888 + t * es * 0.0664021164021164);
  a.Add(t * es * 0.016415012942191543);
  return a;
}

double authalicToGeodeticLat(double beta, const CRS::DoubleArray& coeffs) {
  const double t = beta + beta;
  return beta + coeffs[0] * std::sin(t) + coeffs[1] * std::sin(t + t) + coeffs[2] * std::sin(t + t + t);
}

double asinClamped(double x) {
  if (std::fabs(x) >= 1.0) return x < 0.0 ? -HALF_PI : HALF_PI;
  return std::asin(x);
}

double acosClamped(double x) {
  if (std::fabs(x) >= 1.0) return x < 0.0 ? M_PI : 0.0;
  return std::acos(x);
}

double asinTolerant(double x) {
  const double a = std::fabs(x);
  if (a < 1.0) return std::asin(x);
  if (a <= 1.00000000000001) return x < 0.0 ? -HALF_PI : HALF_PI;
  return std::nan("");
}

double atan2(double y, double x) { return std::atan2(y, x); }

double atan2Zero(double y, double x) {
  if (std::fabs(y) < 1e-50 && std::fabs(x) < 1e-50) return 0.0;
  return std::atan2(y, x);
}

double sqrtClamped(double x) { return x < 0.0 ? 0.0 : std::sqrt(x); }

double hypotSimple(double a, double b) { return sqrtClamped(a * a + b * b); }

double hypotScaled(double a, double b) {
  a = std::fabs(a);
  b = std::fabs(b);
  if (a == 0.0) return b;
  if (b == 0.0) return a;
  const double larger = std::max(a, b), smaller = std::min(a, b);
  const double r = smaller / larger;
  return larger * std::sqrt(1.0 + r * r);
}

double distance(const Point2D& a, const Point2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double sinDeg(double deg) { return std::sin(deg * DEG_TO_RAD); }
double cosDeg(double deg) { return std::cos(deg * DEG_TO_RAD); }
double tanDeg(double deg) { return std::tan(deg * DEG_TO_RAD); }
double asinDeg(double x) { return asinClamped(x) * RAD_TO_DEG; }
double acosDeg(double x) { return acosClamped(x) * RAD_TO_DEG; }
double atanDeg(double x) { return std::atan(x) * RAD_TO_DEG; }
double atan2Deg(double y, double x) { return std::atan2(y, x) * RAD_TO_DEG; }

double truncate(double x) { return std::trunc(x); }
double fraction(double x) { return x - std::trunc(x); }

double greatCircleAngle(double lam1, double phi1, double lam2, double phi2) {
  const double sPhi = std::sin(0.5 * (phi2 - phi1));
  const double sLam = std::sin(0.5 * (lam2 - lam1));
  return 2.0 * asinClamped(sqrtClamped(sPhi * sPhi + std::cos(phi1) * std::cos(phi2) * sLam * sLam));
}

double initialAzimuth(double lam1, double phi1, double lam2, double phi2) {
  const double dLam = lam2 - lam1;
  return std::atan2(std::sin(dLam) * std::cos(phi2),
                    std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLam));
}

double longitudeGap(double lam1, double lam2) {
  const double d = std::fabs(lam1 - lam2);
  return std::min(d, TWO_PI - d);
}

double geodeticToGeocentricLat(double phi, double f) { return std::atan(std::tan(phi) * (1.0 - f) * (1.0 - f)); }
double geocentricToGeodeticLat(double phi, double f) { return std::atan(std::tan(phi) / ((1.0 - f) * (1.0 - f))); }

bool haveSameSign(double a, double b) { return (a < 0.0) == (b < 0.0); }
bool haveSameSign(int a, int b) { return (a < 0) == (b < 0); }
double withSignOf(double a, double b) { return b < 0.0 ? -std::fabs(a) : std::fabs(a); }
int withSignOf(int a, int b) { return b < 0 ? -std::abs(a) : std::abs(a); }

double dot2D(const Point2D& a, const Point2D& b) { return a.x * b.x + a.y * b.y; }
double cross2D(const Point2D& a, const Point2D& b) { return a.x * b.y - a.y * b.x; }
double crossXY(double x1, double y1, double x2, double y2) { return x1 * y2 - y1 * x2; }
Point2D perpendicular2D(const Point2D& a) { return {-a.y, a.x}; }
Point2D add2D(const Point2D& a, const Point2D& b) { return {a.x + b.x, a.y + b.y}; }
Point2D subtract2D(const Point2D& a, const Point2D& b) { return {a.x - b.x, a.y - b.y}; }
Point2D multiply2D(const Point2D& a, const Point2D& b) { return {a.x * b.x, a.y * b.y}; }

int segmentsCross(const Point2D& a1, const Point2D& a2, const Point2D& b1, const Point2D& b2) {
  const Point2D da = subtract2D(a2, a1), db = subtract2D(b2, b1);
  auto oneSide = [](const Point2D& origin, const Point2D& dir, const Point2D& p, const Point2D& q) {
    const double s1 = cross2D(dir, subtract2D(p, origin));
    const double s2 = cross2D(dir, subtract2D(q, origin));
    return s1 != 0.0 && s2 != 0.0 && haveSameSign(s1, s2);
  };
  if (oneSide(a1, da, b1, b2) || oneSide(b1, db, a1, a2)) return SEGMENTS_APART;
  if (cross2D(da, db) == 0.0) return SEGMENTS_PARALLEL;
  return SEGMENTS_CROSS;
}

double roundToNiceNumber(double x, bool closest) {
  const double k = std::floor(std::log10(x));
  const double p = std::pow(10.0, k);
  const double f = x / p;
  double nice;
  if (closest)
    nice = f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0;
  else
    nice = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
  return nice * p;
}

namespace {

std::complex<double> toComplex(const CRS::DoubleArray& z) {
  return z.GetCount() >= 2 ? std::complex<double>(z[0], z[1]) : std::complex<double>();
}

CRS::DoubleArray fromComplex(std::complex<double> z) { return CRS::makeResult(z.real(), z.imag()); }

}  // namespace

CRS::DoubleArray complexPolynomial(const CRS::DoubleArray& z, const CRS::DoubleArray* coefficients, int n) {
  if (n <= 0) return fromComplex({});
  const std::complex<double> w = toComplex(z);
  std::complex<double> a = toComplex(coefficients[n - 1]);
  for (int k = n - 2; k >= 0; --k) a = a * w + toComplex(coefficients[k]);
  return fromComplex(a * w);
}

CRS::DoubleArray complexPolynomialDeriv(const CRS::DoubleArray& z, const CRS::DoubleArray* coefficients, int n,
                                        CRS::DoubleArray& derivative) {
  if (n <= 0) {
    derivative = fromComplex({});
    return fromComplex({});
  }
  const std::complex<double> w = toComplex(z);
  std::complex<double> a = toComplex(coefficients[n - 1]), d;
  for (int k = n - 2; k >= 0; --k) {
    d = d * w + a;
    a = a * w + toComplex(coefficients[k]);
  }
  derivative = fromComplex(a + d * w);
  return fromComplex(a * w);
}

}  // namespace MapMath
