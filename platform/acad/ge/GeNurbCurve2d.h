// Splines of the plane: B-splines of a degree over a knot vector, rational
// when they carry one weight per control point. The parameter runs over the
// knots' inner range [knot(degree), knot(count of control points)].
#pragma once

#include <vector>

#include "platform/acad/ge/GeCurve2d.h"

namespace acad {

class AcGeSplineEnt2d : public AcGeCurve2d {
 public:
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kSplineEnt2d || AcGeCurve2d::isKindOf(id); }

  int degree() const { return degree_; }
  int order() const { return degree_ + 1; }
  bool isRational() const { return !weights_.empty(); }
  int numControlPoints() const { return static_cast<int>(points_.size()); }
  AcGePoint2d controlPointAt(int index) const { return points_.at(index); }
  AcGeSplineEnt2d& setControlPointAt(int index, const AcGePoint2d& point) {
    points_.at(index) = point;
    return *this;
  }
  int numKnots() const { return static_cast<int>(knots_.size()); }
  double knotAt(int index) const { return knots_.at(index); }
  AcGeSplineEnt2d& setKnotAt(int index, double knot) {
    knots_.at(index) = knot;
    return *this;
  }
  AcGeKnotVector knots() const;
  double startParam() const;
  double endParam() const;
  AcGePoint2d startPoint() const { return evalPoint(startParam()); }
  AcGePoint2d endPoint() const { return evalPoint(endParam()); }

  void getInterval(AcGeInterval& interval) const override { interval.set(startParam(), endParam()); }
  AcGePoint2d evalPoint(double t) const override;
  // Reverses the control points and mirrors the knots.
  AcGeCurve2d& reverseParam() override;

 protected:
  AcGeSplineEnt2d() = default;
  int degree_ = 1;
  bool periodic_ = false;
  std::vector<double> knots_;
  std::vector<AcGePoint2d> points_;
  std::vector<double> weights_;  // empty: not rational
};

class AcGeNurbCurve2d : public AcGeSplineEnt2d {
 public:
  AcGeNurbCurve2d() = default;
  AcGeNurbCurve2d(int degree, const AcGeKnotVector& knots, const AcGePoint2dArray& controlPoints,
                  bool isPeriodic = false) {
    set(degree, knots, controlPoints, AcGeDoubleArray(), isPeriodic);
  }
  AcGeNurbCurve2d(int degree, const AcGeKnotVector& knots, const AcGePoint2dArray& controlPoints,
                  const AcGeDoubleArray& weights, bool isPeriodic = false) {
    set(degree, knots, controlPoints, weights, isPeriodic);
  }

  AcGe::EntityId type() const override { return AcGe::kNurbCurve2d; }
  bool isKindOf(AcGe::EntityId id) const override {
    return id == AcGe::kNurbCurve2d || AcGeSplineEnt2d::isKindOf(id);
  }
  AcGeEntity2d* copy() const override { return new AcGeNurbCurve2d(*this); }

  // Weights are kept only when there is one per control point.
  AcGeNurbCurve2d& set(int degree, const AcGeKnotVector& knots, const AcGePoint2dArray& controlPoints,
                       const AcGeDoubleArray& weights, bool isPeriodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, AcGeKnotVector& knots,
                         AcGePoint2dArray& controlPoints, AcGeDoubleArray& weights) const;
  bool isPeriodic() const { return periodic_; }
  int numWeights() const { return static_cast<int>(weights_.size()); }
  double weightAt(int index) const { return weights_.empty() ? 1.0 : weights_.at(index); }
  AcGeNurbCurve2d& setWeightAt(int index, double weight);
};

}  // namespace acad
