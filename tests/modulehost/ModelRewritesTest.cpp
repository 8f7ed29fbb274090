// Line weights scaled by a factor and model space sorted by rank: what is
// scaled and what keeps its weight, the two counts printed, and a draw order
// that already follows the ranks, which changes nothing and regenerates nothing.
#include "modulehost/ModelRewrites.h"

#include "elements/LayerProperties.h"
#include "elements/XData.h"
#include "modulehost/MaintenanceFixture.h"
#include "platform/acad/DbVertexPolylines.h"
#include "platform/acad/HostServices.h"
#include "support/BlockEntities.h"

namespace {

using namespace acad;

class ModelRewrites : public qortest::MaintenanceTest {
 protected:
  // The entity appended to the block of that name, made when missing.
  AcDbObjectId addTo(const wchar_t* blockName, AcDbEntity* entity) {
    return qortest::appendToBlock(db, blockName, entity);
  }
  static AcDbLine* lineWeighing(LineWeight weight) {
    auto* line = new AcDbLine({0, 0, 0}, {2, 0, 0});
    line->setLineWeight(weight);
    return line;
  }
  static LineWeight weightOf(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenObject(object, id, kForRead), eOk);
    LineWeight weight = kLnWtByLayer;
    if (auto* layer = AcDbLayerTableRecord::cast(object)) weight = layer->lineWeight();
    if (auto* entity = AcDbEntity::cast(object)) weight = entity->lineWeight();
    object->close();
    return weight;
  }
  void setLayerWeight(AcDbObjectId id, LineWeight weight) {
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, id, kForWrite), eOk);
    layer->setLineWeight(weight);
    layer->close();
  }
  AcDbObjectId ranked(std::int32_t order) {
    const AcDbObjectId id = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    SetXDataOrder(db, id, order);
    return id;
  }
};

TEST_F(ModelRewrites, LineWeightsTwiceAsHeavyWhereTheyAreTheirOwn) {
  ASSERT_EQ(db->setLwdefault(25), eOk);
  const AcDbObjectId thin = addLayer(L"Dünn", false), byDefault = addLayer(L"Vorgabe", false);
  setLayerWeight(thin, kLnWt025);
  const AcDbObjectId own = add(lineWeighing(kLnWt025));
  const AcDbObjectId defaulted = add(lineWeighing(kLnWtByLwDefault));
  const AcDbObjectId byLayer = add(lineWeighing(kLnWtByLayer)), byBlock = add(lineWeighing(kLnWtByBlock));
  const AcDbObjectId paper = addTo(ACDB_PAPER_SPACE, lineWeighing(kLnWt025));
  const AcDbObjectId inBlock = addTo(L"Symbol", lineWeighing(kLnWt025));
  const unsigned layers = _LayerCount(db);
  clearPrinted();

  _ModelLwScale(db, 2.0);
  struct Case {
    AcDbObjectId id;
    LineWeight expected;
    const char* what;
  };
  for (const Case& c : {Case{thin, kLnWt050, "layer of 0.25 mm"}, Case{byDefault, kLnWt050, "layer by default"},
                        Case{own, kLnWt050, "entity of 0.25 mm"}, Case{defaulted, kLnWt050, "entity by default"},
                        Case{byLayer, kLnWtByLayer, "by layer"}, Case{byBlock, kLnWtByBlock, "by block"},
                        Case{paper, kLnWt025, "paper space"}, Case{inBlock, kLnWt025, "block definition"}})
    EXPECT_EQ(weightOf(c.id), c.expected) << c.what;
  // Every layer has a weight of its own: a layer cannot be by layer or by block.
  const std::wstring expected = L"\n" + std::to_wstring(layers) + L" Layer angepasst\n2 Elemente im Model angepasst";
  EXPECT_EQ(printed(), expected);
}

TEST_F(ModelRewrites, APolylinesVerticesTakeItsNewWeight) {
  auto* polyline = new AcDb2dPolyline(k2dSimplePoly, AcGePoint3dArray{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  polyline->setLineWeight(kLnWt025);
  const AcDbObjectId id = add(polyline);
  _ModelLwScale(db, 2.0);
  EXPECT_EQ(weightOf(id), kLnWt050);
  AcDb2dPolyline* read = nullptr;
  ASSERT_EQ(acdbOpenObject(read, id, kForRead), eOk);
  std::vector<AcDbObjectId> vertices;
  for (auto it = read->vertexIterator(); !it->done(); it->step()) vertices.push_back(it->objectId());
  read->close();
  ASSERT_EQ(vertices.size(), 3u);
  for (const AcDbObjectId& vertex : vertices) EXPECT_EQ(weightOf(vertex), kLnWt050);
}

TEST_F(ModelRewrites, ModelSpaceFollowsTheRanksAndAnOrderedOneStaysAsItIs) {
  const AcDbObjectId high = ranked(5), low = ranked(1), middle = ranked(3);
  DisplayRecord::clear();
  _ModelSetDrawOrder(document, true);
  EXPECT_EQ(drawOrder(), (std::vector<AcDbObjectId>{low, middle, high}));
  EXPECT_NE(notices().find(L"Rangigkeit: 3 Elemente im Model angepasst"), std::wstring::npos) << notices();
  EXPECT_EQ(DisplayRecord::regens(), 1);

  _NoticeListClear(document);
  DisplayRecord::clear();
  _ModelSetDrawOrder(document, true);
  EXPECT_EQ(drawOrder(), (std::vector<AcDbObjectId>{low, middle, high}));
  EXPECT_NE(notices().find(L"Rangigkeit: 0 Elemente im Model angepasst"), std::wstring::npos) << notices();
  EXPECT_EQ(DisplayRecord::regens(), 0);
}

TEST_F(ModelRewrites, AnAreaSortsWhatItCrossesAndTakesThePointsOver) {
  const AcDbObjectId high = ranked(5), low = ranked(1);
  const AcDbObjectId far = add(new AcDbLine({100, 100, 0}, {101, 100, 0}));
  SetXDataOrder(db, far, 0);
  AcGePoint3dArray polygon{{-1, -1, 0}, {3, -1, 0}, {3, 1, 0}, {-1, 1, 0}};
  _ModelSetDrawOrderArea(document, polygon, true);
  EXPECT_TRUE(polygon.isEmpty());
  EXPECT_EQ(drawOrder(), (std::vector<AcDbObjectId>{low, high, far}));
  EXPECT_NE(notices().find(L"Rangigkeit: 2 Elemente im Bereich angepasst"), std::wstring::npos) << notices();

  _NoticeListClear(document);
  AcGePoint3dArray empty{{50, 50, 0}, {60, 50, 0}, {60, 60, 0}};
  _ModelSetDrawOrderArea(document, empty, true);
  EXPECT_EQ(notices(), L"") << "a polygon that crosses nothing writes nothing";
}

}  // namespace
