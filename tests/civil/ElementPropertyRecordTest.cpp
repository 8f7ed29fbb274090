// The element property records of the palette and the IFC export: their
// values' text forms, copies that keep the export's mark, and the arrays'
// copy, assignment and growth.
#include <gtest/gtest.h>

#include <string>

#include "civil/IfcExport.h"
#include "interaction/ElementInfo.h"
#include "platform/acad/DbDatabase.h"

namespace {

using Records = qorArray<qorUsrObjData, qorArrayObjectCopy<qorUsrObjData>>;

// Only the name and the mark vary, so names() can tell the records apart. The mark is set after
// construction because the four-text constructor leaves it false.
qorUsrObjData record(const wchar_t* name, bool mark = false) {
  qorUsrObjData r(L"qor:", name, L"lang", L"Wert");
  r.Flag = mark;
  return r;
}

// Each name is followed by a semicolon, so one comparison checks count, order and duplicates
// together; an empty array gives an empty text.
std::wstring names(const Records& records) {
  std::wstring out;
  for (const qorUsrObjData& r : records) out += r.Name.GetWideText() + L";";
  return out;
}

TEST(ElementPropertyRecord, ValuesShowTheirTextForm) {
  acad::AcDbDatabase database;
  ASSERT_EQ(database.setLuprec(3), acad::eOk);
  qorValue integer;
  integer.DataType = qorValue::kInteger;
  integer.Integer = -7;
  // no keeps the default Bool of 0 and must therefore show as false. Kind 3 stands for a value
  // AsString has no form for, which gives the same text as a default value.
  qorValue yes, no, odd;
  yes.DataType = no.DataType = qorValue::kBool;
  yes.Bool = 1;
  odd.DataType = 3;
  const struct {
    const char* what;
    qorValue value;
    const wchar_t* shown;
  } cases[] = {
      {"default", qorValue(), L"qorValue unknown datatype"},
      {"real with the drawing's precision", qorValue(1.5), L"1.500"},
      {"text unchanged", qorValue(qorString(L"Straße %s")), L"Straße %s"},
      {"integer", integer, L"-7"},
      {"true", yes, L"true"},
      {"false", no, L"false"},
      {"unknown kind", odd, L"qorValue unknown datatype"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.AsString(&database).GetWideText(), c.shown) << c.what;

  const qorValue real(2.25), text(qorString(L"x"));
  EXPECT_EQ(real.DataType, qorValue::kDouble);
  EXPECT_TRUE(real.Text.IsEmpty());
  EXPECT_EQ(real.Integer, 0);
  EXPECT_EQ(real.Bool, 0);
  EXPECT_EQ(text.DataType, qorValue::kText);
  EXPECT_EQ(text.Double, 0);
}

TEST(ElementPropertyRecord, RecordsAreBuiltAsTextsAndCopiedWithTheirMark) {
  const qorUsrObjData plain;
  EXPECT_EQ(plain.Value.DataType, 0u);
  EXPECT_FALSE(plain.Flag);
  const qorUsrObjData built(L"qor:", L"Material", L"Werkstoff", L"PVC");
  EXPECT_EQ(built.Group.GetWideText(), L"qor:");
  EXPECT_EQ(built.Text.GetWideText(), L"Werkstoff");
  EXPECT_EQ(built.Value.DataType, qorValue::kText);
  // A text does not depend on the drawing's precision, so a null database is enough here, unlike
  // for a real.
  EXPECT_EQ(built.Value.AsString(nullptr).GetWideText(), L"PVC");
  EXPECT_FALSE(built.Flag);

  const qorUsrObjData marked = record(L"DN", true);
  qorUsrObjData assigned;
  assigned = marked;
  // The mark has to survive every route a record takes here: copy constructor, assignment, Add and
  // the copy of a whole array.
  EXPECT_TRUE(qorUsrObjData(marked).Flag);
  EXPECT_TRUE(assigned.Flag);
  Records list;
  list.Add(marked);
  EXPECT_TRUE(Records(list)[0].Flag);
}

TEST(ElementPropertyRecord, ArrayCopiesAndAssignments) {
  Records source(8);
  for (const wchar_t* name : {L"a", L"b", L"c"}) source.Add(record(name));
  const Records copy(source);
  EXPECT_EQ(copy.GetCount(), 3);
  // A copied array takes over the block size of 8, not just the three records in use.
  EXPECT_EQ(copy.GetCapacity(), 8);
  EXPECT_EQ(names(copy), L"a;b;c;");

  Records self(source);
  self = *&self;
  EXPECT_EQ(names(self), L"a;b;c;");

  Records small(1);
  small.Add(record(L"x"));
  small = source;
  EXPECT_EQ(names(small), L"a;b;c;");
  EXPECT_EQ(small.GetCapacity(), 3) << "a block of exactly the source's count";

  Records large(20);
  for (int i = 0; i < 10; ++i) large.Add(record(L"y"));
  // Twenty places already hold three records, so the block stays and the ten old records give way
  // to three.
  large = source;
  EXPECT_EQ(names(large), L"a;b;c;");
  EXPECT_EQ(large.GetCapacity(), 20);

  // The argument lies inside the array being shifted. Read only after the shift, index 2 would
  // hold b and the result would be b;a;b;c;.
  source.InsertAt(0, source[2]);
  EXPECT_EQ(names(source), L"c;a;b;c;");
}

TEST(ElementPropertyRecord, ListsGrowByAtMostTheirCap) {
  Records records(186);
  for (int i = 0; i < 186; ++i) records.Add(record(L"p"));
  ASSERT_EQ(records.GetCapacity(), 186);
  records.Add(record(L"q"));
  EXPECT_EQ(records.GetCapacity(), 372) << "the 187th record grows the block by 186";

  qorArray<BIMExportData, qorArrayObjectCopy<BIMExportData>> elements(300);
  for (int i = 0; i < 300; ++i) elements.Add(BIMExportData());
  elements.Add(BIMExportData());
  // A full block of 300 grows by 240 here instead of doubling to 600, so the largest step differs
  // between the record types.
  EXPECT_EQ(elements.GetCapacity(), 540);
}

}  // namespace
