#include "terrain/KeyIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

// Filing many keys at once answers as filing them one by one: the first
// index of a key wins, also over a later pair of the same key in the batch,
// and a key filed before keeps its index.
TEST(KeyIndex, FilingManyAtOnceAnswersAsOneByOne) {
  // Below and above the count from which the batch is filed region by region.
  for (const int count : {1000, 200000}) {
    SCOPED_TRACE(count);
    // Ids as a drawing gives them: far apart, here shuffled.
    std::vector<std::pair<std::int64_t, int>> pairs;
    for (int i = 0; i < count; ++i) pairs.emplace_back(0x7f0000100000 + 16 * std::int64_t{i}, i);
    std::shuffle(pairs.begin(), pairs.end(), std::mt19937(5));
    // Repeated keys later in the batch, with other indices.
    for (int i = 0; i < count; i += 97) pairs.emplace_back(pairs[i].first, count + i);

    TKeyIndex index;
    const std::int64_t before = pairs[count / 2].first;
    index.emplace(before, 1);
    index.emplaceAll(pairs);

    std::map<std::int64_t, int> expected{{before, 1}};
    for (const auto& [key, value] : pairs) expected.emplace(key, value);
    EXPECT_EQ(index.size(), expected.size());
    int wrong = 0;
    for (const auto& [key, value] : expected)
      if (index.find(key) != value) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(index.find(0x7f0000100000 + 8), -1);
    EXPECT_EQ(index.find(0x7f0000100000 + 16 * std::int64_t{count}), -1);
  }
}

// Keys filed in rising order with rising indices, as a block's faces and the
// mesh's own keys come, answer as an ordered map does, whatever breaks the
// runs (a gap in the keys or the indices, a key below the largest, one filed
// twice), also after indices were rewritten: one taken out and the later
// ones moved down, as removing a triangle does, or many moved at once.
TEST(KeyIndex, RisingKeysAnswerAsAnOrderedMap) {
  TKeyIndex index;
  std::map<std::int64_t, int> expected;
  const auto file = [&](std::int64_t key, int value) {
    index.emplace(key, value);
    expected.emplace(key, value);
  };
  const auto check = [&](const char* stage) {
    SCOPED_TRACE(stage);
    EXPECT_EQ(index.size(), expected.size());
    int wrong = 0;
    for (const auto& [key, value] : expected)
      if (index.find(key) != value) ++wrong;
    EXPECT_EQ(wrong, 0);
    // Beside and between the keys filed.
    for (const auto& [key, value] : expected) {
      if (!expected.count(key - 1) && index.find(key - 1) != -1) ++wrong;
      if (key < INT64_MAX && !expected.count(key + 1) && index.find(key + 1) != -1) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  };
  // Object ids: a generation above the record's number.
  const std::int64_t base = (std::int64_t{1} << 32) | 5000;
  int next = 0;
  for (int i = 0; i < 300; ++i) file(base + i, next++);
  file(base + 300, next += 2);      // a gap in the indices
  for (int i = 301; i < 400; ++i) file(base + i, ++next);
  for (int i = 410; i < 500; ++i) file(base + i, ++next);  // a gap in the keys
  file(base + 42, 7);               // filed already: kept as it was
  file(base + 405, ++next);         // below the largest, not filed yet
  file(base + 405, 3);              // and that one again
  file(1, ++next);                  // far below
  file(INT64_MAX, ++next);          // the end of the keys
  check("filed");
  EXPECT_EQ(index.find(INT64_MIN), -1);

  // One index out, the later ones down by one.
  const int out = expected.at(base + 150);
  const auto removing = [out](int filed) { return filed == out ? -1 : filed > out ? filed - 1 : filed; };
  index.rewrite(removing);
  std::map<std::int64_t, int> rewritten;
  for (const auto& [key, value] : expected)
    if (removing(value) >= 0) rewritten.emplace(key, removing(value));
  expected.swap(rewritten);
  check("one taken out");

  // Every third index out, the others closed up.
  const auto thinning = [](int filed) { return filed % 3 == 0 ? -1 : filed - filed / 3 - 1; };
  index.rewrite(thinning);
  rewritten.clear();
  for (const auto& [key, value] : expected)
    if (thinning(value) >= 0) rewritten.emplace(key, thinning(value));
  expected.swap(rewritten);
  check("thinned");

  // Filing goes on above the largest key ever filed.
  file(base + 1000, 0);
  file(base + 1001, 1);
  check("filed after");
}
