// The flow-path, sink-calculation and sink exports in-process on the inverted
// pyramid: the path from (20.5, 30.25) with its two legs, the filled sink with
// its capacity, the null-buffer count protocol, and the failure values of null,
// removed and destroyed handles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/qorInterface.h"
#include "app/Registration.h"
#include "platform/acad/Alert.h"
#include "platform/acad/Documents.h"
#include "terrain/CivilLand.h"
#include "terrain/GridTerrain.h"

namespace {

class FlowSinkExports : public qortest::GridTerrainTest {
 protected:
  void SetUp() override {
    GridTerrainTest::SetUp();
    acad::acDocManagerPtr()->setCurDocument(document);
    model = GetBaseModelHandle(document);
    ASSERT_NE(model, nullptr);
    makeGrid(100, 1, qortest::pyramidHeight);
  }
  ModelHandle model = nullptr;
};

TEST_F(FlowSinkExports, PathIntoThePit) {
  const TCADVec3 start{20.5, 30.25, qortest::pyramidHeight(20.5, 30.25)};
  EXPECT_EQ(FlowPathCreate(model, 0, &start), nullptr);
  EXPECT_EQ(FlowPathCreate(model, own, nullptr), nullptr);
  EXPECT_EQ(FlowPathCreate(nullptr, own, &start), nullptr);
  for (const std::int64_t id : {own, surface}) {
    TFlowPathHandle path = FlowPathCreate(model, id, &start);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(FlowPathValid(path));
    EXPECT_NEAR(FlowPathGetLength(path), 35.092, 5e-4);
    const int count = FlowPathPoints(path, nullptr);
    ASSERT_GE(count, 3);
    std::vector<TCADVec3> points(count);
    EXPECT_EQ(FlowPathPoints(path, points.data()), count);
    EXPECT_EQ(points[0].x, 20.5);
    EXPECT_NEAR(points.back().x, 48, 1e-9);
    EXPECT_NEAR(points.back().y, 45, 1e-9);
    FlowPathDestroy(&path);
    EXPECT_EQ(path, nullptr);
  }
  // Off the model: a handle all the same, not valid, nothing to give.
  const TCADVec3 off{-5, 3, 0};
  TFlowPathHandle path = FlowPathCreate(model, own, &off);
  ASSERT_NE(path, nullptr);
  EXPECT_FALSE(FlowPathValid(path));
  EXPECT_EQ(FlowPathPoints(path, nullptr), 0);
  EXPECT_EQ(FlowPathGetLength(path), 0);
  FlowPathDestroy(&path);
  EXPECT_EQ(path, nullptr);
  EXPECT_FALSE(FlowPathValid(nullptr));
  EXPECT_EQ(FlowPathGetLength(nullptr), 0);
  EXPECT_EQ(FlowPathPoints(nullptr, nullptr), 0);
  FlowPathDestroy(nullptr);
}

TEST_F(FlowSinkExports, SinkCalculationOfThePyramid) {
  EXPECT_EQ(SinkCalculationCreate(model, 0), nullptr);
  TSinkCalculationHandle calculation = SinkCalculationCreate(model, own);
  ASSERT_NE(calculation, nullptr);
  EXPECT_EQ(SinkCalculationCreate(model, own), nullptr);
  EXPECT_NEAR(SinkCalculationFillMaxVolume(calculation), qortest::pyramidCapacity(), 1e-9 * qortest::pyramidCapacity());
  EXPECT_NEAR(SinkCalculationGetVolume(calculation), qortest::pyramidCapacity(), 1e-9 * qortest::pyramidCapacity());
  EXPECT_NEAR(SinkCalculationGetArea(calculation), 2 * 48 * 4.8 / 0.13, 1e-9);
  ASSERT_EQ(SinkCalculationSinkCount(calculation), 1);
  EXPECT_EQ(SinkCalculationSink(calculation, -1), nullptr);
  EXPECT_EQ(SinkCalculationSink(calculation, 1), nullptr);
  TSinkHandle sink = SinkCalculationSink(calculation, 0);
  ASSERT_NE(sink, nullptr);
  EXPECT_NEAR(SinkGetVolume(sink), qortest::pyramidCapacity(), 1e-9 * qortest::pyramidCapacity());
  EXPECT_NEAR(SinkGetArea(sink), 2 * 48 * 4.8 / 0.13, 1e-9);
  EXPECT_EQ(SinkInnerLevelPolygonCount(sink), 0);
  EXPECT_EQ(SinkInnerLevelPolygonPoints(sink, 0, nullptr), 0);
  const int outline = SinkOuterLevelPolygonPoints(sink, nullptr);
  ASSERT_GE(outline, 4);
  std::vector<TCADVec3> ring(outline);
  EXPECT_EQ(SinkOuterLevelPolygonPoints(sink, ring.data()), outline);
  EXPECT_EQ(ring.front().x, ring.back().x);
  for (const TCADVec3& p : ring) EXPECT_NEAR(p.z, 104.8, 1e-9);
  EXPECT_GE(SinkCalculationOverflowPoints(calculation, nullptr), 1);
  // The full sink is not found; a point on a slope drains itself.
  const TCADVec3 inside{40, 40, qortest::pyramidHeight(40, 40)};
  EXPECT_EQ(SinkCalculationFindSinkAt(calculation, &inside), nullptr);
  const TCADVec3 slope{98, 90, qortest::pyramidHeight(98, 90)};
  EXPECT_EQ(SinkCalculationGetDrainPointsAt(calculation, &slope, nullptr), 1);

  // A null calculation takes no water and reports so; the volume stays.
  double volume = 10;
  EXPECT_FALSE(SinkCalculationAddVolumeAt(nullptr, &inside, &volume));
  EXPECT_EQ(volume, 10);

  // Removed: the handle is cleared; the stale copy is refused everywhere.
  TSinkHandle stale = sink;
  EXPECT_FALSE(SinkCalculationRemoveSink(calculation, nullptr));
  EXPECT_TRUE(SinkCalculationRemoveSink(calculation, &sink));
  EXPECT_EQ(sink, nullptr);
  EXPECT_EQ(SinkCalculationSinkCount(calculation), 0);
  EXPECT_FALSE(SinkCalculationRemoveSink(calculation, &stale));
  EXPECT_NE(stale, nullptr);
  EXPECT_EQ(SinkGetVolume(stale), 0);
  EXPECT_EQ(SinkGetDepth(stale), 0);
  EXPECT_EQ(SinkOuterLevelPolygonPoints(stale, nullptr), 0);
  SinkCalculationCutOffSink(calculation, stale);

  // Cut off for good: the flat lake makes no sink at its old start.
  const TCADVec3 start{20, 30, qortest::pyramidHeight(20, 30)};
  EXPECT_EQ(SinkCalculationFillMaxVolumeAt(calculation, &start), 0);
  EXPECT_FALSE(SinkCalculationRemoveSinkAt(calculation, &start));
  SinkCalculationDestroy(&calculation);
  EXPECT_EQ(calculation, nullptr);
  SinkCalculationDestroy(nullptr);
  EXPECT_EQ(SinkCalculationSinkCount(nullptr), 0);
  EXPECT_EQ(SinkCalculationGetVolume(nullptr), 0);

  // A new calculation once the first is gone; a sink of a destroyed
  // calculation is refused.
  calculation = SinkCalculationCreate(model, surface);
  ASSERT_NE(calculation, nullptr);
  EXPECT_GT(SinkCalculationFillMaxVolumeAt(calculation, &start), 0);
  TSinkHandle last = SinkCalculationSink(calculation, 0);
  ASSERT_NE(last, nullptr);
  EXPECT_GT(SinkGetArea(last), 0);
  SinkCalculationDestroy(&calculation);
  EXPECT_EQ(SinkGetArea(last), 0);
}

// The land access throws when the surface is first asked for: each export
// reports the exception under its own name and gives its failure value.
class ThrowingLand : public TDgmCivilLand {
 public:
  civil::IAeccDatabase* GetDatabase() override { throw std::runtime_error("land"); }
};

TEST_F(FlowSinkExports, ExceptionInsideAnExportIsAlertedAndFails) {
  _RegisterDgmCivilLand([]() -> std::unique_ptr<TDgmCivilLand> { return std::make_unique<ThrowingLand>(); });
  ASSERT_EQ(DgmModelInit(model), -2);
  const TCADVec3 start{20.5, 30.25, qortest::pyramidHeight(20.5, 30.25)};
  struct Case {
    const char* name;
    std::function<bool()> failed;
  };
  const Case cases[] = {
      {"FlowPathCreate", [&] { return FlowPathCreate(model, surface, &start) == nullptr; }},
      {"SinkCalculationCreate", [&] { return SinkCalculationCreate(model, surface) == nullptr; }},
  };
  for (const Case& c : cases) {
    const size_t before = acad::AlertBox::shown().size();
    EXPECT_TRUE(c.failed()) << c.name;
    ASSERT_EQ(acad::AlertBox::shown().size(), before + 1) << c.name;
    EXPECT_NE(acad::AlertBox::shown().back().find(L"Exception in (" + std::wstring(c.name, c.name + strlen(c.name)) + L")"),
              std::wstring::npos);
  }
  _RegisterTerrainCivilLand();
}

}  // namespace
