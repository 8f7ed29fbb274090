#include "civil/Land.h"

#include <string_view>

#include "platform/acad/DbObject.h"

TLand::TLand() = default;

TLand::~TLand() = default;

int TLand::GetObjectLandClass(const acad::AcDbObject* object) {
  if (!object) return 0;
  // The host's own spellings, "Aligment" included.
  static constexpr std::wstring_view kClasses[] = {L"AeccDbCogoPoint", L"AeccDbFace", L"AeccDbCatchmentArea",
                                                   L"AeccDbFeatureLine", L"AeccDbAligment"};
  const std::wstring& name = object->isA()->name();
  for (int i = 0; i < 5; ++i)
    if (name == kClasses[i]) return i + 1;
  return 0;
}

bool TLand::GetAreaProperties(const acad::AcDbObjectId& /*id*/, double& /*area*/, double& /*perimeter*/) const {
  return false;
}
