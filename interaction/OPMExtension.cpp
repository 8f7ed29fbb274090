#include "interaction/OPMExtension.h"

#include <optional>

#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"

namespace {
std::optional<bool> opmExtSetting;
}  // namespace

bool _OPMExtRegister() { return false; }

bool _OPMExtUnregister() { return true; }

bool _GetOPMExtEnabled() {
  if (!opmExtSetting) opmExtSetting = _RegGetModulBool(kModulHost, qorString(), L"qoropmext", true);
  return *opmExtSetting;
}

bool _SetOPMExtEnabled(bool on) { return _RegSetModulBool(kModulHost, qorString(), L"qoropmext", on); }
