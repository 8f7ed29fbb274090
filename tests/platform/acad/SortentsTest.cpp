// The draw-order table of a block: made on request, only with the block record
// open for write, found again afterwards and kept in the drawing.
#include <gtest/gtest.h>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

TEST(Sortents, MadeOnRequestWithTheBlockOpenForWrite) {
  AcDbDatabase db;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  AcDbObjectId modelSpace;
  blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
  blocks->close();
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForRead), eOk);
  AcDbSortentsTable* table = nullptr;
  EXPECT_EQ(model->getSortentsTable(table, kForRead, false), eKeyNotFound);
  EXPECT_EQ(model->getSortentsTable(table, kForRead, true), eNotOpenForWrite);
  EXPECT_EQ(table, nullptr);
  ASSERT_EQ(model->upgradeOpen(), eOk);
  ASSERT_EQ(model->getSortentsTable(table, kForRead, true), eOk);
  EXPECT_EQ(table->blockId(), modelSpace);
  EXPECT_FALSE(table->isWriteEnabled());
  const AcDbObjectId id = table->objectId();
  table->close();
  model->close();

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << read.lastError();
  AcDbObjectId readModel;
  ASSERT_EQ(read.getAcDbObjectId(readModel, false, modelSpace.handle()), eOk);
  ASSERT_EQ(acdbOpenObject(model, readModel, kForRead), eOk);
  ASSERT_EQ(model->getSortentsTable(table, kForRead, false), eOk);
  EXPECT_EQ(table->objectId().handle(), id.handle());
  EXPECT_EQ(table->blockId(), readModel);
  table->close();
  model->close();
}

}  // namespace
