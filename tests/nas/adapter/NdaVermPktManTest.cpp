// The survey-point manager on copies of the imported municipality, with a
// location for a point of each kind, one without owner and one that is a line
// added here: the point numbers copied into the locations against the
// client's join, and the delivery to a recording receiver.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaVermPktMan.h"
#include "platform/acad/Alert.h"
#include "platform/win/CodePage.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::sortedLines;
using adaptertest::sqlText;
using adaptertest::utf8;
using writertest::Db;


// The walk over all locations starts with the first of these: a receiver that throws is reported
// with ax14002_punktortag.
const char* const kLocations[] = {"ax14002_punktortag", "ax14003_punktortau", "ax14004_punktortta"};
// The order is the numbering of the kinds: the table at index k has point kind k + 1, so
// ax13001_aufnahmepunkt at index 1 is kind 2. The fixture's rows and the name test rely on it.
const char* const kPointTables[] = {"ax11003_grenzpunkt",       "ax13001_aufnahmepunkt", "ax13002_sicherungspunkt",
                                    "ax13003_sonst_verm_punkt", "ax31005_bes_geb_pkt",   "ax51011_bes_bauw_pkt"};

// Keeps what the manager delivers, in call order. Entry i of ids and entry i of points come from
// the same add, so neither may be sorted in place while both are still read together.
class Recorder : public NAS::NdaVermPktIF {
 public:
  void begin() override { events.push_back("begin"); }
  void add(const NAS::DtNdaVermPkt& point, const qorString& owner, const qorString& table,
           const qorString& location) override {
    // Thrown before anything is recorded, so the events of a throwing receiver hold no "add".
    if (throwing) throw std::runtime_error("receiver full");
    events.push_back("add");
    points.push_back(point);
    // Joined as "location|owner|table", the form a query can build with the same separators for
    // comparison.
    ids.push_back(utf8(location) + "|" + utf8(owner) + "|" + utf8(table));
  }
  void end() override { events.push_back("end"); }
  bool throwing = false;
  std::vector<std::string> events, ids;
  std::vector<NAS::DtNdaVermPkt> points;
};

class NdaVermPktManTest : public AdapterTest {
 protected:
  // Inserts the extra rows before the managers start and the look-up is prepared, so the look-up
  // knows the six new points. The manager comes back initialised but not prepared: each test calls
  // prepare() itself once its own rows are in place.
  NAS::NdaVermPktMan& manager() {
    openAdapter(true);
    // A point of every kind with its location; a location without owner and
    // without reliability; a location drawn as a line.
    std::string sql;
    for (int k = 0; k < 6; ++k) {
      const std::string point = "DENWKIND0000000" + std::to_string(k + 1);
      // The doubled quote is SQL escaping: for k = 0 the stored number is PKN%s'1. A quote and a
      // format specifier in the value show up any place that pastes it into a statement or format
      // string unescaped.
      sql += std::string("INSERT INTO ") + kPointTables[k] + " (gmlid, pkn_punktkennung) VALUES ('" + point +
             "', 'PKN%s''" + std::to_string(k + 1) + "');";
      // Geometry and system are copied from the imported location with the smallest id, which
      // gives a valid point in either dialect's storage. The flag is a boolean literal in
      // PostgreSQL and the text 'true' in SQLite.
      sql += "INSERT INTO ax14002_punktortag (gmlid, geom, crs, kds_kartendarstellung, istteilvon, "
             "lzk_lagezuverlaessigkeit) SELECT 'DENWLOC000000" + std::to_string(k + 1) + "', geom, crs, " +
             (postgres() ? "true" : "'true'") + ", '" + point + "', '7' FROM ax14003_punktortau WHERE gmlid = (SELECT "
             "min(gmlid) FROM ax14003_punktortau);";
    }
    // The first row leaves reliability and display flag null, to show the defaults of the record.
    // The second has a real boundary point as owner, so it can get a number, but its geometry
    // comes from a boundary line and it must not be delivered as a point.
    sql += "INSERT INTO ax14002_punktortag (gmlid, geom, crs, istteilvon) SELECT 'DENWLOCNOOWNER1', geom, crs, '' "
           "FROM ax14003_punktortau WHERE gmlid = (SELECT min(gmlid) FROM ax14003_punktortau);"
           "INSERT INTO ax14002_punktortag (gmlid, geom, crs, istteilvon) SELECT 'DENWLOCLINE0001', geom, crs, "
           "(SELECT min(gmlid) FROM ax11003_grenzpunkt) FROM ax11002_bes_flurst_grenze WHERE gmlid = (SELECT "
           "min(gmlid) FROM ax11002_bes_flurst_grenze);";
    query(sql);
    initManagers();
    NAS::NdaLookUpMan& lookUp = *adapter->getLookUpMan();
    EXPECT_TRUE(lookUp.init());
    EXPECT_TRUE(lookUp.prepare(true, false));
    NAS::NdaVermPktMan& points = *adapter->getVermPktMan();
    EXPECT_TRUE(points.init());
    return points;
  }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NdaVermPktManTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NdaVermPktManTest, PointNumbersEqualTheClientsJoin) {
  NAS::NdaVermPktMan& points = manager();
  ASSERT_TRUE(points.prepare());
  // Pass 0 checks the columns after the first preparation, pass 1 after the second.
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* location : kLocations) {
      // One SELECT for each point table, joined with UNION ALL. The inner join drops locations
      // without a matching owner, as the filter on _pkn does on the other side.
      std::string joined;
      for (const char* table : kPointTables)
        joined += std::string(joined.empty() ? "" : " UNION ALL ") + "SELECT o.gmlid || '|' || p.pkn_punktkennung || '|" +
                  table + "' FROM " + location + " o JOIN " + table + " p ON p.gmlid = trim(o.istteilvon)";
      EXPECT_EQ(sortedLines(query(std::string("SELECT gmlid || '|' || _pkn || '|' || _pkn_itv FROM ") + location +
                            " WHERE _pkn IS NOT NULL;")),
                sortedLines(query(joined + ";")))
          << location;
    }
    // A second preparation gives the same columns.
    ASSERT_TRUE(points.prepare());
  }
  // The clients print a true boolean differently: "t" in PostgreSQL, "1" in SQLite.
  EXPECT_EQ(query("SELECT _pkn IS NULL FROM ax14002_punktortag WHERE gmlid = 'DENWLOCNOOWNER1';"),
            postgres() ? "t\n" : "1\n");
}

// A later preparation writes only the locations whose numbers change: a
// renumbered point, a location that lost its owner, a point whose number
// went and a value left over from elsewhere come out as a first preparation's.
TEST_P(NdaVermPktManTest, ALaterPreparationFollowsTheChangedPoints) {
  NAS::NdaVermPktMan& points = manager();
  ASSERT_TRUE(points.prepare());
  // One statement for each case. The stale value sits on a location whose owner was empty all
  // along, so it is cleared only if preparation also compares locations that have no owner.
  query("UPDATE ax13001_aufnahmepunkt SET pkn_punktkennung = 'RENUMBERED' WHERE gmlid = 'DENWKIND00000002';"
        "UPDATE ax14002_punktortag SET istteilvon = '' WHERE gmlid = 'DENWLOC0000003';"
        "UPDATE ax13003_sonst_verm_punkt SET pkn_punktkennung = NULL WHERE gmlid = 'DENWKIND00000004';"
        "UPDATE ax14002_punktortag SET _pkn = 'STALE', _pkn_itv = 'stale' WHERE gmlid = 'DENWLOCNOOWNER1';");
  // The look-up is not prepared again: no point was added, and the new number must be found
  // without it.
  ASSERT_TRUE(points.prepare());
  // coalesce is needed because a null operand would turn the whole concatenated line into null.
  // The pattern with the 0 leaves out the line location. Location 4 loses its table name too,
  // although its point still exists.
  EXPECT_EQ(sortedLines(query("SELECT gmlid || '|' || coalesce(_pkn, '-') || '|' || coalesce(_pkn_itv, '-') FROM "
                              "ax14002_punktortag WHERE gmlid LIKE 'DENWLOC0%' OR gmlid = 'DENWLOCNOOWNER1';")),
            sortedLines("DENWLOC0000001|PKN%s'1|ax11003_grenzpunkt\n"
                        "DENWLOC0000002|RENUMBERED|ax13001_aufnahmepunkt\n"
                        "DENWLOC0000003|-|-\n"
                        "DENWLOC0000004|-|-\n"
                        "DENWLOC0000005|PKN%s'5|ax31005_bes_geb_pkt\n"
                        "DENWLOC0000006|PKN%s'6|ax51011_bes_bauw_pkt\n"
                        "DENWLOCNOOWNER1|-|-\n"));
}

// The locations are read a chunk at a time: those far beyond the first chunk
// get their numbers too.
TEST_P(NdaVermPktManTest, PointNumbersOfLocationsBeyondTheFirstChunk) {
  NAS::NdaVermPktMan& points = manager();
  // Both dialects yield 0 to 2499, which is 2500 rows: generate_series includes its upper end, and
  // the recursive query adds its last row from i = 2498.
  const std::string numbers = postgres() ? "generate_series(0, 2499) AS n(i)" : "n";
  // Padded to five digits, so i = 7 gives point DENWAPMANY00007 with number N00007 and location
  // DENWPOMANY00007.
  const std::string id = postgres() ? "lpad(i::text, 5, '0')" : "printf('%05d', i)";
  const std::string with = postgres() ? "" : "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2499) ";
  // A WITH clause belongs to a single statement, so it is repeated for the second INSERT.
  query(with + "INSERT INTO ax13001_aufnahmepunkt (gmlid, pkn_punktkennung) SELECT 'DENWAPMANY' || " + id + ", 'N' || " +
        id + " FROM " + numbers + ";" + with +
        "INSERT INTO ax14004_punktortta (gmlid, istteilvon) SELECT 'DENWPOMANY' || " + id + ", 'DENWAPMANY' || " + id +
        " FROM " + numbers + ";");
  // The points were added after the fixture prepared the look-up, so it has to be prepared again
  // before their owner ids can be found.
  ASSERT_TRUE(adapter->getLookUpMan()->prepare(true, false));
  ASSERT_TRUE(points.prepare());
  // The prefix DENWPOMANY has ten characters, so substr from 11 gives the digits, and each
  // location is checked against its own point's number, not just for having one.
  EXPECT_EQ(query("SELECT count(*) FROM ax14004_punktortta WHERE gmlid LIKE 'DENWPOMANY%' AND _pkn = 'N' || "
                  "substr(gmlid, 11) AND _pkn_itv = 'ax13001_aufnahmepunkt';"),
            "2500\n");
}

// An owner id with white space at its ends is looked up trimmed: its
// location gets the point's numbers as a location with the bare id does.
TEST_P(NdaVermPktManTest, AnOwnerIdWithBlanksIsLookedUpTrimmed) {
  NAS::NdaVermPktMan& points = manager();
  // Both name the same point of kind 3, which the look-up already knows from the fixture.
  query("INSERT INTO ax14003_punktortau (gmlid, istteilvon) VALUES ('DENWLOCPADDED01', '  DENWKIND00000003 '), "
        "('DENWLOCPADDED02', 'DENWKIND00000003');");
  ASSERT_TRUE(points.prepare());
  EXPECT_EQ(query("SELECT gmlid || '|' || _pkn || '|' || _pkn_itv FROM ax14003_punktortau WHERE gmlid LIKE "
                  "'DENWLOCPADDED%' ORDER BY gmlid;"),
            "DENWLOCPADDED01|PKN%s'3|ax13002_sicherungspunkt\nDENWLOCPADDED02|PKN%s'3|ax13002_sicherungspunkt\n");
}

TEST_P(NdaVermPktManTest, DeliversEveryPointLocation) {
  NAS::NdaVermPktMan& points = manager();
  ASSERT_TRUE(points.prepare());
  Recorder all;
  points.getVermPktAll(&all);
  ASSERT_GE(all.events.size(), 2u);
  EXPECT_EQ(all.events.front(), "begin");
  EXPECT_EQ(all.events.back(), "end");
  std::string locations;
  // The expected lines are built as the recorder writes them, owner trimmed. The line location is
  // the one row left out.
  for (const char* location : kLocations)
    locations += std::string(locations.empty() ? "" : " UNION ALL ") + "SELECT gmlid || '|' || trim(istteilvon) || '|" +
                 location + "' FROM " + location + " WHERE gmlid <> 'DENWLOCLINE0001'";
  // Sorted as a copy, because all.ids must stay aligned with all.points for the loop below.
  std::vector<std::string> delivered = all.ids;
  std::sort(delivered.begin(), delivered.end());
  EXPECT_EQ(delivered, sortedLines(query(locations + ";")));

  std::vector<int> kinds;
  for (std::size_t i = 0; i < all.points.size(); ++i) {
    const NAS::DtNdaVermPkt& point = all.points[i];
    const std::string id = all.ids[i].substr(0, all.ids[i].find('|'));
    // rfind with position 0 tests for a prefix. The 0 after DENWLOC matches the six locations of
    // the kinds, not the one without owner.
    if (id.rfind("DENWLOC0", 0) == 0) {
      kinds.push_back(point.pointKind);
      // The fixture ends each number in its kind, so a kind paired with another point's number
      // fails here.
      EXPECT_EQ(utf8(point.pkn), "PKN%s'" + std::to_string(point.pointKind));
      EXPECT_TRUE(point.kds);
      EXPECT_EQ(point.lzk, 7);
    } else if (id == "DENWLOCNOOWNER1") {
      // Without an owner the kind is 0 and the number empty; a missing reliability reads as -1,
      // not 0.
      EXPECT_EQ(point.pointKind, 0);
      EXPECT_TRUE(point.pkn.IsEmpty());
      EXPECT_EQ(point.lzk, -1);
      EXPECT_EQ(point.kst, 0);
      EXPECT_FALSE(point.kds);
    } else {
      // What remains are the imported locations, all owned by boundary points.
      EXPECT_EQ(point.pointKind, 1) << id;
      EXPECT_EQ(point.kst, 1000);
      EXPECT_EQ(point.gst, 2000);
      EXPECT_EQ(utf8(point.crs), "ETRS89_UTM32");
    }
  }
  std::sort(kinds.begin(), kinds.end());
  // Each kind arrives exactly once; sorting keeps the check independent of delivery order.
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  int shown = 0;
  // The flag adds 1 when set, giving the number of delivered locations to be displayed.
  for (const NAS::DtNdaVermPkt& point : all.points) shown += point.kds;
  std::string counted;
  for (const char* location : kLocations)
    counted += std::string(counted.empty() ? "" : " + ") + "(SELECT count(*) FROM " + location +
               (postgres() ? " WHERE kds_kartendarstellung)" : " WHERE lower(kds_kartendarstellung) IN ('1', 'true'))");
  EXPECT_EQ(std::to_string(shown) + "\n", query("SELECT " + counted + ";"));

  // One location by its id: the same record, without the system's name.
  const std::size_t first = 0;
  const std::string id = all.ids[first].substr(0, all.ids[first].find('|'));
  const NAS::DtNdaVermPkt one = points.getVermPktByPoGmlId(qorString(id.c_str()), qorString(L"ETRS89_UTM32"));
  EXPECT_EQ(one.x, all.points[first].x);
  EXPECT_EQ(one.y, all.points[first].y);
  EXPECT_EQ(utf8(one.pkn), utf8(all.points[first].pkn));
  EXPECT_TRUE(one.crs.IsEmpty());
  // A line, like a missing system name in the next check, gives the empty record with x = 0.
  EXPECT_EQ(points.getVermPktByPoGmlId(qorString(L"DENWLOCLINE0001"), qorString(L"ETRS89_UTM32")).x, 0);
  EXPECT_EQ(points.getVermPktByPoGmlId(qorString(id.c_str()), qorString()).x, 0);

  Recorder byCrs, none;
  // All delivered locations are in this system, so the filter loses none. With an empty system
  // name the receiver is not called at all, not even with begin.
  points.getVermPktByCrs(qorString(L"ETRS89_UTM32"), &byCrs);
  EXPECT_EQ(byCrs.ids.size(), all.ids.size());
  points.getVermPktByCrs(qorString(), &none);
  EXPECT_TRUE(none.events.empty());
}

TEST_P(NdaVermPktManTest, AReceiverThatThrowsStillGetsTheEnd) {
  NAS::NdaVermPktMan& points = manager();
  ASSERT_TRUE(points.prepare());
  Recorder throwing;
  throwing.throwing = true;
  // The box collects messages and the whole list is compared below, so earlier ones must go first.
  acad::AlertBox::clear();
  points.getVermPktAll(&throwing);
  EXPECT_EQ(throwing.events, (std::vector<std::string>{"begin", "end"}));
  // Reported with the table in hand, and the walk ends there.
  EXPECT_EQ(acad::AlertBox::shown(),
            (std::vector<std::wstring>{L"qor: Exception in (NAS::NdaVermPktMan::_getVermPktAll) ax14002_punktortag: "
                                       L"\nreceiver full"}));
  // A location whose stored geometry cannot be read: the look-up reports it
  // with the location's id and answers the empty record.
  query(std::string("INSERT INTO ax14003_punktortau (gmlid, geom, crs) VALUES ('DENWLOCGARBAGE1', ") +
        (postgres() ? "'\\x0107000000ffffffff'" : "X'0107000000FFFFFFFF'") + ", 'ETRS89_UTM32');");
  acad::AlertBox::clear();
  const NAS::DtNdaVermPkt garbage =
      points.getVermPktByPoGmlId(qorString(L"DENWLOCGARBAGE1"), qorString(L"ETRS89_UTM32"));
  EXPECT_EQ(garbage.x, 0);
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  // Only the start is compared; the text after the line break is the reader's own error message.
  EXPECT_EQ(acad::AlertBox::shown()[0].rfind(
                L"qor: Exception in (NAS::NdaVermPktMan::getVermPktByPoGmlId) DENWLOCGARBAGE1: \n", 0),
            0u)
      << win::Utf8FromWide(acad::AlertBox::shown()[0]);
  // The connection is usable afterwards: the statement was freed.
  Recorder after;
  points.getVermPktAll(&after);
  // The unreadable row stays in ax14003_punktortau, but the seven points the fixture put into
  // ax14002_punktortag already exceed the bound.
  EXPECT_GT(after.ids.size(), 6u);
}

// Runs without a database. The configuration manager is therefore set by hand, as no start of the
// managers does it here.
TEST(NdaVermPktMan, KindsAndTheirNames) {
  NAS::NasDbAdapt adapter;
  NAS::NdaVermPktMan& points = *adapter.getVermPktMan();
  adapter.getCfgMan()->init();
  points.cfgMan = adapter.getCfgMan();
  // Table names are matched without regard to case. An empty name or a location table is no point
  // kind and gives 0.
  EXPECT_EQ(points.getPointKind(qorString(L"AX13001_Aufnahmepunkt")), 2);
  EXPECT_EQ(points.getPointKind(qorString()), 0);
  EXPECT_EQ(points.getPointKind(qorString(L"ax14002_punktortag")), 0);
  // Valid kinds run from 1 to 6; the values on either side give an empty name.
  EXPECT_TRUE(points.getCodeText(7).IsEmpty());
  EXPECT_TRUE(points.getCodeText(0).IsEmpty());
  EXPECT_EQ(utf8(points.getCodeText(6)), "ax51011_bes_bauw_pkt");
  const wchar_t* const names[] = {L"Grenzpunkt",         L"Aufnahmepunkt", L"Sicherungspunkt",
                                  L"sonstiger Vermessungspunkt", L"besonderer Geb\u00e4udepunkt",
                                  L"besonderer Bauwerkspunkt"};
  // Goes from kind to table name to display name, so both mappings must agree on the order.
  for (int kind = 1; kind <= 6; ++kind)
    EXPECT_EQ(NAS::getPointKindName(&adapter, points.getCodeText(kind)).GetWideText(), names[kind - 1]);
  EXPECT_EQ(NAS::getPointKindName(&adapter, qorString(L"AX11003_GRENZPUNKT")).GetWideText(), L"Grenzpunkt");
  EXPECT_TRUE(NAS::getPointKindName(nullptr, qorString(L"ax11003_grenzpunkt")).IsEmpty());
  EXPECT_TRUE(NAS::getPointKindName(&adapter, qorString(L"ax14002_punktortag")).IsEmpty());
  Recorder none;
  // Without a connection the receiver still gets its begin and end, with nothing between.
  points.getVermPktAll(&none);
  EXPECT_EQ(none.events, (std::vector<std::string>{"begin", "end"}));
}

}  // namespace
