// The connection to the drawing's cadastral database: an SQLite file beside
// the saved drawing or in the temporary folder, made only after the operator
// agreed to its path; a PostgreSQL database on the test cluster, created on
// Yes and refused on No; an unreachable server with its two messages and no
// new attempt until one with reset. sqlite3 and psql look at what was made.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "NasFixture.h"
#include "api/NasInterface.h"
#include "foundation/qorPaths.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseFixture.h"
#include "platform/win/CodePage.h"
#include "shell/Models.h"
#include "support/RunProgram.h"

namespace {

using namespace nastest;

class NasConnect : public NasShell {
 protected:
  void SetUp() override {
    NasShell::SetUp();
    qortest::useOwnOdbcInstIni();
  }
  // A text whose connection differs from the drawing's. The redraw that
  // follows it makes an attempt that may report but never asks; then, as at
  // the start of an import, the next attempt may report and ask.
  void apply(const std::wstring& text) {
    ASSERT_TRUE(nas()->ApplyParams(text.c_str(), true, false));
    ASSERT_FALSE(nas()->GetStatus().Has(StatusParamsChanged)) << "the redraw's attempt took it";
    nas()->GetStatus().Set(StatusParamsChanged);
  }
  static std::string unique(const std::string& stem) { return stem + "_" + std::to_string(getpid()); }
  static bool exists(const std::wstring& path) { return std::filesystem::exists(win::Utf8FromWide(path)); }
};

TEST_F(NasConnect, TheDefaultTextConnectsNothingAndMarksNoFailure) {
  EXPECT_EQ(nas()->Connect(true), nullptr);
  EXPECT_FALSE(nas()->GetStatus().Has(StatusConnectFailed));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(NasConnect, AnUnsavedDrawingsFileIsMadeInTheTemporaryFolderOnlyOnYes) {
  const std::string name = unique("nasconnect");
  const std::wstring path = nas()->GetSqliteFilePath(L"SQLite", win::WideFromUtf8(name).c_str()).GetWideText();
  ASSERT_EQ(path.rfind(_GetTempDir().GetWideText(), 0), 0u) << win::Utf8FromWide(path);
  std::filesystem::remove(win::Utf8FromWide(path));
  const std::wstring text = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(name);
  const std::wstring question =
      L"[Information] Die Datenbank " + path + L" existiert nicht.\r\nSoll sie angelegt werden?";

  apply(text);
  win::Recorder::answerMessageBox(win::IDNO);
  EXPECT_EQ(nas()->Connect(true), nullptr);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{question});
  EXPECT_FALSE(exists(path));
  EXPECT_TRUE(nas()->GetStatus().Has(StatusConnectFailed));
  EXPECT_EQ(nas()->Connect(false), nullptr) << "no new attempt after a failure";
  EXPECT_EQ(nas()->Connect(true), nullptr) << "a new attempt asks only after a parameter change";
  EXPECT_TRUE(boxes().empty());

  nas()->ApplyParams(L"DataTarget=SQLite\r\nDatabase=x", true, false);
  apply(text);
  win::Recorder::answerMessageBox(win::IDYES);
  NAS::ConnectionIF* connection = nas()->Connect(true);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{question});
  EXPECT_FALSE(nas()->GetStatus().Has(StatusConnectFailed | StatusParamsChanged));
  EXPECT_EQ(nas()->Connect(false), connection);
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE flurstueck(gml_id TEXT)", true));
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO flurstueck VALUES('DEBW1')", true));
  EXPECT_EQ(nas()->GetDatabaseName(), path.c_str());
  nas()->CloseDatabase();
  EXPECT_EQ(nas()->GetConnection(), nullptr);
  const auto read = qortest::runProgram(qortest::sqlite3Command(win::Utf8FromWide(path)) + " 'SELECT * FROM flurstueck'");
  EXPECT_EQ(read.output, "DEBW1\n");
  std::filesystem::remove(win::Utf8FromWide(path));
}

TEST_F(NasConnect, ASavedDrawingFindsItsFileAndOneNamedAfterIt) {
  qortest::TempFolder folder;
  const std::string drawing = folder.file("muni.dwg");
  ASSERT_TRUE(save(drawing));
  ASSERT_EQ(qortest::runProgram(qortest::sqlite3Command(folder.file("muni_qorALKIS.sqlite")) +
                                " 'CREATE TABLE t(a); INSERT INTO t VALUES(7)'")
                .exitCode,
            0);
  EXPECT_EQ(nas()->GetSqliteFilePath(L"SQLite", L"muni"), win::WideFromUtf8(folder.file("muni_qorALKIS.sqlite")).c_str());

  // The drawing was renamed with its database: the stored name is gone, the
  // file named after the drawing is taken without a question.
  apply(L"DataTarget=SQLite\r\nDatabase=vorher");
  EXPECT_NE(nas()->Connect(true), nullptr);
  EXPECT_TRUE(boxes().empty());
  // The name is kept without its folder: the file beside the drawing wherever it goes next.
  EXPECT_EQ(nas()->GetParams(), L"DataTarget=SQLite\r\nDatabase=muni");
}

// Drawings of earlier versions keep the whole path of their database: it
// opens while the file is there; once it is gone (the drawing went to another
// folder with its database), the file of that name beside the drawing is
// taken, with a notice, and the name is kept without its folder from then on.
TEST_F(NasConnect, AStoredWholePathOpensAndFallsBackToTheFileBesideTheDrawing) {
  qortest::TempFolder folder, elsewhere;
  ASSERT_TRUE(save(folder.file("plan.dwg")));
  for (qortest::TempFolder* place : {&folder, &elsewhere})
    ASSERT_EQ(qortest::runProgram(qortest::sqlite3Command(place->file("muni_qorALKIS.sqlite")) + " 'CREATE TABLE t(a)'")
                  .exitCode,
              0);
  const std::wstring beside = win::WideFromUtf8(folder.file("muni_qorALKIS.sqlite"));
  struct Case {
    const char* why;
    std::wstring stored;
    std::wstring connected;  // the database the connection reads
    std::wstring kept;       // the name the parameters hold afterwards
    bool notice;
  };
  const std::wstring there = win::WideFromUtf8(elsewhere.file("muni"));
  const Case cases[] = {
      {"a whole path whose file is there", there, there + L"_qorALKIS.sqlite", there, false},
      {"a whole path whose file is gone", win::WideFromUtf8(folder.file("fort/muni")), beside, L"muni", true},
      {"a Windows path whose file is gone", L"C:\\daten\\muni", beside, L"muni", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    apply(L"DataTarget=SQLite\r\nDatabase=x");
    clearMessages();
    apply(L"DataTarget=SQLite\r\nDatabase=" + c.stored);
    ASSERT_NE(nas()->Connect(true), nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(nas()->GetDatabaseName(), c.connected.c_str());
    EXPECT_EQ(nas()->GetParams(), (L"DataTarget=SQLite\r\nDatabase=" + c.kept).c_str());
    EXPECT_EQ(messaged(L"ALKIS: Datenbank "), c.notice) << win::Utf8FromWide(printed());
    nas()->CloseDatabase();
  }
}

class NasConnectPostgres : public NasConnect {
 protected:
  void SetUp() override {
    NasConnect::SetUp();
    server = qortest::postgresServer();
    ASSERT_FALSE(server.host.empty()) << "no PostgreSQL test server: run the tests through scripts/test.sh";
  }
  std::wstring text(const std::wstring& name, const std::string& host, int port) const {
    return L"DataTarget=PostgreSQL\r\nDatabase=" + name + L"\r\nServer=" + win::WideFromUtf8(host) + L"\r\nPort=" +
           std::to_wstring(port) + L"\r\nUser_Name=" + win::WideFromUtf8(server.user) + L"\r\nPassword=" +
           (server.password.empty() ? std::wstring(L"trust") : win::WideFromUtf8(server.password));
  }
  // Whether psql lists the database on the cluster.
  bool listed(const std::string& name) const {
    qortest::PostgresDatabase maintenance;
    maintenance.server = server;
    maintenance.name = "postgres";
    const auto result = qortest::runProgram(maintenance.psqlCommand() +
                                            " -c \"SELECT count(*) FROM pg_database WHERE datname = '" + name + "'\"");
    maintenance.name.clear();
    return result.output == "1\n";
  }
  void drop(const std::string& name) const {
    qortest::PostgresDatabase maintenance;
    maintenance.server = server;
    maintenance.name = "postgres";
    qortest::runProgram(maintenance.psqlCommand() + " -c 'DROP DATABASE IF EXISTS " + name + " WITH (FORCE)'");
    maintenance.name.clear();
  }

  qortest::PostgresServer server;
};

TEST_F(NasConnectPostgres, AMissingDatabaseIsCreatedOnYesUnderItsServerName) {
  const std::string created = unique("qortest_nasz");
  const std::wstring name = win::WideFromUtf8(unique("qortest_na\xc3\x9f"));
  drop(created);
  apply(text(name, server.host, server.port));
  win::Recorder::answerMessageBox(win::IDNO);
  EXPECT_EQ(nas()->Connect(true), nullptr);
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"[Information] Die Datenbank " + win::WideFromUtf8(created) +
                                                L" existiert nicht.\r\nSoll sie angelegt werden?"});
  EXPECT_FALSE(listed(created));
  EXPECT_TRUE(nas()->GetStatus().Has(StatusConnectFailed));

  nas()->ApplyParams(L"DataTarget=SQLite\r\nDatabase=x", true, false);
  apply(text(name, server.host, server.port));
  win::Recorder::answerMessageBox(win::IDYES);
  NAS::ConnectionIF* connection = nas()->Connect(true);
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(listed(created));
  EXPECT_EQ(nas()->GetDatabaseName(), win::WideFromUtf8(created).c_str());
  nas()->CloseDatabase();

  // Known now: the next connection asks nothing.
  apply(L"DataTarget=SQLite\r\nDatabase=x");
  apply(text(name, server.host, server.port));
  boxes();
  EXPECT_NE(nas()->Connect(true), nullptr);
  EXPECT_TRUE(boxes().empty());
  nas()->CloseDatabase();
  drop(created);
}

// Settings whose login the operator saw fail are not taken as set; settings
// that connect are.
TEST_F(NasConnectPostgres, NasSetParamsAnswersFalseAfterARefusedLogin) {
  ModelHandle model = _ModelFind(document, 23, true);
  ASSERT_NE(model, nullptr);
  const std::string unreachable = qorString(text(L"qortest_unreachable", "127.0.0.1", 1).c_str()).GetNarrowText();
  EXPECT_FALSE(NasSetParams(model, unreachable.c_str(), true, false));
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], L"[Fehler] Anmeldung am Datenbankserver nicht möglich!");
  qortest::PostgresDatabase reachable;
  reachable.create();
  const std::string good =
      qorString(text(win::WideFromUtf8(reachable.name), server.host, server.port).c_str()).GetNarrowText();
  EXPECT_TRUE(NasSetParams(model, good.c_str(), true, false));
  EXPECT_TRUE(boxes().empty());
  nas()->ReleaseDatabase();
}

TEST_F(NasConnectPostgres, AnUnreachableServerIsReportedOnceAndNotRetried) {
  // The redraw that follows the parameters makes the reporting attempt.
  ASSERT_TRUE(nas()->ApplyParams(text(L"qortest_unreachable", "127.0.0.1", 1).c_str(), true, false));
  EXPECT_TRUE(nas()->ConnectionRefused());
  EXPECT_EQ(nas()->GetConnection(), nullptr);
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind(L"[Fehler] Es kann keine Verbindung zur Datenbank", 0), 0u) << win::Utf8FromWide(shown[0]);
  EXPECT_EQ(shown[1], L"[Fehler] Anmeldung am Datenbankserver nicht möglich!");
  const std::wstring secret = server.password.empty() ? std::wstring(L"trust") : win::WideFromUtf8(server.password);
  for (const std::wstring& box : shown) EXPECT_EQ(box.find(secret), std::wstring::npos) << "no password shown";
  EXPECT_TRUE(nas()->GetStatus().Has(StatusConnectFailed));
  EXPECT_EQ(nas()->Connect(false), nullptr);
  nas()->EnsureConnection();
  EXPECT_TRUE(boxes().empty()) << "no new attempt";
  const std::vector<std::wstring> deactivate{L"[Frage] Keine Verbindung zur ALKIS-DB!\r\nDeaktivieren?"};
  EXPECT_FALSE(nas()->IsUsable()) << "no module record: no adapter";
  EXPECT_EQ(boxes(), deactivate) << "after the failed attempt";
  EXPECT_TRUE(nas()->IsActive()) << "an unanswered question is No";
  addModuleRecord();
  win::Recorder::answerMessageBox(win::IDYES);
  EXPECT_FALSE(nas()->IsUsable()) << "Connect(true) tried again, silently";
  EXPECT_EQ(boxes(), deactivate);
  EXPECT_FALSE(nas()->IsActive()) << "deactivated on Yes";
}

}  // namespace
