// Transactions and long transactions: ending closes, aborting discards, nesting,
// new objects, the work set and the long-transaction events.
#include <gtest/gtest.h>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/LongTransactions.h"

namespace {

using namespace acad;

class Transactions : public ::testing::Test {
 protected:
  void SetUp() override {
    document = AcApDocManager::instance().newDocument();
    db = document->database();
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbOpenObject(blocks, db->blockTableId(), kForRead), eOk);
    blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    line = addLine(1);
  }
  void TearDown() override { AcApDocManager::instance().closeAll(); }

  AcDbObjectId addLine(double length) {
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
    auto* entity = new AcDbLine({0, 0, 0}, {length, 0, 0});
    AcDbObjectId id;
    model->appendAcDbEntity(id, entity);
    entity->close();
    model->close();
    return id;
  }
  double lengthOf(AcDbObjectId id) {
    AcDbLine* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
    const double length = entity->endPoint().x;
    entity->close();
    return length;
  }

  AcApDocument* document = nullptr;
  AcDbDatabase* db = nullptr;
  AcDbObjectId modelSpace, line;
};

TEST_F(Transactions, EndClosesWhatItOpenedAndAbortDiscards) {
  AcTransactionManager* manager = document->transactionManager();
  EXPECT_EQ(manager->endTransaction(), eNoActiveTransactions);
  struct Case {
    const char* what;
    bool abort;
    double expected;
  };
  for (const Case& c : {Case{"end", false, 7}, Case{"abort", true, 7}}) {
    SCOPED_TRACE(c.what);
    AcTransaction* transaction = manager->startTransaction();
    EXPECT_EQ(manager->topTransaction(), transaction);
    AcDbObject* object = nullptr;
    ASSERT_EQ(transaction->getObject(object, line, kForRead), eOk);
    AcDbObject* again = nullptr;
    ASSERT_EQ(manager->getObject(again, line, kForWrite), eOk);
    EXPECT_EQ(again, object) << "one object per id, upgraded for write";
    EXPECT_TRUE(object->isWriteEnabled());
    AcDbLine::cast(object)->setEndPoint({c.abort ? 99.0 : 7.0, 0, 0});
    ASSERT_EQ(c.abort ? manager->abortTransaction() : manager->endTransaction(), eOk);
    EXPECT_FALSE(object->isReadEnabled()) << "the transaction closed it";
    EXPECT_EQ(lengthOf(line), c.expected);
  }
  EXPECT_EQ(manager->numActiveTransactions(), 0);
}

// A held object written, downgraded and written again: an abort takes back
// every write open of the transaction, the end keeps them all; a dictionary
// entry removed under an abort comes back with its owner.
TEST_F(Transactions, AbortTakesBackEveryWriteOpenOfAHeldObject) {
  AcTransactionManager* manager = document->transactionManager();
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "abort" : "end");
    const AcDbObjectId id = addLine(1);
    AcTransaction* transaction = manager->startTransaction();
    AcDbObject* object = nullptr;
    ASSERT_EQ(transaction->getObject(object, id, kForWrite), eOk);
    AcDbLine::cast(object)->setEndPoint({5, 0, 0});
    ASSERT_EQ(object->downgradeOpen(), eOk);
    ASSERT_EQ(object->upgradeOpen(), eOk);
    AcDbLine::cast(object)->setEndPoint({9, 0, 0});
    ASSERT_EQ(object->downgradeOpen(), eOk);
    ASSERT_EQ(abort ? manager->abortTransaction() : manager->endTransaction(), eOk);
    EXPECT_EQ(lengthOf(id), abort ? 1 : 9);
  }

  AcDbDictionary* named = nullptr;
  ASSERT_EQ(acdbOpenObject(named, db->namedObjectsDictionaryId(), kForWrite), eOk);
  auto* entry = new AcDbDictionary;
  AcDbObjectId entryId;
  ASSERT_EQ(named->setAt(L"Eintrag", entry, entryId), eOk);
  entry->close();
  named->close();
  AcTransaction* transaction = manager->startTransaction();
  AcDbObject* dictionary = nullptr;
  ASSERT_EQ(transaction->getObject(dictionary, db->namedObjectsDictionaryId(), kForRead), eOk);
  ASSERT_EQ(dictionary->upgradeOpen(), eOk);
  ASSERT_EQ(AcDbDictionary::cast(dictionary)->remove(entryId), eOk);
  ASSERT_EQ(dictionary->downgradeOpen(), eOk);
  ASSERT_EQ(manager->abortTransaction(), eOk);
  ASSERT_EQ(acdbOpenObject(named, db->namedObjectsDictionaryId(), kForRead), eOk);
  AcDbObjectId found;
  EXPECT_EQ(named->getAt(L"Eintrag", found), eOk);
  named->close();
  EXPECT_EQ(found, entryId);
  AcDbObject* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, entryId, kForRead), eOk);
  EXPECT_EQ(back->ownerId(), db->namedObjectsDictionaryId());
  back->close();
}

TEST_F(Transactions, InnerTransactionsHandTheirObjectsOutward) {
  AcTransactionManager* manager = document->transactionManager();
  manager->startTransaction();
  AcTransaction* inner = manager->startTransaction();
  AcDbObject* object = nullptr;
  ASSERT_EQ(inner->getObject(object, line, kForWrite), eOk);
  ASSERT_EQ(manager->endTransaction(), eOk);
  EXPECT_TRUE(object->isWriteEnabled()) << "still held by the outer transaction";
  EXPECT_EQ(manager->topTransaction()->getAllObjects(), std::vector<AcDbObject*>{object});
  ASSERT_EQ(manager->endTransaction(), eOk);
  EXPECT_FALSE(object->isReadEnabled());
}

// Two documents' transactions may hold one object; each answers it again
// until its own end, whichever of them took it first or ends first.
TEST_F(Transactions, AnObjectHeldByTwoManagersStaysHeldByEach) {
  AcApDocument* other = AcApDocManager::instance().newDocument();
  AcTransactionManager* mine = document->transactionManager();
  AcTransactionManager* theirs = other->transactionManager();
  for (bool mineEndsFirst : {true, false}) {
    SCOPED_TRACE(mineEndsFirst ? "the first taker ends first" : "the second taker ends first");
    AcTransaction* first = mine->startTransaction();
    AcTransaction* second = theirs->startTransaction();
    AcDbObject* object = nullptr;
    ASSERT_EQ(first->getObject(object, line, kForRead), eOk);
    ASSERT_EQ(second->getObject(object, line, kForRead), eOk);
    AcTransactionManager* ending = mineEndsFirst ? mine : theirs;
    AcTransaction* staying = mineEndsFirst ? second : first;
    ASSERT_EQ(ending->endTransaction(), eOk);
    // Held still: answered again and raised to write, not opened a second time.
    AcDbObject* again = nullptr;
    ASSERT_EQ(staying->getObject(again, line, kForWrite), eOk);
    EXPECT_EQ(again, object);
    EXPECT_EQ(staying->getAllObjects(), std::vector<AcDbObject*>{object});
    ASSERT_EQ((mineEndsFirst ? theirs : mine)->endTransaction(), eOk);
    EXPECT_FALSE(object->isReadEnabled());
  }
}

TEST_F(Transactions, NewObjectsAreClosedAtTheEndAndErasedByAnAbort) {
  AcTransactionManager* manager = document->transactionManager();
  auto* loose = new AcDbLine;
  EXPECT_EQ(manager->addNewlyCreatedDBRObject(loose), eNoActiveTransactions);
  manager->startTransaction();
  EXPECT_EQ(manager->addNewlyCreatedDBRObject(loose), eNotInDatabase);
  delete loose;
  for (bool abort : {false, true}) {
    if (abort) manager->startTransaction();
    AcDbBlockTableRecord* model = nullptr;
    ASSERT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
    auto* created = new AcDbLine;
    AcDbObjectId id;
    model->appendAcDbEntity(id, created);
    model->close();
    ASSERT_EQ(manager->addNewlyCreatedDBRObject(created), eOk);
    ASSERT_EQ(abort ? manager->abortTransaction() : manager->endTransaction(), eOk);
    EXPECT_FALSE(created->isReadEnabled());
    EXPECT_EQ(id.isErased(), abort);
  }
}

TEST_F(Transactions, GraphicsFlushIsRecorded) {
  AcTransactionManager* manager = document->transactionManager();
  manager->enableGraphicsFlush(true);
  manager->queueForGraphicsFlush();
  manager->flushGraphics();
  manager->flushGraphics();
  EXPECT_EQ(manager->graphicsFlushes(), 1) << "only what was queued is flushed";
}

struct LongTransactionLog : AcApLongTransactionReactor {
  std::vector<std::string> events;
  std::vector<AcDbObjectId> workSetAtCheckOut;
  void endCheckOut(AcDbLongTransaction& lt) override {
    events.push_back("endCheckOut");
    workSetAtCheckOut = lt.workSet();
  }
  void beginCheckIn(AcDbLongTransaction&) override { events.push_back("beginCheckIn"); }
  void endCheckIn(AcDbLongTransaction&) override { events.push_back("endCheckIn"); }
  void abortLongTransaction(AcDbLongTransaction&) override { events.push_back("abort"); }
};

TEST_F(Transactions, LongTransactionWorkSetAndEvents) {
  auto& manager = AcApLongTransactionManager::instance();
  LongTransactionLog log;
  manager.addReactor(&log);
  EXPECT_TRUE(manager.currentLongTransactionFor(document).isNull());
  const AcDbObjectId other = addLine(2);
  AcDbObjectId ltId;
  ASSERT_EQ(manager.checkOut(ltId, {line, other}, modelSpace), eOk);
  EXPECT_EQ(manager.currentLongTransactionFor(document), ltId);
  EXPECT_EQ(log.workSetAtCheckOut, (std::vector<AcDbObjectId>{line, other}));
  AcDbObjectId second;
  EXPECT_EQ(manager.checkOut(second, {}, modelSpace), eLockConflict);

  AcDbLongTransaction* lt = nullptr;
  ASSERT_EQ(acdbOpenObject(lt, ltId, kForWrite), eOk);
  EXPECT_EQ(lt->originBlock(), modelSpace);
  EXPECT_EQ(lt->removeFromWorkSet(other), eOk);
  EXPECT_EQ(lt->removeFromWorkSet(other), eKeyNotFound);
  EXPECT_FALSE(lt->workSetHas(other));
  EXPECT_TRUE(lt->workSetHas(line));
  lt->close();

  ASSERT_EQ(manager.checkIn(ltId), eOk);
  EXPECT_TRUE(manager.currentLongTransactionFor(document).isNull());
  EXPECT_TRUE(ltId.isErased());
  ASSERT_EQ(manager.checkOut(ltId, {line}, modelSpace), eOk);
  ASSERT_EQ(manager.abortLongTransaction(ltId), eOk);
  EXPECT_EQ(manager.checkIn(ltId), eNotApplicable);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"endCheckOut", "beginCheckIn", "endCheckIn", "endCheckOut", "abort"}));
  manager.removeReactor(&log);
}

}  // namespace
