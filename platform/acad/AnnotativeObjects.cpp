#include "platform/acad/AnnotativeObjects.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbScale.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/Documents.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbAnnotativeObjectPE, L"AcDbAnnotativeObjectPE")
ACAD_DEFINE_MEMBERS(AcDbObjectContextInterface, L"AcDbObjectContextInterface")
ACAD_DEFINE_MEMBERS(AcDbObjectContextPE, L"AcDbObjectContextPE")
ACAD_DEFINE_MEMBERS(AcDbAnnotScaleObjectContextData, L"AcDbAnnotScaleObjectContextData")
ACAD_DEFINE_MEMBERS(AcDbTextObjectContextData, L"AcDbTextObjectContextData")
ACAD_DEFINE_MEMBERS(AcDbMTextObjectContextData, L"AcDbMTextObjectContextData")
ACAD_DEFINE_MEMBERS(AcDbLeaderObjectContextData, L"AcDbLeaderObjectContextData")
ACAD_DEFINE_MEMBERS(AcDbBlkRefObjectContextData, L"AcDbBlkRefObjectContextData")

namespace {

// The flags as the host files them in the object's extended data.
struct AnnotativeFlags {
  bool annotative = false, allVisible = false;
};

AnnotativeFlags flagsOf(const AcDbObject* object) {
  AnnotativeFlags flags;
  resbuf* data = object->xData(ACAD_ANNOTATIVE_APP);
  std::wstring block;
  int shorts = 0;
  for (const resbuf* item = data; item; item = item->rbnext) {
    if (item->restype == kXdAsciiString && item->resval.rstring) {
      block = item->resval.rstring;
      shorts = 0;
    }
    if (item->restype != kXdInteger16) continue;
    ++shorts;
    // "AnnotativeData": the version, then the flag.
    if (block == L"AnnotativeData" && shorts == 2) flags.annotative = item->resval.rint != 0;
    if (block == L"AnnoAllVisible" && shorts == 1) flags.allVisible = item->resval.rint != 0;
  }
  acutRelRb(data);
  return flags;
}

// The host registers its application in the drawing on first use.
ErrorStatus registerApplication(AcDbDatabase* db) {
  if (!db || !detail::findRecord(db->regAppTableId(), ACAD_ANNOTATIVE_APP).isNull()) return eOk;
  AcDbRegAppTable* table = nullptr;
  ErrorStatus status = acdbOpenObject(table, db->regAppTableId(), kForWrite);
  if (status != eOk) return status;
  auto* record = new AcDbRegAppTableRecord;
  record->setName(ACAD_ANNOTATIVE_APP);
  status = table->add(record);
  if (status == eOk)
    record->close();
  else
    delete record;
  table->close();
  return status;
}

ErrorStatus writeFlags(AcDbObject* object, const AnnotativeFlags& flags) {
  if (!object->isWriteEnabled()) return eNotOpenForWrite;
  ErrorStatus status = registerApplication(object->database());
  if (status != eOk) return status;
  resbuf* chain = acutBuildList(kXdRegAppName, ACAD_ANNOTATIVE_APP, 0);
  if (flags.annotative || flags.allVisible) {
    acutRelRb(chain);
    chain = acutBuildList(kXdRegAppName, ACAD_ANNOTATIVE_APP, kXdAsciiString, L"AnnotativeData", kXdControlString,
                          L"{", kXdInteger16, 1, kXdInteger16, flags.annotative ? 1 : 0, kXdControlString, L"}", 0);
    if (flags.allVisible)
      acutLastRb(chain)->rbnext = acutBuildList(kXdAsciiString, L"AnnoAllVisible", kXdInteger16, 1, 0);
  }
  status = object->setXData(chain);
  acutRelRb(chain);
  return status;
}

bool isAnnotativeKind(const AcDbObject* object) {
  auto* any = const_cast<AcDbObject*>(object);
  return AcDbText::cast(any) || AcDbMText::cast(any) || AcDbLeader::cast(any) || AcDbBlockReference::cast(any);
}

AcDbAnnotScaleObjectContextData* newContextData(const AcDbObject* object) {
  auto* any = const_cast<AcDbObject*>(object);
  if (AcDbMText::cast(any)) return new AcDbMTextObjectContextData;
  if (AcDbLeader::cast(any)) return new AcDbLeaderObjectContextData;
  if (AcDbBlockReference::cast(any)) return new AcDbBlkRefObjectContextData;
  return new AcDbTextObjectContextData;
}

// The dictionary of the object's scale contexts: extension dictionary,
// "AcDbContextDataManager", "ACDB_ANNOTATIONSCALES". With create the missing
// levels are made (the object open for write).
ErrorStatus contextDictionary(AcDbObject* object, bool create, AcDbObjectId& id) {
  id = AcDbObjectId::kNull;
  if (object->extensionDictionary().isNull() || object->extensionDictionary().isErased()) {
    if (!create) return eKeyNotFound;
    if (ErrorStatus status = object->createExtensionDictionary(); status != eOk) return status;
  }
  AcDbObjectId at = object->extensionDictionary();
  for (const wchar_t* key : {ACDB_CONTEXT_DATA_MANAGER, ACDB_ANNOTATIONSCALES_COLLECTION}) {
    AcDbDictionary* dictionary = nullptr;
    ErrorStatus status = acdbOpenObject(dictionary, at, create ? kForWrite : kForRead);
    if (status != eOk) return status;
    AcDbObjectId next;
    if (dictionary->getAt(key, next) != eOk) {
      if (!create) {
        dictionary->close();
        return eKeyNotFound;
      }
      auto* level = new AcDbDictionary;
      status = dictionary->setAt(key, level, next);
      if (status == eOk)
        level->close();
      else
        delete level;
    }
    dictionary->close();
    if (status != eOk) return status;
    at = next;
  }
  id = at;
  return eOk;
}

// The context-data objects of the object's scales, by their scale object.
struct ContextEntry {
  AcDbObjectId data, scale;
};
std::vector<ContextEntry> contextEntries(const AcDbObject* object) {
  std::vector<ContextEntry> entries;
  AcDbObjectId id;
  if (contextDictionary(const_cast<AcDbObject*>(object), false, id) != eOk) return entries;
  AcDbDictionary* dictionary = nullptr;
  if (acdbOpenObject(dictionary, id, kForRead) != eOk) return entries;
  for (auto it = dictionary->newIterator(); !it->done(); it->next()) {
    AcDbAnnotScaleObjectContextData* data = nullptr;
    if (acdbOpenObject(data, it->objectId(), kForRead) != eOk) continue;
    entries.push_back({it->objectId(), data->scaleId()});
    data->close();
  }
  dictionary->close();
  return entries;
}

// The scale object of the context in the object's drawing (or the working
// drawing for an object of none): the collection's own context by its id, one
// the caller made by its name.
AcDbObjectId scaleOfContext(const AcDbObject* object, const AcDbObjectContext& context) {
  const auto* scale = AcDbAnnotationScale::cast(&context);
  AcDbDatabase* db = object->database() ? object->database() : acdbHostApplicationServicesWorkingDatabase();
  if (!scale || !db) return AcDbObjectId::kNull;
  AcDbObjectContextCollection* scales = db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
  AcString name;
  scale->getName(name);
  const AcDbObjectId byName = scales->scaleIdOf(name);
  return !byName.isNull() && (scale->uniqueIdentifier() == 0 || scale->matchScaleId(byName)) ? byName
                                                                                              : AcDbObjectId::kNull;
}

void removeAllContexts(AcDbObject* object) {
  for (const ContextEntry& entry : contextEntries(object)) {
    AcDbObject* data = nullptr;
    if (acdbOpenAcDbObject(data, entry.data, kForWrite) != eOk) continue;
    data->erase();
    data->close();
  }
}

AcDbAnnotativeObjectPE& annotativePE() {
  static AcDbAnnotativeObjectPE pe;
  return pe;
}

AcDbObjectContextPE& contextPE() {
  static AcDbObjectContextPE pe;
  return pe;
}

}  // namespace

// AcDbAnnotativeObjectPE

bool AcDbAnnotativeObjectPE::annotative(AcDbObject* object) const {
  return object && isAnnotativeKind(object) && flagsOf(object).annotative;
}

ErrorStatus AcDbAnnotativeObjectPE::setAnnotative(AcDbObject* object, bool annotative) {
  if (!object || !isAnnotativeKind(object)) return eInvalidInput;
  AnnotativeFlags flags = flagsOf(object);
  flags.annotative = annotative;
  ErrorStatus status = writeFlags(object, flags);
  if (status != eOk) return status;
  AcDbDatabase* db = object->database();
  if (!annotative) {
    if (db) removeAllContexts(object);
    return eOk;
  }
  if (db && contextEntries(object).empty()) {
    const std::unique_ptr<AcDbAnnotationScale> current(db->cannoscale());
    if (current) contextPE().addContext(object, *current);
  }
  return eOk;
}

bool AcDbAnnotativeObjectPE::forceAnnoAllVisible(AcDbObject* object) const {
  return object && isAnnotativeKind(object) && flagsOf(object).allVisible;
}

ErrorStatus AcDbAnnotativeObjectPE::setForceAnnoAllVisible(AcDbObject* object, bool force) const {
  if (!object || !isAnnotativeKind(object)) return eInvalidInput;
  AnnotativeFlags flags = flagsOf(object);
  flags.allVisible = force;
  return writeFlags(object, flags);
}

// AcDbObjectContextPE

bool AcDbObjectContextPE::supportsCollection(const AcDbObject* object, const wchar_t* collectionName) const {
  return object && isAnnotativeKind(object) && collectionName &&
         std::wstring_view(collectionName) == ACDB_ANNOTATIONSCALES_COLLECTION;
}

bool AcDbObjectContextPE::hasContext(const AcDbObject* object, const AcDbObjectContext& context) const {
  if (!object || !object->database() || !supportsCollection(object, context.collectionName())) return false;
  const AcDbObjectId scale = scaleOfContext(object, context);
  if (scale.isNull()) return false;
  for (const ContextEntry& entry : contextEntries(object))
    if (entry.scale == scale) return true;
  return false;
}

ErrorStatus AcDbObjectContextPE::addContext(AcDbObject* object, const AcDbObjectContext& context) const {
  if (!object || !supportsCollection(object, context.collectionName())) return eInvalidInput;
  if (!object->isWriteEnabled()) return eNotOpenForWrite;
  if (!object->database()) return eNoDatabase;
  if (!flagsOf(object).annotative) return eNotApplicable;
  const AcDbObjectId scale = scaleOfContext(object, context);
  if (scale.isNull()) return eKeyNotFound;
  const std::vector<ContextEntry> entries = contextEntries(object);
  for (const ContextEntry& entry : entries)
    if (entry.scale == scale) return eOk;
  AcDbObjectId dictionaryId;
  ErrorStatus status = contextDictionary(object, true, dictionaryId);
  if (status != eOk) return status;
  AcDbDictionary* dictionary = nullptr;
  status = acdbOpenObject(dictionary, dictionaryId, kForWrite);
  if (status != eOk) return status;
  AcDbAnnotScaleObjectContextData* data = newContextData(object);
  data->setScaleId(scale);
  data->setIsDefaultContextData(entries.empty());
  AcDbObjectId id;
  status = dictionary->setAt(L"*", data, id);
  dictionary->close();
  if (status != eOk) {
    delete data;
    return status;
  }
  data->close();
  object->assertWriteEnabled();  // the object changed with its contexts
  return eOk;
}

ErrorStatus AcDbObjectContextPE::removeContext(AcDbObject* object, const AcDbObjectContext& context) const {
  if (!object || !supportsCollection(object, context.collectionName())) return eInvalidInput;
  if (!object->isWriteEnabled()) return eNotOpenForWrite;
  if (!object->database()) return eNoDatabase;
  if (!flagsOf(object).annotative) return eNotApplicable;
  const AcDbObjectId scale = scaleOfContext(object, context);
  for (const ContextEntry& entry : contextEntries(object)) {
    if (scale.isNull() || entry.scale != scale) continue;
    AcDbObject* data = nullptr;
    ErrorStatus status = acdbOpenAcDbObject(data, entry.data, kForWrite);
    if (status != eOk) return status;
    status = data->erase();
    data->close();
    object->assertWriteEnabled();
    return status;
  }
  return eKeyNotFound;
}

// AcDbAnnotScaleObjectContextData

AcDbObjectId AcDbAnnotScaleObjectContextData::scaleId() const { return detail::readField(this, scale_); }

ErrorStatus AcDbAnnotScaleObjectContextData::setScaleId(AcDbObjectId scale) {
  return detail::setField(this, scale_, scale);
}

bool AcDbAnnotScaleObjectContextData::isDefaultContextData() const { return detail::readField(this, default_); }

ErrorStatus AcDbAnnotScaleObjectContextData::setIsDefaultContextData(bool isDefault) {
  return detail::setField(this, default_, isDefault);
}

ErrorStatus AcDbAnnotScaleObjectContextData::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeBool(default_);
  filer->writeHardPointerId(scale_);
  return filer->filerStatus();
}

ErrorStatus AcDbAnnotScaleObjectContextData::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  default_ = detail::readFlag(filer);
  filer->readHardPointerId(&scale_);
  return filer->filerStatus();
}

ErrorStatus AcDbAnnotScaleObjectContextData::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbObjectContextData");
  filer->writeInt16(70, 3);
  filer->writeBool(290, default_);
  filer->writeSubclassMarker(L"AcDbAnnotScaleObjectContextData");
  filer->writeObjectId(340, scale_);
  return filer->filerStatus();
}

ErrorStatus AcDbAnnotScaleObjectContextData::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk) return status;
  DxfGroup item;
  if (filer->atSubclassData(L"AcDbObjectContextData"))
    while (filer->readItem(item) == eOk)
      if (item.code == 290) default_ = item.integer != 0;
  if (filer->atSubclassData(L"AcDbAnnotScaleObjectContextData"))
    while (filer->readItem(item) == eOk)
      if (item.code == 340) scale_ = item.id;
  return filer->filerStatus();
}

void detail::registerAnnotativeProtocol() {
  for (const wchar_t* name : {L"AcDbText", L"AcDbMText", L"AcDbLeader", L"AcDbBlockReference"})
    if (AcRxClass* rxClass = acrxFindClass(name)) {
      rxClass->addX(AcDbAnnotativeObjectPE::desc(), &annotativePE());
      // Asked for by the interface or by the host's class of it.
      rxClass->addX(AcDbObjectContextInterface::desc(), &contextPE());
      rxClass->addX(AcDbObjectContextPE::desc(), &contextPE());
    }
}

}  // namespace acad
