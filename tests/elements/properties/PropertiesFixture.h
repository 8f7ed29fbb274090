// A document of the kernel's shell with helpers that make layers and entities
// through the host directly, so that the functions under test meet the
// drawing as a user's would leave it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "elements/AcadOpenLayer.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/KernelShell.h"

namespace qortest {

class Properties : public KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    db = document->database();
    ASSERT_NE(data(), nullptr);
    list = data()->GetOpenLayerList();
    ASSERT_NE(list, nullptr);
  }

  acad::AcDbObjectId addLayer(const wchar_t* name, bool hidden = false) {
    acad::AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite), acad::eOk);
    auto* layer = new acad::AcDbLayerTableRecord;
    EXPECT_EQ(layer->setName(name), acad::eOk);
    acad::AcDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), acad::eOk);
    if (hidden) layer->setIsHidden(true);
    layer->close();
    layers->close();
    return id;
  }

  acad::AcDbObjectId addLinetype(const wchar_t* name) {
    acad::AcDbLinetypeTable* linetypes = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(linetypes, db->linetypeTableId(), acad::kForWrite), acad::eOk);
    auto* linetype = new acad::AcDbLinetypeTableRecord;
    EXPECT_EQ(linetype->setName(name), acad::eOk);
    acad::AcDbObjectId id;
    EXPECT_EQ(linetypes->add(id, linetype), acad::eOk);
    linetype->close();
    linetypes->close();
    return id;
  }

  acad::AcDbObjectId layerId(const wchar_t* name) {
    acad::AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId id;
    if (layers) {
      layers->getAt(name, id);
      layers->close();
    }
    return id;
  }

  std::wstring recordName(acad::AcDbObjectId id) {
    acad::AcDbLayerTableRecord* record = nullptr;
    if (acad::acdbOpenObject(record, id, acad::kForRead) != acad::eOk) return L"?";
    const std::wstring name = record->name();
    record->close();
    return name;
  }

  // Appended to model space; the entity stays the caller's to read no more.
  acad::AcDbObjectId addEntity(acad::AcDbEntity* entity) {
    acad::AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId modelSpace;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpace, acad::kForWrite), acad::eOk);
    acad::AcDbObjectId id;
    EXPECT_EQ(model->appendAcDbEntity(id, entity), acad::eOk);
    entity->close();
    model->close();
    return id;
  }

  acad::AcDbObjectId addLine() { return addEntity(new acad::AcDbLine({0, 0, 0}, {10, 0, 0})); }

  acad::AcDbDatabase* db = nullptr;
  TAcadOpenLayerList* list = nullptr;
};

}  // namespace qortest
