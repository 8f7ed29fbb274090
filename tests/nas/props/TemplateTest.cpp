// The table template and the set's cell formatting, on tables without a
// database: the worked values of the formatters, the column list and the
// number texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nas/props/NasProp.h"
#include "nas/props/NasPropTemplate.h"

namespace {

// A table whose cells are the key's raw text: the key names the raw value.
class RawTable : public TNasPropTemplate {
 public:
  // The null adapter leaves the table without a database, so its record count answers -1. The set
  // finds the table by the exact name given here; "Raw" would not match.
  RawTable() : TNasPropTemplate(nullptr) { setName(L"raw"); }
  // The base class registers GmlId first, which puts it at index 0 and the six columns here at 1
  // to 6. The chain stops at the first refused column and passes the failure on. One getter serves
  // all six, since the raw value is the key itself and the column type alone changes the
  // formatting.
  bool registerAttributes() override {
    auto raw = [](const TNasPropTemplate&, const qorString& key) { return key; };
    return TNasPropTemplate::registerAttributes() && addAttribute(L"bool", kNasPropBool, 0, raw) &&
           addAttribute(L"int", kNasPropInteger, 0, raw) && addAttribute(L"float", kNasPropFloat, 0, raw) &&
           addAttribute(L"double", kNasPropDouble, 0, raw) && addAttribute(L"text", kNasPropText, 0, raw) &&
           addAttribute(L"other", 9, 0, raw);
  }
};

// For a number, a width of -1 asks for the bare text, as in "1234,5". Width and decimals both 0
// give a padded default, while decimals above 0 with width 0 pad nothing, as in "2,50". Decimals
// stop at 12, so asking for 20 prints twelve.
struct CellCase {
  const wchar_t* column;
  const wchar_t* raw;
  double factor;
  int width;
  int decimals;
  const wchar_t* expected;
};

// The factor applies before formatting: 12 times 2.5 prints as 30, and 0.5 times 4 with one
// decimal as 2,0 in six characters. Numbers are padded on the left and texts on the right, and a
// text longer than its width is not cut. "k.A." answers an unknown table, an unknown column or an
// empty raw value.
TEST(NasPropCellTest, FormatsTheWorkedValues) {
  TNasProp set(nullptr, nullptr);
  ASSERT_TRUE(set.addTable(new RawTable));
  const CellCase cases[] = {
      {L"int", L"12", 2.5, -1, 0, L"30"},
      {L"int", L"12", 1, 0, 0, L"      12"},
      {L"int", L"-7", 1, 4, 0, L"  -7"},
      {L"double", L"2.5", 1, 0, 0, L"            2,500"},
      {L"double", L"2.5", 1, 0, 20, L"2,500000000000"},
      {L"double", L"2.5", 1, 0, 2, L"2,50"},
      {L"double", L"1234.5", 1, -1, 0, L"1234,5"},
      {L"double", L"300", 1, -1, 0, L"300"},
      {L"float", L"0.5", 4, 6, 1, L"   2,0"},
      {L"text", L"abc", 1, 10, 0, L"abc       "},
      {L"text", L"abcdef", 1, 3, 0, L"abcdef"},
      {L"text", L"  abc ", 1, -1, 0, L"abc"},
      {L"bool", L"ja", 1, 0, 0, L"ja"},
      {L"bool", L"false", 1, 0, 0, L"nein"},
      {L"bool", L"vielleicht", 1, 0, 0, L"nein"},
      {L"GmlId", L"DEabc", 1, -1, 0, L"DEabc"},
      {L"other", L"x", 1, -1, 0, L""},
      {L"missing", L"x", 1, -1, 0, L"k.A."},
      {L"text", L"", 1, 5, 0, L"k.A."},
      // A number column whose value is no number keeps its text.
      {L"int", L"12a", 1, 6, 0, L"12a   "},
      {L"int", L"12.5", 1, -1, 0, L"12.5"},
      {L"double", L"abc", 1, 5, 2, L"abc  "},
      {L"float", L"n/a", 1, -1, 0, L"n/a"},
  };
  for (const CellCase& c : cases)
    EXPECT_EQ(set.getTableRecData(L"raw", c.raw, c.column, c.factor, c.width, c.decimals).GetWideText(), c.expected)
        << c.column << " " << c.raw;
  EXPECT_EQ(set.getTableRecData(L"none", L"12", L"int", 1, -1, 0).GetWideText(), L"k.A.");
}

// Look-ups that fail give a value instead of an error: an empty string, -1 for a count, or a
// "dummy" descriptor whose fields can be read without a null test.
TEST(NasPropCellTest, UnknownNamesAnswerTheFailureValues) {
  TNasProp set(nullptr, nullptr);
  EXPECT_EQ(set.getTablesCount(), 0);
  EXPECT_TRUE(set.getTablesItem(0).IsEmpty());
  ASSERT_TRUE(set.addTable(new RawTable));
  EXPECT_EQ(set.getTablesItem(0).GetWideText(), L"raw");
  EXPECT_TRUE(set.getTablesItem(1).IsEmpty());
  EXPECT_TRUE(set.getTablesItem(-1).IsEmpty());
  EXPECT_EQ(set.getTableAttrCount(L"raw"), 7);
  EXPECT_EQ(set.getTableAttrCount(L"Raw"), -1);
  EXPECT_STREQ(set.getTableAttrItem(L"none", 0)->Name, "dummy");
  // Index 7 is one past the end, since GmlId and the six own columns take 0 to 6.
  EXPECT_STREQ(set.getTableAttrItem(L"raw", 7)->Name, "dummy");
  EXPECT_STREQ(set.getTableAttrItem(L"raw", 2)->Name, "int");
  EXPECT_EQ(set.getTableRecCount(L"none"), -1);
  EXPECT_EQ(set.getTableRecCount(L"raw"), -1);  // no adapter
  EXPECT_TRUE(set.getTableByGmlId(L"DEabc").IsEmpty());
  EXPECT_EQ(set.getTableRefList(L"raw", L"k", L"Flurstück").GetCount(), 0);
  EXPECT_FALSE(set.tableIterate(nullptr, L"raw", [](ModelHandle, const shortstring*, const shortstring*,
                                                      std::int64_t) { return true; }, 0));
}

TEST(NasPropCellTest, ATableThatFailsToRegisterIsDropped) {
  class Failing : public TNasPropTemplate {
   public:
    Failing() : TNasPropTemplate(nullptr) { setName(L"raw"); }
    bool registerAttributes() override {
      // GmlId is already there from the base class and the getter is null. addAttribute refuses
      // either, so registration fails after a good start.
      return TNasPropTemplate::registerAttributes() && addAttribute(L"GmlId", kNasPropText, 0, nullptr);
    }
  };
  TNasProp set(nullptr, nullptr);
  ASSERT_TRUE(set.addTable(new RawTable));
  EXPECT_FALSE(set.addTable(new Failing));
  // The failed table has the name of the one added before it, and the count of 0 shows that the
  // earlier "raw" is gone as well.
  EXPECT_EQ(set.getTablesCount(), 0);
  EXPECT_FALSE(set.addTable(nullptr));
}

qorString keyGetter(const TNasPropTemplate&, const qorString& key) { return key; }
qorString firstGetter(const TNasPropTemplate&, const qorString&) { return L"1"; }
qorString thirdGetter(const TNasPropTemplate&, const qorString&) { return L"3"; }

TEST(NasPropTemplateTest, KeepsColumnsAndTheirGetters) {
  TNasPropTemplate table(nullptr);
  EXPECT_EQ(table.dbTable.GetWideText(), L"TNasPropTemplate");
  EXPECT_TRUE(table.name().IsEmpty());
  EXPECT_EQ(table.recCount(), -1);
  ASSERT_TRUE(table.registerAttributes());
  ASSERT_EQ(table.attrCount(), 1);
  EXPECT_STREQ(table.attrName(0)->Name, "GmlId");
  EXPECT_EQ(table.attrName(0)->AttrType, kNasPropKey);
  EXPECT_EQ(table.getValue(L"GmlId", L"DEx").GetWideText(), L"DEx");

  EXPECT_TRUE(table.addAttribute(L"one", kNasPropInteger, 0, firstGetter));
  EXPECT_TRUE(table.addAttribute(L"two", kNasPropText, 0, keyGetter));
  EXPECT_TRUE(table.addAttribute(L"three", kNasPropDouble, 0, thirdGetter));
  EXPECT_FALSE(table.addAttribute(L"two", kNasPropBool, 0, firstGetter));
  EXPECT_FALSE(table.addAttribute(L"", kNasPropBool, 0, firstGetter));
  EXPECT_FALSE(table.addAttribute(L"four", kNasPropBool, 0, nullptr));
  EXPECT_EQ(table.attrCount(), 4);
  EXPECT_TRUE(table.hasAttr(L"two"));
  EXPECT_FALSE(table.hasAttr(L"Two"));
  EXPECT_FALSE(table.removeAttribute(L"Two"));
  EXPECT_FALSE(table.removeAttribute(L""));
  // Removing the middle column must take its getter along. "three" moves from index 3 to 2 and
  // still answers 3; had the getters kept their places, it would get the key from keyGetter.
  EXPECT_TRUE(table.removeAttribute(L"two"));
  ASSERT_EQ(table.attrCount(), 3);
  EXPECT_EQ(table.attrNameString(1).GetWideText(), L"one");
  EXPECT_EQ(table.attrNameString(2).GetWideText(), L"three");
  EXPECT_EQ(table.getValue(L"one", L"k").GetWideText(), L"1");
  EXPECT_EQ(table.getValue(L"three", L"k").GetWideText(), L"3");
  EXPECT_TRUE(table.getValue(L"two", L"k").IsEmpty());
  EXPECT_EQ(table.getAttrType(L"three"), kNasPropDouble);
  // An unknown column answers as text, so the type alone does not tell that it is absent; hasAttr
  // does.
  EXPECT_EQ(table.getAttrType(L"two"), kNasPropText);

  for (int index : {-1, table.attrCount()}) {
    const TCADUsrAttrDesc* dummy = table.attrName(index);
    EXPECT_STREQ(dummy->Name, "dummy");
    EXPECT_EQ(dummy->AttrType, 0);
    EXPECT_EQ(dummy->Indexed, 0);
    EXPECT_TRUE(table.attrNameString(index).IsEmpty());
  }
}

TEST(NasPropTemplateTest, CutsALongColumnNameTo255Characters) {
  TNasPropTemplate table(nullptr);
  const std::wstring name(300, L'n');
  ASSERT_TRUE(table.addAttribute(name.c_str(), kNasPropText, 7, keyGetter));
  const TCADUsrAttrDesc* descriptor = table.attrName(0);
  EXPECT_EQ(std::strlen(descriptor->Name), 255u);
  EXPECT_EQ(descriptor->Name[255], '\0');
  EXPECT_EQ(descriptor->Indexed, 7);
  EXPECT_EQ(table.attrNameString(0).GetWideText(), name.substr(0, 255));
  // The column is known by its shortened name, so those 255 characters are already taken.
  EXPECT_FALSE(table.addAttribute(name.substr(0, 255).c_str(), kNasPropText, 0, keyGetter));
}

// Leading zeros go from the first and the last dotted part, and a middle part keeps its own:
// "0001.0002.0003" becomes "1.0002.3". A last part of zeros goes with its dot. Trailing zeros go
// only behind a decimal point, except that "000" and an empty text both become "0".
TEST(NasPropTemplateTest, TrimsZerosOfNumberTexts) {
  const struct {
    const wchar_t* text;
    const wchar_t* leading;
    const wchar_t* trailing;
  } cases[] = {
      {L"0042.0010", L"42.10", L"0042.001"},
      {L"0042.000", L"42", L"0042"},
      {L"0001.0002.0003", L"1.0002.3", L"0001.0002.0003"},
      {L"000", L"", L"0"},
      {L"", L"", L"0"},
      {L"12.500", L"12.500", L"12.5"},
      {L"12.000", L"12", L"12"},
      // Whole numbers keep their zeros: a share of 100/3 stays 100/3.
      {L"100", L"100", L"100"},
      {L"0.000", L"", L"0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNasPropTemplate::TrimLeadingZeros(c.text).GetWideText(), c.leading) << c.text;
    EXPECT_EQ(TNasPropTemplate::TrimTrailingZeros(c.text).GetWideText(), c.trailing) << c.text;
  }
}

}  // namespace
