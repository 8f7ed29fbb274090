/*
 * Passes document events on to the cadastral controller of that document, looked up anew at each
 * call. Most are plain calls; only the end of an undo or redo does more, replacing the current
 * viewport's list.
 */
#include "nas/controller/NasEvents.h"

#include "nas/controller/Nas.h"
#include "nas/controller/NasQueries.h"
#include "elements/Views.h"
#include "platform/acad/Documents.h"

void _NasOnViewportAppended(acad::AcApDocument* document, acad::AcDbObjectId viewportRecord) {
  // Called only for its effect: it creates the viewport's empty list.
  if (TNas* nas = _NasOf(document)) nas->GetElementList(viewportRecord);
}

void _NasOnViewportErased(acad::AcApDocument* document, acad::AcDbObjectId viewportRecord) {
  if (TNas* nas = _NasOf(document)) nas->OnViewportErased(viewportRecord);
}

void _NasOnEntityEvent(acad::AcApDocument* document, acad::AcDbObjectId viewport) {
  if (TNas* nas = _NasOf(document)) nas->RequestRedraw(viewport);
}

void _NasOnUndoRedo(acad::AcApDocument* document, bool starting) {
  TNas* nas = _NasOf(document);
  if (!nas) return;
  nas->OnUndoRedo(starting);
  // After the undo the list is rebuilt from the entities it left.
  if (starting || nas->IsStatic() || !nas->IsActive()) return;
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, document->database());
  // The flag must be set before RemoveStaleElements, which reads and then clears it. The rebuild
  // comes last, since it reads the entities still in the drawing.
  nas->GetStatus().Set(StatusElementReset);
  nas->RemoveStaleElements(viewport);
  nas->InitCurrentElements(viewport);
}

void _NasOnCheckOutEnded(acad::AcApDocument* document) {
  if (TNas* nas = _NasOf(document)) nas->BeginLongTransaction();
}

void _NasOnCheckInEnded(acad::AcApDocument* document) {
  if (TNas* nas = _NasOf(document)) nas->EndLongTransaction();
}
