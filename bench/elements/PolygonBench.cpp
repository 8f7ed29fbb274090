// The inside test of the terrain analyses beside GEOS: 10^6 random points
// against one simple polygon of 1,000 vertices, GEOS plain and prepared.
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/RatioReporter.h"
#include "elements/ObjectTransform.h"

namespace {

using acad::AcGePoint2d;
using acad::AcGePoint2dArray;

constexpr int kPoints = 1000000;
constexpr int kVertices = 1000;

struct Input {
  AcGePoint2dArray polygon;
  std::vector<AcGePoint2d> points;
  GEOSContextHandle_t geos = GEOS_init_r();
  GEOSGeometry* shape = nullptr;
  std::vector<GEOSGeometry*> geosPoints;

  Input() {
    // A star: simple, with angles evenly spread and radii jittered.
    std::mt19937 random(112);
    std::uniform_real_distribution<double> radius(50, 100), unit(0, 1);
    GEOSCoordSequence* ring = GEOSCoordSeq_create_r(geos, kVertices + 1, 2);
    for (int i = 0; i <= kVertices; ++i) {
      if (i < kVertices) {
        const double a = 2 * M_PI * i / kVertices, r = radius(random);
        polygon.append(AcGePoint2d(r * std::cos(a), r * std::sin(a)));
      }
      const AcGePoint2d& p = polygon[i % kVertices];
      GEOSCoordSeq_setXY_r(geos, ring, i, p.x, p.y);
    }
    shape = GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, ring), nullptr, 0);
    for (int i = 0; i < kPoints; ++i) {
      points.emplace_back(-110 + 220 * unit(random), -110 + 220 * unit(random));
      geosPoints.push_back(GEOSGeom_createPointFromXY_r(geos, points.back().x, points.back().y));
    }
  }
};

const Input& input() {
  static const Input data;
  return data;
}

void BM_PointInPolygon_qor(benchmark::State& state) {
  const Input& in = input();
  for (auto _ : state) {
    int inside = 0;
    for (const AcGePoint2d& p : in.points) inside += _PointInPolygon2d(p, in.polygon);
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PointInPolygon_GEOSContains(benchmark::State& state) {
  const Input& in = input();
  for (auto _ : state) {
    int inside = 0;
    for (const GEOSGeometry* p : in.geosPoints) inside += GEOSContains_r(in.geos, in.shape, p) == 1;
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PointInPolygon_GEOSPreparedContains(benchmark::State& state) {
  const Input& in = input();
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(in.geos, in.shape);
  for (auto _ : state) {
    int inside = 0;
    for (const GEOSGeometry* p : in.geosPoints) inside += GEOSPreparedContains_r(in.geos, prepared, p) == 1;
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  GEOSPreparedGeom_destroy_r(in.geos, prepared);
}

BENCHMARK(BM_PointInPolygon_qor)->Name("PointInPolygon/qor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon_GEOSContains)->Name("PointInPolygon/GEOSContains")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPolygon_GEOSPreparedContains)
    ->Name("PointInPolygon/GEOSPreparedContains")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::runWithRatios(
      argc, argv, "_PointInPolygon2d against GEOS (plain and prepared contains), goal >= 0.5 against prepared:", "qor");
}
