// The sink and flow paths of the inverted pyramid z = 100 + 0.1 |x - 48| +
// 0.13 |y - 45| on grids of about 10^5 and 10^6 triangles, drawn as 3D faces
// of a horizon: TSink's build with its capacity beside a loop of CGAL's cuts
// of each face's edges with the level's plane summing the water below it, and
// 10^3 flow paths, timed on their own. Every run checks the capacity and the
// path lengths against the closed forms (1e-9 relative) or fails.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/LayerRegistration.h"
#include "bench/RatioReporter.h"
#include "bench/terrain/TerrainFaces.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "shell/DataManager.h"
#include "terrain/CgalTerrain.h"
#include "terrain/Dgm.h"
#include "terrain/FlowPath.h"
#include "terrain/Mesh.h"
#include "terrain/Sink.h"
#include "terrain/SinkCalculation.h"

namespace {

using acad::AcGePoint3d;

constexpr double kLevel = 104.8;

double pyramidHeight(double x, double y) { return 100 + 0.1 * std::fabs(x - 48) + 0.13 * std::fabs(y - 45); }
// 2 h^3 / (3 * 0.1 * 0.13) with the depth h = 4.8 of the overflow level.
double pyramidCapacity() { return 2 * std::pow(4.8, 3) / (3 * 0.1 * 0.13); }
constexpr int kPaths = 1000;

// Two straight legs: down the gradient of the start's plane to a valley line,
// then along it into the pit.
double pathLength(double x, double y) {
  const double gx = 0.1, gy = 0.13, g2 = gx * gx + gy * gy;
  const double tx = (48 - x) / gx, ty = (45 - y) / gy;
  if (ty < tx) return ty * std::sqrt(g2 + g2 * g2) + (48 - x - gx * ty) * std::sqrt(1 + gx * gx);
  return tx * std::sqrt(g2 + g2 * g2) + (45 - y - gy * tx) * std::sqrt(1 + gy * gy);
}

bool near(double value, double expected) { return std::fabs(value - expected) <= 1e-9 * std::fabs(expected); }

struct Terrain {
  // n x n cells of the side num / den: the valley lines x = 48 and y = 45 are
  // grid lines, and i * num / den is exact on them.
  Terrain(int n, int num, int den) {
    static bool started = false;
    if (!started) {
      _RegisterKernelLayers();
      _RegSettingsInit();
      _ObjectCacheCreate();
      manager = std::make_unique<qorDataManager>();
      started = true;
    }
    document = acad::acDocManagerPtr()->newDocument();
    acad::acDocManagerPtr()->setCurDocument(document);
    auto at = [&](int i, int j) {
      const double x = static_cast<double>(i) * num / den, y = static_cast<double>(j) * num / den;
      return AcGePoint3d(x, y, pyramidHeight(x, y));
    };
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    own = drawFaces();
    dgm = std::make_unique<TDgm>(document);
    calculation = dgm->SinkCalculationCreate(own);
    // The mesh's look-up grid is made by its first look-up, once per mesh
    // like its reading: before timing.
    qorArray<TTriangle*> around;
    calculation->getMesh()->getTrianglesAt(TVertex(20, 30, pyramidHeight(20, 30)), around);
    for (int p = 0; p < kPaths; ++p) {
      const double x = 5 + 40 * ((p * 37) % kPaths) / kPaths + 0.013, y = 5 + 37 * p / kPaths + 0.0071;
      starts.emplace_back(x, y, pyramidHeight(x, y));
    }
    std::printf("%zu triangles\n", faces.size());
  }

  std::int64_t drawFaces() { return qorbench::drawTerrainFaces(document->database(), faces); }

  std::unique_ptr<qorDataManager> manager;
  acad::AcApDocument* document = nullptr;
  std::vector<std::array<AcGePoint3d, 3>> faces;
  std::int64_t own = 0;
  std::unique_ptr<TDgm> dgm;
  TSinkCalculation* calculation = nullptr;
  std::vector<AcGePoint3d> starts;
};

Terrain& terrain(bool large) {
  static Terrain* small = nullptr;
  static Terrain* big = nullptr;
  // Both grids span the same 112 units, so the sink covers the same share of
  // each and 10 x the faces means 10 x the sink's triangles.
  if (!large && !small) small = new Terrain(224, 1, 2);
  if (large && !big) big = new Terrain(709, 3, 19);
  return large ? *big : *small;
}

void ours(benchmark::State& state, bool large) {
  Terrain& t = terrain(large);
  const TVertex start(20, 30, pyramidHeight(20, 30));
  for (auto _ : state) {
    TSink sink(t.calculation, start);
    if (!near(sink.getCapacity(), pyramidCapacity())) {
      const std::string message = "capacity " + std::to_string(sink.getCapacity()) + ", closed form " +
                                  std::to_string(pyramidCapacity()) + ", overflow level " +
                                  std::to_string(sink.getOverflowLevel()) + ", area " + std::to_string(sink.getArea()) + ", rings " + std::to_string(sink.getLevelRings().size()) + ", pieces " + std::to_string(sink.getWaterMesh() ? sink.getWaterMesh()->getTriangles().GetCount() : -1) + ", triangles " + std::to_string(sink.getTriangles().GetCount());
      state.SkipWithError(message.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.faces.size()));
}

// The flow paths have no peer: their time is printed beside the sink's.
void paths(benchmark::State& state, bool large) {
  Terrain& t = terrain(large);
  for (auto _ : state)
    for (const AcGePoint3d& p : t.starts) {
      TFlowPath path(t.dgm.get(), 0, p);
      if (!path.isValid() || !near(path.getLength(), pathLength(p.x, p.y))) {
        state.SkipWithError("path length");
        break;
      }
    }
  state.SetItemsProcessed(state.iterations() * kPaths);
}

// The water below the level by CGAL's cuts of each face's edges.
void cgal(benchmark::State& state, bool large) {
  Terrain& t = terrain(large);
  for (auto _ : state) {
    const double volume = qortest::cgalVolumeBelow(t.faces, kLevel);
    if (!near(volume, pyramidCapacity())) state.SkipWithError("CGAL capacity");
    benchmark::DoNotOptimize(volume);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.faces.size()));
}

}  // namespace

BENCHMARK_CAPTURE(ours, small, false)->Name("Sink100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cgal, small, false)->Name("Sink100k/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, large, true)->Name("Sink1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cgal, large, true)->Name("Sink1M/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paths, small, false)->Name("Paths100k/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paths, large, true)->Name("Paths1M/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  const int result = benchsupport::runWithRatios(
      argc, argv, "Sink build against CGAL's clipping loop (goal: ratio >= 0.33; the flow paths are timed beside it):", "ours");
  acad::acDocManagerPtr()->closeAll();
  _ObjectCacheFree();
  return result;
}
