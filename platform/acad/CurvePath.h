// Inside the host only: the form every curve entity reduces to for the curve
// protocol. A path is a chain of pieces over the entity's own parameter: lines
// and conics (circular and elliptical arcs) in closed form, splines as a
// function. Lengths, areas, nearest points and intersections are computed
// here once for all curve classes.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "platform/acad/Geometry.h"

namespace acad::detail {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct CurvePiece {
  enum Kind { kLine, kConic, kFunction };
  Kind kind = kLine;
  // The entity's parameters at the ends; a line may run to infinity.
  double t0 = 0, t1 = 0;
  // kLine: origin + direction · (t - tOrigin); infinite lines keep their
  // origin at a finite parameter.
  AcGePoint3d origin;
  AcGeVector3d direction;
  double tOrigin = 0;
  // kConic: center + a·cos θ + b·sin θ with θ = angle0 + rate · (t - t0);
  // a and b at right angles (the semi-axes).
  AcGePoint3d center;
  AcGeVector3d a, b;
  double angle0 = 0, rate = 1;
  // kFunction: the point at t.
  std::function<AcGePoint3d(double)> eval;

  AcGePoint3d pointAt(double t) const;
  AcGeVector3d derivativeAt(double t) const;
  double length(double from, double to) const;
  // The parameter at the given length from the parameter from.
  double paramAtLength(double from, double length) const;
  // The parameter of the piece's point nearest the point.
  double closestParam(const AcGePoint3d& point) const;
  bool isCircular() const;
};

// Pieces that make the path.
CurvePiece linePiece(const AcGePoint3d& start, const AcGePoint3d& end, double t0, double t1);
CurvePiece rayPiece(const AcGePoint3d& base, const AcGeVector3d& unitDirection, double t0, double t1);
// A circular arc about the normal from the angle start to end (radians from the
// x axis), over the parameters t0 to t1.
CurvePiece circlePiece(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& xAxis,
                       double radius, double startAngle, double endAngle, double t0, double t1);
// An elliptical arc between the parameters (eccentric angles) start and end.
CurvePiece ellipsePiece(const AcGePoint3d& center, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                        double startParam, double endParam);
// A polyline segment from start to end in the plane of the normal, straight
// for bulge 0, over the parameters t0 to t1.
CurvePiece bulgePiece(const AcGePoint3d& start, const AcGePoint3d& end, double bulge, const AcGeVector3d& normal,
                      double t0, double t1);

struct CurvePath {
  std::vector<CurvePiece> pieces;
  // The normal of the curve's plane when the class knows it.
  bool hasNormal = false;
  AcGeVector3d normal;

  bool empty() const { return pieces.empty(); }
  double startParam() const { return pieces.front().t0; }
  double endParam() const { return pieces.back().t1; }
  // The piece that holds the parameter; null outside the path.
  const CurvePiece* pieceAt(double t) const;
  double lengthTo(double t) const;
  double totalLength() const { return lengthTo(endParam()); }
  // The parameter at the distance from the start; false beyond the ends.
  bool paramAtDistance(double distance, double& t) const;
  // The parameter of the point when it lies on the path.
  bool paramAtPoint(const AcGePoint3d& point, double& t) const;
  double closestParam(const AcGePoint3d& point) const;
  // The plane of the path; false when its points do not lie in one plane (or
  // on one line).
  bool plane(AcGeVector3d& normal, AcGePoint3d& point) const;
  // The area enclosed by the path and the chord from its end to its start;
  // false for a path that is not planar.
  bool area(double& value) const;
  // The bounding box: exact for lines and conics, from 256 samples per spline.
  void addExtents(AcDbExtents& extents) const;
  // Points of the path for sampling: every piece end and, on curved pieces,
  // `perCurve` points between.
  std::vector<AcGePoint3d> samplePoints(int perCurve) const;
};

// Points where the two paths meet, without repeats.
void intersect(const CurvePath& first, const CurvePath& second, AcGePoint3dArray& points);

// The principal semi-axes of the ellipse whose conjugate semi-diameters are p
// and q (the image of a circle or ellipse under an affine map), and the shift of
// the eccentric angle: the point p·cos t + q·sin t is major·cos(t - shift) +
// minor·sin(t - shift) in the new axes. False when the ellipse is flat.
bool principalAxes(const AcGeVector3d& p, const AcGeVector3d& q, AcGeVector3d& major, AcGeVector3d& minor,
                   double& shift);

// The tolerance of "lies on" for points of this size.
double onCurveTolerance(const AcGePoint3d& point);

}  // namespace acad::detail
