#include "platform/acad/ge/GeCurve2d.h"

#include <cmath>
#include <limits>

#include "platform/acad/ge/GeNumerics.h"

namespace acad {

double AcGeCurve2d::paramOf(const AcGePoint2d& point, const AcGeTol&) const {
  AcGeInterval interval;
  getInterval(interval);
  return detail::closestParameter(interval.lowerBound(), interval.upperBound(),
                                  [&](double t) { return evalPoint(t).distanceTo(point); });
}

double AcGeCurve2d::length(double from, double to, double tolerance) const {
  return detail::arcLength(from, to, tolerance, [&](double t) { return evalPoint(t).asVector(); });
}

// A curve unbounded on a side (a ray, a line) has no point there.
bool AcGeCurve2d::hasStartPoint(AcGePoint2d& point) const {
  AcGeInterval interval;
  getInterval(interval);
  if (!std::isfinite(interval.lowerBound())) return false;
  point = evalPoint(interval.lowerBound());
  return true;
}

bool AcGeCurve2d::hasEndPoint(AcGePoint2d& point) const {
  AcGeInterval interval;
  getInterval(interval);
  if (!std::isfinite(interval.upperBound())) return false;
  point = evalPoint(interval.upperBound());
  return true;
}

bool AcGeCurve2d::isClosed(const AcGeTol& tol) const {
  AcGePoint2d start, end;
  return hasStartPoint(start) && hasEndPoint(end) && start.isEqualTo(end, tol);
}

bool AcGeCurve2d::isOn(const AcGePoint2d& point, const AcGeTol& tol) const {
  return closestPointTo(point, tol).isEqualTo(point, tol);
}

void AcGeCurve2d::getSamplePoints(int numSample, AcGePoint2dArray& points) const {
  AcGeDoubleArray parameters;
  getSamplePoints(numSample, points, parameters);
}

void AcGeCurve2d::getSamplePoints(int numSample, AcGePoint2dArray& points, AcGeDoubleArray& parameters) const {
  points.removeAll();
  parameters.removeAll();
  if (numSample <= 0) return;
  AcGeInterval interval;
  getInterval(interval);
  const double start = interval.lowerBound(), span = interval.length();
  for (int i = 0; i < numSample; ++i) {
    // The last sample is the end parameter itself, not a sum that rounding moved.
    const double t = i == numSample - 1 && numSample > 1 ? interval.upperBound() : start + span * i / (numSample - 1 ? numSample - 1 : 1);
    parameters.append(t);
    points.append(evalPoint(t));
  }
}

}  // namespace acad
