#include "platform/com/HostApplication.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <string_view>

#include "platform/com/Automation.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/Journal.h"

namespace com {

namespace {

bool equalNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
         });
}

HRESULT putText(BSTR* out, const std::wstring& text) {
  if (!out) return E_POINTER;
  *out = toBstr(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A position from a VARIANT index, or -1 when it is no number.
LONG positionOf(const VARIANT& index) {
  VARIANT number;
  if (FAILED(VariantChangeType(&number, &index, 0, VT_I4))) return -1;
  return number.lVal;
}

std::wstring trimmed(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L" \t\r");
  if (first == std::wstring_view::npos) return {};
  const size_t last = text.find_last_not_of(L" \t\r");
  return std::wstring(text.substr(first, last - first + 1));
}

// Reads the group of a menu file (see the header); false when the file cannot
// be read.
bool readMenuFile(const std::wstring& fileName, HostApplication::MenuGroup& group) {
  std::ifstream file(win::linuxPath(fileName), std::ios::binary);
  if (!file) return false;
  group.fileName = fileName;
  const size_t slash = fileName.find_last_of(L"/\\");
  std::wstring base = fileName.substr(slash == std::wstring::npos ? 0 : slash + 1);
  group.name = base.substr(0, base.find(L'.'));
  std::string raw;
  bool inPopup = false;
  while (std::getline(file, raw)) {
    const std::wstring line = trimmed(win::WideFromAnsi(raw));
    if (line.rfind(L"***MENUGROUP=", 0) == 0) {
      group.name = trimmed(line.substr(13));
    } else if (line.rfind(L"***", 0) == 0) {
      inPopup = line.rfind(L"***POP", 0) == 0;
    } else if (inPopup && line.rfind(L"**", 0) != 0 && line.rfind(L"//", 0) != 0) {
      const size_t open = line.find(L'['), close = line.find(L']', open);
      if (open != std::wstring::npos && close != std::wstring::npos) {
        group.menus.push_back({line.substr(open + 1, close - open - 1), false});
        inPopup = false;
      }
    }
  }
  return true;
}

}  // namespace

// Every automation object reaches the state through here.
class MenuAccess {
 public:
  static HostApplication& host() { return HostApplication::instance(); }
  static HostApplication::MenuGroup* group(const std::wstring& name) {
    auto& groups = host().groups_;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return equalNoCase(g.name, name); });
    return it == groups.end() ? nullptr : &*it;
  }
  static std::vector<HostApplication::MenuGroup>& groups() { return host().groups_; }
  static std::vector<std::wstring>& menuBar() { return host().menuBar_; }
  static void note(const std::wstring& entry) {
    host().journal_.push_back(entry);
    win::Journal::note(L"menu " + entry);
  }
  static void unload(const std::wstring& name) {
    auto& groups = host().groups_;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return equalNoCase(g.name, name); });
    if (it == groups.end()) return;
    for (const auto& menu : it->menus) {
      auto& bar = host().menuBar_;
      if (menu.onMenuBar) bar.erase(std::find(bar.begin(), bar.end(), menu.name));
    }
    note(L"unload " + it->name);
    groups.erase(it);
  }
};

namespace {

template <class I, class Made, class... Args>
HRESULT handOut(I** out, Args&&... args) {
  if (!out) return E_POINTER;
  *out = new Made(std::forward<Args>(args)...);
  return S_OK;
}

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
  HRESULT Item(VARIANT index, IAcadPopupMenu** menu) override {
    HostApplication::MenuGroup* group = MenuAccess::group(group_);
    if (!group) return E_FAIL;
    const HostApplication::PopupMenu* found = find(*group, index);
    if (!found) return E_INVALIDARG;
    return handOut<IAcadPopupMenu, PopupMenuObject>(menu, group->name, found->name);
  }
  HRESULT InsertMenuInMenuBar(BSTR menuName, VARIANT index) override {
    HostApplication::MenuGroup* group = MenuAccess::group(group_);
    if (!group) return E_FAIL;
    const std::wstring name = fromBstr(menuName);
    auto it = std::find_if(group->menus.begin(), group->menus.end(),
                           [&](const auto& m) { return equalNoCase(m.name, name); });
    if (it == group->menus.end()) return E_INVALIDARG;
    if (it->onMenuBar) return E_FAIL;
    auto& bar = MenuAccess::menuBar();
    const LONG position = positionOf(index);
    if (position < 0) return E_INVALIDARG;
    bar.insert(bar.begin() + std::min<size_t>(static_cast<size_t>(position), bar.size()), it->name);
    it->onMenuBar = true;
    MenuAccess::note(L"insert " + it->name);
    return S_OK;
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
    return position >= 0 && static_cast<size_t>(position) < group.menus.size() ? &group.menus[position] : nullptr;
  }
  std::wstring group_;
};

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
    const auto& groups = MenuAccess::groups();
    const HostApplication::MenuGroup* found = nullptr;
    if (index.vt == VT_BSTR) {
      found = MenuAccess::group(fromBstr(index.bstrVal));
    } else {
      const LONG position = positionOf(index);
      if (position >= 0 && static_cast<size_t>(position) < groups.size()) found = &groups[position];
    }
    if (!found) return E_INVALIDARG;
    return handOut<IAcadMenuGroup, MenuGroupObject>(group, found->name);
  }
  HRESULT Load(BSTR menuFileName, VARIANT baseMenu, IAcadMenuGroup** group) override {
    HostApplication::MenuGroup loaded;
    const std::wstring fileName = fromBstr(menuFileName);
    if (fileName.empty() || !readMenuFile(fileName, loaded)) return E_FAIL;
    if (MenuAccess::group(loaded.name)) return E_FAIL;
    VARIANT asBase;
    const bool base = baseMenu.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&asBase, &baseMenu, 0, VT_BOOL)) &&
                      asBase.boolVal != VARIANT_FALSE;
    if (base)
      while (!MenuAccess::groups().empty()) MenuAccess::unload(MenuAccess::groups().front().name);
    MenuAccess::note(L"load " + fileName);
    MenuAccess::groups().push_back(loaded);
    return group ? handOut<IAcadMenuGroup, MenuGroupObject>(group, loaded.name) : S_OK;
  }
};

class FilesObject : public Object<IAcadPreferencesFiles> {
 public:
  HRESULT get_TempFilePath(BSTR* path) override { return putText(path, prefs().tempFilePath); }
  HRESULT put_TempFilePath(BSTR path) override { return put(prefs().tempFilePath, path); }
  HRESULT get_TemplateDwgPath(BSTR* path) override { return putText(path, prefs().templateDwgPath); }
  HRESULT put_TemplateDwgPath(BSTR path) override { return put(prefs().templateDwgPath, path); }
  HRESULT get_SupportPath(BSTR* path) override { return putText(path, prefs().supportPath); }
  HRESULT put_SupportPath(BSTR path) override { return put(prefs().supportPath, path); }
  HRESULT get_QNewTemplateFile(BSTR* file) override { return putText(file, prefs().qnewTemplateFile); }
  HRESULT put_QNewTemplateFile(BSTR file) override { return put(prefs().qnewTemplateFile, file); }

 private:
  static HostApplication::Preferences& prefs() { return HostApplication::instance().preferences(); }
  static HRESULT put(std::wstring& value, BSTR text) {
    value = fromBstr(text);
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
    return GetAutomationObject(fromBstr(progId).c_str(), object);
  }
};

std::wstring defaultTempPath() {
  wchar_t buffer[win::MAX_PATH] = {};
  const win::DWORD length = win::GetTempPathW(win::MAX_PATH, buffer);
  return length > 0 && length < win::MAX_PATH ? std::wstring(buffer, length) : std::wstring(L"/tmp/");
}

}  // namespace

HostApplication::HostApplication() { reset(); }

HostApplication& HostApplication::instance() {
  static auto* host = new HostApplication;  // for the process: see Automation.cpp
  return *host;
}

IAcadApplication* HostApplication::application() {
  if (!application_) application_ = new ApplicationObject;
  return application_;
}

void HostApplication::reset() {
  preferences_ = Preferences{defaultTempPath(), L"/tmp/qor-local/Template/", L"/tmp/qor-local/Support", L"",
                             acNative};
  groups_.clear();
  menuBar_.clear();
  journal_.clear();
}

}  // namespace com
