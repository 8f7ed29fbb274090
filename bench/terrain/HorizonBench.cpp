// The horizon builders beside their peers: the triangulation step of 10^6
// random points (beside GEOS's Delaunay builder alone on the same sites, and
// CGAL's Delaunay insert with its spatial sort), and reading a 10^6-point XYZ
// grid to the point list (beside GDAL's XYZ driver reading the same file);
// then the memory and growth of reading 10^5 points spread over 100 km.
#include <benchmark/benchmark.h>
#include <gdal/gdal.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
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
  GDALAllRegister();
  for (auto _ : state) {
    GDALDatasetH dataset = GDALOpen(gridFile().c_str(), GA_ReadOnly);
    if (!dataset) {
      state.SkipWithError("GDAL cannot open the grid");
      break;
    }
    const int width = GDALGetRasterXSize(dataset), height = GDALGetRasterYSize(dataset);
    std::vector<double> heights(static_cast<size_t>(width) * height);
    if (GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Read, 0, 0, width, height, heights.data(), width, height,
                     GDT_Float64, 0, 0) != CE_None)
      state.SkipWithError("GDAL cannot read the grid");
    benchmark::DoNotOptimize(heights.data());
    GDALClose(dataset);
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

}  // namespace

BENCHMARK(oursTriangulate)->Name("Triangulate/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(geosTriangulate)->Name("Triangulate/geos")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(cgalTriangulate)->Name("Triangulate/cgal")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(oursReadXyz)->Name("ReadXyz/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(gdalReadXyz)->Name("ReadXyz/gdal")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oursReadSpread)->Name("ReadSpread")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  const int result = benchsupport::runWithRatios(
      argc, argv,
      "Horizon builders against their peers (goals: triangulation within 1.2x of GEOS's builder alone, XYZ "
      "reading ratio >= 1):",
      "ours");
  std::filesystem::remove(gridFile());
  return result;
}
