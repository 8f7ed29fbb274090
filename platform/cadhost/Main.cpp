// cadhost: the stand-in host as a headless program.
//
//   cadhost [script]     runs the script, or standard input without one
//   cadhost --help       prints the usage
//
// What the command line receives goes to standard output. The exit code is not
// zero when a script line fails or the script cannot be read. At the end the
// open documents are closed, each changed one after the question whether to
// save it, and the modules still loaded are unloaded, the last
// loaded first, as the host does when it quits. The host's registry value "AcadLocation" names QOR_TREE when the
// store lacks it, and the installation's "qorInstallPath" its folder C3D, as
// the setups of the host and of the installation leave them; without
// QOR_REGISTRY_FILE the store is "<tree>.host/registry.txt" beside the tree.
// The user's local customisation root (LOCALROOTPREFIX) is the folder "local"
// beside the registry store, made when missing, as the host's own always exists.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostRegistry.h"
#include "platform/acad/ResBuf.h"
#include "platform/cadhost/Boxes.h"
#include "platform/cadhost/CivilCommands.h"
#include "platform/cadhost/DocumentCommands.h"
#include "platform/cadhost/InputCommands.h"
#include "platform/cadhost/MenuCommands.h"
#include "platform/cadhost/ScriptRunner.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "platform/win/Journal.h"
#include "platform/win/Registry.h"
#include "platform/win/Sound.h"

namespace {

// QOR_TREE names the installation tree that scripts refer to; by default the
// tree the build lays out beside the program's folder.
void setDefaultTree(const char* argv0) {
  if (std::getenv("QOR_TREE")) return;
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0);
  setenv("QOR_TREE", (self.parent_path().parent_path() / "tree").c_str(), 0);
}

// Without QOR_REGISTRY_FILE the store is the tree's own, in the folder
// "<tree>.host" beside it with the user's "local" folder: a tree moved or
// built beside another starts with a store of its own, never one in the home
// folder that another checkout wrote.
bool setDefaultRegistry(const std::filesystem::path& tree) {
  if (const char* named = std::getenv("QOR_REGISTRY_FILE"); named && *named) return false;
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(tree, error).lexically_normal();
  if (!whole.has_filename()) whole = whole.parent_path();  // "tree/"
  const std::filesystem::path folder = whole.parent_path() / (whole.filename().string() + ".host");
  std::filesystem::create_directories(folder, error);
  setenv("QOR_REGISTRY_FILE", (folder / "registry.txt").c_str(), 1);
  return true;
}

// The tree's own store names the tree as the host's folder, also after the
// tree moved with it.
void forgetLocation() {
  win::HKEY key = nullptr;
  if (win::RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, acad::acadMachineProductRootKey(), 0, win::KEY_SET_VALUE, &key) !=
      win::ERROR_SUCCESS)
    return;
  win::RegDeleteValueW(key, L"AcadLocation");
  win::RegCloseKey(key);
}

// A store that names another host folder than the tree (written by another
// checkout, or a tree since moved) makes the kernel be looked for there: the
// operator is told which store and setting, before a start fails.
void warnOfOtherLocation(const std::wstring& tree) {
  win::HKEY key = nullptr;
  if (win::RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, acad::acadMachineProductRootKey(), 0, win::KEY_READ, &key) !=
      win::ERROR_SUCCESS)
    return;
  wchar_t buffer[1024] = {};
  win::DWORD bytes = sizeof buffer - sizeof *buffer;
  const bool read = win::RegQueryValueExW(key, L"AcadLocation", nullptr, nullptr, reinterpret_cast<win::BYTE*>(buffer),
                                          &bytes) == win::ERROR_SUCCESS;
  win::RegCloseKey(key);
  const std::string location = win::Utf8FromWide(buffer), wanted = win::Utf8FromWide(tree);
  std::error_code error;
  if (!read || location == wanted || std::filesystem::equivalent(location, wanted, error)) return;
  std::cerr << "cadhost: the registry store " << win::RegistryStore::currentFile() << " (QOR_REGISTRY_FILE) names "
            << (location.empty() ? "no host folder" : location)
            << " as the host's folder (\"AcadLocation\"), not the tree " << wanted
            << " (QOR_TREE); the kernel is looked for there" << std::endl;
}

// The installation's root in the machine's 32-bit view, where its setup writes
// it; a value that is there stays.
void setDefaultInstallation(const std::wstring& root) {
  win::HKEY key = nullptr;
  if (win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                           win::KEY_QUERY_VALUE | win::KEY_SET_VALUE | win::KEY_WOW64_32KEY, nullptr, &key,
                           nullptr) != win::ERROR_SUCCESS)
    return;
  if (win::RegQueryValueExW(key, L"qorInstallPath", nullptr, nullptr, nullptr, nullptr) != win::ERROR_SUCCESS)
    win::RegSetValueExW(key, L"qorInstallPath", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(root.c_str()),
                        static_cast<win::DWORD>((root.size() + 1) * sizeof(wchar_t)));
  win::RegCloseKey(key);
}

// Per-user state lives beside the registry store: menu-file copies made in one
// run are there in the next, and runs with stores of their own never share them.
void setLocalRoot() {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::absolute(win::RegistryStore::currentFile(), error).parent_path() / "local";
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return;
  const std::wstring root = win::WideFromUtf8(folder.string() + "/");
  acad::resbuf value{};
  value.restype = acad::RTSTR;
  value.resval.rstring = const_cast<wchar_t*>(root.c_str());
  acad::acadSetHostVariable(L"LOCALROOTPREFIX", &value);
}

// Characters of the journal and of the transcript cadhost keeps: a few
// imports' worth of messages between two expects.
constexpr size_t kJournalWindow = size_t{1} << 12;
constexpr size_t kTranscriptWindow = size_t{1} << 17;

// What --help prints, and a wrong call on standard error.
constexpr char kUsage[] =
    "usage: cadhost [script]\n"
    "  Runs the script, or standard input without one (typed at a terminal, line\n"
    "  by line); the directive help lists the directives and the host's commands.\n"
    "  QOR_TREE names the installation tree (the build's tree by default),\n"
    "  QOR_REGISTRY_FILE the registry store (<tree>.host/registry.txt by default).\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string option = argc == 2 ? argv[1] : "";
  if (option == "--help" || option == "-h") {
    std::cout << kUsage;
    return 0;
  }
  // A word with a leading "-" is an option cadhost does not know, not a script.
  if (argc > 2 || option.starts_with('-')) {
    if (argc == 2) std::cerr << "cadhost: unknown option " << option << "\n";
    std::cerr << kUsage;
    return 2;
  }
  setDefaultTree(argv[0]);
  if (setDefaultRegistry(std::getenv("QOR_TREE"))) forgetLocation();
  // The host's setup names its installation folder; the tree stands in for it.
  acad::acadSetDefaultLocation(win::WideFromUtf8(std::getenv("QOR_TREE")));
  warnOfOtherLocation(win::WideFromUtf8(std::getenv("QOR_TREE")));
  setDefaultInstallation(win::WideFromUtf8(std::getenv("QOR_TREE")) + L"/C3D");
  setLocalRoot();
  // The host reads none of the stand-in's journal, and of the transcript only
  // what came since a script's last expect: a session that runs long keeps
  // little of either.
  const win::Journal::Window journal(kJournalWindow);
  acad::CommandLine::instance().setTranscriptWindow(kTranscriptWindow);
  cadhost::ScriptRunner runner;
  runner.setTerminal(argc == 1 && isatty(0));
  acad::CommandLine::instance().setSink([&runner](std::wstring_view text) { runner.write(text); });

  // The host keeps partial menu groups from one run to the next.
  com::HostApplication::instance().restoreMenuGroups();

  cadhost::addDocumentCommands(runner);
  cadhost::addInputCommands(runner);
  cadhost::addMenuCommands(runner);
  cadhost::addCivilCommands(runner);
  cadhost::addBoxes(runner);
  int result;
  if (argc == 2) {
    std::ifstream script(argv[1]);
    if (!script) {
      std::cerr << "cadhost: cannot open script " << argv[1] << std::endl;
      return 2;
    }
    result = runner.run(script, argv[1]);
  } else {
    result = runner.run(std::cin, "<stdin>");
    // Standard input reads through C's stream, which ends at a read error
    // (a folder, say) as at the end: the error has to be asked for.
    if (result == 0 && std::ferror(stdin)) {
      std::cerr << "cadhost: <stdin>: cannot read the script (" << std::strerror(errno) << ")" << std::endl;
      result = 1;
    }
  }
  // The host quits: documents close first, then the modules unload.
  if (!cadhost::closeDocuments(runner, result == 0)) result = 1;
  acad::DynamicLinker::instance().unloadAll();
  std::cout << std::endl;
  // What prints after main (static destructors) finds no runner any more.
  acad::CommandLine::instance().setSink([](std::wstring_view text) { std::cout << acad::toUtf8(text) << std::flush; });
  win::Recorder::setMessageBoxDisplay(nullptr);
  return result;
}
