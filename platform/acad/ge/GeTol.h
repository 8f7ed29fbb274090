// The geometry library's tolerances and common enumerations.
//
// Every comparison of points and vectors takes a tolerance object; without one
// it takes the process-wide AcGeContext::gTol, which callers may change for a
// while (the hatch loop repair sets its equal-point tolerance to 1e-8).
#pragma once

namespace acad {

class AcGeTol {
 public:
  AcGeTol() = default;
  AcGeTol(double equalPoint, double equalVector) : equalPoint_(equalPoint), equalVector_(equalVector) {}
  // Two points are equal when they lie within this distance.
  double equalPoint() const { return equalPoint_; }
  // Two unit vectors are equal when they differ by at most this much.
  double equalVector() const { return equalVector_; }
  void setEqualPoint(double value) { equalPoint_ = value; }
  void setEqualVector(double value) { equalVector_ = value; }

 private:
  double equalPoint_ = 1e-10;
  double equalVector_ = 1e-10;
};

struct AcGeContext {
  // The global tolerance; 1e-10 for points and vectors until someone sets it.
  static AcGeTol gTol;
};

namespace AcGe {

// The classes of curves and surfaces, as type() answers them.
enum EntityId {
  kEntity2d,
  kCurve2d,
  kLinearEnt2d,
  kLineSeg2d,
  kCircArc2d,
  kEllipArc2d,
  kSplineEnt2d,
  kNurbCurve2d,
  kEntity3d,
  kPlane,
  kLine3d,
};

// The outcome of constructions that can fail.
enum ErrorCondition {
  kOk = 0,
  kNonCoplanarGeometry,
  kDegenerateGeometry,
  kSingularPoint,
  kLinearlyDependentArg1Arg2Arg3,
};

// The value of a full turn, as the library computes with it.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double k2Pi = 2 * kPi;

}  // namespace AcGe

}  // namespace acad
