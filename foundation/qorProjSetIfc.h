// The kernel's binding to the project-settings library, loaded at run time from
// the installation's base folder. One binding per document; the system loads the
// library once per process however many bindings load it.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/win/Modules.h"
#include "platform/win/Types.h"

struct TCADMessage;
using ModelHandle = void*;

class qorProjSetIfc {
 public:
  using CreateFunction = bool (*)(ModelHandle model, win::HWND window, std::uint8_t flag);
  using DestroyFunction = bool (*)(ModelHandle model);
  using CADEventFunction = bool (*)(ModelHandle model, TCADMessage* event);

  void Clear();
  // Loads the library and looks up its entry points unless that succeeded before;
  // a missing library or entry point is reported at every try.
  void Load();
  void CallCreate(ModelHandle model, win::HWND window, std::uint8_t flag);
  void CallDestroy(ModelHandle model);
  // Never loads the library: events before the first create reach nothing.
  void CallCADEvent(ModelHandle model, TCADMessage* event);
  void Free();
  bool IsLoaded() const { return loaded; }

 private:
  win::HMODULE library = nullptr;
  bool loaded = false;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  CADEventFunction cadEvent = nullptr;
};

// The library's file in the base folder.
qorString _ProjSetLibPath();
bool _ProjSetLibExists();
