#include "platform/acad/ge/GeEllipArc2d.h"

#include <cmath>

namespace acad {

AcGeEllipArc2d& AcGeEllipArc2d::set(const AcGePoint2d& center, const AcGeVector2d& majorAxis,
                                    const AcGeVector2d& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle) {
  center_ = center;
  major_ = majorAxis.normal();
  minor_ = minorAxis.normal();
  majorRadius_ = majorRadius;
  minorRadius_ = minorRadius;
  return setAngles(startAngle, endAngle);
}

AcGeEllipArc2d& AcGeEllipArc2d::setAngles(double startAngle, double endAngle) {
  startAngle_ = startAngle;
  while (endAngle <= startAngle) endAngle += AcGe::k2Pi;
  while (endAngle - startAngle > AcGe::k2Pi + 1e-12) endAngle -= AcGe::k2Pi;
  endAngle_ = endAngle;
  return *this;
}

double AcGeEllipArc2d::paramOf(const AcGePoint2d& point, const AcGeTol& tol) const {
  // The eccentric angle of the point, then the nearest point numerically near it.
  const AcGeVector2d d = point - center_;
  double t = std::atan2(d.dotProduct(minor_) / (minorRadius_ != 0 ? minorRadius_ : 1),
                        d.dotProduct(major_) / (majorRadius_ != 0 ? majorRadius_ : 1));
  while (t < startAngle_) t += AcGe::k2Pi;
  while (t >= startAngle_ + AcGe::k2Pi) t -= AcGe::k2Pi;
  if (t <= endAngle_ && evalPoint(t).isEqualTo(point, tol)) return t;
  return AcGeCurve2d::paramOf(point, tol);
}

AcGeCurve2d& AcGeEllipArc2d::reverseParam() {
  // With the minor axis turned round, the point of t lies at -t.
  const double sweep = endAngle_ - startAngle_;
  double start = AcGe::k2Pi - endAngle_;
  while (start < 0) start += AcGe::k2Pi;
  while (start >= AcGe::k2Pi) start -= AcGe::k2Pi;
  minor_ = -minor_;
  startAngle_ = start;
  endAngle_ = start + sweep;
  return *this;
}

}  // namespace acad
