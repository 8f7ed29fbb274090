// The host's long transactions (reference edits): a long transaction is an
// object of the drawing with a work set of checked-out objects; the manager
// knows each document's current one and tells its reactors.
#pragma once

#include <map>
#include <vector>

#include "platform/acad/DbObject.h"

namespace acad {

class AcApDocument;

class AcDbLongTransaction : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLongTransaction)
  AcDbObjectId originBlock() const;
  bool workSetHas(AcDbObjectId id) const;
  ErrorStatus addToWorkSet(AcDbObjectId id);
  // eKeyNotFound (22) for an id that is not in the work set.
  ErrorStatus removeFromWorkSet(AcDbObjectId id);
  // The work set in order of adding, erased objects left out.
  std::vector<AcDbObjectId> workSet() const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  friend class AcApLongTransactionManager;
  AcDbObjectId origin_;
  std::vector<AcDbObjectId> workSet_;
};

class AcApLongTransactionReactor {
 public:
  virtual ~AcApLongTransactionReactor() = default;
  virtual void endCheckOut(AcDbLongTransaction&) {}
  virtual void beginCheckIn(AcDbLongTransaction&) {}
  virtual void endCheckIn(AcDbLongTransaction&) {}
  virtual void abortLongTransaction(AcDbLongTransaction&) {}
};

class AcApLongTransactionManager {
 public:
  static AcApLongTransactionManager& instance();

  // Starts a long transaction in the document of the origin block's database with
  // the objects in its work set; eLockConflict when the document has one already.
  ErrorStatus checkOut(AcDbObjectId& transactionId, const std::vector<AcDbObjectId>& objects, AcDbObjectId originBlock);
  // Ends it (check-in) or drops it (abort); the object is erased either way.
  ErrorStatus checkIn(AcDbObjectId transactionId);
  ErrorStatus abortLongTransaction(AcDbObjectId transactionId);
  // The document's current long transaction, or the null id.
  AcDbObjectId currentLongTransactionFor(const AcApDocument* document) const;

  void addReactor(AcApLongTransactionReactor* reactor);
  void removeReactor(AcApLongTransactionReactor* reactor);

 private:
  AcApLongTransactionManager() = default;
  ErrorStatus finish(AcDbObjectId transactionId, bool checkIn);
  template <class Call>
  void tell(Call call);
  std::map<const AcApDocument*, AcDbObjectId> current_;
  std::vector<AcApLongTransactionReactor*> reactors_;
};

inline AcApLongTransactionManager* acapLongTransactionManagerPtr() { return &AcApLongTransactionManager::instance(); }

}  // namespace acad
