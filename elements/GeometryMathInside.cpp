#include "elements/GeometryMathInside.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "elements/ObjectTransform.h"
#include "platform/acad/ge/GeTol.h"

using acad::AcGeContext;
using acad::AcGePoint2d;
using acad::AcGePoint2dArray;

namespace inside {

namespace {

constexpr double kPolygonTol = 1e-8;

double dist(const AcGePoint2d& a, const AcGePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// What the meeting test takes of a segment from its start: its direction,
// its length and the host's point tolerance as a fraction of it. The prepared
// polygon keeps it for each edge.
struct Segment {
  double dx, dy, length, tolerance;
};

Segment segmentOf(const AcGePoint2d& from, const AcGePoint2d& to) {
  Segment s{to.x - from.x, to.y - from.y, 0, 0};
  s.length = std::hypot(s.dx, s.dy);
  s.tolerance = AcGeContext::gTol.equalPoint() / s.length;
  return s;
}

// The meeting test of segmentsMeet on the segments from p and from a.
inline bool meet(const AcGePoint2d& p, const Segment& r, const AcGePoint2d& a, const Segment& s, AcGePoint2d& at) {
  const double denominator = r.dx * s.dy - r.dy * s.dx;
  const double wx = a.x - p.x, wy = a.y - p.y;
  const double t = (wx * s.dy - wy * s.dx) / denominator;
  const double u = (wx * r.dy - wy * r.dx) / denominator;
  // One branch for all the conditions (the quotients of a zero denominator
  // are not looked at): the outcome is hard to predict.
  const bool apart = (denominator == 0.0) | (std::fabs(denominator) <= 1e-12 * r.length * s.length) |
                     (t < -r.tolerance) | (t > 1 + r.tolerance) | (u < -s.tolerance) | (u > 1 + s.tolerance);
  if (apart) return false;
  at.set(p.x + t * r.dx, p.y + t * r.dy);
  return true;
}

// The distinct points where one ray crosses the edges. Through a shared
// vertex a ray crosses once: a point is added unless one found before equals
// it (the host's isEqualTo). A difference beyond the tolerance in x alone
// settles that without the distance, which is never less than either
// difference; the x of all points found are looked at in one pass for it.
class Crossings {
 public:
  // The thread's list, empty; kept between calls for its memory only.
  static Crossings& start() {
    thread_local Crossings crossings;
    crossings.xs_.clear();
    crossings.points_.clear();
    return crossings;
  }

  void add(const AcGePoint2d& at) {
    const double tol = AcGeContext::gTol.equalPoint();
    const double* xs = xs_.data();
    const size_t n = xs_.size();
    bool near = false;
    size_t j = 0;
    for (; j + 4 <= n; j += 4)
      near |= (std::fabs(xs[j] - at.x) <= tol) | (std::fabs(xs[j + 1] - at.x) <= tol) |
              (std::fabs(xs[j + 2] - at.x) <= tol) | (std::fabs(xs[j + 3] - at.x) <= tol);
    for (; j < n; ++j) near |= std::fabs(xs[j] - at.x) <= tol;
    if (near)
      for (const AcGePoint2d& q : points_)
        if (q.isEqualTo(at)) return;
    xs_.push_back(at.x);
    points_.push_back(at);
  }

  int count() const { return static_cast<int>(points_.size()); }

 private:
  std::vector<double> xs_;
  std::vector<AcGePoint2d> points_;
};

// The distinct points where the segment from the point to the far corner
// crosses the polygon's edges.
int crossings(const std::vector<AcGePoint2d>& polygon, const AcGePoint2d& from, const AcGePoint2d& far) {
  Crossings& found = Crossings::start();
  for (size_t i = 0; i + 1 < polygon.size(); ++i) {
    const AcGePoint2d& a = polygon[i];
    const AcGePoint2d& b = polygon[i + 1];
    AcGePoint2d at;
    if (segmentsMeet(from, far, a, b, at) && onEdge(a, b, at)) found.add(at);
  }
  return found.count();
}

struct Box {
  double minX, minY, maxX, maxY;
};

Box boxOf(const std::vector<AcGePoint2d>& closed) {
  Box box{closed[0].x, closed[0].y, closed[0].x, closed[0].y};
  for (const AcGePoint2d& p : closed) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
  }
  return box;
}

// The rays run beyond the box's upper corner and, when that count is odd,
// beyond its lower one.
AcGePoint2d upperCorner(const Box& box) { return AcGePoint2d(box.maxX + 1, box.maxY + 1); }
AcGePoint2d lowerCorner(const Box& box) { return AcGePoint2d(box.minX - 1, box.minY - 1); }

bool insideByAllEdges(const AcGePoint2d& point, const std::vector<AcGePoint2d>& closed) {
  if (closed.size() <= 3) return false;
  const Box box = boxOf(closed);
  if (crossings(closed, point, upperCorner(box)) % 2 == 0) return false;
  return crossings(closed, point, lowerCorner(box)) % 2 == 1;
}

// --- The prepared polygon -----------------------------------------------------
//
// A ray runs from the point p to a far corner C. Seen from C, every edge lies
// in one open quadrant (the box ends 1 before C in x and y), and the ray's
// points all have p's direction s = vy / (vx + vy), v = C - q, which grows
// with the angle. An edge can only count when the ray passes within its reach
// R: the landed test accepts an intersection point that lies within the host's
// tolerance of the ray (plus rounding) and inside the 1e-8 ellipse around the
// edge, whose points stay within sqrt(L e / 2 + e^2 / 4) of it. So each edge
// is filed under the directions of its box widened by R (the box's extreme
// directions are at two of its corners), and a point reads the bin of its own
// direction; a ray from p meets only edges that reach as far as p in x and y.
// The lower corner's rays are the upper corner's in negated coordinates.
// Margins for rounding are generous: a missed edge would change an answer, a
// spare one costs a test.

// Fewer edges are faster tested one by one than looked up.
constexpr size_t kIndexedEdges = 12;

// An edge filed under a direction, with how close to the corner (in x and y
// of the corner's frame) a point must come for its ray to miss the edge, and
// the two together, each rounded down.
struct Entry {
  float gapX, gapY, gapSum;
  std::uint32_t edge;
};

// An edge with what the meeting and on-edge tests take of it alone.
struct PreparedEdge {
  AcGePoint2d start;
  Segment segment;
  double length;  // onEdge's |a - b|
  double recipLength;
  // Short enough (up to 1e5) that an intersection point well inside it and
  // close to its line is on it without the distances (onPrepared).
  bool plainInside;
};

struct CornerIndex {
  double sign = 1;  // the frame's coordinates are sign times the drawing's
  double cx = 0, cy = 0;
  int bins = 0;
  std::vector<std::uint32_t> first;  // bins + 1 offsets into entries
  std::vector<Entry> entries;        // per bin in the order of the edges
};

// An intersection point that passed the per-edge tests, with its edge.
struct Met {
  AcGePoint2d at;
  std::uint32_t edge;
};

struct PreparedPolygon {
  size_t count = 0;       // of the points passed, the first of closed
  double tolerance = -1;  // the host's point tolerance it was made for
  bool seenOnce = false;  // the index is made when the points come again
  bool indexed = false;   // false: every edge is tested
  std::vector<AcGePoint2d> closed;
  Box box{};
  AcGePoint2d upper, lower;
  double pointLimit = 0;  // |x| + |y| of points the margins hold for
  double slack = 0;       // rounding of directions
  CornerIndex corners[2];
  std::vector<PreparedEdge> edges;
  mutable std::vector<Met> met;  // the intersection points of a ray, for their memory
};

int binOf(double s, int bins) {
  const double scaled = s * bins;
  if (!(scaled > 0)) return 0;
  return scaled >= bins ? bins - 1 : static_cast<int>(scaled);
}

void buildCorner(PreparedPolygon& prepared, CornerIndex& index, double sign, const AcGePoint2d& corner,
                 const std::vector<double>& reach) {
  const std::vector<AcGePoint2d>& closed = prepared.closed;
  const size_t edges = closed.size() - 1;
  index.sign = sign;
  index.cx = sign * corner.x;
  index.cy = sign * corner.y;
  index.bins = static_cast<int>(std::clamp<size_t>(edges / 2, 16, 1 << 16));
  const double widen = 2 * prepared.slack;
  std::vector<std::pair<int, int>> spans(edges);
  std::vector<std::uint32_t> counts(index.bins + 1, 0);
  for (size_t i = 0; i < edges; ++i) {
    const double ax = sign * closed[i].x, ay = sign * closed[i].y;
    const double bx = sign * closed[i + 1].x, by = sign * closed[i + 1].y;
    const double r = reach[i];
    const double xLow = std::min(ax, bx) - r, xHigh = std::max(ax, bx) + r;
    const double yLow = std::min(ay, by) - r, yHigh = std::max(ay, by) + r;
    // Smallest direction: largest vx, smallest vy; largest the other way.
    const double lowX = index.cx - xLow, lowY = index.cy - yHigh;
    const double highX = index.cx - xHigh, highY = index.cy - yLow;
    const double sLow = lowY / (lowX + lowY) - widen, sHigh = highY / (highX + highY) + widen;
    spans[i] = {binOf(sLow, index.bins), binOf(sHigh, index.bins)};
    for (int b = spans[i].first; b <= spans[i].second; ++b) ++counts[b + 1];
  }
  for (int b = 0; b < index.bins; ++b) counts[b + 1] += counts[b];
  index.first = counts;
  index.entries.resize(counts[index.bins]);
  const auto below = [](double gap) {
    const float rounded = static_cast<float>(gap);
    return rounded <= gap ? rounded : std::nextafter(rounded, 0.0f);
  };
  for (size_t i = 0; i < edges; ++i) {
    const double r = reach[i];
    const double gapX = index.cx - (std::max(sign * closed[i].x, sign * closed[i + 1].x) + r);
    const double gapY = index.cy - (std::max(sign * closed[i].y, sign * closed[i + 1].y) + r);
    const float x = below(gapX), y = below(gapY);
    const Entry entry{x, y, below(static_cast<double>(x) + y), static_cast<std::uint32_t>(i)};
    for (int b = spans[i].first; b <= spans[i].second; ++b) index.entries[counts[b]++] = entry;
  }
  // Nearest first: a point stops at the first edge whose gaps together exceed
  // its own, since each edge after it misses in x or in y (the sum of the two
  // floats is exact in double, and the kept sum not above it).
  for (int b = 0; b < index.bins; ++b)
    std::sort(index.entries.begin() + index.first[b], index.entries.begin() + index.first[b + 1],
              [](const Entry& l, const Entry& r) { return l.gapSum < r.gapSum; });
}

// Indexes the closed polygon, or leaves it to the test of every edge where the
// margins would not hold: points that are not finite, an edge so long that
// its ellipse reaches the far corner's side of the box.
void build(PreparedPolygon& prepared) {
  const std::vector<AcGePoint2d>& closed = prepared.closed;
  prepared.indexed = false;
  if (closed.size() <= kIndexedEdges || closed.size() > UINT32_MAX) return;
  for (const AcGePoint2d& p : closed)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const double tolerance = prepared.tolerance;
  if (!(tolerance >= 0 && tolerance < 0.01)) return;
  const Box& box = prepared.box;
  const double magnitude =
      std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)}) + 1;
  // Points up to 10 times as far out as the polygon: their intersection
  // points are rounded within a few units of 1e-15 of it, and their
  // directions within 1e-14 of it.
  prepared.pointLimit = 10 * magnitude;
  prepared.slack = 1e-13 * magnitude + 1e-14;
  const double rounding = 1e-12 * magnitude;
  std::vector<double> reach(closed.size() - 1);
  for (size_t i = 0; i + 1 < closed.size(); ++i) {
    const double length = dist(closed[i], closed[i + 1]);
    // The ellipse's excess of 1e-8, with the rounding of the three distances.
    const double excess = kPolygonTol * 1.01 + 1e-15 * (length + 1);
    const double ellipse = 1.01 * std::sqrt(0.5 * (length + 1) * excess + excess * excess) + excess;
    reach[i] = ellipse + tolerance * 1.01 + rounding;
    if (!(reach[i] <= 0.25)) return;
  }
  prepared.edges.resize(closed.size() - 1);
  for (size_t i = 0; i + 1 < closed.size(); ++i) {
    PreparedEdge& edge = prepared.edges[i];
    edge.start = closed[i];
    edge.segment = segmentOf(closed[i], closed[i + 1]);
    edge.length = dist(closed[i], closed[i + 1]);
    edge.plainInside = edge.length > 0 && edge.length <= 1e5;
    edge.recipLength = edge.plainInside ? 1 / edge.length : 0;
  }
  buildCorner(prepared, prepared.corners[0], 1, prepared.upper, reach);
  buildCorner(prepared, prepared.corners[1], -1, prepared.lower, reach);
  prepared.indexed = true;
}

// onEdge of an intersection point, where the point's position along the edge
// and its distance h from the edge's line settle it without the two
// distances: between 1 % and 99 % of the length L, the excess
// |a - p| + |b - p| - L stays below h^2 / 2 (1 / x + 1 / (L - x)) <= 125 h^2 / L,
// and a bound of h twice its value plus 1e-9 (well above the rounding of
// these products for L up to 1e5) that keeps this below 1e-9 leaves the
// rounded sum of the distances far inside 1e-8.
bool onPrepared(const AcGePoint2d& a, const AcGePoint2d& b, const PreparedEdge& edge, const AcGePoint2d& at) {
  if (edge.plainInside) {
    const double px = at.x - a.x, py = at.y - a.y, L = edge.length;
    const double along = (px * edge.segment.dx + py * edge.segment.dy) * edge.recipLength;
    const double h = 2 * std::fabs(px * edge.segment.dy - py * edge.segment.dx) * edge.recipLength + 1e-9;
    if ((along >= 0.01 * L) & (along <= 0.99 * L) & (125 * h * h <= 1e-9 * L)) return true;
  }
  return std::fabs(dist(a, at) + dist(b, at) - edge.length) < kPolygonTol;
}

// Whether two of the points lie within the tolerance of each other in x.
// The points are sorted into as many cells of x as there are points, each
// wider than four tolerances, so that a point needs comparing only with the
// rest of its cell and the next one.
bool mayCoincide(const std::vector<Met>& met) {
  const double tol = AcGeContext::gTol.equalPoint();
  const size_t n = met.size();
  const auto anyPair = [&]() {
    bool near = false;
    for (size_t i = 1; i < n; ++i)
      for (size_t j = 0; j < i; ++j) near |= std::fabs(met[i].at.x - met[j].at.x) <= tol;
    return near;
  };
  constexpr size_t kOnStack = 128;
  if (n <= 8 || n > kOnStack) return anyPair();
  double low = met[0].at.x, high = low;
  for (const Met& m : met) {
    low = std::min(low, m.at.x);
    high = std::max(high, m.at.x);
  }
  const double width = (high - low) / static_cast<double>(n);
  if (!(width > 4 * tol)) return anyPair();
  const double scale = 1 / width;
  std::uint8_t cellOf[kOnStack];
  std::uint8_t starts[kOnStack + 2] = {};
  double sorted[kOnStack];
  for (size_t i = 0; i < n; ++i) {
    const double cell = (met[i].at.x - low) * scale;
    cellOf[i] = static_cast<std::uint8_t>(cell >= static_cast<double>(n - 1) ? static_cast<double>(n - 1) : cell);
    ++starts[cellOf[i] + 2];
  }
  for (size_t c = 2; c < n + 2; ++c) starts[c] += starts[c - 1];
  for (size_t i = 0; i < n; ++i) sorted[starts[cellOf[i] + 1]++] = met[i].at.x;
  // starts[c] now begins cell c and starts[c + 1] ends it.
  for (size_t c = 0; c < n; ++c) {
    const size_t end = c + 1 < n ? starts[c + 2] : n;
    for (size_t i = starts[c]; i < starts[c + 1]; ++i)
      for (size_t j = i + 1; j < end; ++j)
        if (std::fabs(sorted[i] - sorted[j]) <= tol) return true;
  }
  return false;
}

// The edges filed under the point's direction from the corner: how many a
// ray may have to test.
std::uint32_t candidates(const PreparedPolygon& prepared, int which, const AcGePoint2d& point) {
  const CornerIndex& index = prepared.corners[which];
  const double qx = index.sign * point.x, qy = index.sign * point.y;
  if (!(qx < index.cx - 0.5 && qy < index.cy - 0.5)) return 0;
  const double vx = index.cx - qx, vy = index.cy - qy;
  const int bin = binOf(vy / (vx + vy), index.bins);
  return index.first[bin + 1] - index.first[bin];
}

// The crossings of the ray from the point to the corner, through the index.
int crossingsIndexed(const PreparedPolygon& prepared, int which, const AcGePoint2d& point) {
  const CornerIndex& index = prepared.corners[which];
  const AcGePoint2d& far = which == 0 ? prepared.upper : prepared.lower;
  const double qx = index.sign * point.x, qy = index.sign * point.y;
  // Beyond every edge's reach of the box the ray meets nothing.
  if (!(qx < index.cx - 0.5 && qy < index.cy - 0.5)) return 0;
  const double vx = index.cx - qx, vy = index.cy - qy, w = vx + vy;
  const int bin = binOf(vy / w, index.bins);
  const std::vector<AcGePoint2d>& closed = prepared.closed;
  const Segment ray = segmentOf(point, far);
  std::vector<Met>& met = prepared.met;
  met.clear();
  for (std::uint32_t k = index.first[bin], end = index.first[bin + 1]; k < end; ++k) {
    const Entry& entry = index.entries[k];
    if (entry.gapSum > w) break;
    if (vx < entry.gapX || vy < entry.gapY) continue;
    const PreparedEdge& edge = prepared.edges[entry.edge];
    AcGePoint2d at;
    if (meet(point, ray, edge.start, edge.segment, at) && onPrepared(edge.start, closed[entry.edge + 1], edge, at))
      met.push_back(Met{at, entry.edge});
  }
  // Points farther apart than the tolerance in x are distinct whatever their
  // order; where two may be one, they are counted in the order of the edges,
  // as without the index.
  if (!mayCoincide(met)) return static_cast<int>(met.size());
  std::sort(met.begin(), met.end(), [](const Met& l, const Met& r) { return l.edge < r.edge; });
  Crossings& found = Crossings::start();
  for (const Met& m : met) found.add(m.at);
  return found.count();
}

// The points passed are those the polygon was prepared from, compared by
// their bits.
bool samePoints(const PreparedPolygon& prepared, const AcGePoint2dArray& polygon) {
  const size_t count = static_cast<size_t>(polygon.length());
  return prepared.count == count &&
         (count == 0 || std::memcmp(prepared.closed.data(), &polygon[0], count * sizeof(AcGePoint2d)) == 0);
}

// A few polygons are kept, so that callers that test points against two or
// three in turn keep their indexes.
constexpr int kKeptPolygons = 4;

// The thread's prepared polygon for these points and the current tolerance.
PreparedPolygon& preparedFor(const AcGePoint2dArray& polygon) {
  thread_local PreparedPolygon kept[kKeptPolygons];
  thread_local int next = 0;
  const double tolerance = AcGeContext::gTol.equalPoint();
  for (PreparedPolygon& prepared : kept) {
    if (prepared.tolerance != tolerance || !samePoints(prepared, polygon)) continue;
    if (prepared.seenOnce) {
      prepared.seenOnce = false;
      build(prepared);
    }
    return prepared;
  }
  PreparedPolygon& prepared = kept[next];
  next = (next + 1) % kKeptPolygons;
  prepared.count = static_cast<size_t>(polygon.length());
  prepared.tolerance = tolerance;
  prepared.closed = closedPolygon(polygon);
  prepared.indexed = false;
  prepared.seenOnce = prepared.closed.size() > kIndexedEdges;
  if (prepared.closed.size() > 3) {
    prepared.box = boxOf(prepared.closed);
    prepared.upper = upperCorner(prepared.box);
    prepared.lower = lowerCorner(prepared.box);
  }
  return prepared;
}

}  // namespace

std::vector<AcGePoint2d> closedPolygon(const AcGePoint2dArray& polygon) {
  std::vector<AcGePoint2d> points(polygon.begin(), polygon.end());
  if (!points.empty() && (std::fabs(points.back().x - points.front().x) >= kPolygonTol ||
                          std::fabs(points.back().y - points.front().y) >= kPolygonTol))
    points.push_back(points.front());
  return points;
}

bool onEdge(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& p) {
  return std::fabs(dist(a, p) + dist(b, p) - dist(a, b)) < kPolygonTol;
}

bool segmentsMeet(const AcGePoint2d& p, const AcGePoint2d& q, const AcGePoint2d& a, const AcGePoint2d& b,
                  AcGePoint2d& at) {
  const Segment ray = segmentOf(p, q), edge = segmentOf(a, b);
  return meet(p, ray, a, edge, at);
}

bool pointInPolygonByAllEdges(const AcGePoint2d& point, const AcGePoint2dArray& polygon) {
  return insideByAllEdges(point, closedPolygon(polygon));
}

}  // namespace inside

bool _PointInPolygon2d(const AcGePoint2d& point, const AcGePoint2dArray& polygon) {
  if (static_cast<size_t>(polygon.length()) <= inside::kIndexedEdges)
    return inside::pointInPolygonByAllEdges(point, polygon);
  const inside::PreparedPolygon& prepared = inside::preparedFor(polygon);
  if (!prepared.indexed || !(std::fabs(point.x) + std::fabs(point.y) <= prepared.pointLimit))
    return inside::insideByAllEdges(point, prepared.closed);
  // Both rays must cross an odd number of times: the one with fewer edges to
  // test goes first, and an even count spares the other.
  const int first = inside::candidates(prepared, 1, point) < inside::candidates(prepared, 0, point) ? 1 : 0;
  if (inside::crossingsIndexed(prepared, first, point) % 2 == 0) return false;
  return inside::crossingsIndexed(prepared, 1 - first, point) % 2 == 1;
}
