// Kernel lists: raw items of a fixed size, their numbers, positions made by a
// larger count, assignments between lists, and the menu-item record no module
// instance takes.
#include "modulehost/ItemList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Point = std::array<double, 3>;

TEST(ItemList, ItemsAreCopiedInAndOut) {
  TItemList* list = _ListCreate(24);
  ASSERT_NE(list, nullptr);
  const Point points[] = {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(_ListAdd(list, &points[i]), i);
  EXPECT_EQ(_ListGetCount(list), 3);
  EXPECT_EQ(_ListGetSize(list), 24);

  Point read{};
  _ListGetItem(list, 1, &read);
  EXPECT_EQ(read, points[1]);
  _ListFirst(list, &read);
  EXPECT_EQ(read, points[0]);
  EXPECT_EQ(_ListIndexOf(list, &points[2]), 0) << "the first of two equal items";
  const Point missing{7, 8, 9};
  EXPECT_EQ(_ListIndexOf(list, &missing), -1);

  _ListSetItem(list, 2, &missing);
  EXPECT_EQ(_ListIndexOf(list, &missing), 2);
  _ListDelete(list, 1);
  ASSERT_EQ(_ListGetCount(list), 2);
  _ListGetItem(list, 1, &read);
  EXPECT_EQ(read, missing) << "the items behind move up";

  // Indexes outside the list change and read nothing.
  read = Point{-1, -1, -1};
  for (int index : {-1, 2, 100}) {
    _ListGetItem(list, index, &read);
    _ListSetItem(list, index, &points[0]);
    _ListDelete(list, index);
  }
  EXPECT_EQ(read, (Point{-1, -1, -1}));
  EXPECT_EQ(_ListGetCount(list), 2);

  _ListClear(list);
  EXPECT_EQ(_ListGetCount(list), 0);
  EXPECT_EQ(_ListGetSize(list), 0) << "no size without an item";
  _ListFirst(list, &read);
  EXPECT_EQ(read, (Point{-1, -1, -1}));
  _ListFree(&list);
}

TEST(ItemList, NumbersCountTheListsAlive) {
  TItemList* first = _ListCreate(8);
  TItemList* second = _ListCreate(8);
  EXPECT_EQ(second->Number, first->Number + 1);
  const int live = _ListLiveCount();
  _ListFree(&second);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(_ListLiveCount(), live - 1);
  _ListFree(&second);
  EXPECT_EQ(_ListLiveCount(), live - 1) << "a null handle frees nothing";
  TItemList* third = _ListCreate(8);
  EXPECT_EQ(third->Number, first->Number + 1);
  _ListFree(&third);
  _ListFree(&first);
}

TEST(ItemList, ANullListDoesNothing) {
  std::int64_t item = 5;
  EXPECT_EQ(_ListAdd(nullptr, &item), 0);
  EXPECT_EQ(_ListGetCount(nullptr), 0);
  EXPECT_EQ(_ListGetSize(nullptr), 0);
  EXPECT_EQ(_ListIndexOf(nullptr, &item), -1);
  _ListSetCount(nullptr, 3);
  _ListGetItem(nullptr, 0, &item);
  _ListAssign(nullptr, nullptr);
  EXPECT_EQ(item, 5);
}

TEST(ItemList, ACountMakesZeroFilledItemsAndFreesDroppedOnes) {
  TItemList* list = _ListCreate(8);
  const std::int64_t seven = 7;
  _ListAdd(list, &seven);
  _ListSetCount(list, 4);
  ASSERT_EQ(_ListGetCount(list), 4);
  std::int64_t read = -1;
  _ListGetItem(list, 3, &read);
  EXPECT_EQ(read, 0) << "a new position reads as zeros";
  const std::int64_t nine = 9;
  _ListSetItem(list, 3, &nine);
  EXPECT_EQ(_ListIndexOf(list, &nine), 3);
  _ListGetItem(list, 0, &read);
  EXPECT_EQ(read, 7);

  _ListSetCount(list, 1);
  EXPECT_EQ(_ListGetCount(list), 1);
  EXPECT_EQ(_ListIndexOf(list, &nine), -1);
  _ListSetCount(list, -5);
  EXPECT_EQ(_ListGetCount(list), 0);
  _ListFree(&list);
}

TEST(ItemList, AssignmentNeedsTheSameItemSize) {
  TItemList* source = _ListCreate(8);
  TItemList* target = _ListCreate(8);
  TItemList* wide = _ListCreate(24);
  for (std::int64_t value : {1, 2, 3}) _ListAdd(source, &value);
  const std::int64_t old = 99;
  _ListAdd(target, &old);
  _ListAssign(target, source);
  ASSERT_EQ(_ListGetCount(target), 3);
  std::int64_t read = 0;
  _ListGetItem(target, 2, &read);
  EXPECT_EQ(read, 3);

  const Point point{1, 2, 3};
  _ListAdd(wide, &point);
  _ListAssign(wide, source);
  _ListAssign(source, wide);
  EXPECT_EQ(_ListGetCount(wide), 1) << "different item sizes change nothing";
  EXPECT_EQ(_ListGetCount(source), 3);
  _ListAssign(source, source);
  EXPECT_EQ(_ListGetCount(source), 3);
  for (TItemList* list : {source, target, wide}) _ListFree(&list);
}

TEST(ItemList, NoInstanceTakesAMenuItem) {
  EXPECT_EQ(_MenuItemAdd(nullptr, L"Start", L"", 1, 0, nullptr, nullptr), nullptr);
  TMenuHandle item = new TMenuItem;
  _MenuItemDelete(&item);
  EXPECT_EQ(item, nullptr);
  _MenuItemDelete(&item);
  _MenuItemDelete(nullptr);
}

}  // namespace
