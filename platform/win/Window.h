// Windows as the host's parts hand them out (the application frame, the main
// window, the drawing view): focus, foreground, enabled and visible state, and
// the messages posted or sent to them, all recorded. Nothing is drawn and no
// message loop runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/Types.h"

namespace win {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;

// The window that had the focus, or null; null and ERROR_INVALID_WINDOW_HANDLE
// for a window that does not exist. A null window takes the focus away.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
// Recorded; FALSE for a window that does not exist.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Recorded; answers 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
// Answers TRUE when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);

// What happened to the windows, in order.
struct WindowEvent {
  enum Kind { kFocus, kForeground, kPosted, kSent };
  Kind kind;
  HWND window;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class WindowStation {
 public:
  // A new visible, enabled window; its name is for tests and diagnostics.
  static HWND create(const std::wstring& name);
  // The handle stays invalid afterwards; focus and foreground leave it.
  static void destroy(HWND window);
  static void setVisible(HWND window, bool visible);
  static std::wstring name(HWND window);
  static const std::vector<WindowEvent>& events();
  static void clearEvents();
};

}  // namespace win
