// Mesh vertices and the plan-sorted vertex list: the tolerant plan order, the
// positions the search answers, duplicates, heights, and the polygon drawn
// through a vertex list.
#include "terrain/Vertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/DocData.h"
#include "elements/ObjectParams.h"
#include "platform/acad/DbVertexPolylines.h"
#include "terrain/MeshFixture.h"
#include "terrain/Triangle.h"

namespace {

using acad::AcGePoint3d;

TEST(Vertex, PlanOrderAndEquality) {
  const double nan = std::nan("");
  // The plan comparison looks at x first and at y only when x agrees within 1e-6, and it ignores
  // the height. Equality also needs the heights to agree, so heights 5 and 9 give 0 in plan but no
  // equality.
  const struct {
    TVertex key, element;
    int plan;     // TVertexArray2d's comparison
    bool equal;   // operator==
  } cases[] = {
      {{1, 2, 5}, {1.0000005, 2, 9}, 0, false},  // plan-equal, heights apart
      {{1, 2, 5}, {1.0000005, 2.0000009, 5.0000009}, 0, true},
      {{1, 2, 5}, {1.000002, 0, 5}, -1, false},  // x decides beyond 1e-6
      {{1, 2, 5}, {1.0000005, 2.000002, 5}, -1, false},
      {{1, 3, 5}, {1.0000005, 2, 5}, 1, false},
      {{nan, 2, 5}, {nan, 2, 5}, 1, false},  // NaN equals nothing
      {{1, 2, 5}, {1, nan, 5}, -1, false},
  };
  // The list stays empty, as only its comparison is wanted here.
  TVertexArray2d list;
  for (const auto& c : cases) {
    EXPECT_EQ(list.compare(&c.key, &c.element), c.plan) << c.key.x() << " " << c.element.x();
    EXPECT_EQ(c.key == c.element, c.equal);
    EXPECT_EQ(c.key != c.element, !c.equal);
  }
  const TVertex unset;
  EXPECT_FALSE(unset.isSet());
  EXPECT_TRUE(TVertex(0, 0, 0).isSet());
  // Comparing an object with itself gives 0 by identity, unlike two separate vertices whose
  // coordinates are NaN, which give 1 in the table.
  EXPECT_EQ(list.compare(&unset, &unset), 0) << "the same object";
}

TEST(Vertex, SetWithinToleranceKeepsTheOutline) {
  TVertex a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
  TTriangle triangle;
  // The triangle uses the vertices themselves and is also entered in a's list, so a move of a can
  // reach the outline built from it.
  triangle.setSharedCorners(&a, &b, &c);
  a.addTriangle(&triangle);
  const GEOSGeometry* outline = triangle.getPolygon();
  triangle.ensurePolygon();
  // The pointer is taken after ensurePolygon, so the comparison below is made against an outline
  // that has been built.
  outline = triangle.getPolygon();
  ASSERT_NE(outline, nullptr);
  // Every coordinate changes by less than 1e-6, so the whole move is dropped: x stays exactly 0
  // and does not become 5e-7. Small moves therefore do not add up unnoticed in the vertex.
  a.set(5e-7, -5e-7, 9e-7);
  EXPECT_EQ(triangle.getPolygon(), outline) << "no change below 1e-6";
  EXPECT_EQ(a.x(), 0);
  // A real move rebuilds it: the outline now holds the new corner.
  a.set(-1, -1, 0);
  GEOSContextHandle_t handle = terrainGeosHandle();
  // The point (-1, -1) lies outside the former triangle, so only a rebuilt outline can meet it.
  // GEOS answers 1 for true, 0 for false and 2 for an error, which is why the result is compared
  // with 1.
  GEOSGeometry* corner = GEOSGeom_createPointFromXY_r(handle, -1, -1);
  EXPECT_EQ(GEOSIntersects_r(handle, triangle.getPolygon(), corner), 1);
  GEOSGeom_destroy_r(handle, corner);
}

TEST(Vertex, TriangleList) {
  TVertex vertex(0, 0, 0);
  TTriangle first, second;
  vertex.addTriangle(&first);
  vertex.addTriangle(&second);
  vertex.addTriangle(&first);
  EXPECT_EQ(vertex.getTriangleCount(), 2) << "each once";
  EXPECT_EQ(vertex.indexOfTriangle(&second), 1);
  // An index outside the list gives null instead of throwing, unlike the sorted vertex list's
  // findAt and removeAt.
  EXPECT_EQ(vertex.getTriangle(2), nullptr);
  EXPECT_EQ(vertex.getTriangle(-1), nullptr);
  vertex.removeTriangle(&first);
  EXPECT_EQ(vertex.getTriangle(0), &second);
  // Removing a triangle that is no longer listed changes nothing.
  vertex.removeTriangle(&first);
  EXPECT_EQ(vertex.getTriangleCount(), 1);
  const TVertex copy(vertex);
  EXPECT_EQ(copy.getTriangleCount(), 0) << "a copy takes the position only";
}

// A vertex keeps a few triangles inside it and the rest beyond: the list
// stays in arrival order across that border, through removals on either side
// of it and growing again.
TEST(Vertex, LongTriangleListsKeepTheirOrder) {
  // As many triangles as the largest case adds; a vertex stores only their addresses.
  TTriangle triangles[40];
  struct Case {
    int added;
    std::vector<int> removed;
  };
  // The numbers to remove name triangles and not places in the list, so they stay valid while the
  // list shrinks. The last case empties a list of 16 completely.
  const Case cases[] = {
      {8, {}}, {9, {}}, {9, {0}}, {9, {8}}, {12, {3, 10, 0}}, {17, {16, 8, 7, 9}}, {40, {1, 39, 20, 5, 6}},
      {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    TVertex vertex(0, 0, 0);
    std::vector<const TTriangle*> expected;
    for (int i = 0; i < c.added; ++i) {
      vertex.addTriangle(&triangles[i]);
      // Triangle i / 2 is already in the list, so this addition must have no effect, whether that
      // triangle is held inside the vertex or beyond it.
      vertex.addTriangle(&triangles[i / 2]);
      expected.push_back(&triangles[i]);
    }
    for (const int r : c.removed) {
      vertex.removeTriangle(&triangles[r]);
      expected.erase(std::find(expected.begin(), expected.end(), &triangles[r]));
    }
    // Room freed below the border is taken again by later ones.
    for (int i = 0; i < 3; ++i) {
      // The last three triangles are offered again, highest number first. Those still listed stay
      // where they are, and removed ones go to the end: with 9 added and 8 removed, 8 returns last
      // while 7 and 6 are ignored.
      vertex.addTriangle(&triangles[c.added - 1 - i]);
      if (std::find(expected.begin(), expected.end(), &triangles[c.added - 1 - i]) == expected.end())
        expected.push_back(&triangles[c.added - 1 - i]);
    }
    const std::vector<const TTriangle*> listed(vertex.getTriangles().begin(), vertex.getTriangles().end());
    EXPECT_EQ(listed, expected) << c.added << " added";
    ASSERT_EQ(vertex.getTriangleCount(), static_cast<int>(expected.size()));
    // The list is read in three ways, by iteration, by index and by reverse lookup, and all must
    // agree at every place.
    for (int i = 0; i < vertex.getTriangleCount(); ++i) {
      EXPECT_EQ(vertex.getTriangle(i), expected[static_cast<size_t>(i)]);
      EXPECT_EQ(vertex.indexOfTriangle(expected[static_cast<size_t>(i)]), i);
    }
  }
}

TEST(SortedVertexList, SearchPositions) {
  TVertex a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), before(-1, 0, 0), after(3, 0, 0), nearA(5e-7, 0, 7);
  TVertexArray2d list;
  int position = -1;
  // In an empty list the search returns false with position 0. In a filled one it returns true
  // even for a missing key, so the result does not tell whether the key was found.
  EXPECT_FALSE(list.findPosition(&b, position));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(list.indexOf(&a), -1);
  EXPECT_THROW(list.findAt(&a), std::out_of_range);
  // insert returns the index taken. c comes first at 0, then a also gets 0 and pushes c to 1.
  EXPECT_EQ(list.insert(&c), 0);
  EXPECT_EQ(list.insert(&a), 0);

  // With a at x = 0 and c at x = 2, the position is the place of the match or, without one, the
  // place where the key would go. b at 1 gets position 1 but index -1, and a key after the end
  // gets 2, the count.
  const struct {
    const TVertex* key;
    int position;
    int index;
  } cases[] = {{&b, 1, -1}, {&before, 0, -1}, {&after, 2, -1}, {&a, 0, 0}, {&nearA, 0, 0}, {&c, 1, 1}};
  for (const auto& k : cases) {
    EXPECT_TRUE(list.findPosition(k.key, position));
    EXPECT_EQ(position, k.position) << k.key->x();
    EXPECT_EQ(list.indexOf(k.key), k.index) << k.key->x();
  }
  EXPECT_EQ(list.indexOf(&a, 1), -1) << "a lies before the start";
  EXPECT_EQ(list.indexOf(&c, 1), 1);
  EXPECT_EQ(list.indexOf(&c, 2), -1) << "start outside the list";
  EXPECT_EQ(list.findAt(&nearA), &a);
  // findAt does not check for a match: b is not in the list yet, and the element at its position
  // is c. Callers that need a real match use find or indexOf.
  EXPECT_EQ(list.findAt(&b), &c) << "the element at the search position";
  try {
    // The search position is 2, one past the last element, so there is nothing to return and
    // findAt throws.
    list.findAt(&after);
    FAIL() << "beyond the last element";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()), "index out of range");
  }
  EXPECT_THROW(list.removeAt(2), std::out_of_range);
  EXPECT_EQ(list.insert(&b), 1);
  EXPECT_EQ(list[0], &a);
  EXPECT_EQ(list[1], &b);
  EXPECT_EQ(list[2], &c);
  // Moved in place, then sorted anew.
  a.set(5, 0, 0);
  list.sort();
  EXPECT_EQ(list[0], &b);
  EXPECT_EQ(list[2], &a);
  EXPECT_EQ(list.indexOf(&a), 2);
}

// Many vertices inserted in random order come out in plan order, and each is
// found again by its position.
TEST(SortedVertexList, StaysSortedUnderManyInsertions) {
  // The fixed seed makes each run repeat the same sequence.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> cell(0, 999);
  std::vector<std::unique_ptr<TVertex>> vertices;
  TVertexArray2d list;
  for (int i = 0; i < 20000; ++i) {
    // Positions lie on a grid with steps of 0.5 and 0.25, far wider than the 1e-6 tolerance, so
    // two vertices are either plan-equal or clearly apart. Repeated cells are skipped below.
    auto vertex = std::make_unique<TVertex>(cell(random) * 0.5, cell(random) * 0.25, i);
    if (list.find(vertex.get())) continue;
    list.insert(vertex.get());
    // The list holds bare pointers and this vector owns the vertices. Moving the unique_ptr leaves
    // the vertex at its address, so the entry just inserted stays valid.
    vertices.push_back(std::move(vertex));
  }
  ASSERT_EQ(list.GetCount(), static_cast<int>(vertices.size()));
  for (int i = 1; i < list.GetCount(); ++i) ASSERT_LT(list.compare(list[i - 1], list[i]), 0) << i;
  for (const auto& vertex : vertices) {
    // The probe is off by less than the tolerance and has a height no vertex has, so it is found
    // by plan position alone.
    const TVertex probe(vertex->x() + 4e-7, vertex->y() - 4e-7, -1);
    ASSERT_EQ(list.find(&probe), vertex.get());
    ASSERT_EQ(list[list.indexOf(&probe)], vertex.get());
  }
  // Every other vertex goes, starting with the first. Of 5 vertices, numbers 0, 2 and 4 are
  // removed and 2 remain, which is the halved size rounded down.
  for (int i = 0; i < static_cast<int>(vertices.size()); i += 2) ASSERT_TRUE(list.remove(vertices[i].get()));
  EXPECT_EQ(list.GetCount(), static_cast<int>(vertices.size() / 2));
  EXPECT_EQ(list.find(vertices[0].get()), nullptr);
  EXPECT_EQ(list.find(vertices[1].get()), vertices[1].get());
}

// A list filled by one run in its order answers every search as a list
// filled one by one, before and after it changes (a removal, an insertion,
// removals in one pass).
TEST(SortedVertexList, OneSortedRunAnswersAsInsertions) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> cell(0, 299);
  std::vector<std::unique_ptr<TVertex>> vertices;
  TVertexArray2d inserted;
  for (int i = 0; i < 5000; ++i) {
    auto vertex = std::make_unique<TVertex>(cell(random) * 0.5, cell(random) * 0.25, i);
    if (inserted.find(vertex.get())) continue;
    inserted.insert(vertex.get());
    vertices.push_back(std::move(vertex));
  }
  TVertexArray2d run;
  // The whole sorted content is handed over in one call, in contrast to the single insertions
  // above.
  run.append(inserted.view());
  std::vector<TVertex> probes;
  // The probes fall on the same grid, so some hit a vertex and others a gap. The two added below
  // lie before the first and after the last vertex, as x runs from 0 to 149.5.
  for (int i = 0; i < 3000; ++i) probes.emplace_back(cell(random) * 0.5 + 4e-7, cell(random) * 0.25 - 4e-7, 0);
  probes.emplace_back(-1, 0, 0);
  probes.emplace_back(1000, 0, 0);
  // A failed ASSERT inside the lambda leaves only the lambda, so the test goes on to the next
  // stage.
  auto expectSame = [&](const char* stage) {
    ASSERT_EQ(run.GetCount(), inserted.GetCount()) << stage;
    for (int i = 0; i < run.GetCount(); ++i) ASSERT_EQ(run[i], inserted[i]) << stage << " " << i;
    for (const TVertex& probe : probes) {
      int a = -1, b = -1;
      ASSERT_EQ(run.findPosition(&probe, a), inserted.findPosition(&probe, b)) << stage;
      ASSERT_EQ(a, b) << stage << " " << probe.x() << " " << probe.y();
      ASSERT_EQ(run.find(&probe), inserted.find(&probe)) << stage;
      // The start index 7 makes matches before it count as missing, in both lists alike.
      ASSERT_EQ(run.indexOf(&probe, 7), inserted.indexOf(&probe, 7)) << stage;
    }
  };
  expectSame("one run");
  // The vertex remains owned by the vector after its removal, so it can be inserted again below.
  TVertex* gone = vertices[3].get();
  ASSERT_TRUE(run.remove(gone));
  ASSERT_TRUE(inserted.remove(gone));
  expectSame("after a removal");
  run.insert(gone);
  inserted.insert(gone);
  expectSame("after an insertion");

  // This list is filled afresh just before the removal, so removeWhere meets one unbroken run
  // here, while the other list has been through single insertions and a removal.
  TVertexArray2d again;
  again.append(inserted.view());
  // The height holds the number of the draw, so this picks the vertices from odd draws. The
  // returned vectors must match in order as well as in content.
  auto odd = [](TVertex* v) { return static_cast<int>(v->z()) % 2 == 1; };
  const std::vector<TVertex*> fromRun = again.removeWhere(odd), fromTree = inserted.removeWhere(odd);
  EXPECT_EQ(fromRun, fromTree);
  EXPECT_FALSE(fromRun.empty());
  run.removeWhere(odd);
  expectSame("after removals in one pass");
  for (int i = 0; i < run.GetCount(); ++i) ASSERT_EQ(again[i], run[i]);
}

TEST(SortedVertexList, RemoveDuplicates) {
  // By the search tolerance of 1e-6 the first three would all be one place. Removing duplicates is
  // stricter: a9 at 1e-9 merges with a despite its other height, and a7 at 1e-7 stays.
  TVertex a(0, 0, 0), a9(1e-9, -1e-9, 5), a7(1e-7, 0, 0), b(1, 1, 1);
  {
    TVertexArray2d one;
    one.insert(&a);
    // A single vertex cannot have a duplicate, and the result is then 0 although one vertex
    // remains. Below, four entries with one merged give 3, the number left.
    EXPECT_EQ(one.removeDuplicates(), 0);
    EXPECT_EQ(one.GetCount(), 1);
  }
  qorArray<TVertex*> input;
  for (TVertex* v : {&b, &a9, &a, &a7}) input.Add(v);
  TVertexArray2d list(input);
  EXPECT_EQ(list.removeDuplicates(), 3);
  ASSERT_EQ(list.GetCount(), 3) << "1e-9 apart merged, 1e-7 apart kept";
  // Which of the two merged vertices survives is left open.
  EXPECT_TRUE(list[0] == &a || list[0] == &a9);
  EXPECT_EQ(list[1], &a7);
  EXPECT_EQ(list[2], &b);
  const TVertexArray2d deduplicated(input, true);
  EXPECT_EQ(deduplicated.GetCount(), 3);
  const TVertexArray2d copy(list);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy[1], &a7) << "in plan order";
  EXPECT_EQ(copy[2], &b);
}

TEST(VertexLists, HeightsAndIndices) {
  // high and low differ by 3e-7 and count as equally high. After sorting their mutual order is
  // therefore open, and only the lowest is checked.
  TVertex high(0, 0, 10.0000004), low(1, 0, 10.0000001), lowest(2, 0, 3), same(5, 5, 3);
  EXPECT_EQ(compareVertexHeight(&high, &low), 0);
  EXPECT_EQ(compareVertexHeight(&lowest, &high), -1);
  EXPECT_EQ(compareVertexHeight(&high, &lowest), 1);
  qorArray<TVertex*> list;
  for (TVertex* v : {&high, &lowest, &low}) list.Add(v);
  sortVerticesByHeight(list);
  EXPECT_EQ(list[0], &lowest);

  // A separate object at the place of lowest, so a hit can only come from comparing positions.
  const TVertex probe(2, 0, 3);
  EXPECT_EQ(vertexListIndexOf(list, &probe), 0) << "equal by position";
  // This vertex shares only its height with lowest, which is not enough.
  EXPECT_EQ(vertexListIndexOf(list, &same), -1);
  EXPECT_TRUE(vertexListContains(list, &low));
  EXPECT_TRUE(isSameVertex(&probe, &lowest));
  EXPECT_FALSE(isSameVertex(&probe, nullptr));
}

TEST(VertexQueryGeometry, ShapeByPositions) {
  GEOSContextHandle_t handle = terrainGeosHandle();
  const double nan = std::nan("");
  // Positions that differ in x and y span a polygon, in one of them a segment, in neither a point.
  // The heights 0 and 9 in the fourth row do not count.
  const struct {
    TVertex p1, p2;
    int type;
  } cases[] = {
      {{0, 0, 0}, {1, 2, 0}, GEOS_POLYGON},
      {{0, 0, 0}, {5, 0, 0}, GEOS_LINESTRING},  // along x: the segment itself
      {{3, 1, 0}, {3, 4, 0}, GEOS_LINESTRING},
      {{3, 1, 0}, {3, 1, 9}, GEOS_POINT},
      {{nan, 1, 0}, {3, 4, 0}, -1},  // NaN differs: a ring that cannot close, none
  };
  for (const auto& c : cases) {
    GEOSGeometry* query = c.p1.makeQueryGeometry(c.p2);
    // A query without a geometry is reported as -1, the value the NaN row expects.
    EXPECT_EQ(query ? GEOSGeomTypeId_r(handle, query) : -1, c.type) << c.p2.x();
    GEOSGeom_destroy_r(handle, query);
  }
}

class VertexPolygon : public qortest::MeshTest {};

TEST_F(VertexPolygon, DrawnIn3dInA2dDrawing) {
  // The drawing is set to 2D polylines first. The call must still make a 3D polyline, as the
  // heights 1, 2 and 3 would otherwise be lost, and must leave the setting as it found it.
  data()->SetPolygonType(0, false);
  TVertex a(0, 0, 1), b(10, 0, 2), c(10, 10, 3);
  qorArray<TVertex*> list;
  for (TVertex* v : {&a, &b, &c}) list.Add(v);
  acad::AcDbObjectId id;
  const int blue = 0x00FF0000;
  ASSERT_FALSE(drawVertexPolygon(id, document, blue, list).isNull());
  EXPECT_EQ(data()->GetPolygonType(), 0) << "the drawing stays 2D";
  read<acad::AcDb3dPolyline>(id, [](const acad::AcDb3dPolyline& polyline) {
    EXPECT_FALSE(polyline.isClosed());
  });
  TObjectParams params;
  // The colour is read back from the entity in the drawing, so it shows what was stored there.
  ASSERT_TRUE(_ObjectGetParams(document, id, &params));
  EXPECT_EQ(params.Color, blue);
  acad::AcDbObjectId current;
  // The overload without a document draws into the current one.
  EXPECT_FALSE(drawVertexPolygon(current, 4, list).isNull()) << "the current document";
  EXPECT_EQ(openCount(), 0);
}

}  // namespace
