// The kernel's triangle mesh beside CGAL on one triangulation of about 10^6
// triangles (CGAL's Delaunay of 5 x 10^5 points, drawn as 3D faces): reading
// the faces (beside CGAL triangulating the points), 10^5 triangles under
// random points (beside CGAL's locate without a hint) and the contour of one
// level (beside a loop of CGAL's intersection of each face with the level's
// plane).
#include <CGAL/intersections.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/RatioReporter.h"
#include "datamodel/open/AcadOpenObj.h"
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

constexpr int kPoints = 500000;
constexpr int kQueries = 100000;
constexpr double kSide = 5000;
// Between two centimetres: clear of every corner.
constexpr double kLevel = 20.005;

struct Horizon {
  Horizon() {
    _ObjectCacheCreate();
    document = acad::acDocManagerPtr()->newDocument();
    points = qortest::terrainPoints(kPoints, kSide, 3);
    cgal.insert(points.begin(), points.end());
    drawFaces();
    std::mt19937 random(9);
    std::uniform_real_distribution<double> coordinate(0, kSide);
    for (int i = 0; i < kQueries; ++i) queries.emplace_back(coordinate(random), coordinate(random));
    std::printf("%zu points, %zu triangles\n", cgal.number_of_vertices(), cgal.number_of_faces());
  }

  void drawFaces() {
    acad::AcDbDatabase* db = document->database();
    acad::AcDbLayerTable* layers = nullptr;
    acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite);
    auto* layer = new acad::AcDbLayerTableRecord;
    layer->setName(L"DGM");
    acad::AcDbObjectId layerId;
    layers->add(layerId, layer);
    layer->close();
    layers->close();
    acad::AcDbBlockTable* blocks = nullptr;
    acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForRead);
    acad::AcDbObjectId modelId;
    blocks->getAt(acad::ACDB_MODEL_SPACE, modelId);
    blocks->close();
    acad::AcDbBlockTableRecord* model = nullptr;
    acad::acdbOpenObject(model, modelId, acad::kForWrite);
    for (const auto& corners : qortest::faceCorners(cgal, nullptr)) {
      auto* face = new acad::AcDbFace(corners[0], corners[1], corners[2]);
      face->setLayer(layerId);
      acad::AcDbObjectId id;
      model->appendAcDbEntity(id, face);
      face->close();
    }
    model->close();
  }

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
  std::vector<std::pair<double, double>> queries;
  std::unique_ptr<TMesh> read;
};

Horizon& horizon() {
  static Horizon* h = new Horizon;
  return *h;
}

void oursInit(benchmark::State& state) {
  Horizon& h = horizon();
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

void cgalInit(benchmark::State& state) {
  Horizon& h = horizon();
  for (auto _ : state) {
    CgalDelaunay triangulation;
    triangulation.insert(h.points.begin(), h.points.end());
    benchmark::DoNotOptimize(triangulation.number_of_faces());
    state.PauseTiming();
    triangulation.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(h.cgal.number_of_faces()));
}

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
      const CgalDelaunay::Face_handle face = h.cgal.locate(CgalPoint(x, y, 0));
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

BENCHMARK(oursInit)->Name("Init/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(cgalInit)->Name("Init/cgal")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(oursIndex)->Name("FirstLookup/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(oursLocate)->Name("FindTriangleAt/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalLocate)->Name("FindTriangleAt/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(oursContours)->Name("Contours/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalContours)->Name("Contours/cgal")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  const int result = benchsupport::runWithRatios(
      argc, argv,
      "TMesh against CGAL on one triangulation (goals: reading under 5 s, look-ups ratio >= 1, contours ratio >= "
      "0.67):",
      "ours");
  // The drawing goes while the kernel's statics still stand.
  acad::acDocManagerPtr()->closeAll();
  _ObjectCacheFree();
  return result;
}
