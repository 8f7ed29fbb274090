#include "commands/MenuGroups.h"

#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "platform/acad/HostWindows.h"
#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"
#include "platform/win/FileOperations.h"
#include "platform/win/Files.h"

namespace {

// Set while the group of a refreshed copy is unloaded: that unload's own
// menu-file search must not try the same refresh again, which would recurse
// without end when the copy cannot be written.
bool refreshUnloading = false;

qorString groupNameOf(int kind) { return _GetModulCode(static_cast<TqorModul>(kind), true); }

bool fileExists(const qorString& path) { return win::PathFileExistsW(path) != 0; }

bool endsWithCuix(const qorString& path) {
  const int length = path.GetLength();
  return length >= 5 && path.Mid(length - 5).CompareNoCase(L".cuix") == 0;
}

// Asked with the wide path: a folder name beyond Windows-1252 has no narrow
// form, and its copy would never be found newer or older.
bool lastWriteTime(const qorString& path, win::FILETIME& time) {
  win::WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!win::GetFileAttributesExW(path.GetWide(), win::GetFileExInfoStandard, &data)) return false;
  time = data.ftLastWriteTime;
  return true;
}

void reportMissing(const wchar_t* caller, const qorString& path) {
  qorString text;
  text.Format(L"%s: cui: File not found! (%s)", caller, path.GetWide());
  _PrintMessage(text);
}

// The menu file of the group: that of the "_C" name, else that of the name.
bool findMenuFile(const qorString& groupName, qorString& file) {
  return qor_GetExistCuiFile(groupName + L"_C", file) || qor_GetExistCuiFile(groupName, file);
}

// COM is initialised for the thread for the span of one operation; declared
// before any interface it guards, so that those are released first.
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
  mfc::CWinApp* host = acad::acedGetAcadWinApp();
  if (!host) return {};
  com::ComPtr<com::IDispatch> dispatch(host->GetIDispatch(win::TRUE), false);
  com::ComPtr<com::IAcadApplication> application(dispatch.get());
  com::ComPtr<com::IAcadMenuGroups> groups;
  if (!application || com::FAILED(application->get_MenuGroups(&groups))) return {};
  return groups;
}

// An index of the automation's collections: VT_INT or VT_I4, as each member
// takes it.
com::VARIANT indexOf(com::VARTYPE type, com::LONG index) {
  com::VARIANT value;
  value.vt = type;
  if (type == com::VT_INT)
    value.intVal = index;
  else
    value.lVal = index;
  return value;
}

// The collection's item at the index with its name; false when either
// cannot be had.
template <class Collection, class Item>
bool namedItem(Collection* collection, const com::VARIANT& index, com::ComPtr<Item>& item, qorString& name) {
  com::BSTR text = nullptr;
  if (com::FAILED(collection->Item(index, &item)) || !item || com::FAILED(item->get_Name(&text))) return false;
  name = com::fromBstr(text).c_str();
  com::SysFreeString(text);
  return true;
}

// Puts every pop-up menu of the group into the menu bar at 99, behind the
// others; false when one cannot be inserted, the rest are inserted all the same.
bool insertMenus(com::IAcadMenuGroup* group) {
  com::ComPtr<com::IAcadPopupMenus> menus;
  com::LONG count = 0;
  if (com::FAILED(group->get_Menus(&menus)) || !menus || com::FAILED(menus->get_Count(&count))) return true;
  bool inserted = true;
  for (com::LONG index = 0; index < count; ++index) {
    com::ComPtr<com::IAcadPopupMenu> menu;
    qorString name;
    if (!namedItem(menus.get(), indexOf(com::VT_I4, index), menu, name)) continue;
    com::BSTR menuName = com::toBstr(name.GetWideText());
    if (com::FAILED(menus->InsertMenuInMenuBar(menuName, indexOf(com::VT_INT, 99)))) inserted = false;
    com::SysFreeString(menuName);
  }
  return inserted;
}

}  // namespace

bool _FindCuiFile(const qorString& path, qorString& file) {
  file.Empty();
  if (path.IsEmpty()) return false;
  for (const wchar_t* extension : {L".cuix", L".cui"}) {
    const qorString candidate = path + extension;
    if (fileExists(candidate)) {
      file = candidate;
      return true;
    }
  }
  return false;
}

bool _CopyCuiFile(const qorString& fileName, const qorString& source, const qorString& target, bool overwrite) {
  if (fileName.IsEmpty() || source.IsEmpty() || target.IsEmpty()) return false;
  const qorString from = _AddBackslash(source) + fileName, to = _AddBackslash(target) + fileName;
  if (!_PathIsDirectory(source) || !fileExists(from)) return false;
  if (!overwrite && fileExists(to)) return false;
  return win::CopyFileW(from.GetWide(), to.GetWide(), overwrite ? win::FALSE : win::TRUE) == 1;
}

bool qor_UpdateCuiFile(const qorString& baseName, qorString& file) {
  if (baseName.IsEmpty() || file.IsEmpty() || refreshUnloading) return true;
  qorString shipped;
  if (!_FindCuiFile(_GetCommonFilesDir() + baseName, shipped)) {
    reportMissing(L"qor_UpdateCuiFile", _GetCommonFilesDir() + baseName);
    return true;
  }
  const bool shippedCuix = endsWithCuix(shipped), copyCuix = endsWithCuix(file);
  const qorString target = shippedCuix == copyCuix ? file : _ReplaceFileExtension(file, shippedCuix ? L".cuix" : L".cui");
  const qorString other = _ReplaceFileExtension(file, shippedCuix ? L".cui" : L".cuix");
  win::FILETIME shippedTime, copyTime;
  if (!fileExists(target) || !lastWriteTime(shipped, shippedTime) || !lastWriteTime(target, copyTime) ||
      win::CompareFileTime(&shippedTime, &copyTime) != 1)
    return true;

  // The new copy is written beside the old one and renamed over it, so that a
  // failed copy leaves the user's copy in use; the copy of the other
  // extension goes only once the new one is there.
  file = target;
  const qorString part = target + L".part";
  bool copied = win::CopyFileW(shipped.GetWide(), part.GetWide(), win::FALSE) != 0;
  if (copied && !win::MoveFileExW(part.GetWide(), target.GetWide(), win::MOVEFILE_REPLACE_EXISTING)) {
    win::DeleteFileW(part.GetWide());
    copied = false;
  }
  if (copied) {
    if (fileExists(other)) win::DeleteFileW(other.GetWide());
  } else {
    qorString text;
    text.Format(L"%s: cui: File not copied! (%s)", L"qor_UpdateCuiFile", shipped.GetWide());
    _PrintMessage(text);
  }
  refreshUnloading = true;
  _UnloadMenuGroup(baseName);
  refreshUnloading = false;
  return true;
}

bool qor_GetExistCuiFile(const qorString& baseName, qorString& file) {
  file.Empty();
  const qorString user = _AddBackslash(_GetCuiDir());
  const qorString shippedFolder = _GetCommonFilesDir();
  if (user.IsEmpty() || !_PathIsDirectory(user)) {
    if (_FindCuiFile(shippedFolder + baseName, file)) return true;
    reportMissing(L"qor_GetExistCuiFile", shippedFolder + baseName);
    return false;
  }
  if (_FindCuiFile(user + baseName, file)) return qor_UpdateCuiFile(baseName, file);
  qorString shipped;
  if (!_FindCuiFile(shippedFolder + baseName, shipped)) return false;
  const qorString fileName = _GetFileName(shipped, true);
  if (_CopyCuiFile(fileName, shippedFolder, user, false)) {
    file = user + fileName;
    _UnloadMenuGroup(baseName);
  } else {
    file = shipped;
  }
  return true;
}

bool _FindMenuGroup(com::IAcadMenuGroups* groups, const qorString& name, com::ComPtr<com::IAcadMenuGroup>& group) {
  group.Release();
  com::LONG count = 0;
  if (!groups || com::FAILED(groups->get_Count(&count))) return false;
  for (com::LONG index = 0; index < count; ++index) {
    com::ComPtr<com::IAcadMenuGroup> candidate;
    qorString groupName;
    if (!namedItem(groups, indexOf(com::VT_INT, index), candidate, groupName)) continue;
    if (groupName.CompareNoCase(name) == 0) {
      group = candidate;
      return true;
    }
  }
  return false;
}

bool _LoadMenuGroup(const qorString& groupName) {
  qorString file;
  if (!findMenuFile(groupName, file)) return false;
  const ComScope scope;
  if (!scope.Ok()) return false;
  com::ComPtr<com::IAcadMenuGroups> groups = hostMenuGroups();
  if (!groups) return false;
  com::ComPtr<com::IAcadMenuGroup> group;
  if (_FindMenuGroup(groups.get(), groupName, group)) return true;
  com::VARIANT baseMenu;
  baseMenu.vt = com::VT_BOOL;
  baseMenu.boolVal = com::VARIANT_FALSE;
  com::BSTR fileName = com::toBstr(file.GetWideText());
  com::ComPtr<com::IAcadMenuGroup> loaded;
  OV_ACAD_Ribbon::BeginRibbonLockInvisible();
  groups->Load(fileName, baseMenu, &loaded);
  OV_ACAD_Ribbon::EndRibbonLockInvisible();
  com::SysFreeString(fileName);
  // A file whose group has another name stays loaded under that name.
  if (!_FindMenuGroup(groups.get(), groupName, group)) return false;
  return insertMenus(group.get());
}

bool _UnloadMenuGroup(const qorString& groupName) {
  qorString file;
  if (!findMenuFile(groupName, file)) return false;
  const ComScope scope;
  if (!scope.Ok()) return false;
  com::ComPtr<com::IAcadMenuGroups> groups = hostMenuGroups();
  if (!groups) return false;
  com::ComPtr<com::IAcadMenuGroup> group;
  if (!_FindMenuGroup(groups.get(), groupName, group)) return false;
  OV_ACAD_Ribbon::BeginRibbonLockInvisible();
  const bool unloaded = com::SUCCEEDED(group->Unload());
  OV_ACAD_Ribbon::EndRibbonLockInvisible();
  return unloaded;
}

bool _IsMenuGroupLoaded(const qorString& groupName) {
  qorString file;
  if (!findMenuFile(groupName, file)) return false;
  const ComScope scope;
  if (!scope.Ok()) return false;
  com::ComPtr<com::IAcadMenuGroups> groups = hostMenuGroups();
  com::ComPtr<com::IAcadMenuGroup> group;
  return groups && _FindMenuGroup(groups.get(), groupName, group);
}

bool _LoadModulMenuGroup(int kind) { return _LoadMenuGroup(groupNameOf(kind)); }
bool _UnloadModulMenuGroup(int kind) { return _UnloadMenuGroup(groupNameOf(kind)); }
bool _IsModulMenuGroupLoaded(int kind) { return _IsMenuGroupLoaded(groupNameOf(kind)); }
