// Test drawings: an entity appended to a block definition of the drawing,
// made when missing, and a definition found by name.
#pragma once

#include <gtest/gtest.h>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"

namespace qortest {

// The entity is closed afterwards; its id.
inline acad::AcDbObjectId appendToBlock(acad::AcDbDatabase* database, const wchar_t* blockName,
                                        acad::AcDbEntity* entity) {
  using namespace acad;
  AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(acdbOpenObject(blocks, database->blockTableId(), kForWrite), eOk);
  AcDbObjectId blockId;
  if (blocks->getAt(blockName, blockId) != eOk) {
    auto* block = new AcDbBlockTableRecord;
    block->setName(blockName);
    blocks->add(blockId, block);
    block->close();
  }
  blocks->close();
  AcDbBlockTableRecord* block = nullptr;
  EXPECT_EQ(acdbOpenObject(block, blockId, kForWrite), eOk);
  AcDbObjectId id;
  EXPECT_EQ(block->appendAcDbEntity(id, entity), eOk);
  entity->close();
  block->close();
  return id;
}

// The block definition of the name; null when there is none.
inline acad::AcDbObjectId blockNamed(acad::AcDbDatabase* database, const wchar_t* name) {
  using namespace acad;
  AcDbBlockTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, database->blockTableId(), kForRead), eOk);
  AcDbObjectId id;
  if (table) {
    table->getAt(name, id);
    table->close();
  }
  return id;
}

}  // namespace qortest
