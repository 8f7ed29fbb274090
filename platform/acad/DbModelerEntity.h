// What 3D solids and regions share: a body of the solid modeller (OpenCASCADE,
// inside ModelerBody.h), its shape text, extents, transformation and filing.
// Not a class of the host's class tree: solids and regions are entities there.
#pragma once

#include <memory>
#include <string>

#include "platform/acad/DbEntity.h"

namespace acad {

// The Boolean operations of regions and solids, with the host's values.
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };

namespace detail {

class ModelerBody;

class ModelerEntity : public AcDbEntity {
 public:
  ModelerEntity();
  ~ModelerEntity() override;

  bool isNull() const;

  // The body as BRep text, for the DXF writer and reader; an empty text is an
  // empty body. A damaged text, or the body of another class (a region's in a
  // solid), gives eInvalidInput and changes nothing.
  std::string shapeText() const;
  ErrorStatus setShapeText(const std::string& text);

  // A tight box around the exact geometry; eNullExtents for an empty body.
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // Moves, rotations, mirrors and uniform scalings; eCannotScaleNonUniformly
  // otherwise, as the host's modeller answers.
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // The shape text line by line under "AcDbModelerGeometry", each line in
  // group 1 with its rest beyond 255 characters in groups 3, coded as the
  // format codes modeller data up to R2010.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // Whether a body read from a text is one of this class.
  virtual bool isBodyOfClass(const ModelerBody& body) const = 0;

  // Combines the other's body into this one: both open for write and not
  // empty, and the pair passing the class's check (null for none). On success
  // the other is empty; on failure both stay as they were.
  using OperandCheck = ErrorStatus (*)(const ModelerBody& body, const ModelerBody& other);
  ErrorStatus combineWith(BoolOperType operation, ModelerEntity* other, OperandCheck check);

  std::unique_ptr<ModelerBody> body_;
};

}  // namespace detail
}  // namespace acad
