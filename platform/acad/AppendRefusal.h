// For tests: the host refuses appending entities to block records with the
// status given (every append, until it is set back to eOk), as it does for a
// drawing it cannot change.
#pragma once

#include "platform/acad/ErrorStatus.h"

namespace acad {

void acadScriptAppendRefusal(ErrorStatus status);
ErrorStatus acadAppendRefusal();

}  // namespace acad
