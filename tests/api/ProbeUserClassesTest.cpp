// User classes in cadhost: the probe started in a new drawing makes a class
// of every attribute type with 1,000 objects and exchanges its first two
// attributes, which copies every object into a class of the new structure and
// tells the running modules (event 1049); the values are read after the
// change and again after the drawing was saved and opened.
#include <gtest/gtest.h>

#include <string>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

TEST(ProbeUserClasses, AStructureChangeKeepsTheValuesAcrossSaveAndOpen) {
  qortest::TempFolder folder;
  const std::string registry = folder.file("registry.txt");
  win::RegistryStore::useFile(registry);
  qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
  win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  const std::string drawing = folder.file("Klassen.dwg");
  const std::string values =
      " | 'B=b0' | 'A=0.5' | 'T0=0' | 'T1=1' | 'T2=2' | 'T3=3' | 'T4=4' | 'T5=5' | 'T6=6' | 'T7=7' | 'T9=9' "
      "| 'T10=10' | 'T12=none' | 'T13=13' | 'T14=none'";
  const std::string script =
      std::string("new\nload ") + LOADER_PATH + "\nqorStart\nqorMod16Start\n" +
      "qorMod16Cmd0 \"UsrClassFill model Haus 1000; UsrClassSwap model Haus; UsrClassShow model Haus\"\n"
      "expect Ergebnis: UsrClassFill -> 1000\n"
      "expect Ereignis: 1049 data 0x\n"
      "expect Ergebnis: UsrClassSwap -> 1\n"
      "expect \"Ergebnis: UsrClassShow -> 1000" + values + "\"\n"
      "save " + drawing + "\nopen " + drawing + "\nqorMod16Start\n" +
      "qorMod16Cmd0 \"UsrClassShow model Haus\"\n"
      "expect \"Ergebnis: UsrClassShow -> 1000" + values + "\"\n";
  const auto result = qortest::runProgram("QOR_REGISTRY_FILE='" + registry + "' '" + CADHOST_PATH + "'", script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace
