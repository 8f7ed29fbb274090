#include "platform/acad/Ribbon.h"

#include <algorithm>

#include "platform/acad/HostText.h"
#include "platform/com/HostApplication.h"
#include "platform/win/Journal.h"

namespace acad {

HostRibbon& HostRibbon::instance() {
  static auto* ribbon = new HostRibbon;
  return *ribbon;
}

void HostRibbon::add(const std::wstring& name) {
  if (name.empty() || find(name)) return;
  elements_.push_back({name, true, true, {}});
  if (!active_) active_ = 1;
}

// The tabs of the loaded groups that the list lacks join it at its end.
void HostRibbon::joinMenuGroupTabs() {
  for (const com::HostApplication::MenuGroup& group : com::HostApplication::instance().menuGroups())
    for (const std::wstring& tab : group.ribbonTabs) {
      const bool known = std::any_of(elements_.begin(), elements_.end(), [&](const RibbonElement& element) {
        return hostCompareNoCase(element.name, tab) == 0;
      });
      if (known) continue;
      elements_.push_back({tab, true, true, group.name});
      if (!active_) active_ = elements_.size();
    }
}

bool HostRibbon::isThere(const RibbonElement& element) const {
  if (element.group.empty()) return true;
  for (const com::HostApplication::MenuGroup& group : com::HostApplication::instance().menuGroups())
    if (hostCompareNoCase(group.name, element.group) == 0)
      return std::any_of(group.ribbonTabs.begin(), group.ribbonTabs.end(),
                         [&](const std::wstring& tab) { return hostCompareNoCase(tab, element.name) == 0; });
  return false;
}

size_t HostRibbon::find(const std::wstring& name) {
  joinMenuGroupTabs();
  for (size_t i = 0; i < elements_.size(); ++i)
    if (hostCompareNoCase(elements_[i].name, name) == 0 && isThere(elements_[i])) return i + 1;
  return 0;
}

RibbonElement* HostRibbon::element(size_t number) {
  joinMenuGroupTabs();
  return number >= 1 && number <= elements_.size() && isThere(elements_[number - 1]) ? &elements_[number - 1] : nullptr;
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
    if (!element) continue;  // the tab of a group not loaded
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
