// The operator's context menus in cadhost: the C probe as module 4 adds the
// command "Schacht löschen" that its object menu's entry of that caption runs
// on the manhole of tests/data/commands/kanal.dwg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ElementSelection.h"
#include "modulehost/ModulHostFixture.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

// GoogleTest takes ownership of the registered environment and deletes it after the run, so
// nothing here may delete it. The namespace-scope initialiser registers it before the tests start.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// GoogleTest builds a new fixture object for each test, so each one begins with empty temporary
// folders and prepared false. Settings pass from one cadhost run to the next only through
// registry.txt in store.
class OperatorContextMenu : public qortest::KernelShell {
 protected:
  // cadhost from the repository's root with a registry store of its own that
  // names the probe's tree as the installation and has the context menus on.
  qortest::ProgramResult cadhost(const std::string& arguments, const std::string& script = {}) {
    // Done at the first call within a test; later calls reuse the same registry file.
    if (!prepared) {
      const std::string registryFile = store.file("registry.txt");
      win::RegistryStore::useFile(registryFile);
      qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
      // The test process moves on to another file once the installation is entered, so that from
      // here on cadhost alone works on registry.txt.
      win::RegistryStore::useFile(store.file("gone/registry.txt"));
      // The setting is switched on by a cadhost process of its own and reaches later runs through
      // the registry file. It has to go through run(): cadhost() would find prepared still false
      // and call itself without end.
      const qortest::ProgramResult on = run("", start() + "qorContextMenu 1\n");
      EXPECT_EQ(on.exitCode, 0) << on.errors << on.output;
      prepared = true;
    }
    return run(arguments, script);
  }
  qortest::ProgramResult run(const std::string& arguments, const std::string& script) {
    // The change of directory lets relative paths such as tests/data/commands/contextmenu.scr
    // resolve. The arguments go in unquoted, so the shell splits them at spaces.
    return qortest::runProgram("cd '" + std::string(PROJECT_DIR) + "' && QOR_REGISTRY_FILE='" +
                                   store.file("registry.txt") + "' '" + CADHOST_PATH + "' " + arguments,
                               script);
  }
  static std::string start() { return "new\nload " + std::string(LOADER_PATH) + "\nqorStart\n"; }

  qortest::TempFolder store, drawings;
  bool prepared = false;
};

TEST_F(OperatorContextMenu, FixtureDrawingHoldsTheManholeTheScriptSelects) {
  data();
  qortest::ElementSelection drawing(document->database());
  // The script picks the manhole by its handle, so the handles before it are used up first and the
  // next element has to come out as 3C. The assertion below stops the test if that shifts.
  qortest::padHandles(document->database(), 0x3C);
  const AcDbObjectId manhole = drawing.element(4, L"Schacht");
  ASSERT_EQ(manhole.handle().getIntoAsciiBuffer(), L"3C");
  const std::string built = drawings.file("kanal.dwg");
  ASSERT_EQ(document->database()->saveAs(win::WideFromUtf8(built).c_str()), eOk);
  // QOR_WRITE_KANAL=<path> writes the fixture anew.
  if (const char* target = std::getenv("QOR_WRITE_KANAL")) {
    ASSERT_EQ(document->database()->saveAs(win::WideFromUtf8(target).c_str()), eOk);
  }

  const std::string fixture = std::string(PROJECT_DIR) + "/tests/data/commands/kanal.dwg";
  // The drawing just built and the stored one go through the same script, so a stored fixture that
  // no longer fits shows up beside a fresh one that does.
  for (const std::string& file : {built, fixture}) {
    const qortest::ProgramResult result =
        cadhost("", start() + "open \"" + file +
                        "\"\n"
                        "qorMod04Start\n"
                        "rightclick\n"
                        "select 3C\n"
                        "rightclick\n"
                        "menupick \"qor-Kanalkataster\" \"Schacht löschen\"\n"
                        "expect \"Ereignis: 1003 Schacht loeschen\"\n"
                        "qorMod04Stop\n"
                        "rightclick\n");
    EXPECT_EQ(result.exitCode, 0) << file << result.errors << result.output;
    // Nothing selected: the default menu under the title; the manhole
    // selected: the object menu's pop-up with its entries.
    for (const char* line : {"qor-Kanalkataster >\n  Info Element beliebig\n  ----\n  Schacht erzeugen",
                             "qor-Kanalkataster >\n  Markierung setzen/entfernen\n  ----\n  Schacht löschen\n"
                             "  Schacht verschieben\n  ----\n  Info Element beliebig\n",
                             "Command: MOD04LÖSCHEN-SCHACHT"})
      EXPECT_NE(result.output.find(line), std::string::npos) << file << ": " << line << "\n" << result.output;
    // The last stop message marks where the module has ended. The assertion is needed because a
    // search starting at npos finds nothing, and the check after it would then pass without
    // looking at any output.
    const size_t stopped = result.output.rfind("Anwendung wird beendet");
    ASSERT_NE(stopped, std::string::npos);
    EXPECT_EQ(result.output.find("qor-Kanalkataster", stopped), std::string::npos)
        << "the menus go with the module\n" << result.output.substr(stopped);
  }
}

TEST_F(OperatorContextMenu, OperatorScriptRuns) {
  const qortest::ProgramResult result = cadhost("tests/data/commands/contextmenu.scr");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

TEST_F(OperatorContextMenu, SettingOffShowsNoModuleMenu) {
  // Setting prepared by hand keeps cadhost() from running its own preparation, which would turn
  // the menus on. The registry steps are therefore repeated here without the qorContextMenu run.
  prepared = true;
  win::RegistryStore::useFile(store.file("registry.txt"));
  qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
  win::RegistryStore::useFile(store.file("gone/registry.txt"));
  const qortest::ProgramResult result =
      cadhost("", start() + "open tests/data/commands/kanal.dwg\nqorMod04Start\nrightclick\nselect 3C\nrightclick\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  EXPECT_EQ(result.output.find("qor-Kanalkataster"), std::string::npos) << result.output;
}

}  // namespace
