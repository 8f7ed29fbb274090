// Angle units, normalisation and the ellipsoid series the map projections are built on.
// Angles are radians everywhere; degrees appear only at the conversions named *Deg*.
#pragma once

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

// Infinite or not-a-number input throws a qorString naming the function.
double normalizeLatitude(double x);
double normalizeLongitude(double x);
double normalizeAngle(double x);
double wrapLongitude(double x);

// Latitude from the conformal quantity ts; throws when 15 steps do not settle.
double phi2(double ts, double e);

inline double conformalTs(double phi, double sinPhi, double e) {
  const double c = e * sinPhi;
  return std::tan(0.5 * (HALF_PI - phi)) / std::pow((1.0 - c) / (1.0 + c), 0.5 * e);
}

// ln of conformalTs, from the sine and cosine of the latitude, without the tangent and
// the power: ln(cos phi / (1 + sin phi)) + e atanh(e sin phi).
inline double logConformalTs(double sinPhi, double cosPhi, double e) {
  return std::log(cosPhi / (1.0 + sinPhi)) + e * std::atanh(e * sinPhi);
}

inline double parallelRadiusRatio(double sinPhi, double cosPhi, double es) {
  return cosPhi / std::sqrt(1.0 - es * sinPhi * sinPhi);
}

// Five coefficients of the meridian arc on the unit semi-major axis.
CRS::DoubleArray meridianArcCoeffs(double es);

inline double meridianArc(double phi, double sinPhi, double cosPhi, const double* en) {
  cosPhi *= sinPhi;
  sinPhi *= sinPhi;
  return en[0] * phi - cosPhi * (en[1] + sinPhi * (en[2] + sinPhi * (en[3] + sinPhi * en[4])));
}
double meridianArc(double phi, double sinPhi, double cosPhi, const CRS::DoubleArray& en);

// Returns the last approximation when ten steps do not reach the tolerance.
double meridianArcInverse(double arc, double es, const double* en);
double meridianArcInverse(double arc, double es, const CRS::DoubleArray& en);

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
