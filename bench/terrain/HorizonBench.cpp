// The horizon builders beside their peers: the triangulation step of 10^6
// random points (beside GEOS's Delaunay builder alone on the same sites, and
// CGAL's Delaunay insert with its spatial sort), and reading a 10^6-point XYZ
// grid to the point list (beside GDAL's XYZ driver reading the same file);
// then the memory and growth of reading 10^5 points spread over 100 km, and
// the whole import of the grid file (read, sorted, grid, thinning, triangles
// drawn as faces) into a drawing of the kernel.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "app/DocManReactor.h"
#include "app/LayerRegistration.h"
#include "bench/RatioReporter.h"
#include "bench/terrain/GdalGrid.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "shell/DataManager.h"
#include "terrain/Dgm.h"
#include "platform/acad/ge/GeArrays.h"
#include "terrain/CgalTerrain.h"
#include "terrain/HorizonTriangulation.h"
#include "terrain/XyzPoints.h"

// The heap the program's operator new holds, and its peak since a reset.
namespace heap {
std::atomic<size_t> now{0}, peak{0};
void reset() { peak = now.load(); }
}  // namespace heap

void* operator new(size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  const size_t held = heap::now += malloc_usable_size(block);
  for (size_t seen = heap::peak; held > seen && !heap::peak.compare_exchange_weak(seen, held);) {
  }
  return block;
}
void operator delete(void* block) noexcept {
  if (!block) return;
  heap::now -= malloc_usable_size(block);
  std::free(block);
}
void operator delete(void* block, size_t) noexcept { operator delete(block); }

namespace {

constexpr int kSites = 1000000;

struct Sites {
  Sites() {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0, 10000);
    for (int i = 0; i < kSites; ++i) {
      const double x = coordinate(random), y = coordinate(random);
      points.append(acad::AcGePoint3d(x, y, qortest::terrainHeight(x, y)));
    }
  }
  acad::AcGePoint3dArray points;
};

Sites& sites() {
  static Sites s;
  return s;
}

// What HorizonCreate does before drawing: the coordinates gathered, then the
// builder over them as one sequence.
void oursTriangulate(benchmark::State& state) {
  const acad::AcGePoint3dArray& points = sites().points;
  const GEOSContextHandle_t handle = terrainGeosHandle();
  for (auto _ : state) {
    std::vector<double> xyz;
    xyz.reserve(static_cast<size_t>(points.length()) * 3);
    for (const acad::AcGePoint3d& p : points) xyz.insert(xyz.end(), {p.x, p.y, p.z});
    GEOSGeometry* triangles = _DgmTriangulate(handle, xyz.data(), static_cast<unsigned>(points.length()));
    benchmark::DoNotOptimize(triangles);
    state.PauseTiming();
    GEOSGeom_destroy_r(handle, triangles);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSites);
}

// The builder alone: the sites made beforehand as one geometry.
void geosTriangulate(benchmark::State& state) {
  const acad::AcGePoint3dArray& points = sites().points;
  const GEOSContextHandle_t handle = terrainGeosHandle();
  GEOSCoordSequence* sequence =
      GEOSCoordSeq_copyFromBuffer_r(handle, &points[0].x, static_cast<unsigned>(points.length()), 1, 0);
  GEOSGeometry* carrier = GEOSGeom_createLineString_r(handle, sequence);
  for (auto _ : state) {
    GEOSGeometry* triangles = GEOSDelaunayTriangulation_r(handle, carrier, 0.05, 0);
    benchmark::DoNotOptimize(triangles);
    state.PauseTiming();
    GEOSGeom_destroy_r(handle, triangles);
    state.ResumeTiming();
  }
  GEOSGeom_destroy_r(handle, carrier);
  state.SetItemsProcessed(state.iterations() * kSites);
}

void cgalTriangulate(benchmark::State& state) {
  std::vector<qortest::CgalPoint> points;
  for (const acad::AcGePoint3d& p : sites().points) points.emplace_back(p.x, p.y, p.z);
  for (auto _ : state) {
    qortest::CgalDelaunay triangulation;
    triangulation.insert(points.begin(), points.end());  // spatially sorted first
    benchmark::DoNotOptimize(triangulation.number_of_faces());
    state.PauseTiming();
    triangulation.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSites);
}

std::string tempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("horizonbench-" + name)).string();
}

// A grid of one-unit spacing, as the laser scans deliver it.
const std::string& gridFile() {
  static const std::string path = [] {
    const std::string file = tempFile("grid.xyz");
    std::FILE* out = std::fopen(file.c_str(), "w");
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x) std::fprintf(out, "%d %d %.2f\n", x, y, qortest::terrainHeight(x, y));
    std::fclose(out);
    return file;
  }();
  return path;
}

// count random points over a square of side metres.
std::string spreadFile(int count, double side) {
  const std::string file = tempFile("spread-" + std::to_string(count) + ".xyz");
  std::FILE* out = std::fopen(file.c_str(), "w");
  std::mt19937 random(count);
  std::uniform_real_distribution<double> coordinate(0, side);
  for (int i = 0; i < count; ++i) {
    const double x = coordinate(random), y = coordinate(random);
    std::fprintf(out, "%.3f %.3f %.2f\n", x, y, qortest::terrainHeight(x, y));
  }
  std::fclose(out);
  return file;
}

void oursReadXyz(benchmark::State& state) {
  const qorString path(gridFile().c_str());
  for (auto _ : state) {
    std::vector<acad::AcGePoint3d> points;
    _XyzReadFiles(nullptr, path, {}, points);
    if (points.size() != 1000000u) state.SkipWithError("not every point read");
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}

// GDAL's XYZ driver: the grid read into a raster of heights.
void gdalReadXyz(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> heights;
    std::string why;
    if (!gdalReadGrid(gridFile(), heights, why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    benchmark::DoNotOptimize(heights.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}

// Peak heap growth per point while reading points spread over 100 km, and the
// time of 10^6 points over that of 10^5.
void oursReadSpread(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string file = spreadFile(count, 100000);
  const qorString path(file.c_str());
  double perPoint = 0;
  for (auto _ : state) {
    heap::reset();
    const size_t before = heap::now;
    {
      std::vector<acad::AcGePoint3d> points;
      _XyzReadFiles(nullptr, path, {}, points);
      benchmark::DoNotOptimize(points.data());
    }
    perPoint = static_cast<double>(heap::peak - before) / count;
  }
  state.counters["heap_bytes_per_point"] = perPoint;
  state.SetItemsProcessed(state.iterations() * count);
  std::filesystem::remove(file);
}

// The kernel with one document, made once.
struct Kernel {
  Kernel() {
    _RegSettingsInit();
    _ObjectCacheCreate();
    _RegisterKernelLayers();
    manager = std::make_unique<qorDataManager>();
    documents = std::make_unique<qorDocManReactor>();
    document = acad::acDocManagerPtr()->newDocument();
  }
  // A new layer without faces for each import.
  acad::AcDbObjectId layer(int number) {
    acad::AcDbLayerTable* layers = nullptr;
    acad::acdbOpenObject(layers, document->database()->layerTableId(), acad::kForWrite);
    auto* record = new acad::AcDbLayerTableRecord;
    record->setName((L"DGM" + std::to_wstring(number)).c_str());
    acad::AcDbObjectId id;
    layers->add(id, record);
    record->close();
    layers->close();
    return id;
  }
  std::unique_ptr<qorDataManager> manager;
  std::unique_ptr<qorDocManReactor> documents;
  acad::AcApDocument* document = nullptr;
};

Kernel& kernel() {
  static Kernel* k = new Kernel;
  return *k;
}

// The whole import of the 10^6-point grid with the thinning of level 1 (none),
// so that every point is triangulated and drawn.
void oursHorizonFromXyz(benchmark::State& state) {
  Kernel& k = kernel();
  // Kept across the runner's calls: each import gets a layer of its own.
  static int number = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const acad::AcDbObjectId layer = k.layer(++number);
    state.ResumeTiming();
    if (!TDgm::HorizonFromXYZ(k.document, layer, gridFile().c_str(), {}, false, 1))
      state.SkipWithError("the import failed");
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}

}  // namespace

BENCHMARK(oursTriangulate)->Name("Triangulate/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(geosTriangulate)->Name("Triangulate/geos")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(cgalTriangulate)->Name("Triangulate/cgal")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(oursReadXyz)->Name("ReadXyz/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(gdalReadXyz)->Name("ReadXyz/gdal")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oursReadSpread)->Name("ReadSpread")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(oursHorizonFromXyz)->Name("HorizonFromXyz")->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  const int result = benchsupport::runWithRatios(
      argc, argv,
      "Horizon builders against their peers (goals: triangulation within 1.2x of GEOS's builder alone, XYZ "
      "reading ratio >= 1):",
      "ours");
  std::filesystem::remove(gridFile());
  return result;
}
