// The input-point manager: one filter at a time, forced picking, and the
// cursor's computed point with the entities under it.
#include "platform/acad/InputPoints.h"

#include <gtest/gtest.h>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

namespace {

using namespace acad;

struct Recording : AcEdInputPointFilter {
  ErrorStatus processInputPoint(const AcEdInputPoint& input, AcEdInputPointFilterResult& output) override {
    ++calls;
    document = input.document();
    point = input.computedPoint();
    picked = input.pickedEntities();
    if (snap) output.setNewPoint({1, 1, 0});
    return eOk;
  }
  int calls = 0;
  bool snap = false;
  AcApDocument* document = nullptr;
  AcGePoint3d point;
  AcDbObjectIdArray picked;
};

AcDbObjectId addLine(AcDbDatabase* db, AcGePoint3d from, AcGePoint3d to) {
  AcDbBlockTable* table = nullptr;
  acdbOpenObject(table, db->blockTableId(), kForRead);
  AcDbSymbolTableRecord* record = nullptr;
  table->getAt(ACDB_MODEL_SPACE, record, kForWrite);
  table->close();
  auto* line = new AcDbLine(from, to);
  AcDbObjectId id;
  AcDbBlockTableRecord::cast(record)->appendAcDbEntity(id, line);
  line->close();
  record->close();
  return id;
}

TEST(InputPoints, FilterHearsTheCursorWithThePickedEntities) {
  AcApDocument* document = AcApDocManager::instance().newDocument();
  const AcDbObjectId diagonal = addLine(document->database(), {0, 0, 0}, {10, 10, 0});
  addLine(document->database(), {20, 0, 0}, {30, 0, 0});
  AcEdInputPointManager* manager = document->inputPointManager();
  ASSERT_EQ(manager, document->inputPointManager());

  Recording filter, other;
  EXPECT_EQ(manager->revokePointFilter(), eNotApplicable);
  ASSERT_EQ(manager->registerPointFilter(&filter), eOk);
  EXPECT_EQ(manager->registerPointFilter(&other), eDuplicateKey) << "one filter at a time";
  EXPECT_EQ(manager->currentPointFilter(), &filter);

  manager->moveCursor({5, 4, 0});
  EXPECT_EQ(filter.calls, 1);
  EXPECT_EQ(filter.document, document);
  EXPECT_TRUE(filter.point.isEqualTo({5, 4, 0}));
  EXPECT_TRUE(filter.picked.isEmpty()) << "entities are picked only while forced picking is on";
  manager->turnOnForcedPick();
  manager->turnOnForcedPick();
  manager->turnOffForcedPick();
  EXPECT_EQ(manager->forcedPickCount(), 1);
  manager->moveCursor({5, 4, 0});
  ASSERT_EQ(filter.picked.length(), 1) << "the diagonal's extents hold the point, the other line's do not";
  EXPECT_EQ(filter.picked[0], diagonal);
  filter.snap = true;
  manager->moveCursor({2, 3, 0});
  EXPECT_TRUE(manager->cursor().isEqualTo({1, 1, 0})) << "the filter's point becomes the cursor's";

  EXPECT_EQ(manager->revokePointFilter(), eOk);
  manager->moveCursor({7, 7, 0});
  EXPECT_EQ(filter.calls, 3) << "a revoked filter hears nothing";
  EXPECT_EQ(manager->turnOffForcedPick(), eOk);
  EXPECT_EQ(manager->turnOffForcedPick(), eNotApplicable);
  AcApDocManager::instance().closeAll();
}

}  // namespace
