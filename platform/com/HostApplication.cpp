/*
 * Answers automation calls on an application object by reading and changing one process-wide
 * state: the preferences, the loaded menu groups and the menu bar. Callers step from the
 * application object to its preferences or menu groups, and from a group to its pop-up menus. The
 * menu objects carry only names and look their group up again through MenuAccess, so an object
 * that outlives its group answers E_FAIL. Loading, unloading and menu bar changes write the
 * partial groups and the bar to the registry through store(). restoreMenuGroups() reads them back,
 * groups first, since a menu enters the bar only when its group is loaded.
 */
#include "platform/com/HostApplication.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "platform/com/Automation.h"
#include "platform/com/MenuFiles.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/Journal.h"
#include "platform/win/Registry.h"

namespace com {

namespace {

// The sizes are compared first because std::equal with three iterators would otherwise run past
// the end of a shorter b. Upper-casing goes one character at a time and follows the current C
// locale.
bool equalNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
         });
}

// The getters' common way out: a null out pointer gives E_POINTER, and a null string from toBstr
// is reported as E_OUTOFMEMORY.
HRESULT putText(BSTR* out, const std::wstring& text) {
  if (!out) return E_POINTER;
  *out = toBstr(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A position from a VARIANT index of the integer types the host takes
// (VT_I4, VT_INT, VT_I2); -1 for another type.
LONG positionOf(const VARIANT& index) {
  switch (index.vt) {
    case VT_I4: return index.lVal;
    case VT_INT: return index.intVal;
    case VT_I2: return index.iVal;
    // A negative index of a known type is returned as it stands, so callers test for < 0 and
    // refuse both cases with one check.
    default: return -1;
  }
}

// Reads the group of a menu file (MenuFiles.h); false with the reason when
// the file cannot be read.
bool readMenuFile(const std::wstring& fileName, HostApplication::MenuGroup& group, std::wstring& reason) {
  detail::MenuFileContents contents;
  if (!detail::readMenuFile(fileName, contents, reason)) return false;
  // The group is filled only after the file was read, so a failed read leaves it as it came. The
  // partial flag is not touched here; Load sets it, and restoreMenuGroups relies on its default of
  // true.
  group.fileName = fileName;
  group.name = contents.groupName;
  group.menus.clear();
  for (const std::wstring& name : contents.popupNames) group.menus.push_back({name, false});
  group.ribbonTabs = contents.ribbonTabs;
  return true;
}

}  // namespace

// Every automation object reaches the state through here.
class MenuAccess {
 public:
  // This class stays outside the unnamed namespace because HostApplication's friend declaration
  // names com::MenuAccess; a class of that name inside it would be another type without access to
  // the private members.
  static HostApplication& host() { return HostApplication::instance(); }
  // Finds a loaded group by name without case, or null. The pointer leads into the groups_ vector,
  // so it holds only until a group is added or erased; use it within one call and do not store it.
  static HostApplication::MenuGroup* group(const std::wstring& name) {
    auto& groups = host().groups_;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return equalNoCase(g.name, name); });
    return it == groups.end() ? nullptr : &*it;
  }
  static std::vector<HostApplication::MenuGroup>& groups() { return host().groups_; }
  static std::vector<std::wstring>& menuBar() { return host().menuBar_; }
  static std::wstring& loadFailure() { return host().loadFailure_; }
  // Records the entry twice: in the host's own list, which menuJournal() shows and which reset()
  // and restoreMenuGroups() clear, and in the win::Journal with "menu " before it.
  static void note(const std::wstring& entry) {
    host().journal_.push_back(entry);
    win::Journal::note(L"menu " + entry);
  }
  // The name may be a reference to the group's own string, as when Load passes front().name, so it
  // must not be used after the erase.
  static void unload(const std::wstring& name) {
    auto& groups = host().groups_;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return equalNoCase(g.name, name); });
    if (it == groups.end()) return;
    // The menus leave the bar while the group is still in groups_, because removeFromMenuBar looks
    // the group up by name. Erasing first would leave their entries in the bar with no group
    // behind them.
    for (const auto& menu : it->menus)
      if (menu.onMenuBar) host().removeFromMenuBar(it->name, menu.name);
    note(L"unload " + it->name);
    groups.erase(it);
    host().store();
  }
};

namespace {

// Makes an object of class Made and hands it out as interface I. The out pointer is tested before
// the object is made, so a null one costs no allocation.
template <class I, class Made, class... Args>
HRESULT handOut(I** out, Args&&... args) {
  if (!out) return E_POINTER;
  *out = new Made(std::forward<Args>(args)...);
  return S_OK;
}

// Stands for one pop-up menu by its group's name and its own. If the group is unloaded the calls
// answer E_FAIL; if a group of that name with that menu is loaded later, the same object works
// again.
class PopupMenuObject : public Object<IAcadPopupMenu> {
 public:
  PopupMenuObject(std::wstring group, std::wstring name) : group_(std::move(group)), name_(std::move(name)) {}
  HRESULT get_Name(BSTR* name) override { return menu() ? putText(name, name_) : E_FAIL; }
  HRESULT get_OnMenuBar(VARIANT_BOOL* onMenuBar) override {
    const HostApplication::PopupMenu* found = menu();
    if (!found) return E_FAIL;
    if (!onMenuBar) return E_POINTER;
    *onMenuBar = found->onMenuBar ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

 private:
  HostApplication::PopupMenu* menu() {
    HostApplication::MenuGroup* group = MenuAccess::group(group_);
    if (!group) return nullptr;
    // An exact comparison is enough here, since Item passes on the name as the group spells it and
    // not as the caller typed it.
    auto it = std::find_if(group->menus.begin(), group->menus.end(), [&](const auto& m) { return m.name == name_; });
    return it == group->menus.end() ? nullptr : &*it;
  }
  std::wstring group_, name_;
};

class PopupMenusObject : public Object<IAcadPopupMenus> {
 public:
  explicit PopupMenusObject(std::wstring group) : group_(std::move(group)) {}
  HRESULT get_Count(LONG* count) override {
    HostApplication::MenuGroup* group = MenuAccess::group(group_);
    if (!group) return E_FAIL;
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(group->menus.size());
    return S_OK;
  }
  // The group is looked up before the out pointer is tested, so after an unload the answer is
  // E_FAIL even for a null pointer. An index that matches no menu gives E_INVALIDARG.
  HRESULT Item(VARIANT index, IAcadPopupMenu** menu) override {
    HostApplication::MenuGroup* group = MenuAccess::group(group_);
    if (!group) return E_FAIL;
    if (!menu) return E_POINTER;
    const HostApplication::PopupMenu* found = find(*group, index);
    if (!found) return E_INVALIDARG;
    return handOut<IAcadPopupMenu, PopupMenuObject>(menu, group->name, found->name);
  }
  HRESULT InsertMenuInMenuBar(BSTR menuName, VARIANT index) override {
    HostApplication::MenuGroup* group = MenuAccess::group(group_);
    if (!group) return E_FAIL;
    const LONG position = positionOf(index);
    if (position < 0) return E_INVALIDARG;
    switch (HostApplication::instance().insertIntoMenuBar(group->name, fromBstr(menuName), position)) {
      case HostApplication::MenuBarChange::kDone: return S_OK;
      case HostApplication::MenuBarChange::kNoSuchMenu: return E_INVALIDARG;
      // This is kRefused: the menu is in the bar already, and a second insertion neither moves nor
      // repeats it.
      default: return E_FAIL;
    }
  }

 private:
  static const HostApplication::PopupMenu* find(const HostApplication::MenuGroup& group, const VARIANT& index) {
    if (index.vt == VT_BSTR) {
      const std::wstring name = fromBstr(index.bstrVal);
      for (const auto& menu : group.menus)
        if (equalNoCase(menu.name, name)) return &menu;
      return nullptr;
    }
    const LONG position = positionOf(index);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge number. With 3
    // menus, positions 0 to 2 are found, and 3 or -1 gives null.
    return position >= 0 && static_cast<size_t>(position) < group.menus.size() ? &group.menus[position] : nullptr;
  }
  std::wstring group_;
};

// Holds the group's name, not the group, so each call sees the current state. After Unload the
// lookup fails and the methods answer E_FAIL, until a group of the same name is loaded again.
class MenuGroupObject : public Object<IAcadMenuGroup> {
 public:
  explicit MenuGroupObject(std::wstring name) : name_(std::move(name)) {}
  HRESULT get_Name(BSTR* name) override {
    HostApplication::MenuGroup* group = MenuAccess::group(name_);
    return group ? putText(name, group->name) : E_FAIL;
  }
  HRESULT get_MenuFileName(BSTR* fileName) override {
    HostApplication::MenuGroup* group = MenuAccess::group(name_);
    return group ? putText(fileName, group->fileName) : E_FAIL;
  }
  HRESULT get_Menus(IAcadPopupMenus** menus) override {
    if (!MenuAccess::group(name_)) return E_FAIL;
    return handOut<IAcadPopupMenus, PopupMenusObject>(menus, name_);
  }
  HRESULT Unload() override {
    // unload() itself passes silently over an unknown name, so this test is what makes a second
    // Unload answer E_FAIL.
    if (!MenuAccess::group(name_)) return E_FAIL;
    MenuAccess::unload(name_);
    return S_OK;
  }

 private:
  std::wstring name_;
};

class MenuGroupsObject : public Object<IAcadMenuGroups> {
 public:
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(MenuAccess::groups().size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, IAcadMenuGroup** group) override {
    if (!group) return E_POINTER;
    const auto& groups = MenuAccess::groups();
    const HostApplication::MenuGroup* found = nullptr;
    if (index.vt == VT_BSTR) {
      found = MenuAccess::group(fromBstr(index.bstrVal));
    } else {
      const LONG position = positionOf(index);
      if (position >= 0 && static_cast<size_t>(position) < groups.size()) found = &groups[position];
    }
    if (!found) return E_INVALIDARG;
    // The new object gets a copy of the name, as found points into the vector and may not outlive
    // this call.
    return handOut<IAcadMenuGroup, MenuGroupObject>(group, found->name);
  }
  HRESULT Load(BSTR menuFileName, VARIANT baseMenu, IAcadMenuGroup** group) override {
    // BaseMenu is a VT_BOOL, or left out (VT_EMPTY, or VT_ERROR as a
    // missing argument arrives).
    if (baseMenu.vt != VT_BOOL && baseMenu.vt != VT_EMPTY && baseMenu.vt != VT_ERROR) return E_INVALIDARG;
    const bool base = baseMenu.vt == VT_BOOL && baseMenu.boolVal != VARIANT_FALSE;
    HostApplication::MenuGroup loaded;
    const std::wstring fileName = fromBstr(menuFileName);
    // A reference to the host's own text, so every reason written below is what menuLoadFailure()
    // shows. An argument of the wrong type has returned before this and leaves the earlier text in
    // place.
    std::wstring& failure = MenuAccess::loadFailure();
    failure.clear();
    if (fileName.empty())
      failure = L"no menu file named";
    else if (readMenuFile(fileName, loaded, failure) && MenuAccess::group(loaded.name))
      failure = L"menu group " + loaded.name + L" is loaded already";
    // Nothing has been changed up to here: the file is read and its group name compared before any
    // group is unloaded, so a failed Load keeps the present menus. The comparison covers a base
    // menu too, so its file is refused if its group is loaded, although the other groups would be
    // unloaded next.
    if (!failure.empty()) return E_FAIL;
    if (base)
      while (!MenuAccess::groups().empty()) MenuAccess::unload(MenuAccess::groups().front().name);
    // A base menu gets partial = false, which makes store() leave its file out of the stored list.
    loaded.partial = !base;
    MenuAccess::note(L"load " + fileName);
    MenuAccess::groups().push_back(loaded);
    MenuAccess::host().store();
    // The out pointer is optional here, unlike in Item: with a null one the group is still loaded
    // and the answer is S_OK.
    return group ? handOut<IAcadMenuGroup, MenuGroupObject>(group, loaded.name) : S_OK;
  }
};

// Keeps no values of its own, so all objects of this class read and write the same preferences.
// Each put also adds an entry to the writes list, even when the value stays the same.
class FilesObject : public Object<IAcadPreferencesFiles> {
 public:
  HRESULT get_TempFilePath(BSTR* path) override { return putText(path, prefs().tempFilePath); }
  HRESULT put_TempFilePath(BSTR path) override { return put(L"TempFilePath", prefs().tempFilePath, path); }
  HRESULT get_TemplateDwgPath(BSTR* path) override { return putText(path, prefs().templateDwgPath); }
  HRESULT put_TemplateDwgPath(BSTR path) override { return put(L"TemplateDwgPath", prefs().templateDwgPath, path); }
  HRESULT get_SupportPath(BSTR* path) override { return putText(path, prefs().supportPath); }
  HRESULT put_SupportPath(BSTR path) override { return put(L"SupportPath", prefs().supportPath, path); }
  HRESULT get_QNewTemplateFile(BSTR* file) override { return putText(file, prefs().qnewTemplateFile); }
  HRESULT put_QNewTemplateFile(BSTR file) override { return put(L"QNewTemplateFile", prefs().qnewTemplateFile, file); }

 private:
  static HostApplication::Preferences& prefs() { return HostApplication::instance().preferences(); }
  // The value is a reference to the preference's field, so the assignment changes the host's state
  // directly; the name serves only the entry in writes.
  static HRESULT put(const wchar_t* name, std::wstring& value, BSTR text) {
    value = fromBstr(text);
    prefs().writes.push_back({name, value});
    return S_OK;
  }
};

class OpenSaveObject : public Object<IAcadPreferencesOpenSave> {
 public:
  HRESULT get_SaveAsType(AcSaveAsType* type) override {
    if (!type) return E_POINTER;
    *type = HostApplication::instance().preferences().saveAsType;
    return S_OK;
  }
  HRESULT put_SaveAsType(AcSaveAsType type) override {
    HostApplication::instance().preferences().saveAsType = type;
    return S_OK;
  }
};

class PreferencesObject : public Object<IAcadPreferences> {
 public:
  HRESULT get_Files(IAcadPreferencesFiles** files) override {
    return handOut<IAcadPreferencesFiles, FilesObject>(files);
  }
  HRESULT get_OpenSave(IAcadPreferencesOpenSave** openSave) override {
    return handOut<IAcadPreferencesOpenSave, OpenSaveObject>(openSave);
  }
};

class ApplicationObject : public Object<IAcadApplication> {
 public:
  HRESULT get_Preferences(IAcadPreferences** preferences) override {
    return handOut<IAcadPreferences, PreferencesObject>(preferences);
  }
  HRESULT get_MenuGroups(IAcadMenuGroups** groups) override {
    return handOut<IAcadMenuGroups, MenuGroupsObject>(groups);
  }
  HRESULT GetInterfaceObject(BSTR progId, IDispatch** object) override {
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // is valid throughout the call.
    return GetAutomationObject(fromBstr(progId).c_str(), object);
  }
};

std::wstring defaultTempPath() {
  wchar_t buffer[win::MAX_PATH] = {};
  const win::DWORD length = win::GetTempPathW(win::MAX_PATH, buffer);
  // GetTempPathW gives 0 on failure and the size it needs when the buffer is too small, so only a
  // length between those bounds means that the buffer holds a path.
  return length > 0 && length < win::MAX_PATH ? std::wstring(buffer, length) : std::wstring(L"/tmp/");
}

}  // namespace

HostApplication::HostApplication() {
  // The values go by position and must follow the order of the fields in Preferences. reset()
  // repeats this list, so a changed default has to be changed in both places.
  preferences_ = Preferences{defaultTempPath(), L"/tmp/qor-local/Template/", L"/tmp/qor-local/Support", L"",
                             acNative, {}};
}

HostApplication& HostApplication::instance() {
  static auto* host = new HostApplication;  // for the process: see Automation.cpp
  return *host;
}

IAcadApplication* HostApplication::application() {
  // Made at the first request and kept, so later calls return the same object.
  if (!application_) application_ = new ApplicationObject;
  return application_;
}

HostApplication::MenuBarChange HostApplication::insertIntoMenuBar(const std::wstring& groupName,
                                                                 const std::wstring& menuName, size_t position) {
  MenuGroup* group = MenuAccess::group(groupName);
  if (!group) return MenuBarChange::kNoSuchMenu;
  auto it = std::find_if(group->menus.begin(), group->menus.end(),
                         [&](const auto& m) { return equalNoCase(m.name, menuName); });
  if (it == group->menus.end()) return MenuBarChange::kNoSuchMenu;
  if (it->onMenuBar) return MenuBarChange::kRefused;
  // A position beyond the end is cut down to the end: with 3 menus in the bar, 7 becomes 3 and the
  // menu is appended.
  const size_t at = std::min(position, menuBar_.size());
  menuBar_.insert(menuBar_.begin() + static_cast<std::ptrdiff_t>(at), it->name);
  // menuBar_ and menuBarGroups_ run in parallel: entry i of one belongs to entry i of the other.
  // Both are changed at the same index, here and in removeFromMenuBar, or store() would pair menus
  // with the wrong groups.
  menuBarGroups_.insert(menuBarGroups_.begin() + static_cast<std::ptrdiff_t>(at), group->name);
  it->onMenuBar = true;
  MenuAccess::note(L"insert " + it->name);
  store();
  return MenuBarChange::kDone;
}

HostApplication::MenuBarChange HostApplication::removeFromMenuBar(const std::wstring& groupName,
                                                                 const std::wstring& menuName) {
  MenuGroup* group = MenuAccess::group(groupName);
  if (!group) return MenuBarChange::kNoSuchMenu;
  auto it = std::find_if(group->menus.begin(), group->menus.end(),
                         [&](const auto& m) { return equalNoCase(m.name, menuName); });
  if (it == group->menus.end()) return MenuBarChange::kNoSuchMenu;
  if (!it->onMenuBar) return MenuBarChange::kRefused;
  // Both names are compared because two groups may each have a menu of the same name in the bar.
  // Exact comparison works since insertion stored the group's own spelling, not the caller's.
  for (size_t i = 0; i < menuBar_.size(); ++i)
    if (menuBar_[i] == it->name && menuBarGroups_[i] == group->name) {
      menuBar_.erase(menuBar_.begin() + static_cast<std::ptrdiff_t>(i));
      menuBarGroups_.erase(menuBarGroups_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  it->onMenuBar = false;
  store();
  return MenuBarChange::kDone;
}

namespace {

// Two string lists lie under this key: "Partial" with the menu files and "MenuBar" with entries of
// the form group.menu.
constexpr wchar_t kStoreKey[] = L"Software\\cadhost\\MenuGroups";

// Every item ends with a null character and one more ends the list: "a" and "b" become a, null, b,
// null, null, which is 5 characters. An empty item would read as the end of the list, so items
// must not be empty.
void writeList(win::HKEY key, const wchar_t* name, const std::vector<std::wstring>& items) {
  std::wstring data;
  for (const std::wstring& item : items) data += item + L'\0';
  data += L'\0';
  win::RegSetValueExW(key, name, 0, win::REG_MULTI_SZ, reinterpret_cast<const win::BYTE*>(data.data()),
                      static_cast<win::DWORD>(data.size() * sizeof(wchar_t)));
}

std::vector<std::wstring> readList(win::HKEY key, const wchar_t* name) {
  win::DWORD type = 0, bytes = 0;
  if (win::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != win::ERROR_SUCCESS ||
      type != win::REG_MULTI_SZ)
    return {};
  // One character more than was stored, filled with null, so that a list stored without its last
  // null characters still ends for the loop below.
  std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
  if (win::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<win::BYTE*>(data.data()), &bytes) !=
      win::ERROR_SUCCESS)
    return {};
  std::vector<std::wstring> items;
  // With a, null, b, null, null the items start at 0 and 2; at 4 a null stands where an item would
  // start, and the loop ends.
  for (size_t at = 0; at < data.size() && data[at] != L'\0';) {
    const size_t end = data.find(L'\0', at);
    items.push_back(data.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

}  // namespace

void HostApplication::store() const {
  std::vector<std::wstring> files, bar;
  for (const MenuGroup& group : groups_)
    if (group.partial) files.push_back(group.fileName);
  for (size_t i = 0; i < menuBar_.size(); ++i) bar.push_back(menuBarGroups_[i] + L"." + menuBar_[i]);
  // The key stays null unless the open call below succeeds, which is tried only when both lists
  // are empty. An existing store is then overwritten with empty lists, so that old entries do not
  // come back at the next start.
  win::HKEY key = nullptr;
  // Nothing to keep and no store yet: the store is not made for it.
  if (files.empty() && bar.empty() &&
      win::RegOpenKeyExW(win::HKEY_CURRENT_USER, kStoreKey, 0, win::KEY_SET_VALUE, &key) != win::ERROR_SUCCESS)
    return;
  // RegCreateKeyExW opens the key if it exists and makes it otherwise, so this one call serves the
  // first store and the later ones.
  if (!key && win::RegCreateKeyExW(win::HKEY_CURRENT_USER, kStoreKey, 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                                   win::KEY_SET_VALUE, nullptr, &key, nullptr) != win::ERROR_SUCCESS)
    return;
  writeList(key, L"Partial", files);
  writeList(key, L"MenuBar", bar);
  win::RegCloseKey(key);
}

void HostApplication::restoreMenuGroups() {
  win::HKEY key = nullptr;
  if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, kStoreKey, 0, win::KEY_QUERY_VALUE, &key) != win::ERROR_SUCCESS)
    return;
  // Both lists are read in full before anything is restored, because each insertIntoMenuBar calls
  // store() and overwrites them with what has come back so far.
  const std::vector<std::wstring> files = readList(key, L"Partial"), bar = readList(key, L"MenuBar");
  win::RegCloseKey(key);
  for (const std::wstring& file : files) {
    MenuGroup group;
    std::wstring failure;
    if (!readMenuFile(file, group, failure) || MenuAccess::group(group.name)) continue;
    groups_.push_back(group);
  }
  for (const std::wstring& entry : bar) {
    // The group's name cannot hold the ".", the menu's may.
    const size_t dot = entry.find(L'.');
    // "TOOLS.Draw.More" splits at the first dot into group "TOOLS" and menu "Draw.More". Appending
    // each entry keeps the stored order. One whose group or menu did not come back is passed over,
    // as the result is not looked at.
    if (dot != std::wstring::npos) insertIntoMenuBar(entry.substr(0, dot), entry.substr(dot + 1), menuBar_.size());
  }
  // The insertions above were noted as if a caller had made them; clearing lets the list start
  // with the first change after the restore.
  journal_.clear();
  // Writes back what was really restored, so files that could not be read and entries without a
  // menu drop out of the store.
  store();
}

void HostApplication::reset() {
  loadFailure_.clear();
  preferences_ = Preferences{defaultTempPath(), L"/tmp/qor-local/Template/", L"/tmp/qor-local/Support", L"",
                             acNative, {}};
  groups_.clear();
  menuBar_.clear();
  menuBarGroups_.clear();
  journal_.clear();
  // Comes after the clearing, so that store() sees empty lists and empties an existing key.
  store();
}

}  // namespace com
