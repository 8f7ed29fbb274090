/*
 * Composes interface names from module and part numbers and turns them into handles. Ribbon
 * handles come from the bridge on each request, whereas main-menu handles are numbers from a table
 * shared by the whole program. Showing or hiding a menu goes the other way, from the number back
 * to the stored name, which is put into a host menu command.
 */
#include "commands/MainMenus.h"

#include "foundation/ModulMenuNames.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/MenuBar.h"
#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"

namespace {

// Drops the higher bits, so module 259 is looked up as 3.
std::uint8_t lowByte(int number) { return static_cast<std::uint8_t>(number); }

bool holdsControlCharacters(const qorString& name) {
  for (wchar_t c : name.GetWideText())
    if (static_cast<std::uint32_t>(c) < 0x20) return true;
  return false;
}

// The handle is a table number carried in a pointer type, not an address; it must not be
// dereferenced.
std::uint64_t numberOf(TMenuHandle menu) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(menu)); }
TMenuHandle handleOf(std::uint64_t number) { return reinterpret_cast<TMenuHandle>(static_cast<std::uintptr_t>(number)); }

}  // namespace

// Freed with the kernel's library: a kernel loaded again starts at handle 1.
TMainMenuTable& MainMenuTable() {
  static TMainMenuTable table;
  return table;
}

qorString _GetUiName(int kind, int module, int part) {
  const TqorModul moduleKind = lowByte(module);
  const std::uint8_t view = lowByte(part);
  // Ribbon and menu share the path below. An entry in cModulMenuNames wins even when its text is
  // empty: the result is then empty, without falling back to the long name or adding the part.
  if (kind == kUiPrefix) {
    const qorString code = _GetModulCode(moduleKind, false);
    const auto shortCode = cViewCodes.find(view);
    qorString prefix;
    if (view != 0 && shortCode != cViewCodes.end() && !shortCode->second.IsEmpty())
      prefix.Format(L"%s_%s-", code.GetWide(), shortCode->second.GetWide());
    else
      prefix.Format(L"%s-", code.GetWide());
    return prefix;
  }
  if (kind != kUiRibbon && kind != kUiMenu) return qorString();
  const auto own = cModulMenuNames.find(moduleKind);
  qorString name = own != cModulMenuNames.end() ? own->second : _GetModulLongName(moduleKind, false);
  if (name.IsEmpty()) return name;
  const auto viewName = cViewNames.find(view);
  if (viewName != cViewNames.end() && !viewName->second.IsEmpty()) name += qorString(L"-") + viewName->second;
  return name;
}

// The output is zeroed before the early return, so a caller does not keep an old handle after a
// failure.
bool _GetRibbonHandle(int module, int part, std::uint64_t& ribbon) {
  ribbon = 0;
  const qorString name = _GetUiName(kUiRibbon, module, part);
  if (name.IsEmpty()) return false;
  return OV_ACAD_Ribbon::GetRibbon(name.GetWideText(), ribbon);
}

bool _GetRibbonHandleByName(const qorString& name, std::uint64_t& ribbon) {
  ribbon = 0;
  if (name.IsEmpty()) return false;
  return OV_ACAD_Ribbon::GetRibbon(name.GetWideText(), ribbon);
}

bool _GetMainMenuHandle(int module, int part, TMenuHandle& menu) {
  qorString name;
  name.Format(L"%s.%s", _GetModulCode(lowByte(module), true).GetWide(),
              _GetUiName(kUiMenu, module, part).GetWide());
  return _GetMainMenuHandleByName(name, menu);
}

bool _GetMainMenuHandleByName(const qorString& name, TMenuHandle& menu) {
  menu = nullptr;
  if (name.IsEmpty() || holdsControlCharacters(name)) return false;
  TMainMenuTable& table = MainMenuTable();
  // Known names are searched first, so they are still found when the numbers are used up. The
  // spelling given first stays in the table and goes into the menu commands.
  for (const auto& [handle, known] : table.names) {
    if (known.CompareNoCase(name) == 0) {
      menu = handleOf(handle);
      return true;
    }
  }
  // In an empty table the first name gets 1 and the counter stays at 1; the second finds 1 taken
  // and moves handle and counter to 2. Once 9998 is taken, the step to 9999 ends the loop and the
  // request fails.
  std::uint64_t handle = table.nextMainMenuHandle;
  while (table.names.count(handle) && handle < TMainMenuTable::kLimit) table.nextMainMenuHandle = ++handle;
  if (handle == TMainMenuTable::kLimit) return false;
  // The counter stays on the new entry: the next new name steps over it.
  table.names.emplace(handle, name);
  menu = handleOf(handle);
  return true;
}

// A null menu is number 0, which lies below the first number given out, so it finds no entry and
// no command is sent.
void _SetMainMenuVisible(TMenuHandle menu, bool visible) {
  const TMainMenuTable& table = MainMenuTable();
  const auto found = table.names.find(numberOf(menu));
  if (found == table.names.end()) return;
  qorString command;
  if (visible) {
    command.Format(L"P%d=+%s", 99, found->second.GetWide());
  } else {
    command.Format(L"G%s=-", found->second.GetWide());
  }
  acad::acedMenuCmd(command.GetWide());
}

bool _GetToolboxByName(const qorString&, std::uint64_t& toolbox) {
  toolbox = 0;
  return false;
}
