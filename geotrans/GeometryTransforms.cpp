// The element handlers of the drawing walk for geometric elements: each reads
// the defining points of an element opened for read, transforms them in x and
// y with the run and writes them back through the element services. An
// element a handler cannot transform is counted once (MarkFaulty) and left
// unchanged; z, normals, bulges, knots and weights stay as they are.
#include <cmath>
#include <memory>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectBox.h"
#include "elements/Arc.h"
#include "elements/CurveSampling.h"
#include "elements/Ellipse.h"
#include "elements/FillPolygon.h"
#include "elements/GeometryMath.h"
#include "elements/Image.h"
#include "elements/LandQueries.h"
#include "elements/Layouts.h"
#include "elements/Line.h"
#include "elements/ObjectTransform.h"
#include "elements/Point.h"
#include "elements/Polygon.h"
#include "elements/Ray.h"
#include "elements/Straight.h"
#include "foundation/qorMessage.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbShape.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbUnderlay.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/ge/GeMatrix3d.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The angle of v in the plane of the normal, counter-clockwise seen from its
// tip, in degrees 0 up to below 360.
double planeAngle(const acad::AcGeVector3d& v, const acad::AcGeVector3d& normal) {
  const acad::AcGeVector3d x = _ArbitraryAxisX(normal), y = _ArbitraryAxisY(normal);
  double angle = std::atan2(v.x * y.x + v.y * y.y + v.z * y.z, v.x * x.x + v.y * x.y + v.z * x.z) * 180.0 / kPi;
  if (angle < 0.0) angle += 360.0;
  return angle;
}

double ccwFrom(double from, double to) {
  double delta = to - from;
  while (delta < 0.0) delta += 360.0;
  while (delta >= 360.0) delta -= 360.0;
  return delta;
}

// A matrix the caller owns only for one call.
struct TransMat {
  acad::AcGeMatrix3d* matrix = _TransMatCreate();
  ~TransMat() { _TransMatFree(&matrix); }
};

}  // namespace

bool TGeoTrans::DoTransLine(acad::AcApDocument*, acad::AcDbEntity* line, bool inverse) {
  acad::AcGePoint3d start, end;
  if (!_ObjectGetLineEnt(line, start, end)) return false;
  if (!TransformPoint(start, inverse) || !TransformPoint(end, inverse)) {
    MarkFaulty(line);
    return false;
  }
  return _ObjectSetLineEnt(line, start, end);
}

bool TGeoTrans::DoTransPoint(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  acad::AcGePoint3d position;
  if (!_ObjectGetPointEnt(entity, position)) return false;
  if (!TransformPoint(position, inverse)) {
    MarkFaulty(entity);
    return false;
  }
  return _ObjectSetPointEnt(entity, position);
}

// The points are transformed into a copy, so that a failure writes nothing.
bool TGeoTrans::DoTransPolygon(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  acad::AcGePoint3dArray points;
  acad::AcGeDoubleArray bulges;
  if (!_ObjectGetPolygonPointsEnt(entity, points, bulges) || points.isEmpty()) return false;
  for (acad::AcGePoint3d& point : points)
    if (!TransformPoint(point, inverse)) {
      MarkFaulty(entity);
      return false;
    }
  return _ObjectSetPolygonPointsEnt(entity, points, bulges);
}

bool TGeoTrans::DoTransFillPolygon(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  acad::AcGePoint3dArray points;
  std::uint8_t fill = 0;
  if (_ObjectGetFillPolygonEnt(entity, points, fill) <= 0) return false;
  for (acad::AcGePoint3d& point : points)
    if (!TransformPoint(point, inverse)) {
      MarkFaulty(entity);
      return false;
    }
  return _ObjectSetFillPolygonEnt(entity, points, fill != 0);
}

bool TGeoTrans::DoTransSpline(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  acad::AcGePoint3dArray points;
  if (_GetSplinePoints(entity, points) <= 0) return false;
  for (acad::AcGePoint3d& point : points)
    if (!TransformPoint(point, inverse)) {
      MarkFaulty(entity);
      return false;
    }
  return _ObjectSetSpline(entity, points);
}

// Rebuilt through its start, middle and end point, so that the new arc passes
// through the images of three of its points.
bool TGeoTrans::DoTransCircle(acad::AcApDocument*, acad::AcDbEntity* circle, bool inverse) {
  acad::AcGePoint3d center;
  acad::AcGeVector3d normal, start;
  double sweep = 0.0;
  if (!_ObjectGetArcEnt(circle, center, normal, start, sweep)) return false;
  acad::AcGeVector3d middle, end, work = start;
  _RotateVec3(middle, work, normal, -sweep / 2.0);
  work = start;
  _RotateVec3(end, work, normal, -sweep);
  const acad::AcGePoint3d ps = center + start, pm = center + middle, pe = center + end;
  if (circleMode != 0) {
    _PrintMessage(qorString(L"TGeoTrans::DoTransCircle: TTransParCircles not implemented"));
    MarkFaulty(circle);
    return false;
  }
  acad::AcGePoint3d ps2 = ps, pm2 = pm, pe2 = pe, c2 = center;
  if (!TransformPoint(ps2, inverse) || !TransformPoint(pm2, inverse) || !TransformPoint(pe2, inverse)) {
    MarkFaulty(circle);
    return false;
  }
  TransformPoint(c2, inverse);
  acad::AcGePoint3d fitted;
  if (_ArcCenterFrom3Points(ps2, pm2, pe2, fitted)) c2 = fitted;
  acad::AcGeVector3d s2(ps2.x - c2.x, ps2.y - c2.y, ps.z - c2.z);
  const acad::AcGeVector3d e2(pe2.x - c2.x, pe2.y - c2.y, pe.z - c2.z);
  const acad::AcGeVector3d m2(pm2.x - c2.x, pm2.y - c2.y, pm.z - c2.z);
  double sweep2 = 360.0;
  if (sweep < 360.0) {
    // Counter-clockwise from start to end through the middle; a mirroring
    // transformation reverses the sense, and the arc then starts at the end.
    const double a = planeAngle(s2, normal);
    sweep2 = ccwFrom(a, planeAngle(e2, normal));
    if (ccwFrom(a, planeAngle(m2, normal)) > sweep2) {
      sweep2 = 360.0 - sweep2;
      s2 = e2;
    }
  }
  return _ObjectSetArcEnt(circle, c2, normal, s2, sweep2);
}

bool TGeoTrans::DoTransEllipse(acad::AcApDocument*, acad::AcDbEntity* ellipse, bool inverse) {
  acad::AcGePoint3d center;
  acad::AcGeVector3d normal, major;
  double minor = 0.0, startAngle = 0.0, endAngle = 0.0;
  if (!_ObjectGetEllipseEnt(ellipse, center, normal, major, minor, startAngle, endAngle)) return false;
  if (ellipseMode != 0) {
    _PrintMessage(qorString(L"TGeoTrans::DoTransEllipse: TTransParEllis not implemented"));
    MarkFaulty(ellipse);
    return false;
  }
  // Half the minor radius along the minor axis.
  acad::AcGeVector3d unit, half, minorAxis;
  _Vec3Norm(unit, major);
  _Vec3ScaleVec(half, unit, minor / 2.0);
  _RotateVec3(minorAxis, half, normal, 90.0);
  acad::AcGeVector3d major2 = major, minor2 = minorAxis;
  acad::AcGePoint3d center2 = center;
  if (!TransformVector(center, major2, inverse) || !TransformVector(center, minor2, inverse) ||
      !TransformPoint(center2, inverse)) {
    MarkFaulty(ellipse);
    return false;
  }
  if (!_ObjectSetEllipseEnt(ellipse, center2, normal, major2, 2.0 * minor2.length(), startAngle, endAngle)) {
    MarkFaulty(ellipse);
    return false;
  }
  return true;
}

// Rays and construction lines: the direction at the untransformed base point
// first, then the base point.
template <class Get, class Set>
bool TGeoTrans::TransformBaseAndDirection(acad::AcDbEntity* entity, bool inverse, Get get, Set set) {
  acad::AcGePoint3d base;
  acad::AcGeVector3d direction;
  if (!get(entity, base, direction)) return false;
  if (!TransformVector(base, direction, inverse) || !TransformPoint(base, inverse)) {
    MarkFaulty(entity);
    return false;
  }
  return set(entity, base, direction);
}

bool TGeoTrans::DoTransRay(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  return TransformBaseAndDirection(entity, inverse, _ObjectGetRayEnt, _ObjectSetRayEnt);
}

bool TGeoTrans::DoTransXline(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  return TransformBaseAndDirection(entity, inverse, _ObjectGetStraightEnt, _ObjectSetStraightEnt);
}

bool TGeoTrans::DoTransRasterImage(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  acad::AcGePoint3d origin;
  acad::AcGeVector3d u, v;
  if (!_ObjectGetImageGeoRefEnt(entity, origin, u, v)) return false;
  if (!TransformVector(origin, u, inverse) || !TransformVector(origin, v, inverse) ||
      !TransformPoint(origin, inverse)) {
    MarkFaulty(entity);
    return false;
  }
  return _ObjectSetImageGeoRefEnt(entity, origin, u, v);
}

bool TGeoTrans::DoTransSolid3d(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  return acad::AcDb3dSolid::cast(entity) ? DoTransByExtents(document, entity, inverse) : false;
}

bool TGeoTrans::DoTransRegion(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  return acad::AcDbRegion::cast(entity) ? DoTransByExtents(document, entity, inverse) : false;
}

bool TGeoTrans::DoTransViewport(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  auto* viewport = acad::AcDbViewport::cast(entity);
  acad::AcGePoint2d center;
  if (!viewport || !_ViewportGetModelCenterEnt(viewport, center)) return false;
  if (!TransformPoint(center.x, center.y, inverse)) return false;
  _ViewportSetModelCenter(viewport, center);
  return true;
}

// All four corners or none: a solid with a corner outside the transformation's
// domain stays as it was and is counted once.
bool TGeoTrans::DoTransSolid(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  auto* solid = acad::AcDbSolid::cast(entity);
  if (!solid) return false;
  acad::AcGePoint3d corners[4];
  for (std::uint16_t i = 0; i < 4; ++i)
    if (solid->getPointAt(i, corners[i]) != acad::eOk) return false;
  for (acad::AcGePoint3d& corner : corners)
    if (!TransformPoint(corner, inverse)) {
      MarkFaulty(entity);
      return false;
    }
  const qorString label = L"TGeoTrans::DoTransSolid";
  TAcadWriteSwitch write(solid, label, label);
  if (!write.Ok()) return false;
  bool set = true;
  for (std::uint16_t i = 0; i < 4 && set; ++i) {
    const acad::ErrorStatus status = solid->setPointAt(i, corners[i]);
    if (status != acad::eOk) {
      _PrintAcadError(L"AcDbSolid: error setting point", solid, status);
      set = false;
    }
  }
  return set;
}

// The rotation follows the image of the shape's x direction at its position.
bool TGeoTrans::DoTransShape(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  auto* shape = acad::AcDbShape::cast(entity);
  if (!shape) return false;
  acad::AcGePoint3d position = shape->position();
  const double rotation = shape->rotation();
  acad::AcGeVector3d direction(std::cos(rotation), std::sin(rotation), 0.0);
  if (!TransformVector(position, direction, inverse)) {
    MarkFaulty(entity);
    return false;
  }
  const double gamma = _SweepAngle3(acad::AcGeVector3d(1.0, 0.0, 0.0), direction);
  const double turned = direction.y > 0.0 ? gamma : -gamma;
  if (!TransformPoint(position, inverse)) {
    MarkFaulty(entity);
    return false;
  }
  const qorString label = L"TGeoTrans::DoTransShape";
  TAcadWriteSwitch write(shape, label, label);
  if (!write.Ok()) return false;
  acad::ErrorStatus status = shape->setPosition(position);
  if (status != acad::eOk) {
    _PrintAcadError(L"AcDbShape: error setting point", shape, status);
    return false;
  }
  status = shape->setRotation(turned * kPi / 180.0);
  if (status != acad::eOk) _PrintAcadError(L"AcDbShape: error setting rotation", shape, status);
  return true;
}

bool TGeoTrans::DoTransUnderlayReference(acad::AcApDocument*, acad::AcDbEntity* entity, bool inverse) {
  auto* underlay = acad::AcDbUnderlayReference::cast(entity);
  if (!underlay) return false;
  acad::AcGePoint3d position = underlay->position();
  if (!TransformPoint(position, inverse)) {
    MarkFaulty(entity);
    return false;
  }
  const qorString label = L"TGeoTrans::DoTransUnderlayReference";
  TAcadWriteSwitch write(underlay, label, label);
  if (!write.Ok()) return false;
  const acad::ErrorStatus status = underlay->setPosition(position);
  if (status == acad::eOk) return true;
  _PrintAcadError(L"AcDbUnderlayReference: error setting Position", underlay, status);
  return false;
}

// Survey points and feature lines move through the document's Civil 3D
// bridge; what it cannot read answers false without counting.
static TLandBridge* landOf(acad::AcApDocument* document) {
  CDocData* data = qorDataManager::GetDocData(document);
  return data ? data->GetLand() : nullptr;
}

// Civil 3D opens its object itself to write it: the walk's read open is let
// go meanwhile and taken again after, on the same object.
template <class Write>
static bool withoutReadOpen(acad::AcDbEntity* entity, Write write) {
  const acad::AcDbObjectId id = entity->objectId();
  entity->close();
  const bool written = write(id);
  acad::AcDbObject* again = nullptr;
  acad::acdbOpenObject(again, id, acad::kForRead);
  return written;
}

// Every point is tried, so that all refusals are seen; one is enough to keep
// the line as it was.
bool TGeoTrans::DoTransFeatureLine(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  TLandBridge* land = landOf(document);
  acad::AcGePoint3dArray points;
  if (!land || !land->FeatureLineGetPoints(entity->objectId(), points)) return false;
  bool moved = true;
  for (acad::AcGePoint3d& point : points) moved = TransformPoint(point, inverse) && moved;
  if (!moved) {
    MarkFaulty(entity);
    return false;
  }
  return withoutReadOpen(
      entity, [&](const acad::AcDbObjectId& id) { return land->FeatureLineSetPoints(id, points); });
}

bool TGeoTrans::DoTransCogoPoint(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  TLandBridge* land = landOf(document);
  if (!land) return false;
  TSVObjPointData record;
  _SVObjPointInitRecord(&record);
  bool result = land->PointGetData(entity->objectId(), &record);
  if (result && !TransformPoint(record.x, record.y, inverse)) {
    MarkFaulty(entity);
    result = false;
  } else if (result) {
    result = withoutReadOpen(
        entity, [&](const acad::AcDbObjectId& id) { return land->PointSetData(id, record); });
  }
  _SVObjPointDoneRecord(&record);
  return result;
}

// The affine transformation through three box points and their images: a
// pass-point run of its own with distribution setting 3. A flat box (its three
// points on one line) gives the translation alone, so the fit goes to the run
// itself, not through the exports' refusal of such points.
bool TGeoTrans::FitBox(acad::AcApDocument* document, const acad::AcGePoint3d (&p)[3], const acad::AcGePoint3d (&q)[3],
                       BoxFit& fit) {
  fit.run.reset(CreateGeoTrans(document, gtPassPoints, qorString()));
  if (!fit.run) return false;
  CRS::DoubleArray sx, sy, tx, ty;
  for (int i = 0; i < 3; ++i) {
    sx.Add(p[i].x);
    sy.Add(p[i].y);
    tx.Add(q[i].x);
    ty.Add(q[i].y);
  }
  double dx = 0, dy = 0;
  CRS::DoubleArray residualX, residualY;
  fit.run->SetPassPoints(sx, sy, tx, ty, 3);
  return fit.run->CalcPassPointParams(residualX, residualY) &&
         ::GetPassPointParams(fit.run.get(), &dx, &dy, &fit.m1, &fit.m2, &fit.alpha, &fit.beta);
}

bool TGeoTrans::DoTransByExtents(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  acad::AcGePoint3d low, high;
  if (!_ObjectGetGeomExtents(entity, low, high)) return false;
  const acad::AcGePoint3d c((low.x + high.x) / 2.0, (low.y + high.y) / 2.0, (low.z + high.z) / 2.0);
  TransMat move;
  if (!move.matrix) return false;
  if (std::fabs(low.x - high.x) < 1e-8 && std::fabs(low.y - high.y) < 1e-8 && std::fabs(low.z - high.z) < 1e-8) {
    acad::AcGePoint3d moved = low;
    if (!TransformPoint(moved, inverse)) {
      MarkFaulty(entity);
      return false;
    }
    _TransMatTranslate(move.matrix, acad::AcGeVector3d(moved.x - low.x, moved.y - low.y, 0.0));
    return _ObjectTransformEnt(entity, *move.matrix, false);
  }
  acad::AcGePoint3d c2 = c;
  acad::AcGePoint3d p[3] = {low, {high.x, low.y, c.z}, high};
  acad::AcGePoint3d q[3] = {p[0], p[1], p[2]};
  if (!TransformPoint(c2, inverse) || !TransformPoint(q[0], inverse) || !TransformPoint(q[1], inverse) ||
      !TransformPoint(q[2], inverse)) {
    MarkFaulty(entity);
    return false;
  }
  BoxFit fit;
  double fx = c.x, fy = c.y;
  if (!FitBox(document, p, q, fit) || !fit.run->TransformForward(c.x, c.y, fx, fy)) return false;
  const double m1 = fit.m1, m2 = fit.m2, alpha = fit.alpha, beta = fit.beta;
  const double scale = (m1 + m2) / 2.0;
  // The fitted angles turn counter-clockwise, as the element must.
  const double theta = (alpha + beta) / 2.0;
  _TransMatTranslate(move.matrix, acad::AcGeVector3d(fx - c.x, fy - c.y, 0.0));
  if (!_ObjectTransformEnt(entity, *move.matrix, false)) return false;
  const acad::AcGePoint3d pivot(fx, fy, c.z);
  const acad::AcGeVector3d axisX(1, 0, 0), axisY(0, 1, 0), axisZ(0, 0, 1);
  if (theta != 0.0) {
    TransMat turn;
    if (!turn.matrix) return false;
    _TransMatSetOrtho(turn.matrix, pivot, axisX, axisY, axisZ);
    _TransMatRotateZ(turn.matrix, theta * kPi / 180.0);
    if (!_ObjectTransformEnt(entity, *turn.matrix, false)) return false;
  }
  if (std::fabs(scale - 1.0) > 1e-10) {
    TransMat scaling;
    if (scaling.matrix) {
      _TransMatSetOrtho(scaling.matrix, pivot, axisX, axisY, axisZ);
      const double factors[3] = {scale, scale, scale};
      _TransMatScale(scaling.matrix, factors);
      _ObjectTransformEnt(entity, *scaling.matrix, false);
    }
  }
  // An asymmetric element is placed by its box centre on the image of the old one.
  if (!_ObjectGetGeomExtents(entity, low, high)) return true;
  TransMat centre;
  if (!centre.matrix) return true;
  _TransMatTranslate(centre.matrix, acad::AcGeVector3d(c2.x - (low.x + high.x) / 2.0, c2.y - (low.y + high.y) / 2.0,
                                                       c.z - (low.z + high.z) / 2.0));
  return _ObjectTransformEnt(entity, *centre.matrix, false);
}
