// Arcs, ellipses, rays and construction lines.
#pragma once

#include "platform/acad/DbCurve.h"

namespace acad {

// A circular arc in the plane of its normal, counter-clockwise about the normal
// from the start to the end angle (radians from the plane's object x axis). Its
// parameter is the angle; equal angles make a full turn. It cannot scale
// non-uniformly.
class AcDbArc : public AcDbCurve {
 public:
  ACAD_DECLARE_MEMBERS(AcDbArc)
  AcDbArc() = default;
  AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
  AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle, double endAngle);
  AcGePoint3d center() const;
  double radius() const;
  AcGeVector3d normal() const;
  double thickness() const;
  double startAngle() const;
  double endAngle() const;
  double totalAngle() const;
  ErrorStatus setCenter(const AcGePoint3d& point);
  ErrorStatus setRadius(double radius);
  ErrorStatus setNormal(const AcGeVector3d& normal);
  ErrorStatus setThickness(double thickness);
  // Angles are kept in [0, 2π).
  ErrorStatus setStartAngle(double angle);
  ErrorStatus setEndAngle(double angle);

  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  AcGePoint3d center_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  double radius_ = 0, startAngle_ = 0, endAngle_ = 0, thickness_ = 0;
};

// An elliptical arc: centre, unit normal, major axis (its length the major
// radius) and the ratio of the minor to the major radius, running
// counter-clockwise about the normal between two eccentric angles (the
// parameters); the start and end angles are the points' angles from the major
// axis. It cannot scale non-uniformly.
class AcDbEllipse : public AcDbCurve {
 public:
  ACAD_DECLARE_MEMBERS(AcDbEllipse)
  AcDbEllipse() = default;
  AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
              double radiusRatio, double startAngle = 0, double endAngle = AcGe::k2Pi);

  // eInvalidInput for a ratio outside (0, 1], a major axis of zero length or
  // one not at right angles to the normal; the ellipse is left as it was.
  ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                  double radiusRatio, double startAngle = 0, double endAngle = AcGe::k2Pi);
  ErrorStatus get(AcGePoint3d& center, AcGeVector3d& unitNormal, AcGeVector3d& majorAxis, double& radiusRatio,
                  double& startAngle, double& endAngle) const;
  AcGePoint3d center() const;
  AcGeVector3d normal() const;
  AcGeVector3d majorAxis() const;
  AcGeVector3d minorAxis() const;
  double radiusRatio() const;
  double startAngle() const;
  double endAngle() const;
  ErrorStatus setCenter(const AcGePoint3d& point);
  ErrorStatus setRadiusRatio(double ratio);
  ErrorStatus setStartAngle(double angle);
  ErrorStatus setEndAngle(double angle);
  ErrorStatus setStartParam(double param);
  ErrorStatus setEndParam(double param);
  double paramAtAngle(double angle) const;
  double angleAtParam(double param) const;

  bool isClosed() const override;
  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  double endParamAbove() const;
  AcGePoint3d center_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis, major_ = AcGeVector3d::kXAxis;
  double ratio_ = 1, startParam_ = 0, endParam_ = AcGe::k2Pi;
};

namespace detail {
// Rays and construction lines: a base point and a unit direction; the
// parameter is the distance from the base point. A construction line runs to
// infinity both ways.
template <bool kBothWays>
class InfiniteLineCurve : public AcDbCurve {
 public:
  AcGePoint3d basePoint() const;
  AcGeVector3d unitDir() const;
  AcGePoint3d secondPoint() const { return basePoint() + unitDir(); }
  void setBasePoint(const AcGePoint3d& point);
  // The direction is made unit; a zero vector leaves the direction as it was.
  void setUnitDir(const AcGeVector3d& direction);
  void setSecondPoint(const AcGePoint3d& point) { setUnitDir(point - basePoint()); }

  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(CurvePath& path, bool extended) const override;
  virtual const wchar_t* subclassMarker() const = 0;

 private:
  AcGePoint3d base_;
  AcGeVector3d direction_ = AcGeVector3d::kXAxis;
};
}  // namespace detail

class AcDbRay : public detail::InfiniteLineCurve<false> {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRay)

 protected:
  const wchar_t* subclassMarker() const override { return L"AcDbRay"; }
};

// A class of its own beside the ray, not derived from it.
class AcDbXline : public detail::InfiniteLineCurve<true> {
 public:
  ACAD_DECLARE_MEMBERS(AcDbXline)

 protected:
  const wchar_t* subclassMarker() const override { return L"AcDbXline"; }
};

namespace detail {
// The projection of a conic (centre and semi-axes a and b, eccentric angles
// start to end) onto the plane along its normal: a circle or arc where it stays
// round, an ellipse otherwise; eNotApplicable where it collapses to a line.
ErrorStatus projectConic(const AcGePlane& plane, const AcGePoint3d& center, const AcGeVector3d& normal,
                         const AcGeVector3d& a, const AcGeVector3d& b, double startParam, double endParam,
                         bool closed, AcDbCurve*& projected);
}  // namespace detail

}  // namespace acad
