// Sinks and the sink calculation on terrains with known answers, on an own
// horizon and on the Civil 3D surface of the same triangles: the inverted
// pyramid's saddle, area and capacity (the closed form, the horizon mesh's
// volume below the level), its fill level, the temporary horizon and the
// calculation's lifetime in the terrain access.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "elements/GeometryMath.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandLine.h"
#include "terrain/CgalTerrain.h"
#include "terrain/Dgm.h"
#include "terrain/FlowPath.h"
#include "terrain/GridTerrain.h"
#include "terrain/Mesh.h"
#include "terrain/RingCover.h"
#include "terrain/TerrainGeos.h"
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
    EXPECT_NEAR(qortest::cgalVolumeBelow(gridFaces, 104.8), sink->getCapacity(), 1e-9 * pyramidCapacity());
    // The water mesh, made on first use, holds the capacity.
    ASSERT_NE(sink->getWaterMesh(), nullptr);
    EXPECT_NEAR(sink->getWaterMesh()->getVolumeBelow(104.8), sink->getCapacity(), 1e-9 * pyramidCapacity());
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

// The pyramid shrunk in plan, its heights kept: on triangles a few decimetres
// wide the level ring must still follow the triangles it crosses (the search
// box around a ring point reaches triangles that do not hold it, and the
// crossing search's inside test takes points on the line of an edge beyond
// its ends), so the capacity and area keep their closed forms.
class SinkScales : public qortest::GridTerrainTest, public ::testing::WithParamInterface<double> {};

TEST_P(SinkScales, SmallTrianglesKeepTheRingWhole) {
  const double scale = GetParam();
  makeGrid(100, scale, [scale](double x, double y) { return pyramidHeight(x / scale, y / scale); });
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  TSink sink(calculation, TVertex(20 * scale, 30 * scale, pyramidHeight(20, 30)));
  const double capacity = pyramidCapacity() * scale * scale, area = 2 * 48 * (4.8 / 0.13) * scale * scale;
  EXPECT_EQ(sink.getLevelRings().size(), 1u);
  EXPECT_NEAR(sink.getCapacity(), capacity, 1e-9 * capacity);
  EXPECT_NEAR(sink.getArea(), area, 1e-9 * area);
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

INSTANTIATE_TEST_SUITE_P(Pyramid, SinkScales, ::testing::Values(0.25, 0.2, 0.1));

// Two basins: B (pit 8, steep) spills over a saddle near 11.3 into A (pit 10),
// which spills off the model at 11.5. Filling cuts B off, runs on over its
// overflow vertices into A, whose sink covers B's start and absorbs it: one
// sink holding what the horizon holds below 11.5.
double twoBasins(double x, double y) {
  return std::min(10 + 0.1 * std::fabs(x - 15) + 0.1 * std::fabs(y - 15),
                  8 + 0.2 * std::fabs(x - 45) + 0.3 * std::fabs(y - 15));
}

TEST_F(SinkTest, LowerBasinIsCutOffAndAbsorbedByTheOneItSpillsInto) {
  makeGrid(70, 1, [](double x, double y) { return y > 30 ? twoBasins(x, 30) + (y - 30) : twoBasins(x, y); });
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  const double below = TMesh(*calculation->getMesh()).getVolumeBelow(11.5);
  const double total = calculation->fillMaxVolume();
  // The water over the triangles whose upper edge lies on a level (the
  // diamond's sides run along the grid's diagonals) counts as well.
  EXPECT_NEAR(total, below, 1e-9 * below);
  ASSERT_EQ(calculation->getSinkCount(), 1);
  TSink* lake = calculation->getSink(0);
  EXPECT_TRUE(lake->isFull());
  EXPECT_NEAR(lake->getOverflowLevel(), 11.5, 1e-9);
  EXPECT_NEAR(lake->getVolume(), lake->getCapacity(), 1e-9);
  // A full sink is not found; on its flat surface the drain points are the
  // surface's vertices with a lower neighbour (none: it spills only over the
  // boundary), on a slope the point itself.
  EXPECT_EQ(calculation->findSinkAt(TVertex(15, 15, 10)), nullptr);
  qorArray<TVertex> drains;
  calculation->getDrainPoints(TVertex(60, 25, twoBasins(60, 25)), drains);
  ASSERT_EQ(drains.GetCount(), 1);
  EXPECT_EQ(drains[0], TVertex(60, 25, twoBasins(60, 25)));
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

// Twelve basins of an egg-crate surface on 101 x 101 points: the whole fill
// ends, every sink full.
TEST_F(SinkTest, FillMaxVolumeEndsOnTwelveBasins) {
  makeGrid(100, 1, [](double x, double y) {
    return std::round((10 + 2 * std::cos(2 * M_PI * (x - 12.5) / 25) * std::cos(2 * M_PI * (y - 16.7) / 33.4)) * 100) / 100;
  });
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  const double total = calculation->fillMaxVolume();
  EXPECT_TRUE(std::isfinite(total));
  EXPECT_GT(total, 0);
  EXPECT_GE(calculation->getSinkCount(), 1);
  for (int i = 0; i < calculation->getSinkCount(); ++i) EXPECT_TRUE(calculation->getSink(i)->isFull()) << i;
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

// A pyramid a hundred times the size: at a third of its capacity of 5.7e9 the
// summed volumes cannot come within 1e-6 of the volume, so the bisection must
// end by the interval.
TEST_F(SinkTest, FillLevelBisectionEndsWhenTheIntervalStopsShrinking) {
  makeGrid(100, 100, [](double x, double y) { return 100 * pyramidHeight(x / 100, y / 100); });
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  TSink* sink = nullptr;
  ASSERT_TRUE(calculation->findOrCreateSink(TVertex(2000, 3000, 100 * pyramidHeight(20, 30)), sink));
  const double capacity = 1e6 * pyramidCapacity();
  EXPECT_NEAR(sink->getCapacity(), capacity, 1e-9 * capacity);
  double w = capacity / 3;
  sink->addVolume(w);
  EXPECT_NEAR(sink->getFillLevel(), 100 * (100 + 4.8 * std::cbrt(1.0 / 3)), 1e-6);
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

// The temporary horizon survives a reset of the terrain access, so the free
// finds it; a calculation is freed (and no longer live) either way.
TEST_F(SinkTest, FreeAfterResetFreesTheCalculation) {
  makeGrid(10, 1, pyramidHeight);
  TDgm dgm(document);
  EXPECT_EQ(dgm.SinkCalculationCreate(0), nullptr);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  const TSinkCalculation* made = calculation;
  EXPECT_TRUE(TSinkCalculation::isLive(made));
  EXPECT_EQ(dgm.Init(), 0);
  EXPECT_TRUE(dgm.IsOwnHorizon(0));
  EXPECT_TRUE(dgm.IsOwnHorizon(own));
  EXPECT_EQ(dgm.SinkCalculationCreate(own), nullptr);
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
  EXPECT_EQ(calculation, nullptr);
  EXPECT_FALSE(TSinkCalculation::isLive(made));
  EXPECT_FALSE(dgm.IsOwnHorizon(0));
  TSinkCalculation* none = nullptr;
  EXPECT_FALSE(dgm.SinkCalculationFree(none));
}

}  // namespace

namespace {

using qortest::pyramidCapacity;
using qortest::pyramidHeight;

// More water than the pyramid's sink holds: it fills and is cut off; no
// overflow vertex leads to another sink (the lake's rim runs down only into
// the lake, the saddle lies on the boundary), so the excess comes back.
TEST_F(SinkTest, ExcessThatNoOverflowVertexTakesComesBack) {
  makeGrid(100, 1, pyramidHeight);
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  double w = pyramidCapacity() + 100;
  calculation->distributeVolumeAt(TVertex(20, 30, pyramidHeight(20, 30)), w, true);
  EXPECT_NEAR(w, 100, 1e-6);
  ASSERT_EQ(calculation->getSinkCount(), 1);
  const TSink* sink = calculation->getSink(0);
  EXPECT_TRUE(sink->isFull());
  EXPECT_GT(sink->getOverflowVertices().GetCount(), 1);
  EXPECT_NEAR(sink->getVolume(), pyramidCapacity(), 1e-9 * pyramidCapacity());
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

// A full sink is cut out of the terrain, whose triangles and vertices under
// it go and whose memory the filled surface takes again: the sink names none
// of the terrain's triangles any more, and its pit is still the pit it found.
TEST_F(SinkTest, ACutOffSinkKeepsNoneOfTheRemovedTerrain) {
  makeGrid(100, 1, pyramidHeight);
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  double w = pyramidCapacity() / 2;
  const TVertex start(20, 30, pyramidHeight(20, 30));
  ASSERT_TRUE(calculation->distributeVolumeAt(start, w, false));
  ASSERT_EQ(calculation->getSinkCount(), 1);
  TSink* sink = calculation->getSink(0);
  ASSERT_NE(sink->getPit(), nullptr);
  const TVertex pit = *sink->getPit();
  ASSERT_FALSE(sink->getTriangles().IsEmpty());
  w = pyramidCapacity();
  ASSERT_TRUE(calculation->distributeVolumeAt(start, w, false));
  ASSERT_TRUE(sink->isFull());
  EXPECT_TRUE(sink->getTriangles().IsEmpty());
  ASSERT_NE(sink->getPit(), nullptr);
  EXPECT_EQ(*sink->getPit(), pit);
  int held = 0;
  for (const TTriangle* t : calculation->getMesh()->getTriangles()) held += sink->holdsTriangle(t);
  EXPECT_EQ(held, 0) << "an address the filled surface took again";
  for (const TVertex* v : sink->getOverflowVertices()) EXPECT_TRUE(std::isfinite(v->z()));
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

// Two basins side by side on one valley line: A (pit (20, 15) at 0) spills
// at 4 over two saddles at once, west into B (pit (10, 15) at -10, which
// holds far more) and east down to the model's edge, where no sink forms.
// More water than A holds fills A; its excess goes west first, then the east
// outlet fails: the round is taken back and its share goes west as well. A
// sink made in that round goes with it; one made before stays listed.
double hangingBasins(double x, double y) {
  static const double zs[] = {11, 10, -10, 4, 0, 4, 1};
  const int i = std::clamp(static_cast<int>(x / 5), 0, 5);
  return zs[i] + (zs[i + 1] - zs[i]) * (x - 5 * i) / 5 + 1.37 * std::fabs(y - 15);
}

TEST_F(SinkTest, AFailedOutletTakesBackOnlyTheSinksMadeInItsRound) {
  makeGrid(30, 1, hangingBasins);
  TDgm dgm(document);
  const double excess = 10;
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "B made before" : "B made by the distribution");
    TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
    ASSERT_NE(calculation, nullptr);
    TSink* b = nullptr;
    const double first = 5;
    double some = first;
    if (before) {
      ASSERT_TRUE(calculation->addVolumeAt(at(8, 15, hangingBasins), b, some));
    }
    TSink* a = nullptr;
    ASSERT_TRUE(calculation->findOrCreateSink(at(22, 15, hangingBasins), a));
    EXPECT_NEAR(a->getOverflowLevel(), 4, 1e-9);
    ASSERT_EQ(a->getOverflowVertices().GetCount(), 2);
    EXPECT_TRUE(*a->getOverflowVertices()[0] == TVertex(15, 15, 4)) << "west first";
    EXPECT_TRUE(*a->getOverflowVertices()[1] == TVertex(25, 15, 4));
    double w = a->getCapacity() - a->getVolume() + excess;
    EXPECT_TRUE(calculation->distributeVolumeAt(at(22, 15, hangingBasins), w, true));
    EXPECT_NEAR(w, 0, 1e-9);
    ASSERT_EQ(calculation->getSinkCount(), 2);
    EXPECT_TRUE(calculation->listsSink(a));
    EXPECT_TRUE(a->isFull());
    TSink* west = calculation->findSinkAt(at(8, 15, hangingBasins));
    ASSERT_NE(west, nullptr);
    EXPECT_FALSE(west->isFull());
    if (before) {
      EXPECT_EQ(west, b);
      // What the taken-back round poured into it stays.
      EXPECT_NEAR(west->getVolume(), first + 1.5 * excess, 1e-9);
    } else {
      EXPECT_NEAR(west->getVolume(), excess, 1e-9);
    }
    EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
  }
}

// A trough whose floor is one horizontal grid edge, (15, 15) to (16, 15) at
// 0: the flow path from the slope above it ends in the middle of that edge
// (valid, an inner end) and the water gathers there. The sink's pit is an
// end of the edge, its level the lowest rim point (30, 15) at 2.8, and it
// holds all the horizon holds below that level.
double flatFloorTrough(double x, double y) { return 0.5 * std::fabs(y - 15) + 0.2 * std::max({0.0, 15 - x, x - 16}); }

TEST_F(SinkTest, APathEndingInsideAFlatFloorEdgeMakesASink) {
  makeGrid(30, 1, flatFloorTrough);
  TDgm dgm(document);
  for (const std::int64_t id : {own, surface}) {
    SCOPED_TRACE(id == own ? "own horizon" : "surface");
    TSinkCalculation* calculation = dgm.SinkCalculationCreate(id);
    ASSERT_NE(calculation, nullptr);
    const TVertex start = at(15.3, 20.4, flatFloorTrough);
    const TFlowPath path(&dgm, calculation->getHorizonId(), start.toPoint());
    EXPECT_TRUE(path.isValid());
    EXPECT_TRUE(path.getAllPoints().last().isEqualTo(AcGePoint3d(15.3, 15, 0)));
    TSink sink(calculation, start);
    EXPECT_EQ(sink.getPathPoints().length(), path.getAllPoints().length());
    ASSERT_TRUE(sink.isComplete());
    ASSERT_NE(sink.getPit(), nullptr);
    EXPECT_TRUE(*sink.getPit() == TVertex(15, 15, 0) || *sink.getPit() == TVertex(16, 15, 0));
    EXPECT_NEAR(sink.getOverflowLevel(), 2.8, 1e-9);
    const double below = calculation->getMesh()->getVolumeBelow(2.8);
    EXPECT_NEAR(sink.getCapacity(), below, 1e-9 * below);
    EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
  }
}

// The pyramid with an island: a square hill of 3 m about (60, 55), clear of
// the valley lines, rising above the overflow level. The sink's polygon has
// the island as its hole, the area is the rim's less the hole's, and the
// water stays what the horizon and CGAL hold below the level.
double island(double x, double y) {
  return pyramidHeight(x, y) + std::max(0.0, 3 - 0.6 * std::max(std::fabs(x - 60), std::fabs(y - 55)));
}

double ringArea(const qorArray<TVertex>& ring) {
  double twice = 0;
  for (int i = 0; i + 1 < ring.GetCount(); ++i) twice += ring[i].x() * ring[i + 1].y() - ring[i + 1].x() * ring[i].y();
  return std::fabs(twice) / 2;
}

TEST_F(SinkTest, IslandAboveTheLevelIsAHoleOfThePolygon) {
  makeGrid(100, 1, island);
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  TSink* sink = nullptr;
  ASSERT_TRUE(calculation->findOrCreateSink(TVertex(60, 20, island(60, 20)), sink));
  EXPECT_NEAR(sink->getOverflowLevel(), 104.8, 1e-9);
  ASSERT_EQ(sink->getInnerRingCount(), 1);
  const double rim = 2 * 48 * (4.8 / 0.13), hole = ringArea(sink->getInnerRing(0));
  EXPECT_NEAR(ringArea(sink->getOuterRing()), rim, 1e-9 * rim);
  EXPECT_GT(hole, 5);
  EXPECT_NEAR(sink->getArea(), rim - hole, 1e-9 * rim);
  const double below = calculation->getMesh()->getVolumeBelow(104.8);
  EXPECT_NEAR(sink->getCapacity(), below, 1e-9 * below);
  EXPECT_NEAR(qortest::cgalVolumeBelow(gridFaces, 104.8), below, 1e-9 * below);
  EXPECT_LT(below, pyramidCapacity());

  // The banded edges answer the covers test as the engine does: on a lattice
  // over the polygon, and beside every ring edge at, within and beyond the
  // tolerance.
  const TRingCover cover(sink->getLevelRings(), 1e-6);
  GEOSContextHandle_t geos = terrainGeosHandle();
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos, sink->getPolygon());
  int decided = 0, undecided = 0;
  auto compare = [&](double x, double y) {
    const TRingCover::Answer answer = cover.covers(x, y);
    if (answer == TRingCover::Answer::kUndecided) {
      ++undecided;
      return;
    }
    ++decided;
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos, x, y);
    const bool engine = GEOSPreparedDistanceWithin_r(geos, prepared, point, 1e-6) == 1;
    GEOSGeom_destroy_r(geos, point);
    EXPECT_EQ(answer == TRingCover::Answer::kCovered, engine) << x << " " << y;
  };
  for (double x = -1; x < 98; x += 0.73)
    for (double y = 5; y < 86; y += 0.61) compare(x, y);
  for (const auto& ring : sink->getLevelRings())
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      const TVertex &a = *ring[i], &b = *ring[i + 1];
      const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
      if (length == 0) continue;
      const double nx = -(b.y() - a.y()) / length, ny = (b.x() - a.x()) / length;
      compare(a.x(), a.y());
      for (const double offset : {0.0, 0.5e-6, 0.99e-6, 1.01e-6, 2e-6, 1e-3})
        for (const double side : {1.0, -1.0})
          compare((a.x() + b.x()) / 2 + side * offset * nx, (a.y() + b.y()) / 2 + side * offset * ny);
    }
  GEOSPreparedGeom_destroy_r(geos, prepared);
  EXPECT_GT(decided, 20000);
  EXPECT_LT(undecided, decided / 100);
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

// The Part's flood and region collection as written: the queue sorted anew
// for every vertex, membership by scanning the lists.

double plainFlood(TVertex* pit) {
  double level = pit->z();
  std::vector<TVertex*> queue{pit}, visited;
  const auto lower = [](const TVertex* a, const TVertex* b) { return compareVertexHeight(a, b) < 0; };
  while (!queue.empty()) {
    std::stable_sort(queue.begin(), queue.end(), lower);
    TVertex* r = queue.front();
    queue.erase(queue.begin());
    visited.push_back(r);
    if (r->getTriangleCount() == 0) break;
    if (hasOpenFan(r)) return std::max(level, r->z());
    std::vector<TVertex*> neighbours;
    for (const TTriangle* t : r->getTriangles())
      for (int k = 0; k < 3; ++k) {
        TVertex* c = t->getCorner(k);
        if (std::find(visited.begin(), visited.end(), c) == visited.end() &&
            std::find(neighbours.begin(), neighbours.end(), c) == neighbours.end())
          neighbours.push_back(c);
      }
    if (neighbours.empty()) continue;
    std::stable_sort(neighbours.begin(), neighbours.end(), lower);
    if (_ValIsLessTol(neighbours[0]->z(), r->z(), 1e-6)) return std::max(level, r->z());
    if (_ValIsGreaterOrEqualTol(neighbours[0]->z(), level, 1e-6)) level = std::max(level, r->z());
    for (TVertex* c : neighbours)
      if (std::find(queue.begin(), queue.end(), c) == queue.end()) queue.push_back(c);
  }
  return level;
}

void plainRegion(TVertex* pit, double level, std::vector<const TTriangle*>& triangles,
                 std::vector<const TVertex*>& overflow) {
  std::vector<TVertex*> queue{pit}, processed;
  while (!queue.empty()) {
    TVertex* q = queue.front();
    queue.erase(queue.begin());
    processed.push_back(q);
    if (q->getTriangleCount() == 0) break;
    for (const TTriangle* t : q->getTriangles()) {
      if (std::find(triangles.begin(), triangles.end(), t) == triangles.end()) triangles.push_back(t);
      for (int k = 0; k < 3; ++k) {
        TVertex* c = t->getCorner(k);
        if (std::fabs(c->z() - level) < 1e-6 && std::find(overflow.begin(), overflow.end(), c) == overflow.end())
          overflow.push_back(c);
        if (_ValIsLessTol(c->z(), level, 1e-6) && std::find(processed.begin(), processed.end(), c) == processed.end() &&
            std::find(queue.begin(), queue.end(), c) == queue.end())
          queue.push_back(c);
      }
    }
  }
}

double eggCrate(double x, double y) {
  return std::round((10 + 2 * std::cos(2 * M_PI * (x - 6.25) / 12.5) * std::cos(2 * M_PI * (y - 8.35) / 16.7)) * 100) /
         100;
}

struct PlainCase {
  const char* name;
  int cells;
  double (*height)(double, double);
  std::vector<std::pair<double, double>> starts;
};

double twoBasinsGrid(double x, double y) { return y > 30 ? twoBasins(x, 30) + (y - 30) : twoBasins(x, y); }

const PlainCase kPlainCases[] = {
    {"pyramid", 100, pyramidHeight, {{20, 30}, {90, 80}, {47.5, 44.2}}},
    {"two basins", 70, twoBasinsGrid, {{40, 10}, {20, 20}, {60, 25}}},
    {"egg crate", 40, eggCrate, {{3, 3}, {20, 10}, {33, 30}, {10, 25}}},
};

class SinkPlain : public qortest::GridTerrainTest, public ::testing::WithParamInterface<int> {};

TEST_P(SinkPlain, HeapFloodGivesThePlainAlgorithmsSinks) {
  const PlainCase& c = kPlainCases[GetParam()];
  SCOPED_TRACE(c.name);
  makeGrid(c.cells, 1, c.height);
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  int built = 0;
  for (const auto& [x, y] : c.starts) {
    TSink sink(calculation, TVertex(x, y, c.height(x, y)));
    if (!sink.getPit()) continue;
    ++built;
    TVertex* pit = calculation->getMesh()->findVertex(*sink.getPit());
    ASSERT_NE(pit, nullptr);
    const double level = plainFlood(pit);
    // Among heights within 1e-6 the order is open, and so which of them stops.
    EXPECT_NEAR(sink.getOverflowLevel(), level, 1e-6) << x << " " << y;
    std::vector<const TTriangle*> triangles;
    std::vector<const TVertex*> overflow;
    plainRegion(pit, level, triangles, overflow);
    EXPECT_EQ(std::vector<const TTriangle*>(sink.getTriangles().begin(), sink.getTriangles().end()), triangles);
    EXPECT_EQ(std::vector<const TVertex*>(sink.getOverflowVertices().begin(), sink.getOverflowVertices().end()),
              overflow);
  }
  EXPECT_GT(built, 1);
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

INSTANTIATE_TEST_SUITE_P(Terrains, SinkPlain, ::testing::Values(0, 1, 2));

}  // namespace

namespace {

// Rings no terrain's level line gives (traced level lines only touch
// themselves), handed to the ring handling through its test seam, so that the
// geometry engine itself fails on them.
std::vector<TVertex> ringOf(const std::vector<std::pair<double, double>>& points, double z) {
  std::vector<TVertex> ring;
  for (const auto& [x, y] : points) ring.emplace_back(x, y, z);
  return ring;
}

// A ring that crosses itself and one beside it that the engine cannot test
// against it: the ordering of the rings stops with the engine's report, and
// the rings stay as they are (the failure is no answer that prunes one).
TEST_F(SinkTest, ARingTheEngineCannotOrderIsReportedAndTheRingsStay) {
  acad::AlertBox::clear();
  const double level = 102;
  const auto sink = TSink::overLevelRings(
      {ringOf({{4, 3}, {0, 3}, {2, 1}, {0, 1}, {1, 4}, {1, 2}, {3, 4}, {1, 0}, {4, 3}}, level),
       ringOf({{2, 0}, {1, 0}, {1, 3}, {2, 2}, {2, 0}}, level)},
      level);
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  EXPECT_EQ(acad::AlertBox::shown()[0],
            L"qor: Exception in (TSink::analyzeLevelCurves): \nTopologyException: side location conflict at 1 3 102. "
            L"This can occur if the input geometry is invalid.");
  EXPECT_EQ(sink->getLevelRings().size(), 2u);
  EXPECT_NE(sink->getPolygon(), nullptr);
}

// Rings the engine would refuse (fewer than four points, not closed, a point
// that is no number) never reach it: the cleaning drops them quietly, so the
// build's report of a refused ring does not come, and no polygon is made.
TEST_F(SinkTest, DegenerateRingsAreDroppedBeforeTheEngineSeesThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<std::pair<double, double>> points;
  } cases[] = {
      {"two distinct points", {{0, 0}, {5, 0}, {0, 0}}},
      {"three points, open", {{0, 0}, {5, 0}, {5, 5}}},
      {"two points and a repeat", {{0, 0}, {5, 0}, {5, 0}}},
      {"open by far", {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 1}}},
      {"no number first", {{nan, 0}, {5, 0}, {5, 5}, {0, 5}, {nan, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    acad::AlertBox::clear();
    const auto sink = TSink::overLevelRings({ringOf(c.points, 102)}, 102);
    EXPECT_TRUE(sink->getLevelRings().empty());
    EXPECT_EQ(sink->getPolygon(), nullptr);
    EXPECT_EQ(sink->getArea(), 0);
    EXPECT_TRUE(acad::AlertBox::shown().empty());
  }
}

// A lake whose island ring crosses itself at (5, 5): the engine cannot say
// whether the island covers a triangle of the filling surface with a corner
// there. Each of the four gives the three messages, with the outline and the
// triangle under test; the other triangles fill the lake all the same.
TEST_F(SinkTest, TheFillingSurfaceReportsTheTrianglesTheEngineCannotTest) {
  makeGrid(10, 1, pyramidHeight);
  TDgm dgm(document);
  TSinkCalculation* calculation = dgm.SinkCalculationCreate(own);
  ASSERT_NE(calculation, nullptr);
  const double level = 102;
  const auto sink = TSink::overLevelRings(
      {ringOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, level),
       ringOf({{6, 5}, {7, 6}, {7, 7}, {6, 7}, {5, 6}, {5, 5}, {5, 4}, {4, 3}, {3, 3}, {3, 4}, {4, 5}, {5, 5}, {6, 5}},
              level)},
      level);
  ASSERT_EQ(sink->getLevelRings().size(), 2u);
  acad::CommandLine::instance().clearTranscript();
  const int before = calculation->getMesh()->getTriangles().GetCount();
  calculation->fillSinkSurface(sink.get());
  const std::wstring printed = acad::CommandLine::instance().transcript();
  const std::wstring error =
      L"\n qor: Fehler in der Topologie: TopologyException: side location conflict at 5 5 102. This can occur if the "
      L"input geometry is invalid.";
  EXPECT_EQ(printed.find(error + L"\n qor:   Umring:\n    0.000; 0.000; 102.000\n    10.000; 0.000; 102.000"
                                  L"\n    10.000; 10.000; 102.000\n    0.000; 10.000; 102.000\n    0.000; 0.000; 102.000"
                                  L"\n qor:   Strecke:\n    4.000; 5.000; 102.000\n    5.000; 4.000; 102.000"
                                  L"\n    5.000; 5.000; 102.000\n    4.000; 5.000; 102.000"),
            0u)
      << printed;
  int reported = 0;
  for (size_t at = printed.find(error); at != std::wstring::npos; at = printed.find(error, at + 1)) ++reported;
  EXPECT_EQ(reported, 4);
  EXPECT_EQ(calculation->getMesh()->getTriangles().GetCount() - before, 17);
  EXPECT_TRUE(dgm.SinkCalculationFree(calculation));
}

}  // namespace
