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
