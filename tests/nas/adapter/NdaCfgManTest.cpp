// The configuration manager: the lists of the cadastral schema and the shared
// column types, which follow the dialect of the connection handed over last.
#include <gtest/gtest.h>

#include "nas/adapter/AdapterFixture.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::utf8;
using writertest::Db;

// The own fixture name gives this suite its own dialect instantiation. The test without a
// connection uses the suite name NdaCfgMan, because googletest does not allow TEST and TEST_P to
// share one suite name.
class NdaCfgManTest : public AdapterTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NdaCfgManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

// columnType() is called on the class, not on cfg, so the types are shared by all managers.
// openAdapter() must therefore run first, as it hands over the connection that sets them. A name
// without an entry, here "other", yields an empty string.
TEST_P(NdaCfgManTest, ConnectionSetsTheSharedColumnTypes) {
  openAdapter();
  NAS::NdaCfgMan& cfg = *adapter->getCfgMan();
  EXPECT_TRUE(cfg.init());
  EXPECT_TRUE(cfg.prepare());
  const struct {
    const wchar_t* column;
    const char* type;
  } cases[] = {{L"gmlid", "TEXT"},
               {L"crs", "TEXT"},
               {L"kds_kartendarstellung", "BOOLEAN"},
               {L"istteilvon", "TEXT"},
               {L"tbl_name", "TEXT"},
               {L"pkn_punktkennung", "TEXT"},
               {L"_dzdv_tblname", "TEXT"},
               {L"dientzurdarstellungvon", "INTEGER"},
               {L"db", "INTEGER"},
               {L"pp", "INTEGER"},
               {L"other", ""}};
  for (const auto& c : cases) EXPECT_EQ(utf8(NAS::NdaCfgMan::columnType(qorString(c.column))), c.type) << c.type;
}

// Without a connection init() reports false but still fills the lists, so a caller cannot take
// false to mean that they are empty.
TEST(NdaCfgMan, InitFillsTheListsOfTheSchema) {
  NAS::NdaCfgMan cfg(nullptr);
  EXPECT_FALSE(cfg.init());  // filled all the same
  EXPECT_FALSE(cfg.prepare());
  const struct {
    // A reference, so the rows look at the members of cfg itself, which has to outlive the table.
    const qorArray<qorString>& list;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {cfg.catalogueTables, 10, "ax73002_bundes_land", "ax73013_lag_bez_kat"},
      {cfg.extentColumns, 4, "_east_min", "_north_max"},
      {cfg.punktortTables, 3, "ax14002_punktortag", "ax14004_punktortta"},
      {cfg.bookkeepingTables, 5, "_nda_lookup", "_nas_info"},
      {cfg.presentationTables, 5, "ap02310_apppo", "ap02342_aplto"},
      {cfg.landUseTables, 26, "ax41001_wohnbaufl", "ax44007_meer"},
      {cfg.signatureColumns, 3, "_snr_area", "_snr_point"},
      {cfg.lageTables, 3, "ax12001_lag_bez_ohne_hsnr", "ax12003_lag_bez_pseudo_hsnr"},
      {cfg.restrictionTables, 1, "ax71008_bau_raum_boden_recht", "ax71008_bau_raum_boden_recht"},
  };
  for (const auto& c : cases) {
    // The count is asserted because the next two checks index the list; with a wrong count,
    // c.count - 1 could lie outside it.
    ASSERT_EQ(c.list.GetCount(), c.count) << c.first;
    EXPECT_EQ(utf8(c.list[0]), c.first);
    EXPECT_EQ(utf8(c.list[c.count - 1]), c.last);
  }
  // The table above compares only the two ends of each list; this samples the middle of the
  // longest one.
  EXPECT_EQ(utf8(cfg.landUseTables[11]), "ax42009_platz");
  // The keys start at 1, not 0: six entries, with neither 0 nor 7 present. Both absences are
  // checked before the lookups by key.
  ASSERT_EQ(cfg.surveyPointTables.size(), 6u);
  EXPECT_EQ(cfg.surveyPointTables.count(0), 0u);
  EXPECT_EQ(cfg.surveyPointTables.count(7), 0u);
  EXPECT_EQ(utf8(cfg.surveyPointTables[1]), "ax11003_grenzpunkt");
  EXPECT_EQ(utf8(cfg.surveyPointTables[5]), "ax31005_bes_geb_pkt");
  EXPECT_EQ(utf8(cfg.surveyPointTables[6]), "ax51011_bes_bauw_pkt");
}

}  // namespace
