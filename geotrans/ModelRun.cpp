// The model run: the application modules that keep coordinates of their own
// transform them first, then the drawing walk moves model space, the operator
// sees a report, and on success the views and the layouts follow and the
// drawing is regenerated. Nothing is undone when a later step fails.
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "datamodel/ModulRecords.h"
#include "foundation/qorModulCodes.h"
#include "geotrans/GeoTrans.h"
#include "modulehost/ModulHost.h"
#include "modulehost/ModulInstance.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/win/Sound.h"

namespace {

struct TransModule {
  ModelHandle model;
  TqorModul kind;
  bool started;
};

void showBox(const qorString& text, const wchar_t* caption) {
  win::MessageBoxW(_GetAppFrameWindow(), text.GetWide(), caption,
                   win::MB_OK | win::MB_TASKMODAL | win::MB_SETFOREGROUND);
}

// The line of a count, empty unless it is above zero.
qorString reportLine(const wchar_t* format, int count, bool lineBreak) {
  qorString line;
  if (count > 0) {
    if (lineBreak)
      line.Format(format, count, L"\r\n");
    else
      line.Format(format, count);
  }
  return line;
}

bool modelRun(TGeoTrans* run, bool exportRun) {
  if (!run || !run->GetDocument()) return false;
  acad::AcApDocument* document = run->GetDocument();
  const qorString caller = exportRun ? L"_GTExportModel" : L"_GTImportModel";
  const bool inverse = !exportRun;
  // The error a module reads afterwards is this run's.
  run->lastError.Empty();
  TransformModuleData(run, exportRun);
  const bool result = run->DoTransModelSpace(document, inverse, caller);
  const int unhandled = run->GetUnhandledCount();
  const bool anything = run->elementCount > 0 || run->lockedCount > 0 || unhandled > 0;
  if (anything) {
    // The total is what the walk met: transformed, failed and locked elements
    // each once (an element on a locked layer is in elementCount already).
    // Elements that stayed with their module follow, one line per module.
    qorString stayed;
    for (const auto& [owner, count] : run->stayedModules) {
      qorString line;
      line.Format(L"%sElemente des Moduls %s nicht transformiert: %d", stayed.IsEmpty() && unhandled == 0 ? L"" : L"\r\n",
                  _GetModulCode(static_cast<TqorModul>(owner), true).GetWide(), count);
      stayed += line;
    }
    showBox(reportLine(L"Elemente insgesamt: %d%s", run->elementCount, true) +
                reportLine(L"Elemente nicht transformierbar: %d%s", run->GetFailedCount(), true) +
                reportLine(L"Elemente auf gesperrten Layern: %d%s", run->GetLockedCount(), true) +
                reportLine(L"Elemente unbekannt: %d", unhandled, false) + stayed,
            L"Transformation abgeschlossen");
  }
  if (!result) {
    showBox(exportRun ? qorString(L"Keine Transformation erfolgt.\r\nEvtl. falsche Parameter gewählt?")
                      : qorString(L"Die Transformation ist unvollständig.\r\nDas Ansichtsfenster muß manuell gewählt werden."),
            L"Information");
    return result;
  }
  if (anything) {
    if (!run->DoTransViews(document, inverse, caller)) {
      showBox(L"Das Ansichtsfenster mit _Zoom Grenzen einstellen.", L"Information");
      return result;
    }
    if (run->DoTransLayouts(document, inverse, caller)) acadRunCommand(document, L"qorRegen", false);
  }
  return result;
}

}  // namespace

bool _GTExportModel(TGeoTrans* run) { return modelRun(run, true); }

bool _GTImportModel(TGeoTrans* run) { return modelRun(run, false); }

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
