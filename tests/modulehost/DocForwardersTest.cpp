// The document forwarders reach the brackets of the document's data; a null
// document has none.
#include "shell/DocForwarders.h"

#include <gtest/gtest.h>

#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "support/KernelShell.h"

namespace {

// The initializer runs before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of the pointer, so nothing here deletes it.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

using DocForwarders = qortest::KernelShell;

TEST_F(DocForwarders, OnlyTheOuterUpdatePairLocksAndUnlocks) {
  EXPECT_TRUE(_DocBeginUpdate(document));
  EXPECT_EQ(document->myLockMode(), acad::kWrite);
  EXPECT_EQ(document->lockGlobalCommand(), L"qorUpdate");
  EXPECT_TRUE(data()->IsUpdating());
  // The result tells whether this call itself opened or closed the bracket. The nested begin and
  // end therefore return false and leave the write lock alone, and the second end returns true and
  // releases it.
  EXPECT_FALSE(_DocBeginUpdate(document));
  EXPECT_FALSE(_DocEndUpdate(document));
  EXPECT_EQ(document->myLockMode(), acad::kWrite);
  EXPECT_TRUE(_DocEndUpdate(document));
  EXPECT_EQ(document->myLockMode(), acad::kNotLocked);
  EXPECT_FALSE(data()->IsUpdating());
  EXPECT_FALSE(_DocEndUpdate(document)) << "no bracket open";
}

TEST_F(DocForwarders, TransactionsWithTheirUndoFlag) {
  acad::AcDbDatabase* db = document->database();
  // The outer flag 1 switches undo recording off, and the inner start with flag 0 joins the
  // running transaction, so one stays active.
  EXPECT_TRUE(_DocStartTransaction(document, 2, L"Aussen", 1));
  EXPECT_FALSE(db->undoRecording());
  EXPECT_FALSE(_DocStartTransaction(document, 2, L"Innen", 0));
  EXPECT_EQ(document->transactionManager()->numActiveTransactions(), 1);
  EXPECT_FALSE(_DocEndTransaction(document));
  EXPECT_TRUE(_DocEndTransaction(document));
  // Recording comes back only with the outer end.
  EXPECT_TRUE(db->undoRecording());
  EXPECT_EQ(document->transactionManager()->numActiveTransactions(), 0);
  EXPECT_EQ(document->myLockMode(), acad::kNotLocked);
}

TEST_F(DocForwarders, ANullDocumentHasNoBrackets) {
  EXPECT_FALSE(_DocBeginUpdate(nullptr));
  EXPECT_FALSE(_DocEndUpdate(nullptr));
  EXPECT_FALSE(_DocStartTransaction(nullptr, 1, L"x", 0));
  EXPECT_FALSE(_DocEndTransaction(nullptr));
  _DocUpdateDisplay(nullptr, true, L"x");
}

}  // namespace
