// Groups: unnamed and named groups made of elements (a multi-line text's
// banner leader joining it), found by key, listed and given new members.
#include <vector>

#include "elements/ObjectGroup.h"
#include "elements/SymbolFixture.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "platform/acad/DbHatch.h"

namespace {

using namespace acad;

// Makes groups from lines and texts, then reads them back through _ObjectGetGroup and compares the
// member ids in order. Properties that the element functions do not return, such as description
// and selectability, are read from the opened AcDbGroup itself. Null ids are mixed into some input
// lists to show that they are dropped without disturbing the order of the others. Several tests
// end by checking that no object was left open.
class Groups : public qortest::SymbolTest {
 protected:
  // One unit long, starting at x, so calls with x two apart give lines that do not touch.
  AcDbObjectId line(double x) { return add(new AcDbLine({x, 0, 0}, {x + 1, 0, 0})); }
  std::vector<AcDbObjectId> members(AcDbObjectId group) {
    AcDbObjectIdArray ids;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. An unreadable group is reported here and the comparison in the caller still
    // runs.
    EXPECT_TRUE(_ObjectGetGroup(db, group, ids));
    return {ids.begin(), ids.end()};
  }
};

// Commas are replaced one for one, also at the ends and in a row: ",x,," becomes "_x__" and keeps
// its length. Other characters, such as the space in "Gruppe 1", stay.
TEST(GroupKeys, CommasBecomeUnderscores) {
  EXPECT_EQ(_GroupMakeKey(L"A,B"), qorString(L"A_B"));
  EXPECT_EQ(_GroupMakeKey(L",x,,"), qorString(L"_x__"));
  EXPECT_EQ(_GroupMakeKey(L"Gruppe 1"), qorString(L"Gruppe 1"));
}

TEST_F(Groups, NamedGroupFoundByKeyAndNotMadeTwice) {
  const AcDbObjectId a = line(0), b = line(2);
  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(AcDbObjectId());  // skipped
  ids.append(b);
  AcDbObjectId group;
  // The last argument decides whether the group is selectable: false here, true for the unnamed
  // groups below, each checked on the opened group.
  _ObjectStoNamedGroup(group, kOwner, db, L"A,B", ids, false);
  ASSERT_FALSE(group.isNull());
  EXPECT_EQ(members(group), (std::vector<AcDbObjectId>{a, b}));
  read<AcDbGroup>(group, [](const AcDbGroup& g) {
    // The description holds the key made from the name, not the name "A,B" as passed.
    EXPECT_EQ(g.description(), L"A_B");
    EXPECT_FALSE(g.isSelectable());
    EXPECT_FALSE(g.isAnonymous());
  });
  EXPECT_EQ(ownerOf(group), kOwner);

  AcDbObjectId found;
  _NamedGroupGetByName(found, db, L"A_B");
  EXPECT_EQ(found, group);
  // Both spellings lead to the key "A_B", so either finds the same group.
  _NamedGroupGetByName(found, db, L"A,B");
  EXPECT_EQ(found, group);
  // found still holds the group from the lookup before, so the null afterwards shows that a miss
  // resets it.
  _NamedGroupGetByName(found, db, L"C");
  EXPECT_TRUE(found.isNull());

  clearPrinted();
  // Starts as a valid id, so that null afterwards proves the refused call cleared it. "A_B"
  // collides with the group made as "A,B" because the keys are equal.
  AcDbObjectId again = db->layerZero();
  _ObjectStoNamedGroup(again, kOwner, db, L"A_B", ids, true);
  EXPECT_TRUE(again.isNull());
  EXPECT_NE(printed().find(L"_ObjectStoNamedGroup: group (A_B) exists!"), std::wstring::npos);
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Groups, UnnamedGroupsOfTheSameElementsAreTwo) {
  AcDbObjectIdArray ids;
  ids.append(line(0));
  ids.append(line(2));
  AcDbObjectId first, second;
  _ObjectStoGroup(first, kOwner, db, ids, true);
  _ObjectStoGroup(second, kOwner, db, ids, true);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // Without a name there is nothing to collide with, so the same two lines can belong to two
  // distinct groups.
  EXPECT_NE(first, second);
  EXPECT_EQ(members(first), members(second));
  read<AcDbGroup>(first, [](const AcDbGroup& g) {
    EXPECT_TRUE(g.isAnonymous());
    EXPECT_TRUE(g.isSelectable());
  });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Groups, BannerLeaderOfAMultiLineTextJoinsRightAfterIt) {
  TTextParams params{};
  params.height = 2.5;
  params.charWidth = 2.5 * 0.667;
  const AcDbObjectId text =
      _ObjectStoText(kOwner, document, L"Schacht", {10, 10, 0}, {1, 0, 0}, {0, 0, 1}, {}, params, nullptr);
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, {0, 0, 0}, true));
  AcDbObjectId leader;
  read<AcDbObject>(text, [&](const AcDbObject& object) { leader = _TextGetLeader(&object); });
  ASSERT_FALSE(leader.isNull());
  // A further member after the text is needed to tell the cases apart: with the text alone, a
  // leader put right behind it and one appended at the end would give the same list.
  const AcDbObjectId after = line(5);
  AcDbObjectIdArray ids;
  ids.append(text);
  ids.append(after);
  AcDbObjectId group;
  _ObjectStoGroup(group, kOwner, db, ids, true);
  EXPECT_EQ(members(group), (std::vector<AcDbObjectId>{text, leader, after}));
}

TEST_F(Groups, MembersOfGroupsHatchesAndDefinitions) {
  // A block definition is also accepted by _ObjectGetGroup and lists its two entities as members.
  const AcDbObjectId block = addBlock(L"Zwei", {new AcDbLine({0, 0, 0}, {1, 0, 0}), new AcDbCircle({0, 0, 0}, 1)});
  AcDbObjectIdArray ids;
  EXPECT_TRUE(_ObjectGetGroup(db, block, ids));
  EXPECT_EQ(ids.length(), 2);
  // Emptied so that the length checked at the end shows that the two failing calls added nothing.
  ids.removeAll();
  EXPECT_FALSE(_ObjectGetGroup(db, line(0), ids)) << "a line has no members";
  EXPECT_FALSE(_ObjectGetGroup(db, AcDbObjectId(), ids));
  EXPECT_EQ(ids.length(), 0);
}

TEST_F(Groups, SetGroupReplacesAndEmpties) {
  const AcDbObjectId a = line(0), b = line(2), c = line(4);
  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  AcDbObjectId group;
  _ObjectStoGroup(group, kOwner, db, ids, true);
  AcDbObjectIdArray replacement;
  replacement.append(c);
  replacement.append(AcDbObjectId());
  replacement.append(a);
  // Replaces the whole list rather than adding to it: b drops out, c comes in, the null id is
  // skipped, and the order follows the new array, c before a.
  EXPECT_TRUE(_ObjectSetGroup(db, group, replacement));
  EXPECT_EQ(members(group), (std::vector<AcDbObjectId>{c, a}));
  // An empty list leaves an existing group without members; it can still be read, as members()
  // expects in the next line.
  EXPECT_TRUE(_ObjectSetGroup(db, group, {}));
  EXPECT_TRUE(members(group).empty());
  EXPECT_FALSE(_ObjectSetGroup(db, a, replacement)) << "not a group";
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
