// Where a level cuts a triangle, the part of a triangle below (or above) a
// level as new mesh triangles, and the water a triangle holds below a level.
#include <algorithm>
#include <cmath>
#include <functional>

#include "elements/GeometryMath.h"
#include "elements/ObjectTransform.h"
#include "terrain/Mesh.h"
#include "terrain/Triangle.h"

namespace {

// Corners differ from a crossing beside them by this much in some coordinate.
constexpr double kBesideTolerance = 1e-8;

// The edges in the order every crossing search takes them.
struct Edges {
  const TVertex* ends[3][2];
};
Edges edgesOf(const TVertex& p1, const TVertex& p2, const TVertex& p3) { return {{{&p1, &p3}, {&p1, &p2}, {&p2, &p3}}}; }

// Where the line of the edge meets the plane z = level, when that point lies
// in the triangle in plan by the area test at the terrain tolerance. The
// level must lie between the edge's end heights as well: the area test's
// bound is absolute, so on triangles a few decimetres wide it took points on
// an edge's line beyond its ends, and level lines on fine grids ran off
// their triangles.
bool edgeCrossing(const TVertex& p1, const TVertex& p2, const TVertex& p3, const TVertex& from, const TVertex& to,
                  double level, acad::AcGePoint3d& crossing) {
  if (level < std::min(from.z(), to.z()) - cTerrainTolerance || level > std::max(from.z(), to.z()) + cTerrainTolerance)
    return false;
  if (!_LineCrossPlane(from.toPoint(), to.toPoint(), acad::AcGeVector3d(0, 0, 1), acad::AcGePoint3d(0, 0, level),
                       crossing))
    return false;
  return _PointInTriangle3(p1.toPoint(), p2.toPoint(), p3.toPoint(), crossing, cTerrainTolerance);
}

bool isBelowOrOn(const TVertex& corner, double level) {
  return corner.z() < level || _ValIsEqualTol(corner.z(), level, cTerrainTolerance);
}

bool isAbove(const TVertex& corner, double level) { return _ValIsGreaterTol(corner.z(), level, cTerrainTolerance); }

}  // namespace

bool getLevelCrossings(const TVertex& p1, const TVertex& p2, const TVertex& p3, double level, TVertex& a,
                       TVertex& b) {
  const Edges edges = edgesOf(p1, p2, p3);
  int found = 0;
  for (const auto& edge : edges.ends) {
    acad::AcGePoint3d crossing;
    if (!edgeCrossing(p1, p2, p3, *edge[0], *edge[1], level, crossing)) continue;
    (found == 0 ? a : b) = crossing;
    if (++found == 2) return true;
  }
  return false;
}

bool getLevelCrossingBeside(const TVertex& p1, const TVertex& p2, const TVertex& p3, const TVertex& corner,
                            TVertex& out) {
  const Edges edges = edgesOf(p1, p2, p3);
  for (const auto& edge : edges.ends) {
    acad::AcGePoint3d crossing;
    if (!edgeCrossing(p1, p2, p3, *edge[0], *edge[1], corner.z(), crossing)) continue;
    if (_ValIsEqualTol(crossing.x, corner.x(), kBesideTolerance) &&
        _ValIsEqualTol(crossing.y, corner.y(), kBesideTolerance) &&
        _ValIsEqualTol(crossing.z, corner.z(), kBesideTolerance))
      continue;
    out = crossing;
    return true;
  }
  return false;
}

bool TVertex::getLevelCrossings(const TVertex& p2, const TVertex& p3, double level, TVertex& a, TVertex& b) const {
  TVertex first, second;
  if (!::getLevelCrossings(*this, p2, p3, level, first, second)) return false;
  a = first;
  b = second;
  return true;
}

bool TVertex::getLevelCrossingBeside(const TVertex& p2, const TVertex& p3, const TVertex& corner,
                                     TVertex& out) const {
  TVertex found;
  if (!::getLevelCrossingBeside(*this, p2, p3, corner, found)) return false;
  out = found;
  return true;
}

bool segmentsCross(const TVertex& a1, const TVertex& a2, const TVertex& b1, const TVertex& b2,
                   const TTriangle* triangle) {
  (void)triangle;
  acad::AcGePoint3d meeting;
  return _LineIntersect(acad::AcGePoint3d(a1.x(), a1.y(), 0), acad::AcGePoint3d(a2.x(), a2.y(), 0),
                        acad::AcGePoint3d(b1.x(), b1.y(), 0), acad::AcGePoint3d(b2.x(), b2.y(), 0), 0, meeting);
}

void TTriangle::addToMesh(TMesh* mesh, TVertex& a, TVertex& b, TVertex& c, bool negate) {
  if (!mesh) return;
  if (negate) {
    for (TVertex* corner : {&a, &b, &c}) corner->set(corner->x(), corner->y(), -corner->z());
  }
  setCorners(&a, &b, &c);
  key_ = mesh->nextFreshKey();
  mesh->insertTriangle(this);
}

// With upper the heights and the level are negated, so that the part above
// becomes the part below; every piece is negated back as it is added.
bool TTriangle::clipAtLevel(TMesh* mesh, double level, bool upper) {
  if (!mesh || !corners_[0] || !corners_[1] || !corners_[2]) return false;
  if (!clipCornersAtLevel(mesh, *corners_[0], *corners_[1], *corners_[2], level, upper)) return false;
  for (TVertex* corner : corners_) mesh->removeUnusedVertex(corner);
  return true;
}

bool clipCornersAtLevel(TMesh* mesh, const TVertex& p1, const TVertex& p2, const TVertex& p3, double level,
                        bool upper) {
  if (!mesh) return false;
  return clipCornersAtLevel(p1, p2, p3, level, upper,
                            [mesh](const TVertex& a, const TVertex& b, const TVertex& c) { mesh->addFreshTriangle(a, b, c); });
}

bool clipCornersAtLevel(const TVertex& p1, const TVertex& p2, const TVertex& p3, double level, bool upper,
                        const std::function<void(const TVertex&, const TVertex&, const TVertex&)>& piece) {
  const double sign = upper ? -1 : 1;
  TVertex c1(p1.x(), p1.y(), sign * p1.z());
  TVertex c2(p2.x(), p2.y(), sign * p2.z());
  TVertex c3(p3.x(), p3.y(), sign * p3.z());
  level *= sign;
  // As addToMesh would file each piece, without a carrier triangle's copies.
  auto add = [&](const TVertex& a, const TVertex& b, const TVertex& c) {
    TVertex first(a), second(b), third(c);
    if (upper)
      for (TVertex* corner : {&first, &second, &third}) corner->set(corner->x(), corner->y(), -corner->z());
    piece(first, second, third);
  };

  TVertex* above = nullptr;
  TVertex* below = nullptr;
  if (!::crossesLevel(c1, c2, c3, level)) {
    if (!isBelowOrOn(c1, level) || !isBelowOrOn(c2, level) || !isBelowOrOn(c3, level)) return false;
    add(c1, c2, c3);
  } else if (::hasSingleCornerAbove(&c1, &c2, &c3, level, above)) {
    TVertex p, q;
    if (::getLevelCrossings(c1, c2, c3, level, p, q)) {
      // The submerged quadrilateral, cut along the diagonal that lies inside.
      const TVertex* r = nullptr;
      if (above == &c1) {
        c1 = p;
        r = segmentsCross(c3, p, c2, q) ? &c3 : &c2;
      } else if (above == &c2) {
        c2 = p;
        r = segmentsCross(c3, p, c1, q) ? &c3 : &c1;
      } else {
        c3 = p;
        r = segmentsCross(c2, p, c1, q) ? &c2 : &c1;
      }
      add(*r, p, q);
    }
    add(c1, c2, c3);
  } else if (::hasSingleCornerBelow(&c1, &c2, &c3, level, below)) {
    TVertex p, q;
    if (::getLevelCrossings(c1, c2, c3, level, p, q)) {
      if (below == &c1) {
        c2 = p;
        c3 = q;
      } else if (below == &c2) {
        c1 = p;
        c3 = q;
      } else {
        c1 = p;
        c2 = q;
      }
    }
    add(c1, c2, c3);
  } else if (::hasCornerOnLevelBetween(&c1, &c2, &c3, level, above, below)) {
    const TVertex* on = (above != &c1 && below != &c1) ? &c1 : (above != &c2 && below != &c2) ? &c2 : &c3;
    TVertex crossing;
    if (::getLevelCrossingBeside(c1, c2, c3, *on, crossing)) *above = crossing;
    add(c1, c2, c3);
  } else if (!upper && isBelowOrOn(c1, level) && isBelowOrOn(c2, level) && isBelowOrOn(c3, level)) {
    // Two corners on the level and the third below: the whole triangle is
    // submerged. Left out, the water over a triangle whose upper edge lies on
    // the level was missing from a sink's capacity. (Above the level such a
    // triangle keeps its place in the terrain: the answer stays false, so
    // that the caller keeps it rather than a copy of it.)
    add(c1, c2, c3);
  } else {
    return false;
  }
  return true;
}

// --- Volumes --------------------------------------------------------------------

namespace {

// getVolumeToCorner, with the plan area of a b c given where the caller has
// it already (null: computed here).
double volumeToCorner(const TVertex& a, const TVertex& b, const TVertex& c, const double* planArea) {
  const double za = a.z(), zb = b.z(), zc = c.z();
  const bool abEqual = _ValIsEqualTol(za, zb, cTerrainTolerance);
  const bool bcEqual = _ValIsEqualTol(zb, zc, cTerrainTolerance);
  if (abEqual && bcEqual) return 0;
  if (bcEqual) {
    // The base b c and its height in plan, so that the b c side carries the
    // whole height difference.
    acad::AcGePoint2d foot;
    if (!_PerpendicularPoint2d(b.toPoint(), c.toPoint(), a.toPoint(), foot)) return 0;
    const double base = _Vec2Dist(b.toPoint2d(), c.toPoint2d());
    return base * _Vec2Dist(a.toPoint2d(), foot) * (za - zb) / 3;
  }
  if (abEqual) {
    const acad::AcGePoint3d lifted(c.x(), c.y(), za);
    return _TriangleArea3(a.toPoint(), b.toPoint(), lifted) * (za - zc) / 3;
  }
  const double area = planArea ? *planArea : _TriangleArea2d(a.toPoint(), b.toPoint(), c.toPoint());
  return area * ((za - zb) + (za - zc)) / 3;
}

}  // namespace

double TTriangle::getVolumeToCorner(const TVertex& a, const TVertex& b, const TVertex& c) const {
  return volumeToCorner(a, b, c, nullptr);
}

namespace {

// Lowest, middle, highest by the less-than test beyond the terrain tolerance.
void orderByHeight(const TVertex*& low, const TVertex*& middle, const TVertex*& high) {
  auto lower = [](const TVertex* a, const TVertex* b) { return _ValIsLessTol(a->z(), b->z(), cTerrainTolerance); };
  if (lower(middle, low)) std::swap(middle, low);
  if (lower(high, middle)) std::swap(high, middle);
  if (lower(middle, low)) std::swap(middle, low);
}

}  // namespace

double TTriangle::getVolumeToTop() const {
  const TVertex *low = corners_[0], *middle = corners_[1], *high = corners_[2];
  orderByHeight(low, middle, high);
  return getVolumeToCorner(*high, *middle, *low);
}

double TTriangle::getVolumeBelow(double level) const {
  if (isAbove(*corners_[0], level) && isAbove(*corners_[1], level) && isAbove(*corners_[2], level)) return 0;
  const TVertex *low = corners_[0], *middle = corners_[1], *high = corners_[2];
  orderByHeight(low, middle, high);
  double volume = 0;
  if (!isAbove(*high, level)) {
    const double area = _TriangleArea2d(low->toPoint(), middle->toPoint(), high->toPoint());
    // The prism's plan area serves the cone above it as well: one triangle.
    volume = area * (level - high->z()) + volumeToCorner(*high, *middle, *low, &area);
  } else {
    TVertex p, q;
    if (!::getLevelCrossings(*low, *middle, *high, level, p, q)) return 0;
    if (isAbove(*middle, level))
      volume = getVolumeToCorner(p, q, *low);
    else
      volume = getVolumeToCorner(p, *middle, *low) + getVolumeToCorner(p, q, *middle);
  }
  return volume < 0 ? 0 : volume;
}
