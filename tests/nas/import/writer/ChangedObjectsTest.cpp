// The objects a writer's statements changed: kept per file until it commits,
// dropped with a file that is rolled back, and "everything" once the record
// would pass its cap or cannot follow what happened (a dropped stock).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WriterFixture.h"
#include "nas/import/writer/ChangedObjects.h"

namespace {

using namespace writertest;
using NAS::ChangedObjects;

TEST(ChangedObjects, KeysComeSortedOnceATableAndThePastTheCapMeansEverything) {
  ChangedObjects record(5);
  record.add(L"ax_b", L"B2");
  record.add(L"ax_a", L"A1");
  record.add(L"ax_b", L"B1");
  record.add(L"ax_b", L"B2");
  record.add(L"ax_a", L"");  // no object
  EXPECT_EQ(record.byTable(), (ChangedObjects::ByTable{{L"ax_a", {L"A1"}}, {L"ax_b", {L"B1", L"B2"}}}));

  // The sixth key passes the cap: nothing is held, everything is meant.
  record.add(L"ax_c", L"C\u00e41");
  EXPECT_FALSE(record.everything());
  record.add(L"ax_c", L"C2");
  EXPECT_TRUE(record.everything());
  EXPECT_EQ(record.size(), 0u);
  EXPECT_TRUE(record.byTable().empty());
  record.clear();
  EXPECT_TRUE(record.empty());

  // A committed file's keys joined past the cap, or a file that means everything.
  struct Case {
    int held, joined;
    bool joinedEverything, everything;
  };
  for (const Case& c : {Case{2, 2, false, false}, Case{3, 2, false, true}, Case{0, 0, true, true}}) {
    ChangedObjects into(4), file(4);
    for (int i = 0; i < c.held; ++i) into.add(L"ax_a", std::to_wstring(i));
    for (int i = 0; i < c.joined; ++i) file.add(L"ax_b", std::to_wstring(i));
    if (c.joinedEverything) file.setEverything();
    into.merge(std::move(file));
    EXPECT_EQ(into.everything(), c.everything) << c.held << " + " << c.joined;
    EXPECT_TRUE(file.empty());
    if (!c.everything) EXPECT_EQ(into.size(), std::size_t(c.held + c.joined));
  }
}

class WriterChanges : public WriterTest {
 protected:
  void record(const wchar_t* table, const wchar_t* key) {
    writer->resetRecord();
    writer->defineTable(table, keyAndName);
    text(L"gmlid", key);
    text(L"name", L"n");
  }
  void insert(const wchar_t* table, const wchar_t* key) {
    record(table, key);
    writer->insertDS();
  }
  void replace(const wchar_t* table, const wchar_t* key) {
    record(table, key);
    writer->replaceDS();
  }
  const Definitions keyAndName = definitions({{L"gmlid", L"varchar", L"true"}, {L"name", L"varchar"}});
};

// Every kind of statement names its object under the table's database name;
// a file's objects join when it commits, and a file rolled back leaves none;
// a file that drops the stock means everything, unless it is rolled back.
TEST_P(WriterChanges, CommittedFilesAloneLeaveTheirObjects) {
  ASSERT_TRUE(writer->beginFileTransaction());
  insert(L"AX_A", L"A1");
  insert(L"AX_A", L"A2");
  insert(L"AX_B", L"B1");
  writer->flushQueue();  // as the reading pass ends a file
  EXPECT_TRUE(writer->changedObjects().empty()) << "before the file commits";
  ASSERT_TRUE(writer->endFileTransaction(true));
  EXPECT_EQ(writer->changedObjects().byTable(), (ChangedObjects::ByTable{{L"ax_a", {L"A1", L"A2"}}, {L"ax_b", {L"B1"}}}));
  writer->clearChangedObjects();

  ASSERT_TRUE(writer->beginFileTransaction());
  replace(L"AX_A", L"A1");
  writer->updateDS(L"AX_B", L"name", L"varchar", L"B1", L"u");
  writer->deleteDS(L"AX_A", L"A2");
  writer->deleteDS(L"AX_A", L"A9");  // not there: no statement
  writer->flushQueue();
  ASSERT_TRUE(writer->endFileTransaction(true));
  EXPECT_EQ(writer->changedObjects().byTable(), (ChangedObjects::ByTable{{L"ax_a", {L"A1", L"A2"}}, {L"ax_b", {L"B1"}}}));
  writer->clearChangedObjects();

  ASSERT_TRUE(writer->beginFileTransaction());
  insert(L"AX_A", L"A3");
  writer->deleteDS(L"AX_B", L"B1");
  writer->flushQueue();
  writer->endFileTransaction(false);
  EXPECT_TRUE(writer->changedObjects().empty()) << "a rolled-back file leaves no keys";
  EXPECT_EQ(query("SELECT gmlid FROM ax_a ORDER BY 1;"), "A1\n");

  for (const bool commit : {false, true}) {
    writer->dropStockWithNextFile();
    ASSERT_TRUE(writer->beginFileTransaction());
    insert(L"AX_C", L"C1");
    writer->flushQueue();
    writer->endFileTransaction(commit);
    EXPECT_EQ(writer->changedObjects().everything(), commit) << "commit " << commit;
  }
  // Another connection: what is followed starts again.
  writer->setConnection(nullptr);
  EXPECT_TRUE(writer->changedObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(BothDialects, WriterChanges, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
