// The journal's window: positions taken before a step still name the step's
// entries when older ones have left, and a test that needs more says so.
#include "platform/win/Journal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using win::Journal;

TEST(Journal, PositionsOutliveTheEntriesThatLeaveTheWindow) {
  Journal::clear();
  const size_t start = Journal::position();
  const Journal::Window window(10 * (Journal::kEntryCost + 1));  // ten entries of one character
  for (int i = 0; i < 25; ++i) Journal::note(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
  EXPECT_EQ(Journal::position(), start + 25);
  EXPECT_EQ(Journal::entries().size(), 10u);
  EXPECT_EQ(Journal::since(start + 20), (std::vector<std::wstring>{L"u", L"v", L"w", L"x", L"y"}));
  EXPECT_TRUE(Journal::since(start + 25).empty());
  EXPECT_THROW(Journal::since(start + 14), std::out_of_range) << "the window no longer holds it";

  // The newest entry stays whatever its size.
  Journal::note(std::wstring(1000, L'z'));
  ASSERT_EQ(Journal::entries().size(), 1u);
  EXPECT_EQ(Journal::since(start + 25).front().size(), 1000u);

  Journal::clear();
  EXPECT_EQ(Journal::position(), start + 26) << "a clear drops the entries, not the count";
  EXPECT_TRUE(Journal::since(start + 26).empty());
}

}  // namespace
