#include "nas/controller/NasEvents.h"

#include "nas/controller/Nas.h"
#include "nas/controller/NasQueries.h"

// The drawing of the cadastral map keeps no per-viewport state yet: the view
// hooks reach the controller and change nothing.
void _NasOnViewportAppended(acad::AcApDocument*, acad::AcDbObjectId) {}
void _NasOnViewportErased(acad::AcApDocument*, acad::AcDbObjectId) {}
void _NasOnEntityEvent(acad::AcApDocument*, acad::AcDbObjectId) {}

void _NasOnUndoRedo(acad::AcApDocument* document, bool starting) {
  if (TNas* nas = _NasOf(document)) nas->OnUndoRedo(starting);
}

void _NasOnCheckOutEnded(acad::AcApDocument* document) {
  if (TNas* nas = _NasOf(document)) nas->BeginLongTransaction();
}

void _NasOnCheckInEnded(acad::AcApDocument* document) {
  if (TNas* nas = _NasOf(document)) nas->EndLongTransaction();
}
