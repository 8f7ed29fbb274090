#include "modulehost/ModuleTransform.h"

#include <vector>

#include "datamodel/ModulRecords.h"
#include "foundation/qorModulCodes.h"
#include "geotrans/GeoTrans.h"
#include "modulehost/ModulHost.h"
#include "modulehost/ModulInstance.h"
#include "platform/acad/Documents.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"

namespace {

struct TransModule {
  ModelHandle model;
  TqorModul kind;
  bool started;
};

}  // namespace

bool TransformModuleData(TGeoTrans* run, bool exportRun) {
  if (!run || !run->GetDocument()) return false;
  acad::AcApDocument* document = run->GetDocument();
  acad::AcDbDatabase* database = document->database();
  CDocData* data = qorDataManager::GetDocData(document);
  run->modulesHanded = 0;
  std::vector<TransModule> modules;
  for (TqorModul kind = 0; kind <= 27; ++kind) {
    if (!TGeoTrans::IsModuleTransformKind(kind)) continue;
    // Without its record in the drawing a module has no data here.
    if (_UsrModulGet(database, _GetModulCode(kind, true), false).isNull()) continue;
    ModelHandle model = _ModelFind(document, kind, true);
    if (!model) continue;
    const TModulInstance* instance = data ? data->GetModulInstance(kind) : nullptr;
    bool started = false;
    if (!instance || !instance->IsActive(qorString())) started = CADApplInit(model);
    if (CADApplCanTransform(model))
      modules.push_back({model, kind, started});
    else if (started)
      CADApplExit(model, false);
  }
  std::uint8_t stop = 0;
  for (const TransModule& module : modules) {
    if (module.started) CADApplRun(module.model);
    run->modulesHanded |= 1u << module.kind;
    CADApplTransform(module.model, run, exportRun ? 1 : 0, &stop);
    if (stop) break;
  }
  for (const TransModule& module : modules)
    if (module.started) CADApplExit(module.model, false);
  return stop == 0;
}
