// The adapter's manager chains on copies of the imported municipality: init,
// the preparation with its traces, callbacks and progress meter, a failing
// step, the table categories, the version accessors and the registration of a
// CRS.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/NdaCrsMan.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/StatusBar.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::utf8;
using writertest::Db;

std::vector<std::string> calls;
void record(void* context, uint8_t phase, int32_t percent, intptr_t userData) {
  calls.push_back(std::to_string(phase) + "/" + std::to_string(percent) +
                  (context == &calls && userData == 42 ? "" : " wrong context"));
}

// The trace texts of the transcript, without time and prefix.
std::vector<std::string> traces() {
  std::vector<std::string> out;
  const std::string all = win::Utf8FromWide(acad::CommandLine::instance().transcript());
  std::size_t at = 0;
  while ((at = all.find(": ", at)) != std::string::npos) {
    const std::size_t end = all.find('\n', at);
    out.push_back(all.substr(at + 2, end - at - 2));
    at = end;
  }
  return out;
}

std::string meter() {
  std::string out;
  for (const acad::ProgressEvent& e : acad::ProgressMeter::events())
    out += e.kind == acad::ProgressEvent::kStart ? "start " + std::to_string(e.second) + " "
           : e.kind == acad::ProgressEvent::kPosition ? std::to_string(e.first) + " "
                                                       : std::string("end");
  return out;
}

class NasDbAdaptPrepareTest : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    document = acad::acDocManagerPtr()->newDocument();
    calls.clear();
    acad::ProgressMeter::clear();
    acad::CommandLine::instance().clearTranscript();
  }
  void TearDown() override {
    AdapterTest::TearDown();
    acad::acDocManagerPtr()->closeAll();
  }
  bool prepareRecorded() { return adapter->prepare(&calls, record, 42, true, true); }
  // The bookkeeping tables as the client prints them.
  std::string bookkeeping(bool withCrs = true) {
    return query("SELECT count(*) FROM _nda_lookup;") + query("SELECT * FROM _version;") +
           (withCrs ? query("SELECT * FROM _crs ORDER BY 1;") : std::string()) +
           query("SELECT gmlid, _east_min, _east_max, _north_min, _north_max FROM ax11001_flurstueck ORDER BY 1;");
  }
  acad::AcApDocument* document = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Dialects, NasDbAdaptPrepareTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasDbAdaptPrepareTest, PrepareRunsTheChainTwiceAlike) {
  NAS::NasDbAdapt& db = openAdapter(true);
  ASSERT_TRUE(db.init());
  ASSERT_TRUE(prepareRecorded());
  EXPECT_EQ(calls, (std::vector<std::string>{"0/0", "1/9", "1/18", "1/27", "1/36", "1/45", "1/54", "1/63", "1/72",
                                             "1/81", "1/90", "1/99", "2/100"}));
  EXPECT_EQ(meter(), "start 11 1 2 3 4 5 6 7 8 9 10 11 end");
  const std::vector<std::string> lines = traces();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Konfigurations-Manager wird vorbereitet ..");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Versions-Manager wird vorbereitet .."), lines.end());
  EXPECT_EQ(db.getDbVersion(), 1);
  EXPECT_EQ(db.getPpVersion(), 1);
  EXPECT_TRUE(db.hasVersionTable());
  // The first run counts the systems' rows before the later managers add
  // theirs; from the second run on the tables stay as they are.
  const std::string first = bookkeeping(false);
  calls.clear();
  ASSERT_TRUE(prepareRecorded());
  EXPECT_EQ(calls.size(), 13u);
  EXPECT_EQ(bookkeeping(false), first);
  const std::string second = bookkeeping();
  ASSERT_TRUE(prepareRecorded());
  EXPECT_EQ(bookkeeping(), second);
}

// The preparation keeps its table map right across its own tables and
// columns instead of reading the whole map again: after it, the map is what
// the database says, on a database prepared for the first time (the lookup
// table is new) and again, and with a step that adds a column of the map
// (the boundary points' geometry).
TEST_P(NasDbAdaptPrepareTest, TheMapAfterThePreparationIsTheDatabases) {
  NAS::NasDbAdapt& db = openAdapter(true);
  ASSERT_TRUE(db.init());
  auto described = [&db] {
    std::vector<std::string> out;
    for (const auto& [key, table] : db.getTableMap()) {
      std::string line = utf8(key) + utf8(table.toString());
      for (const auto& [name, column] : table) line += " " + utf8(name) + ":" + utf8(column.typeName);
      out.push_back(line);
    }
    return out;
  };
  auto reread = [&db, &described] {
    db.readTableMap();
    return described();
  };
  struct Case {
    const char* name;
    const char* before;  // SQL run before the preparation, or empty
  };
  const std::vector<Case> cases = {
      {"first preparation", ""},
      {"second preparation", ""},
      {"boundary points without geometry", "ALTER TABLE ax11003_grenzpunkt DROP COLUMN geom;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.before) {
      query(c.before);
      db.readTableMap();
    }
    ASSERT_TRUE(prepareRecorded());
    const std::vector<std::string> kept = described();
    EXPECT_EQ(kept, reread());
    EXPECT_TRUE(db.hasTable(L"_nda_lookup"));
  }
}

// The map read again is kept while the database's tables stay as they were
// (an update file changes rows only) and read anew after any change of
// them, also one another client made; either way it holds no record read
// before.
TEST_P(NasDbAdaptPrepareTest, TheMapReadAgainFollowsEveryChangeOfTheTables) {
  NAS::NasDbAdapt& db = openAdapter(true);
  ASSERT_TRUE(db.init());
  const std::string parcel = adaptertest::sortedLines(query("SELECT min(gmlid) FROM ax11001_flurstueck;"))[0];
  ASSERT_TRUE(db.readDS(L"ax11001_flurstueck", qorString(parcel.c_str())));
  ASSERT_NE(db.findColumn(L"ax11001_flurstueck", L"gmlid"), nullptr);
  db.readTableMap();
  EXPECT_EQ(db.findColumn(L"ax11001_flurstueck", L"gmlid"), nullptr);
  auto columns = [&db](const wchar_t* table) {
    std::string out;
    for (const qorString& name : db.getColumnNames(table)) out += utf8(name) + " ";
    return out;
  };
  struct Case {
    const char* name;
    const char* sql;
    bool present;
    const char* columns;  // of the new table
  };
  const std::vector<Case> cases = {
      {"a table made", "CREATE TABLE ax99001_neu (gmlid varchar, wert varchar);", true, "gmlid wert "},
      {"rows only", "INSERT INTO ax99001_neu VALUES ('DENWNEU000000001', 'a');", true, "gmlid wert "},
      {"a column added", "ALTER TABLE ax99001_neu ADD COLUMN zweit varchar;", true, "gmlid wert zweit "},
      {"the table dropped", "DROP TABLE ax99001_neu;", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    query(c.sql);
    db.readTableMap();
    EXPECT_EQ(db.hasTable(L"ax99001_neu"), c.present);
    EXPECT_EQ(columns(L"ax99001_neu"), c.columns);
    EXPECT_TRUE(db.hasTable(L"ax11001_flurstueck"));
  }
}

// The lookup manager fails on a gml id that two tables hold: the seven
// managers after it are named, the progress ends all the same, and the
// adapter keeps the step for its caller to say.
TEST_P(NasDbAdaptPrepareTest, AFailingStepEndsTheChain) {
  openAdapter(true);
  query("CREATE TABLE shared_key (gmlid TEXT, crs TEXT); INSERT INTO shared_key VALUES ('DENW110000000000', '');");
  NAS::NasDbAdapt& db = *adapter;
  db.init();
  EXPECT_FALSE(prepareRecorded());
  EXPECT_EQ(calls, (std::vector<std::string>{"0/0", "1/9", "1/18", "1/99", "2/100"}));
  EXPECT_EQ(meter(), "start 11 1 2 11 end");
  std::vector<std::string> lines = traces();
  const std::vector<std::string> last(lines.end() - std::min<std::size_t>(lines.size(), 7), lines.end());
  EXPECT_EQ(last, (std::vector<std::string>{
                      "Vorbereitung Geodaten-Manager fehlgeschlagen ..", "Vorbereitung Katalog-Manager fehlgeschlagen ..",
                      "Vorbereitung Pr\xc3\xa4sentations-Manager fehlgeschlagen ..",
                      "Vorbereitung Vermessungspunkt-Manager fehlgeschlagen ..",
                      "Vorbereitung Liegenschafts-Manager fehlgeschlagen ..",
                      "Vorbereitung Bibliotheks-Manager fehlgeschlagen ..",
                      "Vorbereitung Versions-Manager fehlgeschlagen .."}));
  EXPECT_EQ(db.getPpVersion(), 0);
  // What the chain did up to the failure is committed: another client sees
  // the index of the tables before the one that failed.
  EXPECT_NE(query("SELECT count(*) FROM _nda_lookup;"), "0\n");
  EXPECT_EQ(db.failedStep, 3);
  EXPECT_EQ(utf8(NAS::NasDbAdapt::preparationStepName(db.failedStep)), "Lookup-Manager");

  NAS::NasDbAdapt unconnected;
  calls.clear();
  EXPECT_FALSE(unconnected.prepare(&calls, record, 42, true, true));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(unconnected.failedStep, NAS::NasDbAdapt::kNoConnection);
  EXPECT_FALSE(unconnected.init());
}

TEST_P(NasDbAdaptPrepareTest, TableCategories) {
  NAS::NasDbAdapt& db = openAdapter(true);
  query("CREATE TABLE keyed_geom (gmlid TEXT, geom " + std::string(postgres() ? "BYTEA" : "BLOB") +
        "); CREATE TABLE keyed_plain (gmlid TEXT);");
  ASSERT_TRUE(db.init());
  struct Case {
    const wchar_t* table;
    bool check;
    int category;
  };
  const Case cases[] = {
      {L"AX11001_FLURSTUECK", false, 1}, {L"AX11001_FLURSTUECK", true, 0},  // the map's names are lower case
      {L"ax11001_flurstueck", true, 1},  {L"ax11003_grenzpunkt", false, 2}, {L"ax31001_gebaeude", false, 3},
      {L"ap02310_apppo", false, 4},      {L"ax21001_person", false, 5},     {L"ax11002_bes_flurst_grenze", false, 11},
      {L"ax13001_aufnahmepunkt", false, 6}, {L"keyed_geom", true, 12},      {L"keyed_plain", true, 0},
      {L"no_such_table", false, 0},      {L"no_such_table", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(db.getTableType(c.table, c.check), c.category) << utf8(c.table);
}

TEST_P(NasDbAdaptPrepareTest, RegisterCrsEntersOnlyUnknownSystems) {
  NAS::NasDbAdapt& db = openAdapter(true);
  ASSERT_TRUE(db.init());
  NAS::NdaCrsMan& crs = *db.getCrsMan();
  db.registerCrs(L"MADE_CRS", true, 7, 99);
  const NAS::DtNdaCrsDef made = crs.getCrsDef(L"MADE_CRS");
  EXPECT_EQ(utf8(made.name), "MADE_CRS");
  EXPECT_TRUE(made.std);
  EXPECT_EQ(made.nk, 7);
  EXPECT_EQ(made.epsgIds.GetCount(), 0);
  const NAS::DtNdaCrsDefList before = crs.getAllCrsDefs();
  const NAS::DtNdaCrsDef known = made;
  db.registerCrs(known.name, !known.std, known.nk + 5, 1);
  db.registerCrs(L"   ", true, 1, 1);
  const NAS::DtNdaCrsDefList after = crs.getAllCrsDefs();
  ASSERT_EQ(after.GetCount(), before.GetCount());
  const NAS::DtNdaCrsDef same = crs.getCrsDef(known.name);
  EXPECT_EQ(same.std, known.std);
  EXPECT_EQ(same.nk, known.nk);
}

}  // namespace
