// The operator's three channels per drawing: the status pane, the kernel's
// error output and the notice list, which a module can read back and clear.
// Everything but the error output locks the model's drawing; a handle that
// names no drawing shows nothing, reads an empty text and writes a notice as a
// trace.
#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "shell/Notices.h"
#include "shell/StatusPane.h"

namespace {

qorString textOf(const char* text) { return text ? qorString(text) : qorString(); }

}  // namespace

void StatusMessage(ModelHandle model, const char* text) {
  _ExportRunVoid("StatusMessage", [&] {
    acad::AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    // An empty text hides the pane; the next text shows it again.
    _SetStatusText(document, textOf(text));
  });
}

int StatusGetMessage(ModelHandle model, char* dst) {
  return _ExportRun("StatusGetMessage", 1, [&](int& size) {
    acad::AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    size = _ExportString(TExportResultKey("StatusGetMessage", document), _GetStatusText(document), dst);
  });
}

void ErrorMessage(const char* text) {
  _ExportRunVoid("ErrorMessage", [&] {
    if (text) _PrintMessage(qorString(text));
  });
}

void NoticeListAdd(ModelHandle model, const char* text) {
  _ExportRunVoid("NoticeListAdd", [&] {
    acad::AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    _NoticeOut(document, textOf(text), false);
  });
}

void NoticeListClear(ModelHandle model) {
  _ExportRunVoid("NoticeListClear", [&] {
    acad::AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    _NoticeListClear(document);
  });
}

int NoticeListGet(ModelHandle model, char* dst) {
  return _ExportRun("NoticeListGet", 1, [&](int& size) {
    acad::AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    size = _ExportString(TExportResultKey("NoticeListGet", document), _NoticeListGet(document), dst);
  });
}
