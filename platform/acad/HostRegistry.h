// Where the host keeps its settings in the registry: its user key (below
// HKEY_CURRENT_USER) and its machine key (below HKEY_LOCAL_MACHINE), which holds
// the installation folder "AcadLocation".
#pragma once

#include <string>

namespace acad {

// The host's user key below HKEY_CURRENT_USER, without a trailing backslash.
const wchar_t* AcUiRootKey();
// The host's machine key below HKEY_LOCAL_MACHINE, without a trailing backslash.
const wchar_t* acadMachineProductRootKey();

// Writes the installation folder as "AcadLocation" (REG_SZ) under the machine
// key when the store lacks the value, as the host's setup leaves it; a value
// that is there, empty or not, stays. True when it was written.
bool acadSetDefaultLocation(const std::wstring& installationFolder);

}  // namespace acad
