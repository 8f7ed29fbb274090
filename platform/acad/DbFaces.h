// The 3D face (three or four corners in space, each edge visible or not) and
// the trace and the 2D solid (four corners in the plane of their normal).
#pragma once

#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbFace : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbFace)
  AcDbFace() = default;
  AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
           bool e0visible = true, bool e1visible = true, bool e2visible = true, bool e3visible = true);
  // A triangle: the fourth corner repeats the third.
  AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, bool e0visible = true,
           bool e1visible = true, bool e2visible = true, bool e3visible = true);

  // Corners and edges 0 to 3 (eInvalidIndex beyond).
  ErrorStatus getVertexAt(uint16_t index, AcGePoint3d& point) const;
  ErrorStatus setVertexAt(uint16_t index, const AcGePoint3d& point);
  ErrorStatus isEdgeVisibleAt(uint16_t index, bool& visible) const;
  ErrorStatus makeEdgeVisibleAt(uint16_t index);
  ErrorStatus makeEdgeInvisibleAt(uint16_t index);

  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d corners_[4];
  uint8_t invisibleEdges_ = 0;  // bit i: edge i hidden
};

namespace detail {
// What the trace and the 2D solid share (not a class of the host's tree):
// four corners in the plane of the normal, kept in world coordinates; the
// file holds them in the coordinates of the normal under the class's marker.
class PlaneQuad : public AcDbEntity {
 public:
  ErrorStatus getPointAt(uint16_t index, AcGePoint3d& point) const;
  ErrorStatus setPointAt(uint16_t index, const AcGePoint3d& point);
  double thickness() const;
  ErrorStatus setThickness(double thickness);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);

  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  PlaneQuad(const wchar_t* marker, const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
            const AcGePoint3d& p3)
      : marker_(marker), corners_{p0, p1, p2, p3} {}

 private:
  const wchar_t* marker_;
  AcGePoint3d corners_[4];
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  double thickness_ = 0;
};
}  // namespace detail

class AcDbTrace : public detail::PlaneQuad {
 public:
  ACAD_DECLARE_MEMBERS(AcDbTrace)
  AcDbTrace() : AcDbTrace({}, {}, {}, {}) {}
  AcDbTrace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
      : PlaneQuad(L"AcDbTrace", p0, p1, p2, p3) {}
};

// The 2D solid: a filled quadrilateral (a triangle repeats its third corner).
class AcDbSolid : public detail::PlaneQuad {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSolid)
  AcDbSolid() : AcDbSolid({}, {}, {}, {}) {}
  AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
      : PlaneQuad(L"AcDbSolid", p0, p1, p2, p3) {}
};

namespace detail {
// The plane of up to four corners: planar, linear (all on one line) or not.
Planarity planeOfCorners(const AcGePoint3d (&corners)[4], AcGePlane& plane);
}  // namespace detail

}  // namespace acad
