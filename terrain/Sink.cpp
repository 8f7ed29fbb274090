#include "terrain/Sink.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <queue>
#include <vector>

#include "elements/GeometryMath.h"
#include "elements/GeosContext.h"
#include "foundation/qorMessage.h"
#include "terrain/CellFiling.h"
#include "terrain/FlowPath.h"
#include "terrain/RingCover.h"
#include "terrain/SinkCalculation.h"

namespace {

constexpr double kTol = 1e-6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The fill level's bisection halves the interval at most this often; the
// interval of a double runs out long before.
constexpr int kMaxHalvings = 200;
// Room for the marks of a small sink from the start.
constexpr size_t kInitialSlots = 4096;

GEOSContextHandle_t geos() { return terrainGeosHandle(); }

// A ring of the engine through the vertices (x, y, z); null when the engine
// refuses it. Throws the engine's complaint so that the build reports it.
GEOSGeometry* makeRing(const std::vector<TVertex*>& ring) {
  auto& context = GeosContext::instance();
  GEOSCoordSequence* sequence = context.check(GEOSCoordSeq_create_r(geos(), static_cast<unsigned>(ring.size()), 3));
  for (unsigned i = 0; i < ring.size(); ++i) ring[i]->toCoordinate(geos(), sequence, i);
  return context.check(GEOSGeom_createLinearRing_r(geos(), sequence));
}

GEOSGeometry* makeShell(const std::vector<TVertex*>& ring) {
  GEOSGeometry* shell = makeRing(ring);
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos(), shell, nullptr, 0);
  if (!polygon) throw std::runtime_error("invalid level polygon");
  return polygon;
}

void deleteRing(std::vector<TVertex*>& ring) {
  for (TVertex* v : ring) delete v;
  ring.clear();
}

// The point lies on the triangle's outline in plan within the terrain
// tolerance.
bool touchesOutline(const TTriangle& c, const TVertex& a) {
  for (int k = 0; k < 3; ++k) {
    const TVertex *p = c.getCorner(k), *q = c.getCorner((k + 1) % 3);
    const double dx = q->x() - p->x(), dy = q->y() - p->y(), length2 = dx * dx + dy * dy;
    double s = length2 > 0 ? ((a.x() - p->x()) * dx + (a.y() - p->y()) * dy) / length2 : 0;
    s = std::clamp(s, 0.0, 1.0);
    const double ex = p->x() + s * dx - a.x(), ey = p->y() + s * dy - a.y();
    if (ex * ex + ey * ey <= kTol * kTol) return true;
  }
  return false;
}


// Below the level by more than twice the tolerance: below it by the
// tolerant test as well, told without it.
bool isWellBelow(double z, double level) { return z < level - 2 * kTol; }

// The flood's queue entries carry the height, so that the heap orders them
// without reading the vertices.
struct TQueued {
  double z;
  TVertex* vertex;
};
struct HigherFirst {
  bool operator()(const TQueued& a, const TQueued& b) const { return a.z > b.z; }
};

}  // namespace

// Found near a point through plan cells of about a triangle's size (a walk
// that tested every triangle left at every step took time growing with the
// square of the ring's length), in the list's order.
class TSink::TCrossed {
 public:
  explicit TCrossed(const std::vector<TTriangle*>& triangles)
      : triangles_(triangles), taken_(triangles.size(), 0), left_(triangles.size()) {
    fileInCells();
  }

  size_t size() const { return triangles_.size(); }
  TTriangle* operator[](size_t i) const { return triangles_[i]; }
  bool isTaken(size_t i) const { return taken_[i] != 0; }
  void take(size_t i) {
    if (taken_[i]) return;
    taken_[i] = 1;
    --left_;
  }
  bool empty() const { return left_ == 0; }
  // Where the search for a ring's first triangle starts: every one before is
  // taken or has no crossing of its own.
  size_t start = 0;

  // Ascending, the triangles not taken whose plan boxes can meet the box
  // (some that do not as well).
  const std::vector<size_t>& near(double x1, double y1, double x2, double y2) {
    found_.clear();
    if (columns_ == 0) {
      for (size_t i = 0; i < triangles_.size(); ++i)
        if (!taken_[i]) found_.push_back(i);
      return found_;
    }
    if (++visit_ == 0) {
      std::fill(visits_.begin(), visits_.end(), 0);
      visit_ = 1;
    }
    int range[4];
    span(x1, y1, x2, y2, range);
    for (int row = range[1]; row <= range[3]; ++row)
      for (int column = range[0]; column <= range[2]; ++column) {
        const size_t cell = static_cast<size_t>(row) * columns_ + column;
        for (int k = starts_[cell]; k < starts_[cell + 1]; ++k) {
          const size_t i = static_cast<size_t>(items_[static_cast<size_t>(k)]);
          if (taken_[i] || visits_[i] == visit_) continue;
          visits_[i] = visit_;
          found_.push_back(i);
        }
      }
    std::sort(found_.begin(), found_.end());
    return found_;
  }

 private:
  static void boxOf(const TTriangle* t, double box[4]) {
    const TVertex *p = t->getCorner(0), *q = t->getCorner(1), *r = t->getCorner(2);
    box[0] = std::min({p->x(), q->x(), r->x()}), box[1] = std::min({p->y(), q->y(), r->y()});
    box[2] = std::max({p->x(), q->x(), r->x()}), box[3] = std::max({p->y(), q->y(), r->y()});
  }
  void span(double x1, double y1, double x2, double y2, int range[4]) const {
    auto cell = [this](double value, double origin, int count) {
      return static_cast<int>(std::clamp(std::floor((value - origin) / width_), 0.0, static_cast<double>(count - 1)));
    };
    range[0] = cell(x1, x_, columns_), range[1] = cell(y1, y_, rows_);
    range[2] = cell(x2, x_, columns_), range[3] = cell(y2, y_, rows_);
  }
  // Leaves no cells (every look-up then answers every triangle left) where the
  // triangles would fill too many of them.
  void fileInCells() {
    const size_t count = triangles_.size();
    if (count < 64) return;
    double low[2] = {kInfinity, kInfinity}, high[2] = {-kInfinity, -kInfinity}, sides = 0;
    for (const TTriangle* t : triangles_) {
      double box[4];
      boxOf(t, box);
      low[0] = std::min(low[0], box[0]), low[1] = std::min(low[1], box[1]);
      high[0] = std::max(high[0], box[2]), high[1] = std::max(high[1], box[3]);
      sides += (box[2] - box[0]) + (box[3] - box[1]);
    }
    width_ = std::max(sides / (2.0 * static_cast<double>(count)), 0.02);
    const double width = high[0] - low[0], height = high[1] - low[1];
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(width_)) return;
    // At most about four cells a triangle.
    const double cells = (width / width_ + 1) * (height / width_ + 1);
    if (cells > 4.0 * static_cast<double>(count)) width_ *= std::sqrt(cells / (4.0 * static_cast<double>(count)));
    x_ = low[0], y_ = low[1];
    columns_ = static_cast<int>(width / width_) + 1, rows_ = static_cast<int>(height / width_) + 1;
    const auto spanOf = [this](size_t i, int range[4]) {
      double box[4];
      boxOf(triangles_[i], box);
      span(box[0], box[1], box[2], box[3], range);
    };
    if (!::fileInCells(count, columns_, rows_, 16 * static_cast<std::int64_t>(count), spanOf, starts_, items_)) {
      columns_ = rows_ = 0;
      return;
    }
    visits_.assign(count, 0);
  }

  std::vector<TTriangle*> triangles_;
  std::vector<char> taken_;
  size_t left_;
  double x_ = 0, y_ = 0, width_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<int> starts_, items_;
  std::vector<std::uint32_t> visits_;
  std::uint32_t visit_ = 0;
  std::vector<size_t> found_;
};

TSink::TSink(TSinkCalculation* calculation, const TVertex& start) : start_(start) { buildMesh(calculation); }

TSink::~TSink() {
  deleteRings();
  delete water_;
  if (prepared_) GEOSPreparedGeom_destroy_r(geos(), prepared_);
  if (polygon_) GEOSGeom_destroy_r(geos(), polygon_);
}

void TSink::deleteRings() {
  for (auto& ring : rings_) deleteRing(ring);
  rings_.clear();
}

bool TSink::isComplete() const { return built_ && volumeKnown_ && !_ValIsZero(capacity_) && !_ValIsZero(area_); }

bool TSink::isFull() const { return _ValIsZero(capacity_) || _ValIsEqual(volume_, capacity_); }

bool TSink::buildMesh(TSinkCalculation* calculation) {
  try {
    terrain_ = calculation ? calculation->getMesh() : nullptr;
    if (!terrain_ || !terrain_->isInitialized()) return false;
    if (!findPit(calculation) || !floodToOverflow()) return false;
    collectRegion();
    std::vector<TTriangle*> crossing;
    for (TTriangle* t : triangles_) {
      const TVertex *p1 = t->getCorner(0), *p2 = t->getCorner(1), *p3 = t->getCorner(2);
      if (isWellBelow(p1->z(), overflowLevel_) && isWellBelow(p2->z(), overflowLevel_) &&
          isWellBelow(p3->z(), overflowLevel_))
        continue;
      if (t->crossesLevel(overflowLevel_)) crossing.push_back(t);
    }
    crossedCount_ = crossing.size();
    TCrossed crossed(crossing);
    deleteRings();
    std::vector<TVertex*> ring;
    while (traceLevelRing(crossed, overflowLevel_, ring)) {
      rings_.push_back(ring);
      ring.clear();
    }
    analyzeLevelCurves();
    makePolygon();
    buildWaterMesh(triangles_, overflowLevel_);
    built_ = true;
    return true;
  } catch (...) {
    _RunGuarded("TSink::buildMesh", [] { throw; });
    return false;
  }
}

// Ring 0 the shell, the further rings its holes.
void TSink::makePolygon() {
  if (rings_.empty()) return;
  GEOSGeometry* shell = makeRing(rings_[0]);
  std::vector<GEOSGeometry*> holes;
  try {
    for (size_t i = 1; i < rings_.size(); ++i) holes.push_back(makeRing(rings_[i]));
  } catch (...) {
    GEOSGeom_destroy_r(geos(), shell);
    for (GEOSGeometry* h : holes) GEOSGeom_destroy_r(geos(), h);
    throw;
  }
  polygon_ = GEOSGeom_createPolygon_r(geos(), shell, holes.data(), static_cast<unsigned>(holes.size()));
  if (!polygon_) throw std::runtime_error("invalid level polygon");
  prepared_ = GEOSPrepare_r(geos(), polygon_);
  cover_ = std::make_unique<TRingCover>(rings_, kTol);
  double area = 0;
  if (GEOSArea_r(geos(), polygon_, &area)) area_ = area;
}

std::unique_ptr<TSink> TSink::overLevelRings(const std::vector<std::vector<TVertex>>& rings, double level) {
  std::unique_ptr<TSink> sink(new TSink(nullptr, rings.empty() || rings[0].empty() ? TVertex() : rings[0][0]));
  sink->overflowLevel_ = level;
  for (const auto& ring : rings) {
    std::vector<TVertex*> own;
    for (const TVertex& v : ring) own.push_back(new TVertex(v));
    sink->rings_.push_back(std::move(own));
  }
  sink->analyzeLevelCurves();
  _RunGuarded("TSink::buildMesh", [&] { sink->makePolygon(); });
  sink->volumeKnown_ = true;
  return sink;
}

bool TSink::findPit(TSinkCalculation* calculation) {
  TFlowPath path(calculation->getDgm(), calculation->getHorizonId(), start_.toPoint());
  if (!path.isValid()) return false;
  const TVertex end(path.getAllPoints().last());
  pit_ = terrain_->findVertex(end);
  // A valid path can end inside an edge (a horizontal valley floor between
  // two triangles); the water gathers there all the same, so the edge's lower
  // end is the pit. Without it no sink formed in such a depression.
  if (!pit_) {
    qorArray<TTriangle*> around;
    terrain_->getTrianglesAt(end, around);
    for (const TTriangle* t : around) {
      const qorArray<TVertex*> edge = t->getEdgeAt(end);
      if (edge.GetCount() != 2) continue;
      pit_ = compareVertexHeight(edge[1], edge[0]) < 0 ? edge[1] : edge[0];
      break;
    }
  }
  if (!pit_) return false;
  path_ = path.getAllPoints();
  pitTriangles_.RemoveAll();
  terrain_->getTrianglesAt(*pit_, pitTriangles_);
  return true;
}

// A priority flood from the pit in the order of height: the level rises with
// every vertex taken whose lowest open neighbour is not below the level, and
// the flood stops where the water would leave (a lower neighbour, or the
// boundary).
bool TSink::floodToOverflow() {
  if (pitTriangles_.IsEmpty() || !pit_) {
    overflowLevel_ = start_.z();
    return false;
  }
  overflowLevel_ = pit_->z();
  flooded_ = 0;
  // A binary heap as std::priority_queue keeps it, open to the look ahead.
  std::vector<TQueued> queue;
  // Marked queued when queued and taken when taken: a taken vertex is never
  // queued again.
  const std::uint32_t queued = terrain_->takeMarks(2), taken = queued + 1;
  queue.push_back({pit_->z(), pit_});
  pit_->setMark(queued);
  // The other corners of a vertex's triangles, each once in the order met,
  // with the number of its triangles that hold it: the fan is open (as
  // hasOpenFan says) where one is held by a single triangle.
  std::vector<std::pair<TVertex*, int>> fan;
  while (!queue.empty()) {
    std::pop_heap(queue.begin(), queue.end(), HigherFirst());
    TVertex* r = queue.back().vertex;
    queue.pop_back();
    r->setMark(taken);
    ++flooded_;
    if (r->getTriangleCount() == 0) break;
    // The flood goes round the basin level by level, so what a vertex reads
    // is rarely in the cache: its triangles and their corners are asked for
    // together, before the comparisons that wait for them, and so are the
    // triangles of the vertex likely to come next and the triangle lists of
    // the two likely to follow it (the heap's top and its children).
    for (const TTriangle* t : r->getTriangles()) __builtin_prefetch(t);
    if (!queue.empty())
      for (const TTriangle* t : queue.front().vertex->getTriangles()) __builtin_prefetch(t);
    for (size_t child = 1; child < 3 && child < queue.size(); ++child)
      __builtin_prefetch(queue[child].vertex->getTriangles().begin());
    fan.clear();
    for (const TTriangle* t : r->getTriangles())
      for (int k = 0; k < 3; ++k) {
        TVertex* c = t->getCorner(k);
        if (c == r) continue;
        auto held = std::find_if(fan.begin(), fan.end(), [c](const auto& e) { return e.first == c; });
        if (held == fan.end()) {
          __builtin_prefetch(c);
          fan.emplace_back(c, 1);
        } else {
          ++held->second;
        }
      }
    if (r->getTriangleCount() < 3 || std::any_of(fan.begin(), fan.end(), [](const auto& e) { return e.second == 1; })) {
      overflowLevel_ = std::max(overflowLevel_, r->z());
      break;
    }
    TVertex* lowest = nullptr;
    for (const auto& [c, held] : fan) {
      if (c->getMark() == taken) continue;
      if (!lowest || compareVertexHeight(c, lowest) < 0) lowest = c;
    }
    if (!lowest) continue;
    if (_ValIsLessTol(lowest->z(), r->z(), kTol)) {
      overflowLevel_ = std::max(overflowLevel_, r->z());
      break;
    }
    if (_ValIsGreaterOrEqualTol(lowest->z(), overflowLevel_, kTol)) overflowLevel_ = std::max(overflowLevel_, r->z());
    for (const auto& [c, held] : fan)
      if (c->getMark() < queued) {
        c->setMark(queued);
        queue.push_back({c->z(), c});
        std::push_heap(queue.begin(), queue.end(), HigherFirst());
      }
  }
  return true;
}

bool TSink::collectRegion() {
  triangles_.RemoveAll();
  vertices_.RemoveAll();
  overflowVertices_.RemoveAll();
  if (pitTriangles_.IsEmpty() || !pit_) return false;
  // The lists grow by a fixed step beyond some thousand entries, each step a
  // copy of the whole: they get their room at once, about two triangles and
  // one vertex for every vertex the flood took, and grow from there if need
  // be.
  const auto reserve = [](auto& list, size_t wanted) {
    if (static_cast<size_t>(list.GetCapacity()) < wanted) list.SetSize(static_cast<int>(std::min<size_t>(wanted, INT_MAX)));
  };
  reserve(triangles_, 2 * flooded_ + 64);
  reserve(vertices_, flooded_ + flooded_ / 4 + 64);
  // A triangle or vertex seen carries the mark. A vertex is queued when it is
  // first seen below the level; the pit is queued from the start.
  const std::uint32_t seen = terrain_->takeMarks(1);
  std::vector<TVertex*> queue{pit_};
  for (size_t head = 0; head < queue.size(); ++head) {
    TVertex* q = queue[head];
    if (q->getTriangleCount() == 0) break;
    // The queue goes round the pit ring by ring: the triangles of the next
    // vertices are asked for ahead, as in the flood.
    if (head + 1 < queue.size())
      for (const TTriangle* t : queue[head + 1]->getTriangles()) __builtin_prefetch(t);
    if (head + 2 < queue.size()) __builtin_prefetch(queue[head + 2]->getTriangles().begin());
    for (TTriangle* t : q->getTriangles()) {
      if (t->getMark() == seen) continue;
      t->setMark(seen);
      triangles_.Add(t);
      for (int k = 0; k < 3; ++k) {
        TVertex* c = t->getCorner(k);
        if (c->getMark() == seen) continue;
        c->setMark(seen);
        vertices_.Add(c);
        if (std::fabs(c->z() - overflowLevel_) < kTol) overflowVertices_.Add(c);
        if (_ValIsLessTol(c->z(), overflowLevel_, kTol) && c != pit_) queue.push_back(c);
      }
    }
  }
  return !triangles_.IsEmpty();
}

bool TSink::crossesLevel(double z1, double z2, double z3, double level) {
  int above = 0, below = 0, on = 0;
  for (const double z : {z1, z2, z3}) {
    if (std::fabs(z - level) < kTol)
      ++on;
    else if (z < level)
      ++below;
    else
      ++above;
  }
  return (above > 0 && below > 0) || on == 2;
}

bool TSink::traceLevelRing(TCrossed& crossed, double level, std::vector<TVertex*>& ring) {
  ring.clear();
  TTriangle* t = nullptr;
  size_t at = 0;
  TVertex a, b;
  for (size_t i = crossed.start; i < crossed.size(); ++i) {
    if (crossed.isTaken(i)) continue;
    TTriangle* c = crossed[i];
    if (!crossesLevel(c->getCorner(0)->z(), c->getCorner(1)->z(), c->getCorner(2)->z(), level)) {
      crossed.take(i);
      continue;
    }
    if (getLevelCrossings(*c->getCorner(0), *c->getCorner(1), *c->getCorner(2), level, a, b)) {
      t = c;
      at = i;
      break;
    }
  }
  crossed.start = t ? at : crossed.size();
  if (!t) return false;
  ring.push_back(new TVertex(b));
  if (a != b) ring.push_back(new TVertex(a));
  for (;;) {
    crossed.take(at);
    if (crossed.empty() || !nextRingTriangle(crossed, a, t, at)) break;
    if (*ring.back() != a) ring.push_back(new TVertex(a));
  }
  ring.push_back(new TVertex(a));
  if (*ring.front() != a) ring.push_back(new TVertex(*ring.front()));
  return true;
}

bool TSink::nextRingTriangle(TCrossed& crossed, TVertex& a, TTriangle*& t, size_t& at) {
  const double x1 = a.x() - 0.01, y1 = a.y() - 0.01, x2 = a.x() + 0.01, y2 = a.y() + 0.01;
  GEOSGeometry* box = makeQueryGeometry(x1, y1, x2, y2);
  if (!box) return false;
  bool found = false;
  const std::vector<size_t>& near = crossed.near(x1, y1, x2, y2);
  // A triangle whose outline holds the point continues the ring; another one
  // near it would make the ring jump (and break into pieces where the
  // triangles are small beside the search box).
  for (int pass = 0; pass < 2 && !found; ++pass)
  for (const size_t i : near) {
    TTriangle* c = crossed[i];
    if (c == t) continue;
    // The plan box first: the engine's test only for triangles near the point.
    const TVertex *p1 = c->getCorner(0), *p2 = c->getCorner(1), *p3 = c->getCorner(2);
    if (std::max({p1->x(), p2->x(), p3->x()}) < x1 || std::min({p1->x(), p2->x(), p3->x()}) > x2 ||
        std::max({p1->y(), p2->y(), p3->y()}) < y1 || std::min({p1->y(), p2->y(), p3->y()}) > y2)
      continue;
    if ((pass == 0) != touchesOutline(*c, a)) continue;
    if (!c->intersects(box) || *c == *t) continue;
    if (!crossesLevel(p1->z(), p2->z(), p3->z(), a.z())) continue;
    TVertex p;
    if (!getLevelCrossingBeside(*p1, *p2, *p3, a, p)) continue;
    t = c;
    a = p;
    at = i;
    found = true;
    break;
  }
  GEOSGeom_destroy_r(geos(), box);
  return found;
}

bool TSink::ringCovers(const std::vector<TVertex*>& a, const std::vector<TVertex*>& b) const {
  GEOSGeometry* pa = makeShell(a);
  GEOSGeometry* pb = nullptr;
  try {
    pb = makeShell(b);
  } catch (...) {
    GEOSGeom_destroy_r(geos(), pa);
    throw;
  }
  const char covers = GEOSCovers_r(geos(), pa, pb);
  GEOSGeom_destroy_r(geos(), pa);
  GEOSGeom_destroy_r(geos(), pb);
  // The engine's failure (a ring that crosses itself) is not an answer: it
  // ends the ordering, which reports it.
  return GeosContext::instance().checkPredicate(covers);
}

void TSink::analyzeLevelCurves() {
  _RunGuarded("TSink::analyzeLevelCurves", [&] {
    for (auto& ring : rings_)
      for (size_t i = 1; i + 1 < ring.size();)
        if (*ring[i] == *ring[i - 1]) {
          delete ring[i];
          ring.erase(ring.begin() + static_cast<long>(i));
        } else {
          ++i;
        }
    for (size_t i = 0; i < rings_.size();) {
      auto& ring = rings_[i];
      const bool tooShort = ring.size() < 3 || (ring.size() == 3 && *ring.front() == *ring.back());
      const bool open = !tooShort && *ring.front() != *ring.back();
      if (tooShort || open) {
        deleteRing(ring);
        rings_.erase(rings_.begin() + static_cast<long>(i));
        continue;
      }
      if (ring.front()->x() != ring.back()->x() || ring.front()->y() != ring.back()->y() ||
          ring.front()->z() != ring.back()->z())
        ring.push_back(new TVertex(*ring.front()));
      ++i;
    }
    size_t l = 0, k = 1;
    while (k < rings_.size()) {
      if (ringCovers(rings_[l], rings_[k])) {
        auto moved = std::move(rings_[k]);
        rings_.erase(rings_.begin() + static_cast<long>(k));
        rings_.insert(rings_.begin() + static_cast<long>(l + 1), std::move(moved));
        ++k;
      } else if (ringCovers(rings_[k], rings_[l])) {
        std::swap(rings_[l], rings_[k]);
        k = l + 1;
      } else {
        ++k;
      }
    }
    for (size_t m = rings_.empty() ? 0 : rings_.size() - 1; m > 0; --m) {
      bool covered = false;
      for (size_t j = 0; j < m && !covered; ++j) covered = ringCovers(rings_[j], rings_[m]);
      if (covered) break;
      deleteRing(rings_[m]);
      rings_.erase(rings_.begin() + static_cast<long>(m));
    }
  });
}

void TSink::buildWaterMesh(const qorArray<TTriangle*>& triangles, double level) {
  delete water_;
  water_ = nullptr;
  pieces_.clear();
  // A triangle the level crosses can give two pieces.
  pieces_.reserve(9 * (static_cast<size_t>(triangles.GetCount()) + crossedCount_));
  // As coversTriangle. A piece's corner at a corner of its triangle takes
  // that vertex's answer, tested once and kept in its mark; a crossing of
  // the level is tested itself.
  const bool canCover = overflowLevel_ != kInfinity && prepared_;
  const std::uint32_t outside = terrain_->takeMarks(2), inside = outside + 1;
  const TTriangle* source = nullptr;
  auto covered = [&](const TVertex& corner) {
    for (int k = 0; k < 3; ++k) {
      TVertex* v = source->getCorner(k);
      if (v->x() != corner.x() || v->y() != corner.y()) continue;
      if (v->getMark() < outside) v->setMark(coversPoint(v->x(), v->y()) ? inside : outside);
      return v->getMark() == inside;
    }
    return coversPoint(corner.x(), corner.y());
  };
  // The water below the level, summed piece by piece in the order the mesh
  // would list them.
  const bool measured = std::isfinite(level);
  double capacity = 0;
  TTriangle piece;
  auto keep = [&](const TVertex& a, const TVertex& b, const TVertex& c) {
    if (!canCover) return;
    for (const TVertex* corner : {&a, &b, &c})
      if (!_ValIsLessOrEqualTol(corner->z(), overflowLevel_, kTol) || !covered(*corner)) return;
    for (const TVertex* corner : {&a, &b, &c}) pieces_.insert(pieces_.end(), {corner->x(), corner->y(), corner->z()});
    if (!measured) return;
    piece.setSharedCorners(const_cast<TVertex*>(&a), const_cast<TVertex*>(&b), const_cast<TVertex*>(&c));
    capacity += piece.getVolumeBelow(level);
  };
  for (const TTriangle* t : triangles) {
    source = t;
    const TVertex *p1 = t->getCorner(0), *p2 = t->getCorner(1), *p3 = t->getCorner(2);
    // Most triangles lie wholly below the level: the clip would hand over
    // their corners unchanged as the one piece.
    if (isWellBelow(p1->z(), level) && isWellBelow(p2->z(), level) && isWellBelow(p3->z(), level))
      keep(*p1, *p2, *p3);
    else
      clipCornersAtLevel(*p1, *p2, *p3, level, false, keep);
  }
  piece.setSharedCorners(nullptr, nullptr, nullptr);
  capacity_ = capacity;
  volumeKnown_ = true;
}

void TSink::ensureWaterMesh() const {
  if (water_ || !volumeKnown_) return;
  water_ = new TMesh(static_cast<acad::AcApDocument*>(nullptr));
  water_->beginBuild(static_cast<int>(pieces_.size() / 9));
  for (size_t i = 0; i < pieces_.size(); i += 9)
    water_->addFreshTriangle(TVertex(pieces_[i], pieces_[i + 1], pieces_[i + 2]),
                             TVertex(pieces_[i + 3], pieces_[i + 4], pieces_[i + 5]),
                             TVertex(pieces_[i + 6], pieces_[i + 7], pieces_[i + 8]));
  water_->endBuild();
  water_->setInitialized();
  std::vector<double>().swap(pieces_);
}

double TSink::getFillLevel() {
  if (_ValIsZero(capacity_)) return overflowLevel_;
  if (fillLevel_ != kInfinity) return fillLevel_;
  ensureWaterMesh();
  if (isFull() || !water_ || !pit_) {
    fillLevel_ = overflowLevel_;
    return fillLevel_;
  }
  // Bisection between the pit and the overflow level, ended when the interval
  // stops shrinking (and after kMaxHalvings at the latest) with the nearest
  // level seen.
  double b = pit_->z(), c = overflowLevel_;
  double level = b + (volume_ / capacity_) * (c - b);
  double best = level, bestError = kInfinity;
  for (int i = 0; i <= kMaxHalvings; ++i) {
    const double v = water_->getVolumeBelow(level);
    const double error = std::fabs(v - volume_);
    if (error < bestError) {
      bestError = error;
      best = level;
    }
    if (error < kTol) break;
    if (_ValIsGreaterTol(v, volume_, kTol))
      c = std::min(c, level);
    else
      b = std::max(b, level);
    const double next = c - (c - b) * 0.5;
    if (next == level) break;
    level = next;
  }
  fillLevel_ = best;
  return fillLevel_;
}

void TSink::addVolume(double& w) {
  if (_ValIsZero(capacity_)) return;
  const double a = std::min(w, capacity_ - volume_);
  volume_ += a;
  if (std::fabs(volume_ - capacity_) < 1e-8) volume_ = capacity_;
  if (std::fabs(a - w) < 1e-8)
    w = 0;
  else
    w -= a;
}

void TSink::absorb(const TSink& other) {
  capacity_ += other.capacity_;
  volume_ += other.volume_;
  ensureWaterMesh();
  other.ensureWaterMesh();
  if (other.water_ && water_)
    for (const TTriangle* t : other.water_->getTriangles()) {
      TVertex a(*t->getCorner(0)), b(*t->getCorner(1)), c(*t->getCorner(2));
      TTriangle scratch;
      scratch.addToMesh(water_, a, b, c, false);
    }
  for (TTriangle* t : other.triangles_) triangles_.Add(t);
}

qorArray<TVertex> TSink::getOuterRing() const {
  qorArray<TVertex> ring;
  if (!rings_.empty())
    for (const TVertex* v : rings_[0]) ring.Add(*v);
  return ring;
}

qorArray<TVertex> TSink::getInnerRing(int index) const {
  qorArray<TVertex> ring;
  if (index < 0 || static_cast<size_t>(index) + 1 >= rings_.size()) return ring;
  for (const TVertex* v : rings_[index + 1]) ring.Add(*v);
  return ring;
}

acad::AcApDocument* TSink::getDocument() const { return terrain_ ? terrain_->getDocument() : nullptr; }

double TSink::getDepth() { return volumeKnown_ ? getFillLevel() - start_.z() : 0; }

GEOSCoordSequence* TSink::getPolygonCoordinates() const {
  if (!volumeKnown_ || !polygon_) return nullptr;
  unsigned count = 0;
  for (const auto& ring : rings_) count += static_cast<unsigned>(ring.size());
  GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos(), count, 3);
  unsigned i = 0;
  for (const auto& ring : rings_)
    for (const TVertex* v : ring) v->toCoordinate(geos(), sequence, i++);
  return sequence;
}

// Covered, boundary included, within the terrain tolerance: the corners on the
// level line come from crossings of other edges than the ring's points, and
// rounding puts some of them a hair outside.
bool TSink::coversPoint(double x, double y) const {
  if (cover_) {
    const TRingCover::Answer answer = cover_->covers(x, y);
    if (answer != TRingCover::Answer::kUndecided) return answer == TRingCover::Answer::kCovered;
  }
  GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos(), x, y);
  const char covers = GEOSPreparedDistanceWithin_r(geos(), prepared_, point, kTol);
  GEOSGeom_destroy_r(geos(), point);
  return covers == 1;
}

bool TSink::coversVertex(const TVertex& v, bool checkHeight) const {
  if (overflowLevel_ == kInfinity || !prepared_) return false;
  if (!coversPoint(v.x(), v.y())) return false;
  if (!checkHeight) return true;
  return !_ValIsGreaterTol(v.z(), overflowLevel_, kTol) && !_ValIsLessTol(v.z(), start_.z(), kTol);
}

bool TSink::coversTriangle(const TVertex& c1, const TVertex& c2, const TVertex& c3) const {
  if (overflowLevel_ == kInfinity || !prepared_) return false;
  for (const TVertex* c : {&c1, &c2, &c3})
    if (!_ValIsLessOrEqualTol(c->z(), overflowLevel_, kTol) || !coversPoint(c->x(), c->y())) return false;
  return true;
}

// The triangle's outline is made by its first intersection test; the corners
// alone decide here.
bool TSink::coversTriangle(TTriangle* t) const {
  if (!t) return false;
  return coversTriangle(*t->getCorner(0), *t->getCorner(1), *t->getCorner(2));
}

bool TSink::crossesInside(const TVertex& c1, const TVertex& c2, const TVertex& c3) const {
  if (overflowLevel_ == kInfinity || !prepared_) return false;
  if (!crossesLevel(c1.z(), c2.z(), c3.z(), overflowLevel_)) return false;
  for (const TVertex* c : {&c1, &c2, &c3}) {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos(), c->x(), c->y());
    const bool inside =
        GEOSPreparedCovers_r(geos(), prepared_, point) == 1 && GEOSPreparedTouches_r(geos(), prepared_, point) != 1;
    GEOSGeom_destroy_r(geos(), point);
    if (inside) return true;
  }
  return false;
}

bool TSink::crossesInside(const TTriangle* t) const {
  return t && crossesInside(*t->getCorner(0), *t->getCorner(1), *t->getCorner(2));
}

void TSink::detachFromTerrain() {
  if (pit_ && pit_ != &ownPit_) {
    ownPit_ = *pit_;
    pit_ = &ownPit_;
  }
  if (ownOverflow_.empty()) {
    qorArray<TVertex*> copies;
    for (const TVertex* v : overflowVertices_) {
      ownOverflow_.push_back(std::make_unique<TVertex>(*v));
      copies.Add(ownOverflow_.back().get());
    }
    overflowVertices_ = copies;
  }
  pitTriangles_.RemoveAll();
  triangles_.RemoveAll();
  vertices_.RemoveAll();
}

bool TSink::holdsTriangle(const TTriangle* t) const {
  for (const TTriangle* own : triangles_)
    if (own == t) return true;
  return false;
}
