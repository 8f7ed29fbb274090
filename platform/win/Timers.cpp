#include "platform/win/Timers.h"

#include <ctime>
#include <map>

#include "platform/win/ErrorText.h"

namespace win {

namespace {

struct Entry {
  UINT interval;
  TIMERPROC procedure;
};

struct State {
  std::map<UINT_PTR, Entry> timers;
  // Numbers the system chooses are far from the small numbers callers ask for.
  UINT_PTR next = 0x7F00;
};

State& state() {
  static State value;
  return value;
}

DWORD tickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<DWORD>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure) {
  if (window || !procedure) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& timers = state().timers;
  if (id != 0) {
    if (auto it = timers.find(id); it != timers.end()) {
      it->second = Entry{interval, procedure};
      return id;
    }
  }
  UINT_PTR number = ++state().next;
  while (timers.count(number)) number = ++state().next;
  timers[number] = Entry{interval, procedure};
  return number;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  if (window || state().timers.erase(id) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

int TimerQueue::pump() {
  std::vector<UINT_PTR> due;
  for (const auto& [id, entry] : state().timers) due.push_back(id);
  int fired = 0;
  for (UINT_PTR id : due) {
    const auto it = state().timers.find(id);
    if (it == state().timers.end()) continue;
    const TIMERPROC procedure = it->second.procedure;
    procedure(nullptr, WM_TIMER, id, tickCount());
    ++fired;
  }
  return fired;
}

std::vector<TimerQueue::Timer> TimerQueue::running() {
  std::vector<Timer> out;
  for (const auto& [id, entry] : state().timers) out.push_back(Timer{id, entry.interval});
  return out;
}

}  // namespace win
