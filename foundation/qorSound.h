// Sound notifications: error, warning and done, each an event of the user's sound
// scheme, tied to busy phases so that only long work ends with a sound.
#pragma once

#include <cstdint>
#include <map>

#include "foundation/qorString.h"

enum TSoundKind : int { kSoundError = 0, kSoundWarn = 1, kSoundDone = 2 };

// The results of _SoundPlay and TSoundPlayer::Play.
enum TSoundResult : int { kSoundPlayed = 0, kSoundTooSoon = 1, kSoundNotPlayed = 2 };

class TSoundPlayer {
 public:
  // Reads the minimum seconds of the three kinds and takes now as their last time.
  TSoundPlayer();

  // Plays the kind when at least its minimum seconds passed since its last time.
  int Play(int kind);
  void IncBusy() { ++busyDepth; }
  void DecBusy() { --busyDepth; }
  int GetBusy() const { return busyDepth; }
  // Takes the kind's last time from outside (a player made for one sound
  // outside a busy phase starts from the kind's last sound).
  void SetLastTime(int kind, std::int64_t ticks) { lastTime[kind] = ticks; }

 private:
  int busyDepth = 0;
  std::map<int, double> minimumSeconds;
  std::map<int, std::int64_t> lastTime;  // 100 ns ticks since 1970
};

// The switch "sounds" (default 1), read at every call; non-zero means on.
int _SoundsEnabled();
void _SetSoundsEnabled(int enabled);
int _GetSoundTimeDone();
int _GetSoundTimeError();
int _GetSoundTimeWarn();
bool _SetSoundTimeDone(int seconds);
bool _SetSoundTimeError(int seconds);
bool _SetSoundTimeWarn(int seconds);

// Busy phases nest; the end of the outermost may play the done sound.
void _ProcessBusyInit();
void _ProcessBusyDone();

// 0 played, 1 too soon, 2 nothing could be played. Inside a busy phase a kind
// waits its minimum seconds from the phase's start or its last sound in the
// phase; outside one, from its last sound (a kind not heard yet plays at once).
int _SoundPlay(int kind);
// Forgets when each kind last sounded, as if none had played yet.
void _SoundForgetLastSounds();
// The sound file the user assigned to the kind's event (creating the event's
// scheme key when it is missing); true when there is one.
bool _SoundGetFile(int kind, qorString& path);
bool _SoundPlayNow(int kind);
void _SoundInitEventNames();
// Opens the system's sound settings on their sounds page.
void* _SoundShowSettings();
