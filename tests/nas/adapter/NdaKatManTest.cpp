// The key catalogues of the imported municipality, compared with the client's
// reading of the same tables.
#include <gtest/gtest.h>

#include <set>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/NdaKatMan.h"

namespace {

using adaptertest::AdapterTest;
using writertest::Db;

// The fixture: manager() opens the adapter and returns a reference to the catalogue manager
// reached through it, so the reference is only good while the adapter lives. A failed init() marks
// the test as failed but still returns the manager.
class NdaKatManTest : public AdapterTest {
 protected:
  NAS::NdaKatMan& manager() {
    openAdapter();
    NAS::NdaKatMan& katalog = *adapter->getKatMan();
    EXPECT_TRUE(katalog.init());
    return katalog;
  }
};

// Runs every TEST_P below once on SQLite and once on PostgreSQL, with the same expectations for
// both.
INSTANTIATE_TEST_SUITE_P(Dialects, NdaKatManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(NdaKatManTest, TextsAndKeysOfTheCatalogues) {
  NAS::NdaKatMan& katalog = manager();
  struct Case {
    const char* table;
    const wchar_t* key;
    const wchar_t* text;
  };
  // Each pair is looked up in both directions: 05382072 gives Musterstadt, and Musterstadt gives
  // 05382072. A pair added here therefore needs a text that belongs to one key only.
  const Case cases[] = {
      {"ax73005_gemeinde", L"05382072", L"Musterstadt"},
      {"ax73013_lag_bez_kat", L"0538207200001", L"Hauptstraße"},
      {"ax73013_lag_bez_kat", L"0538207200007", L"Mühlenweg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(katalog.getText(c.table, c.key).GetWideText(), c.text);
    EXPECT_EQ(katalog.getKey(c.table, c.text).GetWideText(), c.key);
  }
  EXPECT_TRUE(katalog.getText("ax73005_gemeinde", L"99999999").IsEmpty());
  EXPECT_TRUE(katalog.getKey("ax73005_gemeinde", L"Nirgendwo").IsEmpty());
}

TEST_P(NdaKatManTest, UnknownTablesGiveNothing) {
  NAS::NdaKatMan& katalog = manager();
  // The last name would run a second statement if it were pasted into the SQL. The count at the
  // end shows that the table still stands with its single row.
  const char* tables[] = {"", "   ", "no_such_table", "ax73005_gemeinde; DROP TABLE ax73005_gemeinde"};
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    EXPECT_TRUE(katalog.getText(table, L"05382072").IsEmpty());
    EXPECT_TRUE(katalog.getKey(table, L"Musterstadt").IsEmpty());
    EXPECT_EQ(katalog.getTexts(table).GetCount(), 0);
  }
  EXPECT_EQ(query("SELECT count(*) FROM ax73005_gemeinde;"), "1\n");
}

// A key or designation is a value of the statement, never part of its text.
TEST_P(NdaKatManTest, QuotesInKeysStayValues) {
  NAS::NdaKatMan& katalog = manager();
  const wchar_t* keys[] = {L"x' OR '1'='1", L"$$ OR 1=1 --", L"%s'%", L"05382072' --"};
  for (const wchar_t* key : keys) {
    SCOPED_TRACE(qorString(key).GetNarrow());
    EXPECT_TRUE(katalog.getText("ax73005_gemeinde", key).IsEmpty());
    EXPECT_TRUE(katalog.getKey("ax73005_gemeinde", key).IsEmpty());
  }
}

TEST_P(NdaKatManTest, EachTextOnce) {
  NAS::NdaKatMan& katalog = manager();
  const qorArray<qorString> texts = katalog.getTexts("ax73007_gemarkung");
  std::set<std::wstring> seen;
  // insert().second is false for a text already in the set, so a repeated text fails here, while
  // the count below shows that none is missing.
  for (int i = 0; i < texts.GetCount(); ++i) EXPECT_TRUE(seen.insert(texts[i].GetWideText()).second);
  EXPECT_EQ(std::to_string(texts.GetCount()) + "\n",
            query("SELECT count(DISTINCT trim(bez_bezeichnung)) FROM ax73007_gemarkung;"));
}

}  // namespace
