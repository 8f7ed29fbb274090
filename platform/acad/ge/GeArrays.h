// The geometry library's arrays and its knot vector.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {

using AcGePoint2dArray = AcArray<AcGePoint2d>;
using AcGePoint3dArray = AcArray<AcGePoint3d>;
using AcGeVector2dArray = AcArray<AcGeVector2d>;
using AcGeVector3dArray = AcArray<AcGeVector3d>;
using AcGeDoubleArray = AcArray<double>;
using AcGeIntArray = AcArray<int>;
using AcGeVoidPointerArray = AcArray<void*>;

// The knots of a spline, non-decreasing, with the tolerance within which two
// knots count as one.
class AcGeKnotVector {
 public:
  AcGeKnotVector() = default;
  explicit AcGeKnotVector(const AcGeDoubleArray& knots, double tolerance = 1e-9)
      : knots_(knots), tolerance_(tolerance) {}
  int length() const { return knots_.length(); }
  bool isEmpty() const { return knots_.isEmpty(); }
  double operator[](int i) const { return knots_[i]; }
  double& operator[](int i) { return knots_[i]; }
  AcGeKnotVector& append(double knot) {
    knots_.append(knot);
    return *this;
  }
  AcGeKnotVector& setLogicalLength(int length) {
    knots_.setLogicalLength(length);
    return *this;
  }
  double startParam() const { return knots_.first(); }
  double endParam() const { return knots_.last(); }
  double tolerance() const { return tolerance_; }
  AcGeKnotVector& setTolerance(double tolerance) {
    tolerance_ = tolerance;
    return *this;
  }
  const AcGeDoubleArray& asArray() const { return knots_; }

 private:
  AcGeDoubleArray knots_;
  double tolerance_ = 1e-9;
};

}  // namespace acad
