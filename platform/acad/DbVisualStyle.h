// Visual styles: the entries of the named-object dictionary's
// "ACAD_VISUALSTYLE", each a name and the host's type number. The stand-in
// keeps the host's standard styles and none of their display settings.
#pragma once

#include <string>

#include "platform/acad/DbObject.h"

namespace acad {

class AcDbVisualStyle : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbVisualStyle)
  const std::wstring& description() const { return description_; }
  // The host's numbers: 0 flat, 1 flat with edges, 2 Gouraud, 3 Gouraud
  // with edges, 4 2D wireframe, 5 3D wireframe, 6 hidden, 8 realistic,
  // 9 conceptual, 25 shades of gray, 26 sketchy, 27 X-ray.
  int16_t type() const { return type_; }

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend AcDbObjectId acdbVisualStyleDictionaryId(AcDbDatabase* database, bool create);
  std::wstring description_;
  int16_t type_ = 4;
};

// "ACAD_VISUALSTYLE" of the drawing; with create it is made on first use
// with the host's standard styles ("2dWireframe", "Wireframe", "Hidden",
// "Realistic", "Conceptual", "Shaded", "Shades of Gray"). Null when there is
// none or it cannot be made (the named-object dictionary open elsewhere).
AcDbObjectId acdbVisualStyleDictionaryId(AcDbDatabase* database, bool create = true);
// A style of that dictionary by name without case; null when none.
AcDbObjectId acdbVisualStyleId(AcDbDatabase* database, const wchar_t* name);

}  // namespace acad
