#include "platform/acad/ge/GeNurbCurve2d.h"

#include <algorithm>

#include "platform/acad/ge/GeNumerics.h"

namespace acad {

AcGeKnotVector AcGeSplineEnt2d::knots() const {
  AcGeDoubleArray knots;
  for (double k : knots_) knots.append(k);
  return AcGeKnotVector(knots);
}

double AcGeSplineEnt2d::startParam() const {
  return static_cast<int>(knots_.size()) > degree_ ? knots_[degree_] : 0;
}

double AcGeSplineEnt2d::endParam() const {
  const int n = numControlPoints();
  return static_cast<int>(knots_.size()) > n ? knots_[n] : 1;
}

AcGePoint2d AcGeSplineEnt2d::evalPoint(double t) const {
  return detail::deBoor<AcGePoint2d, AcGeVector2d>(degree_, knots_, points_, weights_, t);
}

AcGeCurve2d& AcGeSplineEnt2d::reverseParam() {
  std::reverse(points_.begin(), points_.end());
  std::reverse(weights_.begin(), weights_.end());
  // Knots u become first + last - u, in reverse order, so the range stays.
  if (!knots_.empty()) {
    const double sum = knots_.front() + knots_.back();
    std::reverse(knots_.begin(), knots_.end());
    for (double& k : knots_) k = sum - k;
  }
  return *this;
}

AcGeNurbCurve2d& AcGeNurbCurve2d::set(int degree, const AcGeKnotVector& knots, const AcGePoint2dArray& controlPoints,
                                      const AcGeDoubleArray& weights, bool isPeriodic) {
  degree_ = degree;
  periodic_ = isPeriodic;
  knots_.assign(knots.asArray().begin(), knots.asArray().end());
  points_.assign(controlPoints.begin(), controlPoints.end());
  weights_.clear();
  if (weights.length() == controlPoints.length()) weights_.assign(weights.begin(), weights.end());
  return *this;
}

void AcGeNurbCurve2d::getDefinitionData(int& degree, bool& rational, bool& periodic, AcGeKnotVector& knots,
                                        AcGePoint2dArray& controlPoints, AcGeDoubleArray& weights) const {
  degree = degree_;
  rational = isRational();
  periodic = periodic_;
  knots = this->knots();
  controlPoints.removeAll();
  for (const AcGePoint2d& p : points_) controlPoints.append(p);
  weights.removeAll();
  for (double w : weights_) weights.append(w);
}

AcGeNurbCurve2d& AcGeNurbCurve2d::setWeightAt(int index, double weight) {
  if (weights_.empty()) weights_.assign(points_.size(), 1.0);
  weights_.at(index) = weight;
  return *this;
}

}  // namespace acad
