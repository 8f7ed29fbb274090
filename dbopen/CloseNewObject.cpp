/*
 * Closes an object that was just added to a database: it goes to the document's running
 * transaction if there is one, otherwise it is closed directly. Success nulls the caller's
 * pointer, so the object cannot be used through it afterwards. The second function asks the object
 * cache first, and an object with a record there is closed through that record instead.
 */
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/LongTransWorkSet.h"
#include "dbopen/ShellServices.h"
#include "foundation/qorMessage.h"
#include "platform/acad/Transactions.h"

using namespace acad;

bool _CloseNewlyAcDbObject(AcDbDatabase* database, AcDbObject** object, const qorString& caller) {
  if (!object || !*object) return false;
  AcDbObject* created = *object;
  // An object without a database was not added to one; it is left with the caller.
  if (!created->database()) return false;
  _DowngradeOpen(created, L"_CloseNewlyAcDbObject");

  AcTransactionManager* transactions = _GetDocTransactionManager(database);
  if (transactions && transactions->topTransaction() && transactions->addNewlyCreatedDBRObject(created) == eOk) {
    *object = nullptr;
    return true;
  }

  // The id is read now because the pointer may not be used after close().
  const AcDbObjectId id = created->objectId();
  const ErrorStatus status = created->close();
  // The object module leaves in-place edits alone.
  if (!_IsObjectModuleBehaviour()) {
    AcDbObjectIdArray ids;
    ids.append(id);
    _RemoveFromLongTransWorkSet(database, ids, L"_CloseNewlyAcDbObject");
  }
  // A failed close is reported only here, after the work set has been handled.
  if (status != eOk) {
    qorString message;
    message.Format(L"%s: error closing (%s)", caller.GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
    return false;
  }
  *object = nullptr;
  return true;
}

bool _CloseNewOrOpenAcDbObject(AcDbDatabase* database, AcDbObject** object, bool changed, const qorString& caller) {
  if (!object || !*object) return false;
  TAcadOpenObjList* list = _GetObjectCache();
  TAcadOpenObj* record = list ? list->Find((*object)->objectId()) : nullptr;
  if (!record) return _CloseNewlyAcDbObject(database, object, caller);
  if (list->Close(&record, changed, caller) == kCloseNothing) return false;
  *object = nullptr;
  return true;
}
