// The adapter's geometry questions on a copy of the imported municipality: a
// small made table whose answers are known, stored bytes the geometry engine
// cannot read, and (PostgreSQL) the parcels against PostGIS on the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/import/sfa/SfaUtil.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::utf8;
using writertest::Db;

// The loop variable is unsigned so that bytes from 0x80 up give an index of 8 to 15; as a signed
// char, 0xff >> 4 would be negative. The byte 0x1f becomes "1f".
std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}
// Both helpers append the value as it lies in memory, so the bytes match the little-endian mark of
// ringBytes only on a little-endian machine.
void putInt(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void putDouble(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), 8); }
// Little-endian WKB of a polygon of one ring.
std::string ringBytes(const std::vector<std::pair<double, double>>& ring) {
  // The order is fixed by WKB: byte-order mark, type 3 for a polygon, number of rings, number of
  // points, then x and y of each point.
  std::string out(1, '\x01');
  putInt(out, 3);
  putInt(out, 1);
  putInt(out, static_cast<uint32_t>(ring.size()));
  for (const auto& [x, y] : ring) {
    putDouble(out, x);
    putDouble(out, y);
  }
  return out;
}
// The first corner is repeated because a WKB ring must be closed. Five points make 1 + 3 * 4 + 5 *
// 16 = 93 bytes, the size the collected rows are expected to show.
std::string square(double x0, double y0, double x1, double y1) {
  return ringBytes({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
}

// The engine's WKT of the text, as the adapter writes it.
std::string wkt(const wchar_t* text) { return utf8(NAS::SfaUtil::wkbToWkt(NAS::SfaUtil::wktToWkb(text))); }

// Empty lines are dropped, so a query that finds nothing gives an empty vector and not one blank
// entry.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Turns each delivered row into one line of text, such as "b 93 ETRS89_UTM32 (5,6,7)", so that a
// single vector comparison covers content, number and order of the callbacks.
class Collect : public NAS::DtNdaGeomWkbCB {
 public:
  void onGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs,
                  const NAS::DtNdaSigList& signatures) override {
    std::string row = utf8(gmlId) + " " + std::to_string(wkb.GetSize()) + " " + utf8(crs);
    for (int i = 0; i < signatures.GetCount(); ++i)
      row += " (" + std::to_string(signatures[i].areaSignature) + "," + std::to_string(signatures[i].lineSignature) +
             "," + std::to_string(signatures[i].pointSignature) + ")";
    rows.push_back(row);
  }
  std::vector<std::string> rows;
};

// Count, capacity and growth step of a geometry list, then per record its
// id, bytes, CRS and signatures with their list's capacity.
std::string listText(const NAS::DtNdaGeomWkbList& list) {
  std::ostringstream text;
  text << list.GetCount() << "/" << list.GetCapacity() << "/" << list.GetGrowBy();
  for (const NAS::DtNdaGeomWkb& row : list) {
    // An empty buffer may have no data pointer, and std::string must not be built from null even
    // with length 0; hence the "".
    text << "\n" << utf8(row.gmlId) << " " << hexOf(std::string(row.wkb.GetData() ? row.wkb.GetData() : "", row.wkb.GetSize()))
         << " " << utf8(row.crs) << " " << row.signatures.GetCapacity() << "/" << row.signatures.GetGrowBy();
    for (const NAS::DtNdaSig& sig : row.signatures)
      text << " (" << sig.areaSignature << "," << sig.lineSignature << "," << sig.pointSignature << ")";
  }
  return text.str();
}

const qorString kUtm(L"ETRS89_UTM32");
const qorString kMade(L"made_geoms");

class NasDbAdaptGeomTest : public AdapterTest {
 protected:
  // The made table, its rows in insertion order, then the lookup manager's
  // index and extents; the rows the engine cannot read get extents by hand.
  void makeTable() {
    openAdapter(true);
    initManagers();
    ASSERT_TRUE(adapter->getLookUpMan()->init());
    const std::string bytes = postgres() ? "BYTEA" : "BLOB";
    // SQLite has no array type, so there the same text, such as {1,2,3}, is stored as it stands.
    const std::string ints = postgres() ? "INTEGER[]" : "TEXT";
    query("CREATE TABLE made_geoms (gmlid TEXT, geom " + bytes + ", crs TEXT, _snr_area " + ints + ", _snr_line " +
          ints + ", _snr_point " + ints + ");");
    // The geometry column here is called _geom and its one row holds NULL, which makes the table
    // the case of a known table without usable geometry.
    query("CREATE TABLE only_aux_geom (gmlid TEXT, _geom " + bytes + ", crs TEXT);");
    struct Row {
      std::string id, wkb, crs, area, line, point;
    };
    // The edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5,5): the bytes can be read, but the
    // polygon is invalid.
    const std::string bowtie = ringBytes({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
    // The squares are laid out for known answers: a and b share only the edge x = 10, while c
    // overlaps each of them in 5 by 5. The truncated row ends at byte 30, one byte into its second
    // point. The garbage row states its length of 17 because its literal contains zero bytes,
    // which would end a plain C string early.
    const std::vector<Row> rows = {
        {"a", square(0, 0, 10, 10), "ETRS89_UTM32", "{1,2,3}", "{4}", ""},
        {"b", square(10, 0, 20, 10), "ETRS89_UTM32", "{5}", "{6}", "{7}"},
        {"c", square(5, 5, 15, 15), "ETRS89_UTM32", "", "", ""},
        {"twice", square(100, 100, 101, 101), "ETRS89_UTM32", "", "", ""},
        {"nocrs", square(0, 0, 10, 10), "", "", "", ""},
        {"bowtie", bowtie, "ETRS89_UTM32", "", "", ""},
        {"truncated", square(0, 0, 10, 10).substr(0, 30), "ETRS89_UTM32", "", "", ""},
        {"garbage", std::string("\x01\x07\x00\x00\x00\xff\xff\xff\xff garbage", 17), "ETRS89_UTM32", "", "", ""},
    };
    // Names no extent columns: the first rows go in before the table has them, and the row added
    // later gets NULL there, by which the last update finds it.
    auto insert = [&](const Row& row) {
      // A missing array is stored as NULL, not as an empty array.
      auto array = [&](const std::string& text) { return text.empty() ? std::string("NULL") : "'" + text + "'"; };
      const std::string wkb = postgres() ? "decode('" + hexOf(row.wkb) + "', 'hex')" : "x'" + hexOf(row.wkb) + "'";
      query("INSERT INTO made_geoms (gmlid, geom, crs, _snr_area, _snr_line, _snr_point) VALUES ('" + row.id + "', " + wkb + ", '" + row.crs + "', " + array(row.area) +
            ", " + array(row.line) + ", " + array(row.point) + ");");
    };
    for (const Row& row : rows) insert(row);
    query("INSERT INTO only_aux_geom VALUES ('aux', NULL, 'ETRS89_UTM32');");
    // The map has to be read again before prepare so that the two tables just created are known to
    // it. It is read once more at the end, when the table has gained its extent columns.
    adapter->readTableMap();
    ASSERT_TRUE(adapter->getLookUpMan()->prepare(true, true));
    // With the extent 0 to 10 these rows pass a search by extent, so the tests really reach the
    // unreadable bytes instead of skipping them. The row without a CRS needs its extent by hand as
    // well.
    query("UPDATE made_geoms SET _east_min = 0, _east_max = 10, _north_min = 0, _north_max = 10 WHERE gmlid IN "
          "('nocrs', 'bowtie', 'truncated', 'garbage');");
    // A second row of an object, which the lookup index takes once.
    insert({"twice", square(200, 200, 201, 201), "ETRS89_UTM32", "", "", ""});
    // The test for NULL picks the new row alone; the first row of the same id already has its
    // extent and must keep it.
    query("UPDATE made_geoms SET _east_min = 200, _east_max = 201, _north_min = 200, _north_max = 201 WHERE "
          "_east_min IS NULL AND gmlid = 'twice';");
    adapter->readTableMap();
  }

  // Keeps the order of the list, so the expected texts also fix the order in which the adapter
  // returns the ids.
  static std::string ids(const qorArray<qorString>& list) {
    std::string joined;
    for (int i = 0; i < list.GetCount(); ++i) joined += (i ? "," : "") + utf8(list[i]);
    return joined;
  }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NasDbAdaptGeomTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasDbAdaptGeomTest, PicksOnTheMadeRows) {
  makeTable();
  struct Case {
    double x, y;
    const wchar_t* crs;
    double tolerance;
    const char* expected;
  };
  // Unreadable and invalid rows cover every point below and are never hit.
  const Case cases[] = {
      {2, 2, L"ETRS89_UTM32", 0, "a"},
      {7, 7, L"ETRS89_UTM32", 0, "c"},           // a and c: the last fetched
      {12, 2, L"ETRS89_UTM32", 0, "b"},
      {2, 2, L"", 0, "nocrs"},                    // the empty CRS finds only rows without one
      {2, 2, L"ETRS89_UTM33", 0, ""},
      {-1.5, 5, L"ETRS89_UTM32", -2, "a"},       // half-width |tolerance|
      {-1.5, 5, L"ETRS89_UTM32", 0, ""},
      {-0.005, 5, L"ETRS89_UTM32", 0, "a"},      // half-width at least 0.01
      {-0.02, 5, L"ETRS89_UTM32", 0, ""},
      {50, 50, L"ETRS89_UTM32", 0, ""},
  };
  // The pick works with a square around the point. At x = -1.5 a tolerance of -2 spans -3.5 to 0.5
  // and reaches a, which starts at 0. With tolerance 0 the half-width is 0.01: from -0.005 the
  // square ends at 0.005 and hits, from -0.02 it ends at -0.01 and misses.
  for (const Case& c : cases)
    EXPECT_EQ(utf8(adapter->pickGmlId(kMade, c.x, c.y, qorString(c.crs), c.tolerance)), c.expected)
        << c.x << " " << c.y << " " << c.tolerance;
  EXPECT_EQ(utf8(adapter->pickGmlId(L"no_such_table", 2, 2, kUtm, 0)), "");
}

TEST_P(NasDbAdaptGeomTest, OverlapsAndIntersections) {
  makeTable();
  qorArray<qorString> targets;
  targets.Add(kMade);
  targets.Add(qorString(L"no_such_table"));
  const auto overlaps = adapter->getIntersectingObjectsWith(L"a", targets);
  // Only the made table has an entry: the unknown target is left out of the result, not listed
  // with no ids.
  ASSERT_EQ(overlaps.size(), 1u);
  // b merely touches a; a itself is among the targets; the targets' CRS is not asked.
  EXPECT_EQ(ids(overlaps.at(kMade)), "a,c,nocrs");
  // Seen from b, a and the row without a CRS share only the edge x = 10 and are left out, which
  // mirrors the answer for a.
  EXPECT_EQ(ids(adapter->getIntersectingObjectsWith(L"b", kMade)), "b,c");
  EXPECT_EQ(ids(adapter->getIntersectingObjectsWith(L"  ", kMade)), "");
  EXPECT_EQ(ids(adapter->getIntersectingObjectsWith(L"garbage", kMade)), "");

  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    double area;  // -1: empty
  };
  // a and c share 5 to 10 in both directions, c and b share 10 to 15 by 5 to 10, so both areas are
  // 25. a and b meet in a line only, which has to come back as empty and not as a geometry of area
  // 0.
  const Case cases[] = {{L"a", L"c", 25}, {L"c", L"b", 25}, {L"a", L"b", -1},       {L"a", L"twice", -1},
                        {L"a", L"garbage", -1}, {L"a", L"bowtie", -1}, {L"a", L" ", -1}};
  for (const Case& c : cases) {
    const qorMemBuf overlap = adapter->getIntersection(c.a, c.b);
    if (c.area < 0)
      EXPECT_TRUE(overlap.IsEmpty()) << utf8(c.a) << " " << utf8(c.b);
    else
      EXPECT_DOUBLE_EQ(NAS::SfaUtil::wkbArea(overlap), c.area) << utf8(c.a) << " " << utf8(c.b);
  }
  // The overload that is told the tables must agree with the one above, which is given the ids
  // alone.
  EXPECT_DOUBLE_EQ(NAS::SfaUtil::wkbArea(adapter->getIntersection(kMade, L"a", kMade, L"c")), 25);
  EXPECT_TRUE(adapter->getIntersection(kMade, L"a", L"only_aux_geom", L"aux").IsEmpty());
}

TEST_P(NasDbAdaptGeomTest, ObjectRowsWktAndExtents) {
  makeTable();
  // Two rows: the WKB of the first, the extent of the last.
  qorMemBuf wkb;
  ASSERT_TRUE(adapter->readGeomWkb(kMade, L"twice", wkb));
  EXPECT_EQ(utf8(NAS::SfaUtil::wkbToWkt(wkb)), wkt(L"POLYGON ((100 100, 100 101, 101 101, 101 100, 100 100))"));
  double e0 = 0, e1 = 0, n0 = 0, n1 = 0;
  qorString crs;
  ASSERT_TRUE(adapter->getExtent(kMade, L"twice", e0, e1, n0, n1, crs));
  EXPECT_EQ(std::vector<double>({e0, e1, n0, n1}), std::vector<double>({200, 201, 200, 201}));
  EXPECT_EQ(utf8(crs), "ETRS89_UTM32");
  EXPECT_FALSE(adapter->getExtent(kMade, L"none", e0, e1, n0, n1, crs));
  EXPECT_EQ(utf8(adapter->getGeomAsWkt(kMade, L"a")), wkt(L"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))"));
  // Four reasons for an empty text: bytes that are no geometry, bytes that end too soon, a
  // readable but invalid polygon, and an id that is not there.
  for (const wchar_t* unreadable : {L"garbage", L"truncated", L"bowtie", L"none"})
    EXPECT_EQ(utf8(adapter->getGeomAsWkt(kMade, unreadable)), "") << utf8(unreadable);
  // A table whose geometry size cannot be read gives no geometry at all.
  EXPECT_FALSE(adapter->readGeomWkb(L"only_aux_geom", L"aux", wkb));
  Collect none;
  adapter->readGeometries(L"only_aux_geom", &none);
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(utf8(adapter->pickGmlId(L"only_aux_geom", 0, 0, kUtm, 1)), "");
}

TEST_P(NasDbAdaptGeomTest, GeometryRowsWithSignatures) {
  makeTable();
  Collect window;
  // The window is given as minimum and maximum of x, then of y. b begins at x = 10, just past 9.5,
  // and is still expected, so the answer is not cut exactly at the window. The unreadable rows are
  // delivered too, since their bytes are passed on without being parsed.
  adapter->readGeometries(kMade, 0.5, 9.5, 0.5, 9.5, kUtm, &window);
  // Shorter line and point arrays read as -1; rows without arrays give no list.
  EXPECT_EQ(window.rows, (std::vector<std::string>{"a 93 ETRS89_UTM32 (1,4,-1) (2,-1,-1) (3,-1,-1)",
                                                   "b 93 ETRS89_UTM32 (5,6,7)", "c 93 ETRS89_UTM32",
                                                   "bowtie 93 ETRS89_UTM32", "truncated 30 ETRS89_UTM32",
                                                   "garbage 17 ETRS89_UTM32"}));
  Collect all;
  adapter->readGeometries(kMade, &all);
  // The eight rows of the table plus the second one of "twice".
  EXPECT_EQ(all.rows.size(), 9u);
  Collect noCrs;
  // An empty CRS means no filter here, unlike in pickGmlId, where it finds only the rows without
  // one.
  adapter->readGeometries(kMade, qorString(), &noCrs);
  EXPECT_EQ(noCrs.rows.size(), 9u);
  Collect far;
  adapter->readGeometries(kMade, 150, 250, 150, 250, &far);
  // The extent is tested per row, not per object: the row at 100 stays out although its id matches
  // a row inside.
  EXPECT_EQ(far.rows, (std::vector<std::string>{"twice 93 ETRS89_UTM32"}));
  const NAS::DtNdaGeomWkbList list = adapter->getGeomWkbList(kMade, 150, 250, 150, 250, kUtm);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(utf8(NAS::SfaUtil::wkbToWkt(list[0].wkb)), wkt(L"POLYGON ((200 200, 200 201, 201 201, 201 200, 200 200))"));

  // The window list is the collector's list to the capacity, for every table
  // and for more rows than the list's growth cap twice (copies of b), in the
  // whole data, around the copies only and in one CRS.
  const int copies = 2 * qorArrayGrowthCap<NAS::DtNdaGeomWkb>::value + 7;
  // The recursive part counts from 1 to the wanted number, and the join with the single row b
  // makes one copy for each. The copies keep the bytes of b but get the extent 300 to 301, so the
  // second window below selects them by their extent columns, not by their coordinates.
  query("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(copies) +
        ") INSERT INTO made_geoms (gmlid, geom, crs, _snr_area, _snr_line, _snr_point, _east_min, _east_max, "
        "_north_min, _north_max) SELECT 'copy' || i, geom, crs, _snr_area, _snr_line, _snr_point, 300, 301, 300, 301 "
        "FROM n, made_geoms WHERE gmlid = 'b';");
  struct Window {
    double minX, maxX, minY, maxY;
    const qorString crs;
  };
  const Window windows[] = {{-1e9, 1e9, -1e9, 1e9, qorString()}, {299.5, 301.5, 299.5, 301.5, qorString()},
                            {-1e9, 1e9, -1e9, 1e9, kUtm}};
  int largest = 0;
  for (const auto& [table, description] : adapter->getTableMap()) {
    if (!description.hasGeom) continue;
    for (const Window& w : windows) {
      NAS::NasDbAdaptWkbCB collector;
      adapter->readGeometries(table, w.minX, w.maxX, w.minY, w.maxY, w.crs, &collector);
      const NAS::DtNdaGeomWkbList rows = adapter->getGeomWkbList(table, w.minX, w.maxX, w.minY, w.maxY, w.crs);
      EXPECT_EQ(listText(rows), listText(collector.geoms)) << utf8(table) << " " << w.minX << " " << utf8(w.crs);
      largest = std::max(largest, rows.GetCount());
    }
  }
  // Proves that the large case was really compared: the widest window without a CRS returns the
  // nine earlier rows and the copies together.
  EXPECT_EQ(largest, copies + 9);
}

// The parcels against PostGIS on the same rows.
TEST_P(NasDbAdaptGeomTest, ParcelsAsPostgisSeesThem) {
  if (!postgres()) GTEST_SKIP() << "PostGIS answers on PostgreSQL";
  openAdapter(true);
  initManagers();
  ASSERT_TRUE(adapter->getLookUpMan()->init());
  ASSERT_TRUE(adapter->getLookUpMan()->prepare(true, true));
  const qorString parcels(L"ax11001_flurstueck");
  // A fragment that ends inside its WHERE clause, so a caller puts its columns and FROM before it
  // and may add further conditions with AND. The inner query drops empty geometries before they
  // are used, and the outer one the invalid polygons, which the adapter does not hit either.
  const std::string valid =
      "(SELECT gmlid, crs, ST_GeomFromWKB(geom) AS g FROM ax11001_flurstueck WHERE length(geom) > 0) r WHERE "
      "ST_IsValid(g)";
  const std::vector<std::string> box = lines(
      query("SELECT min(ST_XMin(g)), max(ST_XMax(g)), min(ST_YMin(g)), max(ST_YMax(g)), min(crs) FROM " + valid + ";"));
  ASSERT_EQ(box.size(), 1u);
  double x0, x1, y0, y1;
  char bar;
  // The answer is one line of the form x0|x1|y0|y1|crs. The single character read after each
  // number swallows the bar, and what remains of the line is the CRS.
  std::istringstream fields(box[0]);
  fields >> x0 >> bar >> x1 >> bar >> y0 >> bar >> y1 >> bar;
  std::string crs;
  std::getline(fields, crs);
  // The seed is fixed so that a failing point can be met again in the next run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1), ut(-3, 3);
  int hits = 0;
  for (int i = 0; i < 200; ++i) {
    // Every fourth point has tolerance 0 and tests the smallest half-width; the others lie between
    // -3 and 3, so negative values occur as well.
    const double x = ux(random), y = uy(random), tolerance = i % 4 == 0 ? 0 : ut(random);
    // The adapter's own rule written out again: -2 becomes 2, and 0 becomes 0.01.
    const double d = std::max(std::fabs(tolerance), 0.01);
    std::ostringstream sql;
    // With the stream's default of 6 digits a coordinate such as 5654321.25 would be written as
    // 5.65432e+06, more than a metre off; 17 digits bring a double back unchanged.
    sql.precision(17);
    sql << "SELECT gmlid FROM " << valid << " AND crs = '" << crs << "' AND ST_Intersects(g, ST_MakeEnvelope("
        << x - d << ", " << y - d << ", " << x + d << ", " << y + d << "));";
    const std::vector<std::string> expected = lines(query(sql.str()));
    const std::string picked = utf8(adapter->pickGmlId(parcels, x, y, qorString(crs.c_str()), tolerance));
    if (expected.empty()) {
      EXPECT_EQ(picked, "") << x << " " << y;
    } else {
      ++hits;
      // Where several parcels are hit the adapter keeps the last one fetched. The query has no
      // ORDER BY, so the comparison counts on both reading the rows in the same sequence.
      EXPECT_EQ(picked, expected.back()) << x << " " << y;
    }
  }
  // Guards against a run in which nearly all points miss and only empty answers are compared.
  EXPECT_GT(hits, 20);

  // Overlaps per parcel, and the area of each overlap with another parcel.
  const std::vector<std::string> sample = lines(query("SELECT gmlid FROM ax11001_flurstueck ORDER BY gmlid LIMIT 25;"));
  ASSERT_EQ(sample.size(), 25u);
  int pairs = 0;
  for (const std::string& id : sample) {
    // Overlap here means intersecting without merely touching, the same distinction that leaves
    // out b for a in the made table. The parcel itself is not excluded, since a valid polygon
    // intersects itself and does not just touch itself.
    std::vector<std::string> expected = lines(query(
        "SELECT r.gmlid FROM (SELECT gmlid, ST_GeomFromWKB(geom) AS g FROM ax11001_flurstueck WHERE length(geom) > "
        "0) r, (SELECT ST_GeomFromWKB(geom) AS s FROM ax11001_flurstueck WHERE gmlid = '" + id +
        "' AND length(geom) > 0) q WHERE ST_IsValid(r.g) AND ST_IsValid(q.s) AND ST_Intersects(q.s, r.g) AND NOT "
        "ST_Touches(q.s, r.g);"));
    const qorArray<qorString> found = adapter->getIntersectingObjectsWith(qorString(id.c_str()), parcels);
    std::vector<std::string> ours;
    for (int i = 0; i < found.GetCount(); ++i) ours.push_back(utf8(found[i]));
    // Neither side promises an order here, so both lists are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, expected) << id;
    for (const std::string& other : ours) {
      const std::vector<std::string> area = lines(query(
          "SELECT ST_Area(ST_Intersection(ST_GeomFromWKB(a.geom), ST_GeomFromWKB(b.geom))) FROM ax11001_flurstueck "
          "a, ax11001_flurstueck b WHERE a.gmlid = '" + id + "' AND b.gmlid = '" + other + "';"));
      ASSERT_EQ(area.size(), 1u);
      const double peer = std::stod(area[0]);
      const double mine = NAS::SfaUtil::wkbArea(adapter->getIntersection(qorString(id.c_str()), qorString(other.c_str())));
      // The tolerance is relative for areas above 1 and fixed below: an area of 500 may differ by
      // 0.0005, one of 0.2 by 0.000001. Without the lower bound tiny slivers would demand more
      // than rounding allows.
      EXPECT_NEAR(mine, peer, 1e-6 * std::max(1.0, peer)) << id << " " << other;
      ++pairs;
    }
  }
  // A parcel found as overlapping itself counts as a pair, so the 25 sampled ones can reach this
  // number on their own; fewer would mean that some returned no overlap at all.
  EXPECT_GE(pairs, 25);
}

}  // namespace
