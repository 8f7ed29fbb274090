// One module kind's context menu in the host's right-click menus: a default
// menu (nothing selected), registered under the kind's title, or an object
// menu (selected entities), whose one pop-up carries that title. A menu is
// built once from its definition; every entry takes a menu id unique in the
// process, and a picked entry sends its command to the current document's
// command line. A menu also keeps the documents it serves; the registry
// decides when it is registered with the host.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "commands/ContextMenuDefs.h"
#include "platform/acad/ContextMenus.h"
#include "platform/mfc/Menu.h"

namespace acad {
class AcApDocument;
}

// The pop-ups of one menu. A default menu's root is a pop-up holding the
// module pop-up; an object menu's root is a menu bar whose one item is the
// embedded pop-up, which holds the module pop-up.
class qorMenuHolder {
 public:
  explicit qorMenuHolder(bool isObject);
  ~qorMenuHolder();
  qorMenuHolder(const qorMenuHolder&) = delete;
  qorMenuHolder& operator=(const qorMenuHolder&) = delete;

  // The first entry makes the module pop-up under the title; a caption "-" is
  // a separator.
  void Append(std::uint64_t id, const qorString& caption, const qorString& title);

  bool isObject;
  win::HMENU context = nullptr;
  win::HMENU current = nullptr;
  std::unique_ptr<mfc::CMenu> root;
  mfc::CMenu embedded;
};

// The application id the host passed with the kernel's init message; it goes
// with every registration.
void _SetContextMenuAppId(void* appId);
void* _GetContextMenuAppId();
// The id the next menu built starts from (10000 at load, only growing).
std::uint64_t _GetNextMenuId();

class qorGlobalMenu : public acad::AcEdUIContext {
 public:
  qorGlobalMenu(TqorModul kind, acad::AcApDocument* document);
  ~qorGlobalMenu() override;
  qorGlobalMenu(const qorGlobalMenu&) = delete;
  qorGlobalMenu& operator=(const qorGlobalMenu&) = delete;

  // The address of the module pop-up (default menu) or the embedded pop-up
  // (object menu); the handle is null for a menu without entries.
  void* getMenuContext(const acad::AcRxClass* classType, const acad::AcDbObjectIdArray& selectedObjects) override;
  // Sends the id's command text to the current document; nothing for an id
  // the menu did not hand out.
  void onCommand(std::uint32_t commandId) override;

  // Makes the pop-ups and ids from the definition.
  virtual void Build();
  virtual TContextMenuDef GetItems() const;
  // Registers the menu with the host (once); whether the host holds it.
  virtual bool Add();
  // An unregistered menu stays as it is (true). A registered one loses the
  // document (none for null) and is unregistered; true when the host let it go.
  virtual bool Remove(acad::AcApDocument* document);

  bool AppliesTo(acad::AcApDocument* document) const { return documents_.count(document) != 0; }
  bool HasDocuments() const { return !documents_.empty(); }
  void AttachDocument(acad::AcApDocument* document) { documents_.insert(document); }
  void DetachDocument(acad::AcApDocument* document) { documents_.erase(document); }

  bool IsDefault() const { return isDefault_; }
  bool IsRegistered() const { return registered_; }
  TqorModul GetKind() const { return kind_; }
  const qorString& GetCode() const { return code_; }
  const std::map<std::uint64_t, qorString>& GetCommands() const { return commands_; }
  const qorMenuHolder* GetHolder() const { return holder_.get(); }

 protected:
  void FillMenu();

  qorString code_;
  bool isDefault_ = true;
  bool registered_ = false;
  TqorModul kind_;
  std::unique_ptr<qorMenuHolder> holder_;
  std::set<acad::AcApDocument*> documents_;
  std::map<std::uint64_t, qorString> commands_;
};

class qorObjectMenu : public qorGlobalMenu {
 public:
  qorObjectMenu(TqorModul kind, acad::AcApDocument* document);

  TContextMenuDef GetItems() const override;
};

// Separators off both ends and every one that follows another.
void _NormalizeMenuKeys(std::vector<qorString>& keys);
