// The NDT vocabulary and the commands built from a command element's attributes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "NdtTestSupport.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdInclude.h"
#include "nas/import/ndt/CmdWkb.h"
#include "nas/import/ndt/CmdWrite.h"
#include "platform/win/CodePage.h"

namespace {

using namespace NAS;
using ndttest::AttributeList;


std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

TEST(NdtVocabulary, CodesNameAttributesAndCommands) {
  const wchar_t* attributeNames[] = {L"nil",     L"col",          L"const",        L"attr",          L"name",
                                     L"trigger", L"type",         L"crs_col",      L"key",           L"height_col",
                                     L"east_min_col", L"east_max_col", L"north_min_col", L"north_max_col"};
  for (int code = 0; code < 14; ++code) EXPECT_EQ(wide(ATTR(code).name), attributeNames[code]) << code;
  ATTR beyond(attrType);
  beyond.setCode(14);
  EXPECT_EQ(beyond.code, 14);
  EXPECT_EQ(wide(beyond.name), L"type") << "a code beyond the table keeps the name";
  EXPECT_EQ(ATTR().code, 0);

  struct Case {
    int code;
    const wchar_t* keyword;
    std::vector<int> attributes;
  } cases[] = {
      {0, L"", {}},
      {1, L"NDT", {}},
      {2, L"INCLUDE", {5}},
      {3, L"WRITE", {1, 2, 3}},
      {4, L"CREATETABLE", {4}},
      {5, L"COL", {4, 6, 8}},
      {6, L"WKB", {1, 7, 9, 10, 11, 12, 13}},
      {7, L"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wide(commandKeyword(c.code)), c.keyword) << c.code;
    std::vector<int> codes;
    for (const ATTR& attribute : CMD(c.code).attributes) codes.push_back(attribute.code);
    EXPECT_EQ(codes, c.attributes) << c.code;
  }
  CMD write(cmdWrite);
  write.setCode(9);
  EXPECT_TRUE(write.attributes.IsEmpty());
  EXPECT_EQ(wide(write.name), L"WRITE");
  EXPECT_TRUE(AbstractCmd::hasAttr(CMD(cmdWkb), L"CRS_COL"));
  EXPECT_FALSE(AbstractCmd::hasAttr(CMD(cmdWrite), L"name"));
  EXPECT_EQ(AbstractCmd::findAttr(CMD(cmdCol), L"Key").code, attrKey);
  EXPECT_EQ(AbstractCmd::findAttr(CMD(cmdCol), L"col").code, attrNil);
}

TEST(NdtCommands, TakeTheAttributesTheirElementAllows) {
  // The prefix of an attribute name does not count; a later attribute of the
  // same code wins; values are trimmed; names of other codes are ignored.
  CmdWrite write(L"a.ndt", AttributeList{{L"x:col", L"  Flur "}, {L"attr", L"xlink:href"}, {L"column", L"no"}}.list);
  EXPECT_EQ(wide(write.columnName), L"Flur");
  EXPECT_EQ(wide(write.attributeName), L"xlink:href");
  EXPECT_EQ(wide(write.constant), L"");
  CmdWrite later(L"a.ndt", AttributeList{{L"a:col", L"first"}, {L"b:col", L"second"}}.list);
  EXPECT_EQ(wide(later.columnName), L"second");
  CmdWrite other(L"a.ndt", AttributeList{{L"spalte", L"x"}, {L"name", L"n"}}.list);
  EXPECT_EQ(wide(other.columnName), L"");

  struct KeyCase {
    const wchar_t* value;
    bool key;
  } keys[] = {{L" t", true}, {L"true", true}, {L"Ja", true},  {L"J", true},  {L"1", false},
              {L"yes", false}, {L"false", false}, {L"", false}, {L"nein", false}};
  for (const KeyCase& k : keys) {
    CmdCol col(L"a.ndt", AttributeList{{L"name", L"GmlId"}, {L"type", L"varchar"}, {L"key", k.value}}.list);
    EXPECT_EQ(col.isKey, k.key) << win::Utf8FromWide(k.value);
    EXPECT_EQ(wide(col.columnType), L"varchar");
  }

  CmdWkb plain(L"a.ndt", AttributeList{{L"col", L"geom"}, {L"crs_col", L"crs"}}.list);
  CmdWkb extended(L"a.ndt", AttributeList{{L"col", L"geom"}, {L"crs_col", L"crs"}, {L"height_col", L"h"},
                                          {L"east_min_col", L"a"}, {L"east_max_col", L"b"}, {L"north_min_col", L"c"},
                                          {L"north_max_col", L"d"}}
                                .list);
  EXPECT_EQ(wide(extended.toString()), wide(plain.toString()));
  EXPECT_EQ(wide(extended.crsColumn), wide(plain.crsColumn));

  CmdInclude include(L"a.ndt", AttributeList{{L"trigger", L"AX_Anteil"}}.list);
  CmdCreatetable create(L"a.ndt", AttributeList{{L"name", L"AX_Flurstueck"}}.list);
  EXPECT_EQ(wide(create.tableName), L"AX_Flurstueck");

  struct NameCase {
    const AbstractCmd* command;
    const wchar_t* name;
    const wchar_t* text;
  } names[] = {
      {&write, L"Flur", L"[ CmdWrite: Attr=xlink:href / Col=Flur / CONST= ]"},
      {&plain, L"geom", L"[ CmdWkb: Col=geom ]"},
      {&include, L"nil", L" [ CmdInclude NAME=AX_Anteil ] "},
      {&create, L"", L"\t\t[CmdCreatetable:\n\t\t]\n"},
  };
  for (const NameCase& n : names) {
    EXPECT_EQ(wide(n.command->getName()), n.name);
    EXPECT_EQ(wide(n.command->toString()), n.text);
  }
  AbstractCmd base;
  base.label = L"L";
  EXPECT_EQ(wide(base.getName()), L"nil");
  EXPECT_EQ(wide(base.toString()), L" [ AbstractCmd: L ] ");
}

TEST(NdtCommands, CreatetableListsItsColumns) {
  CmdCreatetable create(L"a.ndt", AttributeList{{L"name", L"AX_Flurstueck"}}.list);
  create.children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"GMLID"}, {L"type", L"varchar"}}.list));
  create.children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"flaeche"}, {L"type", L"double"}}.list));
  EXPECT_EQ(wide(create.getColType(L"gmlid")), L"varchar");
  EXPECT_EQ(wide(create.getColType(L"FLAECHE")), L"double");
  EXPECT_EQ(wide(create.getColType(L"fehlt")), L"");
  EXPECT_EQ(wide(create.toString()),
            L"\t\t[CmdCreatetable:\n\t\t\t[ CmdCol: Name=GMLID / varchar ]\n\t\t\t[ CmdCol: Name=flaeche / double ]\n\t\t]\n");
}

// Every copy is deep and of the original's own class; null entries are left out.
TEST(NdtCommands, CloneCmdsCopiesDeeply) {
  CmdList originals;
  auto* create = new CmdCreatetable(L"a.ndt", AttributeList{{L"name", L"t"}}.list);
  create->children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"c"}, {L"type", L"integer"}, {L"key", L"t"}}.list));
  auto* wkb = new CmdWkb(L"a.ndt", AttributeList{{L"col", L"geom"}}.list);
  wkb->gmlText = L"<gml:Point/>";
  wkb->defaultCrs = L"ETRS89_UTM32";
  auto* base = new AbstractCmd();
  base->label = L"plain";
  originals.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"x"}}.list))
      .Add(create)
      .Add(wkb)
      .Add(new CmdWrite(L"a.ndt", AttributeList{{L"const", L"1"}, {L"col", L"k"}}.list))
      .Add(nullptr)
      .Add(new CmdInclude(L"a.ndt", AttributeList{{L"trigger", L"t"}}.list))
      .Add(base);
  std::vector<std::wstring> texts;
  for (const AbstractCmd* command : originals)
    if (command) texts.push_back(wide(command->toString()));

  CmdList copies = AbstractCmd::cloneCmds(originals);
  AbstractCmd::deleteCmds(originals);
  ASSERT_EQ(copies.GetCount(), 6);
  std::vector<std::wstring> copied;
  for (const AbstractCmd* command : copies) copied.push_back(wide(command->toString()));
  EXPECT_EQ(copied, texts);
  EXPECT_NE(dynamic_cast<CmdCol*>(copies[0]), nullptr);
  auto* createCopy = dynamic_cast<CmdCreatetable*>(copies[1]);
  ASSERT_NE(createCopy, nullptr);
  ASSERT_EQ(createCopy->children.GetCount(), 1);
  EXPECT_TRUE(dynamic_cast<CmdCol*>(createCopy->children[0])->isKey);
  auto* wkbCopy = dynamic_cast<CmdWkb*>(copies[2]);
  ASSERT_NE(wkbCopy, nullptr);
  EXPECT_EQ(wide(wkbCopy->gmlText), L"<gml:Point/>");
  EXPECT_EQ(wide(wkbCopy->defaultCrs), L"ETRS89_UTM32");
  EXPECT_NE(dynamic_cast<CmdWrite*>(copies[3]), nullptr);
  EXPECT_NE(dynamic_cast<CmdInclude*>(copies[4]), nullptr);
  EXPECT_EQ(typeid(*copies[5]), typeid(AbstractCmd));

  // Assignment and setCmds replace the children with copies of their own.
  CmdCreatetable assigned;
  assigned = *createCopy;
  createCopy->setCmds(CmdList());
  EXPECT_EQ(createCopy->children.GetCount(), 0);
  ASSERT_EQ(assigned.children.GetCount(), 1);
  EXPECT_EQ(wide(assigned.tableName), L"t");
  assigned.setCmds(assigned.children);
  EXPECT_EQ(assigned.children.GetCount(), 1);
  AbstractCmd::deleteCmds(copies);
}

}  // namespace
