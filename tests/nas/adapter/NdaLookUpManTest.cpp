// The lookup manager on copies of the imported municipality: "_nda_lookup" and
// the extent columns compared with what the clients, PostGIS and GDAL compute
// from the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaRows.h"
#include "support/RunProgram.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::utf8;
using writertest::Db;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

// Little-endian WKB as hex: a point, or a polygon of one ring.
std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}
void putInt(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void putDouble(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), 8); }
std::string pointWkb(double x, double y) {
  std::string out(1, '\x01');
  putInt(out, 1);
  putDouble(out, x);
  putDouble(out, y);
  return hexOf(out);
}
std::string ringWkb(const std::vector<std::pair<double, double>>& ring) {
  std::string out(1, '\x01');
  putInt(out, 3);
  putInt(out, 1);
  putInt(out, static_cast<uint32_t>(ring.size()));
  for (const auto& [x, y] : ring) {
    putDouble(out, x);
    putDouble(out, y);
  }
  return hexOf(out);
}

class NdaLookUpManTest : public AdapterTest {
 protected:
  NAS::NdaLookUpMan& manager() {
    openAdapter(true);
    initManagers();
    NAS::NdaLookUpMan& lookups = *adapter->getLookUpMan();
    EXPECT_TRUE(lookups.init());
    return lookups;
  }
  std::string quoted(const std::string& text) const {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
  std::string literalBytes(const std::string& hex) const { return (postgres() ? "'\\x" : "X'") + hex + "'"; }
  // The tables with a gml id column, as the client lists them.
  std::vector<std::string> keyedTables() {
    return lines(query(postgres() ? "SELECT table_name FROM information_schema.columns WHERE column_name = 'gmlid' "
                                    "AND table_schema = 'public';"
                                  : "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE "
                                    "m.type = 'table' AND p.name = 'gmlid';"));
  }
  // The geometry tables with "geom" and "crs", whose extents the pass computes.
  std::vector<std::string> extentTables() {
    std::vector<std::string> tables;
    for (const auto& [key, table] : adapter->getTableMap()) {
      if (!table.hasGeom) continue;
      const qorArray<qorString> columns = adapter->getColumnNames(key);
      bool geom = false, crs = false;
      for (int i = 0; i < columns.GetCount(); ++i) {
        geom = geom || columns[i] == L"geom";
        crs = crs || columns[i] == L"crs";
      }
      if (geom && crs) tables.push_back(utf8(key));
    }
    return tables;
  }
  std::vector<std::string> storedExtents(const std::vector<std::string>& tables) {
    std::string sql;
    for (const std::string& t : tables)
      sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT '") + t +
             "', gmlid, _east_min, _east_max, _north_min, _north_max FROM " + t;
    return lines(query(sql + ";"));
  }
  std::vector<std::string> expectedExtents(const std::vector<std::string>& tables) {
    if (!postgres()) {
      std::string input;
      for (const std::string& t : tables) input += t + "\n";
      const auto result =
          qortest::runProgram("/usr/bin/python3 " QOR_SOURCE_DIR "/tests/nas/adapter/ogr_extents.py " + sqlitePath, input);
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      return lines(result.output);
    }
    std::string sql;
    for (const std::string& t : tables)
      sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT '") + t +
             "', gmlid, CASE WHEN ok THEN floor(ST_XMin(g))::int END, CASE WHEN ok THEN ceil(ST_XMax(g))::int END, "
             "CASE WHEN ok THEN floor(ST_YMin(g))::int END, CASE WHEN ok THEN ceil(ST_YMax(g))::int END FROM (SELECT "
             "gmlid, g, coalesce(trim(gmlid), '') <> '' AND coalesce(trim(crs), '') <> '' AND g IS NOT NULL AND NOT "
             "ST_IsEmpty(g) AND ST_IsValid(g) AS ok FROM (SELECT gmlid, crs, CASE WHEN length(geom) > 0 THEN "
             "ST_GeomFromWKB(geom) END AS g FROM " + t + ") r) s";
    return lines(query(sql + ";"));
  }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NdaLookUpManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(NdaLookUpManTest, IndexHoldsTheGmlIdsOfEveryKeyedTable) {
  NAS::NdaLookUpMan& lookups = manager();
  ASSERT_TRUE(lookups.prepare(true, false));
  const std::set<std::string> bookkeeping = {"_nda_lookup", "_version", "_crs", "_dict_attr", "_nas_info"};
  std::string sql;
  for (const std::string& t : keyedTables())
    if (!bookkeeping.count(t))
      sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT gmlid, '") + t + "' FROM " + t +
             " WHERE gmlid <> ''";
  const std::vector<std::string> expected = lines(query(sql + ";"));
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_EQ(lines(query("SELECT gmlid, tbl_name FROM _nda_lookup;")), expected);
  // The manager answers as the table does.
  for (std::size_t i = 0; i < expected.size(); i += 97) {
    const std::string& row = expected[i];
    const std::string id = row.substr(0, row.find('|'));
    EXPECT_EQ(utf8(lookups.lookup(qorString(win::WideFromUtf8(id).c_str()))), row.substr(row.find('|') + 1)) << id;
  }
  EXPECT_TRUE(lookups.lookup(L"DENW_no_such_object").IsEmpty());
  EXPECT_TRUE(lookups.lookup(L"").IsEmpty());
  // Many ids (beyond the keyed look-ups: ids without object added) and a few
  // answer alike, ids without object not at all.
  std::map<std::wstring, std::wstring> table;
  for (const std::string& row : expected)
    table.emplace(win::WideFromUtf8(row.substr(0, row.find('|'))), win::WideFromUtf8(row.substr(row.find('|') + 1)));
  for (const std::size_t step : {std::size_t(1), std::size_t(97)}) {
    std::set<std::wstring> ids;
    std::map<std::wstring, std::wstring> answers;
    for (std::size_t i = 0; i < expected.size(); i += step) {
      const std::wstring id = win::WideFromUtf8(expected[i].substr(0, expected[i].find('|')));
      ids.insert(id);
      answers.emplace(id, table.at(id));
    }
    for (int i = 0; step == 1 && i < 3000; ++i) ids.insert(L"DENW_none_" + std::to_wstring(i));
    ids.insert(L"DENW_no_such_object");
    EXPECT_EQ(lookups.lookupAll(ids), answers) << step;
  }
}

TEST_P(NdaLookUpManTest, NothingToDoLeavesTheDatabaseAlone) {
  NAS::NdaLookUpMan& lookups = manager();
  const std::string tables = query(postgres() ? "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public';"
                                              : "SELECT count(*) FROM sqlite_master;");
  EXPECT_TRUE(lookups.prepare(false, false));
  EXPECT_EQ(query(postgres() ? "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public';"
                             : "SELECT count(*) FROM sqlite_master;"),
            tables);
  EXPECT_TRUE(lookups.lookup(L"DENW010000000004").IsEmpty());
}

TEST_P(NdaLookUpManTest, ExtentsEqualThePeersEnvelopes) {
  NAS::NdaLookUpMan& lookups = manager();
  ASSERT_TRUE(lookups.prepare(true, true));
  const std::vector<std::string> tables = extentTables();
  ASSERT_GT(tables.size(), 5u);
  const std::vector<std::string> expected = expectedExtents(tables);
  ASSERT_GT(expected.size(), 100u);
  EXPECT_EQ(storedExtents(tables), expected);
  // A second pass renews the columns and gives the same values.
  ASSERT_TRUE(lookups.buildMinMax(true));
  EXPECT_EQ(storedExtents(tables), expected);
  EXPECT_EQ(query(postgres() ? "SELECT count(*) FROM information_schema.columns WHERE column_name = '_east_min' AND "
                               "table_name = '" + tables[0] + "';"
                             : "SELECT count(*) FROM pragma_table_info('" + tables[0] + "') WHERE name = '_east_min';"),
            "1\n");

  // Each row with extents counts once for its system.
  std::map<std::string, int> counts;
  for (const std::string& t : tables)
    for (const std::string& row :
         lines(query("SELECT trim(crs) FROM " + t + " WHERE _east_min IS NOT NULL;")))
      ++counts[row];
  const NAS::DtNdaCrsDefList all = adapter->getCrsMan()->getAllCrsDefs();
  ASSERT_EQ(static_cast<std::size_t>(all.GetCount()), counts.size());
  for (int i = 0; i < all.GetCount(); ++i) EXPECT_EQ(all[i].cnt, counts[utf8(all[i].name)]) << utf8(all[i].name);
}

// Rows the pass must leave without extents, rounding at the edges, and gml ids
// that would break a formatted statement text.
TEST_P(NdaLookUpManTest, MadeRowsAndAwkwardGmlIds) {
  NAS::NdaLookUpMan& lookups = manager();
  query(std::string("CREATE TABLE made_rows (gmlid TEXT, geom ") + (postgres() ? "BYTEA" : "BLOB") + ", crs TEXT);");
  struct Row {
    const char* gmlid;
    std::string wkb;
    const char* crs;
    const char* extents;
  };
  const std::vector<Row> rows = {
      {"line", ringWkb({{10.2, 3.5}, {20.7, 3.5}, {20.7, 4.5}, {10.2, 4.5}, {10.2, 3.5}}), "C1", "10|21|3|5"},
      {"point", pointWkb(-10.2, 7.0), "C1", "-11|-10|7|7"},
      {"nocrs", pointWkb(1, 1), "", "<NULL>|<NULL>|<NULL>|<NULL>"},
      {"nogeom", "", "C1", "<NULL>|<NULL>|<NULL>|<NULL>"},
      {"bowtie", ringWkb({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}), "C1", "<NULL>|<NULL>|<NULL>|<NULL>"},
      {"100%", pointWkb(100, 100), "C2", "100|100|100|100"},
      {"%s", pointWkb(200, 200), "C2", "200|200|200|200"},
      {"a'b", pointWkb(300, 300), "C2", "300|300|300|300"},
      {"x$$y", pointWkb(400, 400), "C2", "400|400|400|400"},
      {"$$", pointWkb(500, 500), "C2", "500|500|500|500"},
  };
  for (const Row& r : rows)
    query("INSERT INTO made_rows VALUES (" + quoted(r.gmlid) + ", " + (r.wkb.empty() ? "NULL" : literalBytes(r.wkb)) +
          ", " + quoted(r.crs) + ");");
  query("INSERT INTO made_rows VALUES ('', NULL, 'C1');");
  adapter->readTableMap();
  ASSERT_TRUE(lookups.prepare(true, true));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.gmlid);
    EXPECT_EQ(query("SELECT _east_min, _east_max, _north_min, _north_max FROM made_rows WHERE gmlid = " +
                    quoted(r.gmlid) + ";"),
              std::string(r.extents) + "\n");
    EXPECT_EQ(utf8(lookups.lookup(r.gmlid)), "made_rows");
  }
  EXPECT_EQ(query("SELECT count(*) FROM _nda_lookup WHERE tbl_name = 'made_rows';"), std::to_string(rows.size()) + "\n");
  EXPECT_EQ(query("SELECT count(*) FROM made_rows;"), std::to_string(rows.size() + 1) + "\n");
  const NAS::DtNdaCrsDef c1 = adapter->getCrsMan()->getCrsDef(L"C1");
  EXPECT_EQ(c1.cnt, 2);
  EXPECT_DOUBLE_EQ(c1.envelope.minX, -10.2);
  EXPECT_DOUBLE_EQ(c1.envelope.maxX, 20.7);
  EXPECT_EQ(adapter->getCrsMan()->getCrsDef(L"C2").cnt, 5);
}

// An object of two rows in one table (two geometries) is one entry of the
// index, and gets its extents all the same.
TEST_P(NdaLookUpManTest, AnObjectOfTwoRowsIsOneEntry) {
  NAS::NdaLookUpMan& lookups = manager();
  query(std::string("CREATE TABLE two_rows (gmlid TEXT, geom ") + (postgres() ? "BYTEA" : "BLOB") + ", crs TEXT);");
  query("INSERT INTO two_rows VALUES ('twice', " + literalBytes(pointWkb(1, 2)) + ", 'C1'), ('twice', " +
        literalBytes(pointWkb(3, 4)) + ", 'C1'), ('once', " + literalBytes(pointWkb(5, 6)) + ", 'C1');");
  adapter->readTableMap();
  ASSERT_TRUE(lookups.prepare(true, true));
  EXPECT_EQ(utf8(lookups.lookup(L"twice")), "two_rows");
  EXPECT_EQ(query("SELECT gmlid FROM _nda_lookup WHERE tbl_name = 'two_rows' ORDER BY 1;"), "once\ntwice\n");
  EXPECT_EQ(query("SELECT _east_min, _east_max, _north_min, _north_max FROM two_rows WHERE gmlid = 'once';"),
            "5|5|6|6\n");
  EXPECT_EQ(query("SELECT count(*) FROM two_rows WHERE gmlid = 'twice' AND _east_min IS NOT NULL;"), "2\n");
  EXPECT_EQ(adapter->getCrsMan()->getCrsDef(L"C1").cnt, 3);
}

// A later pass writes only the extents that changed where every row has an id
// of its own, and must end as a pass on emptied columns would: changed,
// removed and stale extents are right again, untouched rows keep theirs, and
// in a table whose id repeats the object's last row still sets all of its rows.
TEST_P(NdaLookUpManTest, ALaterPassEndsAsAPassOnEmptiedColumns) {
  NAS::NdaLookUpMan& lookups = manager();
  const std::string blob = postgres() ? "BYTEA" : "BLOB";
  query("CREATE TABLE keyed_rows (gmlid TEXT PRIMARY KEY, geom " + blob + ", crs TEXT);");
  query("CREATE TABLE repeated_rows (gmlid TEXT, geom " + blob + ", crs TEXT, n INTEGER);");
  query("INSERT INTO keyed_rows VALUES ('moved', " + literalBytes(pointWkb(1, 1)) + ", 'C1'), ('kept', " +
        literalBytes(pointWkb(2, 2)) + ", 'C1'), ('dropped', " + literalBytes(pointWkb(3, 3)) + ", 'C1'), ('stale', " +
        literalBytes(pointWkb(4, 4)) + ", 'C1'), ('new', NULL, 'C1');");
  query("INSERT INTO repeated_rows VALUES ('twice', " + literalBytes(pointWkb(1, 1)) + ", 'C1', 1), ('twice', " +
        literalBytes(pointWkb(3, 3)) + ", 'C1', 2);");
  adapter->readTableMap();
  ASSERT_TRUE(lookups.buildMinMax(true));
  query("UPDATE keyed_rows SET geom = " + literalBytes(pointWkb(10.5, 11.5)) + " WHERE gmlid = 'moved';");
  query("UPDATE keyed_rows SET crs = '' WHERE gmlid = 'dropped';");
  query("UPDATE keyed_rows SET _east_min = 99 WHERE gmlid = 'stale';");
  query("UPDATE keyed_rows SET geom = " + literalBytes(pointWkb(5, 6)) + " WHERE gmlid = 'new';");
  // The object's last row loses its system: its first row's extent is the object's now.
  query("UPDATE repeated_rows SET crs = '' WHERE n = 2;");
  // SQLite notes which rows the pass writes.
  if (!postgres())
    query("CREATE TABLE written (gmlid TEXT); CREATE TRIGGER note_written AFTER UPDATE ON keyed_rows BEGIN INSERT INTO "
          "written VALUES (new.gmlid); END;");
  ASSERT_TRUE(lookups.buildMinMax(true));
  if (!postgres()) EXPECT_EQ(query("SELECT gmlid FROM written ORDER BY 1;"), "dropped\nmoved\nnew\nstale\n");
  struct Row {
    const char* table;
    const char* gmlid;
    const char* extents;
  };
  const std::vector<Row> rows = {
      {"keyed_rows", "moved", "10|11|11|12\n"},
      {"keyed_rows", "kept", "2|2|2|2\n"},
      {"keyed_rows", "dropped", "<NULL>|<NULL>|<NULL>|<NULL>\n"},
      {"keyed_rows", "stale", "4|4|4|4\n"},
      {"keyed_rows", "new", "5|5|6|6\n"},
      {"repeated_rows", "twice", "1|1|1|1\n1|1|1|1\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.gmlid);
    EXPECT_EQ(query(std::string("SELECT _east_min, _east_max, _north_min, _north_max FROM ") + r.table +
                    " WHERE gmlid = " + quoted(r.gmlid) + ";"),
              r.extents);
  }
  // Counted like every pass: the rows with an extent.
  EXPECT_EQ(adapter->getCrsMan()->getCrsDef(L"C1").cnt, 5);
}

// The pass walks a table a chunk at a time: rows on either side of a chunk's
// end get their extents, on the first pass and on a later one.
TEST_P(NdaLookUpManTest, ExtentsReachEveryChunk) {
  NAS::NdaLookUpMan& lookups = manager();
  query(std::string("CREATE TABLE many_rows (gmlid TEXT PRIMARY KEY, geom ") + (postgres() ? "BYTEA" : "BLOB") +
        ", crs TEXT, n INTEGER);");
  const int count = 2 * NAS::kNdaChunkRows + 500;
  std::string insert = "INSERT INTO many_rows VALUES ";
  for (int n = 1; n <= count; ++n) {
    char id[16];
    std::snprintf(id, sizeof id, "'r%05d'", n);
    insert += std::string(n > 1 ? ", (" : "(") + id + ", " + literalBytes(pointWkb(n + 0.5, 0.5)) + ", 'C1', " +
              std::to_string(n) + ")";
  }
  query(insert + ";");
  adapter->readTableMap();
  const std::string right =
      "SELECT COUNT(*) FROM many_rows WHERE _east_min = n AND _east_max = n + 1 AND _north_min = 0 AND _north_max = 1;";
  ASSERT_TRUE(lookups.buildMinMax(true));
  EXPECT_EQ(query(right), std::to_string(count) + "\n");
  // Rows at the chunks' ends move: only they change, and all are right again.
  for (int n : {NAS::kNdaChunkRows, NAS::kNdaChunkRows + 1, 2 * NAS::kNdaChunkRows, count})
    query("UPDATE many_rows SET n = " + std::to_string(n + 10) + ", geom = " + literalBytes(pointWkb(n + 10.5, 0.5)) +
          " WHERE n = " + std::to_string(n) + ";");
  ASSERT_TRUE(lookups.buildMinMax(true));
  EXPECT_EQ(query(right), std::to_string(count) + "\n");
}

// A column change that the database refuses ends the pass: the table keeps
// its columns and values, and the tables after it are not changed. PostgreSQL
// refuses to drop the old extent column of another type that a view rests on
// (one of the right type is emptied in place), SQLite to alter a virtual table.
TEST_P(NdaLookUpManTest, AFailedColumnChangeEndsTheExtentPass) {
  NAS::NdaLookUpMan& lookups = manager();
  if (postgres())
    query("CREATE TABLE aa_locked (gmlid TEXT, geom BYTEA, crs TEXT, _east_min TEXT); INSERT INTO aa_locked "
          "VALUES ('locked', " + literalBytes(pointWkb(5, 6)) + ", 'C1', '77'); CREATE VIEW aa_locked_view AS SELECT "
          "gmlid, _east_min FROM aa_locked;");
  else
    query("CREATE VIRTUAL TABLE aa_locked USING fts5(gmlid, geom, crs); INSERT INTO aa_locked VALUES ('locked', " +
          literalBytes(pointWkb(5, 6)) + ", 'C1');");
  adapter->readTableMap();
  ASSERT_TRUE(adapter->getTableMap().at(L"aa_locked").hasGeom);
  EXPECT_FALSE(lookups.buildMinMax(true));
  if (postgres()) EXPECT_EQ(query("SELECT _east_min FROM aa_locked;"), "77\n");
  auto extentColumns = [&](const std::string& table) {
    return query(postgres() ? "SELECT column_name FROM information_schema.columns WHERE table_name = '" + table +
                                  "' AND column_name LIKE '\\_%' ORDER BY 1;"
                            : "SELECT name FROM pragma_table_info('" + table +
                                  "') WHERE name LIKE '\\_%' ESCAPE '\\' ORDER BY 1;");
  };
  EXPECT_EQ(extentColumns("aa_locked"), postgres() ? "_east_min\n" : "");
  EXPECT_EQ(extentColumns("ax11001_flurstueck").find("_east_min"), std::string::npos) << "the pass ended";
  EXPECT_EQ(adapter->getCrsMan()->getCrsDef(L"C1").cnt, 0);
}

}  // namespace
