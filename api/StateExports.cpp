// The drawing's state: its name and write state, the kernel's lock held by a
// module across a series of calls, the flag that drops unsaved changes at the
// close, the close at once or once the host is idle, and the members of the
// family that only answer.
#include "api/DrawingExport.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/HostCommands.h"
#include "elements/ModelFunctions.h"
#include "modulehost/ModulStart.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;

int ModelGetName(ModelHandle model, char* dst) {
  // A handle without drawing has the empty name.
  return _ExportRun("ModelGetName", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) {
      size = _ExportString(TExportResultKey("ModelGetName", nullptr).Add(model), qorString(), dst);
      return;
    }
    TDocumentLock lock(document);
    size = _ExportString(TExportResultKey("ModelGetName", document).Add(model), _GetDocumentName(document), dst);
  });
}

bool ModelIsReadOnly(ModelHandle model) {
  return _ExportOnDrawing("ModelIsReadOnly", model, false,
                          [](AcApDocument* document) { return document->isReadOnly(); });
}

// The level taken here stays with the document until ModelUnLockRead.
void ModelLockRead(ModelHandle model) {
  _ExportRunVoid("ModelLockRead", [&] {
    if (AcApDocument* document = _ModelGetDocument(model)) _LockDocument(document);
  });
}

// Lowers the caller's level; an unpaired call meets a counter of 0, which the
// document's data reports.
void ModelUnLockRead(ModelHandle model) {
  _ExportRunVoid("ModelUnLockRead", [&] {
    if (AcApDocument* document = _ModelGetDocument(model)) _UnlockDocument(document);
  });
}

void ModelLockObjNotifications(ModelHandle model) {
  _ExportOnDrawing("ModelLockObjNotifications", model, false, [](AcApDocument*) { return true; });
}

void ModelUnlockObjNotifications(ModelHandle model) {
  _ExportOnDrawing("ModelUnlockObjNotifications", model, false, [](AcApDocument*) { return true; });
}

bool ModelSetSaveLocked(ModelHandle model, bool locked) {
  return _ExportOnDrawing("ModelSetSaveLocked", model, false, [&](AcApDocument* document) {
    qorDataManager::GetDocData(document)->SetSaveLocked(locked ? 1 : 0);
    return true;
  });
}

// No lock: the document goes while the export runs.
void ModelClose(ModelHandle model) {
  _ExportRunVoid("ModelClose", [&] { _CloseDocument(_ModelGetDocument(model)); });
}

void ModelPostClose(ModelHandle model) {
  _ExportRunVoid("ModelPostClose", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    acadRunCommand(document, L"qorBreak", false);
    acadRunCommand(document, L"qorCloseModel", false);
  });
}

bool ModelIsExclusive(ModelHandle model) {
  return _ExportOnDrawing("ModelIsExclusive", model, false, [](AcApDocument*) { return true; });
}

bool ModelGetLoginStatus(ModelHandle model) {
  return _ExportRun("ModelGetLoginStatus", false, [&](bool& status) { status = _ModelIsValid(model); });
}

int ModelGetLoginParams(ModelHandle model, char* dst) {
  return _ExportOnDrawing("ModelGetLoginParams", model, 0, [&](AcApDocument* document) {
    return _ExportString(TExportResultKey("ModelGetLoginParams", document).Add(model), qorString(), dst);
  });
}

bool ModelBackup(ModelHandle model) {
  return _ExportOnDrawing("ModelBackup", model, false, [](AcApDocument*) { return false; });
}

bool ModelProvide(ModelHandle model) {
  return _ExportOnDrawing("ModelProvide", model, false, [](AcApDocument*) { return false; });
}

bool ModelGetDataTarget(ModelHandle) {
  return _ExportRun("ModelGetDataTarget", true, [](bool&) {});
}
