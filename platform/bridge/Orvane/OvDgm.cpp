#include "platform/bridge/Orvane/OvDgm.h"

#include <algorithm>
#include <cmath>

#include "platform/bridge/Orvane/OvSupport.h"
#include "platform/civil/CivilObjects.h"

namespace {

using acad::AcGePoint3d;
using civil::AeccDbSurfaceTin;
using civil::SurfaceData;

// The sign of the turn a -> b -> p: 0 when the rounding of the determinant
// could have decided it (Shewchuk's first error bound), so that a point on an
// edge counts as on it whatever the rounding; exact for coordinates whose
// differences and products are exact, such as integers.
int turn(const AcGePoint3d& a, const AcGePoint3d& b, double px, double py) {
  const double left = (b.x - a.x) * (py - a.y);
  const double right = (b.y - a.y) * (px - a.x);
  const double det = left - right;
  const double bound = 3.3306690738754716e-16 * (std::fabs(left) + std::fabs(right));
  return det > bound ? 1 : det < -bound ? -1 : 0;
}

// The triangle holds x, y, its boundary included. A triangle without area
// holds nothing.
bool holds(const SurfaceData& s, std::size_t t, double x, double y) {
  const AcGePoint3d& a = s.points[s.triangles[t]];
  const AcGePoint3d& b = s.points[s.triangles[t + 1]];
  const AcGePoint3d& c = s.points[s.triangles[t + 2]];
  const int orientation = turn(a, b, c.x, c.y);
  if (orientation == 0) return false;
  return turn(a, b, x, y) * orientation >= 0 && turn(b, c, x, y) * orientation >= 0 &&
         turn(c, a, x, y) * orientation >= 0;
}

bool isPoint(const SurfaceData& s, std::int32_t corner) {
  return corner >= 0 && static_cast<std::size_t>(corner) < s.points.size();
}

// The surface open for read while the body runs; false when the id names no
// surface of the document or the call was asked to fail. A triangle whose
// corner is no point of the surface makes the body answer false.
template <class Body>
bool withSurface(const wchar_t* call, std::int64_t document, std::int64_t id, Body&& body) {
  const acad::AcDbObjectId surface = orvane::target(call, document, id);
  bool answer = false;
  civil::withObject<AeccDbSurfaceTin>(surface, acad::kForRead,
                                      [&](AeccDbSurfaceTin& object) { answer = body(object); });
  return answer;
}

void append(const SurfaceData& s, std::size_t t, std::vector<double>& X, std::vector<double>& Y,
            std::vector<double>& Z) {
  for (std::size_t k = 0; k < 3; ++k) {
    const AcGePoint3d& p = s.points[s.triangles[t + k]];
    X.push_back(p.x);
    Y.push_back(p.y);
    Z.push_back(p.z);
  }
}

}  // namespace

// A uniform grid over the plan extent of the triangles: each cell lists, in
// the surface's order, the triangles whose bounding box meets it, so that a
// query tests the few triangles of one cell. The cell of a coordinate is
// found by the same monotonic expression for boxes and points, so a point on
// a box's border falls into a cell the box was entered in.
class OV_Dgm::Locator {
 public:
  explicit Locator(const SurfaceData& s) {
    complete_ =
        std::all_of(s.triangles.begin(), s.triangles.end(), [&](std::int32_t corner) { return isPoint(s, corner); });
    const std::size_t count = complete_ ? s.triangles.size() / 3 : 0;
    minX_ = minY_ = HUGE_VAL;
    maxX_ = maxY_ = -HUGE_VAL;
    for (std::size_t i = 0; i < 3 * count; ++i) {
      const std::int32_t corner = s.triangles[i];
      const AcGePoint3d& p = s.points[corner];
      minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
      minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
    }
    if (count == 0) return;
    // About two triangles to a cell, at most 2^22 cells.
    const double width = maxX_ - minX_, height = maxY_ - minY_;
    const double cells = std::clamp(count / 2.0, 1.0, 4194304.0);
    const double side = std::sqrt(std::max(width * height, 0.0) / cells);
    if (side > 0) {
      columns_ = static_cast<int>(std::clamp(std::ceil(width / side), 1.0, cells));
      rows_ = static_cast<int>(std::clamp(std::ceil(height / side), 1.0, cells));
    } else if (width > 0 || height > 0) {  // all on one line
      (width > 0 ? columns_ : rows_) = static_cast<int>(cells);
    }
    scaleX_ = width > 0 ? columns_ / width : 0;
    scaleY_ = height > 0 ? rows_ / height : 0;
    start_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    forEachCell(s, count, [&](std::size_t cell, std::size_t) { ++start_[cell + 1]; });
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    items_.resize(start_.back());
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    forEachCell(s, count,
                [&](std::size_t cell, std::size_t t) { items_[next[cell]++] = static_cast<std::uint32_t>(t); });
  }

  // Calls found (3t, the first corner's place) for every triangle holding
  // x, y, in the surface's order, until it answers false.
  template <class Found>
  void find(const SurfaceData& s, double x, double y, Found&& found) const {
    if (items_.empty() || !(x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_)) return;
    const std::size_t cell = static_cast<std::size_t>(row(y)) * columns_ + column(x);
    for (std::uint32_t i = start_[cell]; i < start_[cell + 1]; ++i) {
      const std::size_t t = std::size_t{items_[i]} * 3;
      if (holds(s, t, x, y) && !found(t)) return;
    }
  }

  // Every corner of every triangle is a point of the surface.
  bool complete() const { return complete_; }
  std::uint64_t revision = 0;

 private:
  int column(double x) const { return std::min(columns_ - 1, static_cast<int>((x - minX_) * scaleX_)); }
  int row(double y) const { return std::min(rows_ - 1, static_cast<int>((y - minY_) * scaleY_)); }

  template <class Enter>
  void forEachCell(const SurfaceData& s, std::size_t count, Enter&& enter) const {
    for (std::size_t t = 0; t < count; ++t) {
      const AcGePoint3d& a = s.points[s.triangles[3 * t]];
      const AcGePoint3d& b = s.points[s.triangles[3 * t + 1]];
      const AcGePoint3d& c = s.points[s.triangles[3 * t + 2]];
      const int x0 = column(std::min({a.x, b.x, c.x})), x1 = column(std::max({a.x, b.x, c.x}));
      const int y0 = row(std::min({a.y, b.y, c.y})), y1 = row(std::max({a.y, b.y, c.y}));
      for (int r = y0; r <= y1; ++r)
        for (int k = x0; k <= x1; ++k) enter(static_cast<std::size_t>(r) * columns_ + k, t);
    }
  }

  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0, scaleX_ = 0, scaleY_ = 0;
  int columns_ = 1, rows_ = 1;
  bool complete_ = true;
  std::vector<std::uint32_t> start_;  // per cell, its first place in items_; one more at the end
  std::vector<std::uint32_t> items_;  // triangle numbers, cell after cell
};

OV_Dgm::OV_Dgm() = default;
OV_Dgm::~OV_Dgm() = default;

const OV_Dgm::Locator& OV_Dgm::locatorOf(std::int64_t surfaceId, const AeccDbSurfaceTin& surface) {
  std::unique_ptr<Locator>& locator = locators_[surfaceId];
  if (!locator || locator->revision != surface.revision()) {
    locator = std::make_unique<Locator>(surface.data());
    locator->revision = surface.revision();
  }
  return *locator;
}

bool OV_Dgm::TrianglePointsByPoint(std::int64_t document, std::int64_t surfaceId, double x, double y,
                                   double corners[9]) {
  if (!corners) return false;
  return withSurface(L"OV_Dgm::TrianglePointsByPoint", document, surfaceId, [&](AeccDbSurfaceTin& surface) {
    const Locator& locator = locatorOf(surfaceId, surface);
    const SurfaceData& s = surface.data();
    bool found = false;
    if (!locator.complete()) return false;
    locator.find(s, x, y, [&](std::size_t t) {
      for (std::size_t k = 0; k < 3; ++k) {
        const AcGePoint3d& p = s.points[s.triangles[t + k]];
        corners[3 * k] = p.x, corners[3 * k + 1] = p.y, corners[3 * k + 2] = p.z;
      }
      found = true;
      return false;
    });
    return found;
  });
}

bool OV_Dgm::TrianglesByPoint(std::int64_t document, std::int64_t surfaceId, double x, double y, std::vector<double>& X,
                              std::vector<double>& Y, std::vector<double>& Z) {
  return withSurface(L"OV_Dgm::TrianglesByPoint", document, surfaceId, [&](AeccDbSurfaceTin& surface) {
    const Locator& locator = locatorOf(surfaceId, surface);
    const SurfaceData& s = surface.data();
    X.clear(), Y.clear(), Z.clear();
    if (!locator.complete()) return false;
    locator.find(s, x, y, [&](std::size_t t) {
      append(s, t, X, Y, Z);
      return true;
    });
    return !X.empty();
  });
}

namespace {

// Even-odd inside, or on the outline.
bool insidePolygon(const std::vector<double>& px, const std::vector<double>& py, double x, double y) {
  bool inside = false;
  const std::size_t n = px.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const AcGePoint3d a(px[i], py[i], 0), b(px[j], py[j], 0);
    if (turn(a, b, x, y) == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) &&
        y <= std::max(a.y, b.y))
      return true;
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

bool OV_Dgm::TrianglesOnPolygon(std::int64_t document, std::int64_t surfaceId, const std::vector<double>& PX,
                                const std::vector<double>& PY, const std::vector<double>& PZ,
                                std::array<std::vector<double>, 9>& corners) {
  if (PX.size() < 3 || PY.size() != PX.size() || PZ.size() != PX.size()) return false;
  return withSurface(L"OV_Dgm::TrianglesOnPolygon", document, surfaceId, [&](AeccDbSurfaceTin& surface) {
    const SurfaceData& s = surface.data();
    // Plain values, not structured bindings: the lambda below captures them,
    // which clang before 16 refuses for bindings.
    const auto rangeX = std::minmax_element(PX.begin(), PX.end());
    const auto rangeY = std::minmax_element(PY.begin(), PY.end());
    const double minX = *rangeX.first, maxX = *rangeX.second, minY = *rangeY.first, maxY = *rangeY.second;
    // Each point is tested once, however many triangles share it.
    std::vector<signed char> inside(s.points.size(), -1);
    auto isInside = [&](std::int32_t corner) {
      signed char& known = inside[corner];
      if (known < 0) {
        const AcGePoint3d& p = s.points[corner];
        known = p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY && insidePolygon(PX, PY, p.x, p.y);
      }
      return known == 1;
    };
    for (std::vector<double>& sequence : corners) sequence.clear();
    for (std::size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
      if (!isPoint(s, s.triangles[t]) || !isPoint(s, s.triangles[t + 1]) || !isPoint(s, s.triangles[t + 2]))
        return false;
      if (!isInside(s.triangles[t]) && !isInside(s.triangles[t + 1]) && !isInside(s.triangles[t + 2])) continue;
      for (std::size_t k = 0; k < 3; ++k) {
        const AcGePoint3d& p = s.points[s.triangles[t + k]];
        corners[3 * k].push_back(p.x);
        corners[3 * k + 1].push_back(p.y);
        corners[3 * k + 2].push_back(p.z);
      }
    }
    return true;
  });
}

bool OV_Dgm::Triangles(std::int64_t document, std::int64_t surfaceId, std::vector<double>& X, std::vector<double>& Y,
                       std::vector<double>& Z) {
  return withSurface(L"OV_Dgm::Triangles", document, surfaceId, [&](AeccDbSurfaceTin& surface) {
    const SurfaceData& s = surface.data();
    const std::size_t n = s.triangles.size() / 3 * 3;
    X.resize(n), Y.resize(n), Z.resize(n);
    // The corners' points lie anywhere in a list far larger than the cache:
    // each is asked for some corners ahead of its copy.
    constexpr std::size_t kAhead = 32;
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n && isPoint(s, s.triangles[i + kAhead])) {
        const AcGePoint3d* ahead = &s.points[s.triangles[i + kAhead]];
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead + 1) - 1);
      }
      const std::int32_t corner = s.triangles[i];
      if (!isPoint(s, corner)) return false;
      const AcGePoint3d& p = s.points[corner];
      X[i] = p.x, Y[i] = p.y, Z[i] = p.z;
    }
    return true;
  });
}

bool OV_Dgm::TrianglesCount(std::int64_t document, std::int64_t surfaceId, std::int64_t& count) {
  return withSurface(L"OV_Dgm::TrianglesCount", document, surfaceId, [&](AeccDbSurfaceTin& surface) {
    count = static_cast<std::int64_t>(surface.data().triangles.size() / 3);
    return true;
  });
}
