// Menus as the context menus are built from them: items read back by
// position and by id, pop-ups owned by their menu and destroyed with it.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/ErrorText.h"
#include "platform/win/Menu.h"

namespace {

using namespace win;

std::wstring textAt(HMENU menu, UINT item, UINT flags = MF_BYPOSITION) {
  wchar_t buffer[64];
  const int length = GetMenuStringW(menu, item, buffer, 64, flags);
  return std::wstring(buffer, static_cast<size_t>(length));
}

TEST(Menu, ItemsReadBackByPositionAndById) {
  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 10000, L"Schacht erzeugen"));
  ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuW(popup, MF_STRING | MF_GRAYED, 10002, L"Haltung"));
  ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"qor-Kanalplanung"));

  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(GetSubMenu(bar, 0), popup);
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
  EXPECT_EQ(GetSubMenu(popup, 0), nullptr) << "a string item is no pop-up";
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)) << "pop-ups have no id";
  EXPECT_EQ(textAt(bar, 0), L"qor-Kanalplanung");

  struct Case {
    int position;
    UINT id;
    std::wstring text;
    UINT state;
  } cases[] = {
      {0, 10000, L"Schacht erzeugen", MF_STRING},
      {1, 0, L"", MF_SEPARATOR},
      {2, 10002, L"Haltung", MF_GRAYED},
      {3, static_cast<UINT>(-1), L"", static_cast<UINT>(-1)},
      {-1, static_cast<UINT>(-1), L"", static_cast<UINT>(-1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetMenuItemID(popup, c.position), c.id) << c.position;
    EXPECT_EQ(textAt(popup, static_cast<UINT>(c.position)), c.text) << c.position;
    EXPECT_EQ(GetMenuState(popup, static_cast<UINT>(c.position), MF_BYPOSITION), c.state) << c.position;
  }
  EXPECT_EQ(textAt(bar, 10002, MF_BYCOMMAND), L"Haltung") << "by id through the pop-ups";
  EXPECT_EQ(GetMenuStringW(popup, 0, nullptr, 0, MF_BYPOSITION), 16) << "the length alone";
  wchar_t small[5];
  EXPECT_EQ(GetMenuStringW(popup, 0, small, 5, MF_BYPOSITION), 4);
  EXPECT_STREQ(small, L"Scha");

  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(popup)) << "the pop-up goes with its menu";
  EXPECT_EQ(GetMenuItemCount(popup), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

TEST(Menu, PopupsHaveOneOwnerAndNoCycle) {
  HMENU outer = CreatePopupMenu();
  HMENU inner = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"inner"));
  EXPECT_FALSE(AppendMenuW(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"again")) << "already owned";
  EXPECT_FALSE(AppendMenuW(inner, MF_POPUP, reinterpret_cast<UINT_PTR>(outer), L"cycle"));
  EXPECT_FALSE(AppendMenuW(inner, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), L"itself"));
  EXPECT_FALSE(AppendMenuW(outer, MF_POPUP, 12345, L"no menu"));
  EXPECT_FALSE(AppendMenuW(nullptr, MF_STRING, 1, L"x"));
  EXPECT_TRUE(DestroyMenu(inner)) << "a pop-up destroyed on its own leaves its menu";
  EXPECT_EQ(GetMenuItemCount(outer), 0);
  EXPECT_TRUE(DestroyMenu(outer));
  EXPECT_FALSE(DestroyMenu(outer));
}

}  // namespace
