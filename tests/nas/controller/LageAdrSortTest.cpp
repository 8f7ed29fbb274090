// The normal form of a location list: ascending house numbers, each once, a
// numberless entry only where no numbered one follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nas/controller/LageAdrSort.h"

namespace {

// numbers are the house numbers in the order they are added, expected those left after sorting;
// name only labels a failure.
struct Case {
  const char* name;
  std::vector<const wchar_t*> numbers;
  std::vector<const wchar_t*> expected;
};

TEST(LageAdrSort, SortsAndKeepsEachHouseNumberOnce) {
  // Numbers compare as text by character code: "10" precedes "9" because 1 is less than 9, and
  // "1A" precedes "1a". An empty number sorts to the front, so it goes as soon as a numbered one
  // follows.
  const Case cases[] = {
      {"empty list", {}, {}},
      {"one entry", {L"3"}, {L"3"}},
      {"text order puts 10 before 9", {L"9", L"10"}, {L"10", L"9"}},
      {"duplicates go", {L"3", L"1", L"3", L"1"}, {L"1", L"3"}},
      {"case counts", {L"1a", L"1A"}, {L"1A", L"1a"}},
      {"a numberless entry before numbered ones goes", {L"1", L"", L"3"}, {L"1", L"3"}},
      {"numberless entries alone keep one", {L"", L"", L""}, {L""}},
      {"a numberless entry and a repeated number", {L"1", L"", L"1"}, {L"1"}},
  };
  for (const Case& c : cases) {
    qorArray<NAS::DtNdaLageAdr> list;
    // Running ids make entries with the same number differ in their id, so the duplicates must be
    // found by the house number.
    int id = 0;
    for (const wchar_t* number : c.numbers)
      list.Add(NAS::DtNdaLageAdr(L"Musterstadt", L"Hauptstraße", number, std::to_wstring(id++).c_str(), 1));
    NAS::sortUniqueLageAdr(list);
    // Stops at a wrong count, since the loop below would otherwise index past the end of expected.
    ASSERT_EQ(list.GetCount(), static_cast<int>(c.expected.size())) << c.name;
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_TRUE(list[i].nummer == c.expected[i]) << c.name << " at " << i;
  }
}

// The street does not count for equality. Sorting gives h (2), b (5), h5 (5), and of the two fives
// the one added first stays, which needs a sort that keeps equal entries in their order.
TEST(LageAdrSort, EqualNumbersOfTwoStreetsKeepTheFirstAfterSorting) {
  qorArray<NAS::DtNdaLageAdr> list;
  list.Add(NAS::DtNdaLageAdr(L"Musterstadt", L"Bergweg", L"5", L"b", 1));
  list.Add(NAS::DtNdaLageAdr(L"Musterstadt", L"Hauptstraße", L"2", L"h", 1));
  list.Add(NAS::DtNdaLageAdr(L"Musterstadt", L"Hauptstraße", L"5", L"h5", 1));
  NAS::sortUniqueLageAdr(list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_TRUE(list[0].gmlId == L"h");
  EXPECT_TRUE(list[1].gmlId == L"b");
}

}  // namespace
