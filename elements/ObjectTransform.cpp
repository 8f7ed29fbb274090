/*
 * Moves, turns and scales elements, finds points along curves and answers small planar geometry
 * questions. _ObjectTransform opens an object for read and hands it to _ObjectTransformEnt, which
 * picks a transformation by the object's class; a group leads back into _ObjectTransform for each
 * member of a known kind. The transformByHost path raises the entity to write itself and lowers it
 * again. The three-point centre and the 2D intersection both rest on _LineIntersect, which lets
 * the host intersect two temporary lines.
 */
#include "elements/ObjectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datamodel/ObjectKind.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/Arc.h"
#include "elements/Area.h"
#include "elements/Ellipse.h"
#include "elements/GeometryMath.h"
#include "elements/GeometryMathInside.h"
#include "elements/Line.h"
#include "elements/ObjectGroup.h"
#include "elements/Polygon.h"
#include "elements/Text.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/ge/GeTol.h"

using namespace acad;

namespace {

// One tolerance for three uses: coordinates of segment ends, ratios taken as 0 or 1, and lengths
// or parameter ranges too small to divide by.
constexpr double kPolygonTol = 1e-8;

}  // namespace

// For the normal (0, 0, 1) the first case gives Y x N = (1, 0, 0); for (0, 0, -1) it gives (-1, 0,
// 0). For (1, 0, 0) the second case gives Z x N = (0, 1, 0). Two cases are needed because Z x N
// shrinks to nothing as N nears the z axis.
AcGeVector3d _ArbitraryAxisX(const AcGeVector3d& normal) {
  constexpr double kNearPole = 1.0 / 64.0;
  const AcGeVector3d axis = std::fabs(normal.x) < kNearPole && std::fabs(normal.y) < kNearPole
                                ? AcGeVector3d::kYAxis.crossProduct(normal)
                                : AcGeVector3d::kZAxis.crossProduct(normal);
  return axis.normal();
}

AcGeVector3d _ArbitraryAxisY(const AcGeVector3d& normal) {
  return normal.crossProduct(_ArbitraryAxisX(normal)).normal();
}

bool _PointOnPolygon2d(const AcGePoint2d& point, const AcGePoint2dArray& polygon, bool close) {
  if (polygon.length() < 2) return false;
  const std::vector<AcGePoint2d> points =
      close ? inside::closedPolygon(polygon) : std::vector<AcGePoint2d>(polygon.begin(), polygon.end());
  for (size_t i = 0; i + 1 < points.size(); ++i)
    if (inside::onEdge(points[i], points[i + 1], point)) return true;
  return false;
}

bool _SegmentInPolygon2d(const AcGePoint3d& a, const AcGePoint2d& b, const AcGePoint2dArray& polygon) {
  const std::vector<AcGePoint2d> closed = inside::closedPolygon(polygon);
  // A triangle is the smallest outline accepted: its three corners and the repeated first one make
  // 4.
  if (closed.size() < 4) return false;
  const AcGePoint2d start(a.x, a.y);
  const auto isEnd = [](const AcGePoint2d& p, const AcGePoint2d& end) {
    return std::fabs(p.x - end.x) < kPolygonTol && std::fabs(p.y - end.y) < kPolygonTol;
  };
  for (size_t i = 0; i + 1 < closed.size(); ++i) {
    AcGePoint2d at;
    // Touching an edge with one of its own ends is allowed, so a segment may start or finish on
    // the outline. Only meetings are tested; where the ends lie relative to the outline is the
    // caller's question.
    if (inside::segmentsMeet(start, b, closed[i], closed[i + 1], at) && !isEnd(at, start) && !isEnd(at, b))
      return false;
  }
  return true;
}

bool _LineIntersect(const AcGePoint3d& a1, const AcGePoint3d& a2, const AcGePoint3d& b1, const AcGePoint3d& b2,
                    int mode, AcGePoint3d& point) {
  // The lines live on the stack and never enter a database. The mode is passed on as the host's
  // Intersect value, so its numbers must stay equal to that enumeration.
  const AcDbLine first(a1, a2), second(b1, b2);
  AcGePoint3dArray points;
  if (first.intersectWith(&second, static_cast<Intersect>(mode), points) != eOk || points.length() != 1) return false;
  point = points[0];
  return true;
}

bool _LineIntersect2d(const AcGePoint2d& a1, const AcGePoint2d& a2, const AcGePoint2d& b1, const AcGePoint2d& b2,
                      int mode, AcGePoint2d& point) {
  AcGePoint3d at;
  if (!_LineIntersect(AcGePoint3d(a1.x, a1.y, 0), AcGePoint3d(a2.x, a2.y, 0), AcGePoint3d(b1.x, b1.y, 0),
                      AcGePoint3d(b2.x, b2.y, 0), mode, at))
    return false;
  point.set(at.x, at.y);
  return true;
}

bool _ArcCenterFrom3Points(const AcGePoint3d& start, const AcGePoint3d& middle, const AcGePoint3d& end,
                           AcGePoint3d& center) {
  // With start on end the two bisectors below would be the same line, so the chord to middle is
  // taken as a diameter.
  if (start.isEqualTo(end)) {
    center = start + (middle - start) * 0.5;
    return true;
  }
  // Intersects the perpendicular bisectors of the chords from middle, both extended (mode 3). For
  // (0,0), (1,1), (2,0) the normal is (0,0,2), the chord midpoints are (0.5,0.5) and (1.5,0.5),
  // the directions (-2,2) and (-2,-2), and they meet at (1,0). Collinear points give a zero normal
  // and so no directions to intersect.
  const AcGeVector3d toStart = start - middle, toEnd = end - middle;
  const AcGeVector3d normal = toStart.crossProduct(toEnd);
  const AcGePoint3d m1 = middle + toStart * 0.5, m2 = middle + toEnd * 0.5;
  return _LineIntersect(m1, m1 + toStart.crossProduct(normal), m2, m2 + toEnd.crossProduct(normal), 3, center);
}

namespace {

constexpr TCADObjectKind kNoKind = 0;
constexpr TCADObjectKind kAreaKind = 9;
const wchar_t kTransform[] = L"_ObjectTransform";
const wchar_t kRatPoint[] = L"_ObjectGetRatPoint";
const wchar_t kRatio[] = L"_ObjectGetRatio";

bool transformByHost(AcDbEntity* entity, const AcGeMatrix3d& matrix) {
  if (!_UpgradeOpen(entity, kTransform)) return false;
  const ErrorStatus status = entity->transformBy(matrix);
  if (status != eOk) {
    qorString message;
    message.Format(L"%s unable to transform (%s)", entity->isA()->name().c_str(), acadErrorStatusText(status));
    _PrintMessage(message);
  }
  // Lowered after a failed transformation too; the result is the transformation's status, not that
  // of the lowering.
  _DowngradeOpen(entity, kTransform);
  return status == eOk;
}

// The members, areas replaced by their boundary objects (each once, at the
// end), each transformed on its own so that one failure stops no other.
bool transformGroup(const AcDbGroup* group, const AcGeMatrix3d& matrix, bool flag) {
  AcDbObjectIdArray members;
  if (!_ObjectGetGroupEnt(group, members)) return false;
  AcDbDatabase* database = group->database();
  // The index stands still after a removal because the next member slides into its place. Boundary
  // ids go to the end and are visited in turn. Members A, area B, C with B bounded by C and D end
  // as A, C, D: C is not added twice, or it would be transformed twice.
  for (int i = 0; i < members.length();) {
    if (_ObjectGetKind(database, members[i]) != kAreaKind) {
      ++i;
      continue;
    }
    AcDbObjectIdArray boundary;
    _ObjectGetAreaLoop(database, members[i], -1, boundary);
    members.removeAt(i);
    for (const AcDbObjectId& id : boundary)
      if (!members.contains(id)) members.append(id);
  }
  bool result = true;
  // A member of kind 0 is passed over without making the group fail; a failed one sets the result,
  // but the loop goes on.
  for (const AcDbObjectId& id : members)
    if (_ObjectGetKind(database, id) != kNoKind && !_ObjectTransform(database, id, matrix, flag)) result = false;
  return result;
}

}  // namespace

bool _ObjectTransformEnt(AcDbObject* object, const AcGeMatrix3d& matrix, bool flag) {
  if (!object) return false;
  if (auto* entity = AcRxObject::cast<AcDbEntity>(object)) {
    if (AcRxObject::cast<AcDbEllipse>(entity)) return _ObjectTransformEllipseEnt(entity, matrix);
    if (AcRxObject::cast<AcDbArc>(entity) || AcRxObject::cast<AcDbCircle>(entity))
      return _ObjectTransformArcEnt(&entity, matrix);
    if (AcRxObject::cast<AcDbMText>(entity) || AcRxObject::cast<AcDbText>(entity))
      return _ObjectTransformTextEnt(entity, matrix);
    if (AcRxObject::cast<AcDb2dPolyline>(entity) || AcRxObject::cast<AcDbPolyline>(entity))
      return _ObjectTransformPolylineEnt(entity, matrix);
    if (AcRxObject::cast<AcDbLine>(entity)) return _ObjectTransformLineEnt(entity, matrix);
    // 3D polylines and multilines come here, since the polyline branch above names only the 2D and
    // light-weight classes.
    return transformByHost(entity, matrix);
  }
  if (const auto* group = AcRxObject::cast<AcDbGroup>(object)) return transformGroup(group, matrix, flag);
  return false;
}

bool _ObjectTransform(AcDbDatabase* database, AcDbObjectId id, const AcGeMatrix3d& matrix, bool flag) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kTransform);
  if (!record) return false;
  const bool moved = _ObjectTransformEnt(record->Object, matrix, flag);
  _CloseAcDbObject(&record, true, kTransform);
  return moved;
}

bool _ObjectGetRatPointEnt(const AcDbObject* object, double ratio, AcGePoint3d& point) {
  if (!object) return false;
  if (_GetAcDbObjectKind(object) == kAreaKind) {
    const AcGePoint3dArray outline = _GetAreaPointsEnt(AcRxObject::cast<AcDbEntity>(object));
    if (outline.isEmpty()) return false;
    if (_ValIsZeroTol(ratio, kPolygonTol)) {
      point = outline.first();
    } else if (_ValIsZeroTol(ratio - 1.0, kPolygonTol)) {
      point = outline.last();
    } else {
      // For (0,0), (10,0), (10,10) and ratio 0.75 the length is 20 and the wanted distance 15. The
      // first segment covers 0 to 10, the second 10 to 20, so the point lies halfway along the
      // second: (10,5).
      double length = 0.0;
      for (int i = 1; i < outline.length(); ++i) length += outline[i].distanceTo(outline[i - 1]);
      const double wanted = length * ratio;
      double before = 0.0;
      for (int i = 0; i + 1 < outline.length(); ++i) {
        const double segment = outline[i].distanceTo(outline[i + 1]);
        // Segments of no length are stepped over, as the fraction divides by the segment's length.
        if (!_ValIsZeroTol(segment, kPolygonTol) && before <= wanted && wanted <= before + segment) {
          point = outline[i] + (outline[i + 1] - outline[i]) * ((wanted - before) / segment);
          break;
        }
        before += segment;
      }
    }
    return true;
  }
  const auto* curve = AcRxObject::cast<AcDbCurve>(object);
  if (!curve) return false;
  if (_ValIsZeroTol(ratio, kPolygonTol)) return curve->getStartPoint(point) == eOk;
  if (_ValIsZeroTol(ratio - 1.0, kPolygonTol)) return curve->getEndPoint(point) == eOk;
  // The distance at the end parameter is the curve's whole length; 1.0 serves as the parameter
  // when the curve gives none.
  double end = 1.0, length = 0.0;
  if (curve->getEndParam(end) != eOk) end = 1.0;
  curve->getDistAtParam(end, length);
  curve->getPointAtDist(length * ratio, point);
  return true;
}

bool _ObjectGetRatPoint(AcDbDatabase* database, AcDbObjectId id, double ratio, AcGePoint3d& point) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kRatPoint);
  if (!record) return false;
  const bool found = _ObjectGetRatPointEnt(record->Object, ratio, point);
  _CloseAcDbObject(&record, true, kRatPoint);
  return found;
}

bool _ObjectGetRatio(AcDbDatabase* database, AcDbObjectId id, const AcGePoint3d& point, double& ratio) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kRatio);
  if (!record) return false;
  bool result = false;
  if (const auto* curve = AcRxObject::cast<AcDbCurve>(record->Object)) {
    double param = 0.0;
    result = curve->getParamAtPoint(point, param) == eOk;
    if (result) {
      // The raw parameter stands if the range cannot be read. The fraction is of parameters, not
      // of length: on a light-weight polyline (0,0), (10,0), (10,30) the point (5,0) has parameter
      // 0.5 in 0 to 2, so ratio 0.25, though it lies at 5/40 = 0.125 of the length. An empty range
      // gives 0 instead of a division by zero.
      ratio = param;
      double start = 0.0, end = 0.0;
      if (curve->getStartParam(start) == eOk && curve->getEndParam(end) == eOk)
        ratio = std::fabs(start - end) < kPolygonTol ? 0.0 : (param - start) / (end - start);
    }
  }
  _CloseAcDbObject(&record, true, kRatio);
  return result;
}
