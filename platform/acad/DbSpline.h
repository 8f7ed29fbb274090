// The spline: a NURBS curve, made either from control points, knots and
// weights, or through fit points (with optional end tangents), from which it
// computes its control points by global interpolation (chord-length
// parameters, knots by averaging). A fit tolerance is kept but the curve
// always passes through the fit points. The parameter runs over the knots.
#pragma once

#include <vector>

#include "platform/acad/DbCurve.h"

namespace acad {

class AcDbSpline : public AcDbCurve {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSpline)
  AcDbSpline() = default;
  // Through the fit points; the order is the degree + 1.
  explicit AcDbSpline(const AcGePoint3dArray& fitPoints, int order = 4, double fitTolerance = 0);
  AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent, const AcGeVector3d& endTangent,
             int order = 4, double fitTolerance = 0);
  AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
             const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol = 0,
             double knotTol = 0);

  bool hasFitData() const;
  // eNotApplicable for a spline without fit data.
  ErrorStatus getFitData(AcGePoint3dArray& fitPoints, int& degree, double& fitTolerance, bool& tangentsExist,
                         AcGeVector3d& startTangent, AcGeVector3d& endTangent) const;
  // Zero tangents leave the ends free. eInvalidInput for fewer than two points
  // or a degree outside 1 to 25.
  ErrorStatus setFitData(const AcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                         const AcGeVector3d& startTangent, const AcGeVector3d& endTangent);
  ErrorStatus purgeFitData();
  ErrorStatus getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic, AcGePoint3dArray& controlPoints,
                           AcGeDoubleArray& knots, AcGeDoubleArray& weights, double& controlPtTol,
                           double& knotTol) const;
  // Drops the fit data. eInvalidInput when the counts do not fit together
  // (knots = control points + degree + 1, weights none or one per point).
  ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic, const AcGePoint3dArray& controlPoints,
                           const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol = 0,
                           double knotTol = 0);

  int degree() const;
  bool isRational() const;
  int numControlPoints() const;
  ErrorStatus getControlPointAt(int index, AcGePoint3d& point) const;
  ErrorStatus setControlPointAt(int index, const AcGePoint3d& point);
  int numFitPoints() const;
  ErrorStatus getFitPointAt(int index, AcGePoint3d& point) const;
  ErrorStatus setFitPointAt(int index, const AcGePoint3d& point);

  bool isClosed() const override;
  bool isPeriodic() const override;
  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  // Any affine transform: control points, fit points and tangents move.
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  // The control points and knots from the fit data.
  void interpolate();
  bool consistent() const;

  int degree_ = 3;
  bool closed_ = false, periodic_ = false;
  std::vector<AcGePoint3d> controlPoints_;
  std::vector<double> knots_, weights_;
  double controlTolerance_ = 0, knotTolerance_ = 0;
  std::vector<AcGePoint3d> fitPoints_;
  double fitTolerance_ = 0;
  AcGeVector3d startTangent_, endTangent_;
};

}  // namespace acad
