// cadhost scripts that make the kernel's host calls through a test module:
// answers for boxes, cursor moves and the recorded output checked by expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/acad/HostRegistry.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

class HostCalls : public ::testing::Test {
 protected:
  // cadhost with the folder as its installation tree and a registry of its own.
  qortest::ProgramResult run(const std::string& script) {
    return qortest::runProgram("QOR_TREE='" + folder.path() + "' QOR_REGISTRY_FILE='" + registry() + "' '" +
                                   CADHOST_PATH + "'",
                               script);
  }
  std::string registry() const { return folder.file("registry.txt"); }
  qortest::TempFolder folder;
};

TEST_F(HostCalls, ScriptMakesEveryCallAndExpectsTheAnswers) {
  const std::string menu = folder.file("qorHost_C.mnu"), updater = folder.file("updater.exe");
  std::ofstream(menu) << "***MENUGROUP=QORHOST\n***POP1\n[&Brennik]\n***POP2\n[Extras]\n";
  std::ofstream(updater) << "MZ";
  std::string extension = EXTENSION_MODULE_PATH;
  extension.erase(extension.size() - 4);  // without ".dll": the system adds it
  const std::string plan = folder.file("plan.dwg");
  const std::string script = std::string("new\nnew\nload ") + HOST_CALLS_MODULE_PATH +
                             "\n"
                             "expect h: init\nexpect h: load drawing Drawing1.dwg\nexpect h: load drawing Drawing2.dwg\n"
                             "HHOST\nexpect h: location " + folder.path() +
                             " civil absent service no support /tmp/qor-local/Support view yes com 1\n"
                             "HPANE \"Import läuft\"\nexpect h: pane 0 Import läuft again -1 removed yes\n"
                             "HPROGRESS\nexpect h: progress 3 running no\n"
                             "HSUMMARY Firma-Name1 Nord\nexpect h: custom eOk 1 eKeyNotFound\n"
                             "HSUMMARY Firma-Name1 Süd\nexpect h: custom eDuplicateKey 1 eKeyNotFound\n"
                             "save " + plan + "\nclose\nopen " + plan +
                             "\nHSUMMARYREAD Firma-Name1\nexpect h: value Nord author Bearbeiter\n"
                             "HLINE\nHPROTECT Ein\nHERASE\nexpect h: erased 0 kept 1\n"
                             "HPROTECT Aus\nHERASE\nexpect h: erased 1 kept 0\n"
                             "HLINE\nHFILTER\ncursor 5 5\ncursor 50 50 0\nHFILTER\ncursor 5 5\n"
                             "expect h: cursor 5,5 picked 1\nexpect h: cursor 50,50 picked 0\nexpect h: filter off\n"
                             "answer yes\nHBOXES\nexpect h: box yes afx ok\nHBOXES\nexpect h: box no afx ok\n"
                             "HMENU " + menu + "\nexpect h: menus 1 bar 2\n"
                             "HPROMPTS 7 " + folder.file("liste") +
                             "\nexpect h: short 7 file " + folder.file("liste.csv") +
                             " after cancel cancelled quiescent no funcode -1\n"
                             "HSMALL Kies\nexpect h: hatch Kies help 1 display 1/1 background 000000 transient yes "
                             "events 1\n"
                             "HSAVEAS " + plan + "\nexpect h: saveas eOk\n"
                             "HPROGRAMS " + updater + "\nexpect h: started yes browser (none) foreground main\n"
                             "HLIBRARY " + extension + "\nexpect h: library loaded links 1 after 0\n"
                             "HNOTICES\nexpect h: modeless RT_DISPLAY_OP\nexpect h: pickfirst\n"
                             "expect h: layout Layout1\nexpect h: colortheme changed\n"
                             "unload " + HOST_CALLS_MODULE_PATH + "\nexpect h: unload\n";
  const auto result = run(script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  EXPECT_TRUE(std::filesystem::exists(folder.file("plan.bak"))) << "the saved drawing became the backup";
  EXPECT_EQ(result.output.find("h: cursor 5,5 picked 1", result.output.find("h: filter off")), std::string::npos)
      << "a revoked filter hears nothing";
  EXPECT_EQ(result.output.find("h: unload drawing", result.output.rfind("h: unload")), std::string::npos)
      << "an unloaded module hears nothing of the drawings that close at the end";
}

TEST_F(HostCalls, InstallationFolderSetOnceStaysAsTheStoreHasIt) {
  const std::string script = std::string("new\nload ") + HOST_CALLS_MODULE_PATH + "\nHHOST\n";
  auto result = run(script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("h: location " + folder.path() + " "), std::string::npos) << result.output;

  // Emptied after cadhost set it: the next run leaves it empty.
  win::RegistryStore::useFile(registry());
  win::HKEY key = nullptr;
  ASSERT_EQ(win::RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, acad::acadMachineProductRootKey(), 0, win::KEY_SET_VALUE, &key),
            win::ERROR_SUCCESS);
  const wchar_t empty[] = L"";
  win::RegSetValueExW(key, L"AcadLocation", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(empty), sizeof empty);
  win::RegCloseKey(key);
  win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  result = run(script);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("h: location  civil"), std::string::npos) << result.output;
}

}  // namespace
