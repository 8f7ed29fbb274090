/*
 * Answers the general curve questions (parameters, points, distances, area, plane, extents) for
 * classes derived from AcDbCurve without knowing their shape. A query asks the derived class's
 * getPath for a fresh CurvePath, puts the question to that path and turns a failure into an error
 * status. No path is kept between calls, so the answers follow the entity's current fields.
 */
#include "platform/acad/DbCurve.h"

#include <cmath>

#include "platform/acad/CurvePath.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbCurve, L"AcDbCurve")

bool AcDbCurve::isClosed() const {
  detail::CurvePath p;
  // An infinite end has no point to compare, so rays and construction lines are answered as open
  // before pointAt is called.
  if (!path(p) || std::isinf(p.startParam()) || std::isinf(p.endParam())) return false;
  return p.pieces.front().pointAt(p.startParam()).isEqualTo(p.pieces.back().pointAt(p.endParam()));
}

// A getPath that succeeds but adds no pieces counts as a curve without geometry, so callers may
// use front() and back() on the pieces without a check of their own.
bool AcDbCurve::path(detail::CurvePath& result) const { return getPath(result, false) && !result.empty(); }

bool AcDbCurve::subGetCurvePath(detail::CurvePath& result, bool extended) const {
  return getPath(result, extended) && !result.empty();
}

ErrorStatus AcDbCurve::getStartParam(double& param) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  param = p.startParam();
  return eOk;
}

ErrorStatus AcDbCurve::getEndParam(double& param) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  param = p.endParam();
  return eOk;
}

ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  detail::CurvePath p;
  // A ray starts at parameter 0 and has a start point but no end point; a construction line starts
  // at minus infinity and has neither.
  if (!path(p) || std::isinf(p.startParam())) return eNotApplicable;
  point = p.pieces.front().pointAt(p.startParam());
  return eOk;
}

ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p) || std::isinf(p.endParam())) return eNotApplicable;
  point = p.pieces.back().pointAt(p.endParam());
  return eOk;
}

ErrorStatus AcDbCurve::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  const detail::CurvePiece* piece = p.pieceAt(param);
  if (!piece) return eInvalidInput;
  point = piece->pointAt(param);
  return eOk;
}

ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  return p.paramAtPoint(point, param) ? eOk : eInvalidInput;
}

ErrorStatus AcDbCurve::getDistAtParam(double param, double& distance) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  // Distances are counted from the start of the path, so a curve that begins at minus infinity has
  // none to give.
  if (!p.pieceAt(param) || std::isinf(p.startParam())) return eInvalidInput;
  distance = p.lengthTo(param);
  return eOk;
}

ErrorStatus AcDbCurve::getParamAtDist(double distance, double& param) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  if (std::isinf(p.startParam())) return eInvalidInput;
  return p.paramAtDistance(distance, param) ? eOk : eInvalidInput;
}

ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& point, double& distance) const {
  // Both steps are virtual calls, so a class that overrides one of them changes this answer too;
  // distance stays untouched if the point is off the curve.
  double param = 0;
  const ErrorStatus status = getParamAtPoint(point, param);
  return status != eOk ? status : getDistAtParam(param, distance);
}

ErrorStatus AcDbCurve::getPointAtDist(double distance, AcGePoint3d& point) const {
  double param = 0;
  const ErrorStatus status = getParamAtDist(distance, param);
  return status != eOk ? status : getPointAtParam(param, point);
}

ErrorStatus AcDbCurve::getFirstDeriv(double param, AcGeVector3d& derivative) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  const detail::CurvePiece* piece = p.pieceAt(param);
  if (!piece) return eInvalidInput;
  derivative = piece->derivativeAt(param);
  return eOk;
}

ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest, bool extend) const {
  assertReadEnabled();
  detail::CurvePath p;
  // getPath is called directly because path() asks for the unextended curve; with extend, an arc
  // is searched as its full circle.
  if (!getPath(p, extend) || p.empty()) return eNotApplicable;
  const double t = p.closestParam(given);
  closest = p.pieceAt(t)->pointAt(t);
  return eOk;
}

ErrorStatus AcDbCurve::getArea(double& area) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  if (std::isinf(p.startParam()) || std::isinf(p.endParam())) return eNotApplicable;
  return p.area(area) ? eOk : eNonPlanarEntity;
}

ErrorStatus AcDbCurve::getOrthoProjectedCurve(const AcGePlane&, AcDbCurve*& projected) const {
  assertReadEnabled();
  projected = nullptr;
  return eNotApplicable;
}

ErrorStatus AcDbCurve::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  detail::CurvePath p;
  if (!path(p)) return eNotApplicable;
  AcGeVector3d normal;
  AcGePoint3d point;
  if (!p.plane(normal, point)) {
    type = kNonPlanar;
    return eNotApplicable;
  }
  plane.set(point, normal);
  // A path whose samples lie on one line lies in every plane through it.
  const std::vector<AcGePoint3d> samples = p.samplePoints(8);
  bool linear = true;
  const AcGeLine3d line(samples.front(), samples.back());
  // Each sample is tested against the line from the first to the last. If those two coincide, as
  // on a closed curve, they give no direction and the type falls to kPlanar.
  for (const AcGePoint3d& sample : samples)
    if (samples.front().isEqualTo(samples.back()) || !line.isOn(sample, AcGeTol(1e-9, 1e-9))) linear = false;
  type = linear ? kLinear : kPlanar;
  return eOk;
}

ErrorStatus AcDbCurve::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Starting from an empty box makes a curve without a path end as eNullExtents instead of handing
  // back the caller's old box.
  extents = AcDbExtents();
  detail::CurvePath p;
  if (path(p)) p.addExtents(extents);
  return extents.isEmpty() ? eNullExtents : eOk;
}

}  // namespace acad
