// A drawing with its model space for entity tests: entities appended there,
// the drawing written and read back into a new database, and the object of
// the same handle in that one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"

namespace acadtest {

class ModelSpaceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    acad::AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(blocks, db.blockTableId(), acad::kForRead), acad::eOk);
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
  }
  acad::AcDbObjectId append(acad::AcDbEntity* entity) {
    acad::AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(record, modelSpace, acad::kForWrite), acad::eOk);
    acad::AcDbObjectId id;
    EXPECT_EQ(record->appendAcDbEntity(id, entity), acad::eOk);
    entity->close();
    record->close();
    return id;
  }
  static std::unique_ptr<acad::AcDbDatabase> reread(const acad::AcDbDatabase& database) {
    auto copy = std::make_unique<acad::AcDbDatabase>(false);
    EXPECT_EQ(copy->readDrawing(database.writeDrawing()), acad::eOk) << acad::toUtf8(copy->lastError());
    return copy;
  }
  static acad::AcDbObjectId sameHandle(acad::AcDbDatabase& database, acad::AcDbObjectId id) {
    acad::AcDbObjectId found;
    database.getAcDbObjectId(found, false, id.handle());
    return found;
  }
  static std::vector<acad::AcDbObjectId> reactorsOf(acad::AcDbObjectId id) {
    acad::AcDbObject* object = nullptr;
    if (acad::acdbOpenAcDbObject(object, id, acad::kForRead) != acad::eOk) return {};
    std::vector<acad::AcDbObjectId> reactors = object->persistentReactors();
    object->close();
    return reactors;
  }

  acad::AcDbDatabase db;
  acad::AcDbObjectId modelSpace;
};

}  // namespace acadtest
