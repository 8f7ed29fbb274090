#include "platform/mfc/Menu.h"

#include <map>
#include <memory>
#include <vector>

namespace mfc {

namespace {

// FromHandle's wrappers by handle: a wrapper lives while its menu does.
std::map<HMENU, std::unique_ptr<CMenu>>& wrappers() {
  static auto* all = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *all;
}

// Drops the wrappers of menus that are gone (after a destroy took their
// pop-ups with them).
void dropStaleWrappers() {
  for (auto it = wrappers().begin(); it != wrappers().end();)
    it = win::IsMenu(it->first) ? std::next(it) : wrappers().erase(it);
}

win::HINSTANCE& resourceHandle() {
  static win::HINSTANCE handle = nullptr;
  return handle;
}

}  // namespace

CMenu::~CMenu() {
  if (!wrapper_) DestroyMenu();
}

win::BOOL CMenu::CreateMenu() { return Attach(win::CreateMenu()); }
win::BOOL CMenu::CreatePopupMenu() { return Attach(win::CreatePopupMenu()); }

win::BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const wchar_t* text) {
  return win::AppendMenuW(m_hMenu, flags, idOrPopup, text);
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(win::GetSubMenu(m_hMenu, position)); }

int CMenu::GetMenuString(UINT item, std::wstring& text, UINT flags) const {
  const int length = win::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
  const int got = win::GetMenuStringW(m_hMenu, item, buffer.data(), length + 1, flags);
  text.assign(buffer.data(), static_cast<size_t>(got));
  return got;
}

win::BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return win::FALSE;
  const win::BOOL destroyed = win::DestroyMenu(Detach());
  dropStaleWrappers();
  return destroyed;
}

win::BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu || !menu) return win::FALSE;
  m_hMenu = menu;
  return win::TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu || !win::IsMenu(menu)) return nullptr;
  std::unique_ptr<CMenu>& wrapper = wrappers()[menu];
  if (!wrapper) {
    wrapper = std::make_unique<CMenu>();
    wrapper->m_hMenu = menu;
    wrapper->wrapper_ = true;
  }
  return wrapper.get();
}

win::HINSTANCE AfxGetResourceHandle() { return resourceHandle(); }
void AfxSetResourceHandle(win::HINSTANCE resource) { resourceHandle() = resource; }

CAcModuleResourceOverride::CAcModuleResourceOverride(win::HINSTANCE resource) : previous_(AfxGetResourceHandle()) {
  AfxSetResourceHandle(resource);
}

CAcModuleResourceOverride::~CAcModuleResourceOverride() { AfxSetResourceHandle(previous_); }

}  // namespace mfc
