// Station and offset of 10^5 points on an alignment of 1,000 vertices through
// StrAchseGetBezug, beside GEOS on the same line string: GEOSProject_r for
// the station and GEOSDistance_r for the offset, each walking the line once
// per point as the alignment's query does. Making the drawing is not timed.
// The object module is loaded and Civil 3D switched on by the program's main.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "api/qorInterface.h"
#include "app/DocManReactor.h"
#include "app/LayerRegistration.h"
#include "foundation/qorRegSettings.h"
#include "interaction/ObjectIdHandles.h"
#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"
#include "shell/DataManager.h"
#include "shell/Models.h"

namespace {

// QOR_BENCH_DIVISOR divides the count of points, for a quick look.
const int kDivisor = std::getenv("QOR_BENCH_DIVISOR") ? std::max(1, std::atoi(std::getenv("QOR_BENCH_DIVISOR"))) : 1;
const int kPoints = 100000 / kDivisor;
constexpr int kVertices = 1000;

// A winding line: 10 along x per vertex, swinging 4 up and down.
std::vector<acad::AcGePoint3d> vertices() {
  std::vector<acad::AcGePoint3d> line(kVertices);
  for (int i = 0; i < kVertices; ++i) line[i] = acad::AcGePoint3d(10.0 * i, 4.0 * std::sin(0.3 * i), 0);
  return line;
}

// Points beside the line, each somewhere along it and up to 15 aside.
std::vector<acad::AcGePoint3d> points() {
  std::vector<acad::AcGePoint3d> places(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double x = std::fmod(i * 7.919, 10.0 * (kVertices - 1));
    places[i] = acad::AcGePoint3d(x, 15.0 * std::sin(i * 0.77), 0);
  }
  return places;
}

void stationOurs(benchmark::State& state) {
  _RegSettingsInit();
  _RegisterKernelLayers();
  auto manager = std::make_unique<qorDataManager>();
  auto reactor = std::make_unique<qorDocManReactor>();
  acad::AcApDocument* document = acad::acDocManagerPtr()->newDocument();
  acad::acDocManagerPtr()->setCurDocument(document);
  ModelHandle model = GetBaseModelHandle(document);
  const TObjectHandle alignment = _ObjectIdHandle(civil::addAlignment(document->database(), L"Achse", vertices(), 100));
  const std::vector<acad::AcGePoint3d> places = points();
  double sum = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const acad::AcGePoint3d& p : places) {
      double station = 0, offset = 0;
      if (!StrAchseGetBezug(model, alignment, p.x, p.y, &station, &offset)) state.SkipWithError("no station");
      sum += station + offset;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kPoints);
  acad::acDocManagerPtr()->closeAll();
  reactor.reset();
  manager.reset();
  _RegSettingsExit();
}

void stationGeos(benchmark::State& state) {
  GEOSContextHandle_t geos = GEOS_init_r();
  const std::vector<acad::AcGePoint3d> line = vertices();
  GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, kVertices, 2);
  for (int i = 0; i < kVertices; ++i) GEOSCoordSeq_setXY_r(geos, sequence, i, line[i].x, line[i].y);
  GEOSGeometry* path = GEOSGeom_createLineString_r(geos, sequence);
  const std::vector<acad::AcGePoint3d> places = points();
  std::vector<GEOSGeometry*> geometries(kPoints);
  for (int i = 0; i < kPoints; ++i) geometries[i] = GEOSGeom_createPointFromXY_r(geos, places[i].x, places[i].y);
  double sum = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const GEOSGeometry* p : geometries) {
      double distance = 0;
      GEOSDistance_r(geos, path, p, &distance);
      sum += GEOSProject_r(geos, path, p) + 100 + distance;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kPoints);
  for (GEOSGeometry* p : geometries) GEOSGeom_destroy_r(geos, p);
  GEOSGeom_destroy_r(geos, path);
  GEOS_finish_r(geos);
}

}  // namespace

BENCHMARK(stationOurs)->Name("station/ours")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(stationGeos)->Name("station/geos")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
