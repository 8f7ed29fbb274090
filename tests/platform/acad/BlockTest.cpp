// Block records and block references: base point, explodable, scaling, units,
// the references to a block, entities moved into it, the insertion's transform
// and explode; filed and in DXF, where ezdxf audits and reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BlockSupport.h"
#include "ModelSpaceFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Transactions.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;
using acadtest::appendTo;
using acadtest::entitiesOf;

// Drives block records and block references through a fixture's database: properties, ownership,
// iteration, undo, nesting and external drawings. A test makes a named empty record with addBlock,
// fills it with appendTo and keeps the ids, because the helpers close what they open. A record or
// reference is then opened by id for each step and closed or cancelled before something else opens
// it or the drawing is written. What should last is read back from a second database, where the
// same object is found by its handle. The later tests build blocks that contain themselves or nest
// very deep, to show that walks over them end.
class Blocks : public acadtest::ModelSpaceFixture {
 protected:
  AcDbObjectId addBlock(const wchar_t* name) {
    return acadtest::addRecord(db.blockTableId(), new AcDbBlockTableRecord, name);
  }
  // A block "Schacht" with its base point at 5,5, a line from it to 6,5 and an
  // attribute definition.
  AcDbObjectId shaft() {
    // The record is closed before the entities go in, since appendTo opens it for write itself.
    // The base point lies off the origin so that a transform that ignores it gives visibly wrong
    // coordinates.
    const AcDbObjectId block = addBlock(L"Schacht");
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
    EXPECT_EQ(record->setOrigin({5, 5, 0}), eOk);
    record->close();
    appendTo(block, new AcDbLine({5, 5, 0}, {6, 5, 0}));
    appendTo(block, new AcDbAttributeDefinition({5, 6, 0}, L"S1", L"SCHACHT", L"Schacht?"));
    return block;
  }
};

TEST_F(Blocks, RecordPropertiesAreSetCheckedAndFiled) {
  const AcDbObjectId block = addBlock(L"Pumpe");
  AcDbBlockTableRecord* record = nullptr;
  // Opened for read first: that is enough for the defaults and lets the setter's refusal be seen
  // before the upgrade.
  ASSERT_EQ(acdbOpenObject(record, block, kForRead), eOk);
  EXPECT_TRUE(record->origin().isEqualTo(AcGePoint3d::kOrigin));
  EXPECT_TRUE(record->explodable());
  EXPECT_EQ(record->blockScaling(), AcDbBlockTableRecord::kAny);
  EXPECT_EQ(record->blockInsertUnits(), 0);
  EXPECT_FALSE(record->isFromExternalReference());
  EXPECT_EQ(record->setOrigin({1, 2, 3}), eNotOpenForWrite);
  ASSERT_EQ(record->upgradeOpen(), eOk);
  EXPECT_EQ(record->setOrigin({1, 2, 3}), eOk);
  EXPECT_EQ(record->setExplodable(false), eOk);
  EXPECT_EQ(record->setBlockScaling(AcDbBlockTableRecord::kUniform), eOk);
  // The cast brings in a number that the setter does not accept; it has to be refused, not stored.
  EXPECT_EQ(record->setBlockScaling(static_cast<AcDbBlockTableRecord::BlockScaling>(2)), eInvalidInput);
  // Refused on both sides, too large and negative, before 6 is accepted. The checks after the
  // reread expect 6, so a refused number must not have got through.
  EXPECT_EQ(record->setBlockInsertUnits(25), eInvalidInput);
  EXPECT_EQ(record->setBlockInsertUnits(-1), eInvalidInput);
  EXPECT_EQ(record->setBlockInsertUnits(6), eOk);
  EXPECT_EQ(record->blockScaling(), AcDbBlockTableRecord::kUniform) << "a refused value changes nothing";
  record->close();
  const AcDbObjectId xref = addBlock(L"Bestand");
  ASSERT_EQ(acdbOpenObject(record, xref, kForWrite), eOk);
  // The path alone makes the record an external reference. No drawing is read for it here.
  EXPECT_EQ(record->setPathName(L"C:/Plaene/Bestand.dwg"), eOk);
  EXPECT_TRUE(record->isFromExternalReference());
  record->close();

  const auto read = reread(db);
  ASSERT_EQ(acdbOpenObject(record, sameHandle(*read, block), kForRead), eOk);
  EXPECT_TRUE(record->origin().isEqualTo({1, 2, 3}));
  EXPECT_FALSE(record->explodable());
  EXPECT_EQ(record->blockScaling(), AcDbBlockTableRecord::kUniform);
  EXPECT_EQ(record->blockInsertUnits(), 6);
  // The counterpart to the other record: a block without a path must not come back as an external
  // reference.
  EXPECT_FALSE(record->isFromExternalReference());
  record->close();
  ASSERT_EQ(acdbOpenObject(record, sameHandle(*read, xref), kForRead), eOk);
  EXPECT_EQ(record->pathName(), L"C:/Plaene/Bestand.dwg");
  EXPECT_TRUE(record->isFromExternalReference());
  record->close();
}

// A record as files before the block's own fields hold it: name and entities.
TEST_F(Blocks, OlderRecordsReadWithTheDefaults) {
  const AcDbObjectId block = addBlock(L"Alt");
  const AcDbObjectId line = appendTo(block, new AcDbLine({0, 0, 0}, {1, 0, 0}));
  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  // A value unlike the default, so that a reader that resets the base point can be told from one
  // that leaves it alone.
  record->setOrigin({7, 7, 7});
  MemoryFiler older(&db);
  // The qualified call writes the base class's fields alone. An entity count of 1 and the line's
  // id follow, and there the data ends, so dwgInFields has to notice that nothing more is there
  // and still succeed.
  record->AcDbSymbolTableRecord::dwgOutFields(&older);
  older.writeUInt32(1);
  older.writeHardOwnershipId(line);
  MemoryFiler in(&db, older.takeBytes());
  ASSERT_EQ(record->dwgInFields(&in), eOk);
  EXPECT_TRUE(record->origin().isEqualTo({7, 7, 7})) << "nothing filed, nothing changed";
  record->close();
  // The entity list read in takes the place of the one in memory: the same line is there once, not
  // twice.
  EXPECT_EQ(entitiesOf(block), std::vector<AcDbObjectId>{line});

  // Damaged fields are refused.
  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  // Starts like the older record, with an entity count of 0, and goes on with values for the
  // block's own fields, which the older one lacks.
  MemoryFiler bad(&db);
  record->AcDbSymbolTableRecord::dwgOutFields(&bad);
  bad.writeUInt32(0);
  bad.writeUInt8(1);
  const double origin[3] = {0, 0, 0};
  bad.writePoint3d(origin);
  bad.writeBool(true);
  bad.writeUInt8(0);
  bad.writeInt16(99);
  bad.writeString(L"");
  MemoryFiler badIn(&db, bad.takeBytes());
  EXPECT_EQ(record->dwgInFields(&badIn), eInvalidDwgFile);
  // Cancelled, not closed: the refused read may have changed part of the record, and a close would
  // keep that.
  record->cancel();
}

TEST_F(Blocks, ReferencesAreFoundDirectOrNested) {
  const AcDbObjectId inner = addBlock(L"Deckel");
  const AcDbObjectId outer = addBlock(L"Schacht");
  const AcDbObjectId other = addBlock(L"Baum");
  // This reference lies inside another block, the next one in model space. Both name the inner
  // block themselves, so both count as direct.
  const AcDbObjectId nested = appendTo(outer, new AcDbBlockReference({0, 0, 0}, inner));
  const AcDbObjectId direct = append(new AcDbBlockReference({1, 0, 0}, inner));
  const AcDbObjectId ofOuter = append(new AcDbBlockReference({2, 0, 0}, outer));
  append(new AcDbBlockReference({3, 0, 0}, other));
  const AcDbObjectId erased = append(new AcDbBlockReference({4, 0, 0}, inner));
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, erased, kForWrite), eOk);
  entity->erase();
  entity->close();

  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, inner, kForRead), eOk);
  AcDbObjectIdArray ids;
  // By default the references that name the block itself are answered. The erased one is left out,
  // and so is the one to the outer block, which leaves two.
  ASSERT_EQ(record->getBlockReferenceIds(ids), eOk);
  EXPECT_EQ(ids.length(), 2);
  EXPECT_TRUE(ids.contains(nested) && ids.contains(direct));
  AcDbObjectIdArray all;
  // With false for direct only, the reference to the outer block joins them, because it shows the
  // inner block through the nested one: 2 + 1 = 3. The reference to the unrelated block stays out.
  ASSERT_EQ(record->getBlockReferenceIds(all, false, true), eOk);
  EXPECT_EQ(all.length(), 3);
  EXPECT_TRUE(all.contains(nested) && all.contains(direct) && all.contains(ofOuter));
  record->close();
}

TEST_F(Blocks, AssumeOwnershipMovesEntitiesAndToleratesOwnOnes) {
  const AcDbObjectId block = addBlock(L"Neu");
  const AcDbObjectId inside = appendTo(block, new AcDbCircle({0, 0, 0}, 1));
  const AcDbObjectId first = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId second = append(new AcDbLine({0, 0, 0}, {0, 1, 0}));
  auto* reference = new AcDbBlockReference({0, 0, 0}, block);
  AcDbObjectId attribute;
  const AcDbObjectId referenceId = append(reference);
  // append has closed the reference; it is opened again for write because the attribute is added
  // to it as its owner.
  ASSERT_EQ(acdbOpenObject(reference, referenceId, kForWrite), eOk);
  auto* value = new AcDbAttribute({0, 0, 0}, L"S1", L"NR");
  ASSERT_EQ(reference->appendAttribute(attribute, value), eOk);
  value->close();
  reference->close();

  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, block, kForRead), eOk);
  EXPECT_EQ(record->assumeOwnershipOf(AcDbObjectIdArray{first}), eNotOpenForWrite);
  ASSERT_EQ(record->upgradeOpen(), eOk);
  struct Refusal {
    const char* what;
    AcDbObjectId id;
    ErrorStatus status;
  };
  // One case for each kind of id that cannot be moved: none at all, an object that is not an
  // entity, and an entity whose owner is a reference and not a block.
  const Refusal refusals[] = {
      {"null id", AcDbObjectId::kNull, eNullObjectId},
      {"no entity", db.layerZero(), eNotThatKindOfClass},
      {"owned by a reference", attribute, eWrongObjectType},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // The valid line stands before the bad id. A method that moved entities while it checked them
    // would have taken the line already, which the look at the block after the loop would show.
    EXPECT_EQ(record->assumeOwnershipOf(AcDbObjectIdArray{first, r.id}), r.status);
  }
  record->close();
  EXPECT_EQ(entitiesOf(block), std::vector<AcDbObjectId>{inside}) << "a refusal moves nothing";

  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  // The status reports the entity that the block owns already, yet the other two are moved. A
  // caller must therefore not take eInvalidIndex to mean that nothing happened.
  EXPECT_EQ(record->assumeOwnershipOf(AcDbObjectIdArray{inside, first, second}), eInvalidIndex);
  record->close();
  EXPECT_EQ(entitiesOf(block), (std::vector<AcDbObjectId>{inside, first, second}));
  // The former owner has to give the lines up, otherwise they would be listed in two blocks.
  EXPECT_EQ(entitiesOf(modelSpace), std::vector<AcDbObjectId>{referenceId});
  AcDbEntity* moved = nullptr;
  ASSERT_EQ(acdbOpenObject(moved, first, kForRead), eOk);
  EXPECT_EQ(moved->ownerId(), block);
  moved->close();

  // Filed where it now lies.
  const auto read = reread(db);
  // Just the reference is left in model space after the reread, so the moved lines do not return
  // to their old owner through the file.
  EXPECT_EQ(entitiesOf(sameHandle(*read, modelSpace)).size(), 1u);
}

// A walk goes in order of appending and leaves out what is erased, also
// what is erased while it goes; what is appended while it goes is not met.
TEST_F(Blocks, IterationSkipsErasedEntitiesAndMeetsNoneAppendedMeanwhile) {
  const AcDbObjectId block = addBlock(L"Folge");
  std::vector<AcDbObjectId> lines;
  for (double x : {1.0, 2.0, 3.0, 4.0}) lines.push_back(appendTo(block, new AcDbLine({0, 0, 0}, {x, 0, 0})));
  // Opens the entity itself, not the block, so it can be called while the block record is open for
  // write.
  const auto erase = [](AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    EXPECT_EQ(entity->erase(), eOk);
    entity->close();
  };
  erase(lines[1]);

  AcDbBlockTableRecord* record = nullptr;
  // Open for write because the loop appends through this same record. appendTo will not do there,
  // as it would open the record a second time.
  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  std::vector<AcDbObjectId> met;
  AcDbObjectId appended;
  for (auto it = record->newIterator(); !it->done(); it->step()) {
    met.push_back(it->getEntityId());
    // Runs once, at the first line. The walk still has the third line ahead of it then, and must
    // skip it although it was there when the walk began.
    if (met.size() == 1) {
      erase(lines[2]);
      auto* circle = new AcDbCircle({0, 0, 0}, 1);
      ASSERT_EQ(record->appendAcDbEntity(appended, circle), eOk);
      circle->close();
    }
  }
  record->close();
  // Of the four lines the second was erased before the walk and the third during it, which leaves
  // the first and the fourth. The circle is missing here but turns up in the new walk below.
  EXPECT_EQ(met, (std::vector<AcDbObjectId>{lines[0], lines[3]}));
  EXPECT_EQ(entitiesOf(block), (std::vector<AcDbObjectId>{lines[0], lines[3], appended}));
}

// Appends are recorded one by one for undo, the whole record only at its
// first other change; a cancel or an aborted transaction takes back what the
// open did, and only that, however the appends and the other changes mix.
TEST_F(Blocks, CancelAndAbortTakeBackAppendedEntities) {
  const AcDbObjectId block = addBlock(L"Liste");
  const AcDbObjectId source = addBlock(L"Quelle");
  for (double x : {1.0, 2.0}) appendTo(block, new AcDbLine({0, 0, 0}, {x, 0, 0}));
  // Gathers what the edits below can touch: the entity list, the base point and the reactors. It
  // takes a record that is open already, so it can also look at the edit before it is taken back.
  auto stateOf = [](const AcDbBlockTableRecord* record) {
    std::vector<AcDbObjectId> entities;
    for (auto it = record->newIterator(); !it->done(); it->step()) entities.push_back(it->getEntityId());
    return std::make_tuple(entities, record->origin().x, record->persistentReactors());
  };
  // Opens the record itself, so it has to be called while nobody else holds it, before an edit
  // starts or after it is undone.
  auto state = [&] {
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, block, kForRead), eOk);
    const auto result = stateOf(record);
    record->close();
    return result;
  };
  auto add = [](AcDbBlockTableRecord* record) {
    auto* line = new AcDbLine({0, 0, 0}, {0, 1, 0});
    AcDbObjectId id;
    EXPECT_EQ(record->appendAcDbEntity(id, line), eOk);
    line->close();
    return id;
  };
  // Two changes that are not appends, one in the block's own fields and one in the list of
  // reactors, so that undoing just the block's fields would be noticed.
  auto wholeChange = [](AcDbBlockTableRecord* record) {
    EXPECT_EQ(record->setOrigin({7, 0, 0}), eOk);
    EXPECT_EQ(record->addPersistentReactor(record->ownerId()), eOk);
  };

  const std::vector<std::pair<const char*, std::function<void(AcDbBlockTableRecord*)>>> edits = {
      {"one appended", [&](AcDbBlockTableRecord* record) { add(record); }},
      {"several appended",
       [&](AcDbBlockTableRecord* record) {
         for (int i = 0; i < 3; ++i) add(record);
       }},
      {"appended around a whole change",
       [&](AcDbBlockTableRecord* record) {
         add(record);
         wholeChange(record);
         add(record);
       }},
      {"a whole change first",
       [&](AcDbBlockTableRecord* record) {
         wholeChange(record);
         add(record);
       }},
      {"appended and erased before a whole change",
       [&](AcDbBlockTableRecord* record) {
         // The entity is erased and closed through its own open while the block stays open, so
         // undo meets an append whose entity is gone from the walk.
         const AcDbObjectId id = add(record);
         AcDbEntity* entity = nullptr;
         ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
         entity->erase();
         entity->close();
         add(record);
         wholeChange(record);
       }},
      {"moved in from another block",
       [&](AcDbBlockTableRecord* record) {
         // The circle is appended to the other block and closed first, so it has a different owner
         // when it is moved. The undo has to take back an entity that came by a change of owner,
         // not by appendAcDbEntity.
         const AcDbObjectId moved = appendTo(source, new AcDbCircle({0, 0, 0}, 1));
         EXPECT_EQ(record->assumeOwnershipOf(AcDbObjectIdArray{moved}), eOk);
       }},
  };
  AcTransactionManager manager;
  // Each edit runs twice, first cancelled and then aborted. All runs use the same block, so each
  // one starts from the state that the one before restored.
  for (const bool abort : {false, true})
    for (const auto& [what, edit] : edits) {
      SCOPED_TRACE(std::string(what) + (abort ? ", aborted" : ", cancelled"));
      const auto before = state();
      AcDbBlockTableRecord* record = nullptr;
      if (abort) {
        // An object got from the transaction is not closed by hand: abortTransaction ends its
        // open, and the record pointer must not be used after that.
        manager.startTransaction();
        AcDbObject* object = nullptr;
        ASSERT_EQ(manager.getObject(object, block, kForWrite), eOk);
        record = AcDbBlockTableRecord::cast(object);
      } else {
        ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
      }
      edit(record);
      // An edit that did nothing would make the comparison after the undo pass without proving
      // anything.
      EXPECT_NE(stateOf(record), before) << "the edit changed the block";
      if (abort)
        ASSERT_EQ(manager.abortTransaction(), eOk);
      else
        ASSERT_EQ(record->cancel(), eOk);
      // The record is no longer open here, whichever way it was ended, so state can open it anew.
      EXPECT_EQ(state(), before);
    }

  // What an earlier open kept stays when a later one is cancelled.
  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  // Closing makes this append permanent. The cancel below may take back the two later ones but not
  // this one, although all three are of the same kind.
  const AcDbObjectId kept = add(record);
  record->close();
  const auto before = state();
  EXPECT_EQ(std::get<0>(before).back(), kept);
  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  add(record);
  add(record);
  record->cancel();
  EXPECT_EQ(state(), before);
  EXPECT_EQ(entitiesOf(sameHandle(*reread(db), block)).size(), std::get<0>(before).size()) << "filed as kept";
}

TEST_F(Blocks, ReferenceTransformStartsAtTheBasePointAndExplodes) {
  const AcDbObjectId block = shaft();
  auto* reference = new AcDbBlockReference({100, 200, 0}, block);
  ASSERT_EQ(reference->setScaleFactors(AcGeScale3d(2, 2, 2)), eOk);
  ASSERT_EQ(reference->setRotation(M_PI / 2), eOk);
  const AcDbObjectId id = append(reference);
  ASSERT_EQ(acdbOpenObject(reference, id, kForRead), eOk);
  // The base point is taken off first: 5,5 becomes 0,0, which scaling and turning leave in place,
  // and lands on the insertion point 100,200.
  EXPECT_TRUE((reference->blockTransform() * AcGePoint3d(5, 5, 0)).isEqualTo({100, 200, 0}, 1e-12));
  // 6,5 less the base point is 1,0; doubled it is 2,0, turned by 90 degrees 0,2, and moved to the
  // insertion point 100,202. The tolerance allows for the rounding of sine and cosine.
  EXPECT_TRUE((reference->blockTransform() * AcGePoint3d(6, 5, 0)).isEqualTo({100, 202, 0}, 1e-12));

  AcDbVoidPtrArray pieces;
  ASSERT_EQ(reference->explode(pieces), eOk);
  ASSERT_EQ(pieces.length(), 2);
  auto* line = AcDbLine::cast(static_cast<AcDbObject*>(pieces.at(0)));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->database(), nullptr) << "outside the database";
  EXPECT_TRUE(line->startPoint().isEqualTo({100, 200, 0}, 1e-12));
  EXPECT_TRUE(line->endPoint().isEqualTo({100, 202, 0}, 1e-12));
  EXPECT_NE(AcDbAttributeDefinition::cast(static_cast<AcDbObject*>(pieces.at(1))), nullptr);
  // The pieces are in no database, so the caller has to delete them. They come as void pointers
  // and are cast to AcDbObject first, because a void pointer cannot be deleted through its
  // destructor.
  for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbObject*>(pieces.at(i));
  reference->close();
  EXPECT_EQ(entitiesOf(block).size(), 2u) << "the block is as it was";

  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  // The setting lies with the block, so it governs a reference that was inserted before it
  // changed. The refused explode must leave the array empty.
  record->setExplodable(false);
  record->close();
  ASSERT_EQ(acdbOpenObject(reference, id, kForRead), eOk);
  AcDbVoidPtrArray none;
  EXPECT_EQ(reference->explode(none), eCannotExplodeEntity);
  EXPECT_EQ(none.length(), 0);
  reference->close();
}

// Blocks that reference themselves, made through the interface (which lets a
// program make them): the extents, explode and both writers take each block
// once where it recurs, and both readers refuse what the writers wrote.
TEST_F(Blocks, BlocksThatReferenceThemselvesAreWalkedOnce) {
  const AcDbObjectId a = addBlock(L"A");
  const AcDbObjectId b = addBlock(L"B");
  appendTo(a, new AcDbLine({0, 0, 0}, {1, 2, 0}));
  // A contains itself twice over: directly through the next reference, and by way of B, which
  // refers back to A.
  appendTo(a, new AcDbBlockReference({10, 0, 0}, b));
  appendTo(a, new AcDbBlockReference({0, 10, 0}, a));
  appendTo(b, new AcDbBlockReference({5, 5, 0}, a));
  const AcDbObjectId top = append(new AcDbBlockReference({100, 0, 0}, a));

  AcDbBlockReference* reference = nullptr;
  ASSERT_EQ(acdbOpenObject(reference, top, kForRead), eOk);
  AcDbExtents extents;
  ASSERT_EQ(reference->getGeomExtents(extents), eOk);
  // The line from 0,0 to 1,2 is moved by 100 in x. B holds nothing but a reference to A, so it
  // adds nothing either, and the box ends at 101,2.
  EXPECT_TRUE(extents.minPoint().isEqualTo({100, 0, 0})) << "the line alone: A adds nothing where it recurs";
  EXPECT_TRUE(extents.maxPoint().isEqualTo({101, 2, 0}));
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(reference->explode(pieces), eOk);
  EXPECT_EQ(pieces.length(), 3) << "one level: the line and the two references";
  for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbObject*>(pieces.at(i));
  reference->close();

  // Both readers name the same loop and differ just in the words put before it, so the common part
  // is kept once.
  const std::wstring why = L"block A references itself through B";
  AcDbDatabase fromDrawing(false);
  EXPECT_EQ(fromDrawing.readDrawing(db.writeDrawing()), eInvalidDwgFile);
  EXPECT_EQ(fromDrawing.lastError(), L"damaged drawing file: " + why);
  std::string text;
  // Writing succeeds in both formats; the loop is refused when the result is read.
  ASSERT_EQ(db.writeDxf(text), eOk) << toUtf8(db.lastError());
  AcDbDatabase fromDxf(false);
  EXPECT_EQ(fromDxf.readDxf(text), eInvalidDxfCode);
  EXPECT_EQ(fromDxf.lastError(), L"damaged DXF file: " + why);
}

// A chain of blocks nested far deeper than any drawing (each holds the
// reference to the next, outside the block table, where no reader checks
// it): the extents end at a depth that the stack holds.
TEST_F(Blocks, ExtentsOfBlocksNestedBeyondAnyDrawingEnd) {
  AcDbObjectId inner;
  for (int depth = 0; depth < 100000; ++depth) {
    // Built from the inside out: a reference needs the id of a block that exists. The first block
    // holds the line, and each later one a reference to the block made just before.
    auto* block = new AcDbBlockTableRecord;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, block), eOk);
    AcDbEntity* entity = inner.isNull() ? static_cast<AcDbEntity*>(new AcDbLine({0, 0, 0}, {1, 1, 0}))
                                        : new AcDbBlockReference({1, 0, 0}, inner);
    ASSERT_EQ(block->appendAcDbEntity(entity), eOk);
    entity->close();
    block->close();
    inner = id;
  }
  AcDbBlockReference* reference = nullptr;
  ASSERT_EQ(acdbOpenObject(reference, append(new AcDbBlockReference({0, 0, 0}, inner)), kForRead), eOk);
  AcDbExtents extents;
  // The walk gives up before it reaches the line, and the references on the way have no extent of
  // their own. The result is therefore an error status and not a box that is too small.
  EXPECT_EQ(reference->getGeomExtents(extents), eNullExtents) << "the line lies beyond the depth walked";
  reference->close();
}

// A tree of blocks that each hold two references to the next, forty deep:
// a walk along every path would never end; each block is measured once.
TEST_F(Blocks, ExtentsOfAWideTreeOfBlocksAreMeasuredOncePerBlock) {
  AcDbObjectId inner;
  constexpr int kDepth = 40;
  // Runs from 0 to 40, which makes 41 blocks: the innermost with the line and 40 with two
  // references each. Followed along each path, the line would be met 2^40 times, about a million
  // million.
  for (int depth = 0; depth <= kDepth; ++depth) {
    auto* block = new AcDbBlockTableRecord;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, block), eOk);
    std::vector<AcDbEntity*> entities;
    if (inner.isNull())
      entities.push_back(new AcDbLine({0, 0, 0}, {1, 1, 0}));
    else
      entities = {new AcDbBlockReference({0, 0, 0}, inner), new AcDbBlockReference({1, 0, 0}, inner)};
    for (AcDbEntity* entity : entities) {
      ASSERT_EQ(block->appendAcDbEntity(entity), eOk);
      entity->close();
    }
    block->close();
    inner = id;
  }
  AcDbBlockReference* reference = nullptr;
  ASSERT_EQ(acdbOpenObject(reference, append(new AcDbBlockReference({0, 0, 0}, inner)), kForRead), eOk);
  AcDbExtents extents;
  ASSERT_EQ(reference->getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo({0, 0, 0}));
  // The second reference in each block shifts by 1 in x. Forty levels add 40 to the line's own
  // width of 1, which gives 41, while the first references keep the lower corner at 0,0.
  EXPECT_TRUE(extents.maxPoint().isEqualTo({kDepth + 1.0, 1, 0}));
  reference->close();
}

// ezdxf audits the file and reads the block's base point, units, explodable
// and scaling flags and the insertion's scales, rotation and attribute; our
// reader gives them back too.
TEST_F(Blocks, DxfCarriesBlocksAndInsertions) {
  const AcDbObjectId block = shaft();
  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
  // Values other than the defaults, so that a field missing from the DXF cannot pass by being
  // filled in on reading.
  record->setBlockInsertUnits(6);
  record->setExplodable(false);
  record->setBlockScaling(AcDbBlockTableRecord::kUniform);
  record->close();
  auto* layer = new AcDbLayerTableRecord;
  layer->setName(L"Schachtdeckel");
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(acdbOpenObject(layers, db.layerTableId(), kForWrite), eOk);
  AcDbObjectId layerId;
  layers->add(layerId, layer);
  layer->close();
  layers->close();
  auto* reference = new AcDbBlockReference({100, 200, 0}, block);
  reference->setScaleFactors(AcGeScale3d(2, 2, 2));
  reference->setRotation(M_PI / 6);
  reference->setLayer(layerId);
  const AcDbObjectId id = append(reference);
  // The attribute is added once the reference is in the drawing, so the reference is opened again
  // for write.
  ASSERT_EQ(acdbOpenObject(reference, id, kForWrite), eOk);
  auto* value = new AcDbAttribute({100, 202, 0}, L"S12", L"SCHACHT");
  reference->appendAttribute(value);
  value->close();
  reference->close();

  qortest::TempFolder folder;
  const std::string path = folder.file("blocks.dxf");
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); a = d.audit(); "
      "print(len(a.errors), len(a.fixes)); b = d.blocks.get('Schacht'); r = b.block_record; "
      "print(tuple(b.block.dxf.base_point), r.dxf.units, r.dxf.explode, r.dxf.scale); "
      "i = d.modelspace().query('INSERT')[0]; "
      "print(i.dxf.name, i.dxf.xscale, i.dxf.yscale, i.dxf.zscale, round(i.dxf.rotation, 9), "
      "[(t.dxf.tag, t.dxf.text) for t in i.attribs])\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // No errors and no fixes; base point 5,5, units 6, explodable 0 and scaling 1 for uniform; then
  // the insertion with its scales and attribute. The rotation set as pi/6 appears as 30, since DXF
  // holds angles in degrees.
  EXPECT_EQ(result.output,
            "0 0\n(5.0, 5.0, 0.0) 6 0 1\nSchacht 2.0 2.0 2.0 30.0 [('SCHACHT', 'S12')]\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  ASSERT_EQ(acdbOpenObject(record, sameHandle(read, block), kForRead), eOk);
  EXPECT_TRUE(record->origin().isEqualTo({5, 5, 0}));
  EXPECT_EQ(record->blockInsertUnits(), 6);
  EXPECT_FALSE(record->explodable());
  EXPECT_EQ(record->blockScaling(), AcDbBlockTableRecord::kUniform);
  record->close();
  ASSERT_EQ(acdbOpenObject(reference, sameHandle(read, id), kForRead), eOk);
  // The reference must point at the block in the database just read, so the expected id is looked
  // up there by handle.
  EXPECT_EQ(reference->blockTableRecord(), sameHandle(read, block));
  EXPECT_EQ(reference->layer(), L"Schachtdeckel");
  // The angle has gone from radians to degrees in text and back, so it is compared with a
  // tolerance.
  EXPECT_NEAR(reference->rotation(), M_PI / 6, 1e-12);
  EXPECT_EQ(reference->scaleFactors().sy, 2);
  EXPECT_TRUE((reference->blockTransform() * AcGePoint3d(5, 5, 0)).isEqualTo({100, 200, 0}, 1e-9));
  reference->close();
}

// The attach reads a drawing's model space into a new record with the file's
// path; the drawing's layers come as "name|layer", its layer "0" is ours.
TEST_F(Blocks, AttachReadsADrawingIntoANewResolvedRecord) {
  qortest::TempFolder folder;
  const std::wstring path = fromUtf8(folder.file("Bestand.dwg"));
  {
    // The inner scope ends this database before the attach, which leaves the file on disk as the
    // one source for what is read.
    AcDbDatabase drawing(true, true);
    const AcDbObjectId layer = acadtest::addRecord(drawing.layerTableId(), new AcDbLayerTableRecord, L"Gel\u00e4nde");
    AcDbObjectId model;
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbOpenObject(blocks, drawing.blockTableId(), kForRead), eOk);
    blocks->getAt(ACDB_MODEL_SPACE, model);
    blocks->close();
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    // The first line gets a layer of its own; the second is left on the default one. The two cases
    // tell a layer that is renamed on attaching from layer "0", which is not.
    line->setLayer(layer);
    appendTo(model, line);
    appendTo(model, new AcDbLine({0, 0, 0}, {0, 1, 0}));
    ASSERT_EQ(drawing.saveAs(path.c_str(), false), eOk);
  }
  AcDbObjectId id;
  ASSERT_EQ(acdbAttachXref(&db, path.c_str(), L"Bestand", id), eOk);
  AcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, kForRead), eOk);
  EXPECT_EQ(record->pathName(), path);
  EXPECT_EQ(record->xrefStatus(), AcDbBlockTableRecord::kXrfResolved);
  record->close();
  std::vector<std::wstring> layers;
  for (const AcDbObjectId& entity : entitiesOf(id)) {
    AcDbEntity* opened = nullptr;
    ASSERT_EQ(acdbOpenObject(opened, entity, kForRead), eOk);
    layers.push_back(opened->layer());
    opened->close();
  }
  // The entities come in the order they were appended to the drawing's model space, so the layer
  // with the block's name in front belongs to the first line.
  EXPECT_EQ(layers, (std::vector<std::wstring>{L"Bestand|Gel\u00e4nde", L"0"}));

  AcDbObjectId again;
  // The name is taken by the first attach. The id handed in stays null, so a caller cannot mistake
  // it for a new record.
  EXPECT_EQ(acdbAttachXref(&db, path.c_str(), L"Bestand", again), eDuplicateKey);
  EXPECT_TRUE(again.isNull());
  EXPECT_EQ(acdbAttachXref(&db, fromUtf8(folder.file("fehlt.dwg")).c_str(), L"Fehlt", again), eFileNotFound);
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  // The record must not be left in the table when the file cannot be opened; a later attach under
  // that name would otherwise be answered with eDuplicateKey.
  EXPECT_FALSE(blocks->has(L"Fehlt")) << "no record for a drawing that cannot be read";
  blocks->close();
}

}  // namespace
