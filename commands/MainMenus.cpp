#include "commands/MainMenus.h"

#include <vector>

#include "platform/acad/MenuBar.h"
#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"

namespace {

// Handle n names entry n - 1; entries are never taken back.
constexpr std::intptr_t kMainMenuHandleLimit = 9999;

std::vector<qorString>& mainMenus() {
  static auto* names = new std::vector<qorString>;
  return *names;
}

bool holdsControlCharacters(const qorString& name) {
  for (wchar_t c : name.GetWideText())
    if (c < 0x20) return true;
  return false;
}

}  // namespace

qorString _GetModulUiName(TModulUiElement, TqorModul kind, std::int32_t) { return _GetModulLongName(kind, false); }

bool _GetModulRibbon(TqorModul kind, std::int32_t subId, std::uint64_t& ribbon) {
  return _GetRibbonByName(_GetModulUiName(kUiRibbon, kind, subId), ribbon);
}

bool _GetRibbonByName(const qorString& name, std::uint64_t& ribbon) {
  ribbon = 0;
  if (name.IsEmpty()) return false;
  return OV_ACAD_Ribbon::GetRibbon(name.GetWideText(), ribbon);
}

bool _GetModulMainMenu(TqorModul kind, std::int32_t subId, std::intptr_t& menu) {
  menu = 0;
  qorString name;
  name.Format(L"%s.%s", _GetModulCode(kind, true).GetWide(), _GetModulUiName(kUiMenu, kind, subId).GetWide());
  return _GetMainMenuByName(name, menu);
}

bool _GetMainMenuByName(const qorString& name, std::intptr_t& menu) {
  menu = 0;
  if (name.IsEmpty() || holdsControlCharacters(name)) return false;
  std::vector<qorString>& names = mainMenus();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].CompareNoCase(name) == 0) {
      menu = static_cast<std::intptr_t>(i) + 1;
      return true;
    }
  }
  if (static_cast<std::intptr_t>(names.size()) + 1 >= kMainMenuHandleLimit) return false;
  names.push_back(name);
  menu = static_cast<std::intptr_t>(names.size());
  return true;
}

void _SetMainMenuVisible(std::intptr_t menu, bool visible) {
  const std::vector<qorString>& names = mainMenus();
  if (menu < 1 || menu > static_cast<std::intptr_t>(names.size())) return;
  const qorString& name = names[static_cast<std::size_t>(menu - 1)];
  qorString command;
  if (visible) {
    command.Format(L"P%d=+%s", 99, name.GetWide());
  } else {
    command.Format(L"G%s=-", name.GetWide());
  }
  acad::acedMenuCmd(command.GetWide());
}

bool _GetToolboxByName(const qorString&, std::uint64_t& toolbox) {
  toolbox = 0;
  return false;
}
