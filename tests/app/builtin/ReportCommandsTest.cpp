// The report and help commands in-process, and the operator's check in
// cadhost that each family of built-in commands answers from a script.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BuiltinScript.h"
#include "app/CommandHandlers.h"
#include "shell/DocData.h"
#include "shell/HostPaths.h"
#include "api/qorInterface.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorPaths.h"
#include "platform/acad/Alert.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/civil/Civil.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"
#include "support/KernelShell.h"

namespace {

namespace fs = std::filesystem;

using ReportCommands = qortest::KernelShell;

// Picks the recorder's events of one kind in their order. The result holds copies, so it stays
// valid after Recorder::clear().
std::vector<win::Recorded> recorded(win::Recorded::Kind kind) {
  std::vector<win::Recorded> events;
  for (const win::Recorded& event : win::Recorder::events())
    if (event.kind == kind) events.push_back(event);
  return events;
}

// The report has one file in the kernel's folder beside the test program, and
// CTest runs this program's tests in parallel processes: the tests that write
// it hold a lock beside that folder for as long as they use it.
class KernelFolderLock {
 public:
  // The lock file lies beside the folder, not in it, because the tests remove the folder while
  // they still hold the lock. For a report /x/Kernel/Komponenten.txt the lock is
  // /x/.kernel-folder.lock.
  explicit KernelFolderLock(const fs::path& folder)
      : fd_(::open((folder.parent_path().string() + "/.kernel-folder.lock").c_str(), O_RDWR | O_CREAT, 0644)) {
    // Waits here until any other process holding the lock has let go. If the file can't be opened,
    // the descriptor is negative and no lock is taken.
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~KernelFolderLock() {
    // Closing the descriptor releases the lock, also when a failed ASSERT leaves the test early.
    // The lock file itself stays for the next process.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time and end the lock too soon.
  KernelFolderLock(const KernelFolderLock&) = delete;
  KernelFolderLock& operator=(const KernelFolderLock&) = delete;

 private:
  int fd_;
};

TEST_F(ReportCommands, TheCatalogueWithoutCivil3DHoldsItsHeadersOnly) {
  const fs::path file = win::Utf8FromWide(_GetKernelDir().GetWide()) + "Komponenten.txt";
  // Taken before the folder is looked at, since another process could make or remove it between
  // the check and its use.
  const KernelFolderLock lock(file.parent_path());
  // The kernel's folder is made for the report and taken away again: other
  // tests look for its absence.
  const bool folderThere = fs::exists(file.parent_path());
  fs::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the old text is on disk before the
  // command runs.
  std::ofstream(file) << "an older report, replaced";
  cmdCatReport();
  // Read as raw bytes, so that line ends and characters are compared just as they were written.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "----- ROHR-Katalog -----\n----- SCHACHT-Katalog -----\n----- LEITUNG-Katalog -----\n"
            "----- UNBEKANNT-Katalog -----\n");
  EXPECT_NE(printed().find(L"qor: Katalogdaten exportiert."), std::wstring::npos);
  fs::remove(file);
  // Only a folder made by this test is removed, and only after its file, because fs::remove
  // doesn't delete a folder that still holds something.
  if (!folderThere) fs::remove(file.parent_path());
}

// The report's lines of one size field, as the catalogue gives them.
std::string fieldLine(const char* value, const char* name, const char* description, const char* context) {
  char line[160];
  // Value and name are set to the right, the description to the left. For 300, DI and "Inner Pipe
  // Diameter" that gives 12 blanks and 300, a blank, 8 blanks and DI, a blank, the description
  // filled up to 30 characters, and then the context.
  std::snprintf(line, sizeof line, "%15s %10s %-30s %s\n", value, name, description, context);
  return line;
}

// With the pipe application running, the drawing's parts list fills the pipe
// and structure sections; the third domain has no family, and no family is of
// another domain.
TEST_F(ReportCommands, TheCatalogueListsTheFamiliesSizesAndFieldsOfTheDrawingsPartsLists) {
  const fs::path file = win::Utf8FromWide(_GetKernelDir().GetWide()) + "Komponenten.txt";
  const KernelFolderLock lock(file.parent_path());
  const bool folderThere = fs::exists(file.parent_path());
  fs::create_directories(file.parent_path());
  acad::acDocManagerPtr()->setCurDocument(document);
  ASSERT_FALSE(civil::loadPartsList(document->database(), std::string(QOR_TEST_DATA_DIR) + "/civil/parts.txt").isNull());
  // The switch outlives the command, so it is turned off right after it; a later test in this
  // process would otherwise find the pipe application running.
  civil::setRunning(true);
  cmdCatReport();
  civil::setRunning(false);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The report is in a single-byte code page, where E4 is ä. The literal is split because a hex
  // escape takes in every hex digit that follows, and the c of "chte" would become part of it.
  const std::string structures = "Kanal Standard: TeileListe 1/1 Sch\xE4" "chte: ";
  // Families are numbered across the whole parts list, not within a section: the structures are
  // 1/5 to 3/5 and the pipes 4/5 and 5/5, though pipes are printed first. Sizes count within their
  // family and keep the list's order, here 300, 200, 250. Each size's field lines end with an
  // empty line.
  const std::string expected =
      "----- ROHR-Katalog -----\n"
      "Kanal Standard: TeileListe 1/1 Rohre: 4/5 Betonrohr Kreis\n"
      "   Gr\xF6\xDF" "e 1/3 DN 300\n" + fieldLine("300", "DI", "Inner Pipe Diameter", "PipeInnerDiameter") + "\n" +
      "   Gr\xF6\xDF" "e 2/3 DN 200\n" + fieldLine("200", "DI", "Inner Pipe Diameter", "PipeInnerDiameter") + "\n" +
      "   Gr\xF6\xDF" "e 3/3 DN 250\n" + fieldLine("250", "DI", "Inner Pipe Diameter", "PipeInnerDiameter") + "\n" +
      "Kanal Standard: TeileListe 1/1 Rohre: 5/5 Rechteckrohr\n"
      "   Gr\xF6\xDF" "e 1/1 800 x 1200\n" + fieldLine("800", "WI", "Inner Pipe Width", "PipeInnerWidth") +
      fieldLine("1200", "HI", "Inner Pipe Height", "PipeInnerHeight") + "\n" +
      "----- SCHACHT-Katalog -----\n" +
      structures + "1/5 Nullschacht\n" +
      "   Gr\xF6\xDF" "e 1/1 Null\n" + fieldLine("0", "DI", "Inner Structure Diameter", "StructInnerDiameter") + "\n" +
      structures + "2/5 Schacht rund\n" +
      "   Gr\xF6\xDF" "e 1/2 DN 1000\n" + fieldLine("1000", "DI", "Inner Structure Diameter", "StructInnerDiameter") +
      "\n" + "   Gr\xF6\xDF" "e 2/2 DN 1200\n" +
      fieldLine("1200", "DI", "Inner Structure Diameter", "StructInnerDiameter") + "\n" +
      structures + "3/5 Schacht eckig\n" +
      "   Gr\xF6\xDF" "e 1/1 1200 x 800\n" + fieldLine("1200", "LI", "Inner Structure Length", "StructInnerLength") +
      fieldLine("800", "WI", "Inner Structure Width", "StructInnerWidth") + "\n" +
      "----- LEITUNG-Katalog -----\n----- UNBEKANNT-Katalog -----\n";
  EXPECT_EQ(text.str(), expected);
  EXPECT_NE(printed().find(L"qor: Katalogdaten exportiert."), std::wstring::npos);
  fs::remove(file);
  if (!folderThere) fs::remove(file.parent_path());
}

// With no program associated with http the command opens nothing; after the association it starts
// that program with the help address as its argument.
TEST_F(ReportCommands, TheHelpOpensOnlyInTheBrowserOfWebAddresses) {
  cmdCrsHelp();
  EXPECT_TRUE(recorded(win::Recorded::kShell).empty());
  win::Recorder::associate(L"http", L"/usr/bin/browser");
  cmdCrsHelp();
  const auto shell = recorded(win::Recorded::kShell);
  // An ASSERT, because the lines below read the first element.
  ASSERT_EQ(shell.size(), 1u);
  EXPECT_EQ(shell[0].text, L"/usr/bin/browser");
  EXPECT_EQ(shell[0].detail, _GetHelpUrl(_GetModulCode(kModulLCrs, true), 2, qorString()).GetWide());
  win::Recorder::associate(L"http", L"");
}

// Of the four calls only two alert. Without the flag, converting to the local system is silent and
// converting back is refused; with the flag set it is the other way round. The order of the two
// alerts shows which call gave which.
TEST_F(ReportCommands, TheConversionsAnswerTheDrawingAlreadyThere) {
  cmdConvertToLCRS();
  EXPECT_TRUE(acad::AlertBox::shown().empty());
  cmdConvertFromLCRS();
  data()->SetLocalCrsFlag(true);
  cmdConvertToLCRS();
  cmdConvertFromLCRS();
  EXPECT_EQ(acad::AlertBox::shown(), (std::vector<std::wstring>{L"qor: aktuelles Koordinatensystem ist KEIN Local CRS!",
                                                                 L"qor: aktuelles Koordinatensystem ist schon Local CRS!"}));
}

TEST_F(ReportCommands, TheInformationNamesTheProductAndTheKernelsBuild) {
  int major = 0, minor = 0, build = 0, revision = 0;
  // The expected number comes from the program's own version, so the test needs no change with a
  // new build; only the fourth part is shown.
  ApplGetVersion(&major, &minor, &build, &revision);
  cmdInfoDlg();
  const auto boxes = recorded(win::Recorded::kMessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Brennik für Civil 3D\nBuild: " + std::to_wstring(revision));
}

// A No to the first question must end the command after one box. In the second round two Yes
// answers lead on to the third question, whose No is the last answer queued.
TEST_F(ReportCommands, TheDatabasePreparationAsksNothingMoreAfterNo) {
  win::Recorder::answerMessageBox(win::IDNO);
  cmdNasPrepareDB();
  EXPECT_EQ(recorded(win::Recorded::kMessageBox).size(), 1u);
  // Without this the box of the first round would be counted in the second.
  win::Recorder::clear();
  win::Recorder::answerMessageBox(win::IDYES);
  win::Recorder::answerMessageBox(win::IDYES);
  win::Recorder::answerMessageBox(win::IDNO);
  cmdNasPrepareDB();
  const auto boxes = recorded(win::Recorded::kMessageBox);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text,
            L"Die Datenbank-Indizes werden neu gebildet.\r\nDieser Vorgang kann einige Zeit in Anspruch nehmen.\r\n"
            L"Jetzt ausführen?");
  EXPECT_EQ(boxes[0].detail, L"Hinweis");
  EXPECT_EQ(boxes[1].text, L"Lookup-Tabelle ebenfalls aktualisieren?.");
  EXPECT_EQ(boxes[2].text, L"Min/Max-Werte ebenfalls neu ermitteln?.");
  EXPECT_EQ(boxes[2].detail, L"Frage");
  EXPECT_EQ(boxes[0].flags, static_cast<unsigned>(win::MB_YESNO | win::MB_ICONQUESTION | win::MB_TASKMODAL |
                                                  win::MB_SETFOREGROUND));
}

// The drawing has no cadastral database open: no information, no list.
TEST_F(ReportCommands, WithoutACadastralDatabaseNothingIsShownOrWritten) {
  cmdAlkisInfoDlg();
  EXPECT_TRUE(recorded(win::Recorded::kMessageBox).empty());
  qortest::TempFolder folder;
  const std::string list = folder.file("parcels.csv");
  // A usable path is offered, so a missing file can't be put down to a missing answer.
  acad::ScriptedInput::instance().push(acad::ScriptedInput::Kind::kValue, win::WideFromUtf8(list));
  cmdNASList();
  EXPECT_FALSE(fs::exists(list));
}

// One script runs the commands one after another in a single cadhost. The echo at its end is
// reached only if none of them ended the host or stopped the script, and the handle 0 given to
// qorStartAppModel must not bring up the unknown model error.
TEST(BuiltinCommands, ReachableFromAScript) {
  qortest::runBuiltinScript(
      {"the operator's check",
       "qorSounds 0\n" + qortest::ask("qorSounds", "none") + "expect \"Brennik Sounds (0=aus, 1=an) <0>\"\n"
       "qorSupport\nexpect \"Base/SupportDialog.exe nicht gefunden!\"\n"
       "qorcatreport\nexpect \"qor: Katalogdaten exportiert.\"\n"
       "qorConvertFromLCRS\nalerts\nexpect \"alert: qor: aktuelles Koordinatensystem ist KEIN Local CRS!\"\n"
       // The rest answer a script as well, each ended or refused as an operator could.
       "qorIFCExport\nqorProjSet\nqorAlkisInfoDlg\nqorInfoDlg\nanswer no\nqorNasPrepareDB\nanswer cancel\nqorNASList\n"
       "crsHelp\nqorToolEventStart\nqorToolEventStop\nqorOO\nqorToolStop\nanswer 0\nqorStartAppModel\n"
       "echo end\nexpect end\n",
       {"error unknown hModel"}});
}

}  // namespace
