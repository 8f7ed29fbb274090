// Dynamic objects and display tags through the interface: the temporary
// elements a module moves while an input event runs, and the tags that keep
// elements highlighted. The DynObject exports hand their handle on as it is:
// the dynamic-object operations answer a handle that names none of the
// document's dynamic objects with false, 0 or null.
#include <cstdint>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "interaction/DynamicObjects.h"
#include "interaction/TaggedObjects.h"

using acad::AcApDocument;
using acad::AcDbObjectId;
using acad::AcGePoint3d;
using acad::AcGePoint3dArray;
using acad::AcGeScale3d;
using acad::AcGeVector3d;

namespace {

// A creating export: work(document, kind) gives the new dynamic object.
template <class Work>
TObjectHandle dynStoExport(TExportName name, ModelHandle model, bool argumentsGiven, Work&& work) {
  // The failure value is a null handle, so null tells the module that it has no new object. The
  // kind is read from the model inside the work, because the creating operations take it beside
  // the document.
  return _ModelExport(
      name, model, argumentsGiven, TObjectHandle{nullptr},
      [&](TObjectHandle& handle, AcApDocument* document) { handle = work(document, _ModelGetKind(model)); });
}

}  // namespace

// --- Making elements dynamic and ending it ---

void ObjectInitDynamic(ModelHandle model, TObjectHandle object) {
  // A null object counts as a missing argument. The export returns nothing, so a module that needs
  // the outcome has to ask ObjectIsDynamic afterwards.
  _ModelExportVoid("ObjectInitDynamic", model, object != nullptr, [&](AcApDocument* document) {
    _ObjectInitDynamic(_ModelGetKind(model), document, _HandleObjectId(object));
  });
}

bool ObjectIsDynamic(ModelHandle model, TObjectHandle object) {
  return _ModelExportOf("ObjectIsDynamic", model, object != nullptr, false, [&](AcApDocument* document) {
    // The operation also takes a handle variable. It gets a local one that is dropped here, so the
    // caller learns yes or no and not the dynamic handle.
    TDynObjHandle handle = nullptr;
    return _ObjectIsDynamic(document, _HandleObjectId(object), handle);
  });
}

void ObjectExitDynamic(ModelHandle model, int exitMode) {
  // No element is named, so the exit concerns the document as a whole. The mode is narrowed to a
  // byte: the low eight bits count, and 256 would reach the operation as 0.
  _ModelExportVoid("ObjectExitDynamic", model, true,
                   [&](AcApDocument* document) { _ObjectExitDynamic(document, static_cast<std::uint8_t>(exitMode)); });
}

void ObjectExitDynamicObj(ModelHandle model, TObjectHandle object, int exitMode) {
  _ModelExportVoid("ObjectExitDynamicObj", model, object != nullptr, [&](AcApDocument* document) {
    // The element is named by its database id here, not by a dynamic handle as in the DynObject
    // exports. The mode is narrowed to a byte as in ObjectExitDynamic.
    _ObjectExitDynamicObj(document, _HandleObjectId(object), static_cast<std::uint8_t>(exitMode));
  });
}

bool DynObjectDelete(ModelHandle model, TObjectHandle* object, int flags) {
  // The caller's handle is read and nulled: without it there is nothing to do.
  return _ModelExportOf("DynObjectDelete", model, object != nullptr, false, [&](AcApDocument* document) {
    // The operation works on a copy of the handle, so the caller's variable cannot change while
    // the outcome is still open.
    TDynObjHandle handle = *object;
    // The flags are reduced to yes or no: 1 and 4 have the same effect, and single bits are not
    // told apart.
    const bool deleted = _DynObjectDelete(document, handle, flags != 0);
    // The handle goes back as the operation left it, and after success alone. After a failed
    // deletion the module still holds its old handle and can go on using it.
    if (deleted) *object = handle;
    return deleted;
  });
}

// --- Creating dynamic objects ---

TObjectHandle DynObjectStoLine(ModelHandle model, double x1, double y1, double z1, double x2, double y2, double z2,
                               const TObjectParams* params) {
  // The coordinates come by value, so there is no argument to refuse. The params pointer is handed
  // on as it came, null included.
  return dynStoExport("DynObjectStoLine", model, true, [&](AcApDocument* document, TqorModul kind) {
    return _DynObjectStoLine(kind, document, AcGePoint3d(x1, y1, z1), AcGePoint3d(x2, y2, z2), params);
  });
}

TObjectHandle DynObjectStoPolygon(ModelHandle model, int type, const TCADVec3* points, int count, int closed,
                                  const TObjectParams* params) {
  // The list has to be checked before the work runs, because the work reads the caller's array by
  // its count.
  return dynStoExport("DynObjectStoPolygon", model, _ListGiven(points, count),
                      [&](AcApDocument* document, TqorModul kind) {
                        AcGePoint3dArray copy = _PointArrayOf(points, count);
                        return _DynObjectStoPolygon(kind, document, type, copy, closed != 0, params);
                      });
}

TObjectHandle DynObjectStoArc(ModelHandle model, double cx, double cy, double cz, double nx, double ny, double nz,
                              double sx, double sy, double sz, double sweep, const TObjectParams* params) {
  // The interface gives no radius and no end angle. Both are derived from the normal, the start
  // vector and the sweep, since the creating operation wants a radius and two angles.
  return dynStoExport("DynObjectStoArc", model, true, [&](AcApDocument* document, TqorModul kind) {
    const AcGeVector3d normal(nx, ny, nz);
    const TArcAngles arc = _ArcAnglesOf(normal, AcGeVector3d(sx, sy, sz), sweep);
    return _DynObjectStoArc(kind, document, AcGePoint3d(cx, cy, cz), normal, arc.radius, arc.startAngle, arc.endAngle,
                            params);
  });
}

TObjectHandle DynObjectStoSymbol(ModelHandle model, TObjectHandle symbol, double x, double y, double z, double sx,
                                 double sy, double sz, double dx, double dy, double dz, const TObjectParams* params) {
  return dynStoExport("DynObjectStoSymbol", model, true, [&](AcApDocument* document, TqorModul kind) {
    // The symbol is a database object and is converted to its id, while the result of the call is
    // a dynamic handle. A null symbol is not refused here but goes through the same conversion.
    return _DynObjectStoSymbol(kind, document, _HandleObjectId(symbol), AcGePoint3d(x, y, z),
                               _SymbolScaleOf(sx, sy, sz), AcGeVector3d(dx, dy, dz), params);
  });
}

TObjectHandle DynObjectStoText(ModelHandle model, const char* text, double px, double py, double pz, double qx,
                               double qy, double qz, double nx, double ny, double nz, double ax, double ay, double az,
                               const TTextParams* textParams, const TObjectParams* params) {
  // The text parameters are required because the work dereferences them. The object parameters are
  // merely handed on, so they are not part of the condition.
  return dynStoExport("DynObjectStoText", model, textParams != nullptr, [&](AcApDocument* document, TqorModul kind) {
    const TTextParams copy = *textParams;
    const AcGePoint3d position(px, py, pz);
    // The second point becomes a direction relative to the position: position (10, 5, 0) and point
    // (13, 5, 0) give the vector (3, 0, 0). A null text is taken as an empty one.
    return _DynObjectStoText(kind, document, qorString(text ? text : ""), position, AcGePoint3d(qx, qy, qz) - position,
                             AcGeVector3d(nx, ny, nz), AcGeVector3d(ax, ay, az), copy, params);
  });
}

// --- Reading and changing dynamic objects ---

bool DynObjectGetLine(ModelHandle model, TObjectHandle object, TCADVec3* start, TCADVec3* end) {
  // The points are collected in locals that outlive the work and are handed out after it, so a
  // failed read leaves the caller's records as they were.
  AcGePoint3d a, b;
  const bool read = _ModelExportOf("DynObjectGetLine", model, true, false,
                                   [&](AcApDocument* document) { return _DynObjectGetLine(document, object, a, b); });
  if (read) {
    _PutOutput(start, _RecordOf(a));
    _PutOutput(end, _RecordOf(b));
  }
  return read;
}

bool DynObjectSetLine(ModelHandle model, TObjectHandle object, const TCADVec3* start, const TCADVec3* end) {
  // Both records are dereferenced in the work, so both belong in this condition. A new input
  // pointer would have to be added here too.
  return _ModelExportOf("DynObjectSetLine", model, _RecordsGiven(start, end), false, [&](AcApDocument* document) {
    return _DynObjectSetLine(document, object, _PointOf(*start), _PointOf(*end));
  });
}

int DynObjectGetPolygon(ModelHandle model, TObjectHandle object, uint8_t* type, TCADVec3* points, uint8_t* closed) {
  std::uint8_t kind = 0;
  bool isClosed = false;
  AcGePoint3dArray list;
  // The polygon operations take the database, where those for lines and arcs take the document.
  // The result is the number of points, with 0 as the failure value.
  const int count = _ModelExportOf("DynObjectGetPolygon", model, true, 0, [&](AcApDocument* document) {
    return _DynObjectGetPolygon(document->database(), object, kind, list, isClosed);
  });
  if (count > 0) {
    _PutOutput(type, kind);
    _PutOutput(closed, static_cast<std::uint8_t>(isClosed));
    // A null array asks for the count and the attributes alone. No capacity is passed, so a given
    // array must have room for all points of the list; a module can call twice, first for the
    // count and then for the points.
    if (points)
      for (int i = 0; i < list.length(); ++i) points[i] = _RecordOf(list[i]);
  }
  return count;
}

bool DynObjectSetPolygon(ModelHandle model, TObjectHandle object, uint8_t type, const TCADVec3* points, int count,
                         int closed) {
  return _ModelExportOf("DynObjectSetPolygon", model, _ListGiven(points, count), false, [&](AcApDocument* document) {
    AcGePoint3dArray copy = _PointArrayOf(points, count);
    // The type byte goes on unchecked, while any nonzero value of closed means a closed polygon.
    return _DynObjectSetPolygon(document->database(), object, type, copy, closed != 0);
  });
}

bool DynObjectGetArc(ModelHandle model, TObjectHandle object, TCADVec3* center, TCADVec3* normal, TCADVec3* startVector,
                     double* sweep) {
  AcGePoint3d c;
  AcGeVector3d n, s;
  double angle = 0;
  const bool read = _ModelExportOf("DynObjectGetArc", model, true, false, [&](AcApDocument* document) {
    return _DynObjectGetArc(document, object, c, n, s, angle);
  });
  // The caller's four pointers come first and the values read come second, both in the order
  // centre, normal, start vector, sweep.
  if (read) _PutArc(center, normal, startVector, sweep, c, n, s, angle);
  return read;
}

bool DynObjectSetArc(ModelHandle model, TObjectHandle object, const TCADVec3* center, const TCADVec3* normal,
                     const TCADVec3* startVector, double sweep) {
  return _ModelExportOf("DynObjectSetArc", model, _RecordsGiven(center, normal, startVector), false,
                        [&](AcApDocument* document) {
                          return _DynObjectSetArc(document, object, _PointOf(*center), _VectorOf(*normal),
                                                  _VectorOf(*startVector), sweep);
                        });
}

bool DynObjectGetSymbol(ModelHandle model, TObjectHandle object, TCADVec3* position, TCADVec3* scale,
                        TCADVec3* direction, TObjectHandle* symbol) {
  AcGePoint3d p;
  AcGeScale3d s(1.0);
  AcGeVector3d d;
  AcDbObjectId block;
  const bool read = _ModelExportOf("DynObjectGetSymbol", model, true, false, [&](AcApDocument* document) {
    return _DynObjectGetSymbol(document, object, p, s, d, block);
  });
  // The block was read as an object id, but the caller expects a handle, so the id is passed on
  // together with the caller's symbol pointer.
  if (read) _PutSymbol(position, scale, direction, symbol, p, s, d, block);
  return read;
}

bool DynObjectSetSymbol(ModelHandle model, TObjectHandle object, const TCADVec3* position, const TCADVec3* scale,
                        const TCADVec3* direction) {
  // All three records must be given even if one of them is to change; a module can fetch the
  // others with DynObjectGetSymbol. The block is not touched here, DynObjectSetSybID exchanges it.
  return _ModelExportOf("DynObjectSetSymbol", model, _RecordsGiven(position, scale, direction), false,
                        [&](AcApDocument* document) {
                          return _DynObjectSetSymbol(document, object, _PointOf(*position),
                                                     AcGeScale3d(scale->x, scale->y, scale->z), _VectorOf(*direction));
                        });
}

bool DynObjectSetSybID(ModelHandle model, TObjectHandle object, TObjectHandle symbol) {
  return _ModelExportOf("DynObjectSetSybID", model, true, false, [&](AcApDocument* document) {
    // The object is a dynamic handle and passes unchanged, the symbol is a database handle and is
    // converted. Both parameters have the same type, so the compiler would not notice if they were
    // mixed up.
    return _DynObjectSetSybID(document, object, _HandleObjectId(symbol));
  });
}

bool DynObjectSetTextText(ModelHandle model, TObjectHandle object, const char* text) {
  return _ModelExportOf("DynObjectSetTextText", model, true, false, [&](AcApDocument* document) {
    // A null text is not refused but set as an empty one.
    return _DynObjectSetTextText(document, object, qorString(text ? text : ""));
  });
}

bool DynObjectSetTextPos(ModelHandle model, TObjectHandle object, const TCADVec3* position,
                         const TCADVec3* directionPoint, const TCADVec3* normal, const TCADVec3* alignment) {
  return _ModelExportOf("DynObjectSetTextPos", model, _RecordsGiven(position, directionPoint, normal, alignment), false,
                        [&](AcApDocument* document) {
                          const AcGePoint3d p = _PointOf(*position);
                          // The direction is the difference of the two points. To move a text
                          // without turning it, the module has to move the direction point by the
                          // same amount as the position.
                          return _DynObjectSetTextPos(document, object, p, _PointOf(*directionPoint) - p,
                                                      _VectorOf(*normal), _VectorOf(*alignment));
                        });
}

bool DynObjectGetRatPoint(ModelHandle model, TObjectHandle object, double ratio, TCADVec3* point) {
  AcGePoint3d at;
  const bool read = _ModelExportOf("DynObjectGetRatPoint", model, true, false, [&](AcApDocument* document) {
    return _DynObjectGetRatPoint(document->database(), object, ratio, at);
  });
  if (read) _PutOutput(point, _RecordOf(at));
  return read;
}

TCADObjectKind DynObjectGetKind(ModelHandle model, TObjectHandle object) {
  return _ModelExportOf("DynObjectGetKind", model, true, TCADObjectKind{0},
                        [&](AcApDocument* document) { return _DynObjectGetKind(document->database(), object); });
}

bool DynObjectGetParams(ModelHandle model, TObjectHandle object, TObjectParams* params) {
  // The operation gets the caller's record itself, with no local in between, so null has to be
  // refused beforehand.
  return _ModelExportOf("DynObjectGetParams", model, params != nullptr, false,
                        [&](AcApDocument* document) { return _DynObjectGetParams(document, object, params); });
}

bool DynObjectSetParams(ModelHandle model, TObjectHandle object, const TObjectParams* params) {
  return _ModelExportOf("DynObjectSetParams", model, params != nullptr, false,
                        [&](AcApDocument* document) { return _DynObjectSetParams(document, object, params); });
}

// --- Tags ---

void DPLTag(ModelHandle model, TObjectHandle object, uint8_t mode) {
  _ModelExportVoid("DPLTag", model, true, [&](AcApDocument* document) {
    // The null test stands inside the work, so a call without object still passes through the
    // frame and merely sets no tag. The object is converted to an id: tags belong to database
    // elements, not to dynamic handles.
    if (object) _DPLTag(document, _HandleObjectId(object), mode);
  });
}

void DPLTagAll(ModelHandle model, uint8_t mode) {
  _ModelExportVoid("DPLTagAll", model, true, [&](AcApDocument* document) { _DPLTagAll(document, mode); });
}
