#include "platform/acad/AnnotationScale.h"

#include <algorithm>
#include <cwchar>

#include "platform/acad/DbDatabase.h"

namespace acad {

ErrorStatus AcDbAnnotationScale::getName(AcString& name) const {
  name = name_.c_str();
  return eOk;
}

ErrorStatus AcDbAnnotationScale::setName(const wchar_t* name) {
  name_ = name ? name : L"";
  return eOk;
}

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

AcDbAnnotationScale AcDbObjectContextCollection::defaultScale() {
  AcDbAnnotationScale scale;
  scale.setName(L"1:1");
  return scale;
}

ErrorStatus AcDbObjectContextCollection::addContext(const AcDbObjectContext* context) {
  const auto* scale = dynamic_cast<const AcDbAnnotationScale*>(context);
  AcString name;
  if (!scale || scale->getName(name) != eOk || name.isEmpty()) return eInvalidInput;
  if (hasContext(name)) return eDuplicateKey;
  scales_.push_back(*scale);
  return eOk;
}

ErrorStatus AcDbObjectContextCollection::removeContext(const wchar_t* name) {
  const auto it = std::find_if(scales_.begin(), scales_.end(), [name](const AcDbAnnotationScale& scale) {
    AcString own;
    scale.getName(own);
    return name && std::wcscmp(own, name) == 0;
  });
  if (it == scales_.end()) return eKeyNotFound;
  scales_.erase(it);
  return eOk;
}

bool AcDbObjectContextCollection::hasContext(const wchar_t* name) const {
  AcDbObjectContext* context = getContext(name);
  delete context;
  return context != nullptr;
}

AcDbObjectContext* AcDbObjectContextCollection::getContext(const wchar_t* name) const {
  for (const AcDbAnnotationScale& scale : scales_) {
    AcString own;
    scale.getName(own);
    if (name && std::wcscmp(own, name) == 0) return new AcDbAnnotationScale(scale);
  }
  return nullptr;
}

AcDbObjectContextCollectionIterator* AcDbObjectContextCollection::newIterator() const {
  std::vector<std::unique_ptr<AcDbObjectContext>> copies;
  for (const AcDbAnnotationScale& scale : scales_) copies.push_back(std::make_unique<AcDbAnnotationScale>(scale));
  return new AcDbObjectContextCollectionIterator(std::move(copies));
}

AcDbAnnotationScale* AcDbObjectContextCollection::current() const {
  return static_cast<AcDbAnnotationScale*>(getContext(current_.c_str()));
}

ErrorStatus AcDbObjectContextCollection::setCurrent(const AcDbAnnotationScale& scale) {
  AcString name;
  scale.getName(name);
  if (!hasContext(name)) return eKeyNotFound;
  current_ = name.kwszPtr();
  return eOk;
}

AcDbObjectContextCollection* AcDbObjectContextManager::contextCollection(const wchar_t* name) {
  return name && std::wcscmp(name, ACDB_ANNOTATIONSCALES_COLLECTION) == 0 ? &annotationScales_ : nullptr;
}

// AcDbDatabase

AcDbObjectContextManager* AcDbDatabase::objectContextManager() const {
  if (!contexts_) contexts_ = std::make_shared<AcDbObjectContextManager>();
  return contexts_.get();
}

AcDbAnnotationScale* AcDbDatabase::cannoscale() const {
  return objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->current();
}

ErrorStatus AcDbDatabase::setCannoscale(AcDbAnnotationScale* scale) {
  if (!scale) return eNullObjectPointer;
  const ErrorStatus status = objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->setCurrent(*scale);
  if (status == eOk) dbmod_ |= kDbmodVariables;
  return status;
}

}  // namespace acad
