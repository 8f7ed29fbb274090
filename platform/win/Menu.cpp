#include "platform/win/Menu.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/ErrorText.h"

namespace win {

namespace {

struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  HMENU popup = nullptr;
  std::wstring text;
};

struct MenuData {
  bool bar = false;
  HMENU parent = nullptr;
  std::vector<MenuItem> items;
};

// The menus of the process by handle. Handles are the data's addresses; a
// destroyed menu's handle names nothing any more.
std::map<HMENU, std::unique_ptr<MenuData>>& menus() {
  static auto* all = new std::map<HMENU, std::unique_ptr<MenuData>>;
  return *all;
}

MenuData* find(HMENU menu) {
  auto it = menus().find(menu);
  if (it == menus().end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

HMENU create(bool bar) {
  auto data = std::make_unique<MenuData>();
  data->bar = bar;
  auto handle = reinterpret_cast<HMENU>(data.get());
  menus()[handle] = std::move(data);
  return handle;
}

const MenuItem* itemOf(MenuData& data, UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) return item < data.items.size() ? &data.items[item] : nullptr;
  for (const MenuItem& entry : data.items) {
    if (entry.popup) {
      if (MenuData* sub = find(entry.popup))
        if (const MenuItem* found = itemOf(*sub, item, flags)) return found;
    } else if (!(entry.flags & MF_SEPARATOR) && entry.id == item) {
      return &entry;
    }
  }
  return nullptr;
}

bool contains(HMENU menu, HMENU candidate) {
  if (menu == candidate) return true;
  MenuData* data = find(menu);
  return data && data->parent && contains(data->parent, candidate);
}

}  // namespace

HMENU CreateMenu() { return create(true); }
HMENU CreatePopupMenu() { return create(false); }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, const wchar_t* text) {
  MenuData* data = find(menu);
  if (!data) return FALSE;
  MenuItem item;
  item.flags = flags;
  if (flags & MF_POPUP) {
    auto popup = reinterpret_cast<HMENU>(idOrPopup);
    MenuData* sub = find(popup);
    if (!sub || sub->parent || contains(menu, popup)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    sub->parent = menu;
    item.popup = popup;
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = idOrPopup;
  }
  if (!(flags & MF_SEPARATOR) && text) item.text = text;
  data->items.push_back(std::move(item));
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuData* data = find(menu);
  if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size()) return nullptr;
  return data->items[position].popup;
}

int GetMenuItemCount(HMENU menu) {
  MenuData* data = find(menu);
  return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuData* data = find(menu);
  if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size()) return static_cast<UINT>(-1);
  const MenuItem& item = data->items[position];
  return item.popup ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

int GetMenuStringW(HMENU menu, UINT item, wchar_t* buffer, int size, UINT flags) {
  MenuData* data = find(menu);
  const MenuItem* found = data ? itemOf(*data, item, flags) : nullptr;
  if (buffer && size > 0) buffer[0] = L'\0';
  if (!found) return 0;
  if (!buffer) return static_cast<int>(found->text.size());
  if (size <= 0) return 0;
  const size_t copied = std::min(found->text.size(), static_cast<size_t>(size - 1));
  std::copy_n(found->text.begin(), copied, buffer);
  buffer[copied] = L'\0';
  return static_cast<int>(copied);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuData* data = find(menu);
  const MenuItem* found = data ? itemOf(*data, item, flags) : nullptr;
  return found ? (found->flags & ~MF_BYPOSITION) : static_cast<UINT>(-1);
}

BOOL DestroyMenu(HMENU menu) {
  MenuData* data = find(menu);
  if (!data) return FALSE;
  if (data->parent)
    if (MenuData* parent = find(data->parent))
      std::erase_if(parent->items, [menu](const MenuItem& item) { return item.popup == menu; });
  std::vector<HMENU> popups;
  for (const MenuItem& item : data->items)
    if (item.popup) popups.push_back(item.popup);
  for (HMENU popup : popups) {
    if (MenuData* sub = find(popup)) sub->parent = nullptr;
    DestroyMenu(popup);
  }
  menus().erase(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return menus().count(menu) ? TRUE : FALSE; }

}  // namespace win
