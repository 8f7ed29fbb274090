// CMenu over the Win32 menus, and the resource-handle switch.
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/Menu.h"

namespace {

using namespace mfc;

TEST(CMenu, ObjectMenuHoldsItsPopupAndDestroysItWithTheRoot) {
  HMENU bar = nullptr, popup = nullptr;
  {
    CMenu root;
    ASSERT_TRUE(root.CreateMenu());
    EXPECT_FALSE(root.CreateMenu()) << "holds one menu";
    CMenu embedded;
    ASSERT_TRUE(embedded.CreatePopupMenu());
    popup = embedded.Detach();
    ASSERT_TRUE(root.AppendMenu(win::MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L""));
    CMenu* sub = root.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetSafeHmenu(), popup);
    EXPECT_EQ(root.GetSubMenu(0), sub) << "one wrapper per handle";
    EXPECT_TRUE(sub->AppendMenu(win::MF_STRING, 10000, L"Schacht erzeugen"));
    EXPECT_TRUE(sub->AppendMenu(win::MF_SEPARATOR));
    EXPECT_EQ(sub->GetMenuItemCount(), 2);
    EXPECT_EQ(sub->GetMenuItemID(0), 10000u);
    std::wstring text;
    EXPECT_EQ(sub->GetMenuString(0, text, win::MF_BYPOSITION), 16);
    EXPECT_EQ(text, L"Schacht erzeugen");
    EXPECT_EQ(root.GetSubMenu(1), nullptr);
    bar = root;
  }
  EXPECT_FALSE(win::IsMenu(bar)) << "the owner destroys its menu";
  EXPECT_FALSE(win::IsMenu(popup));
}

TEST(CMenu, ResourceHandleSwitchRestoresTheOneBefore) {
  auto* module = reinterpret_cast<win::HINSTANCE>(0x1000);
  auto* other = reinterpret_cast<win::HINSTANCE>(0x2000);
  AfxSetResourceHandle(other);
  {
    CAcModuleResourceOverride use(module);
    EXPECT_EQ(AfxGetResourceHandle(), module);
  }
  EXPECT_EQ(AfxGetResourceHandle(), other);
  AfxSetResourceHandle(nullptr);
}

}  // namespace
