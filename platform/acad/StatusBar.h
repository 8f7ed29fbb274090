// The drawing status bar of each document with its panes, and the host's
// progress meter. Nothing is drawn: texts, states and the bar's updates are
// kept for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/acad/AcString.h"

namespace acad {

class AcApStatusBar;

class AcStatusBarItem {
 public:
  virtual ~AcStatusBarItem() = default;
  virtual bool SetToolTipText(const wchar_t* text);
  virtual AcString GetToolTipText() const { return toolTip_; }
  virtual void Enable(bool enable) { enabled_ = enable; }
  virtual bool IsEnabled() const { return enabled_; }
  virtual void SetVisible(bool visible) { visible_ = visible; }
  virtual bool IsVisible() const { return visible_; }

 private:
  std::wstring toolTip_;
  bool enabled_ = true, visible_ = true;
};

// A text pane. A pane that is deleted while it is in a bar leaves the bar.
class AcPane : public AcStatusBarItem {
 public:
  ~AcPane() override;
  virtual bool SetText(const wchar_t* text);
  virtual AcString GetText() const { return text_; }
  virtual void SetMinWidth(int width) { minWidth_ = width; }
  virtual int GetMinWidth() const { return minWidth_; }
  virtual void SetMaxWidth(int width) { maxWidth_ = width; }
  virtual int GetMaxWidth() const { return maxWidth_; }

  // How often the host's text of the pane was set (for tests).
  int textChanges() const { return textChanges_; }
  // Shows a pane's new text when it changes (cadhost: the command line).
  static void setTextDisplay(std::function<void(const std::wstring&)> display);

 private:
  friend class AcApStatusBar;
  std::wstring text_;
  int minWidth_ = 0, maxWidth_ = 0;
  int textChanges_ = 0;
  AcApStatusBar* bar_ = nullptr;
};

// A document's drawing status bar (AcApDocument::drawingStatusBar). It does not
// own its panes.
class AcApStatusBar {
 public:
  ~AcApStatusBar();
  // The pane's index; -1 for a null pane or one that is in a bar already.
  // update redraws the bar at once.
  int Add(AcPane* pane, bool update = true);
  // False for a pane that is not in this bar.
  bool Remove(AcPane* pane, bool update = true);
  bool Remove(int index, bool update = true);
  int GetPaneCount() const { return static_cast<int>(panes_.size()); }
  // Null outside 0 .. count - 1.
  AcPane* GetPane(int index) const;
  void Update() { ++updates_; }
  // Shows or hides the bar; answers whether it was visible.
  bool ShowStatusBar(bool show = true);
  bool IsStatusBarVisible() const { return visible_; }

  // How often the bar was redrawn (for tests).
  int updates() const { return updates_; }

 private:
  std::vector<AcPane*> panes_;
  int updates_ = 0;
  bool visible_ = true;
};

// The progress meter of the application status bar: 0 when it starts (a null
// label shows none), -1 for a range whose end lies before its start.
int acedSetStatusBarProgressMeter(const wchar_t* label, int minimum, int maximum);
// 0; -1 when no meter runs.
int acedSetStatusBarProgressMeterPos(int position);
// Ends the meter and gives the bar its panes back.
int acedRestoreStatusBar();

// What the meter was asked, in order (for tests; the newest 65,536 at the most).
struct ProgressEvent {
  enum Kind { kStart, kPosition, kRestore };
  Kind kind;
  std::wstring label;  // the start's label; empty for none
  int first = 0;       // start: minimum; position: the position
  int second = 0;      // start: maximum
};

class ProgressMeter {
 public:
  static bool running();
  static int position();
  static const std::vector<ProgressEvent>& events();
  static void clear();
  // Shows what the meter is asked, as it is asked (cadhost: the command line).
  static void setDisplay(std::function<void(const ProgressEvent&)> display);
};

}  // namespace acad
