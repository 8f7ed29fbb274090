// The lock, transaction and update brackets of a document's data.
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Notices.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/Transactions.h"

using acad::AcApDocument;

namespace {

// "<text> (<status>-<file name>)" for a refused lock or unlock.
void reportLockError(const wchar_t* text, acad::ErrorStatus status, const AcApDocument* document) {
  qorString message;
  message.Format(L"%s (%s-%s)", text, acad::acadErrorStatusText(status), document->fileName().c_str());
  _PrintMessage(message);
}

// The drawing's name without folder and extension, as transaction notices
// begin.
qorString drawingName(const AcApDocument* document) { return _GetFileName(document->fileName().c_str(), false); }

// The name _LockDocument passes (the default, "qorCommand"); made once, as
// every export locks.
const qorString defaultLockName;

// Apart, like LockHost and UnlockHost: no text is made on the common way.
[[gnu::noinline]] void reportNotLocked() { _PrintMessage(L"doc is unlocked"); }

}  // namespace

void CDocData::LockDocument(const qorString& commandName) {
  if (!document_) return;
  if (lockCount_ == 0) {
    lockModeFound_ = document_->lockMode(true);
    // Any other mode: a host command holds the document, and its lock serves.
    if (lockModeFound_ == acad::kNotLocked) LockHost(commandName);
  }
  // Counted also after a refusal, so that the matching unlock balances.
  ++lockCount_;
}

void CDocData::LockHost(const qorString& commandName) {
  lockCommandName_ = commandName.IsEmpty() ? qorString(L"qorCommand") : commandName;
  acad::acedSendModelessOperationStart(lockCommandName_);
  const acad::ErrorStatus status =
      acad::acDocManagerPtr()->lockDocument(document_, acad::kWrite, lockCommandName_, lockCommandName_, true);
  if (status != acad::eOk) reportLockError(L"error locking document", status, document_);
}

void CDocData::UnlockDocument() {
  if (!document_) return;
  if (lockCount_ == 0) {
    reportNotLocked();
    return;
  }
  if (--lockCount_ > 0 || lockModeFound_ != acad::kNotLocked) return;
  UnlockHost();
}

void CDocData::UnlockHost() {
  const acad::ErrorStatus status = acad::acDocManagerPtr()->unlockDocument(document_);
  if (status != acad::eOk) reportLockError(L"error unlocking document", status, document_);
  acad::acedSendModelessOperationEnded(lockCommandName_);
  lockCommandName_.Empty();
}

bool CDocData::StartTransaction(int mode, qorString callerName, bool undo) {
  const bool outermost = transactionCount_ == 0;
  if (outermost) {
    LockDocument(callerName);
    TransactionBegin(mode, callerName, undo);
  }
  ++transactionCount_;
  return outermost;
}

bool CDocData::EndTransaction() {
  if (transactionCount_ == 0) return false;
  if (--transactionCount_ > 0) return false;
  TransactionEnd();
  RunDrawOrderCache();
  UnlockDocument();
  return true;
}

void CDocData::TransactionBegin(int mode, qorString callerName, bool undo) {
  acad::AcTransactionManager* manager = document_ ? document_->transactionManager() : nullptr;
  if (GetTransactMode() != 0 && manager) {
    transaction_ = manager->startTransaction();
    if (!transaction_) _PrintMessage(L"error startTransaction (NULL_PTR)");
    if (undo) {
      acad::AcDbDatabase* database = document_->database();
      if (database->undoRecording()) {
        undoState_ = 1;
        database->disableUndoRecording(true);
      } else {
        undoState_ = 2;
      }
    }
    if (GetTransactMode() == 2) {
      qorString notice = drawingName(document_) + L" TA begin:  " + _GetModulCode(static_cast<TqorModul>(mode), true);
      // Every "qor" goes from the text before the hyphen, the drawing's name
      // included; the caller's name keeps its own.
      notice.Replace(L"qor", L"");
      notice += L"-";
      notice += callerName;
      _NoticeOut(document_, notice, true);
    }
  }
  if (GetDrawOrderCache()) drawOrderRequests_.RemoveAll();
}

void CDocData::TransactionEnd() {
  acad::AcTransactionManager* manager = document_ ? document_->transactionManager() : nullptr;
  if (manager) {
    if (transaction_ && GetTransactMode() == 2) _NoticeOut(document_, drawingName(document_) + L" TA end:  ", true);
    if (transaction_ && manager->numActiveTransactions() >= 1) {
      acad::AcDbDatabase* database = document_->database();
      if (undoState_ == 1 && !database->undoRecording()) database->disableUndoRecording(false);
      undoState_ = 0;
      // Collected while the transaction still holds the entities; they leave
      // the long transaction's work set once it has ended.
      const acad::AcDbObjectIdArray ids = _ObjectCacheGetTransactionEntityIds(document_);
      const acad::ErrorStatus status = manager->endTransaction();
      if (status != acad::eOk) {
        qorString message;
        message.Format(L"error endTransaction (%s)", acad::acadErrorStatusText(status));
        _PrintMessage(message);
      }
      _ObjectCacheEndLongTransaction(document_, ids);
    }
    transaction_ = nullptr;
  }
  _ObjectCacheForgetTransactionObjects(document_);
}

bool CDocData::BeginUpdate() {
  if (updateCount_ != 0) {
    ++updateCount_;
    return false;
  }
  LockDocument(L"qorUpdate");
  updateCount_ = 1;
  return true;
}

bool CDocData::EndUpdate() {
  if (updateCount_ == 0) return false;
  if (--updateCount_ > 0) return false;
  UpdateDisplay(regenPending_ != 0, L"CDocData::EndUpdate");
  UnlockDocument();
  return true;
}

void CDocData::UpdateDisplay(bool regen, const qorString& /*callerName*/) {
  acad::AcTransactionManager* manager = document_ ? document_->transactionManager() : nullptr;
  if (manager && transaction_ && transaction_ == manager->topTransaction()) {
    manager->enableGraphicsFlush(true);
    manager->queueForGraphicsFlush();
    manager->flushGraphics();
  }
  acad::acedUpdateDisplay();
  if (!regen) return;
  if (updateCount_ >= 1) {
    regenPending_ = 1;
  } else {
    regenPending_ = 0;
    acad::ads_regen();
  }
}

void _LockDocument(AcApDocument* document) {
  if (!document) return;
  if (CDocData* data = qorDataManager::GetDocData(document)) data->LockDocument(defaultLockName);
}

void _UnlockDocument(AcApDocument* document) {
  if (!document) return;
  if (CDocData* data = qorDataManager::GetDocData(document)) data->UnlockDocument();
}
