// Shared opens: sharing and close codes, the sticky changed flag, close versus
// cancel, opens through the document's transaction, upgrade and downgrade, and
// the list's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DataModelFixture.h"
#include "platform/acad/LongTransactions.h"
#include "platform/acad/Transactions.h"
#include "platform/win/Sound.h"

namespace {

using namespace acad;
using qortest::DataModel;

using SharedOpen = DataModel;

// The cast gives null for any other class, and the callers use the result at once, so pass only
// records that hold a line.
AcDbLine* lineOf(TAcadOpenObj* record) { return AcDbLine::cast(record->Object); }

TEST_F(SharedOpen, OpensShareOneRecordAndOnlyTheLastCloseCloses) {
  // Two holders in every order of opening modes; the first close releases a
  // share (4), the second closes the object (1). Changes made through the
  // shared record are kept when either holder said changed.
  struct Case {
    // The modes and changed flags are listed in the order the two holders open and close. The flag
    // kept says whether the moved end point must survive both closes, and it is true as soon as
    // one of the two flags is.
    OpenMode first, second;
    bool firstChanged, secondChanged;
    bool kept;
  };
  const Case cases[] = {
      {kForRead, kForRead, false, false, false},  {kForRead, kForWrite, false, false, false},
      {kForWrite, kForRead, false, false, false}, {kForWrite, kForWrite, false, false, false},
      {kForWrite, kForRead, true, false, true},   {kForRead, kForWrite, false, true, true},
      {kForWrite, kForWrite, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << c.second << c.firstChanged << c.secondChanged);
    // Read afresh for each case, because the kept cases move the line for good: the end is 1 for
    // the first five cases, 2 for the sixth and 3 for the seventh. It has to be read before the
    // opens, since lineEnd opens the line for read itself and a write open would refuse that.
    const double before = lineEnd(line);
    TAcadOpenObj* a = _OpenAcDbObject(db, line, c.first, L"a");
    TAcadOpenObj* b = _OpenAcDbObject(db, line, c.second, L"b");
    ASSERT_TRUE(a && b);
    // Both holders get the same pointer, so whatever one does to the object the other sees, and
    // only RefCount tells that there are two of them.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount, 2);
    const bool writable = c.first == kForWrite || c.second == kForWrite;
    EXPECT_EQ(a->Object->isWriteEnabled(), writable) << "a read open keeps a write open as it is";
    // Written through the first holder's pointer even where only the second asked for write: in
    // the read-then-write case the second open has made the shared object writable for both.
    if (writable) lineOf(a)->setEndPoint({before + 1, 0, 0});
    // The close takes the address of the holder's pointer and sets it to null. The second holder's
    // own pointer is untouched and still names the live record.
    EXPECT_EQ(_CloseAcDbObject(&a, c.firstChanged, L"a"), kCloseShared);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(_CloseAcDbObject(&b, c.secondChanged, L"b"), kCloseClosed);
    EXPECT_EQ(b, nullptr);
    // Checked ahead of the next line, where lineEnd opens the line directly and would fail if the
    // list still held it for write.
    EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
    EXPECT_EQ(lineEnd(line), writable && c.kept ? before + 1 : before) << "unchanged closes cancel";
  }
  EXPECT_EQ(printed(), L"");
}

// A null pointer behind a valid address and a null address are both accepted and answered with a
// code of their own, so a caller may close a record it never got.
TEST_F(SharedOpen, NothingToClose) {
  TAcadOpenObj* none = nullptr;
  EXPECT_EQ(_CloseAcDbObject(&none, true, L"test"), kCloseNothing);
  EXPECT_EQ(_CloseAcDbObject(nullptr, true, L"test"), kCloseNothing);
}

TEST_F(SharedOpen, FailedOpenReportsIdCallerAndStatus) {
  // The line is erased through a direct open that bypasses the list, so that the open under test
  // meets an object that is already gone.
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, line, kForWrite), eOk);
  object->erase();
  object->close();
  EXPECT_EQ(_OpenAcDbObject(db, line, kForRead, L"caller"), nullptr);
  // A refused open must leave no record behind, or a later open of the same id would find and
  // share it.
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
  // The message carries the id as a decimal number, then the caller's text and the status name,
  // each in parentheses.
  EXPECT_EQ(printed(), L"\n qor: " + std::to_wstring(static_cast<uint64_t>(line.asOldId())) +
                           L" unable to open (caller) (eWasErased)");
}

TEST_F(SharedOpen, ChangedFlagStartsFromTheObjectAndSticks) {
  TAcadOpenObj* a = _OpenAcDbObject(db, line, kForWrite, L"a");
  // Opening for write is no change by itself, so a fresh record starts with false.
  EXPECT_FALSE(a->Changed);
  TAcadOpenObj* b = _OpenAcDbObject(db, line, kForWrite, L"b");
  lineOf(a)->setEndPoint({7, 0, 0});
  // The first holder says changed and leaves. The flag lives in the shared record, so b reads true
  // although its own holder has said nothing yet.
  EXPECT_EQ(_CloseAcDbObject(&a, true, L"a"), kCloseShared);
  EXPECT_TRUE(b->Changed);
  // The last close says unchanged, yet the end point 7 stays: a false at the close can't take back
  // a true from an earlier one. Without this the last holder could cancel another holder's work.
  EXPECT_EQ(_CloseAcDbObject(&b, false, L"b"), kCloseClosed);
  EXPECT_EQ(lineEnd(line), 7);
}

TEST_F(SharedOpen, ErasedObjectClosesWithChanged) {
  TAcadOpenObj* record = _OpenAcDbObject(db, line, kForWrite, L"test");
  ASSERT_EQ(record->Object->erase(), eOk);
  // Closing with true is what makes the erasure final; an unchanged close would cancel the write
  // open and the erasure with it.
  EXPECT_EQ(_CloseAcDbObject(&record, true, L"test"), kCloseClosed);
  EXPECT_TRUE(line.isErased());
  EXPECT_EQ(printed(), L"");
}

TEST_F(SharedOpen, OpensThroughTheDocumentsTransaction) {
  AcTransactionManager* transactions = document->transactionManager();
  const AcDbObjectId direct = addLine(db->layerZero());
  // Opened before the transaction starts, so its record is a direct open. The order of this line
  // and the next is what the reuse check below rests on.
  TAcadOpenObj* before = _OpenAcDbObject(db, direct, kForRead, L"before");
  transactions->startTransaction();

  TAcadOpenObj* taken = _OpenAcDbObject(db, line, kForWrite, L"taken");
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->OpenedByTransaction);
  TAcadOpenObj* again = _OpenAcDbObject(db, direct, kForRead, L"again");
  EXPECT_EQ(again, before) << "a record from before the transaction is reused as it is";
  EXPECT_FALSE(again->OpenedByTransaction);
  // This open happens while the transaction runs, but with no database given there is no document
  // to take the transaction from, so it ends as an ordinary open.
  TAcadOpenObj* outside = _OpenAcDbObject(nullptr, addLine(db->layerZero()), kForRead, L"outside");
  ASSERT_NE(outside, nullptr);
  EXPECT_FALSE(outside->OpenedByTransaction) << "without a database the object is opened directly";

  AcDbObjectIdArray ids = _ObjectCacheGetTransactionEntityIds(document);
  // Three entities are held at this point, but only the one taken through the transaction is
  // listed; direct and outside are left out.
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], line);
  // Three records for four opens, as before and again share one. The record opened without a
  // database still counts for db, since its object lives there.
  EXPECT_EQ(_GetObjectCache()->CountObjects(db), 3);

  lineOf(taken)->setEndPoint({5, 0, 0});
  // The fourth close code: the holder is done and its pointer is null, but the object itself is
  // left to the transaction, which saves it when it ends.
  EXPECT_EQ(_CloseAcDbObject(&taken, true, L"taken"), kCloseTransaction);
  EXPECT_EQ(taken, nullptr);
  EXPECT_TRUE(line.isValid());
  // The pair on the direct line closes as shared and then closed, just as it would with no
  // transaction running.
  EXPECT_EQ(_CloseAcDbObject(&again, false, L"again"), kCloseShared);
  EXPECT_EQ(_CloseAcDbObject(&before, false, L"before"), kCloseClosed);
  EXPECT_EQ(_CloseAcDbObject(&outside, false, L"outside"), kCloseClosed);
  EXPECT_EQ(transactions->endTransaction(), eOk);
  EXPECT_EQ(lineEnd(line), 5) << "the transaction saved the object";
}

TEST_F(SharedOpen, EndedTransactionsRecordsAreForgotten) {
  AcTransactionManager* transactions = document->transactionManager();
  transactions->startTransaction();
  TAcadOpenObj* taken = _OpenAcDbObject(db, line, kForRead, L"taken");
  const AcDbObjectId named = db->namedObjectsDictionaryId();
  TAcadOpenObj* dictionary = _OpenAcDbObject(db, named, kForRead, L"named");
  ASSERT_TRUE(taken && dictionary);
  // Gathered while the transaction is still running, because the ids are needed after its end,
  // when the list is to forget these records. The dictionary was taken the same way but is no
  // entity, so one id comes back.
  const AcDbObjectIdArray ids = _ObjectCacheGetTransactionEntityIds(document);
  EXPECT_EQ(ids.length(), 1) << "entities only";
  EXPECT_EQ(transactions->endTransaction(), eOk);
  // Neither record is closed by its holder here. The transaction has already closed the objects,
  // so the list must drop the records without closing anything; the count of 0 shows that none is
  // left pointing at an object it no longer holds open.
  _ObjectCacheEndLongTransaction(document, ids);
  _ObjectCacheForgetTransactionObjects(document);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
  EXPECT_EQ(_ObjectCacheCountObjects(db), 0);
}

TEST_F(SharedOpen, EndLongTransactionTakesIdsOutOfTheWorkSet) {
  AcDbObjectId blockTable = db->blockTableId(), modelSpace;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, blockTable, kForRead), eOk);
  blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
  blocks->close();
  AcDbObjectId transactionId;
  // Only line is checked out and so belongs to the work set. The second line, added afterwards,
  // stands for an id the work set doesn't know.
  ASSERT_EQ(acapLongTransactionManagerPtr()->checkOut(transactionId, {line}, modelSpace), eOk);
  const AcDbObjectId other = addLine(db->layerZero());
  AcDbObjectIdArray ids;
  ids.append(line).append(other);
  // Both ids go in together, so the unknown one must neither stop the removal of the other nor
  // raise an alert.
  _GetObjectCache()->EndLongTransaction(db, ids);
  AcDbLongTransaction* transaction = nullptr;
  ASSERT_EQ(acdbOpenObject(transaction, transactionId, kForRead), eOk);
  EXPECT_FALSE(transaction->workSetHas(line));
  transaction->close();
  EXPECT_TRUE(AlertBox::shown().empty()) << "an id outside the work set is no failure";
  // Taking the line out of the work set doesn't end the long transaction itself, so the test ends
  // it here.
  acapLongTransactionManagerPtr()->abortLongTransaction(transactionId);
}

TEST_F(SharedOpen, UpgradeAndDowngrade) {
  TAcadOpenObj* record = _OpenAcDbObject(db, line, kForWrite, L"test");
  // Asking for a state the object is already in counts as success, for both directions. The first
  // downgrade really changes the mode, the second finds nothing to do.
  EXPECT_TRUE(_UpgradeOpen(record->Object, L"test")) << "already open for write (83)";
  EXPECT_TRUE(_DowngradeOpen(record->Object, L"test"));
  EXPECT_TRUE(_DowngradeOpen(record->Object, L"test")) << "already open for read (100)";
  // Null gives false but no message: the empty transcript at the end covers these two calls as
  // well.
  EXPECT_FALSE(_UpgradeOpen(nullptr, L"test"));
  EXPECT_FALSE(_DowngradeOpen(nullptr, L"test"));
  _CloseAcDbObject(&record, false, L"test");
  // A line on the stack that was never added to a database has no open state to change, so both
  // calls answer true.
  AcDbLine loose({0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(_UpgradeOpen(&loose, L"test")) << "an object in no database needs nothing";
  EXPECT_TRUE(_DowngradeOpen(&loose, L"test"));
  EXPECT_EQ(printed(), L"");
}

TEST_F(SharedOpen, RefusedUpgradeNamesCallerClassAndStatus) {
  AcDbObject* other = nullptr;
  // A second reader, opened past the list so that it doesn't share the record. An upgrade needs
  // the object to have a single reader, which this open prevents.
  ASSERT_EQ(acdbOpenAcDbObject(other, db->namedObjectsDictionaryId(), kForRead), eOk);
  TAcadOpenObj* record = _OpenAcDbObject(db, db->namedObjectsDictionaryId(), kForRead, L"test");
  EXPECT_FALSE(_UpgradeOpen(record->Object, L"caller"));
  EXPECT_EQ(printed(), L"\n qor: caller: unable to open <AcDbDictionary> for write (eHadMultipleReaders)");
  _CloseAcDbObject(&record, false, L"test");
  // The direct open isn't known to the list, so closing the record leaves it standing and it has
  // to be closed separately.
  other->close();
}

TEST_F(SharedOpen, LockedLayerRefusesTheUpgradeAndTheWriteShare) {
  const AcDbObjectId locked = addLine(db->layerZero());
  const AcDbObjectId layer = addLockedLayer();
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, locked, kForWrite), eOk);
  // The entity moves to the locked layer while it is open for write and is closed again, so the
  // list's open below starts with no other holder.
  entity->setLayer(layer);
  entity->close();

  TAcadOpenObj* reader = _OpenAcDbObject(db, locked, kForRead, L"reader");
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(_UpgradeOpen(reader->Object, L"caller"));
  // The refusal by a locked layer has its own wording, with the entity's type name and, in
  // parentheses, the layer's name, which the fixture sets to "gesperrt".
  EXPECT_EQ(printed(), L"\n qor: LINE: auf gesperrtem Layer (gesperrt)");
  // A writer must not get a record it cannot write through.
  EXPECT_EQ(_OpenAcDbObject(db, locked, kForWrite, L"writer"), nullptr);
  // The refused writer must not be counted. Were RefCount 2, the reader's close would answer
  // shared and the object would stay open with no holder left to close it.
  EXPECT_EQ(reader->RefCount, 1);
  EXPECT_FALSE(reader->Object->isWriteEnabled());
  EXPECT_EQ(_CloseAcDbObject(&reader, false, L"reader"), kCloseClosed);
}

TEST_F(SharedOpen, CloseAllAndCacheFreeCloseEveryHeldObject) {
  // Both ways of closing everything run on the same line. The first round has to cancel its change
  // and release the line, or the second could not start.
  for (const bool viaFree : {false, true}) {
    SCOPED_TRACE(viaFree);
    TAcadOpenObj* a = _OpenAcDbObject(db, line, kForWrite, L"a");
    // The second share raises RefCount to 2, so closing everything has to close the object
    // whatever the count says.
    _OpenAcDbObject(db, line, kForRead, L"b");
    lineOf(a)->setEndPoint({9, 0, 0});
    _OpenAcDbObject(db, db->namedObjectsDictionaryId(), kForRead, L"c");
    if (viaFree) {
      _ObjectCacheFree();
      EXPECT_EQ(_GetObjectCache(), nullptr);
      // A new list is needed for the count check below and for the next calls, as freeing leaves
      // none.
      _ObjectCacheCreate();
    } else {
      _GetObjectCache()->CloseAll(false, L"all");
    }
    EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
    AcDbObject* object = nullptr;
    // A write open is refused while anyone else holds the object, so its success shows that no
    // open was left behind.
    EXPECT_EQ(acdbOpenAcDbObject(object, line, kForWrite), eOk) << "nothing stays open";
    if (object) object->close();
    EXPECT_NE(lineEnd(line), 9) << "closed unchanged: cancelled";
  }
}

TEST_F(SharedOpen, DropAndClearForgetWithoutClosing) {
  TAcadOpenObj* record = _OpenAcDbObject(db, line, kForRead, L"test");
  TAcadOpenObjList* list = _GetObjectCache();
  EXPECT_EQ(list->Find(line), record);
  // Drop takes the record out of the list and sets the caller's pointer to null, but the object
  // stays open for read.
  EXPECT_TRUE(list->Drop(&record));
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(list->Find(line), nullptr);
  // The pointer is null by now, so there is nothing to drop and the answer is false.
  EXPECT_FALSE(list->Drop(&record));
  AcDbObject* object = nullptr;
  // Opened for read, since the dropped read open is still in force and would refuse a write open.
  // The object then has two readers, hence the two closes.
  ASSERT_EQ(acdbOpenAcDbObject(object, line, kForRead), eOk);
  object->close();
  object->close();  // the dropped open
}

TEST_F(SharedOpen, CollectObjects) {
  _OpenAcDbObject(db, line, kForRead, L"test");
  _OpenAcDbObject(db, db->namedObjectsDictionaryId(), kForRead, L"test");
  AcDbDatabase other;
  _OpenAcDbObject(&other, other.namedObjectsDictionaryId(), kForRead, L"test");
  struct Case {
    AcDbDatabase* database;
    int count;
  };
  // A database limits the walk to its own objects; null means the objects of both, 2 + 1 = 3.
  for (const Case& c : {Case{db, 2}, Case{&other, 1}, Case{nullptr, 3}}) {
    int calls = 0, found = 0;
    _ObjectCacheCollectObjects(c.database, [&](const AcArray<AcDbObject*>& objects) {
      ++calls;
      found = objects.length();
    });
    // The callback gets all objects in a single array, not one call for each.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(found, c.count);
  }
  EXPECT_EQ(_ObjectCacheCountObjects(&other), 1);
  // Needed before the end of the test: other is a local database and is destroyed when this scope
  // ends, ahead of TearDown, so its records must be closed while it still exists.
  _GetObjectCache()->CloseAll(false, L"test");
}

TEST_F(SharedOpen, ManyRecordsStayFoundThroughClosesInAnyOrderAndWalksGoByAscendingId) {
  // Enough records to grow the list several times; closes in shuffled order
  // move the records left behind, which must still be found. Each stride
  // over the ids spreads them differently, so that some share where their
  // search starts. The walks report in ascending id order whatever order the
  // ids were opened in.
  constexpr int kLines = 3000;
  std::vector<AcDbObjectId> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(addLine(db->layerZero()));
  for (const int stride : {1, 2, 3, 7}) {
    SCOPED_TRACE(stride);
    // A new list each time: one that grew for the last stride would hold
    // these ids too loosely to share a start.
    _ObjectCacheFree();
    _ObjectCacheCreate();
    TAcadOpenObjList* list = _GetObjectCache();
    std::vector<AcDbObjectId> ids;
    // The strides leave 3000, 1500, 1000 and 429 ids, the last from indexes 0, 7 and so on up to
    // 2996.
    for (int i = 0; i < kLines; i += stride) ids.push_back(lines[i]);
    const int count = static_cast<int>(ids.size());
    std::vector<TAcadOpenObj*> records(count);
    // Opened from the last id to the first, so that ascending order in the walk can't simply be
    // the order of opening.
    for (int i = count - 1; i >= 0; --i) records[i] = _OpenAcDbObject(db, ids[i], kForRead, L"test");
    ASSERT_EQ(list->GetCount(), count);
    for (int i = 0; i < count; ++i) {
      ASSERT_NE(records[i], nullptr);
      ASSERT_EQ(list->Find(ids[i]), records[i]);
    }
    std::vector<AcDbObjectId> collected;
    _ObjectCacheCollectObjects(db, [&](const AcArray<AcDbObject*>& objects) {
      for (int i = 0; i < objects.length(); ++i) collected.push_back(objects[i]->objectId());
    });
    std::vector<AcDbObjectId> ascending = ids;
    std::sort(ascending.begin(), ascending.end(),
              [](AcDbObjectId a, AcDbObjectId b) { return a.asOldId() < b.asOldId(); });
    EXPECT_EQ(collected, ascending);

    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i;
    // A fixed seed repeats the same order of closes on each run, so a failure can be reproduced.
    std::shuffle(order.begin(), order.end(), std::mt19937(43));
    std::vector<bool> open(count, true);
    for (const int closing : order) {
      // A copy is closed, because the close sets the pointer it is given to null and records is
      // still compared below.
      TAcadOpenObj* record = records[closing];
      ASSERT_EQ(_CloseAcDbObject(&record, false, L"test"), kCloseClosed);
      open[closing] = false;
      // After each close every id is looked up again: the open ones must give their own record and
      // the closed ones null. With stride 1 that is 3000 times 3000 lookups, and the assertion
      // stops at the first miss.
      for (int i = 0; i < count; ++i) ASSERT_EQ(list->Find(ids[i]), open[i] ? records[i] : nullptr) << i;
    }
    EXPECT_EQ(list->GetCount(), 0);
  }

  // Entities taken through a transaction, in ascending id order whatever the
  // order they were opened in.
  AcTransactionManager* transactions = document->transactionManager();
  transactions->startTransaction();
  for (int i = 0; i < 10; ++i) _OpenAcDbObject(db, lines[i * 7], kForRead, L"taken");
  const AcDbObjectIdArray taken = _ObjectCacheGetTransactionEntityIds(document);
  // Asserted first, since an empty array would pass the loop below without a single comparison.
  // The strict comparison there also rules out an id listed twice.
  ASSERT_EQ(taken.length(), 10);
  for (int i = 1; i < taken.length(); ++i) EXPECT_LT(taken[i - 1].asOldId(), taken[i].asOldId());
  // The records leave the list while the transaction is still running, and its end must succeed
  // all the same.
  _GetObjectCache()->CloseAll(false, L"test");
  EXPECT_EQ(transactions->endTransaction(), eOk);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
  EXPECT_EQ(printed(), L"");
}

TEST_F(SharedOpen, WithoutListNothingOpens) {
  // With no list, opening gives null without a message and the queries answer with zero and an
  // empty array. TearDown frees once more, so freeing nothing has to be harmless.
  _ObjectCacheFree();
  EXPECT_EQ(_OpenAcDbObject(db, line, kForRead, L"test"), nullptr);
  EXPECT_EQ(_ObjectCacheCountObjects(db), 0);
  EXPECT_TRUE(_ObjectCacheGetTransactionEntityIds(document).isEmpty());
  EXPECT_EQ(printed(), L"");
  _ObjectCacheFree();  // nothing to free
}

}  // namespace

namespace {

using qortest::DataModel;

using ObjectModuleBehaviour = DataModel;

TEST_F(ObjectModuleBehaviour, MessagesGoToAMessageBoxWithoutSound) {
  // The switch is global and outlives the call; the fixture's TearDown sets it back to false so
  // that other tests get their messages on the command line.
  _UseObjectModuleBehaviour(true);
  win::Recorder::clear();
  EXPECT_EQ(_OpenAcDbObject(db, acad::AcDbObjectId::kNull, acad::kForRead, L"caller"), nullptr);
  EXPECT_EQ(printed(), L"") << "nothing on the command line";
  ASSERT_EQ(win::Recorder::events().size(), 1u) << "one box, no sound";
  EXPECT_EQ(win::Recorder::events()[0].kind, win::Recorded::kMessageBox);
  // The null id is shown as 0. The text is built as for the command line, leading line break
  // included; only the place where it is shown differs.
  EXPECT_EQ(win::Recorder::events()[0].text, L"\n qor: 0 unable to open (caller) (eNullObjectId)");
  EXPECT_EQ(win::Recorder::events()[0].flags, static_cast<unsigned>(win::MB_OK));
}

}  // namespace
