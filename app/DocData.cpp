#include "app/DocData.h"

#include "app/Models.h"
#include "app/StatusPane.h"
#include "civil/Kanal.h"
#include "civil/Land.h"
#include "datamodel/AcadOpenClassList.h"
#include "datamodel/AcadOpenObj.h"
#include "datamodel/ModulRecords.h"
#include "foundation/qorMessage.h"
#include "modulehost/ModulHost.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/ModulStart.h"
#include "nas/controller/Nas.h"
#include "objects/qorDbData.h"
#include "platform/acad/Documents.h"
#include "platform/acad/TransientGraphics.h"
#include "terrain/Dgm.h"

using acad::AcApDocument;

CDocData::CDocData(AcApDocument* document) : document_(document), drawOrderRequests_(0, 8) {
  for (int kind = 1; kind < kModulCount; ++kind)
    modulInstances_.append(new TModulInstance(static_cast<TqorModul>(kind), document));
  kanal_ = new TCivilKanal(document);
  land_ = new TLand;
  nas_ = new TNas(document);
  dgm_ = new TDgm(document);
  statusPane_ = new qorAcPane;
  if (document) AcApStatusBar_Add(document, statusPane_);
  openClasses_ = new TAcadOpenClassList;
  projSettings_ = new qorProjSetIfc;
  try {
    transientManager_ = acad::acgiGetTransientManager();
  } catch (...) {
    transientManager_ = nullptr;
  }
  if (GetDrawOrderCache()) drawOrderRequests_.RemoveAll();
}

CDocData::~CDocData() {
  if (projSettings_ && projSettings_->IsLoaded()) projSettings_->CallDestroy(_ModelFind(document_, kModulHost, true));
  // The most recent kind first, while the bridges are still there.
  for (int i = modulInstances_.length() - 1; i >= 0; --i) {
    _StopModulInstance(document_, modulInstances_[i]);
    delete modulInstances_[i];
    modulInstances_[i] = nullptr;
  }
  modulInstances_.setLogicalLength(0);
  delete dgm_;
  dgm_ = nullptr;
  delete nas_;
  nas_ = nullptr;
  delete land_;
  land_ = nullptr;
  delete kanal_;
  kanal_ = nullptr;
  delete openClasses_;
  openClasses_ = nullptr;
  if (projSettings_) projSettings_->Free();
  delete projSettings_;
  projSettings_ = nullptr;
  transientManager_ = nullptr;
  transaction_ = nullptr;
  ReleaseStatusPane();
}

void CDocData::ReleaseStatusPane() {
  // A pane the host still holds is never deleted.
  if (statusPane_ && AcApStatusBar_Remove(document_, statusPane_)) delete statusPane_;
  statusPane_ = nullptr;
}

bool CDocData::GetNasActive() const {
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  const acad::AcDbObjectId recordId = database ? _GetDbDataObj(database, false) : acad::AcDbObjectId::kNull;
  if (!recordId.isNull()) {
    const qorString caller = L"CDocData::GetNasActive";
    TAcadOpenObj* record = _OpenAcDbObject(database, recordId, acad::kForRead, caller);
    const qorDbData* projectData = record ? record->GetQorDbData() : nullptr;
    const bool off = projectData && !projectData->Get_NasActive();
    if (record) _CloseAcDbObject(&record, false, caller);
    if (off) return false;
  }
  return nas_ != nullptr;
}

TModulInstance* CDocData::GetModulInstance(TqorModul kind) const {
  for (TModulInstance* instance : modulInstances_)
    if (instance && instance->GetKind() == kind) return instance;
  return nullptr;
}

int CDocData::GetActiveModulCount() const {
  int count = 0;
  for (const TModulInstance* instance : modulInstances_)
    if (instance && instance->IsActive(qorString())) ++count;
  return count;
}

void CDocData::PutMessage(const qorString& message, bool commandLine) {
  if (message == lastNotice_) return;
  if (commandLine || !kanal_) {
    _PrintTrace(message);
  } else {
    kanal_->PutNotice(message);
  }
  lastNotice_ = message;
  noticeLog_ += L"\n";
  noticeLog_ += message;
}

void CDocData::SetPickList(acad::AcDbObjectIdArray& ids) {
  pickList_ = ids;
  ids.setLogicalLength(0);
}

int CDocData::GetTransactMode() {
  if (transactMode_ < 0) transactMode_ = 1;
  return transactMode_;
}

void CDocData::SetTransactMode(int mode) { transactMode_ = mode; }

int CDocData::GetDrawOrderCache() {
  if (drawOrderCache_ < 0) drawOrderCache_ = 1;
  return drawOrderCache_;
}

void CDocData::SetDrawOrderCache(int on) { drawOrderCache_ = on; }

// Nothing defers a draw-order change yet, so no request is ever cached.
void CDocData::RunDrawOrderCache() {}

// The library is opened for a document by the command "qorProjSet" only;
// until then its events reach nothing.
void CDocData::ProjSettingsDocActivated() {}

void CDocData::ProjSettingsDocDeactivated() {}
