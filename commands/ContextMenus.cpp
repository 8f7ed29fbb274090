#include "commands/ContextMenus.h"

#include <optional>
#include <set>
#include <utility>

#include "app/Models.h"

#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"

namespace {
void* applicationId = nullptr;
std::optional<bool> setting;
bool enabled = false;
// The module menus registered per document; the menus themselves come with
// the modules' menu tables.
std::set<std::pair<const acad::AcApDocument*, TqorModul>> registered;
}  // namespace

void _SetContextMenuAppId(void* appId) { applicationId = appId; }
void* _GetContextMenuAppId() { return applicationId; }

bool _GetContextMenuSetting() {
  if (!setting) setting = _RegGetModulBool(kModulHost, qorString(), L"qorContextMenu", false);
  return *setting;
}

bool _SetContextMenuEnabled(bool on) { return _RegSetModulBool(kModulHost, qorString(), L"qorContextMenu", on); }

void _InitContextMenus() { enabled = _GetContextMenuSetting(); }
bool _ContextMenusEnabled() { return enabled; }

// No module menu is registered with the host yet, so there is nothing to enable
// or disable.
void _UpdateContextMenus(acad::AcApDocument*) {}

void _ModulContextMenusAdd(TqorModul kind, acad::AcApDocument* document) {
  if (!enabled || !document) return;
  // A drawing a module opened from another one shows that drawing's menus.
  if (_ModelGetAttachedDocument(_ModelFind(document, kind, false))) return;
  registered.emplace(document, kind);
}

void _ModulContextMenusRemove(TqorModul kind, acad::AcApDocument* document) { registered.erase({document, kind}); }

bool _ModulContextMenusRegistered(TqorModul kind, const acad::AcApDocument* document) {
  return registered.count({document, kind}) != 0;
}
