// MFC's module state: which module's resources and settings are current on the
// thread. Every module keeps its own state object; an exported function makes
// its module's state current for the length of the call and restores the
// caller's afterwards, on every way out.
#pragma once

namespace mfc {

struct AFX_MODULE_STATE {
  // The module the state belongs to, for tests and traces.
  const char* moduleName = "";
};

// The thread's current state; the process's (the host's) until a module
// switches.
AFX_MODULE_STATE* AfxGetModuleState();
// Makes the state current and answers the one it replaces.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

// The scope form of the switch (AFX_MANAGE_STATE).
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(AfxSetModuleState(state)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(previous_); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};

}  // namespace mfc
