// The preparation after an update file looks at the file's objects alone:
// the lookup table, the extents and the systems' counts come out as a whole
// preparation of the same data gives them. Read back by sqlite3.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "NasImportFixture.h"
#include "platform/win/CodePage.h"

namespace {

using nastest::NasImport;

const std::string samples = QOR_SOURCE_DIR "/install/samples/";

class NasImportUpdate : public NasImport {
 protected:
  int importUpdate(const std::string& path) {
    clearMessages();
    answer({win::IDYES, win::IDNO});  // started on its size; the stock kept
    return import(path);
  }
  // What the lookup manager's preparation writes: the lookup table, every
  // table's extents and the systems' records.
  std::string prepared() {
    std::string all = sql("SELECT gmlid || '=' || tbl_name FROM _nda_lookup ORDER BY 1");
    std::istringstream tables(sql("SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS "
                                  "(SELECT 1 FROM pragma_table_info(m.name) WHERE name = '_east_min') ORDER BY 1"));
    for (std::string table; std::getline(tables, table);)
      all += table + ":\n" + sql("SELECT gmlid, _east_min, _east_max, _north_min, _north_max FROM " + table +
                                 " ORDER BY 1, 2, 3, 4, 5");
    return all + sql("SELECT crs_name, std, nk, east_min, east_max, north_min, north_max, cnt FROM _crs ORDER BY 1");
  }
  // The lines of the lookup table's filling: one per table it reads.
  int lookupTraces() {
    const std::wstring text = printed();
    int count = 0;
    for (std::size_t at = text.find(L"  Lookup: "); at != std::wstring::npos; at = text.find(L"  Lookup: ", at + 1))
      ++count;
    return count;
  }
  // Another database file of the same stock; the controller forgets what
  // it knew of the first.
  void useDatabase(const std::string& name) {
    nas()->ReleaseDatabase();
    base = folder.file(name);
    sqlite = base + "_qorALKIS.sqlite";
    const std::wstring text = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(base);
    ASSERT_TRUE(nas()->ApplyParams(text.c_str(), true, false));
  }
};

// The base file, then an update that replaces a parcel with another geometry
// and then one that deletes a building, a parcel and a land-use area: after
// each the rows are those the whole preparation gives on a copy of the
// stock, the replaced parcel has its new extent and the deleted objects are
// gone from the lookup table.
TEST_F(NasImportUpdate, AnUpdateFilesPreparationGivesTheWholePreparationsRows) {
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(samples + "Musterstadt_BDA.xml"), 1) << win::Utf8FromWide(printed());
  const int tables = lookupTraces();
  ASSERT_GT(tables, 20);
  const std::string copy = folder.file("kopie") + "_qorALKIS.sqlite";
  std::filesystem::copy_file(sqlite, copy);
  const std::string parcel = "DENW110000000006";
  ASSERT_EQ(sql("SELECT _east_min, _east_max FROM ax11001_flurstueck WHERE gmlid = '" + parcel + "'"),
            "360240|360280\n");

  std::ifstream in(samples + "Musterstadt_NBA_1.xml", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "360240.000 5620000.000 360280.000 5620000.000 360280.000 5620040.000 360240.000 "
                           "5620040.000 360240.000 5620000.000";
  const std::string to = "360100.500 5620000.000 360280.000 5620000.000 360280.000 5620040.000 360100.500 "
                         "5620040.000 360100.500 5620000.000";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), to);
  const std::string moved = folder.file("verschoben.xml");
  std::ofstream(moved, std::ios::binary) << text;

  ASSERT_EQ(importUpdate(moved), 1) << win::Utf8FromWide(printed());
  EXPECT_LT(lookupTraces(), tables / 2) << "only the tables of the file's objects are read";
  EXPECT_EQ(sql("SELECT _east_min, _east_max FROM ax11001_flurstueck WHERE gmlid = '" + parcel + "'"),
            "360100|360280\n");
  const std::string afterFirst = prepared();

  const char* const deleted[] = {"DENW310000000010", "DENW110000000013", "DENW410000000013"};
  for (const char* id : deleted)
    ASSERT_EQ(sql(std::string("SELECT count(*) FROM _nda_lookup WHERE gmlid = '") + id + "'"), "1\n") << id;
  ASSERT_EQ(importUpdate(samples + "Musterstadt_NBA_2.xml"), 1) << win::Utf8FromWide(printed());
  EXPECT_LT(lookupTraces(), tables / 2);
  for (const char* id : deleted)
    EXPECT_EQ(sql(std::string("SELECT count(*) FROM _nda_lookup WHERE gmlid = '") + id + "'"), "0\n") << id;
  const std::string afterSecond = prepared();
  EXPECT_NE(afterSecond, afterFirst);

  // The same files on the copy, each prepared whole.
  useDatabase("kopie");
  for (const auto& [file, expected] : {std::pair{moved, afterFirst}, std::pair{samples + "Musterstadt_NBA_2.xml", afterSecond}}) {
    nas()->ReleaseDatabase();
    ASSERT_EQ(importUpdate(file), 1) << win::Utf8FromWide(printed());
    EXPECT_EQ(lookupTraces(), tables) << "the whole preparation reads every table";
    EXPECT_EQ(prepared(), expected) << file;
  }
}

// Another connection wrote to the file between two imports: the writer's
// objects are not every change, and the preparation is a whole one.
TEST_F(NasImportUpdate, AFileWrittenByAnotherConnectionIsPreparedWhole) {
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(samples + "Musterstadt_BDA.xml"), 1) << win::Utf8FromWide(printed());
  const int tables = lookupTraces();
  sql("UPDATE ax31001_gebaeude SET geom = (SELECT geom FROM ax11001_flurstueck LIMIT 1) "
      "WHERE gmlid = 'DENW310000000010'");
  ASSERT_EQ(importUpdate(samples + "Musterstadt_NBA_1.xml"), 1) << win::Utf8FromWide(printed());
  EXPECT_EQ(lookupTraces(), tables);
}

// A table of another source whose two rows share an id, the second without
// a geometry: the walk counts one row for the system, and both rows hold
// its extent. An update file that does not touch the table gives the counts
// the whole preparation gives.
TEST_F(NasImportUpdate, RowsSharingAnIdAreCountedAsTheWholePreparationCounts) {
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(samples + "Musterstadt_BDA.xml"), 1) << win::Utf8FromWide(printed());
  sql("CREATE TABLE aa_fremd (gmlid TEXT, geom BLOB, crs TEXT); INSERT INTO aa_fremd SELECT 'twice', geom, crs FROM "
      "ax11001_flurstueck LIMIT 1; INSERT INTO aa_fremd SELECT 'twice', NULL, crs FROM ax11001_flurstueck LIMIT 1;");
  // Another connection wrote: this one is prepared whole, the next from its objects.
  ASSERT_EQ(importUpdate(samples + "Musterstadt_NBA_1.xml"), 1) << win::Utf8FromWide(printed());
  ASSERT_EQ(sql("SELECT count(*) FROM aa_fremd WHERE _east_min IS NOT NULL"), "2\n");
  const std::string copy = folder.file("kopie") + "_qorALKIS.sqlite";
  std::filesystem::copy_file(sqlite, copy);
  ASSERT_EQ(importUpdate(samples + "Musterstadt_NBA_2.xml"), 1) << win::Utf8FromWide(printed());
  const std::string changed = prepared();
  useDatabase("kopie");
  ASSERT_EQ(importUpdate(samples + "Musterstadt_NBA_2.xml"), 1) << win::Utf8FromWide(printed());
  EXPECT_EQ(prepared(), changed);
}

}  // namespace
