// The lookups of a drawing object's cadastral link that the exports make
// beside the controller's own.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

// The gml id of an element key ("part/sub;gml id"): the text after ";", or
// the whole key when it has none.
qorString _NasGmlIdOfElementKey(const qorString& key);
// The gml id the object's NAS link names; empty without a usable controller
// or without a link.
qorString _NasGetGmlIdFromCadObject(acad::AcApDocument* document, acad::AcDbObjectId object);
