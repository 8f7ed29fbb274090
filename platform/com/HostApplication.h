// The host's application object as its automation interface shows it: the
// preferences (files, open and save), the menu groups with their pop-up menus
// and the menu bar, and GetInterfaceObject (Automation.h).
//
// Menu files: the group's name and pop-up menus are read from the packed file
// (".cuix", a zip), its XML (".cui") or a menu source in text form
// (MenuFiles.h); a file that names no group loads as a group named after its
// file. The partial groups and the menu bar are kept in the registry store
// (HKEY_CURRENT_USER "Software\cadhost\MenuGroups"); the host program
// restores them at its start, as the host keeps partial menus from one run
// to the next.
#pragma once

#include <string>
#include <vector>

#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/Variant.h"

namespace com {

// The save formats of the open-and-save preferences.
enum AcSaveAsType : LONG {
  acR12_dxf = 1,
  acR13_dwg = 4,
  acR14_dwg = 8,
  ac2000_dwg = 12,
  ac2004_dwg = 24,
  ac2007_dwg = 36,
  ac2010_dwg = 48,
  ac2013_dwg = 60,
  ac2018_dwg = 64,
  acNative = 64,
};

struct IAcadPopupMenu : IDispatch {
  static constexpr IID kIid = {0x51E3B1A3, 0x6E3B, 0x4B02, {0x9C, 0x21, 0x6E, 0x3A, 0x77, 0x10, 0x40, 0x01}};
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_OnMenuBar(VARIANT_BOOL* onMenuBar) = 0;
};

struct IAcadPopupMenus : IDispatch {
  static constexpr IID kIid = {0x51E3B1A3, 0x6E3B, 0x4B02, {0x9C, 0x21, 0x6E, 0x3A, 0x77, 0x10, 0x40, 0x02}};
  virtual HRESULT get_Count(LONG* count) = 0;
  // By position (from 0; VT_I2, VT_I4 or VT_INT) or by name (VT_BSTR, without case).
  virtual HRESULT Item(VARIANT index, IAcadPopupMenu** menu) = 0;
  // Puts the group's pop-up menu of that name into the menu bar before the
  // position; a position beyond the end appends it.
  virtual HRESULT InsertMenuInMenuBar(BSTR menuName, VARIANT index) = 0;
};

struct IAcadMenuGroup : IDispatch {
  static constexpr IID kIid = {0x51E3B1A3, 0x6E3B, 0x4B02, {0x9C, 0x21, 0x6E, 0x3A, 0x77, 0x10, 0x40, 0x03}};
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_MenuFileName(BSTR* fileName) = 0;
  virtual HRESULT get_Menus(IAcadPopupMenus** menus) = 0;
  // Takes the group and its menus out of the host; the object answers E_FAIL
  // afterwards.
  virtual HRESULT Unload() = 0;
};

struct IAcadMenuGroups : IDispatch {
  static constexpr IID kIid = {0x51E3B1A3, 0x6E3B, 0x4B02, {0x9C, 0x21, 0x6E, 0x3A, 0x77, 0x10, 0x40, 0x04}};
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IAcadMenuGroup** group) = 0;
  // Loads the menu file as a partial menu (BaseMenu false, or missing) or as
  // the base menu, which unloads every other group first. E_FAIL for a file
  // that cannot be read or whose group is loaded already.
  virtual HRESULT Load(BSTR menuFileName, VARIANT baseMenu, IAcadMenuGroup** group) = 0;
};

struct IAcadPreferencesFiles : IDispatch {
  static constexpr IID kIid = {0x51E3B1A3, 0x6E3B, 0x4B02, {0x9C, 0x21, 0x6E, 0x3A, 0x77, 0x10, 0x40, 0x05}};
  virtual HRESULT get_TempFilePath(BSTR* path) = 0;
  virtual HRESULT put_TempFilePath(BSTR path) = 0;
  virtual HRESULT get_TemplateDwgPath(BSTR* path) = 0;
  virtual HRESULT put_TemplateDwgPath(BSTR path) = 0;
  // Folders separated by ";".
  virtual HRESULT get_SupportPath(BSTR* path) = 0;
  virtual HRESULT put_SupportPath(BSTR path) = 0;
  virtual HRESULT get_QNewTemplateFile(BSTR* file) = 0;
  virtual HRESULT put_QNewTemplateFile(BSTR file) = 0;
};

struct IAcadPreferencesOpenSave : IDispatch {
  static constexpr IID kIid = {0x51E3B1A3, 0x6E3B, 0x4B02, {0x9C, 0x21, 0x6E, 0x3A, 0x77, 0x10, 0x40, 0x06}};
  virtual HRESULT get_SaveAsType(AcSaveAsType* type) = 0;
  virtual HRESULT put_SaveAsType(AcSaveAsType type) = 0;
};

struct IAcadPreferences : IDispatch {
  static constexpr IID kIid = {0x51E3B1A3, 0x6E3B, 0x4B02, {0x9C, 0x21, 0x6E, 0x3A, 0x77, 0x10, 0x40, 0x07}};
  virtual HRESULT get_Files(IAcadPreferencesFiles** files) = 0;
  virtual HRESULT get_OpenSave(IAcadPreferencesOpenSave** openSave) = 0;
};

struct IAcadApplication : IDispatch {
  static constexpr IID kIid = {0x1844A872, 0xAA0D, 0x4B02, {0x8F, 0x46, 0x5E, 0xC1, 0xBF, 0x51, 0x21, 0xB0}};
  virtual HRESULT get_Preferences(IAcadPreferences** preferences) = 0;
  virtual HRESULT get_MenuGroups(IAcadMenuGroups** groups) = 0;
  // The automation object registered under the program identifier.
  virtual HRESULT GetInterfaceObject(BSTR progId, IDispatch** object) = 0;
};

inline constexpr const IID& IID_IAcadApplication = IAcadApplication::kIid;
inline constexpr const IID& IID_IAcadPreferences = IAcadPreferences::kIid;
inline constexpr const IID& IID_IAcadPreferencesFiles = IAcadPreferencesFiles::kIid;
inline constexpr const IID& IID_IAcadPreferencesOpenSave = IAcadPreferencesOpenSave::kIid;
inline constexpr const IID& IID_IAcadMenuGroups = IAcadMenuGroups::kIid;
inline constexpr const IID& IID_IAcadMenuGroup = IAcadMenuGroup::kIid;
inline constexpr const IID& IID_IAcadPopupMenus = IAcadPopupMenus::kIid;
inline constexpr const IID& IID_IAcadPopupMenu = IAcadPopupMenu::kIid;

// The state behind the application object, for the host's parts and tests.
class HostApplication {
 public:
  struct PopupMenu {
    std::wstring name;
    bool onMenuBar = false;
  };
  struct MenuGroup {
    std::wstring name, fileName;
    std::vector<PopupMenu> menus;
    bool partial = true;                   // the base menu is not kept from one run to the next
    std::vector<std::wstring> ribbonTabs;  // the tabs the group's file gives the host's ribbon
  };
  enum class MenuBarChange { kDone, kNoSuchMenu, kRefused };
  // A file preference written through the automation object: its property
  // name ("SupportPath" ...) and the value, in the order of writing.
  struct PreferenceWrite {
    std::wstring name, value;
  };
  struct Preferences {
    std::wstring tempFilePath, templateDwgPath, supportPath, qnewTemplateFile;
    AcSaveAsType saveAsType = acNative;
    std::vector<PreferenceWrite> writes;
  };

  static HostApplication& instance();
  // The automation object (the host holds it for the process; callers that keep
  // it add their own reference).
  IAcadApplication* application();

  Preferences& preferences() { return preferences_; }
  const std::vector<MenuGroup>& menuGroups() const { return groups_; }
  // The names of the menus in the menu bar, in their order.
  const std::vector<std::wstring>& menuBar() const { return menuBar_; }
  // What was done to the menus, in order: "load <file>", "unload <group>",
  // "insert <menu>".
  const std::vector<std::wstring>& menuJournal() const { return journal_; }
  // Why the last Load of the menu-groups collection answered E_FAIL ("menu
  // file <name> is empty"); empty after one that succeeded.
  const std::wstring& menuLoadFailure() const { return loadFailure_; }
  // The group of each menu in the menu bar, in the bar's order.
  const std::vector<std::wstring>& menuBarGroups() const { return menuBarGroups_; }
  // Puts the group's pop-up menu (names without case) into the menu bar before
  // the position (from 0; beyond the end appends); kRefused when it is there
  // already.
  MenuBarChange insertIntoMenuBar(const std::wstring& group, const std::wstring& menu, size_t position);
  // Takes it out of the menu bar; kRefused when it is not there.
  MenuBarChange removeFromMenuBar(const std::wstring& group, const std::wstring& menu);
  // Back to the state of a fresh start: the default preferences, no menu
  // groups; the store is emptied too.
  void reset();
  // Loads the partial groups the store holds (those whose file can still be
  // read) and puts their menus back into the menu bar; the host program's
  // start.
  void restoreMenuGroups();

  // Writes the partial groups and the menu bar to the store.
  void store() const;

 private:
  friend class MenuAccess;
  HostApplication();
  Preferences preferences_;
  std::vector<MenuGroup> groups_;
  std::vector<std::wstring> menuBar_, menuBarGroups_;
  std::vector<std::wstring> journal_;
  std::wstring loadFailure_;
  IAcadApplication* application_ = nullptr;
};

}  // namespace com
