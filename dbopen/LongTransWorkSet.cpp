/*
 * Follows the database to its document and on to that document's current long transaction, opens
 * the transaction for write and takes the ids out of its work set. Without a document or a running
 * long transaction it returns without doing anything.
 */
#include "dbopen/LongTransWorkSet.h"

#include "dbopen/ShellServices.h"
#include "foundation/qorString.h"
#include "platform/acad/Alert.h"
#include "platform/acad/Documents.h"
#include "platform/acad/LongTransactions.h"

using namespace acad;

void _RemoveFromLongTransWorkSet(AcDbDatabase* database, const AcDbObjectIdArray& ids, const wchar_t* label) {
  AcApDocument* document = database ? acDocManagerPtr()->document(database) : nullptr;
  if (!document) return;
  const AcDbObjectId transactionId = acapLongTransactionManagerPtr()->currentLongTransactionFor(document);
  if (transactionId.isNull()) return;
  AcDbObject* object = nullptr;
  if (acdbOpenAcDbObject(object, transactionId, kForWrite) != eOk) return;
  if (AcDbLongTransaction* transaction = AcDbLongTransaction::cast(object)) {
    for (const AcDbObjectId& id : ids) {
      if (_LongTransIsCheckedOut(database, id)) continue;
      const ErrorStatus status = transaction->removeFromWorkSet(id);
      // One refused id does not stop the loop; the remaining ids are still handled.
      if (status == eOk || status == eKeyNotFound) continue;
      qorString text;
      text.Format(L"%s: removeFromWorkSet (%s)", label, acadErrorStatusText(status));
      acedAlert(text);
    }
  }
  // Closed even when the cast failed, since the open succeeded whatever the class.
  object->close();
}
