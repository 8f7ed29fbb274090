// The terrain-model access on both kinds of horizon: one CGAL triangulation
// drawn as 3D faces and loaded as a Civil 3D surface answers the same heights,
// triangles, neighbours and meshes on both paths, and CGAL's locate and
// neighbor agree; the horizon scan over model space and external references;
// the Civil 3D answers without a height or without points.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "elements/ItemListRecord.h"
#include "platform/civil/Civil.h"
#include "shell/Notices.h"
#include "support/BlockEntities.h"
#include "support/TempFolder.h"
#include "terrain/CgalTerrain.h"
#include "terrain/Dgm.h"
#include "terrain/MeshFixture.h"

namespace {

using acad::AcGePoint3d;
using qortest::CgalDelaunay;
using Face = CgalDelaunay::Face_handle;

using CornerKey = qortest::PlanCornerKey;
CornerKey keyOf(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
  return qortest::planKeyOf(a, b, c);
}
CornerKey keyOf(const TDgmTriangle& t) { return keyOf(t.c1, t.c2, t.c3); }
CornerKey keyOf(const Face& f) { return qortest::planKeyOf(f); }
std::set<CornerKey> keysOf(const TDgmTriangleArray& triangles) {
  std::set<CornerKey> keys;
  for (const TDgmTriangle& t : triangles) keys.insert(keyOf(t));
  return keys;
}

double planeHeight(const Face& f, double x, double y) {
  const AcGePoint3d a = qortest::toPoint(f->vertex(0)->point()), b = qortest::toPoint(f->vertex(1)->point()),
                    c = qortest::toPoint(f->vertex(2)->point());
  const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  const double u = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
  const double v = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
  return a.z + u * (b.z - a.z) + v * (c.z - a.z);
}

class DgmTest : public qortest::MeshTest {
 protected:
  void SetUp() override {
    civil::setRunning(true);
    MeshTest::SetUp();
  }
  void TearDown() override {
    MeshTest::TearDown();
    civil::clearFaults();
    civil::setRunning(false);
  }
  std::vector<std::int64_t> keysIn(TItemList* list) {
    std::vector<std::int64_t> keys(_ListGetCount(list));
    for (int i = 0; i < _ListGetCount(list); ++i) _ListGetItem(list, i, &keys[i]);
    return keys;
  }
};

class DgmBesideCgal : public DgmTest {
 protected:
  static constexpr double kSide = 1000;

  void SetUp() override {
    DgmTest::SetUp();
    const auto points = qortest::terrainPoints(5000, kSide, 23);
    triangulation.insert(points.begin(), points.end());
    std::vector<Face> faces;
    drawFaces(qortest::faceCorners(triangulation, &faces));
    std::map<CgalDelaunay::Vertex_handle, int> index;
    std::vector<AcGePoint3d> corners;
    for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v) {
      index[v] = static_cast<int>(corners.size());
      corners.push_back(qortest::toPoint(v->point()));
    }
    std::vector<civil::Triangle> triangles;
    for (const Face& face : faces) {
      triangles.push_back({index[face->vertex(0)], index[face->vertex(1)], index[face->vertex(2)]});
      faceByKey[keyOf(face)] = face;
    }
    surface = civil::addTriangleSurface(db, L"Gelaende", corners, triangles).asOldId();
    ASSERT_NE(surface, 0);
    own = horizon.asOldId();
  }

  // A point inside a CGAL face, at least 0.01 from its edges.
  bool clearPoint(std::mt19937& random, double& x, double& y, Face& face) {
    std::uniform_real_distribution<double> coordinate(1, kSide - 1);
    x = coordinate(random), y = coordinate(random);
    CgalDelaunay::Locate_type type;
    int at = 0;
    face = triangulation.locate(qortest::CgalPoint(x, y, 0), type, at);
    if (type != CgalDelaunay::FACE) return false;
    for (int k = 0; k < 3; ++k) {
      const auto& p = face->vertex(CgalDelaunay::ccw(k))->point();
      const auto& q = face->vertex(CgalDelaunay::cw(k))->point();
      const double length = std::hypot(q.x() - p.x(), q.y() - p.y());
      const double distance = std::fabs((q.x() - p.x()) * (y - p.y()) - (q.y() - p.y()) * (x - p.x())) / length;
      if (distance < 0.01) return false;
    }
    return true;
  }

  CgalDelaunay triangulation;
  std::map<CornerKey, Face> faceByKey;
  std::int64_t own = 0, surface = 0;
};

TEST_F(DgmBesideCgal, HeightsTrianglesAndListsAgreeOnBothPaths) {
  TDgm dgm(document);
  EXPECT_EQ(dgm.ModelHorizonCount(1), 1);
  EXPECT_EQ(dgm.ModelHorizonCount(2), 1);
  EXPECT_TRUE(dgm.IsOwnHorizon(own));
  EXPECT_FALSE(dgm.IsOwnHorizon(surface));
  EXPECT_EQ(dgm.HorizonNameGet(own), qorString(L"DGM"));
  EXPECT_EQ(dgm.HorizonNameGet(surface), qorString(L"Gelaende"));

  std::mt19937 random(3);
  int checked = 0;
  while (checked < 400) {
    double x, y;
    Face face;
    if (!clearPoint(random, x, y, face)) continue;
    ++checked;
    const AcGePoint3d p(x, y, 0);
    const double expected = planeHeight(face, x, y);
    for (const std::int64_t id : {own, surface}) {
      SCOPED_TRACE(id == own ? "own horizon" : "surface");
      double z = 0;
      ASSERT_EQ(dgm.HorizonHeightGet(id, x, y, z), 0) << x << " " << y;
      EXPECT_NEAR(z, expected, 1e-9);

      AcGePoint3d c1, c2, c3;
      ASSERT_EQ(dgm.TriangleCornersByPoint(id, p, c1, c2, c3), 0);
      EXPECT_EQ(keyOf(c1, c2, c3), keyOf(face));

      TItemList* list = _ListCreate(8);
      ASSERT_EQ(dgm.TriangleListByPoint(id, p, list), 0);
      const std::vector<std::int64_t> keys = keysIn(list);
      _ListFree(&list);
      ASSERT_EQ(keys.size(), 1u);
      std::int64_t h1 = 0, h2 = 0, h3 = 0;
      ASSERT_TRUE(dgm.TrianglePoints(id, keys[0], h1, h2, h3));
      EXPECT_EQ((std::array<std::int64_t, 3>{h1, h2, h3}), (std::array<std::int64_t, 3>{1, 2, 3}));
      ASSERT_TRUE(dgm.ActivePointGet(1, c1) && dgm.ActivePointGet(2, c2) && dgm.ActivePointGet(3, c3));
      EXPECT_EQ(keyOf(c1, c2, c3), keyOf(face));

      const TDgmTriangleArray at = dgm.TrianglesAtPoint(id, p);
      ASSERT_EQ(at.GetCount(), 1);
      EXPECT_EQ(at[0].key, 0);
      EXPECT_EQ(keyOf(at[0]), keyOf(face));
      const double turn =
          (at[0].c2.x - at[0].c1.x) * (at[0].c3.y - at[0].c1.y) - (at[0].c2.y - at[0].c1.y) * (at[0].c3.x - at[0].c1.x);
      EXPECT_GT(turn, 0) << "counter-clockwise seen from above";
    }
  }

  // A polygon selects the same triangles on both paths.
  const acad::AcGePoint3dArray polygon = {{200, 200, 0}, {420, 230, 0}, {380, 410, 0}, {210, 380, 0}};
  std::set<CornerKey> selected[2];
  for (int k = 0; k < 2; ++k) {
    const std::int64_t id = k == 0 ? own : surface;
    TItemList* list = _ListCreate(8);
    ASSERT_EQ(dgm.TriangleListByPolygon(id, polygon, list), 0);
    for (const std::int64_t key : keysIn(list)) {
      std::int64_t h1, h2, h3;
      ASSERT_TRUE(dgm.TrianglePoints(id, key, h1, h2, h3));
      AcGePoint3d c1, c2, c3;
      dgm.ActivePointGet(1, c1), dgm.ActivePointGet(2, c2), dgm.ActivePointGet(3, c3);
      selected[k].insert(keyOf(c1, c2, c3));
    }
    _ListFree(&list);
  }
  EXPECT_GT(selected[0].size(), 100u);
  EXPECT_EQ(selected[0], selected[1]);
}

TEST_F(DgmBesideCgal, NeighboursAroundVerticesAndMeshesAgreeWithCgal) {
  TDgm dgm(document);
  int faces = 0, borders = 0;
  for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f) {
    if (faces++ % 7 != 0) continue;  // a sample of every seventh face
    const TDgmTriangle triangle{0, qortest::toPoint(f->vertex(0)->point()), qortest::toPoint(f->vertex(1)->point()),
                                qortest::toPoint(f->vertex(2)->point())};
    const AcGePoint3d corners[3] = {triangle.c1, triangle.c2, triangle.c3};
    // CGAL's faces around corner 0, this one left out.
    std::set<CornerKey> around;
    auto circulator = triangulation.incident_faces(f->vertex(0)), done = circulator;
    do {
      if (!triangulation.is_infinite(circulator) && keyOf(circulator) != keyOf(Face(f)))
        around.insert(keyOf(circulator));
    } while (++circulator != done);
    for (const std::int64_t id : {own, surface}) {
      SCOPED_TRACE(id == own ? "own horizon" : "surface");
      EXPECT_EQ(keysOf(dgm.TrianglesAroundVertex(id, triangle, corners[0])), around);
      for (int k = 0; k < 3; ++k) {
        const Face across = f->neighbor(k);
        const TDgmTriangleArray neighbour =
            dgm.NeighbourAcrossEdge(id, triangle, corners[CgalDelaunay::ccw(k)], corners[CgalDelaunay::cw(k)]);
        if (triangulation.is_infinite(across)) {
          EXPECT_TRUE(neighbour.IsEmpty());
          ++borders;
        } else {
          ASSERT_EQ(neighbour.GetCount(), 1);
          EXPECT_EQ(keyOf(neighbour[0]), keyOf(across));
        }
      }
      // Not an edge of the triangle: no neighbour.
      EXPECT_TRUE(dgm.NeighbourAcrossEdge(id, triangle, corners[0], AcGePoint3d(-5, -5, 0)).IsEmpty());
    }
  }
  EXPECT_GT(borders, 0);

  // Whole-horizon meshes: the same triangles, the same heights.
  std::unique_ptr<TMesh> meshes[2] = {std::unique_ptr<TMesh>(dgm.BuildMesh(own)),
                                      std::unique_ptr<TMesh>(dgm.BuildMesh(surface))};
  std::set<CornerKey> cgalFaces;
  for (const auto& [key, face] : faceByKey) cgalFaces.insert(key);
  for (auto& mesh : meshes) {
    ASSERT_NE(mesh, nullptr);
    std::set<CornerKey> keys;
    for (const TTriangle* t : mesh->getTriangles())
      keys.insert(keyOf(t->getCorner(0)->toPoint(), t->getCorner(1)->toPoint(), t->getCorner(2)->toPoint()));
    EXPECT_EQ(keys, cgalFaces);
  }
  EXPECT_EQ(meshes[1]->getLayerName(), qorString(L"_tmp_horizon_"));
  EXPECT_TRUE(meshes[1]->isInitialized());
  std::mt19937 random(8);
  for (int i = 0; i < 200;) {
    double x, y;
    Face face;
    if (!clearPoint(random, x, y, face)) continue;
    ++i;
    for (auto& mesh : meshes) {
      std::int64_t key = 0;
      ASSERT_TRUE(mesh->getTriangleKeyAt(AcGePoint3d(x, y, 0), key));
      AcGePoint3d c1, c2, c3;
      ASSERT_TRUE(mesh->getTriangleCorners(key, c1, c2, c3));
      EXPECT_EQ(keyOf(c1, c2, c3), keyOf(face));
    }
  }

  // Every triangle once, in list order, keyed from 1.
  static int counted;
  static std::int64_t lastKey;
  counted = 0, lastKey = 0;
  dgm.ForEachTriangle(surface, [](const TDgmTriangle& t) {
    ++counted;
    lastKey = t.key;
    return true;
  });
  EXPECT_EQ(counted, static_cast<int>(triangulation.number_of_faces()));
  EXPECT_EQ(lastKey, counted);
  counted = 0;
  dgm.ForEachTriangle(surface, [](const TDgmTriangle&) { return ++counted < 3; });
  EXPECT_EQ(counted, 3) << "a false answer ends the walk";
}

TEST_F(DgmBesideCgal, ExtentsOnBothPaths) {
  TDgm dgm(document);
  double box[2][6];
  for (int k = 0; k < 2; ++k)
    ASSERT_TRUE(
        dgm.HorizonBoxGet(k == 0 ? own : surface, box[k][0], box[k][1], box[k][2], box[k][3], box[k][4], box[k][5]));
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[0][i], box[1][i], 1e-9) << i;
  EXPECT_NEAR(box[0][0], 0, 1e-9);
  EXPECT_NEAR(box[0][3], kSide, 1e-9);
}

// A surface whose every point lies at height 0 has no counted point: no
// extents, and the caller's values stay.
TEST_F(DgmTest, SurfaceBoxWithoutCountedPointIsFalse) {
  const std::int64_t flat =
      civil::addTinSurface(db, L"Flach", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}).asOldId();
  TDgm dgm(document);
  double v[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(dgm.HorizonBoxGet(flat, v[0], v[1], v[2], v[3], v[4], v[5]));
  for (double value : v) EXPECT_EQ(value, 7);
  // One point off zero is counted.
  const std::int64_t one =
      civil::addTinSurface(db, L"Eins", {{0, 0, 0}, {10, 0, 2}, {10, 10, 0}, {0, 10, 0}}).asOldId();
  ASSERT_TRUE(dgm.HorizonBoxGet(one, v[0], v[1], v[2], v[3], v[4], v[5]));
  EXPECT_EQ((std::array<double, 6>{v[0], v[1], v[2], v[3], v[4], v[5]}), (std::array<double, 6>{10, 0, 2, 10, 0, 2}));
}

TEST_F(DgmTest, SurfaceWithoutHeightAndUnknownIds) {
  const std::int64_t id =
      civil::addTinSurface(db, L"Mulde", {{0, 0, 5}, {100, 0, 5}, {100, 100, 5}, {0, 100, 5}, {50, 50, 1}}).asOldId();
  ASSERT_TRUE(
      civil::addSurfaceHole(acad::AcDbObjectId::fromOldId(id), {{40, 40, 0}, {60, 40, 0}, {60, 60, 0}, {40, 60, 0}}));
  TDgm dgm(document);
  double z = 0;
  EXPECT_EQ(dgm.HorizonHeightGet(id, 50, 50, z), 2);
  EXPECT_EQ(z, -100000);
  std::int64_t h1 = 9, h2 = 9, h3 = 9;
  EXPECT_EQ(dgm.TriangleGetByPoint(id, AcGePoint3d(50, 50, 0), h1, h2, h3), -2);
  EXPECT_EQ(h1, 9);
  EXPECT_EQ(dgm.HorizonHeightGet(id, 10, 20, z), 0);
  EXPECT_NEAR(z, 5 - 4 * 10.0 / 50, 1e-9);

  // An id that names nothing.
  const std::int64_t none = 123456;
  EXPECT_EQ(dgm.HorizonHeightGet(none, 1, 1, z), -2);
  EXPECT_EQ(dgm.HorizonNameGet(none), qorString(L"Horizont (123456)"));
  double v[6];
  EXPECT_FALSE(dgm.HorizonBoxGet(none, v[0], v[1], v[2], v[3], v[4], v[5]));
  EXPECT_FALSE(dgm.TrianglePoints(none, 1, h1, h2, h3));
  EXPECT_TRUE(dgm.TrianglesAroundVertex(none, {}, AcGePoint3d(0, 0, 0)).IsEmpty());
  EXPECT_EQ(dgm.ModelNameGet(3), qorString(L"TIN-DOZA"));
  EXPECT_EQ(dgm.ModelHorizonCount(3), 0);
  EXPECT_EQ(dgm.SinkCalculationCreate(none), nullptr);

  // Kind 1 has no horizon without faces: only kind 2 is listed.
  TItemList* kinds = _ListCreate(8);
  EXPECT_TRUE(dgm.ModelsGet(kinds));
  EXPECT_EQ(keysIn(kinds), (std::vector<std::int64_t>{2}));
  _ListFree(&kinds);
  TItemList* ids = _ListCreate(8);
  EXPECT_EQ(dgm.ModelHorizonsGet(2, ids), 1);
  EXPECT_EQ(keysIn(ids), (std::vector<std::int64_t>{id}));
  _ListFree(&ids);
}

TEST_F(DgmTest, HorizonScanOverModelSpaceAndExternalReferences) {
  using acad::AcDbBlockTableRecord;
  const qortest::Corners triangle{AcGePoint3d(0, 0, 1), AcGePoint3d(10, 0, 1), AcGePoint3d(0, 10, 1)};
  drawFaces({triangle, triangle});
  const acad::AcDbObjectId second = addLayer(L"DGM2", false);
  drawFaces({triangle}, second);
  // Faces in an ordinary block and in three external references.
  auto faceOn = [&](acad::AcDbObjectId layer) {
    auto* face = new acad::AcDbFace(triangle[0], triangle[1], triangle[2]);
    face->setLayer(layer);
    return face;
  };
  const acad::AcDbObjectId blockLayer = addLayer(L"BLOCK", false);
  qortest::appendToBlock(db, L"Plain", faceOn(blockLayer));
  // The references are one drawing with a face on its layer "DGM", attached
  // three times.
  qortest::TempFolder folder;
  const std::string file = folder.file("ref.dwg");
  const std::wstring path(file.begin(), file.end());
  {
    acad::AcDbDatabase drawing(true, true);
    acad::AcDbLayerTable* table = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(table, drawing.layerTableId(), acad::kForWrite), acad::eOk);
    auto* layer = new acad::AcDbLayerTableRecord;
    layer->setName(L"DGM");
    acad::AcDbObjectId layerId;
    ASSERT_EQ(table->add(layerId, layer), acad::eOk);
    layer->close();
    table->close();
    qortest::appendToBlock(&drawing, L"*Model_Space", faceOn(layerId));
    ASSERT_EQ(drawing.saveAs(path.c_str(), false), acad::eOk);
  }
  const struct {
    const wchar_t* block;
    const wchar_t* layer;
    AcDbBlockTableRecord::XrefStatus status;
  } references[] = {{L"Resolved", L"Resolved|DGM", AcDbBlockTableRecord::kXrfResolved},
                    {L"Unresolved", L"Unresolved|DGM", AcDbBlockTableRecord::kXrfUnresolved},
                    {L"Unloaded", L"Unloaded|DGM", AcDbBlockTableRecord::kXrfUnloaded}};
  std::map<std::wstring, acad::AcDbObjectId> layers;
  for (const auto& reference : references) {
    acad::AcDbObjectId blockId;
    ASSERT_EQ(acad::acdbAttachXref(db, path.c_str(), reference.block, blockId), acad::eOk);
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(record, blockId, acad::kForWrite), acad::eOk);
    record->setXrefStatus(reference.status);
    record->close();
    acad::AcDbLayerTable* table = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(table, db->layerTableId(), acad::kForRead), acad::eOk);
    table->getAt(reference.layer, layers[reference.layer]);
    table->close();
    ASSERT_FALSE(layers[reference.layer].isNull()) << "the attach brings the reference's layer";
  }
  for (const wchar_t* block : {L"Plain", L"Resolved", L"Unresolved", L"Unloaded", L"Resolved"})
    qortest::appendToBlock(db, L"*Model_Space", new acad::AcDbBlockReference({}, qortest::blockNamed(db, block)));

  TDgm dgm(document);
  _NoticeListClear(document);
  dgm.LoadHorizons();
  EXPECT_NE(_NoticeListGet(document).GetWideText().find(L"DGM-Daten werden ermittelt .."), std::wstring::npos);
  std::vector<std::wstring> found;
  for (const CADHorData& h : dgm.GetOwnHorizons())
    found.push_back(h.name.GetWideText() + L"@" + h.blockName.GetWideText());
  EXPECT_EQ(found, (std::vector<std::wstring>{L"DGM@*Model_Space", L"DGM2@*Model_Space", L"Resolved|DGM@Resolved",
                                              L"Resolved|DGM@Resolved"}))
      << "a reference inserted twice is scanned twice";
  ASSERT_EQ(dgm.GetOwnHorizons().GetCount(), 4);
  EXPECT_EQ(dgm.GetOwnHorizons()[2].id, layers[L"Resolved|DGM"].asOldId());
  double z = 0;
  EXPECT_EQ(dgm.HorizonHeightGet(layers[L"Resolved|DGM"].asOldId(), 2, 2, z), 0);
  EXPECT_NEAR(z, 1, 1e-12);

  // Ids into a list of larger items: each item the id and zeros beyond it.
  TItemList* wide = _ListCreate(16);
  ASSERT_EQ(dgm.ModelHorizonsGet(1, wide), 4);
  ASSERT_TRUE(dgm.ModelsGet(wide));
  for (int i = 0; i < _ListGetCount(wide); ++i) {
    std::int64_t item[2] = {0, 7};
    _ListGetItem(wide, i, item);
    EXPECT_EQ(item[0], i < 4 ? dgm.GetOwnHorizons()[i].id : 1) << i;
    EXPECT_EQ(item[1], 0) << i;
  }
  _ListFree(&wide);

  // A horizon drawn after the first query is seen after a reset.
  const acad::AcDbObjectId later = addLayer(L"SPAETER", false);
  drawFaces({triangle}, later);
  EXPECT_FALSE(dgm.IsOwnHorizon(later.asOldId()));
  EXPECT_EQ(dgm.Init(), 0);
  EXPECT_TRUE(dgm.IsOwnHorizon(later.asOldId()));
  EXPECT_EQ(dgm.ModelHorizonCount(1), 5);
}

// Copies of an own horizon carry meshes of their own.
TEST_F(DgmTest, HorizonCopiesOwnTheirMeshes) {
  drawFaces({{AcGePoint3d(0, 0, 1), AcGePoint3d(10, 0, 1), AcGePoint3d(0, 10, 1)}});
  CADHorData a;
  a.name = L"DGM";
  a.blockName = L"*Model_Space";
  a.id = horizon.asOldId();
  a.mesh = new TMesh(document, a.name, a.blockName);
  a.mesh->init();
  CADHorData b(a), c;
  c = a;
  EXPECT_NE(b.mesh, a.mesh);
  EXPECT_NE(c.mesh, a.mesh);
  EXPECT_EQ(c.mesh->getTriangles().GetCount(), 1);
  EXPECT_EQ(b.name, a.name);
  CADHorData empty, target(a);
  target = empty;
  EXPECT_EQ(target.mesh, nullptr);
}

}  // namespace
