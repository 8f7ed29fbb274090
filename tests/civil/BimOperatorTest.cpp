// The IFC export as the operator runs it in cadhost: tests/data/civil/bim.dwg
// is the BIM drawing built here, bim.scr exports it through the host's
// command, and IFC++ reads the file. The host command's end, whether it
// ended, was cancelled or failed, takes the temporary sets away; the
// drawing saved afterwards shows none.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BimExportFixture.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"

namespace civiltest {
namespace {

using Lines = std::vector<std::string>;

class BimOperator : public BimExport {
 protected:
  // cadhost with a registry of the test's own, run from the repository's root;
  // a script's output folder (QOR_OUT) is the test's, never the tree.
  qortest::ProgramResult cadhost(const std::string& arguments, const std::string& script = {}) {
    return qortest::runProgram("cd '" + std::string(QOR_SOURCE_DIR) + "' && QOR_REGISTRY_FILE='" +
                                   files.file("registry.txt") + "' QOR_OUT='" + files.path() + "/' '" +
                                   binProgram("cadhost") + "' " + arguments,
                               script);
  }
  static std::string tree() {
    return (std::filesystem::path(binProgram("cadhost")).parent_path().parent_path() / "tree").string();
  }
  static std::string start(const std::string& drawing) {
    // Only the whole drawing's export is offered unless a case asks for more.
    return "civil on\ncivil exports\nnew\nload " + tree() + "/C3D/qorApp/qor_64.arx\nqorStart\nopen " + drawing +
           "\n";
  }
  // The property sets and definition attributes left in a saved drawing.
  static int leftOver(const std::string& file) {
    acad::AcDbDatabase saved(false);
    EXPECT_EQ(saved.readDwgFile(win::WideFromUtf8(file).c_str()), acad::eOk);
    int count = 0;
    acad::AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(blocks, saved.blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId space;
    blocks->getAt(acad::ACDB_MODEL_SPACE, space);
    blocks->close();
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, space, acad::kForRead), acad::eOk);
    std::vector<acad::AcDbObjectId> ids;
    for (auto it = model->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
    model->close();
    for (acad::AcDbObjectId id : ids) count += static_cast<int>(civil::propertySetsOf(id).size());
    return count;
  }
  static int psets(const std::string& dump) {
    int count = 0;
    for (const std::string& line : lines(dump)) count += line == "pset qorMod03-Haltung";
    return count;
  }
};

TEST_F(BimOperator, FixtureDrawingIsTheBimDrawing) {
  const std::string built = files.file("bim.dwg");
  ASSERT_EQ(db->saveAs(win::WideFromUtf8(built).c_str()), acad::eOk);
  // QOR_WRITE_BIM=<path> writes the fixture anew.
  if (const char* target = std::getenv("QOR_WRITE_BIM"))
    ASSERT_EQ(db->saveAs(win::WideFromUtf8(target).c_str()), acad::eOk);
  for (const std::string& drawing : {built, std::string(QOR_SOURCE_DIR) + "/tests/data/civil/bim.dwg"}) {
    const std::string ifc = files.file("fixture.ifc");
    const qortest::ProgramResult run = cadhost("", start("\"" + drawing + "\"") + "answer IFC4\nanswer " + ifc +
                                                       "\nqorIFCExport\nexpect \"BIM-Export abgeschlossen.\"\n");
    EXPECT_EQ(run.exitCode, 0) << drawing << run.errors << run.output;
    const qortest::ProgramResult read = ifcdump(ifc);
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    EXPECT_EQ(psets(read.output), 2) << drawing << "\n" << read.output;
    for (const char* line : {"qorMod03-Haltung|Bauelement|Haltung|IfcLabel", "qorMod03-Haltung|Name|H 1|IfcLabel",
                             "qorMod03-Haltung|Elementart|Schmutzwasser|IfcLabel"})
      EXPECT_NE(read.output.find(line), std::string::npos) << line << "\n" << read.output;
  }
}

TEST_F(BimOperator, OperatorScriptRuns) {
  const qortest::ProgramResult run = cadhost("tests/data/civil/bim.scr");
  EXPECT_EQ(run.exitCode, 0) << run.errors << run.output;
  EXPECT_EQ(psets(ifcdump(files.file("bim.ifc")).output), 2);
}

// However the host command ends, the sets are gone after it; only a written
// file is reported done, a failed write ends with the host's notice.
TEST_F(BimOperator, EveryEndOfTheHostCommandCleansUp) {
  const std::string drawing = std::string(QOR_SOURCE_DIR) + "/tests/data/civil/bim.dwg";
  const std::string ifc = files.file("ende.ifc"), xml = files.file("ende.xml");
  const struct {
    const char* what;
    std::string commands;  // before qorIFCExport
    const char* file;      // written, or null
    const char* schema;    // in the IFC file's header
    const char* last;      // the end's last notice
  } cases[] = {
      {"ended", "answer IFC2X3\nanswer " + ifc + "\n", "ende.ifc", "IFC2X3", "BIM-Export abgeschlossen."},
      {"cancelled at the file name", "answer IFC4\n", nullptr, nullptr, "BIM-Daten für Export bereinigen"},
      {"failed to write", "answer IFC4\nanswer " + files.file("fehlt/ende.ifc") + "\n", nullptr, nullptr,
       "Datei kann nicht geschrieben werden"},
      {"both commands, ifc-method 1 and Enter",
       "civil exports IFCINFRAEXPORTSELECTED CPIXMLEXPORT\n"
       "answer 1\nanswer " +
           ifc + "\nqorIFCExport\nanswer none\nanswer " + ifc + "\n",
       "ende.ifc", "IFC4X3", "BIM-Export abgeschlossen."},
      {"the XML export", "civil exports CPIXMLEXPORT\nanswer 2\nanswer " + xml + "\n", "ende.xml", nullptr,
       "BIM-Export abgeschlossen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(ifc);
    std::filesystem::remove(xml);
    const std::string saved = files.file("saved.dwg");
    const qortest::ProgramResult run =
        cadhost("", start("\"" + drawing + "\"") + c.commands + "qorIFCExport\nexpect \"" + c.last +
                        "\"\nsave \"" + saved + "\"\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors << run.output;
    if (std::string(c.last) != "BIM-Export abgeschlossen.")
      EXPECT_EQ(run.output.find("BIM-Export abgeschlossen."), std::string::npos) << run.output;
    EXPECT_EQ(leftOver(saved), 0);
    if (!c.file) continue;
    const std::string written = files.file(c.file);
    ASSERT_TRUE(std::filesystem::exists(written));
    std::ifstream in(written);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!c.schema) {
      EXPECT_NE(text.find("<propertyset name=\"qorMod03-Haltung\">"), std::string::npos) << text;
      continue;
    }
    const std::string header = std::string("FILE_SCHEMA(('") + c.schema + "'));";
    ASSERT_NE(text.find(header), std::string::npos) << text;
    const std::string readable = files.file("lesbar.ifc");
    std::ofstream(readable, std::ios::trunc) << readableAsIfc4(text);
    const qortest::ProgramResult read = ifcdump(readable);
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    EXPECT_EQ(psets(read.output), 2) << read.output;
  }
}

}  // namespace
}  // namespace civiltest
