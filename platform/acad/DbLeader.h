// The leader: a path of straight segments with an arrowhead at its first
// vertex, drawn by a dimension style with its own overrides, and an
// annotation (a multi-line text) that it follows.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/DbCurve.h"

namespace acad {

namespace detail {
AcCmColor byBlockColor();
}  // namespace detail

class AcDbLeader : public AcDbCurve {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLeader)
  AcDbLeader() = default;

  // Vertices in world coordinates. The setters answer false, as the host
  // does, when the leader is not open for write or the index is outside.
  int numVertices() const;
  bool appendVertex(const AcGePoint3d& point);
  void removeLastVertex();
  AcGePoint3d firstVertex() const;
  AcGePoint3d lastVertex() const;
  AcGePoint3d vertexAt(int index) const;
  bool setVertexAt(int index, const AcGePoint3d& point);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);

  bool hasArrowHead() const;
  void enableArrowHead();
  void disableArrowHead();

  // The dimension style and the overrides the leader keeps of it.
  AcDbObjectId dimensionStyle() const;
  void setDimensionStyle(const AcDbObjectId& style);
  int dimtad() const;
  ErrorStatus setDimtad(int value);
  double dimgap() const;
  ErrorStatus setDimgap(double value);
  double dimasz() const;
  ErrorStatus setDimasz(double value);
  // The arrowhead's block name; empty for the closed filled arrow.
  std::wstring dimldrblk() const;
  ErrorStatus setDimldrblk(const wchar_t* name);
  // The colour of the leader line (DIMCLRD); by block unless set.
  AcCmColor dimclrd() const;
  ErrorStatus setDimclrd(const AcCmColor& color);

  // The annotation: a multi-line text of the leader's database. Attaching
  // makes the leader a persistent reactor of the text and evaluates it;
  // detaching removes the reactor. Both need the leader open for write and in
  // a database (eNotInDatabase), the text not erased (eWasErased) and of the
  // same database (eWrongDatabase).
  AcDbObjectId annotationObjId() const;
  ErrorStatus attachAnnotation(const AcDbObjectId& annotation);
  ErrorStatus detachAnnotation();
  // Moves the last vertex to the annotation's attachment point (the text's
  // location); a leader of one vertex gets it as its second. An annotation
  // that has gone (erased, or no text) is detached. eOk without annotation.
  ErrorStatus evaluateLeader();

  bool isClosed() const override { return false; }
  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  std::vector<AcGePoint3d> vertices_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  bool arrowHead_ = true;
  AcDbObjectId dimStyle_, annotation_;
  int dimtad_ = 0;
  double dimgap_ = 0.09, dimasz_ = 0.18;
  std::wstring dimldrblk_;
  AcCmColor dimclrd_ = detail::byBlockColor();
};

}  // namespace acad
