// Filled and hatched areas and their loops. An area is an associative hatch in
// model space bounded by drawing objects the module drew first: the host
// follows them, each carries the hatch as a persistent reactor, and they may
// lie directly above the hatch in the draw order so that the outline shows
// over the fill. Faces and traces count as areas of one loop.
//
// Boundary id lists passed in are taken over and left empty. Host main thread
// only; the caller holds the document lock.
#pragma once

#include <cstdint>

#include "records/InterfaceRecords.h"
#include "elements/AreaFill.h"
#include "elements/ObjectParams.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
class AcDbHatch;
class AcDbObject;
class AcGePoint3d;
class AcGeVector3d;
}  // namespace acad

struct TAcadOpenObj;

// A solid area of one associative external loop made of all the boundary
// objects; the null id when the host associates none of them, and nothing is
// left in the drawing then.
acad::AcDbObjectId& _ObjectStoFilledArea(acad::AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document,
                                         acad::AcDbObjectIdArray& ids, TCADAreaFillMode mode,
                                         std::uint8_t drawOrder, const qorString& caller,
                                         const TObjectParams* params);
// A patterned area: pattern origin and elevation from the origin, the pattern
// angle from the direction, the normal (the z axis for a zero normal).
acad::AcDbObjectId& _ObjectStoHatchedArea(acad::AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document,
                                          acad::AcDbObjectIdArray& ids, const acad::AcGePoint3d& origin,
                                          const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                          const qorString& patternName, const qorString& patternCategory,
                                          std::uint8_t drawOrder, const TObjectParams* params, int mode);
// The second half of creating an area and of replacing all its loops: the
// loops replaced by one associative external loop of the ids, the hatch
// appended to model space when given (made and deleted otherwise), reactors
// and draw order set. The hatch's id, or null.
acad::AcDbObjectId& _EvaluateAreaHatch(acad::AcDbObjectId& id, TqorModul owner, acad::AcDbDatabase* database,
                                       TAcadOpenObj* modelSpace, acad::AcDbHatch* hatch,
                                       acad::AcDbObjectIdArray& ids, std::uint8_t drawOrder,
                                       const TObjectParams* params, const qorString& caller);
// Sets associativity and appends one loop of the ids: external for a first
// loop switch of 0, of the default type otherwise.
bool _AppendAreaLoopAssoc(acad::AcDbHatch* hatch, int firstLoop, bool associative, const acad::AcDbObjectIdArray& ids,
                          const qorString& caller);

// The hatch's loops; 1 for a face or trace; 0 for null and anything else.
int _AreaGetLoopCount(const acad::AcDbEntity* entity);
// -1 when the object does not open.
int _ObjectGetAreaLoopCount(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// The boundary objects of the loop, or of the whole hatch for -1.
bool _ObjectGetAreaLoopEnt(const acad::AcDbEntity* entity, int loop, acad::AcDbObjectIdArray& ids);
bool _ObjectGetAreaLoop(acad::AcDbDatabase* database, acad::AcDbObjectId id, int loop, acad::AcDbObjectIdArray& ids);
bool _AppendAreaLoopObjs(acad::AcDbHatch* hatch, const acad::AcDbObjectIdArray& ids);
// The index of the new loop; -1 on failure.
int _ObjectAddAreaLoop(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcDbObjectIdArray& ids);
// Replaces the loop at the index by one of the ids.
bool _ResetAreaLoopObjs(acad::AcDbHatch* hatch, int loop, const acad::AcDbObjectIdArray& ids);
// True for null and for anything that is no hatch.
bool _AreaRemoveAllLoops(acad::AcDbEntity* entity);
// Replaces one loop, or for -1 all loops by one; true without change when the
// loop has these ids already, in any order. A hatch that is not associative
// loses its loops only for -1: a single index has no loop to replace there.
bool _ObjectSetAreaLoopEnt(acad::AcDbEntity* entity, int loop, acad::AcDbObjectIdArray& ids, std::uint8_t drawOrder);
bool _ObjectSetAreaLoop(acad::AcDbDatabase* database, acad::AcDbObjectId id, int loop, acad::AcDbObjectIdArray& ids,
                        std::uint8_t drawOrder);

// Brings the associative hatches that hang as persistent reactors on a line or
// polyline (open for read or write) up to date; true when one was evaluated.
// In application context each is also noted for the deferred flush.
bool _EvaluateReactorHatch(acad::AcDbDatabase* database, acad::AcDbObject* object, const qorString& caller);

// How a point reaches the callback of _ObjectAreaPolygonize.
enum TPolygonizingStatus : std::uint8_t {
  kPolygonizePoint = 0,      // a point of the outline
  kPolygonizeLastPoint = 1,  // a point, not the first, equal to the outline's last
  kPolygonizeNormal = 4,     // the area's normal, first of all
  kPolygonizeBegin = 5,      // (0, 0, 0): the outline begins
  kPolygonizeEnd = 6,        // (0, 0, 0): the outline ends
};
typedef void (*TPolygonizeCallback)(const double* point, std::uint8_t status, void* userData);

// The points of one loop appended: a hatch's loop in its own plane (z = 0),
// straight segments by their ends, bulges, arcs, elliptic arcs and splines
// sampled and chained; the four corners of a face or trace in world
// coordinates. Loops are not closed explicitly: a polyline loop's last
// segment returns to its first vertex. The number of points appended; 0 for
// null and outside the loops.
int _GetAreaLoopPoints(acad::AcGePoint3dArray& points, const acad::AcDbEntity* entity, int loop);
// The outline: every loop from 0 upward, a point equal to the one before it
// left out.
acad::AcGePoint3dArray _GetAreaPointsEnt(const acad::AcDbEntity* entity);
// Empty when the object does not open.
acad::AcGePoint3dArray _GetAreaPoints(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// The outline's point count; with a buffer the points are also copied into it,
// so a first call without one sizes the buffer for the second.
int _ObjectGetAreaPoints(acad::AcApDocument* document, acad::AcDbObjectId id, TCADVec3* buffer);
// The outline point by point to the callback: (normal, 4), ((0,0,0), 5), each
// point with 0 or 1, ((0,0,0), 6). Nothing without a callback or for fewer
// than two points.
void _ObjectAreaPolygonize(acad::AcApDocument* document, acad::AcDbObjectId id, TPolygonizeCallback callback,
                           int ignored, void* userData);
// Area and perimeter by the first kind that fits: a trace (area 0), a region
// or a hatch the host makes a region of, any other hatch, a face (false), a
// closed curve (its perimeter along its sampled outline), a Civil 3D surface
// face or catchment area; false for anything else. Elsewhere the perimeter is
// the xy length of the outline from loop to loop, not closed back. The point
// stays (0, 0, 0).
bool _ObjectGetAreaProperties(acad::AcApDocument* document, acad::AcDbObjectId id, double& area, double& perimeter,
                              acad::AcGePoint3d& point);
// A loop of points written: a hatch gets a straight polyline loop (the
// external one when it has none yet), a face or trace its first four points
// as corners. False for null, no points or another kind, and when the host
// refuses; the points are consumed.
bool _AppendAreaLoopPoints(acad::AcDbEntity* entity, acad::AcGePoint3dArray& points);
