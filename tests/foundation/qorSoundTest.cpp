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

TEST_F(Sounds, DefaultsKeepSoundsOutsideBusyPhasesSilent) {
  EXPECT_EQ(_SoundsEnabled(), 1);
  EXPECT_EQ(_GetSoundTimeDone(), 180);
  EXPECT_EQ(_GetSoundTimeError(), 15);
  EXPECT_EQ(_GetSoundTimeWarn(), 15);
  EXPECT_EQ(_SoundPlay(kSoundError), kSoundTooSoon);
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
