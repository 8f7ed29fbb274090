#include "platform/mfc/ModuleState.h"

namespace mfc {

namespace {
AFX_MODULE_STATE processState{"cadhost"};
// Switched twice by every kernel export: the host program links this library
// at start, so the thread's slot is in static TLS and read without a call.
[[gnu::tls_model("initial-exec")]] thread_local AFX_MODULE_STATE* currentState = &processState;
}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return currentState; }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* previous = currentState;
  currentState = state ? state : &processState;
  return previous;
}

}  // namespace mfc
