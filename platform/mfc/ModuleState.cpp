#include "platform/mfc/ModuleState.h"

namespace mfc {

namespace {
AFX_MODULE_STATE processState{"cadhost"};
thread_local AFX_MODULE_STATE* currentState = &processState;
}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return currentState; }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* previous = currentState;
  currentState = state ? state : &processState;
  return previous;
}

}  // namespace mfc
