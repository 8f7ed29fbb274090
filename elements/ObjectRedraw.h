// Redrawing an element after the kernel changed it.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

// Redraws the entity, or the whole current view for the null id. Nothing
// without a document, and nothing while the document's update bracket is open
// (its end redraws the rest), unless the id names one of the document's
// dynamic objects, whose preview must follow at once.
void _ObjectRedraw(acad::AcApDocument* document, acad::AcDbObjectId id);
// The same at once, whatever bracket is open.
void _ObjectRedrawNow(acad::AcDbObjectId id);

// Whether the id names one of the document's dynamic objects. The interaction,
// which keeps them above the elements, registers the query at kernel start-up;
// until then no object is dynamic.
using TObjectDynamicQuery = bool (*)(acad::AcApDocument* document, acad::AcDbObjectId id);
// Null restores the default.
void _SetObjectDynamicQuery(TObjectDynamicQuery query);
