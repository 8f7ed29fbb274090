/*
 * Binds the shared infinite-line templates of ElementFrame to AcDbXline and passes the arguments
 * on unchanged, so a change in behaviour belongs in those templates. Storing, and the reading and
 * changing by id, start from the document; the two Ent forms work on an entity the caller already
 * has.
 */
#include "elements/Straight.h"

#include "elements/InfiniteLines.h"
#include "platform/acad/DbCurves.h"

using acad::AcDbXline;
using acad::AcGePoint3d;
using acad::AcGeVector3d;

namespace {
// Filled by position, so the order store, get, set must match the fields of TInfiniteLineNames. Of
// the functions below, only _ObjectGetStraightEnt does without these names.
const ElementFrame::TInfiniteLineNames kNames{L"_ObjectStoStraight", L"_ObjectGetStraight", L"_ObjectSetStraight"};
}

acad::AcDbObjectId _ObjectStoStraight(TqorModul owner, acad::AcApDocument* document, const AcGePoint3d& base,
                                      const AcGeVector3d& direction, const TObjectParams* params) {
  return ElementFrame::StoreInfiniteLine<AcDbXline>(owner, document, base, direction, params, kNames);
}

bool _ObjectGetStraight(acad::AcApDocument* document, acad::AcDbObjectId id, AcGePoint3d& base,
                        AcGeVector3d& direction) {
  return ElementFrame::GetInfiniteLine<AcDbXline>(document, id, base, direction, kNames);
}

bool _ObjectGetStraightEnt(const acad::AcDbEntity* entity, AcGePoint3d& base, AcGeVector3d& direction) {
  return ElementFrame::GetInfiniteLineEnt<AcDbXline>(entity, base, direction);
}

bool _ObjectSetStraight(acad::AcApDocument* document, acad::AcDbObjectId id, const AcGePoint3d& base,
                        const AcGeVector3d& direction) {
  return ElementFrame::SetInfiniteLine<AcDbXline>(document, id, base, direction, kNames);
}

bool _ObjectSetStraightEnt(acad::AcDbEntity* entity, const AcGePoint3d& base, const AcGeVector3d& direction) {
  return ElementFrame::SetInfiniteLineEnt<AcDbXline>(entity, base, direction, kNames);
}
