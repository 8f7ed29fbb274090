/*
 * Holds one process-wide status that stays in force until the next call replaces it.
 */
#include "platform/acad/AppendRefusal.h"

namespace acad {

namespace {
ErrorStatus& refusal() {
  static ErrorStatus status = eOk;
  return status;
}
}  // namespace

void acadScriptAppendRefusal(ErrorStatus status) { refusal() = status; }
ErrorStatus acadAppendRefusal() { return refusal(); }

}  // namespace acad
