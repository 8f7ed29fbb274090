// The shape: one character of a shape file placed at a position, with a size
// and a rotation about the z axis. Only where it stands and how it is turned
// are kept; the shape file's strokes are not drawn.
#pragma once

#include <string>

#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbShape : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbShape)
  AcDbShape() = default;
  AcDbShape(const AcGePoint3d& position, double size, const std::wstring& name, double rotation = 0)
      : position_(position), size_(size), rotation_(rotation), name_(name) {}
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& position);
  double size() const;
  ErrorStatus setSize(double size);
  // Radians, counter-clockwise from the x axis.
  double rotation() const;
  ErrorStatus setRotation(double rotation);
  std::wstring name() const;
  ErrorStatus setName(const std::wstring& name);

  // The position only: the strokes are unknown.
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d position_;
  double size_ = 1, rotation_ = 0;
  std::wstring name_;
};

}  // namespace acad
