// MFC's menu over the Win32 menu (platform/win/Menu.h), and the resource
// handle whose switch surrounds code that loads a module's resources.
#pragma once

#include <string>

#include "platform/win/Menu.h"
#include "platform/win/Types.h"

namespace mfc {

using win::HMENU;
using win::UINT;
using win::UINT_PTR;

class CMenu {
 public:
  CMenu() = default;
  // Destroys the menu it holds (not one it only wraps through FromHandle).
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  win::BOOL CreateMenu();
  win::BOOL CreatePopupMenu();
  win::BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const wchar_t* text = nullptr);
  win::BOOL AppendMenuW(UINT flags, UINT_PTR idOrPopup = 0, const wchar_t* text = nullptr) {
    return AppendMenu(flags, idOrPopup, text);
  }
  // A wrapper of the pop-up at the position, kept until the menu is
  // destroyed; null for an item that is no pop-up.
  CMenu* GetSubMenu(int position) const;
  int GetMenuItemCount() const { return win::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return win::GetMenuItemID(m_hMenu, position); }
  int GetMenuString(UINT item, std::wstring& text, UINT flags) const;
  win::BOOL DestroyMenu();
  win::BOOL Attach(HMENU menu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  // A wrapper of the handle that does not own it, kept until the menu is
  // destroyed.
  static CMenu* FromHandle(HMENU menu);

  HMENU m_hMenu = nullptr;

 private:
  bool wrapper_ = false;
};

// The module whose resources are loaded (a module's dialogs and menus come
// from its own file); the host's at start.
win::HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(win::HINSTANCE resource);

// The scope form of the switch: the module's resources for the length of the
// scope, the ones before afterwards.
class CAcModuleResourceOverride {
 public:
  explicit CAcModuleResourceOverride(win::HINSTANCE resource = nullptr);
  ~CAcModuleResourceOverride();
  CAcModuleResourceOverride(const CAcModuleResourceOverride&) = delete;
  CAcModuleResourceOverride& operator=(const CAcModuleResourceOverride&) = delete;

 private:
  win::HINSTANCE previous_;
};

}  // namespace mfc
