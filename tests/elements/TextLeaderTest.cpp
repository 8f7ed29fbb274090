// Banner leaders of texts: made the first time a banner is shown, attached to
// the nearest of the box's eight or four candidates, hidden and shown, left
// alone when nothing changes, converted between the kernel's own leaders and
// the host's, and written into the banner entries of older drawings (ezdxf's
// reading of them is with the element parameters, tests/elements/properties).
#include "elements/TextLeader.h"

#include "elements/DrawingConversions.h"
#include "elements/ObjectAnnotative.h"
#include "elements/ElementFixture.h"
#include "elements/Text.h"
#include "elements/TextParams.h"
#include "elements/XData.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace acad;

// Fixture of the banner tests. They store a text, set its banner point through the kernel and
// compare the leader that results with candidate points worked out here from the text's box. The
// leader is found through its text, so each check also covers the link between the two.
class TextLeaders : public qortest::ElementTest {
 protected:
  // The text runs along the x axis in the xy plane, which keeps the sides of its box parallel to
  // the axes. All parameters not set here are zero. The character width is 0.667 of the height,
  // 1.6675 for 2.5, which stands for width factor 1.
  AcDbObjectId store(const AcGePoint3d& p) {
    TTextParams params{};
    params.height = 2.5;
    params.charWidth = 2.5 * 0.667;
    params.vertAlign = 3;
    return _ObjectStoText(kOwner, document, L"Beschriftung", p, {1, 0, 0}, {0, 0, 1}, {}, params, nullptr);
  }
  // Null if the text does not open or has no leader. The text is closed before returning, so that
  // callers can open it again and openCount() stays right.
  AcDbObjectId leaderOf(AcDbObjectId text) {
    TAcadOpenObj* record = _OpenAcDbObject(db, text, kForRead, L"test");
    const AcDbObjectId leader = record ? _TextGetLeader(record->Object) : AcDbObjectId();
    if (record) _CloseAcDbObject(&record, false, L"test");
    return leader;
  }
  // The candidates of the text's box by name, as the banner reaches them.
  std::map<std::string, AcGePoint3d> candidatesOf(AcDbObjectId text) {
    AcGePoint3d b;
    AcGeVector3d a, u;
    EXPECT_TRUE(_ObjectGetTextRect(db, text, b, a, u));
    // b is the box's bottom-left corner, a its base and u its upright side. Candidates lie outside
    // the box by a tenth of its height in both directions: for a box 20 wide and 2.5 high at the
    // origin the gap is 0.25, bottom-left is (-0.25, -0.25) and right-middle is (20.25, 1.25).
    const AcGeVector3d v = u * 0.1, g = a.normal() * v.length();
    return {{"bottom-left", b - v - g},         {"bottom-middle", b + a / 2 - v},
            {"bottom-right", b + a + g - v},    {"right-middle", b + a + u / 2 + g},
            {"top-right", b + a + u + v + g},   {"top-middle", b + u + a / 2 + v},
            {"top-left", b + u + v - g},        {"left-middle", b + u / 2 - g}};
  }
  // Copies the points out, since the leader is open only while the lambda runs.
  std::vector<AcGePoint3d> verticesOf(AcDbObjectId leader) {
    std::vector<AcGePoint3d> points;
    read<AcDbLeader>(leader, [&](const AcDbLeader& l) {
      for (int i = 0; i < l.numVertices(); ++i) points.push_back(l.vertexAt(i));
    });
    return points;
  }
};

TEST_F(TextLeaders, ShownBannerMakesALeaderToTheNearestCandidate) {
  const struct {
    const char* candidate;
    // Given in box sizes because the box's width depends on the font. {2, 2} means two widths to
    // the right of the centre and two heights above it.
    AcGeVector3d from;  // the banner point relative to the box's centre, in box sizes
  } cases[] = {
      {"bottom-left", {-2, -2, 0}}, {"bottom-middle", {0, -3, 0}}, {"right-middle", {3, 0, 0}},
      {"top-right", {2, 2, 0}},     {"top-middle", {0, 3, 0}},     {"left-middle", {-3, 0.1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.candidate);
    const AcDbObjectId text = store({100, 100, 0});
    AcGePoint3d b;
    AcGeVector3d a, u;
    ASSERT_TRUE(_ObjectGetTextRect(db, text, b, a, u));
    const AcGePoint3d centre = b + a / 2 + u / 2;
    const AcGePoint3d banner = centre + AcGeVector3d(c.from.x * a.length(), c.from.y * u.length(), 0);
    ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, banner, true));
    const AcDbObjectId leader = leaderOf(text);
    ASSERT_FALSE(leader.isNull());
    const std::vector<AcGePoint3d> vertices = verticesOf(leader);
    ASSERT_EQ(vertices.size(), 2u);
    // A leader runs from the banner point, its first vertex with the arrow head, to the text, its
    // last.
    EXPECT_TRUE(vertices.front().isEqualTo(banner, 1e-9));
    EXPECT_TRUE(vertices.back().isEqualTo(candidatesOf(text)[c.candidate], 1e-9));
    read<AcDbLeader>(leader, [&](const AcDbLeader& l) {
      EXPECT_TRUE(l.hasArrowHead());
      EXPECT_EQ(l.dimasz(), 1.0);
      // The same tenth of the box height by which the candidates stand off the box.
      EXPECT_NEAR(l.dimgap(), 0.1 * u.length(), 1e-12);
      EXPECT_EQ(l.visibility(), kVisible);
      EXPECT_TRUE(l.annotationObjId().isNull()) << "the kernel's own leader";
      EXPECT_TRUE(l.dimclrd().isByBlock());
    });
    AcGePoint3d point;
    bool shown = false;
    ASSERT_TRUE(_ObjectGetTextBannerPos(document, text, point, shown));
    EXPECT_TRUE(point.isEqualTo(banner));
    EXPECT_TRUE(shown);
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TextLeaders, FourCornersAndATieGoesToBottomLeft) {
  data()->SetLeaderType(1, false);
  const AcDbObjectId text = store({0, 0, 0});
  std::map<std::string, AcGePoint3d> candidates = candidatesOf(text);
  // Halfway between the two lower corners and then 10 straight down, so both are equally far away.
  // The four-corner type is needed for the tie: with eight candidates bottom-middle would be
  // nearer than either.
  const AcGePoint3d between = candidates["bottom-left"] + (candidates["bottom-right"] - candidates["bottom-left"]) / 2;
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, between - AcGeVector3d(0, 10, 0), true));
  EXPECT_TRUE(verticesOf(leaderOf(text)).back().isEqualTo(candidates["bottom-left"], 1e-9));
}

TEST_F(TextLeaders, HidingKeepsTheLeaderAndAnUnchangedBannerLeavesIt) {
  const AcDbObjectId text = store({0, 0, 0});
  const AcGePoint3d banner(-10, -10, 0);
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, banner, true));
  const AcDbObjectId leader = leaderOf(text);
  // Hiding must neither erase the leader nor add a second one; the entity count shows both.
  const int entities = modelSpaceCount();

  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, banner, false));
  EXPECT_EQ(leaderOf(text), leader);
  EXPECT_EQ(modelSpaceCount(), entities);
  read<AcDbLeader>(leader, [](const AcDbLeader& l) {
    EXPECT_FALSE(l.isErased());
    EXPECT_EQ(l.visibility(), kInvisible);
  });
  AcGePoint3d point;
  bool shown = true;
  ASSERT_TRUE(_ObjectGetTextBannerPos(document, text, point, shown));
  EXPECT_FALSE(shown);

  // Shown again: visible and evaluated; then a moved last vertex survives the
  // same request, which changes only the banner entry.
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, banner, true));
  AcDbLeader* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, leader, kForWrite), eOk);
  EXPECT_EQ(open->visibility(), kVisible);
  // Moves the end by hand to a point that is no candidate. If the next call evaluated the leader
  // again, (7, 7) would be replaced by one.
  open->removeLastVertex();
  open->appendVertex({7, 7, 0});
  open->close();
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, banner, true));
  EXPECT_TRUE(verticesOf(leader).back().isEqualTo({7, 7, 0}));

  // A new banner point moves the whole leader first.
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, {-20, -10, 0}, true));
  EXPECT_TRUE(verticesOf(leader).front().isEqualTo({-20, -10, 0}));
  // The new banner point has the end chosen afresh, so the point set by hand is gone.
  EXPECT_TRUE(verticesOf(leader).back().isEqualTo(candidatesOf(text)["bottom-left"], 1e-9));
  EXPECT_EQ(openCount(), 0);
}

// By-id functions answer false for a text that does not open, outputs alone.
TEST_F(TextLeaders, TextThatDoesNotOpenIsAFailure) {
  // Values a failing call could not produce by chance, to show that the outputs are untouched.
  AcGePoint3d point(1, 2, 3);
  bool shown = true;
  EXPECT_FALSE(_ObjectGetTextBannerPos(document, AcDbObjectId(), point, shown));
  EXPECT_TRUE(point.isEqualTo({1, 2, 3}));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(_ObjectSetTextBannerPos(document, AcDbObjectId(), point, true));
  AcGePoint3d first, middle, last;
  EXPECT_FALSE(_ObjectGetTextBannerLine(document, AcDbObjectId(), first, middle, last));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TextLeaders, BannerLineAndLeaderVertices) {
  const AcGePoint3d p(3, 4, 0);
  const AcDbObjectId text = store(p);
  AcGePoint3d first, middle, last;
  ASSERT_TRUE(_ObjectGetTextBannerLine(document, text, first, middle, last));
  // Without a leader all three points are the text's own insertion point, and the banner point
  // below is the same and hidden.
  EXPECT_TRUE(first.isEqualTo(p) && middle.isEqualTo(p) && last.isEqualTo(p));
  AcGePoint3d point;
  bool shown = true;
  ASSERT_TRUE(_ObjectGetTextBannerPos(document, text, point, shown));
  EXPECT_TRUE(point.isEqualTo(p));
  EXPECT_FALSE(shown);

  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, {-5, -5, 0}, true));
  const AcDbObjectId leaderId = leaderOf(text);
  AcDbLeader* leader = nullptr;
  ASSERT_EQ(acdbOpenObject(leader, leaderId, kForRead), eOk);
  AcGePoint3dArray five;
  // The points (0,0), (1,1), (2,4), (3,9), (4,16). The banner line reports the second vertex as
  // its middle, (1,1), not the central one of the five.
  for (int i = 0; i < 5; ++i) five.append(AcGePoint3d(i, i * i, 0));
  // The leader is open for read only, so the setter has to obtain write access by itself.
  EXPECT_TRUE(_ObjectSetLeader(leader, five, true));
  ASSERT_EQ(leader->upgradeOpen(), eOk);
  leader->close();
  ASSERT_TRUE(_ObjectGetTextBannerLine(document, text, first, middle, last));
  EXPECT_TRUE(first.isEqualTo({0, 0, 0}) && middle.isEqualTo({1, 1, 0}) && last.isEqualTo({4, 16, 0}));

  ASSERT_EQ(acdbOpenObject(leader, leaderId, kForRead), eOk);
  AcGePoint3dArray three;
  // Fewer points than the leader has: the two surplus vertices must go, which the vertex count of
  // 3 confirms further down.
  for (int i = 0; i < 3; ++i) three.append(AcGePoint3d(10 + i, 0, 0));
  EXPECT_TRUE(_ObjectSetLeader(leader, three, false));
  AcGePoint3dArray points;
  points.append(AcGePoint3d(99, 99, 99));  // appended to, not replaced
  bool visible = true;
  // The answer is the array's length after appending, 1 + 3, not the number of points added.
  EXPECT_EQ(_ObjectGetLeaderPoints(leader, points, visible), 4);
  EXPECT_FALSE(visible);
  EXPECT_TRUE(points[3].isEqualTo({12, 0, 0}));
  EXPECT_EQ(leader->numVertices(), 3);
  leader->close();
  EXPECT_FALSE(_ObjectSetLeader(nullptr, three, true));
  EXPECT_EQ(openCount(), 0);
}

// Ten shown banners through both conversions: every leader changes system,
// keeps its first vertex and, back with the kernel, reaches its candidate.
TEST_F(TextLeaders, BothConversionsCountAndMoveEveryLeader) {
  std::vector<AcDbObjectId> texts, leaders;
  std::vector<AcGePoint3d> banners;
  for (int i = 0; i < 10; ++i) {
    texts.push_back(store(AcGePoint3d(30.0 * i, 0, 0)));
    // Spreads the banners around their texts so that different candidates are nearest: x is off by
    // -5, 2 or 9, and y is -9 for even and 12 for odd numbers. Text 4 at x 120 gets (122, -9).
    banners.push_back(AcGePoint3d(30.0 * i + (i % 3) * 7 - 5, i % 2 ? 12 : -9, 0));
    ASSERT_TRUE(_ObjectSetTextBannerPos(document, texts.back(), banners.back(), true));
    leaders.push_back(leaderOf(texts.back()));
  }
  // A hidden banner is not evaluated, so it is not counted.
  const AcDbObjectId hidden = store({0, 100, 0});
  // Shown once before it is hidden, because a leader is made only when a banner is shown.
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, hidden, {0, 90, 0}, true));
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, hidden, {0, 90, 0}, false));

  clearPrinted();
  // Changes to the host's system and converts the leaders already in the drawing. The printed
  // count must be 10 although 11 leaders exist.
  data()->SetLeaderSys(0, true);
  EXPECT_NE(printed().find(L"(10 Elemente angepasst)"), std::wstring::npos) << win::Utf8FromWide(printed());
  for (size_t i = 0; i < texts.size(); ++i) {
    read<AcDbLeader>(leaders[i], [&](const AcDbLeader& l) {
      // In the host's system the leader names its text as annotation; in the kernel's own that id
      // is null. The leader keeps its object id through the change, as the lookup below shows.
      EXPECT_EQ(l.annotationObjId(), texts[i]);
      EXPECT_TRUE(l.firstVertex().isEqualTo(banners[i], 1e-9));
    });
    EXPECT_EQ(leaderOf(texts[i]), leaders[i]);
  }

  clearPrinted();
  data()->SetLeaderSys(1, true);
  EXPECT_NE(printed().find(L"(10 Elemente angepasst)"), std::wstring::npos) << win::Utf8FromWide(printed());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::map<std::string, AcGePoint3d> candidates = candidatesOf(texts[i]);
    read<AcDbLeader>(leaders[i], [&](const AcDbLeader& l) {
      EXPECT_TRUE(l.annotationObjId().isNull());
      EXPECT_TRUE(l.firstVertex().isEqualTo(banners[i], 1e-9));
      double nearest = 1e300;
      for (const auto& [name, point] : candidates) nearest = std::min(nearest, point.distanceTo(banners[i]));
      // Compares distances and not points, so that a tie between two candidates cannot fail the
      // test.
      EXPECT_NEAR(l.lastVertex().distanceTo(banners[i]), nearest, 1e-9);
    });
    EXPECT_EQ(leaderOf(texts[i]), leaders[i]) << "a persistent reactor of its text again";
  }

  clearPrinted();
  // Leaves only the corners as candidates, which evaluates the shown leaders once more; the hidden
  // one is again not counted.
  data()->SetLeaderType(1, true);
  EXPECT_NE(printed().find(L"(10 Elemente angepasst)"), std::wstring::npos) << win::Utf8FromWide(printed());
  EXPECT_EQ(openCount(), 0);
}

TEST_F(TextLeaders, SystemLeaderIsAttachedToItsText) {
  // Set before the first banner is shown, so the leader is made in the host's system and needs no
  // conversion.
  data()->SetLeaderSys(0, false);
  const AcDbObjectId text = store({0, 0, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, {-10, -10, 0}, true));
  const AcDbObjectId leader = leaderOf(text);
  AcGePoint3d location;
  read<AcDbMText>(text, [&](const AcDbMText& t) { location = t.location(); });
  read<AcDbLeader>(leader, [&](const AcDbLeader& l) {
    EXPECT_EQ(l.annotationObjId(), text);
    // The end lies at the text's insertion point, not at a candidate beside the box as with the
    // kernel's own leaders.
    EXPECT_TRUE(l.lastVertex().isEqualTo(location)) << "the host evaluated it";
  });
}

// A text of an older drawing, whose leader is linked but whose banner entry
// is missing, gets the entry from its leader.
TEST_F(TextLeaders, OlderDrawingsGetTheBannerEntry) {
  const AcDbObjectId text = store({0, 0, 0});
  auto* leader = new AcDbLeader;
  leader->appendVertex({-3, -4, 0});
  leader->appendVertex({0, 0, 0});
  const AcDbObjectId leaderId = add(leader);
  AcDbObject* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, text, kForWrite), eOk);
  // This reactor is the whole link between text and leader. It is added by hand, since showing the
  // banner through the kernel would also write the entry that has to be missing.
  open->addPersistentReactor(leaderId);
  open->close();
  // Without a leader the entry falls back to the text's own point and is marked hidden.
  const AcDbObjectId plain = store({50, 0, 0});

  ASSERT_TRUE(_SetTextShowBannerInXData(document));
  const struct {
    AcDbObjectId text;
    AcGePoint3d point;
    bool shown;
  } cases[] = {{text, {-3, -4, 0}, true}, {plain, {50, 0, 0}, false}};
  for (const auto& c : cases) {
    AcGePoint3d point;
    // Starts as the opposite of what is expected, so the flag must really come from the entry.
    bool shown = !c.shown;
    read<AcDbObject>(c.text, [&](const AcDbObject& o) { EXPECT_TRUE(GetXDataTextBanner(&o, point, shown)); });
    EXPECT_TRUE(point.isEqualTo(c.point));
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_FALSE(_SetTextShowBannerInXData(nullptr));
  EXPECT_EQ(openCount(), 0);
}

// A change of the text's size brings its leader to the new box.
TEST_F(TextLeaders, LeaderFollowsANewTextHeight) {
  const AcDbObjectId text = store({0, 0, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, text, {40, 20, 0}, true));
  TTextParams params{};
  ASSERT_TRUE(_ObjectGetTextPara(document, text, params));
  // Height and character width grow together, which keeps the width factor and enlarges the box in
  // both directions. The expected corner is worked out from the box after the change.
  params.height *= 2;
  params.charWidth *= 2;
  ASSERT_TRUE(_ObjectSetTextPara(document, text, params));
  EXPECT_TRUE(verticesOf(leaderOf(text)).back().isEqualTo(candidatesOf(text)["top-right"], 1e-9));
  EXPECT_EQ(openCount(), 0);
}

// An annotative leader gets its first point in every scale it carries; the
// drawing's current scale is the one it had.
TEST_F(TextLeaders, FirstPointOverAnnotationScalesKeepsTheCurrentScale) {
  AcDbObjectContextCollection* scales = addAnnotationScale(500);
  auto* leader = new AcDbLeader;
  leader->appendVertex({0, 0, 0});
  leader->appendVertex({5, 5, 0});
  const AcDbObjectId id = add(leader);
  ASSERT_TRUE(_ObjectSetScaleableById(document, id, true));
  // Both scales must be on the leader before its point is set; otherwise there would be only one
  // to go through.
  ASSERT_TRUE(_ObjectSetScalesById(document, id, L"1:1;1:500", L""));
  AcDbLeader* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, id, kForWrite), eOk);
  clearPrinted();
  EXPECT_TRUE(_LeaderSetFirstPoint(open, {-1, -2, 0}));
  // Read under the drawing's current scale, while the leader is still open for write.
  EXPECT_TRUE(open->firstVertex().isEqualTo({-1, -2, 0}));
  open->close();
  EXPECT_EQ(printed(), L"");
  const std::unique_ptr<AcDbObjectContext> current(scales->currentContext());
  AcString name;
  ASSERT_NE(current, nullptr);
  current->getName(name);
  // The test never makes 1:500 current, so 1:1 is the scale from before the call.
  EXPECT_EQ(std::wstring(name.kwszPtr()), L"1:1");
}

}  // namespace
