#include "app/LongTransReactor.h"

#include <map>

#include "app/ObjOverrule.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/Views.h"
#include "nas/controller/NasEvents.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

std::map<AcDbObjectId, AcDbObjectIdArray>& checkedOut() {
  static std::map<AcDbObjectId, AcDbObjectIdArray> lists;
  return lists;
}

AcApDocument* documentOf(const AcDbLongTransaction& transaction) {
  AcDbDatabase* database = transaction.database();
  return database ? acDocManagerPtr()->document(database) : nullptr;
}

}  // namespace

AcDbObjectIdArray& _LongTransCheckedOut(AcDbObjectId originBlock) { return checkedOut()[originBlock]; }

void qorLongTransReactor::endCheckOut(AcDbLongTransaction& transaction) {
  if (AcApDocument* document = documentOf(transaction)) _NasOnCheckOutEnded(document);
  AcDbObjectIdArray& list = _LongTransCheckedOut(transaction.originBlock());
  list.setLogicalLength(0);
  for (const AcDbObjectId id : transaction.workSet()) list.append(id);
}

void qorLongTransReactor::beginCheckIn(AcDbLongTransaction&) {
  // The edited copies replace the originals: protected originals must go.
  savedProtection_ = _SchutzExchangeActive(false);
}

void qorLongTransReactor::endCheckIn(AcDbLongTransaction& transaction) {
  checkedOut().erase(transaction.originBlock());
  if (AcApDocument* document = documentOf(transaction)) {
    _NasOnCheckInEnded(document);
    AcDbObjectId view;
    _ViewCurrent(view, document->database());
    _NasOnEntityEvent(document, view);
  }
  _SchutzExchangeActive(savedProtection_);
}

AcDbObjectId _ModelGetModelSpaceOldId(AcDbDatabase* database) {
  static const qorString caller(L"_ModelGetModelSpaceOldId");
  if (!database) return {};
  TAcadOpenObj* record = _OpenAcDbObject(database, database->blockTableId(), kForRead, caller);
  if (!record) return {};
  AcDbObjectId model;
  if (auto* blocks = AcDbBlockTable::cast(record->Object)) blocks->getAt(ACDB_MODEL_SPACE, model);
  _CloseAcDbObject(&record, false, caller);
  return model;
}

bool _LongTransIsCheckedOutOfModelSpace(AcDbDatabase* database, AcDbObjectId id) {
  return _LongTransCheckedOut(_ModelGetModelSpaceOldId(database)).contains(id);
}
