// Menus: menu bars and pop-up menus with string items, pop-up items and
// separators, as the host's context menus are built from them. Nothing is
// drawn; what a menu holds is read back through the same calls the system has.
#pragma once

#include "platform/win/Types.h"

namespace win {

struct HMENU__;
using HMENU = HMENU__*;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr LONG ERROR_INVALID_MENU_HANDLE = 1401;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// MF_POPUP: idOrPopup is the pop-up's handle, which the menu then owns.
// MF_SEPARATOR: id and text are not kept. FALSE for an unknown menu, a popup
// that is no menu or already in one, or a menu put into itself.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, const wchar_t* text);
// The pop-up at the position; null for another item or a position outside.
HMENU GetSubMenu(HMENU menu, int position);
// -1 for a handle that names no menu.
int GetMenuItemCount(HMENU menu);
// The item's id; 0 for a separator, (UINT)-1 for a pop-up or a position outside.
UINT GetMenuItemID(HMENU menu, int position);
// The item's text by position (MF_BYPOSITION) or by id (MF_BYCOMMAND, also in
// the pop-ups); its length, 0 when there is none. With a null buffer the
// length alone; otherwise at most size - 1 characters and the zero.
int GetMenuStringW(HMENU menu, UINT item, wchar_t* buffer, int size, UINT flags);
// The item's MF_ flags (MF_POPUP, MF_SEPARATOR, MF_GRAYED ...); (UINT)-1 when
// there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

}  // namespace win
