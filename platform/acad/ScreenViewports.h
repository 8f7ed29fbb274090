// Inside the host only: the viewports of a drawing's window by number and how
// each maps the world onto its pixels (GsView.h says how they are counted).
// One projection serves the pixel look-up, the renderer and the view
// variables, so that they agree to the pixel.
#pragma once

#include "platform/acad/DbObjectId.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcDbDatabase;
class AcDbViewport;

namespace detail {

// A parallel projection: the point's offset from the target along the
// screen's axes, less the view centre, in pixels from the view's middle.
struct ViewProjection {
  AcGePoint3d target;
  AcGeVector3d x = AcGeVector3d::kXAxis, y = AcGeVector3d::kYAxis;
  AcGePoint2d center;
  double unitsPerPixel = 1;
  // Where the view's middle lies on the surface drawn on, in pixels.
  double middleX = 0, middleY = 0;

  // Continuous pixel coordinates: pixel (i, j) covers [i, i+1) x [j, j+1).
  AcGePoint2d toPixel(const AcGePoint3d& point) const;
};

struct ScreenViewport {
  int width = 0, height = 0;
  ViewProjection view;
  // The view's height in drawing units and its middle in the world
  // (VIEWSIZE and VIEWCTR of this viewport).
  double viewHeight = 0;
  AcGePoint3d viewMiddle;
  // What it shows: model space, or a paper layout's block (the sheet, whose
  // own viewports show model space inside it).
  AcDbObjectId block;
  bool sheet = false;
};

// The working window's viewport of that number; false when there is none.
bool screenViewport(const AcDbDatabase* database, int number, ScreenViewport& viewport);

// A viewport entity of the current layout as it lies on the sheet: its
// pixels and their place (left, top) among the sheet's.
bool sheetViewport(const AcDbViewport& entity, const ViewProjection& sheet, ScreenViewport& viewport, int& left,
                   int& top);

}  // namespace detail
}  // namespace acad
