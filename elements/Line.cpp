/*
 * Stores, reads, changes and transforms AcDbLine entities and converts between straight 2D curves
 * and 3D end points. The getter and setter that take an id hand ElementFrame a lambda calling the
 * matching Ent function, so the work on the line itself is written once. A transformation reads
 * both end points, multiplies them by the matrix and writes them back through the setter, which
 * also updates the hatches.
 */
#include "elements/Line.h"

#include "elements/Area.h"
#include "elements/ElementFrame.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/ge/GeLineSeg2d.h"

using acad::AcDbLine;
using acad::AcGePoint3d;

namespace {
const wchar_t kStoLine[] = L"_ObjectStoLine";
const wchar_t kGetLine[] = L"_ObjectGetLine";
const wchar_t kSetLine[] = L"_ObjectSetLine";
}  // namespace

acad::AcDbObjectId _ObjectStoLine(TqorModul owner, acad::AcApDocument* document, const AcGePoint3d& start,
                                  const AcGePoint3d& end, const TObjectParams* params) {
  // The new line is handed over to StoreEntity; nothing here keeps or deletes it.
  return ElementFrame::StoreEntity(owner, document, params, kStoLine, {}, [&] { return new AcDbLine(start, end); });
}

bool _ObjectGetLine(acad::AcApDocument* document, acad::AcDbObjectId id, AcGePoint3d& start, AcGePoint3d& end) {
  return ElementFrame::ReadById(document, id, kGetLine,
                                [&](const acad::AcDbEntity* entity) { return _ObjectGetLineEnt(entity, start, end); });
}

bool _ObjectGetLineEnt(const acad::AcDbEntity* entity, AcGePoint3d& start, AcGePoint3d& end) {
  return ElementFrame::ReadEnt<AcDbLine>(entity, [&](const AcDbLine& line) {
    start = line.startPoint();
    end = line.endPoint();
  });
}

bool _ObjectSetLine(acad::AcApDocument* document, acad::AcDbObjectId id, const AcGePoint3d& start,
                    const AcGePoint3d& end) {
  return ElementFrame::ChangeById(document, id, kSetLine, {},
                                  [&](acad::AcDbEntity* entity) { return _ObjectSetLineEnt(entity, start, end); });
}

bool _ObjectSetLineEnt(acad::AcDbEntity* entity, const AcGePoint3d& start, const AcGePoint3d& end) {
  const bool changed = ElementFrame::ChangeEnt<AcDbLine>(
      entity, kSetLine, [&](AcDbLine& line) { return line.setStartPoint(start); },
      [&](AcDbLine& line) { return line.setEndPoint(end); });
  // Runs after the end points were set, so the hatches are evaluated against the finished line.
  // The cast gives null for a null entity or another class, which keeps database() from being
  // called on a null pointer.
  if (AcDbLine::cast(entity)) _EvaluateReactorHatch(entity->database(), entity, kSetLine);
  return changed;
}

bool _ObjectTransformLineEnt(acad::AcDbEntity* entity, const acad::AcGeMatrix3d& matrix) {
  AcGePoint3d start, end;
  if (!_ObjectGetLineEnt(entity, start, end)) return false;
  // A displacement by (10, 0, 0), for example, turns a line from (0, 0, 0) to (5, 0, 0) into one
  // from (10, 0, 0) to (15, 0, 0).
  start.setToProduct(matrix, start);
  end.setToProduct(matrix, end);
  return _ObjectSetLineEnt(entity, start, end);
}

// Read and written in two opens, so that the line is held for write no
// longer than the change itself.
bool _ObjectTransformLine(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix) {
  AcGePoint3d start, end;
  // Nothing is written when the read fails, so points that were not read do not reach the setter.
  if (!_ObjectGetLine(document, id, start, end)) return false;
  start.setToProduct(matrix, start);
  end.setToProduct(matrix, end);
  return _ObjectSetLine(document, id, start, end);
}

bool _ObjectGetLine2d(const acad::AcGeCurve2d* curve, AcGePoint3d& start, AcGePoint3d& end) {
  if (!curve) return false;
  acad::AcGePoint2d first, last;
  const bool hasStart = curve->hasStartPoint(first);
  // The end is asked for only when there is a start, so a curve without a start gives the origin
  // twice. A ray gives its start, the origin as its end, and false.
  const bool hasEnd = hasStart && curve->hasEndPoint(last);
  start = hasStart ? AcGePoint3d(first.x, first.y, 0) : AcGePoint3d();
  end = hasEnd ? AcGePoint3d(last.x, last.y, 0) : AcGePoint3d();
  return hasEnd;
}

bool _ObjectSetLine2d(acad::AcGeLineSeg2d* segment, const AcGePoint3d& start, const AcGePoint3d& end) {
  if (!segment) return false;
  segment->set({start.x, start.y}, {end.x, end.y});
  return true;
}
