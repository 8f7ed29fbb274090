// The transient entity list as the host draws it: block references through
// their exploded parts (hatches left out, duplicates and invisible parts not
// drawn, parts in the background colour in its complement), and the groups
// kept at their indexes when one is rebuilt.
#include "interaction/DynDbEntityList.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "elements/ElementFixture.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/GiWorldDraw.h"
#include "platform/acad/HostServices.h"
#include "support/BlockEntities.h"

namespace {

using namespace acad;

constexpr double kPi = 3.14159265358979323846;

class EntityList : public qortest::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    AcColorSettings colours;
    colours.dwGfxModelBkColor = 0x00101010;
    acadSetCurrentColors(colours);
    blackLayer = addLayer(L"Schwarz", false);
    setLayerColor(blackLayer, 0x10, 0x10, 0x10);
  }
  void TearDown() override {
    acadSetCurrentColors(AcColorSettings());
    ElementTest::TearDown();
  }

  void setLayerColor(AcDbObjectId layer, uint8_t r, uint8_t g, uint8_t b) {
    AcDbLayerTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, layer, kForWrite), eOk);
    AcCmColor color;
    color.setRGB(r, g, b);
    record->setColor(color);
    record->close();
  }

  // The block "Schacht": a hatch, a line near the background colour off the
  // origin, a circle at the origin and a line by layer on a layer in the
  // background colour.
  AcDbObjectId makeBlock() {
    auto* hatch = new AcDbHatch;
    qortest::appendToBlock(db, L"Schacht", hatch);
    auto* dark = new AcDbLine({1, 0, 0}, {3, 0, 0});
    AcCmColor nearBackground;
    nearBackground.setRGB(0x12, 0x10, 0x10);
    dark->setColor(nearBackground);
    qortest::appendToBlock(db, L"Schacht", dark);
    qortest::appendToBlock(db, L"Schacht", new AcDbCircle({0, 0, 0}, 0.5));
    auto* byLayer = new AcDbLine({0, 1, 0}, {0, 4, 0});
    byLayer->setLayer(blackLayer);
    qortest::appendToBlock(db, L"Schacht", byLayer);
    return blockNamed(L"Schacht");
  }
  AcDbObjectId blockNamed(const wchar_t* name) { return qortest::blockNamed(db, name); }

  static std::vector<AcGiDrawnEntity> draw(qorDbEntityList& list) {
    AcGiWorldDraw mode;
    EXPECT_TRUE(list.worldDraw(&mode));
    return mode.drawn();
  }

  AcDbObjectId blackLayer;
};

bool isLine(const AcGiDrawnEntity& drawn, const AcGePoint3d& start, const AcGePoint3d& end) {
  return drawn.className == L"AcDbLine" && drawn.points.size() == 2 && drawn.points[0].isEqualTo(start) &&
         drawn.points[1].isEqualTo(end);
}

TEST_F(EntityList, DrawsReferencesThroughTheirPartsOnce) {
  const AcDbObjectId block = makeBlock();
  // The list is the only holder of its entities and their parts: every
  // in-memory object goes with it.
  const std::size_t outside = detail::objectsOutsideDatabases();
  {
    qorDbEntityList list;
    list.appendEntity(new AcDbLine({10, 10, 0}, {20, 10, 0}));
    auto* hidden = new AcDbCircle({50, 50, 0}, 2);
    hidden->setVisibility(kInvisible);
    list.appendEntity(hidden);
    auto* first = new AcDbBlockReference({5, 5, 0}, block);
    list.appendEntity(first);
    auto* turned = new AcDbBlockReference({5, 5, 0}, block);
    turned->setRotation(kPi / 2);
    list.appendEntity(turned);

    const std::vector<AcGiDrawnEntity> drawn = draw(list);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_TRUE(isLine(drawn[0], {10, 10, 0}, {20, 10, 0}));
    EXPECT_EQ(drawn[0].colorMethod, AcCmColor::kByLayer);

    // The first reference: its dark line in the complement, its circle, its
    // by-layer line unchanged.
    EXPECT_TRUE(isLine(drawn[1], {6, 5, 0}, {8, 5, 0}));
    EXPECT_EQ(drawn[1].colorMethod, AcCmColor::kByColor);
    EXPECT_EQ(drawn[1].colorRgb, 0x00EFEFEDu);
    EXPECT_EQ(drawn[2].className, L"AcDbCircle");
    EXPECT_TRUE(drawn[2].points[0].isEqualTo({5, 5, 0}));
    EXPECT_TRUE(isLine(drawn[3], {5, 6, 0}, {5, 9, 0}));
    EXPECT_EQ(drawn[3].colorMethod, AcCmColor::kByLayer);

    // The turned reference: its circle equals the first one's and is left out.
    EXPECT_TRUE(isLine(drawn[4], {5, 6, 0}, {5, 8, 0}));
    EXPECT_EQ(drawn[4].colorRgb, 0x00EFEFEDu);
    EXPECT_TRUE(isLine(drawn[5], {4, 5, 0}, {1, 5, 0}));
    for (const AcGiDrawnEntity& entity : drawn) EXPECT_NE(entity.className, L"AcDbHatch");

    // Group 2: the reference, three parts; group 3: the circle stands as null.
    ASSERT_EQ(list.GetGroup(2).length(), 4);
    ASSERT_EQ(list.GetGroup(3).length(), 4);
    EXPECT_EQ(list.GetGroup(3)[2], nullptr);
    list.refreshGroup(turned);
    list.removeEntity(first);
  }
  EXPECT_EQ(detail::objectsOutsideDatabases(), outside);
}

TEST_F(EntityList, ReferencesWithoutDrawnPartsAndInvisibleOnes) {
  auto* onlyHatch = new AcDbHatch;
  qortest::appendToBlock(db, L"Schraffur", onlyHatch);
  const AcDbObjectId hatchBlock = blockNamed(L"Schraffur");
  const AcDbObjectId block = makeBlock();
  const std::size_t outside = detail::objectsOutsideDatabases();
  {
    qorDbEntityList list;
    list.appendEntity(new AcDbBlockReference({1, 2, 0}, hatchBlock));
    auto* hidden = new AcDbBlockReference({0, 0, 0}, block);
    hidden->setVisibility(kInvisible);
    list.appendEntity(hidden);
    list.appendEntity(nullptr);

    // A reference whose parts are all hatches draws as itself.
    const std::vector<AcGiDrawnEntity> drawn = draw(list);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].className, L"AcDbBlockReference");
    EXPECT_EQ(list.GetGroup(0).length(), 1);
    ASSERT_EQ(list.GetGroup(1).length(), 2);
    EXPECT_EQ(list.GetGroup(1)[1], nullptr);
    EXPECT_EQ(list.GetGroup(2).length(), 1);
  }
  EXPECT_EQ(detail::objectsOutsideDatabases(), outside);
}

TEST_F(EntityList, RefreshKeepsEveryGroupAtItsIndex) {
  const AcDbObjectId block = makeBlock();
  qorDbEntityList list;
  auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
  auto* reference = new AcDbBlockReference({0, 0, 0}, block);
  auto* other = new AcDbBlockReference({100, 0, 0}, block);
  list.appendEntity(line);
  list.appendEntity(reference);
  list.appendEntity(other);

  reference->setPosition({30, 0, 0});
  list.refreshGroup(reference);
  list.refreshGroup(reference);
  EXPECT_EQ(list.findGroup(line), 0);
  EXPECT_EQ(list.findGroup(reference), 1);
  EXPECT_EQ(list.findGroup(other), 2);
  ASSERT_EQ(list.GetGroup(1).length(), 4);
  const auto* part = AcDbLine::cast(list.GetGroup(1)[1]);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->startPoint().isEqualTo({31, 0, 0}));

  // An entity the list does not hold: nothing changes, nothing is deleted.
  AcDbLine stranger({0, 0, 0}, {2, 2, 0});
  list.removeEntity(&stranger);
  list.refreshGroup(&stranger);
  EXPECT_EQ(list.GetCount(), 3);

  list.removeEntity(reference);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.findGroup(other), 1);
}

// The host's edits (transformation, transformed copy, grips) answer eOk and
// reach no preview; the extents are the first preview's.
TEST_F(EntityList, IsNeitherFiledNorMovedNorCopied) {
  qorDbEntityList list;
  AcDbExtents extents;
  EXPECT_EQ(list.getGeomExtents(extents), eOk) << "empty";
  list.appendEntity(new AcDbLine({1, 2, 0}, {4, 6, 0}));
  list.appendEntity(new AcDbLine({-10, -10, 0}, {0, 0, 0}));
  MemoryFiler filer(db);
  EXPECT_EQ(list.dwgOutFields(&filer), eOk);
  EXPECT_TRUE(filer.bytes().empty());
  const AcGeMatrix3d shift = AcGeMatrix3d::translation({5, 5, 0});
  EXPECT_EQ(list.transformBy(shift), eOk);
  AcDbEntity* copy = nullptr;
  EXPECT_EQ(list.getTransformedCopy(shift, copy), eOk);
  EXPECT_EQ(copy, nullptr);
  AcGePoint3dArray grips;
  AcDbIntArray osnapModes, geomIds;
  EXPECT_EQ(list.getGripPoints(grips, osnapModes, geomIds), eOk);
  EXPECT_TRUE(grips.isEmpty()) << "the held lines have grips of their own";
  AcDbIntArray indices;
  indices.append(0);
  EXPECT_EQ(list.moveGripPointsAt(indices, {5, 5, 0}), eOk);
  EXPECT_EQ(list.getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo({1, 2, 0}));
  EXPECT_TRUE(extents.maxPoint().isEqualTo({4, 6, 0}));
  EXPECT_TRUE(AcDbLine::cast(list.GetEntity(1))->startPoint().isEqualTo({-10, -10, 0}));
}

}  // namespace
