// A document with a line and a layer, the shared-open list, and the messages
// and alerts shown since the test began.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/ShellServices.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ResBuf.h"

namespace qortest {

class DataModel : public ::testing::Test {
 protected:
  void SetUp() override {
    _ObjectCacheCreate();
    document = acad::acDocManagerPtr()->newDocument();
    db = document->database();
    line = addLine(db->layerZero());
    acad::CommandLine::instance().clearTranscript();
    acad::AlertBox::clear();
  }
  void TearDown() override {
    _ObjectCacheFree();
    _UseObjectModuleBehaviour(false);
    acad::acDocManagerPtr()->closeAll();
  }

  acad::AcDbObjectId addLine(acad::AcDbObjectId layer) {
    auto* entity = new acad::AcDbLine({0, 0, 0}, {1, 0, 0});
    entity->setLayer(layer);
    return addToModelSpace(entity);
  }

  // Appends the entity to model space and closes it.
  acad::AcDbObjectId addToModelSpace(acad::AcDbEntity* entity) {
    acad::AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId modelSpace;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpace, acad::kForWrite), acad::eOk);
    acad::AcDbObjectId id;
    model->appendAcDbEntity(id, entity);
    entity->close();
    model->close();
    return id;
  }

  // A locked layer "gesperrt".
  acad::AcDbObjectId addLockedLayer() {
    acad::AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite), acad::eOk);
    auto* layer = new acad::AcDbLayerTableRecord;
    layer->setName(L"gesperrt");
    layer->setIsLocked(true);
    acad::AcDbObjectId id;
    layers->add(id, layer);
    layer->close();
    layers->close();
    return id;
  }

  // A text of another application, "OTHER", as the object's only data of it;
  // it counts toward the host's 16 KB per object as the kernel's data does.
  void storeOtherApplication(acad::AcDbObjectId id, const std::wstring& text) {
    acad::AcDbRegAppTable* table = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(table, db->regAppTableId(), acad::kForWrite), acad::eOk);
    if (!table->has(L"OTHER")) {
      auto* record = new acad::AcDbRegAppTableRecord;
      record->setName(L"OTHER");
      table->add(record);
      record->close();
    }
    table->close();
    acad::AcDbObject* object = nullptr;
    ASSERT_EQ(acad::acdbOpenAcDbObject(object, id, acad::kForWrite), acad::eOk);
    acad::resbuf* chain = acad::acutNewRb(acad::kXdRegAppName);
    acad::acutNewString(L"OTHER", chain->resval.rstring);
    chain->rbnext = acad::acutNewRb(acad::kXdAsciiString);
    acad::acutNewString(text.c_str(), chain->rbnext->resval.rstring);
    EXPECT_EQ(object->setXData(chain), acad::eOk);
    acad::acutRelRb(chain);
    object->close();
  }

  // The end point's x of the line, read directly.
  double lineEnd(acad::AcDbObjectId id) {
    acad::AcDbLine* entity = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(entity, id, acad::kForRead), acad::eOk);
    const double x = entity ? entity->endPoint().x : 0;
    if (entity) entity->close();
    return x;
  }

  static std::wstring printed() { return acad::CommandLine::instance().transcript(); }

  acad::AcApDocument* document = nullptr;
  acad::AcDbDatabase* db = nullptr;
  acad::AcDbObjectId line;
};

}  // namespace qortest
