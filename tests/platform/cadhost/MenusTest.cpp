// cadhost's menu directives: right-click menus of the sample context, menu
// groups from packed and XML menu files kept from one run to the next, the
// menu bar, the ribbon and the property palette's view.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using qortest::runProgram;

class Menus : public ::testing::Test {
 protected:
  std::string cadhost() const {
    return "QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" + CADHOST_PATH + "'";
  }
  // A drawing with one line; its handle.
  std::string drawingWithLine(const std::string& path) {
    acad::AcDbDatabase db;
    acad::AcDbBlockTable* blocks = nullptr;
    acad::AcDbObjectId spaceId, lineId;
    acad::acdbOpenObject(blocks, db.blockTableId(), acad::kForRead);
    blocks->getAt(acad::ACDB_MODEL_SPACE, spaceId);
    blocks->close();
    acad::AcDbBlockTableRecord* space = nullptr;
    acad::acdbOpenObject(space, spaceId, acad::kForWrite);
    auto* line = new acad::AcDbLine({0, 0, 0}, {1, 0, 0});
    space->appendAcDbEntity(lineId, line);
    line->close();
    space->close();
    EXPECT_EQ(db.saveAs(acad::fromUtf8(path).c_str()), acad::eOk);
    return acad::toUtf8(lineId.handle().getIntoAsciiBuffer());
  }
  static constexpr const char* kXml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<CustomizationSection>\n"
      "  <MenuGroup Name=\"%s\">\n"
      "    <MenuRoot><PopMenuRoot>\n"
      "      <PopMenu UID=\"POP1\"><Alias>POP1</Alias><Name>Kanal&amp;planung</Name>\n"
      "        <PopMenuItem><Name>Schacht</Name></PopMenuItem>\n"
      "        <PopMenuItem><PopMenu UID=\"SUB\"><Name>Untermen\xC3\xBC</Name></PopMenu></PopMenuItem>\n"
      "      </PopMenu>\n"
      "      <PopMenu UID=\"POP2\"><Name>Hilfe</Name></PopMenu>\n"
      "    </PopMenuRoot></MenuRoot>\n"
      "  </MenuGroup>\n"
      "</CustomizationSection>\n";
  std::string xml(const std::string& group) const {
    std::string text = kXml;
    text.replace(text.find("%s"), 2, group);
    return text;
  }
  qortest::TempFolder folder;
};

TEST_F(Menus, RightClickShowsTheSampleMenusAndPicksByCaption) {
  const std::string drawing = folder.file("plan.dwg");
  const std::string line = drawingWithLine(drawing);
  const std::string script = "open \"" + drawing +
                             "\"\ncontextmenus sample on\nrightclick\nmenupick qor-Beispiel \"Haltung erzeugen\"\n"
                             "select " + line + "\nrightclick\nmenupick qor-Beispiel \"Linie bearbeiten\"\n"
                             "contextmenus sample off\nrightclick\n";
  const auto result = runProgram(cadhost(), script);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "\nqor-Beispiel >\n  Schacht erzeugen\n  ----\n  Haltung erzeugen"
            "\nsample onCommand 10002"
            "\nqor-Beispiel >\n  Linie bearbeiten\n  ----\n  Linie l\xC3\xB6schen"
            "\nsample onCommand 20000"
            "\nrightclick: no menu\n");
  const auto wrong = runProgram(cadhost(), "contextmenus sample on\nmenupick qor-Beispiel Fehlt\n");
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_NE(wrong.errors.find("no item of the shown menus"), std::string::npos) << wrong.errors;
}

TEST_F(Menus, GroupsFromPackedAndXmlFilesStayLoadedIntoTheNextRun) {
  const std::string cui = folder.file("qorMod03.cui"), cuix = folder.file("qorHost.cuix");
  std::ofstream(cui) << xml("qorMod03");
  const std::string packer = folder.file("pack.py"), source = folder.file("host.xml");
  std::ofstream(packer) << "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                           "z.writestr('RibbonRoot.cui', '<x/>')\n"
                           "z.writestr('MenuGroup.cui', open(sys.argv[2], 'rb').read())\nz.close()\n";
  std::ofstream(source) << xml("QORHOST");
  ASSERT_EQ(runProgram("/usr/bin/python3 '" + packer + "' '" + cuix + "' '" + source + "'").exitCode, 0);

  const auto first = runProgram(cadhost(), "menugroup load \"" + cuix + "\"\nmenugroup load \"" + cui +
                                               "\"\nmenugroup load \"" + cui + "\"\n"
                                               "menucmd P99=+qorhost.Hilfe\nmenucmd P1=+QORMOD03.Kanal&planung\n"
                                               "menucmd P1=+QORHOST.Fehlt\nmenucmd Gqormod03.Hilfe=-\nmenubar\n");
  EXPECT_EQ(first.exitCode, 0) << first.errors;
  EXPECT_EQ(first.output,
            "\nmenugroup QORHOST: Kanal&planung, Hilfe"
            "\nmenugroup qorMod03: Kanal&planung, Hilfe"
            "\nmenugroup: not loaded (E_FAIL: menu group qorMod03 is loaded already)"
            "\nmenucmd RTNORM\nmenucmd RTNORM\nmenucmd RTERROR\nmenucmd RTERROR"
            "\nmenubar 1 qorMod03.Kanal&planung\nmenubar 2 QORHOST.Hilfe\n")
      << "the name inside the packed file, its XML's pop-ups, a group once";
  const auto second = runProgram(cadhost(), "menubar\nmenugroup unload QORHOST\nmenubar\n");
  EXPECT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_EQ(second.output,
            "\nmenubar 1 qorMod03.Kanal&planung\nmenubar 2 QORHOST.Hilfe\nmenubar 1 qorMod03.Kanal&planung\n")
      << "the store carried the groups and the bar into the next run";
  const auto third = runProgram(cadhost(), "menubar\n");
  EXPECT_EQ(third.output, "\nmenubar 1 qorMod03.Kanal&planung\n");
}

// A kept group's file that became a folder or a FIFO since: the next start
// neither ends on an exception nor waits.
TEST_F(Menus, AStartSkipsKeptGroupsWhoseFileCannotBeReadAnyMore) {
  const struct {
    const char* kind;
    void (*replace)(const std::string& path);
  } cases[] = {
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string cui = folder.file(std::string(c.kind) + ".cui");
    std::ofstream(cui) << xml("QORKEPT");
    const auto first = runProgram(cadhost(), "menugroup load \"" + cui + "\"\nmenucmd P1=+QORKEPT.Hilfe\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    std::filesystem::remove(cui);
    c.replace(cui);
    // A guard, not a measure: the start must not wait on the FIFO.
    const auto next = runProgram(
        "QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' timeout 20 '" + CADHOST_PATH + "'", "menubar\n");
    EXPECT_EQ(next.exitCode, 0) << next.errors;
    EXPECT_EQ(next.output, "\nmenubar: empty\n");
    std::filesystem::remove(cui);
  }
}

TEST_F(Menus, RibbonElementsAndTheMenuBarAreListed) {
  const auto result = runProgram(cadhost(), "ribbon\nribbon add Kanalplanung\nribbon add Leitungsplanung\n"
                                            "ribbon add kanalplanung\nribbon\nmenubar\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output,
            "\nribbon lock 0\nribbon Kanalplanung active\nribbon Leitungsplanung\nribbon lock 0\nmenubar: empty\n");
  EXPECT_NE(runProgram(cadhost(), "ribbon add\n").exitCode, 0);
}

}  // namespace

namespace {

TEST_F(Menus, PropertiesShowTheSelectedEntity) {
  const std::string drawing = folder.file("plan.dwg");
  const std::string line = drawingWithLine(drawing);
  const auto result = qortest::runProgram(cadhost(), "open \"" + drawing + "\"\nproperties\nselect " + line +
                                                         "\nproperties\nproperties set qor-Rang 3\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "\nproperties: nothing selected\nproperties AcDbLine " + line +
                               "\nproperties set E_INVALIDARG\n")
      << "without the kernel no property is registered";
}

}  // namespace
