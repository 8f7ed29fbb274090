#include "elements/Arc.h"

#include <numbers>

#include "elements/GeometryMath.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"

using namespace acad;

namespace {
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
}

bool _ObjectGetArcEnt(const AcDbEntity* entity, AcGePoint3d& center, AcGeVector3d& normal, AcGeVector3d& startVector,
                      double& sweep) {
  if (const auto* circle = AcRxObject::cast<AcDbCircle>(entity)) {
    center = circle->center();
    normal = circle->normal();
    startVector = AcGeVector3d(circle->radius(), 0.0, 0.0);
    sweep = 360.0;
    return true;
  }
  const auto* arc = AcRxObject::cast<AcDbArc>(entity);
  if (!arc) return false;
  center = arc->center();
  normal = arc->normal();
  AcGePoint3d start;
  if (arc->getStartPoint(start) != eOk) return false;
  startVector = start - center;
  double from = arc->startAngle() * kRadToDeg, to = arc->endAngle() * kRadToDeg;
  _AngleNorm2(from, to);
  sweep = to - from;
  return true;
}
