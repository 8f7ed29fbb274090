// Creating drawing elements through the interface: each export turns its
// coordinate arguments into host points and vectors and hands them, with the
// calling module as the new element's owner, to the creating service of the
// element kind. The Z0 forms place the element in the plane z = 0 and call
// the full export, whose frame locks the document.
#include <cmath>
#include <numbers>

#include "api/ObjectFrame.h"
#include "api/qorInterface.h"
#include "elements/Arc.h"
#include "elements/Area.h"
#include "elements/Ellipse.h"
#include "elements/FillPolygon.h"
#include "elements/HatchPatterns.h"
#include "elements/Image.h"
#include "elements/Line.h"
#include "elements/ObjectGroup.h"
#include "elements/ObjectTransform.h"
#include "elements/Point.h"
#include "elements/Polygon.h"
#include "elements/Ray.h"
#include "elements/Straight.h"
#include "elements/Text.h"

using acad::AcApDocument;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcGePoint3d;
using acad::AcGePoint3dArray;
using acad::AcGeVector3d;

namespace {

// Angles reach this code in two units. The arc exports and ObjectStoTextZ0 work in degrees, so
// multiplying by this factor gives radians for cos and sin, and dividing turns angleTo's radians
// back into degrees. The ellipse exports do not use it: their angles go through in the unit the
// caller chose.
constexpr double kDegree = std::numbers::pi / 180.0;

// Null handles are passed on: the services decide what they mean.
AcDbObjectIdArray idsOf(const TObjectHandle* handles, int count) {
  // The length is set before the loop because the ids are written by index. Order and duplicates
  // are kept, so ids[i] always belongs to handles[i]. The handles are read without a check here,
  // so callers put _ListGiven into the condition they give the frame.
  AcDbObjectIdArray ids;
  ids.setLogicalLength(count);
  for (int i = 0; i < count; ++i) ids[i] = _HandleObjectId(handles[i]);
  return ids;
}

}  // namespace

// Turns a start vector and a signed sweep in degrees into radius, start angle and end angle, with
// both angles in degrees about the normal, measured from the arbitrary X axis of the arc's plane.
// With normal (0,0,1), start vector (0,5,0) and sweep 90 the result is radius 5, from 90 to 180.
TArcAngles _ArcAnglesOf(const AcGeVector3d& normal, const AcGeVector3d& startVector, double sweep) {
  // The part of the start vector that lies in the arc's plane sets the angle.
  const AcGeVector3d unit = normal.normal();
  // Subtracting the component along the unit normal leaves the in-plane part. The normal must be
  // scaled to length 1 first, otherwise the subtracted part would be wrong for a normal of any
  // other length.
  const AcGeVector3d inPlane = startVector - unit * startVector.dotProduct(unit);
  // Passing the normal as reference makes angleTo count the full turn from 0 to 360 degrees.
  // Without it the result would stop at 180, and start vectors on either side of the axis could
  // not be told apart.
  const double start = _ArbitraryAxisX(normal).angleTo(inPlane, normal) / kDegree;
  if (sweep > 0) return {startVector.length(), start, start + sweep};
  // A negative sweep swaps the ends, so that the arc still runs from the smaller to the larger
  // angle: start 90 with sweep -90 gives 0 to 90. A sweep of 0 also comes here and gives two equal
  // angles. Neither branch wraps the sum, so start 350 with sweep 20 ends at 370.
  return {startVector.length(), start + sweep, start};
}

TObjectHandle ObjectStoPoint(ModelHandle model, double x, double y, double z, const TObjectParams* params) {
  // The third argument is the condition on the caller's pointers, worked out before the body is
  // entered. It is plainly true here because only numbers are used; params is handed to the
  // service unchecked, even when null.
  return _ObjectStoExport("ObjectStoPoint", model, true, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectStoPoint(kind, document, AcGePoint3d(x, y, z), params);
  });
}

TObjectHandle ObjectStoLine(ModelHandle model, double x1, double y1, double z1, double x2, double y2, double z2,
                            const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoLine", model, true, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectStoLine(kind, document, AcGePoint3d(x1, y1, z1), AcGePoint3d(x2, y2, z2), params);
  });
}

TObjectHandle ObjectStoArc(ModelHandle model, double cx, double cy, double cz, double nx, double ny, double nz,
                           double sx, double sy, double sz, double sweep, const TObjectParams* params) {
  // The sweep's sign gives the direction of turning, and _ArcAnglesOf settles it before the
  // service sees the angles. The radius comes from the length of the start vector, so callers do
  // not pass it separately.
  return _ObjectStoExport("ObjectStoArc", model, true, [&](AcApDocument* document, TqorModul kind) {
    const AcGeVector3d normal(nx, ny, nz);
    const TArcAngles arc = _ArcAnglesOf(normal, AcGeVector3d(sx, sy, sz), sweep);
    return _ObjectStoArc(kind, document, AcGePoint3d(cx, cy, cz), normal, arc.radius, arc.startAngle, arc.endAngle,
                         params);
  });
}

TObjectHandle ObjectStoEllipse(ModelHandle model, double cx, double cy, double cz, double nx, double ny, double nz,
                               double ax, double ay, double az, double minorRadius, double startAngle, double sweep,
                               const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoEllipse", model, true, [&](AcApDocument* document, TqorModul kind) {
    // The major axis vector carries both direction and length, while the minor radius is a plain
    // number. Unlike the arc, the ends are not swapped for a negative sweep: the service then gets
    // an end angle below the start angle.
    return _ObjectStoEllipse(kind, document, AcGePoint3d(cx, cy, cz), AcGeVector3d(nx, ny, nz),
                             AcGeVector3d(ax, ay, az), minorRadius, startAngle, startAngle + sweep, params);
  });
}

TObjectHandle ObjectStoPolygon(ModelHandle model, int type, const TCADVec3* points, int count, bool closed,
                               const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoPolygon", model, _ListGiven(points, count), [&](AcApDocument* document, TqorModul kind) {
    // The service also wants a variable for the new id. It is local and not read here, since the
    // service's return value is already the export's result.
    AcDbObjectId id;
    return _ObjectStoPolygon(id, kind, document, type, _PointArrayOf(points, count), closed, params);
  });
}

TObjectHandle ObjectStoFillPolygon(ModelHandle model, const TCADVec3* points, int count, bool filled,
                                   const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoFillPolygon", model, _ListGiven(points, count), [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectId id;
    return _ObjectStoFillPolygon(id, kind, document, _PointArrayOf(points, count), filled, params);
  });
}

TObjectHandle ObjectStoArea(ModelHandle model, const TObjectHandle* boundary, int count, const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoArea", model, _ListGiven(boundary, count), [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectIdArray ids = idsOf(boundary, count);
    AcDbObjectId id;
    // The boundary lies above the fill, so that the outline shows over it.
    return _ObjectStoFilledArea(id, kind, document, ids, 1, 1, L"ObjectStoArea", params);
  });
}

TObjectHandle ObjectStoHatchedArea(ModelHandle model, const TObjectHandle* boundary, int count, int hatchIndex,
                                   const TCADVec3* origin, const TCADVec3* direction, const TCADVec3* normal,
                                   uint8_t fillMode, const TObjectParams* params) {
  // Origin, direction and normal must be given even for hatchIndex 0, where they are not used,
  // because the condition is tested before the index is looked at.
  return _ObjectStoExport("ObjectStoHatchedArea", model, _ListGiven(boundary, count) && origin && direction && normal, [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectIdArray ids = idsOf(boundary, count);
    AcDbObjectId id;
    // The services take the fill mode as the area's last step.
    if (hatchIndex == 0) return _ObjectStoFilledArea(id, kind, document, ids, fillMode, 1, L"ObjectStoHatchedArea",
                                                     params);
    // The fill mode changes its place between the two services: before the 1 in the filled area,
    // after params in the hatched one. Hatch index 0 with fill mode 1 leads to the same call as
    // ObjectStoArea, apart from the name text.
    return _ObjectStoHatchedArea(id, kind, document, ids, _PointOf(*origin), _VectorOf(*direction),
                                 _VectorOf(*normal), _HatchGetName(hatchIndex), _HatchGetKategorie(hatchIndex), 1,
                                 params, fillMode);
  });
}

TObjectHandle ObjectStoText(ModelHandle model, const char* text, double px, double py, double pz, double qx,
                            double qy, double qz, double nx, double ny, double nz, double ax, double ay, double az,
                            const TTextParams* textParams, const TObjectParams* params) {
  // textParams is the one pointer that must not be null, because the body dereferences it. A null
  // text is accepted and becomes an empty one.
  return _ObjectStoExport("ObjectStoText", model, textParams != nullptr, [&](AcApDocument* document, TqorModul kind) {
    // The service works with this local copy, not with the caller's structure.
    const TTextParams copy = *textParams;
    const AcGePoint3d position(px, py, pz);
    // The second point only gives the direction, as its difference from the position: (10,5,0) and
    // (11,5,0) give (1,0,0). The difference is passed on at its own length, not scaled to 1.
    return _ObjectStoText(kind, document, qorString(text ? text : ""), position,
                          AcGePoint3d(qx, qy, qz) - position, AcGeVector3d(nx, ny, nz), AcGeVector3d(ax, ay, az),
                          copy, params);
  });
}

TObjectHandle ObjectStoImage(ModelHandle model, const char* fileName, double x, double y, double z, double nx,
                             double ny, double nz, double ux, double uy, double uz, double height,
                             const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoImage", model, fileName != nullptr, [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectId id;
    return _ObjectStoImage(id, kind, document, qorString(fileName), AcGePoint3d(x, y, z), AcGeVector3d(nx, ny, nz),
                           AcGeVector3d(ux, uy, uz), height, params);
  });
}

TObjectHandle ObjectStoRay(ModelHandle model, double x, double y, double z, double dx, double dy, double dz,
                           const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoRay", model, true, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectStoRay(kind, document, AcGePoint3d(x, y, z), AcGeVector3d(dx, dy, dz), params);
  });
}

TObjectHandle ObjectStoStraight(ModelHandle model, double x, double y, double z, double dx, double dy, double dz,
                                const TObjectParams* params) {
  return _ObjectStoExport("ObjectStoStraight", model, true, [&](AcApDocument* document, TqorModul kind) {
    return _ObjectStoStraight(kind, document, AcGePoint3d(x, y, z), AcGeVector3d(dx, dy, dz), params);
  });
}

TObjectHandle ObjectStoGroup(ModelHandle model, const TObjectHandle* members, int count) {
  return _ObjectStoExport("ObjectStoGroup", model, _ListGiven(members, count), [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectId id;
    // The group service takes the database instead of the document and delivers its result through
    // id. That variable is therefore returned, and it stays a null id if the service does not fill
    // it.
    _ObjectStoGroup(id, kind, document->database(), idsOf(members, count), false);
    return id;
  });
}

TObjectHandle ObjectStoNamedGroup(ModelHandle model, const char* name, const TObjectHandle* members, int count) {
  // The name is tested for null before it is turned into a qorString; an empty name passes this
  // test.
  return _ObjectStoExport("ObjectStoNamedGroup", model, name && _ListGiven(members, count), [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectId id;
    _ObjectStoNamedGroup(id, kind, document->database(), qorString(name), idsOf(members, count), true);
    return id;
  });
}

TObjectHandle ObjectStoClothoid(ModelHandle model) {
  (void)model;
  return nullptr;
}

// --- In the plane z = 0 -------------------------------------------------------

TObjectHandle ObjectStoPointZ0(ModelHandle model, double x, double y, const TObjectParams* params) {
  return _ExportRun("ObjectStoPointZ0", TObjectHandle{nullptr},
                    [&](TObjectHandle& handle) { handle = ObjectStoPoint(model, x, y, 0, params); });
}

TObjectHandle ObjectStoLineZ0(ModelHandle model, double x1, double y1, double x2, double y2,
                              const TObjectParams* params) {
  return _ExportRun("ObjectStoLineZ0", TObjectHandle{nullptr},
                    [&](TObjectHandle& handle) { handle = ObjectStoLine(model, x1, y1, 0, x2, y2, 0, params); });
}

TObjectHandle ObjectStoArcZ0(ModelHandle model, double cx, double cy, double radius, double startAngle, double sweep,
                             const TObjectParams* params) {
  return _ExportRun("ObjectStoArcZ0", TObjectHandle{nullptr}, [&](TObjectHandle& handle) {
    // Only the start angle is converted, for cos and sin; the sweep stays in degrees because
    // _ArcAnglesOf adds it to a start angle in degrees. Radius 5, start 90 and sweep 90 give the
    // start vector (0,5,0), from which the full export recovers 90 to 180.
    const double start = startAngle * kDegree;
    handle = ObjectStoArc(model, cx, cy, 0, 0, 0, 1, radius * std::cos(start), radius * std::sin(start), 0, sweep,
                          params);
  });
}

TObjectHandle ObjectStoEllipseZ0(ModelHandle model, double cx, double cy, double majorRadius, double minorRadius,
                                 double rotation, double startAngle, double sweep, const TObjectParams* params) {
  return _ExportRun("ObjectStoEllipseZ0", TObjectHandle{nullptr}, [&](TObjectHandle& handle) {
    // The rotation goes into cos and sin unconverted, so it must be in radians, unlike the angles
    // of ObjectStoArcZ0. Major radius 10 and rotation pi/2 give the axis (0,10,0).
    handle = ObjectStoEllipse(model, cx, cy, 0, 0, 0, 1, majorRadius * std::cos(rotation),
                              majorRadius * std::sin(rotation), 0, minorRadius, startAngle, sweep, params);
  });
}

TObjectHandle ObjectStoTextZ0(ModelHandle model, const char* text, double x, double y, double angle, double ax,
                              double ay, const TTextParams* textParams, const TObjectParams* params) {
  return _ExportRun("ObjectStoTextZ0", TObjectHandle{nullptr}, [&](TObjectHandle& handle) {
    const double direction = angle * kDegree;
    // The second point is set one unit away along the angle, so the subtraction in ObjectStoText
    // yields a direction of length 1. Position (100,200) with angle 90 gives (100,201) and the
    // direction (0,1,0).
    handle = ObjectStoText(model, text, x, y, 0, x + std::cos(direction), y + std::sin(direction), 0, 0, 0, 1, ax, ay,
                           0, textParams, params);
  });
}

// Its own frame: the service directly, as the full export would call it.
TObjectHandle ObjectStoImageZ0(ModelHandle model, const char* fileName, double x, double y, double ux, double uy,
                               double height, const TObjectParams* params) {
  // Because this call does not pass through ObjectStoImage, the null test for the file name has to
  // be repeated here.
  return _ObjectStoExport("ObjectStoImageZ0", model, fileName != nullptr, [&](AcApDocument* document, TqorModul kind) {
    AcDbObjectId id;
    return _ObjectStoImage(id, kind, document, qorString(fileName), AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis,
                           AcGeVector3d(ux, uy, 0), height, params);
  });
}
