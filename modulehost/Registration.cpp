#include "modulehost/Registration.h"

#include "commands/ModulQueries.h"
#include "elements/ModelFunctions.h"
#include "foundation/qorProjSetIfc.h"
#include "geotrans/GeoTrans.h"
#include "geotrans/ModelCoordSystem.h"
#include "interaction/ModulEvents.h"
#include "modulehost/ModulHost.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/ModulStart.h"
#include "modulehost/ModuleTransform.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/DocParts.h"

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


TModulInstance* instanceOf(acad::AcApDocument* document, TqorModul kind) {
  CDocData* data = qorDataManager::GetDocData(document);
  return data ? data->GetModulInstance(kind) : nullptr;
}

class TModulHostEvents final : public TModulEventSink {
 public:
  void Point(ModelHandle model, double x, double y, double z, void* data) override {
    CADApplEventPoint(model, x, y, z, data);
  }
  void Move(ModelHandle model, double x, double y, double z, void* data) override {
    CADApplEventMove(model, x, y, z, data);
  }
  void Select(ModelHandle model, acad::AcDbObjectId* ids, std::int32_t count, double x, double y, double z,
              void* data) override {
    CADApplEventSelect(model, ids, count, x, y, z, data);
  }
  void Break(ModelHandle model, void* data) override { CADApplEventBreak(model, data); }
  void InitLoop(ModelHandle model, void* data) override { CADApplEventInitLoop(model, data); }
  void Value(ModelHandle model, std::int32_t fieldId, double value, std::uint8_t locked, const qorString& text,
             void* data) override {
    CADApplEventValue(model, fieldId, value, locked, text, data);
  }
  void Command(ModelHandle model, void* data) override { CADApplEventCommand(model, data); }
  void InputPoint(acad::AcApDocument* document, TqorModul kind, double x, double y, double z) override {
    if (TModulInstance* instance = instanceOf(document, kind)) instance->PutInputPoint(x, y, z);
  }
};

class TModulHostQueries final : public TModulQueries {
 public:
  bool IsRunning(acad::AcApDocument* document, TqorModul kind) const override {
    const TModulInstance* instance = instanceOf(document, kind);
    return instance && instance->IsActive(qorString());
  }
  TCommandList* CommandList(acad::AcApDocument* document, TqorModul kind) const override {
    const TModulInstance* instance = instanceOf(document, kind);
    return instance ? instance->GetCommandList() : nullptr;
  }
  TCommand* Command(acad::AcApDocument* document, TqorModul kind, std::int32_t slot) const override {
    return GetDelphiCommand(document, kind, slot);
  }
  bool Start(acad::AcApDocument* document, TqorModul kind, const qorString& name) override {
    return _StartApp(document, kind, name);
  }
  bool Stop(acad::AcApDocument* document, TqorModul kind, bool close) override {
    return _StopApp(document, kind, close);
  }
  void EventStart(acad::AcApDocument* document, TqorModul kind) override {
    if (TModulInstance* instance = instanceOf(document, kind)) instance->EventStart();
  }
  void EventStop(acad::AcApDocument* document, TqorModul kind) override {
    if (TModulInstance* instance = instanceOf(document, kind)) instance->EventStop();
  }
};

TModulHostEvents events;
TModulHostQueries queries;

}  // namespace

void _RegisterModulHost() {
  _SetModulEvents(&events);
  _SetModulQueries(&queries);
  _GTSetModuleDataTransform(TransformModuleData);
  _RegisterShellServices(TDocModulServices{createInstance, releaseInstance, isActive, exitQuietly, projSettingsEvent,
                                           _ModelGetCoordSystem, _ModelSetCoordSystem, _ModelSetLocalCrs});
}
