/*
 * Finds the document's data through qorDataManager and passes the call on to it, so that callers
 * can bracket updates and transactions without knowing CDocData.
 */
#include "shell/DocForwarders.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"

void _DocUpdateDisplay(acad::AcApDocument* document, bool regen, const wchar_t* callerName) {
  if (CDocData* data = qorDataManager::GetDocData(document)) data->UpdateDisplay(regen, callerName);
}

bool _DocBeginUpdate(acad::AcApDocument* document) {
  CDocData* data = qorDataManager::GetDocData(document);
  // False means either no data or a bracket nested in an outer one.
  return data && data->BeginUpdate();
}

bool _DocEndUpdate(acad::AcApDocument* document) {
  CDocData* data = qorDataManager::GetDocData(document);
  return data && data->EndUpdate();
}

bool _DocStartTransaction(acad::AcApDocument* document, int mode, qorString callerName, int flags) {
  CDocData* data = qorDataManager::GetDocData(document);
  // The flags become one bool: 0 gives false, 1 and 4 both give true.
  return data && data->StartTransaction(mode, std::move(callerName), flags != 0);
}

bool _DocEndTransaction(acad::AcApDocument* document) {
  CDocData* data = qorDataManager::GetDocData(document);
  return data && data->EndTransaction();
}
