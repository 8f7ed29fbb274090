// The register of inserted keys as hashes: what it was given it holds, across
// its growth and a merge; what it was not given it mostly does not.
#include <gtest/gtest.h>

#include <string>

#include "nas/import/writer/InsertedKeys.h"

namespace {

std::string key(int i) { return "DENW18AL" + std::to_string(i); }

TEST(InsertedKeys, HoldsEveryKeyGivenAcrossGrowthAndMerge) {
  NAS::InsertedKeys keys, file;
  constexpr int count = 100000;
  for (int i = 0; i < count; ++i) (i % 3 ? keys : file).add(NAS::InsertedKeys::hashOf(key(i)));
  keys.merge(file);
  int missing = 0, strangers = 0;
  for (int i = 0; i < count; ++i) missing += !keys.mayHold(NAS::InsertedKeys::hashOf(key(i)));
  for (int i = count; i < 2 * count; ++i) strangers += keys.mayHold(NAS::InsertedKeys::hashOf(key(i)));
  EXPECT_EQ(missing, 0);
  // 10^5 strangers against 10^5 hashes of 32 bits: about 2 share one.
  EXPECT_LT(strangers, 20);
  EXPECT_LE(keys.size(), std::size_t(count));
  EXPECT_GE(keys.size(), std::size_t(count) - 20) << "hashes shared by two keys count once";
  EXPECT_NE(NAS::InsertedKeys::hashOf(""), 0u) << "0 marks a free slot";
  EXPECT_FALSE(NAS::InsertedKeys().mayHold(NAS::InsertedKeys::hashOf("")));
}

}  // namespace
