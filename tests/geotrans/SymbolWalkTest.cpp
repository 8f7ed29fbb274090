// Block references in the drawing walk: single-use definitions moved in
// place (nested ones too, against cs2cs), references placed, turned and
// scaled by the fitted transformation, the survey-point symbol's coordinate
// texts and the clip boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "../elements/SymbolFixture.h"
#include "ProjPeers.h"
#include "elements/Symbols.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSpatialFilter.h"

namespace {

using namespace gttest;

const char* const kGk2 = "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m";
const char* const kGk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";
constexpr double kX = 2557000, kY = 5538000;

class SymbolWalk : public qortest::SymbolTest {
 protected:
  std::unique_ptr<TGeoTrans> sixParams(double m, double degrees) {
    return gttest::sixParamRun(document, 1000, -500, m, degrees);
  }
  std::unique_ptr<TGeoTrans> shift() { return gttest::shiftRun(document); }
  struct Placement {
    acad::AcGePoint3d position;
    acad::AcGeScale3d scale;
    double degrees;
  };
  Placement placement(acad::AcDbObjectId id) {
    Placement p{};
    read<acad::AcDbBlockReference>(id, [&](const acad::AcDbBlockReference& r) {
      p = {r.position(), r.scaleFactors(), r.rotation() * 180 / 3.141592653589793};
    });
    return p;
  }
  acad::AcGePoint3d lineStart(acad::AcDbObjectId id) {
    acad::AcGePoint3d p;
    read<acad::AcDbLine>(id, [&](const acad::AcDbLine& l) { p = l.startPoint(); });
    return p;
  }
  std::wstring attributeText(acad::AcDbObjectId reference, const wchar_t* tag) {
    std::wstring text = L"?";
    acad::AcDbObjectIdArray ids;
    read<acad::AcDbEntity>(reference, [&](const acad::AcDbEntity& e) { _ObjectGetSymbolAttributsEnt(&e, ids); });
    for (const acad::AcDbObjectId& id : ids)
      read<acad::AcDbAttribute>(id, [&](const acad::AcDbAttribute& a) {
        if (a.tag() == tag) text = a.textString();
      });
    return text;
  }
  acad::AcGePoint2dArray boundaryOf(acad::AcDbObjectId id) {
    acad::AcGePoint2dArray boundary;
    acad::AcGeVector3d normal;
    double elevation = 0, front = 0, back = 0;
    bool enabled = false;
    read<acad::AcDbEntity>(id, [&](const acad::AcDbEntity& e) {
      EXPECT_TRUE(_SymbolGetClipEnt(&e, boundary, normal, elevation, front, back, enabled));
      EXPECT_EQ(elevation, 2);
      EXPECT_EQ(front, 5);
      EXPECT_TRUE(enabled);
    });
    return boundary;
  }
  static acad::AcGePoint3d image(TGeoTrans& run, acad::AcGePoint3d p) {
    EXPECT_TRUE(run.TransformPoint(p, false));
    return p;
  }
};

// Used once at (0, 0): the definition moves and the reference stays; at
// (100, 200): both move. Each line lands on the image of where it was drawn.
TEST_F(SymbolWalk, SingleUseDefinitionsMoveInPlace) {
  auto* atOrigin = new acad::AcDbLine({5, 7, 1}, {20, 0, 1});
  auto* placed = new acad::AcDbLine({5, 7, 1}, {20, 0, 1});
  const auto a = addReference(addBlock(L"Einmal", {atOrigin}), {0, 0, 0});
  const auto b = addReference(addBlock(L"Zweimal", {placed}), {100, 200, 0});
  const acad::AcDbObjectId lineA = atOrigin->objectId(), lineB = placed->objectId();
  auto run = sixParams(1, 30);
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  EXPECT_EQ(run->elementCount, 4);
  EXPECT_EQ(placement(a).position, acad::AcGePoint3d(0, 0, 0));
  EXPECT_EQ(placement(a).degrees, 0);
  const acad::AcGePoint3d wantA = image(*run, {5, 7, 1}), gotA = lineStart(lineA);
  EXPECT_NEAR(gotA.x, wantA.x, 1e-6);
  EXPECT_NEAR(gotA.y, wantA.y, 1e-6);
  EXPECT_EQ(gotA.z, 1);
  const acad::AcGePoint3d b2 = placement(b).position;
  EXPECT_NEAR(b2.distanceTo(image(*run, {100, 200, 0})), 0, 1e-6);
  const acad::AcGePoint3d wantB = image(*run, {105, 207, 1}), gotB = lineStart(lineB) + b2.asVector();
  EXPECT_NEAR(gotB.x, wantB.x, 1e-6);
  EXPECT_NEAR(gotB.y, wantB.y, 1e-6);
}

// A single-use reference inside a single-use definition: the inner entity
// lands on the zone-change image of its drawing position (cs2cs), and the
// rest of the outer definition still walks with the outer offsets.
TEST_F(SymbolWalk, ANestedSingleUsePairLandsOnTheImagesOfItsDrawingPositions) {
  auto* inner = new acad::AcDbLine({3, 4, 0}, {30, 4, 0});
  const acad::AcDbObjectId innerBlock = addBlock(L"Innen", {inner});
  auto* innerReference = new acad::AcDbBlockReference({250, -120, 0}, innerBlock);
  auto* after = new acad::AcDbLine({-40, 60, 0}, {0, 60, 0});
  // At (0, 0) of the outer definition, which is a position in the drawing.
  auto* atOrigin = new acad::AcDbLine({7, 8, 0}, {9, 8, 0});
  auto* originReference = new acad::AcDbBlockReference({0, 0, 0}, addBlock(L"Mitte", {atOrigin}));
  const acad::AcDbObjectId outerBlock = addBlock(L"Aussen", {innerReference, after, originReference});
  const acad::AcGeVector3d o(20, 30, 0);
  {
    acad::AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(record, outerBlock, acad::kForWrite), acad::eOk);
    record->setOrigin(acad::AcGePoint3d::kOrigin + o);
    record->close();
  }
  const acad::AcGePoint3d p(kX + 500, kY - 300, 0);
  const auto outer = addReference(outerBlock, p);
  const acad::AcDbObjectId innerLine = inner->objectId(), afterLine = after->objectId(),
                           innerId = innerReference->objectId(), originLine = atOrigin->objectId(),
                           originId = originReference->objectId();
  // Drawing positions: the outer insertion point plus the local point less
  // the outer origin.
  const std::vector<XY> want = cs2cs(
      kGk2, kGk3, {{p.x + 253 - o.x, p.y - 116 - o.y}, {p.x - 40 - o.x, p.y + 60 - o.y}, {p.x + 7 - o.x, p.y + 8 - o.y}});
  ASSERT_EQ(want.size(), 3u);

  std::unique_ptr<TGeoTrans> run(CreateGeoTrans(document, gtProjConv, qorString()));
  ASSERT_TRUE(SetProjUmfParams(run.get(), 31466, 31467));
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  const acad::AcGeVector3d outerAt = placement(outer).position.asVector() - o;
  const struct {
    acad::AcDbObjectId line, reference;
    const char* what;
  } lines[] = {{innerLine, innerId, "inner"}, {afterLine, {}, "after the inner"}, {originLine, originId, "at (0, 0)"}};
  for (size_t i = 0; i < 3; ++i) {
    const acad::AcGeVector3d placed =
        lines[i].reference.isNull() ? acad::AcGeVector3d() : placement(lines[i].reference).position.asVector();
    const acad::AcGePoint3d got = lineStart(lines[i].line) + placed + outerAt;
    EXPECT_LT(std::hypot(got.x - want[i].x, got.y - want[i].y), 0.001) << lines[i].what;
  }
  EXPECT_FALSE(run->offsetInX || run->offsetInY || run->offsetOutX || run->offsetOutY);
}

// Single-use references that lead back into a definition the walk is inside
// of, made in memory past the readers: the walk ends, the reference that
// closes the circle stays, counted faulty with the blocks named, and the rest
// moves.
TEST_F(SymbolWalk, ACircleOfSingleUseDefinitionsIsNamedAndEndsTheWalk) {
  struct Case {
    const char* what;
    bool throughA;
    const wchar_t* trace;
  } cases[] = {
      {"model space references itself", false, L"  Kreisverweis der Blöcke *Model_Space -> *Model_Space: nicht transformiert."},
      {"model space references itself through A", true,
       L"  Kreisverweis der Blöcke *Model_Space -> A -> *Model_Space: nicht transformiert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    acad::AcDbBlockTable* table = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(table, db->blockTableId(), acad::kForRead), acad::eOk);
    acad::AcDbObjectId modelSpace;
    table->getAt(acad::ACDB_MODEL_SPACE, modelSpace);
    table->close();
    const auto outside = add(new acad::AcDbLine({10, 10, 0}, {20, 20, 0}));
    acad::AcDbObjectId lineInA, intoModelSpace;
    if (c.throughA) {
      auto* line = new acad::AcDbLine({1, 1, 0}, {2, 2, 0});
      auto* back = new acad::AcDbBlockReference({0, 0, 0}, modelSpace);
      const acad::AcDbObjectId a = addBlock(L"A", {line, back});
      lineInA = line->objectId();
      intoModelSpace = back->objectId();
      addReference(a, {0, 0, 0});
    } else {
      intoModelSpace = addReference(modelSpace, {0, 0, 0});
    }
    auto run = shift();
    clearPrinted();
    run->DoTransModelSpace(document, false, L"");
    EXPECT_EQ(run->faultyCount, 1);
    EXPECT_EQ(run->faultyClasses[L"AcDbBlockReference"], 1);
    EXPECT_NE(printed().find(c.trace), std::wstring::npos) << printed();
    EXPECT_EQ(lineStart(outside), acad::AcGePoint3d(1010, 2010, 0));
    if (c.throughA) EXPECT_EQ(lineStart(lineInA), acad::AcGePoint3d(1001, 2001, 0));
    EXPECT_EQ(placement(intoModelSpace).position, acad::AcGePoint3d(0, 0, 0)) << "the closing reference stays";
    EXPECT_TRUE(run->walkedBlocks.empty());
    EXPECT_FALSE(run->offsetInX || run->offsetInY || run->offsetOutX || run->offsetOutY);
  }
}

// A block used twice, symmetric about its box centre, turns with the
// transformation; the symbol mode decides turn and scale.
TEST_F(SymbolWalk, ReferencesOfABlockUsedTwiceFollowTheFittedTransformationBySymbolMode) {
  const acad::AcDbObjectId block =
      addBlock(L"Quadrat", {new acad::AcDbLine({-5, -5, 0}, {5, 5, 0}), new acad::AcDbLine({-5, 5, 0}, {5, -5, 0})});
  const struct {
    int mode;
    double m, turn, scale;
  } cases[] = {{0, 1.0, 30, 1.0}, {0, 1.02, 30, 1.02}, {1, 1.02, 30, 1.0}, {2, 1.02, 0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " m " << c.m);
    const auto first = addReference(block, {300, 400, 0});
    const auto second = addReference(block, {-200, 150, 0});
    {
      acad::AcDbBlockReference* r = nullptr;
      ASSERT_EQ(acad::acdbOpenObject(r, second, acad::kForWrite), acad::eOk);
      r->setRotation(10 * 3.141592653589793 / 180);
      r->close();
    }
    auto run = sixParams(c.m, 30);
    run->SetParams(0, 0, c.mode);
    for (const auto& [id, from, rho] : {std::tuple{first, acad::AcGePoint3d(300, 400, 0), 0.0},
                                        std::tuple{second, acad::AcGePoint3d(-200, 150, 0), 10.0}}) {
      acad::AcDbBlockReference* r = nullptr;
      ASSERT_EQ(acad::acdbOpenObject(r, id, acad::kForRead), acad::eOk);
      EXPECT_TRUE(run->DoTransSymbol(document, r, false));
      r->close();
      const Placement got = placement(id);
      EXPECT_NEAR(got.degrees, rho + c.turn, 1e-6);
      EXPECT_NEAR(got.scale.sx, c.scale, 1e-9);
      EXPECT_NEAR(got.scale.sy, c.scale, 1e-9);
      // Symmetric about its box centre: the insertion point is the box centre.
      EXPECT_NEAR(got.position.distanceTo(image(*run, from)), 0, 1e-6);
    }
    for (const auto& id : {first, second}) {
      acad::AcDbBlockReference* r = nullptr;
      ASSERT_EQ(acad::acdbOpenObject(r, id, acad::kForWrite), acad::eOk);
      r->erase();
      r->close();
    }
  }
}

// A reference without extents (an empty block used twice) at (100, 0) stays
// where it is, without a word.
TEST_F(SymbolWalk, AReferenceWithoutExtentsOnAnAxisStays) {
  const acad::AcDbObjectId block = addBlock(L"Leer");
  const auto id = addReference(block, {100, 0, 0});
  addReference(block, {50, 60, 0});
  auto run = shift();
  clearPrinted();
  acad::AcDbBlockReference* r = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(r, id, acad::kForRead), acad::eOk);
  EXPECT_TRUE(run->DoTransSymbol(document, r, false));
  r->close();
  EXPECT_EQ(placement(id).position, acad::AcGePoint3d(100, 0, 0));
  EXPECT_EQ(run->faultyCount, 0);
}

// The coordinate texts keep their width and decimals; only the exact tags of
// a block named XVUPKT in any case are rewritten.
TEST_F(SymbolWalk, SurveyPointSymbolsGetTheirNewCoordinatesAsText) {
  const acad::AcDbObjectId block = addBlock(L"xvupkt", {new acad::AcDbCircle({0, 0, 0}, {0, 0, 1}, 0.5)});
  const auto point = addReference(block, {2000, 3000, 0},
                                  {{L"X_H", L"1234567.891"}, {L"Y_R", L"12"}, {L"x_h", L"5.5"}, {L"Z", L"1.0"}});
  const auto empty = addReference(block, {100, 100, 0}, {{L"X_H", L""}, {L"Y_R", L"7"}});
  auto run = shift();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  const Placement moved = placement(point);
  EXPECT_NEAR(moved.position.x, 3000, 1e-6);
  EXPECT_EQ(attributeText(point, L"X_H"), L"   3000.000");
  EXPECT_EQ(attributeText(point, L"Y_R"), L"5000");
  EXPECT_EQ(attributeText(point, L"x_h"), L"5.5");
  EXPECT_EQ(attributeText(point, L"Z"), L"1.0");
  EXPECT_EQ(attributeText(empty, L"X_H"), L"");
  EXPECT_EQ(attributeText(empty, L"Y_R"), L"2100");
}

// The clip boundary moves with the reference; one leaving the domain keeps
// the old boundary and says so once.
TEST_F(SymbolWalk, TheClipBoundaryMovesOrStaysWithOneMessage) {
  const acad::AcDbObjectId block = addBlock(L"Plan", {new acad::AcDbLine({0, 0, 0}, {10, 10, 0})});
  const auto inside = addReference(block, {10, 20, 0});
  const auto across = addReference(block, {30, 40, 0});
  acad::AcGePoint2dArray small, wide;
  small.append({1, 1});
  small.append({4, 3});
  wide.append({1, 1});
  wide.append({2e6, 3});
  addClip(inside, small, 2, 5, -5);
  addClip(across, wide, 2, 5, -5);
  auto run = shift();
  clearPrinted();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  const acad::AcGePoint2dArray moved = boundaryOf(inside), kept = boundaryOf(across);
  ASSERT_EQ(moved.length(), 2);
  EXPECT_EQ(moved[0], acad::AcGePoint2d(1001, 2001));
  EXPECT_EQ(moved[1], acad::AcGePoint2d(1004, 2003));
  EXPECT_EQ(kept[1], acad::AcGePoint2d(2e6, 3));
  const std::wstring text = printed();
  const std::wstring message = L"TGeoTrans::DoTransSymbol: error spatialfilter-transpoints";
  const size_t at = text.find(message);
  EXPECT_NE(at, std::wstring::npos) << text;
  EXPECT_EQ(text.find(message, at + 1), std::wstring::npos) << text;
}

// A failing attribute counts for itself: the reference (its block used once)
// still gets its place and its clip moves with it.
TEST_F(SymbolWalk, AFailingAttributeLeavesTheReferenceAndItsClipMoved) {
  const acad::AcDbObjectId block = addBlock(L"Schacht", {new acad::AcDbCircle({0, 0, 0}, {0, 0, 1}, 1)});
  const auto id = addReference(block, {40, 50, 0}, {{L"NR", L"12"}});
  {
    acad::AcDbObjectIdArray ids;
    read<acad::AcDbEntity>(id, [&](const acad::AcDbEntity& e) { _ObjectGetSymbolAttributsEnt(&e, ids); });
    acad::AcDbAttribute* a = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(a, ids[0], acad::kForWrite), acad::eOk);
    a->setPosition({2e6, 50, 0});
    a->close();
  }
  acad::AcGePoint2dArray corners;
  corners.append({39, 49});
  corners.append({41, 51});
  addClip(id, corners, 2, 5, -5);
  auto run = shift();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 1);
  EXPECT_EQ(run->faultyClasses[L"AcDbAttribute"], 1);
  EXPECT_NEAR(placement(id).position.distanceTo({1040, 2050, 0}), 0, 1e-9);
  EXPECT_EQ(boundaryOf(id)[0], acad::AcGePoint2d(1039, 2049));
}

// A dimension of a kind without handler is said and not moved.
TEST_F(SymbolWalk, ADimensionOfAnotherKindIsSaid) {
  auto run = shift();
  clearPrinted();
  EXPECT_FALSE(run->DoTransDimension());
  EXPECT_NE(printed().find(L"AcDbDimension: Unknown specific Type"), std::wstring::npos) << printed();
}

}  // namespace
