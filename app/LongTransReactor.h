// The kernel's reactor on the host's long transactions (reference edits). One
// instance while the kernel is loaded. It remembers what each edit checked out,
// so that the data model can tell work-set members from objects made during the
// edit, holds the cadastral controller while the edit runs and lifts the
// element protection while the edit is checked back in.
#pragma once

#include "platform/acad/LongTransactions.h"

namespace acad {
class AcDbDatabase;
}

class qorLongTransReactor : public acad::AcApLongTransactionReactor {
 public:
  void endCheckOut(acad::AcDbLongTransaction& transaction) override;
  void beginCheckIn(acad::AcDbLongTransaction& transaction) override;
  void endCheckIn(acad::AcDbLongTransaction& transaction) override;

 private:
  bool savedProtection_ = false;
};

// The id of the database's "*Model_Space" entry; null when the block table does
// not open or has none.
acad::AcDbObjectId _ModelGetModelSpaceOldId(acad::AcDbDatabase* database);
// Whether a reference edit of model space checked the id out. Filled into the
// data model's seam at start-up.
bool _LongTransIsCheckedOutOfModelSpace(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// The objects checked out of the origin block (empty, and then listed, when
// none are).
acad::AcDbObjectIdArray& _LongTransCheckedOut(acad::AcDbObjectId originBlock);
