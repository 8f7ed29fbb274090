// The entity base and the first entity classes: common properties, the locked
// layer, extents, transformation, groups, the database reactor and filing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

class Entity : public ::testing::Test {
 protected:
  void SetUp() override {
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
    blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
    blocks->close();
  }
  AcDbObjectId append(AcDbEntity* entity, AcDbObjectId block = AcDbObjectId::kNull) {
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, block.isNull() ? modelSpace : block, kForWrite), eOk);
    AcDbObjectId id;
    EXPECT_EQ(record->appendAcDbEntity(id, entity), eOk);
    entity->close();
    record->close();
    return id;
  }
  AcDbObjectId addLayer(const wchar_t* name, bool locked) {
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acdbOpenObject(layers, db.layerTableId(), kForWrite), eOk);
    auto* layer = new AcDbLayerTableRecord;
    layer->setName(name);
    layer->setIsLocked(locked);
    AcDbObjectId id;
    layers->add(id, layer);
    layer->close();
    layers->close();
    return id;
  }

  AcDbDatabase db;
  AcDbObjectId modelSpace;
};

TEST_F(Entity, CommonPropertiesAndTheirDefaults) {
  const AcDbObjectId id = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  addLayer(L"Wasser", false);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
  EXPECT_TRUE(entity->color().isByLayer());
  EXPECT_EQ(entity->colorIndex(), 256);
  EXPECT_EQ(entity->linetype(), L"ByLayer");
  EXPECT_EQ(entity->linetypeScale(), 1.0);
  EXPECT_EQ(entity->lineWeight(), kLnWtByLayer);
  EXPECT_EQ(entity->visibility(), kVisible);
  EXPECT_TRUE(entity->transparency().isByLayer());
  EXPECT_EQ(entity->setColorIndex(1), eNotOpenForWrite);
  ASSERT_EQ(entity->upgradeOpen(), eOk);

  struct Case {
    const char* what;
    ErrorStatus status;
  };
  AcCmColor trueColor;
  trueColor.setRGB(10, 20, 30);
  const Case cases[] = {
      {"index", entity->setColorIndex(3)},
      {"index out of range", entity->setColorIndex(257) == eInvalidInput ? eOk : eInvalidInput},
      {"layer by name", entity->setLayer(L"wasser")},
      {"unknown layer", entity->setLayer(L"Luft") == eKeyNotFound ? eOk : eInvalidInput},
      {"line type", entity->setLinetype(L"Continuous")},
      {"line-type scale", entity->setLinetypeScale(2.5)},
      {"bad line-type scale", entity->setLinetypeScale(0) == eInvalidInput ? eOk : eInvalidInput},
      {"line weight", entity->setLineWeight(kLnWt050)},
      {"visibility", entity->setVisibility(kInvisible)},
      {"transparency", entity->setTransparency(AcCmTransparency(128))},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, eOk) << c.what;
  EXPECT_EQ(entity->colorIndex(), 3);
  EXPECT_TRUE(entity->color().isByACI());
  EXPECT_EQ(entity->layer(), L"Wasser");
  EXPECT_EQ(entity->linetype(), L"Continuous");
  EXPECT_EQ(entity->linetypeScale(), 2.5);
  EXPECT_EQ(entity->lineWeight(), kLnWt050);
  EXPECT_EQ(entity->visibility(), kInvisible);
  EXPECT_EQ(entity->transparency().alpha(), 128);
  ASSERT_EQ(entity->setColor(trueColor), eOk);
  EXPECT_TRUE(entity->color().isByColor());
  EXPECT_EQ(entity->color().green(), 20);
  entity->setColorIndex(0);
  EXPECT_TRUE(entity->color().isByBlock());
  entity->close();
}

TEST_F(Entity, LockedLayerRefusesWrite) {
  const AcDbObjectId layer = addLayer(L"Gesperrt", false);
  auto* line = new AcDbLine;
  const AcDbObjectId id = append(line);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
  entity->setLayer(layer);
  entity->close();
  AcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, layer, kForWrite), eOk);
  record->setIsLocked(true);
  record->close();
  EXPECT_EQ(acdbOpenObject(entity, id, kForWrite), eOnLockedLayer);
  ASSERT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
  EXPECT_EQ(entity->upgradeOpen(), eOnLockedLayer);
  EXPECT_EQ(entity->layer(), L"Gesperrt");
  entity->close();
}

TEST_F(Entity, ExtentsHighlightAndTransform) {
  AcDbObjectId block;
  {
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForWrite), eOk);
    auto* record = new AcDbBlockTableRecord;
    record->setName(L"Schacht");
    blocks->add(block, record);
    record->close();
    blocks->close();
  }
  append(new AcDbCircle({0, 0, 0}, 1), block);
  const AcDbObjectId reference = append(new AcDbBlockReference({10, 20, 0}, block));
  const AcDbObjectId circle = append(new AcDbCircle({5, 5, 0}, 2));
  const AcDbObjectId emptyText = append(new AcDbText({0, 0, 0}, L""));
  const AcDbObjectId bare = append(new AcDbEntity);

  struct Case {
    const char* what;
    AcDbObjectId id;
    ErrorStatus status;
    AcGePoint3d min, max;
  };
  const Case cases[] = {
      {"circle", circle, eOk, {3, 3, 0}, {7, 7, 0}},
      {"block reference", reference, eOk, {9, 19, 0}, {11, 21, 0}},
      {"empty text", emptyText, eNullExtents, {}, {}},
      {"no geometry", bare, eNullExtents, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, c.id, kForRead), eOk);
    AcDbExtents extents;
    EXPECT_EQ(entity->getGeomExtents(extents), c.status);
    if (c.status == eOk) {
      EXPECT_TRUE(extents.minPoint().isEqualTo(c.min, 1e-9));
      EXPECT_TRUE(extents.maxPoint().isEqualTo(c.max, 1e-9));
    }
    entity->close();
  }

  AcDbCircle* opened = nullptr;
  ASSERT_EQ(acdbOpenObject(opened, circle, kForRead), eOk);
  EXPECT_EQ(opened->highlight(), eOk);
  EXPECT_TRUE(opened->isHighlighted());
  EXPECT_FALSE(opened->isModified()) << "highlighting changes nothing";
  opened->unhighlight();
  ASSERT_EQ(opened->upgradeOpen(), eOk);
  EXPECT_EQ(opened->transformBy(AcGeMatrix3d::scaling(2, 1, 1)), eCannotScaleNonUniformly);
  EXPECT_EQ(opened->radius(), 2);
  ASSERT_EQ(opened->transformBy(AcGeMatrix3d::scaling(3) * AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis)),
            eOk);
  EXPECT_NEAR(opened->radius(), 6, 1e-12);
  EXPECT_TRUE(opened->center().isEqualTo({-15, 15, 0}, 1e-9));
  opened->close();
}

TEST_F(Entity, GroupsKnowTheirMembersAndMembersTheirGroup) {
  const AcDbObjectId a = append(new AcDbPoint({1, 1, 0})), b = append(new AcDbPoint({2, 2, 0}));
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(acdbOpenObject(groups, db.namedObjectsDictionaryId(), kForRead), eOk);
  AcDbObjectId groupDictionary;
  ASSERT_EQ(groups->getAt(L"ACAD_GROUP", groupDictionary), eOk);
  groups->close();
  ASSERT_EQ(acdbOpenObject(groups, groupDictionary, kForWrite), eOk);
  auto* group = new AcDbGroup;
  AcDbObjectId groupId;
  ASSERT_EQ(groups->setAt(L"*", group, groupId), eOk);
  groups->close();
  EXPECT_EQ(group->append(a), eOk);
  EXPECT_EQ(group->append(a), eAlreadyInGroup);
  EXPECT_EQ(group->append(b), eOk);
  EXPECT_EQ(group->append(AcDbObjectId::kNull), eNullObjectId);
  EXPECT_EQ(group->remove(b), eOk);
  EXPECT_EQ(group->remove(b), eNotInGroup);
  EXPECT_EQ(group->allEntityIds(), std::vector<AcDbObjectId>{a});
  group->close();
  AcDbObject* member = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(member, a, kForRead), eOk);
  EXPECT_EQ(member->persistentReactors(), std::vector<AcDbObjectId>{groupId});
  member->close();
  ASSERT_EQ(acdbOpenAcDbObject(member, b, kForRead), eOk);
  EXPECT_TRUE(member->persistentReactors().empty());
  member->close();
}

struct DatabaseLog : AcDbDatabaseReactor {
  std::vector<std::string> events;
  void objectAppended(const AcDbDatabase*, const AcDbObject* o) override { events.push_back("appended " + name(o)); }
  void objectModified(const AcDbDatabase*, const AcDbObject* o) override { events.push_back("modified " + name(o)); }
  void objectErased(const AcDbDatabase*, const AcDbObject* o, bool erased) override {
    events.push_back((erased ? "erased " : "unerased ") + name(o));
  }
  static std::string name(const AcDbObject* o) {
    const std::wstring& n = o->isA()->name();
    return std::string(n.begin(), n.end());
  }
};

TEST_F(Entity, DatabaseReactorHearsAppendModifyAndErase) {
  DatabaseLog log;
  db.addReactor(&log);
  const AcDbObjectId id = append(new AcDbLine);
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, id, kForRead), eOk);
  line->close();
  ASSERT_EQ(acdbOpenObject(line, id, kForWrite), eOk);
  line->setEndPoint({3, 0, 0});
  line->erase();
  line->close();
  ASSERT_EQ(acdbOpenObject(line, id, kForWrite, true), eOk);
  line->erase(false);
  line->cancel();
  db.removeReactor(&log);
  EXPECT_EQ(log.events, (std::vector<std::string>{"appended AcDbLine", "modified AcDbBlockTableRecord",
                                                  "erased AcDbLine", "modified AcDbLine", "unerased AcDbLine"}))
      << "the append is told first, the block's change when it closes; a cancelled open tells no change";
}

TEST_F(Entity, EntitiesSurviveTheDrawingFile) {
  addLayer(L"Text", false);
  auto* text = new AcDbText({1, 2, 3}, L"Schacht Süd", 0.5);
  const AcDbObjectId textId = append(text);
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, textId, kForWrite), eOk);
  entity->setLayer(L"Text");
  entity->setColorIndex(5);
  entity->setLineWeight(kLnWt025);
  entity->close();
  const std::vector<uint8_t> bytes = db.writeDrawing();

  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(bytes), eOk);
  AcDbObjectId readId;
  ASSERT_EQ(read.getAcDbObjectId(readId, false, textId.handle()), eOk);
  AcDbText* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, readId, kForRead), eOk);
  EXPECT_EQ(copy->textString(), L"Schacht Süd");
  EXPECT_TRUE(copy->position().isEqualTo({1, 2, 3}));
  EXPECT_EQ(copy->height(), 0.5);
  EXPECT_EQ(copy->layer(), L"Text");
  EXPECT_EQ(copy->colorIndex(), 5);
  EXPECT_EQ(copy->lineWeight(), kLnWt025);
  EXPECT_EQ(copy->linetype(), L"ByLayer");
  copy->close();
}

}  // namespace
