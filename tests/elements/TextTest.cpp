// Texts placed, created and transformed: the placement a new text reads back
// (its position entry, not the host's attachment point), a placement written
// twice, the two points of an aligned single-line text, the kernel's own move
// under a matrix the host refuses, and the box of a single-line text.
#include "elements/Text.h"

#include <cmath>

#include "elements/ElementFixture.h"
#include "elements/ObjectParams.h"
#include "elements/TextLeader.h"
#include "elements/XData.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace acad;

class Texts : public qortest::ElementTest {
 protected:
  // Left on the base line, height 2.5.
  static TTextParams plain() {
    TTextParams params{};
    params.height = 2.5;
    params.charWidth = 2.5 * 0.667;
    params.vertAlign = 3;
    return params;
  }
  AcDbObjectId store(const AcGePoint3d& p, const AcGeVector3d& d, const AcGeVector3d& o = {}) {
    return _ObjectStoText(kOwner, document, L"Text", p, d, AcGeVector3d::kZAxis, o, plain(), nullptr);
  }
  struct Placement {
    AcGePoint3d p;
    AcGeVector3d d, n, o;
  };
  Placement placementOf(AcDbObjectId id) {
    Placement at;
    EXPECT_TRUE(_ObjectGetTextPos(document, id, at.p, at.d, at.n, at.o));
    return at;
  }
};

TEST_F(Texts, NewTextReadsBackItsPlacement) {
  const double angle = 90 * M_PI / 180;
  const struct {
    const char* name;
    AcGePoint3d p;
    AcGeVector3d d, o;
  } cases[] = {
      {"along X", {10, 20, 0}, {1, 0, 0}, {0, 0, 0}},
      // As the Z0 form makes it from angle 90: D is the rotated unit X vector.
      {"angle 90", {5, 6, 0}, {std::cos(angle), std::sin(angle), 0}, {0, 0, 0}},
      {"offset", {1, 2, 3}, {3, 4, 0}, {0.5, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = store(c.p, c.d, c.o);
    ASSERT_FALSE(id.isNull());
    const Placement at = placementOf(id);
    EXPECT_TRUE(at.p.isEqualTo(c.p, 1e-12));
    EXPECT_TRUE(at.d.isEqualTo(c.d, AcGeTol(1e-12, 1e-12)));
    EXPECT_TRUE(at.n.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(at.o.isEqualTo(c.o, AcGeTol(1e-12, 1e-12)));
    EXPECT_EQ(ownerOf(id), kOwner);
    // The host's point is the attachment point: bottom-left lies a descent
    // below the kernel's base line.
    read<AcDbMText>(id, [&](const AcDbMText& text) {
      EXPECT_EQ(text.attachment(), AcDbMText::kBottomLeft);
      const AcGeVector3d up = AcGeVector3d::kZAxis.crossProduct(c.d).normal();
      EXPECT_TRUE(text.location().isEqualTo(c.p + c.o - up * text.descent(), 1e-9));
      EXPECT_EQ(text.contents(), L"Text");
    });
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Texts, RefusedAppendLeavesNothing) {
  const int before = modelSpaceCount();
  acadScriptAppendRefusal(eNotOpenForWrite);
  EXPECT_TRUE(store({0, 0, 0}, {1, 0, 0}).isNull());
  acadScriptAppendRefusal(eOk);
  EXPECT_EQ(modelSpaceCount(), before);
  EXPECT_TRUE(redraws().empty());
  EXPECT_EQ(openCount(), 0);
  EXPECT_TRUE(_ObjectStoText(kOwner, nullptr, L"x", {}, {1, 0, 0}, {0, 0, 1}, {}, plain(), nullptr).isNull());
}

// The second write finds the host where it is: its leader is not evaluated,
// so a last vertex moved past the kernel stays where it was moved.
TEST_F(Texts, SamePlacementTwiceTouchesNeitherHostNorLeader) {
  const AcGePoint3d p(10, 10, 0);
  const AcDbObjectId id = store(p, {1, 0, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, id, {0, 0, 0}, true));
  TAcadOpenObj* record = _OpenAcDbObject(db, id, kForRead, L"test");
  const AcDbObjectId leaderId = _TextGetLeader(record->Object);
  _CloseAcDbObject(&record, false, L"test");
  ASSERT_FALSE(leaderId.isNull());
  AcDbLeader* leader = nullptr;
  ASSERT_EQ(acdbOpenObject(leader, leaderId, kForWrite), eOk);
  const AcGePoint3d evaluated = leader->lastVertex();
  leader->removeLastVertex();
  leader->appendVertex({-50, -50, 0});
  leader->close();

  AcGePoint3d location;
  read<AcDbMText>(id, [&](const AcDbMText& text) { location = text.location(); });
  ASSERT_TRUE(_ObjectSetTextPos(document, id, p, {1, 0, 0}, {0, 0, 1}, {}));
  read<AcDbMText>(id, [&](const AcDbMText& text) { EXPECT_TRUE(text.location().isEqualTo(location, 1e-12)); });
  read<AcDbLeader>(leaderId, [](const AcDbLeader& l) { EXPECT_TRUE(l.lastVertex().isEqualTo({-50, -50, 0})); });

  // A real move brings the leader along.
  ASSERT_TRUE(_ObjectSetTextPos(document, id, p + AcGeVector3d(0, 0.001, 0), {1, 0, 0}, {0, 0, 1}, {}));
  read<AcDbLeader>(leaderId, [&](const AcDbLeader& l) {
    EXPECT_TRUE(l.lastVertex().isEqualTo(evaluated + AcGeVector3d(0, 0.001, 0), 1e-9));
  });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Texts, AlignedSingleLineTextTakesBothPoints) {
  auto* text = new AcDbText(AcGePoint3d(0, 0, 0), L"Text");
  text->setHorizontalMode(kTextAlign);
  text->setAlignmentPoint({4, 0, 0});
  const AcDbObjectId id = add(text);
  const AcGePoint3d p(10, 5, 0);
  const AcGeVector3d d(6, 8, 0);
  ASSERT_TRUE(_ObjectSetTextPos(document, id, p, d, {0, 0, 1}, {1, 0, 0}));
  read<AcDbText>(id, [&](const AcDbText& t) {
    EXPECT_TRUE(t.position().isEqualTo(p + AcGeVector3d(1, 0, 0)));
    EXPECT_TRUE(t.alignmentPoint().isEqualTo(p + d));
  });
  // Without an entry the host's points are the placement.
  const Placement at = placementOf(id);
  EXPECT_TRUE(at.p.isEqualTo(p + AcGeVector3d(1, 0, 0)));
  EXPECT_TRUE(at.d.isEqualTo(d - AcGeVector3d(1, 0, 0)));

  // A centred text: its alignment point is the target, the rotation D's angle.
  auto* centred = new AcDbText(AcGePoint3d(0, 0, 0), L"Mitte");
  centred->setHorizontalMode(kTextCenter);
  const AcDbObjectId other = add(centred);
  ASSERT_TRUE(_ObjectSetTextPos(document, other, p, {0, 2, 0}, {0, 0, 1}, {}));
  read<AcDbText>(other, [&](const AcDbText& t) {
    EXPECT_TRUE(t.alignmentPoint().isEqualTo(p));
    EXPECT_NEAR(t.rotation(), M_PI / 2, 1e-12);
  });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Texts, NonUniformTransformationMovesTheTextItself) {
  const AcGePoint3d p(10, 10, 0);
  const AcGeVector3d d(1, 1, 0), o(0.5, 0, 0);
  const AcDbObjectId id = store(p, d, o);
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, id, {2, 3, 0}, true));
  const AcGeMatrix3d matrix = AcGeMatrix3d::scaling(2, 1, 1);
  ASSERT_TRUE(_ObjectTransformText(db, id, matrix));
  const Placement at = placementOf(id);
  EXPECT_TRUE(at.p.isEqualTo({20, 10, 0}, 1e-12));
  EXPECT_TRUE(at.d.isEqualTo({2, 1, 0}, AcGeTol(1e-12, 1e-12)));
  EXPECT_TRUE(at.n.isEqualTo(AcGeVector3d::kZAxis));
  EXPECT_TRUE(at.o.isEqualTo(o, AcGeTol(1e-12, 1e-12)));
  read<AcDbMText>(id, [](const AcDbMText& text) { EXPECT_NEAR(text.textHeight(), 5, 1e-12); });
  AcGePoint3d banner;
  bool shown = false;
  ASSERT_TRUE(_ObjectGetTextBannerPos(document, id, banner, shown));
  EXPECT_TRUE(banner.isEqualTo({4, 3, 0}));
  EXPECT_TRUE(shown);
  // The identity does nothing, also for an id that does not open.
  EXPECT_TRUE(_ObjectTransformText(db, AcDbObjectId(), AcGeMatrix3d::kIdentity));
  EXPECT_FALSE(_ObjectTransformText(db, db->layerZero(), matrix)) << "no entity";
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Texts, SingleLineBoxGivesTheHeightAsFirstVector) {
  const AcDbObjectId id = add(new AcDbText(AcGePoint3d(1, 1, 0), L"Text", 2));
  AcGePoint3d base;
  AcGeVector3d along, up(7, 7, 7);
  ASSERT_TRUE(_ObjectGetTextRect(db, id, base, along, up));
  AcDbExtents extents;
  read<AcDbText>(id, [&](const AcDbText& t) { t.getGeomExtents(extents); });
  EXPECT_TRUE(base.isEqualTo(extents.minPoint()));
  EXPECT_NEAR(along.y, extents.maxPoint().y - extents.minPoint().y, 1e-12);
  EXPECT_EQ(along.x, 0);
  EXPECT_TRUE(up.isEqualTo({7, 7, 7})) << "left as the caller set it";

  const AcDbObjectId multi = store({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(_ObjectGetTextRect(db, multi, base, along, up));
  AcGePoint3dArray corners;
  read<AcDbMText>(multi, [&](const AcDbMText& t) { t.getBoundingPoints(corners); });
  EXPECT_TRUE(base.isEqualTo(corners[2]));
  EXPECT_TRUE(along.isEqualTo(corners[1] - corners[0]));
  EXPECT_TRUE(up.isEqualTo(corners[0] - corners[2]));
}

// A justified text is fitted to the width its direction gives: scaled to it,
// then narrowed by 1 % while the factor as written still overshoots.
TEST_F(Texts, JustifiedTextFitsTheWidthOfItsDirection) {
  TTextParams params = plain();
  params.horzAlign = 2;
  const struct {
    const char* name;
    double width;
  } cases[] = {{"narrowed", 20}, {"widened", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = _ObjectStoText(kOwner, document, L"Beschriftung", {0, 0, 0}, {c.width, 0, 0},
                                           AcGeVector3d::kZAxis, {}, params, nullptr);
    read<AcDbMText>(id, [&](const AcDbMText& text) {
      EXPECT_LE(text.actualWidth(), c.width);
      EXPECT_GE(text.actualWidth(), 0.99 * c.width - 1e-9);
    });
  }
}

}  // namespace
