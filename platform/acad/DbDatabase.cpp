/*
 * Keeps a drawing's objects in a map from handle to stub; a stub outlives the question whether its
 * object exists yet, so an id can be given out before the object is there. A new drawing is built
 * from the named-object dictionary down, because the tables take it as owner. Objects enter
 * through addAcDbObject, which links object and stub before anyone is told. Each notification
 * raises the modification flag first and then tells the reactors.
 */
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbLimits.h"

#include <algorithm>
#include <utility>

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/Journal.h"

namespace acad {

namespace {

// Adds an object the database builds for itself and closes it.
AcDbObjectId addOwn(AcDbDatabase& db, AcDbObject* object, AcDbObjectId owner) {
  // addAcDbObject leaves the object open for write, so the owner is set while that holds and the
  // close comes last.
  AcDbObjectId id;
  db.addAcDbObject(id, object);
  object->setOwnerId(owner);
  object->close();
  return id;
}

}  // namespace

AcDbDatabase::AcDbDatabase(bool buildDefault, bool /*noDocument*/) {
  if (buildDefault) buildDefaultDrawing();
  dbmod_ = 0;  // what a new drawing holds is no change
}

AcDbDatabase::~AcDbDatabase() {
  clear();
}

void AcDbDatabase::clear() {
  // The object pointer is read before its stub is released, and the object is cut off from the
  // stub before it is deleted, so its destruction cannot reach a released stub through stub_. A
  // stub that never got an object is just released.
  for (auto& [handle, stub] : stubs_) {
    AcDbObject* object = stub->object;
    detail::releaseStub(stub);
    if (object) object->stub_ = nullptr;
    delete object;
  }
  stubs_.clear();
  detail::forgetLimits(this);
  viewportTable_ = viewTable_ = AcDbObjectId::kNull;
  // Handles start over, which is possible only because no stub is left. The reactors and
  // lastError_ are not touched, so the reason for a failed read survives the clearing.
  nextHandle_ = 1;
  namedObjects_ = blockTable_ = layerTable_ = regAppTable_ = linetypeTable_ = layerZero_ = clayer_ = byLayer_ =
      byBlock_ = textStyleTable_ = AcDbObjectId::kNull;
  header_.reset();
  sortents_ = 127;
  contexts_.reset();
}

detail::IdStub* AcDbDatabase::stubFor(uint64_t handle) {
  // The map lookup inserts a null pointer for a new handle, and the reference lets the stub be
  // filled in place. The stub's object is left for the caller to set.
  detail::IdStub*& stub = stubs_[handle];
  if (!stub) {
    stub = detail::acquireStub();
    stub->database = this;
    stub->handle = AcDbHandle(handle);
  }
  return stub;
}

// The order matters: the dictionary comes first as owner of the tables, and each table must exist
// before its records are added.
void AcDbDatabase::buildDefaultDrawing() {
  auto* namedObjects = new AcDbDictionary;
  namedObjects_ = addOwn(*this, namedObjects, AcDbObjectId::kNull);
  blockTable_ = addOwn(*this, new AcDbBlockTable, namedObjects_);
  layerTable_ = addOwn(*this, new AcDbLayerTable, namedObjects_);
  regAppTable_ = addOwn(*this, new AcDbRegAppTable, namedObjects_);
  linetypeTable_ = addOwn(*this, new AcDbLinetypeTable, namedObjects_);

  // addOwn has closed the table, so its writer flag is raised by hand just for the add. The record
  // gets its name before that, since the table files it by name.
  auto addRecord = [&](AcDbObjectId tableId, AcDbSymbolTableRecord* record, const wchar_t* name) {
    record->setName(name);
    auto* table = AcDbSymbolTable::cast(detail::objectOf(tableId));
    static_cast<AcDbObject*>(table)->writer_ = true;
    AcDbObjectId id;
    table->add(id, record);
    static_cast<AcDbObject*>(table)->writer_ = false;
    record->close();
    return id;
  };
  addRecord(blockTable_, new AcDbBlockTableRecord, ACDB_MODEL_SPACE);
  addRecord(blockTable_, new AcDbBlockTableRecord, ACDB_PAPER_SPACE);
  layerZero_ = clayer_ = addRecord(layerTable_, new AcDbLayerTableRecord, L"0");
  addRecord(regAppTable_, new AcDbRegAppTableRecord, L"ACAD");
  byBlock_ = addRecord(linetypeTable_, new AcDbLinetypeTableRecord, L"ByBlock");
  byLayer_ = addRecord(linetypeTable_, new AcDbLinetypeTableRecord, L"ByLayer");
  auto* continuous = new AcDbLinetypeTableRecord;
  continuous->setComments(L"Solid line");
  addRecord(linetypeTable_, continuous, L"Continuous");
  addTextStyleTable();

  // The dictionary was closed too, and setAt answers eNotOpenForWrite without the flag. setAt
  // makes each new entry resident and leaves it open, hence the close in the loop.
  static_cast<AcDbObject*>(namedObjects)->writer_ = true;
  for (const wchar_t* key : {L"ACAD_GROUP", L"ACAD_LAYOUT", L"ACAD_SCALELIST"}) {
    auto* entry = new AcDbDictionary;
    AcDbObjectId id;
    namedObjects->setAt(key, entry, id);
    entry->close();
  }
  static_cast<AcDbObject*>(namedObjects)->writer_ = false;
  detail::addDefaultScale(*this);
  addViewTables();
  detail::addDefaultLayouts(this);
}

// Takes namedObjects_ as owner, so the dictionary must be in place before this is called.
void AcDbDatabase::addTextStyleTable() {
  auto* table = new AcDbTextStyleTable;
  textStyleTable_ = addOwn(*this, table, namedObjects_);
  auto* standard = new AcDbTextStyleTableRecord;
  standard->setName(L"Standard");
  standard->setFileName(L"txt");
  static_cast<AcDbObject*>(table)->writer_ = true;
  AcDbObjectId id;
  table->add(id, standard);
  static_cast<AcDbObject*>(table)->writer_ = false;
  standard->close();
}

// Both refusals come before a handle is taken, so a failed call uses none up and leaves id alone.
ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object) {
  if (!object) return eNullObjectPointer;
  if (object->stub_) return eAlreadyInDb;
  detail::IdStub* stub = stubFor(nextHandle_++);
  stub->object = object;
  object->stub_ = stub;
  object->writer_ = true;
  object->readers_ = 0;
  // Defaults are applied and id is filled before the reactors hear of the object, so they meet it
  // linked and complete. becameResident runs after them.
  if (auto* entity = AcDbEntity::cast(object)) entity->setDatabaseDefaults(this);
  id = object->objectId();
  notifyAppended(object);
  object->becameResident();
  return eOk;
}

ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle) {
  id = AcDbObjectId::kNull;
  if (handle.isNull()) return eInvalidInput;
  auto it = stubs_.find(handle.value());
  if (it != stubs_.end()) {
    id = AcDbObjectId(it->second);
    return eOk;
  }
  if (!createIfNotFound) return eKeyNotFound;
  id = AcDbObjectId(stubFor(handle.value()));
  // Keeps the seed above every handle handed out this way, so addAcDbObject never meets a taken
  // one. With the seed at 5, handle 10 moves it to 11, while handle 3 leaves it at 5.
  nextHandle_ = std::max(nextHandle_, handle.value() + 1);
  return eOk;
}

ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layer) {
  // A layer record is not enough: it must belong to this database, or entities made later would
  // point into another drawing.
  if (!AcDbLayerTableRecord::cast(detail::objectOf(layer)) || layer.database() != this) return eInvalidInput;
  clayer_ = layer;
  return eOk;
}

// Stubs made for a handle that has no object yet are left out of the count.
size_t AcDbDatabase::numObjects() const {
  return static_cast<size_t>(
      std::count_if(stubs_.begin(), stubs_.end(), [](const auto& entry) { return entry.second->object != nullptr; }));
}

void AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) {
  // A second adding of the same reactor is ignored without a journal note, so each is told once
  // per event and one removal is enough.
  if (!reactor || std::find(reactors_.begin(), reactors_.end(), reactor) != reactors_.end()) return;
  reactors_.push_back(reactor);
  win::Journal::note(L"reactor add database");
}

void AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) {
  auto it = std::find(reactors_.begin(), reactors_.end(), reactor);
  if (it == reactors_.end()) return;
  reactors_.erase(it);
  win::Journal::note(L"reactor remove database");
}

// A copy of the list: a reactor may remove itself while it is told.
void AcDbDatabase::notifyAppended(const AcDbObject* object) {
  // A reactor removed by an earlier one during the round is still called from the copy, so it must
  // stay alive until the round ends. One added meanwhile first hears the next event.
  dbmod_ |= kDbmodObjects;
  for (AcDbDatabaseReactor* reactor : std::vector(reactors_)) reactor->objectAppended(this, object);
}

void AcDbDatabase::notifyModified(const AcDbObject* object) {
  dbmod_ |= kDbmodObjects;
  for (AcDbDatabaseReactor* reactor : std::vector(reactors_)) reactor->objectModified(this, object);
}

// Undoing an erasure counts as a change as well: the flag is raised whichever way erased points.
void AcDbDatabase::notifyErased(const AcDbObject* object, bool erased) {
  dbmod_ |= kDbmodObjects;
  for (AcDbDatabaseReactor* reactor : std::vector(reactors_)) reactor->objectErased(this, object, erased);
}

int16_t acdbSetDbmod(AcDbDatabase* database, int16_t value) {
  if (!database) return 0;
  // Replaces all the bits at once: with flags 5 and value 0 the answer is 5 and the database then
  // counts as unchanged.
  return std::exchange(database->dbmod_, value);
}

ErrorStatus AcDbDatabase::fail(ErrorStatus status, const std::wstring& why) {
  lastError_ = why;
  return status;
}

ErrorStatus AcDbDatabase::setLuprec(int16_t decimals) {
  // A refused value keeps the old precision; an accepted one leaves the modification flags alone.
  if (decimals < 0 || decimals > 8) return eInvalidInput;
  luprec_ = decimals;
  return eOk;
}

}  // namespace acad
