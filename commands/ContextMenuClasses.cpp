/*
 * Turns menu definitions into Win32 pop-ups and connects their entries to command texts. Build
 * creates the holder and has FillMenu hand out ids, noting under each id the text that onCommand
 * sends when the host reports a pick. Build has to run before the host asks for the menu, because
 * getMenuContext answers null without a holder. All menus draw their ids from one counter.
 */
#include "commands/ContextMenuClasses.h"

#include "commands/KernelInstance.h"
#include "commands/ContextMenuTables.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"

namespace {

void* applicationId = nullptr;
std::uint64_t nextMenuId = 10000;

}  // namespace

void _SetContextMenuAppId(void* appId) { applicationId = appId; }
void* _GetContextMenuAppId() { return applicationId; }
std::uint64_t _GetNextMenuId() { return nextMenuId; }

qorMenuHolder::qorMenuHolder(bool object) : isObject(object), root(std::make_unique<mfc::CMenu>()) {
  if (isObject) {
    root->CreateMenu();
    embedded.CreatePopupMenu();
    root->AppendMenuW(win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(embedded.GetSafeHmenu()), L"");
  } else {
    root->CreatePopupMenu();
  }
}

qorMenuHolder::~qorMenuHolder() {
  // The root owns the embedded pop-up and destroys it with itself.
  if (isObject) embedded.Detach();
  root.reset();
}

void qorMenuHolder::Append(std::uint64_t id, const qorString& caption, const qorString& title) {
  // This branch makes no separator test: it relies on the keys having no separator in front.
  if (!current) {
    win::HMENU popup = win::CreatePopupMenu();
    win::AppendMenuW(popup, win::MF_STRING, static_cast<win::UINT_PTR>(id), caption.GetWide());
    const win::HMENU parent = isObject ? embedded.GetSafeHmenu() : root->GetSafeHmenu();
    win::AppendMenuW(parent, win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(popup), title.GetWide());
    current = popup;
  } else if (caption == kMenuSeparator) {
    win::AppendMenuW(current, win::MF_SEPARATOR, 0, L"");
  } else {
    win::AppendMenuW(current, win::MF_STRING, static_cast<win::UINT_PTR>(id), caption.GetWide());
  }
}

void _NormalizeMenuKeys(std::vector<qorString>& keys) {
  while (!keys.empty() && keys.back() == kMenuSeparator) keys.pop_back();
  while (!keys.empty() && keys.front() == kMenuSeparator) keys.erase(keys.begin());
  // The index stays put after an erase, so a longer run also shrinks to one: A, -, -, -, B becomes
  // A, -, B.
  for (std::size_t i = 1; i < keys.size();)
    if (keys[i] == kMenuSeparator && keys[i - 1] == kMenuSeparator)
      keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
}

qorGlobalMenu::qorGlobalMenu(TqorModul kind, acad::AcApDocument* document) : kind_(kind) {
  // The kernel's resources are current only until the constructor returns.
  mfc::CAcModuleResourceOverride resources(_GetKernelInstance());
  code_ = _GetMenuCode(kind);
  if (document) documents_.insert(document);
}

qorGlobalMenu::~qorGlobalMenu() = default;

// Must not be called from a constructor: only when qorObjectMenu is fully constructed is
// isDefault_ false and GetItems its own version.
void qorGlobalMenu::Build() {
  holder_ = std::make_unique<qorMenuHolder>(!isDefault_);
  code_ = _GetMenuCode(kind_);
  FillMenu();
}

TContextMenuDef qorGlobalMenu::GetItems() const { return _GetDefaultMenuDef(kind_); }

void qorGlobalMenu::FillMenu() {
  TContextMenuDef definition = GetItems();
  _NormalizeMenuKeys(definition.keys);
  if (definition.entries.empty()) return;
  // From 10000, a definition with 12 keys reserves 10000 to 10099, and one with 100 keys reserves
  // 10000 to 10199.
  const std::uint64_t first = nextMenuId;
  // A block of whole hundreds that holds at least the keys' number of ids.
  const std::uint64_t end = (first + definition.entries.size()) / 100 * 100 + 100;
  const qorString title = _GetMenuTitle(kind_);
  std::uint64_t id = first;
  for (const qorString& key : definition.keys) {
    if (id >= end) break;
    const auto list = definition.entries.find(key);
    if (list == definition.entries.end()) continue;
    for (const qorStringPair& pair : list->second) {
      // The block is sized by keys, but a key can hold several entries, so the limit is tested for
      // every entry as well.
      if (id >= end) break;
      // For kind 2 this gives, for example, MOD02DB-NETZELEMENTBELIEBIG; the newline acts as Enter
      // on the command line.
      commands_[id] = code_ + pair.second + L"\n";
      holder_->Append(id, pair.first, title);
      ++id;
    }
  }
  // The whole block is used up even when few ids were given out, so the next menu starts at a full
  // hundred.
  nextMenuId = end;
}

void* qorGlobalMenu::getMenuContext(const acad::AcRxClass*, const acad::AcDbObjectIdArray&) {
  if (!holder_) return nullptr;
  holder_->context = win::GetSubMenu(holder_->root->GetSafeHmenu(), 0);
  // The host gets the address of the handle, not the handle, so it has to live in the holder
  // rather than in a local variable.
  return &holder_->context;
}

void qorGlobalMenu::onCommand(std::uint32_t commandId) {
  const auto it = commands_.find(commandId);
  if (it == commands_.end() || it->second.IsEmpty()) return;
  acad::AcApDocManager* manager = acad::acDocManagerPtr();
  manager->sendStringToExecute(manager->curDocument(), it->second.GetWide(), true, false, true);
}

// Default menus are registered under the kind's title, object menus for
// every entity class.
bool qorGlobalMenu::Add() {
  if (registered_) return true;
  registered_ = isDefault_ ? acad::acedAddDefaultContextMenu(this, applicationId, _GetMenuTitle(kind_).GetWide())
                           : acad::acedAddObjectContextMenu(acad::AcDbEntity::desc(), this, applicationId);
  return registered_;
}

bool qorGlobalMenu::Remove(acad::AcApDocument* document) {
  if (!registered_) return true;
  // The document is dropped before the host is asked, so it stays dropped even if the host
  // refuses.
  if (document) documents_.erase(document);
  // After a refusal the menu still counts as registered, and a later call tries again.
  registered_ = !(isDefault_ ? acad::acedRemoveDefaultContextMenu(this)
                             : acad::acedRemoveObjectContextMenu(acad::AcDbEntity::desc(), this));
  return !registered_;
}

qorObjectMenu::qorObjectMenu(TqorModul kind, acad::AcApDocument* document) : qorGlobalMenu(kind, document) {
  isDefault_ = false;
}

TContextMenuDef qorObjectMenu::GetItems() const { return _GetObjectMenuDef(kind_); }
