// Deep clone within a drawing: the editor's notifications in the host's order,
// the id mapping, the translation of references among the copies, and abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"

namespace {

using namespace acad;

// Clones entities inside one drawing and checks the copies, the mapping from originals to copies
// and the order in which the editor's reactors hear of it. CloneLog is such a reactor: it notes
// each call, saves the mapping as it stands when translation begins, and can refuse at that point.
// The DeepClone fixture registers it with the editor before a test and removes it afterwards, so
// deepCloneObjects reports to it without being handed it. Tests compare the log, the returned
// status and the entities left in model space.
struct CloneLog : AcEditorReactor {
  std::vector<std::wstring> events;
  std::vector<AcDbIdPair> pairsAtXlation;
  // Starts with a value other than the one the test passes, so a notification that never came
  // cannot look like a correct context.
  DeepCloneType contextAtXlation = kDcWblock;
  ErrorStatus refuseWith = eOk;
  void beginDeepClone(AcDbDatabase*, AcDbIdMapping&) override { events.push_back(L"begin"); }
  void beginDeepCloneXlation(AcDbIdMapping& idMap, ErrorStatus* status) override {
    events.push_back(L"xlation");
    pairsAtXlation = idMap.pairs();
    contextAtXlation = idMap.deepCloneContext();
    // The status is written only to refuse. Left alone, it lets the clone go on.
    if (refuseWith != eOk) *status = refuseWith;
  }
  void abortDeepClone(AcDbIdMapping&) override { events.push_back(L"abort"); }
  void endDeepClone(AcDbIdMapping&) override { events.push_back(L"end"); }
};

class DeepClone : public ::testing::Test {
 protected:
  void SetUp() override {
    acedEditor()->addReactor(&log);
    modelSpace = spaceOf(db);
  }
  // The editor outlives the fixture and would keep a pointer to the destroyed log if it were not
  // removed here.
  void TearDown() override { acedEditor()->removeReactor(&log); }

  static AcDbObjectId spaceOf(AcDbDatabase& database) {
    AcDbBlockTable* blocks = nullptr;
    AcDbObjectId space;
    EXPECT_EQ(acdbOpenObject(blocks, database.blockTableId(), kForRead), eOk);
    blocks->getAt(ACDB_MODEL_SPACE, space);
    blocks->close();
    return space;
  }
  // Hands the entity over to the block and closes it, so the caller goes on with the id and must
  // not use the pointer as an open object.
  static AcDbObjectId append(AcDbObjectId space, AcDbEntity* entity) {
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, space, kForWrite), eOk);
    AcDbObjectId id;
    EXPECT_EQ(record->appendAcDbEntity(id, entity), eOk);
    entity->close();
    record->close();
    return id;
  }
  // Entities in the space that are not erased.
  static size_t entitiesIn(AcDbObjectId space) {
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, space, kForRead), eOk);
    size_t count = 0;
    // The iterator passes over erased entities, which is what lets the abort test see that copies
    // were erased.
    for (auto it = record->newIterator(); !it->done(); it->step()) ++count;
    record->close();
    return count;
  }

  AcDbDatabase db;
  AcDbObjectId modelSpace;
  CloneLog log;
};

TEST_F(DeepClone, CopiesInTheHostsOrderAndTranslatesReferences) {
  const AcDbObjectId line = append(modelSpace, new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId point = append(modelSpace, new AcDbPoint({5, 5, 0}));
  // The line watches the point: its copy must watch the point's copy.
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, line, kForWrite), eOk);
  ASSERT_EQ(object->addPersistentReactor(point), eOk);
  object->close();

  AcDbIdMapping idMap(kDcInsertCopy);
  ASSERT_EQ(db.deepCloneObjects({line, point}, modelSpace, idMap), eOk);
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"begin", L"xlation", L"end"}));
  EXPECT_EQ(log.contextAtXlation, kDcInsertCopy);
  ASSERT_EQ(log.pairsAtXlation.size(), 2u) << "the copies exist when xlation begins";
  EXPECT_EQ(idMap.origDb(), &db);
  EXPECT_EQ(idMap.destDb(), &db);
  // Two originals and two copies, since the clone goes into the space that holds the originals.
  EXPECT_EQ(entitiesIn(modelSpace), 4u);

  // A pair goes in with its key alone; compute looks the key up and fills in the copy's id and the
  // flags.
  AcDbIdPair linePair(line, AcDbObjectId::kNull, false), pointPair(point, AcDbObjectId::kNull, false);
  ASSERT_TRUE(idMap.compute(linePair));
  ASSERT_TRUE(idMap.compute(pointPair));
  EXPECT_TRUE(linePair.isCloned() && linePair.isPrimary());
  EXPECT_NE(linePair.value(), line);
  AcDbLine* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, linePair.value(), kForRead), eOk);
  EXPECT_EQ(copy->ownerId(), modelSpace);
  EXPECT_EQ(copy->endPoint().x, 1.0);
  // Exactly one reactor is expected: the reference to the original point is replaced, not joined
  // by a second one.
  EXPECT_EQ(copy->persistentReactors(), std::vector<AcDbObjectId>{pointPair.value()});
  copy->close();
  // The block is the owner of the copies and was not cloned itself, so the mapping has no entry
  // for it.
  AcDbIdPair unknown(modelSpace, AcDbObjectId::kNull, false);
  EXPECT_FALSE(idMap.compute(unknown));
}

// A copy that cannot be made, or a reactor that stops the xlation, aborts the
// clone; what was copied is erased again.
TEST_F(DeepClone, AbortLeavesNoCopies) {
  const AcDbObjectId line = append(modelSpace, new AcDbLine({0, 0, 0}, {1, 0, 0}));
  AcDbDatabase other;
  const AcDbObjectId foreign = append(spaceOf(other), new AcDbLine({0, 0, 0}, {2, 0, 0}));
  struct Case {
    const char* what;
    std::vector<AcDbObjectId> ids;
    AcDbObjectId owner;
    ErrorStatus refuse, status;
    std::vector<std::wstring> events;
  };
  // In the first case the good line comes before the foreign one, so a copy of it may already
  // exist when the clone fails. The first three cases end before translation begins; in the last,
  // the copies exist and the reactor's own status is what the caller gets back.
  const Case cases[] = {
      {"an entity of another drawing", {line, foreign}, modelSpace, eOk, eWrongDatabase, {L"begin", L"abort"}},
      {"an owner of another drawing", {line}, spaceOf(other), eOk, eWrongDatabase, {L"begin", L"abort"}},
      {"an owner that is no block", {line}, db.layerTableId(), eOk, eNotThatKindOfClass, {L"begin", L"abort"}},
      {"a reactor's refusal", {line}, modelSpace, eInvalidInput, eInvalidInput, {L"begin", L"xlation", L"abort"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One log serves the cases in turn, so events of an earlier case would otherwise be compared
    // too.
    log.events.clear();
    log.refuseWith = c.refuse;
    AcDbIdMapping idMap;
    EXPECT_EQ(db.deepCloneObjects(c.ids, c.owner, idMap), c.status);
    EXPECT_EQ(log.events, c.events);
    // The original line is the one entity left, however far the clone had got.
    EXPECT_EQ(entitiesIn(modelSpace), 1u);
  }
}

}  // namespace
