// OV_Dgm beside CGAL on one surface of about 10^6 triangles: all triangles
// (CGAL's walk over its finite faces) and 10^5 triangles under a point
// (CGAL's locate in a triangulation hierarchy of the same points), each
// giving the corners as X, Y, Z sequences.
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_hierarchy_2.h>
#include <CGAL/Triangulation_hierarchy_vertex_base_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "bench/RatioReporter.h"
#include "platform/acad/Documents.h"
#include "platform/bridge/Orvane/OvDgm.h"
#include "platform/civil/Civil.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// The peer's vertices carry their heights, as the surface's points do.
using Vertex = CGAL::Triangulation_vertex_base_with_info_2<double, Kernel>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<Vertex>>;
// Its fastest point location: the hierarchy over the same triangulation.
using HierarchyVertex = CGAL::Triangulation_hierarchy_vertex_base_2<Vertex>;
using HierarchyDelaunay = CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<HierarchyVertex>>;
using Hierarchy = CGAL::Triangulation_hierarchy_2<HierarchyDelaunay>;

// Euler's formula gives 2n - 2 - h triangles for n points with h of them on the hull, so 500000
// points make just under 1000000.
constexpr int kPoints = 500000;  // about twice as many triangles
constexpr int kQueries = 100000;

// Both sides' input, built once and shared by the four benchmarks. The generator is seeded with a
// constant, so repeated runs of one build draw the same points and queries. The queries are drawn
// last, so a change to kPoints shifts them as well.
struct Surface {
  Surface() {
    acad::AcApDocument* d = acad::AcApDocManager::instance().newDocument();
    // The bridge takes the document and the surface id as 64-bit integers, so both are kept in
    // that form.
    document = reinterpret_cast<std::int64_t>(d);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0, 10000), height(100, 200);
    std::vector<acad::AcGePoint3d> points;
    for (int i = 0; i < kPoints; ++i) points.emplace_back(coordinate(random), coordinate(random), height(random));
    id = civil::addTinSurface(d->database(), L"Gelände", points).asOldId();
    // The peer triangulates the surface's own points.
    std::vector<std::pair<Kernel::Point_2, double>> plan;
    // The points are read back from the surface rather than taken from the list above, so both
    // triangulations start from the coordinates the drawing holds.
    for (const acad::AcGePoint3d& p : civil::surfacePoints(acad::AcDbObjectId::fromOldId(id)))
      plan.emplace_back(Kernel::Point_2(p.x, p.y), p.z);
    cgal.insert(plan.begin(), plan.end());
    // The hierarchy takes the points alone; its vertices get their heights after.
    std::vector<Kernel::Point_2> sites;
    // Keyed by position because the hierarchy's vertices need not come in the order of insertion.
    // Where two points share x and y, emplace keeps the first height.
    std::map<Kernel::Point_2, double> heights;
    for (const auto& [p, z] : plan) sites.push_back(p), heights.emplace(p, z);
    hierarchy.insert(sites.begin(), sites.end());
    // Each finite vertex carries an input point with its coordinates unchanged, so the exact
    // lookup finds it; operator[] would quietly add a height of 0 for a point not in the map.
    for (auto v = hierarchy.finite_vertices_begin(); v != hierarchy.finite_vertices_end(); ++v)
      v->info() = heights[v->point()];
    // Drawn from the same square as the points, so a query close to its border can fall outside
    // the hull.
    for (int i = 0; i < kQueries; ++i) queries.emplace_back(coordinate(random), coordinate(random));
  }
  std::int64_t document = 0, id = 0;
  Delaunay cgal;
  Hierarchy hierarchy;
  std::vector<std::pair<double, double>> queries;
};

// Built on the first call, which each benchmark makes before its timed loop. The object is not
// deleted, so no destructor of it runs at exit among those of other statics.
Surface& surface() {
  static Surface* s = new Surface;
  return *s;
}

void bridgeTriangles(benchmark::State& state) {
  Surface& s = surface();
  OV_Dgm dgm;
  std::vector<double> X, Y, Z;
  for (auto _ : state) {
    if (!dgm.Triangles(s.document, s.id, X, Y, Z)) state.SkipWithError("Triangles failed");
    benchmark::DoNotOptimize(X.data());
  }
  // Three corners make one triangle, so 2999940 entries in X count as 999980 triangles per
  // iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(X.size() / 3));
}

void cgalTriangles(benchmark::State& state) {
  Surface& s = surface();
  std::vector<double> X, Y, Z;
  for (auto _ : state) {
    // CGAL counts finite faces only here, the same ones the loop walks, so the index ends exactly
    // at n. The vectors live outside the loop, so iterations after the first resize without
    // allocating.
    const std::size_t n = s.cgal.number_of_faces() * 3;
    X.resize(n), Y.resize(n), Z.resize(n);
    std::size_t i = 0;
    for (auto face = s.cgal.finite_faces_begin(); face != s.cgal.finite_faces_end(); ++face)
      for (int k = 0; k < 3; ++k, ++i) {
        const Kernel::Point_2& p = face->vertex(k)->point();
        X[i] = p.x(), Y[i] = p.y(), Z[i] = face->vertex(k)->info();
      }
    benchmark::DoNotOptimize(X.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.cgal.number_of_faces()));
}

// One iteration answers all the queries, so the reported time is for 100000 lookups and the item
// rate is per lookup.
void bridgeByPoint(benchmark::State& state) {
  Surface& s = surface();
  OV_Dgm dgm;
  std::vector<double> X, Y, Z;
  dgm.TrianglesByPoint(s.document, s.id, 1, 1, X, Y, Z);  // the locator is made before the timing
  for (auto _ : state)
    for (const auto& [x, y] : s.queries) {
      dgm.TrianglesByPoint(s.document, s.id, x, y, X, Y, Z);
      benchmark::DoNotOptimize(X.data());
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void cgalByPoint(benchmark::State& state) {
  Surface& s = surface();
  std::vector<double> X, Y, Z;
  for (auto _ : state)
    for (const auto& [x, y] : s.queries) {
      // Outside the hull locate returns an infinite face, one of whose corners has no real point.
      // The test below skips it and leaves the three vectors empty.
      const Hierarchy::Face_handle face = s.hierarchy.locate(Kernel::Point_2(x, y));
      // clear keeps the capacity, so later queries reuse the memory of the first hit.
      X.clear(), Y.clear(), Z.clear();
      if (!s.hierarchy.is_infinite(face))
        for (int k = 0; k < 3; ++k) {
          const Kernel::Point_2& p = face->vertex(k)->point();
          X.push_back(p.x()), Y.push_back(p.y()), Z.push_back(face->vertex(k)->info());
        }
      benchmark::DoNotOptimize(X.data());
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

}  // namespace

// The reporter splits each name at its last slash: the front part pairs the two runs, and the last
// part must equal the "bridge" passed in main, or the pair gets no ratio line.
BENCHMARK(bridgeTriangles)->Name("Triangles/bridge")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalTriangles)->Name("Triangles/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(bridgeByPoint)->Name("TrianglesByPoint/bridge")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalByPoint)->Name("TrianglesByPoint/cgal")->Unit(benchmark::kMillisecond);

// The ratio is CGAL's time over the bridge's: 40 ms against 80 ms prints 0.50x, the limit of the
// goal.
int main(int argc, char** argv) {
  return benchsupport::runWithRatios(argc, argv,
                                     "OV_Dgm against CGAL on one surface (goal: within 2x, ratio > 0.5):", "bridge");
}
