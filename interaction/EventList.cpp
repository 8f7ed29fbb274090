#include "interaction/EventList.h"

#include <algorithm>

#include "datamodel/AcadOpenClassList.h"
#include "datamodel/ObjectKind.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Geometry.h"
#include "platform/acad/SelectionSets.h"

TEvent* TEventList::RegEventHandler(std::int64_t userValue) {
  if (current_) current_->paused = true;
  auto* event = new TEvent;
  event->document = document_;
  event->kind = kind_;
  event->userValue = userValue;
  stack_.push_back(event);
  current_ = event;
  return event;
}

void TEventList::UnregEventHandler(TEvent* event) {
  const auto it = std::find(stack_.begin(), stack_.end(), event);
  if (it == stack_.end()) return;
  if (event->running) {
    event->stopRequested = true;
    return;
  }
  stack_.erase(it);
  delete event;
  current_ = stack_.empty() ? nullptr : stack_.back();
  if (current_) current_->paused = false;
}

bool TEventList::Contains(const void* event) const {
  return event && std::find(stack_.begin(), stack_.end(), event) != stack_.end();
}

void TEventList::Start() {}
void TEventList::BreakCurrent() {}
bool TEventList::HasRunningEvent() const { return current_ && current_->running; }
// No event runs a selection jig yet, so a new mode has no jig to tell.
void TEventList::EnablePointEvents() {
  if (current_) current_->selectionInput = false;
}
void TEventList::EnableSelectionEvents() {
  if (current_) current_->selectionInput = true;
}
void TEventList::PutInputPoint(double, double, double) {}
acad::AcDbObjectIdArray TEventList::GetObjectsAtPoint(const acad::AcGePoint3d& point) const {
  return current_ ? current_->GetObjectsAtPoint(point) : acad::AcDbObjectIdArray();
}

void TEventList::AddUsrClass(std::int64_t classHandle) {
  if (current_) current_->AddUsrClass(classHandle);
}
void TEventList::DelUsrClass(std::int64_t classHandle) {
  if (current_) current_->DelUsrClass(classHandle);
}
void TEventList::ClrUsrClasses() {
  if (current_) current_->usrClasses.clear();
}
void TEventList::AddObjKind(std::uint8_t kind) {
  if (current_) current_->AddObjKind(kind);
}
void TEventList::DelObjKind(std::uint8_t kind) {
  if (current_) current_->DelObjKind(kind);
}
void TEventList::ClrObjKinds() {
  if (current_) current_->objKinds.clear();
}
void TEventList::ClearFilter() {
  if (!current_) return;
  current_->usrClasses.clear();
  current_->objKinds.clear();
}

namespace {

template <class T>
void addOnce(std::vector<T>& items, T value) {
  if (std::find(items.begin(), items.end(), value) == items.end()) items.push_back(value);
}

template <class T>
void removeFirst(std::vector<T>& items, T value) {
  const auto it = std::find(items.begin(), items.end(), value);
  if (it != items.end()) items.erase(it);
}

// The Civil kind codes that stand in the class list beside the user classes.
bool isCivilCode(std::int64_t classHandle) { return classHandle >= 150 && classHandle <= 153; }

// The kinds of the drawing elements that user objects of the kernel are drawn
// with: Block, Text, Polygon, Bogen, Fläche, Volumenkörper, Linie.
constexpr std::uint8_t kUserObjectDrawingKinds[] = {8, 11, 18, 7, 9, 22, 6};

}  // namespace

void TEvent::AddUsrClass(std::int64_t classHandle) { addOnce(usrClasses, classHandle); }
void TEvent::DelUsrClass(std::int64_t classHandle) { removeFirst(usrClasses, classHandle); }
void TEvent::AddObjKind(std::uint8_t kind) { addOnce(objKinds, kind); }
void TEvent::DelObjKind(std::uint8_t kind) { removeFirst(objKinds, kind); }

std::vector<std::uint8_t> TEvent::GetEffectiveObjKinds() const {
  if (!objKinds.empty()) return objKinds;
  for (const std::int64_t handle : usrClasses)
    if (!isCivilCode(handle)) return {std::begin(kUserObjectDrawingKinds), std::end(kUserObjectDrawingKinds)};
  return {};
}

bool TEvent::IsObjectValid(acad::AcDbObjectId id) const {
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  const TCADObjectKind kind = _ObjectGetKind(database, id);
  if (kind != kUserObjectKind) {
    const std::vector<std::uint8_t> kinds = GetEffectiveObjKinds();
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return false;
  }
  if (usrClasses.empty()) return true;
  if (kind != kUserObjectKind) return false;
  const auto classHandle = static_cast<std::int64_t>(_UsrObjectGetClass(database, id).asOldId());
  return std::find(usrClasses.begin(), usrClasses.end(), classHandle) != usrClasses.end();
}

acad::AcDbObjectIdArray TEvent::GetObjectsAtPoint(const acad::AcGePoint3d& point) const {
  acad::AcDbObjectIdArray taken;
  const acad::ads_point at = {point.x, point.y, point.z};
  acad::ads_name set{};
  if (acad::acedSSGet(L":E", at, nullptr, nullptr, set) != acad::RTNORM) return taken;
  std::int32_t length = 0;
  acad::acedSSLength(set, &length);
  for (std::int32_t i = 0; i < length; ++i) {
    acad::ads_name entity{};
    acad::AcDbObjectId id;
    if (acad::acedSSName(set, i, entity) != acad::RTNORM || acad::acdbGetObjectId(id, entity) != acad::eOk) continue;
    if (IsObjectValid(id)) taken.append(id);
  }
  acad::acedSSFree(set);
  return taken;
}

TEvent::~TEvent() {
  for (TStatusBlockField* field : options) delete field;
}

int TEvent::AddField(const qorString& name, double minimum, double maximum, std::uint8_t visible,
                     std::uint8_t lockState, std::uint8_t kind) {
  auto* field = new TStatusBlockField;
  field->document = document;
  field->name = name;
  // Ids follow the last option: removing it and adding again gives its id once more.
  field->id = options.empty() ? 1 : options.back()->id + 1;
  field->minimum = minimum;
  field->maximum = maximum;
  field->visible = visible;
  field->lockState = lockState;
  field->kind = kind;
  options.push_back(field);
  return field->id;
}

bool TEvent::DelField(int id) {
  const auto it =
      std::find_if(options.begin(), options.end(), [id](const TStatusBlockField* f) { return f->id == id; });
  if (it == options.end()) return false;
  delete *it;
  options.erase(it);
  return true;
}

TStatusBlockField* TEvent::FindField(int id) const {
  for (TStatusBlockField* field : options)
    if (field->id == id) return field;
  return nullptr;
}

namespace {

// The work on the current event's option of the id; false without one.
template <class Work>
bool onField(TEvent* current, int id, Work work) {
  TStatusBlockField* field = current ? current->FindField(id) : nullptr;
  return field && work(*field);
}

}  // namespace

int TEventList::AddField(const qorString& name, double minimum, double maximum, std::uint8_t visible,
                         std::uint8_t lockState, std::uint8_t kind) {
  return current_ ? current_->AddField(name, minimum, maximum, visible, lockState, kind) : 0;
}

bool TEventList::DelField(int id) {
  for (TEvent* event : stack_)
    if (event->DelField(id)) return true;
  return false;
}

bool TEventList::SetFieldMinMax(int id, double minimum, double maximum) {
  return onField(current_, id, [&](TStatusBlockField& f) {
    f.minimum = minimum;
    f.maximum = maximum;
    return true;
  });
}

bool TEventList::GetFieldValue(int id, double& value) const {
  return onField(current_, id, [&](TStatusBlockField& f) {
    value = f.value;
    return true;
  });
}

bool TEventList::SetFieldValue(int id, double value) {
  return onField(current_, id, [&](TStatusBlockField& f) {
    f.value = value;
    return true;
  });
}

bool TEventList::LockField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) {
    if (f.lockState == 2) return false;
    f.lockState = 0;
    return true;
  });
}

bool TEventList::UnlockField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) {
    if (f.lockState == 2) return false;
    f.lockState = 1;
    return true;
  });
}

bool TEventList::IsFieldLocked(int id) const {
  return onField(current_, id, [](TStatusBlockField& f) { return f.lockState == 0; });
}

bool TEventList::EnableField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.enabled = 1, true; });
}

bool TEventList::DisableField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.enabled = 0, true; });
}

bool TEventList::IsFieldVisible(int id) const {
  return onField(current_, id, [](TStatusBlockField& f) { return f.visible != 0; });
}

bool TEventList::HideField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.visible = 0, true; });
}

bool TEventList::ShowField(int id) {
  return onField(current_, id, [](TStatusBlockField& f) { return f.visible = 1, true; });
}

void TEventList::Clear() {
  for (TEvent* event : stack_) delete event;
  stack_.clear();
  current_ = nullptr;
}
