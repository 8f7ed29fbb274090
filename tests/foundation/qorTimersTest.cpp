#include "foundation/qorTimers.h"

#include <gtest/gtest.h>

#include <regex>

#include "foundation/qorProfile.h"
#include "platform/acad/CommandLine.h"
#include "platform/win/SystemInfo.h"

namespace {

int ticks = 0;
void tick(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) { ++ticks; }

TEST(Timers, RegistryFindsAndKillsByOwner) {
  auto* controllerA = reinterpret_cast<TNas*>(0x10);
  auto* controllerB = reinterpret_cast<TNas*>(0x20);
  int objectX = 0, objectY = 0;
  const win::UINT_PTR first = _TimerSet(100, tick, 0);
  const win::UINT_PTR second = _TimerSet(100, tick, 0);
  const win::UINT_PTR third = _TimerSet(100, tick, 0);
  ASSERT_NE(first, 0u);
  _TimerRegistry()[first] = {&objectX, controllerA, 1};
  _TimerRegistry()[second] = {&objectX, controllerA, 2};
  _TimerRegistry()[third] = {&objectY, controllerB, 1};
  EXPECT_EQ(_TimerSet(50, tick, second), second) << "re-armed";
  EXPECT_EQ(_TimerRegistry()[second].kind, 2) << "a re-armed timer keeps its record";
  EXPECT_EQ(_TimerFind(&objectX, 2), second);
  EXPECT_EQ(_TimerFind(&objectX, 1), first);
  EXPECT_EQ(_TimerFind(&objectY, 2), 0u);

  ticks = 0;
  win::TimerQueue::pump();
  EXPECT_EQ(ticks, 3);
  _TimerKill(0);
  _TimerKill(12345);
  EXPECT_EQ(_TimerRegistry().size(), 3u);
  _TimerKillAllOf(controllerA);
  EXPECT_EQ(_TimerRegistry().size(), 1u);
  EXPECT_EQ(_TimerFind(&objectY, 1), third);
  _TimerKillAll();
  EXPECT_TRUE(_TimerRegistry().empty());
  EXPECT_TRUE(win::TimerQueue::running().empty()) << "the system's timers are gone too";
}

class Profiling : public testing::Test {
 protected:
  void TearDown() override {
    win::MachineIdentity::reset();
    _FunctionProfileReset();
  }
  static void developer(bool on) {
    win::MachineIdentity::setDomainName(on ? L"KOLM" : L"WORKGROUP");
    win::MachineIdentity::setUserName(L"BRUNEK");
    _FunctionProfileReset();
  }
};

TEST_F(Profiling, RecordsOnlyOnTheDeveloperMachine) {
  developer(false);
  _FunctionProfileEnter("NAS::NasReader::doReadNas");
  _FunctionProfileLeave("NAS::NasReader::doReadNas");
  std::uint32_t mark = 77;
  EXPECT_EQ(_StopWatch(true, mark, true), 0u);
  EXPECT_EQ(mark, 77u) << "the mark stays";
  acad::CommandLine::instance().clearTranscript();
  _FunctionProfileOut();
  EXPECT_EQ(acad::CommandLine::instance().transcript(), L"\nProfiling:\n_FunctionProfileOut: Speicherverbrauch: 0 MB");

  developer(true);
  _FunctionProfileEnter("b");
  _FunctionProfileEnter("a");
  _FunctionProfileEnter("a");
  _FunctionProfileLeave("a");
  _FunctionProfileLeave("b");
  _FunctionProfileEnter("");
  acad::CommandLine::instance().clearTranscript();
  _FunctionProfileOut();
  const std::wstring out = acad::CommandLine::instance().transcript();
  EXPECT_TRUE(std::regex_match(out, std::wregex(L"\nProfiling:"
                                                L"\n\ta: \\d+\\.\\d\\d ms für 2 Aufrufe \\(\\d+\\.\\d\\d pro 1000\\)"
                                                L"\n\tb: \\d+\\.\\d\\d ms für 1 Aufrufe \\(\\d+\\.\\d\\d pro 1000\\)"
                                                L"\n_FunctionProfileOut: Speicherverbrauch: \\d+ MB")))
      << out;
  acad::CommandLine::instance().clearTranscript();
  _FunctionProfileOut();
  EXPECT_EQ(acad::CommandLine::instance().transcript(), L"") << "printed once, then reset";
  mark = 0;
  EXPECT_EQ(_StopWatch(true, mark, true), 0u);
  EXPECT_LT(_StopWatch(false, mark, true), 60000u);
}

TEST(Profile, Durations) {
  struct Case {
    std::uint32_t ms;
    const wchar_t* text;
  };
  const Case cases[] = {
      {3600000 + 120000 + 3000 + 4, L"Dauer: 1 Stunden, 2 Minuten, 03,4 Sekunden"},
      {60000, L"Dauer: 1 Minuten"},
      {0, L"Dauer: "},
      {999, L"Dauer: "},
      {12345, L"Dauer: 12,345 Sekunden"},
      {7200000, L"Dauer: 2 Stunden"},
  };
  for (const auto& c : cases) EXPECT_EQ(_FormatDuration(L"Dauer: ", c.ms), c.text) << c.ms;
  EXPECT_GT(_GetUsedVirtualMemory(), 0u);
}

}  // namespace

namespace {

struct FlashEnd {
  void* model;
  int count;
};
std::vector<FlashEnd> flashEnds;
void recordFlashEnd(void* model, const acad::AcDbObjectIdArray& ids) { flashEnds.push_back({model, ids.length()}); }

// The flash timer: a tick hands the objects over once, later ticks and other
// timers' numbers do nothing, stopping runs the last tick and kills the timer,
// and a second flashing ends the first one before it starts.
TEST(Timers, ObjectFlashing) {
  flashEnds.clear();
  _SetFlashEndProc(recordFlashEnd);
  int model = 0, other = 0;
  acad::AcDbObjectIdArray ids;
  ids.append(acad::AcDbObjectId::kNull).append(acad::AcDbObjectId::kNull);
  _FlashObjectStart(&model, ids, 2000);
  EXPECT_TRUE(ids.isEmpty()) << "taken over";
  const win::UINT_PTR number = _FlashTimerNumber();
  ASSERT_NE(number, 0u);
  _FlashObjectTimerProc(nullptr, win::WM_TIMER, number + 1, 0);
  EXPECT_TRUE(flashEnds.empty()) << "another timer's number";
  EXPECT_GE(win::TimerQueue::pump(), 1);
  ASSERT_EQ(flashEnds.size(), 1u);
  EXPECT_EQ(flashEnds[0].model, &model);
  EXPECT_EQ(flashEnds[0].count, 2);
  win::TimerQueue::pump();
  EXPECT_EQ(flashEnds.size(), 1u) << "an empty list: nothing more";
  EXPECT_EQ(_FlashTimerNumber(), number) << "the tick does not kill its timer";

  _FlashObjectStop();
  ids.append(acad::AcDbObjectId::kNull);
  _FlashObjectStart(&other, ids, 2000);
  _FlashObjectStop();
  ASSERT_EQ(flashEnds.size(), 2u) << "stopping ends the running flashing";
  EXPECT_EQ(flashEnds[1].model, &other);
  EXPECT_EQ(_FlashTimerNumber(), 0u);
  for (const win::TimerQueue::Timer& timer : win::TimerQueue::running()) EXPECT_NE(timer.id, number);
  _FlashObjectStop();
  EXPECT_EQ(flashEnds.size(), 2u);
  _SetFlashEndProc(nullptr);
}

}  // namespace
