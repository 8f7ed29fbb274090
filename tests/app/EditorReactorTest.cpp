// The editor reactor: the module events of a save and the question before a
// drawing in a local coordinate system is saved; the cadastral SQLite database
// taken along when a drawing is saved under a new name (read back with
// sqlite3), a failed copy that leaves everything as it was, an autosave and a
// second save under the same name that copy nothing; the colour theme; the command start marks of CLOSE and QUIT;
// and in cadhost the operator's save of a local-system drawing, refused and
// confirmed.
#include "app/EditorReactor.h"

#include <sys/stat.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/HostCommands.h"
#include "support/ProjSettingsInstall.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "nas/controller/Nas.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Editor.h"
#include "platform/win/Sound.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

class EditorReactor : public qortest::ModulHostShell {
 protected:
  void TearDown() override {
    acedEditor()->removeReactor(&reactor);
    ModulHostShell::TearDown();
  }
  // The reactor on the host's editor, as the kernel adds it at start-up.
  void attach() { acedEditor()->addReactor(&reactor); }
  // The module events of the good test module, in order.
  static std::vector<std::string> events() {
    std::vector<std::string> codes;
    for (const std::string& entry : modjournal::entries("qorMod03"))
      if (entry.rfind("ModulEvent ", 0) == 0) codes.push_back(entry.substr(11));
    return codes;
  }
  static int questions() {
    int count = 0;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kMessageBox && event.detail == L"Daten im Local CRS" &&
          event.text == L"DWG ist im Local CRS-Format. Soll wirklich gespeichert werden?")
        ++count;
    return count;
  }
  TNas* nas() { return data()->GetNas(); }
  // A cadastral database with two parcels where a new drawing's connection names it.
  std::string makeDatabase() {
    const std::string file = from.file("x_qorALKIS.sqlite");
    EXPECT_EQ(qortest::runProgram("sqlite3 '" + file + "'",
                                  "CREATE TABLE flurstueck(gml_id TEXT); INSERT INTO flurstueck VALUES('A'),('B');")
                  .exitCode,
              0);
    // Stored with its whole path, as an earlier version left it: the name the
    // controller writes has no folder and names a file beside the drawing.
    nas()->SetParams((L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(file)).c_str());
    return file;
  }
  // The database name the parameters hold.
  std::wstring storedDatabase() {
    qorString target, database, server, user, password;
    int port = 0;
    EXPECT_TRUE(nas()->GetConnectionParams(target, server, port, database, user, password));
    return database.GetWideText();
  }
  std::wstring connectedPath() {
    qorString target, database, server, user, password;
    int port = 0;
    EXPECT_TRUE(nas()->GetConnectionParams(target, server, port, database, user, password));
    return nas()->GetSqliteFilePath(target, database).GetWideText();
  }
  static std::string rows(const std::string& file) {
    return qortest::runProgram("sqlite3 '" + file + "' 'SELECT group_concat(gml_id) FROM flurstueck'").output;
  }

  qortest::TempFolder from, to;
  qorEditorReactor reactor;
};

TEST_F(EditorReactor, SavesTellTheModulesAndALocalSystemDrawingAsksFirst) {
  ASSERT_TRUE(_StartApp(document, 3, L""));
  attach();
  const std::vector<std::string> kSaveEvents = {"1024", "1015"}, kNone;
  const struct {
    const char* why;
    bool local;
    int answer;  // 0: no question is asked
    const char* file;
    bool saved;
  } cases[] = {
      {"a drawing in a global system", false, 0, "Plan.dwg", true},
      {"a local system, answered no", true, win::IDNO, "Nein.dwg", false},
      {"a local system, answered yes", true, win::IDYES, "Ja.dwg", true},
      {"an autosave of a local system", true, 0, "Plan_1_2_3.sv$", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    data()->SetLocalCrsFlag(c.local);
    win::Recorder::clear();
    if (c.answer) win::Recorder::answerMessageBox(c.answer);
    modjournal::calls().clear();
    const std::string file = to.file(c.file);
    EXPECT_EQ(acDocManagerPtr()->saveDocument(document, win::WideFromUtf8(file).c_str()) == eOk, c.saved);
    EXPECT_EQ(std::filesystem::exists(file), c.saved);
    EXPECT_EQ(questions(), c.answer ? 1 : 0);
    EXPECT_EQ(events(), c.saved ? kSaveEvents : kNone);
  }
  ASSERT_TRUE(_StopApp(document, 3, false));
}

TEST_F(EditorReactor, ColourThemeChangedWithSuccessReachesTheModulesAndTheProjectSettings) {
  ASSERT_TRUE(_StartApp(document, 3, L""));
  const qortest::ProjSettingsInstall install;
  ASSERT_TRUE(install.loaded());
  data()->ProjSettingsOpen(true);
  const std::wstring opened = install.journal();
  wchar_t model[32];
  std::swprintf(model, 32, L"%p", _ModelFind(document, kModulHost, true));
  const std::wstring themeNote = std::wstring(L"CADEvent ") + model + L" 1051\n";
  const std::vector<std::string> kNone;
  const struct {
    const wchar_t* name;
    bool success;
    bool sent;
  } cases[] = {{L"COLORTHEME", false, false},
               {L"LWDISPLAY", true, false},
               {L"COLORTHEME", true, true},
               {L"colortheme", true, true}};
  std::wstring notes = opened;
  for (const auto& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.name) + (c.success ? " succeeded" : " failed"));
    modjournal::calls().clear();
    reactor.sysVarChanged(c.name, c.success);
    EXPECT_EQ(events(), c.sent ? std::vector<std::string>({"1051"}) : kNone);
    if (c.sent) notes += themeNote;
    EXPECT_EQ(install.journal(), notes);
  }
  ASSERT_TRUE(_StopApp(document, 3, false));
}

TEST_F(EditorReactor, NewDrawingSavedUnderANameTakesItsDatabaseAlong) {
  const std::string old = makeDatabase();
  const std::string plan = to.file("Plan.dwg"), copy = to.file("Plan_qorALKIS.sqlite");
  std::ofstream(copy) << "an older database that is replaced";
  reactor.beginSave(document->database(), win::WideFromUtf8(plan).c_str());
  EXPECT_EQ(rows(copy), "A,B\n");
  EXPECT_EQ(storedDatabase(), L"Plan") << "the copy lies beside the drawing it is saved with";
  EXPECT_FALSE(std::filesystem::exists(old)) << "a new drawing's database moves";
  EXPECT_FALSE(std::filesystem::exists(copy + ".part"));
}

TEST_F(EditorReactor, SavingAgainUnderTheSameNameCopiesNothing) {
  makeDatabase();
  attach();
  const std::string plan = to.file("Plan.dwg"), copy = to.file("Plan_qorALKIS.sqlite");
  ASSERT_EQ(acDocManagerPtr()->saveDocument(document, win::WideFromUtf8(plan).c_str()), eOk);
  ASSERT_EQ(rows(copy), "A,B\n");
  ASSERT_EQ(qortest::runProgram("sqlite3 '" + copy + "' \"INSERT INTO flurstueck VALUES('C')\"").exitCode, 0);
  const auto fileId = [](const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
  };
  const auto before = fileId(copy);
  ASSERT_EQ(acDocManagerPtr()->saveDocument(document), eOk);
  EXPECT_EQ(fileId(copy), before) << "the file was replaced";
  EXPECT_EQ(rows(copy), "A,B,C\n");
  EXPECT_EQ(connectedPath(), win::WideFromUtf8(copy));
}

TEST_F(EditorReactor, FailedCopyLeavesDatabaseAndConnectionAsTheyWere) {
  const std::string old = makeDatabase();
  clearPrinted();
  reactor.beginSave(document->database(), win::WideFromUtf8(to.file("missing/Plan.dwg")).c_str());
  EXPECT_NE(printed().find(L"Speichern unter"), std::wstring::npos) << printed();
  EXPECT_EQ(rows(old), "A,B\n");
  EXPECT_EQ(connectedPath(), win::WideFromUtf8(old));
}

TEST_F(EditorReactor, AutosaveCopiesNothing) {
  const std::string old = makeDatabase();
  reactor.beginSave(document->database(), win::WideFromUtf8(to.file("Plan_1_2_3.sv$")).c_str());
  EXPECT_EQ(connectedPath(), win::WideFromUtf8(old));
  EXPECT_TRUE(std::filesystem::is_empty(to.path()));
}

TEST_F(EditorReactor, CloseOfASaveLockedDrawingAsksNothingAndQuitIsMarked) {
  data()->SetSaveLocked(1);
  acdbSetDbmod(document->database(), 1);
  reactor.commandWillStart(L"CLOSE");
  EXPECT_EQ(document->database()->dbmod(), 0);
  _SetQuitting(false);
  reactor.commandWillStart(L"QUIT");
  EXPECT_TRUE(_IsQuitting());
  _SetQuitting(false);
}

// The kernel started in cadhost, the drawing opened and saved as another file
// with the answer to the question whether a local-system drawing is saved.
qortest::ProgramResult saveInCadhost(const std::string& drawing, const std::string& target, const char* answer) {
  static const qortest::TempFolder registry;
  const std::string script = std::string("new\nload ") + LOADER_PATH + "\nqorStart\nopen " + drawing + "\nanswer " +
                             answer + "\nsave " + target + "\n";
  return qortest::runProgram("QOR_REGISTRY_FILE='" + registry.file("registry.txt") + "' '" + CADHOST_PATH + "'",
                             script);
}

TEST_F(EditorReactor, LocalSystemDrawingIsSavedOnlyWhenTheOperatorConfirms) {
  data()->SetLocalCrsFlag(true);
  const std::string drawing = from.file("Lokal.dwg"), plan = to.file("Plan.dwg");
  ASSERT_EQ(document->database()->saveAs(win::WideFromUtf8(drawing).c_str()), eOk);

  const auto refused = saveInCadhost(drawing, plan, "no");
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.errors.find("the save was refused"), std::string::npos) << refused.errors;
  EXPECT_FALSE(std::filesystem::exists(plan));

  const auto saved = saveInCadhost(drawing, plan, "yes");
  EXPECT_EQ(saved.exitCode, 0) << saved.errors << saved.output;
  EXPECT_TRUE(std::filesystem::exists(plan));
}

}  // namespace
