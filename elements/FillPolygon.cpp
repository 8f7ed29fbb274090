#include "elements/FillPolygon.h"

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/ElementFrame.h"
#include "elements/Polygon.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ge/GeCircArc2d.h"

using namespace acad;

namespace {

const wchar_t kStoFillPolygon[] = L"_ObjectStoFillPolygon";
const wchar_t kGetFillPolygon[] = L"_ObjectGetFillPolygon";
const wchar_t kSetFillPolygon[] = L"_ObjectSetFillPolygon";
const wchar_t kSetLoopAndPara[] = L"_FillPolySetLoopAndPara";

// Loop vertices closer than this count as crossing.
constexpr double kLoopTolerance = 1e-6;

void report(const wchar_t* format, const wchar_t* caller, ErrorStatus status) {
  qorString message;
  message.Format(format, caller, acadErrorStatusText(status));
  _PrintMessage(message);
}

// Twice the signed area of the outline in plan; positive counter-clockwise.
double signedArea2(const AcGePoint3dArray& points) {
  double sum = 0.0;
  const int count = points.length();
  for (int i = 0; i < count; ++i) {
    const AcGePoint3d& p = points[i];
    const AcGePoint3d& q = points[(i + 1) % count];
    sum += p.x * q.y - q.x * p.y;
  }
  return sum;
}

bool runsClockwise(const AcGePoint3dArray& points) {
  if (points.length() >= 3) {
    AcGe::ErrorCondition error = AcGe::kOk;
    AcGeCircArc2d turn;
    turn.set({points[0].x, points[0].y}, {points[1].x, points[1].y}, {points[2].x, points[2].y}, error);
    if (error == AcGe::kOk) return turn.isClockWise();
  }
  return signedArea2(points) < 0.0;
}

}  // namespace

bool _FillPolySetLoopAndPara(AcDbMPolygon* polygon, const AcGePoint3dArray& points, bool fill) {
  if (!polygon || points.isEmpty()) return false;
  const bool reversed = runsClockwise(points);
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  const int count = points.length();
  for (int i = 0; i < count; ++i) {
    const AcGePoint3d& p = points[reversed ? count - 1 - i : i];
    vertices.append({p.x, p.y});
    bulges.append(0.0);
  }
  if (!vertices.first().isEqualTo(vertices.last())) {
    vertices.append(vertices.first());
    bulges.append(0.0);
  }
  if (const ErrorStatus status = polygon->appendMPolygonLoop(vertices, bulges, false, kLoopTolerance); status != eOk) {
    report(L"%s: unable set boundary (%s)", kSetLoopAndPara, status);
    return false;
  }
  if (!fill) return false;
  if (const ErrorStatus status = polygon->setPattern(AcDbHatch::kPreDefined, L"SOLID"); status != eOk)
    report(L"%s: unable set pattern (%s)", kSetLoopAndPara, status);
  const bool evaluated = polygon->evaluateHatch() == eOk;
  if (const ErrorStatus status = polygon->balanceTree(); status != eOk)
    report(L"%s: unable to balanceTree (%s)", kSetLoopAndPara, status);
  return evaluated;
}

AcDbObjectId _ObjectStoFillPolygon(AcDbObjectId& id, TqorModul owner, AcApDocument* document,
                                   const AcGePoint3dArray& points, bool fill, const TObjectParams* params) {
  id = AcDbObjectId();
  if (points.length() <= 2) {
    qorString message;
    message.Format(L"%s: not enough points (%d)", kStoFillPolygon, points.length());
    _PrintMessage(message);
    return id;
  }
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  TAcadOpenObj* modelSpace = database ? _OpenModelSpace(database, kForWrite) : nullptr;
  if (!modelSpace) return id;
  auto* polygon = new AcDbMPolygon;
  polygon->setLinetypeScale(database->celtscale(), true);
  if (const ErrorStatus status = polygon->setElevation(points[0].z); status != eOk)
    report(L"%s: unable set Elevation (%s)", kStoFillPolygon, status);
  if (const ErrorStatus status = polygon->setNormal(AcGeVector3d::kZAxis); status != eOk)
    report(L"%s: unable set Normal (%s)", kStoFillPolygon, status);
  _FillPolySetLoopAndPara(polygon, points, fill);
  if (polygon->numMPolygonLoops() == 0 || _AppendEntity(modelSpace, id, polygon) != eOk) {
    delete polygon;
    id = AcDbObjectId();
  } else {
    _ObjectSetParamsEnt(polygon, params, nullptr);
    _CloseNewlyAcDbObject(database, &polygon, L"");
    _ObjectOccupyOwner(database, owner, id, false);
  }
  _CloseAcDbObject(&modelSpace, true, kStoFillPolygon);
  if (id.isNull()) _ObjectStoPolygon(id, owner, document, cPolygonSimple, points, true, params);
  _ObjectRedraw(document, id);
  return id;
}

int _ObjectGetFillPolygon(AcApDocument* document, AcDbObjectId id, AcGePoint3dArray& points, std::uint8_t& fill) {
  points.removeAll();
  TAcadOpenObj* record = _OpenAcDbObject(ElementFrame::DatabaseOf(document), id, kForRead, kGetFillPolygon);
  if (!record) return 0;
  const int count = _ObjectGetFillPolygonEnt(AcDbEntity::cast(record->Object), points, fill);
  _CloseAcDbObject(&record, false, kGetFillPolygon);
  return count;
}

int _ObjectGetFillPolygonEnt(const AcDbEntity* entity, AcGePoint3dArray& points, std::uint8_t& fill) {
  const auto* polygon = AcRxObject::cast<AcDbMPolygon>(entity);
  if (!polygon) return points.length();
  fill = 1;
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  if (polygon->getMPolygonLoopAt(0, vertices, bulges) == eOk)
    for (int i = 0; i < vertices.length(); ++i) points.append(AcGePoint3d(vertices[i].x, vertices[i].y, 0.0));
  return points.length();
}

bool _ObjectSetFillPolygon(AcApDocument* document, AcDbObjectId id, const AcGePoint3dArray& points, bool fill) {
  return ElementFrame::ChangeById(document, id, kSetFillPolygon,
                                  {.changedOnlyOnSuccess = true, .redraw = ElementFrame::TSetDepartures::kNever},
                                  [&](AcDbEntity* entity) { return _ObjectSetFillPolygonEnt(entity, points, fill); });
}

bool _ObjectSetFillPolygonEnt(AcDbEntity* entity, const AcGePoint3dArray& points, bool) {
  return ElementFrame::ChangeEnt<AcDbMPolygon>(entity, kSetFillPolygon, [&](AcDbMPolygon& polygon) {
    if (const ErrorStatus status = polygon.removeMPolygonLoopAt(0); status != eOk) {
      report(L"%s: remove loop (%s)", kSetFillPolygon, status);
      return false;
    }
    return _FillPolySetLoopAndPara(&polygon, points, true);
  });
}
