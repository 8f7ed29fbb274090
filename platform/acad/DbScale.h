// A scale of the drawing's scale list ("ACAD_SCALELIST" in the named-object
// dictionary): name, paper units and drawing units, and the host's two flags.
// The annotation-scale collection of the object-context manager is a view of
// these objects (AnnotationScale.h).
#pragma once

#include <string>

#include "platform/acad/AcString.h"
#include "platform/acad/DbObject.h"

namespace acad {

inline constexpr wchar_t ACAD_SCALELIST_DICTIONARY[] = L"ACAD_SCALELIST";

class AcDbScale : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbScale)
  AcDbScale() = default;

  ErrorStatus getScaleName(AcString& name) const;
  ErrorStatus setScaleName(const wchar_t* name);
  ErrorStatus getPaperUnits(double& units) const;
  ErrorStatus setPaperUnits(double units);
  ErrorStatus getDrawingUnits(double& units) const;
  ErrorStatus setDrawingUnits(double units);
  // Paper units / drawing units; eInvalidInput for drawing units 0.
  ErrorStatus getScale(double& scale) const;
  // A scale the host made for the session only (an xref's), not one of the
  // operator's list.
  ErrorStatus isTemporaryScale(bool& temporary) const;
  ErrorStatus setIsTemporaryScale(bool temporary);
  // The scale 1:1, which the host keeps whatever the list holds.
  ErrorStatus isUnitScale(bool& unit) const;
  ErrorStatus setIsUnitScale(bool unit);

  // Units are finite and not negative; damage reads as eInvalidDwgFile.
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // SCALE: 70 (0), 300 name, 140 paper units, 141 drawing units, 290 unit scale.
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  std::wstring name_;
  double paperUnits_ = 1, drawingUnits_ = 1;
  bool temporary_ = false, unit_ = false;
};

}  // namespace acad
