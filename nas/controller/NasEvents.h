// What the document's views and edits tell the cadastral controller. The
// controller draws nothing yet, so each of these only reaches it.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

void _NasOnViewportAppended(acad::AcApDocument* document, acad::AcDbObjectId viewportRecord);
void _NasOnViewportErased(acad::AcApDocument* document, acad::AcDbObjectId viewportRecord);
void _NasOnEntityEvent(acad::AcApDocument* document, acad::AcDbObjectId viewport);
void _NasOnUndoRedo(acad::AcApDocument* document, bool starting);
void _NasSuspend(acad::AcApDocument* document);
void _NasResume(acad::AcApDocument* document);
