/*
 * Keeps named records in tables. A table holds its records' ids in the order they were added,
 * finds a name by walking them without regard to case, and takes in a record by giving it to the
 * database for an id, then setting its owner and listing it; a block record does the same with
 * entities. Erased ids stay listed, so lookups and a block's filing skip them. Setters that return
 * a status test access and value before assertWriteEnabled, so a refusal changes nothing. DWG
 * filing runs base class first and reads fields in the order written.
 */
#include "platform/acad/DbSymbolTables.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

#include "platform/acad/AppendRefusal.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/HostText.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbSymbolTableRecord, L"AcDbSymbolTableRecord")
ACAD_DEFINE_MEMBERS(AcDbSymbolTable, L"AcDbSymbolTable")
ACAD_DEFINE_MEMBERS(AcDbBlockTableRecord, L"AcDbBlockTableRecord")
ACAD_DEFINE_MEMBERS(AcDbBlockTable, L"AcDbBlockTable")
ACAD_DEFINE_MEMBERS(AcDbLayerTableRecord, L"AcDbLayerTableRecord")
ACAD_DEFINE_MEMBERS(AcDbLayerTable, L"AcDbLayerTable")
ACAD_DEFINE_MEMBERS(AcDbRegAppTableRecord, L"AcDbRegAppTableRecord")
ACAD_DEFINE_MEMBERS(AcDbRegAppTable, L"AcDbRegAppTable")
ACAD_DEFINE_MEMBERS(AcDbLinetypeTableRecord, L"AcDbLinetypeTableRecord")
ACAD_DEFINE_MEMBERS(AcDbLinetypeTable, L"AcDbLinetypeTable")
ACAD_DEFINE_MEMBERS(AcDbTextStyleTableRecord, L"AcDbTextStyleTableRecord")
ACAD_DEFINE_MEMBERS(AcDbTextStyleTable, L"AcDbTextStyleTable")

// AcDbSymbolTableRecord

ErrorStatus AcDbSymbolTableRecord::getName(std::wstring& name) const {
  assertReadEnabled();
  name = name_;
  return eOk;
}

ErrorStatus AcDbSymbolTableRecord::setName(const wchar_t* name) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!name || !*name) return eInvalidInput;
  // Only a record whose owner is a table is checked here; add() checks the others when they come
  // in. Finding the record itself is no clash, so a name may be changed in case alone, from walls
  // to Walls.
  if (auto* table = AcDbSymbolTable::cast(detail::objectOf(ownerId()))) {
    const AcDbObjectId other = table->findRecord(name, false);
    if (!other.isNull() && other != objectId()) return eDuplicateKey;
  }
  assertWriteEnabled();
  name_ = name;
  return eOk;
}

ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(name_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&name_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbSymbolTableRecord");
  // The concrete class's own marker is written here, so the derived dxfOutFields methods add their
  // groups without another.
  filer->writeSubclassMarker(isA()->name().c_str());
  filer->writeString(2, name_);
  filer->writeInt16(70, dxfFlags());
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  // The section is found by the concrete class's name. AcDbLayerTableRecord::dxfInFields asks for
  // the same one again to pick out its own groups, so this loop takes nothing but the name.
  if (status != eOk || !filer->atSubclassData(isA()->name().c_str())) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk)
    if (item.code == 2) name_ = item.text;
  return filer->filerStatus();
}

// AcDbSymbolTable

AcDbObjectId detail::findRecord(AcDbObjectId tableId, std::wstring_view name) {
  auto* table = AcDbSymbolTable::cast(objectOf(tableId));
  return table ? table->findRecord(name, false) : AcDbObjectId::kNull;
}

// An empty name finds nothing, even where a record may have one. The first match in list order
// wins, so with erasedToo an erased record can be returned ahead of a live one added later under
// the same name.
AcDbObjectId AcDbSymbolTable::findRecord(std::wstring_view name, bool erasedToo) const {
  if (name.empty()) return AcDbObjectId::kNull;
  for (const AcDbObjectId& id : records_) {
    if (!erasedToo && id.isErased()) continue;
    auto* record = AcDbSymbolTableRecord::cast(detail::objectOf(id));
    if (record && hostCompareNoCase(record->name(), name) == 0) return id;
  }
  return AcDbObjectId::kNull;
}

ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord) const {
  assertReadEnabled();
  if (!name) return eInvalidInput;
  const AcDbObjectId found = findRecord(name, getErasedRecord);
  if (found.isNull()) return eKeyNotFound;
  id = found;
  return eOk;
}

ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbSymbolTableRecord*& record, OpenMode mode) const {
  record = nullptr;
  AcDbObjectId id;
  const ErrorStatus status = getAt(name, id);
  return status != eOk ? status : acdbOpenObject(record, id, mode);
}

bool AcDbSymbolTable::has(const wchar_t* name) const { return name && !findRecord(name, false).isNull(); }

ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
  if (!writer_) return eNotOpenForWrite;
  if (!record) return eNullObjectPointer;
  if (!record->isKindOf(recordClass())) return eWrongObjectType;
  if (record->database()) return eAlreadyInDb;
  // Records without a name are let in only where their class allows it, and are not compared with
  // others, so a table may hold several.
  if (record->name().empty() && !record->allowsEmptyName()) return eInvalidInput;
  if (!record->name().empty() && !findRecord(record->name(), false).isNull()) return eDuplicateKey;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  // The id exists only from here on, so owner and list follow; when the database refuses the
  // record, the list stays unchanged.
  const ErrorStatus status = db->addAcDbObject(id, record);
  if (status != eOk) return status;
  record->owner_ = objectId();
  records_.push_back(id);
  modified_ = true;
  return eOk;
}

ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
  AcDbObjectId id;
  return add(id, record);
}

std::unique_ptr<AcDbSymbolTableIterator> AcDbSymbolTable::newIterator() const {
  assertReadEnabled();
  return std::make_unique<AcDbSymbolTableIterator>(records_);
}

ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  writeIdList(filer, &AcDbDwgFiler::writeHardOwnershipId, records_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  readIdList(filer, &AcDbDwgFiler::readHardOwnershipId, records_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTable::dxfOutFields(AcDbDxfFiler* filer) const {
  // Handle, extension dictionary and owner are written here instead of by
  // AcDbObject::dxfOutFields, with the owner as null; dxfInFields sets the real one again.
  filer->writeObjectId(5, objectId());
  if (!extensionDictionary().isNull()) {
    filer->writeString(102, L"{ACAD_XDICTIONARY");
    filer->writeObjectId(360, extensionDictionary());
    filer->writeString(102, L"}");
  }
  filer->writeObjectId(330, AcDbObjectId::kNull);
  filer->writeSubclassMarker(L"AcDbSymbolTable");
  // Erased records stay in the list but not in the count: three records with one erased give 2.
  int16_t count = 0;
  for (const AcDbObjectId& id : records_)
    if (!id.isErased()) ++count;
  filer->writeInt16(70, count);
  return filer->filerStatus();
}

// The records are the reader's to collect; the owner is the named-object
// dictionary, as in a new drawing.
ErrorStatus AcDbSymbolTable::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk) return status;
  records_.clear();
  if (AcDbDatabase* db = filer->database()) setOwnerId(db->namedObjectsDictionaryId());
  return filer->filerStatus();
}

// AcDbBlockTableRecord

ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  if (!entity) return eNullObjectPointer;
  if (!writer_) return eNotOpenForWrite;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  if (entity->database()) return eAlreadyInDb;
  // Asked after the other checks and before the database sees the entity, so a refusal leaves it
  // outside the database.
  if (acadAppendRefusal() != eOk) return acadAppendRefusal();
  const ErrorStatus status = db->addAcDbObject(id, entity);
  if (status != eOk) return status;
  entity->owner_ = objectId();
  addEntity(id);
  return eOk;
}

// An entity's coming is recorded alone, so that appending to a large block
// costs no copy of it.
void AcDbBlockTableRecord::addEntity(AcDbObjectId id) {
  // False keeps the usual full image of the record out of the undo data; the few values written
  // below take its place.
  assertWriteEnabled(false);
  if (AcDbDwgFiler* filer = undoFiler()) {
    // The class comes first, so that undo can tell whose applyPartialUndo understands the rest,
    // here a single id.
    filer->writeAddress(desc());
    filer->writeHardOwnershipId(id);
  }
  entities_.push_back(id);
}

ErrorStatus AcDbBlockTableRecord::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
  if (classObj != desc()) return AcDbSymbolTableRecord::applyPartialUndo(filer, classObj);
  AcDbObjectId id;
  filer->readHardOwnershipId(&id);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // Newest first, so the entity is the last one, unless an image taken
  // since left it out (erased meanwhile).
  const auto it = std::find(entities_.rbegin(), entities_.rend(), id);
  // A reverse iterator's base() is one past the element it refers to, so it takes one step further
  // before converting: with A B C listed and C found, this erases C.
  if (it != entities_.rend()) entities_.erase(std::next(it).base());
  return eOk;
}

ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
  AcDbObjectId id;
  return appendAcDbEntity(id, entity);
}

std::unique_ptr<AcDbBlockTableRecordIterator> AcDbBlockTableRecord::newIterator() const {
  assertReadEnabled();
  return std::make_unique<AcDbBlockTableRecordIterator>(entities_);
}

bool AcDbBlockTableRecord::isLayout() const {
  // Model space matches by its whole name, paper space by its first 12 characters, so
  // *Paper_Space0 counts as well. substr gives a shorter name back whole.
  return hostCompareNoCase(name(), ACDB_MODEL_SPACE) == 0 ||
         hostCompareNoCase(name().substr(0, 12), ACDB_PAPER_SPACE) == 0;
}

ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  // The count must match the ids that follow, so both loops skip erased entities. They are
  // therefore gone from the list of a block read back from this image, which applyPartialUndo
  // allows for.
  uint32_t count = 0;
  for (const AcDbObjectId& id : entities_)
    if (!id.isErased()) ++count;
  filer->writeUInt32(count);
  for (const AcDbObjectId& id : entities_)
    if (!id.isErased()) filer->writeHardOwnershipId(id);
  dwgOutBlockFields(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  readIdList(filer, &AcDbDwgFiler::readHardOwnershipId, entities_);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  return dwgInBlockFields(filer);
}

ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeObjectId(340, detail::layoutOfBlock(objectId()));  // null for a block of no layout
  filer->writeInt16(70, insertUnits_);
  filer->writeInt16(280, explodable_ ? 1 : 0);
  filer->writeInt16(281, scaling_ == kUniform ? 1 : 0);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, OpenMode mode) const {
  entity = nullptr;
  return done() ? eInvalidInput : acdbOpenObject(entity, (*entities_)[at_], mode);
}

// AcDbLayerTableRecord

void AcDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  locked_ = locked;
}

ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // The current layer may not be frozen, though it can be thawed. A record outside a database has
  // no current layer to be compared with.
  if (frozen && database() && database()->clayer() == objectId()) return eInvalidInput;
  assertWriteEnabled();
  frozen_ = frozen;
  return eOk;
}

void AcDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  off_ = off;
}

namespace {
// One status for the whole program, set by acadScriptDependentHiddenRefusal. eOk means no refusal,
// and for layers that are not dependent it has no effect.
ErrorStatus dependentHiddenRefusal = eOk;
}  // namespace

void acadScriptDependentHiddenRefusal(ErrorStatus status) { dependentHiddenRefusal = status; }

ErrorStatus AcDbLayerTableRecord::setIsHidden(bool hidden) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (isDependent() && dependentHiddenRefusal != eOk) return dependentHiddenRefusal;
  assertWriteEnabled();
  hidden_ = hidden;
  return eOk;
}

AcCmColor AcDbLayerTableRecord::color() const { return color_; }

ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // A layer has a colour of its own: neither by layer nor by block nor none.
  if (color.isByLayer() || color.isByBlock() || color.isNone()) return eInvalidInput;
  assertWriteEnabled();
  color_ = color;
  return eOk;
}

AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const {
  // An erased line type is passed over but stays in linetype_, so it counts again if unerased. The
  // fallback is looked up by name at each call and is null without a database or when the table
  // has no such record.
  if (!linetype_.isNull() && !linetype_.isErased()) return linetype_;
  return database() ? detail::findRecord(database()->linetypeTableId(), L"Continuous") : AcDbObjectId::kNull;
}

ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId linetype) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // The line type must be live and, once the layer is in a database, from that same one; a layer
  // outside a database takes a line type from any.
  if (!AcDbLinetypeTableRecord::cast(detail::objectOf(linetype)) || linetype.isErased() ||
      (database() && linetype.database() != database()))
    return eInvalidInput;
  assertWriteEnabled();
  linetype_ = linetype;
  return eOk;
}

ErrorStatus AcDbLayerTableRecord::setLineWeight(LineWeight weight) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // By-layer and by-block weights are negative and refused, since a layer is where entities get
  // their by-layer weight from. The default is negative too and so is tested on its own.
  if (weight != kLnWtByLwDefault && (weight < kLnWt000 || weight > kLnWt211)) return eInvalidInput;
  assertWriteEnabled();
  lineWeight_ = weight;
  return eOk;
}

// A name such as Plan|Walls marks a layer of an external reference, so it counts as dependent even
// without the flag.
bool AcDbLayerTableRecord::isDependent() const { return dependent_ || name().find(L'|') != std::wstring::npos; }

void acadSetXrefDependent(AcDbLayerTableRecord* record, bool dependent) {
  if (record) record->dependent_ = dependent;
}

// Sets inUse_ for the whole table from one walk over the entities of the live blocks, so the
// answer is that of the moment of the call. Layer zero and the current layer count as used without
// any entity; without a database no layer does.
void AcDbLayerTable::generateUsageData() {
  AcDbDatabase* db = database();
  std::set<AcDbObjectId> used;
  if (db) {
    used.insert(db->layerZero());
    used.insert(db->clayer());
    if (auto* blocks = AcDbBlockTable::cast(detail::objectOf(db->blockTableId())))
      for (const AcDbObjectId& blockId : blocks->records_)
        if (auto* block = AcDbBlockTableRecord::cast(detail::objectOf(blockId)); block && !blockId.isErased())
          for (const AcDbObjectId& entityId : block->entities_)
            if (AcDbEntity* entity = nullptr;
                !entityId.isErased() && acdbOpenObject(entity, entityId, kForRead) == eOk) {
              used.insert(entity->layerId());
              // Opened for read here, so closed before the next one; otherwise it would stay open
              // and stand in the way of a later open for write.
              entity->close();
            } else if (auto* open = AcDbEntity::cast(detail::objectOf(entityId));
                       open && !entityId.isErased() && open->isWriteEnabled()) {
              // An entity open for write cannot be opened for read, so the object is asked
              // directly; skipping it could report a used layer as unused.
              used.insert(open->layerId());  // open for write elsewhere
            }
  }
  for (const AcDbObjectId& id : records_)
    if (auto* record = AcDbLayerTableRecord::cast(detail::objectOf(id))) record->inUse_ = used.count(id) != 0;
}

namespace {
// The filed layout of a layer record beyond its four flags: records of older
// drawings end after the flags.
constexpr uint8_t kLayerFieldsVersion = 1;
}  // namespace

ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeBool(locked_);
  filer->writeBool(frozen_);
  filer->writeBool(off_);
  filer->writeBool(hidden_);
  filer->writeUInt8(kLayerFieldsVersion);
  filer->writeBool(dependent_);
  filer->writeUInt8(color_.colorMethod());
  filer->writeInt16(static_cast<int16_t>(color_.colorIndex()));
  filer->writeUInt8(color_.red());
  filer->writeUInt8(color_.green());
  filer->writeUInt8(color_.blue());
  filer->writeHardPointerId(linetype_);
  filer->writeInt16(lineWeight_);
  return filer->filerStatus();
}

ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readBool(&locked_);
  filer->readBool(&frozen_);
  filer->readBool(&off_);
  filer->readBool(&hidden_);
  // Only a memory filer is asked whether its data end here; with other filers the fields below are
  // expected. On this early return the newer members keep the values they had.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  // Read into locals so that colour and weight are checked before the layer takes them; dependent_
  // and linetype_ are read straight in.
  uint8_t version = 0, method = 0, red = 0, green = 0, blue = 0;
  int16_t index = 0, weight = 0;
  filer->readUInt8(&version);
  filer->readBool(&dependent_);
  filer->readUInt8(&method);
  filer->readInt16(&index);
  filer->readUInt8(&red);
  filer->readUInt8(&green);
  filer->readUInt8(&blue);
  filer->readHardPointerId(&linetype_);
  filer->readInt16(&weight);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  if (version != kLayerFieldsVersion) return eInvalidDwgFile;
  AcCmColor color;
  // Three kinds of colour pass: RGB, foreground, and an index from 1 to 255. By block (0) and by
  // layer (256) fail, in line with setColor.
  if (method == AcCmColor::kByColor)
    color.setRGB(red, green, blue);
  else if (method == AcCmColor::kForeground)
    color.setForeground();
  else if (method != AcCmColor::kByACI || index < 1 || index > 255 || color.setColorIndex(index) != eOk)
    return eInvalidDwgFile;
  if (weight != kLnWtByLwDefault && (weight < kLnWt000 || weight > kLnWt211)) return eInvalidDwgFile;
  color_ = color;
  lineWeight_ = static_cast<LineWeight>(weight);
  return eOk;
}

namespace {
std::wstring linetypeNameOf(AcDbObjectId id) {
  const auto* record = AcDbSymbolTableRecord::cast(detail::objectOf(id));
  return record ? record->name() : L"Continuous";
}
}  // namespace

ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  const int16_t index = static_cast<int16_t>(color_.colorIndex());
  // The sign carries the off state: colour 7 goes out as 7 when the layer is on and as -7 when it
  // is off.
  filer->writeInt16(62, off_ ? static_cast<int16_t>(-index) : index);
  // Packed as red, green, blue from the high byte down: 255, 128, 0 gives 16744448.
  if (color_.isByColor()) filer->writeInt32(420, static_cast<int32_t>(color_.red() << 16 | color_.green() << 8 | color_.blue()));
  filer->writeString(6, linetypeNameOf(linetypeObjectId()));
  filer->writeInt16(370, lineWeight_);
  return filer->filerStatus();
}

ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbLayerTableRecord")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    // Bits 1, 4 and 16 stand for frozen, locked and dependent, so 5 is frozen and locked.
    if (item.code == 70) {
      frozen_ = (item.integer & 1) != 0;
      locked_ = (item.integer & 4) != 0;
      dependent_ = (item.integer & 16) != 0;
    }
    if (item.code == 62) {
      off_ = item.integer < 0;
      const int index = std::abs(static_cast<int>(item.integer));
      // A true colour from group 420 wins whichever comes first: an index is ignored once RGB is
      // set, and 420 overwrites an index.
      if (index >= 1 && index <= 255 && !color_.isByColor()) color_.setColorIndex(static_cast<uint16_t>(index));
    }
    if (item.code == 420) {
      const auto rgb = static_cast<uint32_t>(item.integer);
      color_.setRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    }
    // A weight out of range is passed over here, while dwgInFields refuses the record.
    if (item.code == 370 && (item.integer == kLnWtByLwDefault || (item.integer >= 0 && item.integer <= 211)))
      lineWeight_ = static_cast<LineWeight>(item.integer);
    // The reader's line-type table is known only once all tables are read.
    if (item.code == 6) dxfLinetype_ = item.text;
  }
  return filer->filerStatus();
}

}  // namespace acad
