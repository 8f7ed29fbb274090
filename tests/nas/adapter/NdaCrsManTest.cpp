// The coordinate-system manager on copies of the imported municipality: the
// systems counted and widened per geometry row are what "_crs" holds for the
// clients, with the envelope rounded outward and the equivalent EPSG codes;
// the rewrite of the table is one transaction; names from NAS files come back
// unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "crs/catalogue/CrsDef.h"
#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/AdvCrsInfo.h"
#include "nas/import/NasPreview.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::utf8;
using NAS::DtNdaCrsDef;
using writertest::Db;

// The arguments run east before north: crsDef(1, 2, 3, 4) spans east 1 to 2 and north 3 to 4. The
// defaults 0 and -1 equal what getCrsDef() reports for an unknown name.
DtNdaCrsDef crsDef(double minX, double maxX, double minY, double maxY, int cnt = 0, int nk = -1) {
  DtNdaCrsDef def;
  def.envelope = NAS::ItemEnv(minX, maxX, minY, maxY);
  def.cnt = cnt;
  def.nk = nk;
  return def;
}

class NdaCrsManTest : public AdapterTest {
 protected:
  // The returned reference points into the fixture's adapter and ends with it, so a test that
  // resets the adapter must not use it afterwards.
  NAS::NdaCrsMan& manager() {
    openAdapter(true);
    initManagers();
    return *adapter->getCrsMan();
  }
  // "_crs" as the client prints it, in name order.
  std::string crsRows() {
    // The expected strings build on this column order: fields are joined by '|', each row ends in
    // a newline and a null prints as <NULL>.
    return query("SELECT crs_name, std, nk, east_min, east_max, north_min, north_max, cnt, crs_epsg_id FROM _crs "
                 "ORDER BY crs_name;");
  }
  std::string yes() const { return postgres() ? "t" : "TRUE"; }
  std::string no() const { return postgres() ? "f" : "FALSE"; }
  // SQLite keeps the boolean literal as its word.
  std::string isStandard() const { return postgres() ? "std;" : "std = 'TRUE';"; }
  // Turns the hex text of a geometry column back into raw bytes, two digits to a byte: "4a" gives
  // 4 * 16 + 10 = 74. A trailing single digit is dropped.
  static std::string bytes(const std::string& hex) {
    std::string out;
    // Setting bit 0x20 lowers a letter, so both cases decode alike; SQLite's hex() writes upper
    // case and PostgreSQL's encode() lower case.
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    return out;
  }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NdaCrsManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

// Plays the import's counting pass through the manager while keeping totals of its own in
// envelopes and counts. The table is then compared with those totals, on PostgreSQL the totals
// with PostGIS too, and at last a second manager reads everything back.
TEST_P(NdaCrsManTest, CountsAndEnvelopesOfTheGeometryRowsReachTheTable) {
  NAS::NdaCrsMan& crs = manager();
  // The systems the file declares, as the controller registers them.
  NAS::NasPreview preview;
  ASSERT_TRUE(preview.checkFile(win::WideFromUtf8(QOR_TEST_DATA_DIR "/nas/municipality.xml").c_str(), nullptr));
  EXPECT_EQ(preview.getDefaultCrs().GetWideText(), L"ETRS89_UTM32");
  crs.addCrsDef(preview.getDefaultCrs(), DtNdaCrsDef());
  // A second system on a table of its own.
  query(std::string("CREATE TABLE made_points (gmlid TEXT, geom ") + (postgres() ? "BYTEA" : "BLOB") + ", crs TEXT);");
  const char* const points[] = {"0101000000000000000000244100000000805a5541",   // 655360, 5597698
                                "010100000033333333b5ba274166666666f6925541"};  // 777562.6, 5606360.4
  // The binary literal differs by dialect: '\x...' for BYTEA and X'...' for BLOB.
  for (const char* point : points)
    query(std::string("INSERT INTO made_points VALUES ('p', ") + (postgres() ? "'\\x" : "X'") + point +
          "', 'DE_DHDN_3GK3_BW100');");
  // made_points was created by plain SQL past the adapter, so the table map has to be read again
  // or the loop below would not visit it.
  adapter->readTableMap();

  // The pass over the geometry rows: each row counts for its system and widens its envelope.
  crs.resetCounts();
  // Expected values kept apart from the manager, so that its merging is checked against a separate
  // calculation.
  std::map<std::string, NAS::ItemEnv> envelopes;
  std::map<std::string, int> counts;
  for (const auto& [key, table] : adapter->getTableMap()) {
    if (!table.hasGeom) continue;
    const std::string hex = postgres() ? "encode(geom, 'hex')" : "hex(geom)";
    std::istringstream rows(query("SELECT crs, " + hex + " FROM " + utf8(key) + " WHERE geom IS NOT NULL;"));
    for (std::string row; std::getline(rows, row);) {
      // Hex digits contain no '|', and neither do the system names here, so the first bar splits
      // the row into name and geometry.
      const std::string name = row.substr(0, row.find('|'));
      const std::string wkb = bytes(row.substr(row.find('|') + 1));
      qorMemBuf buffer(wkb.size());
      for (std::size_t i = 0; i < wkb.size(); ++i) buffer.PutByte(static_cast<uint8_t>(wkb[i]), i);
      const NAS::ItemEnv e(buffer);
      const qorString system(win::WideFromUtf8(name).c_str());
      // addCrsDef() replaces the stored count but merges the envelope. The count must therefore be
      // read and raised by one here, while the envelope can simply be that of the single row.
      DtNdaCrsDef def = crs.getCrsDef(system);
      def.cnt += 1;
      def.envelope = e;
      crs.addCrsDef(system, def);
      // A name seen for the first time gets a default envelope. This relies on that being the
      // empty one, minima at 9e99 and maxima at -9e99, so that the first row sets all four bounds.
      NAS::ItemEnv& total = envelopes[name];
      total.minX = std::min(total.minX, e.minX);
      total.maxX = std::max(total.maxX, e.maxX);
      total.minY = std::min(total.minY, e.minY);
      total.maxY = std::max(total.maxY, e.maxY);
      ++counts[name];
    }
  }
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts["DE_DHDN_3GK3_BW100"], 2);
  // Besides choosing the standard, this call writes the table; the test calls no save() before it
  // reads the rows.
  ASSERT_TRUE(crs.setDatabaseCrs(qorString(L"ETRS89_UTM32")));

  if (postgres()) {
    // PostGIS's own bounds of the same rows.
    std::map<std::string, NAS::ItemEnv> postgis;
    for (const auto& [key, table] : adapter->getTableMap()) {
      if (!table.hasGeom) continue;
      // ST_Extent is an aggregate, so each table gives one row per system. Several tables may hold
      // the same system, hence the further min and max below.
      std::istringstream rows(query("SELECT crs, ST_XMin(e), ST_XMax(e), ST_YMin(e), ST_YMax(e) FROM (SELECT crs, "
                                    "ST_Extent(ST_GeomFromWKB(geom)) e FROM " + utf8(key) + " WHERE geom IS NOT NULL "
                                    "GROUP BY crs) s;"));
      for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> v;
        std::istringstream in(row);
        for (std::string f; std::getline(in, f, '|');) v.push_back(f);
        NAS::ItemEnv& e = postgis[v[0]];
        e.minX = std::min(e.minX, std::stod(v[1]));
        e.maxX = std::max(e.maxX, std::stod(v[2]));
        e.minY = std::min(e.minY, std::stod(v[3]));
        e.maxY = std::max(e.maxY, std::stod(v[4]));
      }
    }
    for (const auto& [name, e] : envelopes) {
      SCOPED_TRACE(name);
      // The PostGIS bounds arrive as printed text and are parsed again, so they are compared with
      // a tolerance.
      EXPECT_NEAR(e.minX, postgis[name].minX, 1e-6);
      EXPECT_NEAR(e.maxX, postgis[name].maxX, 1e-6);
      EXPECT_NEAR(e.minY, postgis[name].minY, 1e-6);
      EXPECT_NEAR(e.maxY, postgis[name].maxY, 1e-6);
    }
  }
  const CRS::CrsDefs catalogue;
  std::string expected;
  // The map iterates in byte order of the names, which has to match the ORDER BY in crsRows():
  // DE_DHDN_3GK3_BW100 comes before ETRS89_UTM32.
  for (const auto& [name, e] : envelopes) {
    NAS::AdvCrsInfo code;
    code.parse(qorString(win::WideFromUtf8(name).c_str()));
    const CRS::IntArray codes = catalogue.getEquivalentToCrs(code.epsgProj, code.epsgElli, code.mapProj);
    std::string list = "{";
    // The code list is stored as "{a,b}" on PostgreSQL and as "{a, b}" on SQLite.
    for (int i = 0; i < codes.GetCount(); ++i) list += (i ? (postgres() ? "," : ", ") : "") + std::to_string(codes[i]);
    list += "}";
    // Lower bounds go down and upper bounds up, so the stored box always covers the geometries:
    // the made points span east 655360 to 777562.6 and are stored as 655360 and 777563.
    expected += name + "|" + (name == "ETRS89_UTM32" ? yes() : no()) + "|-1|" + std::to_string(static_cast<long>(std::floor(e.minX))) + "|" +
                std::to_string(static_cast<long>(std::ceil(e.maxX))) + "|" +
                std::to_string(static_cast<long>(std::floor(e.minY))) + "|" +
                std::to_string(static_cast<long>(std::ceil(e.maxY))) + "|" + std::to_string(counts[name]) + "|" + list +
                "\n";
  }
  EXPECT_EQ(crsRows(), expected);
  // The expected text was computed with the library's own parser and catalogue. These two literals
  // make sure that it is not wrong in the same way as the table.
  EXPECT_NE(expected.find("ETRS89_UTM32|" + yes() + "|-1|"), std::string::npos);
  EXPECT_NE(expected.find("|{25832}\n"), std::string::npos);
  // Read back by a manager of its own.
  NAS::NasDbAdapt other;
  // A second adapter on the same connection holds nothing in memory, so its answers can only come
  // from the table.
  ASSERT_TRUE(other.open(connection.get(), adapter->dialect));
  other.getCfgMan()->init();
  other.getCrsMan()->init();
  EXPECT_EQ(other.getCrsMan()->getDatabaseCrs().GetWideText(), L"ETRS89_UTM32");
  const NAS::DtNdaCrsDefList all = other.getCrsMan()->getAllCrsDefs();
  ASSERT_EQ(all.GetCount(), 2);
  EXPECT_EQ(all[1].cnt, counts["ETRS89_UTM32"]);
  EXPECT_TRUE(all[1].std);
  EXPECT_FALSE(all[0].std);
  // The exact bounds are lost in the table; a manager that reads it back starts from the rounded
  // ones.
  EXPECT_EQ(all[1].envelope.minX, std::floor(envelopes["ETRS89_UTM32"].minX));
  EXPECT_EQ(all[1].envelope.maxY, std::ceil(envelopes["ETRS89_UTM32"].maxY));
  ASSERT_EQ(all[1].epsgIds.GetCount(), 1);
  EXPECT_EQ(all[1].epsgIds[0], 25832);
}

TEST_P(NdaCrsManTest, MergesAndDefaultsAsTheRecordsSay) {
  NAS::NdaCrsMan& crs = manager();
  // An entry without a name is ignored: nothing is stored and nothing becomes pending, although
  // the record carries a count of 5.
  crs.addCrsDef(qorString(), crsDef(0, 1, 0, 1, 5));
  EXPECT_FALSE(crs.dirty);
  EXPECT_TRUE(crs.crsMap.empty());

  const DtNdaCrsDef unknown = crs.getCrsDef(qorString(L"ETRS89_UTM32"));
  EXPECT_EQ(unknown.nk, -1);
  EXPECT_EQ(unknown.cnt, 0);
  EXPECT_FALSE(unknown.std);
  // The empty name is how a caller can tell an unknown system from one that is held with default
  // values.
  EXPECT_TRUE(unknown.name.IsEmpty());
  EXPECT_EQ(unknown.envelope.minX, 9e99);
  EXPECT_EQ(unknown.envelope.maxY, -9e99);

  const qorString utm(L"ETRS89_UTM32");
  // The rows build on each other and must stay in this order. The third one lowers minX from
  // 1000.4 to 900 and raises maxY from 700.1 to 800, while maxX and minY stay as the first row set
  // them.
  const struct {
    DtNdaCrsDef given;
    double minX, maxX, minY, maxY;
    int cnt, nk;
  } merges[] = {
      {crsDef(1000.4, 2000.2, 500.9, 700.1, 7, 3), 1000.4, 2000.2, 500.9, 700.1, 7, 3},
      {crsDef(1200, 1300, 600, 650, 2, 1), 1000.4, 2000.2, 500.9, 700.1, 2, 1},  // inside: unchanged; smaller counts taken
      {crsDef(900, 1100, 650, 800, 4, 2), 900, 2000.2, 500.9, 800, 4, 2},
  };
  for (const auto& m : merges) {
    crs.addCrsDef(utm, m.given);
    const DtNdaCrsDef stored = crs.getCrsDef(utm);
    EXPECT_EQ(utf8(stored.name), "ETRS89_UTM32");
    EXPECT_EQ(stored.envelope.minX, m.minX);
    EXPECT_EQ(stored.envelope.maxX, m.maxX);
    EXPECT_EQ(stored.envelope.minY, m.minY);
    EXPECT_EQ(stored.envelope.maxY, m.maxY);
    EXPECT_EQ(stored.cnt, m.cnt);
    EXPECT_EQ(stored.nk, m.nk);
  }
  // Merging can only widen, so the envelope is put back directly in the map. Saving then rounds
  // 1000.4, 2000.2, 500.9 and 700.1 to 1000, 2001, 500 and 701.
  crs.crsMap[utm].envelope = NAS::ItemEnv(1000.4, 2000.2, 500.9, 700.1);
  // A name the AdV parser does not know gets the catalogue's answer to 0, 0, 0.
  crs.addCrsDef(qorString(L"LOCAL_GRID"), crsDef(-0.5, 0.5, -1.5, -1.0, 1));
  ASSERT_TRUE(crs.save());
  EXPECT_FALSE(crs.dirty);
  // Count 4 and nk 2 are those of the last merge. For negative bounds outward still means floor
  // and ceil, not cutting off: -0.5 becomes -1 and -1.5 becomes -2, while the whole -1.0 stays.
  EXPECT_EQ(crsRows(), "ETRS89_UTM32|" + no() + "|2|1000|2001|500|701|4|{25832}\nLOCAL_GRID|" + no() +
                           "|-1|-1|1|-2|-1|1|{}\n");

  // The standard once set is not set again, nor saved.
  EXPECT_FALSE(crs.setDatabaseCrs(qorString(L"NOT_THERE")));
  // A name that is not held, or an empty one, cannot become the standard. False is also the answer
  // when the system already is the standard, so it does not by itself mean a failure.
  EXPECT_FALSE(crs.setDatabaseCrs(qorString()));
  ASSERT_TRUE(crs.setDatabaseCrs(utm));
  EXPECT_FALSE(crs.setDatabaseCrs(utm));
  EXPECT_FALSE(crs.dirty);
  EXPECT_EQ(crs.getDatabaseCrs().GetWideText(), L"ETRS89_UTM32");

  // Only the counts go to zero; the entries stay and are marked for saving.
  crs.resetCounts();
  EXPECT_TRUE(crs.dirty);
  EXPECT_EQ(crs.getCrsDef(utm).cnt, 0);
  // The destructor writes what is pending.
  adapter.reset();
  // crs now refers into a destroyed adapter, so the check goes through the fixture's connection
  // alone.
  EXPECT_EQ(query("SELECT crs_name, cnt FROM _crs ORDER BY 1;"), "ETRS89_UTM32|0\nLOCAL_GRID|0\n");
}

TEST_P(NdaCrsManTest, PrepareMakesTheFirstNameTheStandard) {
  NAS::NdaCrsMan& crs = manager();
  EXPECT_TRUE(crs.prepare());  // no table, no entries: nothing to write
  // Looks in the database's own catalogue, since selecting from a missing "_crs" would be an error
  // rather than a zero.
  EXPECT_EQ(query(postgres() ? "SELECT COUNT(*) FROM pg_tables WHERE tablename = '_crs';"
                             : "SELECT COUNT(*) FROM sqlite_master WHERE name = '_crs';"),
            "0\n");
  for (const wchar_t* name : {L"ETRS89_UTM32", L"DE_DHDN_3GK3_BW100", L"etrs89_utm33"})
    crs.addCrsDef(qorString(name), crsDef(1, 2, 3, 4, 1));
  ASSERT_TRUE(crs.save());
  // save() by itself chooses no standard; that is left to prepare() or setDatabaseCrs().
  EXPECT_EQ(query("SELECT COUNT(*) FROM _crs WHERE " + isStandard()), "0\n");

  NAS::NasDbAdapt other;
  ASSERT_TRUE(other.open(connection.get(), adapter->dialect));
  other.getCfgMan()->init();
  other.getCrsMan()->init();
  // This manager has loaded entries of which none is the standard, so prepare() picks one and also
  // writes it: the query below sees it without a further save.
  EXPECT_TRUE(other.getCrsMan()->prepare());
  // Case-sensitive order: upper case first.
  EXPECT_EQ(query("SELECT crs_name FROM _crs WHERE " + isStandard()), "DE_DHDN_3GK3_BW100\n");
  EXPECT_EQ(other.getCrsMan()->getDatabaseCrs().GetWideText(), L"DE_DHDN_3GK3_BW100");
  EXPECT_EQ(query("SELECT COUNT(*) FROM _crs;"), "3\n");
}

// Each save rewrites the rows; a table as made is kept, so that a
// preparation leaves the schema as it was.
TEST_P(NdaCrsManTest, ASaveRewritesTheRowsOfTheTableAsMade) {
  NAS::NdaCrsMan& crs = manager();
  crs.addCrsDef(qorString(L"ETRS89_UTM32"), crsDef(1, 2, 3, 4, 5, 2));
  ASSERT_TRUE(crs.save());
  // Either value shows whether the table was made anew. PostgreSQL gives a recreated table a new
  // oid, and SQLite raises schema_version with every change of the schema.
  const std::string identity = query(postgres() ? "SELECT '_crs'::regclass::oid;" : "PRAGMA schema_version;");
  // Merged with the first record this gives east_min min(1, 0) = 0, north_max max(4, 9) = 9 and
  // the new count 7.
  crs.addCrsDef(qorString(L"ETRS89_UTM32"), crsDef(0, 2, 3, 9, 7, 2));
  crs.addCrsDef(qorString(L"ETRS89_UTM33"), crsDef(1, 2, 3, 4, 1));
  ASSERT_TRUE(crs.save());
  EXPECT_EQ(query("SELECT crs_name, east_min, north_max, cnt FROM _crs ORDER BY 1;"),
            "ETRS89_UTM32|0|9|7\nETRS89_UTM33|1|4|1\n");
  EXPECT_EQ(query(postgres() ? "SELECT '_crs'::regclass::oid;" : "PRAGMA schema_version;"), identity);
}

TEST_P(NdaCrsManTest, EmptyOrHugeBoundsAreStoredAsNull) {
  NAS::NdaCrsMan& crs = manager();
  crs.addCrsDef(qorString(L"EMPTY"), DtNdaCrsDef());
  // The bounds are stored as 32-bit integers, and each is judged alone: -3e9 and 5e12 do not fit
  // and become null, 10 and 20 are kept.
  crs.addCrsDef(qorString(L"HUGE"), crsDef(-3e9, 10, 20, 5e12, 1));
  // The outermost values that still fit. Negative zero must print as 0, and 0.4 rounds up to 1.
  crs.addCrsDef(qorString(L"EDGE"), crsDef(-2147483648.0, 2147483647.0, -0.0, 0.4, 1));
  ASSERT_TRUE(crs.save());
  EXPECT_EQ(query("SELECT crs_name, east_min, east_max, north_min, north_max FROM _crs ORDER BY 1;"),
            "EDGE|-2147483648|2147483647|0|1\nEMPTY|<NULL>|<NULL>|<NULL>|<NULL>\nHUGE|<NULL>|10|20|<NULL>\n");

  NAS::NasDbAdapt other;
  ASSERT_TRUE(other.open(connection.get(), adapter->dialect));
  other.getCfgMan()->init();
  other.getCrsMan()->init();
  const DtNdaCrsDef empty = other.getCrsMan()->getCrsDef(qorString(L"EMPTY"));
  // A null comes back as the empty bound of its side, the value that any later merge replaces.
  EXPECT_EQ(empty.envelope.minX, NAS::ItemEnv::cEmptyMin);
  EXPECT_EQ(empty.envelope.maxX, NAS::ItemEnv::cEmptyMax);
  EXPECT_EQ(empty.envelope.minY, NAS::ItemEnv::cEmptyMin);
  EXPECT_EQ(empty.envelope.maxY, NAS::ItemEnv::cEmptyMax);
  const DtNdaCrsDef huge = other.getCrsMan()->getCrsDef(qorString(L"HUGE"));
  // The true limit of -3e9 is gone after reading back; a null bound looks the same whether it was
  // empty or too large.
  EXPECT_EQ(huge.envelope.minX, NAS::ItemEnv::cEmptyMin);
  EXPECT_EQ(huge.envelope.maxX, 10);
  EXPECT_EQ(huge.envelope.maxY, NAS::ItemEnv::cEmptyMax);
  EXPECT_EQ(other.getCrsMan()->getCrsDef(qorString(L"EDGE")).envelope.minX, -2147483648.0);
}

TEST_P(NdaCrsManTest, AFailedRewriteLeavesThePreviousTable) {
  NAS::NdaCrsMan& crs = manager();
  crs.addCrsDef(qorString(L"ETRS89_UTM32"), crsDef(1, 2, 3, 4, 5, 2));
  ASSERT_TRUE(crs.save());
  const std::string before = crsRows();
  // The next table refuses a negative count: its insert fails after the drop
  // and the create have run.
  crs.columnTypes[7] = crs.columnTypes[7] + L" CHECK (cnt >= 0)";
  crs.addCrsDef(qorString(L"ETRS89_UTM33"), crsDef(1, 2, 3, 4, -1));
  EXPECT_FALSE(crs.save());
  // The entries stay pending after the failure, so the caller can correct them and save again
  // without adding them anew.
  EXPECT_TRUE(crs.dirty);
  EXPECT_EQ(crsRows(), before);
  // The failed save has to end its own transaction, or the next statements on this connection
  // would run inside it.
  EXPECT_FALSE(connection->inTransaction);
  // The next save tries again.
  crs.crsMap[qorString(L"ETRS89_UTM33")].cnt = 0;
  // A count of 0 satisfies the check, so the same changed definition now goes through.
  EXPECT_TRUE(crs.save());
  EXPECT_EQ(query("SELECT crs_name, cnt FROM _crs ORDER BY 1;"), "ETRS89_UTM32|5\nETRS89_UTM33|0\n");
}

TEST_P(NdaCrsManTest, NamesFromNasFilesComeBackUnchanged) {
  NAS::NdaCrsMan& crs = manager();
  // Each name strains another step: the apostrophe SQL literals, the dollar signs PostgreSQL's
  // dollar quoting, the percent signs printf formatting and the umlauts the UTF-8 conversion.
  const wchar_t* const names[] = {L"O'Brien", L"$$; DROP TABLE _crs; $$", L"%s%d%n", L"$q$x", L"ETRS89 ÄÖÜß"};
  for (const wchar_t* name : names) crs.addCrsDef(qorString(name), crsDef(1, 2, 3, 4, 1));
  ASSERT_TRUE(crs.setDatabaseCrs(qorString(L"$$; DROP TABLE _crs; $$")));
  std::string expected;
  // Serves only to sort the UTF-8 names by byte, the order expected from ORDER BY; the values are
  // not used.
  std::map<std::string, bool> sorted;
  for (const wchar_t* name : names) sorted[win::Utf8FromWide(name)] = true;
  for (const auto& [name, unused] : sorted) expected += name + "\n";
  EXPECT_EQ(query("SELECT crs_name FROM _crs ORDER BY crs_name;"), expected);

  NAS::NasDbAdapt other;
  ASSERT_TRUE(other.open(connection.get(), adapter->dialect));
  other.getCfgMan()->init();
  other.getCrsMan()->init();
  // The standard is a name with dollar quotes and a statement in it, so the way that marks the
  // standard is covered as well as the plain insert.
  EXPECT_EQ(other.getCrsMan()->getDatabaseCrs().GetWideText(), L"$$; DROP TABLE _crs; $$");
  for (const wchar_t* name : names)
    EXPECT_EQ(other.getCrsMan()->getCrsDef(qorString(name)).name.GetWideText(), name);
}

// The import asks for the system of every geometry before "_crs" exists: the
// systems the file declared answer without a statement to the database.
TEST_P(NdaCrsManTest, HeldSystemsAnswerWithoutTheDatabase) {
  NAS::NdaCrsMan& crs = manager();
  DtNdaCrsDef def = crsDef(1, 2, 3, 4, 1);
  // The entry is given its code up front, as one that is already complete; the count of codes
  // checked below shows that it is returned with it.
  def.epsgIds.Add(25832);
  crs.addCrsDef(qorString(L"ETRS89_UTM32"), def);
  // Started before the counter is read, so that the start of the transaction does not count as a
  // statement of the lookups.
  ASSERT_TRUE(connection->startTransaction());
  const int32_t before = connection->statementCount;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(crs.getCrsDef(qorString(L"ETRS89_UTM32")).epsgIds.GetCount(), 1);
  EXPECT_EQ(connection->statementCount, before);
  connection->rollback();
}

TEST(NdaCrsMan, WithoutConnectionNothingIsWritten) {
  // The adapter is never opened, yet its managers exist and can be called.
  NAS::NasDbAdapt adapter;
  NAS::NdaCrsMan& crs = *adapter.getCrsMan();
  EXPECT_FALSE(crs.init());
  EXPECT_FALSE(crs.checkTable());
  EXPECT_TRUE(crs.getDatabaseCrs().IsEmpty());
  // Entries are still accepted in memory and marked as pending; only the calls that need the
  // database report false.
  crs.addCrsDef(qorString(L"ETRS89_UTM32"), DtNdaCrsDef());
  EXPECT_TRUE(crs.dirty);
  EXPECT_FALSE(crs.save());
  EXPECT_FALSE(crs.recreateTable());
  crs.clear();
  EXPECT_TRUE(crs.crsMap.empty());
  // The destructor writes what is pending, so the flag is cleared to leave it nothing to do
  // without a connection.
  crs.dirty = false;
}

}  // namespace
