#include "shell/Models.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/DocParts.h"
#include "datamodel/ModulRecords.h"
#include "foundation/qorArray.h"
#include "foundation/qorModuleLifetime.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbObjectId;

namespace {

// Process-wide and never cleared while the kernel is loaded: records of
// documents still open stay until their documents go. The unload of the
// kernel gives back the records left.
qorArray<TModelRec*>& models() {
  static auto* list = _ModuleKeepWithRecords(new qorArray<TModelRec*>(0, 8));
  return *list;
}

qorArray<TLineStyleRec*>& lineStyles() {
  static auto* list = _ModuleKeepWithRecords(new qorArray<TLineStyleRec*>(0, 8));
  return *list;
}

// The membership test behind every resolution: addresses are compared, the
// handle is never read.
template <class Record>
Record* listed(const qorArray<Record*>& list, const void* handle) {
  if (!handle) return nullptr;
  for (Record* record : list)
    if (record == handle) return record;
  return nullptr;
}

template <class Record>
void stampRecords(qorArray<Record*>& list, AcApDocument* document) {
  const qorString fileName = document->fileName().c_str();
  for (Record* record : list)
    if (record->Document == document) record->StampedFileName = fileName;
}

// Live documents' records carry an empty stamp and never match.
template <class Record>
void removeStamped(qorArray<Record*>& list, const qorString& fileName) {
  for (int i = 0; i < list.GetCount();) {
    if (!list[i]->StampedFileName.IsEmpty() && list[i]->StampedFileName == fileName) {
      delete list[i];
      list.RemoveAt(i);
    } else {
      ++i;
    }
  }
}

// The record modelOf found last: every export resolves its model, mostly the
// same one. Right while set: records leave the list only in
// _ModelsDocumentDestroyed, which forgets it.
TModelRec* lastModel = nullptr;

TModelRec* findModel(ModelHandle model) {
  TModelRec* record = listed(models(), model);
  if (record) lastModel = record;
  return record;
}

inline TModelRec* modelOf(ModelHandle model) { return model && model == lastModel ? lastModel : findModel(model); }

AcDbObjectId modulRecordId(std::int64_t modulId) { return AcDbObjectId::fromOldId(modulId); }

// The module record of the kind in the document's drawing; the null id when
// the drawing has none and create is off.
AcDbObjectId findModulRecord(AcApDocument* document, TqorModul kind, bool create) {
  return _UsrModulGet(document->database(), _GetModulCode(kind, true), create);
}

}  // namespace

int _ModelListCount() { return models().GetCount(); }

TModelRec* _ModelListItem(int index) { return models()[index]; }

AcApDocument* _ModelGetDocument(ModelHandle model) {
  const TModelRec* record = modelOf(model);
  return record ? record->Document : nullptr;
}

bool _ModelIsValid(ModelHandle model) { return _ModelGetDocument(model) != nullptr; }

std::uint64_t _ModelGetSerial(ModelHandle model) {
  const TModelRec* record = modelOf(model);
  return record ? record->Serial : 0;
}

TqorModul _ModelGetKind(ModelHandle model) {
  const TModelRec* record = modelOf(model);
  return record ? record->Kind : 0;
}

std::int64_t _ModelGetModulId(ModelHandle model) {
  const TModelRec* record = modelOf(model);
  return record ? record->ModulId : 0;
}

qorString _ModelGetName(ModelHandle model) {
  const TModelRec* record = modelOf(model);
  if (!record || record->ModulId < 1) return qorString();
  return _UsrModulGetName(record->Document->database(), modulRecordId(record->ModulId));
}

AcApDocument* _ModelGetAttachedDocument(ModelHandle model) {
  const TModelRec* record = modelOf(model);
  return record ? record->AttachedDocument : nullptr;
}

int _ModelSetAttachedDocument(AcApDocument* document, AcApDocument* attached) {
  for (TModelRec* record : models())
    if (record->Document == document) record->AttachedDocument = attached;
  return models().GetCount();
}

bool _DocumentHasAttachedModel(AcApDocument* document) {
  for (const TModelRec* record : models())
    if (record->Document == document && record->AttachedDocument) return true;
  return false;
}

bool _ModelIsAttached(AcApDocument* document, TqorModul kind) {
  if (!document) return false;
  const AcDbObjectId modul = findModulRecord(document, kind, false);
  if (modul.isNull()) return false;
  for (const TModelRec* record : models())
    if (record->Document == document && record->ModulId == modul.asOldId()) return record->AttachedDocument;
  return false;
}

ModelHandle _ModelFind(AcApDocument* document, TqorModul kind, bool create) {
  if (!document) return nullptr;
  std::int64_t modulId = 0;
  if (kind == kModulTool) {
    modulId = -1;
  } else if (kind != kModulHost && kind < kModulCount) {
    for (TModelRec* record : models())
      if (record->Document == document && record->Kind == kind) return record;
    // The drawing's dictionary is read under the document lock.
    CDocData* data = qorDataManager::GetDocData(document);
    if (data) data->LockDocument(qorString());
    modulId = findModulRecord(document, kind, create).asOldId();
    if (data) data->UnlockDocument();
  }
  return _ModelFindOrCreate(document, modulId, create);
}

ModelHandle _ModelFindOrCreate(AcApDocument* document, std::int64_t modulId, bool create) {
  AcApDocument* attached = nullptr;
  for (TModelRec* record : models()) {
    if (record->Document != document) continue;
    if (record->ModulId == modulId) return record;
    attached = record->AttachedDocument;
  }
  if (modulId == -1) {
    for (TModelRec* record : models())
      if (record->Document == document && record->Kind == kModulTool) return record;
  }
  if (!create || !document) return nullptr;
  static std::uint64_t lastSerial = 0;
  auto* record = new TModelRec;
  record->Serial = ++lastSerial;
  record->Document = document;
  // All models of a document share its attached document.
  record->AttachedDocument = attached;
  // An id below 1 names no record: the empty name, the kernel's kind; a name
  // that is no module code is a tool.
  const qorString name =
      modulId >= 1 ? _UsrModulGetName(document->database(), modulRecordId(modulId)) : qorString();
  record->Kind = modulId == 0 ? kModulHost : _GetModulIdFromCode(name);
  record->ModulId = modulId;
  models().Add(record);
  return record;
}

ModelHandle _ModelFindByFileName(const qorString& fileName, AcApDocument* document) {
  for (TModelRec* record : models()) {
    if (fileName.CompareNoCase(record->Document->fileName().c_str()) != 0) continue;
    if (!document || record->AttachedDocument == document) return record;
  }
  return nullptr;
}

void _ModelsDocumentToBeDestroyed(AcApDocument* document) {
  if (!document) return;
  qorArray<TModelRec*>& list = models();
  const TDocModulServices& modules = _ShellServices<TDocModulServices>();
  // From the last record to the first; an exit may change the list, so the
  // index is checked against the count at every step.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    if (i >= list.GetCount()) continue;
    const TModelRec* record = list[i];
    if (record->Document != document || record->ModulId < 1) continue;
    if (modulRecordId(record->ModulId).isErased() || !qorDataManager::HasDocData(document)) continue;
    const TModulInstance* instance = qorDataManager::GetDocData(document)->GetModulInstance(record->Kind);
    if (instance && modules.isActive && modules.isActive(instance) && modules.exitQuietly)
      modules.exitQuietly(_ModelFindOrCreate(document, record->ModulId, false));
  }
  stampRecords(list, document);
  for (TModelRec* record : list)
    if (record->AttachedDocument == document) record->AttachedDocument = nullptr;
}

void _ModelsDocumentDestroyed(const qorString& fileName) {
  removeStamped(models(), fileName);
  lastModel = nullptr;
}

QOR_KERNEL_EXPORT ModelHandle GetBaseModelHandle(void* document) {
  return _ModelFindOrCreate(static_cast<AcApDocument*>(document), 0, true);
}

TLineStyleHandle _LineStyleHandleGet(AcApDocument* document, AcDbObjectId linetype, bool validate) {
  if (validate && (linetype.isNull() || !linetype.isValid() || linetype.isErased())) return nullptr;
  for (TLineStyleRec* record : lineStyles())
    if (record->Document == document && record->LinetypeId == linetype) return record;
  if (!document) return nullptr;
  auto* record = new TLineStyleRec;
  record->Document = document;
  record->LinetypeId = linetype;
  lineStyles().Add(record);
  return record;
}

TLineStyleHandle _LineStyleHandleGet2(AcApDocument* document, std::int64_t linetype, bool validate) {
  return _LineStyleHandleGet(document, AcDbObjectId::fromOldId(linetype), validate);
}

AcApDocument* _LineStyleHandleGetDocument(TLineStyleHandle handle) {
  const TLineStyleRec* record = listed(lineStyles(), handle);
  return record ? record->Document : nullptr;
}

AcDbObjectId _LineStyleHandleGetId(TLineStyleHandle handle) {
  const TLineStyleRec* record = listed(lineStyles(), handle);
  return record ? record->LinetypeId : AcDbObjectId::kNull;
}

void _LineStyleHandlesDocumentToBeDestroyed(AcApDocument* document) {
  if (document) stampRecords(lineStyles(), document);
}

void _LineStyleHandlesDocumentDestroyed(const qorString& fileName) { removeStamped(lineStyles(), fileName); }
