// The contour lines of one level: one level-line piece per triangle the level
// cuts, chained end to end into plan polylines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "elements/GeometryMath.h"
#include "platform/acad/ge/GeTol.h"
#include "terrain/Mesh.h"

namespace {

struct Segment {
  acad::AcGePoint2d start, end;
};

// The bound of the crossings' inside test (the sub-areas' sum less the
// triangle's area). A point on an edge's line beyond its nearer end exceeds
// the area by twice the triangle's plan area times that end's distance from
// the level over the edge's height difference, and is taken when that lies
// below the bound.
constexpr double kInsideBound = 4e-3;

// True when the level cannot give the triangle a piece: every corner lies on
// one side of it beyond the terrain tolerance and no edge line meets the
// level close enough to the triangle for the inside test to take the point
// (with a margin of four, for the rounding of the test's areas). Triangles
// near the level take the full crossing search.
bool levelMisses(double za, double zb, double zc, double area, double level) {
  const double da = za - level, db = zb - level, dc = zc - level;
  const bool above = da >= cTerrainTolerance && db >= cTerrainTolerance && dc >= cTerrainTolerance;
  const bool below = da <= -cTerrainTolerance && db <= -cTerrainTolerance && dc <= -cTerrainTolerance;
  if (!above && !below) return false;
  const double distances[3] = {std::fabs(da), std::fabs(db), std::fabs(dc)};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const double rise = std::fabs(distances[i] - distances[j]);
    // A horizontal edge has no crossing at all.
    if (rise == 0) continue;
    if (area * std::fmin(distances[i], distances[j]) < 2 * kInsideBound * rise) return false;
  }
  return true;
}

bool levelMisses(const TVertex& a, const TVertex& b, const TVertex& c, double level) {
  const double area =
      0.5 * std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
  return levelMisses(a.z(), b.z(), c.z(), area, level);
}

// The level-line piece of the triangle; false for none. A triangle whose first
// corner lies on the level while the other two lie on either side of it gets
// the piece from that corner to the crossing of the opposite edge, not the
// corner alone that the edge order would give.
bool levelPiece(const TTriangle& triangle, double level, Segment& piece) {
  const TVertex& c1 = *triangle.getCorner(0);
  const TVertex& c2 = *triangle.getCorner(1);
  const TVertex& c3 = *triangle.getCorner(2);
  if (levelMisses(c1, c2, c3, level)) return false;
  TVertex a, b;
  if (!c1.getLevelCrossings(c2, c3, level, a, b)) return false;
  const bool firstOnLevel = _ValIsEqualTol(c1.z(), level, cTerrainTolerance);
  const bool othersApart = (_ValIsGreaterTol(c2.z(), level, cTerrainTolerance) &&
                            _ValIsLessTol(c3.z(), level, cTerrainTolerance)) ||
                           (_ValIsLessTol(c2.z(), level, cTerrainTolerance) &&
                            _ValIsGreaterTol(c3.z(), level, cTerrainTolerance));
  if (firstOnLevel && othersApart) {
    TVertex beside;
    if (c1.getLevelCrossingBeside(c2, c3, c1, beside)) {
      a = c1;
      b = beside;
    }
  }
  piece.start.set(a.x(), a.y());
  piece.end.set(b.x(), b.y());
  return true;
}

// The pieces by the cells of their ends, so that the chaining finds the
// pieces at a polyline's end without scanning them all. The cells are far
// wider than the tolerance and centred on the multiples of their size, so that
// the box of the tolerance around a point mostly stays in the point's cell;
// ends equal within the tolerance lie in the cells that box touches. The ends
// are kept sorted by cell, a cell's ends found by binary search.
class PieceEnds {
 public:
  PieceEnds(const std::vector<Segment>& pieces, double tolerance)
      : tolerance_(tolerance > 0 ? tolerance : 1e-10), cell_(std::max(1024 * tolerance_, 1e-6)) {
    ends_.reserve(pieces.size() * 2);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
      const std::uint64_t start = keyOf(pieces[i].start), end = keyOf(pieces[i].end);
      ends_.push_back({start, i});
      if (end != start) ends_.push_back({end, i});
    }
    std::sort(ends_.begin(), ends_.end());
  }

  // Calls back with every piece that has an end in a cell the box of the
  // tolerance around the point touches.
  template <class Visit>
  void forEachNear(const acad::AcGePoint2d& point, const Visit& visit) const {
    const std::int64_t x0 = cellOf(point.x - tolerance_), x1 = cellOf(point.x + tolerance_);
    const std::int64_t y0 = cellOf(point.y - tolerance_), y1 = cellOf(point.y + tolerance_);
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::int64_t y = y0; y <= y1; ++y) {
        const std::uint64_t key = combine(x, y);
        auto it = std::lower_bound(ends_.begin(), ends_.end(), End{key, -1});
        for (; it != ends_.end() && it->key == key; ++it) visit(it->piece);
      }
    }
  }

 private:
  struct End {
    std::uint64_t key;
    int piece;
    bool operator<(const End& other) const { return key < other.key || (key == other.key && piece < other.piece); }
  };
  // Clamped, so that a far point's cell and its neighbours stay integers.
  std::int64_t cellOf(double value) const {
    constexpr double kLimit = 4.0e18;
    const double cell = std::floor(value / cell_ + 0.5);
    return static_cast<std::int64_t>(cell < -kLimit ? -kLimit : cell > kLimit ? kLimit : cell);
  }
  static std::uint64_t combine(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
  }
  std::uint64_t keyOf(const acad::AcGePoint2d& point) const { return combine(cellOf(point.x), cellOf(point.y)); }

  double tolerance_;
  double cell_;
  std::vector<End> ends_;
};

}  // namespace

// The chaining takes, again and again, the first remaining piece (in the
// order of the triangle list) that meets the polyline's first or last point,
// and ends the polyline when none does; the cells only spare the scan.
bool TMesh::getContourLines(double level, qorArray<acad::AcGePoint2dArray>& polylines) {
  init();
  // A level that is no number cuts nothing.
  if (!std::isfinite(level)) return true;
  std::vector<Segment> pieces;
  // The corner records spare the look at the corners of the many triangles
  // the level misses.
  ensureHeights();
  for (int i = 0; i < triangles_.GetCount(); ++i) {
    const THeightRecord& h = heights_[static_cast<size_t>(i)];
    if (levelMisses(h.z[0], h.z[1], h.z[2], h.area, level)) continue;
    Segment piece;
    if (levelPiece(*triangles_[i], level, piece)) pieces.push_back(piece);
  }
  if (pieces.empty()) return true;

  const acad::AcGeTol& tolerance = acad::AcGeContext::gTol;
  const PieceEnds ends(pieces, tolerance.equalPoint());
  std::vector<bool> taken(pieces.size(), false);
  const int count = static_cast<int>(pieces.size());
  int first = 0;
  while (true) {
    while (first < count && taken[first]) ++first;
    if (first == count) break;
    std::deque<acad::AcGePoint2d> line{pieces[first].start, pieces[first].end};
    taken[first] = true;
    while (true) {
      const acad::AcGePoint2d front = line.front();
      const acad::AcGePoint2d back = line.back();
      auto meets = [&](const Segment& piece) {
        return front.isEqualTo(piece.start, tolerance) || front.isEqualTo(piece.end, tolerance) ||
               back.isEqualTo(piece.start, tolerance) || back.isEqualTo(piece.end, tolerance);
      };
      int next = count;
      auto consider = [&](int index) {
        if (index < next && !taken[index] && meets(pieces[index])) next = index;
      };
      ends.forEachNear(front, consider);
      ends.forEachNear(back, consider);
      if (next == count) break;
      const Segment& piece = pieces[next];
      if (front.isEqualTo(piece.start, tolerance))
        line.push_front(piece.end);
      else if (front.isEqualTo(piece.end, tolerance))
        line.push_front(piece.start);
      else if (back.isEqualTo(piece.start, tolerance))
        line.push_back(piece.end);
      else
        line.push_back(piece.start);
      taken[next] = true;
    }
    acad::AcGePoint2dArray polyline;
    for (const acad::AcGePoint2d& point : line) polyline.append(point);
    polylines.Add(polyline);
  }
  return true;
}
