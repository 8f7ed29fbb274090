#include "api/ExportFrame.h"

#include <cstring>

#include "app/DocData.h"

mfc::AFX_MODULE_STATE* _KernelModuleState() {
  static mfc::AFX_MODULE_STATE state{"qorApp"};
  return &state;
}

TExportDocumentLock::TExportDocumentLock(acad::AcApDocument* document) : document_(document) {
  _LockDocument(document_);
}

TExportDocumentLock::~TExportDocumentLock() { _UnlockDocument(document_); }

int _ExportString(const qorString& text, char* dst) {
  const std::string& narrow = text.GetNarrowText();
  if (dst) std::memcpy(dst, narrow.c_str(), narrow.size() + 1);
  return static_cast<int>(narrow.size()) + 1;
}

shortstring _ExportShortString(const qorString& text) {
  shortstring record;
  return qorString::ToShortString(record, text);
}
