#include "interaction/EventList.h"

#include <algorithm>

#include "platform/acad/Geometry.h"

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
void TEventList::EnablePointEvents() {}
void TEventList::EnableSelectionEvents() {}
void TEventList::PutInputPoint(double, double, double) {}
acad::AcDbObjectIdArray TEventList::GetObjectsAtPoint(const acad::AcGePoint3d&) const { return {}; }

void TEventList::AddUsrClass(std::int64_t) {}
void TEventList::DelUsrClass(std::int64_t) {}
void TEventList::ClrUsrClasses() {}
void TEventList::AddObjKind(std::uint8_t) {}
void TEventList::DelObjKind(std::uint8_t) {}
void TEventList::ClrObjKinds() {}
void TEventList::ClearFilter() {}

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
