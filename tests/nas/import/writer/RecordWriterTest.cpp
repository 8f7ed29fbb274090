// The four record operations on real databases, read back by sqlite3 and psql.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <unordered_map>

#include "WriterFixture.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/NasMessages.h"
#include "nas/import/writer/InsertedKeys.h"

namespace {

using namespace writertest;

std::string utf8(const wchar_t* text) { return win::Utf8FromWide(text); }

// A parcel table with a column of every mapping type and two array columns.
const Definitions parcelColumns = definitions({
    {L"GMLID", L"varchar", L"true"},
    {L"name", L"varchar"},
    {L"note", L"longvarchar"},
    {L"area", L"double"},
    {L"number", L"integer"},
    {L"flag", L"boolean"},
    {L"geom", L"blob"},
    {L"crs", L"varchar"},
    {L"tags", L"varchar array"},
    {L"numbers", L"integer array"},
});

const std::string someWkb("\x01\x00\xAB", 3);

class RecordWriter : public WriterTest {
 protected:
  // A new object of the parcel table, as the reading pass and its triggers begin one.
  void newParcel() const {
    writer->resetRecord();
    writer->defineTable(L"AX_Flurstueck", parcelColumns);
  }

  // The three parcels every test starts from: every value kind, one-element
  // and empty arrays, texts that no literal may take apart, and values that
  // are no numbers.
  void insertParcels() {
    newParcel();
    text(L"gmlid", L"DENW0001");
    text(L"name", L"Müller € Straße");
    text(L"note", L"it's $$ {x} \"q\"");
    text(L"area", L"123.25");
    text(L"number", L"42");
    text(L"flag", L"ja");
    bytes(L"geom", someWkb);
    text(L"crs", L"ETRS89_UTM32");
    for (const wchar_t* tag : {L"a", L"b'c", L"d,e", L"{f}", L"$$", L"Ä€", L"\"g\""}) text(L"tags", tag);
    text(L"numbers", L"1");
    text(L"numbers", L"-2");
    text(L"geomgis", L"SRID=25832; POINT(1 2)");
    writer->insertDS();

    newParcel();
    text(L"gmlid", L"DENW0002");
    text(L"name", L"");
    text(L"area", L"abc");
    text(L"number", L"12a");
    text(L"flag", L"nein");
    bytes(L"geom", someWkb);
    text(L"tags", L"x");
    text(L"geomgis", L"");
    writer->insertDS();

    newParcel();
    text(L"gmlid", L"DENW0003");
    bytes(L"geom", someWkb);
    writer->addValue(L"crs", "ETRS89?", 6);  // bytes with a length, no zero after them
    writer->insertDS();
    writer->flushQueue();
  }

  std::string parcels() const {
    if (postgres())
      return query(
          "SELECT gmlid, name, note, area, number, flag, encode(geom, 'hex'), crs, tags, numbers, "
          "ST_AsText(geomgis), ST_SRID(geomgis) FROM ax_flurstueck ORDER BY gmlid;");
    return query(
        "SELECT gmlid, name, note, typeof(area), area, typeof(number), number, flag, hex(geom), crs, tags, numbers "
        "FROM ax_flurstueck ORDER BY gmlid;");
  }
};

TEST_P(RecordWriter, InsertsEveryColumnTypeAndArray) {
  insertParcels();
  EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").inserted, 3);
  const std::string expected =
      postgres()
          ? utf8(L"DENW0001|Müller € Straße|it's $$ {x} \"q\"|123.25|42|t|0100ab|ETRS89_UTM32|"
                 L"{a,b'c,\"d,e\",\"{f}\",$$,Ä€,\"\\\"g\\\"\"}|{1,-2}|POINT(1 2)|25832\n") +
                "DENW0002|||<NULL>|<NULL>|f|0100ab||{x}|<NULL>|<NULL>|<NULL>\n"
                "DENW0003|||<NULL>|<NULL>|<NULL>|0100ab|ETRS89|<NULL>|<NULL>|<NULL>|<NULL>\n"
          : utf8(L"DENW0001|Müller € Straße|it's $$ {x} \"q\"|real|123.25|integer|42|TRUE|0100AB|ETRS89_UTM32|"
                 L"{a, b'c, \"d\\,e\", \"{f}\", $$, Ä€, \"\\\"g\\\"\"}|{1, -2}\n") +
                "DENW0002|||null|<NULL>|null|<NULL>|FALSE|0100AB||{x}|<NULL>\n"
                "DENW0003|||null|<NULL>|null|<NULL>|<NULL>|0100AB|ETRS89|<NULL>|<NULL>\n";
  EXPECT_EQ(parcels(), expected);
  // Booleans are declared as such in both dialects, so that they stay apart from integers.
  EXPECT_EQ(query(postgres() ? "SELECT data_type FROM information_schema.columns WHERE table_name = 'ax_flurstueck' "
                               "AND column_name = 'flag';"
                             : "SELECT type FROM pragma_table_info('ax_flurstueck') WHERE name = 'flag';"),
            postgres() ? "boolean\n" : "BOOLEAN\n");
}

// A value that does not fit its column is stored as NULL, never as a made-up
// 0 or NaN; the record is kept, and a message names the text, the column, the
// gml id and the table. The same for a single-column update.
TEST_P(RecordWriter, ValuesThatDoNotFitAreStoredAsNull) {
  const std::wstring dialect = postgres() ? L"NAS::NasReaderPostgreSQL::" : L"NAS::NasReaderSQLite::";
  struct Case {
    const wchar_t* column;
    const wchar_t* value;
    const char* stored;
  } const cases[] = {
      {L"number", L"99999999999", "<NULL>"}, {L"number", L"12a", "<NULL>"}, {L"number", L"-2147483648", "-2147483648"},
      {L"number", L" +7 ", "7"},           {L"area", L"abc", "<NULL>"},   {L"area", L"NaN", "<NULL>"},
      {L"area", L"1e999", "<NULL>"},        {L"area", L"-inf", "<NULL>"},  {L"area", L"2.5e3", "2500.0"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.value));
    const std::wstring key = L"DENW010" + std::to_wstring(n++);
    newParcel();
    text(L"gmlid", key.c_str());
    text(c.column, c.value);
    bytes(L"geom", someWkb);
    qortest::MessageLog log;
    writer->insertDS();
    writer->flushQueue();
    writer->clearQueue();
    std::string stored = query("SELECT COALESCE(CAST(" + utf8(c.column) + " AS TEXT), '<NULL>') FROM ax_flurstueck "
                               "WHERE gmlid = '" + utf8(key.c_str()) + "';");
    if (postgres() && stored == "2500\n") stored = "2500.0\n";
    EXPECT_EQ(stored, std::string(c.stored) + "\n");
    const std::wstring message = dialect + L"insertDS: Wert '" + qorString(c.value).Trim().GetWideText() +
                                 L"' passt nicht in Spalte " + c.column + L" (" + key + L" in AX_Flurstueck), NULL gespeichert";
    const bool fits = std::string(c.stored) != "<NULL>";
    EXPECT_EQ(log.messages, fits ? std::vector<std::wstring>() : std::vector<std::wstring>{message});
  }
  qortest::MessageLog log;
  writer->updateDS(L"AX_Flurstueck", L"number", L"integer", L"DENW0102", L"99999999999");
  writer->flushQueue();
  EXPECT_EQ(query("SELECT COALESCE(CAST(number AS TEXT), '<NULL>') FROM ax_flurstueck WHERE gmlid = 'DENW0102';"),
            "<NULL>\n");
  EXPECT_EQ(log.messages.size(), 1u);
}

// Every character of a text is stored as itself on both databases, those
// beyond Windows-1252 and beyond the Basic Multilingual Plane too: in a
// record's texts and arrays, in a replace (its key as well) and in a
// single-column update. Bytes that are no UTF-8 are no text: NULL, with the
// message of a value that does not fit.
TEST_P(RecordWriter, TextsKeepEveryCharacter) {
  const wchar_t* const texts[] = {L"Grünstraße €", L"Łódź Ŝ", L"中文", L"\U0001F600", L"a\U0001F600b\U00010348c"};
  int n = 0;
  for (const wchar_t* t : texts) {
    SCOPED_TRACE(utf8(t));
    const std::wstring key = L"DENW020" + std::to_wstring(n++);
    newParcel();
    text(L"gmlid", key.c_str());
    text(L"name", t);
    text(L"note", t);
    text(L"tags", t);
    bytes(L"geom", someWkb);
    writer->insertDS();
    writer->flushQueue();
    writer->clearQueue();
    // psql quotes an array element with a blank.
    const std::string tag = postgres() && std::wcschr(t, L' ') ? "\"" + utf8(t) + "\"" : utf8(t);
    EXPECT_EQ(query("SELECT name, note, tags FROM ax_flurstueck WHERE gmlid = '" + utf8(key.c_str()) + "';"),
              utf8(t) + "|" + utf8(t) + "|{" + tag + "}\n");
  }
  newParcel();
  text(L"gmlid", L"DENW\U0001F600");
  text(L"name", L"x");
  bytes(L"geom", someWkb);
  writer->insertDS();
  newParcel();
  text(L"gmlid", L"DENW\U0001F600");
  text(L"name", L"\U0001F601 ersetzt");
  bytes(L"geom", someWkb);
  writer->replaceDS();
  writer->updateDS(L"AX_Flurstueck", L"note", L"longvarchar", L"DENW0200", L"\U0001F602 中");
  writer->flushQueue();
  writer->clearQueue();
  EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").replaced, 1);
  EXPECT_EQ(query("SELECT gmlid, name, note FROM ax_flurstueck WHERE gmlid IN ('DENW0200', '" + utf8(L"DENW\U0001F600") +
                  "') ORDER BY name;"),
            utf8(L"DENW0200|Grünstraße €|\U0001F602 中\nDENW\U0001F600|\U0001F601 ersetzt|\n"));
  // A writer that did not insert the row finds it by its key all the same.
  writer = newWriter();
  newParcel();
  text(L"gmlid", L"DENW\U0001F600");
  text(L"name", L"wieder");
  bytes(L"geom", someWkb);
  writer->replaceDS();
  writer->flushQueue();
  writer->clearQueue();
  EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").replaced, 1);
  EXPECT_EQ(query("SELECT name FROM ax_flurstueck WHERE gmlid = '" + utf8(L"DENW\U0001F600") + "';"), "wieder\n");
  writer->deleteDS(L"AX_Flurstueck", L"DENW\U0001F600");
  writer->flushQueue();
  writer->clearQueue();
  EXPECT_EQ(query("SELECT count(*) FROM ax_flurstueck WHERE gmlid = '" + utf8(L"DENW\U0001F600") + "';"), "0\n");

  const std::wstring dialect = postgres() ? L"NAS::NasReaderPostgreSQL::" : L"NAS::NasReaderSQLite::";
  qortest::MessageLog log;
  newParcel();
  text(L"gmlid", L"DENW0300");
  writer->addValue(L"name", "M\xC3(ller", 0);  // a cut sequence
  text(L"note", L"kept");
  bytes(L"geom", someWkb);
  writer->insertDS();
  writer->flushQueue();
  EXPECT_EQ(query("SELECT COALESCE(name, '<NULL>'), note FROM ax_flurstueck WHERE gmlid = 'DENW0300';"),
            "<NULL>|kept\n");
  EXPECT_EQ(log.messages, std::vector<std::wstring>{dialect + L"insertDS: Wert 'M\uFFFD(ller' passt nicht in Spalte "
                                                              L"name (DENW0300 in AX_Flurstueck), NULL gespeichert"});
}

// A replace addresses its row by key and sets every column of the record;
// updates set one column of the type words that hold a value of their own;
// a delete removes the row.
TEST_P(RecordWriter, ReplacesUpdatesAndDeletes) {
  insertParcels();
  writer->clearQueue();
  newParcel();
  text(L"gmlid", L"DENW0001");
  text(L"name", L"neu");
  bytes(L"geom", someWkb);
  text(L"tags", L"y");
  writer->replaceDS();

  struct Update {
    const wchar_t* column;
    const wchar_t* type;
    const wchar_t* value;
  } updates[] = {
      {L"Name", L"varchar", L"Grün's"}, {L"note", L"longvarchar", L"$$"}, {L"number", L"integer", L"7"},
      {L"area", L"double", L"2.5"},
  };
  for (const Update& u : updates) writer->updateDS(L"AX_Flurstueck", u.column, u.type, L"DENW0002", u.value);
  writer->deleteDS(L"AX_Flurstueck", L"DENW0003");
  writer->flushQueue();

  const NAS::TableCounters counts = writer->getTableCounters(L"AX_Flurstueck");
  EXPECT_EQ(counts.inserted, 3);
  EXPECT_EQ(counts.replaced, 1);
  EXPECT_EQ(counts.updated, 4);
  EXPECT_EQ(counts.deleted, 1);
  const std::string expected =
      postgres() ? utf8(L"DENW0001|neu||<NULL>|<NULL>|<NULL>|0100ab||{y}|<NULL>|<NULL>|<NULL>\n"
                        L"DENW0002|Grün's|$$|2.5|7|f|0100ab||{x}|<NULL>|<NULL>|<NULL>\n")
                 : utf8(L"DENW0001|neu||null|<NULL>|null|<NULL>|<NULL>|0100AB||{y}|<NULL>\n"
                        L"DENW0002|Grün's|$$|real|2.5|integer|7|FALSE|0100AB||{x}|<NULL>\n");
  EXPECT_EQ(parcels(), expected);
}

// Deletes and changes of objects the database does not hold change nothing:
// they are counted apart from those that happened, and each is named once
// in the trace. A table never created holds no object either.
TEST_P(RecordWriter, CountsDeletesAndChangesOfAbsentObjectsApart) {
  insertParcels();
  writer->clearCounters();
  qortest::MessageLog log;
  writer->deleteDS(L"AX_Flurstueck", L"DENW0404");
  writer->deleteDS(L"AX_Flurstueck", L"DENW0405");
  writer->updateDS(L"AX_Flurstueck", L"name", L"varchar", L"DENW0406", L"x");
  writer->updateDS(L"AX_Gebaeude", L"name", L"varchar", L"DENW0407", L"x");
  writer->deleteDS(L"AX_Flurstueck", L"DENW0003");
  writer->updateDS(L"AX_Flurstueck", L"name", L"varchar", L"DENW0002", L"neu");
  writer->flushQueue();

  const NAS::TableCounters counts = writer->getTableCounters(L"AX_Flurstueck");
  EXPECT_EQ(counts.deleted, 1);
  EXPECT_EQ(counts.updated, 1);
  const NAS::AbsentCounters absent = writer->getAbsentCounters(L"AX_Flurstueck");
  EXPECT_EQ(absent.deleted, 2);
  EXPECT_EQ(absent.updated, 1);
  EXPECT_EQ(writer->getAbsentCounters(L"AX_Gebaeude").updated, 1);
  const std::wstring dialect = postgres() ? L"NAS::NasReaderPostgreSQL::" : L"NAS::NasReaderSQLite::";
  const std::vector<std::wstring> named = {
      dialect + L"deleteDS: Objekt DENW0404 in AX_Flurstueck nicht vorhanden, nichts gelöscht",
      dialect + L"deleteDS: Objekt DENW0405 in AX_Flurstueck nicht vorhanden, nichts gelöscht",
      dialect + L"updateDS: Objekt DENW0406 in AX_Flurstueck nicht vorhanden, nichts geändert",
      dialect + L"updateDS: Objekt DENW0407 in AX_Gebaeude nicht vorhanden, nichts geändert",
  };
  EXPECT_EQ(log.traces, named);
  EXPECT_EQ(parcels().find("DENW0003"), std::string::npos);
  EXPECT_NE(parcels().find("DENW0002|neu"), std::string::npos);
  writer->clearCounters();
  EXPECT_EQ(writer->getAbsentCounters(L"AX_Flurstueck").deleted, 0);
}

// The properties of one object that an update file changes one after the
// other ask the database once whether it holds the object: the changes stay
// queued meanwhile. A delete of the object makes the next change ask again.
TEST_P(RecordWriter, ChangesOfOneObjectAskForItOnce) {
  insertParcels();
  writer->clearCounters();
  qortest::MessageLog log;
  writer->updateDS(L"AX_Flurstueck", L"name", L"varchar", L"DENW0002", L"eins");
  writer->updateDS(L"AX_Flurstueck", L"name", L"varchar", L"DENW0002", L"zwei");
  writer->updateDS(L"AX_Flurstueck", L"name", L"varchar", L"DENW0002", L"drei");
  EXPECT_EQ(writer->sqlQueue.GetCount(), 3);
  writer->deleteDS(L"AX_Flurstueck", L"DENW0002");
  writer->updateDS(L"AX_Flurstueck", L"name", L"varchar", L"DENW0002", L"vier");
  writer->flushQueue();

  const NAS::TableCounters counts = writer->getTableCounters(L"AX_Flurstueck");
  EXPECT_EQ(counts.updated, 3);
  EXPECT_EQ(counts.deleted, 1);
  EXPECT_EQ(writer->getAbsentCounters(L"AX_Flurstueck").updated, 1);
  const std::wstring dialect = postgres() ? L"NAS::NasReaderPostgreSQL::" : L"NAS::NasReaderSQLite::";
  EXPECT_EQ(log.traces,
            std::vector<std::wstring>{dialect + L"updateDS: Objekt DENW0002 in AX_Flurstueck nicht vorhanden, nichts geändert"});
  EXPECT_EQ(parcels().find("DENW0002"), std::string::npos);
}

// What a record operation refuses, and what it lets through: nothing of a
// refused record is queued, and the refusal is counted for its table.
TEST_P(RecordWriter, RefusesRecordsThatCannotBeWritten) {
  const std::wstring dialect = postgres() ? L"NAS::NasReaderPostgreSQL::" : L"NAS::NasReaderSQLite::";
  struct Case {
    const char* what;
    std::function<void()> fill;
    bool replace;
    int queued;
    bool skipped;
    std::wstring message;
  } cases[] = {
      {"a, a blank text and b in a scalar column",
       [&] {
         text(L"gmlid", L"DENW0101");
         for (const wchar_t* value : {L"a", L" ", L"b"}) text(L"name", value);
         bytes(L"geom", someWkb);
       },
       false, 0, true, L""},
      {"a and a blank text: a alone",
       [&] {
         text(L"gmlid", L"DENW0102");
         for (const wchar_t* value : {L"a", L" "}) text(L"name", value);
         bytes(L"geom", someWkb);
       },
       false, 1, false, L""},
      {"a blob value without data",
       [&] {
         text(L"gmlid", L"DENW0103");
         writer->addValue(L"geom", nullptr, 0);
       },
       false, 0, false, dialect + L"insertDS: Datensatz DENW0103 in AX_Flurstueck ohne Geometrie verworfen"},
      {"a replace whose blob came without data",
       [&] {
         text(L"gmlid", L"DENW0104");
         writer->addValue(L"geom", nullptr, 0);
       },
       true, 0, false, dialect + L"replaceDS: Datensatz DENW0104 in AX_Flurstueck ohne Geometrie verworfen"},
      {"a replace without key", [&] { bytes(L"geom", someWkb); }, true, 0, true, L""},
      {"a replace with key", [&] { text(L"gmlid", L"DENW0105"); }, true, 1, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writer->clearQueue();
    writer->clearCounters();
    newParcel();
    c.fill();
    qortest::MessageLog log;
    c.replace ? writer->replaceDS() : writer->insertDS();
    EXPECT_EQ(writer->sqlQueue.GetCount(), c.queued);
    EXPECT_EQ(writer->skipRecord, c.skipped);
    EXPECT_EQ(writer->getRefusedCount(L"AX_Flurstueck"), c.queued == 0 ? 1 : 0);
    const NAS::TableCounters counts = writer->getTableCounters(L"AX_Flurstueck");
    EXPECT_EQ(counts.inserted + counts.replaced, c.queued);
    EXPECT_EQ(log.messages, c.message.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{c.message});
  }
  // The kept text, not the blank one, went into the statement of the second case.
  writer->clearQueue();
  newParcel();
  for (const wchar_t* value : {L" ", L"kept"}) text(L"name", value);
  writer->insertDS();
  ASSERT_EQ(writer->sqlQueue.GetCount(), 1);
  EXPECT_NE(writer->queuedStatementText(0).Find(L"kept"), -1);
  EXPECT_EQ(writer->queuedStatementText(0).Find(L"' '"), -1);
}

// The next record operation after a refusal only forgets the record.
TEST_P(RecordWriter, ARefusalMakesTheNextOperationANoOp) {
  newParcel();
  for (const wchar_t* value : {L"a", L"b"}) text(L"name", value);
  writer->insertDS();
  ASSERT_TRUE(writer->skipRecord);
  writer->deleteDS(L"AX_Flurstueck", L"DENW0001");
  EXPECT_FALSE(writer->skipRecord);
  EXPECT_TRUE(writer->columns.empty());
  EXPECT_EQ(writer->sqlQueue.GetCount(), 0);
  EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").deleted, 0);
  writer->deleteDS(L"AX_Flurstueck", L"");
  EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").deleted, 0) << "an empty key does nothing";
  writer->deleteDS(L"AX_Flurstueck", L"DENW0001");
  // The refused record was never written: there is nothing to delete.
  EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").deleted, 0);
  EXPECT_EQ(writer->getAbsentCounters(L"AX_Flurstueck").deleted, 1);
  writer->clearCounters();
  EXPECT_EQ(writer->getRefusedCount(L"AX_Flurstueck"), 0);
  EXPECT_TRUE(writer->counterMap().empty());
}

// The register of inserted keys refuses a key a second time in one table,
// the empty key included. It is the writer's own: another writer made or
// destroyed leaves it as it is; a connection to another database empties it.
TEST_P(RecordWriter, InsertsAKeyOncePerTableAndDatabase) {
  auto insert = [&](const wchar_t* table, const wchar_t* key, const wchar_t* name) {
    writer->resetRecord();
    writer->defineTable(table, parcelColumns);
    if (key) text(L"gmlid", key);
    text(L"name", name);
    bytes(L"geom", someWkb);
    writer->insertDS();
    return !writer->skipRecord;
  };
  EXPECT_TRUE(insert(L"AX_Flurstueck", L"DENW0001", L"first"));
  EXPECT_FALSE(insert(L"AX_Flurstueck", L"DENW0001", L"other values"));
  EXPECT_TRUE(insert(L"AX_Gebaeude", L"DENW0001", L"another table"));
  EXPECT_TRUE(insert(L"AX_Flurstueck", nullptr, L"without key"));
  EXPECT_FALSE(insert(L"AX_Flurstueck", nullptr, L"without key again"));
  { NAS::NasReaderSQLite made(nullptr); }
  EXPECT_FALSE(insert(L"AX_Flurstueck", L"DENW0001", L"after a writer came and went"));
  EXPECT_EQ(writer->getRefusedCount(L"AX_Flurstueck"), 3);
  writer->setConnection(writer->createConnection(true, qorString(target->server.host.c_str()), target->server.port,
                                                 postgres() ? qorString(target->name.c_str())
                                                            : qorString(win::WideFromUtf8(sqliteFile()).c_str()),
                                                 target->server.user.c_str(), target->server.password.c_str()));
  EXPECT_TRUE(insert(L"AX_Flurstueck", L"DENW0001", L"on another connection"));
}

// Two keys whose hashes are equal are both inserted: the register holds
// hashes, and the database tells a repeat from a stranger that shares one.
// A true repeat is still refused, in a file transaction as outside one.
TEST_P(RecordWriter, KeysSharingAHashAreBothInserted) {
  std::unordered_map<NAS::InsertedKeys::Hash, std::wstring> seen;
  std::wstring first, second;
  for (int i = 0; second.empty(); ++i) {
    const std::wstring key = L"DENW" + std::to_wstring(i);
    auto [at, added] = seen.emplace(NAS::InsertedKeys::hashOf(win::Utf8FromWide(key)), key);
    if (!added) {
      first = at->second;
      second = key;
    }
  }
  auto insert = [&](const std::wstring& key) {
    writer->resetRecord();
    writer->defineTable(L"AX_Flurstueck", parcelColumns);
    text(L"gmlid", key.c_str());
    bytes(L"geom", someWkb);
    writer->insertDS();
    return !writer->skipRecord;
  };
  for (bool inFile : {false, true}) {
    SCOPED_TRACE(inFile ? "in a file transaction" : "alone");
    if (inFile) {
      query("DELETE FROM ax_flurstueck;");
      writer = newWriter();
      ASSERT_TRUE(writer->beginFileTransaction());
    }
    EXPECT_TRUE(insert(first));
    EXPECT_TRUE(insert(second));
    EXPECT_FALSE(insert(first));
    EXPECT_FALSE(insert(second));
    writer->flushQueue();
    if (inFile) {
      EXPECT_TRUE(writer->endFileTransaction(true));
    }
    EXPECT_EQ(writer->getTableCounters(L"AX_Flurstueck").inserted, 2);
    EXPECT_EQ(writer->getRefusedCount(L"AX_Flurstueck"), 2);
    EXPECT_EQ(query("SELECT count(*) FROM ax_flurstueck;"), "2\n");
  }
}

// Without metadata (no connection) every operation refuses and counts.
TEST(RecordWriterWithoutConnection, RefusesAndCounts) {
  NAS::NasReaderSQLite writer(nullptr);
  writer.insertDS();
  EXPECT_TRUE(writer.skipRecord);
  writer.resetRecord();
  writer.updateDS(L"ax_flurstueck", L"name", L"varchar", L"DENW0001", L"x");
  EXPECT_EQ(writer.getRefusedCount(L""), 1);
  EXPECT_EQ(writer.getRefusedCount(L"ax_flurstueck"), 1);
  EXPECT_EQ(writer.sqlQueue.GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothDialects, RecordWriter, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
