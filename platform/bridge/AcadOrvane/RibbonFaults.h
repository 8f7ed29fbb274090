// Failures on demand of the ribbon bridge, for tests: the call named
// "OV_ACAD_Ribbon::<member>" answers false (and a zero handle) once, as the
// host's ribbon might when it is not up yet.
#pragma once

#include <string>

namespace ribbonbridge {

void failOnce(const std::wstring& call);
void clearFaults();
// Whether the call was asked to fail, using the request up.
bool takeFault(const wchar_t* call);

}  // namespace ribbonbridge
