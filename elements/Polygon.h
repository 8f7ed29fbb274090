// Polygons: open or closed vertex chains stored as light-weight, 2D or 3D
// polylines (read and rewritten also as multilines). Which one a new polygon
// becomes follows the drawing's polygon type setting (0 = 2D, 1 = 3D) and the
// owner. Polygon type 1 is simple (straight segments); any other type is
// fitted (3 at the interface). Point lists given to the changing functions
// are taken over and emptied.
#pragma once

#include <cstdint>

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
}  // namespace acad

// The polygon type of a simple polygon; the interface uses 3 for fitted ones.
inline constexpr int cPolygonSimple = 1;
inline constexpr int cPolygonFitted = 3;

// The entity, not appended: a 3D polyline when the setting is not 0 and the
// owner is a module or a point leaves the xy plane, otherwise a light-weight
// polyline (simple) or a fitted 2D polyline.
acad::AcDbEntity* _ObjectCreatePolygon(TqorModul owner, acad::AcApDocument* document, int type,
                                       const acad::AcGePoint3dArray& points, bool closed, const TObjectParams* params);
// Fewer than 2 points are reported and stored all the same.
acad::AcDbObjectId _ObjectStoPolygon(acad::AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document, int type,
                                     const acad::AcGePoint3dArray& points, bool closed, const TObjectParams* params);

// The polygon as points, arcs sampled: appended to the list; the list's count.
// A closed polygon ends with its first point again unless its last vertex
// equals it.
int _ObjectGetPolygon(acad::AcDbDatabase* database, acad::AcDbObjectId id, std::uint8_t& type,
                      acad::AcGePoint3dArray& points, bool& closed);
int _ObjectGetPolygonEnt(const acad::AcDbEntity* entity, std::uint8_t& type, acad::AcGePoint3dArray& points,
                         bool& closed);
// The vertices as stored, one bulge each (0 for 3D polylines and multilines).
bool _ObjectGetPolygonPoints(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcGePoint3dArray& points,
                             acad::AcGeDoubleArray& bulges);
bool _ObjectGetPolygonPointsEnt(const acad::AcDbEntity* entity, acad::AcGePoint3dArray& points,
                                acad::AcGeDoubleArray& bulges);

// Type, closed flag and vertices rewritten; surplus vertices go, missing ones
// are added on the polyline's layer and in its colour.
bool _ObjectSetPolygon(acad::AcDbDatabase* database, acad::AcDbObjectId id, int type, acad::AcGePoint3dArray& points,
                       bool closed);
bool _ObjectSetPolygonEnt(acad::AcDbEntity* entity, int type, acad::AcGePoint3dArray& points, bool closed);
// Vertices and bulges rewritten, type and closed flag kept.
bool _ObjectSetPolygonPoints(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcGePoint3dArray& points,
                             acad::AcGeDoubleArray& bulges);
bool _ObjectSetPolygonPointsEnt(acad::AcDbEntity* entity, acad::AcGePoint3dArray& points,
                                acad::AcGeDoubleArray& bulges);
// The constant width of light-weight and 2D polylines; false for any other
// kind. Closed changed when the host took the width, so that it is kept.
bool _ObjectSetPolygonWidth(acad::AcDbDatabase* database, acad::AcDbObjectId id, double width);
bool _ObjectSetPolygonWidthEnt(acad::AcDbEntity* entity, double width);
// Length and area; a closed 3D polyline that leaves its plane has the area of
// its plan projection, a multiline the area 0. The point stays (0, 0, 0).
bool _ObjectGetPolygonProperties(acad::AcDbDatabase* database, acad::AcDbObjectId id, double& area, double& length,
                                 acad::AcGePoint3d& point);

// Every vertex multiplied by the matrix, the bulges kept.
bool _ObjectTransformPolylineEnt(acad::AcDbEntity* entity, const acad::AcGeMatrix3d& matrix);
bool _ObjectTransformPolyline(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix);
