// Tagged objects: drawing objects a module marks so that they stay highlighted
// until the module clears the tag; the selection jig's cursor highlighting
// leaves them lit. One list for the whole process, at most one record per
// document and object, in the order the tags were set.
#pragma once

#include <cstdint>

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

// 0 is no tag, every other value a tag (a byte of the module interface).
using TDPLTagMode = std::uint8_t;

// Sets, changes or clears the tag of one object. A visible object is
// highlighted with its tag; an invisible one is never tagged, and clearing
// its tag leaves the highlight alone. Nothing for a null object.
void _DPLTag(acad::AcApDocument* document, acad::AcDbObjectId object, TDPLTagMode mode);
// With 0 clears every tag of the document; any other mode does nothing.
void _DPLTagAll(acad::AcApDocument* document, TDPLTagMode mode);
// 0 for a null object or one without a tag.
TDPLTagMode _DPLTagGet(acad::AcApDocument* document, acad::AcDbObjectId object);
// The document's data goes: its records are dropped, so that a later document
// at the same address inherits none. The highlights go with the drawing.
void _DPLTagDropDocument(acad::AcApDocument* document);
