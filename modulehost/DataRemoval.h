// The removal of the kernel's data from a drawing: the element and layer
// protection lifted, the Civil 3D parts' program data and the kernel's five
// named dictionaries removed, and the drawing saved as
// "<name> (ohne qor-Daten).dwg" beside it. Graphic data stay.
#pragma once

#include "datamodel/ObjectKind.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

// Asks first; a read-only drawing or a "no" changes nothing.
void _DBRemoveData(acad::AcApDocument* document);
// The target file of the drawing's path: its folder, its name up to the first
// dot and " (ohne qor-Daten).dwg".
qorString _DBRemoveTarget(const qorString& drawingPath);

// A walk's step: the element's owner becomes the kernel (kind 0), counted in
// the int counter when written. Always true.
bool UnProtectElements(acad::AcApDocument* document, acad::AcDbObjectId id, TCADObjectKind kind, void* counter);
// The same for every layer record, hidden ones included; the count.
int UnProtectLayer(acad::AcDbDatabase* database);
