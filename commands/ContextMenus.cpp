/*
 * Creates, attaches, refreshes and releases context menus as modules start and stop, selections
 * change and documents go. Menus enter the registry through _AddContextMenu and leave it through
 * detachMenus or at exit, while _UpdateContextMenus matches the host's registrations to one
 * document. The entry points for start, stop, selection and refresh do nothing until
 * _InitContextMenus has found the setting on.
 */
#include "commands/ContextMenus.h"

#include <map>
#include <optional>

#include "shell/Models.h"
#include "commands/ContextMenuTables.h"
#include "commands/ObjectMenuKeys.h"
#include "foundation/qorModuleLifetime.h"
#include "foundation/qorRegSettings.h"
#include "interaction/ProgramSelection.h"
#include "platform/acad/Documents.h"

namespace {

// Upper bound of the loops over kinds, which start at 1; a menu of a higher kind would miss the
// refresh, the selection update and the document's deletion.
constexpr int kLastMenuKind = 28;

std::optional<bool> setting;
bool enabled = false;
// The registry owns its menus. A menu leaves it only unregistered, and is
// released then: the host holds no pointer to it any more.
std::map<TqorModul, std::vector<qorGlobalMenu*>>& registry() {
  static auto* menus = _ModuleKeep(new std::map<TqorModul, std::vector<qorGlobalMenu*>>);
  return *menus;
}

// An entry alone proves nothing: registry()[kind] leaves an empty list behind when the host
// refuses a first menu, so the list is checked too.
bool _HasContextMenus(TqorModul kind) {
  const auto it = registry().find(kind);
  return it != registry().end() && !it->second.empty();
}

void _AddContextMenu(TqorModul kind, acad::AcApDocument* document, bool object) {
  std::vector<qorGlobalMenu*> menus = registry()[kind];
  qorGlobalMenu* menu = object ? new qorObjectMenu(kind, document) : new qorGlobalMenu(kind, document);
  menu->Build();
  if (!menu->Add()) {
    // Refused by the host: the menu is not kept.
    delete menu;
    return;
  }
  menus.push_back(menu);
  registry()[kind] = menus;
}

// The document leaves every menu of the kind that the predicate selects,
// registered or not, so that no menu keeps serving a document where the
// module stopped (or a document that is gone). A menu left without documents
// is unregistered and released; one the host refuses to let go stays.
template <class Predicate>
void detachMenus(TqorModul kind, acad::AcApDocument* document, Predicate selects) {
  if (!_HasContextMenus(kind)) return;
  std::vector<qorGlobalMenu*> menus = registry()[kind];
  // Runs from the back so that erasing does not disturb the menus still to visit: with three
  // menus, erasing index 1 returns the position of the old index 2, and the next decrement goes to
  // index 0.
  for (auto it = menus.end(); it != menus.begin();) {
    --it;
    qorGlobalMenu* menu = *it;
    if (!selects(*menu)) continue;
    menu->DetachDocument(document);
    if (menu->HasDocuments()) continue;
    if (!menu->Remove(nullptr)) continue;
    it = menus.erase(it);
    delete menu;
  }
  registry()[kind] = menus;
}

bool isObjectMenu(const qorGlobalMenu& menu) { return !menu.IsDefault(); }
bool isDefaultMenu(const qorGlobalMenu& menu) { return menu.IsDefault(); }
bool anyMenu(const qorGlobalMenu&) { return true; }

void refreshForCurrentDocument() { _UpdateContextMenus(acad::acDocManagerPtr()->curDocument()); }

// The detached document need not be the current one, so the refresh afterwards asks the host which
// document decides what stays registered.
template <class Predicate>
void _RemoveContextMenus(TqorModul kind, acad::AcApDocument* document, Predicate selects) {
  detachMenus(kind, document, selects);
  refreshForCurrentDocument();
}

void _RemoveObjectContextMenus(TqorModul kind, acad::AcApDocument* document) {
  _RemoveContextMenus(kind, document, isObjectMenu);
}

void _RemoveDefaultContextMenus(TqorModul kind, acad::AcApDocument* document) {
  _RemoveContextMenus(kind, document, isDefaultMenu);
}

void _AttachContextMenus(TqorModul kind, acad::AcApDocument* document) {
  for (qorGlobalMenu* menu : registry()[kind])
    if (menu->GetKind() == kind && document) menu->AttachDocument(document);
  _UpdateContextMenus(document);
}

}  // namespace

bool _GetContextMenuSetting() {
  if (!setting) setting = _RegGetModulBool(kModulHost, qorString(), L"qorContextMenu", false);
  return *setting;
}

bool _SetContextMenuSetting(bool on) { return _RegSetModulBool(kModulHost, qorString(), L"qorContextMenu", on); }

void _InitContextMenus() { enabled = _GetContextMenuSetting(); }
bool _ContextMenusEnabled() { return enabled; }

// A null document passes the attachment check; if the kind has menus, nothing is attached then and
// only the refresh runs.
void _StartContextMenus(TqorModul kind, acad::AcApDocument* document) {
  if (!enabled) return;
  if (document && _ModelIsAttached(document, kind)) return;
  if (_HasContextMenus(kind))
    _AttachContextMenus(kind, document);
  else if (_HasContextMenuKind(kind))
    _AddContextMenu(kind, document, false);
}

// The two predicates are opposites, so both passes together cover the default and the object
// menus.
void _StopContextMenus(TqorModul kind, acad::AcApDocument* document) {
  if (!enabled) return;
  _RemoveObjectContextMenus(kind, document);
  _RemoveDefaultContextMenus(kind, document);
}

void _UpdateContextMenus(acad::AcApDocument* document) {
  if (!enabled) return;
  for (int kind = 1; kind <= kLastMenuKind; ++kind) {
    const auto it = registry().find(static_cast<TqorModul>(kind));
    if (it == registry().end()) continue;
    for (qorGlobalMenu* menu : it->second)
      if (menu->AppliesTo(document))
        menu->Add();
      else
        menu->Remove(nullptr);
  }
}

// With an empty selection the previous object menus stay, since the return comes before any
// removal. A kind without menus is skipped, so an object menu arises only where a menu exists
// already. Old object menus go first, or each selection would add another.
void _UpdateObjectContextMenus(acad::AcApDocument* document) {
  if (!enabled || !document) return;
  acad::AcDbObjectIdArray ids;
  _SelectionListGet(ids, document->database());
  if (ids.isEmpty()) return;
  for (int k = 1; k <= kLastMenuKind; ++k) {
    const auto kind = static_cast<TqorModul>(k);
    if (!_HasContextMenus(kind) || _ModelIsAttached(document, kind)) continue;
    _RemoveObjectContextMenus(kind, document);
    if (_CollectObjectMenuKeys(kind, document, ids)) _AddContextMenu(kind, document, true);
  }
}

// Needs no check of enabled: while that is false the registry is empty and both steps do nothing.
void _ContextMenusDocumentDeleted(acad::AcApDocument* document) {
  if (!document) return;
  for (int kind = 1; kind <= kLastMenuKind; ++kind) detachMenus(static_cast<TqorModul>(kind), document, anyMenu);
  refreshForCurrentDocument();
}

void _ExitContextMenus() {
  for (auto& [kind, menus] : registry())
    for (qorGlobalMenu* menu : menus) {
      menu->Remove(nullptr);
      delete menu;
    }
  // The lists now hold pointers to deleted menus, so they must go before the next lookup.
  registry().clear();
  enabled = false;
  // A kernel loaded again reads the setting as at a new start.
  setting.reset();
}

std::vector<const qorGlobalMenu*> _GetContextMenus(TqorModul kind) {
  std::vector<const qorGlobalMenu*> menus;
  const auto it = registry().find(kind);
  if (it != registry().end()) menus.assign(it->second.begin(), it->second.end());
  return menus;
}
