// What the symbol tests make past the kernel: block definitions, references
// to them with attributes, and the symbol library drawings the build makes.
#pragma once

#include <initializer_list>
#include <string>

#include "elements/ElementFixture.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbSpatialFilter.h"
#include "support/BlockEntities.h"

namespace qortest {

// Builds block data directly through the database interface, so that tests of the kernel's symbol
// functions start from content those functions did not make. A test usually makes a definition
// with addBlock or looks one up with blockNamed, places it with addReference and reads a
// definition back with contents. The helpers close what they open before returning an id, so the
// kernel can open the same objects afterwards. Most work on the fixture's own drawing, while addTo
// takes the database as an argument.
class SymbolTest : public ElementTest {
 protected:
  static std::string library(const char* variant) {
    // SYMBOL_LIBRARY_DIR comes from the build; variant "A" gives the file Symbolbibliothek-A.dwg
    // in that folder.
    return std::string(SYMBOL_LIBRARY_DIR) + "/Symbolbibliothek-" + variant + ".dwg";
  }

  // A definition of the entities, added to the block table past the kernel.
  acad::AcDbObjectId addBlock(const wchar_t* name, std::initializer_list<acad::AcDbEntity*> entities = {}) {
    acad::AcDbBlockTable* table = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(table, db->blockTableId(), acad::kForWrite), acad::eOk);
    auto* block = new acad::AcDbBlockTableRecord;
    // The name is set before the record is added, because the block table finds its records by
    // name.
    EXPECT_EQ(block->setName(name), acad::eOk);
    acad::AcDbObjectId id;
    EXPECT_EQ(table->add(id, block), acad::eOk);
    for (acad::AcDbEntity* entity : entities) {
      EXPECT_EQ(block->appendAcDbEntity(entity), acad::eOk);
      // Once appended, the entity belongs to the block and is closed here, not deleted. Callers
      // pass freshly created entities and must not use the pointers afterwards.
      entity->close();
    }
    block->close();
    table->close();
    return id;
  }

  // A reference in model space with an attribute per (tag, value).
  acad::AcDbObjectId addReference(acad::AcDbObjectId block, const acad::AcGePoint3d& position,
                                  std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes = {},
                                  acad::AcDbObjectId layer = {}) {
    auto* reference = new acad::AcDbBlockReference(position, block);
    const acad::AcDbObjectId id = add(reference, layer);
    // Without attributes the reference need not be opened again.
    if (attributes.size() == 0) return id;
    acad::AcDbBlockReference* open = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(open, id, acad::kForWrite), acad::eOk);
    // Attributes stand 1.5 to the right of the insertion point, each 1 below the one before, at z
    // 0. For a reference at (100, 50, 0) the first is at (101.5, 50, 0) and the second at (101.5,
    // 49, 0).
    double y = position.y;
    for (const auto& [tag, value] : attributes) {
      auto* attribute = new acad::AcDbAttribute({position.x + 1.5, y, 0}, value, tag);
      y -= 1;
      acad::AcDbObjectId attributeId;
      EXPECT_EQ(open->appendAttribute(attributeId, attribute), acad::eOk);
      attribute->close();
    }
    open->close();
    return id;
  }

  // A spatial clip in the reference's extension dictionary, as the host's
  // clip command leaves it.
  static void addClip(acad::AcDbObjectId reference, const acad::AcGePoint2dArray& corners, double elevation,
                      double front, double back) {
    acad::AcDbBlockReference* open = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(open, reference, acad::kForWrite), acad::eOk);
    // The extension dictionary must be created before its id can be opened below.
    ASSERT_EQ(open->createExtensionDictionary(), acad::eOk);
    acad::AcDbDictionary* extension = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(extension, open->extensionDictionary(), acad::kForWrite), acad::eOk);
    auto* filters = new acad::AcDbDictionary;
    acad::AcDbObjectId filtersId, filterId;
    // The host looks for a clip under the entry SPATIAL of a dictionary named ACAD_FILTER, so both
    // names must be spelled exactly like this.
    ASSERT_EQ(extension->setAt(L"ACAD_FILTER", filters, filtersId), acad::eOk);
    auto* filter = new acad::AcDbSpatialFilter;
    ASSERT_EQ(filter->setDefinition(corners, acad::AcGeVector3d::kZAxis, elevation, front, back, true), acad::eOk);
    ASSERT_EQ(filters->setAt(L"SPATIAL", filter, filterId), acad::eOk);
    filter->close();
    filters->close();
    extension->close();
    open->close();
  }

  // Appended to the model space of another drawing; its id.
  static acad::AcDbObjectId addTo(acad::AcDbDatabase& database, acad::AcDbEntity* entity) {
    acad::AcDbBlockTable* table = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(table, database.blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId model, id;
    table->getAt(acad::ACDB_MODEL_SPACE, model);
    // The table serves to find the model space and is closed before the record is opened for
    // writing.
    table->close();
    acad::AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(record, model, acad::kForWrite), acad::eOk);
    EXPECT_EQ(record->appendAcDbEntity(id, entity), acad::eOk);
    entity->close();
    record->close();
    return id;
  }

  // Qualified, since the plain name would find this member and not the free function.
  acad::AcDbObjectId blockNamed(const wchar_t* name) const { return qortest::blockNamed(db, name); }

  // The DXF type names of the definition's entities, in order.
  std::string contents(acad::AcDbObjectId block) const {
    std::string kinds;
    acad::AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(record, block, acad::kForRead), acad::eOk);
    // The EXPECT above does not end the function, so a block that cannot be opened must be caught
    // here before the iterator is made.
    if (!record) return kinds;
    for (auto it = record->newIterator(); !it->done(); it->step()) {
      acad::AcDbEntity* entity = nullptr;
      if (it->getEntity(entity, acad::kForRead) != acad::eOk) continue;
      if (!kinds.empty()) kinds += ' ';
      kinds += acad::toUtf8(entity->isA()->name());
      entity->close();
    }
    record->close();
    return kinds;
  }
};

}  // namespace qortest
