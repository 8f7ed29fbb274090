// The multiline: a chain of vertices drawn as parallel elements. The stand-in
// knows the standard style only: two elements at ±0.5 times the scale from
// the line the justification names.
#pragma once

#include <vector>

#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbMline : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbMline)
  enum MlineJustification : int16_t { kTop = 0, kZero = 1, kBottom = 2 };

  int numVertices() const;
  AcGePoint3d vertexAt(int index) const;
  ErrorStatus appendSeg(const AcGePoint3d& point);
  // eInvalidIndex without a vertex.
  ErrorStatus removeLastSeg(AcGePoint3d& lastPoint);
  ErrorStatus moveVertexAt(int index, const AcGePoint3d& point);
  bool closedMline() const;
  ErrorStatus setClosedMline(bool closed);
  double scale() const;
  ErrorStatus setScale(double scale);
  MlineJustification justification() const;
  ErrorStatus setJustification(MlineJustification justification);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);
  // The style object; null for the standard style that the stand-in draws.
  AcDbObjectId style() const;
  ErrorStatus setStyle(AcDbObjectId style);
  // The elements' offsets from the vertices, left of the direction of travel.
  std::vector<double> elementOffsets() const;

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  // One line per element and segment.
  ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  // The unit direction of segment i and the miter at vertex i (in the plane,
  // the bisector of the neighbouring segments' left normals, scaled so that an
  // offset along the normals is an offset times it).
  AcGeVector3d segmentDirection(size_t i) const;
  AcGeVector3d miter(size_t i) const;

  std::vector<AcGePoint3d> vertices_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  double scale_ = 1;
  MlineJustification justification_ = kTop;
  bool closed_ = false;
  AcDbObjectId style_;
};

}  // namespace acad
