// Triangle meshes read from the 3D faces of a drawing and built in memory:
// shared vertices, hidden edges, layer names, keys, removal, look-ups, copies
// and bad input.
#include "terrain/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <stdexcept>

#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "terrain/MeshFixture.h"

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint3d;
using qortest::Corners;

// An empty class that only gives these tests a suite name of their own. The work is in the base:
// each test starts with a fresh layer DGM, drawFaces puts faces on it, and readHorizon builds a
// mesh from them.
class Meshes : public qortest::MeshTest {};

// Six corners lie at four places in plan, so two triangles must come out with four vertices.
// Corners join by plan position alone; a difference in height does not keep them apart.
TEST_F(Meshes, FacesShareVertices) {
  // The second face's corner (10, 0) lies 1e-7 beside the first's, 3 m higher.
  const std::vector<AcDbObjectId> ids = drawFaces({{AcGePoint3d(0, 0, 1), AcGePoint3d(10, 0, 2), AcGePoint3d(0, 10, 3)},
                                                   {AcGePoint3d(10.0000001, 0, 5), AcGePoint3d(10, 10, 4),
                                                    AcGePoint3d(0, 10, 3)}});
  TMesh mesh = readHorizon();
  EXPECT_TRUE(mesh.isInitialized());
  ASSERT_EQ(mesh.getTriangles().GetCount(), 2);
  EXPECT_EQ(mesh.getVertices().GetCount(), 4);
  // The height 0 given here plays no part in the look-up: the vertex found stands at height 2.
  const TVertex* shared = mesh.findVertex(AcGePoint3d(10, 0, 0));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->z(), 2) << "the height read first";
  EXPECT_EQ(shared->getTriangleCount(), 2);
  EXPECT_EQ(mesh.findTriangleByKey(ids[1].asOldId()), mesh.getTriangles()[1]);
  AcGePoint3d low, high;
  ASSERT_TRUE(mesh.getExtents(low, high));
  EXPECT_EQ(low, AcGePoint3d(0, 0, 1));
  // The box covers the corners as they were read, not the joined vertices. Height 5 belongs to the
  // second face's first corner, which was merged into the vertex at height 2; the highest vertex
  // in the mesh is only at 4.
  EXPECT_EQ(high, AcGePoint3d(10.0000001, 10, 5));
  AcGePoint3d p1, p2, p3;
  // Asked by key, the second triangle gives its shared vertex (10, 0, 2), not the corner
  // (10.0000001, 0, 5) it was drawn with.
  ASSERT_TRUE(mesh.getTriangleCorners(ids[1].asOldId(), p1, p2, p3));
  EXPECT_EQ(p1, AcGePoint3d(10, 0, 2));
  EXPECT_FALSE(mesh.getTriangleCorners(std::int64_t{12345}, p1, p2, p3));
  // Reading has closed every drawing object it opened.
  EXPECT_EQ(openCount(), 0);
}

// Corners join within the tolerance wherever they lie: a sweep of positions
// finer than the tolerance, whose second faces have their shared corners
// 9e-7 beside the first faces' in x and in y, one way and the other.
TEST_F(Meshes, CornersJoinWithinTheToleranceAnywhere) {
  constexpr int kPairs = 200;
  constexpr double kShift = 9e-7;
  // Neighbouring pairs start 2.3e-6 apart in x and in y, far enough not to join each other, while
  // the shifted corners must. A shift of 9e-7 on both axes is about 1.27e-6 along the diagonal and
  // still counts as the same place. Changing either number can merge pairs or split corners and
  // upset the counts below.
  auto start = [](int k) { return 10 + k * 2.3e-6; };
  std::vector<Corners> faces;
  for (int k = 0; k < kPairs; ++k) {
    const double s = start(k);
    // The first face of a pair has its tip to the right, the second to the left. They share the
    // two corners on the line x = s, and the tips stay separate vertices.
    faces.push_back({AcGePoint3d(s, s, 1), AcGePoint3d(s, s + 1, 1), AcGePoint3d(s + 0.5, s + 0.5, 1)});
    faces.push_back({AcGePoint3d(s + kShift, s + kShift, 2), AcGePoint3d(s - kShift, s + 1 - kShift, 2),
                     AcGePoint3d(s - 0.5, s + 0.5, 2)});
  }
  drawFaces(faces);
  TMesh mesh = readHorizon();
  ASSERT_EQ(mesh.getTriangles().GetCount(), 2 * kPairs);
  // Each pair has six corners, of which two are shared: four vertices a pair, 800 for the 200
  // pairs.
  EXPECT_EQ(mesh.getVertices().GetCount(), 4 * kPairs);
  for (int k = 0; k < kPairs; ++k) {
    const double s = start(k);
    for (const AcGePoint3d& corner : {AcGePoint3d(s, s, 0), AcGePoint3d(s, s + 1, 0)}) {
      const TVertex* shared = mesh.findVertex(corner);
      ASSERT_NE(shared, nullptr) << k;
      EXPECT_EQ(shared->getTriangleCount(), 2) << k;
      // Compared exactly, since start(k) computes the same double again: the vertex keeps the
      // coordinates of the first face and is not moved towards the second one's corner.
      EXPECT_EQ(shared->x(), s) << k;
    }
  }
}

TEST_F(Meshes, HiddenEdgesAndLayerNames) {
  acad::AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(model, modelSpaceId(), acad::kForWrite), acad::eOk);
  // Once appended, the face belongs to the drawing, so it is closed here and not deleted. The
  // block record stays open across the three calls and is closed once after them.
  auto append = [&](acad::AcDbFace* face) {
    face->setLayer(horizon);
    AcDbObjectId id;
    EXPECT_EQ(model->appendAcDbEntity(id, face), acad::eOk);
    face->close();
  };
  // A quadrilateral with its second edge hidden: corner 1 is skipped.
  append(new acad::AcDbFace({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, true, false, true, true));
  // Drawn as a triangle with the last edge hidden: the first three corners.
  append(new acad::AcDbFace({20, 0, 0}, {30, 0, 0}, {20, 10, 0}, true, true, true, false));
  // Two visible edges only: no triangle.
  append(new acad::AcDbFace({40, 0, 0}, {50, 0, 0}, {40, 10, 0}, true, false, true, false));
  // The record has to be closed before the mesh is read, because an object held open for writing
  // cannot be opened by the reader.
  model->close();

  TMesh mesh = readHorizon();
  ASSERT_EQ(mesh.getTriangles().GetCount(), 2);
  const TTriangle* quad = mesh.getTriangles()[0];
  // With corner 1 left out, the triangle is (0, 0), (10, 10), (0, 10), so the quadrilateral's
  // third corner has moved up to index 1.
  EXPECT_EQ(quad->getCorner(1)->toPoint(), AcGePoint3d(10, 10, 0));
  EXPECT_EQ(mesh.getTriangles()[1]->getCorner(2)->toPoint(), AcGePoint3d(20, 10, 0));
  // A face that gives no triangle leaves no vertices behind either.
  EXPECT_FALSE(mesh.hasVertexAt({40, 0, 0}));

  // The layer name is compared case-sensitively.
  TMesh otherCase(document, L"dgm", L"*Model_Space");
  otherCase.init();
  // With no face on a layer of that exact name the mesh stays unread. This differs from the case
  // below, where a face is met but yields nothing.
  EXPECT_FALSE(otherCase.isInitialized());
  EXPECT_TRUE(otherCase.getTriangles().IsEmpty());

  // Faces that give no triangle still mark the mesh read.
  const AcDbObjectId hiddenLayer = addLayer(L"Verdeckt", false);
  const std::vector<AcDbObjectId> hidden =
      drawFaces({{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0)}}, hiddenLayer);
  acad::AcDbFace* face = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(face, hidden[0], acad::kForWrite), acad::eOk);
  // A face has four edges even when it is made from three corners, so all four are hidden to leave
  // none visible.
  for (std::uint16_t i = 0; i < 4; ++i) face->makeEdgeInvisibleAt(i);
  face->close();
  TMesh onlyHidden(document, L"Verdeckt", L"*Model_Space");
  onlyHidden.init();
  EXPECT_TRUE(onlyHidden.getTriangles().IsEmpty());
  EXPECT_TRUE(onlyHidden.isInitialized());
}

// Key 0 asks the mesh to choose a key; other numbers are taken as given. Several keys may lead to
// one triangle, but one key cannot lead to two.
TEST_F(Meshes, KeysAndDuplicateCorners) {
  TMesh mesh(document);
  mesh.setInitialized();
  TTriangle* first = mesh.addTriangle(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getKey(), 1) << "the key map's size plus one";
  // The automatic key above was 1, so 1 is taken now, although these corners lie elsewhere and
  // would make a new triangle.
  EXPECT_EQ(mesh.addTriangle(1, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}), nullptr) << "a key already in the map";
  EXPECT_EQ(mesh.getTriangles().GetCount(), 1);
  // The same corners under a new key: a second key of the same triangle.
  EXPECT_EQ(mesh.addTriangle(7, {0, 0, 9}, {1, 0, 0}, {0, 1, 0}), first);
  // The height 9 of the first corner does not make a second triangle, since the corners are
  // matched to the existing vertices by their place in plan.
  EXPECT_EQ(mesh.getTriangles().GetCount(), 1);
  EXPECT_EQ(mesh.findTriangleByKey(7), first);
  EXPECT_EQ(mesh.getKeyCount(), 2);
  // Corners without coordinates are refused.
  const double nan = std::nan("");
  EXPECT_EQ(mesh.addTriangle(8, {nan, 0, 0}, {1, 0, 0}, {0, 1, 0}), nullptr);
  EXPECT_EQ(mesh.findOrCreateVertex(0, nan, 0), nullptr);
  // Only the first triangle's vertices exist. The call refused for its key left none at (5, 5),
  // (6, 5) or (5, 6), and the corner without coordinates left none either.
  EXPECT_EQ(mesh.getVertices().GetCount(), 3);
}

TEST_F(Meshes, RemovalRenumbersKeys) {
  TMesh mesh(document, L"DGM", L"*Model_Space");
  mesh.setInitialized();
  TTriangle* a = mesh.addTriangle(10, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  mesh.addTriangle(20, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  TTriangle* c = mesh.addTriangle(30, {1, 0, 0}, {2, 0, 0}, {1, 1, 0});
  // The corners of c once more, so key 31 becomes a second name for c. Both names have to survive
  // the removal of a triangle listed before it.
  mesh.addTriangle(31, {1, 0, 0}, {2, 0, 0}, {1, 1, 0});
  ASSERT_EQ(mesh.getVertices().GetCount(), 5);
  // Taking out a changes the places of the triangles in the list. The keys 20, 30 and 31 must
  // still lead to the same objects afterwards, and the pointer a must not be used again.
  mesh.removeTriangle(a);
  EXPECT_EQ(mesh.getTriangles().GetCount(), 2);
  EXPECT_EQ(mesh.findTriangleByKey(10), nullptr);
  EXPECT_EQ(mesh.findTriangleByKey(30), c) << "later keys follow their triangles";
  EXPECT_EQ(mesh.findTriangleByKey(31), c);
  EXPECT_FALSE(mesh.hasVertexAt({0, 0, 0})) << "the vertex only it used went with it";
  EXPECT_EQ(mesh.getVertices().GetCount(), 4);

  // Removing a vertex takes its triangles along. Only c uses (2, 0), so c goes with both its keys,
  // and b remains with its three corners.
  mesh.removeVertex(mesh.findVertex(AcGePoint3d(2, 0, 0)));
  EXPECT_EQ(mesh.findTriangleByKey(30), nullptr);
  EXPECT_EQ(mesh.getTriangles().GetCount(), 1);
  EXPECT_EQ(mesh.getVertices().GetCount(), 3);
  TTriangle* b = mesh.findTriangleByKey(20);
  ASSERT_NE(b, nullptr);

  EXPECT_FALSE(mesh.removeUnusedVertex(b->getCorner(0))) << "still used";
  // A vertex made directly, without any triangle. It stays until it is removed explicitly, and
  // removeUnusedVertex accepts it because nothing uses it.
  TVertex* loose = mesh.findOrCreateVertex(7, 7, 7);
  EXPECT_TRUE(mesh.removeUnusedVertex(loose));
  EXPECT_FALSE(mesh.hasVertexAt({7, 7, 0}));

  // A copy, because the move changes the mesh's own vertex. moveVertex looks for the vertex at the
  // place given, so a TVertex outside the mesh will do, and the copy still names the old place (1,
  // 1) for the second call below.
  const TVertex corner(*b->getCorner(1));
  EXPECT_TRUE(mesh.moveVertex(&corner, TVertex(3, 3, 3)));
  EXPECT_TRUE(mesh.hasVertexAt({3, 3, 0}));
  EXPECT_FALSE(mesh.hasVertexAt({1, 1, 0}));
  TTriangle* found = nullptr;
  // The point lies inside the moved triangle (1, 0), (3, 3), (0, 1) but outside the old one, whose
  // x ended at 1. A stale outline or search index would therefore miss it.
  EXPECT_TRUE(mesh.findTriangleAt(AcGePoint3d(1.5, 1.4, 0), found)) << "the outline and index follow";
  EXPECT_EQ(found, b);
  EXPECT_FALSE(mesh.moveVertex(&corner, TVertex(4, 4, 4))) << "nothing at the old place any more";
}

// Fresh mark numbers lie above every mark the mesh carries, also when the
// numbers run out and start again: the old marks are then cleared.
TEST_F(Meshes, FreshMarksLieAboveEveryMarkLeft) {
  TMesh mesh(document);
  mesh.setInitialized();
  TTriangle* t = mesh.addTriangle(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ASSERT_NE(t, nullptr);
  // takeMarks hands out a run of consecutive numbers and returns the first. After a run of two,
  // the next one starts at first + 2.
  const std::uint32_t first = mesh.takeMarks(2);
  EXPECT_EQ(mesh.takeMarks(1), first + 2);
  // This run starts at first + 3 and ends at UINT32_MAX - 2. Two numbers are left before the wrap,
  // so the request for eight below cannot be met without starting again.
  const std::uint32_t late = mesh.takeMarks(UINT32_MAX - first - 4);
  t->setMark(late);
  t->getCorner(0)->setMark(late);
  const std::uint32_t again = mesh.takeMarks(8);
  // The sum is 32-bit and unsigned. Had the run of eight crossed the end of the range, again + 7
  // would come out smaller than again.
  EXPECT_GT(again + 7, again) << "the numbers taken do not wrap";
  // The triangle and its corner carry a mark from before the restart. Unless it was cleared, it
  // could equal or exceed a fresh number, and they would look visited before a new search began.
  EXPECT_LT(t->getMark(), again);
  EXPECT_LT(t->getCorner(0)->getMark(), again);
}

// A fan of nine thin triangles around (0, 0): the box around a point near
// the centre finds all nine; the point lies in the ninth only.
TEST_F(Meshes, PointLookupsTestEveryCandidate) {
  TMesh mesh(document, L"DGM", L"*Model_Space");
  mesh.setInitialized();
  const double pi = std::acos(-1.0);
  for (int i = 0; i < 9; ++i) {
    const double a0 = 2 * pi * i / 9, a1 = 2 * pi * (i + 1) / 9;
    mesh.addTriangle(i + 1, {0, 0, 0}, {100 * std::cos(a0), 100 * std::sin(a0), 1},
                     {100 * std::cos(a1), 100 * std::sin(a1), 1});
  }
  // Each triangle spans 40 degrees, so 8.5 of them lead to 340 degrees, the middle of the ninth,
  // which runs from 320 to 360. At 0.005 from the centre the point is still close to all nine.
  const double a = 2 * pi * 8.5 / 9;
  const AcGePoint3d point(0.005 * std::cos(a), 0.005 * std::sin(a), 0);
  qorArray<TTriangle*> near;
  ASSERT_TRUE(mesh.collectTrianglesNear(point, near));
  ASSERT_EQ(near.GetCount(), 9);
  TTriangle* found = nullptr;
  ASSERT_TRUE(mesh.findTriangleAt(point, found));
  EXPECT_EQ(found->getKey(), 9);
  std::int64_t key = 0;
  EXPECT_TRUE(mesh.getTriangleKeyAt(point, key));
  EXPECT_EQ(key, 9);
  // On the centre vertex: its first triangle.
  ASSERT_TRUE(mesh.findTriangleAt(AcGePoint3d(1e-7, 0, 0), found));
  EXPECT_EQ(found->getKey(), 1);
  EXPECT_FALSE(mesh.findTriangleAt(AcGePoint3d(500, 0, 0), found));
  // A miss resets the result to null, so the triangle from the look-up before does not linger.
  EXPECT_EQ(found, nullptr);

  qorArray<std::int64_t> keys;
  // A stray entry that shows what each overload does with a list already in use. The one taking a
  // point empties it first; the one taking a vertex adds to it. Both give the keys of all
  // triangles near the point, not only of the one that holds it.
  keys.Add(-1);
  ASSERT_TRUE(mesh.getTriangleKeysAt(point, keys));
  EXPECT_EQ(keys.GetCount(), 9) << "emptied first";
  ASSERT_TRUE(mesh.getTriangleKeysAt(TVertex(point), keys));
  EXPECT_EQ(keys.GetCount(), 18) << "appended";
  EXPECT_EQ(keys[0], 1);
  EXPECT_EQ(keys[8], 9);
}

// Profiles along east-west and north-south lines: the segment finds every
// triangle it runs through, in list order.
TEST_F(Meshes, AxisParallelSegments) {
  TMesh mesh(document, L"DGM", L"*Model_Space");
  mesh.setInitialized();
  // Five cells of 10 by 10, each cut by the diagonal from its lower left to its upper right
  // corner. Odd keys lie below the diagonal, even keys above, so keys rise in list order.
  for (int i = 0; i < 5; ++i) {
    mesh.addTriangle(2 * i + 1, {10.0 * i, 0, 0}, {10.0 * i + 10, 0, 0}, {10.0 * i + 10, 10, 0});
    mesh.addTriangle(2 * i + 2, {10.0 * i, 0, 0}, {10.0 * i + 10, 10, 0}, {10.0 * i, 10, 0});
  }
  const struct {
    AcGePoint3d p1, p2;
    int count;
  } cases[] = {
      {{1, 5, 0}, {49, 5, 0}, 10},   // east-west through every cell
      {{45, 1, 0}, {45, 1, 0}, 1},   // one point
      {{45, -5, 0}, {45, 1, 0}, 1},  // north-south, into the last cell's lower triangle
      {{1, 2, 0}, {3, 2.5, 0}, 2},   // a box across the first diagonal
  };
  for (const auto& c : cases) {
    qorArray<TTriangle*> triangles;
    ASSERT_TRUE(mesh.getTrianglesOnSegment(c.p1, c.p2, triangles));
    EXPECT_EQ(triangles.GetCount(), c.count) << c.p1.x << " " << c.p2.x;
    // Strictly rising keys prove both the list order and that no triangle is given twice.
    for (int i = 1; i < triangles.GetCount(); ++i) EXPECT_LT(triangles[i - 1]->getKey(), triangles[i]->getKey());
  }
  qorArray<std::int64_t> keys;
  keys.Add(0);
  ASSERT_TRUE(mesh.getTriangleKeysOnSegment({1, 5, 0}, {49, 5, 0}, keys));
  // The entry put in beforehand stays, and the ten triangles are added behind it.
  EXPECT_EQ(keys.GetCount(), 11);

  acad::AcGePoint2dArray square;
  for (const auto& p : {acad::AcGePoint2d(5, -1), acad::AcGePoint2d(15, -1), acad::AcGePoint2d(15, 11),
                        acad::AcGePoint2d(5, 11)})
    square.append(p);
  qorArray<TTriangle*> inside;
  ASSERT_TRUE(mesh.getTrianglesInPolygon(square, inside));
  // Keys 1 to 4 each have a corner at (10, 0) or (10, 10), which lie in the square. None of them
  // lies wholly inside, so reaching into the polygon is enough.
  EXPECT_EQ(inside.GetCount(), 4) << "the triangles at (10, 0) and (10, 10)";
  EXPECT_FALSE(mesh.getTrianglesInPolygon(acad::AcGePoint2dArray(), inside));
  EXPECT_EQ(inside.GetCount(), 4) << "left alone";
}

// The cells along a segment hold every triangle whose outline the segment
// meets, whatever its direction, in list order, each once.
TEST_F(Meshes, SegmentsFindEveryTriangleTheyCross) {
  TMesh mesh(document, L"DGM", L"*Model_Space");
  mesh.setInitialized();
  int key = 0;
  for (int row = 0; row < 30; ++row)
    for (int column = 0; column < 30; ++column) {
      const double x = 3.0 * column, y = 2.0 * row;
      mesh.addTriangle(++key, {x, y, 0}, {x + 3, y, 1}, {x + 3, y + 2, 2});
      mesh.addTriangle(++key, {x, y, 0}, {x + 3, y + 2, 2}, {x, y + 2, 1});
    }
  // The reference is a plain test of each triangle's outline against the line by GEOS, without the
  // mesh's search cells.
  const GEOSContextHandle_t handle = terrainGeosHandle();
  const struct {
    AcGePoint3d p1, p2;
  } cases[] = {
      {{0.5, 0.5, 0}, {89.5, 59.5, 0}},  // across the whole mesh
      {{89.5, 0.5, 0}, {0.5, 59.5, 0}},  // the other way
      {{10.2, 1, 0}, {11, 58, 0}},       // steep
      {{-20, 7, 0}, {120, 7.5, 0}},      // from beyond to beyond
      {{0, 4, 0}, {90, 4, 0}},           // along a row of edges
      {{6, -3, 0}, {6, 70, 0}},          // along a column of edges
      {{40.3, 30.1, 0}, {40.7, 30.2, 0}},  // inside one cell
  };
  for (const auto& c : cases) {
    std::vector<int> found;
    ASSERT_TRUE(mesh.getTriangleIndicesAlongSegment(c.p1, c.p2, found));
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, 2, 2);
    GEOSCoordSeq_setXY_r(handle, sequence, 0, c.p1.x, c.p1.y);
    GEOSCoordSeq_setXY_r(handle, sequence, 1, c.p2.x, c.p2.y);
    // The line string takes over the coordinate sequence, so only the line is destroyed after the
    // loop.
    GEOSGeometry* line = GEOSGeom_createLineString_r(handle, sequence);
    int crossed = 0;
    for (int i = 0; i < mesh.getTriangles().GetCount(); ++i) {
      if (!mesh.getTriangles()[i]->intersects(line)) continue;
      ++crossed;
      // The check goes one way: each triangle the line meets must be in the result, while the
      // result may hold others from the same cells. The binary search relies on the rising order
      // that is checked after the loop.
      EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << c.p1.x << " " << c.p1.y << ": " << i;
    }
    GEOSGeom_destroy_r(handle, line);
    // Without at least one triangle met, the loop above would have checked nothing.
    EXPECT_GT(crossed, 0);
    // Looks for a neighbour that is not larger than the one before it. Finding none means the
    // indices rise strictly, so none appears twice.
    EXPECT_TRUE(std::adjacent_find(found.begin(), found.end(), std::greater_equal<int>()) == found.end());
  }
}

TEST_F(Meshes, CopiesHaveOwnVerticesAndTheSameKeys) {
  drawFaces({{AcGePoint3d(0, 0, 1), AcGePoint3d(10, 0, 2), AcGePoint3d(0, 10, 3)},
             {AcGePoint3d(10, 0, 2), AcGePoint3d(10, 10, 4), AcGePoint3d(0, 10, 3)}});
  TMesh mesh = readHorizon();
  mesh.nextFreshKey();
  const TMesh copy(&mesh);
  ASSERT_EQ(copy.getTriangles().GetCount(), 2);
  // A copy owns vertices of its own; sharing pointers would tie the two meshes' lifetimes and
  // changes together.
  EXPECT_NE(copy.getVertices()[0], mesh.getVertices()[0]);
  for (const TTriangle* triangle : mesh.getTriangles())
    EXPECT_TRUE(*copy.findTriangleByKey(triangle->getKey()) == *triangle);
  EXPECT_EQ(copy.getLayerName(), qorString(L"DGM"));
  EXPECT_TRUE(copy.isInitialized());
  TMesh assigned(static_cast<acad::AcApDocument*>(nullptr));
  // Something for the assignment to replace: key 99 must be gone afterwards, and the document,
  // null until then, must be taken over from the source.
  assigned.addTriangle(99, {5, 5, 5}, {6, 5, 5}, {5, 6, 5});
  assigned = mesh;
  EXPECT_EQ(assigned.getTriangles().GetCount(), 2);
  EXPECT_EQ(assigned.findTriangleByKey(99), nullptr);
  EXPECT_EQ(assigned.getDocument(), document);
  // The cast selects the copying constructor; a bare nullptr would also fit the one taking a
  // document. A null source gives an empty mesh.
  const TMesh empty(static_cast<const TMesh*>(nullptr));
  EXPECT_TRUE(empty.getTriangles().IsEmpty());
}

// A mesh can take its names from an object id. A layer's id gives that layer with model space as
// the block; an entity's id gives the entity's layer and the block that holds it.
TEST_F(Meshes, NamesFromALayerOrAnEntity) {
  const TMesh byLayer(document, horizon);
  EXPECT_EQ(byLayer.getLayerName(), qorString(L"DGM"));
  EXPECT_EQ(byLayer.getBlockName(), qorString(L"*Model_Space"));

  // A face inside a block: its layer and the block's name.
  acad::AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(blocks, db->blockTableId(), acad::kForWrite), acad::eOk);
  auto* block = new acad::AcDbBlockTableRecord;
  block->setName(L"Gelaende");
  AcDbObjectId blockId;
  ASSERT_EQ(blocks->add(blockId, block), acad::eOk);
  blocks->close();
  auto* face = new acad::AcDbFace({0, 0, 0}, {10, 0, 1}, {0, 10, 2});
  face->setLayer(horizon);
  AcDbObjectId faceId;
  ASSERT_EQ(block->appendAcDbEntity(faceId, face), acad::eOk);
  face->close();
  // Both the face and its block must be closed before the mesh opens them to learn the names.
  block->close();
  clearPrinted();
  TMesh byEntity(document, faceId);
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(byEntity.getLayerName(), qorString(L"DGM"));
  EXPECT_EQ(byEntity.getBlockName(), qorString(L"Gelaende"));
  TTriangle* found = nullptr;
  EXPECT_TRUE(byEntity.findTriangleAt(AcGePoint3d(1, 1, 0), found));
  // The layer matches, but this mesh reads model space, and the only face lies in the block
  // definition.
  EXPECT_FALSE(readHorizon().isInitialized()) << "model space holds none";
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Meshes, BadInput) {
  const struct {
    TMesh mesh;
    const char* what;
  } cases[] = {
      {TMesh(static_cast<acad::AcApDocument*>(nullptr), L"DGM", L"*Model_Space"), "no document"},
      {TMesh(document, L"", L"*Model_Space"), "no layer"},
      {TMesh(document, L"DGM", L"NoSuchBlock"), "a block that does not open"},
  };
  drawFaces({{AcGePoint3d(0, 0, 1), AcGePoint3d(10, 0, 2), AcGePoint3d(0, 10, 3)}});
  for (const auto& c : cases) {
    TMesh& mesh = const_cast<TMesh&>(c.mesh);
    // A pointer that is not null, so that the reset to null on failure can be seen. It is compared
    // but not followed.
    TTriangle* found = reinterpret_cast<TTriangle*>(1);
    EXPECT_FALSE(mesh.findTriangleAt(AcGePoint3d(1, 1, 0), found)) << c.what;
    EXPECT_EQ(found, nullptr) << c.what;
    qorArray<TTriangle*> triangles;
    // One entry for the same purpose: the failed look-up must leave the list empty, not merely
    // untouched.
    triangles.Add(nullptr);
    EXPECT_FALSE(mesh.getTrianglesAt(AcGePoint3d(1, 1, 0), triangles)) << c.what;
    EXPECT_TRUE(triangles.IsEmpty()) << c.what;
    EXPECT_FALSE(mesh.isInitialized()) << c.what;
    AcGePoint3d low, high;
    mesh.getExtents(low, high);
    EXPECT_EQ(mesh.getVolumeBelow(10), 0) << c.what;
  }

  // A face with a corner without coordinates gives no triangle.
  drawFaces({{AcGePoint3d(std::nan(""), 0, 1), AcGePoint3d(40, 0, 2), AcGePoint3d(40, 10, 3)}});

  // A face that does not open is skipped with the reader's name.
  const std::vector<AcDbObjectId> ids = drawFaces({{AcGePoint3d(20, 0, 1), AcGePoint3d(30, 0, 2), AcGePoint3d(20, 10, 3)}});
  // Held open for writing while the mesh is read, which keeps the reader from opening this face.
  // It is released only afterwards.
  acad::AcDbFace* held = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(held, ids[0], acad::kForWrite), acad::eOk);
  clearPrinted();
  TMesh mesh = readHorizon();
  held->close();
  // The layer now holds three faces: the first one drawn, the one without coordinates and the held
  // one. Only the first gives a triangle.
  EXPECT_EQ(mesh.getTriangles().GetCount(), 1);
  EXPECT_NE(printed().find(L"TMesh::init"), std::wstring::npos) << printed();

  TMesh empty(document, L"Leer", L"*Model_Space");
  qorArray<TTriangle*> near;
  // An empty mesh answers this query with true and an empty list, whereas findTriangleAt returns
  // false when it has no triangle to give.
  EXPECT_TRUE(empty.collectTrianglesNear(AcGePoint3d(0, 0, 0), near)) << "an empty mesh";
  EXPECT_TRUE(near.IsEmpty());
  EXPECT_EQ(empty.getVolumeBelow(100), 0);
  TTriangle* found = nullptr;
  EXPECT_FALSE(empty.findTriangleAt(AcGePoint3d(std::nan(""), 0, 0), found));
  const TVertex origin(0, 0, 0);
  EXPECT_THROW(empty.getVertices().findAt(&origin), std::out_of_range);
}

// Corners a mesh cannot compute with: not finite, or so large that the
// products of areas and volumes overflow. Such a face is left out, counted and
// told; the extents, volumes and contours are those of the usable faces, and
// never NaN or infinite.
TEST_F(Meshes, FacesWithUnusableCornersAreRefused) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const Corners good = {AcGePoint3d(0, 0, 1), AcGePoint3d(10, 0, 2), AcGePoint3d(0, 10, 3)};
  const struct {
    const char* what;
    Corners bad;
    bool refused;
  } cases[] = {
      {"an infinite height", {AcGePoint3d(20, 0, inf), AcGePoint3d(30, 0, 2), AcGePoint3d(20, 10, 3)}, true},
      {"a height of minus infinity", {AcGePoint3d(20, 0, -inf), AcGePoint3d(30, 0, 2), AcGePoint3d(20, 10, 3)}, true},
      {"an infinite x", {AcGePoint3d(inf, 0, 1), AcGePoint3d(30, 0, 2), AcGePoint3d(20, 10, 3)}, true},
      {"a NaN height", {AcGePoint3d(20, 0, nan), AcGePoint3d(30, 0, 2), AcGePoint3d(20, 10, 3)}, true},
      {"corners at +-1e308", {AcGePoint3d(-1e308, -1e308, 0), AcGePoint3d(1e308, -1e308, 0), AcGePoint3d(0, 1e308, 5)},
       true},
      {"a height of 1e308", {AcGePoint3d(20, 0, 1e308), AcGePoint3d(30, 0, 2), AcGePoint3d(20, 10, 3)}, true},
      {"just beyond the largest coordinate",
       {AcGePoint3d(20, 0, 1), AcGePoint3d(1.0001e15, 0, 2), AcGePoint3d(20, 10, 3)}, true},
      {"at the largest coordinate", {AcGePoint3d(20, 0, 1), AcGePoint3d(1e15, 0, 2), AcGePoint3d(20, 1e15, -1e15)},
       false},
      {"survey coordinates", {AcGePoint3d(3.5e7, 5.8e6, 120), AcGePoint3d(3.5e7 + 10, 5.8e6, 121),
                              AcGePoint3d(3.5e7, 5.8e6 + 10, 122)}, false},
  };
  int layerNumber = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring layer = L"Horizont" + std::to_wstring(++layerNumber);
    // Each case has a layer of its own, so its counts and extents do not include faces of the
    // cases before.
    drawFaces({good, c.bad}, addLayer(layer.c_str(), false));
    clearPrinted();
    TMesh mesh(document, layer.c_str(), L"*Model_Space");
    mesh.init();
    EXPECT_EQ(mesh.getTriangles().GetCount(), c.refused ? 1 : 2);
    EXPECT_EQ(mesh.getRefusedFaceCount(), c.refused ? 1 : 0);
    const std::wstring told = L"TMesh::init: 1 faces with non-finite or too large corners skipped (" + layer + L")";
    EXPECT_EQ(printed().find(told) != std::wstring::npos, c.refused) << printed();
    AcGePoint3d low, high;
    ASSERT_TRUE(mesh.getExtents(low, high));
    for (double value : {low.x, low.y, low.z, high.x, high.y, high.z}) EXPECT_TRUE(std::isfinite(value));
    if (c.refused) {
      // The box of the good face alone: a refused face must not stretch it, not even by its usable
      // corners.
      EXPECT_EQ(low, AcGePoint3d(0, 0, 1));
      EXPECT_EQ(high, AcGePoint3d(10, 10, 3));
    }
    // Levels far below, under, through and above the good face's heights of 1 to 3, and one so
    // high that the products grow very large. The volume must stay finite and not turn negative.
    for (double level : {-1e300, -10.0, 2.0, 50.0, 1e20}) {
      const double volume = mesh.getVolumeBelow(level);
      EXPECT_TRUE(std::isfinite(volume)) << level << ": " << volume;
      EXPECT_GE(volume, 0) << level;
      qorArray<acad::AcGePoint2dArray> lines;
      EXPECT_TRUE(mesh.getContourLines(level, lines));
      for (const auto& line : lines)
        for (const auto& point : line) EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << level;
    }
  }
}

// Levels that are no number have no volume and no contour; meshes built in
// memory refuse the same corners, and no vertex moves to such a place.
TEST_F(Meshes, UnusableLevelsAndPositionsInMemory) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  TMesh mesh(document, L"DGM", L"*Model_Space");
  mesh.setInitialized();
  ASSERT_NE(mesh.addTriangle(1, {0, 0, 1}, {10, 0, 2}, {0, 10, 3}), nullptr);
  const struct {
    AcGePoint3d corner;
  } corners[] = {{{inf, 0, 0}}, {{0, -inf, 0}}, {{0, 0, inf}}, {{1e308, 1e308, 0}}, {{0, 0, -2e15}}};
  for (const auto& c : corners) {
    // The two other corners are usable, yet the whole triangle is refused and they leave no
    // vertices behind, as the count of three below shows.
    EXPECT_EQ(mesh.addTriangle(0, c.corner, {20, 0, 0}, {20, 10, 0}), nullptr);
    EXPECT_EQ(mesh.findOrCreateVertex(c.corner.x, c.corner.y, c.corner.z), nullptr);
  }
  // Ten calls were refused but only five are counted: the count covers triangles, not single
  // vertices.
  EXPECT_EQ(mesh.getRefusedFaceCount(), 5);
  EXPECT_EQ(mesh.getTriangles().GetCount(), 1);
  EXPECT_EQ(mesh.getVertices().GetCount(), 3);
  EXPECT_FALSE(mesh.moveVertex(mesh.findVertex(AcGePoint3d(10, 0, 0)), TVertex(10, 0, inf)));
  // The refused move has changed nothing; the vertex keeps its height of 2.
  EXPECT_EQ(mesh.findVertex(AcGePoint3d(10, 0, 0))->z(), 2);
  for (double level : {nan, inf, -inf}) {
    EXPECT_EQ(mesh.getVolumeBelow(level), 0) << level;
    qorArray<acad::AcGePoint2dArray> lines;
    EXPECT_TRUE(mesh.getContourLines(level, lines));
    EXPECT_TRUE(lines.IsEmpty()) << level;
  }
  // Level 10 lies above the highest corner at 3, so the volume is positive, and the zeros above
  // come from the levels and not from the mesh.
  EXPECT_GT(mesh.getVolumeBelow(10), 0);
}

}  // namespace
