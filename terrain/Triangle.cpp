/*
 * Holds a triangle's three corner pointers and its plan outline, and answers which triangles
 * adjoin it, how its corners lie against a height and whether the outline meets another geometry.
 * Adjacency is read from the triangle lists of the corner vertices, so a triangle must be entered
 * there first; setting the corners does not do it. The outline is built on demand, replaced when
 * corners are replaced, and rebuilt by TVertex::set when a vertex that lists the triangle moves.
 */
#include "terrain/Triangle.h"

#include <cmath>

#include "elements/GeometryMath.h"
#include "elements/Line.h"
#include "elements/ObjectParams.h"
#include "platform/acad/Documents.h"

// Shared corners are left as they are, with this triangle still in their lists, so it has to be
// taken out of them before it is deleted.
TTriangle::~TTriangle() {
  if (polygon_) GEOSGeom_destroy_r(terrainGeosHandle(), polygon_);
  deleteOwnedCorners();
}

void TTriangle::deleteOwnedCorners() {
  if (shared_) return;
  for (TVertex*& corner : corners_) {
    delete corner;
    corner = nullptr;
  }
}

void TTriangle::setCorners(const TVertex* a, const TVertex* b, const TVertex* c) {
  // The old copies go before the new ones are made, so a, b and c must not be corners this
  // triangle owns. A null argument becomes a vertex at NaN, which leaves no slot null.
  deleteOwnedCorners();
  const TVertex* given[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) corners_[i] = given[i] ? new TVertex(*given[i]) : new TVertex();
  shared_ = false;
  if (polygon_) buildPolygon();
}

void TTriangle::setSharedCorners(TVertex* a, TVertex* b, TVertex* c) {
  // Must run while shared_ still describes the old corners; with the flag already set, owned
  // copies would leak.
  deleteOwnedCorners();
  corners_[0] = a;
  corners_[1] = b;
  corners_[2] = c;
  shared_ = true;
  if (polygon_) buildPolygon();
}

void TTriangle::copyCorners(TVertex& a, TVertex& b, TVertex& c) const {
  TVertex* outputs[3] = {&a, &b, &c};
  // The assignment goes through TVertex::set: an output already within 1e-6 keeps its old digits,
  // and one that triangles use rebuilds their outlines. A null corner leaves its output unchanged.
  for (int i = 0; i < 3; ++i)
    if (corners_[i]) *outputs[i] = *corners_[i];
}

TVertex* TTriangle::getCorners(TVertex*& p1, TVertex*& p2, TVertex*& p3) const {
  p1 = corners_[0];
  p2 = corners_[1];
  p3 = corners_[2];
  return p3;
}

bool TTriangle::operator==(const TTriangle& other) const {
  for (int i = 0; i < 3; ++i)
    if (!isSameVertex(corners_[i], other.corners_[i])) return false;
  return true;
}

bool TTriangle::hasCorner(const TVertex* vertex) const {
  if (!vertex) return false;
  for (const TVertex* corner : corners_)
    if (corner && isSameVertex(corner, vertex)) return true;
  return false;
}

qorArray<TTriangle*> TTriangle::getTrianglesAtCorner(const TVertex* vertex) const {
  qorArray<TTriangle*> triangles;
  if (!vertex) return triangles;
  for (const TVertex* corner : corners_) {
    if (!corner || !isSameVertex(corner, vertex)) continue;
    // The list read is that of this triangle's own corner, not of the argument, so a free copy of
    // the position with an empty list works as well.
    for (TTriangle* triangle : corner->getTriangles())
      if (triangle != this) triangles.Add(triangle);
    break;
  }
  return triangles;
}

TTriangle* TTriangle::getNeighbour(const TVertex* a, const TVertex* b) const {
  if (!a || !b) return nullptr;
  const qorArray<TTriangle*> atA = getTrianglesAtCorner(a);
  const qorArray<TTriangle*> atB = getTrianglesAtCorner(b);
  TTriangle* found = nullptr;
  for (TTriangle* triangle : atA) {
    if (!atB.Contains(triangle)) continue;
    // A second triangle at both corners makes the edge ambiguous. With T2, T5, T7 at a and T5, T9
    // at b the answer is T5; were T7 at b too, it would be null.
    if (found) return nullptr;
    found = triangle;
  }
  return found;
}

TTriangle* TTriangle::getNeighbourAt(const TVertex& point) const {
  for (const TVertex* corner : corners_)
    if (corner && *corner == point) return nullptr;
  for (int i = 0; i < 3; ++i) {
    const TVertex* a = corners_[i];
    const TVertex* b = corners_[(i + 1) % 3];
    // The first edge that matches decides, even when it has no neighbour; the later edges are not
    // tried.
    if (a && b && _PointOnLine2(a->toPoint2d(), b->toPoint2d(), point.toPoint2d())) return getNeighbour(a, b);
  }
  return nullptr;
}

qorArray<TVertex*> TTriangle::getEdgeAt(const TVertex& point) const {
  qorArray<TVertex*> edge;
  for (const TVertex* corner : corners_)
    if (corner && *corner == point) return edge;
  for (int i = 0; i < 3; ++i) {
    TVertex* a = corners_[i];
    TVertex* b = corners_[(i + 1) % 3];
    // Tested with heights, unlike getNeighbourAt: a point above or below the edge does not match.
    // The result is empty or exactly two corners, in the triangle's order.
    if (a && b && _PointOnLine3(a->toPoint(), b->toPoint(), point.toPoint())) {
      edge.Add(a);
      edge.Add(b);
      break;
    }
  }
  return edge;
}

// --- Corners against a level ------------------------------------------------

namespace {

enum class Side { kBelow, kOn, kAbove };

Side sideOf(const TVertex& corner, double level) {
  // The tolerance is tested first, so at level 100 a height of 100.0000005 is on the level and
  // 99.9999 is below it.
  if (_ValIsEqualTol(corner.z(), level, cTerrainTolerance)) return Side::kOn;
  return corner.z() < level ? Side::kBelow : Side::kAbove;
}

struct LevelCount {
  int above = 0, below = 0, on = 0;
};

// The outputs receive the last corner found on their side, so they identify a corner only when
// that side's count is one. All three corners must be non-null.
LevelCount countSides(TVertex* const (&corners)[3], double level, TVertex** above, TVertex** below) {
  LevelCount count;
  for (TVertex* corner : corners) {
    switch (sideOf(*corner, level)) {
      case Side::kOn:
        ++count.on;
        break;
      case Side::kBelow:
        ++count.below;
        if (below) *below = corner;
        break;
      case Side::kAbove:
        ++count.above;
        if (above) *above = corner;
        break;
    }
  }
  return count;
}

}  // namespace

bool crossesLevel(const TVertex& c1, const TVertex& c2, const TVertex& c3, double level) {
  TVertex* const corners[3] = {const_cast<TVertex*>(&c1), const_cast<TVertex*>(&c2), const_cast<TVertex*>(&c3)};
  const LevelCount count = countSides(corners, level, nullptr, nullptr);
  // An edge lying in the level counts as crossing, a single touching corner or a flat triangle
  // does not: at level 10, heights 10, 10, 12 give true, but 10, 12, 13 and 10, 10, 10 give false.
  return (count.above > 0 && count.below > 0) || count.on == 2;
}

bool hasSingleCornerAbove(TVertex* c1, TVertex* c2, TVertex* c3, double level, TVertex*& corner) {
  const LevelCount count = countSides({c1, c2, c3}, level, &corner, nullptr);
  return count.above == 1 && count.below == 2;
}

bool hasSingleCornerBelow(TVertex* c1, TVertex* c2, TVertex* c3, double level, TVertex*& corner) {
  const LevelCount count = countSides({c1, c2, c3}, level, nullptr, &corner);
  return count.below == 1 && count.above == 2;
}

bool hasCornerOnLevelBetween(TVertex* c1, TVertex* c2, TVertex* c3, double level, TVertex*& above,
                             TVertex*& below) {
  const LevelCount count = countSides({c1, c2, c3}, level, &above, &below);
  // Together with the two tests above this covers every triangle with corners on both sides of the
  // level, and at most one of the three is true.
  return count.above == 1 && count.below == 1 && count.on == 1;
}

bool TTriangle::crossesLevel(double level) const {
  return ::crossesLevel(*corners_[0], *corners_[1], *corners_[2], level);
}
bool TTriangle::hasSingleCornerAbove(double level, TVertex*& corner) const {
  return ::hasSingleCornerAbove(corners_[0], corners_[1], corners_[2], level, corner);
}
bool TTriangle::hasSingleCornerBelow(double level, TVertex*& corner) const {
  return ::hasSingleCornerBelow(corners_[0], corners_[1], corners_[2], level, corner);
}
bool TTriangle::hasCornerOnLevelBetween(double level, TVertex*& above, TVertex*& below) const {
  return ::hasCornerOnLevelBetween(corners_[0], corners_[1], corners_[2], level, above, below);
}

void storeCornerByIndex(int index, const TVertex& point, TVertex& out1, TVertex& out2, TVertex& out3) {
  TVertex* outputs[3] = {&out1, &out2, &out3};
  if (index >= 0 && index < 3) *outputs[index] = point;
}

// --- Outline ----------------------------------------------------------------------

void TTriangle::buildPolygon() {
  GEOSContextHandle_t handle = terrainGeosHandle();
  if (polygon_) GEOSGeom_destroy_r(handle, polygon_);
  // Cleared before the corner check, so that a missing corner leaves no pointer to the destroyed
  // outline.
  polygon_ = nullptr;
  if (!corners_[0] || !corners_[1] || !corners_[2]) return;
  GEOSCoordSequence* ring = GEOSCoordSeq_create_r(handle, 4, 3);
  // The ring must close, so index 3 wraps round to corner 0. The engine takes over the sequence
  // and then the ring; only the polygon is destroyed here.
  for (unsigned i = 0; i < 4; ++i) corners_[i % 3]->toCoordinate(handle, ring, i);
  polygon_ = GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, ring), nullptr, 0);
}

void TTriangle::ensurePolygon() {
  if (!polygon_) buildPolygon();
}

bool TTriangle::intersects(const GEOSGeometry* geometry) {
  ensurePolygon();
  // The engine answers 2 on an exception; comparing with 1 turns that into no intersection.
  return polygon_ && geometry && GEOSIntersects_r(terrainGeosHandle(), polygon_, geometry) == 1;
}

bool TTriangle::intersectsBox(const TVertex& p1, const TVertex& p2) {
  GEOSGeometry* query = p1.makeQueryGeometry(p2);
  const bool meets = intersects(query);
  if (query) GEOSGeom_destroy_r(terrainGeosHandle(), query);
  return meets;
}

// --- Drawing ------------------------------------------------------------------

namespace {

template <class List>
void drawEdges(acad::AcApDocument* document, int colour, const List& triangles) {
  TObjectParams params;
  _ObjectParamsInit(&params);
  params.Color = colour;
  for (const TTriangle* triangle : triangles) {
    for (int i = 0; i < 3; ++i) {
      // Edges are not matched between triangles, so one shared by two triangles in the list is
      // drawn twice.
      const TVertex* from = triangle->getCorner(i);
      const TVertex* to = triangle->getCorner((i + 1) % 3);
      if (from && to) _ObjectStoLine(0, document, from->toPoint(), to->toPoint(), &params);
    }
  }
}

}  // namespace

void drawTriangleEdges(acad::AcApDocument* document, int colour, const qorArray<TTriangle*>& triangles) {
  drawEdges(document, colour, triangles);
}
void drawTriangleEdges(acad::AcApDocument* document, int colour, const qorArray<const TTriangle*>& triangles) {
  drawEdges(document, colour, triangles);
}
void drawTriangleEdges(int colour, const qorArray<TTriangle*>& triangles) {
  drawEdges(acad::acDocManagerPtr()->curDocument(), colour, triangles);
}
