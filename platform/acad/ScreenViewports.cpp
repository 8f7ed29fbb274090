#include "platform/acad/ScreenViewports.h"

#include <cmath>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/HostViewWindow.h"

namespace acad::detail {

AcGePoint2d ViewProjection::toPixel(const AcGePoint3d& point) const {
  const AcGeVector3d offset = point - target;
  return {middleX + (offset.dotProduct(x) - center.x) / unitsPerPixel,
          middleY - (offset.dotProduct(y) - center.y) / unitsPerPixel};
}

namespace {

// The view of a record or a viewport entity shown on width x height pixels
// whose middle lies at (middleX, middleY).
ViewProjection projection(const AcGePoint3d& target, const AcGeVector3d& direction, double twist,
                          const AcGePoint2d& center, double viewHeight, double pixelHeight, double middleX,
                          double middleY) {
  ViewProjection view;
  screenAxes(direction, twist, view.x, view.y);
  view.target = target;
  view.center = center;
  view.unitsPerPixel = viewHeight / pixelHeight;
  view.middleX = middleX;
  view.middleY = middleY;
  return view;
}

AcGePoint3d middleOf(const ViewProjection& view) {
  return view.target + view.x * view.center.x + view.y * view.center.y;
}

bool modelWindow(const AcDbDatabase* database, ScreenViewport& viewport) {
  const AcDbViewportTableRecord* live = liveView(database);
  const AcGePoint2d size = acadScreenSize(database);
  viewport.width = static_cast<int>(size.x);
  viewport.height = static_cast<int>(size.y);
  if (!(live->height() > 0)) return false;
  viewport.view = projection(live->target(), live->viewDirection(), live->viewTwist(), live->centerPoint(),
                             live->height(), size.y, size.x / 2, size.y / 2);
  viewport.viewHeight = live->height();
  viewport.viewMiddle = middleOf(viewport.view);
  viewport.block = findRecord(database->blockTableId(), ACDB_MODEL_SPACE);
  return true;
}

// The current layout's viewport entities in block order: the first is its
// sheet.
AcDbObjectIdArray layoutViewports(AcDbObjectId paperSpace) {
  AcDbObjectIdArray viewports;
  readResident<AcDbBlockTableRecord>(paperSpace, [&](const AcDbBlockTableRecord& block) {
    for (auto it = block.newIterator(); !it->done(); it->step())
      if (AcDbViewport::cast(objectOf(it->getEntityId()))) viewports.append(it->getEntityId());
  });
  return viewports;
}

bool sheetWindow(const AcDbDatabase* database, const AcDbViewport& sheet, AcDbObjectId paperSpace,
                 ScreenViewport& viewport) {
  const AcGePoint2d size = acadScreenSize(database);
  if (!(sheet.viewHeight() > 0)) return false;
  viewport.width = static_cast<int>(size.x);
  viewport.height = static_cast<int>(size.y);
  viewport.view = projection(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 0, sheet.viewCenter(), sheet.viewHeight(),
                             size.y, size.x / 2, size.y / 2);
  viewport.viewHeight = sheet.viewHeight();
  viewport.viewMiddle = middleOf(viewport.view);
  viewport.block = paperSpace;
  viewport.sheet = true;
  return true;
}

}  // namespace

bool sheetViewport(const AcDbViewport& entity, const ViewProjection& sheet, ScreenViewport& viewport, int& left,
                   int& top) {
  const AcGePoint3d center = entity.centerPoint();
  const double halfWidth = entity.width() / 2, halfHeight = entity.height() / 2;
  const AcGePoint2d upperLeft = sheet.toPixel(center + AcGeVector3d(-halfWidth, halfHeight, 0));
  const AcGePoint2d lowerRight = sheet.toPixel(center + AcGeVector3d(halfWidth, -halfHeight, 0));
  left = static_cast<int>(std::floor(upperLeft.x));
  top = static_cast<int>(std::floor(upperLeft.y));
  viewport.width = static_cast<int>(std::floor(lowerRight.x)) - left;
  viewport.height = static_cast<int>(std::floor(lowerRight.y)) - top;
  if (viewport.width < 1 || viewport.height < 1 || !(entity.viewHeight() > 0)) return false;
  viewport.view = projection(entity.viewTarget(), entity.viewDirection(), entity.twistAngle(), entity.viewCenter(),
                             entity.viewHeight(), viewport.height, viewport.width / 2.0, viewport.height / 2.0);
  viewport.viewHeight = entity.viewHeight();
  viewport.viewMiddle = middleOf(viewport.view);
  viewport.block = findRecord(entity.database()->blockTableId(), ACDB_MODEL_SPACE);
  return true;
}

bool screenViewport(const AcDbDatabase* database, int number, ScreenViewport& viewport) {
  viewport = {};
  if (!database) return false;
  if (acdbTilemode(database)) return number == 2 && modelWindow(database, viewport);
  const AcDbObjectId paperSpace = findRecord(database->blockTableId(), ACDB_PAPER_SPACE);
  const AcDbObjectIdArray viewports = layoutViewports(paperSpace);
  if (viewports.length() == 0 || number < 1) return false;
  ScreenViewport sheet;
  bool found = false;
  readResident<AcDbViewport>(
      viewports.at(0), [&](const AcDbViewport& entity) { found = sheetWindow(database, entity, paperSpace, sheet); });
  if (!found || number == 1) {
    viewport = sheet;
    return found;
  }
  found = false;
  for (int i = 1; i < viewports.length() && !found; ++i)
    readResident<AcDbViewport>(viewports.at(i), [&](const AcDbViewport& entity) {
      int left = 0, top = 0;
      found = entity.number() == number && entity.isOn() && sheetViewport(entity, sheet.view, viewport, left, top);
    });
  if (!found) viewport = {};
  return found;
}

}  // namespace acad::detail
