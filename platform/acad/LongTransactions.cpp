#include "platform/acad/LongTransactions.h"

#include <algorithm>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/win/Journal.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbLongTransaction, L"AcDbLongTransaction")

AcDbObjectId AcDbLongTransaction::originBlock() const {
  assertReadEnabled();
  return origin_;
}

bool AcDbLongTransaction::workSetHas(AcDbObjectId id) const {
  assertReadEnabled();
  return std::find(workSet_.begin(), workSet_.end(), id) != workSet_.end();
}

ErrorStatus AcDbLongTransaction::addToWorkSet(AcDbObjectId id) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (id.isNull()) return eNullObjectId;
  if (workSetHas(id)) return eOk;
  assertWriteEnabled();
  workSet_.push_back(id);
  return eOk;
}

ErrorStatus AcDbLongTransaction::removeFromWorkSet(AcDbObjectId id) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  auto it = std::find(workSet_.begin(), workSet_.end(), id);
  if (it == workSet_.end()) return eKeyNotFound;
  assertWriteEnabled();
  workSet_.erase(it);
  return eOk;
}

std::vector<AcDbObjectId> AcDbLongTransaction::workSet() const {
  assertReadEnabled();
  std::vector<AcDbObjectId> ids;
  for (const AcDbObjectId& id : workSet_)
    if (!id.isErased()) ids.push_back(id);
  return ids;
}

ErrorStatus AcDbLongTransaction::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeSoftPointerId(origin_);
  writeIdList(filer, &AcDbDwgFiler::writeSoftPointerId, workSet_);
  return filer->filerStatus();
}

ErrorStatus AcDbLongTransaction::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readSoftPointerId(&origin_);
  readIdList(filer, &AcDbDwgFiler::readSoftPointerId, workSet_);
  return filer->filerStatus();
}

// AcApLongTransactionManager

AcApLongTransactionManager& AcApLongTransactionManager::instance() {
  static AcApLongTransactionManager manager;
  return manager;
}

template <class Call>
void AcApLongTransactionManager::tell(Call call) {
  for (AcApLongTransactionReactor* reactor : std::vector(reactors_)) call(reactor);
}

void AcApLongTransactionManager::addReactor(AcApLongTransactionReactor* reactor) {
  if (!reactor || std::find(reactors_.begin(), reactors_.end(), reactor) != reactors_.end()) return;
  reactors_.push_back(reactor);
  win::Journal::note(L"reactor add long transactions");
}

void AcApLongTransactionManager::removeReactor(AcApLongTransactionReactor* reactor) {
  auto it = std::find(reactors_.begin(), reactors_.end(), reactor);
  if (it == reactors_.end()) return;
  reactors_.erase(it);
  win::Journal::note(L"reactor remove long transactions");
}

AcDbObjectId AcApLongTransactionManager::currentLongTransactionFor(const AcApDocument* document) const {
  auto it = current_.find(document);
  if (it == current_.end()) return AcDbObjectId::kNull;
  // A document that was closed has no long transaction any more.
  return it->second.isValid() ? it->second : AcDbObjectId::kNull;
}

ErrorStatus AcApLongTransactionManager::checkOut(AcDbObjectId& transactionId, const std::vector<AcDbObjectId>& objects,
                                                 AcDbObjectId originBlock) {
  AcDbDatabase* database = originBlock.database();
  AcApDocument* document = AcApDocManager::instance().document(database);
  if (!document) return eNoDocument;
  if (!currentLongTransactionFor(document).isNull()) return eLockConflict;
  auto* transaction = new AcDbLongTransaction;
  const ErrorStatus status = database->addAcDbObject(transactionId, transaction);
  if (status != eOk) {
    delete transaction;
    return status;
  }
  transaction->origin_ = originBlock;
  for (const AcDbObjectId& id : objects)
    if (id.database() == database) transaction->addToWorkSet(id);
  current_[document] = transactionId;
  transaction->downgradeOpen();
  tell([&](AcApLongTransactionReactor* r) { r->endCheckOut(*transaction); });
  transaction->close();
  return eOk;
}

ErrorStatus AcApLongTransactionManager::finish(AcDbObjectId transactionId, bool checkIn) {
  AcApDocument* document = AcApDocManager::instance().document(transactionId.database());
  if (!document || currentLongTransactionFor(document) != transactionId) return eNotApplicable;
  AcDbLongTransaction* transaction = nullptr;
  const ErrorStatus status = acdbOpenObject(transaction, transactionId, kForRead);
  if (status != eOk) return status;
  if (checkIn) {
    tell([&](AcApLongTransactionReactor* r) { r->beginCheckIn(*transaction); });
    current_.erase(document);
    tell([&](AcApLongTransactionReactor* r) { r->endCheckIn(*transaction); });
  } else {
    tell([&](AcApLongTransactionReactor* r) { r->abortLongTransaction(*transaction); });
    current_.erase(document);
  }
  if (transaction->upgradeOpen() == eOk) transaction->erase();
  transaction->close();
  return eOk;
}

ErrorStatus AcApLongTransactionManager::checkIn(AcDbObjectId transactionId) { return finish(transactionId, true); }

ErrorStatus AcApLongTransactionManager::abortLongTransaction(AcDbObjectId transactionId) {
  return finish(transactionId, false);
}

}  // namespace acad
