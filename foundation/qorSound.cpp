#include "foundation/qorSound.h"

#include <chrono>
#include <memory>

#include "foundation/qorRegSettings.h"
#include "platform/win/Sound.h"

namespace {

struct SoundKindInfo {
  int kind;
  const wchar_t* eventName;
  const wchar_t* setting;
  int defaultSeconds;
};

// In the order the player reads its settings.
const SoundKindInfo kSoundKinds[] = {
    {kSoundDone, L"QOR_DONE", L"soundsTimeDone", 180},
    {kSoundError, L"QOR_ERROR", L"soundsTimeError", 15},
    {kSoundWarn, L"QOR_WARN", L"soundsTimeWarn", 15},
};

const SoundKindInfo* infoOf(int kind) {
  for (const auto& info : kSoundKinds)
    if (info.kind == kind) return &info;
  return nullptr;
}

std::unique_ptr<TSoundPlayer> busyPlayer;
std::map<int, qorString> eventNames;
// When each kind last sounded, whichever player played it: outside busy
// phases the minimum seconds count from there. A player made afresh for each
// sound would otherwise count from the call itself, and a kind with a minimum
// above 0 would never sound outside a busy phase.
std::map<int, std::int64_t> lastSounds;

std::int64_t ticksNow() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
  return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int soundSetting(int kind) {
  const SoundKindInfo* info = infoOf(kind);
  return _RegGetModulInt(kModulHost, L"", info->setting, info->defaultSeconds);
}

bool setSoundSetting(int kind, int seconds) { return _RegSetModulInt(kModulHost, L"", infoOf(kind)->setting, seconds); }

// Plays the kind's sound file, or beeps for an error without one.
bool playKind(int kind) {
  qorString file;
  if (_SoundGetFile(kind, file))
    return win::PlaySoundW(file, nullptr, win::SND_ASYNC | win::SND_NODEFAULT) == win::TRUE;
  return kind == kSoundError && win::MessageBeep(win::MB_ICONWARNING) == win::TRUE;
}

}  // namespace

TSoundPlayer::TSoundPlayer() {
  for (const auto& info : kSoundKinds) minimumSeconds[info.kind] = static_cast<double>(soundSetting(info.kind));
  const std::int64_t now = ticksNow();
  for (const auto& info : kSoundKinds) lastTime[info.kind] = now;
}

int TSoundPlayer::Play(int kind) {
  const std::int64_t now = ticksNow();
  const double minimum = minimumSeconds[kind];
  if (minimum > static_cast<double>(now - lastTime[kind]) / 10000000.0) return kSoundTooSoon;
  _SoundInitEventNames();
  if (!playKind(kind)) return kSoundNotPlayed;
  lastTime[kind] = now;
  lastSounds[kind] = now;
  return kSoundPlayed;
}

int _SoundsEnabled() { return _RegGetModulInt(kModulHost, L"", L"sounds", 1); }
void _SetSoundsEnabled(int enabled) { _RegSetModulInt(kModulHost, L"", L"sounds", enabled); }
int _GetSoundTimeDone() { return soundSetting(kSoundDone); }
int _GetSoundTimeError() { return soundSetting(kSoundError); }
int _GetSoundTimeWarn() { return soundSetting(kSoundWarn); }
bool _SetSoundTimeDone(int seconds) { return setSoundSetting(kSoundDone, seconds); }
bool _SetSoundTimeError(int seconds) { return setSoundSetting(kSoundError, seconds); }
bool _SetSoundTimeWarn(int seconds) { return setSoundSetting(kSoundWarn, seconds); }

void _ProcessBusyInit() {
  if (!busyPlayer) busyPlayer = std::make_unique<TSoundPlayer>();
  busyPlayer->IncBusy();
}

void _ProcessBusyDone() {
  if (!busyPlayer) return;
  busyPlayer->DecBusy();
  if (busyPlayer->GetBusy() > 0) return;
  busyPlayer->Play(kSoundDone);
  busyPlayer.reset();
}

int _SoundPlay(int kind) {
  if (busyPlayer) return busyPlayer->Play(kind);
  TSoundPlayer player;
  // 0, the start of the tick clock, for a kind not heard yet: any minimum has
  // passed since.
  for (const auto& info : kSoundKinds) {
    const auto last = lastSounds.find(info.kind);
    player.SetLastTime(info.kind, last == lastSounds.end() ? 0 : last->second);
  }
  return player.Play(kind);
}

void _SoundForgetLastSounds() { lastSounds.clear(); }

void _SoundInitEventNames() {
  if (!eventNames.empty()) return;
  for (const auto& info : kSoundKinds) eventNames[info.kind] = info.eventName;
}

bool _SoundGetFile(int kind, qorString& path) {
  path.Empty();
  _SoundInitEventNames();
  const auto name = eventNames.find(kind);
  if (name == eventNames.end()) return false;
  qorString key;
  key.Format(L"AppEvents\\Schemes\\Apps\\Brennik\\%s\\.current", name->second.GetWide());
  qorRegSettings scheme;
  if (scheme.OpenPath(key, true)) path = scheme.GetString(L"", L"");
  return !path.IsEmpty();
}

bool _SoundPlayNow(int kind) {
  _SoundInitEventNames();
  return playKind(kind);
}

void* _SoundShowSettings() {
  return win::ShellExecuteW(nullptr, nullptr, L"control.exe", L"mmsys.cpl,,2", nullptr, win::SW_SHOW);
}
