// cadhost as a program: loading and unloading modules from scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using qortest::runProgram;

// cadhost with a registry store of its own: it writes the host's installation
// folder there, and no test touches the user's store.
std::string cadhost() {
  // Static, so the folder is made at the first call and lasts until the test program ends. The
  // tests share one store, and the path in an earlier command stays valid.
  static const qortest::TempFolder registry;
  // A shell command with the variable set for this one process. Callers put further assignments in
  // front and arguments behind, so the text must begin with assignments and end with the program.
  return "QOR_REGISTRY_FILE='" + registry.file("registry.txt") + "' '" + CADHOST_PATH + "'";
}

// The output without the kernel's start notice, a trace behind the time of day.
std::string withoutStartNotice(std::string output) {
  // The umlaut is spelled as its two UTF-8 bytes. The second escape ends before the r because r is
  // no hexadecimal digit.
  const std::string notice = " - qor: Brennik f\xC3\xBCr Civil 3D gestartet\n";
  const size_t at = output.find(notice);
  // A missing notice is no error here: the output goes back unchanged, and the caller's comparison
  // decides.
  if (at == std::string::npos) return output;
  // The newline before the time of day is erased along with the line and its own end.
  // "\n\n12:00:00 - qor: ... gestartet\nX" becomes "\nX": rfind stops at the second newline, and
  // the first one stays. Some newline has to stand before the notice, since erase throws on npos.
  const size_t line = output.rfind('\n', at);
  return output.erase(line, at + notice.size() - line);
}

// Each path gets a host process of its own, so the second round starts with no module loaded. The
// paths are quoted in the script, which keeps a blank in the build folder from splitting them. The
// newline at the head of the expected output is there even when a script prints nothing.
TEST(Cadhost, LoadsAndUnloadsEachDeliverable) {
  // The kernel brings the object module with it (see KernelLoadsObjectModule).
  for (const char* path : {LOADER_PATH, OBJECT_MODULE_PATH}) {
    SCOPED_TRACE(path);
    const std::string script = std::string("load \"") + path + "\"\nmodules\nunload \"" + path + "\"\nmodules\n";
    const auto result = runProgram(cadhost(), script);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, std::string("\n") + path + "\n") << "listed once while loaded, gone after unloading";
  }
}

// Two listings are compared as one text: the first names the kernel and then the object module,
// the second the object module alone, which is why it stands twice in the expected output.
TEST(Cadhost, KernelLoadsObjectModule) {
  const std::string kernel = KERNEL_PATH, objects = OBJECT_MODULE_PATH;
  const auto result = runProgram(cadhost(), "load \"" + kernel + "\"\nmodules\nunload \"" + kernel + "\"\nmodules\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(withoutStartNotice(result.output), "\n" + kernel + "\n" + objects + "\n" + objects + "\n")
      << "the object module is loaded with the kernel and stays when the kernel goes";
}

// The reverse order of loading. The object module now heads the list and appears once, so the
// kernel has taken the loaded one instead of adding a second.
TEST(Cadhost, KernelUsesObjectModuleAlreadyLoaded) {
  const std::string kernel = KERNEL_PATH, objects = OBJECT_MODULE_PATH;
  const auto result = runProgram(cadhost(), "load \"" + objects + "\"\nload \"" + kernel + "\"\nmodules\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(withoutStartNotice(result.output), "\n" + objects + "\n" + kernel + "\n");
}

// Copies the kernel alone into a folder tree, so that the object module is not where the kernel
// looks for it: for C3D/qorApp/qorApp_64.arx that is the parent folder, C3D.
TEST(Cadhost, KernelRefusesToLoadWithoutObjectModule) {
  qortest::TempFolder tree;
  std::filesystem::create_directories(tree.file("C3D/qorApp"));
  const std::string kernel = tree.file("C3D/qorApp/qorApp_64.arx");
  std::filesystem::copy_file(KERNEL_PATH, kernel);
  const auto result = runProgram(cadhost(), "load \"" + kernel + "\"\n");
  EXPECT_NE(result.exitCode, 0);
  // The message names the resolved folder. The temporary folder may be reached through a symbolic
  // link, and the plain path would then not match.
  const std::string objectModule =
      std::filesystem::weakly_canonical(tree.file("C3D")).string() + "/qorObj_64.dbx not loaded";
  // Searched in standard output, because the kernel prints this line itself; the host's own errors
  // go to standard error.
  EXPECT_NE(result.output.find("qor: " + objectModule), std::string::npos) << result.output;
}

TEST(Cadhost, MissingModuleFailsWithFileAndReason) {
  // With strict on, the first failing line ends the run. Without it the host reads on and reports
  // the failure through the exit code, as the cases of ScriptSyntax show.
  const auto result = runProgram(cadhost(), "strict on\nload /nonexistent/qorApp_64.arx\necho not reached\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("<stdin>:2"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("/nonexistent/qorApp_64.arx"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("No such file"), std::string::npos) << "dlerror's reason: " << result.errors;
  EXPECT_EQ(result.output.find("not reached"), std::string::npos) << "the script stops at the failing line";
}

TEST(Cadhost, ModuleLoadedTwiceIsLoadedOnceAndUnloadedAtExit) {
  const std::string path = TRACE_MODULE_PATH;
  // The second spelling leads through the module file as if that were a folder. It names the same
  // file once the path is normalised, so a single init and a single list entry show that spelling
  // does not make a second module.
  const auto result = runProgram(cadhost(), "load " + path + "\nload " + path + "/../trace_module.arx\nmodules\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  // The script has no unload command: the last line comes from the host's exit, once although load
  // ran twice.
  EXPECT_EQ(result.output, "\ntrace: init\n" + path + "\ntrace: unload\n");
}

TEST(Cadhost, ModuleWhoseInitFailsIsNotKept) {
  const std::string path = TRACE_MODULE_PATH;
  // The assignment goes before those of cadhost(), and the shell hands both to the host, in whose
  // process the module runs.
  const auto result = runProgram("TRACE_MODULE_FAIL_INIT=1 " + cadhost(), "load " + path + "\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("initialisation failed"), std::string::npos) << result.errors;
  EXPECT_EQ(result.output.find("trace: unload"), std::string::npos) << "no unload message for a refused module";
}

TEST(Cadhost, ScriptSyntax) {
  // Long enough that the host has to shorten it in its messages.
  const std::string longName(100000, 'x');
  struct Case {
    std::string script;
    int exitCode;
    std::string output;
    std::string errors;  // what standard error holds
  };
  // The expect case with umlauts has 6 characters in 10 bytes. Moving on by the 8 bytes of the
  // first match, counted as characters, would pass the end and miss the x. The long name shows two
  // limits: the command line keeps 200 characters of the name, while standard error keeps 200 of
  // the whole message, 16 for "unknown command " and 184 for the name.
  const Case cases[] = {
      {"; a comment\n\n   \necho one ; trailing comment\n", 0, "\none\n", ""},
      {"echo \"two  blanks; kept\"\n", 0, "\ntwo  blanks; kept\n", ""},
      {"echo ${CADHOST_TEST_VALUE}\n", 0, "\nfrom the environment\n", ""},
      {"echo found\nexpect found\n", 0, "\nfound\n", ""},
      {"echo found\nexpect missing\n", 1, "\nfound\n", "cadhost: <stdin>:2: expected on the command line: missing\n"},
      // expect moves on by characters, not by the bytes of their UTF-8 text
      {"echo \u00c4\u00c4\u00c4\u00c4 x\nexpect \u00c4\u00c4\u00c4\u00c4\nexpect x\n", 0,
       "\n\u00c4\u00c4\u00c4\u00c4 x\n", ""},
      {"strict on\necho one\necho \"open quote\necho not reached\n", 1, "\none\n",
       "cadhost: <stdin>:3: unterminated quote\n"},
      {"echo one\necho \"open quote\necho reached\n", 1, "\none\nreached\n", "cadhost: <stdin>:2: unterminated quote\n"},
      {"nosuchcommand\n", 1, "\nUnbekannter Befehl \"nosuchcommand\". Dr\u00fccken Sie F1 f\u00fcr Hilfe.\n",
       "cadhost: <stdin>:1: unknown command nosuchcommand\n"},
      {longName + "\n", 1,
       "\nUnbekannter Befehl \"" + longName.substr(0, 200) + "...\". Dr\u00fccken Sie F1 f\u00fcr Hilfe.\n",
       "cadhost: <stdin>:1: unknown command " + longName.substr(0, 184) + "...\n"},
      {"unload /not/loaded.arx\n", 1, "\n", ""},
  };
  for (const Case& c : cases) {
    // Cut to 80 bytes, since one script is a name of 100000 letters that would flood the report.
    SCOPED_TRACE(c.script.substr(0, 80));
    // The variable is set for every case, though one script alone expands it.
    const auto result = runProgram("CADHOST_TEST_VALUE='from the environment' " + cadhost(), c.script);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors.substr(0, 300);
    EXPECT_EQ(result.output, c.output);
    // An empty text means that standard error is not compared, not that it must be empty: the
    // unload case exits with 1 and leaves its message open.
    if (!c.errors.empty()) EXPECT_EQ(result.errors, c.errors);
  }
}

// A script that cannot be read, or a line without end, fails the run rather
// than reading on or passing for empty; so do an expect without text and
// numbers that are none.
TEST(Cadhost, WhatIsNoScriptLineFails) {
  // A folder serves as a script that can be opened but not read.
  const qortest::TempFolder folder;
  const std::string tooLong(1 << 20, 'x');  // echo and a blank make it one byte too long
  struct Case {
    std::string command, input;
    std::string errors;  // how standard error begins
  };
  // /dev/zero has no end and no newline, so the length limit is what stops the reading. The words
  // nan and inf are numbers to C's parsers, and 1e999 lies beyond the range of a double; a cursor
  // takes finite values, so these lines get the usage message. Texts that break off, such as the
  // one ending in an open bracket, leave the rest of the message free.
  const Case cases[] = {
      {cadhost() + " /dev/zero", "", "cadhost: /dev/zero:1: line longer than 1048576 bytes\n"},
      // in braces: runProgram's own input comes after
      {"{ " + cadhost() + " < /dev/zero; }", "", "cadhost: <stdin>:1: line longer than 1048576 bytes\n"},
      {cadhost(), "echo one\necho " + tooLong + "\n", "cadhost: <stdin>:2: line longer than 1048576 bytes\n"},
      {cadhost() + " '" + folder.path() + "'", "", "cadhost: " + folder.path() + ":1: cannot read the script ("},
      {"{ " + cadhost() + " < '" + folder.path() + "'; }", "",
       "cadhost: <stdin>: cannot read the script (Is a directory)\n"},
      {cadhost(), "echo found\nexpect\n", "cadhost: <stdin>:2: usage: expect <text>\n"},
      {cadhost(), "echo found\nexpect \"\"\n", "cadhost: <stdin>:2: usage: expect <text>\n"},
      {cadhost(), "new\ncursor nan inf\n", "cadhost: <stdin>:2: usage: cursor <x> <y> [<z>]\n"},
      {cadhost(), "new\ncursor 1 -inf\n", "cadhost: <stdin>:2: usage: cursor <x> <y> [<z>]\n"},
      {cadhost(), "new\ncursor 1 2 NaN\n", "cadhost: <stdin>:2: usage: cursor <x> <y> [<z>]\n"},
      {cadhost(), "new\ncursor 1e999 2\n", "cadhost: <stdin>:2: usage: cursor <x> <y> [<z>]\n"},
      {cadhost(), "answer gespeichert vielleicht\n", "cadhost: <stdin>:1: usage: answer <text> | none | cancel"},
      {cadhost(), "answer \"\" yes\n", "cadhost: <stdin>:1: usage: answer <text> | none | cancel"},
  };
  for (const Case& c : cases) {
    // Drops the registry assignment and the program path, which are the same in every case. What
    // is left starts with the closing quote and shows the arguments or the redirection. The input
    // is cut because one is over a megabyte.
    SCOPED_TRACE(c.command.substr(c.command.rfind(CADHOST_PATH) + std::strlen(CADHOST_PATH)) + " " +
                 c.input.substr(0, 40));
    const auto result = runProgram(c.command, c.input);
    EXPECT_EQ(result.exitCode, 1);
    // Compares the beginning only. If standard error is shorter than the expected text, substr
    // returns what there is and the comparison fails without an exception.
    EXPECT_EQ(result.errors.substr(0, c.errors.size()), c.errors) << result.errors.substr(0, 300);
  }
  // The counterpart to the refused numbers: a sign, a fraction and an exponent are accepted, so
  // the check on finite values does not turn away ordinary notation.
  const auto numbers = runProgram(cadhost(), "new\ncursor +1.5 -2e3 0\necho done\n");
  EXPECT_EQ(numbers.exitCode, 0) << numbers.errors;
}

// --help prints the usage; an option cadhost does not know, or a second
// script, is refused with it.
TEST(Cadhost, CommandLine) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* output;  // how standard output begins
    const char* errors;  // how standard error begins
  };
  // A wrong command line exits with 2, a failing script with 1. The two scripts of the last case
  // need not exist, as the usage message comes first on standard error.
  const Case cases[] = {
      {"--help", 0, "usage: cadhost [script]\n", ""},
      {"-h", 0, "usage: cadhost [script]\n", ""},
      {"--nosuch", 2, "", "cadhost: unknown option --nosuch\nusage: cadhost [script]\n"},
      {"one.scr two.scr", 2, "", "usage: cadhost [script]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = runProgram(cadhost() + " " + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.output.substr(0, std::strlen(c.output)), c.output) << result.output;
    EXPECT_EQ(result.errors.substr(0, std::strlen(c.errors)), c.errors) << result.errors;
    // An empty prefix matches whatever was printed, so silence on standard error has to be tested
    // separately.
    if (!*c.errors) {
      EXPECT_EQ(result.errors, "");
    }
  }
}

TEST(Cadhost, RunsScriptFile) {
  // The script comes from the named file; no input is passed to the program.
  qortest::TempFile script("start.scr", "echo from a file\n");
  const auto result = runProgram(cadhost() + " '" + script.path() + "'");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "\nfrom a file\n");
  // A script that cannot be opened counts as a wrong command line and gives 2, whereas a folder,
  // which opens and then fails on reading, gives 1.
  EXPECT_EQ(runProgram(cadhost() + " /no/such/script.scr").exitCode, 2);
}

}  // namespace

namespace {

TEST(Cadhost, CreatesSavesAndOpensADrawing) {
  // Creates an empty file that the first save then overwrites.
  qortest::TempFile drawing("drawing.qdwg", "");
  const std::string path = drawing.path();
  // The second save has no path and must use the one the drawing was opened from. Opening the
  // saved file adds a document beside the renamed one, so the listing has the same path twice,
  // with the later one active.
  auto result = runProgram(cadhost(), "new\nsave " + path + "\nopen " + path + "\nsave\ndocuments\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "\n" + path + "\n" + path + " (active)\n") << "saving renames the new drawing";

  // Starts with a QORDWG line but has no drawing behind it. The error differs from the one for
  // things that are no drawing file at all, which the next test checks.
  qortest::TempFile damaged("damaged.qdwg", "QORDWG\r\nnot a drawing");
  result = runProgram(cadhost(), "strict on\nopen " + damaged.path() + "\necho not reached\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("damaged drawing file"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("eInvalidDwgFile"), std::string::npos) << result.errors;

  // A new host process without new or open, so there is no drawing to save.
  result = runProgram(cadhost(), "save\n");
  EXPECT_NE(result.exitCode, 0);
}

// What is no regular file is refused at once, without reading it.
TEST(Cadhost, OpenRefusesWhatIsNoDrawingFile) {
  const qortest::NonRegularFiles files;
  // Guards the loop below: with an empty list it would check nothing and the test would pass.
  ASSERT_EQ(files.paths().size(), 3u);
  for (const std::string& path : files.paths()) {
    SCOPED_TRACE(path);
    const auto result = runProgram(cadhost(), "strict on\nopen " + path + "\necho not reached\n");
    EXPECT_EQ(result.exitCode, 1);
    // The whole of standard error is compared, so a second message from reading the file would
    // fail the test.
    EXPECT_EQ(result.errors, "cadhost: <stdin>:2: " + path + " is not a drawing file (eInvalidDwgFile)\n");
    EXPECT_EQ(result.output, "\n");
  }
}

TEST(Cadhost, RunsCommandsWithScriptedAnswersAndQueuedStrings) {
  qortest::TempFile drawing("commands.qdwg", "");
  const std::string path = drawing.path();
  // ADDLINE takes its answers from the rest of its line, LINIEZEICHNEN from the answer lines,
  // which must come before it because they wait for the next prompt. There Gelb is refused and
  // Blau answers the repeated question. These two lines and the one from QUEUE make the three
  // entities counted. The last ADDLINE finds no answer left.
  const std::string script = std::string("load ") + COMMAND_MODULE_PATH +
                             "\nnew\n"
                             "ADDLINE 5 rot\n"
                             "answer 3\nanswer Gelb\nanswer Blau\nLINIEZEICHNEN\n"
                             "QUEUE\n"
                             "zählen\n"
                             "save " +
                             path + "\nclose\nopen " + path +
                             "\nCOUNT\n"
                             "ADDLINE\n";
  const auto result = runProgram(cadhost(), script);
  // A command name that is not recognised would give 1; the prompt cancelled at the end does not
  // count as a failure.
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  const std::string& out = result.output;
  EXPECT_NE(out.find("Colour [Rot/Blau]: rot\nline "), std::string::npos) << out;
  EXPECT_NE(out.find("Gelb\nInvalid option keyword."), std::string::npos) << "a wrong keyword asks again: " << out;
  const size_t returns = out.find("queue returns");
  const size_t queued = out.find("Length: 2");
  ASSERT_NE(returns, std::string::npos) << out;
  EXPECT_GT(queued, returns) << "the queued command runs after the one that queued it: " << out;
  EXPECT_NE(out.find("entities: 3\n"), std::string::npos) << "local name with umlaut, any case: " << out;
  EXPECT_NE(out.find("entities: 3\nLength: *Cancel*"), std::string::npos)
      << "the lines survive save and open; without answers the prompt is cancelled: " << out;
}

// One element of each class saved as DXF: ezdxf's audit finds no error, and
// the drawing opens again from the DXF file with every element.
TEST(Cadhost, SavesAndOpensDxfByTheExtension) {
  // A folder instead of a file: all.dxf does not exist until the host saves it.
  qortest::TempFolder folder;
  const std::string path = folder.file("all.dxf");
  const std::string script = std::string("load ") + COMMAND_MODULE_PATH +
                             "\nnew\n"
                             "DRAWALL\n"
                             "COUNT\n"
                             "save " +
                             path + "\nclose\nopen " + path + "\nCOUNT\n";
  const auto result = runProgram(cadhost(), script);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  const std::string& out = result.output;
  const size_t drawn = out.find("drawn: ");
  ASSERT_NE(drawn, std::string::npos) << out;
  // Takes the number between "drawn: " (7 characters) and the next blank. From "drawn: 12 of 12"
  // it cuts "12" and then requires the line to read 12 of 12, so the test holds for whatever
  // number of classes the module draws.
  const std::string count = out.substr(drawn + 7, out.find(' ', drawn + 7) - drawn - 7);
  EXPECT_EQ(out.substr(drawn, out.find('\n', drawn) - drawn), "drawn: " + count + " of " + count);
  const size_t first = out.find("entities: ");
  ASSERT_NE(first, std::string::npos) << out;
  const std::string entities = out.substr(first, out.find('\n', first) - first);
  // The search starts one character behind the first listing, so that this cannot match itself; a
  // hit must come from the COUNT after opening.
  EXPECT_NE(out.find(entities, first + 1), std::string::npos) << "the same after open: " << out;
  // The path stands in Python's single quotes inside the shell's double quotes, so it must contain
  // neither.
  const auto audit = runProgram("/usr/bin/python3 -c \"import ezdxf; d = ezdxf.readfile('" + path +
                                "'); print(len(d.audit().errors))\"");
  // Checked before the output: if Python or ezdxf is missing, the test stops here and shows the
  // reason.
  ASSERT_EQ(audit.exitCode, 0) << audit.errors;
  EXPECT_EQ(audit.output, "0\n");
}

TEST(Cadhost, LockedModuleIsNotUnloaded) {
  const std::string path = TRACE_MODULE_PATH;
  // The unload command fails, but without strict the script runs to its end and the host quits
  // normally.
  const auto result = runProgram("TRACE_MODULE_STAY_LOCKED=1 " + cadhost(), "load " + path + "\nunload " + path + "\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("locked"), std::string::npos) << result.errors;
  // A single unload trace: the refused command has sent none, and the lock does not hold the
  // module back at exit.
  EXPECT_EQ(result.output, "\ntrace: init\ntrace: unload\n") << "unloaded when the host quits";
}

}  // namespace
