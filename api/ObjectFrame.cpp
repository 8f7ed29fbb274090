/*
 * Carries data between the interface's plain records and handles and the host's types. A layer
 * handle is searched for in the open documents, arrays coming in become host arrays, and arcs and
 * symbol references go out field by field through _PutOutput. The functions keep no state.
 */
#include "api/ObjectFrame.h"

#include "elements/AcadOpenLayer.h"

TAcadOpenLayer* _LayerOfHandle(TLayerHandle handle, acad::AcApDocument*& document) {
  // Cleared first, so that a null result always comes with a null document.
  document = nullptr;
  if (!handle) return nullptr;
  // A handle is only read once it was found among a document's live layers.
  for (acad::AcApDocument* candidate : acad::acDocManagerPtr()->documents())
    if (TAcadOpenLayer* layer = _LayerFromHandle(candidate, handle)) {
      document = candidate;
      return layer;
    }
  return nullptr;
}

acad::AcGePoint3dArray _PointArrayOf(const TCADVec3* points, int count) {
  acad::AcGePoint3dArray array;
  // The length is set before the loop because items are assigned by index; count must not be
  // negative, which _ListGiven tests.
  array.setLogicalLength(count);
  for (int i = 0; i < count; ++i) array[i] = _PointOf(points[i]);
  return array;
}

acad::AcDbObjectIdArray _IdsWithoutNull(const TObjectHandle* handles, int count) {
  acad::AcDbObjectIdArray ids;
  for (int i = 0; i < count; ++i)
    if (handles[i]) ids.append(_HandleObjectId(handles[i]));
  return ids;
}

void _PutArc(TCADVec3* center, TCADVec3* normal, TCADVec3* startVector, double* sweep, const acad::AcGePoint3d& c,
             const acad::AcGeVector3d& n, const acad::AcGeVector3d& s, double angle) {
  _PutOutput(center, _RecordOf(c));
  _PutOutput(normal, _RecordOf(n));
  _PutOutput(startVector, _RecordOf(s));
  _PutOutput(sweep, angle);
}

void _PutSymbol(TCADVec3* point, TCADVec3* scale, TCADVec3* direction, TObjectHandle* symbol,
                const acad::AcGePoint3d& p, const acad::AcGeScale3d& s, const acad::AcGeVector3d& d,
                acad::AcDbObjectId block) {
  _PutOutput(point, _RecordOf(p));
  _PutOutput(scale, TCADVec3{s.sx, s.sy, s.sz});
  _PutOutput(direction, _RecordOf(d));
  _PutOutput(symbol, _ObjectIdHandle(block));
}
