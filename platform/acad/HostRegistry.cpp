#include "platform/acad/HostRegistry.h"

namespace acad {

const wchar_t* AcUiRootKey() { return L"Software\\CadHost\\R26.0\\ACAD-0001:407"; }

}  // namespace acad
