#include "platform/acad/StatusBar.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/acad/Documents.h"

namespace acad {

bool AcStatusBarItem::SetToolTipText(const wchar_t* text) {
  toolTip_ = text ? text : L"";
  return true;
}

AcPane::~AcPane() {
  if (bar_) bar_->Remove(this, false);
}

namespace {

std::function<void(const std::wstring&)>& paneDisplay() {
  static std::function<void(const std::wstring&)> display;
  return display;
}

}  // namespace

bool AcPane::SetText(const wchar_t* text) {
  const std::wstring before = std::exchange(text_, text ? text : L"");
  ++textChanges_;
  if (text_ != before && paneDisplay()) paneDisplay()(text_);
  return true;
}

void AcPane::setTextDisplay(std::function<void(const std::wstring&)> display) { paneDisplay() = std::move(display); }

AcApStatusBar::~AcApStatusBar() {
  for (AcPane* pane : panes_) pane->bar_ = nullptr;
}

int AcApStatusBar::Add(AcPane* pane, bool update) {
  if (!pane || pane->bar_) return -1;
  panes_.push_back(pane);
  pane->bar_ = this;
  if (update) Update();
  return static_cast<int>(panes_.size()) - 1;
}

bool AcApStatusBar::Remove(AcPane* pane, bool update) {
  auto it = std::find(panes_.begin(), panes_.end(), pane);
  if (!pane || it == panes_.end()) return false;
  panes_.erase(it);
  pane->bar_ = nullptr;
  if (update) Update();
  return true;
}

bool AcApStatusBar::Remove(int index, bool update) { return Remove(GetPane(index), update); }

AcPane* AcApStatusBar::GetPane(int index) const {
  return index >= 0 && index < GetPaneCount() ? panes_[static_cast<size_t>(index)] : nullptr;
}

bool AcApStatusBar::ShowStatusBar(bool show) {
  const bool was = visible_;
  visible_ = show;
  Update();
  return was;
}

AcApStatusBar* AcApDocument::drawingStatusBar() {
  if (!statusBar_) statusBar_ = std::make_shared<AcApStatusBar>();
  return statusBar_.get();
}

// Progress meter

namespace {

struct Meter {
  bool running = false;
  int minimum = 0, maximum = 0, position = 0;
  std::vector<ProgressEvent> events;
  std::function<void(const ProgressEvent&)> display;

  // The record is for tests; a long session keeps only its newest part.
  static constexpr std::size_t kRecordLimit = std::size_t{1} << 16;

  void add(ProgressEvent event) {
    if (events.size() >= kRecordLimit) events.erase(events.begin(), events.begin() + kRecordLimit / 2);
    events.push_back(std::move(event));
    if (display) display(events.back());
  }
};

Meter& meter() {
  static Meter value;
  return value;
}

}  // namespace

int acedSetStatusBarProgressMeter(const wchar_t* label, int minimum, int maximum) {
  if (maximum < minimum) return -1;
  Meter& m = meter();
  m.running = true;
  m.minimum = m.position = minimum;
  m.maximum = maximum;
  m.add(ProgressEvent{ProgressEvent::kStart, label ? label : L"", minimum, maximum});
  return 0;
}

int acedSetStatusBarProgressMeterPos(int position) {
  Meter& m = meter();
  if (!m.running) return -1;
  m.position = position;
  m.add(ProgressEvent{ProgressEvent::kPosition, L"", position, 0});
  return 0;
}

int acedRestoreStatusBar() {
  meter().running = false;
  meter().add(ProgressEvent{ProgressEvent::kRestore, L"", 0, 0});
  return 0;
}

bool ProgressMeter::running() { return meter().running; }
int ProgressMeter::position() { return meter().position; }
const std::vector<ProgressEvent>& ProgressMeter::events() { return meter().events; }
void ProgressMeter::clear() {
  auto display = std::move(meter().display);
  meter() = Meter{};
  meter().display = std::move(display);
}
void ProgressMeter::setDisplay(std::function<void(const ProgressEvent&)> display) {
  meter().display = std::move(display);
}

}  // namespace acad
