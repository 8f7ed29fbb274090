/*
 * Converts between the centre, normal, start vector and sweep that callers use and the angles the
 * host keeps, for database entities and for 2D arcs. The functions taking an id hand their work to
 * ElementFrame as a lambda; for reading, setting and transforming, that lambda calls the matching
 * Ent function, which can also be used on an entity directly. Two conventions tie them together:
 * angles are radians at the host while sweeps are degrees outside, and reading and writing an
 * AcDbArc both measure its start angle from _ArbitraryAxisX of the normal.
 */
#include "elements/Arc.h"

#include <cmath>

#include "elements/CurveFrame.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectTransform.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ge/GeCircArc2d.h"

using namespace acad;

namespace {

const wchar_t kStoArc[] = L"_ObjectStoArc";
const wchar_t kGetArc[] = L"_ObjectGetArc";
const wchar_t kSetArc[] = L"_ObjectSetArc";
const wchar_t kGetArcProperties[] = L"_ObjectGetArcProperties";
const wchar_t kTransformArc[] = L"_ObjectTransformArc";

using ElementFrame::kPi;
using ElementFrame::ToDegrees;
using ElementFrame::ToRadians;

// More than this apart, the two angles close the circle.
constexpr double kFullTurn = 359.99999;

// Takes the angles in degrees and compares them unreduced. 0 and 360 differ by a full turn and
// give a circle; 350 and 10 differ by 340 and give an arc, which runs counter-clockwise through 0.
// The new entity belongs to the caller.
AcDbEntity* newArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                   double endAngle) {
  if (std::fabs(endAngle - startAngle) > kFullTurn) return new AcDbCircle(center, normal, radius);
  return new AcDbArc(center, normal, radius, ToRadians(startAngle), ToRadians(endAngle));
}

// The angle of the start vector from the plane's reference direction,
// counter-clockwise about the normal, in radians.
double startAngleOf(const AcGeVector3d& normal, const AcGeVector3d& startVector) {
  // Must use the same reference axis as _ObjectGetArcEnt, or an arc read and written back would
  // turn in its plane.
  return _ArbitraryAxisX(normal).angleTo(startVector, normal);
}

}  // namespace

AcDbObjectId _ObjectStoArc(TqorModul owner, AcApDocument* document, const AcGePoint3d& center,
                           const AcGeVector3d& normal, double radius, double startAngle, double endAngle,
                           const TObjectParams* params) {
  if (normal.length() < cKernelTolerance) return AcDbObjectId();
  return ElementFrame::StoreEntity(owner, document, params, kStoArc, {},
                                   [&] { return newArc(center, normal, radius, startAngle, endAngle); });
}

AcDbEntity* _ObjectCreateArc(AcApDocument* document, const AcGePoint3d& center, const AcGeVector3d& normal,
                             double radius, double startAngle, double endAngle, const TObjectParams* params) {
  AcDbEntity* entity = newArc(center, normal, radius, startAngle, endAngle);
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  // Without a database the entity keeps the line-type scale it was built with, and the common
  // properties are set with a null database.
  if (database) entity->setLinetypeScale(database->celtscale());
  _ObjectSetParamsEnt(entity, params, database);
  return entity;
}

bool _ObjectGetArc(AcApDocument* document, AcDbObjectId id, AcGePoint3d& center, AcGeVector3d& normal,
                   AcGeVector3d& startVector, double& sweep) {
  return ElementFrame::ReadById(document, id, kGetArc, [&](const AcDbEntity* entity) {
    return _ObjectGetArcEnt(entity, center, normal, startVector, sweep);
  });
}

bool _ObjectGetArcEnt(const AcDbEntity* entity, AcGePoint3d& center, AcGeVector3d& normal, AcGeVector3d& startVector,
                      double& sweep) {
  if (const auto* arc = AcRxObject::cast<AcDbArc>(entity)) {
    center = arc->center();
    normal = arc->normal();
    // The reference axis is stretched to the radius and then turned to the start angle. With the
    // normal (0, 0, 1), radius 2 and a start of 90 degrees, (2, 0, 0) becomes (0, 2, 0).
    startVector = (_ArbitraryAxisX(normal) * arc->radius()).rotateBy(arc->startAngle(), normal);
    const double from = ToDegrees(arc->startAngle()), to = ToDegrees(arc->endAngle());
    // Keeps the sweep positive when the arc passes the zero direction: from 350 to 10 gives 10 +
    // 360 - 350 = 20. Equal angles give 360.
    sweep = to > from ? to - from : to + 360.0 - from;
    return true;
  }
  const auto* circle = AcRxObject::cast<AcDbCircle>(entity);
  if (!circle) return false;
  center = circle->center();
  normal = circle->normal();
  // Only the length counts when this is written back, since _ObjectSetArcEnt takes nothing but the
  // radius from it for a circle.
  startVector = AcGeVector3d(circle->radius(), 0.0, 0.0);
  sweep = 360.0;
  return true;
}

bool _ObjectSetArc(AcApDocument* document, AcDbObjectId id, const AcGePoint3d& center, const AcGeVector3d& normal,
                   const AcGeVector3d& startVector, double sweep) {
  return ElementFrame::ChangeById(
      document, id, kSetArc, {.redraw = ElementFrame::TSetDepartures::kNever},
      [&](AcDbEntity* entity) { return _ObjectSetArcEnt(entity, center, normal, startVector, sweep); });
}

bool _ObjectSetArcEnt(AcDbEntity* entity, const AcGePoint3d& center, const AcGeVector3d& normal,
                      const AcGeVector3d& startVector, double sweep) {
  const double radius = startVector.length();
  if (AcDbArc::cast(entity)) {
    const double start = startAngleOf(normal, startVector);
    // The end angle may pass a full turn: a start of 350 and a sweep of 20 hand the host 370
    // degrees in radians. Because the setters run in this order, a refused radius leaves the new
    // angles beside the old radius, centre and normal.
    return ElementFrame::ChangeEnt<AcDbArc>(
        entity, kSetArc, [&](AcDbArc& arc) { return arc.setStartAngle(start); },
        [&](AcDbArc& arc) { return arc.setEndAngle(start + ToRadians(sweep)); },
        [&](AcDbArc& arc) { return arc.setRadius(radius); }, [&](AcDbArc& arc) { return arc.setCenter(center); },
        [&](AcDbArc& arc) { return arc.setNormal(normal); });
  }
  return ElementFrame::ChangeEnt<AcDbCircle>(
      entity, kSetArc, [&](AcDbCircle& circle) { return circle.setCenter(center); },
      [&](AcDbCircle& circle) { return circle.setNormal(normal); },
      [&](AcDbCircle& circle) { return circle.setRadius(radius); });
}

bool _ObjectGetArcProperties(AcApDocument* document, AcDbObjectId id, double& area, double& length,
                             AcGePoint3d& point) {
  // Cleared before the entity is opened, so that a failed read does not leave the caller with
  // earlier values.
  area = 0.0;
  length = 0.0;
  point = AcGePoint3d();
  return ElementFrame::ReadById(document, id, kGetArcProperties, [&](const AcDbEntity* entity) {
    // Two casts to the exact types instead of one to AcDbCurve, so that lines, polylines and other
    // curves are refused.
    const AcDbCurve* curve = AcRxObject::cast<AcDbArc>(entity);
    if (!curve) curve = AcRxObject::cast<AcDbCircle>(entity);
    return curve && ElementFrame::CurveLengthAndArea(*curve, area, length);
  });
}

bool _ObjectTransformArc(AcDbDatabase* database, AcDbObjectId id, const AcGeMatrix3d& matrix) {
  return ElementFrame::TransformById(database, id, matrix, kTransformArc,
                                     [&](AcDbEntity* entity) { return _ObjectTransformArcEnt(&entity, matrix); });
}

// The identity answers true before the entity is looked at, so even a null entity succeeds with
// it.
bool _ObjectTransformArcEnt(AcDbEntity** entity, const AcGeMatrix3d& matrix) {
  if (matrix.isEqualTo(AcGeMatrix3d::kIdentity)) return true;
  AcDbEntity* host = entity ? AcDbEntity::cast(*entity) : nullptr;
  if (!host) return false;
  ErrorStatus status;
  {
    // The inner block ends the write switch before a message is printed; the status is declared
    // outside so that it outlives the block.
    TAcadWriteSwitch write(host, kTransformArc, kTransformArc);
    if (!write.Ok()) return false;
    status = host->transformBy(matrix);
    if (status == eCannotScaleNonUniformly) {
      // Only the diagonal is evened out; the translation and the other entries stay. A scaling by
      // 2, 3 and 1 along the axes becomes 2, 2 and 2.
      AcGeMatrix3d uniform = matrix;
      uniform.entry[1][1] = uniform.entry[2][2] = uniform.entry[0][0];
      status = host->transformBy(uniform);
    }
  }
  if (status == eOk) return true;
  qorString message;
  message.Format(L"%s unable to transform (%s)", kTransformArc, acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

bool _ObjectGetArc2d(const AcGeCircArc2d* arc, AcGePoint3d& center, AcGeVector3d& normal, AcGeVector3d& startVector,
                     double& sweep) {
  if (!arc) return false;
  center = AcGePoint3d(arc->center().x, arc->center().y, 0.0);
  normal = AcGeVector3d::kZAxis;
  const acad::AcGeVector2d reference = arc->refVec() * arc->radius();
  startVector = AcGeVector3d(reference.x, reference.y, 0.0);
  // Equal angles stand for the full circle, and the start vector then stays the unturned reference
  // vector.
  if (_ValIsEqual(arc->startAng(), arc->endAng())) {
    sweep = 360.0;
    return true;
  }
  // Clockwise angles run against the normal, so the start is mirrored. With the reference (1, 0)
  // and a start of 90 degrees, a clockwise arc is turned by 270 and starts at (0, -radius). The
  // sweep is the plain difference of the angles and does not show the direction.
  startVector.rotateBy(arc->isClockWise() ? 2.0 * kPi - arc->startAng() : arc->startAng(), normal);
  sweep = ToDegrees(arc->endAng() - arc->startAng());
  return true;
}

bool _ObjectSetArc2d(AcGeCircArc2d* arc, const AcGePoint3d& center, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweep) {
  if (!arc) return false;
  const acad::AcGePoint2d centre(center.x, center.y);
  const double radius = startVector.length();
  if (_ValIsEqual(sweep, 360.0)) {
    arc->set(centre, radius);
    return true;
  }
  // Direction and reference vector are read before set() replaces the arc's values, then handed
  // back to it.
  const acad::AcGeVector2d reference = arc->refVec();
  const bool clockwise = arc->isClockWise();
  const AcGeVector3d r(reference.x, reference.y, 0.0);
  // The inverse of the turn in _ObjectGetArc2d. The angle is measured from the start vector to the
  // reference, so the axis is the opposite of what one expects: -normal for a counter-clockwise
  // arc. A clockwise arc starting at (0, -1) with the reference (1, 0) gives 90 degrees again.
  const double a = startVector.angleTo(r, clockwise ? normal : -normal);
  arc->set(centre, radius, a, a + ToRadians(sweep), reference, clockwise);
  return true;
}
