// Triggers: attributes and paths of the mapped element, and the commands
// they run into the database writer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nas/db/DatabaseFixture.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/import/geometry/GMLParser.h"
#include "nas/import/GmlTestSupport.h"
#include "NdtTestSupport.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdWkb.h"
#include "nas/import/ndt/CmdWrite.h"
#include "nas/import/ndt/TriggerNode.h"
#include "nas/import/writer/NasReaderSQLite.h"

namespace {

using namespace NAS;
using ndttest::AttributeList;
using ndttest::names;


std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }


// The texts the writer holds for a column; "(no data)" for a value without data.
std::vector<std::string> valuesOf(const NasReaderIF& writer, const wchar_t* column) {
  std::vector<std::string> result;
  auto found = writer.values.find(column);
  if (found == writer.values.end()) return result;
  for (const auto& buffer : found->second) result.push_back(buffer.empty() ? "(no data)" : buffer.c_str());
  return result;
}

TEST(Trigger, SetAttributesKeepsLocalNamesAndLastParts) {
  Trigger trigger;
  AttributeList first{{L"xlink:href", L"urn:adv:oid:DENW18AL0000abcd"},
                      {L"gml:id", L"DENW18AL0000abcdEFGH"},
                      {L"srsName", L"urn:adv:crs:ETRS89_UTM32"},
                      {L"uom", L"m2"}};
  trigger.setAttributes(&first.list);
  EXPECT_EQ(trigger.attributes,
            (std::map<qorString, qorString>{{L"href", L"DENW18AL0000abcd"},
                                            {L"id", L"DENW18AL0000abcdEFGH"},
                                            {L"srsName", L"ETRS89_UTM32"},
                                            {L"uom", L"m2"}}));
  // The next element at the same path carries no reference: none is left over.
  AttributeList second{{L"ID", L"DENW18AL0000wxyz12345"}};
  trigger.setAttributes(&second.list);
  // An id is kept whole: the writer refuses one longer than an identifier.
  EXPECT_EQ(trigger.attributes, (std::map<qorString, qorString>{{L"ID", L"DENW18AL0000wxyz12345"}}));
}

TEST(Trigger, PathsCompareWithoutCaseAndWithWildcardsOnRequest) {
  Trigger trigger;
  trigger.setPath(names({L"ax_flurstueck", L"lage"}));
  struct Case {
    qorArray<qorString> other;
    bool same;
    bool wildcards;
  } cases[] = {
      {names({L"AX_Flurstueck", L"Lage"}), true, true},
      {names({L"*", L"lage"}), false, true},
      {names({L"ax_flurstueck"}), false, false},
      {names({L"ax_flurstueck", L"position"}), false, false},
  };
  for (const Case& c : cases) {
    Trigger other;
    other.setPath(c.other);
    EXPECT_EQ(trigger.matchesPath(c.other), c.same) << wide(c.other[0]);
    EXPECT_EQ(trigger.samePath(other), c.same) << wide(c.other[0]);
    EXPECT_EQ(trigger.matchesWithWildcards(other), c.wildcards) << wide(c.other[0]);
  }
  trigger.setPathElement(0, L"*");
  trigger.setPathElement(2, L"ignored");
  trigger.appendPath(names({L"x"}));
  EXPECT_TRUE(trigger.matchesPath(names({L"*", L"lage", L"x"})));
}

class TriggerRun : public qortest::SQLiteTest {
 protected:
  void SetUp() override {
    SQLiteTest::SetUp();
    writer.setConnection(new ConnectionSQLite(true, path("cadastre.sqlite")));
    ASSERT_NE(writer.metaData, nullptr);
    trigger = Trigger(&writer, &parser);
  }
  CmdWkb* addWkb(const wchar_t* gml, const wchar_t* crsColumn, const wchar_t* defaultCrs) {
    auto* wkb = new CmdWkb(L"a.ndt", AttributeList{{L"col", L"geom"}, {L"crs_col", crsColumn}}.list);
    wkb->gmlText = gml;
    wkb->defaultCrs = defaultCrs;
    trigger.commands.Add(wkb);
    return wkb;
  }
  NasReaderSQLite writer{nullptr};
  GMLParser parser;
  Trigger trigger;
};

// The value of a WRITE: the constant, else the attribute when the element
// carried it, else the element's cleaned text.
TEST_F(TriggerRun, WriteTakesConstantAttributeOrText) {
  struct Case {
    const wchar_t* constant;
    const wchar_t* attribute;
    const char* value;
  } cases[] = {
      {L"fest", L"uom", "fest"},
      {L"", L"uom", "m2"},
      {L"", L"fehlt", "12 345 m"},
      {L"", L"", "12 345 m"},
  };
  for (const Case& c : cases) {
    writer.resetRecord();
    AbstractCmd::deleteCmds(trigger.commands);
    trigger.commands.Add(
        new CmdWrite(L"a.ndt", AttributeList{{L"col", L"Wert"}, {L"const", c.constant}, {L"attr", c.attribute}}.list));
    trigger.commands.Add(new CmdWrite(L"a.ndt", AttributeList{{L"col", L"  "}}.list));
    AttributeList attributes{{L"uom", L"m2"}};
    trigger.setAttributes(&attributes.list);
    trigger.text = L"  12\r\n  345\t\tm  ";
    EXPECT_TRUE(trigger.doExec(false, 0, 0, 0, 0));
    EXPECT_EQ(valuesOf(writer, L"wert"), std::vector<std::string>{c.value});
    EXPECT_EQ(writer.values.size(), 1u) << "a WRITE without column writes nothing";
  }
  EXPECT_EQ(wide(trigger.text), L"  12\r\n  345\t\tm  ") << "the text itself stays";
}

TEST_F(TriggerRun, CreatetableDefinesTheTable) {
  auto* create = new CmdCreatetable(L"a.ndt", AttributeList{{L"name", L"AX_Flurstueck"}}.list);
  create->children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"gmlid"}, {L"type", L"varchar"}, {L"key", L"true"}}.list));
  create->children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"tags"}, {L"type", L"varchar array"}}.list));
  trigger.commands.Add(create);
  EXPECT_TRUE(trigger.doExec(false, 0, 0, 0, 0));
  EXPECT_EQ(wide(writer.tableName), L"AX_Flurstueck");
  ASSERT_EQ(writer.columns.size(), 2u);
  EXPECT_TRUE(writer.columns[L"tags"].isArray);
  EXPECT_TRUE(writer.connection->tableExists(L"ax_flurstueck"));
  EXPECT_TRUE(writer.metaData->isArrayColumn(writer.connection, L"AX_Flurstueck", L"tags", L"TEXT"));
}

// Every object defines its table again: a column the mapping gained since the
// last object, and a copied trigger with columns of its own, define what the
// table's columns are now.
TEST_F(TriggerRun, CreatetableDefinesTheColumnsItHoldsAtEachRun) {
  auto* create = new CmdCreatetable(L"a.ndt", AttributeList{{L"name", L"AX_Flurstueck"}}.list);
  create->children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"gmlid"}, {L"type", L"varchar"}}.list));
  trigger.commands.Add(create);
  auto columnNames = [this] {
    std::vector<std::wstring> names;
    for (const auto& [name, info] : writer.columns) names.push_back(wide(name));
    return names;
  };
  for (int run = 0; run < 2; ++run) {
    writer.resetRecord();
    EXPECT_TRUE(trigger.doExec(false, 0, 0, 0, 0));
    EXPECT_EQ(columnNames(), std::vector<std::wstring>{L"gmlid"}) << "run " << run;
  }
  create->children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"flaeche"}, {L"type", L"integer"}}.list));
  writer.resetRecord();
  EXPECT_TRUE(trigger.doExec(false, 0, 0, 0, 0));
  EXPECT_EQ(columnNames(), (std::vector<std::wstring>{L"flaeche", L"gmlid"}));

  Trigger copy(trigger);
  auto* copied = dynamic_cast<CmdCreatetable*>(copy.commands[0]);
  ASSERT_NE(copied, nullptr);
  copied->children.Add(new CmdCol(L"a.ndt", AttributeList{{L"name", L"lage"}, {L"type", L"varchar"}}.list));
  writer.resetRecord();
  EXPECT_TRUE(copy.doExec(false, 0, 0, 0, 0));
  EXPECT_EQ(columnNames(), (std::vector<std::wstring>{L"flaeche", L"gmlid", L"lage"}));
  writer.resetRecord();
  EXPECT_TRUE(trigger.doExec(false, 0, 0, 0, 0));
  EXPECT_EQ(columnNames(), (std::vector<std::wstring>{L"flaeche", L"gmlid"})) << "the original keeps its own columns";
}

// The geometry as WKB, its coordinate system's last part, or the file's
// default; without any the message, and the WKB all the same.
TEST_F(TriggerRun, WkbWritesGeometryAndCoordinateSystem) {
  const wchar_t* urnPoint = L"<gml:Point srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:pos>1 2</gml:pos></gml:Point>";
  const wchar_t* plainPoint = L"<gml:Point><gml:pos>1 2</gml:pos></gml:Point>";
  struct Case {
    const char* what;
    const wchar_t* gml;
    const wchar_t* crsColumn;
    const wchar_t* defaultCrs;
    std::vector<std::string> crs;
    std::vector<std::wstring> messages;
  } cases[] = {
      {"srsName as URN", urnPoint, L"crs", L"", {"ETRS89_UTM32"}, {}},
      {"the file's default", plainPoint, L"crs", L" adv:DE_DHDN_3GK2 ", {"DE_DHDN_3GK2"}, {}},
      {"no CRS column", urnPoint, L"", L"", {}, {}},
      {"no CRS at all", plainPoint, L"crs", L"", {}, {L"NAS::Trigger::doExec: CmdWkb: kein CRS gesetzt!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writer.resetRecord();
    AbstractCmd::deleteCmds(trigger.commands);
    addWkb(c.gml, c.crsColumn, c.defaultCrs);
    gmltest::takeMessages();
    EXPECT_TRUE(trigger.doExec(false, 0, 0, 0, 0));
    EXPECT_EQ(gmltest::takeMessages(), c.messages);
    ASSERT_EQ(writer.values[L"geom"].size(), 1u);
    EXPECT_EQ(writer.values[L"geom"][0].size(), 21u) << "the WKB of a point";
    EXPECT_EQ(valuesOf(writer, L"crs"), c.crs);
    EXPECT_FALSE(writer.hasValue(L"geomgis")) << "a writer without owner collects no PostGIS twin";
  }
}

// A geometry that its constructor found faulty has no WKB: the column gets a
// value without data, and the record is dropped with a message.
TEST_F(TriggerRun, AFaultyGeometryGivesNoDataAndDropsTheRecord) {
  addWkb(L"<gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>0 0 1 0 1 1 0 1</gml:posList>"
         L"</gml:LinearRing></gml:exterior></gml:Polygon>",
         L"crs", L"ETRS89_UTM32");
  writer.defineTable(L"AX_Flurstueck", [] {
    qorArray<qorArray<qorString>> rows;
    rows.Add(names({L"gmlid", L"varchar"})).Add(names({L"geom", L"blob"}));
    return rows;
  }());
  writer.addValue(L"gmlid", "DENW0001", 0);
  EXPECT_TRUE(trigger.doExec(false, 0, 0, 0, 0));
  EXPECT_EQ(valuesOf(writer, L"geom"), std::vector<std::string>{"(no data)"});
  qortest::MessageLog log;
  writer.insertDS();
  EXPECT_EQ(writer.sqlQueue.GetCount(), 0);
  EXPECT_EQ(log.messages, std::vector<std::wstring>{
                              L"NAS::NasReaderSQLite::insertDS: Datensatz DENW0001 in AX_Flurstueck ohne Geometrie "
                              L"verworfen"});
}

// The box must touch the envelope within 1e-8; an inverted envelope runs
// nothing; four zeros test nothing.
TEST_F(TriggerRun, EnvelopeTestHasItsTolerance) {
  addWkb(L"<gml:Point><gml:pos>10 20</gml:pos></gml:Point>", L"", L"ETRS89_UTM32");
  struct Case {
    double x1, y1, x2, y2;
    bool result;
    bool written;
  } cases[] = {
      {0, 0, 0, 0, true, true},
      {0, 0, 10 - 1e-9, 30, true, true},
      {0, 0, 10 - 1e-6, 30, false, true},
      {10.5, 0, 20, 30, false, true},
      {0, 21, 20, 30, false, true},
      {20, 0, 0, 30, false, false},
      {0, 30, 20, 0, false, false},
  };
  for (const Case& c : cases) {
    writer.resetRecord();
    EXPECT_EQ(trigger.execWithEnvelope(c.x1, c.y1, c.x2, c.y2), c.result) << c.x1 << " " << c.y1 << " " << c.x2;
    EXPECT_EQ(writer.hasValue(L"geom"), c.written) << c.x1 << " " << c.y1 << " " << c.x2;
  }
  Trigger idle;
  EXPECT_TRUE(idle.doExec(true, 20, 20, 0, 0)) << "no writer, no commands";
}

TEST_F(TriggerRun, CopiesOwnTheirCommandsAndDescribeThemselves) {
  trigger.setPath(names({L"ax_flurstueck", L"lage"}));
  trigger.commands.Add(new CmdWrite(L"a.ndt", AttributeList{{L"col", L"lage"}, {L"attr", L"href"}}.list));
  AttributeList attributes{{L"xlink:href", L"urn:x:DENW1"}, {L"nr", L"7"}};
  trigger.setAttributes(&attributes.list);
  Trigger copy(trigger);
  AbstractCmd::deleteCmds(trigger.commands);
  ASSERT_EQ(copy.commands.GetCount(), 1);
  EXPECT_EQ(copy.writer, &writer);
  EXPECT_EQ(wide(copy.describe()),
            L"[ Trigger : ax_flurstueck, lage\r\n[ CmdWrite: Attr=href / Col=lage / CONST= ]\r\n\r\nAttributliste:\r\n"
            L"href=DENW1, nr=7]");
  trigger = copy;
  EXPECT_EQ(trigger.commands.GetCount(), 1);
  EXPECT_NE(trigger.commands[0], copy.commands[0]);
}

TEST(TriggerNode, FindsTablesAndCommandsOfItsTriggers) {
  TriggerNode node;
  node.name = L"ax_flurstueck";
  node.fileName = L"/ndt/ax_flurstueck.ndt";
  auto addTrigger = [&](std::initializer_list<const wchar_t*> entries, AbstractCmd* command) {
    auto* trigger = new Trigger();
    trigger->setPath(names(entries));
    if (command) trigger->commands.Add(command);
    node.triggers.Add(trigger);
  };
  addTrigger({L"ax_flurstueck"}, new CmdCreatetable(L"a.ndt", AttributeList{{L"name", L"first"}}.list));
  addTrigger({L"ax_flurstueck", L"lage"}, nullptr);
  addTrigger({L"ax_flurstueck", L"lage"}, new CmdWrite(L"a.ndt", AttributeList{{L"col", L"lage"}}.list));
  addTrigger({L"*"}, new CmdCreatetable(L"a.ndt", AttributeList{{L"name", L"second"}}.list));

  ASSERT_NE(node.createTableCommand(), nullptr);
  EXPECT_EQ(wide(node.createTableCommand()->tableName), L"second") << "the later trigger's";
  AbstractCmd* write = node.firstCommandFor(names({L"AX_Flurstueck", L"Lage"}));
  ASSERT_NE(dynamic_cast<CmdWrite*>(write), nullptr) << "the first trigger with a command";
  EXPECT_EQ(node.firstCommandFor(names({L"ax_flurstueck", L"fehlt"})), nullptr);
  EXPECT_TRUE(node.hasTrigger(names({L"*"})));
  EXPECT_FALSE(node.hasTrigger(names({L"ax_gebaeude"})));

  TriggerNode copy(node);
  node.triggers[2]->commands[0]->label = L"changed";
  EXPECT_EQ(wide(copy.triggers[2]->commands[0]->label), L"");
  EXPECT_EQ(copy.triggers.GetCount(), 4);
  TriggerNode empty;
  EXPECT_EQ(empty.createTableCommand(), nullptr);
  copy = empty;
  EXPECT_EQ(copy.triggers.GetCount(), 0);

  const std::wstring text = wide(node.describe(L"key"));
  EXPECT_EQ(text.rfind(L"\nTriggerNode: key -> (", 0), 0u);
  EXPECT_NE(text.find(L") /ndt/ax_flurstueck.ndt/ax_flurstueck\n[ Trigger : ax_flurstueck\r\n"), std::wstring::npos);
  TriggerTree tree{{L"b", &empty}, {L"a", &node}};
  const std::wstring all = wide(TriggerNode::describe(tree));
  EXPECT_LT(all.find(L"TriggerNode: a"), all.find(L"TriggerNode: b"));
}

}  // namespace
