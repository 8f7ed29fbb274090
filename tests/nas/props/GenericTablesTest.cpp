// The set and its generic tables on the props fixture in both databases: the
// tables and columns the database gives, cells beside GDAL's NAS driver, the
// area beside PostGIS, names that coincide, and ids that try to reach SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "PropsFixture.h"
#include "platform/acad/CommandLine.h"
#include "nas/props/NasPropOther.h"

namespace propstest {
namespace {

// Checks, on SQLite and on PostgreSQL, how an opened set turns database tables into named tables
// with typed columns. The tests open the set with openSet, ask it by display name, column and
// gmlid, and compare the answers with fixed values or with what the database's own client returns
// through query. Tests that add tables create them first and then open the set again, because
// their expectations concern the set of that second opening. The display name rule is tested at
// the end without a database.
class GenericTablesTest : public PropsTest {
 protected:
  // The columns of the database table, without gmlid, crs, blob and geometry
  // columns (PostGIS's twin "geomgis"), in name order.
  std::vector<std::string> usableColumns(const std::string& table) {
    // Both statements must filter and sort alike, or one dialect's expectation drifts. LIKE takes
    // "_" as a wildcard, hence the escape in PostgreSQL and substr in SQLite. COLLATE "C" gives
    // byte order, as SQLite's default collation does. PostGIS geometry columns are reported as
    // 'USER-DEFINED'.
    const std::string sql =
        postgres() ? "SELECT column_name FROM information_schema.columns WHERE table_name = '" + table +
                         "' AND column_name NOT IN ('gmlid', 'crs') AND column_name NOT LIKE '\\_%' AND data_type NOT IN "
                         "('bytea', 'USER-DEFINED') ORDER BY column_name COLLATE \"C\";"
                   : "SELECT name FROM pragma_table_info('" + table +
                         "') WHERE lower(name) NOT IN ('gmlid', 'crs') AND substr(name, 1, 1) <> '_' AND "
                         "lower(type) <> 'blob' ORDER BY name;";
    std::vector<std::string> names;
    std::istringstream in(query(sql));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) names.push_back(line);
    return names;
  }

  // The names stay in the set's own order, so comparing the result also checks the sorting.
  std::vector<std::string> tableNames(const TNasProp& props) {
    std::vector<std::string> names;
    for (int i = 0; i < props.getTablesCount(); ++i) names.push_back(utf8(props.getTablesItem(i)));
    return names;
  }
};

// Each TEST_P of the suite runs once per dialect, and the dialect's name ends the test name, as in
// "/SQLite".
INSTANTIATE_TEST_SUITE_P(Dialects, GenericTablesTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

// The expected order is by bytes: names with a capital come before those in lower case, so
// "wohnbaufl" is last.
TEST_P(GenericTablesTest, ListsOneTableForEachFurtherTableWithAGeometry) {
  TNasProp& props = openSet();
  EXPECT_EQ(tableNames(props),
            (std::vector<std::string>{"Adresse", "Belastung", "Eigentümer", "Flurstück", "Gebäude", "Grenzpunkt",
                                      "Grundbuchblatt", "Lage", "Nutzungsart", "Vermessungspunkt",
                                      "bau_raum_boden_recht", "landwirtschaft", "wohnbaufl"}));
  // An index equal to the count is one past the last table; it must give an empty name.
  EXPECT_TRUE(props.getTablesItem(props.getTablesCount()).IsEmpty());

  // The key comes first and the computed area last; between them stand the database's own columns
  // in name order, taken from the client and not from the set.
  std::vector<std::string> expected{"GmlId"};
  for (const std::string& name : usableColumns("ax41001_wohnbaufl")) expected.push_back(name);
  expected.push_back("GIS-Fläche");
  std::vector<std::string> columns;
  for (int i = 0; i < props.getTableAttrCount(L"wohnbaufl"); ++i)
    columns.push_back(win::Utf8FromWide(
        qorString(props.getTableAttrItem(L"wohnbaufl", i)->Name).GetWideText()));
  EXPECT_EQ(columns, expected);
  EXPECT_EQ(props.getTableAttrItem(L"wohnbaufl", 0)->AttrType, kNasPropKey);

  EXPECT_EQ(props.getTableRecCount(L"wohnbaufl"), 2);
  // The lookup by id covers the generic tables and the others alike; an id that no table has gives
  // an empty name.
  EXPECT_EQ(props.getTableByGmlId(kR2).GetWideText(), L"wohnbaufl");
  EXPECT_EQ(props.getTableByGmlId(kParcel).GetWideText(), L"Flurstück");
  EXPECT_TRUE(props.getTableByGmlId(L"DENWunknown").IsEmpty());
}

TEST_P(GenericTablesTest, TypesColumnsByTheirValues) {
  TNasProp& props = openSet();
  EXPECT_EQ(props.table(L"wohnbaufl")->getAttrType(L"beb_artderbebauung"), kNasPropInteger);
  EXPECT_EQ(props.table(L"wohnbaufl")->getAttrType(L"kds_kartendarstellung"), kNasPropInteger);
  EXPECT_EQ(props.table(L"wohnbaufl")->getAttrType(L"GIS-Fläche"), kNasPropDouble);
  EXPECT_EQ(props.getTableRecData(L"wohnbaufl", kR1, L"beb_artderbebauung", 1, -1, 0).GetWideText(), L"1000");
  EXPECT_EQ(props.getTableRecData(L"wohnbaufl", kR2, L"beb_artderbebauung", 1, -1, 0).GetWideText(), L"2000");
  EXPECT_EQ(props.getTableRecData(L"wohnbaufl", kR1, L"GmlId", 1, -1, 0).GetWideText(), kR1);
  // A missing column and, below, a missing record both answer "k.A." instead of failing.
  EXPECT_EQ(props.getTableRecData(L"wohnbaufl", kR1, L"nicht da", 1, -1, 0).GetWideText(), L"k.A.");
  EXPECT_EQ(props.getTableRecData(L"wohnbaufl", L"DENWunknown", L"beb_artderbebauung", 1, -1, 0).GetWideText(),
            L"k.A.");
  EXPECT_EQ(props.getTableRecData(L"Flurstück", kParcel, L"GmlId", 1, -1, 0).GetWideText(), kParcel);
}

TEST_P(GenericTablesTest, WalksTheRecordsUntilTheCallbackStops) {
  TNasProp& props = openSet();
  // The callback captures nothing, and a static local can be used without a capture. It outlives
  // the test, so it is cleared before each walk; otherwise ids of an earlier run in the same
  // process would count.
  static std::vector<std::string> visited;
  visited.clear();
  auto record = [](ModelHandle model, const shortstring* table, const shortstring* key, std::int64_t stopAfter) {
    EXPECT_EQ(model, reinterpret_cast<ModelHandle>(7));
    EXPECT_EQ(std::string(table->text, table->length), "wohnbaufl");
    visited.emplace_back(key->text, key->length);
    // True means go on. With stopAfter 10 the two records give 1 < 10 and 2 < 10, so the walk
    // completes; with 1 the first record gives 1 < 1, which is false, and tableIterate returns
    // false after one visit.
    return static_cast<std::int64_t>(visited.size()) < stopAfter;
  };
  EXPECT_TRUE(props.tableIterate(reinterpret_cast<ModelHandle>(7), L"wohnbaufl", record, 10));
  // Sorted because the order of the walk is not part of what is checked.
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::string>{utf8(kR1), utf8(kR2)}));
  visited.clear();
  EXPECT_FALSE(props.tableIterate(reinterpret_cast<ModelHandle>(7), L"wohnbaufl", record, 1));
  EXPECT_EQ(visited.size(), 1u);
  // Without a callback the walk fails, and so it does for "Wohnbaufl", since table names are
  // case-sensitive. A call of the callback would also fail here, because it expects the model 7.
  EXPECT_FALSE(props.tableIterate(nullptr, L"wohnbaufl", nullptr, 0));
  EXPECT_FALSE(props.tableIterate(nullptr, L"Wohnbaufl", record, 10));
  EXPECT_EQ(props.getTableRefList(L"wohnbaufl", kR1, L"Flurstück").GetCount(), 0);
  EXPECT_EQ(props.getTableRefList(L"Adresse", kR1, L"Flurstück").GetCount(), 0);
}

// The area of each row beside PostGIS's of the same stored geometry.
TEST_P(GenericTablesTest, TheAreaAgreesWithPostGIS) {
  TNasProp& props = openSet();
  EXPECT_EQ(props.getTableRecData(L"wohnbaufl", kR1, L"GIS-Fläche", 1, -1, -1).GetWideText(), L"300");
  // PostGIS is needed in the SQLite run too, so the reference area comes from a separate database
  // and the geometry travels there as hex text.
  qortest::PostgresDatabase postgis;
  postgis.create();
  for (const wchar_t* id : {kR1, kR2}) {
    const std::string hex = query(std::string("SELECT ") + (postgres() ? "encode(geom, 'hex')" : "hex(geom)") +
                                  " FROM ax41001_wohnbaufl WHERE gmlid = '" + utf8(id) + "';");
    ASSERT_FALSE(hex.empty());
    const auto result = qortest::runProgram(
        postgis.psqlCommand(),
        "CREATE EXTENSION IF NOT EXISTS postgis; SELECT ST_Area(ST_GeomFromWKB(decode('" +
            hex.substr(0, hex.find('\n')) + "', 'hex')));\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Takes the last line, since a command tag may precede the area. For "CREATE EXTENSION\n300\n"
    // the search starts before the final line break, finds the one after the tag and leaves "300".
    // With a single line rfind gives npos, and npos + 1 is 0, the start of the text.
    const double expected = std::atof(result.output.substr(result.output.rfind('\n', result.output.size() - 2) + 1).c_str());
    const double ours = props.table(L"wohnbaufl")->getValue(L"GIS-Fläche", id).ToDouble(-1);
    // The tolerance is relative: about 3e-7 for an area of 300.
    EXPECT_NEAR(ours, expected, 1e-9 * expected) << utf8(id);
  }
  EXPECT_NEAR(props.table(L"wohnbaufl")->getValue(L"GIS-Fläche", kR2).ToDouble(-1), 300.2, 1e-6);
}

// A width or a number of decimals beyond what the answer can carry (a short
// string's 255 characters) is bounded by it: the value is not padded into
// hundreds of megabytes first.
TEST_P(GenericTablesTest, WidthsAndDecimalsAreBoundedByTheAnswer) {
  TNasProp& props = openSet();
  struct Case {
    const wchar_t* column;
    int width, decimals;
    const wchar_t* value;
  } cases[] = {
      {L"GmlId", 100000000, 0, kR1},
      {L"beb_artderbebauung", 100000000, 0, L"1000"},
      {L"GIS-Fläche", 100000000, 2, L"300,00"},
      {L"GIS-Fläche", 12, 100000000, L"300,"},
      {L"GIS-Fläche", 0, 100000000, L"300,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.column) + " " + std::to_string(c.width) + " " + std::to_string(c.decimals));
    const std::wstring text = props.getTableRecData(L"wohnbaufl", kR1, c.column, 1, c.width, c.decimals).GetWideText();
    // At most the answer's length of padding or of decimals beside the value.
    EXPECT_LE(text.size(), 2u * 255u);
    // Only containment is checked, so padding may stand on either side. "300," leaves open how
    // many decimals are printed.
    EXPECT_NE(text.find(c.value), std::wstring::npos) << utf8(text.c_str());
  }
}

// An id that tries to end the statement is only ever a value.
TEST_P(GenericTablesTest, AnIdWithQuotesIsOnlyAValue) {
  TNasProp& props = openSet(true);
  const std::string before = query("SELECT gmlid FROM ax41001_wohnbaufl ORDER BY gmlid;");
  // Pasted into a statement, the quote would close the literal, the DROP would run and "--" would
  // hide the rest.
  const wchar_t* const hostile = L"x'; DROP TABLE ax41001_wohnbaufl; --";
  // For GmlId the answer is the requested id itself, even if no record has it; the other columns
  // need a record and give "k.A.".
  for (const wchar_t* column : {L"beb_artderbebauung", L"GIS-Fläche", L"GmlId"})
    EXPECT_EQ(props.getTableRecData(L"wohnbaufl", hostile, column, 1, -1, 0).GetWideText(),
              std::wstring(column) == L"GmlId" ? std::wstring(hostile) : std::wstring(L"k.A."));
  EXPECT_TRUE(props.getTableByGmlId(hostile).IsEmpty());
  EXPECT_EQ(query("SELECT gmlid FROM ax41001_wohnbaufl ORDER BY gmlid;"), before);
  EXPECT_EQ(props.getTableRecCount(L"wohnbaufl"), 2);
}

// Tables the test adds: coinciding and empty display names, 20 and 21 usable
// columns, and the columns that are never shown.
TEST_P(GenericTablesTest, KeepsEveryGenericTableUnderAName) {
  openSet(true);
  const std::string geom = postgres() ? "bytea" : "BLOB";
  // The columns text must be empty or end with a comma and a space, because the geometry column
  // follows directly.
  auto create = [&](const std::string& table, const std::string& columns) {
    query("CREATE TABLE " + table + " (gmlid VARCHAR(16), " + columns + "geom " + geom + ");");
  };
  // Both "extra" tables lead to the same display name, and "ax99_x" leads to an empty one. The
  // expectations below give "extra" to ax99002__extra, while the other two keep their full table
  // names.
  create("ax99001_extra", "");
  create("ax99002__extra", "");
  create("ax99_x", "");
  create("ax99003_order", std::string("crs VARCHAR(5), name VARCHAR(5), art INTEGER, ") +
                              "ints " + (postgres() ? "INTEGER[]" : "INTEGER") + ", raw " + geom + ", ");
  // Columns are typed by the values the adapter reads.
  query(std::string("INSERT INTO ax99003_order (gmlid, art, ints) VALUES ('DENW990000000001', 4, ") +
        (postgres() ? "'{1,2}'" : "1") + ");");
  std::string twenty, twentyOne;
  // The zero padding makes name order equal number order, so c20 is the last column and the one
  // left out of ax99005_twentyone. The other table gets c00 to c19.
  for (int i = 0; i < 21; ++i) {
    const std::string column = "c" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " VARCHAR(5), ";
    if (i < 20) twenty += column;
    twentyOne += column;
  }
  create("ax99004_twenty", twenty);
  create("ax99005_twentyone", twentyOne);
  // Cleared so that the transcript holds only what the next opening prints.
  acad::CommandLine::instance().clearTranscript();
  TNasProp& props = openSet();
  const std::wstring printed = acad::CommandLine::instance().transcript();

  EXPECT_EQ(tableNames(props),
            (std::vector<std::string>{"Adresse", "Belastung", "Eigentümer", "Flurstück", "Gebäude", "Grenzpunkt",
                                      "Grundbuchblatt", "Lage", "Nutzungsart", "Vermessungspunkt", "ax99001_extra",
                                      "ax99_x", "bau_raum_boden_recht", "extra", "landwirtschaft", "order", "twenty",
                                      "twentyone", "wohnbaufl"}));
  EXPECT_TRUE(props.table(L"extra")->isTable(L"ax99002__extra"));
  EXPECT_EQ(props.getTableAttrCount(L"ax99001_extra"), 2);

  ASSERT_NE(props.table(L"order"), nullptr);
  std::vector<std::string> order;
  for (int i = 0; i < props.getTableAttrCount(L"order"); ++i)
    order.push_back(utf8(props.table(L"order")->attrNameString(i)));
  // The columns crs, raw and geom are absent: the first by its name, the others as binary data.
  EXPECT_EQ(order, (std::vector<std::string>{"GmlId", "art", "ints", "name", "GIS-Fläche"}));
  EXPECT_EQ(props.table(L"order")->getAttrType(L"art"), kNasPropInteger);
  EXPECT_EQ(props.table(L"order")->getAttrType(L"name"), kNasPropText);

  // GmlId and 20 columns make 21, which leaves no place for the area. With 21 usable columns the
  // count stays 21 and c20 is dropped as well.
  EXPECT_EQ(props.getTableAttrCount(L"twenty"), 21);
  EXPECT_FALSE(props.table(L"twenty")->hasAttr(L"GIS-Fläche"));
  EXPECT_EQ(props.getTableAttrCount(L"twentyone"), 21);
  EXPECT_FALSE(props.table(L"twentyone")->hasAttr(L"c20"));
  // The table has 23 columns in the database: gmlid, c00 to c20 and geom.
  const std::wstring message =
      L"TNasPropOther::registerAttributes: Tabelle: <ax99005_twentyone> PropCount: 20 from 23 not all props used.";
  EXPECT_NE(printed.find(message), std::wstring::npos) << win::Utf8FromWide(printed);
  // The first and the last occurrence coincide, so the message was printed exactly once.
  EXPECT_EQ(printed.find(message), printed.rfind(message));
  // Too many columns are reported, but they do not count as a failed initialisation.
  EXPECT_EQ(printed.find(L"initProperties mit Fehler beendet"), std::wstring::npos);
}

// Columns are typed by their database types, also in a table without rows;
// PostgreSQL's INTEGER[] is an integer column, and PostGIS's twin "geomgis"
// of the geometry is no column.
TEST_P(GenericTablesTest, TypesTheColumnsOfATableWithoutRows) {
  openSet(true);
  query(std::string("CREATE TABLE ax99006_leer (gmlid VARCHAR(16), art INTEGER, wert ") +
        (postgres() ? "DOUBLE PRECISION, ja BOOLEAN, ints INTEGER[], geomgis GEOMETRY, " : "REAL, ") +
        "name VARCHAR(5), geom " + (postgres() ? "BYTEA" : "BLOB") + ");");
  TNasProp& props = openSet();
  TNasPropTemplate* table = props.table(L"leer");
  // Must stop the test here, since the pointer is used below.
  ASSERT_NE(table, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < props.getTableAttrCount(L"leer"); ++i) names.push_back(utf8(table->attrNameString(i)));
  struct Case {
    const char* column;
    TCADUsrAttrType type;
  };
  std::vector<Case> cases = {{"GmlId", kNasPropKey}, {"art", kNasPropInteger}, {"name", kNasPropText},
                             {"wert", kNasPropDouble}, {"GIS-Fläche", kNasPropDouble}};
  if (postgres()) {
    cases.push_back({"ja", kNasPropBool});
    cases.push_back({"ints", kNasPropInteger});
  }
  // Equal counts rule out unexpected columns: five in SQLite, seven in PostgreSQL. The types are
  // then looked up by name, so the order does not matter.
  EXPECT_EQ(names.size(), cases.size());
  EXPECT_EQ(std::find(names.begin(), names.end(), "geomgis"), names.end());
  for (const Case& c : cases)
    EXPECT_EQ(table->getAttrType(qorString(win::WideFromUtf8(c.column).c_str())), c.type) << c.column;
}

// The number prefix and the underscores after it go, while later underscores stay, as in
// "bes_flurst_grenze". An empty result means that no display name can be made; the set then uses
// the full table name, as the test with "ax99_x" above expects.
TEST(NasPropOtherTest, MakesTheDisplayName) {
  const struct {
    const wchar_t* table;
    const wchar_t* name;
  } cases[] = {{L"ax41001_wohnbaufl", L"wohnbaufl"}, {L"ax11002_bes_flurst_grenze", L"bes_flurst_grenze"},
               {L"ax99_x", L""},  {L"ax99002__extra", L"extra"}, {L"ax99003_", L""}, {L"ax99003__x", L"x"}};
  for (const auto& c : cases)
    EXPECT_EQ(TNasPropOther::MakeTableDisplayName(c.table).GetWideText(), c.name) << c.table;
}

}  // namespace
}  // namespace propstest
