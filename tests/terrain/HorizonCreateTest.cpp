// The horizon triangulation beside its peers: on random points in general
// position the faces drawn are those of GEOS's builder called directly, and
// CGAL's Delaunay triangles but for slivers along the hull; close sites, a concave area, degenerate and bad
// input; the faces' properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "elements/XData.h"
#include "platform/acad/Alert.h"
#include "terrain/CgalTerrain.h"
#include "terrain/Dgm.h"
#include "terrain/MeshFixture.h"
#include "terrain/TerrainGeos.h"

namespace {

using acad::AcGePoint2d;
using acad::AcGePoint3d;

using CornerKey = std::array<double, 9>;
// Sorts the corners by x, then y, so a triangle gets one key whatever its winding or first corner:
// (10,0,2), (0,10,3), (0,0,1) gives 0,0,1, 0,10,3, 10,0,2. Keys compare as exact doubles, so a
// match also needs identical heights.
CornerKey keyOf(AcGePoint3d a, AcGePoint3d b, AcGePoint3d c) {
  std::array<AcGePoint3d, 3> p{a, b, c};
  std::sort(p.begin(), p.end(),
            [](const AcGePoint3d& u, const AcGePoint3d& v) { return u.x < v.x || (u.x == v.x && u.y < v.y); });
  return {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x, p[2].y, p[2].z};
}

// Reads back what the code under test drew and builds the reference from the same points, both as
// sets of corner keys that a test can compare directly. A set holds a repeated face once, so
// duplicates do not show in its size.
class HorizonCreate : public qortest::MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    // The tests compare the whole list of alerts shown, so one left over from an earlier test
    // would fail them.
    acad::AlertBox::clear();
  }

  // The faces of model space on the horizon layer, as corner sets.
  std::set<CornerKey> drawnFaces() {
    // The layer is the fixture's current `horizon`, read at call time; a test that draws on
    // another layer sets that member first.
    std::set<CornerKey> faces;
    acad::AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForRead), acad::eOk);
    for (auto it = model->newIterator(); !it->done(); it->step()) {
      acad::AcDbEntity* entity = nullptr;
      if (acad::acdbOpenObject(entity, it->getEntityId(), acad::kForRead) != acad::eOk) continue;
      // The cast gives null for entities that are no faces. They fall through to the close below
      // like the faces do.
      if (const auto* face = acad::AcRxObject::cast<acad::AcDbFace>(entity); face && face->layerId() == horizon) {
        AcGePoint3d c[3];
        // A 3D face stores four corners; the first three are enough for a triangle.
        for (std::uint16_t k = 0; k < 3; ++k) face->getVertexAt(k, c[k]);
        faces.insert(keyOf(c[0], c[1], c[2]));
      }
      entity->close();
    }
    model->close();
    return faces;
  }

  // GEOS's builder on the points as a multipoint, tolerance 0.05.
  static std::set<CornerKey> geosFaces(const acad::AcGePoint3dArray& points) {
    const GEOSContextHandle_t h = terrainGeosHandle();
    std::vector<GEOSGeometry*> sites;
    for (const AcGePoint3d& p : points) sites.push_back(GEOSGeom_createPointFromXY_r(h, p.x, p.y));
    // Points made from x, y lose z: put it back through a 3D sequence.
    for (int i = 0; i < points.length(); ++i) {
      // The array holds the only pointer to the flat point, so it is destroyed before its slot is
      // overwritten.
      GEOSGeom_destroy_r(h, sites[i]);
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 1, 3);
      GEOSCoordSeq_setXYZ_r(h, s, 0, points[i].x, points[i].y, points[i].z);
      // The point takes over the sequence, which is therefore not destroyed here.
      sites[i] = GEOSGeom_createPoint_r(h, s);
    }
    // The collection takes over the points but not the array of pointers, so destroying `multi`
    // later frees them all.
    GEOSGeometry* multi = GEOSGeom_createCollection_r(h, GEOS_MULTIPOINT, sites.data(), points.length());
    GEOSGeometry* triangles = GEOSDelaunayTriangulation_r(h, multi, 0.05, 0);
    std::set<CornerKey> faces;
    for (int i = 0; i < GEOSGetNumGeometries_r(h, triangles); ++i) {
      // Ring and sequence belong to `triangles`: they are not freed on their own and must be read
      // before it is destroyed.
      const GEOSCoordSequence* s =
          GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, GEOSGetGeometryN_r(h, triangles, i)));
      AcGePoint3d c[3];
      // A triangle's ring has four coordinates, the last repeating the first, so three are read.
      for (unsigned k = 0; k < 3; ++k) GEOSCoordSeq_getXYZ_r(h, s, k, &c[k].x, &c[k].y, &c[k].z);
      faces.insert(keyOf(c[0], c[1], c[2]));
    }
    GEOSGeom_destroy_r(h, triangles);
    GEOSGeom_destroy_r(h, multi);
    return faces;
  }
};

// Feeds the same sites to the horizon, CGAL and GEOS. The checks against CGAL run both ways, since
// a missing face may be a hull sliver but an extra face is an error; against GEOS the sets must be
// equal.
TEST_F(HorizonCreate, DrawsTheDelaunayTrianglesOfCgalAndGeos) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  acad::AcGePoint3dArray points;
  qortest::CgalDelaunay triangulation;
  for (int i = 0; i < 3000; ++i) {
    const double x = coordinate(random), y = coordinate(random);
    points.append(AcGePoint3d(x, y, qortest::terrainHeight(x, y)));
    // CGAL gets the very z stored in the array, because the keys compare heights exactly.
    triangulation.insert(qortest::CgalPoint(x, y, points.last().z));
  }
  ASSERT_TRUE(TDgm::HorizonCreate(document, horizon, true, points, {}, false));
  // CGAL's faces, and those of them with an edge on the convex hull.
  std::set<CornerKey> cgal, onHull;
  for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f) {
    const CornerKey key = keyOf(qortest::toPoint(f->vertex(0)->point()), qortest::toPoint(f->vertex(1)->point()),
                                qortest::toPoint(f->vertex(2)->point()));
    cgal.insert(key);
    // A face whose neighbour is infinite has that edge on the convex hull.
    for (int k = 0; k < 3; ++k)
      if (triangulation.is_infinite(f->neighbor(k))) onHull.insert(key);
  }
  const std::set<CornerKey> drawn = drawnFaces();
  // GEOS's builder works inside a finite frame and drops a few slivers along
  // the convex hull whose circumcircles reach it; every other face is CGAL's.
  int slivers = 0;
  for (const CornerKey& key : cgal) {
    if (drawn.count(key)) continue;
    EXPECT_TRUE(onHull.count(key)) << "an inner Delaunay face missing at " << key[0] << " " << key[1];
    ++slivers;
  }
  for (const CornerKey& key : drawn) EXPECT_TRUE(cgal.count(key)) << "a face CGAL does not have at " << key[0];
  EXPECT_LE(slivers, 10);
  // Each CGAL face is either drawn or counted as a sliver, so the two numbers add up to the finite
  // faces.
  EXPECT_EQ(drawn.size() + slivers, triangulation.number_of_faces());
  EXPECT_EQ(drawn, geosFaces(points));
  // Checked before the refused call below, which prints its reason.
  EXPECT_TRUE(printed().empty()) << printed();

  // The layer has faces now: a second horizon is refused.
  EXPECT_FALSE(TDgm::HorizonCreate(document, horizon, true, points, {}, false));
  EXPECT_NE(printed().find(L"TDgm::HorizonCreate: the selected layer has faces, not allowed"), std::wstring::npos);
  EXPECT_EQ(drawnFaces().size(), drawn.size());
}

TEST_F(HorizonCreate, ClosePointsAreOneSiteAndZeroHeightsCanBeLeftOut) {
  // The last point lies about 0.036 from (10, 10), within the 0.05 tolerance, so four sites remain
  // and give two triangles. Which height survives and which diagonal is drawn are left to the
  // comparison with GEOS.
  const acad::AcGePoint3dArray points = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}, {10.03, 10.02, 9}};
  ASSERT_TRUE(TDgm::HorizonCreate(document, horizon, true, points, {}, false));
  const std::set<CornerKey> drawn = drawnFaces();
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn, geosFaces(points));

  // The first layer already has faces and would be refused, so the second part draws on a layer of
  // its own.
  const acad::AcDbObjectId other = addLayer(L"NULL", false);
  const acad::AcGePoint3dArray withZero = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 0}};
  // With the last argument true the point of height 0 is left out, and the other three give a
  // single triangle.
  ASSERT_TRUE(TDgm::HorizonCreate(document, other, true, withZero, {}, true));
  horizon = other;
  EXPECT_EQ(drawnFaces(), (std::set<CornerKey>{keyOf({0, 0, 1}, {10, 0, 2}, {0, 10, 3})}));
}

TEST_F(HorizonCreate, ConcaveAreaDropsTrianglesAcrossItsNotch) {
  // A U with a narrow notch from the top down to y = 2, and points on both
  // sides of it that Delaunay joins across.
  const acad::AcGePoint2dArray area = {{0, 0}, {10, 0}, {10, 10}, {5.2, 10}, {5.2, 2}, {4.8, 2}, {4.8, 10}, {0, 10}};
  // The eight corners of the outline are sites as well, so triangle edges can run along it or end
  // on it.
  acad::AcGePoint3dArray points;
  for (const AcGePoint2d& p : area) points.append(AcGePoint3d(p.x, p.y, 5));
  for (const auto& [x, y] : {std::pair{4.0, 6.0}, {6.0, 6.0}, {2.0, 2.0}, {8.0, 2.0}, {2.0, 8.0}, {8.0, 8.0}})
    points.append(AcGePoint3d(x, y, 5));
  const std::set<CornerKey> all = geosFaces(points);
  ASSERT_TRUE(TDgm::HorizonCreate(document, horizon, true, points, area, false));
  const std::set<CornerKey> drawn = drawnFaces();

  // GEOS as the judge: an edge whose inside crosses the outline in a point.
  const GEOSContextHandle_t h = terrainGeosHandle();
  // One coordinate more than the area has corners: the index wraps round to the first corner and
  // closes the outline.
  GEOSCoordSequence* ring = GEOSCoordSeq_create_r(h, area.length() + 1, 2);
  for (int i = 0; i <= area.length(); ++i)
    GEOSCoordSeq_setXY_r(h, ring, i, area[i % area.length()].x, area[i % area.length()].y);
  GEOSGeometry* outline = GEOSGeom_createLineString_r(h, ring);
  int dropped = 0;
  for (const CornerKey& key : all) {
    const AcGePoint3d c[3] = {{key[0], key[1], key[2]}, {key[3], key[4], key[5]}, {key[6], key[7], key[8]}};
    bool crosses = false;
    for (int k = 0; k < 3; ++k) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, 2, 2);
      GEOSCoordSeq_setXY_r(h, s, 0, c[k].x, c[k].y);
      GEOSCoordSeq_setXY_r(h, s, 1, c[(k + 1) % 3].x, c[(k + 1) % 3].y);
      GEOSGeometry* edge = GEOSGeom_createLineString_r(h, s);
      // Two lines cross only where their insides meet in points. The edge (4,6) to (6,6) does so
      // at x = 4.8 and 5.2; an edge along the outline, or one such as (4.8,10) to (5.2,10) that
      // meets it only at its ends, does not. The comparison with 1 matters because GEOS answers 2
      // on an error.
      crosses = crosses || GEOSCrosses_r(h, edge, outline) == 1;
      GEOSGeom_destroy_r(h, edge);
    }
    dropped += crosses;
    EXPECT_EQ(drawn.count(key), crosses ? 0u : 1u)
        << key[0] << "," << key[1] << " " << key[3] << "," << key[4] << " " << key[6] << "," << key[7];
  }
  GEOSGeom_destroy_r(h, outline);
  // Without a dropped triangle the loop would pass even if the area had no effect.
  EXPECT_GT(dropped, 0);
  // The loop looks only at triangles GEOS has; the sum shows that nothing else was drawn.
  EXPECT_EQ(drawn.size() + dropped, all.size());
}

// Three sites on the line y = x span no triangle. That counts as success with an empty result, not
// as a failure with a message.
TEST_F(HorizonCreate, CollinearPointsDrawNothingAndAnswerTrue) {
  EXPECT_TRUE(TDgm::HorizonCreate(document, horizon, true, {{0, 0, 1}, {5, 5, 1}, {10, 10, 1}}, {}, false));
  EXPECT_TRUE(drawnFaces().empty());
  EXPECT_TRUE(printed().empty()) << printed();
}

TEST_F(HorizonCreate, BadLayerAndTooFewPoints) {
  // Three good points, so the refusal can come only from the null layer id.
  const acad::AcGePoint3dArray points = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}};
  EXPECT_FALSE(TDgm::HorizonCreate(document, acad::AcDbObjectId(), true, points, {}, false));
  EXPECT_NE(printed().find(L"TDgm::HorizonCreate: no valid layer"), std::wstring::npos);

  EXPECT_FALSE(_DgmHorizonCreate(document, horizon, {{0, 0, 1}, {10, 0, 2}}));
  EXPECT_EQ(acad::AlertBox::shown(),
            (std::vector<std::wstring>{L"qor: Zu wenig Punkte (2).\r\nEinlesen wird abgebrochen!"}));
  // Both refused calls left the layer without faces, which is why the next import can still use
  // it.
  EXPECT_TRUE(drawnFaces().empty());

  // Zero heights are left out, but the alert counts every point handed in.
  acad::AlertBox::clear();
  EXPECT_TRUE(_DgmHorizonCreate(document, horizon, {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 0}}));
  EXPECT_EQ(acad::AlertBox::shown(), (std::vector<std::wstring>{L"qor: Horizont aus 4 Punkten erzeugt."}));
  // One face, not the two that four corners of a square would give, shows that the zero height was
  // left out.
  EXPECT_EQ(drawnFaces().size(), 1u);
}

TEST_F(HorizonCreate, FacesTakeTheirLookFromTheLayerAndLieLow) {
  ASSERT_TRUE(TDgm::HorizonCreate(document, horizon, true, {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, {}, false));
  acad::AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForRead), acad::eOk);
  int faces = 0;
  for (auto it = model->newIterator(); !it->done(); it->step()) {
    acad::AcDbEntity* entity = nullptr;
    ASSERT_EQ(acad::acdbOpenObject(entity, it->getEntityId(), acad::kForRead), acad::eOk);
    // Faces are not filtered by layer here, so one drawn on a wrong layer fails the check instead
    // of being passed over.
    if (const auto* face = acad::AcRxObject::cast<acad::AcDbFace>(entity)) {
      ++faces;
      EXPECT_EQ(face->layerId(), horizon);
      // Colour index 256 means ByLayer.
      EXPECT_EQ(face->colorIndex(), 256);
      EXPECT_EQ(face->lineWeight(), acad::kLnWtByLayer);
      EXPECT_EQ(face->linetype(), L"ByLayer");
      EXPECT_EQ(GetXDataOrderEnt(face), -50);
      // A 3D face has four edge flags even when it is a triangle, and all of them must be visible.
      for (std::uint16_t k = 0; k < 4; ++k) {
        bool visible = false;
        face->isEdgeVisibleAt(k, visible);
        EXPECT_TRUE(visible);
      }
    }
    entity->close();
  }
  model->close();
  // The count keeps the checks in the loop from passing merely because no face was found.
  EXPECT_EQ(faces, 1);
}

}  // namespace
