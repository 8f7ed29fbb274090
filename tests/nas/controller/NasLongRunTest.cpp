// Memory over a long run of the operator's routine: the same update imported
// and the map redrawn, round after round. The first rounds fill the caches
// of the database driver and the drawing; from the twentieth on, what the
// kernel holds stays within a megabyte.
#include <malloc.h>

#include <string>

#include "NasImportFixture.h"
#include "api/NasInterface.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/StatusBar.h"
#include "platform/win/Journal.h"

namespace {

using namespace nastest;

// The bytes the process holds from its allocator, whatever it keeps cached.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST_F(NasImport, ImportAndRedrawRoundsKeepTheHeapFlat) {
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), 1) << win::Utf8FromWide(printed());
  NasShowAll(model);
  const std::string update = NAS_DATA_DIR "/nba/3_update.xml";
  std::size_t atRound20 = 0;
  for (int round = 1; round <= 150; ++round) {
    answer({win::IDYES, win::IDNO});
    ASSERT_EQ(import(update), 1) << "round " << round << "\n" << win::Utf8FromWide(printed());
    NasShowAll(model);
    boxes();
    clearMessages();
    // What the host records of each round is the host's, not the kernel's.
    win::Journal::clear();
    acad::CommandLine::instance().clearTranscript();
    acad::ProgressMeter::clear();
    if (round == 20) atRound20 = heapInUse();
  }
  const std::size_t atRound150 = heapInUse();
  const std::size_t grown = atRound150 > atRound20 ? atRound150 - atRound20 : 0;
  EXPECT_LT(grown, std::size_t{1} << 20) << "bytes kept per round: " << grown / 130;
}

}  // namespace
