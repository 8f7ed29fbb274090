// Thread timers without a window, registered by number so that their owners can
// find and stop them, and everything stops when the kernel unloads.
#pragma once

#include <map>

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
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

// Object flashing: objects highlighted for a module stay so until the flash
// timer's next tick, which hands them to the end procedure (unhighlight them
// in the model's document and tell the active modules that flashing is done)
// and forgets them. The timer keeps firing until _FlashObjectStop; later ticks
// find nothing to do.
inline constexpr win::UINT_PTR kFlashTimerEvent = 1001;
using TFlashEndProc = void (*)(void* model, const acad::AcDbObjectIdArray& ids);
// Installed by the application shell, which knows models and modules; until
// then nothing is unhighlighted.
void _SetFlashEndProc(TFlashEndProc procedure);
// Takes the ids over (the array is emptied). Nothing is remembered when the
// system hands out no timer.
void _FlashObjectStart(void* model, acad::AcDbObjectIdArray& ids, win::UINT interval);
// Runs the last tick directly, kills the timer, forgets model and ids.
void _FlashObjectStop();
void _FlashObjectTimerProc(win::HWND window, win::UINT message, win::UINT_PTR number, win::DWORD time);
// The running flash timer's number, 0 when none runs.
win::UINT_PTR _FlashTimerNumber();
