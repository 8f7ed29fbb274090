#include "elements/Area.h"

#include "platform/acad/DbHatch.h"
#include "platform/acad/ge/GeCurve2d.h"

bool _EvaluateReactorHatch(acad::AcDbDatabase* /*database*/, acad::AcDbObject* /*object*/,
                           const qorString& /*caller*/) {
  // The kernel makes no associative areas yet, so no boundary carries one.
  return false;
}

int _AreaGetLoopCount(const acad::AcDbEntity* entity) {
  const auto* hatch = acad::AcRxObject::cast<acad::AcDbHatch>(entity);
  return hatch ? hatch->numLoops() : 0;
}

int _GetAreaLoopPoints(acad::AcGePoint3dArray& points, const acad::AcDbEntity* entity, int loop) {
  const auto* hatch = acad::AcRxObject::cast<acad::AcDbHatch>(entity);
  if (!hatch || loop < 0 || loop >= hatch->numLoops()) return 0;
  const int before = points.length();
  int loopType = 0;
  if (hatch->loopTypeAt(loop) & acad::AcDbHatch::kPolyline) {
    acad::AcGePoint2dArray vertices;
    acad::AcGeDoubleArray bulges;
    if (hatch->getLoopAt(loop, loopType, vertices, bulges) == acad::eOk)
      for (const acad::AcGePoint2d& vertex : vertices) points.append(acad::AcGePoint3d(vertex.x, vertex.y, 0.0));
    return points.length() - before;
  }
  acad::AcGeVoidPointerArray edges;
  acad::AcGeIntArray edgeTypes;
  if (hatch->getLoopAt(loop, loopType, edges, edgeTypes) != acad::eOk) return 0;
  for (void* edge : edges) {
    auto* curve = static_cast<acad::AcGeCurve2d*>(edge);
    acad::AcGePoint2d start;
    if (curve->hasStartPoint(start)) points.append(acad::AcGePoint3d(start.x, start.y, 0.0));
    delete curve;
  }
  return points.length() - before;
}
