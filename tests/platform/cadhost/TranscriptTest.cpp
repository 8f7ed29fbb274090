// What an operator reads on cadhost's command line: boxes with their title,
// text, buttons and answer, the progress meter, messages on lines of their
// own, runs that go on past a failing line, answers that name their question
// and changed drawings that ask before they close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <sys/resource.h>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

struct Case {
  const char* name;
  std::string script;
  int exitCode;
  std::string output;       // standard output, line by line as the operator reads it
  std::string errors = {};  // a text standard error holds (none asked for when empty)
};

// An answer may name its question and then answers only the box that asks
// it; a box prints its answer's button; a changed drawing asks before it
// closes, at close and at the script's end.
TEST(CadhostTranscript, ScriptsReadAsTheCommandLineShowsThem) {
  const qortest::TempFolder folder;
  const std::string start = std::string("new\nload ") + HOST_CALLS_MODULE_PATH + "\n";
  const std::string opening = "\nh: init\nh: load drawing Drawing1.dwg";
  const std::string closing = "\nh: unload drawing Drawing1.dwg\nh: unload\n";
  const std::string plan = folder.file("plan.dwg");
  const std::string notice = "\n[cadhost] Build: 1 (OK) OK (keine Antwort vorgegeben)";
  const std::string question = "\n[Daten im Local CRS] Soll wirklich gespeichert werden? (Ja/Nein) ";
  const std::string toSave = "\n[cadhost] \xC3\x84nderungen in Drawing1.dwg speichern? (Ja/Nein/Abbrechen) ";
  const Case cases[] = {
      {"a box with a queued answer", start + "answer yes\nHBOXES\n", 0,
       opening +
           "\n[Daten im Local CRS] Soll wirklich gespeichert werden? (Ja/Nein) Ja"
           "\n[cadhost] Build: 1 (OK) OK (keine Antwort vorgegeben)"
           "\nh: box yes afx ok" +
           closing},
      {"a box without an answer takes the one it is closed with", start + "HBOXES\n", 0,
       opening +
           "\n[Daten im Local CRS] Soll wirklich gespeichert werden? (Ja/Nein) Nein (keine Antwort vorgegeben)"
           "\n[cadhost] Build: 1 (OK) OK (keine Antwort vorgegeben)"
           "\nh: box no afx ok" +
           closing},
      {"a meter of 1000 steps prints a line per tenth", start + "HMETER 1000\n", 0,
       opening +
           "\nSteps: 1000"
           "\nImport 0 %\nImport 10 %\nImport 20 %\nImport 30 %\nImport 40 %\nImport 50 %"
           "\nImport 60 %\nImport 70 %\nImport 80 %\nImport 90 %\nImport 100 %"
           "\nh: meter done" +
           closing},
      {"a pane's text when it changes", start + "HPANE Import\nstatus off\nHPANE Export\n", 0,
       opening +
           "\nText: Import\nStatus: Import\nh: pane 0 Import again -1 removed yes\nText: Export\nh: pane 0 Export "
           "again -1 removed yes" +
           closing},
      {"an unknown command, then the run goes on", "xyz\necho weiter\n", 1,
       "\nUnbekannter Befehl \"xyz\". Dr\xC3\xBC"
       "cken Sie F1 f\xC3\xBCr Hilfe.\nweiter\n"},
      {"a failing directive, then the run goes on", "cursor 1\necho weiter\n", 1, "\nweiter\n"},
      {"a failing command, then the run goes on",
       std::string("load ") + HOST_CALLS_MODULE_PATH + "\nHLINE\necho weiter\n", 1, "\nh: init\nweiter\nh: unload\n"},
      {"strict on stops at the first failing line", "strict on\nxyz\necho nicht erreicht\n", 1,
       "\nUnbekannter Befehl \"xyz\". Dr\xC3\xBC"
       "cken Sie F1 f\xC3\xBCr Hilfe.\n"},
      {"a name that begins with \"_\" as registered", start + "_HUNDERSCORED\n", 0,
       opening + "\nh: underscored" + closing},
      {"an answer for its question", start + "answer \"gespeichert\" yes\nHBOXES\n", 0,
       opening + question + "Ja" + notice + "\nh: box yes afx ok" + closing},
      {"an answer for another question stops the script",
       start + "answer \"gel\xC3\xB6scht\" yes\nHBOXES\necho nicht erreicht\n", 1,
       opening + question + "Nein (die vorgegebene Antwort ist f\xC3\xBCr \"gel\xC3\xB6scht\")" + notice +
           "\nh: box no afx ok" + closing,
       "cadhost: <stdin>:4: the answer for \"gel\xC3\xB6scht\" came to the box \"[Daten im Local CRS] Soll wirklich "
       "gespeichert werden?\"; the script stops\n"},
      {"a cancel prints the button's name", start + "answer boxcancel\nHBOXES\n", 0,
       opening + question + "Abbrechen" + notice + "\nh: box no afx ok" + closing},
      {"close of a changed drawing asks", start + "HLINE\nanswer \"speichern\" no\nclose\ndocuments\n", 0,
       opening + "\nh: line" + toSave + "Nein\nh: unload drawing Drawing1.dwg\nh: unload\n"},
      {"a cancelled close keeps the drawing, the end asks again", start + "HLINE\nanswer boxcancel\nclose\ndocuments\n",
       0,
       opening + "\nh: line" + toSave + "Abbrechen\nDrawing1.dwg (active)" + toSave +
           "Abbrechen (keine Antwort vorgegeben)" + closing},
      {"an unchanged drawing closes without a question", start + "close\n", 0,
       opening + "\nh: unload drawing Drawing1.dwg\nh: unload\n"},
      {"strict: the end's question unanswered", "strict on\n" + start + "HLINE\n", 1,
       opening + "\nh: line" + toSave + "Abbrechen (keine Antwort vorgegeben)" + closing,
       "the question whether to save Drawing1.dwg was not answered"},
      {"strict: the close's question unanswered", "strict on\n" + start + "HLINE\nclose\necho nicht erreicht\n", 1,
       opening + "\nh: line" + toSave + "Abbrechen (keine Antwort vorgegeben)" + toSave +
           "Abbrechen (keine Antwort vorgegeben)" + closing,
       "cadhost: <stdin>:5: close: the question whether to save Drawing1.dwg was not answered"},
      {"yes saves before the close",
       start + "save " + plan + "\nHLINE\nanswer yes\nclose\nopen " + plan + "\nHERASE\nanswer no\n", 0,
       opening + "\nh: line\n[cadhost] \xC3\x84nderungen in " + plan +
           " speichern? (Ja/Nein/Abbrechen) Ja\nh: unload drawing " + plan + "\nh: load drawing " + plan +
           "\nh: erased 1 kept 0\n[cadhost] \xC3\x84nderungen in " + plan +
           " speichern? (Ja/Nein/Abbrechen) Nein\nh: unload drawing " + plan + "\nh: unload\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = qortest::runProgram("QOR_TREE='" + folder.path() + "' QOR_REGISTRY_FILE='" +
                                                folder.file("registry.txt") + "' '" + CADHOST_PATH + "'",
                                            c.script);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    EXPECT_EQ(result.output, c.output);
    EXPECT_NE(result.errors.find(c.errors), std::string::npos) << result.errors;
  }
}

}  // namespace

namespace {

// help prints the directives' table; the README documents each line of it.
TEST(CadhostTranscript, HelpAndTheReadmeListEveryDirective) {
  const qortest::TempFolder folder;
  const auto result = qortest::runProgram(
      "QOR_TREE='" + folder.path() + "' QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" + CADHOST_PATH + "'",
      std::string("load ") + HOST_CALLS_MODULE_PATH + "\nhelp\nhelp cursor\nhelp nosuch\n");
  EXPECT_EQ(result.exitCode, 1) << "help of no directive fails its line";
  EXPECT_NE(result.errors.find("help: no directive nosuch"), std::string::npos) << result.errors;
  const std::string& output = result.output;
  const size_t from = output.find("\nDirektiven:\n");
  ASSERT_NE(from, std::string::npos) << output;
  std::ifstream readmeFile(std::string(QOR_SOURCE_DIR) + "/platform/cadhost/README.md");
  const std::string readme((std::istreambuf_iterator<char>(readmeFile)), std::istreambuf_iterator<char>());
  size_t directives = 0;
  for (size_t at = from + 13; output.compare(at, 2, "  ") == 0; ++directives) {
    const size_t end = output.find('\n', at);
    const std::string usage = output.substr(at + 2, end - at - 2);
    EXPECT_NE(readme.find("- `" + usage + "`"), std::string::npos) << "not in the README: " << usage;
    at = end + 1;
  }
  EXPECT_GE(directives, 30u);
  EXPECT_NE(output.find("\nBefehle HOSTCALLS: HPANE HPROGRESS"), std::string::npos) << output;
  EXPECT_NE(output.find("\ncursor <x> <y> [<z>]\n"), std::string::npos) << output;
}

}  // namespace

namespace {

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A build laid out in the folder: cadhost in bin/, the build's tree as tree/.
std::string layOutBuild(const std::string& folder) {
  std::filesystem::create_directories(folder + "/bin");
  std::filesystem::copy_file(CADHOST_PATH, folder + "/bin/cadhost");
  std::filesystem::permissions(folder + "/bin/cadhost", std::filesystem::perms::owner_all);
  std::filesystem::create_directory_symlink(
      std::filesystem::path(KERNEL_PATH).parent_path().parent_path().parent_path(), folder + "/tree");
  return folder + "/bin/cadhost";
}

// Without QOR_REGISTRY_FILE each tree has its own store beside it, naming that
// tree, also after the tree moved; none is written in the home folder.
TEST(CadhostRegistry, EachTreeStartsTheKernelWithItsOwnStore) {
  const qortest::TempFolder folder;
  const std::string home = folder.file("home");
  std::filesystem::create_directory(home);
  // The kernel's start changes the new drawing, which is not kept.
  const std::string start = std::string("new\nload ${QOR_TREE}/C3D/qorApp/qor_64.arx\nqorStart\n") +
                            "expect Brennik f\xC3\xBCr Civil 3D gestartet\nanswer \"speichern\" no\n";
  const auto run = [&](const std::string& program) {
    return qortest::runProgram("env -u QOR_REGISTRY_FILE -u QOR_TREE HOME='" + home + "' '" + program + "'",
                               "strict on\n" + start);
  };
  const std::string first = layOutBuild(folder.file("one")), second = layOutBuild(folder.file("two"));
  for (const auto& [program, tree] : {std::pair{first, folder.file("one/tree")}, {second, folder.file("two/tree")}}) {
    SCOPED_TRACE(tree);
    const auto result = run(program);
    EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
    EXPECT_EQ(result.errors, "");
    const std::string store = fileText(tree + ".host/registry.txt");
    EXPECT_NE(store.find(tree), std::string::npos) << store;
  }
  std::filesystem::rename(folder.file("one"), folder.file("moved"));
  const auto moved = run(folder.file("moved/bin/cadhost"));
  EXPECT_EQ(moved.exitCode, 0) << moved.errors << moved.output;
  EXPECT_EQ(moved.errors, "") << "the moved tree's store follows it";
  EXPECT_TRUE(std::filesystem::is_empty(home)) << "nothing in the home folder";
}

// A store named by QOR_REGISTRY_FILE that another tree wrote: the operator is
// told the store's path and the setting, and the kernel is not found.
TEST(CadhostRegistry, AStoreOfAnotherTreeIsNamed) {
  const qortest::TempFolder folder;
  const std::string store = folder.file("registry.txt");
  std::filesystem::create_directory(folder.file("elsewhere"));
  const auto command = [&](const std::string& tree) {
    return "QOR_TREE='" + tree + "' QOR_REGISTRY_FILE='" + store + "' '" + CADHOST_PATH + "'";
  };
  ASSERT_EQ(qortest::runProgram(command(folder.file("elsewhere")), "echo\n").exitCode, 0);
  const std::string tree = std::filesystem::path(KERNEL_PATH).parent_path().parent_path().parent_path().string();
  const auto result = qortest::runProgram(command(tree), "new\nload ${QOR_TREE}/C3D/qorApp/qor_64.arx\nqorStart\n");
  EXPECT_EQ(result.errors, "cadhost: the registry store " + store + " (QOR_REGISTRY_FILE) names " +
                               folder.file("elsewhere") + " as the host's folder (\"AcadLocation\"), not the tree " +
                               tree + " (QOR_TREE); the kernel is looked for there\n");
  EXPECT_NE(result.output.find("qorApp_64 not loaded!"), std::string::npos) << result.output;
}

// A long session keeps little of what it printed: cadhost reads no journal
// and looks back only to the last expect, so that a run of many imports does
// not grow by what they printed. Two scripts of a few and of many long lines
// (eight million characters, of which an expect still finds the last) end with
// nearly the same peak memory.
TEST(CadhostTranscript, ALongRunKeepsItsMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#endif
  const qortest::TempFolder folder;
  auto peakKilobytes = [&](int lines) {
    // Written line by line: the program starts as a copy of this process,
    // which must not hold the script then.
    const std::string path = folder.file("long.scr");
    {
      std::ofstream script(path, std::ios::binary);
      const std::string line = "echo " + std::string(195, 'x') + "\n";
      for (int i = 0; i < lines; ++i) script << line;
      script << "echo last line\nexpect last line\n";
    }
    const auto result = qortest::runProgram("'" + std::string(CADHOST_PATH) + "' '" + path + "' >/dev/null");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
  };
  const long few = peakKilobytes(100);
  const long many = peakKilobytes(40000);
  EXPECT_LT(many - few, 2048) << "kilobytes more for 40000 lines: " << many - few;
}

}  // namespace
