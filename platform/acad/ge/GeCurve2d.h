// The base of the plane curves: a parameter interval, points by parameter and
// the services every curve answers from those (end points, samples, length).
#pragma once

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GeTol.h"

namespace acad {

class AcGeInterval {
 public:
  AcGeInterval() = default;
  AcGeInterval(double lower, double upper) : lower_(lower), upper_(upper) {}
  void set(double lower, double upper) {
    lower_ = lower;
    upper_ = upper;
  }
  void getBounds(double& lower, double& upper) const {
    lower = lower_;
    upper = upper_;
  }
  double lowerBound() const { return lower_; }
  double upperBound() const { return upper_; }
  double length() const { return upper_ - lower_; }
  bool contains(double value, double tolerance = 1e-12) const {
    return value >= lower_ - tolerance && value <= upper_ + tolerance;
  }

 private:
  double lower_ = 0, upper_ = 0;
};

class AcGeEntity2d {
 public:
  virtual ~AcGeEntity2d() = default;
  virtual AcGe::EntityId type() const = 0;
  // The class or one of its bases.
  virtual bool isKindOf(AcGe::EntityId id) const { return id == AcGe::kEntity2d; }
  // A new object of the same class with the same definition; the caller owns it.
  virtual AcGeEntity2d* copy() const = 0;
};

class AcGeCurve2d : public AcGeEntity2d {
 public:
  bool isKindOf(AcGe::EntityId id) const override { return id == AcGe::kCurve2d || AcGeEntity2d::isKindOf(id); }

  virtual void getInterval(AcGeInterval& interval) const = 0;
  virtual AcGePoint2d evalPoint(double parameter) const = 0;
  // The parameter of the curve's point nearest the given one.
  virtual double paramOf(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  // Runs the curve the other way: the same points, start and end exchanged.
  virtual AcGeCurve2d& reverseParam() = 0;
  // The length between two parameters.
  virtual double length(double fromParameter, double toParameter, double tolerance = 1e-9) const;

  bool hasStartPoint(AcGePoint2d& point) const;
  bool hasEndPoint(AcGePoint2d& point) const;
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isOn(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  AcGePoint2d closestPointTo(const AcGePoint2d& point, const AcGeTol& tol = AcGeContext::gTol) const {
    return evalPoint(paramOf(point, tol));
  }
  // numSample points evenly spaced in the parameter, both ends included.
  void getSamplePoints(int numSample, AcGePoint2dArray& points) const;
  void getSamplePoints(int numSample, AcGePoint2dArray& points, AcGeDoubleArray& parameters) const;
};

}  // namespace acad
