#include "shell/DataManager.h"

#include "shell/DocData.h"
#include "shell/DocParts.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorMessage.h"

using acad::AcApDocument;

namespace {
qorDataManager* manager = nullptr;
}  // namespace

// What the data model and the message output ask of the documents' data.
class qorDataManager::Services : public TDocDataServices, public qorDocumentErrorOutput {
 public:
  TAcadOpenClassList* GetOpenClassList(AcApDocument* document) override {
    CDocData* data = qorDataManager::GetDocData(document);
    return data ? data->GetOpenClassList() : nullptr;
  }
  TKanalSeam* GetKanal(AcApDocument* document) override {
    TKanal* kanal = qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document)->GetKanal()
                                                               : nullptr;
    const auto asKanal = _ShellServices<TDocKanalServices>().asKanal;
    return kanal && asKanal ? asKanal(kanal) : nullptr;
  }
  TLandBridge* GetLand(AcApDocument* document) override {
    return qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document)->GetLand() : nullptr;
  }
  void EndDynamicState(AcApDocument* document, acad::AcDbObjectId object) override {
    if (const auto end = _ShellServices<TDocJigServices>().endDynamicState) end(document, object);
  }
  bool PutError(const qorString& text) override {
    AcApDocument* document = acad::acDocManagerPtr()->curDocument();
    TKanal* kanal = qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document)->GetKanal()
                                                               : nullptr;
    const auto putError = _ShellServices<TDocKanalServices>().putError;
    if (!kanal || !putError) return false;
    putError(kanal, text);
    return true;
  }
};

qorDataManager::qorDataManager() : services_(std::make_unique<Services>()) {
  manager = this;
  lastDocument_ = nullptr;
  lastData_ = nullptr;
  acad::acDocManagerPtr()->addReactor(this);
  _SetDocDataServices(services_.get());
  _SetDocumentErrorOutput(services_.get());
}

qorDataManager::~qorDataManager() {
  // The documents' data goes with the kernel: its code goes, and a kernel
  // loaded again makes new data. Modules are not exited by an unload, so the
  // data of a document with a started module stays, as that module still
  // holds the kernel; only its pane goes, the host would keep a pointer into
  // the kernel otherwise. Deleted while still listed, as at a document's end.
  for (auto it = documents_.begin(); it != documents_.end();) {
    if (it->second->GetActiveModulCount() > 0) {
      it->second->ReleaseStatusPane();
      ++it;
      continue;
    }
    delete it->second;
    it = documents_.erase(it);
  }
  _SetDocumentErrorOutput(nullptr);
  _SetDocDataServices(nullptr);
  acad::acDocManagerPtr()->removeReactor(this);
  if (manager == this) {
    manager = nullptr;
    lastDocument_ = nullptr;
    lastData_ = nullptr;
  }
}

qorDataManager* qorDataManager::Get() { return manager; }

CDocData* qorDataManager::FindDocData(AcApDocument* document) {
  if (!manager || !document) return nullptr;
  CDocData*& data = manager->documents_[document];
  if (!data) data = new CDocData(document);
  lastDocument_ = document;
  lastData_ = data;
  return data;
}

CDocData* qorDataManager::GetDocDataByDb(acad::AcDbDatabase* database) {
  return database ? GetDocData(acad::acDocManagerPtr()->document(database)) : nullptr;
}

bool qorDataManager::HasDocData(AcApDocument* document) {
  return manager && document && manager->documents_.count(document) > 0;
}

bool qorDataManager::IsDocumentBusy(AcApDocument* document) {
  if (!HasDocData(document)) return false;
  return !(document->isQuiescent() && document->isCommandInputInactive());
}

bool qorDataManager::IsDocumentInJig(AcApDocument* document) {
  const auto dragDepth = _ShellServices<TDocJigServices>().dragDepth;
  return IsDocumentBusy(document) && dragDepth && dragDepth() > 0;
}

void qorDataManager::documentToBeDestroyed(AcApDocument* document) {
  auto it = documents_.find(document);
  if (it == documents_.end()) return;
  // Deleted while still listed: what its destruction asks of the manager finds
  // the document's data, not new data for a document that is going.
  delete it->second;
  documents_.erase(document);
  lastDocument_ = nullptr;
  lastData_ = nullptr;
}
