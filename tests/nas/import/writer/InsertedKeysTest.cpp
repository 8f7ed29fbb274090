// The register of inserted keys as hashes: what it was given it holds, across
// its growth and a merge; what it was not given it mostly does not.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "nas/import/writer/InsertedKeys.h"

namespace {

std::string key(int i) { return "DENW18AL" + std::to_string(i); }

TEST(InsertedKeys, HoldsEveryKeyGivenAcrossGrowthAndMerge) {
  NAS::InsertedKeys keys, file;
  constexpr int count = 100000;
  for (int i = 0; i < count; ++i) (i % 3 ? keys : file).add(NAS::InsertedKeys::hashOf(key(i)));
  keys.merge(std::move(file));
  EXPECT_TRUE(file.empty());
  NAS::InsertedKeys none;
  none.merge(std::move(keys));
  keys.merge(std::move(none));
  int missing = 0, strangers = 0;
  for (int i = 0; i < count; ++i) missing += !keys.mayHold(NAS::InsertedKeys::hashOf(key(i)));
  for (int i = count; i < 2 * count; ++i) strangers += keys.mayHold(NAS::InsertedKeys::hashOf(key(i)));
  EXPECT_EQ(missing, 0);
  // 10^5 strangers against 10^5 hashes of 32 bits: about 2 share one.
  EXPECT_LT(strangers, 20);
  EXPECT_LE(keys.size(), std::size_t(count));
  EXPECT_GE(keys.size(), std::size_t(count) - 20) << "hashes shared by two keys count once";
  EXPECT_FALSE(NAS::InsertedKeys().mayHold(NAS::InsertedKeys::hashOf("")));
  // Hashes crowded into one corner split their blocks down to the last bits.
  NAS::InsertedKeys crowded;
  for (NAS::InsertedKeys::Hash hash = 0; hash < 5000; ++hash) crowded.add(0xFFFFFFFFu - hash);
  crowded.add(0);
  int found = crowded.mayHold(0);
  for (NAS::InsertedKeys::Hash hash = 0; hash < 5000; ++hash) found += crowded.mayHold(0xFFFFFFFFu - hash);
  EXPECT_EQ(found, 5001);
  EXPECT_FALSE(crowded.mayHold(0xFFFFFFFFu - 5000));
  EXPECT_EQ(crowded.size(), 5001u);
}

}  // namespace
