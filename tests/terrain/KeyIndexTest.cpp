#include "terrain/KeyIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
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
