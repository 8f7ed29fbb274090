/*
 * Turns raw object ids and names into opened records whose class has been checked, and hands out
 * the narrower host pointers behind those records. The typed opens pass one of the record views to
 * _OpenChecked as the test, while the block and draw-order opens build on _OpenAcDbObject
 * directly. What they return is a share in the program-wide list, so the caller owes a matching
 * _CloseAcDbObject. The document lookup at the end feeds back into that list, which uses it to
 * choose between a transaction and a plain open.
 */
#include "dbopen/AcadTypedOpen.h"

#include <map>
#include <string>

#include "dbopen/TypedView.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModuleLifetime.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Transactions.h"

using namespace acad;

// The pointer is borrowed from the record and is good only while the caller still holds its share.
AcDbDictionary* TAcadOpenObj::GetDictionary() const {
  return _ViewOpenedAs<AcDbDictionary>(this, L"type mismatch dictionary");
}
AcDbViewTableRecord* TAcadOpenObj::GetViewRecord() const {
  return _ViewOpenedAs<AcDbViewTableRecord>(this, L"type mismatch View");
}
AcDbViewportTableRecord* TAcadOpenObj::GetViewportRecord() const {
  return _ViewOpenedAs<AcDbViewportTableRecord>(this, L"type mismatch Viewport");
}
AcDbLayerTableRecord* TAcadOpenObj::GetLayerRecord() const {
  return _ViewOpenedAs<AcDbLayerTableRecord>(this, L"type mismatch LayerTable");
}
AcDbBlockTableRecord* TAcadOpenObj::GetBlockRecord() const {
  return _ViewOpenedAs<AcDbBlockTableRecord>(this, L"type mismatch BlockTable");
}
AcDbTextStyleTable* TAcadOpenObj::GetTextStyleTable() const {
  return _ViewOpenedAs<AcDbTextStyleTable>(this, L"type mismatch TextStyleTable");
}
AcDbLinetypeTable* TAcadOpenObj::GetLinetypeTable() const {
  return _ViewOpenedAs<AcDbLinetypeTable>(this, L"type mismatch LinetypeTable");
}
AcDbLayerTable* TAcadOpenObj::GetLayerTable() const {
  return _ViewOpenedAs<AcDbLayerTable>(this, L"type mismatch LayerTable");
}

TAcadOpenObj* _OpenDictionary(AcDbDatabase* database, AcDbObjectId id, OpenMode mode, const qorString& caller) {
  // Callers open the same kinds of dictionary over and over (an extension
  // dictionary per value read): each caller's label is made once and kept,
  // unchanged while any open uses it. Callers past the bound get theirs made.
  constexpr std::size_t kKeptLabelsMax = 256;
  using TLabels = std::map<std::wstring, qorString, std::less<>>;
  static auto* labels = _ModuleKeep(new TLabels);
  static const qorString closeLabel = L"_OpenDictionary";
  // The last caller's entry, as one caller mostly opens many in a row; kept
  // entries are never changed nor erased, so the pointer stays right.
  static const TLabels::value_type* last = nullptr;
  // For caller X the key is the bare text X and the value the finished label "dictionary (X)", so
  // a repeated caller skips both the map search and the formatting.
  if (last && last->first == caller.GetWideText())
    return _OpenChecked(database, id, mode, last->second, closeLabel, &TAcadOpenObj::GetDictionary);
  auto found = labels->find(caller.GetWideText());
  // With 256 labels kept, known callers are still found here, but a new one falls through to the
  // local label below, so the map stops growing.
  if (found == labels->end() && labels->size() < kKeptLabelsMax) {
    qorString label;
    label.Format(L"dictionary (%s)", caller.GetWide());
    found = labels->emplace(caller.GetWideText(), label).first;
  }
  if (found != labels->end()) {
    last = &*found;
    return _OpenChecked(database, id, mode, found->second, closeLabel, &TAcadOpenObj::GetDictionary);
  }
  qorString label;
  label.Format(L"dictionary (%s)", caller.GetWide());
  return _OpenChecked(database, id, mode, label, closeLabel, &TAcadOpenObj::GetDictionary);
}

TAcadOpenObj* _OpenViewTableRecord(AcDbDatabase* database, AcDbObjectId id, OpenMode mode) {
  return _OpenChecked(database, id, mode, L"_OpenViewTableRecord", L"_OpenViewTableRecord",
                      &TAcadOpenObj::GetViewRecord);
}

TAcadOpenObj* _OpenViewportTableRecord(AcDbDatabase* database, AcDbObjectId id, OpenMode mode) {
  return _OpenChecked(database, id, mode, L"_OpenViewportTableRecord", L"_OpenViewportTableRecord",
                      &TAcadOpenObj::GetViewportRecord);
}

TAcadOpenObj* _OpenLayerTableRecord(AcDbDatabase* database, AcDbObjectId id, OpenMode mode) {
  return _OpenChecked(database, id, mode, L"_OpenLayerTableRecord", L"_OpenLayerTableRecord",
                      &TAcadOpenObj::GetLayerRecord);
}

// The block table is held for read only during the look-up, and its share is released whether or
// not the name was found. A null database would fail at once, as its table id is asked for first.
TAcadOpenObj* _OpenBlockTableRecord(AcDbDatabase* database, const qorString& blockName, OpenMode mode) {
  const qorString label = L"_OpenBlockTableRecord";
  TAcadOpenObj* table = _OpenAcDbObject(database, database->blockTableId(), kForRead, label);
  if (!table) return nullptr;
  TAcadOpenObj* record = nullptr;
  AcDbObjectId id;
  if (const AcDbBlockTable* blocks = AcDbBlockTable::cast(table->Object);
      blocks && blocks->getAt(blockName.GetWide(), id, false) == eOk) {
    record = _OpenAcDbObject(database, id, mode, label);
    // The close also nulls the pointer, so a record of another class reaches the caller as null.
    if (record && !record->GetBlockRecord()) _CloseAcDbObject(&record, false, label);
  }
  _CloseAcDbObject(&table, false, label);
  return record;
}

TAcadOpenObj* _OpenModelSpace(AcDbDatabase* database, OpenMode mode) {
  return _OpenBlockTableRecord(database, ACDB_MODEL_SPACE, mode);
}

// A block record already writable is not retried, and one upgraded here goes back to read before
// the status is looked at. If the upgrade fails, the status of the first attempt is the one
// reported.
TAcadOpenObj* _OpenSortentsTable(AcDbDatabase* database, TAcadOpenObj* blockRecord) {
  const qorString label = L"_OpenSortentsTable";
  AcDbBlockTableRecord* block = blockRecord ? AcDbBlockTableRecord::cast(blockRecord->Object) : nullptr;
  if (!block) return nullptr;
  AcDbSortentsTable* table = nullptr;
  ErrorStatus status = block->getSortentsTable(table, kForRead, true);
  // Making the table needs the block record writable for a moment.
  if (status != eOk && !block->isWriteEnabled() && _UpgradeOpen(block, label)) {
    status = block->getSortentsTable(table, kForRead, true);
    _DowngradeOpen(block, label);
  }
  if (status != eOk) {
    qorString message;
    message.Format(L"unable to get getSortentsTable (%s)", acadErrorStatusText(status));
    _PrintMessage(message);
  }
  if (!table) return nullptr;
  // The host handed the table over already open, outside the shared list. Its id is read before
  // the close, since the pointer must not be used afterwards, and the reopen gives the caller a
  // counted record.
  const AcDbObjectId id = table->objectId();
  AcDbObject* opened = table;
  _CloseNewOrOpenAcDbObject(database, &opened, false, label);
  return _OpenAcDbObject(database, id, kForRead, L"Sortents");
}

// The block record must be open for write. Outside a transaction, some holder must also close it
// with changed set, or the final close may cancel the open and lose the append.
ErrorStatus _AppendEntity(TAcadOpenObj* blockRecord, AcDbObjectId& id, AcDbEntity* entity) {
  if (!blockRecord || !entity) return eNullObjectPointer;
  AcDbBlockTableRecord* block = blockRecord->GetBlockRecord();
  if (!block) return eNullObjectPointer;
  return block->appendAcDbEntity(id, entity);
}

ErrorStatus _AppendEntity(TAcadOpenObj* blockRecord, AcDbEntity* entity) {
  AcDbObjectId id;
  return _AppendEntity(blockRecord, id, entity);
}

// A null result makes the shared list open the object directly instead of through a transaction,
// which covers a database that belongs to no document.
AcTransactionManager* _GetDocTransactionManager(AcDbDatabase* database) {
  if (!database) return nullptr;
  // The one manager of the program's life: asked for once.
  static AcApDocManager* const documents = acDocManagerPtr();
  AcApDocument* document = documents->document(database);
  return document ? document->transactionManager() : nullptr;
}
