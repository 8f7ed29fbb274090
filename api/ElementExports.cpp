// Reading and changing one drawing element through the interface: each
// export hands its records to the element service of the kind, which opens
// the element by id, checks its class and closes it again. Where an element
// may be a dynamic object of the document, the dynamic-object operation
// serves it instead, so that a module moving a preview reads the preview.
// Output records are written only when the service succeeded, except the
// measures, the text style and the image's orientation, which callers read
// whatever the answer.
#include <cstdint>
#include <numbers>
#include <string>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "elements/Arc.h"
#include "elements/Area.h"
#include "elements/AreaFill.h"
#include "elements/Ellipse.h"
#include "elements/FillPolygon.h"
#include "elements/HatchPatterns.h"
#include "elements/Image.h"
#include "elements/Line.h"
#include "elements/ObjectMeasures.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectProperties.h"
#include "elements/ObjectTransform.h"
#include "elements/Point.h"
#include "elements/Polygon.h"
#include "elements/Ray.h"
#include "elements/Straight.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"

using acad::AcApDocument;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcGePoint3d;
using acad::AcGePoint3dArray;
using acad::AcGeVector3d;

namespace {

// The handles of this interface name database elements, so they are converted before a service or
// the lookup of dynamic objects sees them.
AcDbObjectId idOf(TObjectHandle object) { return _HandleObjectId(object); }

// Writes as many records as the list holds. The caller's array must have that room, since no
// capacity is known here; a null array is skipped, which lets the polygon exports answer with the
// count alone.
void copyPoints(const AcGePoint3dArray& points, TCADVec3* dst) {
  if (!dst) return;
  for (int i = 0; i < points.length(); ++i) dst[i] = _RecordOf(points[i]);
}

// A model export whose element may be a dynamic object: dynamic(handle,
// document) for one, database(document) for any other element.
template <class Result, class Dynamic, class Database>
Result dynamicExport(TExportName name, ModelHandle model, TObjectHandle object, bool argumentsGiven, Result failure,
                     Dynamic&& dynamic, Database&& database) {
  // The choice is made inside the frame, with the document at hand. The dynamic branch gets the
  // handle that the lookup found, not the one the module passed, while the database branch gets
  // the document alone and has to capture the element itself. Both branches must deliver the same
  // Result type, and a failed condition has to rule out bad pointers for both of them.
  return _ModelExport(name, model, argumentsGiven, failure, [&](Result& result, AcApDocument* document) {
    result = _ObjectDynamicOrDatabase<Result>(
        document, idOf(object), [&](TDynObjHandle handle) { return dynamic(handle, document); },
        [&] { return database(document); });
  });
}

}  // namespace

// --- Points, lines, arcs, ellipses, rays, construction lines ---

bool ObjectGetPoint(ModelHandle model, TObjectHandle object, TCADVec3* position) {
  // Both branches fill the same local through their captures, so the code after the call need not
  // know whether the point came from a preview or from the drawing.
  AcGePoint3d point;
  const bool read = dynamicExport(
      "ObjectGetPoint", model, object, true, false,
      [&](TDynObjHandle handle, AcApDocument* document) { return _DynObjectGetPoint(document, handle, point); },
      [&](AcApDocument* document) { return _ObjectGetPoint(document, idOf(object), point); });
  if (read) _PutOutput(position, _RecordOf(point));
  return read;
}

bool ObjectSetPoint(ModelHandle model, TObjectHandle object, const TCADVec3* position) {
  // One condition covers both branches, because each of them dereferences the position.
  return dynamicExport(
      "ObjectSetPoint", model, object, _RecordsGiven(position), false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        return _DynObjectSetPoint(document, handle, _PointOf(*position));
      },
      [&](AcApDocument* document) { return _ObjectSetPoint(document, idOf(object), _PointOf(*position)); });
}

bool ObjectGetLine(ModelHandle model, TObjectHandle object, TCADVec3* start, TCADVec3* end) {
  AcGePoint3d first, last;
  const bool read = dynamicExport(
      "ObjectGetLine", model, object, true, false,
      [&](TDynObjHandle handle, AcApDocument* document) { return _DynObjectGetLine(document, handle, first, last); },
      [&](AcApDocument* document) { return _ObjectGetLine(document, idOf(object), first, last); });
  // Start and end are handed out as a pair after the work, so the caller does not see a new start
  // beside an old end when the read fails.
  if (read) {
    _PutOutput(start, _RecordOf(first));
    _PutOutput(end, _RecordOf(last));
  }
  return read;
}

bool ObjectSetLine(ModelHandle model, TObjectHandle object, const TCADVec3* start, const TCADVec3* end) {
  // Both end points are always set together. To move one end, a module reads the line first and
  // passes the other point back unchanged.
  return dynamicExport(
      "ObjectSetLine", model, object, _RecordsGiven(start, end), false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        return _DynObjectSetLine(document, handle, _PointOf(*start), _PointOf(*end));
      },
      [&](AcApDocument* document) { return _ObjectSetLine(document, idOf(object), _PointOf(*start), _PointOf(*end)); });
}

bool ObjectGetArc(ModelHandle model, TObjectHandle object, TCADVec3* center, TCADVec3* normal, TCADVec3* startVector,
                  double* sweep) {
  AcGePoint3d c;
  AcGeVector3d n, s;
  double angle = 0;
  const bool read = dynamicExport(
      "ObjectGetArc", model, object, true, false,
      [&](TDynObjHandle handle, AcApDocument* document) { return _DynObjectGetArc(document, handle, c, n, s, angle); },
      [&](AcApDocument* document) { return _ObjectGetArc(document, idOf(object), c, n, s, angle); });
  // The dynamic operation and the element service deliver the arc in the same form, so one call
  // hands out the result of either.
  if (read) _PutArc(center, normal, startVector, sweep, c, n, s, angle);
  return read;
}

bool ObjectSetArc(ModelHandle model, TObjectHandle object, const TCADVec3* center, const TCADVec3* normal,
                  const TCADVec3* startVector, double sweep) {
  // The arc is passed on in the form of the interface, with start vector and sweep. No angles are
  // computed here, in contrast to DynObjectStoArc. The sweep comes by value and is not part of the
  // condition.
  return dynamicExport(
      "ObjectSetArc", model, object, _RecordsGiven(center, normal, startVector), false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        return _DynObjectSetArc(document, handle, _PointOf(*center), _VectorOf(*normal), _VectorOf(*startVector),
                                sweep);
      },
      [&](AcApDocument* document) {
        return _ObjectSetArc(document, idOf(object), _PointOf(*center), _VectorOf(*normal), _VectorOf(*startVector),
                             sweep);
      });
}

bool ObjectGetEllipse(ModelHandle model, TObjectHandle object, TCADVec3* center, TCADVec3* normal, TCADVec3* majorAxis,
                      double* minorRadius, double* startAngle, double* sweep) {
  AcGePoint3d c;
  AcGeVector3d n, major;
  double minor = 0, start = 0, end = 0;
  // There is no dynamic branch for ellipses: the element is addressed by its id even while a
  // preview of it is being moved.
  const bool read = _ModelExportOf("ObjectGetEllipse", model, true, false, [&](AcApDocument* document) {
    return _ObjectGetEllipse(document, idOf(object), c, n, major, minor, start, end);
  });
  if (read) {
    _PutOutput(center, _RecordOf(c));
    _PutOutput(normal, _RecordOf(n));
    _PutOutput(majorAxis, _RecordOf(major));
    _PutOutput(minorRadius, minor);
    _PutOutput(startAngle, start);
    // The service delivers a start and an end angle, the interface wants start and sweep. A start
    // of 1.0 and an end of 2.5 are reported as sweep 1.5.
    _PutOutput(sweep, end - start);
  }
  return read;
}

bool ObjectSetEllipse(ModelHandle model, TObjectHandle object, const TCADVec3* center, const TCADVec3* normal,
                      const TCADVec3* majorAxis, double minorRadius, double startAngle, double sweep) {
  return _ModelExportOf("ObjectSetEllipse", model, _RecordsGiven(center, normal, majorAxis), false,
                        [&](AcApDocument* document) {
                          // The reverse of the conversion in ObjectGetEllipse: start 1.0 and sweep
                          // 1.5 go on as end 2.5. The sum is not reduced to one turn, so start 6.0
                          // and sweep 1.0 give the end 7.0.
                          return _ObjectSetEllipse(document, idOf(object), _PointOf(*center), _VectorOf(*normal),
                                                   _VectorOf(*majorAxis), minorRadius, startAngle, startAngle + sweep);
                        });
}

namespace {

using GetLinear = bool (*)(AcApDocument*, AcDbObjectId, AcGePoint3d&, AcGeVector3d&);
using SetLinear = bool (*)(AcApDocument*, AcDbObjectId, const AcGePoint3d&, const AcGeVector3d&);

// The common body for reading rays and construction lines. The service comes in as a function
// pointer, so a further element type with a base point and a direction needs no more than a
// service of this signature and a name.
bool getLinear(TExportName name, GetLinear get, ModelHandle model, TObjectHandle object, TCADVec3* base,
               TCADVec3* direction) {
  AcGePoint3d point;
  AcGeVector3d unit;
  const bool read = _ModelExportOf(name, model, true, false,
                                   [&](AcApDocument* document) { return get(document, idOf(object), point, unit); });
  // Point and direction are handed out together or not at all. The direction is passed on as the
  // service gave it, without being normalized here.
  if (read) {
    _PutOutput(base, _RecordOf(point));
    _PutOutput(direction, _RecordOf(unit));
  }
  return read;
}

// The counterpart of getLinear. The check has to come before the work, since the work dereferences
// both records; the length of the direction is left to the service.
bool setLinear(TExportName name, SetLinear set, ModelHandle model, TObjectHandle object, const TCADVec3* base,
               const TCADVec3* direction) {
  return _ModelExportOf(name, model, _RecordsGiven(base, direction), false, [&](AcApDocument* document) {
    return set(document, idOf(object), _PointOf(*base), _VectorOf(*direction));
  });
}

}  // namespace

bool ObjectGetRay(ModelHandle model, TObjectHandle object, TCADVec3* base, TCADVec3* direction) {
  // Name and service have to be changed together: the name is what the frame knows the call by,
  // and the compiler does not notice when it belongs to another export.
  return getLinear("ObjectGetRay", _ObjectGetRay, model, object, base, direction);
}
bool ObjectSetRay(ModelHandle model, TObjectHandle object, const TCADVec3* base, const TCADVec3* direction) {
  return setLinear("ObjectSetRay", _ObjectSetRay, model, object, base, direction);
}
bool ObjectGetStraight(ModelHandle model, TObjectHandle object, TCADVec3* base, TCADVec3* direction) {
  return getLinear("ObjectGetStraight", _ObjectGetStraight, model, object, base, direction);
}
bool ObjectSetStraight(ModelHandle model, TObjectHandle object, const TCADVec3* base, const TCADVec3* direction) {
  return setLinear("ObjectSetStraight", _ObjectSetStraight, model, object, base, direction);
}

bool ObjectGetRatPoint(ModelHandle model, TObjectHandle object, double ratio, TCADVec3* point) {
  AcGePoint3d at;
  // The ratio goes to the service unchecked, so limits such as 0 to 1 are not enforced here. A
  // null element is refused before the document is used.
  const bool read = _ModelExportOf("ObjectGetRatPoint", model, object != nullptr, false, [&](AcApDocument* document) {
    return _ObjectGetRatPoint(document->database(), idOf(object), ratio, at);
  });
  if (read) _PutOutput(point, _RecordOf(at));
  return read;
}

bool ObjectGetRatio(ModelHandle model, TObjectHandle object, const TCADVec3* point, double* ratio) {
  double value = 0;
  // The point is an input and must be given, because the work dereferences it. The ratio is an
  // output and does not take part in the condition.
  const bool read = _ModelExportOf("ObjectGetRatio", model, object && point, false, [&](AcApDocument* document) {
    return _ObjectGetRatio(document->database(), idOf(object), _PointOf(*point), value);
  });
  if (read) _PutOutput(ratio, value);
  return read;
}

namespace {

using Measure = bool (*)(AcApDocument*, AcDbObjectId, double&);

// The measures write their value also when they fail (then 0).
bool measureExport(TExportName name, Measure measure, ModelHandle model, TObjectHandle object, double* value) {
  double measured = 0;
  const bool read = _ModelExportOf(name, model, object != nullptr, false,
                                   [&](AcApDocument* document) { return measure(document, idOf(object), measured); });
  // The result of the call decides, not the content of the local: a service that fails after it
  // has already stored a number still yields 0. The caller therefore needs the returned value to
  // tell a failure from a true measure of 0.
  _PutOutput(value, read ? measured : 0.0);
  return read;
}

}  // namespace

bool ObjectGetLength(ModelHandle model, TObjectHandle object, double* length) {
  // The measure service is passed by its address. It must have the signature of Measure and report
  // success as bool, otherwise the common body cannot tell when to write 0.
  return measureExport("ObjectGetLength", _ObjectGetLength, model, object, length);
}

bool ObjectGetAreaValue(ModelHandle model, TObjectHandle object, double* area) {
  return measureExport("ObjectGetAreaValue", _ObjectGetAreaValue, model, object, area);
}

bool ObjectGetClothoid(ModelHandle, TObjectHandle) { return false; }

// --- Polylines and fill polygons ---

int ObjectGetPolygon(ModelHandle model, TObjectHandle object, uint8_t* type, TCADVec3* points, uint8_t* closed) {
  std::uint8_t kind = 0;
  bool isClosed = false;
  AcGePoint3dArray list;
  // The result is the number of points, with 0 as failure value. Both branches take the database
  // of the document, not the document itself as the line and arc services do.
  const int count = dynamicExport(
      "ObjectGetPolygon", model, object, true, 0,
      [&](TDynObjHandle handle, AcApDocument* document) {
        return _DynObjectGetPolygon(document->database(), handle, kind, list, isClosed);
      },
      [&](AcApDocument* document) {
        return _ObjectGetPolygon(document->database(), idOf(object), kind, list, isClosed);
      });
  // With a count of 0 the type, the closed flag and the points all stay as the caller had them, so
  // they must not be read then.
  if (count > 0) {
    _PutOutput(type, kind);
    _PutOutput(closed, static_cast<std::uint8_t>(isClosed));
    // The number of records written follows the list. A module that does not know the size calls
    // once with null points, makes room for the returned count and calls again.
    copyPoints(list, points);
  }
  return count;
}

bool ObjectSetPolygon(ModelHandle model, TObjectHandle object, uint8_t type, const TCADVec3* points, int count,
                      int closed) {
  return dynamicExport(
      "ObjectSetPolygon", model, object, _ListGiven(points, count), false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        // The list is built inside each branch, so the points are converted once, for the branch
        // that runs, and not at all when the arguments are refused.
        AcGePoint3dArray list = _PointArrayOf(points, count);
        return _DynObjectSetPolygon(document->database(), handle, type, list, closed != 0);
      },
      [&](AcApDocument* document) {
        AcGePoint3dArray list = _PointArrayOf(points, count);
        return _ObjectSetPolygon(document->database(), idOf(object), type, list, closed != 0);
      });
}

bool ObjectSetPolygonWidth(ModelHandle model, TObjectHandle object, double width) {
  // The width comes by value, so there is no pointer to refuse, and neither its sign nor its size
  // is checked before the branch gets it.
  return dynamicExport(
      "ObjectSetPolygonWidth", model, object, true, false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        return _DynObjectSetPolygonWidth(document->database(), handle, width);
      },
      [&](AcApDocument* document) { return _ObjectSetPolygonWidth(document->database(), idOf(object), width); });
}

int ObjectGetFillPolygon(ModelHandle model, TObjectHandle object, TCADVec3* points, uint8_t* fill) {
  AcGePoint3dArray list;
  std::uint8_t filled = 0;
  // Fill polygons are read from the database without a look at the dynamic objects. The call
  // answers with the point count, and 0 leaves the fill and the points of the caller untouched.
  const int count = _ModelExportOf("ObjectGetFillPolygon", model, true, 0, [&](AcApDocument* document) {
    return _ObjectGetFillPolygon(document, idOf(object), list, filled);
  });
  if (count > 0) {
    _PutOutput(fill, filled);
    copyPoints(list, points);
  }
  return count;
}

bool ObjectSetFillPolygon(ModelHandle model, TObjectHandle object, const TCADVec3* points, int count, int fill) {
  return _ModelExportOf("ObjectSetFillPolygon", model, _ListGiven(points, count), false, [&](AcApDocument* document) {
    // Any nonzero fill counts as filled. The getter, in contrast, hands out the byte of the
    // service unchanged, so callers should test it against 0.
    return _ObjectSetFillPolygon(document, idOf(object), _PointArrayOf(points, count), fill != 0);
  });
}

// --- Areas ---

int ObjectGetAreaLoopCount(ModelHandle model, TObjectHandle object) {
  // The failure value is -1, so a refused call is not mistaken for an area with a count of 0.
  return _ModelExportOf("ObjectGetAreaLoopCount", model, object != nullptr, -1, [&](AcApDocument* document) {
    return _ObjectGetAreaLoopCount(document->database(), idOf(object));
  });
}

int ObjectGetAreaLoop(ModelHandle model, TObjectHandle object, int loop, TObjectHandle* boundary) {
  return _ModelExportOf("ObjectGetAreaLoop", model, object != nullptr, 0, [&](AcApDocument* document) {
    AcDbObjectIdArray ids;
    // Both returns of this lambda must stay int, since its result type is deduced from them. A
    // loop that cannot be read gives 0, the same as the failure value.
    if (!_ObjectGetAreaLoop(document->database(), idOf(object), loop, ids)) return 0;
    // The handles are written while the work still runs. A null array asks for the count alone;
    // otherwise it must have room for all ids of the loop, as no capacity is passed.
    if (boundary)
      for (int i = 0; i < ids.length(); ++i) boundary[i] = _ObjectIdHandle(ids[i]);
    return ids.length();
  });
}

int ObjectAddAreaLoop(ModelHandle model, TObjectHandle object, const TObjectHandle* boundary, int count) {
  // The failure value is -1 because 0 could be an answer of the service. The object is tested
  // along with the list, so a null element does not get as far as the conversion of the boundary.
  return _ModelExportOf("ObjectAddAreaLoop", model, object && _ListGiven(boundary, count), -1,
                        [&](AcApDocument* document) {
                          // The service gets the filtered list and not the caller's count, so code
                          // added here must use the length of ids and not count.
                          AcDbObjectIdArray ids = _IdsWithoutNull(boundary, count);
                          return _ObjectAddAreaLoop(document->database(), idOf(object), ids);
                        });
}

bool ObjectSetAreaLoop(ModelHandle model, TObjectHandle object, int loop, const TObjectHandle* boundary, int count) {
  // The loop index is not checked here but passed to the service. The boundary given replaces the
  // one the loop had, so a module that wants to add one element passes the complete list.
  return _ModelExportOf("ObjectSetAreaLoop", model, object && _ListGiven(boundary, count), false,
                        [&](AcApDocument* document) {
                          AcDbObjectIdArray ids = _IdsWithoutNull(boundary, count);
                          // The boundary stays above the fill, as when the area was made.
                          return _ObjectSetAreaLoop(document->database(), idOf(object), loop, ids, 1);
                        });
}

bool ObjectGetAreaFillMode(ModelHandle model, TObjectHandle object, uint8_t* mode) {
  TCADAreaFillMode value = 0;
  const bool read =
      _ModelExportOf("ObjectGetAreaFillMode", model, object != nullptr, false,
                     [&](AcApDocument* document) { return _ObjectGetAreaFillMode(document, idOf(object), value); });
  if (read) _PutOutput(mode, value);
  return read;
}

bool ObjectSetAreaFillMode(ModelHandle model, TObjectHandle object, uint8_t mode) {
  return _ModelExportOf("ObjectSetAreaFillMode", model, object != nullptr, false, [&](AcApDocument* document) {
    // The setter needs the kind of the model in addition to the document, the getter does not. The
    // mode byte goes on without a range check.
    return _ObjectSetAreaFillMode(document, _ModelGetKind(model), idOf(object), mode);
  });
}

bool ObjectGetAreaHatchStyle(ModelHandle model, TObjectHandle object, int* index, TCADVec3* origin, TCADVec3* direction,
                             TCADVec3* normal) {
  // The service knows a hatch by category and name, the interface by an index. The two strings are
  // held here until the read has succeeded and are then translated.
  qorString category, name;
  AcGePoint3d o;
  AcGeVector3d d, n;
  const bool read =
      _ModelExportOf("ObjectGetAreaHatchStyle", model, object != nullptr, false, [&](AcApDocument* document) {
        return _ObjectGetAreaHatchStyle(document, idOf(object), category, name, o, d, n);
      });
  if (read) {
    // The lookup needs both strings, category and name, and happens after the work, as it does not
    // use the document.
    _PutOutput(index, _HatchGetHatchByName(category, name));
    _PutOutput(origin, _RecordOf(o));
    _PutOutput(direction, _RecordOf(d));
    _PutOutput(normal, _RecordOf(n));
  }
  return read;
}

bool ObjectSetAreaHatchStyle(ModelHandle model, TObjectHandle object, int index, const TCADVec3* origin,
                             const TCADVec3* direction, const TCADVec3* normal) {
  // Origin, direction and normal are all required, even if the hatch alone is to change.
  // ObjectGetAreaHatchStyle delivers the values to pass back.
  return _ModelExportOf("ObjectSetAreaHatchStyle", model, object && _RecordsGiven(origin, direction, normal), false,
                        [&](AcApDocument* document) {
                          // The index is split into category and name again, the reverse of the
                          // lookup in ObjectGetAreaHatchStyle. Both calls must get the same index,
                          // or the pair would name a different hatch.
                          return _ObjectSetAreaHatchStyle(document, idOf(object), _HatchGetKategorie(index),
                                                          _HatchGetName(index), _PointOf(*origin),
                                                          _VectorOf(*direction), _VectorOf(*normal));
                        });
}

bool ObjectGetAreaProjection(ModelHandle model, TObjectHandle object, uint8_t* mode, TCADVec3* origin,
                             TCADVec3* normal) {
  std::uint8_t value = 0;
  AcGePoint3d o;
  AcGeVector3d n;
  const bool read = _ModelExportOf(
      "ObjectGetAreaProjection", model, object != nullptr, false,
      [&](AcApDocument* document) { return _ObjectGetAreaProjection(document, idOf(object), value, o, n); });
  if (read) {
    // The mode is handed out together with origin and normal.
    _PutOutput(mode, value);
    _PutOutput(origin, _RecordOf(o));
    _PutOutput(normal, _RecordOf(n));
  }
  return read;
}

bool ObjectSetAreaProjection(ModelHandle model, TObjectHandle object, uint8_t mode, const TCADVec3* origin,
                             const TCADVec3* normal) {
  return _ModelExportOf("ObjectSetAreaProjection", model, object != nullptr, false, [&](AcApDocument* document) {
    const TCADVec3 none{0, 0, 0};
    // Origin and normal are optional in this setter: null reaches the service as (0, 0, 0) and is
    // not refused. The substitute record must live in the work, because the converted values are
    // read from it.
    return _ObjectSetAreaProjection(document, idOf(object), mode, _PointOf(origin ? *origin : none),
                                    _VectorOf(normal ? *normal : none));
  });
}

bool ObjectGetAreaProperties(ModelHandle model, TObjectHandle object, double* area, double* perimeter,
                             TCADVec3* centroid) {
  double a = 0, p = 0;
  AcGePoint3d c;
  // Area, perimeter and centroid come from one read and belong together. On failure they are not
  // written, unlike the value of ObjectGetAreaValue, which becomes 0.
  const bool read = _ModelExportOf("ObjectGetAreaProperties", model, true, false, [&](AcApDocument* document) {
    return _ObjectGetAreaProperties(document, idOf(object), a, p, c);
  });
  if (read) {
    _PutOutput(area, a);
    _PutOutput(perimeter, p);
    _PutOutput(centroid, _RecordOf(c));
  }
  return read;
}

int ObjectGetAreaPoints(ModelHandle model, TObjectHandle object, TCADVec3* points) {
  // The service gets the caller's array itself, null included, without a local list in between.
  // What is stored there therefore does not wait for the success of the call, and the array must
  // be large enough.
  return _ModelExportOf("ObjectGetAreaPoints", model, object != nullptr, 0,
                        [&](AcApDocument* document) { return _ObjectGetAreaPoints(document, idOf(object), points); });
}

// --- Texts ---

int ObjectGetTextText(ModelHandle model, TObjectHandle object, char* dst) {
  return _ModelExport("ObjectGetTextText", model, true, 0, [&](int& size, AcApDocument* document) {
    // The key holds the export's name, the document and the element. Without the element, the
    // texts of two elements in one document would share a key. The size is the result of the call,
    // with 0 for failure.
    size = _ExportString(TExportResultKey("ObjectGetTextText", document).Add(object),
                         _ObjectGetTextText(document, idOf(object)), dst);
  });
}

bool ObjectSetTextText(ModelHandle model, TObjectHandle object, const char* text) {
  // The string is made once before the branches, so both of them set the same value. Null is
  // treated as an empty text and not as a missing argument.
  const qorString value(text ? text : "");
  return dynamicExport(
      "ObjectSetTextText", model, object, true, false,
      [&](TDynObjHandle handle, AcApDocument* document) { return _DynObjectSetTextText(document, handle, value); },
      [&](AcApDocument* document) { return _ObjectSetTextText(document, idOf(object), value); });
}

bool ObjectGetTextTextStyle(ModelHandle model, TObjectHandle object, TObjectHandle* style) {
  AcDbObjectId id;
  const bool opened = _ModelExportOf("ObjectGetTextTextStyle", model, true, false, [&](AcApDocument* document) {
    return _ObjectGetTextTextStyle(document, idOf(object), id);
  });
  // No test of the answer stands here: the style is written from whatever the id holds. If the
  // service was not reached, that is the id's initial null value, so the caller does not keep a
  // stale handle.
  _PutOutput(style, _ObjectIdHandle(id));
  return opened;
}

bool ObjectSetTextTextStyle(ModelHandle model, TObjectHandle object, TObjectHandle style) {
  return _ModelExportOf("ObjectSetTextTextStyle", model, true, false, [&](AcApDocument* document) {
    // Both handles name database objects, the text and its style, and both are converted. Neither
    // is tested for null here.
    return _ObjectSetTextTextStyle(document, idOf(object), idOf(style));
  });
}

bool ObjectGetTextPara(ModelHandle model, TObjectHandle object, TTextParams* textParams) {
  // The record is read into a zeroed local and not into the caller's, so a service that fails
  // halfway leaves no mixture of old and new parameters behind.
  TTextParams read{};
  const bool ok = _ModelExportOf("ObjectGetTextPara", model, object != nullptr, false, [&](AcApDocument* document) {
    return _ObjectGetTextPara(document, idOf(object), read);
  });
  if (ok) _PutOutput(textParams, read);
  return ok;
}

bool ObjectSetTextPara(ModelHandle model, TObjectHandle object, const TTextParams* textParams) {
  return _ModelExportOf("ObjectSetTextPara", model, object && textParams, false, [&](AcApDocument* document) {
    // The service works on a copy, so the caller's record keeps its content whatever happens in
    // the call.
    const TTextParams copy = *textParams;
    return _ObjectSetTextPara(document, idOf(object), copy);
  });
}

bool ObjectGetTextPos(ModelHandle model, TObjectHandle object, TCADVec3* position, TCADVec3* directionPoint,
                      TCADVec3* normal, TCADVec3* alignment) {
  AcGePoint3d p;
  AcGeVector3d d, n, a;
  const bool read = dynamicExport(
      "ObjectGetTextPos", model, object, true, false,
      [&](TDynObjHandle handle, AcApDocument* document) { return _DynObjectGetTextPos(document, handle, p, d, n, a); },
      [&](AcApDocument* document) { return _ObjectGetTextPos(document, idOf(object), p, d, n, a); });
  if (read) {
    _PutOutput(position, _RecordOf(p));
    // The service gives a direction vector, the interface a second point. Position (2, 3, 0) and
    // direction (1, 0, 0) are handed out as the point (3, 3, 0).
    _PutOutput(directionPoint, _RecordOf(p + d));
    _PutOutput(normal, _RecordOf(n));
    _PutOutput(alignment, _RecordOf(a));
  }
  return read;
}

bool ObjectSetTextPos(ModelHandle model, TObjectHandle object, const TCADVec3* position, const TCADVec3* directionPoint,
                      const TCADVec3* normal, const TCADVec3* alignment) {
  // Both branches dereference all four records, so one test before the choice serves them both.
  const bool complete = _RecordsGiven(position, directionPoint, normal, alignment);
  return dynamicExport(
      "ObjectSetTextPos", model, object, complete, false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        const AcGePoint3d p = _PointOf(*position);
        // The reverse of ObjectGetTextPos: the point (3, 3, 0) less the position (2, 3, 0) is the
        // direction (1, 0, 0) again. The pair from the getter can thus be passed back unchanged.
        // If the position alone is altered, the text's direction changes with it.
        return _DynObjectSetTextPos(document, handle, p, _PointOf(*directionPoint) - p, _VectorOf(*normal),
                                    _VectorOf(*alignment));
      },
      [&](AcApDocument* document) {
        const AcGePoint3d p = _PointOf(*position);
        return _ObjectSetTextPos(document, idOf(object), p, _PointOf(*directionPoint) - p, _VectorOf(*normal),
                                 _VectorOf(*alignment));
      });
}

bool ObjectGetTextRect(ModelHandle model, TObjectHandle object, TCADVec3* corner, TCADVec3* along, TCADVec3* up) {
  AcGePoint3d base;
  AcGeVector3d first, second;
  const bool read = _ModelExportOf("ObjectGetTextRect", model, object != nullptr, false, [&](AcApDocument* document) {
    return _ObjectGetTextRect(document->database(), idOf(object), base, first, second);
  });
  if (read) {
    // The corner is a position, the other two are vectors. Unlike the direction point of
    // ObjectGetTextPos, they do not have the position added.
    _PutOutput(corner, _RecordOf(base));
    _PutOutput(along, _RecordOf(first));
    _PutOutput(up, _RecordOf(second));
  }
  return read;
}

bool ObjectGetTextBannerPos(ModelHandle model, TObjectHandle object, TCADVec3* point, uint8_t* shown) {
  AcGePoint3d at;
  bool visible = false;
  // Point and visibility are filled by either branch. Visibility is kept as bool until the work is
  // over and then handed out as a byte of 0 or 1.
  const bool read = dynamicExport(
      "ObjectGetTextBannerPos", model, object, true, false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        return _DynObjectGetTextBannerPos(document, handle, at, visible);
      },
      [&](AcApDocument* document) { return _ObjectGetTextBannerPos(document, idOf(object), at, visible); });
  if (read) {
    _PutOutput(point, _RecordOf(at));
    _PutOutput(shown, static_cast<std::uint8_t>(visible));
  }
  return read;
}

bool ObjectSetTextBannerPos(ModelHandle model, TObjectHandle object, const TCADVec3* point, int show) {
  // The point is required even when show is 0, because both branches dereference it in any case.
  // To hide the banner, a module passes a point all the same.
  return dynamicExport(
      "ObjectSetTextBannerPos", model, object, _RecordsGiven(point), false,
      [&](TDynObjHandle handle, AcApDocument* document) {
        return _DynObjectSetTextBannerPos(document, handle, _PointOf(*point), show != 0);
      },
      [&](AcApDocument* document) {
        return _ObjectSetTextBannerPos(document, idOf(object), _PointOf(*point), show != 0);
      });
}

bool ObjectGetTextBannerLine(ModelHandle model, TObjectHandle object, TCADVec3* first, TCADVec3* middle,
                             TCADVec3* last) {
  AcGePoint3d a, b, c;
  // The three points are read from the database element; there is no dynamic branch, although the
  // banner position has one.
  const bool read = _ModelExportOf("ObjectGetTextBannerLine", model, true, false, [&](AcApDocument* document) {
    return _ObjectGetTextBannerLine(document, idOf(object), a, b, c);
  });
  if (read) {
    _PutOutput(first, _RecordOf(a));
    _PutOutput(middle, _RecordOf(b));
    _PutOutput(last, _RecordOf(c));
  }
  return read;
}

// --- Raster images ---

bool ObjectGetImage(ModelHandle model, TObjectHandle object, double* originX, double* originY, double* originZ,
                    double* sideX, double* sideY, double* sideZ, double* widthX, double* widthY, double* widthZ,
                    double* height) {
  // The ten values are kept in the order of the parameters: indices 0 to 2 the origin, 3 to 5 the
  // side, 6 to 8 the width and 9 the height.
  double v[10] = {};
  const bool read = _ModelExportOf("ObjectGetImage", model, true, false, [&](AcApDocument* document) {
    return _ObjectGetImage(document, idOf(object), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
  });
  if (read) {
    // This table must keep the order of v above, because value i goes to pointer i. Exchanging two
    // entries would still compile and would swap the caller's results.
    double* const outputs[] = {originX, originY, originZ, sideX, sideY, sideZ, widthX, widthY, widthZ, height};
    for (int i = 0; i < 10; ++i) _PutOutput(outputs[i], v[i]);
  }
  return read;
}

bool ObjectGetImageParams(ModelHandle model, TObjectHandle object, uint8_t* transparent, TColor* background,
                          uint8_t* frame, TColor* color) {
  std::uint8_t t = 0, f = 0;
  std::uint32_t b = 0, c = 0;
  const bool read = _ModelExportOf("ObjectGetImageParams", model, true, false, [&](AcApDocument* document) {
    // The order is transparency, background, frame, colour. The two bytes and the two colours have
    // the same types, so an exchange within a pair would go unnoticed by the compiler.
    return _ObjectGetImageParams(document, idOf(object), t, b, f, c);
  });
  if (read) {
    _PutOutput(transparent, t);
    _PutOutput(background, b);
    _PutOutput(frame, f);
    _PutOutput(color, c);
  }
  return read;
}

bool ObjectSetImageParams(ModelHandle model, TObjectHandle object, int transparent, TColor background, int frame,
                          TColor color) {
  return _ModelExportOf("ObjectSetImageParams", model, true, false, [&](AcApDocument* document) {
    // The comparison with 0 comes before the narrowing: a bare cast to a byte would turn 256 into
    // 0, while this way any nonzero value arrives as 1.
    return _ObjectSetImageParams(document, idOf(object), static_cast<std::uint8_t>(transparent != 0), background,
                                 static_cast<std::uint8_t>(frame != 0), color);
  });
}

bool ObjectGetImageInfo(ModelHandle model, TObjectHandle object, int* width, int* height, int* bits, int* size,
                        int* cachedSize) {
  int w = 0, h = 0, b = 0;
  std::int64_t s = 0, cached = 0;
  // The whole set comes from one read, so dimensions and sizes describe the same state of the
  // image. On failure none of the five outputs is written.
  const bool read = _ModelExportOf("ObjectGetImageInfo", model, true, false, [&](AcApDocument* document) {
    return _ObjectGetImageInfo(document, idOf(object), w, h, b, s, cached);
  });
  if (read) {
    _PutOutput(width, w);
    _PutOutput(height, h);
    _PutOutput(bits, b);
    _PutOutput(size, static_cast<int>(s));
    _PutOutput(cachedSize, static_cast<int>(cached));
  }
  return read;
}

bool ObjectGetImageGeoRef(ModelHandle model, TObjectHandle object, double* originX, double* originY, double* originZ,
                          double* uX, double* uY, double* uZ, double* vX, double* vY, double* vZ) {
  AcGePoint3d o;
  AcGeVector3d u, v;
  const bool read = _ModelExportOf("ObjectGetImageGeoRef", model, true, false, [&](AcApDocument* document) {
    return _ObjectGetImageGeoRef(document, idOf(object), o, u, v);
  });
  // The commas make this one statement, so all three assignments depend on the failed read. They
  // clear whatever the service may have stored before it failed, and the caller gets nine zeros.
  if (!read) o = AcGePoint3d(), u = v = AcGeVector3d();
  // Values and pointers are paired by index, three coordinates each for the origin, u and v. A
  // change to one table has to be made in the other as well.
  const double values[] = {o.x, o.y, o.z, u.x, u.y, u.z, v.x, v.y, v.z};
  double* const outputs[] = {originX, originY, originZ, uX, uY, uZ, vX, vY, vZ};
  for (int i = 0; i < 9; ++i) _PutOutput(outputs[i], values[i]);
  return read;
}

bool ObjectSetImageGeoRef(ModelHandle model, TObjectHandle object, double originX, double originY, double originZ,
                          double uX, double uY, double uZ, double vX, double vY, double vZ) {
  return _ModelExportOf("ObjectSetImageGeoRef", model, true, false, [&](AcApDocument* document) {
    // The nine numbers are regrouped into one point and two vectors, in the same order in which
    // ObjectGetImageGeoRef hands them out. They come by value, so there is nothing to refuse
    // beforehand.
    return _ObjectSetImageGeoRef(document, idOf(object), AcGePoint3d(originX, originY, originZ),
                                 AcGeVector3d(uX, uY, uZ), AcGeVector3d(vX, vY, vZ));
  });
}

bool ObjectGetImagePalette(ModelHandle model, TObjectHandle) {
  // The host keeps no palette of its images: the document is held for the
  // call and nothing is read.
  return _ModelExport("ObjectGetImagePalette", model, true, false, [](bool&, AcApDocument*) {});
}

bool ObjectDrawImage(ModelHandle, TObjectHandle) { return false; }
int ObjectGetImageComment(ModelHandle, TObjectHandle, char*) { return 0; }
int ObjectGetImageSource(ModelHandle, TObjectHandle, char*) { return 0; }

// --- Common element properties ---

bool ObjectGetParams(ModelHandle model, TObjectHandle object, TObjectParams* params) {
  // The record is given to the branches directly, not through a local, so both the element and the
  // record must be present before either branch runs.
  return dynamicExport(
      "ObjectGetParams", model, object, object && params, false,
      [&](TDynObjHandle handle, AcApDocument* document) { return _DynObjectGetParams(document, handle, params); },
      [&](AcApDocument* document) {
        // A user object that stands for a network element has that element's
        // parameters, which only the pipe-network bridge knows.
        const acad::AcDbObjectId id = idOf(object);
        // The kind has to be asked first, as the id itself does not show what the element stands
        // for. A preview does not get here, since the dynamic branch has already served it.
        if (_ObjectGetKind(document->database(), id) == kUserObjectKind) {
          TKanalSeam* kanal = _GetDbKanal(document->database());
          // Without a bridge the answer is false. There is no falling back to the general service,
          // which would report the user object's own parameters instead of those of the network
          // element.
          return kanal != nullptr && kanal->GetObjectParams(id, params);
        }
        return _ObjectGetParams(document, id, params);
      });
}

bool ObjectSetParams(ModelHandle model, TObjectHandle object, const TObjectParams* params) {
  return dynamicExport(
      "ObjectSetParams", model, object, object && params, false,
      [&](TDynObjHandle handle, AcApDocument* document) { return _DynObjectSetParams(document, handle, params); },
      [&](AcApDocument* document) { return _ObjectSetParams(document, idOf(object), params); });
}

double ObjectGetTransparency(ModelHandle model, TObjectHandle object) {
  // The failure value is 0.0, which an element may also have as its true transparency, so the
  // number alone does not show that the element was read.
  return _ModelExportOf("ObjectGetTransparency", model, object != nullptr, 0.0,
                        [&](AcApDocument* document) { return _ObjectGetTransparency(document, idOf(object)); });
}

bool ObjectSetTransparency(ModelHandle model, TObjectHandle object, double percent) {
  return _ModelExportOf("ObjectSetTransparency", model, object != nullptr, false, [&](AcApDocument* document) {
    // The percentage is passed on as it came; limits are not applied here.
    return _ObjectSetTransparency(document, idOf(object), percent);
  });
}

shortstring ObjectGetElemKind(ModelHandle model, TObjectHandle object) {
  // The conversion stands outside the frame, so the text of the element and the empty string of a
  // failed call take the same way into the interface's string type.
  return _ExportShortString(
      _ModelExportOf("ObjectGetElemKind", model, object != nullptr, qorString(),
                     [&](AcApDocument* document) { return _ObjectGetElemKind(document->database(), idOf(object)); }));
}

bool ObjectSetElemKind(ModelHandle model, TObjectHandle object, shortstring kind) {
  return _ModelExportOf("ObjectSetElemKind", model, object != nullptr, false, [&](AcApDocument* document) {
    // The Pascal-style string is converted within the work, so nothing is converted when the
    // element is null.
    return _ObjectSetElemKind(document->database(), idOf(object), qorString::FromShortString(kind));
  });
}
