// The host's right-click menus as modules extend them: a context (AcEdUIContext)
// hands the host a menu when asked and hears which item the operator picked.
// Default menus show when nothing is selected, under their application's
// title; object menus show for selected entities of their class (or a class
// derived from it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/RxObject.h"
#include "platform/win/Menu.h"

namespace acad {

class AcEdUIContext : public AcRxObject {
 public:
  ACAD_DECLARE_MEMBERS(AcEdUIContext)
  // The address of the menu handle to show (the host reads the HMENU through
  // it), null for none. The classes and ids of the selection are passed; a
  // default menu is asked with no class.
  virtual void* getMenuContext(const AcRxClass* classType, const AcDbObjectIdArray& selectedObjects) = 0;
  // The id of the item the operator picked.
  virtual void onCommand(uint32_t commandId) = 0;
  // Before the menu shows: a context may change its items' state.
  virtual void OnUpdateMenu() {}
};

// False for a null context or one the host holds already.
bool acedAddDefaultContextMenu(AcEdUIContext* context, const void* appId, const wchar_t* appName = nullptr);
// False for a context the host does not hold.
bool acedRemoveDefaultContextMenu(AcEdUIContext* context);
// False for a null class or context, or a pair the host holds already.
bool acedAddObjectContextMenu(AcRxClass* classType, AcEdUIContext* context, const void* appId);
bool acedRemoveObjectContextMenu(AcRxClass* classType, AcEdUIContext* context);

// What the operator would see on a right click in the current document: the
// default menus when its pick-first set is empty, else the object menus of
// the classes of its entities (each context once). Each shown pop-up keeps
// its context and title, for menupick.
struct ShownContextMenu {
  AcEdUIContext* context = nullptr;
  std::wstring title;  // the application's name for a default menu, else empty
  win::HMENU menu = nullptr;
};
std::vector<ShownContextMenu> acadShownContextMenus();
// The lines the directive rightclick prints: per menu its title (default
// menus), then per item "  <caption>", "  ----" for a separator and
// "  <caption> >" before the items of a pop-up, indented by depth.
std::vector<std::wstring> acadDescribeContextMenus();
// Picks the item at the caption path (the title of a default menu first when
// it has one, then pop-up captions, then the item's); calls OnUpdateMenu and
// onCommand with its id once. False when no shown item has the path.
bool acadPickContextMenu(const std::vector<std::wstring>& captions);
// The registered menus, for tests.
size_t acadDefaultContextMenuCount();
size_t acadObjectContextMenuCount();

}  // namespace acad
