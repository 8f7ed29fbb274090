#include "commands/ContextMenus.h"

#include <optional>

#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"

namespace {
void* applicationId = nullptr;
std::optional<bool> setting;
bool enabled = false;
}  // namespace

void _SetContextMenuAppId(void* appId) { applicationId = appId; }
void* _GetContextMenuAppId() { return applicationId; }

bool _GetContextMenuSetting() {
  if (!setting) setting = _RegGetModulBool(kModulHost, qorString(), L"qorContextMenu", false);
  return *setting;
}

void _InitContextMenus() { enabled = _GetContextMenuSetting(); }
bool _ContextMenusEnabled() { return enabled; }

// No module menu is registered with the host yet, so there is nothing to enable
// or disable.
void _UpdateContextMenus(acad::AcApDocument*) {}
