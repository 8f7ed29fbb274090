// The light-weight polyline: 2D vertices with bulges and widths in the plane
// of its normal at its elevation. Its parameter is the vertex number: segment i
// runs from i to i + 1, a closed polyline's last segment back to vertex 0.
#pragma once

#include <vector>

#include "platform/acad/DbCurve.h"

namespace acad {

class AcDb2dPolyline;

class AcDbPolyline : public AcDbCurve {
 public:
  ACAD_DECLARE_MEMBERS(AcDbPolyline)
  AcDbPolyline() = default;
  // Room for the vertices; the host's hint, no vertices yet.
  explicit AcDbPolyline(unsigned int /*vertices*/) {}

  unsigned int numVerts() const;
  // Inserts before the index (appends for an index at or beyond the end).
  // Widths of -1 take the constant width.
  ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0, double startWidth = -1,
                          double endWidth = -1);
  // eInvalidIndex for an index beyond the vertices.
  ErrorStatus removeVertexAt(unsigned int index);
  // The vertex in world coordinates (with the elevation).
  ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
  ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
  ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
  ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  ErrorStatus setBulgeAt(unsigned int index, double bulge);
  ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
  // eInvalidInput when the segments' widths differ.
  ErrorStatus getConstantWidth(double& width) const;
  ErrorStatus setConstantWidth(double width);
  bool onlyLines() const;
  void setClosed(bool closed);
  bool hasPlinegen() const;
  void setPlinegen(bool plinegen);
  double elevation() const;
  void setElevation(double elevation);
  AcGeVector3d normal() const;
  void setNormal(const AcGeVector3d& normal);
  double thickness() const;
  ErrorStatus setThickness(double thickness);
  // Keeps the first vertices (all of them with reuse) or none.
  void reset(bool reuse, unsigned int vertices);

  // Takes the vertices, widths, plane, closed flag, line-type generation and
  // properties of a 2D polyline (simple segments; fitted ones by their
  // vertices). With transferId this polyline takes the 2D polyline's place in
  // its database (it must be open for write there), the 2D polyline is
  // deleted, and the pointer names this polyline.
  ErrorStatus convertFrom(AcDbEntity*& polyline, bool transferId = true);
  // The reverse: a new 2D polyline of simple type, taking this one's place
  // with transferId (this polyline is deleted then and must not be used).
  ErrorStatus convertTo(AcDb2dPolyline*& polyline, bool transferId = true);

  bool isClosed() const override;
  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  // Non-uniform transforms only without arcs (eCannotScaleNonUniformly).
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  // Lines and arcs, one per segment.
  ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  struct Vertex {
    AcGePoint2d point;
    double bulge = 0, startWidth = -1, endWidth = -1;
  };
  bool validIndex(unsigned int index) const { return index < vertices_.size(); }
  // A vertex in world coordinates, through the axes of the normal, which are
  // kept while it stays the same: a walk reads every vertex so.
  AcGePoint3d worldPoint(const AcGePoint2d& point) const;

  std::vector<Vertex> vertices_;
  double elevation_ = 0, thickness_ = 0, constantWidth_ = 0;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  bool closed_ = false, plinegen_ = false;
  mutable bool hasAxes_ = false;
  mutable AcGeVector3d axesNormal_, axisX_, axisY_, axisZ_;
};

namespace detail {
// The entities of a chain of segments in a plane: lines for straight ones,
// arcs for bulged ones, with the source's properties.
void explodeSegments(const AcDbEntity& source, const std::vector<AcGePoint3d>& points,
                     const std::vector<double>& bulges, bool closed, const AcGeVector3d& normal,
                     AcDbVoidPtrArray& entitySet);
}  // namespace detail

}  // namespace acad
