// An elliptical arc of the plane: centre, unit major and minor axes with their
// radii, and a parameter t for the point centre + a·cos t·major + b·sin t·minor,
// running from the start to the end angle (end > start). The arc runs
// clockwise when the minor axis lies clockwise from the major axis.
#pragma once

#include "platform/acad/ge/GeCurve2d.h"

namespace acad {

class AcGeEllipArc2d : public AcGeCurve2d {
 public:
  AcGeEllipArc2d() = default;
  AcGeEllipArc2d(const AcGePoint2d& center, const AcGeVector2d& majorAxis, const AcGeVector2d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle = 0, double endAngle = AcGe::k2Pi) {
    set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
  }

  AcGe::EntityId type() const override { return AcGe::kEllipArc2d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kEllipArc2d || AcGeCurve2d::isKindOf(id); }
  AcGeEntity2d* copy() const override { return new AcGeEllipArc2d(*this); }

  AcGeEllipArc2d& set(const AcGePoint2d& center, const AcGeVector2d& majorAxis, const AcGeVector2d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle = 0, double endAngle = AcGe::k2Pi);
  AcGeEllipArc2d& setAngles(double startAngle, double endAngle);
  AcGeEllipArc2d& setCenter(const AcGePoint2d& center) {
    center_ = center;
    return *this;
  }

  AcGePoint2d center() const { return center_; }
  AcGeVector2d majorAxis() const { return major_; }
  AcGeVector2d minorAxis() const { return minor_; }
  double majorRadius() const { return majorRadius_; }
  double minorRadius() const { return minorRadius_; }
  double startAng() const { return startAngle_; }
  double endAng() const { return endAngle_; }
  bool isClockWise() const { return major_.crossProduct(minor_) < 0; }
  bool isCircular(const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(majorRadius_ - minorRadius_) <= tol.equalPoint();
  }
  AcGePoint2d startPoint() const { return evalPoint(startAngle_); }
  AcGePoint2d endPoint() const { return evalPoint(endAngle_); }

  void getInterval(AcGeInterval& interval) const override { interval.set(startAngle_, endAngle_); }
  AcGePoint2d evalPoint(double t) const override {
    return center_ + major_ * (majorRadius_ * std::cos(t)) + minor_ * (minorRadius_ * std::sin(t));
  }
  double paramOf(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGeCurve2d& reverseParam() override;

 private:
  AcGePoint2d center_;
  AcGeVector2d major_ = AcGeVector2d::kXAxis, minor_ = AcGeVector2d::kYAxis;
  double majorRadius_ = 1, minorRadius_ = 1, startAngle_ = 0, endAngle_ = AcGe::k2Pi;
};

}  // namespace acad
