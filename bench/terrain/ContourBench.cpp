// Contours and profiles of the terrain models beside CGAL on one
// triangulation of about 10^6 triangles (CGAL's Delaunay of 5 x 10^5 points),
// drawn as 3D faces of a horizon and loaded as a Civil 3D surface: the contour
// of one level through both paths (the mesh's, and the surface's triangles
// from the bridge, cut and chained) beside a loop of CGAL's intersection of
// each face with the level's plane, and the profile under a polyline of 1,000
// vertices beside CGAL's line walk over each segment with the crossings of
// the faces' edges.
#include <CGAL/intersections.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/LayerRegistration.h"
#include "bench/RatioReporter.h"
#include "bench/terrain/TerrainFaces.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/ItemListRecord.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/civil/Civil.h"
#include "records/InterfaceRecords.h"
#include "shell/DataManager.h"
#include "terrain/CgalTerrain.h"
#include "terrain/ContourLine.h"
#include "terrain/Dgm.h"

namespace {

using qortest::CgalDelaunay;
using qortest::CgalKernel;
using qortest::CgalPoint;

constexpr int kPoints = 500000;
constexpr double kSide = 5000;
// Between two centimetres: clear of every corner.
constexpr double kLevel = 20.005;
constexpr int kVertices = 1000;

struct Terrain {
  Terrain() {
    _RegisterKernelLayers();
    _RegSettingsInit();
    _ObjectCacheCreate();
    manager = std::make_unique<qorDataManager>();
    civil::setRunning(true);
    document = acad::acDocManagerPtr()->newDocument();
    acad::acDocManagerPtr()->setCurDocument(document);
    const std::vector<CgalPoint> points = qortest::terrainPoints(kPoints, kSide, 3);
    cgal.insert(points.begin(), points.end());
    own = drawFaces();
    std::map<CgalDelaunay::Vertex_handle, int> index;
    std::vector<acad::AcGePoint3d> corners;
    for (auto v = cgal.finite_vertices_begin(); v != cgal.finite_vertices_end(); ++v) {
      index[v] = static_cast<int>(corners.size());
      corners.push_back(qortest::toPoint(v->point()));
    }
    std::vector<civil::Triangle> triangles;
    for (auto f = cgal.finite_faces_begin(); f != cgal.finite_faces_end(); ++f)
      triangles.push_back({index[f->vertex(0)], index[f->vertex(1)], index[f->vertex(2)]});
    surface = civil::addTriangleSurface(document->database(), L"Gelaende", corners, triangles).asOldId();
    dgm = std::make_unique<TDgm>(document);
    // The own horizon's mesh read before timing.
    delete dgm->HorizonCreateContourline(own, kLevel);
    // A zigzag across the terrain, segments of 5 to 60 units in all directions.
    for (int i = 0; i < kVertices; ++i) {
      const double x = 100 + 4.8 * i + 30 * std::sin(i * 0.7);
      const double y = kSide / 2 + 2000 * std::sin(i / 40.0) + 25 * std::cos(i * 1.3);
      polyline.append(acad::AcGePoint3d(x, y, 0));
    }
    // The mesh's spatial index made before timing, as the first look-up makes it.
    TItemList* list = _ListCreate(static_cast<std::int16_t>(kDGMPointSize));
    dgm->HorizonFindCrossObject(own, list, polyline, false);
    _ListFree(&list);
    std::printf("%zu points, %zu triangles\n", cgal.number_of_vertices(), cgal.number_of_faces());
  }

  std::int64_t drawFaces() {
    return qorbench::drawTerrainFaces(document->database(), qortest::faceCorners(cgal, nullptr));
  }

  std::unique_ptr<qorDataManager> manager;
  acad::AcApDocument* document = nullptr;
  CgalDelaunay cgal;
  std::int64_t own = 0, surface = 0;
  std::unique_ptr<TDgm> dgm;
  acad::AcGePoint3dArray polyline;
};

Terrain& terrain() {
  static Terrain* t = new Terrain;
  return *t;
}

void contour(benchmark::State& state, bool civil) {
  Terrain& t = terrain();
  for (auto _ : state) {
    std::unique_ptr<TContourLine> line(t.dgm->HorizonCreateContourline(civil ? t.surface : t.own, kLevel));
    benchmark::DoNotOptimize(line->getPartCount());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.cgal.number_of_faces()));
}

void oursContourMesh(benchmark::State& state) { contour(state, false); }
void oursContourCivil(benchmark::State& state) { contour(state, true); }

void cgalContour(benchmark::State& state) {
  Terrain& t = terrain();
  const CgalKernel::Plane_3 plane(CgalPoint(0, 0, kLevel), CgalKernel::Vector_3(0, 0, 1));
  for (auto _ : state) {
    std::size_t pieces = 0;
    for (auto face = t.cgal.finite_faces_begin(); face != t.cgal.finite_faces_end(); ++face) {
      const CgalKernel::Triangle_3 triangle(face->vertex(0)->point(), face->vertex(1)->point(),
                                            face->vertex(2)->point());
      if (CGAL::intersection(triangle, plane)) ++pieces;
    }
    benchmark::DoNotOptimize(pieces);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.cgal.number_of_faces()));
}

void oursProfile(benchmark::State& state) {
  Terrain& t = terrain();
  TItemList* list = _ListCreate(static_cast<std::int16_t>(kDGMPointSize));
  int points = 0;
  for (auto _ : state) points = t.dgm->HorizonFindCrossObject(t.own, list, t.polyline, false);
  state.counters["points"] = points;
  _ListFree(&list);
}

// The faces the line walk meets from each segment's start to its end, each
// edge cut with the segment; the ends located from the face before.
void cgalProfile(benchmark::State& state) {
  Terrain& t = terrain();
  using Segment = CgalKernel::Segment_2;
  using Point2 = CgalKernel::Point_2;
  std::size_t crossings = 0;
  for (auto _ : state) {
    crossings = 0;
    // Each walk starts in the face where the segment before ended.
    CgalDelaunay::Face_handle start;
    for (int k = 0; k + 1 < t.polyline.length(); ++k) {
      const CgalPoint p(t.polyline[k].x, t.polyline[k].y, 0), q(t.polyline[k + 1].x, t.polyline[k + 1].y, 0);
      const Segment segment(Point2(p.x(), p.y()), Point2(q.x(), q.y()));
      if (start == nullptr) start = t.cgal.locate(p);
      const auto last = t.cgal.locate(q, start);
      auto face = t.cgal.line_walk(p, q, start), done = face;
      start = last;
      if (face == nullptr) continue;
      do {
        if (t.cgal.is_infinite(face)) break;
        for (int i = 0; i < 3; ++i) {
          const CgalPoint& a = face->vertex(CgalDelaunay::ccw(i))->point();
          const CgalPoint& b = face->vertex(CgalDelaunay::cw(i))->point();
          if (CGAL::intersection(segment, Segment(Point2(a.x(), a.y()), Point2(b.x(), b.y())))) ++crossings;
        }
        if (face == last) break;
      } while (++face != done);
    }
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["crossings"] = static_cast<double>(crossings);
}

}  // namespace

BENCHMARK(oursContourMesh)->Name("ContourMesh/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalContour)->Name("ContourMesh/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(oursContourCivil)->Name("ContourCivil/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalContour)->Name("ContourCivil/cgal")->Unit(benchmark::kMillisecond);
BENCHMARK(oursProfile)->Name("Profile/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cgalProfile)->Name("Profile/cgal")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  const int result = benchsupport::runWithRatios(
      argc, argv, "Contours and profiles against CGAL (goals: contours ratio >= 0.67, profile ratio >= 0.33):", "ours");
  acad::acDocManagerPtr()->closeAll();
  _ObjectCacheFree();
  return result;
}
