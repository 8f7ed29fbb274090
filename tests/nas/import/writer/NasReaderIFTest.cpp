// The writer's own state: values of the current record, column types, tables,
// the connection it holds, extents and the statement queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WriterFixture.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseMetaData.h"
#include "foundation/qorRegSettings.h"
#include "nas/import/writer/NasImportLog.h"

namespace {

using namespace writertest;

// Gives the buffer sizes of a column in the order its values were added. Sizes tell apart what
// printed text cannot: an empty text with its closing zero counts 1, a value without data 0.
std::vector<std::size_t> lengths(const NAS::NasReaderIF& writer, const wchar_t* column) {
  std::vector<std::size_t> result;
  auto found = writer.values.find(column);
  // A column that was never filled gives an empty list. The lookup uses find, so that asking does
  // not create an entry in the writer.
  if (found != writer.values.end())
    for (const auto& buffer : found->second) result.push_back(buffer.size());
  return result;
}

// addValue with length 0 takes a zero-terminated text and keeps the terminator, so "abc" becomes 4
// bytes. Null becomes a buffer of 0 bytes and the empty text one of 1 byte, which is why the two
// count as different values and both stay.
TEST(NasReaderIF, AddValueKeepsEachValueOncePerColumn) {
  struct Case {
    const char* what;
    std::vector<const char*> texts;  // null: a value without data
    // Expected sizes after duplicates are dropped: "abc" twice leaves one 4, "abc" and "abd" leave
    // 4 and 4.
    std::vector<std::size_t> lengths;
  } cases[] = {
      {"abc twice", {"abc", "abc"}, {4}},
      {"no data twice", {nullptr, nullptr}, {0}},
      {"abc and abd", {"abc", "abd"}, {4, 4}},
      {"the empty text and no data", {"", nullptr}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new writer for each case starts without values. It needs no connection, because collecting
    // values works in memory.
    NAS::NasReaderSQLite writer(nullptr);
    for (const char* text : c.texts) writer.addValue(L"Name", text, 0);
    EXPECT_EQ(lengths(writer, L"name"), c.lengths);
  }
  NAS::NasReaderSQLite writer(nullptr);
  // Outer blanks and case do not matter, the blank inside the name does. Both spellings fill "flur
  // nummer", so its values "1" and "2" have 2 bytes each.
  writer.addValue(L"  Flur Nummer ", "1", 0);
  writer.addValue(L"flur nummer", "2", 0);
  EXPECT_EQ(lengths(writer, L"flur nummer"), (std::vector<std::size_t>{2, 2}));
  EXPECT_TRUE(writer.hasValue(L"FLUR NUMMER"));
  // Bytes with a length are kept exactly, zero bytes included.
  writer.addValue(L"geom", "\0\1\0", 3);
  // The same three bytes again must be recognised as a repeat although they begin with a zero
  // byte.
  writer.addValue(L"geom", "\0\1\0", 3);
  // The expected string needs its length 3: built from the pointer alone it would end at the first
  // zero byte and be empty.
  EXPECT_EQ(writer.values[L"geom"], (NAS::NasReaderIF::ValueList{std::string("\0\1\0", 3)}));
  // Ends the record: its values go, and hasValue no longer finds the column.
  writer.resetRecord();
  EXPECT_TRUE(writer.values.empty());
  EXPECT_FALSE(writer.hasValue(L"geom"));
}

// The temporary registry is declared first and so outlives the exit call at the end. The checks
// are EXPECT and not ASSERT, so a failing one does not leave the test before the settings are
// closed.
TEST(NasReaderIF, ImportLogSwitchIsTheCadastralModulesSetting) {
  qortest::TempRegistry registry;
  _RegSettingsInit();
  EXPECT_FALSE(_NasImportLogGet());
  EXPECT_TRUE(_NasImportLogSet(true));
  EXPECT_TRUE(_NasImportLogGet());
  // Reads the switch past its own getter, from module 23 under the name NasImportLog. With false
  // as the default, true can come only from the stored value.
  EXPECT_TRUE(_RegGetModulBool(23, L"", L"NasImportLog", false));
  EXPECT_TRUE(_NasImportLogSet(false));
  EXPECT_FALSE(_NasImportLogGet());
  _RegSettingsExit();
}

// A suite name of its own lets these tests run on both dialects, while the queue test below runs
// on one.
class WriterState : public WriterTest {};

// Case, outer blanks and tabs in the type are ignored. "array" counts as the last word only:
// "varchar array x" is a plain varchar. PostgreSQL marks an array by [] in the type, SQLite keeps
// the element type, so there the flag alone tells. An unknown or empty type gives an empty text.
TEST_P(WriterState, ColumnTypeCodeGivesTheDialectsTypes) {
  struct Case {
    const wchar_t* type;
    const wchar_t* postgres;
    const wchar_t* sqlite;
    bool isArray;
  } cases[] = {
      {L"varchar", L"CHARACTER VARYING", L"TEXT", false},
      {L"LongVarChar", L"TEXT", L"TEXT", false},
      {L"blob", L"BYTEA", L"BLOB", false},
      {L"double", L"DOUBLE PRECISION", L"REAL", false},
      {L"integer", L"INTEGER", L"INTEGER", false},
      {L"boolean", L"BOOLEAN", L"BOOLEAN", false},
      {L"geometry", L"GEOMETRY", L"TEXT", false},
      {L"varchar array", L"CHARACTER VARYING[]", L"TEXT", true},
      {L" integer\tARRAY ", L"INTEGER[]", L"INTEGER", true},
      {L"varchar array x", L"CHARACTER VARYING", L"TEXT", false},
      {L"text", L"", L"", false},
      {L"", L"", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.type));
    // Starts with the opposite of the expected flag, so the check fails if the call leaves it
    // unset.
    bool isArray = !c.isArray;
    EXPECT_EQ(std::wstring(writer->columnTypeCode(c.type, isArray)), postgres() ? c.postgres : c.sqlite);
    EXPECT_EQ(isArray, c.isArray);
  }
}

// The table is created once per writer, under its lower-cased name; a change
// of table first runs what was queued for the last one.
TEST_P(WriterState, DefineTableCreatesOnceAndRunsTheQueueOnAChange) {
  // Each definition lists the column name, the mapping type and, optionally, the key flag. The
  // blanks and capitals in the first name show that the column ends up as "gmlid".
  const Definitions columns = definitions({{L" GmlId ", L"varchar", L"ja"}, {L"Name", L"varchar"}});
  writer->defineTable(L"AX_Flurstueck", columns);
  // The writer keeps the table name as it was given, while the database has it in lower case.
  EXPECT_EQ(std::wstring(writer->tableName), L"AX_Flurstueck");
  ASSERT_EQ(writer->createdTables.GetCount(), 1);
  EXPECT_EQ(std::wstring(writer->createdTables[0]), L"AX_Flurstueck");
  EXPECT_TRUE(writer->connection->tableExists(L"ax_flurstueck"));
  EXPECT_EQ(writer->columns.size(), 2u);
  EXPECT_EQ(std::wstring(writer->columns[L"gmlid"].dbType), postgres() ? L"CHARACTER VARYING" : L"TEXT");

  // insertDS only queues its statement. The row reaches the database when the table changes
  // further down.
  writer->addValue(L"gmlid", "DENW0001", 0);
  writer->insertDS();
  ASSERT_EQ(writer->sqlQueue.GetCount(), 1);
  writer->defineTable(L"ax_FLURSTUECK", columns);
  EXPECT_EQ(writer->sqlQueue.GetCount(), 1) << "the same table in other case";
  EXPECT_EQ(writer->createdTables.GetCount(), 1);
  // Another table runs the queue first, which is why the row can be read back without a call of
  // flushQueue.
  writer->defineTable(L"AX_Gebaeude", columns);
  EXPECT_EQ(writer->sqlQueue.GetCount(), 0);
  EXPECT_EQ(query("SELECT gmlid FROM ax_flurstueck;"), "DENW0001\n");
  EXPECT_EQ(writer->createdTables.GetCount(), 2);

  // A last definition that cannot be used: neither created nor switched to.
  writer->defineTable(L"AX_Leer", definitions({{L"gmlid", L"varchar"}, {L"name"}}));
  // The last definition has a name but no type. The writer stays on the table before it, so the
  // current table is always one that was created.
  EXPECT_EQ(std::wstring(writer->tableName), L"AX_Gebaeude");
  EXPECT_FALSE(writer->connection->tableExists(L"ax_leer"));
  // An unusable definition before a usable one does not stop the table.
  writer->defineTable(L"AX_Teil", definitions({{L"", L"varchar"}, {L"gmlid", L"varchar"}}));
  EXPECT_EQ(std::wstring(writer->tableName), L"AX_Teil");
  EXPECT_TRUE(writer->connection->tableExists(L"ax_teil"));
}

// The key flag of a definition is a boolean word.
TEST_P(WriterState, DefineTableReadsTheKeyFlag) {
  struct Case {
    // Each case needs its own table: the key is set when the table is created, and a table is
    // created once per writer.
    const wchar_t* table;
    std::vector<const wchar_t*> definition;
    bool key;
  } cases[] = {
      {L"k_ja", {L"gmlid", L"varchar", L"ja"}, true},     {L"k_one", {L"gmlid", L"varchar", L"1"}, true},
      {L"k_true", {L"gmlid", L"varchar", L"TRUE"}, true}, {L"k_nein", {L"gmlid", L"varchar", L"nein"}, false},
      {L"k_none", {L"gmlid", L"varchar"}, false},         {L"k_word", {L"gmlid", L"varchar", L"key"}, false},
  };
  for (const Case& c : cases) {
    qorArray<qorString> definition;
    for (const wchar_t* entry : c.definition) definition.Add(entry);
    Definitions definitions;
    definitions.Add(definition);
    writer->resetRecord();
    writer->defineTable(c.table, definitions);
    const std::string table = win::Utf8FromWide(c.table);
    // PostgreSQL is asked for key constraints, SQLite for columns with a position in the key (pk
    // is 0 for the others). With a key of one column both counts are 1.
    const std::string keys =
        query(postgres() ? "SELECT count(*) FROM information_schema.table_constraints WHERE table_name = '" + table +
                               "' AND constraint_type = 'PRIMARY KEY';"
                         : "SELECT count(*) FROM pragma_table_info('" + table + "') WHERE pk > 0;");
    EXPECT_EQ(keys, c.key ? "1\n" : "0\n") << table;
  }
}

// PostGIS gets the twin column once, whichever of geom and crs comes last;
// elsewhere there is none.
TEST_P(WriterState, GeomgisIsAddedOnceWithPostgis) {
  // The first list ends after the pair is complete, the second repeats both columns and ends with
  // geom. Both go to the same table, so the second round meets a table that already has its twin
  // column.
  for (const Definitions& columns :
       {definitions({{L"geom", L"blob"}, {L"crs", L"varchar"}, {L"gmlid", L"varchar"}}),
        definitions({{L"crs", L"varchar"}, {L"geom", L"blob"}, {L"crs", L"varchar"}, {L"geom", L"blob"}})}) {
    writer->resetRecord();
    writer->defineTable(L"AX_Punkt", columns);
    EXPECT_EQ(writer->columns.count(L"geomgis"), postgres() ? 1u : 0u);
  }
  // Asks the database itself, since the check in the loop sees only the writer's own column map.
  const std::string column =
      query(postgres() ? "SELECT count(*) FROM information_schema.columns WHERE table_name = 'ax_punkt' AND "
                         "column_name = 'geomgis';"
                       : "SELECT count(*) FROM pragma_table_info('ax_punkt') WHERE name = 'geomgis';");
  EXPECT_EQ(column, postgres() ? "1\n" : "0\n");
}

// A record gets the columns of its own definitions and only its own values,
// however the records of the table before it were defined and filled.
TEST_P(WriterState, EachRecordHasTheColumnsAndValuesOfItsOwnDefinitions) {
  // The definitions disagree on purpose: name is a text in one and an integer in the other, and
  // the extra one adds an array column. The table is created from all four columns, so the later
  // records use a part of it.
  const Definitions parcel = definitions({{L"gmlid", L"varchar", L"true"}, {L"Name", L"varchar"}, {L"flaeche", L"double"}});
  const Definitions other = definitions({{L"gmlid", L"varchar", L"true"}, {L"name", L"integer"}});
  const Definitions extra = definitions({{L"zusatz", L"varchar array"}});
  const Definitions all = definitions(
      {{L"gmlid", L"varchar", L"true"}, {L"name", L"varchar"}, {L"flaeche", L"double"}, {L"zusatz", L"varchar array"}});
  // Sorted by name, as the writer's column map is walked in that order and the comparison below
  // depends on it.
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> allColumns = {
      {L"flaeche", L"double"}, {L"gmlid", L"varchar"}, {L"name", L"varchar"}, {L"zusatz", L"varchar array"}};
  struct Step {
    const char* what;
    std::vector<const Definitions*> defined;  // the calls of one record, in order
    const wchar_t* value;                      // of "name", or none
    std::vector<std::pair<const wchar_t*, const wchar_t*>> columns;  // name, mapping type
  } steps[] = {
      {"the record that creates the table", {&all}, L"a", allColumns},
      {"other definitions", {&parcel}, L"b", {{L"flaeche", L"double"}, {L"gmlid", L"varchar"}, {L"name", L"varchar"}}},
      {"the same definitions", {&parcel}, nullptr, {{L"flaeche", L"double"}, {L"gmlid", L"varchar"}, {L"name", L"varchar"}}},
      {"other definitions of the table", {&other}, L"7", {{L"gmlid", L"varchar"}, {L"name", L"integer"}}},
      {"the first again", {&parcel}, nullptr, {{L"flaeche", L"double"}, {L"gmlid", L"varchar"}, {L"name", L"varchar"}}},
      {"a second definition in the record", {&parcel, &extra}, L"c", allColumns},
      {"the first alone after it", {&parcel}, nullptr, {{L"flaeche", L"double"}, {L"gmlid", L"varchar"}, {L"name", L"varchar"}}},
  };
  // Numbers the records from 1 to 7, so that the final query, sorted by its text, lists them in
  // the order of the steps.
  int key = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    writer->resetRecord();
    // Several definitions within one record add up: the parcel columns and the extra one give all
    // four.
    for (const Definitions* defined : step.defined) writer->defineTable(L"AX_Flurstueck", *defined);
    std::vector<std::pair<std::wstring, std::wstring>> expected, got;
    for (const auto& [name, type] : step.columns) {
      bool isArray = false;
      // Asking the writer for the expected type lets one table of steps serve both dialects. The
      // array flag is appended to the text because SQLite's type does not show it.
      const qorString dbType = writer->columnTypeCode(type, isArray);
      expected.emplace_back(name, std::wstring(dbType) + (isArray ? L" array" : L""));
    }
    for (const auto& [name, info] : writer->columns)
      got.emplace_back(std::wstring(name), std::wstring(info.dbType) + (info.isArray ? L" array" : L""));
    EXPECT_EQ(got, expected);

    EXPECT_FALSE(writer->hasValue(L"name")) << "a value of the record before";
    writer->addValue(L"gmlid", std::to_string(++key).c_str(), 0);
    if (step.value) writer->addValue(L"NAME ", win::Utf8FromWide(step.value).c_str(), 0);
    writer->insertDS();
  }
  writer->flushQueue();
  // A text column without a value holds the empty text, an integer one NULL.
  EXPECT_EQ(query("SELECT gmlid || ':' || COALESCE(name, 'NULL') FROM ax_flurstueck ORDER BY 1;"),
            "1:a\n2:b\n3:\n4:7\n5:\n6:c\n7:\n");
}

// Another connection of the dialect forgets the record, the one in use keeps
// it, one of the other dialect is refused.
TEST_P(WriterState, SetConnectionTakesOnlyItsDialect) {
  // A value in the record serves as the witness: it survives setting the same connection and a
  // refused one, and is gone after a real change.
  writer->defineTable(L"AX_Flurstueck", definitions({{L"gmlid", L"varchar"}}));
  writer->addValue(L"gmlid", "DENW0001", 0);
  EXPECT_TRUE(writer->setConnection(writer->connection));
  EXPECT_TRUE(writer->hasValue(L"gmlid"));

  qortest::TempFolder other;
  // A connection of the other dialect, never opened here: the refusal does not depend on its
  // state.
  NAS::ConnectionIF* foreign = nullptr;
  if (postgres())
    foreign = new NAS::ConnectionSQLite(true, qorString(win::WideFromUtf8(other.file("x.sqlite")).c_str()));
  else
    foreign = new NAS::ConnectionPostgreSQL();
  NAS::ConnectionIF* before = writer->connection;
  EXPECT_FALSE(writer->setConnection(foreign));
  EXPECT_EQ(writer->connection, before);
  EXPECT_TRUE(writer->hasValue(L"gmlid"));
  // A refused connection stays with the caller, who has to delete it.
  delete foreign;

  // Made only to get a second open connection of the same dialect.
  std::unique_ptr<NAS::NasReaderIF> second = newWriter();
  NAS::ConnectionIF* next = second->connection;
  // Without this the second writer would still hold the connection when it is destroyed, and take
  // it down while the first one uses it.
  second->connection = nullptr;  // handed over below
  second->metaData = nullptr;
  EXPECT_TRUE(writer->setConnection(next));
  EXPECT_EQ(writer->connection, next);
  EXPECT_EQ(writer->metaData, next->getMetaData());
  EXPECT_FALSE(writer->hasValue(L"gmlid"));
  EXPECT_TRUE(writer->columns.empty());

  // False here does not mean refused: the null is taken, and the writer is left without connection
  // and metadata.
  EXPECT_FALSE(writer->setConnection(nullptr));
  EXPECT_EQ(writer->connection, nullptr);
  EXPECT_EQ(writer->metaData, nullptr);
}

TEST_P(WriterState, UpdateExtentsReadsTheExtentColumns) {
  ASSERT_TRUE(writer->connection->executeDirect(
      L"CREATE TABLE ax_flur (gmlid TEXT, _east_min INTEGER, _east_max INTEGER, _north_min INTEGER, "
      L"_north_max INTEGER)",
      true));
  const acad::AcDbExtents2d start(acad::AcGePoint2d(-1, -1), acad::AcGePoint2d(1, 1));
  // The last argument switches the reading on. With 0 the call returns false.
  auto read = [&](int enabled, acad::AcDbExtents2d& extents) { return writer->updateExtents(L"ax_flur", extents, enabled); };

  acad::AcDbExtents2d extents = start;
  EXPECT_FALSE(read(0, extents));
  // Aggregates over no rows give one row of NULLs. The call therefore succeeds, and the extents
  // keep the values they came with.
  EXPECT_TRUE(read(1, extents)) << "an empty table still gives a row";
  EXPECT_EQ(extents.minPoint().x, -1) << "of NULL aggregates";
  EXPECT_EQ(extents.maxPoint().y, 1);

  ASSERT_TRUE(writer->connection->executeDirect(L"INSERT INTO ax_flur VALUES ('a', 10, 20, 100, 200)", true));
  ASSERT_TRUE(writer->connection->executeDirect(L"INSERT INTO ax_flur VALUES ('b', 5, 15, 150, 250)", true));
  // The result spans both rows: east from 5 to 20, north from 100 to 250. It replaces the old
  // extents and is not united with them, or the minimum would still be -1.
  EXPECT_TRUE(read(1, extents));
  EXPECT_EQ(extents.minPoint().x, 5);
  EXPECT_EQ(extents.minPoint().y, 100);
  EXPECT_EQ(extents.maxPoint().x, 20);
  EXPECT_EQ(extents.maxPoint().y, 250);

  ASSERT_TRUE(writer->connection->executeDirect(L"INSERT INTO ax_flur VALUES ('c', -2147483648, 0, 0, 0)", true));
  // Back to known values, so that -1 below proves that the smallest 32-bit integer, now the
  // minimum of _east_min, was not taken over.
  extents = start;
  EXPECT_TRUE(read(1, extents));
  EXPECT_EQ(extents.minPoint().x, -1) << "the mark of a missing value";

  qortest::MessageLog log;
  EXPECT_FALSE(writer->updateExtents(L"ax_fehlt", extents, 1));
}

// From 5000 statements on the queue runs at once, so that memory stays flat;
// the end of the file runs only what is left. The queue is the dialects'
// common code: one database shows it.
class WriterQueue : public WriterTest {};

TEST_P(WriterQueue, RunsAtFiveThousandStatements) {
  writer->defineTable(L"AX_Punkt", definitions({{L"gmlid", L"varchar", L"true"}}));
  // One record more than the limit: number 5000, at index 4999, empties the queue, and number 5001
  // waits there alone.
  for (int i = 0; i < NAS::NasReaderIF::queueFlushCount + 1; ++i) {
    writer->resetRecord();
    writer->defineTable(L"AX_Punkt", definitions({{L"gmlid", L"varchar", L"true"}}));
    writer->addValue(L"gmlid", std::to_string(i).c_str(), 0);
    writer->insertDS();
    if (i == NAS::NasReaderIF::queueFlushCount - 1) {
      EXPECT_EQ(writer->sqlQueue.GetCount(), 0);
    }
  }
  EXPECT_EQ(writer->sqlQueue.GetCount(), 1);
  // The literal 5000 also pins the value of the constant, which the loop alone would follow to any
  // other number.
  EXPECT_EQ(query("SELECT count(*) FROM ax_punkt;"), "5000\n");
  writer->flushQueue();
  EXPECT_EQ(query("SELECT count(*) FROM ax_punkt;"), "5001\n");
}

// updateDS sets a column of the mapping types that hold a value of their own
// and names the others in its message, queueing nothing.
TEST_P(WriterState, UpdateDSTakesTheMappingsTypeWords) {
  const std::wstring name = postgres() ? L"NAS::NasReaderPostgreSQL::updateDS" : L"NAS::NasReaderSQLite::updateDS";
  struct Case {
    const wchar_t* column;
    const wchar_t* type;
    bool updated;
  } cases[] = {
      {L"name", L"varchar", true},       {L"note", L"longvarchar", true}, {L"number", L"integer", true},
      {L"area", L"double", true},        {L"flag", L"boolean", false},    {L"geom", L"blob", false},
      {L"lage", L"geometry", false},     {L"tags", L"varchar array", false},
  };
  // PostgreSQL knows the geometry type only with PostGIS.
  if (postgres()) {
    // Without PostGIS the table below could not be created, and each case would fail for that
    // reason instead of its own.
    ASSERT_TRUE(writer->connection->hasGis());
  }
  // The table has a column for each case, so a refusal is due to the type word and not to a
  // missing column.
  writer->defineTable(L"AX_Flurstueck",
                      definitions({{L"gmlid", L"varchar"}, {L"name", L"varchar"}, {L"note", L"longvarchar"},
                                   {L"number", L"integer"}, {L"area", L"double"}, {L"flag", L"boolean"},
                                   {L"geom", L"blob"}, {L"lage", L"geometry"}, {L"tags", L"varchar array"}}));
  // The object to change: an update of an absent one changes nothing.
  ASSERT_TRUE(writer->connection->executeDirect(L"INSERT INTO ax_flurstueck (gmlid) VALUES ('DENW0001')", true));
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.type));
    // Drops the statement of the case before, so that the count below belongs to this one.
    writer->clearQueue();
    qortest::MessageLog log;
    writer->updateDS(L"AX_Flurstueck", c.column, c.type, L"DENW0001", L"1");
    ASSERT_EQ(writer->sqlQueue.GetCount(), c.updated ? 1 : 0);
    EXPECT_EQ(log.messages, c.updated ? std::vector<std::wstring>()
                                      : std::vector<std::wstring>{name + L": Feldtyp " + c.type + L" nicht unterstützt!"});
    if (c.updated) {
      // Run directly and not through the queue, to show for each type that the database accepts
      // the statement.
      EXPECT_TRUE(writer->connection->executeDirect(writer->sqlQueue[0], true));
    }
  }
  // Leaves out one argument per round, with the other ones valid. Any single empty one is enough
  // to queue nothing.
  for (const wchar_t* missing : {L"table", L"column", L"type", L"key"}) {
    writer->clearQueue();
    const std::wstring m = missing;
    writer->updateDS(m == L"table" ? L"" : L"AX_Flurstueck", m == L"column" ? L"" : L"name",
                     m == L"type" ? L"" : L"varchar", m == L"key" ? L"" : L"DENW0001", L"x");
    EXPECT_EQ(writer->sqlQueue.GetCount(), 0) << win::Utf8FromWide(missing);
  }
  // The four supported types of the first loop. Refused types and missing arguments do not count,
  // and clearing the queue does not take a count back.
  EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").updated, 4);
}

INSTANTIATE_TEST_SUITE_P(SQLite, WriterQueue, testing::Values(Db::SQLite), dialectName);
INSTANTIATE_TEST_SUITE_P(BothDialects, WriterState, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
