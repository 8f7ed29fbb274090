#include "platform/acad/Transactions.h"

#include "platform/acad/DbObjectAccess.h"

namespace acad {

AcTransactionManager::~AcTransactionManager() {
  while (!stack_.empty()) abortTransaction();
}

bool AcTransactionManager::holds(const AcDbObject* object) const {
  return object->heldBy_ == this || (!heldElsewhere_.empty() && heldElsewhere_.count(object) != 0);
}

void AcTransactionManager::take(std::vector<AcTransaction::Held>& held, AcDbObject* object, bool newlyCreated) {
  held.push_back(AcTransaction::Held{object, newlyCreated});
  if (!object->heldBy_ || object->heldBy_ == this) {
    object->heldBy_ = this;
    ++object->heldCount_;
  } else {
    ++heldElsewhere_[object];
  }
}

void AcTransactionManager::release(const std::vector<AcTransaction::Held>& held) {
  for (const AcTransaction::Held& entry : held) {
    AcDbObject* object = entry.object;
    if (object->heldBy_ == this) {
      if (--object->heldCount_ == 0) object->heldBy_ = nullptr;
      continue;
    }
    const auto found = heldElsewhere_.find(object);
    if (found != heldElsewhere_.end() && --found->second == 0) heldElsewhere_.erase(found);
  }
}

ErrorStatus AcTransaction::getObject(AcDbObject*& object, AcDbObjectId id, OpenMode mode, bool openErased) {
  object = nullptr;
  if (AcDbObject* resident = detail::objectOf(id); resident && manager_->holds(resident)) {
    if (resident->isErased() && !openErased) return eWasErased;
    if (mode == kForWrite && !resident->isWriteEnabled()) {
      const ErrorStatus status = resident->upgradeOpen();
      if (status != eOk) return status;
    }
    object = resident;
    return eOk;
  }
  const ErrorStatus status = acdbOpenAcDbObject(object, id, mode, openErased);
  if (status == eOk) manager_->take(held_, object, false);
  return status;
}

std::vector<AcDbObject*> AcTransaction::getAllObjects() const {
  std::vector<AcDbObject*> objects;
  for (const Held& held : held_) objects.push_back(held.object);
  return objects;
}

AcTransaction* AcTransactionManager::startTransaction() {
  stack_.push_back(std::unique_ptr<AcTransaction>(new AcTransaction(this)));
  return stack_.back().get();
}

ErrorStatus AcTransactionManager::endTransaction() {
  if (stack_.empty()) return eNoActiveTransactions;
  std::unique_ptr<AcTransaction> ending = std::move(stack_.back());
  stack_.pop_back();
  if (!stack_.empty()) {
    auto& outer = stack_.back()->held_;
    outer.insert(outer.end(), ending->held_.begin(), ending->held_.end());
    return eOk;
  }
  release(ending->held_);
  for (const AcTransaction::Held& held : ending->held_) held.object->close();
  for (const AcTransaction::Held& held : ending->held_)
    if (!holds(held.object)) held.object->forgetHeldChanges();
  return eOk;
}

ErrorStatus AcTransactionManager::abortTransaction() {
  if (stack_.empty()) return eNoActiveTransactions;
  std::unique_ptr<AcTransaction> aborted = std::move(stack_.back());
  stack_.pop_back();
  release(aborted->held_);
  // Last taken first, so that an object comes back as it was before the
  // transaction touched it.
  for (auto it = aborted->held_.rbegin(); it != aborted->held_.rend(); ++it) {
    AcDbObject* object = it->object;
    if (it->newlyCreated) {
      if (object->isWriteEnabled() || object->upgradeOpen() == eOk) object->erase();
      object->close();
    } else {
      object->cancel();
    }
  }
  // What the objects' earlier write opens kept while the transaction held
  // them (downgraded, still held) goes back once every open of theirs ended.
  for (const AcTransaction::Held& held : aborted->held_) {
    if (held.newlyCreated) {
      held.object->forgetHeldChanges();
    } else if (!holds(held.object)) {
      held.object->takeBackHeldChanges();
    }
  }
  return eOk;
}

ErrorStatus AcTransactionManager::getObject(AcDbObject*& object, AcDbObjectId id, OpenMode mode, bool openErased) {
  object = nullptr;
  return stack_.empty() ? eNoActiveTransactions : stack_.back()->getObject(object, id, mode, openErased);
}

ErrorStatus AcTransactionManager::addNewlyCreatedDBRObject(AcDbObject* object, bool add) {
  if (stack_.empty()) return eNoActiveTransactions;
  if (!object) return eNullObjectPointer;
  if (!object->database()) return eNotInDatabase;
  auto& held = stack_.back()->held_;
  if (!add) {
    for (auto it = held.begin(); it != held.end(); ++it)
      if (it->object == object) {
        release({*it});
        held.erase(it);
        return eOk;
      }
    return eKeyNotFound;
  }
  if (holds(object)) return eAlreadyInDb;
  take(held, object, true);
  return eOk;
}

ErrorStatus AcTransactionManager::queueForGraphicsFlush() {
  flushQueued_ = true;
  return eOk;
}

void AcTransactionManager::flushGraphics() {
  if (flushEnabled_ && flushQueued_) ++flushes_;
  flushQueued_ = false;
}

}  // namespace acad
