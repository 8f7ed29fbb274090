// The context menus of the modules, as the document events reach them.
#pragma once

namespace acad {
class AcApDocument;
}

// Enables or disables each registered module menu for the document's state;
// nothing while the context menus are off.
void _UpdateContextMenus(acad::AcApDocument* document);
