// The host's edits through the entities' slots: grips shown for the pick-first
// set and dragged, MOVE through the transformation, COPY through the
// transformed copy; a class that refuses is reported and left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acad/DbEntities.h"
#include "platform/acad/HostEditCommands.h"
#include "platform/acad/HostViewCommands.h"
#include "tests/platform/acad/InputFixture.h"

namespace {

using namespace acad;

using EntityEdit = acadtest::InputTest;

// One end of the line of the id.
AcGePoint3d endPointOf(AcDbObjectId id, AcGePoint3d (AcDbLine::*end)() const) {
  // The accessor comes in as a member pointer, so both ends share the opening and closing. If the
  // open fails, the test is marked as failed and the origin returned, with no null pointer
  // followed.
  AcDbLine* line = nullptr;
  EXPECT_EQ(acdbOpenObject(line, id, kForRead), eOk);
  const AcGePoint3d point = line ? (line->*end)() : AcGePoint3d();
  // A line left open for reading would keep the next edit from opening it for writing.
  if (line) line->close();
  return point;
}
AcGePoint3d startOf(AcDbObjectId id) { return endPointOf(id, &AcDbLine::startPoint); }
AcGePoint3d endOf(AcDbObjectId id) { return endPointOf(id, &AcDbLine::endPoint); }

// A class without slots of its own answers the host's defaults.
TEST_F(EntityEdit, SlotsAnswerPerClass) {
  // This line is in no database, so the slots are called directly, without opening or closing.
  AcDbLine line({0, 0, 0}, {4, 2, 0});
  AcGePoint3dArray grips;
  AcDbIntArray modes, ids;
  ASSERT_EQ(line.getGripPoints(grips, modes, ids), eOk);
  ASSERT_EQ(grips.length(), 3);
  EXPECT_TRUE(grips[1].isEqualTo({2, 1, 0})) << "the middle";

  struct Case {
    int grip;
    AcGePoint3d start, end;
  };
  // The argument is an offset, not a target. Grip 0 shifts the start and grip 2 the end, (4, 2) to
  // (5, 3); grip 1 shifts both. Each case takes a fresh line, so offsets don't add up.
  for (const Case& c : {Case{0, {1, 1, 0}, {4, 2, 0}}, Case{1, {1, 1, 0}, {5, 3, 0}}, Case{2, {0, 0, 0}, {5, 3, 0}}}) {
    AcDbLine moved({0, 0, 0}, {4, 2, 0});
    AcDbIntArray indices;
    indices.append(c.grip);
    ASSERT_EQ(moved.moveGripPointsAt(indices, {1, 1, 0}), eOk);
    EXPECT_TRUE(moved.startPoint().isEqualTo(c.start)) << "grip " << c.grip;
    EXPECT_TRUE(moved.endPoint().isEqualTo(c.end)) << "grip " << c.grip;
  }
  // The three grips have the indices 0 to 2, so 3 is the first one beyond.
  AcDbIntArray beyond;
  beyond.append(3);
  EXPECT_EQ(line.moveGripPointsAt(beyond, {1, 1, 0}), eInvalidIndex);

  AcDbCircle circle({0, 0, 0}, 1);
  // The array still holds the line's three grips; emptied, it shows that the circle adds none.
  grips.setLogicalLength(0);
  EXPECT_EQ(circle.getGripPoints(grips, modes, ids), eNotImplementedYet);
  EXPECT_TRUE(grips.isEmpty());

  AcDbEntity* copy = nullptr;
  ASSERT_EQ(line.getTransformedCopy(AcGeMatrix3d::translation({10, 0, 0}), copy), eOk);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(AcDbLine::cast(copy)->startPoint().isEqualTo({10, 0, 0}));
  EXPECT_TRUE(line.startPoint().isEqualTo({0, 0, 0})) << "the original stays";
  // The copy was not added to a database, so it is the caller's to delete.
  delete copy;
  AcDbEntity plain;
  // copy still holds the deleted address here, so the null checked below must have been written by
  // the refusing call.
  EXPECT_EQ(plain.getTransformedCopy(AcGeMatrix3d::translation({10, 0, 0}), copy), eNotApplicable);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(EntityEdit, GripsOfThePickFirstSetAndOneDragged) {
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {4, 2, 0}));
  const AcDbObjectId circle = add(new AcDbCircle({0, 0, 0}, 1));
  detail::setPickFirst(document, {line, circle});
  const std::vector<AcadGrips> grips = acadPickFirstGrips(document);
  ASSERT_EQ(grips.size(), 2u);
  EXPECT_EQ(grips[0].entity, line);
  EXPECT_EQ(grips[0].points.size(), 3u);
  // An entity that refuses keeps its place in the result, with its status in place of points, so
  // entries stay in step with the set.
  EXPECT_EQ(grips[1].status, eNotImplementedYet);
  EXPECT_TRUE(grips[1].points.empty());

  // Unlike moveGripPointsAt, this takes the target point: the end goes from (4, 2) to (6, 6).
  // Taken as an offset it would land on (10, 8).
  ASSERT_EQ(acadMoveGrip(line, 2, {6, 6, 0}), eOk);
  EXPECT_TRUE(endOf(line).isEqualTo({6, 6, 0}));
  EXPECT_TRUE(startOf(line).isEqualTo({0, 0, 0}));
  EXPECT_EQ(acadMoveGrip(line, 5, {6, 6, 0}), eInvalidIndex);
  EXPECT_EQ(acadMoveGrip(circle, 0, {6, 6, 0}), eNotImplementedYet);
}

// MOVE transforms what is selected, COPY adds a transformed copy beside it.
TEST_F(EntityEdit, MoveAndCopyGoThroughTheEntitiesSlots) {
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {4, 2, 0}));
  detail::setPickFirst(document, {line});
  const double base[3] = {1, 1, 0}, second[3] = {3, 2, 0};
  // The pick-first set supplies the selection, so only the two points follow the name, and RTNONE
  // ends the list. The displacement is second minus base, (2, 1), which takes the end from (4, 2)
  // to (6, 3).
  ASSERT_EQ(acedCommandS(RTSTR, L"_move", RT3DPOINT, base, RT3DPOINT, second, RTNONE), RTNORM);
  EXPECT_TRUE(startOf(line).isEqualTo({2, 1, 0})) << toUtf8(CommandLine::instance().transcript());
  EXPECT_TRUE(endOf(line).isEqualTo({6, 3, 0}));

  AcDbBlockTableRecord* model = nullptr;
  const AcDbObjectId modelId = detail::findRecord(document->database()->blockTableId(), ACDB_MODEL_SPACE);
  // Opens and closes the record within each call, so that no command finds it still open.
  auto entitiesInModel = [&] {
    std::vector<AcDbObjectId> ids;
    EXPECT_EQ(acdbOpenObject(model, modelId, kForRead), eOk);
    for (auto it = model->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
    model->close();
    return ids;
  };
  // The set is not given again: COPY works on the line selected for MOVE.
  ASSERT_EQ(acedCommandS(RTSTR, L"_copy", RT3DPOINT, base, RT3DPOINT, second, RTNONE), RTNORM);
  const std::vector<AcDbObjectId> ids = entitiesInModel();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_TRUE(startOf(line).isEqualTo({2, 1, 0})) << "the original stays";
  // The copy was appended last and so is second. It is offset from the moved line: (2, 1) + (2, 1)
  // = (4, 2).
  EXPECT_TRUE(startOf(ids[1]).isEqualTo({4, 2, 0}));
  EXPECT_TRUE(endOf(ids[1]).isEqualTo({8, 4, 0}));

  // An entity that cannot be transformed is named, not moved.
  const AcDbObjectId plain = add(new AcDbEntity);
  detail::setPickFirst(document, {plain});
  // Ensures that the message found below comes from this MOVE.
  CommandLine::instance().clearTranscript();
  // The command itself still succeeds; the refusal shows only in the transcript.
  ASSERT_EQ(acedCommandS(RTSTR, L"_move", RT3DPOINT, base, RT3DPOINT, second, RTNONE), RTNORM);
  EXPECT_NE(CommandLine::instance().transcript().find(L"1 object(s) could not be moved."), std::wstring::npos);
}

}  // namespace
