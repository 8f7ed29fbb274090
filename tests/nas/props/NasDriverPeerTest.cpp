// The generic tables beside GDAL's NAS driver reading the same file: per table
// the same number of records and per record the same column values (the
// module folder holds no value catalogues, so cells carry database values).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PropsFixture.h"
#include "nas/props/NasPropOther.h"
#include "support/RunProgram.h"

namespace propstest {
namespace {

struct PeerTable {
  const char* dbTable;
  const char* layer;
  // Our column -> the driver's field.
  std::map<std::string, std::string> columns;
};

const PeerTable kPeerTables[] = {
    {"ax41001_wohnbaufl",
     "ax_wohnbauflaeche",
     {{"beb_artderbebauung", "artderbebauung"}, {"kds_kartendarstellung", "funktion"}, {"beginnt", "beginnt"}}},
};

class NasDriverPeerTest : public PropsTest {
 protected:
  // The driver's rows of the layer, "|" between fields.
  std::string gdal(const std::string& sql) {
    if (gdalFile.empty()) {
      gdalFile = folder.file("gdal.sqlite");
      // A copy: the driver leaves its schema file beside what it reads.
      const std::string copy = folder.file("props.xml");
      std::filesystem::copy_file(propsFile, copy);
      const auto result = qortest::runProgram(
          "NAS_INDICATOR='NAS-Operationen;AAA-Fachschema;aaa.xsd;aaa-suite' ogr2ogr -f SQLite '" + gdalFile + "' '" + copy +
              "' 2>/dev/null",
          "");
      EXPECT_EQ(result.exitCode, 0);
    }
    const auto result = qortest::runProgram(qortest::sqlite3Command(gdalFile), sql + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
  }
  std::string gdalFile;
};

INSTANTIATE_TEST_SUITE_P(Dialects, NasDriverPeerTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasDriverPeerTest, TheGenericTablesReadLikeTheDriversLayers) {
  TNasProp& props = openSet();
  int compared = 0;
  for (int t = 0; t < props.getTablesCount(); ++t) {
    TNasPropTemplate* table = props.table(props.getTablesItem(t));
    if (!dynamic_cast<TNasPropOther*>(table)) continue;
    const PeerTable* peer = nullptr;
    for (const PeerTable& candidate : kPeerTables)
      if (table->isTable(candidate.dbTable)) peer = &candidate;
    ASSERT_NE(peer, nullptr) << utf8(table->dbTable) << " has no layer to compare with";
    SCOPED_TRACE(peer->layer);
    EXPECT_EQ(std::to_string(table->recCount()) + "\n", gdal(std::string("SELECT COUNT(*) FROM ") + peer->layer + ";"));
    for (const auto& [ours, theirs] : peer->columns) {
      ASSERT_TRUE(table->hasAttr(ours.c_str())) << ours;
      std::istringstream rows(gdal("SELECT gml_id, COALESCE(CAST(" + theirs + " AS TEXT), '') FROM " + peer->layer +
                                   " ORDER BY gml_id;"));
      for (std::string row; std::getline(rows, row);) {
        const std::string id = row.substr(0, row.find('|')), value = row.substr(row.find('|') + 1);
        const qorString key(win::WideFromUtf8(id).c_str());
        EXPECT_EQ(utf8(table->getValue(ours.c_str(), key)), value) << id << " " << ours;
        EXPECT_EQ(utf8(props.getTableRecData(table->name(), key, ours.c_str(), 1, -1, 0)), value.empty() ? "k.A." : value);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 6);
}

}  // namespace
}  // namespace propstest
