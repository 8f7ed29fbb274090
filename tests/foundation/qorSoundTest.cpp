#include "foundation/qorSound.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/qorRegSettings.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"
#include "support/TempFolder.h"

namespace {

using win::Recorded;
using win::Recorder;

class Sounds : public testing::Test {
 protected:
  void SetUp() override {
    _RegSettingsInit();
    _SoundForgetLastSounds();
    Recorder::clear();
  }
  void TearDown() override { _RegSettingsExit(); }
  // Assigns a sound file to an event of the scheme.
  void assign(const wchar_t* event, const std::string& file) {
    qorRegSettings scheme;
    ASSERT_TRUE(scheme.OpenPath(qorString(L"AppEvents\\Schemes\\Apps\\Brennik\\") + event + L"\\.current", true));
    scheme.SetString(L"", win::WideFromUtf8(file).c_str());
  }
  std::string wave() {
    const std::string file = folder.file("sound.wav");
    std::ofstream(file) << "RIFF";
    return file;
  }
  qortest::TempRegistry registry;
  qortest::TempFolder folder;
};

// Outside a busy phase a kind waits its minimum seconds from its last sound:
// the first plays, the next ones within the minimum do not; a kind's wait
// does not hold back another kind. A short busy phase ends silently.
TEST_F(Sounds, OutsideBusyPhasesASoundWaitsForItsLastOne) {
  EXPECT_EQ(_SoundsEnabled(), 1);
  EXPECT_EQ(_GetSoundTimeDone(), 180);
  EXPECT_EQ(_GetSoundTimeError(), 15);
  EXPECT_EQ(_GetSoundTimeWarn(), 15);
  assign(L"QOR_WARN", wave());
  const struct {
    int kind;
    int result;
  } plays[] = {
      {kSoundError, kSoundPlayed}, {kSoundError, kSoundTooSoon}, {kSoundWarn, kSoundPlayed},
      {kSoundWarn, kSoundTooSoon}, {kSoundError, kSoundTooSoon},
  };
  for (const auto& play : plays) EXPECT_EQ(_SoundPlay(play.kind), play.result) << play.kind;
  ASSERT_EQ(Recorder::events().size(), 2u);
  EXPECT_EQ(Recorder::events()[0].kind, Recorded::kBeep);
  EXPECT_EQ(Recorder::events()[1].kind, Recorded::kSound);

  // A sound inside a busy phase counts as the kind's last sound after it.
  _SoundForgetLastSounds();
  ASSERT_TRUE(_SetSoundTimeError(0));
  _ProcessBusyInit();
  EXPECT_EQ(_SoundPlay(kSoundError), kSoundPlayed);
  _ProcessBusyDone();
  ASSERT_TRUE(_SetSoundTimeError(15));
  EXPECT_EQ(_SoundPlay(kSoundError), kSoundTooSoon);

  Recorder::clear();
  _ProcessBusyInit();
  _ProcessBusyDone();
  EXPECT_TRUE(Recorder::events().empty()) << "a short busy phase ends silently";
  _ProcessBusyDone();  // without an open phase: nothing
}

TEST_F(Sounds, WhatPlaysWithAndWithoutASoundFile) {
  // All 32 bits set: -1 seconds, so the kind always plays.
  for (auto set : {_SetSoundTimeError, _SetSoundTimeWarn, _SetSoundTimeDone}) ASSERT_TRUE(set(-1));
  struct Case {
    int kind;
    const char* file;  // "" none, "wave" a playable file, other: a missing file
    int result;
    Recorded::Kind recorded;
  };
  const Case cases[] = {
      {kSoundError, "", kSoundPlayed, Recorded::kBeep},
      {kSoundWarn, "", kSoundNotPlayed, Recorded::kBeep},
      {kSoundDone, "", kSoundNotPlayed, Recorded::kBeep},
      {kSoundWarn, "wave", kSoundPlayed, Recorded::kSound},
      {kSoundError, "/no.wav", kSoundNotPlayed, Recorded::kSound},
      {3, "", kSoundNotPlayed, Recorded::kBeep},
  };
  const wchar_t* events[] = {L"QOR_ERROR", L"QOR_WARN", L"QOR_DONE"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    SCOPED_TRACE(c.file);
    for (const wchar_t* event : events) assign(event, "");
    if (*c.file) assign(events[c.kind], std::string(c.file) == "wave" ? wave() : c.file);
    Recorder::clear();
    EXPECT_EQ(_SoundPlay(c.kind), c.result);
    const bool anything = c.result == kSoundPlayed || c.recorded == Recorded::kSound;
    ASSERT_EQ(Recorder::events().size(), anything ? 1u : 0u) << "a failing sound file is not followed by a beep";
    if (anything) {
      EXPECT_EQ(Recorder::events()[0].kind, c.recorded);
    }
  }
  EXPECT_TRUE(_SoundPlayNow(kSoundError));
  EXPECT_FALSE(_SoundPlayNow(kSoundDone));
}

TEST_F(Sounds, OnlyTheOutermostBusyPhaseEndsWithTheDoneSound) {
  ASSERT_TRUE(_SetSoundTimeDone(0));
  assign(L"QOR_DONE", wave());
  Recorder::clear();
  _ProcessBusyInit();
  _ProcessBusyInit();
  _ProcessBusyDone();
  EXPECT_TRUE(Recorder::events().empty());
  _ProcessBusyDone();
  ASSERT_EQ(Recorder::events().size(), 1u);
  EXPECT_EQ(Recorder::events()[0].kind, Recorded::kSound);
  EXPECT_EQ(Recorder::events()[0].flags, win::SND_ASYNC | win::SND_NODEFAULT);
}

TEST_F(Sounds, LookingUpAFileCreatesTheSchemeKey) {
  qorString file;
  EXPECT_FALSE(_SoundGetFile(kSoundWarn, file));
  qorRegSettings probe;
  EXPECT_TRUE(probe.OpenPath(L"AppEvents\\Schemes\\Apps\\Brennik\\QOR_WARN\\.current", false));
  EXPECT_FALSE(probe.ValueExists(L"")) << "its default value stays unset";
  _SoundShowSettings();
  ASSERT_EQ(Recorder::events().size(), 1u);
  EXPECT_EQ(Recorder::events()[0].text, L"control.exe");
  EXPECT_EQ(Recorder::events()[0].detail, L"mmsys.cpl,,2");
}

}  // namespace
