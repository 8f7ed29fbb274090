// The context menus of the modules, as the kernel's start-up and the document
// events reach them. They follow the setting "qorContextMenu", read once when
// the kernel starts.
#pragma once

#include "foundation/qorModulCodes.h"

namespace acad {
class AcApDocument;
}

// The application id that the host passed with the kernel's init message; it
// goes with every menu registered with the host.
void _SetContextMenuAppId(void* appId);
void* _GetContextMenuAppId();
// Enables the context menus when the setting is on (read at the first request
// and kept for the process).
void _InitContextMenus();
// The setting "qorContextMenu" of the kernel (module 0, no section; off).
bool _GetContextMenuSetting();
// Writes the setting; the menus and the value read follow it at the next start.
bool _SetContextMenuEnabled(bool on);
// Whether the context menus were enabled at the kernel's start.
bool _ContextMenusEnabled();

// Enables or disables each registered module menu for the document's state;
// nothing while the context menus are off.
void _UpdateContextMenus(acad::AcApDocument* document);

// A module's context menus in a document: registered at its start when the
// context menus are on and its model is not attached to another drawing,
// removed at its stop. Whether a module's menus are registered there.
void _ModulContextMenusAdd(TqorModul kind, acad::AcApDocument* document);
void _ModulContextMenusRemove(TqorModul kind, acad::AcApDocument* document);
bool _ModulContextMenusRegistered(TqorModul kind, const acad::AcApDocument* document);
