// The IFC export of the elements that application modules drew, as far as the
// rest of the kernel calls it.
#pragma once

namespace acad {
class AcApDocument;
}

// Removes the temporary property sets an export attached to the exported
// objects and clears the selection; the editor reactor calls it when one of
// the host's IFC export commands has ended. The export attaches nothing yet,
// so there is nothing to remove.
void _BimCleanupExport(acad::AcApDocument* document);
