// The kernel's triangle mesh beside CGAL on one triangulation of about 10^6
// triangles (CGAL's Delaunay of 5 x 10^5 points, drawn as 3D faces): reading
// the faces (beside CGAL reading the same faces from the drawing into a
// Surface_mesh, corners joined by position and edges paired), at 10^5 and
// 10^6 faces, 10^5 triangles under random points (beside CGAL's locate in a
// triangulation hierarchy of the same points) and the contour of one level
// (beside a loop of CGAL's intersection of each face with the level's plane).
#include <CGAL/Surface_mesh.h>
#include <CGAL/Triangulation_hierarchy_2.h>
#include <CGAL/Triangulation_hierarchy_vertex_base_2.h>
#include <CGAL/intersections.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/terrain/TerrainFaces.h"
#include "dbopen/AcadOpenObj.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "terrain/CgalTerrain.h"
#include "terrain/Mesh.h"

namespace {

using qortest::CgalDelaunay;
using qortest::CgalKernel;
using qortest::CgalPoint;

using HierarchyVertex =
    CGAL::Triangulation_hierarchy_vertex_base_2<CGAL::Triangulation_vertex_base_2<qortest::CgalPlanTraits>>;
using HierarchyDelaunay =
    CGAL::Delaunay_triangulation_2<qortest::CgalPlanTraits, CGAL::Triangulation_data_structure_2<HierarchyVertex>>;
using CgalHierarchy = CGAL::Triangulation_hierarchy_2<HierarchyDelaunay>;
using CgalSurface = CGAL::Surface_mesh<CgalPoint>;

constexpr int kPoints = 500000;
constexpr int kQueries = 100000;
constexpr double kSide = 5000;
// Between two centimetres: clear of every corner.
constexpr double kLevel = 20.005;

struct Horizon {
  explicit Horizon(int count, bool withHierarchy) {
    static const bool cache = (_ObjectCacheCreate(), true);
    (void)cache;
    document = acad::acDocManagerPtr()->newDocument();
    points = qortest::terrainPoints(count, kSide, 3);
    cgal.insert(points.begin(), points.end());
    if (withHierarchy) hierarchy.insert(points.begin(), points.end());
    drawFaces();
    std::mt19937 random(9);
    std::uniform_real_distribution<double> coordinate(0, kSide);
    for (int i = 0; i < kQueries; ++i) queries.emplace_back(coordinate(random), coordinate(random));
    std::printf("%zu points, %zu triangles\n", cgal.number_of_vertices(), cgal.number_of_faces());
  }

  void drawFaces() { qorbench::drawTerrainFaces(document->database(), qortest::faceCorners(cgal, nullptr)); }

  // The mesh the look-ups and contours use, read and indexed before timing.
  TMesh& mesh() {
    if (!read) {
      read = std::make_unique<TMesh>(document, L"DGM", L"*Model_Space");
      read->init();
    }
    return *read;
  }

  acad::AcApDocument* document = nullptr;
  std::vector<CgalPoint> points;
  CgalDelaunay cgal;
  CgalHierarchy hierarchy;
  std::vector<std::pair<double, double>> queries;
  std::unique_ptr<TMesh> read;
};

Horizon& horizon() {
  static Horizon* h = new Horizon(kPoints, true);
  return *h;
}

// A tenth of the points, for the growth of reading.
Horizon& smallHorizon() {
  static Horizon* h = new Horizon(kPoints / 10, false);
  return *h;
}

void oursInitOf(benchmark::State& state, Horizon& h) {
  for (auto _ : state) {
    auto mesh = std::make_unique<TMesh>(h.document, L"DGM", L"*Model_Space");
    mesh->init();
    state.PauseTiming();
    if (mesh->getTriangles().GetCount() != static_cast<int>(h.cgal.number_of_faces()))
      state.SkipWithError("triangle count differs");
    mesh.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(h.cgal.number_of_faces()));
}

// The same faces read from the drawing, corners joined by their position and
// the faces added to a Surface_mesh, which pairs their edges.
void cgalInitOf(benchmark::State& state, Horizon& h) {
  acad::AcDbDatabase* db = h.document->database();
  acad::AcDbBlockTable* blocks = nullptr;
  acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead);
  acad::AcDbObjectId modelId;
  blocks->getAt(acad::ACDB_MODEL_SPACE, modelId);
  blocks->close();
  std::size_t faces = 0;
  for (auto _ : state) {
    CgalSurface surface;
    std::map<CgalPoint, CgalSurface::Vertex_index> joined;
    acad::AcDbBlockTableRecord* model = nullptr;
    acad::acdbOpenObject(model, modelId, acad::kForRead);
    for (auto it = model->newIterator(); !it->done(); it->step()) {
      acad::AcDbFace* face = nullptr;
      if (acad::acdbOpenObject(face, it->getEntityId(), acad::kForRead) != acad::eOk) continue;
      CgalSurface::Vertex_index corners[3];
      for (std::uint16_t k = 0; k < 3; ++k) {
        acad::AcGePoint3d p;
        face->getVertexAt(k, p);
        const CgalPoint point(p.x, p.y, p.z);
        auto found = joined.find(point);
        if (found == joined.end()) found = joined.emplace(point, surface.add_vertex(point)).first;
        corners[k] = found->second;
      }
      face->close();
      surface.add_face(corners[0], corners[1], corners[2]);
    }
    model->close();
    faces = surface.number_of_faces();
    benchmark::DoNotOptimize(faces);
    state.PauseTiming();
    if (faces != h.cgal.number_of_faces()) state.SkipWithError("face count differs");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(h.cgal.number_of_faces()));
}

void oursInit(benchmark::State& state) { oursInitOf(state, horizon()); }
void cgalInit(benchmark::State& state) { cgalInitOf(state, horizon()); }
void oursInitTenth(benchmark::State& state) { oursInitOf(state, smallHorizon()); }
void cgalInitTenth(benchmark::State& state) { cgalInitOf(state, smallHorizon()); }

// The first look-up after reading builds every outline and the spatial index.
void oursIndex(benchmark::State& state) {
  Horizon& h = horizon();
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh = std::make_unique<TMesh>(h.document, L"DGM", L"*Model_Space");
    mesh->init();
    state.ResumeTiming();
    TTriangle* found = nullptr;
    benchmark::DoNotOptimize(mesh->findTriangleAt(acad::AcGePoint3d(kSide / 2, kSide / 2, 0), found));
    state.PauseTiming();
    mesh.reset();
    state.ResumeTiming();
  }
}

void oursLocate(benchmark::State& state) {
  Horizon& h = horizon();
  TMesh& mesh = h.mesh();
  TTriangle* found = nullptr;
  mesh.findTriangleAt(acad::AcGePoint3d(1, 1, 0), found);
  for (auto _ : state)
    for (const auto& [x, y] : h.queries) {
      mesh.findTriangleAt(acad::AcGePoint3d(x, y, 0), found);
      benchmark::DoNotOptimize(found);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void cgalLocate(benchmark::State& state) {
  Horizon& h = horizon();
  for (auto _ : state)
    for (const auto& [x, y] : h.queries) {
      const CgalHierarchy::Face_handle face = h.hierarchy.locate(CgalPoint(x, y, 0));
      benchmark::DoNotOptimize(face);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void oursContours(benchmark::State& state) {
  Horizon& h = horizon();
  TMesh& mesh = h.mesh();
  for (auto _ : state) {
    qorArray<acad::AcGePoint2dArray> lines;
    mesh.getContourLines(kLevel, lines);
    benchmark::DoNotOptimize(lines.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(h.cgal.number_of_faces()));
}

void cgalContours(benchmark::State& state) {
  Horizon& h = horizon();
  const CgalKernel::Plane_3 plane(CgalPoint(0, 0, kLevel), CgalKernel::Vector_3(0, 0, 1));
  for (auto _ : state) {
    std::size_t pieces = 0;
    for (auto face = h.cgal.finite_faces_begin(); face != h.cgal.finite_faces_end(); ++face) {
      const CgalKernel::Triangle_3 triangle(face->vertex(0)->point(), face->vertex(1)->point(),
                                            face->vertex(2)->point());
      if (CGAL::intersection(triangle, plane)) ++pieces;
    }
    benchmark::DoNotOptimize(pieces);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(h.cgal.number_of_faces()));
}

}  // namespace

// Ten times the iterations of the large case: both measure about as long, so
// the quotient of their times per face is not the short case's noise.
BENCHMARK(oursInitTenth)->Name("InitTenth/ours")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(cgalInitTenth)->Name("InitTenth/cgal")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(oursInit)->Name("Init/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(cgalInit)->Name("Init/cgal")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oursIndex)->Name("FirstLookup/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(oursLocate)->Name("FindTriangleAt/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalLocate)->Name("FindTriangleAt/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(oursContours)->Name("Contours/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalContours)->Name("Contours/cgal")->Unit(benchmark::kMillisecond);

// Beside the ratios, how the reading's time grows with ten times the faces,
// ours and CGAL's: the time per face of the large case over the small one's,
// times ten, for each repetition pair (interleaved, both cases' repetitions
// of one round meet the same phase of the machine) and for the means.
class GrowthReporter : public benchsupport::RatioReporter {
 public:
  using RatioReporter::RatioReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      const auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      const std::string kind = name.substr(0, slash);
      if (kind != "Init" && kind != "InitTenth") continue;
      const auto items = run.counters.find("items_per_second");
      if (items == run.counters.end() || !(items->second > 0)) continue;
      Rates& rates = rates_[name.substr(slash + 1)][kind == "Init" ? 1 : 0];
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "mean") rates.mean = items->second;
        continue;
      }
      const auto index = static_cast<size_t>(run.repetition_index);
      if (rates.repetitions.size() <= index) rates.repetitions.resize(index + 1);
      rates.repetitions[index] = items->second;
      if (run.repetitions <= 1) rates.mean = items->second;
    }
  }

  void Finalize() override {
    RatioReporter::Finalize();
    std::printf("\nReading 10x the faces takes (goal for ours: at most 11x):\n");
    for (const auto& [who, cases] : rates_) {
      const Rates& small = cases[0];
      const Rates& large = cases[1];
      if (!(small.mean > 0 && large.mean > 0)) continue;
      std::printf("  %-6s %6.2fx of the means", who.c_str(), 10 * small.mean / large.mean);
      if (small.repetitions.size() > 1 && small.repetitions.size() == large.repetitions.size()) {
        std::printf("; per pair");
        for (size_t k = 0; k < small.repetitions.size(); ++k)
          if (large.repetitions[k] > 0) std::printf(" %.2fx", 10 * small.repetitions[k] / large.repetitions[k]);
      }
      std::printf("\n");
    }
  }

 private:
  // Faces per second.
  struct Rates {
    double mean = 0;
    std::vector<double> repetitions;
  };
  // By the last name part; the small case first.
  std::map<std::string, std::array<Rates, 2>> rates_;
};

int main(int argc, char** argv) {
  const int result = benchsupport::runWithRatios<GrowthReporter>(
      argc, argv,
      "TMesh against CGAL on one triangulation (goals: reading, look-ups and contours ratio >= 1; reading 10x "
      "the faces in at most 11x the time):",
      "ours");
  // The drawing goes while the kernel's statics still stand.
  acad::acDocManagerPtr()->closeAll();
  _ObjectCacheFree();
  return result;
}
