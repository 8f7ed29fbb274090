#include "foundation/qorTimers.h"

#include <vector>

std::map<win::UINT_PTR, TTimerRecord>& _TimerRegistry() {
  static std::map<win::UINT_PTR, TTimerRecord> registry;
  return registry;
}

win::UINT_PTR _TimerSet(win::UINT interval, win::TIMERPROC procedure, win::UINT_PTR number) {
  const win::UINT_PTR running = win::SetTimer(nullptr, number, interval, procedure);
  // The same number back: a running timer was re-armed and keeps its record.
  if (running != 0 && running != number) _TimerRegistry().try_emplace(running);
  return running;
}

win::UINT_PTR _TimerFind(const void* object, int kind) {
  for (const auto& [number, record] : _TimerRegistry())
    if (record.object == object && record.kind == kind) return number;
  return 0;
}

void _TimerKill(win::UINT_PTR number) {
  if (number == 0 || _TimerRegistry().erase(number) == 0) return;
  win::KillTimer(nullptr, number);
}

void _TimerKillAllOf(const TNas* controller) {
  std::vector<win::UINT_PTR> numbers;
  for (const auto& [number, record] : _TimerRegistry())
    if (record.controller == controller) numbers.push_back(number);
  for (win::UINT_PTR number : numbers) _TimerKill(number);
}

void _TimerKillAll() {
  while (!_TimerRegistry().empty()) _TimerKill(_TimerRegistry().begin()->first);
}

namespace {

// The process-wide flash state.
struct TFlashState {
  win::UINT_PTR number = 0;
  void* model = nullptr;
  acad::AcDbObjectIdArray ids;
  TFlashEndProc end = nullptr;
};

TFlashState& flashState() {
  static TFlashState state;
  return state;
}

}  // namespace

void _SetFlashEndProc(TFlashEndProc procedure) { flashState().end = procedure; }

win::UINT_PTR _FlashTimerNumber() { return flashState().number; }

void _FlashObjectStart(void* model, acad::AcDbObjectIdArray& ids, win::UINT interval) {
  TFlashState& state = flashState();
  // The event number asked for is not kept: without a window the system
  // chooses the number, and only that one can be killed.
  state.number = win::SetTimer(nullptr, kFlashTimerEvent, interval, _FlashObjectTimerProc);
  if (state.number != 0) {
    state.model = model;
    state.ids = ids;
  }
  ids.setLogicalLength(0);
}

void _FlashObjectTimerProc(win::HWND, win::UINT, win::UINT_PTR number, win::DWORD) {
  TFlashState& state = flashState();
  if (number == 0 || number != state.number) return;
  if (state.model && !state.ids.isEmpty() && state.end) state.end(state.model, state.ids);
  state.ids.setLogicalLength(0);
  state.model = nullptr;
}

void _FlashObjectStop() {
  TFlashState& state = flashState();
  if (state.number != 0) {
    _FlashObjectTimerProc(nullptr, win::WM_TIMER, state.number, 0);
    win::KillTimer(nullptr, state.number);
    state.number = 0;
  }
  state.ids.setLogicalLength(0);
  state.model = nullptr;
}
