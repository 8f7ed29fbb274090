// The model run: the application modules that keep coordinates of their own
// transform them first (the module host's step, registered from above), then
// the drawing walk moves model space, the operator sees a report, and on
// success the views and the layouts follow and the drawing is regenerated.
// Nothing is undone when a later step fails.
#include "shell/HostCommands.h"
#include "foundation/qorModulCodes.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/win/Sound.h"

namespace {

TGTModuleDataTransform moduleDataTransform = nullptr;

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
  run->modulesHanded = 0;
  if (moduleDataTransform) moduleDataTransform(run, exportRun);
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

void _GTSetModuleDataTransform(TGTModuleDataTransform transform) { moduleDataTransform = transform; }

bool _GTExportModel(TGeoTrans* run) { return modelRun(run, true); }

bool _GTImportModel(TGeoTrans* run) { return modelRun(run, false); }
