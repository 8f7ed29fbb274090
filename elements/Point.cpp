/*
 * Creates, reads and moves host points, leaving opening, closing and class checks to the
 * ElementFrame helpers. The functions taking an id pass the opened entity to their Ent twins, so
 * the position is read in one place and written in one place.
 */
#include "elements/Point.h"

#include "elements/ElementFrame.h"
#include "platform/acad/DbEntities.h"

using acad::AcDbPoint;
using acad::AcGePoint3d;

namespace {
const wchar_t kStoPoint[] = L"_ObjectStoPoint";
const wchar_t kGetPoint[] = L"_ObjectGetPoint";
const wchar_t kSetPoint[] = L"_ObjectSetPoint";
}  // namespace

acad::AcDbObjectId _ObjectStoPoint(TqorModul owner, acad::AcApDocument* document, const AcGePoint3d& position,
                                   const TObjectParams* params) {
  // The frame gets a maker, not a finished point: the AcDbPoint comes into being only when the
  // frame calls it.
  return ElementFrame::StoreEntity(owner, document, params, kStoPoint,
                                   {.lineTypeScale = false, .paramsAfterAppend = true},
                                   [&] { return new AcDbPoint(position); });
}

bool _ObjectGetPoint(acad::AcApDocument* document, acad::AcDbObjectId id, AcGePoint3d& position) {
  return ElementFrame::ReadById(document, id, kGetPoint,
                                [&](const acad::AcDbEntity* entity) { return _ObjectGetPointEnt(entity, position); });
}

bool _ObjectGetPointEnt(const acad::AcDbEntity* entity, AcGePoint3d& position) {
  // Assigned only inside the callback, so the caller's position stays as it was when the callback
  // does not run.
  return ElementFrame::ReadEnt<AcDbPoint>(entity, [&](const AcDbPoint& point) { position = point.position(); });
}

bool _ObjectSetPoint(acad::AcApDocument* document, acad::AcDbObjectId id, const AcGePoint3d& position) {
  return ElementFrame::ChangeById(document, id, kSetPoint, {},
                                  [&](acad::AcDbEntity* entity) { return _ObjectSetPointEnt(entity, position); });
}

bool _ObjectSetPointEnt(acad::AcDbEntity* entity, const AcGePoint3d& position) {
  return ElementFrame::ChangeEnt<AcDbPoint>(entity, kSetPoint,
                                            [&](AcDbPoint& point) { return point.setPosition(position); });
}
