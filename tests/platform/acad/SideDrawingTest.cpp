// Side drawings: a database without default drawing and document, read from
// a drawing file, and copies out of it into the block table, the line-type
// table or a block record of another drawing, with the duplicate-record
// rules and the id mapping.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "BlockSupport.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbSymbolTables.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;
using acadtest::addRecord;
using acadtest::appendTo;
using acadtest::entitiesOf;

AcDbObjectId recordOf(AcDbObjectId tableId, const wchar_t* name) {
  AcDbSymbolTable* table = nullptr;
  EXPECT_EQ(acdbOpenObject(table, tableId, kForRead), eOk);
  AcDbObjectId id;
  table->getAt(name, id);
  table->close();
  return id;
}

// The class of an object, for comparing.
std::wstring className(AcDbObjectId id) {
  AcDbObject* object = nullptr;
  if (acdbOpenAcDbObject(object, id, kForRead) != eOk) return L"(none)";
  std::wstring name = object->isA()->name();
  object->close();
  return name;
}

template <class T, class Read>
auto read(AcDbObjectId id, Read get) {
  T* object = nullptr;
  EXPECT_EQ(acdbOpenObject(object, id, kForRead), eOk);
  auto value = get(object);
  object->close();
  return value;
}

AcDbIdPair pairOf(const AcDbIdMapping& idMap, AcDbObjectId key) {
  AcDbIdPair pair(key, AcDbObjectId::kNull, false);
  EXPECT_TRUE(idMap.compute(pair));
  return pair;
}

// A symbol library: "Pumpe" (base point 1,1) with a line on layer "Rohr" of
// line type "Strich" and a reference to "Deckel", which holds a circle; the
// line type "Strich" of its own.
class SideDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    strich = addRecord(library.linetypeTableId(), new AcDbLinetypeTableRecord, L"Strich");
    auto* rohrRecord = new AcDbLayerTableRecord;
    rohr = addRecord(library.layerTableId(), rohrRecord, L"Rohr");
    AcDbLayerTableRecord* layer = nullptr;
    EXPECT_EQ(acdbOpenObject(layer, rohr, kForWrite), eOk);
    layer->setLinetypeObjectId(strich);
    layer->close();
    deckel = addRecord(library.blockTableId(), new AcDbBlockTableRecord, L"Deckel");
    appendTo(deckel, new AcDbCircle({0, 0, 0}, 0.5));
    auto* pumpeRecord = new AcDbBlockTableRecord;
    pumpe = addRecord(library.blockTableId(), pumpeRecord, L"Pumpe");
    AcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(acdbOpenObject(block, pumpe, kForWrite), eOk);
    block->setOrigin({1, 1, 0});
    block->close();
    auto* line = new AcDbLine({1, 1, 0}, {3, 1, 0});
    line->setLayer(rohr);
    line->setLinetype(strich);
    pumpeLine = appendTo(pumpe, line);
    pumpeCover = appendTo(pumpe, new AcDbBlockReference({2, 1, 0}, deckel));
  }

  AcDbObjectId modelSpace(AcDbDatabase& db) { return recordOf(db.blockTableId(), ACDB_MODEL_SPACE); }

  AcDbDatabase library;
  AcDbDatabase drawing;
  AcDbObjectId strich, rohr, deckel, pumpe, pumpeLine, pumpeCover;
};

TEST_F(SideDrawing, ReadsADrawingFileWithTheHostsStatuses) {
  qortest::TempFolder folder;
  const std::wstring file = fromUtf8(folder.file("Symbole.dwg"));
  ASSERT_EQ(library.saveAs(file.c_str()), eOk);

  auto side = std::make_unique<AcDbDatabase>(false, true);
  EXPECT_EQ(side->numObjects(), 0u) << "no default drawing";
  ASSERT_EQ(side->readDwgFile(file.c_str(), AcDbDatabase::kForReadAndReadShare, false, nullptr), eOk)
      << toUtf8(side->lastError());
  EXPECT_FALSE(recordOf(side->blockTableId(), L"Pumpe").isNull());
  EXPECT_EQ(side->originalFileName(), file);

  const std::wstring damaged = fromUtf8(folder.file("kaputt.dwg"));
  std::ofstream(folder.file("kaputt.dwg")) << "no drawing at all";
  struct Case {
    const char* what;
    std::wstring file;
    int mode;
    ErrorStatus status;
  };
  const Case cases[] = {
      {"missing", fromUtf8(folder.file("fehlt.dwg")), 1, eFileNotFound},
      {"damaged", damaged, 1, eInvalidDwgFile},
      {"a folder", fromUtf8(folder.path()), 1, eInvalidDwgFile},
      {"no such mode", file, 7, eInvalidInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbDatabase other(false, true);
    EXPECT_EQ(other.readDwgFile(c.file.c_str(), static_cast<AcDbDatabase::OpenMode>(c.mode)), c.status);
    EXPECT_FALSE(other.lastError().empty());
    EXPECT_EQ(other.numObjects(), 0u);
  }
}

TEST_F(SideDrawing, BlocksComeAlongWithWhatTheyNameAndKeepOrReplace) {
  // The drawing has a "Pumpe" of its own, with a circle, and a reference to it.
  const AcDbObjectId own = addRecord(drawing.blockTableId(), new AcDbBlockTableRecord, L"Pumpe");
  const AcDbObjectId ownCircle = appendTo(own, new AcDbCircle({0, 0, 0}, 1));
  const AcDbObjectId placed = appendTo(modelSpace(drawing), new AcDbBlockReference({50, 50, 0}, own));

  AcDbIdMapping keep;
  ASSERT_EQ(drawing.wblockCloneObjects({pumpe}, drawing.blockTableId(), keep, AcDbDatabase::kDrcIgnore), eOk);
  EXPECT_EQ(keep.origDb(), &library);
  EXPECT_EQ(keep.destDb(), &drawing);
  const AcDbIdPair kept = pairOf(keep, pumpe);
  EXPECT_EQ(kept.value(), own);
  EXPECT_FALSE(kept.isCloned());
  EXPECT_TRUE(kept.isPrimary());
  EXPECT_EQ(entitiesOf(own), std::vector<AcDbObjectId>{ownCircle}) << "kept as it was";

  AcDbIdMapping replace;
  ASSERT_EQ(drawing.wblockCloneObjects({pumpe}, drawing.blockTableId(), replace, AcDbDatabase::kDrcReplace), eOk);
  const AcDbIdPair replaced = pairOf(replace, pumpe);
  EXPECT_EQ(replaced.value(), own) << "replaced in place, so that references keep it";
  EXPECT_TRUE(replaced.isCloned());
  EXPECT_TRUE(replaced.isPrimary());
  EXPECT_TRUE(ownCircle.isErased());
  EXPECT_TRUE(read<AcDbBlockTableRecord>(own, [](auto* b) { return b->origin(); }).isEqualTo({1, 1, 0}));
  EXPECT_EQ(read<AcDbBlockReference>(placed, [](auto* r) { return r->blockTableRecord(); }), own);

  const std::vector<AcDbObjectId> pieces = entitiesOf(own);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], pairOf(replace, pumpeLine).value());
  EXPECT_FALSE(pairOf(replace, pumpeLine).isPrimary());
  EXPECT_EQ(className(pieces[0]), L"AcDbLine");
  EXPECT_EQ(className(pieces[1]), L"AcDbBlockReference");
  for (AcDbObjectId piece : pieces)
    EXPECT_EQ(read<AcDbEntity>(piece, [](auto* e) { return e->ownerId(); }), own);

  // The line's layer and line type and the nested block were copied along.
  const AcDbObjectId layer = read<AcDbEntity>(pieces[0], [](auto* e) { return e->layerId(); });
  EXPECT_EQ(layer, recordOf(drawing.layerTableId(), L"Rohr"));
  EXPECT_EQ(layer.database(), &drawing);
  const AcDbObjectId strichHere = recordOf(drawing.linetypeTableId(), L"Strich");
  ASSERT_FALSE(strichHere.isNull());
  EXPECT_EQ(read<AcDbEntity>(pieces[0], [](auto* e) { return e->linetypeId(); }), strichHere);
  EXPECT_EQ(read<AcDbLayerTableRecord>(layer, [](auto* l) { return l->linetypeObjectId(); }), strichHere);
  const AcDbObjectId deckelHere = read<AcDbBlockReference>(pieces[1], [](auto* r) { return r->blockTableRecord(); });
  EXPECT_EQ(deckelHere, recordOf(drawing.blockTableId(), L"Deckel"));
  EXPECT_EQ(deckelHere.database(), &drawing);
  ASSERT_EQ(entitiesOf(deckelHere).size(), 1u);
  EXPECT_EQ(className(entitiesOf(deckelHere)[0]), L"AcDbCircle");

  // The copies stand on their own once the library is gone and are filed.
  AcDbDatabase reread(false);
  ASSERT_EQ(reread.readDrawing(drawing.writeDrawing()), eOk) << toUtf8(reread.lastError());
}

TEST_F(SideDrawing, LineTypesAreKeptOrReplaced) {
  const AcDbObjectId own = addRecord(drawing.linetypeTableId(), new AcDbLinetypeTableRecord, L"Strich");
  const AcDbObjectId dotted = addRecord(library.linetypeTableId(), new AcDbLinetypeTableRecord, L"Punkt");
  AcDbIdMapping keep;
  ASSERT_EQ(drawing.wblockCloneObjects({strich, dotted}, drawing.linetypeTableId(), keep, AcDbDatabase::kDrcIgnore),
            eOk);
  EXPECT_EQ(pairOf(keep, strich).value(), own);
  EXPECT_FALSE(pairOf(keep, strich).isCloned());
  const AcDbIdPair copied = pairOf(keep, dotted);
  EXPECT_TRUE(copied.isCloned());
  EXPECT_TRUE(copied.isPrimary());
  EXPECT_EQ(copied.value(), recordOf(drawing.linetypeTableId(), L"Punkt"));
  EXPECT_EQ(read<AcDbLinetypeTableRecord>(copied.value(), [](auto* r) { return r->ownerId(); }),
            drawing.linetypeTableId());

  AcDbIdMapping replace;
  ASSERT_EQ(drawing.wblockCloneObjects({strich}, drawing.linetypeTableId(), replace, AcDbDatabase::kDrcReplace), eOk);
  EXPECT_EQ(pairOf(replace, strich).value(), own);
  EXPECT_TRUE(pairOf(replace, strich).isCloned());
  EXPECT_EQ(read<AcDbLinetypeTableRecord>(own, [](auto* r) { return r->name(); }), L"Strich");
  EXPECT_EQ(read<AcDbLinetypeTableRecord>(own, [](auto* r) { return r->ownerId(); }), drawing.linetypeTableId());
}

// A drawing's model space made into a block of another drawing, as a symbol
// file is imported.
TEST_F(SideDrawing, ModelSpaceEntitiesGoIntoABlockRecord) {
  const AcDbObjectId line = appendTo(modelSpace(library), new AcDbLine({0, 0, 0}, {1, 1, 0}));
  const AcDbObjectId reference = appendTo(modelSpace(library), new AcDbBlockReference({5, 5, 0}, pumpe));
  const AcDbObjectId target = addRecord(drawing.blockTableId(), new AcDbBlockTableRecord, L"Schacht");
  AcDbIdMapping idMap;
  ASSERT_EQ(drawing.wblockCloneObjects({line, reference}, target, idMap, AcDbDatabase::kDrcReplace), eOk);
  const std::vector<AcDbObjectId> pieces = entitiesOf(target);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], pairOf(idMap, line).value());
  EXPECT_TRUE(pairOf(idMap, line).isPrimary());
  EXPECT_EQ(pieces[1], pairOf(idMap, reference).value());
  const AcDbObjectId pumpeHere = read<AcDbBlockReference>(pieces[1], [](auto* r) { return r->blockTableRecord(); });
  EXPECT_EQ(pumpeHere, recordOf(drawing.blockTableId(), L"Pumpe"));
  EXPECT_FALSE(pairOf(idMap, pumpe).isPrimary());
  EXPECT_EQ(entitiesOf(pumpeHere).size(), 2u);
  EXPECT_TRUE(entitiesOf(modelSpace(drawing)).empty());

  // Objects of the drawing itself or a null owner are refused.
  AcDbIdMapping wrong;
  EXPECT_EQ(drawing.wblockCloneObjects({line}, modelSpace(library), wrong, AcDbDatabase::kDrcIgnore), eWrongDatabase);
}

}  // namespace
