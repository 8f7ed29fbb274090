/*
 * Binds three functions of a library at run time and forwards calls to them. CallCreate is the
 * call that loads on demand; the other two do nothing until a load has succeeded, and the
 * functions' results are dropped.
 */
#include "foundation/qorProjSetIfc.h"

#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/win/Files.h"

void qorProjSetIfc::Clear() { *this = qorProjSetIfc(); }

qorString _ProjSetLibPath() { return _GetBaseDir() + L"qorProjSet" + L"_64" + L".dll"; }

bool _ProjSetLibExists() { return win::PathFileExistsW(_ProjSetLibPath()); }

void qorProjSetIfc::Load() {
  if (loaded && library) return;
  library = win::LoadLibraryW(_ProjSetLibPath());
  if (!library) {
    _PrintMessage(L"qorProjSetIfc: Dll not loaded!\n");
    return;
  }
  // The casts are unchecked: the function types must match the library's exports exactly.
  create = reinterpret_cast<CreateFunction>(win::GetProcAddress(library, "ProjSettings_Create"));
  if (!create) return _PrintMessage(L"qorProjSetIfc: ProjSettings_Create not found!\n");
  destroy = reinterpret_cast<DestroyFunction>(win::GetProcAddress(library, "ProjSettings_Destroy"));
  if (!destroy) return _PrintMessage(L"qorProjSetIfc: ProjSettings_Destroy not found!\n");
  cadEvent = reinterpret_cast<CADEventFunction>(win::GetProcAddress(library, "ProjSettings_CADEvent"));
  if (!cadEvent) return _PrintMessage(L"qorProjSetIfc: ProjSettings_CADEvent not found!\n");
  // Set last, so that a partly resolved library does not count as loaded.
  loaded = true;
}

void qorProjSetIfc::CallCreate(ModelHandle model, win::HWND window, std::uint8_t flag) {
  Load();
  if (loaded && create) create(model, window, flag);
}

void qorProjSetIfc::CallDestroy(ModelHandle model) {
  if (loaded && destroy) destroy(model);
}

void qorProjSetIfc::CallCADEvent(ModelHandle model, TCADMessage* event) {
  if (loaded && cadEvent) cadEvent(model, event);
}

void qorProjSetIfc::Free() {
  // Clearing the flag blocks the forwarding calls although the pointers keep their values, and
  // lets the next Load start anew.
  if (library && win::FreeLibrary(library)) loaded = false;
}
