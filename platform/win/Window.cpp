#include "platform/win/Window.h"

#include <deque>
#include <utility>

#include "platform/win/ErrorText.h"

namespace win {

namespace {

struct WindowRecord {
  std::wstring name;
  bool alive = true, visible = true, enabled = true;
};

struct Station {
  // Records are never freed, so that the handle of a destroyed window stays
  // unique and answers not valid.
  std::deque<WindowRecord> windows;
  HWND focus = nullptr, foreground = nullptr;
  std::vector<WindowEvent> events;
};

Station& station() {
  static Station value;
  return value;
}

WindowRecord* record(HWND window) {
  for (WindowRecord& candidate : station().windows)
    if (reinterpret_cast<HWND>(&candidate) == window) return candidate.alive ? &candidate : nullptr;
  return nullptr;
}

void note(WindowEvent::Kind kind, HWND window, UINT message = 0, WPARAM wParam = 0, LPARAM lParam = 0) {
  station().events.push_back(WindowEvent{kind, window, message, wParam, lParam});
}

bool valid(HWND window) {
  if (record(window)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

}  // namespace

HWND SetFocus(HWND window) {
  if (window && !valid(window)) return nullptr;
  note(WindowEvent::kFocus, window);
  return std::exchange(station().focus, window);
}

HWND GetFocus() { return station().focus; }
HWND GetForegroundWindow() { return station().foreground; }

BOOL SetForegroundWindow(HWND window) {
  if (!valid(window)) return FALSE;
  note(WindowEvent::kForeground, window);
  station().foreground = window;
  return TRUE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!valid(window)) return FALSE;
  note(WindowEvent::kPosted, window, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (valid(window)) note(WindowEvent::kSent, window, message, wParam, lParam);
  return 0;
}

BOOL IsWindow(HWND window) { return record(window) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) {
  const WindowRecord* found = record(window);
  return found && found->visible ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  const WindowRecord* found = record(window);
  return found && found->enabled ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowRecord* found = record(window);
  if (!found) return FALSE;
  const bool wasDisabled = !found->enabled;
  found->enabled = enable != FALSE;
  return wasDisabled ? TRUE : FALSE;
}

HWND WindowStation::create(const std::wstring& name) {
  WindowRecord& made = station().windows.emplace_back();
  made.name = name;
  return reinterpret_cast<HWND>(&made);
}

void WindowStation::destroy(HWND window) {
  WindowRecord* found = record(window);
  if (!found) return;
  found->alive = false;
  if (station().focus == window) station().focus = nullptr;
  if (station().foreground == window) station().foreground = nullptr;
}

void WindowStation::setVisible(HWND window, bool visible) {
  if (WindowRecord* found = record(window)) found->visible = visible;
}

std::wstring WindowStation::name(HWND window) {
  const WindowRecord* found = record(window);
  return found ? found->name : std::wstring();
}

const std::vector<WindowEvent>& WindowStation::events() { return station().events; }
void WindowStation::clearEvents() { station().events.clear(); }

}  // namespace win
