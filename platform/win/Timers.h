// Thread timers without a window. The system hands out their numbers; a timer
// fires when the host pumps the timers, as its message loop would dispatch them.
#pragma once

#include <vector>

#include "platform/win/Types.h"

namespace win {

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
inline constexpr UINT WM_TIMER = 0x0113;

// Without a window: when id names a running timer of this thread, that timer is
// re-armed with the new interval and procedure and id is returned; otherwise a new
// timer gets a number of the system's choosing. 0 when a window is given or the
// procedure is missing.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

class TimerQueue {
 public:
  struct Timer {
    UINT_PTR id;
    UINT interval;
  };
  // Runs every running timer's procedure once, in order of their numbers, as one
  // pass of the host's message loop does when all intervals have passed. A timer
  // killed by an earlier procedure of the pass does not fire. Returns how many fired.
  static int pump();
  // The running timers, in order of their numbers.
  static std::vector<Timer> running();
};

}  // namespace win
