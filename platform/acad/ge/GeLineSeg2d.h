// A straight segment of the plane; its parameter runs from 0 at the start to 1
// at the end.
#pragma once

#include "platform/acad/ge/GeCurve2d.h"

namespace acad {

class AcGeLineSeg2d : public AcGeCurve2d {
 public:
  AcGeLineSeg2d() = default;
  AcGeLineSeg2d(const AcGePoint2d& start, const AcGePoint2d& end) : start_(start), end_(end) {}

  AcGe::EntityId type() const override { return AcGe::kLineSeg2d; }
  bool isKindOf(AcGe::EntityId id) const override {
    return id == AcGe::kLineSeg2d || id == AcGe::kLinearEnt2d || AcGeCurve2d::isKindOf(id);
  }
  AcGeEntity2d* copy() const override { return new AcGeLineSeg2d(*this); }

  AcGeLineSeg2d& set(const AcGePoint2d& start, const AcGePoint2d& end) {
    start_ = start;
    end_ = end;
    return *this;
  }
  AcGePoint2d startPoint() const { return start_; }
  AcGePoint2d endPoint() const { return end_; }
  AcGePoint2d midPoint() const { return start_ + (end_ - start_) * 0.5; }
  AcGeVector2d direction() const { return (end_ - start_).normal(); }
  double length() const { return start_.distanceTo(end_); }

  void getInterval(AcGeInterval& interval) const override { interval.set(0, 1); }
  AcGePoint2d evalPoint(double t) const override { return start_ + (end_ - start_) * t; }
  double paramOf(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGeCurve2d& reverseParam() override;
  double length(double from, double to, double = 1e-9) const override { return length() * (to - from); }

 private:
  AcGePoint2d start_, end_;
};

}  // namespace acad
