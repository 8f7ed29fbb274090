/*
 * Pins down how a version text is packed into one 32-bit number, and when a countdown of passed
 * units triggers a heap optimization. The countdown test never starts afresh between its steps:
 * each expectation builds on the period and countdown that the steps before it left behind, so
 * their order matters. Trims are measured as the difference from the count at the start.
 */
#include "foundation/qorHeap.h"

#include <gtest/gtest.h>

#include "platform/win/Heap.h"
#include "support/TempFolder.h"

namespace {

TEST(WindowsVersion, PackedFromTheText) {
  struct Case {
    const char* text;
    // Major goes to the top byte and minor to the one below, so "6.3" gives 0x06030000. Of minor
    // 300 only the low 8 bits are packed, 300 - 256 = 44, while the int output still says 300.
    std::uint32_t packed;
    int major, minor;
  } cases[] = {
      {"6.3", (6u << 24) + (3u << 16), 6, 3},
      {"6.2", (6u << 24) + (2u << 16), 6, 2},
      {"10", 10u << 24, 10, 0},
      {"", 0, -1, -1},
      {"x.y", 0, 0, 0},
      {"5.300", (5u << 24) + (44u << 16), 5, 300},
  };
  for (const Case& c : cases) {
    // 99 is in no row, so an output that was left unset would show.
    int major = 99, minor = 99;
    EXPECT_EQ(_PackWindowsVersion(c.text, major, minor), c.packed) << c.text;
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
}

// The stand-in's registry states the version of the Windows it stands in for.
TEST(HeapOptimize, TrimsEveryPeriod) {
  qortest::TempRegistry registry;
  int major, minor;
  EXPECT_EQ(_GetWindowsVersion(major, minor), (6u << 24) + (3u << 16));

  const unsigned before = win::HeapRecord::optimizations();
  auto trims = [&] { return win::HeapRecord::optimizations() - before; };
  for (int i = 0; i < 2999; ++i) _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 0u);
  _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 1u) << "at the 3000th unit";
  for (int i = 0; i < 2999; ++i) _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 1u);
  _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 2u);

  // Lowers both the period and the countdown to 1; after the trim the countdown restarts at 1 and
  // not at 3000.
  _HeapOptimizeEnter(1);
  _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 3u) << "at once";
  _HeapOptimizeEnter(3000);  // keeps the countdown at 1
  _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 4u);
  for (int i = 0; i < 2999; ++i) _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 4u) << "the countdown restarted at 3000";
  _HeapOptimizeLeave(1);
  EXPECT_EQ(trims(), 5u);

  // Passing 0 does not trim; the countdown wraps until Enter lowers it again.
  _HeapOptimizeLeave(3001);
  EXPECT_EQ(trims(), 5u);
  _HeapOptimizeEnter(2);
  _HeapOptimizeLeave(2);
  EXPECT_EQ(trims(), 6u);
  // Puts the period back to 3000 for whatever runs later in the same process.
  _HeapOptimizeEnter(3000);
}

}  // namespace
