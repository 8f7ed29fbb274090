#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"

#include <set>

#include "platform/acad/Ribbon.h"
#include "platform/bridge/AcadOrvane/RibbonFaults.h"

namespace {

// Handles are the element's number behind a fixed tag, so that a small
// integer or a pointer a caller mistakes for a handle names nothing.
constexpr uint64_t kTag = 0x5249424E00000000ull;  // "RIBN"

acad::RibbonElement* elementOf(uint64_t handle) {
  if ((handle & 0xFFFFFFFF00000000ull) != kTag) return nullptr;
  return acad::HostRibbon::instance().element(static_cast<size_t>(handle & 0xFFFFFFFFu));
}

size_t numberOf(uint64_t handle) { return elementOf(handle) ? static_cast<size_t>(handle & 0xFFFFFFFFu) : 0; }

// A plain static: the library goes with the kernel that needs it, and its
// memory with it.
std::set<std::wstring>& faults() {
  static std::set<std::wstring> asked;
  return asked;
}

}  // namespace

namespace ribbonbridge {

void failOnce(const std::wstring& call) { faults().insert(call); }
void clearFaults() { faults().clear(); }
bool takeFault(const wchar_t* call) { return !faults().empty() && faults().erase(call) > 0; }

}  // namespace ribbonbridge

bool OV_ACAD_Ribbon::GetRibbon(std::wstring name, uint64_t& handle) {
  const size_t number = name.empty() || ribbonbridge::takeFault(L"OV_ACAD_Ribbon::GetRibbon")
                            ? 0
                            : acad::HostRibbon::instance().find(name);
  handle = number ? kTag | number : 0;
  return number != 0;
}

bool OV_ACAD_Ribbon::IsRibbonActive(uint64_t handle) {
  if (ribbonbridge::takeFault(L"OV_ACAD_Ribbon::IsRibbonActive")) return false;
  const size_t number = numberOf(handle);
  return number && acad::HostRibbon::instance().active() == number;
}

void OV_ACAD_Ribbon::SetRibbonActive(uint64_t handle) {
  if (const size_t number = numberOf(handle)) acad::HostRibbon::instance().setActive(number);
}

bool OV_ACAD_Ribbon::IsRibbonEnabled(uint64_t handle) {
  if (ribbonbridge::takeFault(L"OV_ACAD_Ribbon::IsRibbonEnabled")) return false;
  const acad::RibbonElement* element = elementOf(handle);
  return element && element->enabled;
}

void OV_ACAD_Ribbon::SetRibbonEnabled(uint64_t handle, bool enabled) {
  if (acad::RibbonElement* element = elementOf(handle)) element->enabled = enabled;
}

bool OV_ACAD_Ribbon::IsRibbonVisible(uint64_t handle) {
  if (ribbonbridge::takeFault(L"OV_ACAD_Ribbon::IsRibbonVisible")) return false;
  const acad::RibbonElement* element = elementOf(handle);
  return element && element->visible;
}

void OV_ACAD_Ribbon::SetRibbonVisible(uint64_t handle, bool visible) {
  if (acad::RibbonElement* element = elementOf(handle)) element->visible = visible;
}

void OV_ACAD_Ribbon::BeginRibbonLockInvisible() { acad::HostRibbon::instance().beginLockInvisible(); }
void OV_ACAD_Ribbon::EndRibbonLockInvisible() { acad::HostRibbon::instance().endLockInvisible(); }
