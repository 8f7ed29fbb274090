// The editor reactor: the cadastral SQLite database taken along when a drawing
// is saved under a new name (read back with sqlite3), a failed copy that
// leaves everything as it was, an autosave that copies nothing, and the
// command start marks of CLOSE and QUIT.
#include "app/EditorReactor.h"

#include <filesystem>
#include <fstream>

#include "app/HostCommands.h"
#include "nas/controller/Nas.h"
#include "platform/acad/DbDatabase.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

class EditorReactor : public qortest::KernelShell {
 protected:
  TNas* nas() { return data()->GetNas(); }
  // A cadastral database with two parcels where a new drawing's connection names it.
  std::string makeDatabase() {
    const std::string file = from.file("x_qorALKIS.sqlite");
    EXPECT_EQ(qortest::runProgram("sqlite3 '" + file + "'",
                                  "CREATE TABLE flurstueck(gml_id TEXT); INSERT INTO flurstueck VALUES('A'),('B');")
                  .exitCode,
              0);
    nas()->SetConnection(L"SQLite", win::WideFromUtf8(file).c_str(), L"", L"", L"", L"");
    return file;
  }
  std::wstring connectedPath() {
    qorString target, database, server, port, user, password;
    EXPECT_TRUE(nas()->GetConnection(target, database, server, port, user, password));
    return database.GetWideText();
  }
  static std::string rows(const std::string& file) {
    return qortest::runProgram("sqlite3 '" + file + "' 'SELECT group_concat(gml_id) FROM flurstueck'").output;
  }

  qortest::TempFolder from, to;
  qorEditorReactor reactor;
};

TEST_F(EditorReactor, NewDrawingSavedUnderANameTakesItsDatabaseAlong) {
  const std::string old = makeDatabase();
  const std::string plan = to.file("Plan.dwg"), copy = to.file("Plan_qorALKIS.sqlite");
  std::ofstream(copy) << "an older database that is replaced";
  reactor.beginSave(document->database(), win::WideFromUtf8(plan).c_str());
  EXPECT_EQ(rows(copy), "A,B\n");
  EXPECT_EQ(connectedPath(), win::WideFromUtf8(copy));
  EXPECT_FALSE(std::filesystem::exists(old)) << "a new drawing's database moves";
  EXPECT_FALSE(std::filesystem::exists(copy + ".part"));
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

}  // namespace
