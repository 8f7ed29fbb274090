#include "interaction/EventList.h"

#include "platform/acad/Geometry.h"

TEvent* TEventList::RegEventHandler(std::int64_t) { return nullptr; }
void TEventList::UnregEventHandler(TEvent*) {}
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

void TEventList::Clear() { current_ = nullptr; }
