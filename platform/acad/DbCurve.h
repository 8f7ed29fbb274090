// The host's curve: the base of every entity with a parameter (lines, arcs,
// circles, ellipses, rays, construction lines, polylines, splines, leaders).
//
// Each class hands the protocol its path (CurvePath.h); parameters are the
// class's own, as on the host: distance along lines and rays, the angle on
// circles and arcs, the eccentric angle on ellipses, the vertex number on
// polylines and leaders, the knot value on splines.
#pragma once

#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbCurve : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbCurve)

  // Start and end point coincide (global tolerance), unless the class knows better.
  virtual bool isClosed() const;
  virtual bool isPeriodic() const { return false; }

  virtual ErrorStatus getStartParam(double& param) const;
  virtual ErrorStatus getEndParam(double& param) const;
  virtual ErrorStatus getStartPoint(AcGePoint3d& point) const;
  virtual ErrorStatus getEndPoint(AcGePoint3d& point) const;
  // eInvalidInput for a parameter, distance or point off the curve.
  virtual ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
  virtual ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
  virtual ErrorStatus getDistAtParam(double param, double& distance) const;
  virtual ErrorStatus getParamAtDist(double distance, double& param) const;
  virtual ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& distance) const;
  virtual ErrorStatus getPointAtDist(double distance, AcGePoint3d& point) const;
  virtual ErrorStatus getFirstDeriv(double param, AcGeVector3d& derivative) const;
  virtual ErrorStatus getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest, bool extend = false) const;
  // The area enclosed by the curve and the chord from its end back to its
  // start; eNonPlanarEntity for a curve that does not lie in one plane.
  virtual ErrorStatus getArea(double& area) const;
  // The curve projected onto the plane along its normal, a new curve not in a
  // database that the caller owns; eNotApplicable where the projection is no
  // curve of a host class.
  virtual ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const;

  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

 protected:
  bool subGetCurvePath(detail::CurvePath& path, bool extended) const override;
  // The class's path; extended: a line or ray infinite, an arc a full circle,
  // for intersections that extend the curve.
  virtual bool getPath(detail::CurvePath& path, bool extended) const = 0;
  // The path for the protocol; false (and the caller answers eNotApplicable)
  // for a curve without geometry.
  bool path(detail::CurvePath& result) const;
};

}  // namespace acad
