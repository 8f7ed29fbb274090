/*
 * Resolves what the bridge's calls are given and stores what they keep. target goes through
 * databaseOf to turn a document value and an id into an object of that very drawing. addEntry puts
 * a new object into a dictionary, and writeRecord uses it the first time a key is written;
 * readRecord follows the same path from object to extension dictionary to record.
 */
#include "platform/bridge/Orvane/OvSupport.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbXrecord.h"
#include "platform/acad/Documents.h"
#include "platform/civil/AutomationSupport.h"

namespace orvane {

using acad::eOk;

acad::AcDbDatabase* databaseOf(std::int64_t document) {
  // Zero has to go first: with no drawing open the current document is null, which would compare
  // equal to it and then be dereferenced.
  if (document == 0) return nullptr;
  // The current document, which every call of a command asks about, is open.
  acad::AcApDocManager& manager = acad::AcApDocManager::instance();
  if (acad::AcApDocument* current = manager.curDocument(); reinterpret_cast<std::int64_t>(current) == document)
    return current->database();
  for (acad::AcApDocument* open : manager.documents())
    if (reinterpret_cast<std::int64_t>(open) == document) return open->database();
  return nullptr;
}

AcDbObjectId target(const wchar_t* call, std::int64_t document, std::int64_t id) {
  if (call && civil::detail::takeFault(call) != civil::detail::S_OK) return {};
  acad::AcDbDatabase* database = databaseOf(document);
  const AcDbObjectId object = AcDbObjectId::fromOldId(id);
  // A live object of another open drawing is refused too, so a call cannot mix two drawings.
  if (!database || !civil::detail::usable(object) || object.database() != database) return {};
  return object;
}

AcDbObjectId addEntry(AcDbObjectId dictionary, const wchar_t* key, acad::AcDbObject* object) {
  AcDbObjectId id;
  // Starts as a failure, so a dictionary that does not open never looks like a stored entry.
  acad::ErrorStatus status = acad::eNullObjectId;
  const bool opened = civil::withObject<acad::AcDbDictionary>(
      dictionary, acad::kForWrite, [&](acad::AcDbDictionary& d) { status = d.setAt(key, object, id); });
  if (!opened || status != eOk) {
    // The caller gave the object away with the call. Until the dictionary takes it no database
    // owns it, so it is deleted here; afterwards it is only closed.
    delete object;
    return {};
  }
  object->close();
  return id;
}

acad::resbuf* readRecord(AcDbObjectId object, const wchar_t* key) {
  AcDbObjectId dictionaryId;
  if (!civil::withObject<acad::AcDbObject>(object, acad::kForRead,
                                           [&](acad::AcDbObject& o) { dictionaryId = o.extensionDictionary(); }))
    return nullptr;
  AcDbObjectId recordId;
  if (!civil::withObject<acad::AcDbDictionary>(dictionaryId, acad::kForRead,
                                               [&](acad::AcDbDictionary& d) { d.getAt(key, recordId); }))
    return nullptr;
  acad::resbuf* items = nullptr;
  civil::withObject<acad::AcDbXrecord>(recordId, acad::kForRead,
                                       [&](acad::AcDbXrecord& record) { record.rbChain(&items); });
  return items;
}

bool writeRecord(AcDbObjectId object, const wchar_t* key, const acad::resbuf* items) {
  AcDbObjectId dictionaryId;
  if (!civil::withObject<acad::AcDbObject>(object, acad::kForWrite, [&](acad::AcDbObject& o) {
        // Created only when missing, then read back, so both cases go on with the same id.
        if (o.extensionDictionary().isNull()) o.createExtensionDictionary();
        dictionaryId = o.extensionDictionary();
      }))
    return false;
  AcDbObjectId recordId;
  if (!civil::withObject<acad::AcDbDictionary>(dictionaryId, acad::kForRead,
                                               [&](acad::AcDbDictionary& d) { d.getAt(key, recordId); }))
    return false;
  if (recordId.isNull()) {
    auto* record = new acad::AcDbXrecord;
    // The record is filled before it is added, so items it does not accept leave no empty record
    // in the drawing.
    if (record->setFromRbChain(items) != eOk) {
      delete record;
      return false;
    }
    return !addEntry(dictionaryId, key, record).isNull();
  }
  // An existing record gets new contents in place and keeps its object id.
  bool set = false;
  const bool opened = civil::withObject<acad::AcDbXrecord>(
      recordId, acad::kForWrite, [&](acad::AcDbXrecord& record) { set = record.setFromRbChain(items) == eOk; });
  return opened && set;
}

}  // namespace orvane
