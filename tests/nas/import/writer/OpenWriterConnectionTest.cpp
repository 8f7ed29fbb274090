// Opening a writer's connection: the announcement, the failure box, and the
// connection register that the connect functions keep.
#include <gtest/gtest.h>

#include <string>

#include "WriterFixture.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/ConnectionRegistry.h"
#include "nas/import/Registration.h"
#include "platform/win/Sound.h"

namespace {

using namespace writertest;

// Picks the message boxes out of the recorded events, so that events of other kinds do not disturb
// the count.
std::vector<win::Recorded> messageBoxes() {
  std::vector<win::Recorded> boxes;
  for (const win::Recorded& event : win::Recorder::events())
    if (event.kind == win::Recorded::kMessageBox) boxes.push_back(event);
  return boxes;
}

class OpenWriterConnection : public WriterTest {
 protected:
  // A database that cannot be opened: a file in a folder that does not exist,
  // or a database the cluster does not have.
  std::unique_ptr<NAS::NasReaderIF> failedWriter(bool reportFailure, NAS::ConnectionIF*& connection) {
    // The writer starts without a connection, so that a connection found in it later can only come
    // from the call under test. The failed one comes back through the reference and belongs to the
    // caller.
    std::unique_ptr<NAS::NasReaderIF> made = unconnectedWriter();
    const qortest::PostgresServer& s = database.server;
    connection = NAS::openWriterConnection(reportFailure, true, made.get(), s.host.c_str(), s.port, missingDatabase(),
                                           s.user.c_str(), s.password.c_str());
    return made;
  }
  qorString missingDatabase() const {
    // The folder must be missing, not just the file: SQLite by default creates a missing file and
    // would open it.
    return postgres() ? qorString(L"qortest_fehlt") : qorString(win::WideFromUtf8(folder.file("fehlt/x.sqlite")).c_str());
  }
};

TEST_P(OpenWriterConnection, ReportsAFailureInABoxOnlyWhenAsked) {
  for (bool report : {false, true}) {
    SCOPED_TRACE(report ? "reported" : "silent");
    // Boxes of the round before must not count here. The answer is set before the call, as the box
    // would come up during it.
    win::Recorder::clear();
    win::Recorder::answerMessageBox(win::IDOK);
    qortest::MessageLog log;
    NAS::ConnectionIF* connection = nullptr;
    auto writer = failedWriter(report, connection);
    ASSERT_NE(connection, nullptr) << "the failed connection is handed back";
    EXPECT_NE(connection->state, NAS::ConnectionIF::Open);
    // The writer does not take a connection that failed to open, and no announcement is traced for
    // it.
    EXPECT_EQ(writer->connection, nullptr);
    EXPECT_TRUE(log.traces.empty());
    const auto boxes = messageBoxes();
    if (!report) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      const std::wstring name = static_cast<const wchar_t*>(missingDatabase());
      EXPECT_EQ(boxes[0].text,
                postgres() ? L"Es kann keine Verbindung zur Datenbank " + name +
                                 L" hergestellt werden.\nBitte folgende Einstellungen überprüfen:\n\n- Name des "
                                 L"Servers\n- verwendete Portnummer\n- Benutzername und Passwort"
                           : L"Es kann keine Verbindung zur Datenbank " + name +
                                 L" hergestellt werden.\nBitte die Einstellungen überprüfen.\n\n");
      EXPECT_EQ(boxes[0].detail, L"Fehler");
      EXPECT_EQ(boxes[0].flags, 0x12000u);
    }
    // The writer never held it, so the test has to free it.
    delete connection;
  }
}

TEST_P(OpenWriterConnection, AnnouncesTheDatabaseAndNoSecret) {
  qortest::MessageLog log;
  std::unique_ptr<NAS::NasReaderIF> made = unconnectedWriter();
  const qortest::PostgresServer& s = database.server;
  // The umlaut in the file name checks that the name reaches the file and the trace unharmed.
  const qorString name = postgres() ? qorString(database.name.c_str()) : qorString(L"angekündigt.sqlite");
  const qorString path = postgres() ? name : qorString(win::WideFromUtf8(folder.file("angekündigt.sqlite")).c_str());
  NAS::ConnectionIF* connection =
      NAS::openWriterConnection(true, true, made.get(), s.host.c_str(), s.port, path, s.user.c_str(), s.password.c_str());
  // After a success the writer holds the connection, so unlike in the failure test nothing is
  // deleted here.
  ASSERT_EQ(made->connection, connection);
  ASSERT_EQ(connection->state, NAS::ConnectionIF::Open);
  EXPECT_EQ(made->metaData, connection->getMetaData());
  ASSERT_EQ(log.traces.size(), 1u);
  // The trace names the database as it was passed in: the plain name for PostgreSQL, the whole
  // path for SQLite.
  EXPECT_EQ(log.traces[0], L"ALKIS: Verbindung zur Datenbank '" + std::wstring(path) + L"' geöffnet");
  if (postgres()) {
    EXPECT_FALSE(log.anyContains(win::WideFromUtf8(s.password)));
  }
}

// A writer handed a registered connection takes the writer that opened it,
// and the connection, down when it lets the connection go.
TEST_P(OpenWriterConnection, TheRegisterFollowsTheWritersThatHoldItsConnections) {
  const qortest::PostgresServer& s = database.server;
  const qorString name = postgres() ? qorString(database.name.c_str())
                                    : qorString(win::WideFromUtf8(folder.file("register.sqlite")).c_str());
  // Comes before connectDatabase, which is given the dialect only by its name and no writer.
  _RegisterNasImport();
  // The two ways in which a writer lets its connection go: its own end, and being given null
  // instead.
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "given another connection");
    NAS::ConnectionIF* registered = NAS::connectDatabase(nullptr, true, true, postgres() ? L"PostgreSQL-GIS" : L"SQLite",
                                                         s.host.c_str(), s.port, name, s.user.c_str(), s.password.c_str());
    ASSERT_NE(registered, nullptr);
    auto holder = newWriter();
    // From here on the holder answers for the registered connection, in place of the one it was
    // made with.
    ASSERT_TRUE(holder->setConnection(registered));
    if (destroy) {
      holder.reset();
    } else {
      // Returns false because no connection is held afterwards, although the old one was let go as
      // asked.
      EXPECT_FALSE(holder->setConnection(nullptr));
      EXPECT_EQ(holder->connection, nullptr);
    }
    // The connection is gone by now, so its pointer is only compared and never followed.
    // releaseConnection gets a copy, which it leaves as it is when the register does not know the
    // connection.
    NAS::ConnectionIF* copy = registered;
    NAS::releaseConnection(copy);
    EXPECT_EQ(copy, registered) << "no longer registered";
  }
}

INSTANTIATE_TEST_SUITE_P(BothDialects, OpenWriterConnection, testing::Values(Db::SQLite, Db::PostgreSQL),
                         dialectName);

}  // namespace
