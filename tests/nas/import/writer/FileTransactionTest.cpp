// The statements of a file transaction: those that table changes release may
// travel together (PostgreSQL) or run at once (SQLite); either way they run in
// the order the record operations queued them, and a failing one is reported
// and ends the file as it would running alone. Read back by sqlite3 and psql.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WriterFixture.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseMetaData.h"

namespace {

using namespace writertest;

const Definitions keyAndName = definitions({{L"gmlid", L"varchar", L"true"}, {L"name", L"varchar"}});
const Definitions withGeometry =
    definitions({{L"gmlid", L"varchar", L"true"}, {L"name", L"varchar"}, {L"geom", L"blob"}});

class FileTransaction : public WriterTest {
 protected:
  void record(const wchar_t* table, const Definitions& columns, const wchar_t* key, const wchar_t* name) {
    writer->resetRecord();
    writer->defineTable(table, columns);
    if (runEachChange) writer->runReleasedStatements();
    text(L"gmlid", key);
    text(L"name", name);
  }
  void insert(const wchar_t* table, const wchar_t* key, const wchar_t* name, const Definitions& columns = keyAndName) {
    record(table, columns, key, name);
    writer->insertDS();
  }
  void replace(const wchar_t* table, const wchar_t* key, const wchar_t* name) {
    record(table, keyAndName, key, name);
    writer->replaceDS();
  }

  int rows(const wchar_t* table) const { return writer->connection->getMetaData()->rowCount(table, L"", L""); }

  // Runs what is released after every table change at once: each table's
  // statements travel alone, as on a connection that holds none.
  bool runEachChange = false;
};

struct Outcome {
  std::vector<std::wstring> messages;
  std::wstring failure;
  int rowsA = 0, rowsB = 0;
  bool tableC = false;
  bool committed = true;
  bool operator==(const Outcome&) const = default;
};

// A key that the database holds from before (and the register does not know)
// fails inside a file, between statements of other tables, before a table is
// to be created and before a record the writer drops with a message. Held or
// run one table at a time, the same statement is reported with the same
// message, before the drop's; what came before it has run, nothing after it,
// the table after it is not created, and the file is rolled back.
TEST_P(FileTransaction, AFailingHeldStatementIsReportedAsAlone) {
  ASSERT_TRUE(writer->connection->executeDirect(L"CREATE TABLE ax_b (gmlid VARCHAR PRIMARY KEY, name VARCHAR)", true));
  ASSERT_TRUE(writer->connection->executeDirect(L"INSERT INTO ax_b VALUES ('B2', 'from before')", true));
  const std::string before = dumpTables();

  auto run = [&](bool eachChange) {
    writer = newWriter();
    runEachChange = eachChange;
    Outcome outcome;
    qortest::MessageLog log;
    EXPECT_TRUE(writer->beginFileTransaction());
    insert(L"AX_A", L"A1", L"a1", withGeometry);
    insert(L"AX_B", L"B1", L"b1");
    insert(L"AX_A", L"A2", L"a2", withGeometry);
    insert(L"AX_B", L"B2", L"b2");  // the server refuses this one
    insert(L"AX_A", L"A3", L"a3", withGeometry);
    record(L"AX_A", withGeometry, L"A4", L"a4");
    writer->addValue(L"geom", nullptr, 0);  // a geometry its constructor found faulty
    writer->insertDS();
    insert(L"AX_C", L"C1", L"c1");
    insert(L"AX_A", L"A5", L"a5", withGeometry);
    writer->flushQueue();  // the end of the document
    outcome.messages = log.messages;
    outcome.failure = static_cast<const wchar_t*>(writer->fileTransactionFailure());
    outcome.rowsA = rows(L"ax_a");
    outcome.rowsB = rows(L"ax_b");
    outcome.tableC = writer->connection->tableExists(L"ax_c");
    outcome.committed = writer->endFileTransaction(true);
    return outcome;
  };

  const Outcome held = run(false);
  EXPECT_EQ(dumpTables(), before);
  const Outcome alone = run(true);
  EXPECT_EQ(dumpTables(), before);
  EXPECT_EQ(held, alone);

  ASSERT_EQ(held.messages.size(), 2u);
  EXPECT_TRUE(held.messages[0].starts_with(L"ERR: Durch das Statement\n<INSERT INTO "))
      << win::Utf8FromWide(held.messages[0]);
  EXPECT_NE(held.messages[0].find(postgres() ? L"$$B2$$" : L"'B2'"), std::wstring::npos) << win::Utf8FromWide(held.messages[0]);
  EXPECT_NE(held.messages[0].find(L"\nwurden keine Datensätze bearbeitet.: "), std::wstring::npos);
  EXPECT_NE(held.messages[1].find(L"Datensatz A4 in AX_A ohne Geometrie verworfen"), std::wstring::npos);
  EXPECT_FALSE(held.failure.empty());
  EXPECT_EQ(held.rowsA, 2);
  EXPECT_EQ(held.rowsB, 2);
  EXPECT_FALSE(held.tableC);
  EXPECT_FALSE(held.committed);
}

// Every row operation of a file, across three tables and over several calls
// of the series, reaches the database in the order it was queued: triggers of
// the database log each one as it happens.
TEST_P(FileTransaction, StatementsRunInTheirOrderAcrossTables) {
  const char* const tables[] = {"ax_a", "ax_b", "ax_c"};
  std::string setup = postgres() ? "CREATE TABLE log (n SERIAL PRIMARY KEY, what TEXT);"
                                   "CREATE FUNCTION note() RETURNS trigger AS $$ BEGIN "
                                   "IF TG_OP = 'DELETE' THEN INSERT INTO log (what) VALUES "
                                   "(TG_OP || ' ' || TG_TABLE_NAME || ' ' || OLD.gmlid); "
                                   "ELSE INSERT INTO log (what) VALUES "
                                   "(TG_OP || ' ' || TG_TABLE_NAME || ' ' || NEW.gmlid || ' ' || NEW.name); "
                                   "END IF; RETURN NULL; END $$ LANGUAGE plpgsql;\n"
                                 : "CREATE TABLE log (n INTEGER PRIMARY KEY AUTOINCREMENT, what TEXT);\n";
  for (const std::string table : tables) {
    setup += "CREATE TABLE " + table + " (gmlid VARCHAR PRIMARY KEY, name VARCHAR);\n";
    if (postgres()) {
      setup += "CREATE TRIGGER " + table + "_log AFTER INSERT OR UPDATE OR DELETE ON " + table +
               " FOR EACH ROW EXECUTE FUNCTION note();\n";
      continue;
    }
    for (const std::string op : {"INSERT", "UPDATE", "DELETE"}) {
      const std::string row = op == "DELETE" ? "OLD.gmlid" : "NEW.gmlid || ' ' || NEW.name";
      setup += "CREATE TRIGGER " + table + "_" + op + " AFTER " + op + " ON " + table +
               " BEGIN INSERT INTO log (what) VALUES ('" + op + " " + table + " ' || " + row + "); END;\n";
    }
  }
  query(setup);

  const wchar_t* const names[] = {L"AX_A", L"AX_B", L"AX_C"};
  std::string expected;
  auto key = [](int i) { return L"K" + std::to_wstring(i); };
  auto utf8 = [](const std::wstring& text) { return win::Utf8FromWide(text); };
  ASSERT_TRUE(writer->beginFileTransaction());
  for (int i = 0; i < 300; ++i) {
    const int t = (i * 7 / 3) % 3;
    const std::string table = tables[t];
    insert(names[t], key(i).c_str(), L"new");
    expected += "INSERT " + table + " " + utf8(key(i)) + " new\n";
    if (i % 5 == 1) {
      // A replace of an earlier row of the same table, after other tables' statements.
      const int earlier = i - 1 - (i % 3 == 1 ? 0 : 1);
      const int te = (earlier * 7 / 3) % 3;
      replace(names[te], key(earlier).c_str(), L"replaced");
      expected += "UPDATE " + std::string(tables[te]) + " " + utf8(key(earlier)) + " replaced\n";
    }
    if (i % 7 == 3) {
      writer->updateDS(names[t], L"name", L"varchar", key(i).c_str(), L"updated");
      expected += "UPDATE " + table + " " + utf8(key(i)) + " updated\n";
    }
    if (i % 11 == 4) {
      // A delete of the row two objects back, replaced or updated before.
      const int te = ((i - 2) * 7 / 3) % 3;
      writer->deleteDS(names[te], key(i - 2).c_str());
      expected += "DELETE " + std::string(tables[te]) + " " + utf8(key(i - 2)) + "\n";
    }
  }
  writer->flushQueue();
  ASSERT_TRUE(writer->endFileTransaction(true)) << win::Utf8FromWide(static_cast<const wchar_t*>(writer->fileTransactionFailure()));
  EXPECT_EQ(query("SELECT what FROM log ORDER BY n;"), expected);
}

// Held statements run when they reach their bound, so that a file whose
// objects alternate between two tables does not pile up in memory: of twice
// the bound, at most the bound waits.
TEST_P(FileTransaction, HeldStatementsRunAtTheirBound) {
  const int count = 2 * NAS::NasReaderIF::heldStatementCount;
  ASSERT_TRUE(writer->beginFileTransaction());
  for (int i = 0; i < count; ++i) insert(i % 2 ? L"AX_B" : L"AX_A", (L"K" + std::to_wstring(i)).c_str(), L"n");
  EXPECT_GE(rows(L"ax_a") + rows(L"ax_b"), count - NAS::NasReaderIF::heldStatementCount);
  writer->flushQueue();
  EXPECT_EQ(rows(L"ax_a") + rows(L"ax_b"), count);
  EXPECT_TRUE(writer->endFileTransaction(true));
}

INSTANTIATE_TEST_SUITE_P(BothDialects, FileTransaction, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
