// The list exports: copies in and out by item size, the edge cases of index,
// count and assignment, the item sizes a list can be made for, and handles
// that name no live list.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "api/qorInterface.h"
#include "elements/ItemListRecord.h"

namespace {

using Item = std::array<std::uint8_t, 8>;

// All eight bytes carry the value, so an item copied in part, or from the wrong offset, would
// compare unequal unless its neighbours were equal.
Item item(std::uint8_t value) {
  Item bytes;
  bytes.fill(value);
  return bytes;
}

// The list's items, read back one by one.
std::vector<Item> itemsOf(TListHandle list) {
  std::vector<Item> items;
  for (int i = 0; i < ListGetCount(list); ++i) {
    // Refilled for each index, so an item the export did not write appears as 0xEE. It cannot pass
    // for the zero items that a larger count appends, nor for the item read before it.
    Item read = item(0xEE);
    ListGetItem(list, i, read.data());
    items.push_back(read);
  }
  return items;
}

// A list of item size 8 holding the items 1, 2, 3.
TListHandle filled() {
  TListHandle list = ListCreate(8);
  // The temporary item is gone at the end of the statement, so the list must have copied its bytes
  // by then.
  for (std::uint8_t v : {1, 2, 3}) ListAdd(list, item(v).data());
  return list;
}

TEST(ListExports, AddedItemsAreCountedSizedAndFound) {
  TListHandle list = ListCreate(8);
  ASSERT_NE(list, nullptr);
  // The item size is given at creation but reported from the first item on: 0 here, 8 after the
  // adds.
  EXPECT_EQ(ListGetSize(list), 0) << "until the first item";
  EXPECT_EQ(ListIndexOf(list, item(1).data()), -1);
  // The result is the new item's index, so the value 1 lands at 0 and 3 at 2.
  for (std::uint8_t v : {1, 2, 3}) EXPECT_EQ(ListAdd(list, item(v).data()), v - 1);
  EXPECT_EQ(ListGetCount(list), 3);
  EXPECT_EQ(ListGetSize(list), 8);
  EXPECT_EQ(ListIndexOf(list, item(2).data()), 1);
  EXPECT_EQ(ListIndexOf(list, item(9).data()), -1);
  ListFree(&list);
  EXPECT_EQ(list, nullptr);
  // Freeing nulled the variable, and a second call on the nulled variable does nothing.
  ListFree(&list);
}

TEST(ListExports, EdgeCasesLeaveTheListAsStated) {
  // One row is one action on a fresh pair of lists. The expected items are given by their byte
  // value, so {1, 3} means item(1) and item(3).
  struct Case {
    const char* what;
    std::function<void(TListHandle, TListHandle)> act;  // on [1, 2, 3] and an empty list
    std::vector<std::uint8_t> expected;
  } const cases[] = {
      {"delete in the middle", [](TListHandle l, TListHandle) { ListDelete(l, 1); }, {1, 3}},
      {"delete before the start", [](TListHandle l, TListHandle) { ListDelete(l, -1); }, {1, 2, 3}},
      {"delete past the end", [](TListHandle l, TListHandle) { ListDelete(l, 3); }, {1, 2, 3}},
      {"set past the end", [](TListHandle l, TListHandle) { ListSetItem(l, 3, item(9).data()); }, {1, 2, 3}},
      {"set below zero", [](TListHandle l, TListHandle) { ListSetItem(l, -1, item(9).data()); }, {1, 2, 3}},
      {"set an item", [](TListHandle l, TListHandle) { ListSetItem(l, 2, item(9).data()); }, {1, 2, 9}},
      {"negative count", [](TListHandle l, TListHandle) { ListSetCount(l, -5); }, {}},
      {"smaller count", [](TListHandle l, TListHandle) { ListSetCount(l, 1); }, {1}},
      {"larger count gives zero items", [](TListHandle l, TListHandle) { ListSetCount(l, 5); }, {1, 2, 3, 0, 0}},
      {"clear", [](TListHandle l, TListHandle) { ListClear(l); }, {}},
      {"assign from empty", [](TListHandle l, TListHandle empty) { ListAssign(l, empty); }, {}},
      {"assign to itself", [](TListHandle l, TListHandle) { ListAssign(l, l); }, {1, 2, 3}},
      {"assign from null", [](TListHandle l, TListHandle) { ListAssign(l, nullptr); }, {1, 2, 3}},
      {"assign from another item size",
       [](TListHandle l, TListHandle) {
         // The source needs an item: an empty list reports size 0 and is a case of its own above,
         // where the target is emptied. With one item of 16 bytes the sizes differ, and the target
         // keeps its three items.
         TListHandle wide = ListCreate(16);
         const std::uint8_t bytes[16] = {7};
         ListAdd(wide, bytes);
         ListAssign(l, wide);
         ListFree(&wide);
       },
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Made anew for each row, since the action may change or clear the list.
    TListHandle list = filled();
    TListHandle empty = ListCreate(8);
    c.act(list, empty);
    std::vector<Item> expected;
    for (std::uint8_t v : c.expected) expected.push_back(item(v));
    EXPECT_EQ(itemsOf(list), expected) << c.what;
    ListFree(&list);
    ListFree(&empty);
  }

  // Reads outside the list and of an empty one leave the buffer alone.
  TListHandle list = filled();
  TListHandle empty = ListCreate(8);
  Item buffer = item(0xAA);
  // Index 3 equals the count and is the first one out of range.
  ListGetItem(list, 3, buffer.data());
  ListGetItem(list, -1, buffer.data());
  ListFirst(empty, buffer.data());
  ListFirst(nullptr, buffer.data());
  EXPECT_EQ(buffer, item(0xAA));
  // The same call on a filled list does write, which shows that the unchanged buffer above was due
  // to the missing item.
  ListFirst(list, buffer.data());
  EXPECT_EQ(buffer, item(1));
  // Assigning a list copies the items: the source can go.
  ListAssign(empty, list);
  ListFree(&list);
  EXPECT_EQ(itemsOf(empty), (std::vector<Item>{item(1), item(2), item(3)}));
  ListFree(&empty);
}

TEST(ListExports, OnlySizesThatStoreUnchangedMakeAList) {
  // 32768 is one more than a signed 16-bit number holds. 65536 and 65544 would be cut to 0 and 8
  // in 16 bits; the second would look like a valid size, so the check has to come before any
  // narrowing.
  for (int size : {0, -1, -8, 32768, 65536, 65544}) EXPECT_EQ(ListCreate(size), nullptr) << size;
  for (int size : {1, 32767}) {
    TListHandle list = ListCreate(size);
    ASSERT_NE(list, nullptr) << size;
    // The list copies size bytes out of and into the caller's memory without being told its
    // length, so both buffers must be as large as the item.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0x5A);
    ListAdd(list, bytes.data());
    EXPECT_EQ(ListGetSize(list), size);
    std::vector<std::uint8_t> read(static_cast<std::size_t>(size), 0);
    ListGetItem(list, 0, read.data());
    EXPECT_EQ(read, bytes);
    ListFree(&list);
  }
}

TEST(ListExports, HandlesThatNameNoLiveListChangeNothing) {
  TListHandle freed = ListCreate(8);
  TListHandle kept = freed;
  ListFree(&freed);
  // Zeroed memory that was not made by ListCreate. Its address is the made-up handle, and its
  // bytes are compared at the end.
  Item stranger{};
  auto* madeUp = reinterpret_cast<TListHandle>(&stranger);
  for (TListHandle none : {static_cast<TListHandle>(nullptr), madeUp}) {
    // A 0 is also the index of a first item, as the add to the internal list below shows, so the
    // result alone does not tell a refused add from a good one; the count of 0 does.
    EXPECT_EQ(ListAdd(none, item(1).data()), 0);
    EXPECT_EQ(ListGetCount(none), 0);
    EXPECT_EQ(ListGetSize(none), 0);
    EXPECT_EQ(ListIndexOf(none, item(1).data()), -1);
    // These calls return nothing; whether they wrote through the made-up handle shows in the bytes
    // of stranger after the loop.
    ListSetCount(none, 4);
    ListDelete(none, 0);
    ListClear(none);
    Item buffer = item(0xAA);
    ListGetItem(none, 0, buffer.data());
    EXPECT_EQ(buffer, item(0xAA));
  }
  EXPECT_EQ(stranger, Item{}) << "nothing is written through a made-up handle";
  // A list the kernel made for itself is live for the exports too.
  TItemList* internal = _ListCreate(8);
  EXPECT_EQ(ListAdd(internal, item(4).data()), 0);
  EXPECT_EQ(ListGetCount(internal), 1);
  ListFree(&internal);
  EXPECT_EQ(internal, nullptr);
  (void)kept;
}

TEST(ListExports, AMillionAddsKeepTheirOwnCopies) {
  constexpr int kItems = 1000000;
  TListHandle list = ListCreate(sizeof(std::int64_t));
  std::int64_t buffer = 0;
  for (int i = 0; i < kItems; ++i) {
    // One buffer serves every add. A list that kept its address instead of its bytes would show
    // the same value in all items.
    buffer = i;
    ASSERT_EQ(ListAdd(list, &buffer), i);
  }
  buffer = -1;  // the caller's buffer changes after every add
  ASSERT_EQ(ListGetCount(list), kItems);
  std::int64_t read = 0;
  // Samples 101 items, from index 0 to 997300. The last index is not a multiple of the step and is
  // read separately below.
  for (int i = 0; i < kItems; i += 9973) {
    ListGetItem(list, i, &read);
    ASSERT_EQ(read, i);
  }
  ListGetItem(list, kItems - 1, &read);
  EXPECT_EQ(read, kItems - 1);
  ListFree(&list);
}

}  // namespace
