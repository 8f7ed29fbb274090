// "Nutzungsart" on the props fixture in both databases: the breakdown of P1
// beside PostGIS, the balancing, the development kinds, a parcel without land
// use, and one cache per table set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PropsFixture.h"
#include "nas/props/NasPropCategory.h"

namespace propstest {
namespace {

class NasPropCategoryTest : public PropsTest {
 protected:
  // Needs openSet() first, and "Nutzungsart" must really be a TNasPropCategory: the result of the
  // cast is dereferenced without a check.
  TNasPropCategory& category() { return *dynamic_cast<TNasPropCategory*>(set->table(L"Nutzungsart")); }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropCategoryTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasPropCategoryTest, BreaksAParcelDownAndBalancesTheLargestType) {
  useCatalogues();
  openSet();
  const wchar_t* const t = L"Nutzungsart";
  // Before any breakdown.
  EXPECT_EQ(raw(t, L"ax41001", L"Fläche"), "0.0");
  EXPECT_EQ(cell(t, L"ax41001", L"Bebauungsart"), "k.A.");
  EXPECT_EQ(cell(t, L"ax41001", L"Bezeichnung"), "Wohnbaufläche");
  EXPECT_EQ(cell(t, L"ax43001", L"Bezeichnung"), "Landwirtschaft");

  // Asking a parcel for its land use is what runs the breakdown and fills the cache. The cells
  // below read that cache, so this line must stay between the empty state above and the cases.
  EXPECT_EQ(refs(L"Flurstück", kParcel, t), (std::vector<std::string>{"ax41001", "ax43001"}));
  // The raw areas 600.2 and 399.5 add up to 999.7 of the official 1000, and the missing 0.3 goes
  // to the larger type. A type without a share shows "0" as its area but "k.A." in the text
  // columns.
  const CellCase cases[] = {
      {t, L"ax41001", L"Fläche", "600,5"},  // 600.2 + the 0.3 left uncovered
      {t, L"ax43001", L"Fläche", "399,5"},
      {t, L"ax41001", L"Bebauungsart", "(A, B)"},
      {t, L"ax43001", L"Bebauungsart", "k.A."},
      {t, L"ax42001", L"Fläche", "0"},
      {t, L"ax41001", L"Flurstück", utf8(kParcel) + ";"},
      {t, L"ax42001", L"Flurstück", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  EXPECT_NEAR(std::atof(raw(t, L"ax41001", L"Fläche").c_str()), 600.5, 1e-6);
  EXPECT_EQ(refs(t, L"ax43001", L"Flurstück"), (std::vector<std::string>{utf8(kParcel)}));
  // After balancing the types add up to the official area exactly.
  EXPECT_EQ(category().cache.entries.at(L"ax41001").area + category().cache.entries.at(L"ax43001").area, 1000.0);

  // A parcel touching no land-use object leaves nothing of P1 behind.
  EXPECT_TRUE(refs(L"Flurstück", kP2, t).empty());
  EXPECT_EQ(raw(t, L"ax41001", L"Fläche"), "0.0");
  EXPECT_EQ(cell(t, L"ax41001", L"Bebauungsart"), "k.A.");
  EXPECT_TRUE(refs(t, L"ax41001", L"Flurstück").empty());
  // The cache moves on to the new parcel even though it found no types there.
  EXPECT_EQ(utf8(category().cache.currentParcel), utf8(kP2));
}

// The areas before balancing beside PostGIS's of the same stored geometries.
TEST_P(NasPropCategoryTest, TheTypeAreasAgreeWithPostGIS) {
  openSet();
  // PostGIS gets a database of its own, so the SQLite run is checked against it as well; the
  // geometries travel as hex text inside the statement.
  qortest::PostgresDatabase postgis;
  postgis.create();
  auto hex = [&](const std::string& table, const wchar_t* id) {
    const std::string text = query(std::string("SELECT ") + (postgres() ? "encode(geom, 'hex')" : "hex(geom)") +
                                   " FROM " + table + " WHERE gmlid = '" + utf8(id) + "';");
    // The query output ends in a line break, which must be cut off before the text goes between
    // quotes.
    return "ST_GeomFromWKB(decode('" + text.substr(0, text.find('\n')) + "', 'hex'))";
  };
  const std::string parcel = hex("ax11001_flurstueck", kParcel);
  // ax41001 has two objects, so its expected area is the sum of two separate intersections.
  const struct {
    const wchar_t* code;
    std::string sql;
  } types[] = {{L"ax41001", "ST_Area(ST_Intersection(" + parcel + ", " + hex("ax41001_wohnbaufl", kR1) +
                                ")) + ST_Area(ST_Intersection(" + parcel + ", " + hex("ax41001_wohnbaufl", kR2) + "))"},
               {L"ax43001", "ST_Area(ST_Intersection(" + parcel + ", " + hex("ax43001_landwirtschaft", kF1) + "))"}};
  for (const auto& type : types) {
    const auto result = qortest::runProgram(postgis.psqlCommand(),
                                            "CREATE EXTENSION IF NOT EXISTS postgis; SELECT " + type.sql + ";\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Takes the last line, since CREATE EXTENSION may print one before it: "CREATE
    // EXTENSION\n600.2\n" gives 600.2. The search starts before the final line break; with a
    // single line rfind() returns npos, and adding 1 wraps to 0, the start of the text.
    const double expected =
        std::atof(result.output.substr(result.output.rfind('\n', result.output.size() - 2) + 1).c_str());
    EXPECT_NEAR(category().typeArea(kParcel, type.code), expected, 1e-6 * expected) << utf8(type.code);
  }
  // typeArea() gives the figure before balancing, hence 600.2 here and not 600.5.
  EXPECT_NEAR(category().typeArea(kParcel, L"ax41001"), 600.2, 1e-6);
  EXPECT_EQ(category().typeArea(kParcel, L"ax42001"), 0.0);
}

TEST_P(NasPropCategoryTest, CountsObjectsAndWalksTheTypes) {
  TNasProp& props = openSet();
  EXPECT_EQ(props.getTableRecCount(L"Nutzungsart"), 3);  // R1, R2, F1
  // The callback captures nothing, so it can reach the list only because that is static. The list
  // then outlives a run, and clear() keeps the first database's keys out of the second.
  static std::vector<std::string> visited;
  visited.clear();
  auto record = [](ModelHandle, const shortstring*, const shortstring* key, std::int64_t) {
    visited.emplace_back(key->text, key->length);
    return true;
  };
  EXPECT_TRUE(props.tableIterate(nullptr, L"Nutzungsart", record, 0));
  // The walk goes over the types and not the objects: 26 keys against the 3 records counted above.
  ASSERT_EQ(visited.size(), 26u);
  EXPECT_EQ(visited.front(), "ax41001");
  EXPECT_EQ(visited.back(), "ax44007");
}

// Each table set breaks down its own parcel: another document's table is untouched.
TEST_P(NasPropCategoryTest, EachTableSetKeepsItsOwnBreakdown) {
  openSet();
  TNasProp other(nullptr, adapter.get());
  // refs() works on the fixture's set, so only that one runs a breakdown; the other set, on the
  // same adapter, must still show "0".
  EXPECT_EQ(refs(L"Flurstück", kParcel, L"Nutzungsart").size(), 2u);
  EXPECT_EQ(utf8(other.getTableRecData(L"Nutzungsart", L"ax41001", L"Fläche", 1, -1, -1)), "0");
  EXPECT_EQ(utf8(set->getTableRecData(L"Nutzungsart", L"ax41001", L"Fläche", 1, -1, -1)), "600,5");
}

}  // namespace
}  // namespace propstest
