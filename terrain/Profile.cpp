// Terrain profiles along polylines, over own horizons and Civil 3D surfaces.
#include "terrain/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "elements/GeometryMath.h"
#include "elements/ItemListRecord.h"
#include "foundation/qorMessage.h"
#include "platform/acad/ge/GeTol.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Variant.h"
#include "records/InterfaceRecords.h"
#include "terrain/Dgm.h"
#include "terrain/Mesh.h"

namespace {

TDGMPoint recordOf(const acad::AcGePoint3d& point, double position) {
  TDGMPoint record{};
  record.x = point.x, record.y = point.y, record.z = point.z;
  record.Position = position;
  record.Flag1 = record.Flag2 = 1;
  return record;
}

double positionOf(const acad::AcGePoint3d& point, double length, double before, const acad::AcGePoint3d& start) {
  return (_Vec2Dist(acad::AcGePoint2d(start.x, start.y), acad::AcGePoint2d(point.x, point.y)) + before) / length;
}

double planLength(const acad::AcGePoint3dArray& points) {
  double length = 0;
  for (int i = 0; i + 1 < points.length(); ++i)
    length +=
        _Vec2Dist(acad::AcGePoint2d(points[i].x, points[i].y), acad::AcGePoint2d(points[i + 1].x, points[i + 1].y));
  return length;
}

// The slots of the table of kept points by plan cells: the high half of the
// cell key's hash (the low bits place the slot) and the point's index, -1
// for a free slot. A point of another cell with the same half is one more
// the exact test turns down.
struct TCellSlot {
  std::uint32_t check;
  std::int32_t item;
};

// A candidate triangle not clear of the segment's line, with its corners'
// sides of it (all 0 for a segment without plan length, where no side test
// spares an edge).
struct TNearTriangle {
  int index;
  double sides[3];
};

// What a profile gathers, kept by its thread from one profile to the next: a
// profile adds some ten thousand points, and arrays grown anew for every one
// cost more than finding the points. One huge profile's arrays go afterwards.
struct TProfileScratch {
  // Where a segment's points measure their positions from.
  struct TSegmentStart {
    double x, y, before;
  };
  struct TPoint {
    double x, y, z;
    int segment;
  };
  std::vector<TSegmentStart> segments;
  std::vector<TPoint> points;
  std::vector<TCellSlot> slots;
  std::vector<TDGMPoint> records;
  std::vector<std::pair<double, int>> order;
  // A segment's candidates and those of them near its line.
  std::vector<int> candidates;
  std::vector<TNearTriangle> near;

  // Empty; the arrays of more than some 65,000 points (a few megabytes) go.
  void clear() {
    constexpr size_t kKept = size_t{1} << 16;
    if (points.capacity() > kKept || candidates.capacity() > kKept) *this = TProfileScratch();
    segments.clear(), points.clear(), records.clear(), order.clear();
  }
};

TProfileScratch& profileScratch() {
  thread_local TProfileScratch kept;
  return kept;
}

// The kept points filed by square plan cells in one open table, sized once
// for the points to come: a point equal to another within the point tolerance
// of _Vec3Equal lies in a cell that the box of twice the tolerance around it
// touches, mostly its own one.
class TProfileCells {
 public:
  TProfileCells(std::vector<TCellSlot>& slots, size_t count) : slots_(slots) {
    size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, TCellSlot{0, -1});
  }
  template <class Visit>
  void forEachNear(double x, double y, const Visit& visit) const {
    const std::int64_t lowX = cellOf(x - kReach), highX = cellOf(x + kReach);
    const std::int64_t lowY = cellOf(y - kReach), highY = cellOf(y + kReach);
    for (std::int64_t cx = lowX; cx <= highX; ++cx)
      for (std::int64_t cy = lowY; cy <= highY; ++cy) {
        const std::uint64_t hash = hashOf(keyOf(cx, cy));
        const auto check = static_cast<std::uint32_t>(hash >> 32);
        for (size_t at = hash & mask(); slots_[at].item >= 0; at = (at + 1) & mask())
          if (slots_[at].check == check) visit(slots_[at].item);
      }
  }
  // At most the count given at construction.
  void add(double x, double y, int item) {
    const std::uint64_t hash = hashOf(keyOf(cellOf(x), cellOf(y)));
    size_t at = hash & mask();
    while (slots_[at].item >= 0) at = (at + 1) & mask();
    slots_[at] = {static_cast<std::uint32_t>(hash >> 32), item};
  }

 private:
  static constexpr double kWidth = 1e-4;
  static constexpr double kReach = 2 * cKernelTolerance;
  static std::int64_t cellOf(double value) {
    // Clamped, so that the neighbours of a far position's cell stay integers.
    constexpr double kLimit = 4.0e18;
    const double cell = std::floor(value / kWidth);
    if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(cell > kLimit ? kLimit : cell);
  }
  static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
  }
  static std::uint64_t hashOf(std::uint64_t key) {
    key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9ull;
    key = (key ^ (key >> 27)) * 0x94D049BB133111EBull;
    return key ^ (key >> 31);
  }
  size_t mask() const { return slots_.size() - 1; }

  std::vector<TCellSlot>& slots_;
};

// The profile as CAD_AddElevationPoint builds it one point after the other,
// without its scans: the points are gathered in the order they are added,
// then a point equal in space to an earlier kept one is found among the kept
// points of the neighbouring cells and dropped, the positions of the kept
// ones are measured, and they are ordered by position, later points behind
// equal positions.
class ProfileBuilder {
 public:
  explicit ProfileBuilder(TProfileScratch& scratch) : scratch_(scratch) { scratch_.clear(); }
  ~ProfileBuilder() { scratch_.clear(); }
  ProfileBuilder(const ProfileBuilder&) = delete;
  ProfileBuilder& operator=(const ProfileBuilder&) = delete;

  // The points added next measure from the start, after the length before it.
  void beginSegment(const acad::AcGePoint3d& start, double before) {
    scratch_.segments.push_back({start.x, start.y, before});
  }
  void add(const acad::AcGePoint3d& point) {
    scratch_.points.push_back({point.x, point.y, point.z, static_cast<int>(scratch_.segments.size()) - 1});
  }

  void appendTo(TItemList* list, double length) {
    std::vector<TDGMPoint>& records = scratch_.records;
    TProfileCells cells(scratch_.slots, scratch_.points.size());
    for (const TProfileScratch::TPoint& point : scratch_.points) {
      const acad::AcGeVector3d place(point.x, point.y, point.z);
      bool known = false;
      cells.forEachNear(point.x, point.y, [&](int index) {
        const TDGMPoint& other = records[static_cast<size_t>(index)];
        known = known || _Vec3Equal(acad::AcGeVector3d(other.x, other.y, other.z), place);
      });
      if (known) continue;
      cells.add(point.x, point.y, static_cast<int>(records.size()));
      const TProfileScratch::TSegmentStart& from = scratch_.segments[static_cast<size_t>(point.segment)];
      records.push_back(recordOf({point.x, point.y, point.z}, positionOf({point.x, point.y, point.z}, length,
                                                                         from.before, {from.x, from.y, 0})));
    }
    // By position, then in the order kept: a stable order without the
    // buffer a stable sort makes. Positions that are no number (a polyline
    // too long to measure) keep the order kept, as the insertion one after
    // the other leaves them, and would break the sort's strict order.
    std::vector<std::pair<double, int>>& order = scratch_.order;
    for (size_t i = 0; i < records.size(); ++i) order.emplace_back(records[i].Position, static_cast<int>(i));
    if (std::none_of(order.begin(), order.end(), [](const auto& entry) { return std::isnan(entry.first); }))
      std::sort(order.begin(), order.end());
    // In place of what the list held, in its item blocks: a profile drawn
    // again into one list then makes and frees no block.
    _ListSetCount(list, static_cast<std::int32_t>(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
      _ListSetRecord(list, static_cast<std::int32_t>(i), &records[static_cast<size_t>(order[i].second)],
                     sizeof(TDGMPoint));
  }

 private:
  TProfileScratch& scratch_;
};

// A segment of the polyline with what every edge test against it needs,
// computed once: its plan direction, its length as the clear-side test takes
// it and as the host's intersection takes it.
struct TPlanSegment {
  TPlanSegment(const acad::AcGePoint3d& start, const acad::AcGePoint3d& end)
      : s(start), e(end), vx(end.x - start.x), vy(end.y - start.y) {
    length = std::sqrt(vx * vx + vy * vy);
    exactLength = std::hypot(vx, vy);
    slack = acad::AcGeContext::gTol.equalPoint() / exactLength;
  }
  acad::AcGePoint3d s, e;
  double vx, vy, length, exactLength, slack;
};

// An edge whose ends lie clear on one side of the segment's line in plan, or
// the segment's ends on one side of the edge's line, by more than ten times
// the point tolerance, is spared the entity intersection: the host's bounded
// intersection, which takes the ends within the tolerance, finds no point
// there. Not the exact hypot: the bound's margin far exceeds its rounding.
// The distance of q from the line through p along (dx, dy) of the length is
// positive to the left.
double sideOf(const acad::AcGePoint3d& p, double dx, double dy, double length, const acad::AcGePoint3d& q) {
  return (dx * (q.y - p.y) - dy * (q.x - p.x)) / length;
}

bool apart(double du, double dv, double bound) { return (du > bound && dv > bound) || (du < -bound && dv < -bound); }

// True when the segment's ends lie clear on one side of the edge's line.
bool segmentClearOfEdge(const TPlanSegment& segment, const acad::AcGePoint3d& a, const acad::AcGePoint3d& b,
                        double bound) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return false;
  return apart(sideOf(a, dx, dy, length, segment.s), sideOf(a, dx, dy, length, segment.e), bound);
}

// The host's bounded intersection of two lines in the XY plane, as the
// entities compute it, without making them: the point on the side a-b
// (with its height) where the segment crosses it, the ends taken within the
// point tolerance along each line; false for none or parallel lines.
bool meetInPlan(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const TPlanSegment& segment,
                acad::AcGePoint3d& meeting) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = segment.vx, vy = segment.vy;
  const double denominator = ux * vy - uy * vx;
  // The side's exact length only where a test turns on it: |ux| + |uy| is
  // never shorter, so a crossing clear of the parallel bound by twice that
  // bound, and a place on the side within its ends, decide without it.
  const double rough = std::fabs(ux) + std::fabs(uy);
  double side = 0;
  if (!(rough > 1e-100 &&
        std::fabs(denominator) > 2 * acad::AcGeContext::gTol.equalVector() * rough * segment.exactLength)) {
    side = std::hypot(ux, uy);
    const double lengths = side * segment.exactLength;
    if (lengths == 0 || std::fabs(denominator) <= acad::AcGeContext::gTol.equalVector() * lengths) return false;
  }
  const double wx = segment.s.x - a.x, wy = segment.s.y - a.y;
  const double t = (wx * vy - wy * vx) / denominator;
  const double u = (wx * uy - wy * ux) / denominator;
  if (u < -segment.slack || u > 1 + segment.slack) return false;
  if (!(t >= 0 && t <= 1)) {
    if (side == 0) side = std::hypot(ux, uy);
    const double slackThis = acad::AcGeContext::gTol.equalPoint() / side;
    if (t < -slackThis || t > 1 + slackThis) return false;
  }
  const double at = std::clamp(t, 0.0, 1.0);
  meeting = acad::AcGePoint3d(a.x + at * (b.x - a.x), a.y + at * (b.y - a.y), a.z + at * (b.z - a.z));
  return true;
}

// The crossings of the segment with the edges of the candidates, in their
// order. First the side test on the plan records, which the look-up has just
// read; the heights of the triangles left are then asked for at once, so that
// their loads from memory overlap.
template <class Add>
void addCrossings(const TMesh::TCornerRecord* plan, const TMesh::THeightRecord* heights, const TPlanSegment& segment,
                  const std::vector<int>& candidates, std::vector<TNearTriangle>& near, const Add& add) {
  const double bound = 10 * acad::AcGeContext::gTol.equalPoint();
  const bool sided = segment.length != 0;
  near.clear();
  for (int index : candidates) {
    TNearTriangle triangle{index, {0, 0, 0}};
    if (sided) {
      for (int c = 0; c < 3; ++c)
        triangle.sides[c] = sideOf(segment.s, segment.vx, segment.vy, segment.length,
                                   acad::AcGePoint3d(plan[index].x[c], plan[index].y[c], 0));
      // Clear on one side: no edge the segment meets.
      if (apart(triangle.sides[0], triangle.sides[1], bound) && apart(triangle.sides[1], triangle.sides[2], bound))
        continue;
    }
    __builtin_prefetch(&heights[index]);
    near.push_back(triangle);
  }
  for (const TNearTriangle& triangle : near) {
    const int index = triangle.index;
    acad::AcGePoint3d corners[3];
    for (int c = 0; c < 3; ++c) corners[c].set(plan[index].x[c], plan[index].y[c], heights[index].z[c]);
    for (int edge = 0; edge < 3; ++edge) {
      const int next = (edge + 1) % 3;
      if ((sided && apart(triangle.sides[edge], triangle.sides[next], bound)) ||
          segmentClearOfEdge(segment, corners[edge], corners[next], bound))
        continue;
      acad::AcGePoint3d meeting;
      if (meetInPlan(corners[edge], corners[next], segment, meeting)) add(meeting);
    }
  }
}

template <class I>
void release(I*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

}  // namespace

void CAD_AddElevationPoint(TItemList* list, const acad::AcGePoint3d& point, double length, double before,
                           const acad::AcGePoint3d& start) {
  if (!list) return;
  const TDGMPoint record = recordOf(point, positionOf(point, length, before, start));
  const int count = _ListGetCount(list);
  for (int i = 0; i < count; ++i) {
    TDGMPoint item{};
    _ListGetRecord(list, i, &item, sizeof item);
    if (_Vec3Equal(acad::AcGeVector3d(item.x, item.y, item.z), acad::AcGeVector3d(point.x, point.y, point.z))) return;
    if (item.Position > record.Position) {
      _ListAddRecord(list, &record, sizeof record);
      // Moved back one by one from the end to the insertion place, whole
      // items of the list's size.
      std::vector<unsigned char> moved(static_cast<size_t>(std::max<int>(list->ItemSize, 1)));
      for (int j = count; j > i; --j) {
        _ListGetItem(list, j - 1, moved.data());
        _ListSetItem(list, j, moved.data());
      }
      _ListSetRecord(list, i, &record, sizeof record);
      return;
    }
  }
  _ListAddRecord(list, &record, sizeof record);
}

bool CAD_ElevationsOnPolyline(acad::AcApDocument* document, TDgm*, CADHorData* horizon, TItemList* list,
                              const acad::AcGePoint3dArray& points) {
  if (!horizon) return false;
  const double length = planLength(points);
  if (points.length() < 2 || std::fabs(length) < 1e-8) {
    qorString message;
    message.Format(L"%s: polygon must have 2 different points at least", L"CAD_ElevationsOnPolyline");
    _PrintMessage(message);
    return false;
  }
  TMesh* mesh = horizon->mesh;
  TProfileScratch& scratch = profileScratch();
  ProfileBuilder profile(scratch);
  std::vector<int>& candidates = scratch.candidates;
  double before = 0;
  // The height at a vertex, found at the end of one segment, is the height at
  // the start of the next: the same look-up, and a point equal to one added.
  bool startFound = false;
  double startZ = 0;
  for (int k = 0; k + 1 < points.length(); ++k) {
    const acad::AcGePoint3d& s = points[k];
    const acad::AcGePoint3d& e = points[k + 1];
    double z = 0;
    std::int64_t key = 0;
    if (k == 0) startFound = CAD_ElevationAtPoint(document, horizon, s.x, s.y, startZ, key);
    profile.beginSegment(s, before);
    if (startFound) profile.add({s.x, s.y, startZ});
    // The segment's own candidates, not those of the polyline's box: a box of
    // an axis-parallel polyline has no area. In list order, so that of equal
    // crossings the same one is kept.
    if (mesh && mesh->getTriangleIndicesAlongSegment({s.x, s.y, 0}, {e.x, e.y, 0}, candidates)) {
      addCrossings(mesh->getCornerRecords(), mesh->getHeightRecords(), TPlanSegment(s, e), candidates, scratch.near,
                   [&](const acad::AcGePoint3d& meeting) { profile.add(meeting); });
    }
    startFound = CAD_ElevationAtPoint(document, horizon, e.x, e.y, z, key);
    startZ = z;
    if (startFound) profile.add({e.x, e.y, z});
    before += _Vec2Dist(acad::AcGePoint2d(s.x, s.y), acad::AcGePoint2d(e.x, e.y));
  }
  profile.appendTo(list, length);
  return true;
}

int TDgm::HorizonFindCrossObject(std::int64_t id, TItemList* list, const acad::AcGePoint3dArray& points, bool) {
  const double length = planLength(points);
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    // A profile takes the list's place; one refused leaves it empty.
    if (!CAD_ElevationsOnPolyline(document_, this, horizon, list, points)) _ListClear(list);
    return _ListGetCount(list);
  }
  _ListClear(list);
  civil::IAeccDatabase* database = GetDatabase();
  if (!database) return _ListGetCount(list);
  release(database);
  civil::IAeccSurface* surface = GetSurface(id);
  if (!surface) return _ListGetCount(list);
  double before = 0;
  // The plan place of the last sample listed, while the segment before gave one.
  bool listed = false;
  double lastX = 0, lastY = 0;
  for (int j = 0; j + 1 < points.length(); ++j) {
    const acad::AcGePoint3d& s = points[j];
    const acad::AcGePoint3d& e = points[j + 1];
    com::VARIANT samples;
    if (com::SUCCEEDED(surface->SampleElevations(s.x, s.y, e.x, e.y, &samples)) && (samples.vt & com::VT_ARRAY) &&
        samples.parray) {
      com::LONG lower = 0, upper = -1;
      com::SafeArrayGetLBound(samples.parray, 1, &lower);
      com::SafeArrayGetUBound(samples.parray, 1, &upper);
      bool first = true;
      for (com::LONG i = lower; i + 2 <= upper; i += 3) {
        double p[3] = {0, 0, 0};
        for (com::LONG c = 0; c < 3; ++c) {
          const com::LONG at = i + c;
          com::SafeArrayGetElement(samples.parray, &at, &p[c]);
        }
        // A later segment's first sample repeats the segment before's end,
        // when that one was listed: a segment entering the surface starts
        // with the crossing of its boundary, and one after a failed sampling
        // with the vertex that no segment gave.
        const bool repeated = first && listed && std::fabs(p[0] - lastX) <= 1e-8 && std::fabs(p[1] - lastY) <= 1e-8;
        first = false;
        if (repeated) continue;
        double position = (_Vec2Dist(acad::AcGePoint2d(s.x, s.y), acad::AcGePoint2d(p[0], p[1])) + before) / length;
        if (!(position >= 0)) position = 0;
        if (position > 1) position = 1;
        const TDGMPoint record = recordOf({p[0], p[1], p[2]}, position);
        _ListAddRecord(list, &record, sizeof record);
        lastX = p[0], lastY = p[1];
      }
      listed = !first;
    } else {
      listed = false;
    }
    com::VariantClear(&samples);
    before += _Vec2Dist(acad::AcGePoint2d(s.x, s.y), acad::AcGePoint2d(e.x, e.y));
  }
  release(surface);
  return _ListGetCount(list);
}
