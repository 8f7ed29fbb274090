#include "modulehost/Registration.h"

#include "shell/DocParts.h"
#include "foundation/qorProjSetIfc.h"
#include "modulehost/ModelFunctions.h"
#include "modulehost/ModulHost.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/ModulStart.h"

namespace {

TModulInstance* createInstance(acad::AcApDocument* document, TqorModul kind) {
  return new TModulInstance(kind, document);
}

void releaseInstance(acad::AcApDocument* document, TModulInstance* instance) {
  _StopModulInstance(document, instance);
  delete instance;
}

bool isActive(const TModulInstance* instance) { return instance->IsActive(qorString()); }

bool exitQuietly(ModelHandle model) { return CADApplExit(model, true); }

void projSettingsEvent(qorProjSetIfc& binding, ModelHandle model, std::int32_t code) {
  TCADMessage message = _ModulMessage(code, nullptr, 1);
  binding.CallCADEvent(model, &message);
}

}  // namespace

void _RegisterModulHost() {
  _RegisterShellServices(TDocModulServices{createInstance, releaseInstance, isActive, exitQuietly, projSettingsEvent,
                                           _ModelGetCoordSystem, _ModelSetCoordSystem, _ModelSetLocalCrs});
}
