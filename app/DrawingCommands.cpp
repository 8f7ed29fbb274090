// The commands that act on the current drawing: they prepare the call of the
// maintenance operation that does the work and hold what it needs (the
// document lock, the kernel's module state).
#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "app/CommandHandlers.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "elements/TitleBlockFields.h"
#include "elements/Views.h"
#include "foundation/qorMessage.h"
#include "foundation/qorRegSettings.h"
#include "modulehost/DataRemoval.h"
#include "modulehost/DrawingCheck.h"
#include "modulehost/LayerHiddenCheck.h"
#include "modulehost/ModelRewrites.h"
#include "platform/acad/AdsResult.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/ge/GePoint3d.h"
#include "platform/mfc/ModuleState.h"

using namespace acad;

// Queued by ModelPostClose: the current document is then the model's.
void cmdCloseModel() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (document) ModelClose(_ModelFind(document, kModulHost, true));
}

void cmdLwScale() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  double factor = 0;
  if (acedGetReal(L"Skalierungsfaktor für Linienstärke (Layer und Elemente im Model): ", &factor) != RTNORM) return;
  _LockDocument(document);
  _ModelLwScale(document->database(), factor);
  _UnlockDocument(document);
}

// The mode "1" orders what the current view shows, "0" the whole model; Enter
// repeats the mode chosen last.
void cmdSetDrawOrder() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return;
  AcDbObjectId view;
  _ViewCurrent(view, document->database());
  const int stored = _RegGetModulInt(kModulHost, qorString(), L"setdraworder", 0);
  qorString prompt;
  prompt.Format(L"Zeichenreihenfolge nach Rang setzen (0=Model, 1=View) <%d>", stored);
  short answer = 0;
  const int result = acedGetShort(prompt, &answer);
  if (result != RTNORM && result != RTNONE) return;
  const int mode = result == RTNORM ? answer : stored;
  if (mode == 1) {
    _RegSetModulInt(kModulHost, qorString(), L"setdraworder", 1);
    AcGePoint3d low, high;
    double tilt = 0, direction = 0, twist = 0;
    _ViewWind(document->database(), view, low, high, tilt, direction, twist);
    AcGePoint3dArray area;
    area.append(AcGePoint3d(low.x, low.y, 0));
    area.append(AcGePoint3d(high.x, low.y, 0));
    area.append(AcGePoint3d(high.x, high.y, 0));
    area.append(AcGePoint3d(low.x, high.y, 0));
    _ModelSetDrawOrderArea(document, area, true);
  } else if (mode == 0) {
    _RegSetModulInt(kModulHost, qorString(), L"setdraworder", 0);
    _ModelSetDrawOrder(document, true);
  }
}

void cmdLayerHiddenCheck() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  if (AcApDocument* document = acDocManagerPtr()->curDocument()) _ModelCheckLayerHiddenState(document, true);
}

// Opens the project settings of the drawing, when its library is there.
void cmdProjSet() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr) data->ProjSettingsOpen(true);
}

void cmdOO() {
  if (AcApDocument* document = acDocManagerPtr()->curDocument()) _ReportOpenObjects(document);
}

void cmdDBcheck() {
  if (AcApDocument* document = acDocManagerPtr()->curDocument()) qorDBCheck(document);
}

// Removing the kernel's data under a running module would pull its objects
// away from it.
void cmdDBremove() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
  if (!data) return;
  if (data->GetActiveModulCount() > 0) {
    _Alert(L"Befehl nur ausführbar wenn kein Modul gestartet ist!\nBitte zuerst Module beenden.");
    return;
  }
  _DBRemoveData(document);
}

namespace {

// The layout of the drawing whose id has the value typed; null for any other
// number. Only the ids the layout dictionary holds are compared, so a number
// that is no layout id of this drawing is never turned into an object.
AcDbObjectId layoutWithIdValue(AcDbDatabase* database, std::int64_t value) {
  AcDbObjectId dictionaryId;
  AcDbObjectId found;
  if (!_GetLayoutDict(database, dictionaryId)) return found;
  const wchar_t caller[] = L"qorUpdateField";
  TAcadOpenObj* dictionary = _OpenDictionary(database, dictionaryId, kForRead, caller);
  if (!dictionary) return found;
  if (AcDbDictionary* entries = dictionary->GetDictionary()) {
    for (auto it = entries->newIterator(); !it->done() && found.isNull(); it->next())
      if (it->objectId().asOldId() == value) found = it->objectId();
  }
  _CloseAcDbObject(&dictionary, false, caller);
  return found;
}

}  // namespace

// Sent by modules as "qorUpdateField <decimal id value>" after they changed a
// property that title blocks show.
void cmdUpdateField() {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  const std::int64_t value = _ReadIdFromCommandLine().asOldId();
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document || value == 0) return;
  const AcDbObjectId layout = layoutWithIdValue(document->database(), value);
  if (layout.isNull()) return;
  _LockDocument(document);
  _LayoutUpdateField(document->database(), layout);
  _UnlockDocument(document);
}
