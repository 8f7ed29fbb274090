/*
 * Exercises a growable array: how its capacity grows, when assignment keeps the block it has, and
 * how elements are inserted, removed, found, sorted and compared. For strings it also covers
 * splitting a text into pieces and reading and writing files line by line. Each test builds its
 * own arrays, and many steps rely on the content left by the step before, so their order matters.
 */
#include "foundation/qorArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace {

// Adds the values 0 to n - 1. Indexing yields a reference, so the reference is stripped to get the
// element type that each number is converted to.
template <class A>
void Fill(A& array, int n) {
  for (int i = 0; i < n; ++i) array.Add(typename std::remove_reference_t<decltype(array[0])>(i));
}

TEST(qorArray, GrowthRule) {
  // A growth step of 0 turns into 8, and the first element added to an empty array therefore makes
  // room for 8.
  qorArray<qorString> strings(0, 0);
  EXPECT_EQ(strings.GetGrowBy(), 8);
  strings.Add("a");
  EXPECT_EQ(strings.GetCapacity(), 8);

  // A full array grows by its count, capped at 64 kilobytes worth of elements.
  qorArray<qorString> thousand(1000);
  for (int i = 0; i < 1000; ++i) thousand.Add("x");
  thousand.Add("y");
  // The cap counts only where it is below the number of elements, here when at most 1000 strings
  // fit into 64 kilobytes.
  const int stringCap = static_cast<int>(65536 / sizeof(qorString));
  EXPECT_EQ(thousand.GetCapacity(), 1000 + stringCap);

  // 65536 bytes hold 8192 doubles, so the full array grows from 100000 to 108192 and not to twice
  // its size.
  qorArray<double> doubles(100000);
  for (int i = 0; i < 100000; ++i) doubles.Add(i);
  doubles.Add(0.5);
  EXPECT_EQ(doubles.GetCapacity(), 108192);
  EXPECT_EQ(doubles[99999], 99999.0);

  // A step given by the caller replaces the rule: 100 + 500 = 600.
  qorArray<int> ints(100, 500);
  for (int i = 0; i < 100; ++i) ints.Add(i);
  ints.Add(100);
  EXPECT_EQ(ints.GetCapacity(), 600);

  qorArray<std::int64_t> small(-4);
  EXPECT_EQ(small.GetCapacity(), 0);
  EXPECT_EQ(small.GetData(), nullptr);
}

TEST(qorArray, AssignmentKeepsOrReplacesTheBlock) {
  qorArray<qorString> three;
  three.Add("a").Add(L"b").Add("c");
  qorArray<qorString> roomy(10), tight(2, 5);
  // Three elements fit into the ten places, so the block stays. The two places of the other array
  // do not suffice, and it gets exactly three, not 2 + 5; its growth step remains its own.
  roomy = three;
  EXPECT_EQ(roomy.GetCapacity(), 10);
  EXPECT_EQ(roomy.GetCount(), 3);
  tight = three;
  EXPECT_EQ(tight.GetCapacity(), 3);
  EXPECT_EQ(tight.GetGrowBy(), 5);
  EXPECT_TRUE(tight.IsEqual(three, true));
  const qorArray<qorString> copy(three);
  EXPECT_EQ(copy.GetCapacity(), three.GetCapacity());
  EXPECT_TRUE(copy.IsEqual(three, true));
}

TEST(qorArray, InsertRemoveAppendFind) {
  qorArray<qorString> strings(1);
  strings.Add("first");
  // The argument refers into the block that is being replaced, so its value must be taken before
  // that block is released.
  strings.InsertAt(strings.GetCount(), strings[0]);  // grows while inserting its own element
  EXPECT_STREQ(strings[1].GetNarrow(), "first");
  strings.InsertAt(0, L"zero").InsertAt(1, "one");
  EXPECT_EQ(strings.Find("first"), 2);
  EXPECT_EQ(strings.FindFrom("first", 3), 3);
  EXPECT_EQ(strings.Find("FIRST"), -1);
  EXPECT_EQ(strings.FindFrom("first", strings.GetCount()), -1) << "a start at the end finds nothing";
  EXPECT_TRUE(strings.Contains(L"one"));
  EXPECT_FALSE(strings.Contains("one", 2));
  strings.RemoveAt(1);
  EXPECT_STREQ(strings[1].GetNarrow(), "first");
  // Appending an array to itself works only if the count is fixed beforehand; three elements
  // become six.
  strings.Append(strings);
  EXPECT_EQ(strings.GetCount(), 6);
  EXPECT_STREQ(strings[3].GetNarrow(), "zero");

  qorArray<int> ints;
  Fill(ints, 5);
  // 0 1 2 3 4 becomes 0 1 9 2 3 4, and removing the first element leaves the expected row.
  ints.InsertAt(2, 9);
  ints.RemoveAt(0);
  const int expected[] = {1, 9, 2, 3, 4};
  ASSERT_EQ(ints.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ints[i], expected[i]);
  ints.SetSize(2);
  EXPECT_EQ(ints.GetCount(), 2);
  EXPECT_EQ(ints[1], 9);
  ints.SetSize(0);
  EXPECT_EQ(ints.GetData(), nullptr);
  ints.RemoveAll();
  EXPECT_TRUE(ints.IsEmpty());
}

TEST(qorArray, StringListOperations) {
  qorArray<qorString> list;
  list.Add("b").Add("a").Add("B").Add(L"\u00E4");
  // Sorts by character code, so capital B (0x42) comes before a (0x61), and the umlaut (0xE4)
  // comes last.
  list.Sort();
  const char* sorted[] = {"B", "a", "b", "\xE4"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(list[i].GetNarrow(), sorted[i]);
  qorArray<qorString> other;
  other.Add("b").Add("A").Add("B").Add(L"\u00E4");
  EXPECT_FALSE(list.IsEqual(other, true));
  // Compared place by place without case, B a b matches b A B.
  EXPECT_TRUE(list.IsEqual(other, false));
  other.RemoveAt(3);
  EXPECT_FALSE(list.IsEqual(other, false));
  EXPECT_TRUE(qorArray<qorString>().IsEqual(qorArray<qorString>(4), true));
}

TEST(qorArray, Split) {
  // The brackets make empty pieces visible.
  auto texts = [](const qorArray<qorString>& pieces) {
    std::string joined;
    for (const qorString& piece : pieces) joined += "[" + piece.GetNarrowText() + "]";
    return joined;
  };
  struct Case {
    const char* text;
    const char* wide;    // by a wide or qorString separator
    const char* narrow;  // by a narrow separator
  } cases[] = {
      {"a;;b", "[a][][b]", "[a][b]"}, {";a", "[a]", "[a]"},    {"a;", "[a][]", "[a]"}, {"", "[]", ""},
      {"abc", "[abc]", "[abc]"},      {";;a", "[][a]", "[a]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts(qorArray<qorString>::Split(c.text, L";")), c.wide) << c.text;
    EXPECT_EQ(texts(qorArray<qorString>::Split(c.text, qorString(";"))), c.wide) << c.text;
    EXPECT_EQ(texts(qorArray<qorString>::Split(c.text, ";")), c.narrow) << c.text;
  }
  EXPECT_EQ(texts(qorArray<qorString>::Split("ab;;cd", L";;")), "[ab][cd]");
  EXPECT_EQ(texts(qorArray<qorString>::SplitWhite("  a \t b\r\nc  ")), "[a][b][c]");
  EXPECT_EQ(texts(qorArray<qorString>::SplitWhite("    ")), "");
}

TEST(qorArray, ReadAndWriteLines) {
  qortest::TempFolder folder;
  qorArray<qorString> lines;
  lines.Add("left");
  // A failed read also empties the list, so the line added before is gone.
  EXPECT_FALSE(qorArray<qorString>::ReadLines(folder.file("missing.txt").c_str(), lines));
  EXPECT_EQ(lines.GetCount(), 0);

  // The CR is removed with the line feed, and the final line feed starts no third line.
  std::ofstream(folder.file("two.txt"), std::ios::binary) << "x\r\n\n";
  ASSERT_TRUE(qorArray<qorString>::ReadLines(folder.file("two.txt").c_str(), lines));
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_STREQ(lines[0].GetNarrow(), "x");
  EXPECT_STREQ(lines[1].GetNarrow(), "");
  std::ofstream(folder.file("empty.txt"), std::ios::binary).flush();
  EXPECT_FALSE(qorArray<qorString>::ReadLines(folder.file("empty.txt").c_str(), lines));

  // Written as the Windows text mode writes: ANSI text, CR LF; the file name is
  // the narrow text too.
  qorArray<qorString> out;
  out.Add(L"M\u00FCller \u20AC").Add("");
  const qorString name = qorString(folder.path().c_str()) + L"/\u00E4.txt";
  ASSERT_TRUE(qorArray<qorString>::WriteLines(name, out));
  std::ifstream written(folder.file("\xC3\xA4.txt"), std::ios::binary);
  std::stringstream content;
  content << written.rdbuf();
  EXPECT_EQ(content.str(), "M\xFCller \x80\r\n\r\n");
  ASSERT_TRUE(qorArray<qorString>::ReadLines(name, lines));
  EXPECT_TRUE(lines.IsEqual(out, true));
  // Folders are not created on the way, so the write fails.
  EXPECT_FALSE(qorArray<qorString>::WriteLines(folder.file("no/such/folder.txt").c_str(), out));
}

}  // namespace
