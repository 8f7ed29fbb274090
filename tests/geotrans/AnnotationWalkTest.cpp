// Dimensions, texts, leaders and multileaders in the drawing walk: every
// defining point moved, an element with one point outside the domain left
// whole and counted once, and the zero rules of optional points and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "../elements/ElementFixture.h"
#include "ProjPeers.h"
#include "records/TextParamsRecord.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbDimension.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMLeader.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace acad;
using gttest::ShiftEngine;

// The shift moves by (1000, 2000) and refuses x above 1e6.
const AcGeVector3d kShift(1000, 2000, 0);
// Only x breaks the limit, at 2e6 against 1e6. Its y and z are ordinary, so a refusal of this
// point can be put down to x alone.
const AcGePoint3d kOutside(2e6, 5, 0);

class AnnotationWalk : public qortest::ElementTest {
 protected:
  // Hands out a fresh run that the caller owns. The tests compare its fault counters with absolute
  // numbers, so a run shared between two walks would bring along the counts of the first.
  std::unique_ptr<TGeoTrans> shift() { return gttest::shiftRun(document); }
};

// Each kind by its points: the getters in the order they are filled, and the
// points that stay (optional ones at the origin).
struct DimensionCase {
  const char* name;
  // Returns a new dimension filled from the given points. It belongs to nobody until it is passed
  // to add(), so a caller has to store it at once.
  std::function<AcDbDimension*(const std::vector<AcGePoint3d>&)> make;
  // Reads the points back in the order in which make filled them, with an optional point, where
  // there is one, at the end. Index i therefore means the same point in both functions.
  std::function<std::vector<AcGePoint3d>(const AcDbDimension&)> points;
  // The number of points make takes, not the number that points returns. An aligned dimension
  // takes 4 and gives back 5, because its block position is not among the generated ones.
  size_t count;
  // One flag for each point returned by points, so it can be longer than count. A list that is too
  // short would be read past its end in the comparison loop.
  std::vector<bool> moves;
};

// An unchecked downcast. It holds because the two lambdas of a case name the same class; if a new
// case mixes two classes, the getters run on the wrong type without any error.
template <class D>
D* as(AcDbDimension* d) {
  return static_cast<D*>(d);
}
template <class D>
const D& as(const AcDbDimension& d) {
  return static_cast<const D&>(d);
}

// The table is built on the first call and lives until the program ends, so the returned reference
// and the name pointers handed to SCOPED_TRACE stay valid.
const std::vector<DimensionCase>& dimensionCases() {
  static const std::vector<DimensionCase> cases = {
      {"aligned, block at (5, 7)",
       [](const auto& p) {
         auto* d = new AcDbAlignedDimension;
         d->setTextPosition(p[0]), d->setDimLinePoint(p[1]), d->setXLine1Point(p[2]), d->setXLine2Point(p[3]);
         // Both coordinates differ from zero, so this optional point counts as set and is expected
         // to move to (1005, 2007).
         d->setDimBlockPosition({5, 7, 0});
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbAlignedDimension>(e);
         return std::vector{d.textPosition(), d.dimLinePoint(), d.xLine1Point(), d.xLine2Point(), d.dimBlockPosition()};
       },
       4,
       {true, true, true, true, true}},
      {"aligned, block at (0, 0)",
       [](const auto& p) {
         // The block position is left unset here, and the last flag of this case expects it to be
         // found unmoved at the origin after the walk.
         auto* d = new AcDbAlignedDimension;
         d->setTextPosition(p[0]), d->setDimLinePoint(p[1]), d->setXLine1Point(p[2]), d->setXLine2Point(p[3]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbAlignedDimension>(e);
         return std::vector{d.textPosition(), d.dimLinePoint(), d.xLine1Point(), d.xLine2Point(), d.dimBlockPosition()};
       },
       4,
       {true, true, true, true, false}},
      {"aligned, block at (5, 0)",
       [](const auto& p) {
         auto* d = new AcDbAlignedDimension;
         d->setTextPosition(p[0]), d->setDimLinePoint(p[1]), d->setXLine1Point(p[2]), d->setXLine2Point(p[3]);
         // One zero coordinate is enough for the point to count as unset: (5, 0) is expected to
         // stay, although x alone could be shifted. This case tells the rule "either is zero" from
         // the rule "both are zero".
         d->setDimBlockPosition({5, 0, 0});
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbAlignedDimension>(e);
         return std::vector{d.textPosition(), d.dimLinePoint(), d.xLine1Point(), d.xLine2Point(), d.dimBlockPosition()};
       },
       4,
       {true, true, true, true, false}},
      {"rotated",
       [](const auto& p) {
         auto* d = new AcDbRotatedDimension;
         d->setTextPosition(p[0]), d->setDimLinePoint(p[1]), d->setXLine1Point(p[2]), d->setXLine2Point(p[3]);
         // The jog symbol is an optional point as well. With x and y both nonzero it is expected
         // at (1003, 2004); it is set here because the generated points cover just the four
         // mandatory ones.
         d->setJogSymbolPosition({3, 4, 0});
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbRotatedDimension>(e);
         return std::vector{d.textPosition(), d.dimLinePoint(), d.xLine1Point(), d.xLine2Point(),
                            d.jogSymbolPosition()};
       },
       4,
       {true, true, true, true, true}},
      {"arc",
       [](const auto& p) {
         auto* d = new AcDbArcDimension;
         d->setTextPosition(p[0]), d->setCenterPoint(p[1]), d->setArcPoint(p[2]), d->setLeader1Point(p[3]);
         d->setLeader2Point(p[4]), d->setXLine1Point(p[5]), d->setXLine2Point(p[6]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbArcDimension>(e);
         return std::vector{d.textPosition(), d.centerPoint(), d.arcPoint(),   d.leader1Point(),
                            d.leader2Point(), d.xLine1Point(), d.xLine2Point()};
       },
       7,
       {true, true, true, true, true, true, true}},
      {"diametric",
       [](const auto& p) {
         auto* d = new AcDbDiametricDimension;
         d->setTextPosition(p[0]), d->setFarChordPoint(p[1]), d->setChordPoint(p[2]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbDiametricDimension>(e);
         return std::vector{d.textPosition(), d.farChordPoint(), d.chordPoint()};
       },
       3,
       {true, true, true}},
      {"radial",
       [](const auto& p) {
         auto* d = new AcDbRadialDimension;
         d->setTextPosition(p[0]), d->setCenter(p[1]), d->setChordPoint(p[2]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbRadialDimension>(e);
         return std::vector{d.textPosition(), d.center(), d.chordPoint()};
       },
       3,
       {true, true, true}},
      {"radial large",
       [](const auto& p) {
         auto* d = new AcDbRadialDimensionLarge;
         d->setTextPosition(p[0]), d->setCenter(p[1]), d->setChordPoint(p[2]), d->setJogPoint(p[3]);
         // The override centre is passed as the last point, so it is the one the test replaces by
         // kOutside for this kind. A refused override centre must hold back the whole dimension.
         d->setOverrideCenter(p[4]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbRadialDimensionLarge>(e);
         return std::vector{d.textPosition(), d.center(), d.chordPoint(), d.jogPoint(), d.overrideCenter()};
       },
       5,
       {true, true, true, true, true}},
      {"ordinate from (0, 0)",
       [](const auto& p) {
         auto* d = new AcDbOrdinateDimension;
         d->setTextPosition(p[0]), d->setDefiningPoint(p[1]), d->setLeaderEndPoint(p[2]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDbOrdinateDimension>(e);
         // The origin comes fourth although make takes three points. It is never set, so its flag
         // is false, and index count - 1 still means the leader end point.
         return std::vector{d.textPosition(), d.definingPoint(), d.leaderEndPoint(), d.origin()};
       },
       3,
       {true, true, true, false}},
      {"three-point angular",
       [](const auto& p) {
         auto* d = new AcDb3PointAngularDimension;
         d->setTextPosition(p[0]), d->setCenterPoint(p[1]), d->setArcPoint(p[2]), d->setXLine1Point(p[3]);
         d->setXLine2Point(p[4]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDb3PointAngularDimension>(e);
         return std::vector{d.textPosition(), d.centerPoint(), d.arcPoint(), d.xLine1Point(), d.xLine2Point()};
       },
       5,
       {true, true, true, true, true}},
      {"two-line angular",
       [](const auto& p) {
         auto* d = new AcDb2LineAngularDimension;
         d->setTextPosition(p[0]), d->setArcPoint(p[1]), d->setXLine1Start(p[2]), d->setXLine1End(p[3]);
         // The order matters at the end of the list: the end of the second line is the last
         // mandatory point and so the one placed outside the domain.
         d->setXLine2Start(p[4]), d->setXLine2End(p[5]);
         return d;
       },
       [](const AcDbDimension& e) {
         const auto& d = as<AcDb2LineAngularDimension>(e);
         return std::vector{d.textPosition(), d.arcPoint(),    d.xLine1Start(),
                            d.xLine1End(),    d.xLine2Start(), d.xLine2End()};
       },
       6,
       {true, true, true, true, true, true}},
  };
  return cases;
}

// The mandatory points lie on the axes too: they are moved all the same.
TEST_F(AnnotationWalk, EveryDimensionKindMovesItsPointsOrStaysWhole) {
  for (const DimensionCase& c : dimensionCases()) {
    SCOPED_TRACE(c.name);
    std::vector<AcGePoint3d> points;
    // Gives (1, 0), (0, 3), (21, 0), (31, 9) and so on, with z at 0.5. The first three have a zero
    // coordinate, so a handler that used the rule for optional points on mandatory ones would
    // leave them behind and fail here.
    for (size_t i = 0; i < c.count; ++i) points.push_back({i == 1 ? 0.0 : 10.0 * i + 1, i == 2 ? 0.0 : 3.0 * i, 0.5});
    const AcDbObjectId inside = add(c.make(points));
    // Just the last mandatory point is replaced. The ones before it can all be transformed, so a
    // handler that writes points as it goes would be half done when it meets this one.
    points.back() = kOutside;
    const AcDbObjectId across = add(c.make(points));
    std::vector<AcGePoint3d> before;
    // Read back from the stored element instead of taken from the vector, whose last entry is
    // already overwritten and which lacks the optional point.
    read<AcDbDimension>(inside, [&](const AcDbDimension& d) { before = c.points(d); });
    auto run = shift();
    clearPrinted();
    ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
    // The drawing holds two elements at this moment, one that can be moved and one that can't. A
    // count of 2 would mean the good one failed, or the bad one was counted once per point.
    EXPECT_EQ(run->faultyCount, 1);
    // Shows that the dispatch has a handler for this kind. An element nobody handles would also
    // stay where it is, and must not pass for one that was kept on purpose.
    EXPECT_EQ(run->GetUnhandledCount(), 0);
    read<AcDbDimension>(inside, [&](const AcDbDimension& d) {
      const std::vector<AcGePoint3d> after = c.points(d);
      for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], c.moves[i] ? before[i] + kShift : before[i]) << i;
    });
    // Indexed by count - 1 and not by the last entry, since points may add an optional point after
    // the mandatory ones.
    read<AcDbDimension>(across, [&](const AcDbDimension& d) { EXPECT_EQ(c.points(d)[c.count - 1], kOutside); });
    // Both elements go before the next kind is built. Otherwise the refused one would be met again
    // by the following walk, and the expected count of 1 would be exceeded from the second kind
    // on.
    for (const AcDbObjectId& id : {inside, across}) {
      AcDbEntity* e = nullptr;
      ASSERT_EQ(acdbOpenObject(e, id, kForWrite), eOk);
      e->erase();
      e->close();
    }
  }
}

// Adds access to a text, its banner point and its leader through the element functions, so that
// the tests compare what callers of those functions would see after a walk.
class TextWalk : public AnnotationWalk {
 protected:
  AcDbObjectId text(const AcGePoint3d& p, const wchar_t* contents = L"Flur 3") {
    // The braces zero all fields that are not set below, so the stored text doesn't depend on
    // leftover stack contents.
    TTextParams params{};
    params.height = 2.5;
    params.charWidth = 2.5 * 0.667;
    params.vertAlign = 3;
    return _ObjectStoText(0, document, contents, p, {1, 0, 0}, {0, 0, 1}, {}, params, nullptr);
  }
  // The id is fetched inside read() and handed out by value, so the text is closed again before
  // the caller opens the leader.
  AcDbObjectId leaderOf(AcDbObjectId id) {
    AcDbObjectId leader;
    read<AcDbEntity>(id, [&](const AcDbEntity& e) { leader = _TextGetLeader(&e); });
    return leader;
  }
  // Copies the vertices out while the leader is open. The copies can then be compared with a later
  // state, after the walk has changed the leader itself.
  std::vector<AcGePoint3d> verticesOf(AcDbObjectId leader) {
    std::vector<AcGePoint3d> points;
    read<AcDbLeader>(leader, [&](const AcDbLeader& l) {
      for (int i = 0; i < l.numVertices(); ++i) points.push_back(l.vertexAt(i));
    });
    return points;
  }
  AcGePoint3d positionOf(AcDbObjectId id) {
    AcGePoint3d p;
    AcGeVector3d d, n, v;
    // EXPECT and not ASSERT, because a fatal assertion in Google Test needs a function returning
    // void. On failure the test goes on with whatever the point holds. Direction, normal and the
    // third vector are fetched because the call asks for them, and then dropped.
    EXPECT_TRUE(_ObjectGetTextPos(document, id, p, d, n, v));
    return p;
  }
  AcGePoint3d bannerOf(AcDbObjectId id) {
    AcGePoint3d p;
    // Needed as an output of the call; the tests look at the banner point and not at this flag.
    bool shown = false;
    EXPECT_TRUE(_ObjectGetTextBannerPos(document, id, p, shown));
    return p;
  }
};

// A banner of two vertices: the banner point moves and the leader is not moved
// again by the leader handler; one of three gets its inner vertex moved too.
// A text at x = 0 and its banner stay without a word; a text whose banner
// leaves the domain stays whole, counted once.
TEST_F(TextWalk, TextsMoveWithTheirBannersOrNotAtAll) {
  const AcDbObjectId two = text({100, 100, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, two, {80, 70, 0}, true));
  const AcDbObjectId three = text({300, 100, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, three, {280, 70, 0}, true));
  const AcDbObjectId threeLeader = leaderOf(three);
  {
    // Opened in a block of its own and closed at its end, because the walk has to open the same
    // leader for writing later.
    AcDbLeader* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, threeLeader, kForWrite), eOk);
    const AcGePoint3d last = l->lastVertex();
    // Turns two vertices into three without moving the ends: the old end is saved, its place is
    // overwritten by the inner vertex (290, 60), and the old end is appended again behind it.
    l->setVertexAt(1, {290, 60, 0});
    l->appendVertex(last);
    l->close();
  }
  const AcDbObjectId onAxis = text({0, 5, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, onAxis, {-20, -10, 0}, true));
  // The text itself lies inside the domain and just its banner is refused. If the text were moved
  // before the banner is tried, it would end at (1500, 2100), away from its banner.
  const AcDbObjectId across = text({500, 100, 0});
  ASSERT_TRUE(_ObjectSetTextBannerPos(document, across, kOutside, true));
  // Taken after the inner vertex was inserted, so that this is the state the walk really starts
  // from.
  const std::vector<AcGePoint3d> twoBefore = verticesOf(leaderOf(two)), threeBefore = verticesOf(threeLeader),
                                 axisBefore = verticesOf(leaderOf(onAxis));
  ASSERT_EQ(twoBefore.size(), 2u);
  ASSERT_EQ(threeBefore.size(), 3u);

  auto run = shift();
  clearPrinted();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  // The text on the axis is not moved either, but it is skipped and not failed. Just the text with
  // the banner outside may be counted.
  EXPECT_EQ(run->faultyCount, 1);
  // The fault is booked under the class of the text. The leader of that text must not appear as a
  // second fault, which the total of 1 above also rules out.
  EXPECT_EQ(run->faultyClasses[L"AcDbMText"], 1) << printed();
  EXPECT_EQ(positionOf(two), AcGePoint3d(100, 100, 0) + kShift);
  EXPECT_EQ(bannerOf(two), AcGePoint3d(80, 70, 0) + kShift);
  const std::vector<AcGePoint3d> twoAfter = verticesOf(leaderOf(two));
  ASSERT_EQ(twoAfter.size(), 2u);
  // A second pass by the leader handler would put this vertex another (1000, 2000) further on, at
  // twice the shift.
  EXPECT_EQ(twoAfter[0], twoBefore[0] + kShift) << "moved once, with its text";
  // The banner's setter draws the leader anew from the moved banner point.
  const std::vector<AcGePoint3d> threeAfter = verticesOf(threeLeader);
  ASSERT_FALSE(threeAfter.empty());
  EXPECT_EQ(threeAfter[0], threeBefore[0] + kShift);
  EXPECT_EQ(positionOf(onAxis), AcGePoint3d(0, 5, 0));
  EXPECT_EQ(verticesOf(leaderOf(onAxis)), axisBefore);
  EXPECT_EQ(positionOf(across), AcGePoint3d(500, 100, 0));
  EXPECT_EQ(bannerOf(across), kOutside);
  // The leader's id is on the handled list although it was moved through its text. That entry
  // marks it as dealt with, in whatever order the walk meets the two.
  EXPECT_TRUE(run->handledIds.Contains(leaderOf(two)));
}

// A zone change moves every vertex of a banner leader onto its cs2cs image,
// whatever the leader's length: the inner ones are not lost when the banner
// point is set.
TEST_F(TextWalk, EveryBannerVertexLandsOnItsImage) {
  // Two neighbouring transverse Mercator zones, with central meridians at 6 and 9 degrees east, on
  // the same ellipsoid. The false eastings keep their coordinates apart: 2557000 lies 57 km east
  // of the first meridian.
  const char* const gk2 = "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m";
  const char* const gk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";
  const double x0 = 2557000, y0 = 5538000;
  // Keeps the state before the walk next to the ids, so that the comparison can go through the
  // cases again in the same order.
  struct Case {
    int vertices;
    AcDbObjectId text, leader;
    std::vector<AcGePoint3d> before;
  } cases[] = {{2, {}, {}, {}}, {3, {}, {}, {}}, {5, {}, {}, {}}};
  for (int k = 0; k < 3; ++k) {
    Case& c = cases[k];
    // Each case gets a place of its own, the third at (2557400, 5538200), so that a vertex landing
    // on the image of another leader can't pass.
    const AcGePoint3d at(x0 + 200.0 * k, y0 + 100.0 * k, 0);
    c.text = text(at);
    ASSERT_TRUE(_ObjectSetTextBannerPos(document, c.text, at + AcGeVector3d(-30, -40, 0), true));
    c.leader = leaderOf(c.text);
    AcDbLeader* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, c.leader, kForWrite), eOk);
    const AcGePoint3d last = l->lastVertex();
    l->removeLastVertex();
    // Builds vertices - 2 inner points between the first and the last. For 5 these are at (-23,
    // -31), (-16, -4) and (-9, 41) from the text; the square term keeps them off a straight line,
    // so points interpolated between the ends would not match. For 2 the loop does nothing.
    for (int i = 1; i + 1 < c.vertices; ++i) l->appendVertex(at + AcGeVector3d(-30 + 7.0 * i, -40 + 9.0 * i * i, 0));
    l->appendVertex(last);
    l->close();
    c.before = verticesOf(c.leader);
    // The editing above assumes that a new banner leader has exactly two vertices. If that
    // changes, the test stops here and not with a puzzling mismatch after the walk.
    ASSERT_EQ(c.before.size(), static_cast<size_t>(c.vertices));
  }
  // All vertices in one flat list, 2 + 3 + 5 = 10, so that a single conversion call serves the
  // three leaders. The order has to match the loops that compare below.
  std::vector<gttest::XY> originals;
  for (const Case& c : cases)
    for (const AcGePoint3d& p : c.before) originals.push_back({p.x, p.y});
  const std::vector<gttest::XY> images = gttest::cs2cs(gk2, gk3, originals);
  ASSERT_EQ(images.size(), originals.size());

  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtProjConv, qorString()));
  // The run is set up by zone codes and the expected images come from the projection strings, so
  // the two sides reach the same points by different routes.
  ASSERT_TRUE(SetProjUmfParams(run.get(), 31466, 31467));
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  size_t next = 0;
  for (const Case& c : cases) {
    const std::vector<AcGePoint3d> after = verticesOf(c.leader);
    // Must be fatal: next advances once per vertex, so a leader with one vertex too few would
    // shift all later comparisons, and one with too many could read past the images.
    ASSERT_EQ(after.size(), c.before.size()) << c.vertices << " vertices";
    // The limit is a distance in the plane of 0.001, one millimetre, as both zones are in metres.
    for (size_t i = 0; i < after.size(); ++i, ++next)
      EXPECT_LT(std::hypot(after[i].x - images[next].x, after[i].y - images[next].y), 0.001)
          << c.vertices << " vertices, vertex " << i;
  }
}

// Under a mean scale of 1.02 a multiline text with a width grows; one without
// keeps its height.
TEST_F(TextWalk, AMultilineTextWithAWidthScalesItsHeight) {
  // The heights follow from 2.5 * 1.02 = 2.55 for the text with a width and from the unchanged 2.5
  // for the one whose width is 0.
  struct Case {
    double width, height;
  } cases[] = {{10, 2.55}, {0, 2.5}};
  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtSixParams, qorString()));
  ASSERT_TRUE(SetSixParams(run.get(), 0, 0, 1.02, 1.02, 0, 0));
  // Checked first because the expected heights are worked out from this factor. If the mean scale
  // came out differently, the fault would lie in the setup and not in the text handler.
  ASSERT_NEAR(run->GetMeanScale(), 1.02, 1e-12);
  std::vector<AcDbObjectId> ids;
  for (const Case& c : cases) {
    auto* m = new AcDbMText;
    m->setContents(L"Flurstück");
    m->setLocation({50, 60, 0});
    m->setTextHeight(2.5);
    m->setWidth(c.width);
    ids.push_back(add(m));
  }
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  for (size_t i = 0; i < ids.size(); ++i)
    read<AcDbMText>(ids[i], [&](const AcDbMText& m) { EXPECT_NEAR(m.textHeight(), cases[i].height, 1e-12) << i; });
}

// A leader moves whole or not at all; one annotated by a multiline text is
// left alone.
TEST_F(AnnotationWalk, LeadersMoveWholeAndAnnotatedOnesStay) {
  // Builds a leader from any number of points, stores it and returns its id, so the tests below
  // never hold an open leader by accident.
  auto leader = [&](std::initializer_list<AcGePoint3d> points) {
    auto* l = new AcDbLeader;
    for (const AcGePoint3d& p : points) l->appendVertex(p);
    return add(l);
  };
  const AcDbObjectId moved = leader({{1, 1, 0}, {5, 5, 0}, {9, 5, 0}});
  // The refused vertex is in the middle. The first one can be transformed, and it must still be
  // found at (1, 1) after the walk.
  const AcDbObjectId across = leader({{1, 1, 0}, kOutside, {9, 5, 0}});
  auto* note = new AcDbMText;
  note->setContents(L"Hinweis");
  note->setLocation({20, 20, 0});
  const AcDbObjectId noteId = add(note);
  const AcDbObjectId annotated = leader({{11, 11, 0}, {15, 15, 0}});
  {
    AcDbLeader* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, annotated, kForWrite), eOk);
    // The link is an object id, so the note has to be in the drawing before the leader can refer
    // to it.
    ASSERT_EQ(l->attachAnnotation(noteId), eOk);
    l->close();
  }
  auto vertex = [&](AcDbObjectId id, int i) {
    AcGePoint3d p;
    read<AcDbLeader>(id, [&](const AcDbLeader& l) { p = l.vertexAt(i); });
    return p;
  };
  // Read after the annotation is attached, so the starting value already includes whatever
  // attaching does to the leader.
  const AcGePoint3d annotatedStart = vertex(annotated, 0);
  auto run = shift();
  {
    AcDbLeader* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, annotated, kForRead), eOk);
    // Called directly and with the leader open for reading. The handler has to answer true without
    // changing anything: an annotated leader is no failure and must not be counted as one.
    EXPECT_TRUE(run->DoTransLeader(document, l, false));
    l->close();
    EXPECT_EQ(vertex(annotated, 0), annotatedStart) << "moved by its text, not by the leader handler";
  }
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 1);
  EXPECT_EQ(run->faultyClasses[L"AcDbLeader"], 1);
  EXPECT_EQ(vertex(moved, 0), AcGePoint3d(1, 1, 0) + kShift);
  EXPECT_EQ(vertex(moved, 2), AcGePoint3d(9, 5, 0) + kShift);
  EXPECT_EQ(vertex(across, 0), AcGePoint3d(1, 1, 0));
}

// Text and block content move with their leader lines; a line leaving the
// domain keeps the whole multileader, counted once.
TEST_F(AnnotationWalk, MultileadersMoveContentAndLinesTogether) {
  // Makes one multileader with a single line of three vertices. The parameter far becomes the
  // middle one, so it can be put outside the domain while both ends stay inside.
  auto make = [&](AcDbMLeader::ContentType type, const AcGePoint3d& far) {
    auto* m = new AcDbMLeader;
    if (type == AcDbMLeader::kMTextContent) {
      AcDbMText text;
      text.setContents(L"Baum 12");
      text.setLocation({40, 30, 0});
      text.setTextHeight(2.5);
      // The text is a local object that ends with this block, so the multileader can't depend on
      // it later; the checks fetch the content again through mtext().
      m->setMText(&text);
    } else {
      m->setContentType(type);
      m->setBlockPosition({40, 30, 0});
    }
    int index = 0;
    // The index is filled by this call and names the new line. The two vertices that follow must
    // use it, and they are appended behind (10, 10) as numbers 1 and 2.
    m->addLeaderLine({10, 10, 0}, index);
    m->addLeaderLineVertex(index, far);
    m->addLeaderLineVertex(index, {38, 30, 0});
    return add(m);
  };
  const AcDbObjectId text = make(AcDbMLeader::kMTextContent, {20, 25, 0});
  const AcDbObjectId block = make(AcDbMLeader::kBlockContent, {20, 25, 0});
  const AcDbObjectId across = make(AcDbMLeader::kMTextContent, kOutside);
  auto run = shift();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 1);
  EXPECT_EQ(run->faultyClasses[L"AcDbMLeader"], 1);
  read<AcDbMLeader>(text, [&](const AcDbMLeader& m) {
    // The object returned by mtext() belongs to the caller, hence the unique_ptr.
    std::unique_ptr<AcDbMText> content(m.mtext());
    // A fatal failure leaves just this lambda, which is enough to keep the lines below from using
    // a null pointer.
    ASSERT_TRUE(content);
    EXPECT_EQ(content->location(), AcGePoint3d(40, 30, 0) + kShift);
    EXPECT_EQ(content->contents(), L"Baum 12");
    AcGePoint3d p;
    m.getVertex(0, 1, p);
    EXPECT_EQ(p, AcGePoint3d(20, 25, 0) + kShift);
  });
  // With block content the position is held by the multileader itself, so it is read directly and
  // there is no content object to free.
  read<AcDbMLeader>(block, [&](const AcDbMLeader& m) {
    AcGePoint3d p;
    m.getBlockPosition(p);
    EXPECT_EQ(p, AcGePoint3d(40, 30, 0) + kShift);
    m.getVertex(0, 0, p);
    EXPECT_EQ(p, AcGePoint3d(10, 10, 0) + kShift);
  });
  // Both the line start and the text could have been moved on their own. Finding them in their old
  // places shows that nothing was written before the far vertex was refused.
  read<AcDbMLeader>(across, [&](const AcDbMLeader& m) {
    AcGePoint3d p;
    m.getVertex(0, 0, p);
    EXPECT_EQ(p, AcGePoint3d(10, 10, 0));
    std::unique_ptr<AcDbMText> content(m.mtext());
    EXPECT_EQ(content->location(), AcGePoint3d(40, 30, 0));
  });
}

}  // namespace
