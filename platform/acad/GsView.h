// The pixels of the document window as the host's graphics system gives them:
// where a point lands on a viewport, a graphics view of a viewport with its
// snapshot, and a screen shot of a viewport. Pixels are 4 bytes each, blue,
// green, red and alpha in that order, rows from the top, as the host's screen
// keeps them; the stand-in draws them itself (SoftwareRenderer.h), without
// antialiasing, so that one world point lights exactly one pixel.
//
// Viewports by number, as CVPORT counts them: in the model tab 2 is the
// window's one viewport; in a paper layout 1 is the sheet and 2 and up are
// the layout's viewports of that number that are on. Pixel positions are
// counted from the viewport's own upper-left corner.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/acad/Geometry.h"

namespace acad {

class AcDbDatabase;

// A pixel position: x to the right, y down.
struct AcGsDCPoint {
  long x = 0, y = 0;
};

// The pixel of the viewport of the working drawing that holds the world
// point (model space for a viewport that shows it, paper space for the
// sheet). False without a working drawing or such a viewport. A point off
// the viewport gives a position outside it.
bool acedCoordFromWorldToPixel(int viewportNumber, const AcGePoint3d& point, AcGsDCPoint& pixel);

// What a caller asks of the graphics kernel behind a view: capabilities by
// their 64-bit values. The host has the one kernel kDrawing names.
class AcGsKernelDescriptor {
 public:
  static constexpr uint64_t kDrawing = 0x6a9f90b3ab8ec61bULL;
  void addRequirement(uint64_t capability) { requirements_.push_back(capability); }
  const std::vector<uint64_t>& requirements() const { return requirements_; }

 private:
  std::vector<uint64_t> requirements_;
};

// A graphics view of one viewport; the host owns it (it lives as long as the
// drawing's window) and draws the viewport's current state at each snapshot.
class AcGsView {
 public:
  AcGsView(const AcDbDatabase* database, int viewportNumber) : database_(database), number_(viewportNumber) {}
  // width x height pixels of the view from the offset on into the buffer
  // (width x height x 4 bytes); what lies beyond the view is background.
  // False for a null buffer, a size below one pixel or a viewport that is
  // gone.
  bool getSnapShot(uint8_t* pixels, int width, int height, const AcGsDCPoint& offset = {}) const;
  int viewportNumber() const { return number_; }

 private:
  const AcDbDatabase* database_;
  int number_;
};

// The graphics view of the working drawing's viewport for a kernel with the
// descriptor's requirements; null when the host offers none (no working
// drawing, no such viewport, a requirement it lacks, or graphics views
// switched off).
AcGsView* acgsObtainAcGsView(int viewportNumber, const AcGsKernelDescriptor& descriptor);

// The pixels of a viewport at the moment of the call; the caller releases it.
class AcGsScreenShot {
 public:
  AcGsScreenShot(int width, int height, std::vector<uint8_t> pixels)
      : width_(width), height_(height), pixels_(std::move(pixels)) {}
  // Depth in bits per pixel: 32.
  bool getSize(int& width, int& height, int& depth) const;
  // The pixels of the row from the column on; null outside the picture.
  const void* getScanline(int offsetFromLeft, int offsetFromTop) const;
  void release() { delete this; }

 private:
  ~AcGsScreenShot() = default;
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// The screen shot of the working drawing's viewport; null when there is
// none (no working drawing, no such viewport, or screen shots switched off).
AcGsScreenShot* acgsGetScreenShot(int viewportNumber);

// For tests: whether the host offers graphics views and screen shots (both
// do by default), so that both roads of a caller run.
void acadScriptGraphicsViews(bool offered);
void acadScriptScreenShots(bool offered);

namespace detail {
// Called with forgetWindow: the drawing's graphics views go with its window.
void forgetGraphicsViews(const AcDbDatabase* database);
}  // namespace detail

}  // namespace acad
