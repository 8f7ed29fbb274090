// The sample module of the installation tree as a module developer meets it:
// built by gcc against the tree's include/ alone with every warning an error,
// placed where the module host looks for kind 13, then started in cadhost on
// a drawing with the sample municipality's parcels: it passes the interface
// check, draws its line and text, reads the parcel's area from the property
// table and answers its command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

const std::string kTree = QOR_TREE_DIR;
const std::string kKernelFolder = kTree + "/C3D/qorApp";
const std::string kModuleFolder = kTree + "/C3D/qorMod13";

// The build line of the sample's own comment.
qortest::ProgramResult buildSample(const std::string& library) {
  return qortest::runProgram("gcc -std=c11 -Wall -Werror -shared -fPIC -I'" + kKernelFolder + "/include' '" + kTree +
                             "/C3D/samples/module/qorSample.c' '" + kKernelFolder + "/qorApp_64.arx' -o '" + library +
                             "'");
}

const char* const kScript = R"(strict on
new
load ${QOR_TREE}/C3D/qorApp/qor_64.arx
qorStart
save ${QOR_OUT}Sample.dwg
qorMod23Start
qorMod23Cmd0 "NasSetParams model 'DataTarget=SQLite\nDatabase=${QOR_OUT}Sample' 1 0"
answer "angelegt" yes
answer "Import gestartet" yes
qorMod23Cmd0 "NasImportFile model '${QOR_TREE}/C3D/samples/Musterstadt_BDA.xml' 0"
qorMod13Start
expect "Status: Beispiel: Fläche DENW110000000006 "
qorMod13Cmd0
expect "Status: Beispiel: Befehl ausgeführt"
save ${QOR_OUT}Sample.dxf
qorMod13Stop
qorMod23Stop
qorStop
; Stopping the modules changed the drawing after its save: it is not saved again.
answer "speichern" no
)";

TEST(ModuleSample, BuildsFromTheTreeAloneAndWorksInCadhost) {
  qortest::TempFolder folder;
  std::filesystem::create_directories(kModuleFolder);
  const std::string library = kModuleFolder + "/qorMod13_64.dll";
  const qortest::ProgramResult build = buildSample(library);
  ASSERT_EQ(build.exitCode, 0) << build.output << build.errors;

  const std::string out = folder.file("out") + "/";
  std::filesystem::create_directories(out);
  const std::string script = folder.file("sample.scr");
  std::ofstream(script) << kScript;
  const qortest::ProgramResult run =
      qortest::runProgram("QOR_OUT='" + out + "' QOR_TREE='" + kTree + "' QOR_REGISTRY_FILE='" +
                          folder.file("host/registry.txt") + "' '" CADHOST_PATH "' '" + script + "'");
  // The library leaves the tree again: the main job starts no module 13.
  std::filesystem::remove_all(kModuleFolder);
  ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
  EXPECT_EQ(run.output.find("Fehler im Interface"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Status: Beispiel: Fl\xC3\xA4" "che DENW110000000006 1600,00 m\xC2\xB2"),
            std::string::npos)
      << run.output;

  // The line and the text in the drawing, as ezdxf reads its DXF.
  const qortest::ProgramResult dxf = qortest::runProgram(
      "/usr/bin/python3 -c \"import ezdxf, sys\n"
      "msp = ezdxf.readfile(sys.argv[1]).modelspace()\n"
      "print(sum(1 for e in msp.query('LINE') if tuple(e.dxf.start)[:2] == (360400, 5620100) and "
      "tuple(e.dxf.end)[:2] == (360440, 5620100)))\n"
      "print(sum(1 for e in msp.query('TEXT MTEXT') if 'Musterstadt' in e.plain_text()))\" '" +
      out + "Sample.dxf'");
  EXPECT_EQ(dxf.output, "1\n1\n") << dxf.errors << "the sample's line and text";
}

}  // namespace
