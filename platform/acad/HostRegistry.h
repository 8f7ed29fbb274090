// Where the host keeps its settings in the registry.
#pragma once

namespace acad {

// The host's user key below HKEY_CURRENT_USER, without a trailing backslash.
const wchar_t* AcUiRootKey();

}  // namespace acad
