#include "platform/acad/MenuBar.h"

#include <cwctype>
#include <string_view>

#include "platform/acad/AdsResult.h"
#include "platform/com/HostApplication.h"

namespace acad {

namespace {

using com::HostApplication;

// Splits "<group>.<menu>" at its first "." (group names hold none).
bool splitName(std::wstring_view qualified, std::wstring& group, std::wstring& menu) {
  const size_t dot = qualified.find(L'.');
  if (dot == std::wstring_view::npos || dot == 0 || dot + 1 == qualified.size()) return false;
  group = qualified.substr(0, dot);
  menu = qualified.substr(dot + 1);
  return true;
}

}  // namespace

std::vector<std::wstring>& acadMenuCommands() {
  static auto* commands = new std::vector<std::wstring>;
  return *commands;
}

int acedMenuCmd(const wchar_t* command) {
  if (!command) return RTERROR;
  acadMenuCommands().push_back(command);
  const std::wstring_view text(command);
  std::wstring group, menu;
  HostApplication& host = HostApplication::instance();
  if (text.size() > 2 && (text[0] == L'P' || text[0] == L'p')) {
    const size_t equals = text.find(L"=+");
    if (equals == std::wstring_view::npos || equals == 1) return RTERROR;
    size_t position = 0;
    for (size_t i = 1; i < equals; ++i) {
      if (!std::iswdigit(static_cast<wint_t>(text[i])) || position > 100000) return RTERROR;
      position = position * 10 + static_cast<size_t>(text[i] - L'0');
    }
    if (position == 0 || !splitName(text.substr(equals + 2), group, menu)) return RTERROR;
    return host.insertIntoMenuBar(group, menu, position - 1) == HostApplication::MenuBarChange::kDone ? RTNORM
                                                                                                    : RTERROR;
  }
  if (text.size() > 3 && (text[0] == L'G' || text[0] == L'g') && text.substr(text.size() - 2) == L"=-") {
    if (!splitName(text.substr(1, text.size() - 3), group, menu)) return RTERROR;
    return host.removeFromMenuBar(group, menu) == HostApplication::MenuBarChange::kDone ? RTNORM : RTERROR;
  }
  return RTERROR;
}

std::vector<std::wstring> acadDescribeMenuBar() {
  const HostApplication& host = HostApplication::instance();
  std::vector<std::wstring> lines;
  for (size_t i = 0; i < host.menuBar().size(); ++i)
    lines.push_back(std::to_wstring(i + 1) + L" " + host.menuBarGroups()[i] + L"." + host.menuBar()[i]);
  return lines;
}

}  // namespace acad
