// Thread timers without a window, registered by number so that their owners can
// find and stop them, and everything stops when the kernel unloads.
#pragma once

#include <map>

#include "platform/win/Timers.h"

class TNas;

// What a registered timer works for; cleared when registered, filled in by its owner.
struct TTimerRecord {
  void* object = nullptr;
  TNas* controller = nullptr;
  int kind = 0;
};

// The registry, by the numbers the system handed out.
std::map<win::UINT_PTR, TTimerRecord>& _TimerRegistry();

// Starts (or, for the number of a running timer, re-arms) a thread timer and
// registers a new number with a cleared record. 0 when the system refuses.
win::UINT_PTR _TimerSet(win::UINT interval, win::TIMERPROC procedure, win::UINT_PTR number);
// The first registered number (ascending) for the object and kind; 0 when none.
win::UINT_PTR _TimerFind(const void* object, int kind);
// Kills a registered timer; 0 and unknown numbers are ignored.
void _TimerKill(win::UINT_PTR number);
void _TimerKillAllOf(const TNas* controller);
void _TimerKillAll();
