#include "interaction/ProgramSelection.h"

#include "platform/acad/Documents.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/SelectionSets.h"

void _SelectionListGet(acad::AcDbObjectIdArray& ids, acad::AcDbDatabase*) { ids.setLogicalLength(0); }

bool _SelectionPickSection(acad::AcApDocument* document, const acad::AcGePoint3dArray& polygon, int flags,
                           std::uint32_t /*kindMask*/, acad::AcDbObjectIdArray& result) {
  if (!document || flags != kPickSectionCrossing || polygon.length() < 3) return false;
  acad::resbuf* corners = nullptr;
  acad::resbuf** tail = &corners;
  for (int i = 0; i < polygon.length(); ++i) {
    *tail = acad::acutNewRb(acad::RT3DPOINT);
    (*tail)->resval.rpoint[0] = polygon[i].x;
    (*tail)->resval.rpoint[1] = polygon[i].y;
    (*tail)->resval.rpoint[2] = polygon[i].z;
    tail = &(*tail)->rbnext;
  }
  acad::ads_name set{};
  const bool found = acad::acedSSGet(L"_CP", corners, nullptr, nullptr, set) == acad::RTNORM;
  acad::acutRelRb(corners);
  if (!found) return false;
  std::int32_t length = 0;
  acad::acedSSLength(set, &length);
  for (std::int32_t i = 0; i < length; ++i) {
    acad::ads_name entity{};
    acad::AcDbObjectId id;
    if (acad::acedSSName(set, i, entity) == acad::RTNORM && acad::acdbGetObjectId(id, entity) == acad::eOk)
      result.append(id);
  }
  acad::acedSSFree(set);
  return true;
}
