// What the document's views, edits and long transactions tell the cadastral
// controller; nothing without a controller.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

void _NasOnViewportAppended(acad::AcApDocument* document, acad::AcDbObjectId viewportRecord);
void _NasOnViewportErased(acad::AcApDocument* document, acad::AcDbObjectId viewportRecord);
void _NasOnEntityEvent(acad::AcApDocument* document, acad::AcDbObjectId viewport);
void _NasOnUndoRedo(acad::AcApDocument* document, bool starting);
void _NasOnCheckOutEnded(acad::AcApDocument* document);
void _NasOnCheckInEnded(acad::AcApDocument* document);
