// The definition-list exports on plain kernel memory: a fresh record, filling
// it up to its 12 slots, deleting and clearing with the slot bytes they leave
// behind, the text field's bounds, the calls that are refused, and the
// readers that answer nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/qorInterface.h"

namespace {

// Fills definition lists through the add calls and then reads the slots as raw bytes, because
// modules depend on the exact layout. A list is a count and twelve packed slots of 78 bytes: the
// kind at 0, the position at 1 and 9, and the kind's own fields from 17 on. Adding writes into the
// slot at the count and raises it. Deleting and clearing lower the count without wiping slots, so
// old bytes can show up again under a later element. No model or drawing is needed.
const TCADVec2 kAt{1.5, -2.0};
const TCADVec2 kEnd{3.0, 0.25};

// Both points lie on the x axis, so two numbers tell one line from another. The null arguments are
// accepted and do not stop the element from being added.
bool addLine(TLineStyleDefList list, double x1, double x2) {
  const TCADVec2 start{x1, 0}, end{x2, 0};
  return LineStyleDefListAddLine(list, nullptr, nullptr, nullptr, nullptr, nullptr, &start, &end);
}

// Leaves the position and the text open to null, so the same helper serves the refusal tests. A
// null style is accepted.
bool addText(TLineStyleDefList list, const TCADVec2* at, const char* text, double rotation, double scale,
             TObjectHandle style) {
  return LineStyleDefListAddText(list, nullptr, nullptr, nullptr, nullptr, nullptr, at, text, rotation, scale,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, style);
}

// Takes the whole slot, including bytes the element's kind does not use, so a comparison also
// catches stray writes.
std::vector<unsigned char> bytesOf(const TLineStyleDefElem& element) {
  const auto* begin = reinterpret_cast<const unsigned char*>(&element);
  return {begin, begin + sizeof element};
}

// Copies the bytes out because the fields are packed: a double at offset 1 or 9 is not aligned and
// must not be read through a cast pointer. Nothing checks the range, so offset plus size may not
// exceed 78; the double at 70 is the last that fits.
template <class T>
T at(const TLineStyleDefElem& element, int offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(&element) + offset, sizeof value);
  return value;
}

class LineStyleDefListExports : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so the tests can use the
  // list without checking it.
  void SetUp() override { ASSERT_NE(list = LineStyleDefListCreate(), nullptr); }
  void TearDown() override { LineStyleDefListFree(&list); }
  TLineStyleDefList list = nullptr;
};

TEST_F(LineStyleDefListExports, AFreshListHasTwelveEmptySlotsAndNothingElse) {
  EXPECT_EQ(LineStyleDefListCount(list), 0);
  EXPECT_EQ(list->Count, 0);
  for (const TLineStyleDefElem& element : list->Elements) {
    // Kind 6 marks an empty slot. It cannot be zero, since 0 is the kind of a line.
    std::vector<unsigned char> expected(78, 0);
    expected[0] = 6;
    EXPECT_EQ(bytesOf(element), expected);
  }
}

// Every kind at its offsets, read as a module reads the record.
TEST_F(LineStyleDefListExports, EveryAddWritesItsKindAndFieldsAtTheirOffsets) {
  int symbol = 0;
  // A made-up value that points to nothing usable. The list only stores the handle, so it must
  // come back unchanged at offset 38.
  const TObjectHandle style = reinterpret_cast<TObjectHandle>(0x1234);
  ASSERT_TRUE(LineStyleDefListAddLine(list, nullptr, nullptr, nullptr, nullptr, nullptr, &kAt, &kEnd));
  ASSERT_TRUE(LineStyleDefListAddPoint(list, nullptr, nullptr, nullptr, nullptr, nullptr, &kAt));
  ASSERT_TRUE(LineStyleDefListAddArc(list, nullptr, nullptr, nullptr, nullptr, nullptr, &kAt, 1, 2, 3));
  ASSERT_TRUE(LineStyleDefListAddEllipse(list, nullptr, nullptr, nullptr, nullptr, nullptr, &kAt, 1, 2, 3, 4, 5));
  ASSERT_TRUE(LineStyleDefListAddSymbol(list, nullptr, nullptr, nullptr, nullptr, nullptr, &kAt, 7, 8, &symbol));
  ASSERT_TRUE(addText(list, &kAt, "W", 10, 0.5, style));
  ASSERT_TRUE(LineStyleDefListAddPolyline(list));
  ASSERT_TRUE(LineStyleDefListAddFillPolygon(list));
  EXPECT_EQ(LineStyleDefListCount(list), 8);

  const TLineStyleDefElem* e = list->Elements;
  const unsigned char kinds[] = {0, 4, 1, 2, 3, 5, 7, 8};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(at<unsigned char>(e[i], 0), kinds[i]) << i;
    // Polylines and fills write their kind byte alone.
    EXPECT_EQ(at<double>(e[i], 1), i < 6 ? 1.5 : 0.0) << i;
    EXPECT_EQ(at<double>(e[i], 9), i < 6 ? -2.0 : 0.0) << i;
  }
  EXPECT_EQ(at<double>(e[0], 17), 3.0);
  EXPECT_EQ(at<double>(e[0], 25), 0.25);
  // A point has no fields after its position, so the zeros of the fresh slot remain.
  EXPECT_EQ(at<double>(e[1], 17), 0.0);
  // The three numbers lie 8 bytes apart at 17, 25 and 33; the five of the ellipse run on to 49.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(at<double>(e[2], 17 + 8 * k), k + 1);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(at<double>(e[3], 17 + 8 * k), k + 1);
  EXPECT_EQ(at<double>(e[4], 17), 7);
  EXPECT_EQ(at<double>(e[4], 25), 8);
  EXPECT_EQ(at<void*>(e[4], 33), &symbol);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&e[5]) + 17), "W");
  // The text takes the 20 bytes from 17 to 36, so its closing zero is at 37 and the style follows
  // at 38. With an 8-byte handle the scale then starts at 46.
  EXPECT_EQ(at<char>(e[5], 37), 0);
  EXPECT_EQ(at<TObjectHandle>(e[5], 38), style);
  EXPECT_EQ(at<double>(e[5], 46), 0.5);
  EXPECT_EQ(at<double>(e[5], 54), 0.0);
  EXPECT_EQ(at<double>(e[5], 62), -2.0);
  // The rotation takes bytes 70 to 77, the last ones of the slot.
  EXPECT_EQ(at<double>(e[5], 70), 10.0);
}

TEST_F(LineStyleDefListExports, TheTextFieldHoldsTwentyBytesAndTheZeroAfterThem) {
  // One text of 25 letters that is cut, one that fills the field exactly, and a short one whose
  // rest must be zeros and not old bytes.
  struct Case {
    const char* text;
    std::string field;  // the 20 bytes at 17
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"Km", std::string("Km") + std::string(18, '\0')},
  };
  for (const Case& c : cases) {
    // A slot full of old bytes, so that every byte the text writes shows.
    std::memset(&list->Elements[0], 0x5A, sizeof list->Elements[0]);
    // Sets the count back so that each pass writes slot 0 again. It keeps the pattern in place,
    // which is what the checks rely on.
    LineStyleDefListClear(list);
    ASSERT_TRUE(addText(list, &kAt, c.text, 0, 1, nullptr)) << c.text;
    const char* field = reinterpret_cast<const char*>(&list->Elements[0]) + 17;
    EXPECT_EQ(std::string(field, 20), c.field) << c.text;
    EXPECT_EQ(field[20], 0) << c.text;
  }
}

TEST_F(LineStyleDefListExports, TwelveElementsFitTheThirteenthIsRefused) {
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(addLine(list, i, i + 0.5)) << i;
  // Copies the entire record, so the later comparison covers the count as well as all slots.
  const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(list),
                                          reinterpret_cast<unsigned char*>(list) + sizeof *list);
  // Several kinds are tried, since each has its own call and each must refuse a full list.
  EXPECT_FALSE(addLine(list, 20, 21));
  EXPECT_FALSE(LineStyleDefListAddPoint(list, nullptr, nullptr, nullptr, nullptr, nullptr, &kAt));
  EXPECT_FALSE(LineStyleDefListAddPolyline(list));
  EXPECT_FALSE(LineStyleDefListAddFillPolygon(list));
  EXPECT_FALSE(addText(list, &kAt, "X", 0, 1, nullptr));
  EXPECT_EQ(LineStyleDefListCount(list), 12);
  EXPECT_EQ(std::memcmp(before.data(), list, sizeof *list), 0) << "a full list is not written";
}

TEST_F(LineStyleDefListExports, DeletingMovesTheLaterElementsDownAndLeavesTheLastSlot) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(addLine(list, i, i + 0.5));
  const std::vector<unsigned char> first = bytesOf(list->Elements[0]), third = bytesOf(list->Elements[2]);
  // The slot at 2 is copied down to 1. The list then has two elements, but slot 2 still holds the
  // copied line.
  LineStyleDefListDelete(list, 1);
  EXPECT_EQ(LineStyleDefListCount(list), 2);
  EXPECT_EQ(bytesOf(list->Elements[0]), first);
  EXPECT_EQ(bytesOf(list->Elements[1]), third);
  EXPECT_EQ(bytesOf(list->Elements[2]), third) << "the slot keeps its old bytes";

  // Indexes outside the elements change nothing.
  for (int index : {-1, 2, 12, 100}) {
    LineStyleDefListDelete(list, index);
    EXPECT_EQ(LineStyleDefListCount(list), 2) << index;
  }

  LineStyleDefListClear(list);
  EXPECT_EQ(LineStyleDefListCount(list), 0);
  EXPECT_EQ(bytesOf(list->Elements[0]), first) << "clearing keeps the bytes";
  ASSERT_TRUE(LineStyleDefListAddPolyline(list));
  EXPECT_EQ(list->Elements[0].Kind, 7);
  // The 0.5 is the end x of the first line, which ran from 0 to 0.5. The polyline wrote only the
  // kind byte over it.
  EXPECT_EQ(at<double>(list->Elements[0], 17), 0.5) << "a kind's unnamed bytes stay as they were";
}

// Null lists, points and texts are refused without being read.
TEST_F(LineStyleDefListExports, MissingArgumentsAreRefused) {
  EXPECT_FALSE(addLine(nullptr, 0, 1));
  EXPECT_FALSE(LineStyleDefListAddLine(list, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &kEnd));
  EXPECT_FALSE(LineStyleDefListAddLine(list, nullptr, nullptr, nullptr, nullptr, nullptr, &kAt, nullptr));
  EXPECT_FALSE(LineStyleDefListAddPoint(list, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(LineStyleDefListAddArc(list, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3));
  EXPECT_FALSE(LineStyleDefListAddEllipse(list, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, 3, 4, 5));
  EXPECT_FALSE(LineStyleDefListAddSymbol(list, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, nullptr));
  EXPECT_FALSE(addText(list, nullptr, "W", 0, 1, nullptr));
  EXPECT_FALSE(addText(list, &kAt, nullptr, 0, 1, nullptr));
  EXPECT_FALSE(LineStyleDefListAddPolyline(nullptr));
  EXPECT_FALSE(LineStyleDefListAddFillPolygon(nullptr));
  EXPECT_EQ(LineStyleDefListCount(list), 0);
  // Still the empty kind, so the refused calls did not start writing before checking their
  // arguments.
  EXPECT_EQ(list->Elements[0].Kind, 6);

  EXPECT_EQ(LineStyleDefListCount(nullptr), 0);
  LineStyleDefListClear(nullptr);
  LineStyleDefListDelete(nullptr, 0);
  LineStyleDefListFree(nullptr);
  // A null list behind a valid pointer is a different case from the null pointer passed above;
  // both are accepted.
  TLineStyleDefList none = nullptr;
  LineStyleDefListFree(&none);
  EXPECT_EQ(none, nullptr);

  TLineStyleDefList other = LineStyleDefListCreate();
  LineStyleDefListFree(&other);
  // Freeing takes the address of the variable and sets it to null, so the caller is not left with
  // a dangling list and a second free does nothing.
  EXPECT_EQ(other, nullptr);
}

TEST_F(LineStyleDefListExports, TheReadersAnswerNothing) {
  // A real line is present, so the readers' refusals do not come from an empty list or a wrong
  // index.
  ASSERT_TRUE(addLine(list, 0, 1));
  TCADVec2 start{9, 9}, end{9, 9};
  // 9 is not the number of any kind used here, so a written kind would show.
  std::uint8_t kind = 9;
  EXPECT_EQ(LineStyleDefListGet(nullptr), nullptr);
  EXPECT_FALSE(LineStyleDefListGetKind(list, 0, &kind));
  EXPECT_EQ(kind, 9);
  EXPECT_FALSE(LineStyleDefListGetLine(list, 0, &start, &end));
  EXPECT_EQ(start.x, 9);
  EXPECT_FALSE(LineStyleDefListGetPoint(list, 0, &start));
  EXPECT_FALSE(LineStyleDefListGetPolyline(list, 0));
  EXPECT_FALSE(LineStyleDefListGetFillPolygon(list, 0));
  char name[4] = "abc";
  EXPECT_EQ(LineStyleDefListGetSymbolKategorie(list, 0, name), 0);
  EXPECT_EQ(LineStyleDefListGetSymbolName(list, 0, name), 0);
  EXPECT_STREQ(name, "abc");

  TCADVec2 position{9, 9};
  double numbers[4] = {9, 9, 9, 9};
  TObjectHandle style = &position;
  bool flags[3] = {true, true, true};
  // Unlike the other readers, this one sets its outputs to zero, null or false although it returns
  // 0. Only the text buffer keeps its content.
  EXPECT_EQ(LineStyleDefListGetText(list, 0, &position, name, &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                                    &style, &flags[0], &flags[1], &flags[2]),
            0);
  EXPECT_EQ(position.x + position.y + numbers[0] + numbers[1] + numbers[2] + numbers[3], 0);
  EXPECT_EQ(style, nullptr);
  EXPECT_FALSE(flags[0] || flags[1] || flags[2]);
  EXPECT_STREQ(name, "abc");
}

}  // namespace
