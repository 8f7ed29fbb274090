#include "platform/acad/DrawingStatusBars.h"

#include "platform/acad/Documents.h"
#include "platform/acad/StatusBar.h"

namespace acad {

namespace {
bool visible = true;
}  // namespace

bool acedDrawingStatusBarsVisible() { return visible; }

bool acedShowDrawingStatusBars(bool show) {
  visible = show;
  for (AcApDocument* document : acDocManagerPtr()->documents()) document->drawingStatusBar()->ShowStatusBar(show);
  return true;
}

}  // namespace acad
