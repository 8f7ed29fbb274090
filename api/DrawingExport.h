// The common shape of an export that works on the model's drawing: the
// frame, the document resolved from the model, its nested lock for the work.
#pragma once

#include "api/ExportFrame.h"
#include "shell/Models.h"

// result = work(document) under the document's lock; the failure value for a
// model without document.
template <class Result, class Work>
Result _ExportOnDrawing(TExportName name, ModelHandle model, Result failure, Work&& work) {
  return _ExportRun(name, failure, [&](Result& result) {
    acad::AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    result = work(document);
  });
}

// The string result of read(document), remembered by export and model.
template <class Read>
int _ExportDrawingText(TExportName name, ModelHandle model, char* dst, Read&& read) {
  return _ExportOnDrawing(name, model, 0, [&](acad::AcApDocument* document) {
    return _ExportString(TExportResultKey(name.name, document).Add(model), read(document), dst);
  });
}
