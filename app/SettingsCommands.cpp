// The settings commands: each asks for one setting on the command line, with
// its current value in the prompt, and stores a normal answer inside the
// command's range. Enter, a cancelled input and a value out of range change
// nothing and print nothing.
#include "app/CommandHandlers.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "app/ObjOverrule.h"
#include "commands/ContextMenus.h"
#include "foundation/qorMessage.h"
#include "foundation/qorRegSettings.h"
#include "foundation/qorSound.h"
#include "foundation/qorUtils.h"
#include "interaction/OPMExtension.h"
#include "modulehost/ModulHost.h"
#include "nas/import/writer/NasImportLog.h"
#include "platform/acad/AdsResult.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"

using namespace acad;

namespace {

// The prompt with the current value in place of "%d"; true and the answer only
// for a normal result.
bool askShort(const wchar_t* format, int current, short& answer) {
  qorString prompt;
  prompt.Format(format, current);
  return acedGetShort(prompt, &answer) == RTNORM;
}

bool isSwitch(short value) { return value == 0 || value == 1; }

CDocData* currentDocData(AcApDocument*& document) {
  document = acDocManagerPtr()->curDocument();
  return document ? qorDataManager::GetDocData(document) : nullptr;
}

// A setting 0..highest of the current document's data, asked and stored under
// the document lock; nothing without a current document.
template <typename Get, typename Set>
void askDocumentSetting(const wchar_t* format, Get get, Set set, short highest = 1) {
  AcApDocument* document = nullptr;
  CDocData* data = currentDocData(document);
  if (!data) return;
  _LockDocument(document);
  short answer = 0;
  if (askShort(format, get(*data), answer) && answer >= 0 && answer <= highest) set(*data, answer);
  _UnlockDocument(document);
}

// A 0/1 switch of the user's registry that takes effect at the next start:
// stored and reported only when it changes.
template <typename Get, typename Set>
void askRestartSwitch(const wchar_t* format, const wchar_t* onTrace, const wchar_t* offTrace, Get get, Set set) {
  const int current = get() ? 1 : 0;
  short answer = 0;
  if (!askShort(format, current, answer) || !isSwitch(answer) || answer == current) return;
  set(answer == 1);
  _PrintTrace(answer == 1 ? onTrace : offTrace);
}

}  // namespace

void cmdFahnenPos() {
  askDocumentSetting(L"Brennik Führungsposition an Textbox (0=8 Eck-/Mittelpunkte, 1=4 Eckpunkte) <%d>",
                    [](CDocData& d) { return d.GetLeaderType(); },
                    [](CDocData& d, int v) { d.SetLeaderType(v, true); });
}

void cmdPolygonTyp() {
  askDocumentSetting(L"Brennik Polygontyp (0=2D, 1=3D) <%d>", [](CDocData& d) { return d.GetPolygonType(); },
                    [](CDocData& d, int v) { d.SetPolygonType(v, true); });
}

void cmdFahnenTyp() {
  askDocumentSetting(L"Brennik Führungstyp festlegen (0=System, 1=Brennik) <%d>",
                    [](CDocData& d) { return d.GetLeaderSys(); },
                    [](CDocData& d, int v) { d.SetLeaderSys(v, true); });
}

void cmd3dAutoRedraw() {
  askDocumentSetting(L"Brennik 3D-Darstellung automatisch aktualisieren (0=nein, 1=ja) <%d>",
                    [](CDocData& d) { return d.Get3DAutoRedraw() ? 1 : 0; },
                    [](CDocData& d, int v) { d.Set3DAutoRedraw(v == 1); });
}

void cmdMainDlg() {
  askDocumentSetting(L"Brennik Applikations-Menü (0=nur bei Bedarf, 1=immer verwenden) <%d>",
                    [](CDocData& d) { return d.GetMainDlg(); }, [](CDocData& d, int v) { d.SetMainDlg(v); });
}

// The input-point events cannot change under a running module, which has
// registered its handlers for the current mode.
void cmdJigEvent() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
  if (!data) return;
  if (data->GetActiveModulCount() > 0) {
    _PrintTrace(data->GetJigEvent() ? L"Brennik JigEvent (1=an)" : L"Brennik JigEvent (0=aus)");
    _Alert(L"Einstellung nur änderbar wenn kein Modul gestartet ist!\nBitte zuerst Module beenden.");
    return;
  }
  askDocumentSetting(L"Brennik JigEvent (0=aus, 1=an) <%d>", [](CDocData& d) { return d.GetJigEvent(); },
                    [](CDocData& d, int v) { d.SetJigEvent(v); });
}

// The report mode "2" is a developer's diagnosis: elsewhere it shows as 1 and
// cannot be chosen.
void cmdTransact() {
  const bool developer = _IsDeveloperMachine();
  askDocumentSetting(
      developer ? L"Brennik Transaktionen (0=aus, 1=an, 2=an mit Report) <%d>"
                : L"Brennik Transaktionen (0=aus, 1=an) <%d>",
      [developer](CDocData& d) {
        const int mode = d.GetTransactMode();
        return !developer && mode == 2 ? 1 : mode;
      },
      [](CDocData& d, int v) { d.SetTransactMode(v); }, developer ? 2 : 1);
}

void cmdSounds() {
  short answer = 0;
  if (askShort(L"Brennik Sounds (0=aus, 1=an) <%d>", _SoundsEnabled() ? 1 : 0, answer) && isSwitch(answer))
    _SetSoundsEnabled(answer);
}

void cmdOPMExt() {
  askRestartSwitch(L"Brennik OPM-Extension (0=aus, 1=an) <%d>",
                   L"Brennik OPM-Extension eingeschalten (nach Neustart aktiv).",
                   L"Brennik OPM-Extension ausgeschalten (nach Neustart aktiv).", _GetOPMExtEnabled,
                   _SetOPMExtEnabled);
}

void cmdContextMenu() {
  askRestartSwitch(L"Brennik Kontextmenü (0=aus, 1=an) <%d>",
                   L"Brennik Kontextmenü eingeschalten (nach Neustart aktiv).",
                   L"Brennik Kontextmenü ausgeschalten (nach Neustart aktiv).", _GetContextMenuSetting,
                   _SetContextMenuSetting);
}

void cmdNASImportLog() {
  short answer = 0;
  if (askShort(L"Brennik NASImport-Logging (0=aus, 1=an) <%d>", _NasImportLogGet() ? 1 : 0, answer) &&
      isSwitch(answer))
    _NasImportLogSet(answer == 1);
}

// Every number but 0 switches the protection on.
void cmdSchutz() {
  short answer = 0;
  if (askShort(L"Brennik Objektschutz (1=an, 0=aus) <%d>", _SchutzIsActive() ? 1 : 0, answer))
    _SchutzSetActive(answer != 0);
}

// Enter keeps the theme, and still tells the project settings and the running
// modules, so that they can repaint.
void cmdColorTheme() {
  const int current = _RegGetModulInt(kModulHost, qorString(), L"qorTheme", 0);
  qorString prompt;
  prompt.Format(L"Brennik Farbschema (0=Wie System, 1=Dunkles Farbthema, 2=Helles Farbthema) <%d>", current);
  short answer = static_cast<short>(current);
  const int result = acedGetShort(prompt, &answer);
  if (result != RTNORM && result != RTNONE) return;
  const int theme = result == RTNORM ? answer : current;
  _RegSetModulInt(kModulHost, qorString(), L"qorTheme", theme);
  AcApDocument* document = nullptr;
  CDocData* data = currentDocData(document);
  if (!data) return;
  data->ProjSettingsThemeChanged();
  _ModulSendToActive(document, CADApplEventColorThemeChanged);
}
