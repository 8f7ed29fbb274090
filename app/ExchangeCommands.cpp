// The exchange commands: the information on the drawing's cadastral database,
// the parcel list, the rebuilding of the database's indexes, the IFC export.
#include "app/CommandHandlers.h"
#include "shell/HostCommands.h"
#include "civil/IfcExport.h"
#include "foundation/qorPaths.h"
#include "nas/controller/NasQueries.h"
#include "platform/acad/AdsResult.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/ResBuf.h"
#include "platform/mfc/Exceptions.h"
#include "platform/win/Sound.h"

using namespace acad;

namespace {

// The question boxes of the database preparation: owned by the host's frame,
// task-modal and in front.
bool askYes(const wchar_t* text, const wchar_t* caption) {
  return win::MessageBoxW(_GetMainWindowHandle(), text, caption,
                          win::MB_YESNO | win::MB_ICONQUESTION | win::MB_TASKMODAL | win::MB_SETFOREGROUND) ==
         win::IDYES;
}

}  // namespace

void cmdAlkisInfoDlg() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document || !_NasIsActive(document)) return;
  qorString text;
  text.Format(L"Database: %s\nStil: %s\nStufe: %s", _NasGetDatabaseName(document).GetWide(),
              _GetFileName(_NasGetActiveStyle(document), false).GetWide(), _NasGetFilterLevelText(document).GetWide());
  mfc::AfxMessageBox(text, win::MB_OK);
}

void cmdNASList() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  resbuf file;
  if (acedGetFileD(L"Name der Ziel-Datei: ", nullptr, L"csv", 1, &file) != RTNORM) return;
  const qorString fileName = file.resval.rstring;
  delete[] file.resval.rstring;
  qorArray<qorString> ids;
  _NasGetAllParcelIds(document, ids);
  _NasCreateSelectedOwnerCatalogue(document, fileName, ids);
}

void cmdNasPrepareDB() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  if (!askYes(L"Die Datenbank-Indizes werden neu gebildet.\r\nDieser Vorgang kann einige Zeit in Anspruch nehmen.\r\n"
              L"Jetzt ausführen?",
              L"Hinweis"))
    return;
  const bool lookup = askYes(L"Lookup-Tabelle ebenfalls aktualisieren?.", L"Frage");
  const bool minMax = askYes(L"Min/Max-Werte ebenfalls neu ermitteln?.", L"Frage");
  _NasPrepareDatabase(document, lookup, minMax);
}

// The host's IFC export with the whole drawing, its own file dialog and options.
void cmdIFCExport() {
  if (AcApDocument* document = acDocManagerPtr()->curDocument())
    _BimIfcExport(document, 99, AcDbObjectIdArray(), qorString(), qorString(), nullptr);
}
