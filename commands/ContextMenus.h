// The registry of the modules' context menus: per module kind its menus, in
// the order they were made. A kind's default menu comes with the first start
// of its module in a document, later starts attach their documents, every
// selection replaces a document's object menus, and exactly the menus that
// serve the current document are registered with the host. All of it follows
// the setting "qorContextMenu", read once when the kernel starts.
#pragma once

#include <vector>

#include "commands/ContextMenuClasses.h"
#include "foundation/qorModulCodes.h"

namespace acad {
class AcApDocument;
}

// Enables the registry when the setting is on.
void _InitContextMenus();
// The setting "qorContextMenu" of the kernel (module 0, no section; off), read
// at the first request and kept until the kernel unloads.
bool _GetContextMenuSetting();
// Writes the setting; the registry follows it at the next start.
bool _SetContextMenuSetting(bool on);
// Whether the registry was enabled at the kernel's start.
bool _ContextMenusEnabled();

// After the module ran in the document: a menu kind's default menu when the
// kind has none yet, else the document joins the kind's menus. Nothing for a
// document whose model of the kind is attached to another drawing.
void _StartContextMenus(TqorModul kind, acad::AcApDocument* document);
// Before the module stops in the document: the document leaves the kind's
// menus; menus left without documents are released.
void _StopContextMenus(TqorModul kind, acad::AcApDocument* document);
// Registers the menus that serve the document and unregisters all others.
void _UpdateContextMenus(acad::AcApDocument* document);
// The document's object menus anew from the current selection (nothing for
// an empty one).
void _UpdateObjectContextMenus(acad::AcApDocument* document);
// The document's data goes: it leaves every menu.
void _ContextMenusDocumentDeleted(acad::AcApDocument* document);
// At unload: every registered menu is unregistered, all are released.
void _ExitContextMenus();

// The kind's menus, for the tests.
std::vector<const qorGlobalMenu*> _GetContextMenus(TqorModul kind);
