// The lock and transaction brackets of a document's data: only the outermost
// level talks to the host, a host command's own lock serves without being
// touched, and every end balances its begin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "platform/acad/Transactions.h"
#include "platform/win/CodePage.h"
#include "support/KernelShell.h"

namespace {

using acad::AcApDocument;

// Opens and closes locks and transactions through CDocData and the free functions, then compares
// the kernel's counters with what the host document reports. The initializer registers the shared
// environment before main starts, so it is set up ahead of the first test. Most tests run in a
// fixture with a document and its data; one runs inside a registered host command, to have a lock
// that the kernel did not take. Begins and ends have to be paired in each test, because the
// counters live in the document's data.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// The modeless operations the kernel announces, as "+name" and "-name".
class ModelessOperations : public acad::AcEditorReactor {
 public:
  // Listens from construction to destruction, so the lifetime of the object marks the span that is
  // observed.
  ModelessOperations() { acad::acedEditor()->addReactor(this); }
  ~ModelessOperations() override { acad::acedEditor()->removeReactor(this); }
  void modelessOperationWillStart(const wchar_t* context) override { seen.push_back(std::wstring(L"+") + context); }
  void modelessOperationEnded(const wchar_t* context) override { seen.push_back(std::wstring(L"-") + context); }
  std::vector<std::wstring> seen;
};

// Adds two questions to the host's document, so that the tests compare the kernel's own counters
// with an independent source.
class Brackets : public qortest::KernelShell {
 protected:
  int hostTransactions() { return document->transactionManager()->numActiveTransactions(); }
  // Asks for the locks taken through the kernel's side only; a lock that belongs to a running host
  // command does not show here.
  bool lockedByKernel() { return document->myLockMode() == acad::kWrite; }
};

TEST_F(Brackets, OnlyTheOutermostTransactionTalksToTheHost) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    CDocData* docData = data();
    docData->SetTransactMode(mode);
    // Made new in each round, so the notices of one mode do not mix with those of the next.
    ModelessOperations operations;
    EXPECT_TRUE(docData->StartTransaction(1, L"Aussen", false));
    EXPECT_TRUE(lockedByKernel());
    EXPECT_EQ(document->lockGlobalCommand(), L"Aussen");
    EXPECT_EQ(hostTransactions(), mode ? 1 : 0) << "mode 0 opens objects directly";
    EXPECT_EQ(docData->GetTransaction() != nullptr, mode != 0);

    // False means that this level is not the outermost one, not that it failed; it still needs its
    // own end.
    EXPECT_FALSE(docData->StartTransaction(1, L"Innen", false));
    EXPECT_EQ(hostTransactions(), mode ? 1 : 0);
    EXPECT_EQ(docData->GetLockCount(), 1) << "the inner level only counts";
    // The inner end returns false for the same reason, and lock and transaction stay as they are.
    EXPECT_FALSE(docData->EndTransaction());
    EXPECT_TRUE(lockedByKernel());
    EXPECT_EQ(hostTransactions(), mode ? 1 : 0);

    EXPECT_TRUE(docData->EndTransaction());
    EXPECT_FALSE(lockedByKernel());
    EXPECT_EQ(hostTransactions(), 0);
    EXPECT_EQ(docData->GetTransaction(), nullptr);
    EXPECT_EQ(docData->GetTransactionCount(), 0);
    EXPECT_EQ(docData->GetLockCount(), 0);
    EXPECT_FALSE(docData->EndTransaction()) << "an end without a begin does nothing";
    // Only the outer name is announced, once at each end. The inner level and the surplus end
    // leave no notice.
    EXPECT_EQ(operations.seen, (std::vector<std::wstring>{L"+Aussen", L"-Aussen"}));
  }
}

TEST_F(Brackets, TransactionNoticesLoseTheirQorBeforeTheHyphenOnly) {
  qortest::TempFolder folder;
  const std::string file = folder.file("Plan qorNord.dwg");
  // Saving gives the document a name with "qor" in it, which the notices below then show or lose.
  ASSERT_EQ(acad::acDocManagerPtr()->saveDocument(document, win::WideFromUtf8(file).c_str()), acad::eOk);
  CDocData* docData = data();
  docData->SetTransactMode(2);
  ASSERT_TRUE(docData->StartTransaction(1, L"qorZeichnen", false));
  // The first hyphen of the notice stands after "Mod01". "qorNord" comes before it and turns into
  // "Nord", while "qorZeichnen" comes after it and stays.
  EXPECT_NE(printed().find(L" - qor: Plan Nord TA begin:  Mod01-qorZeichnen\n"), std::wstring::npos) << "a trace";
  ASSERT_TRUE(docData->EndTransaction());
  qorString log;
  docData->GetNoticeLog(log);
  // The end notice has no hyphen, so nothing is taken out and "qorNord" stays whole.
  EXPECT_EQ(log, L"\nPlan Nord TA begin:  Mod01-qorZeichnen\nPlan qorNord TA end:  ");

  // The kernel's own transactions name its code.
  ASSERT_TRUE(docData->StartTransaction(0, L"Kern", false));
  ASSERT_TRUE(docData->EndTransaction());
  docData->GetNoticeLog(log);
  EXPECT_NE(log.Find(L"\nPlan Nord TA begin:  Host-Kern"), -1);
}

// The transaction of a command that the host runs with its own document lock.
struct InsideCommand {
  // The host takes a plain function without arguments, so the document goes in and the findings
  // come out through static members.
  static inline CDocData* data = nullptr;
  static inline AcApDocument* document = nullptr;
  // Each starts as the opposite of what the test expects, so a command that was not run cannot
  // pass.
  static inline bool hostLockDuring = false, kernelLockDuring = true, hostLockAfter = false;
  static inline int transactionsDuring = 0;
  static void run() {
    data->StartTransaction(3, L"qorBefehl", false);
    hostLockDuring = document->lockMode(false) == acad::kWrite;
    kernelLockDuring = document->myLockMode() != acad::kNotLocked;
    transactionsDuring = document->transactionManager()->numActiveTransactions();
    data->EndTransaction();
    // Read after the bracket has ended but while the command is still running, the one moment when
    // a lock released too early would show.
    hostLockAfter = document->lockMode(true) == acad::kWrite;
  }
};

TEST_F(Brackets, AHostCommandsOwnLockIsCountedNeverReleased) {
  // Both pointers have to be set before the command runs, since run() uses them unchecked.
  InsideCommand::data = data();
  InsideCommand::document = document;
  acad::AcEdCommandStack* commands = acad::acedRegCmds();
  ASSERT_EQ(commands->addCommand(L"qorTestGroup", L"qorTestBefehl", L"qorTestBefehl", 0, InsideCommand::run),
            acad::eOk);
  EXPECT_EQ(commands->runCommand(L"qorTestBefehl"), acad::eOk);
  // Takes the command out of the host's stack again, so that it does not stay for other tests.
  commands->removeGroup(L"qorTestGroup");
  EXPECT_TRUE(InsideCommand::hostLockDuring);
  EXPECT_FALSE(InsideCommand::kernelLockDuring) << "no lock of the kernel's own";
  EXPECT_EQ(InsideCommand::transactionsDuring, 1) << "the transaction is the kernel's still";
  EXPECT_TRUE(InsideCommand::hostLockAfter) << "the command's lock outlives the bracket";
  EXPECT_EQ(document->lockMode(true), acad::kNotLocked) << "and goes with the command";
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(Brackets, AnUnmatchedUnlockIsReportedAndReleasesNothing) {
  CDocData* docData = data();
  docData->UnlockDocument();
  EXPECT_NE(printed().find(L"doc is unlocked"), std::wstring::npos);
  // The count stays at 0 and does not go to -1; otherwise the next lock would only bring it back
  // to 0 and would not count as the outermost.
  EXPECT_EQ(docData->GetLockCount(), 0);
  // The bracket still balances afterwards.
  docData->LockDocument(L"");
  EXPECT_TRUE(lockedByKernel());
  EXPECT_EQ(document->lockGlobalCommand(), L"qorCommand") << "the default name";
  docData->LockDocument(L"Innen");
  // Ends the inner level: the count goes from 2 to 1 and the host's lock stays until the second
  // unlock.
  docData->UnlockDocument();
  EXPECT_TRUE(lockedByKernel());
  docData->UnlockDocument();
  EXPECT_FALSE(lockedByKernel());

  // Drops the message of the unmatched unlock, so the last check sees only what the free functions
  // print.
  clearPrinted();
  _LockDocument(document);
  EXPECT_TRUE(lockedByKernel());
  _UnlockDocument(document);
  EXPECT_FALSE(lockedByKernel());
  // A null document is passed over without a message and without a lock.
  _LockDocument(nullptr);
  _UnlockDocument(nullptr);
  EXPECT_EQ(printed(), L"");
}

TEST_F(Brackets, UndoRecordingIsOffForATransactionThatAsksSo) {
  acad::AcDbDatabase* db = document->database();
  struct Case {
    bool recordingBefore;
  };
  // Both starting states are tried, because an end that simply switched recording on would pass
  // with the first alone.
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.recordingBefore);
    db->disableUndoRecording(!c.recordingBefore);
    ASSERT_TRUE(data()->StartTransaction(1, L"Ohne Undo", true));
    EXPECT_FALSE(db->undoRecording());
    ASSERT_TRUE(data()->EndTransaction());
    EXPECT_EQ(db->undoRecording(), c.recordingBefore) << "put back as it was";
  }
}

TEST_F(Brackets, TheEndOfATransactionLeavesItsObjectsToTheHost) {
  acad::AcDbDatabase* db = document->database();
  acad::AcDbObjectId modelSpace;
  {
    // Opened without a transaction and closed by hand, so that it is no longer open when the
    // bracket begins.
    acad::AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
  }
  ASSERT_TRUE(data()->StartTransaction(0, L"Objekte", false));
  TAcadOpenObj* opened = _OpenAcDbObject(db, modelSpace, acad::kForWrite, L"test");
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->OpenedByTransaction);
  // The result says that the transaction keeps the object: the close gives up the caller's
  // pointer, and the host closes the object when the transaction ends.
  EXPECT_EQ(_CloseAcDbObject(&opened, true, L"test"), kCloseTransaction);
  ASSERT_TRUE(data()->EndTransaction());
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0) << "forgotten with the transaction";
  acad::AcDbObject* object = nullptr;
  // An object still open for writing would refuse a second open, so success shows that the host
  // has closed it.
  ASSERT_EQ(acad::acdbOpenObject(object, modelSpace, acad::kForWrite), acad::eOk) << "closed by the host";
  object->close();
}

TEST_F(Brackets, GraphicsAreFlushedOnlyForTheKernelsTopTransaction) {
  acad::AcTransactionManager* transactions = document->transactionManager();
  CDocData* docData = data();
  // The counter runs on through the document's life, so the checks compare against its value at
  // the start.
  const int before = transactions->graphicsFlushes();
  docData->UpdateDisplay(false, L"test");
  EXPECT_EQ(transactions->graphicsFlushes(), before) << "no transaction";
  docData->StartTransaction(0, L"Anzeige", false);
  docData->UpdateDisplay(false, L"test");
  EXPECT_EQ(transactions->graphicsFlushes(), before + 1);
  // Started directly at the host, so the kernel's transaction is still open but no longer the top
  // one.
  transactions->startTransaction();
  docData->UpdateDisplay(false, L"test");
  EXPECT_EQ(transactions->graphicsFlushes(), before + 1) << "another transaction on top";
  // The transactions end in the reverse order of their start, the foreign one first.
  transactions->endTransaction();
  docData->EndTransaction();
}

}  // namespace
