// The host's transactions: objects taken through a transaction stay open until
// the outermost transaction ends (they are closed) or is aborted (their changes
// are cancelled, new objects erased). Inner transactions hand their objects to
// the one around them when they end.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/acad/DbObject.h"

namespace acad {

class AcTransactionManager;

class AcTransaction {
 public:
  // The object open in the requested mode: an object this or an outer transaction
  // holds is answered again (upgraded when write is asked for).
  ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, OpenMode mode, bool openErased = false);
  // Every object the transaction holds, in order of taking.
  std::vector<AcDbObject*> getAllObjects() const;

 private:
  friend class AcTransactionManager;
  explicit AcTransaction(AcTransactionManager* manager) : manager_(manager) {}
  struct Held {
    AcDbObject* object;
    bool newlyCreated;
  };
  AcTransactionManager* manager_;
  std::vector<Held> held_;
};

class AcTransactionManager {
 public:
  AcTransactionManager() = default;
  ~AcTransactionManager();
  AcTransactionManager(const AcTransactionManager&) = delete;
  AcTransactionManager& operator=(const AcTransactionManager&) = delete;

  AcTransaction* startTransaction();
  // eNoActiveTransactions when none is active.
  ErrorStatus endTransaction();
  ErrorStatus abortTransaction();
  AcTransaction* topTransaction() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  int numActiveTransactions() const { return static_cast<int>(stack_.size()); }
  // The open transactions, outermost first.
  std::vector<AcTransaction*> allTransactions() const {
    std::vector<AcTransaction*> open;
    for (const auto& transaction : stack_) open.push_back(transaction.get());
    return open;
  }
  ErrorStatus getObject(AcDbObject*& object, AcDbObjectId id, OpenMode mode, bool openErased = false);
  // Hands a new resident object, still open, to the top transaction, which
  // closes it at its end. eNoActiveTransactions without one, eNotInDatabase for
  // an object that is not resident.
  ErrorStatus addNewlyCreatedDBRObject(AcDbObject* object, bool add = true);

  // Graphics flushing: recorded, for the display brackets that use it.
  void enableGraphicsFlush(bool enable) { flushEnabled_ = enable; }
  ErrorStatus queueForGraphicsFlush();
  void flushGraphics();
  int graphicsFlushes() const { return flushes_; }

 private:
  friend class AcTransaction;
  bool holds(const AcDbObject* object) const;
  void take(std::vector<AcTransaction::Held>& held, AcDbObject* object, bool newlyCreated);
  void release(const std::vector<AcTransaction::Held>& held);
  std::vector<std::unique_ptr<AcTransaction>> stack_;
  // How many entries of all transactions hold each object: a drawing pass
  // takes tens of thousands, each asked for again, so the count stands in the
  // object itself. Only an object another manager holds as well is counted
  // here.
  std::unordered_map<const AcDbObject*, int> heldElsewhere_;
  bool flushEnabled_ = true, flushQueued_ = false;
  int flushes_ = 0;
};

}  // namespace acad
