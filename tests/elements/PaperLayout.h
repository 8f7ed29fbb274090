// Paper space for the layout, view and title-block tests: "Layout1" made
// current (which gives it its sheet viewport), floating viewports on it, and
// blocks with attribute definitions inserted with their attributes.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/acad/BlockSupport.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/HostApplicationServices.h"

namespace qortest {

inline acad::AcDbLayoutManager* layoutManager() { return acad::acdbHostApplicationServices()->layoutManager(); }

// The block of the current paper layout.
inline acad::AcDbObjectId paperSpaceId(acad::AcDbDatabase* db) {
  acad::AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead), acad::eOk);
  acad::AcDbObjectId paper;
  if (blocks) {
    blocks->getAt(acad::ACDB_PAPER_SPACE, paper);
    blocks->close();
  }
  return paper;
}

// Makes "Layout1" current and answers its id.
inline acad::AcDbObjectId showLayout1(acad::AcDbDatabase* db) {
  EXPECT_EQ(layoutManager()->setCurrentLayout(L"Layout1", db), acad::eOk);
  return layoutManager()->findLayoutNamed(L"Layout1", db);
}

// A floating viewport of that frame in the block (the current paper layout's
// by default); its view is set up by the caller.
inline acad::AcDbObjectId addFloatingViewport(acad::AcDbDatabase* db, const acad::AcGePoint3d& center, double width,
                                              double height, acad::AcDbObjectId block = {}) {
  auto* viewport = new acad::AcDbViewport;
  viewport->setCenterPoint(center);
  viewport->setWidth(width);
  viewport->setHeight(height);
  return acadtest::appendTo(block.isNull() ? paperSpaceId(db) : block, viewport);
}

// A block definition of the entities.
inline acad::AcDbObjectId addBlock(acad::AcDbDatabase* db, const wchar_t* name,
                                   std::initializer_list<acad::AcDbEntity*> entities) {
  const acad::AcDbObjectId block = acadtest::addRecord(db->blockTableId(), new acad::AcDbBlockTableRecord, name);
  for (acad::AcDbEntity* entity : entities) acadtest::appendTo(block, entity);
  return block;
}

// An insertion of the block into the target block with an attribute for every
// attribute definition of the block that is not constant, as the host's INSERT makes them.
inline acad::AcDbObjectId insertBlock(acad::AcDbObjectId target, acad::AcDbObjectId block, double scale = 1) {
  auto* reference = new acad::AcDbBlockReference(acad::AcGePoint3d(0, 0, 0), block);
  reference->setScale(scale);
  const acad::AcDbObjectId id = acadtest::appendTo(target, reference);
  acad::AcDbBlockReference* open = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(open, id, acad::kForWrite), acad::eOk);
  for (const acad::AcDbObjectId& entity : acadtest::entitiesOf(block)) {
    acad::AcDbAttributeDefinition* definition = nullptr;
    if (acad::acdbOpenObject(definition, entity, acad::kForRead) != acad::eOk) continue;
    if (definition->isConstant()) {  // shown by the block itself
      definition->close();
      continue;
    }
    auto* attribute = new acad::AcDbAttribute;
    attribute->setAttributeFromBlock(definition, open->blockTransform());
    definition->close();
    EXPECT_EQ(open->appendAttribute(attribute), acad::eOk);
    attribute->close();
  }
  open->close();
  return id;
}

}  // namespace qortest
