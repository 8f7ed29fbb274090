// The version manager on copies of the imported municipality: "_version" is
// created, replaced as a table and read back by the client and the manager.
#include <gtest/gtest.h>

#include "nas/adapter/AdapterFixture.h"

namespace {

using adaptertest::AdapterTest;
using writertest::Db;

class NdaVersManTest : public AdapterTest {
 protected:
  // Leaves "_version" uncreated, so each test decides whether prepare() meets no table, an old one
  // or a current one.
  NAS::NdaVersMan& manager() {
    openAdapter(true);
    initManagers();
    return *adapter->getVersMan();
  }
  // Lists names and types in column order, so a swapped order shows as well. SQLite keeps a type
  // as it was declared, hence lower() to match PostgreSQL's spelling.
  std::string columns() {
    return query(postgres() ? "SELECT string_agg(column_name || ' ' || data_type, ',' ORDER BY ordinal_position) FROM "
                              "information_schema.columns WHERE table_name = '_version';"
                            : "SELECT group_concat(name || ' ' || lower(type), ',') FROM pragma_table_info('_version');");
  }
  // Changes whenever the table is made anew.
  std::string tableIdentity() {
    // A table made anew gets a new oid in PostgreSQL. SQLite's counter covers the whole schema, so
    // nothing else may change the schema between two readings.
    return query(postgres() ? "SELECT '_version'::regclass::oid;" : "PRAGMA schema_version;");
  }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NdaVersManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(NdaVersManTest, PrepareCreatesTheTableWithOneRow) {
  NAS::NdaVersMan& versions = manager();
  // A missing table makes reading fail and leaves the version at 0.
  EXPECT_FALSE(versions.hasTable());
  EXPECT_FALSE(versions.readVersion());
  EXPECT_EQ(versions.dbVersion, 0);
  ASSERT_TRUE(versions.prepare(1, 1));
  EXPECT_TRUE(versions.hasTable());
  EXPECT_EQ(columns(), "db integer,pp integer\n");
  EXPECT_EQ(query("SELECT db, pp FROM _version;"), "1|1\n");
  ASSERT_TRUE(versions.readVersion());
  EXPECT_EQ(versions.dbVersion, 1);
  EXPECT_EQ(versions.ppVersion, 1);
  // prepare() must not leave its transaction open for the next user of the connection.
  EXPECT_FALSE(connection->inTransaction);
  // Again: still one row, in the table as it was (the schema unchanged).
  const std::string identity = tableIdentity();
  // The columns already fit, so only the row is replaced.
  ASSERT_TRUE(versions.prepare(2, 7));
  EXPECT_EQ(query("SELECT db, pp FROM _version;"), "2|7\n");
  EXPECT_EQ(tableIdentity(), identity);
}

TEST_P(NdaVersManTest, PrepareReplacesAnOldTableAndReadKeepsTheLastRow) {
  NAS::NdaVersMan& versions = manager();
  query("CREATE TABLE _version (db INTEGER, pp INTEGER, note TEXT);");
  query("INSERT INTO _version VALUES (1, 0, 'a');");
  query("INSERT INTO _version VALUES (3, 4, 'b');");
  // Of several rows the last one counts: 3 and 4, not 1 and 0.
  ASSERT_TRUE(versions.readVersion());
  EXPECT_EQ(versions.dbVersion, 3);
  EXPECT_EQ(versions.ppVersion, 4);
  // The extra column alone makes the table unfit, so it is replaced together with both old rows.
  ASSERT_TRUE(versions.prepare(1, 1));
  EXPECT_EQ(columns(), "db integer,pp integer\n");
  EXPECT_EQ(query("SELECT db, pp FROM _version;"), "1|1\n");
  // Columns of another type or order are not the table as made either.
  for (const char* other :
       {"CREATE TABLE _version (db TEXT, pp INTEGER);", "CREATE TABLE _version (pp INTEGER, db INTEGER);"}) {
    query("DROP TABLE _version;");
    query(other);
    ASSERT_TRUE(versions.prepare(1, 1)) << other;
    EXPECT_EQ(columns(), "db integer,pp integer\n") << other;
    EXPECT_EQ(query("SELECT db, pp FROM _version;"), "1|1\n") << other;
  }
}

// With no connection each call answers false instead of throwing.
TEST(NdaVersMan, WithoutConnectionNothingHappens) {
  NAS::NasDbAdapt adapter;
  NAS::NdaVersMan& versions = *adapter.getVersMan();
  EXPECT_FALSE(versions.init());
  EXPECT_FALSE(versions.prepare(1, 1));
  EXPECT_FALSE(versions.hasTable());
  EXPECT_FALSE(versions.readVersion());
  EXPECT_FALSE(versions.createTable());
  EXPECT_FALSE(versions.dropTable());
  EXPECT_FALSE(versions.insertVersion(1, 1));
}

}  // namespace
