// The host's ribbon as the ribbon bridge sees it: named elements (tabs and
// panels), one of them current, each enabled or not and visible or not, and
// the invisible lock the bridge holds around menu loading.
#pragma once

#include <string>
#include <vector>

namespace acad {

struct RibbonElement {
  std::wstring name;
  bool enabled = true;
  bool visible = true;
  // The menu group whose file gave the tab; empty for an element added
  // directly. A group's tab is there while the group is loaded.
  std::wstring group;
};

class HostRibbon {
 public:
  static HostRibbon& instance();
  // Adds an element (names compare without case; a second add of a name keeps
  // the one there). The first element becomes the current one.
  void add(const std::wstring& name);
  // The element's number from 1, 0 for a name the ribbon lacks. Besides the
  // elements added, the ribbon has the tabs of the menu groups loaded
  // (platform/com, HostApplication.h): a group's tab joins on first ask and
  // keeps its number; while its group is not loaded it is not there.
  size_t find(const std::wstring& name);
  // Number 1 .. count() of an element that is there, else null.
  RibbonElement* element(size_t number);
  size_t count() {
    joinMenuGroupTabs();
    return elements_.size();
  }
  // The current element's number, 0 for none.
  size_t active() const { return active_; }
  void setActive(size_t number) {
    if (number >= 1 && number <= elements_.size()) active_ = number;
  }
  // The invisible lock: its depth now and the deepest it reached, and how
  // often it was taken.
  void beginLockInvisible();
  void endLockInvisible();
  int lockDepth() const { return lockDepth_; }
  int locksTaken() const { return locksTaken_; }
  // Back to an empty ribbon (tests).
  void reset();

 private:
  void joinMenuGroupTabs();
  bool isThere(const RibbonElement& element) const;
  std::vector<RibbonElement> elements_;
  size_t active_ = 0;
  int lockDepth_ = 0, locksTaken_ = 0;
};

// The lines the directive ribbon prints: per element "<name>" with
// "active", "disabled", "hidden" as they hold, and the lock's depth.
std::vector<std::wstring> acadDescribeRibbon();

}  // namespace acad
