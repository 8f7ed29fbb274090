// A drawing with its model space for entity tests: entities appended there,
// the drawing written and read back into a new database, and the object of
// the same handle in that one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbRasterImage.h"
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

  // The definition's reactor for the image, as the host's API asks its callers
  // to make it: owned by the image, a persistent reactor of the definition.
  acad::AcDbObjectId linkImageReactor(acad::AcDbObjectId imageId, acad::AcDbObjectId definitionId) {
    auto* reactor = new acad::AcDbRasterImageDefReactor;
    reactor->setOwnerId(imageId);
    acad::AcDbObjectId reactorId;
    EXPECT_EQ(db.addAcDbObject(reactorId, reactor), acad::eOk);
    reactor->close();
    acad::AcDbRasterImage* image = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(image, imageId, acad::kForWrite), acad::eOk);
    if (image) {
      image->setReactorId(reactorId);
      image->close();
    }
    acad::AcDbRasterImageDef* definition = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(definition, definitionId, acad::kForWrite), acad::eOk);
    if (definition) {
      definition->addPersistentReactor(reactorId);
      definition->close();
    }
    return reactorId;
  }

  acad::AcDbDatabase db;
  acad::AcDbObjectId modelSpace;
};

}  // namespace acadtest
