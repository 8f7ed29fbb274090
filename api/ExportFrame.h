// The frame every exported function runs its work in: the kernel's module
// state for the length of the call, the result preset to its failure value,
// the five exception handlers reporting under the export's name, and the
// result shapes of the interface. Exports that act on a drawing hold its
// nested lock through TExportDocumentLock for as long as they need it.
#pragma once

#include "app/KernelExport.h"
#include "foundation/qorMessage.h"
#include "foundation/qorShortString.h"
#include "foundation/qorString.h"
#include "platform/mfc/ModuleState.h"

namespace acad {
class AcApDocument;
}

// The kernel's own module state, current while an export runs.
mfc::AFX_MODULE_STATE* _KernelModuleState();

// Runs work(result) guarded; after a caught exception the export answers what
// the result holds at that moment: the failure value, or what the work stored.
template <class Result, class Work>
Result _ExportRun(const char* exportName, Result failure, Work&& work) {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  Result result = failure;
  _RunGuarded(exportName, [&] { work(result); });
  return result;
}

template <class Work>
void _ExportRunVoid(const char* exportName, Work&& work) {
  mfc::AFX_MAINTAIN_STATE2 state(_KernelModuleState());
  _RunGuarded(exportName, work);
}

// The nested document lock as a scope: only the outermost lock of a document
// acts on the host; a null document takes none. Released on every way out,
// an exception included.
class TExportDocumentLock {
 public:
  explicit TExportDocumentLock(acad::AcApDocument* document);
  ~TExportDocumentLock();
  TExportDocumentLock(const TExportDocumentLock&) = delete;
  TExportDocumentLock& operator=(const TExportDocumentLock&) = delete;

 private:
  acad::AcApDocument* document_;
};

// The string result of the interface: the narrow text's length plus one, and
// the text with its terminator copied into dst when the caller gives one (it
// asks for the size first: the interface passes no buffer size).
int _ExportString(const qorString& text, char* dst);

// The 256-byte record of the text.
shortstring _ExportShortString(const qorString& text);
