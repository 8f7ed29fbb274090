#include "app/EditorReactor.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "shell/DataManager.h"
#include "elements/DeferredChanges.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "app/SaveDatabaseCopy.h"
#include "civil/IfcExport.h"
#include "commands/ContextMenus.h"
#include "datamodel/ObjectOwner.h"
#include "elements/Views.h"
#include "elements/XData.h"
#include "foundation/qorTimers.h"
#include "interaction/OPMExtension.h"
#include "interaction/ProgramSelection.h"
#include "elements/ModelFunctions.h"
#include "modulehost/ModulHost.h"
#include "nas/controller/NasEvents.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/Documents.h"
#include "platform/win/Sound.h"

using namespace acad;

namespace {

// The current document when the kernel keeps data for it.
AcApDocument* currentWithData() {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  return document && qorDataManager::HasDocData(document) ? document : nullptr;
}

bool equalsNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::towlower(*a) != std::towlower(*b)) return false;
  return *a == *b;
}

bool is(const wchar_t* command, const wchar_t* name) { return command && std::wcscmp(command, name) == 0; }

bool isBimIfcCommand(const wchar_t* command) {
  for (const wchar_t* name : kBimIfcCommands)
    if (is(command, name)) return true;
  return false;
}

// The export's clean-up after one of the host's IFC export commands that
// was cancelled or failed: no file was written.
void cleanupAfterBimIfcCommand(const wchar_t* command) {
  if (!isBimIfcCommand(command)) return;
  if (AcApDocument* document = currentWithData()) _BimCleanupExport(document, false);
}

}  // namespace

void qorEditorReactor::beginSave(AcDbDatabase* database, const wchar_t* saveName) {
  if (!database || !saveName) return;
  AcApDocument* document = acDocManagerPtr()->document(database);
  if (!document) return;
  std::wstring lower(saveName);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  const bool autosave = lower.find(L"sv$") != std::wstring::npos;
  if (!autosave && _ModelIsLocalCrs(database)) {
    const int answer =
        win::MessageBoxW(_GetAppFrameWindow(), L"DWG ist im Local CRS-Format. Soll wirklich gespeichert werden?",
                         L"Daten im Local CRS", win::MB_YESNO | win::MB_TASKMODAL);
    // A veto the host refuses lets the save go on.
    if (answer == win::IDNO && veto() == eOk) return;
  }
  if (qorDataManager::HasDocData(document)) _ModulSendToActive(document, CADApplEventWillSave);
  if (!autosave) _SaveMoveCadastralDatabase(document, saveName);
}

void qorEditorReactor::saveComplete(AcDbDatabase* database, const wchar_t*) {
  if (!database) return;
  AcApDocument* document = acDocManagerPtr()->document(database);
  if (document && qorDataManager::HasDocData(document)) _ModulSendToActive(document, CADApplEventSaved);
}

void qorEditorReactor::beginDeepCloneXlation(AcDbIdMapping& idMap, ErrorStatus*) {
  const DeepCloneType context = idMap.deepCloneContext();
  if (context != kDcCopy && context != kDcInsert && context != kDcInsertCopy) return;
  // Copies are the operator's own elements: no module owns them, so the
  // element protection does not hold them. Each copy is released by its own
  // pair, its children's copies by theirs: until the translation that follows,
  // a copy still points at the originals' children (an area's boundary, a
  // group's members), which keep their owner.
  for (const AcDbIdPair& pair : idMap.pairs()) {
    const AcDbObjectId source = pair.key(), clone = pair.value();
    if (source == clone || !source.database() || !clone.database()) continue;
    if (HasqorXData(source.database(), source)) _ObjectReleaseOwner(clone.database(), clone, false);
  }
}

void qorEditorReactor::commandWillStart(const wchar_t* command) {
  AcApDocument* document = currentWithData();
  if (!document) return;
  if (is(command, L"U") || is(command, L"REDO")) {
    _NasOnUndoRedo(document, true);
  } else if (is(command, L"CLOSE")) {
    // A save-locked drawing closes without the question to save it.
    if (qorDataManager::GetDocData(document)->GetSaveLocked()) {
      TDocumentLock lock(document);
      acdbSetDbmod(document->database(), 0);
    }
  } else if (is(command, L"QUIT")) {
    _SetQuitting(true);
  }
}

void qorEditorReactor::commandEnded(const wchar_t* command) {
  AcApDocument* document = currentWithData();
  if (!document) return;
  if (is(command, L"U") || is(command, L"REDO"))
    _NasOnUndoRedo(document, false);
  else if (isBimIfcCommand(command))
    _BimCleanupExport(document);
  // Every command ends with the leaders and hatches it moved brought up to date.
  _ModelFlushChangesTextLeader(document->database(), true);
  _ModelFlushChangesHatch(document->database(), true);
}

void qorEditorReactor::commandCancelled(const wchar_t* command) { cleanupAfterBimIfcCommand(command); }
void qorEditorReactor::commandFailed(const wchar_t* command) { cleanupAfterBimIfcCommand(command); }

void qorEditorReactor::sysVarChanged(const wchar_t* name, bool success) {
  if (!success || !equalsNoCase(name, L"COLORTHEME")) return;
  AcApDocument* document = currentWithData();
  if (!document) return;
  qorDataManager::GetDocData(document)->ProjSettingsThemeChanged();
  _ModulSendToActive(document, CADApplEventColorThemeChanged);
}

void qorEditorReactor::modelessOperationWillStart(const wchar_t* context) {
  if (!is(context, L"RT_DISPLAY_OP")) return;
  AcApDocument* document = currentWithData();
  if (!document || _DocumentHasAttachedModel(document)) return;
  AcDbObjectId view;
  _ViewCurrent(view, document->database());
  CDocData* data = qorDataManager::GetDocData(document);
  // The controller's delayed redraws of that view would draw a view that moves.
  if (data->GetNas() && !view.isNull())
    for (int kind : {1, 2})
      if (const win::UINT_PTR timer = _TimerFind(reinterpret_cast<const void*>(view.asOldId()), kind))
        _TimerKill(timer);
}

void qorEditorReactor::viewChanged() {
  if (inViewChange_) return;
  AcApDocument* document = currentWithData();
  if (!document || !acdbTilemode(document->database())) return;
  AcDbObjectId viewport;
  _ViewCurrent(viewport, document->database());
  if (viewport.isNull()) return;
  inViewChange_ = true;
  if (!_DocumentHasAttachedModel(document)) _NasOnEntityEvent(document, viewport);
  inViewChange_ = false;
}

void qorEditorReactor::pickfirstModified() {
  // The module context menus follow the pick-first selection; the palette's
  // element information is gathered anew once nothing is selected.
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document || !document->database()) return;
  if (_GetOPMExtEnabled() && _SelectionCount() == 0) _ElementInfoCacheReset();
  _UpdateObjectContextMenus(document);
}
