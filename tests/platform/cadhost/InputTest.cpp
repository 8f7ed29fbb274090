// cadhost scripts of the editor's input: a selection prompt answered from the
// script with the pick-first set cleared by the command, a drag with its
// recorded drawing, the rejected aperture and a module's modal dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// The drawing of the selection script: three lines inside 0,0-10,10 with the
// handles 1A, 1B and 1C, and one line outside.
void writeSelectionDrawing(const std::string& path) {
  AcDbDatabase db;
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, detail::findRecord(db.blockTableId(), ACDB_MODEL_SPACE), kForWrite), eOk);
  auto append = [&](AcGePoint3d from, AcGePoint3d to) {
    auto* line = new AcDbLine(from, to);
    AcDbObjectId id;
    model->appendAcDbEntity(id, line);
    return line;
  };
  ASSERT_LE(db.handseed().value(), 0x1Au);
  // Lines appended and erased use up the handles before 1A; erased objects
  // are not saved.
  while (db.handseed().value() < 0x1A) {
    AcDbLine* filler = append({100, 100, 0}, {101, 101, 0});
    filler->erase();
    filler->close();
  }
  for (const auto& [from, to] : {std::pair<AcGePoint3d, AcGePoint3d>{{1, 1, 0}, {2, 2, 0}},
                                 {{3, 3, 0}, {8, 3, 0}},
                                 {{5, 9, 0}, {9, 5, 0}},
                                 {{20, 20, 0}, {30, 30, 0}}})
    append(from, to)->close();
  model->close();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_EQ(db.saveAs(fromUtf8(path).c_str()), eOk);
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override { writeSelectionDrawing(drawing); }
  qortest::ProgramResult run(const std::string& script) {
    return qortest::runProgram(
        "QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" + CADHOST_PATH + "'",
        std::string("load ") + INPUT_MODULE_PATH + "\nopen " + drawing + "\n" + script);
  }
  qortest::TempFolder folder;
  const std::string drawing = folder.file("acad/ssget.dwg");
};

TEST_F(Input, SelectionScriptGetsTheWindowAndClearsThePickFirstSet) {
  const auto result = run(
      "select 1A 1B\n"
      "pickfirst\n"
      "expect pick-first: 1A 1B\n"
      "TESTSSGET \"window 0,0 10,10\"\n"
      "expect 3 Objekte\n"
      "pickfirst\n"
      "expect pick-first: none\n"
      "TESTSSGET Fenster \"pick a,b\" \"crossing 6,6 40,40\"\n"
      "expect Schlüsselwort Fenster\n"
      "expect *Invalid selection*\n"
      "expect 2 Objekte\n"
      "TESTSSGET none\n"
      "expect Auswahl -5001\n"
      "TESTSSGET\n"
      "expect Auswahl -5002\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The grips of the pick-first set, one dragged; MOVE and COPY of the pick-first
// set through the host's prompts.
TEST_F(Input, GripsMoveAndCopyEditThePickFirstSet) {
  const auto result = run(
      "select 1A\n"
      "grips\n"
      "expect grips 1A: 1,1,0 1.5,1.5,0 2,2,0\n"
      "grips move 1A 2 4 4\n"
      "grips\n"
      "expect grips 1A: 1,1,0 2.5,2.5,0 4,4,0\n"
      "MOVE 0,0 1,0\n"
      "expect Specify second point:\n"
      "select 1A\n"
      "grips\n"
      "expect grips 1A: 2,1,0 3.5,2.5,0 5,4,0\n"
      "COPY 0,0 0,10\n"
      "TESTSSGET \"window 0,10 10,20\"\n"
      "expect 1 Objekte\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  const auto refused = run("grips move FFFF 0 4 4\n");
  EXPECT_NE(refused.errors.find("no object has the handle"), std::string::npos) << refused.errors;
}

TEST_F(Input, DragScriptPrintsEverySampleAndWhatWasDrawn) {
  const auto result = run(
      "TESTJIG \"move 1,1\" \"move 2,2\" \"move 2,2\" 4,4\n"
      "expect Endpunkt [Ende]:\n"
      "expect sample 1,1 status 0\nexpect update\n"
      "expect sample 2,2 status 0\nexpect update\n"
      "expect sample 2,2 status -6\n"
      "expect sample 4,4 status 0\nexpect update\n"
      "expect drag 0\n"
      "drawn\n"
      "expect drawn 1 AcDbLine 0,0,0 1,1,0\n"
      "expect drawn 2 AcDbLine 0,0,0 2,2,0\n"
      "expect drawn 3 AcDbLine 0,0,0 4,4,0\n"
      "TESTJIG \"move 1,1\" Ende\n"
      "expect drag 1\n"
      "TESTJIG none\n"
      "expect drag -1\n"
      "TESTJIG cancel\n"
      "expect drag -4\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

TEST_F(Input, RejectedApertureAndModalDialog) {
  const auto result = run(
      "TESTPICK 1.5,1.5\n"
      "expect pick 5100 2\n"
      "aperture reject on\n"
      "TESTPICK 1.5,1.5\n"
      "expect pick -5003 0\n"
      "aperture reject off\n"
      "TESTWINDOWS\n"
      "expect main enabled yes\n"
      "modal on\n"
      "TESTWINDOWS\n"
      "expect main enabled no foreground module dialog\n"
      "modal off\n"
      "TESTWINDOWS\n"
      "expect main enabled yes foreground application frame\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  for (const char* bad : {"aperture reject\n", "modal maybe\n", "select 7FFF\n"}) {
    const auto refused = run(bad);
    EXPECT_NE(refused.exitCode, 0) << bad;
    EXPECT_NE(refused.errors.find("cadhost:"), std::string::npos) << bad;
  }
}

}  // namespace
