#include "commands/MenuGroups.h"

#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "platform/acad/HostWindows.h"
#include "platform/com/HostApplication.h"
#include "platform/win/Files.h"

namespace {

// The menu file of the group: the "_C" variant first, in the user's folder
// before the shipped one. Empty when there is none.
qorString findMenuFile(const qorString& groupName) {
  const qorString folders[] = {_GetCuiDir(), _GetCommonFilesDir()};
  qorString file;
  for (const qorString& base : {groupName + L"_C", groupName})
    for (const qorString& folder : folders)
      if (!folder.IsEmpty() && _FindCuiFile(folder + base, file)) return file;
  return qorString();
}

// COM is initialised for the thread for the span of one operation.
class ComScope {
 public:
  ComScope() : ok_(com::SUCCEEDED(com::CoInitialize(nullptr))) {}
  ~ComScope() {
    if (ok_) com::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

// The host's loaded menu groups; empty when the host has no application
// object or refuses them.
com::ComPtr<com::IAcadMenuGroups> hostMenuGroups() {
  com::ComPtr<com::IDispatch> dispatch(acad::acedGetAcadWinApp()->GetIDispatch(win::TRUE), false);
  com::ComPtr<com::IAcadApplication> application(dispatch.get());
  com::ComPtr<com::IAcadMenuGroups> groups;
  if (!application || com::FAILED(application->get_MenuGroups(&groups))) return {};
  return groups;
}

qorString textOf(com::BSTR text) {
  const qorString result = com::fromBstr(text).c_str();
  com::SysFreeString(text);
  return result;
}

// The first loaded group whose name equals the given one without regard to case.
com::ComPtr<com::IAcadMenuGroup> findMenuGroup(com::IAcadMenuGroups* groups, const qorString& name) {
  com::LONG count = 0;
  if (com::FAILED(groups->get_Count(&count))) return {};
  for (com::LONG index = 0; index < count; ++index) {
    com::VARIANT item;
    item.vt = com::VT_INT;
    item.intVal = index;
    com::ComPtr<com::IAcadMenuGroup> group;
    com::BSTR groupName = nullptr;
    if (com::FAILED(groups->Item(item, &group)) || !group || com::FAILED(group->get_Name(&groupName))) continue;
    if (textOf(groupName).CompareNoCase(name) == 0) return group;
  }
  return {};
}

// Puts every pop-up menu of the group into the menu bar, behind the others.
bool insertMenus(com::IAcadMenuGroup* group) {
  com::ComPtr<com::IAcadPopupMenus> menus;
  com::LONG count = 0;
  if (com::FAILED(group->get_Menus(&menus)) || !menus || com::FAILED(menus->get_Count(&count))) return true;
  bool inserted = true;
  for (com::LONG index = 0; index < count; ++index) {
    com::VARIANT item;
    item.vt = com::VT_I4;
    item.lVal = index;
    com::ComPtr<com::IAcadPopupMenu> menu;
    com::BSTR name = nullptr;
    if (com::FAILED(menus->Item(item, &menu)) || !menu || com::FAILED(menu->get_Name(&name))) continue;
    com::VARIANT position;
    position.vt = com::VT_INT;
    position.intVal = 99;
    if (com::FAILED(menus->InsertMenuInMenuBar(name, position))) inserted = false;
    com::SysFreeString(name);
  }
  return inserted;
}

qorString groupNameOf(int kind) { return _GetModulCode(static_cast<TqorModul>(kind), true); }

}  // namespace

bool _FindCuiFile(const qorString& path, qorString& file) {
  file.Empty();
  if (path.IsEmpty()) return false;
  for (const wchar_t* extension : {L".cuix", L".cui"}) {
    const qorString candidate = path + extension;
    if (win::PathFileExistsW(candidate)) {
      file = candidate;
      return true;
    }
  }
  return false;
}

bool _LoadMenuGroup(const qorString& groupName) {
  const qorString file = findMenuFile(groupName);
  if (file.IsEmpty()) return false;
  const ComScope scope;
  if (!scope.Ok()) return false;
  com::ComPtr<com::IAcadMenuGroups> groups = hostMenuGroups();
  if (!groups) return false;
  if (findMenuGroup(groups.get(), groupName)) return true;
  com::VARIANT baseMenu;
  baseMenu.vt = com::VT_BOOL;
  baseMenu.boolVal = com::VARIANT_FALSE;
  com::BSTR fileName = com::toBstr(file.GetWideText());
  com::ComPtr<com::IAcadMenuGroup> loaded;
  groups->Load(fileName, baseMenu, &loaded);
  com::SysFreeString(fileName);
  // A file whose group has another name stays loaded under that name.
  com::ComPtr<com::IAcadMenuGroup> group = findMenuGroup(groups.get(), groupName);
  return group && insertMenus(group.get());
}

bool _UnloadMenuGroup(const qorString& groupName) {
  if (findMenuFile(groupName).IsEmpty()) return false;
  const ComScope scope;
  if (!scope.Ok()) return false;
  com::ComPtr<com::IAcadMenuGroups> groups = hostMenuGroups();
  if (!groups) return false;
  com::ComPtr<com::IAcadMenuGroup> group = findMenuGroup(groups.get(), groupName);
  return group && com::SUCCEEDED(group->Unload());
}

bool _IsMenuGroupLoaded(const qorString& groupName) {
  if (findMenuFile(groupName).IsEmpty()) return false;
  const ComScope scope;
  if (!scope.Ok()) return false;
  com::ComPtr<com::IAcadMenuGroups> groups = hostMenuGroups();
  return groups && findMenuGroup(groups.get(), groupName);
}

bool _LoadModulMenuGroup(int kind) { return _LoadMenuGroup(groupNameOf(kind)); }
bool _UnloadModulMenuGroup(int kind) { return _UnloadMenuGroup(groupNameOf(kind)); }
bool _IsModulMenuGroupLoaded(int kind) { return _IsMenuGroupLoaded(groupNameOf(kind)); }
