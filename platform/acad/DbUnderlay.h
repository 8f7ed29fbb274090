// Underlays: a PDF page (or another sheet) shown in the drawing, its file
// named by a definition object and placed by a reference entity. Only the
// placement is kept; the file is never opened and nothing is drawn.
#pragma once

#include <string>

#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObject.h"

namespace acad {

class AcDbUnderlayDefinition : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbUnderlayDefinition)
  std::wstring sourceFileName() const;
  ErrorStatus setSourceFileName(const std::wstring& path);
  // The sheet or page of the file.
  std::wstring itemName() const;
  ErrorStatus setItemName(const std::wstring& name);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  std::wstring source_, item_;
};

class AcDbPdfDefinition : public AcDbUnderlayDefinition {
 public:
  ACAD_DECLARE_MEMBERS(AcDbPdfDefinition)
  // The named-object dictionary's entry that keeps the drawing's definitions.
  static const wchar_t* dictionaryKey() { return L"ACAD_PDFDEFINITIONS"; }
};

class AcDbUnderlayReference : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbUnderlayReference)
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& position);
  AcDbObjectId definitionId() const;
  ErrorStatus setDefinitionId(const AcDbObjectId& id);
  // Radians about the normal.
  double rotation() const;
  ErrorStatus setRotation(double rotation);
  double scale() const;
  ErrorStatus setScale(double scale);

  // The position only: the sheet's size is unknown.
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d position_;
  AcDbObjectId definition_;
  double rotation_ = 0, scale_ = 1;
};

class AcDbPdfReference : public AcDbUnderlayReference {
 public:
  ACAD_DECLARE_MEMBERS(AcDbPdfReference)
};

}  // namespace acad
