// Deleting and copying objects with the parts the element layer gives them: a
// layer goes through the layer list (which refuses one in use), a text takes
// its banner leader along, an area its boundary objects, and a copy into
// another drawing keeps banner, boundary, a hidden layer's visibility and text
// styles.
#include "datamodel/ObjectCopy.h"
#include "datamodel/ObjectDelete.h"

#include "elements/Area.h"
#include "elements/AreaFixture.h"
#include "elements/LayerProperties.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "platform/acad/BlockSupport.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/Documents.h"

namespace {

using namespace acad;

// Creates lines, layers, texts and areas in the fixture's drawing, passes their ids to
// _ObjectDelete or _ObjectCopyObject, and then judges the result by the ids alone: erased or not,
// null or not, and which database they belong to. The helpers make the objects with the same
// element functions a program would use, so the links between a text and its leader, or an area
// and its lines, are real ones. Tests that copy between drawings first make the source in db and
// then call otherDrawing() for the target.
class ObjectDeleteCopy : public qortest::AreaTest {
 protected:
  // The params are zeroed first, so height and width (2.5 * 0.667 = 1.6675) are the values set
  // here and the rest stay at zero.
  AcDbObjectId text(const AcGePoint3d& p) {
    TTextParams params{};
    params.height = 2.5;
    params.charWidth = 2.5 * 0.667;
    return _ObjectStoText(kOwner, document, L"Beschriftung", p, {1, 0, 0}, {0, 0, 1}, {}, params, nullptr);
  }
  // The leader can be read only from an opened text, so the record is opened for read and closed
  // again before returning. A failed open gives a null id, which callers must rule out before they
  // use the result.
  AcDbObjectId leaderOf(AcDbDatabase* database, AcDbObjectId id) {
    TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, L"test");
    const AcDbObjectId leader = record ? _TextGetLeader(record->Object) : AcDbObjectId();
    if (record) _CloseAcDbObject(&record, false, L"test");
    return leader;
  }
  // Three separate lines form a closed ring: each starts where the one before ends, (0,0) to
  // (10,0) to (0,10) and back to (0,0).
  AcDbObjectIdArray triangle() {
    AcDbObjectIdArray ids;
    ids.append(add(new AcDbLine({0, 0, 0}, {10, 0, 0})));
    ids.append(add(new AcDbLine({10, 0, 0}, {0, 10, 0})));
    ids.append(add(new AcDbLine({0, 10, 0}, {0, 0, 0})));
    return ids;
  }
  AcDbObjectId area(AcDbObjectIdArray& boundary) {
    // The call works on a copy of the array, so the caller's list keeps the ids of the original
    // lines for later checks.
    AcDbObjectIdArray ids = boundary;
    // Stays null if no area is made, which is why callers assert on the id.
    AcDbObjectId id;
    _ObjectStoFilledArea(id, kOwner, document, ids, 1, 1, L"ObjectStoArea", nullptr);
    return id;
  }
  // A second drawing, the source of copies between drawings.
  AcDbDatabase* otherDrawing() {
    other = acDocManagerPtr()->newDocument();
    return other->database();
  }
  AcApDocument* other = nullptr;
};

TEST_F(ObjectDeleteCopy, LayerInUseIsRefusedAndAnEmptyOneDeleted) {
  const AcDbObjectId walls = acadtest::addRecord(db->layerTableId(), new AcDbLayerTableRecord, L"Mauern");
  const AcDbObjectId empty = acadtest::addRecord(db->layerTableId(), new AcDbLayerTableRecord, L"Leer");
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}), walls);
  AcDbObjectId gone = add(new AcDbLine({0, 0, 0}, {1, 0, 0}), empty);
  // Usage is counted while both layers still carry a line. Deleting "gone" afterwards makes the
  // count for "Leer" out of date, and that is the state the last delete has to cope with.
  _LayerSetEntriesData(db);
  ASSERT_TRUE(_LayerHasEntries(db, empty));
  ASSERT_TRUE(_ObjectDelete(db, gone, false));
  ASSERT_TRUE(_LayerHasEntries(db, walls));
  // _ObjectDelete changes the id it is given: refused, it stays as it was; deleted, it becomes
  // null. Working on a copy keeps walls and empty usable for the isErased() checks.
  AcDbObjectId id = walls;
  EXPECT_FALSE(_ObjectDelete(db, id, false)) << "the line would stand on a layer without a record";
  EXPECT_EQ(id, walls);
  EXPECT_FALSE(walls.isErased());
  EXPECT_FALSE(line.isErased());
  id = empty;
  EXPECT_TRUE(_ObjectDelete(db, id, false)) << "empty since the last usage count";
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(empty.isErased());
}

TEST_F(ObjectDeleteCopy, TextTakesItsBannerLeaderAlong) {
  const AcDbObjectId made = text({0, 0, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, made, {-10, -10, 0}, true));
  // Has to be read before the delete, while the text can still be opened and asked for its leader.
  const AcDbObjectId leader = leaderOf(db, made);
  ASSERT_FALSE(leader.isNull());
  AcDbObjectId id = made;
  EXPECT_TRUE(_ObjectDelete(db, id, false));
  EXPECT_TRUE(leader.isErased());
}

TEST_F(ObjectDeleteCopy, AreaWithChildrenTakesItsBoundary) {
  for (const bool withChildren : {false, true}) {
    // Each pass needs its own triangle and area, since the area is deleted in both passes and the
    // lines too in the second.
    AcDbObjectIdArray boundary = triangle();
    AcDbObjectId id = area(boundary);
    ASSERT_FALSE(id.isNull());
    EXPECT_TRUE(_ObjectDelete(db, id, withChildren));
    // Without children the three lines must outlive the area; with children all three must go.
    for (const AcDbObjectId& part : boundary) EXPECT_EQ(part.isErased(), withChildren) << withChildren;
  }
}

TEST_F(ObjectDeleteCopy, TextCopyKeepsItsBanner) {
  const AcDbObjectId made = text({0, 0, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, made, {-10, -10, 0}, true));
  AcDbDatabase* target = otherDrawing();
  // The first pass has a null source and copies within db; the second names db as the source and
  // copies into the other drawing.
  for (AcDbDatabase* source : {static_cast<AcDbDatabase*>(nullptr), db}) {
    AcDbDatabase* into = source ? target : db;
    const AcDbObjectId copy = _ObjectCopyObject(into, made, source, 1);
    ASSERT_FALSE(copy.isNull());
    AcGePoint3d point;
    bool shown = false;
    // The copy has to be looked up through the document of the database it went into, which is the
    // fixture's own only in the first pass.
    ASSERT_TRUE(_ObjectGetTextBannerPos(acDocManagerPtr()->document(into), copy, point, shown));
    EXPECT_TRUE(shown);
    // The banner point is expected at the same coordinates as on the original, so copying must not
    // shift it.
    EXPECT_TRUE(point.isEqualTo({-10, -10, 0})) << point.x << " " << point.y;
  }
}

TEST_F(ObjectDeleteCopy, AreaFromAnotherDrawingBringsItsBoundary) {
  AcDbObjectIdArray boundary = triangle();
  const AcDbObjectId made = area(boundary);
  AcDbDatabase* target = otherDrawing();
  const AcDbObjectId copy = _ObjectCopyObject(target, made, db, 1);
  ASSERT_FALSE(copy.isNull());
  AcDbObjectIdArray copied;
  ASSERT_TRUE(_ObjectGetAreaLoop(target, copy, -1, copied));
  ASSERT_EQ(copied.length(), 3);
  for (const AcDbObjectId& part : copied) {
    // An id still belonging to db would mean that the copied area refers to lines of the source
    // drawing.
    EXPECT_EQ(part.database(), target);
    EXPECT_FALSE(part.isErased());
  }
}

TEST_F(ObjectDeleteCopy, CopyShowsTheHiddenLayerOfItsName) {
  const AcDbObjectId walls = acadtest::addRecord(db->layerTableId(), new AcDbLayerTableRecord, L"Mauern");
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}), walls);
  AcDbDatabase* target = otherDrawing();
  // The target gets only the name with the asterisk, while the source line lies on plain "Mauern".
  // The copy must match the two and clear the hidden state of this record.
  const AcDbObjectId hidden = acadtest::addRecord(target->layerTableId(), new AcDbLayerTableRecord, L"*Mauern");
  ASSERT_TRUE(_LayerSetHidden(target, hidden, true));
  EXPECT_FALSE(_ObjectCopyObject(target, line, db, 1).isNull());
  EXPECT_FALSE(_LayerGetHidden(target, hidden));
}

TEST_F(ObjectDeleteCopy, TextStyleGoesIntoTheTextStyleTable) {
  const AcDbObjectId style = acadtest::addRecord(db->textStyleTableId(), new AcDbTextStyleTableRecord, L"Schrift");
  AcDbDatabase* target = otherDrawing();
  // Earlier output is dropped so that the text shown if the next assertion fails comes from this
  // copy alone.
  clearPrinted();
  const AcDbObjectId copy = _ObjectCopyObject(target, style, db, 1);
  ASSERT_FALSE(copy.isNull()) << acad::toUtf8(printed());
  EXPECT_EQ(copy.database(), target);
  TAcadOpenObj* record = _OpenAcDbObject(target, copy, kForRead, L"test");
  ASSERT_NE(record, nullptr);
  // Being in the right database is not enough: the record must be owned by the target's text style
  // table.
  EXPECT_EQ(record->Object->ownerId(), target->textStyleTableId());
  _CloseAcDbObject(&record, false, L"test");
}

}  // namespace
