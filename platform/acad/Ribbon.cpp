#include "platform/acad/Ribbon.h"

#include "platform/acad/HostText.h"
#include "platform/win/Journal.h"

namespace acad {

HostRibbon& HostRibbon::instance() {
  static auto* ribbon = new HostRibbon;
  return *ribbon;
}

void HostRibbon::add(const std::wstring& name) {
  if (name.empty() || find(name)) return;
  elements_.push_back({name});
  if (!active_) active_ = 1;
}

size_t HostRibbon::find(const std::wstring& name) const {
  for (size_t i = 0; i < elements_.size(); ++i)
    if (hostCompareNoCase(elements_[i].name, name) == 0) return i + 1;
  return 0;
}

RibbonElement* HostRibbon::element(size_t number) {
  return number >= 1 && number <= elements_.size() ? &elements_[number - 1] : nullptr;
}

void HostRibbon::beginLockInvisible() {
  ++lockDepth_;
  ++locksTaken_;
  win::Journal::note(L"ribbon lock " + std::to_wstring(lockDepth_));
}

// An end without a begin changes nothing: the depth does not go below 0.
void HostRibbon::endLockInvisible() {
  if (lockDepth_ == 0) return;
  win::Journal::note(L"ribbon unlock " + std::to_wstring(lockDepth_));
  --lockDepth_;
}

void HostRibbon::reset() { *this = HostRibbon(); }

std::vector<std::wstring> acadDescribeRibbon() {
  HostRibbon& ribbon = HostRibbon::instance();
  std::vector<std::wstring> lines;
  for (size_t number = 1; number <= ribbon.count(); ++number) {
    const RibbonElement* element = ribbon.element(number);
    std::wstring line = element->name;
    if (ribbon.active() == number) line += L" active";
    if (!element->enabled) line += L" disabled";
    if (!element->visible) line += L" hidden";
    lines.push_back(line);
  }
  lines.push_back(L"lock " + std::to_wstring(ribbon.lockDepth()));
  return lines;
}

}  // namespace acad
