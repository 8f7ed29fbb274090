// The props fixture imported once per program into an SQLite file or a
// PostgreSQL + PostGIS database and prepared by the adapter, as the adapter's
// tests import theirs; each test opens an adapter and a property-table set on
// it, or on a copy when it changes the database.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/props/NasProp.h"
#include "support/TempFolder.h"

namespace propstest {

using writertest::Db;
using adaptertest::utf8;
using adaptertest::sortedLines;

inline const std::string propsFile = QOR_TEST_DATA_DIR "/nas/props.xml";
// The objects of the fixture.
inline const wchar_t* const kParcel = L"DENW110000000001";
inline const wchar_t* const kR1 = L"DENW410000000001";
inline const wchar_t* const kR2 = L"DENW410000000002";
inline const wchar_t* const kP2 = L"DENW110000000002";
inline const wchar_t* const kP3 = L"DENW110000000003";
inline const wchar_t* const kP4 = L"DENW110000000004";
inline const wchar_t* const kS1 = L"DENW220000000001";
inline const wchar_t* const kS2 = L"DENW220000000002";
inline const wchar_t* const kB2 = L"DENW210000000002";
inline const wchar_t* const kB3 = L"DENW210000000003";
inline const wchar_t* const kB4 = L"DENW210000000004";
inline const wchar_t* const kB5 = L"DENW210000000005";
inline const wchar_t* const kN1 = L"DENW250000000001";
inline const wchar_t* const kN2 = L"DENW250000000002";
inline const wchar_t* const kN3 = L"DENW250000000003";
inline const wchar_t* const kN4 = L"DENW250000000004";
inline const wchar_t* const kPer1 = L"DENW230000000001";
inline const wchar_t* const kPer2 = L"DENW230000000002";
inline const wchar_t* const kA1 = L"DENW240000000001";
inline const wchar_t* const kA2 = L"DENW240000000002";
inline const wchar_t* const kL1 = L"DENW120000000001";
inline const wchar_t* const kL3 = L"DENW120000000003";
inline const wchar_t* const kL9 = L"DENW120000000009";
inline const wchar_t* const kL10 = L"DENW120000000010";
inline const wchar_t* const kG1 = L"DENW310000000001";
inline const wchar_t* const kG2 = L"DENW310000000002";
inline const wchar_t* const kF1 = L"DENW430000000001";
inline const wchar_t* const kL0 = L"DENW120000000020";
inline const wchar_t* const kPn1 = L"DENW130000000001";
inline const wchar_t* const kE1 = L"DENW070000000002";
inline const wchar_t* const kE2 = L"DENW070000000003";
inline const wchar_t* const kGp1 = L"DENW140000000001";
inline const wchar_t* const kGp2 = L"DENW140000000002";
inline const wchar_t* const kSp1 = L"DENW020000000001";
inline const wchar_t* const kBg1 = L"DENW060000000001";
inline const wchar_t* const kPo1 = L"DENW150000000001";
inline const wchar_t* const kPo2 = L"DENW150000000002";
inline const wchar_t* const kPo3 = L"DENW150000000003";
inline const wchar_t* const kPo4 = L"DENW150000000004";
inline const wchar_t* const kPo5 = L"DENW150000000005";
// An id that tries to end the statement it is put into.
inline const wchar_t* const kHostile = L"x'; DROP TABLE ax21001_person; --";

class PropsTest : public adaptertest::AdapterTest {
 protected:
  // The NAS file the database is imported from.
  virtual std::string nasFile() const { return propsFile; }

  // Imported and prepared as the controller prepares after an import: lookup index, extents.
  adaptertest::ImportedDatabase& source() override {
    static std::set<std::pair<bool, std::string>> prepared;
    const std::string file = nasFile();
    adaptertest::ImportedDatabase& d =
        adaptertest::imported(GetParam(), file, std::filesystem::path(file).stem().string() + "_qorALKIS.sqlite");
    if (d.imported && prepared.insert({postgres(), file}).second) {
      std::unique_ptr<NAS::ConnectionIF> preparing;
      if (postgres())
        preparing = d.postgres.connect(d.postgres.name);
      else
        preparing = std::make_unique<NAS::ConnectionSQLite>(true, qorString(win::WideFromUtf8(d.sqliteFile).c_str()));
      NAS::NasDbAdapt adapter;
      d.imported = adapter.open(preparing.get(), postgres() ? NAS::NasDbAdapt::PostgreSQL : NAS::NasDbAdapt::SQLite) &&
                   adapter.init() && adapter.prepare(nullptr, nullptr, 0, true, true);
      // The files' standard system, which the controller's import takes from their header.
      adapter.getCrsMan()->setDatabaseCrs(L"ETRS89_UTM32");
    }
    return d;
  }

  void TearDown() override {
    set.reset();
    AdapterTest::TearDown();
  }

  // The set over an adapter of the database (or its copy), as the controller makes it.
  TNasProp& openSet(bool copy = false) {
    if (!connection) connect(copy);
    set.reset();
    adapter = std::make_unique<NAS::NasDbAdapt>();
    EXPECT_TRUE(adapter->open(connection.get(), postgres() ? NAS::NasDbAdapt::PostgreSQL : NAS::NasDbAdapt::SQLite));
    EXPECT_TRUE(adapter->init());
    set = std::make_unique<TNasProp>(nullptr, adapter.get());
    return *set;
  }

  // The fixture's value catalogues in the cadastral module's program folder
  // of a configuration folder of the test's own.
  void useCatalogues() {
    catalogues = std::make_unique<qortest::TempRegistry>();
    qorRegSettings user;
    user.OpenPath(_GetRegistryAppKey(), true);
    user.SetString(L"sConfigPath", win::WideFromUtf8(config.path()).c_str());
    const std::filesystem::path binDir(win::Utf8FromWide(_GetModulBinDir(NAS::NdaDictMan::kModul).GetWide()));
    std::filesystem::create_directories(binDir);
    for (const auto& entry : std::filesystem::directory_iterator(QOR_TEST_DATA_DIR "/nas/props_acl"))
      std::filesystem::copy_file(entry.path(), binDir / entry.path().filename());
    // The names of the land-use types as the module ships them.
    std::filesystem::copy_file(QOR_SOURCE_DIR "/install/Mod23/bin/ax99999_tatnutzart_tnb.acl",
                               binDir / "ax99999_tatnutzart_tnb.acl");
  }

  // The cell as the table set shows it, and its raw text.
  std::string cell(const wchar_t* table, const wchar_t* key, const wchar_t* column) {
    return utf8(set->getTableRecData(table, key, column, 1, -1, -1));
  }
  std::string raw(const wchar_t* table, const wchar_t* key, const wchar_t* column) {
    TNasPropTemplate* found = set->table(table);
    return found ? utf8(found->getValue(column, key)) : "<no table>";
  }
  std::vector<std::string> refs(const wchar_t* from, const wchar_t* key, const wchar_t* to) {
    std::vector<std::string> keys;
    const qorArray<qorString> list = set->getTableRefList(from, key, to);
    for (int i = 0; i < list.GetCount(); ++i) keys.push_back(utf8(list[i]));
    return keys;
  }

  std::unique_ptr<qortest::TempRegistry> catalogues;
  qortest::TempFolder config;
  std::unique_ptr<TNasProp> set;
};

// The worked value of one cell: the text the table set shows.
struct CellCase {
  const wchar_t* table;
  const wchar_t* key;
  const wchar_t* column;
  std::string shown;
};

}  // namespace propstest
