// Blocks and records for tests: a record added to its table, entities
// appended to a block, the entities a block holds.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/acad/DbSymbolTables.h"

namespace acadtest {

// The record, named, in the table; closed.
inline acad::AcDbObjectId addRecord(acad::AcDbObjectId tableId, acad::AcDbSymbolTableRecord* record,
                                    const wchar_t* name) {
  acad::AcDbSymbolTable* table = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(table, tableId, acad::kForWrite), acad::eOk);
  record->setName(name);
  acad::AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), acad::eOk);
  record->close();
  table->close();
  return id;
}

// The entity appended to the block; closed.
inline acad::AcDbObjectId appendTo(acad::AcDbObjectId block, acad::AcDbEntity* entity) {
  acad::AcDbBlockTableRecord* record = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(record, block, acad::kForWrite), acad::eOk);
  acad::AcDbObjectId id;
  EXPECT_EQ(record->appendAcDbEntity(id, entity), acad::eOk);
  entity->close();
  record->close();
  return id;
}

// The block's entities in its order, erased ones left out.
inline std::vector<acad::AcDbObjectId> entitiesOf(acad::AcDbObjectId block) {
  acad::AcDbBlockTableRecord* record = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(record, block, acad::kForRead), acad::eOk);
  std::vector<acad::AcDbObjectId> ids;
  if (!record) return ids;
  for (auto it = record->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
  record->close();
  return ids;
}

}  // namespace acadtest
