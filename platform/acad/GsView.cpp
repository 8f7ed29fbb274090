#include "platform/acad/GsView.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ScreenViewports.h"
#include "platform/acad/SoftwareRenderer.h"

namespace acad {

namespace {

bool graphicsViewsOffered = true;
bool screenShotsOffered = true;

// Never destroyed: a database closed at the program's end, by the document
// manager's own static, still forgets itself here.
std::map<std::pair<const AcDbDatabase*, int>, std::unique_ptr<AcGsView>>& graphicsViews() {
  static auto* views = new std::map<std::pair<const AcDbDatabase*, int>, std::unique_ptr<AcGsView>>;
  return *views;
}

}  // namespace

void acadScriptGraphicsViews(bool offered) { graphicsViewsOffered = offered; }
void acadScriptScreenShots(bool offered) { screenShotsOffered = offered; }

bool acedCoordFromWorldToPixel(int viewportNumber, const AcGePoint3d& point, AcGsDCPoint& pixel) {
  detail::ScreenViewport viewport;
  if (!detail::screenViewport(acdbHostApplicationServicesWorkingDatabase(), viewportNumber, viewport)) return false;
  const AcGePoint2d at = viewport.view.toPixel(point);
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::abs(at.x) > 1e15 || std::abs(at.y) > 1e15) return false;
  pixel = {static_cast<long>(std::floor(at.x)), static_cast<long>(std::floor(at.y))};
  return true;
}

bool AcGsView::getSnapShot(uint8_t* pixels, int width, int height, const AcGsDCPoint& offset) const {
  if (!pixels || width < 1 || height < 1) return false;
  detail::Picture picture;
  if (!detail::renderViewport(database_, number_, picture)) return false;
  // Beyond the view: the background the renderer painted in its corner.
  uint8_t background[4];
  std::memcpy(background, picture.pixels.data(), 4);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const long x = offset.x + column, y = offset.y + row;
      const uint8_t* source = x >= 0 && y >= 0 && x < picture.width && y < picture.height
                                  ? &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4]
                                  : background;
      std::memcpy(pixels + (static_cast<size_t>(row) * width + column) * 4, source, 4);
    }
  return true;
}

AcGsView* acgsObtainAcGsView(int viewportNumber, const AcGsKernelDescriptor& descriptor) {
  if (!graphicsViewsOffered) return nullptr;
  for (uint64_t capability : descriptor.requirements())
    if (capability != AcGsKernelDescriptor::kDrawing) return nullptr;
  const AcDbDatabase* database = acdbHostApplicationServicesWorkingDatabase();
  detail::ScreenViewport viewport;
  if (!detail::screenViewport(database, viewportNumber, viewport)) return nullptr;
  auto& view = graphicsViews()[{database, viewportNumber}];
  if (!view) view = std::make_unique<AcGsView>(database, viewportNumber);
  return view.get();
}

bool AcGsScreenShot::getSize(int& width, int& height, int& depth) const {
  width = width_;
  height = height_;
  depth = 32;
  return true;
}

const void* AcGsScreenShot::getScanline(int offsetFromLeft, int offsetFromTop) const {
  if (offsetFromLeft < 0 || offsetFromTop < 0 || offsetFromLeft >= width_ || offsetFromTop >= height_) return nullptr;
  return &pixels_[(static_cast<size_t>(offsetFromTop) * width_ + offsetFromLeft) * 4];
}

AcGsScreenShot* acgsGetScreenShot(int viewportNumber) {
  if (!screenShotsOffered) return nullptr;
  detail::Picture picture;
  if (!detail::renderViewport(acdbHostApplicationServicesWorkingDatabase(), viewportNumber, picture)) return nullptr;
  return new AcGsScreenShot(picture.width, picture.height, std::move(picture.pixels));
}

void detail::forgetGraphicsViews(const AcDbDatabase* database) {
  auto& views = graphicsViews();
  for (auto it = views.begin(); it != views.end();) it = it->first.first == database ? views.erase(it) : std::next(it);
}

}  // namespace acad
