/*
 * Stores, reads and changes rays given by a base point and a direction by passing each call to the
 * shared ElementFrame templates, with AcDbRay as the entity type.
 */
#include "elements/Ray.h"

#include "elements/InfiniteLines.h"
#include "platform/acad/DbCurves.h"

using acad::AcDbRay;
using acad::AcGePoint3d;
using acad::AcGeVector3d;

namespace {
// The routine names for storing, reading and changing, in that order; the Ent setter passes the
// same set.
const ElementFrame::TInfiniteLineNames kNames{L"_ObjectStoRay", L"_ObjectGetRay", L"_ObjectSetRay"};
}

acad::AcDbObjectId _ObjectStoRay(TqorModul owner, acad::AcApDocument* document, const AcGePoint3d& base,
                                 const AcGeVector3d& direction, const TObjectParams* params) {
  return ElementFrame::StoreInfiniteLine<AcDbRay>(owner, document, base, direction, params, kNames);
}

bool _ObjectGetRay(acad::AcApDocument* document, acad::AcDbObjectId id, AcGePoint3d& base, AcGeVector3d& direction) {
  return ElementFrame::GetInfiniteLine<AcDbRay>(document, id, base, direction, kNames);
}

// Works on the entity itself, without document or id, and is the one call that passes no routine
// names.
bool _ObjectGetRayEnt(const acad::AcDbEntity* entity, AcGePoint3d& base, AcGeVector3d& direction) {
  return ElementFrame::GetInfiniteLineEnt<AcDbRay>(entity, base, direction);
}

bool _ObjectSetRay(acad::AcApDocument* document, acad::AcDbObjectId id, const AcGePoint3d& base,
                   const AcGeVector3d& direction) {
  return ElementFrame::SetInfiniteLine<AcDbRay>(document, id, base, direction, kNames);
}

bool _ObjectSetRayEnt(acad::AcDbEntity* entity, const AcGePoint3d& base, const AcGeVector3d& direction) {
  return ElementFrame::SetInfiniteLineEnt<AcDbRay>(entity, base, direction, kNames);
}
