// The operator's palette in cadhost: the drawing tests/data/interaction/
// haltung.dwg is the element drawing built here (with the handles the
// operator's script selects), and the script palette.scr runs against it;
// with "qoropmext" off the palette shows nothing of the kernel, and the
// kernel still unloads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ElementDrawing.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class OperatorPalette : public qortest::KernelShell {
 protected:
  // cadhost with a registry of the test's own, run from the repository's root.
  qortest::ProgramResult cadhost(const std::string& arguments, const std::string& script = {}) {
    return qortest::runProgram("cd '" + std::string(PROJECT_DIR) + "' && QOR_REGISTRY_FILE='" +
                                   store.file("registry.txt") + "' '" + CADHOST_PATH + "' " + arguments,
                               script);
  }
  qortest::TempFolder store, drawings;
};

TEST_F(OperatorPalette, FixtureDrawingHoldsTheElementsTheScriptSelects) {
  data();
  const qortest::ElementDrawing drawing = qortest::buildElementDrawing(document->database(), true);
  EXPECT_EQ(drawing.pipeLine.handle().getIntoAsciiBuffer(), L"2A");
  EXPECT_EQ(drawing.plainLine.handle().getIntoAsciiBuffer(), L"2B");
  const std::string built = drawings.file("haltung.dwg");
  ASSERT_EQ(document->database()->saveAs(win::WideFromUtf8(built).c_str()), eOk);
  // QOR_WRITE_HALTUNG=<path> writes the fixture anew.
  if (const char* target = std::getenv("QOR_WRITE_HALTUNG")) {
    ASSERT_EQ(document->database()->saveAs(win::WideFromUtf8(target).c_str()), eOk);
  }

  const std::string fixture = std::string(PROJECT_DIR) + "/tests/data/interaction/haltung.dwg";
  for (const std::string& file : {built, fixture}) {
    std::string script = "new\nload " + std::string(LOADER_PATH) + "\nqorStart\nopen \"" + file +
                         "\"\nselect 2A\nproperties\nselect 2B\nproperties\n";
    const qortest::ProgramResult run = cadhost("", script);
    EXPECT_EQ(run.exitCode, 0) << file << run.errors;
    for (const char* line : {"properties qor-Rang = 0 (read-only)", "properties [qor-Element]",
                             "properties   Bauelement = Haltung (read-only)",
                             "properties   Elementart = Regenwasser (read-only)",
                             "properties   Name = H 1 (read-only)",
                             "properties qor-Rang = Layer: 5 (read-only)"})
      EXPECT_NE(run.output.find(line), std::string::npos) << file << ": " << line << "\n" << run.output;
  }
}

TEST_F(OperatorPalette, OperatorScriptRuns) {
  const qortest::ProgramResult run = cadhost("tests/data/interaction/palette.scr");
  EXPECT_EQ(run.exitCode, 0) << run.errors << run.output;
}

TEST_F(OperatorPalette, SettingOffShowsNothingOfTheKernel) {
  const std::string start = "new\nload " + std::string(LOADER_PATH) + "\nqorStart\n";
  ASSERT_EQ(cadhost("", start + "qorOPMExt 0\n").exitCode, 0);
  const qortest::ProgramResult run =
      cadhost("", start + "open tests/data/interaction/haltung.dwg\nselect 2A\nproperties\nqorStop\n"
                  "expect qor: application unloaded.\n");
  EXPECT_EQ(run.exitCode, 0) << run.errors << run.output;
  EXPECT_NE(run.output.find("properties AcDbLine 2A"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("qor-Rang"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("qor-Element"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("OPM"), std::string::npos) << run.output;
}

}  // namespace
