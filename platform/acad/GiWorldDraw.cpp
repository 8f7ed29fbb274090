#include "platform/acad/GiWorldDraw.h"

#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbPolyline.h"

namespace acad {

namespace {

std::vector<AcGePoint3d> definingPoints(const AcDbEntity& entity) {
  if (const auto* line = AcRxObject::cast<AcDbLine>(&entity)) return {line->startPoint(), line->endPoint()};
  if (const auto* circle = AcRxObject::cast<AcDbCircle>(&entity)) return {circle->center()};
  if (const auto* ellipse = AcRxObject::cast<AcDbEllipse>(&entity)) return {ellipse->center()};
  if (const auto* point = AcRxObject::cast<AcDbPoint>(&entity)) return {point->position()};
  if (const auto* text = AcRxObject::cast<AcDbText>(&entity)) return {text->position()};
  if (const auto* text = AcRxObject::cast<AcDbMText>(&entity)) return {text->location()};
  if (const auto* reference = AcRxObject::cast<AcDbBlockReference>(&entity)) return {reference->position()};
  std::vector<AcGePoint3d> points;
  if (const auto* arc = AcRxObject::cast<AcDbArc>(&entity)) points.push_back(arc->center());
  if (const auto* polyline = AcRxObject::cast<AcDbPolyline>(&entity)) {
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
      AcGePoint3d vertex;
      if (polyline->getPointAt(i, vertex) == eOk) points.push_back(vertex);
    }
    return points;
  }
  if (const auto* curve = AcRxObject::cast<AcDbCurve>(&entity)) {
    AcGePoint3d start, end;
    if (curve->getStartPoint(start) == eOk) points.push_back(start);
    if (curve->getEndPoint(end) == eOk) points.push_back(end);
    return points;
  }
  AcDbExtents extents;
  if (entity.getGeomExtents(extents) == eOk) points = {extents.minPoint(), extents.maxPoint()};
  return points;
}

}  // namespace

bool AcGiDrawable::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode) mode->record(*this);
  return true;
}

bool AcGiWorldGeometry::draw(AcGiDrawable* drawable) const {
  return drawable && drawable->worldDraw(owner_);
}

void AcGiWorldDraw::record(const AcGiDrawable& drawable) {
  AcGiDrawnEntity drawn;
  drawn.className = drawable.isA() ? drawable.isA()->name() : L"AcRxObject";
  // An entity of the database that nobody opened cannot be read.
  if (const auto* entity = AcRxObject::cast<AcDbEntity>(&drawable); entity && entity->isReadEnabled()) {
    drawn.points = definingPoints(*entity);
    const AcCmColor color = entity->color();
    drawn.colorMethod = color.colorMethod();
    drawn.colorRgb = color.red() | (color.green() << 8) | (static_cast<std::uint32_t>(color.blue()) << 16);
  }
  drawn_.push_back(std::move(drawn));
}

}  // namespace acad
