#include "platform/acad/AnnotationScale.h"

#include <cwchar>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbScale.h"

namespace acad {

ErrorStatus AcDbAnnotationScale::getName(AcString& name) const {
  name = name_.c_str();
  return eOk;
}

ErrorStatus AcDbAnnotationScale::setName(const wchar_t* name) {
  name_ = name ? name : L"";
  return eOk;
}

intptr_t AcDbAnnotationScale::uniqueIdentifier() const { return static_cast<intptr_t>(scaleId_.asOldId()); }

ErrorStatus AcDbAnnotationScale::getPaperUnits(double& units) const {
  units = paperUnits_;
  return eOk;
}

ErrorStatus AcDbAnnotationScale::getDrawingUnits(double& units) const {
  units = drawingUnits_;
  return eOk;
}

ErrorStatus AcDbAnnotationScale::setPaperUnits(double units) {
  paperUnits_ = units;
  return eOk;
}

ErrorStatus AcDbAnnotationScale::setDrawingUnits(double units) {
  drawingUnits_ = units;
  return eOk;
}

ErrorStatus AcDbAnnotationScale::getScale(double& scale) const {
  if (drawingUnits_ == 0) return eInvalidInput;
  scale = paperUnits_ / drawingUnits_;
  return eOk;
}

ErrorStatus AcDbAnnotationScale::getIsTemporaryScale(bool& temporary) const {
  temporary = temporary_;
  return eOk;
}

ErrorStatus AcDbObjectContextCollectionIterator::start() {
  at_ = 0;
  return eOk;
}

bool AcDbObjectContextCollectionIterator::next() {
  if (!done()) ++at_;
  return !done();
}

ErrorStatus AcDbObjectContextCollectionIterator::getContext(AcDbObjectContext*& context) const {
  if (done()) return eInvalidIndex;
  context = new AcDbAnnotationScale(*static_cast<const AcDbAnnotationScale*>(contexts_[at_].get()));
  return eOk;
}

// AcDbObjectContextCollection

std::unique_ptr<AcDbAnnotationScale> AcDbObjectContextCollection::contextOf(AcDbObjectId scaleId) {
  AcDbScale* scale = nullptr;
  if (acdbOpenObject(scale, scaleId, kForRead) != eOk) return nullptr;
  AcString name;
  double paper = 1, drawing = 1;
  bool temporary = false;
  scale->getScaleName(name);
  scale->getPaperUnits(paper);
  scale->getDrawingUnits(drawing);
  scale->isTemporaryScale(temporary);
  scale->close();
  auto context = std::make_unique<AcDbAnnotationScale>();
  context->setName(name);
  context->setPaperUnits(paper);
  context->setDrawingUnits(drawing);
  context->temporary_ = temporary;
  context->scaleId_ = scaleId;
  return context;
}

namespace {

std::wstring nameOf(const AcDbAnnotationScale& context) {
  AcString name;
  context.getName(name);
  return name.kwszPtr();
}

}  // namespace

AcDbObjectId AcDbObjectContextCollection::scaleListId() const {
  AcDbDictionary* named = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(named, database_->namedObjectsDictionaryId(), kForRead) != eOk) return id;
  named->getAt(ACAD_SCALELIST_DICTIONARY, id);
  named->close();
  return id;
}

std::vector<AcDbObjectId> AcDbObjectContextCollection::scaleIds() const {
  std::vector<AcDbObjectId> ids;
  AcDbDictionary* list = nullptr;
  if (acdbOpenObject(list, scaleListId(), kForRead) != eOk) return ids;
  for (auto it = list->newIterator(); !it->done(); it->next())
    if (AcDbScale::cast(detail::objectOf(it->objectId()))) ids.push_back(it->objectId());
  list->close();
  return ids;
}

AcDbObjectId AcDbObjectContextCollection::scaleIdOf(const wchar_t* name) const {
  if (!name) return AcDbObjectId::kNull;
  for (const AcDbObjectId& id : scaleIds())
    if (const auto context = contextOf(id); context && nameOf(*context) == name) return id;
  return AcDbObjectId::kNull;
}

ErrorStatus AcDbObjectContextCollection::addContext(const AcDbObjectContext* context) {
  const auto* scale = AcDbAnnotationScale::cast(context);
  AcString name;
  if (!scale || scale->getName(name) != eOk || name.isEmpty()) return eInvalidInput;
  if (hasContext(name)) return eDuplicateKey;
  double paper = 1, drawing = 1;
  scale->getPaperUnits(paper);
  scale->getDrawingUnits(drawing);
  AcDbObjectId listId = scaleListId();
  if (listId.isNull()) {
    // A drawing read from a file without scale list gets one.
    AcDbDictionary* named = nullptr;
    ErrorStatus status = acdbOpenObject(named, database_->namedObjectsDictionaryId(), kForWrite);
    if (status != eOk) return status;
    auto* list = new AcDbDictionary;
    status = named->setAt(ACAD_SCALELIST_DICTIONARY, list, listId);
    named->close();
    if (status != eOk) {
      delete list;
      return status;
    }
    list->close();
  }
  AcDbDictionary* list = nullptr;
  ErrorStatus status = acdbOpenObject(list, listId, kForWrite);
  if (status != eOk) return status;
  // The next key after the highest "A<n>" in use, as the host numbers them.
  long next = 0;
  for (auto it = list->newIterator(); !it->done(); it->next()) {
    const std::wstring& key = it->name();
    wchar_t* end = nullptr;
    const long n = key.size() > 1 && (key[0] == L'A' || key[0] == L'a') ? std::wcstol(key.c_str() + 1, &end, 10) : -1;
    if (end && !*end && n >= next) next = n + 1;
  }
  auto* object = new AcDbScale;
  object->setScaleName(name);
  if (object->setPaperUnits(paper) != eOk || object->setDrawingUnits(drawing) != eOk) {
    list->close();
    delete object;
    return eInvalidInput;
  }
  object->setIsUnitScale(paper == 1 && drawing == 1);
  AcDbObjectId id;
  status = list->setAt((L"A" + std::to_wstring(next)).c_str(), object, id);
  list->close();
  if (status != eOk) {
    delete object;
    return status;
  }
  object->close();
  return eOk;
}

ErrorStatus AcDbObjectContextCollection::removeContext(const wchar_t* name) {
  const AcDbObjectId id = scaleIdOf(name);
  if (id.isNull()) return eKeyNotFound;
  AcDbObject* scale = nullptr;
  ErrorStatus status = acdbOpenAcDbObject(scale, id, kForWrite);
  if (status != eOk) return status;
  status = scale->erase();
  scale->close();
  return status;
}

bool AcDbObjectContextCollection::hasContext(const wchar_t* name) const { return !scaleIdOf(name).isNull(); }

AcDbObjectContext* AcDbObjectContextCollection::getContext(const wchar_t* name) const {
  const AcDbObjectId id = scaleIdOf(name);
  if (id.isNull()) return nullptr;
  return contextOf(id).release();
}

AcDbObjectContextCollectionIterator* AcDbObjectContextCollection::newIterator() const {
  std::vector<std::unique_ptr<AcDbObjectContext>> copies;
  for (const AcDbObjectId& id : scaleIds())
    if (std::unique_ptr<AcDbAnnotationScale> context = contextOf(id)) copies.push_back(std::move(context));
  return new AcDbObjectContextCollectionIterator(std::move(copies));
}

AcDbObjectId AcDbObjectContextCollection::currentScaleId() const {
  for (const AcDbObjectId& id : scaleIds())
    if (id == current_) return id;
  return AcDbObjectId::kNull;
}

AcDbObjectContext* AcDbObjectContextCollection::currentContext(const void*) const {
  const AcDbObjectId id = currentScaleId();
  if (id.isNull()) return nullptr;
  return contextOf(id).release();
}

ErrorStatus AcDbObjectContextCollection::setCurrentContext(const AcDbObjectContext* context) {
  const auto* scale = AcDbAnnotationScale::cast(context);
  if (!scale) return eInvalidInput;
  const AcDbObjectId id = scaleIdOf(nameOf(*scale).c_str());
  if (id.isNull()) return eKeyNotFound;
  current_ = id;
  return eOk;
}

ErrorStatus AcDbObjectContextCollection::restoreCurrent(AcDbObjectId scaleId) {
  for (const AcDbObjectId& id : scaleIds())
    if (id == scaleId) {
      current_ = id;
      return eOk;
    }
  return eInvalidInput;
}

AcDbObjectContextCollection* AcDbObjectContextManager::contextCollection(const wchar_t* name) {
  return name && std::wcscmp(name, ACDB_ANNOTATIONSCALES_COLLECTION) == 0 ? &annotationScales_ : nullptr;
}

void detail::addDefaultScale(AcDbDatabase& database) {
  AcDbObjectContextCollection* scales =
      database.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
  if (scales->scaleIds().empty()) {
    AcDbAnnotationScale unit;
    unit.setName(L"1:1");
    scales->addContext(&unit);
  }
  const std::vector<AcDbObjectId> ids = scales->scaleIds();
  if (scales->currentScaleId().isNull() && !ids.empty()) scales->restoreCurrent(ids.front());
}

// AcDbDatabase

AcDbObjectContextManager* AcDbDatabase::objectContextManager() const {
  if (!contexts_) contexts_ = std::make_shared<AcDbObjectContextManager>(const_cast<AcDbDatabase*>(this));
  return contexts_.get();
}

AcDbAnnotationScale* AcDbDatabase::cannoscale() const {
  return static_cast<AcDbAnnotationScale*>(
      objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->currentContext());
}

ErrorStatus AcDbDatabase::setCannoscale(AcDbAnnotationScale* scale) {
  if (!scale) return eNullObjectPointer;
  const ErrorStatus status =
      objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->setCurrentContext(scale);
  if (status == eOk) dbmod_ |= kDbmodVariables;
  return status;
}

// CANNOSCALE in the drawing file: the scale object's id (header section 1).
void AcDbDatabase::writeCannoscale(MemoryFiler& filer) const {
  filer.writeHardPointerId(
      objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->currentScaleId());
}

ErrorStatus AcDbDatabase::readCannoscale(MemoryFiler& filer) {
  AcDbObjectId id;
  filer.readHardPointerId(&id);
  if (filer.filerStatus() != eOk) return filer.filerStatus();
  // No current scale is a state a drawing can be saved in.
  if (id.isNull()) return eOk;
  return objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->restoreCurrent(id);
}

}  // namespace acad
