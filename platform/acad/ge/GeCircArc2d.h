// A circular arc of the plane. Its parameter is the angle from the reference
// vector, counter-clockwise, or clockwise for a clockwise arc; it runs from the
// start to the end angle (end > start, a full circle spans 2π).
#pragma once

#include "platform/acad/ge/GeCurve2d.h"

namespace acad {

class AcGeCircArc2d : public AcGeCurve2d {
 public:
  AcGeCircArc2d() = default;
  AcGeCircArc2d(const AcGePoint2d& center, double radius) { set(center, radius); }
  AcGeCircArc2d(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false) {
    set(center, radius, startAngle, endAngle, refVec, isClockWise);
  }
  AcGeCircArc2d(const AcGePoint2d& start, const AcGePoint2d& point, const AcGePoint2d& end) { set(start, point, end); }
  AcGeCircArc2d(const AcGePoint2d& start, const AcGePoint2d& end, double bulge, bool bulgeFlag = true) {
    set(start, end, bulge, bulgeFlag);
  }

  AcGe::EntityId type() const override { return AcGe::kCircArc2d; }
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCircArc2d || AcGeCurve2d::isKindOf(id); }
  AcGeEntity2d* copy() const override { return new AcGeCircArc2d(*this); }

  // A full circle.
  AcGeCircArc2d& set(const AcGePoint2d& center, double radius);
  AcGeCircArc2d& set(const AcGePoint2d& center, double radius, double startAngle, double endAngle,
                     const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false);
  // The arc from start through point to end, clockwise when the three turn
  // clockwise; the reference vector is the X axis. Three points on one line
  // leave the arc as it was and set the error.
  AcGeCircArc2d& set(const AcGePoint2d& start, const AcGePoint2d& point, const AcGePoint2d& end);
  AcGeCircArc2d& set(const AcGePoint2d& start, const AcGePoint2d& point, const AcGePoint2d& end,
                     AcGe::ErrorCondition& error);
  // The arc of a polyline segment. With bulgeFlag the bulge is the tangent of a
  // quarter of the included angle, otherwise the arc's height over the chord.
  // The arc always runs counter-clockwise: from start to end for a positive
  // bulge, from end to start for a negative one.
  AcGeCircArc2d& set(const AcGePoint2d& start, const AcGePoint2d& end, double bulge, bool bulgeFlag = true);

  AcGePoint2d center() const { return center_; }
  double radius() const { return radius_; }
  double startAng() const { return startAngle_; }
  double endAng() const { return endAngle_; }
  bool isClockWise() const { return clockwise_; }
  AcGeVector2d refVec() const { return refVec_; }
  AcGePoint2d startPoint() const { return evalPoint(startAngle_); }
  AcGePoint2d endPoint() const { return evalPoint(endAngle_); }

  AcGeCircArc2d& setCenter(const AcGePoint2d& center) {
    center_ = center;
    return *this;
  }
  AcGeCircArc2d& setRadius(double radius) {
    radius_ = radius;
    return *this;
  }
  // An end angle not above the start angle is moved up by full turns.
  AcGeCircArc2d& setAngles(double startAngle, double endAngle);
  AcGeCircArc2d& setRefVec(const AcGeVector2d& refVec) {
    refVec_ = refVec.normal();
    return *this;
  }

  void getInterval(AcGeInterval& interval) const override { interval.set(startAngle_, endAngle_); }
  AcGePoint2d evalPoint(double angle) const override;
  double paramOf(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGeCurve2d& reverseParam() override;
  double length(double from, double to, double = 1e-9) const override { return radius_ * (to - from); }

 private:
  AcGePoint2d center_;
  double radius_ = 1, startAngle_ = 0, endAngle_ = AcGe::k2Pi;
  AcGeVector2d refVec_ = AcGeVector2d::kXAxis;
  bool clockwise_ = false;
};

}  // namespace acad
