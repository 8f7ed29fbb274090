// Expanding symbols of the test library: the pieces in model space on the
// reference's layer, hatches last, the attribute values as texts (one framed
// text or one per attribute in a group of their own), nested references
// expanded when asked, all in one document transaction.
#include <string>
#include <vector>

#include "shell/DocData.h"
#include "shell/Notices.h"
#include "elements/ObjectGroup.h"
#include "elements/ObjectTransform.h"
#include "elements/SymbolExpand.h"
#include "elements/SymbolFixture.h"
#include "elements/SymbolImport.h"
#include "elements/Symbols.h"
#include "elements/Text.h"
#include "elements/TextParams.h"
#include "platform/acad/DbDictionary.h"

namespace {

using namespace acad;

// Expands block references through the kernel and checks the resulting group by turning it into a
// string of class names. SetUp brings in the definitions of library A, which tests place by name;
// a test may also build blocks of its own. The usual path is expand, then members to read the
// group's ids, then kinds to compare them with an expected string in which order counts.
// Model-space counts taken before and after show what was added, and an openCount of 0 shows that
// no object was left open.
class SymbolExpand : public qortest::SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    data();  // the document's notice log exists
    // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs against a
    // drawing that lacks the library's blocks.
    ASSERT_TRUE(_SybImportLibOpt(document, fromUtf8(library("A")).c_str(), false));
  }

  std::vector<AcDbObjectId> members(AcDbObjectId group) {
    AcDbObjectIdArray ids;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed read the caller still gets whatever ids holds.
    EXPECT_TRUE(_ObjectGetGroup(db, group, ids));
    return {ids.begin(), ids.end()};
  }
  std::string kinds(const std::vector<AcDbObjectId>& ids) {
    // Names are joined by single spaces in the order of the ids, so a circle followed by a line
    // gives "AcDbCircle AcDbLine", and an empty list gives an empty string.
    std::string names;
    for (const AcDbObjectId& id : ids)
      read<AcDbObject>(
          id, [&](const AcDbObject& object) { names += (names.empty() ? "" : " ") + toUtf8(object.isA()->name()); });
    return names;
  }
  AcDbObjectId expand(AcDbObjectId reference, bool recursive, bool keep, bool oneText = false,
                      const AcGeVector3d& offset = {}, bool banner = false) {
    // Starts as a valid id that is no group. A null result therefore proves that the kernel
    // cleared the id itself, which the tests for "nothing made" depend on.
    AcDbObjectId group = db->layerZero();
    _ObjectExpandSymbolEx2(group, document, reference, recursive, keep, oneText, offset, banner);
    return group;
  }
  AcDbObjectId schacht(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes,
                       AcDbObjectId layer = {}) {
    return addReference(blockNamed(L"Schacht"), {100, 50, 0}, attributes, layer);
  }
};

TEST_F(SymbolExpand, OneFramedTextOfAllValuesBesideTheCentre) {
  const AcDbObjectId layer = addLayer(L"Kanal", false);
  const AcDbObjectId reference = schacht({{L"SCHACHT", L"S12"}, {L"DN", L"300"}}, layer);
  // Counted after the reference was placed, so the reference is part of the number. Four new
  // pieces give before + 4; had the reference been erased, the count would be before + 3.
  const int before = modelSpaceCount();
  const AcDbObjectId group = expand(reference, false, false, true, {-2, 3, 0}, true);
  ASSERT_FALSE(group.isNull());
  const std::vector<AcDbObjectId> pieces = members(group);
  // The text and its banner leader first, then the circle and the line.
  ASSERT_EQ(kinds(pieces), "AcDbMText AcDbLeader AcDbCircle AcDbLine");
  read<AcDbGroup>(group, [](const AcDbGroup& g) { EXPECT_FALSE(g.isSelectable()); });
  // Each attribute becomes "tag: value", and the two characters \N stand between them within the
  // one text.
  EXPECT_EQ(_ObjectGetTextText(document, pieces[0]), qorString(L"SCHACHT: S12\\NDN: 300"));
  TTextParams params{};
  ASSERT_TRUE(_ObjectGetTextPara(document, pieces[0], params));
  EXPECT_EQ(params.decoration, 2);
  EXPECT_EQ(params.horzAlign, 1) << "right of the offset's negative x";
  EXPECT_EQ(params.vertAlign, 0) << "bottom for the offset's positive y";
  AcGePoint3d circleMid, lineMid;
  ASSERT_TRUE(_ObjectGetRatPoint(db, pieces[2], 0.5, circleMid));
  ASSERT_TRUE(_ObjectGetRatPoint(db, pieces[3], 0.5, lineMid));
  // The expected centre is the mean of the circle's and the line's points at ratio 0.5, so no
  // coordinates of the library block are written into the test. With the offset (-2, 3, 0) the
  // text must lie 2 left of that centre and 3 above it.
  const AcGePoint3d centre((circleMid.x + lineMid.x) / 2, (circleMid.y + lineMid.y) / 2, 0);
  AcGePoint3d position;
  AcGeVector3d direction, normal, alignment;
  ASSERT_TRUE(_ObjectGetTextPos(document, pieces[0], position, direction, normal, alignment));
  EXPECT_NEAR(position.x, centre.x - 2, 1e-9);
  EXPECT_NEAR(position.y, centre.y + 3, 1e-9);
  for (const AcDbObjectId& id : pieces)
    read<AcDbEntity>(id, [&](const AcDbEntity& e) { EXPECT_EQ(e.layerId(), layer) << toUtf8(e.isA()->name()); });
  EXPECT_EQ(modelSpaceCount(), before + 4) << "the reference stays";
  EXPECT_EQ(openCount(), 0);
}

TEST_F(SymbolExpand, OneTextPerAttributeInASelectableGroup) {
  const struct {
    const wchar_t* dn;
    std::vector<std::wstring> texts;
  } cases[] = {
      {L"300", {L"SCHACHT: S12", L"DN: 300"}}, {L"", {L"SCHACHT: S12"}},  // an empty value gives nothing
  };
  for (const auto& c : cases) {
    const AcDbObjectId reference = schacht({{L"SCHACHT", L"S12"}, {L"DN", c.dn}});
    // Emptied on each pass, so the refusal message found below belongs to this expansion and not
    // to the one before.
    clearPrinted();
    const std::vector<AcDbObjectId> pieces = members(expand(reference, false, false));
    // The texts' group is offered to the result group, which the host
    // refuses: a group holds entities only.
    EXPECT_EQ(kinds(pieces), "AcDbCircle AcDbLine");
    EXPECT_NE(printed().find(L"_ObjectStoGroup: unable to append element-AcDbGroup"), std::wstring::npos);
    AcDbObjectId textGroup;
    {
      AcDbDictionary* groups = nullptr;
      ASSERT_EQ(acdbOpenObject(groups, db->groupDictionaryId(), kForRead), eOk);
      // The last selectable one: the result group is not.
      for (auto it = groups->newIterator(); !it->done(); it->next())
        read<AcDbGroup>(it->objectId(), [&](const AcDbGroup& g) {
          // Overwritten by each match, so the last one wins. This matters on the second pass, when
          // the first pass's text group is still in the dictionary; the search relies on newer
          // groups coming later in the iteration.
          if (g.isSelectable()) textGroup = it->objectId();
        });
      groups->close();
    }
    const std::vector<AcDbObjectId> texts = members(textGroup);
    // Has to stop the test on a mismatch, because the loop below uses the same index for the texts
    // found and for the expected ones.
    ASSERT_EQ(texts.size(), c.texts.size());
    AcDbObjectIdArray attributes;
    ASSERT_TRUE(_ObjectGetSymbolAttributs(document, reference, attributes));
    // Text i is paired with attribute i. With DN empty there is one text, at index 0, and it still
    // meets SCHACHT because the empty attribute is the last; an empty one in front would shift the
    // pairs.
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(_ObjectGetTextText(document, texts[i]).GetWideText(), c.texts[i]);
      AcGePoint3d at, attributeAt;
      AcGeVector3d direction, normal, alignment;
      ASSERT_TRUE(_ObjectGetTextPos(document, texts[i], at, direction, normal, alignment));
      ASSERT_TRUE(
          _ObjectGetTextPos(document, attributes[static_cast<int>(i)], attributeAt, direction, normal, alignment));
      EXPECT_NEAR(at.distanceTo(attributeAt), 0, 1e-9) << "where the attribute stood";
    }
  }
}

TEST_F(SymbolExpand, PiecesByOption) {
  // The two Pumpe rows differ in the recursive flag alone: without it the nested reference stays
  // as the last piece, with it a circle and a line take its place. The Schacht row sets keep,
  // which leaves the two attribute definitions among the pieces.
  const struct {
    const wchar_t* block;
    bool recursive, keep;
    const char* kinds;
  } cases[] = {
      {L"Schacht", false, true, "AcDbCircle AcDbLine AcDbAttributeDefinition AcDbAttributeDefinition"},
      {L"Fl\u00e4che", false, false, "AcDbLine AcDbHatch"},  // hatches last
      {L"Pumpe", false, false, "AcDbLine AcDbCircle AcDbBlockReference"},
      {L"Pumpe", true, false, "AcDbLine AcDbCircle AcDbCircle AcDbLine"},
      {L"*U1", false, false, "AcDbLine"},
  };
  for (const auto& c : cases) {
    const AcDbObjectId group = expand(addReference(blockNamed(c.block), {1, 2, 0}), c.recursive, c.keep);
    ASSERT_FALSE(group.isNull()) << toUtf8(c.block);
    EXPECT_EQ(kinds(members(group)), c.kinds) << toUtf8(c.block);
    EXPECT_EQ(ownerOf(group), 0) << "a reference without owner gives its pieces none";
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(SymbolExpand, NothingMade) {
  const AcDbObjectId locked = addLayer(L"Gesperrt", true);
  const struct {
    const char* what;
    AcDbObjectId reference;
  } cases[] = {
      {"only attribute definitions", addReference(blockNamed(L"Nur-Attribut"), {0, 0, 0})},
      {"on a locked layer", addReference(blockNamed(L"Schacht"), {0, 0, 0}, {}, locked)},
      {"not a reference", add(new AcDbLine({0, 0, 0}, {1, 0, 0}))},
      {"null", AcDbObjectId()},
  };
  for (const auto& c : cases) {
    // The table above has already added its references and the line to model space, so they are in
    // this count and any difference comes from the expansion.
    const int before = modelSpaceCount();
    EXPECT_TRUE(expand(c.reference, true, false).isNull()) << c.what;
    EXPECT_EQ(modelSpaceCount(), before) << c.what;
  }
  EXPECT_EQ(openCount(), 0);
}

// Blocks that reference themselves, as the interface lets a program make
// them: a recursive expansion expands each block once on its way down, and a
// reference back to a block on the way stays a reference.
TEST_F(SymbolExpand, RecursionStopsWhereABlockRecurs) {
  // Both blocks are made with plain geometry first, because the references that close the circle
  // need the ids of both.
  const AcDbObjectId a = addBlock(L"Kreis-A", {new AcDbLine({0, 0, 0}, {1, 0, 0})});
  const AcDbObjectId b = addBlock(L"Kreis-B", {new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)});
  auto appendTo = [](AcDbObjectId block, AcDbEntity* entity) {
    AcDbBlockTableRecord* record = nullptr;
    // A failed ASSERT in here leaves the lambda and not the test.
    ASSERT_EQ(acdbOpenObject(record, block, kForWrite), eOk);
    ASSERT_EQ(record->appendAcDbEntity(entity), eOk);
    entity->close();
    record->close();
  };
  appendTo(a, new AcDbBlockReference({5, 0, 0}, b));
  appendTo(a, new AcDbBlockReference({0, 5, 0}, a));
  appendTo(b, new AcDbBlockReference({0, 0, 5}, a));
  // On the way down A is open when B is reached, so B's circle is taken out but B's reference to A
  // is kept. A's reference to itself is kept for the same reason.
  const AcDbObjectId group = expand(addReference(a, {1, 2, 0}), true, false);
  ASSERT_FALSE(group.isNull());
  // A's line, B's circle and B's reference back to A, A's reference to itself.
  EXPECT_EQ(kinds(members(group)), "AcDbLine AcDbCircle AcDbBlockReference AcDbBlockReference");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(SymbolExpand, OneDocumentTransaction) {
  data()->SetTransactMode(2);
  // Cleared after the mode is set and before the expansion, so begin notices from earlier calls
  // are not counted.
  _NoticeListClear(document);
  const AcDbObjectId reference = addReference(blockNamed(L"Pumpe"), {0, 0, 0});
  // Recursive on a block with a nested reference: if the inner expansion opened a transaction of
  // its own, a second begin notice would appear.
  ASSERT_FALSE(expand(reference, true, false).isNull());
  const std::wstring notices = _NoticeListGet(document).GetWideText();
  size_t begins = 0;
  // The search resumes one character after the last hit; starting at the hit itself would find it
  // again without end.
  for (size_t at = notices.find(L"TA begin:"); at != std::wstring::npos; at = notices.find(L"TA begin:", at + 1))
    ++begins;
  EXPECT_EQ(begins, 1u) << toUtf8(notices);
  EXPECT_NE(notices.find(L"_ObjectExpandSymbolEx2"), std::wstring::npos);
  data()->SetTransactMode(1);
}

}  // namespace
