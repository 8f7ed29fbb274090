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
bool TEventList::HasRunningEvent() const { return false; }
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

int TEventList::AddField(const qorString&, double, double, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
bool TEventList::DelField(int) { return false; }
bool TEventList::SetFieldMinMax(int, double, double) { return false; }
bool TEventList::GetFieldValue(int, double&) const { return false; }
bool TEventList::SetFieldValue(int, double) { return false; }
bool TEventList::LockField(int) { return false; }
bool TEventList::UnlockField(int) { return false; }
bool TEventList::IsFieldLocked(int) const { return false; }
bool TEventList::EnableField(int) { return false; }
bool TEventList::DisableField(int) { return false; }
bool TEventList::IsFieldVisible(int) const { return false; }
bool TEventList::HideField(int) { return false; }
bool TEventList::ShowField(int) { return false; }

void TEventList::Clear() {
  for (TEvent* event : stack_) delete event;
  stack_.clear();
  current_ = nullptr;
}
