// How many sounds the stand-in machine was asked to play since it was cleared.
#pragma once

#include "platform/win/Sound.h"

namespace qortest {

inline int soundsPlayed() {
  int count = 0;
  for (const win::Recorded& event : win::Recorder::events()) count += event.kind == win::Recorded::kSound;
  return count;
}

}  // namespace qortest
