// The props fixture imported once per program into an SQLite file or a
// PostgreSQL + PostGIS database and prepared by the adapter, as the adapter's
// tests import theirs; each test opens an adapter and a property-table set on
// it, or on a copy when it changes the database.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nas/adapter/AdapterFixture.h"
#include "nas/props/NasProp.h"

namespace propstest {

using writertest::Db;
using adaptertest::utf8;

inline const std::string propsFile = QOR_TEST_DATA_DIR "/nas/props.xml";
// The objects of the fixture.
inline const wchar_t* const kParcel = L"DENW110000000001";
inline const wchar_t* const kR1 = L"DENW410000000001";
inline const wchar_t* const kR2 = L"DENW410000000002";

class PropsTest : public adaptertest::AdapterTest {
 protected:
  // Imported and prepared as the controller prepares after an import: lookup index, extents.
  adaptertest::ImportedDatabase& source() override {
    static bool prepared[2] = {false, false};
    adaptertest::ImportedDatabase& d = adaptertest::imported(GetParam(), propsFile, "props_qorALKIS.sqlite");
    bool& done = prepared[postgres()];
    if (d.imported && !done) {
      done = true;
      std::unique_ptr<NAS::ConnectionIF> preparing;
      if (postgres())
        preparing = d.postgres.connect(d.postgres.name);
      else
        preparing = std::make_unique<NAS::ConnectionSQLite>(true, qorString(win::WideFromUtf8(d.sqliteFile).c_str()));
      NAS::NasDbAdapt adapter;
      d.imported = adapter.open(preparing.get(), postgres() ? NAS::NasDbAdapt::PostgreSQL : NAS::NasDbAdapt::SQLite) &&
                   adapter.init() && adapter.prepare(nullptr, nullptr, 0, true, true);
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

  std::unique_ptr<TNasProp> set;
};

}  // namespace propstest
