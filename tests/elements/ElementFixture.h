// The application shell in-process with one document, and what the element
// tests ask of its drawing: entities added and read past the kernel, a locked
// layer, the shared-open list, the redraws the host recorded, and the drawing
// written as DXF for ezdxf.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectOwner.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/AppendRefusal.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/HostServices.h"
#include "support/KernelShell.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace qortest {

class ElementTest : public KernelShell {
 protected:
  // A module kind of its own, so that the owner entry is not the kernel's.
  static constexpr TqorModul kOwner = kModulTool;

  void SetUp() override {
    KernelShell::SetUp();
    db = document->database();
    acad::DisplayRecord::clear();
  }
  void TearDown() override {
    acad::acadScriptAppendRefusal(acad::eOk);
    KernelShell::TearDown();
  }

  // Every element function closes what it opened.
  static int openCount() { return _GetObjectCache()->GetCount(); }

  acad::AcDbObjectId modelSpaceId() const {
    acad::AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId id;
    blocks->getAt(acad::ACDB_MODEL_SPACE, id);
    blocks->close();
    return id;
  }

  // Appended past the kernel.
  acad::AcDbObjectId add(acad::AcDbEntity* entity, acad::AcDbObjectId layer = {}) {
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForWrite), acad::eOk);
    if (!layer.isNull()) entity->setLayer(layer);
    acad::AcDbObjectId id;
    EXPECT_EQ(model->appendAcDbEntity(id, entity), acad::eOk);
    entity->close();
    model->close();
    return id;
  }

  // Model space lowest first, as the host draws it; the host makes its
  // draw-order table on the first request, so model space is opened for write.
  std::vector<acad::AcDbObjectId> drawOrder() const {
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForWrite), acad::eOk);
    acad::AcDbSortentsTable* table = nullptr;
    acad::AcDbObjectIdArray ids;
    if (model->getSortentsTable(table, acad::kForRead, true) == acad::eOk) {
      table->getFullDrawOrder(ids);
      table->close();
    }
    model->close();
    return {ids.begin(), ids.end()};
  }

  int modelSpaceCount() const {
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForRead), acad::eOk);
    int count = 0;
    for (auto it = model->newIterator(); !it->done(); it->step()) ++count;
    model->close();
    return count;
  }

  acad::AcDbObjectId addLayer(const wchar_t* name, bool locked) {
    acad::AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite), acad::eOk);
    auto* layer = new acad::AcDbLayerTableRecord;
    layer->setName(name);
    layer->setIsLocked(locked);
    acad::AcDbObjectId id;
    layers->add(id, layer);
    layer->close();
    layers->close();
    return id;
  }

  // A scale "1:<drawingUnits>" added to the drawing's annotation scales; the
  // collection is answered for further use.
  acad::AcDbObjectContextCollection* addAnnotationScale(double drawingUnits) {
    acad::AcDbObjectContextCollection* scales =
        db->objectContextManager()->contextCollection(acad::ACDB_ANNOTATIONSCALES_COLLECTION);
    acad::AcDbAnnotationScale scale;
    qorString name;
    name.Format(L"1:%g", drawingUnits);
    scale.setName(name);
    scale.setPaperUnits(1);
    scale.setDrawingUnits(drawingUnits);
    EXPECT_EQ(scales->addContext(&scale), acad::eOk);
    return scales;
  }

  // Reads the object of the id past the kernel.
  template <class T>
  void read(acad::AcDbObjectId id, const std::function<void(const T&)>& look) const {
    acad::AcDbObject* object = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(object, id, acad::kForRead), acad::eOk);
    const T* typed = acad::AcRxObject::cast<T>(object);
    EXPECT_NE(typed, nullptr);
    if (typed) look(*typed);
    object->close();
  }

  // Erases (un-erases) past the kernel, so that the overrules decide.
  static acad::ErrorStatus erase(acad::AcDbObjectId id, bool erasing = true) {
    acad::AcDbObject* object = nullptr;
    const acad::ErrorStatus opened = acad::acdbOpenAcDbObject(object, id, acad::kForWrite, true);
    if (opened != acad::eOk) return opened;
    const acad::ErrorStatus status = object->erase(erasing);
    object->close();
    return status;
  }

  TqorModul ownerOf(acad::AcDbObjectId id) const {
    TqorModul owner = 0;
    read<acad::AcDbObject>(id, [&](const acad::AcDbObject& object) { owner = GetXDataOwner(&object); });
    return owner;
  }

  // The handles the host redrew, in order; "view" for the current view.
  static std::vector<std::string> redraws() {
    std::vector<std::string> handles;
    for (const acad::RedrawCall& call : acad::DisplayRecord::redraws())
      handles.push_back(call.entity.isNull() ? "view" : acad::toUtf8(call.entity.getIntoAsciiBuffer()));
    return handles;
  }
  static std::string handleOf(acad::AcDbObjectId id) { return acad::toUtf8(id.handle().getIntoAsciiBuffer()); }

  // Runs the script with the DXF file of the drawing as its argument under
  // the Python that has ezdxf.
  ProgramResult ezdxf(const std::string& script) {
    const std::string path = dxfFolder.file("drawing.dxf");
    EXPECT_EQ(db->dxfOut(acad::fromUtf8(path).c_str()), acad::eOk);
    return runProgram("/usr/bin/python3 - '" + path + "'", script);
  }

  acad::AcDbDatabase* db = nullptr;
  TempFolder dxfFolder;
};

}  // namespace qortest
