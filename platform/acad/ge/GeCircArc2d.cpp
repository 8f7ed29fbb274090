#include "platform/acad/ge/GeCircArc2d.h"

#include <cmath>

namespace acad {

namespace {

// The angle of the direction from the reference vector, in [0, 2π), turning
// counter-clockwise, or clockwise for a clockwise arc.
double angleFrom(const AcGeVector2d& reference, const AcGeVector2d& direction, bool clockwise) {
  double a = std::atan2(reference.crossProduct(direction), reference.dotProduct(direction));
  if (clockwise) a = -a;
  return a < 0 ? a + AcGe::k2Pi : a;
}

}  // namespace

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& center, double radius) {
  return set(center, radius, 0, AcGe::k2Pi);
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                                  const AcGeVector2d& refVec, bool isClockWise) {
  center_ = center;
  radius_ = radius;
  refVec_ = refVec.normal();
  clockwise_ = isClockWise;
  return setAngles(startAngle, endAngle);
}

AcGeCircArc2d& AcGeCircArc2d::setAngles(double startAngle, double endAngle) {
  startAngle_ = startAngle;
  // Up to one turn and not beyond: an equal end angle means a full circle.
  while (endAngle <= startAngle) endAngle += AcGe::k2Pi;
  while (endAngle - startAngle > AcGe::k2Pi + 1e-12) endAngle -= AcGe::k2Pi;
  endAngle_ = endAngle;
  return *this;
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& start, const AcGePoint2d& point, const AcGePoint2d& end) {
  AcGe::ErrorCondition error;
  return set(start, point, end, error);
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& start, const AcGePoint2d& point, const AcGePoint2d& end,
                                  AcGe::ErrorCondition& error) {
  const AcGeVector2d a = point - start, b = end - start;
  const double cross = a.crossProduct(b);
  if (std::fabs(cross) <= AcGeContext::gTol.equalPoint() * (a.length() + b.length())) {
    error = AcGe::kLinearlyDependentArg1Arg2Arg3;
    return *this;
  }
  error = AcGe::kOk;
  // The circumcentre, relative to the start point.
  const double a2 = a.lengthSqrd(), b2 = b.lengthSqrd();
  const AcGeVector2d c{(b.y * a2 - a.y * b2) / (2 * cross), (a.x * b2 - b.x * a2) / (2 * cross)};
  center_ = start + c;
  radius_ = c.length();
  refVec_ = AcGeVector2d::kXAxis;
  // Counter-clockwise when the middle point lies left of the chord start -> end.
  clockwise_ = cross < 0;
  const double startAngle = angleFrom(refVec_, start - center_, clockwise_);
  double sweep = angleFrom(refVec_, end - center_, clockwise_) - startAngle;
  if (sweep <= 0) sweep += AcGe::k2Pi;
  startAngle_ = startAngle;
  endAngle_ = startAngle + sweep;
  return *this;
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& start, const AcGePoint2d& end, double bulge, bool bulgeFlag) {
  const AcGeVector2d chord = end - start;
  const double c = chord.length();
  if (c == 0 || bulge == 0) return *this;
  // The height over the chord h gives the bulge 2h / c.
  if (!bulgeFlag) bulge = 2 * bulge / c;
  const double included = 4 * std::atan(std::fabs(bulge));
  radius_ = c / (2 * std::sin(included / 2));
  // The centre lies left of the direction of travel of the counter-clockwise
  // arc (for an included angle above a half turn the offset turns negative).
  const AcGePoint2d from = bulge > 0 ? start : end;
  const AcGeVector2d travel = bulge > 0 ? chord : -chord;
  const AcGeVector2d left = AcGeVector2d(-travel.y, travel.x) / c;
  center_ = from + travel * 0.5 + left * (radius_ * std::cos(included / 2));
  refVec_ = AcGeVector2d::kXAxis;
  clockwise_ = false;
  startAngle_ = angleFrom(refVec_, from - center_, false);
  endAngle_ = startAngle_ + included;
  return *this;
}

AcGePoint2d AcGeCircArc2d::evalPoint(double angle) const {
  return center_ + AcGeVector2d(refVec_).rotateBy(clockwise_ ? -angle : angle) * radius_;
}

double AcGeCircArc2d::paramOf(const AcGePoint2d& point, const AcGeTol&) const {
  double a = angleFrom(refVec_, point - center_, clockwise_);
  while (a < startAngle_) a += AcGe::k2Pi;
  while (a >= startAngle_ + AcGe::k2Pi) a -= AcGe::k2Pi;
  if (a <= endAngle_) return a;
  // Outside the arc: the nearer end.
  return a - endAngle_ < startAngle_ + AcGe::k2Pi - a ? endAngle_ : startAngle_;
}

AcGeCurve2d& AcGeCircArc2d::reverseParam() {
  // A point at angle θ one way round lies at 2π - θ the other way round.
  const double sweep = endAngle_ - startAngle_;
  double start = AcGe::k2Pi - endAngle_;
  while (start < 0) start += AcGe::k2Pi;
  while (start >= AcGe::k2Pi) start -= AcGe::k2Pi;
  clockwise_ = !clockwise_;
  startAngle_ = start;
  endAngle_ = start + sweep;
  return *this;
}

}  // namespace acad
