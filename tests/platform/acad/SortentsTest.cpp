// The draw-order table of a block: made on request, only with the block record
// open for write, found again afterwards and kept in the drawing.
#include <gtest/gtest.h>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "tests/platform/acad/ModelSpaceFixture.h"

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

// Moving boundary objects above a hatch, as areas do: the move, the relative
// order that tells whether anything has to move, and ids not in the block.
class SortentsOrder : public acadtest::ModelSpaceFixture {};

TEST_F(SortentsOrder, MovesAboveAndAnswersTheRelativeOrder) {
  std::vector<AcDbObjectId> lines;
  for (int i = 0; i < 4; ++i) lines.push_back(append(new AcDbLine({0, 0, 0}, {1, 1, 0})));
  const AcDbObjectId a = lines[0], b = lines[1], c = lines[2], d = lines[3];
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
  AcDbSortentsTable* table = nullptr;
  ASSERT_EQ(model->getSortentsTable(table, kForWrite, true), eOk);
  model->close();

  auto array = [](std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray array;
    for (const AcDbObjectId& id : ids) array.append(id);
    return array;
  };
  auto sorted = [&](std::initializer_list<AcDbObjectId> ids) {
    AcDbObjectIdArray relative = array(ids);
    EXPECT_EQ(table->getRelativeDrawOrder(relative), eOk);
    return std::vector<AcDbObjectId>(relative.begin(), relative.end());
  };
  EXPECT_EQ(sorted({d, a, c}), (std::vector<AcDbObjectId>{a, c, d}));
  ASSERT_EQ(table->moveAbove(array({a, b}), c), eOk);
  AcDbObjectIdArray full;
  ASSERT_EQ(table->getFullDrawOrder(full), eOk);
  EXPECT_EQ(std::vector<AcDbObjectId>(full.begin(), full.end()), (std::vector<AcDbObjectId>{c, a, b, d}));
  // The reference comes out lowest: the ids lie above it already.
  EXPECT_EQ(sorted({b, a, c}).front(), c);
  EXPECT_EQ(sorted({}), std::vector<AcDbObjectId>());

  AcDbObjectIdArray foreign = array({a, db.blockTableId()});
  EXPECT_EQ(table->getRelativeDrawOrder(foreign), eInvalidInput);
  EXPECT_EQ(table->moveAbove(array({a}), db.blockTableId()), eInvalidInput);
  table->close();
}

}  // namespace
