// The NDT parser and folder reader on files written here: node names, the
// errors that drop a file with their file and line, how commands group into
// triggers, which files the folder walk reads, and the include resolution.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nas/import/NasFileSupport.h"
#include "nas/import/NasReader.h"
#include "nas/import/ndt/CmdCol.h"
#include "nas/import/ndt/CmdCreatetable.h"
#include "nas/import/ndt/CmdWrite.h"
#include "nas/import/ndt/ReadNdt.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "support/TempFolder.h"

namespace {

using nastest::contains;
using nastest::takeTranscript;
using nastest::writeFile;

std::wstring wide(const std::string& text) { return win::WideFromUtf8(text); }

std::wstring pathText(const NAS::Trigger& trigger) {
  std::wstring text;
  for (const qorString& entry : trigger.path) text += (text.empty() ? L"" : L"/") + entry.GetWideText();
  return text;
}

std::wstring columnsOf(const NAS::CmdCreatetable& table) {
  std::wstring text;
  for (const NAS::AbstractCmd* column : table.children) text += (text.empty() ? L"" : L",") + column->getName().GetWideText();
  return text;
}

class ReadNdtTest : public testing::Test {
 protected:
  void SetUp() override { takeTranscript(); }

  std::unique_ptr<NAS::TriggerNode> parse(const std::string& text, const std::string& name = "m.xml") {
    const std::string path = folder.file(name);
    writeFile(path, text);
    return std::unique_ptr<NAS::TriggerNode>(reader.ndt2TriggerNode(wide(path).c_str()));
  }

  struct Tree {
    NAS::TriggerTree* tree = nullptr;
    ~Tree() { NAS::NasReader::releaseTriggerTree(&tree); }
    NAS::TriggerNode* node(const wchar_t* name) const {
      auto found = tree->find(name);
      return found == tree->end() ? nullptr : found->second;
    }
  };

  qortest::TempFolder folder;
  NAS::ReadNdt reader{nullptr};
};

TEST_F(ReadNdtTest, ErrorsNameTheFileAndLineAndDropTheFile) {
  struct Case {
    const char* text;
    const wchar_t* message;
  } cases[] = {
      {"<NDT><nas:A>\n<CREATETABLE name=\"t\"><COL name=\"a\"/></CREATETABLE>\n<WKB col=\"g\"/></nas:A></NDT>",
       L"ERR: 6 in %s in line 3: [ Unbekannter COL-name in WKB-CMD: wkb ]"},
      {"<nas:A>\n<WRITE col=\"a\"/>\n<CREATETABLE name=\"t\"><COL name=\"a\"/></CREATETABLE></nas:A>",
       L"ERR: 8 in %s in line 2: [ Unbekannter COL-name in WRITE-CMD: write ]"},
      {"<nas:A><CREATETABLE name=\"t\">\n<COL name=\"a\"/>\n<COL name=\"A\"/></CREATETABLE></nas:A>",
       L"ERR: 10 in %s in line 3: [ Doppelter COL-Name in CREATETABLE: col ]"},
      {"<nas:A><CREATETABLE name=\"t\"><COL name=\"a\"/></CREATETABLE>\n<COL name=\"b\"/></nas:A>",
       L"ERR: 11 in %s in line 2: [ COL-CMD nicht in CREATTABLE: col ]"},
      {"<TRIGGER name=\"x\" other=\"y\"/>", L"ERR: 11 in %s in line 1: [ Unbekanntes ATTRIBUTE in 'TRIGGER' ]"},
      {"<TRIGGER/>", L"ERR: 11 in %s in line 1: [ Unbekanntes ATTRIBUTE in 'TRIGGER' ]"},
      {"<nas:A>\n\n<gml:Point/></nas:A>", L"ERR: 11 in %s in line 3: [ Undefinierter Prefix im START-Tag: point ]"},
      {"<nas:A><x:B></x:B></nas:A>", L"ERR: 11 in %s in line 1: [ Undefinierter Prefix im START-Tag: b ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = folder.file("bad.xml");
    EXPECT_EQ(parse(c.text, "bad.xml"), nullptr);
    qorString expected;
    expected.Format(c.message, wide(path).c_str());
    const std::wstring printed = takeTranscript();
    EXPECT_TRUE(contains(printed, expected.GetWideText())) << std::string(win::Utf8FromWide(printed));
    EXPECT_TRUE(contains(printed, L"NAS::ReadNdt::ndt2TriggerNode: Error while parsing NDT"));
  }
}

// An end tag with another prefix cannot be reached through a well-formed file
// (its start tag fails first), so the handler is driven directly.
TEST_F(ReadNdtTest, EndTagWithForeignPrefixIsError13) {
  NAS::ReadNdt::NdtHandler handler(&reader, L"f.xml");
  EXPECT_ANY_THROW(handler.endElement(L"Point", L"gml:Point"));
  EXPECT_TRUE(contains(takeTranscript(), L"ERR: 13 in f.xml in line 0: [ Undefinierter Prefix im END-Tag: Point ]"));
}

TEST_F(ReadNdtTest, MalformedXmlDropsTheFileWhole) {
  EXPECT_EQ(parse("<NDT><nas:A><CREATETABLE name=\"t\"><COL name=\"a\"/></CREATETABLE>"), nullptr);
  const std::wstring printed = takeTranscript();
  EXPECT_TRUE(contains(printed, L"Premature EOF")) << std::string(win::Utf8FromWide(printed));
  EXPECT_TRUE(contains(printed, L"Error while parsing NDT"));
}

TEST_F(ReadNdtTest, NodeNames) {
  struct Case {
    const char* text;
    const wchar_t* name;
    bool isNdt;
    bool isTrigger;
  } cases[] = {
      {"<nas:AX_Flurstueck/>", L"ax_flurstueck", false, false},
      {"<NDT><NAS:AX_Gebaeude/></NDT>", L"ax_gebaeude", true, false},
      {"<root><nas:A/><nas:B/></root>", L"b", false, false},
      {"<TRIGGER NAME=\" Gemeinsam_Lage \"/>", L"gemeinsam_lage", false, true},
      {"<NDT><TRIGGER name=\"x\"/></NDT>", L"x", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto node = parse(c.text);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name.GetWideText(), c.name);
    EXPECT_EQ(node->isNdt, c.isNdt);
    EXPECT_EQ(node->isTrigger, c.isTrigger);
  }
}

TEST_F(ReadNdtTest, CommandsGroupIntoTriggersByPath) {
  auto node = parse(R"(<NDT><nas:A>
      <CREATETABLE name="t"><COL name="gmlid"/><COL name="a"/><COL name="b"/><COL name="g"/><COL name="c"/></CREATETABLE>
      <WRITE col="GMLID" attr="id"/>
      <nas:p><Write col="a"/><WRITE col="b" attr="x"/><WKB col="g"/></nas:p>
      <nas:q><WRITE col="a"/><nas:r><WRITE col="c"/></nas:r></nas:q>
      <INCLUDE trigger="other"/>
    </nas:A></NDT>)");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->triggers.GetCount(), 4);
  // The object's own commands are one trigger: CREATETABLE, WRITE and INCLUDE.
  EXPECT_EQ(pathText(*node->triggers[0]), L"a");
  EXPECT_EQ(node->triggers[0]->commands.GetCount(), 3);
  // Several commands in one element join its trigger, the path unchanged.
  EXPECT_EQ(pathText(*node->triggers[1]), L"a/p");
  EXPECT_EQ(node->triggers[1]->commands.GetCount(), 3);
  // A command of a nested element starts a trigger of its own.
  EXPECT_EQ(pathText(*node->triggers[2]), L"a/q");
  EXPECT_EQ(pathText(*node->triggers[3]), L"a/q/r");
  auto* create = dynamic_cast<NAS::CmdCreatetable*>(node->triggers[0]->commands[0]);
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(columnsOf(*create), L"gmlid,a,b,g,c");
}

TEST_F(ReadNdtTest, IncludeOutsideNdtIsIgnoredAndLooseCommandsJoinTheNextElement) {
  auto node = parse(R"(<nas:A><CREATETABLE name="t"><COL name="a"/></CREATETABLE><INCLUDE trigger="x"/></nas:A>)");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->triggers.GetCount(), 1);
  EXPECT_EQ(node->triggers[0]->commands.GetCount(), 1);

  // A command before every NAS element has no path yet: the commands of the
  // next element join it.
  node = parse(R"(<root><CREATETABLE name="t"><COL name="a"/></CREATETABLE>
      <nas:A><nas:p><WRITE col="a"/></nas:p></nas:A></root>)");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->triggers.GetCount(), 1);
  EXPECT_EQ(pathText(*node->triggers[0]), L"a/p");
  EXPECT_EQ(node->triggers[0]->commands.GetCount(), 2);
}

TEST_F(ReadNdtTest, MissingRootFolder) {
  EXPECT_EQ(reader.readNdts(L""), nullptr);
  EXPECT_EQ(reader.readNdts(wide(folder.file("none")).c_str()), nullptr);
  EXPECT_TRUE(contains(takeTranscript(), L"NAS::ReadNdt::readNdts: NDT-root directory doesn't exist"));
  EXPECT_FALSE(reader.loaded);
}

TEST_F(ReadNdtTest, FolderWalkReadsMappingFilesByNameAndAttributes) {
  struct File {
    const char* name;
    bool read;
  } files[] = {
      {"A.XML", true},         {"b.ndt", true},  {"c.trg", true},   {"d.txt", false},
      {"axml", true},          {"xml_table.xml", false}, {"sub/deeper/e.xml", true},
  };
  for (const File& f : files) {
    std::string node = f.name;
    node = node.substr(node.find_last_of('/') + 1);
    for (char& c : node)
      if (c == '.') c = '_';
    writeFile(folder.file(f.name), "<TRIGGER name=\"" + node + "\"/>");
  }
  writeFile(folder.file("hidden.xml"), "<TRIGGER name=\"hidden\"/>");
  ASSERT_TRUE(win::SetFileAttributesW(wide(folder.file("hidden.xml")).c_str(), win::FILE_ATTRIBUTE_HIDDEN));
  writeFile(folder.file("locked.xml"), "<TRIGGER name=\"locked\"/>");
  ASSERT_TRUE(win::SetFileAttributesW(wide(folder.file("locked.xml")).c_str(), win::FILE_ATTRIBUTE_READONLY));
  writeFile(folder.file("first/same.xml"), "<TRIGGER name=\"Same\"/>");
  writeFile(folder.file("first/SAME2.xml"), "<TRIGGER name=\"sAME\"/>");

  Tree read{reader.readNdts(wide(folder.path()).c_str())};
  ASSERT_NE(read.tree, nullptr);
  EXPECT_TRUE(reader.loaded);
  for (const File& f : files) {
    std::string node = f.name;
    node = node.substr(node.find_last_of('/') + 1);
    for (char& c : node)
      if (c == '.') c = '_';
    std::wstring key = wide(node);
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_EQ(read.node(key.c_str()) != nullptr, f.read) << f.name;
  }
  EXPECT_EQ(read.node(L"hidden"), nullptr);
  EXPECT_NE(read.node(L"locked"), nullptr);
  EXPECT_NE(read.node(L"same"), nullptr);
  EXPECT_EQ(read.tree->size(), 7u);
}

TEST_F(ReadNdtTest, ClassIncludesSharedFile) {
  writeFile(folder.file("shared.xml"), R"(<NDT><TRIGGER name="Lage">
      <CREATETABLE name="ignored"><COL name="lage" type="varchar array"/><COL name="ZAE" type="integer"/></CREATETABLE>
      <nas:lage><WRITE col="lage" attr="href"/></nas:lage>
      <nas:zaehler><WRITE col="zae"/></nas:zaehler>
    </TRIGGER></NDT>)");
  writeFile(folder.file("class.xml"), R"(<NDT><nas:AX_F>
      <CREATETABLE name="f"><COL name="gmlid"/><COL name="zae" type="varchar"/></CREATETABLE>
      <INCLUDE trigger="LAGE"/><INCLUDE trigger="unknown"/>
      <nas:zaehler><WRITE col="zae"/></nas:zaehler>
    </nas:AX_F></NDT>)");
  Tree read{reader.readNdts(wide(folder.path()).c_str())};
  ASSERT_NE(read.tree, nullptr);
  NAS::TriggerNode* node = read.node(L"ax_f");
  ASSERT_NE(node, nullptr);
  NAS::CmdCreatetable* table = node->createTableCommand();
  ASSERT_NE(table, nullptr);
  // Missing columns are appended; one the table has keeps its own type.
  EXPECT_EQ(columnsOf(*table), L"gmlid,zae,lage");
  EXPECT_EQ(table->getColType(L"zae").GetWideText(), L"varchar");
  std::wstring paths;
  for (const NAS::Trigger* trigger : node->triggers) paths += pathText(*trigger) + L" ";
  // Both deeper triggers come over with the class name first, also the one
  // the class maps itself ("*" is not the class name to the exact comparison).
  EXPECT_EQ(paths, L"ax_f ax_f/zaehler ax_f/lage ax_f/zaehler ");
}

TEST_F(ReadNdtTest, SharedFileKeepsItsOwnPathsAndTopLevelTriggersComeOnce) {
  writeFile(folder.file("base.xml"), R"(<NDT><TRIGGER name="base">
      <CREATETABLE name="b"><COL name="x"/><COL name="y"/><COL name="k"/></CREATETABLE>
      <WRITE col="k" const="1"/><WRITE col="y" attr="a"/>
      <nas:p><WRITE col="x"/></nas:p>
      <nas:q><WRITE col="y"/></nas:q>
    </TRIGGER></NDT>)");
  writeFile(folder.file("top.xml"), R"(<NDT><TRIGGER name="top">
      <CREATETABLE name="t"><COL name="x"/></CREATETABLE>
      <INCLUDE trigger="base"/><INCLUDE trigger="top"/>
      <nas:p><WRITE col="x" attr="z"/></nas:p>
    </TRIGGER></NDT>)");
  writeFile(folder.file("bare.xml"), R"(<NDT><nas:AX_Bare><INCLUDE trigger="base"/></nas:AX_Bare></NDT>)");
  Tree read{reader.readNdts(wide(folder.path()).c_str())};
  ASSERT_NE(read.tree, nullptr);
  EXPECT_TRUE(contains(takeTranscript(), L"NAS::ReadNdt::resolveIncludes: INCLUDE von " + wide(folder.file("top.xml")) +
                                             L" wird übergangen (Zyklus)"));

  NAS::TriggerNode* top = read.node(L"top");
  ASSERT_NE(top, nullptr);
  std::wstring paths;
  for (const NAS::Trigger* trigger : top->triggers) paths += pathText(*trigger) + L" ";
  // "*/p" is its own; the top-level trigger of base comes once, its WRITEs
  // without the CREATETABLE, whose missing columns joined top's table.
  EXPECT_EQ(paths, L"* */p top top/q ");
  ASSERT_EQ(top->triggers[2]->commands.GetCount(), 2);
  EXPECT_NE(dynamic_cast<NAS::CmdWrite*>(top->triggers[2]->commands[0]), nullptr);
  EXPECT_EQ(columnsOf(*top->createTableCommand()), L"x,y,k");

  NAS::TriggerNode* bare = read.node(L"ax_bare");
  ASSERT_NE(bare, nullptr);
  // Without a table of its own the included columns have nowhere to go.
  EXPECT_EQ(bare->createTableCommand(), nullptr);
  paths.clear();
  for (const NAS::Trigger* trigger : bare->triggers) paths += pathText(*trigger) + L" ";
  EXPECT_EQ(paths, L"ax_bare ax_bare ax_bare/p ax_bare/q ");
}

}  // namespace
