#include "modulehost/ModulHost.h"

#include "app/Models.h"
#include "modulehost/ModulInstance.h"

bool CADApplExit(ModelHandle, bool) { return false; }

void CADApplEventModelActivate(ModelHandle) {}

void CADApplEventModelDeActivate(ModelHandle) {}

bool _StopModulInstance(acad::AcApDocument* document, TModulInstance* instance) {
  if (!document || !instance || !instance->IsActive(qorString())) return false;
  instance->StopDependents(document);
  const bool exited = CADApplExit(_ModelFind(document, instance->GetKind(), false), false);
  instance->ClearCommands();
  return exited;
}
