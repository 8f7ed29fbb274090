// The IFC export of the elements that application modules drew, as far as the
// rest of the kernel calls it.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
}

// The export's progress: done of total; false stops it.
using BimIfcProgress = bool (*)(int done, int total);

// Exports the document's elements (all for an empty set) through the host's
// IFC export. The elements' property sets are not filled yet and the host
// offers no IFC export here, so nothing is exported: false.
bool _BimIfcExport(acad::AcApDocument* document, int method, const acad::AcDbObjectIdArray& elements,
                   const qorString& fileName, const qorString& options, BimIfcProgress progress);

// Removes the temporary property sets an export attached to the exported
// objects and clears the selection; the editor reactor calls it when one of
// the host's IFC export commands has ended. The export attaches nothing yet,
// so there is nothing to remove.
void _BimCleanupExport(acad::AcApDocument* document);
