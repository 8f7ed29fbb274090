// Sinks and the sink calculation on terrains with known answers, on an own
// horizon and on the Civil 3D surface of the same triangles: the inverted
// pyramid's saddle, area and capacity (the closed form, the horizon mesh's
// volume below the level), its fill level, the temporary horizon and the
// calculation's lifetime in the terrain access.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/GeometryMath.h"
#include "terrain/Dgm.h"
#include "terrain/GridTerrain.h"
#include "terrain/Mesh.h"
#include "terrain/Sink.h"
#include "terrain/SinkCalculation.h"

namespace {

using acad::AcGePoint3d;
using qortest::pyramidCapacity;
using qortest::pyramidHeight;

TVertex at(double x, double y, double (*height)(double, double)) { return TVertex(x, y, height(x, y)); }

class SinkTest : public qortest::GridTerrainTest {};

TEST_F(SinkTest, PyramidSinkHasTheSaddleLevelTheRingsAreaAndTheClosedFormCapacity) {
  makeGrid(100, 1, pyramidHeight);
  TDgm dgm(document);
  const double rimArea = 2 * 48 * (4.8 / 0.13);
  for (const std::int64_t id : {own, surface}) {
    SCOPED_TRACE(id == own ? "own horizon" : "surface");
    TSinkCalculation* calculation = dgm.SinkCalculationCreate(id);
    ASSERT_NE(calculation, nullptr);
    EXPECT_EQ(calculation->getHorizonId(), 0);
    EXPECT_EQ(dgm.SinkCalculationCreate(id), nullptr);  // one per document
    TSink* sink = nullptr;
    ASSERT_TRUE(calculation->findOrCreateSink(at(20, 30, pyramidHeight), sink));
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(sink->isComplete());
    EXPECT_FALSE(sink->isFull());
    EXPECT_NEAR(sink->getOverflowLevel(), 104.8, 1e-9);
    ASSERT_NE(sink->getPit(), nullptr);
    EXPECT_EQ(*sink->getPit(), TVertex(48, 45, 100));
    EXPECT_NEAR(sink->getArea(), rimArea, 1e-9 * rimArea);
    EXPECT_EQ(sink->getInnerRingCount(), 0);
    EXPECT_NEAR(sink->getCapacity(), pyramidCapacity(), 1e-9 * pyramidCapacity());
    EXPECT_NEAR(calculation->getMesh()->getVolumeBelow(104.8), sink->getCapacity(), 1e-9 * pyramidCapacity());
    bool saddle = false;
    for (const TVertex* v : sink->getOverflowVertices()) saddle |= *v == TVertex(0, 45, 104.8);
    EXPECT_TRUE(saddle);
    // The same sink for its start and for a point on its triangles.
    TSink* again = nullptr;
    EXPECT_TRUE(calculation->findOrCreateSink(at(20, 30, pyramidHeight), again));
    EXPECT_EQ(again, sink);
    EXPECT_EQ(calculation->findSinkAt(at(40, 40, pyramidHeight)), sink);

    // Half the capacity: the level of the closed form, the water mesh's
    // volume below it within 1e-6.
    double half = pyramidCapacity() / 2;
    EXPECT_TRUE(calculation->addVolumeToSink(sink, half));
    EXPECT_EQ(half, 0);
    const double level = sink->getFillLevel();
    EXPECT_NEAR(level, 100 + 4.8 * std::cbrt(0.5), 1e-6);
    EXPECT_NEAR(sink->getWaterMesh()->getVolumeBelow(level), pyramidCapacity() / 2, 1e-6);
    EXPECT_NEAR(sink->getDepth(), level - pyramidHeight(20, 30), 1e-12);
    EXPECT_EQ(calculation->getSinkCount(), 1);
    EXPECT_NEAR(calculation->getTotalVolume(), sink->getCapacity(), 1e-9);
    EXPECT_NEAR(calculation->getTotalArea(), sink->getArea(), 1e-9);

    // The pit lies in the sink; a sink of its own would have no flow path.
    TSink* pit = nullptr;
    EXPECT_TRUE(calculation->findOrCreateSink(TVertex(48, 45, 100), pit));
    EXPECT_EQ(pit, sink);
    EXPECT_FALSE(TSink(calculation, TVertex(48, 45, 100)).isComplete());
    EXPECT_FALSE(calculation->removeSinkAt(at(21, 30, pyramidHeight)));
    EXPECT_EQ(calculation->getSinkCount(), 1);
    EXPECT_TRUE(calculation->removeSinkAt(at(20, 30, pyramidHeight)));
    EXPECT_EQ(calculation->getSinkCount(), 0);

    EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
    EXPECT_EQ(calculation, nullptr);
    EXPECT_FALSE(dgm.IsOwnHorizon(0));
  }
}

}  // namespace
