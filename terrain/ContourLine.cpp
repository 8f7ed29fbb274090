#include "terrain/ContourLine.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "platform/acad/ge/GeTol.h"

TContourLine::~TContourLine() {
  for (acad::AcGePoint3dArray* part : parts_) delete part;
  parts_.RemoveAll();
}

bool TContourLine::addPart(const acad::AcGePoint3dArray& points) {
  parts_.Add(new acad::AcGePoint3dArray(points));
  return true;
}

const acad::AcGePoint3dArray& TContourLine::getPart(int index) const {
  static const acad::AcGePoint3dArray empty;
  if (index < 0 || index >= parts_.GetCount()) return empty;
  return *parts_[index];
}

bool TContourLine::isPartClosed(int index) const {
  if (index < 0 || index >= parts_.GetCount()) return false;
  const acad::AcGePoint3dArray& part = *parts_[index];
  return part.length() > 2 && part.first().isEqualTo(part.last(), acad::AcGeContext::gTol);
}

namespace {

// The pieces by the plan cells of their ends, cells as wide as the tolerance:
// two ends equal within it lie in the same or in neighbouring cells.
class PieceEndIndex {
 public:
  PieceEndIndex(const std::vector<TContourPiece>& pieces, double tolerance) : cell_(tolerance > 0 ? tolerance : 1e-10) {
    cells_.reserve(pieces.size() * 2);
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
      const std::uint64_t a = keyOf(pieces[i].a), b = keyOf(pieces[i].b);
      cells_[a].push_back(i);
      if (b != a) cells_[b].push_back(i);
    }
  }

  template <class Visit>
  void forEachNear(const acad::AcGePoint2d& point, const Visit& visit) const {
    const std::int64_t cx = cellOf(point.x), cy = cellOf(point.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto found = cells_.find(combine(cx + dx, cy + dy));
        if (found != cells_.end())
          for (int index : found->second) visit(index);
      }
  }

 private:
  // Clamped, so that the neighbours of a far point's cell stay integers.
  std::int64_t cellOf(double value) const {
    constexpr double kLimit = 4.0e18;
    const double cell = std::floor(value / cell_);
    if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(cell > kLimit ? kLimit : cell);
  }
  static std::uint64_t combine(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
  }
  std::uint64_t keyOf(const acad::AcGePoint2d& point) const { return combine(cellOf(point.x), cellOf(point.y)); }

  double cell_;
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

}  // namespace

std::vector<acad::AcGePoint2dArray> _ChainContourPieces(const std::vector<TContourPiece>& pieces) {
  std::vector<acad::AcGePoint2dArray> polylines;
  const acad::AcGeTol& tolerance = acad::AcGeContext::gTol;
  const PieceEndIndex ends(pieces, tolerance.equalPoint());
  const int count = static_cast<int>(pieces.size());
  std::vector<bool> taken(pieces.size(), false);
  int first = 0;
  while (true) {
    while (first < count && taken[first]) ++first;
    if (first == count) break;
    std::deque<acad::AcGePoint2d> line{pieces[first].a, pieces[first].b};
    taken[first] = true;
    while (true) {
      const acad::AcGePoint2d front = line.front(), back = line.back();
      auto meets = [&](const TContourPiece& piece) {
        return front.isEqualTo(piece.a, tolerance) || front.isEqualTo(piece.b, tolerance) ||
               back.isEqualTo(piece.a, tolerance) || back.isEqualTo(piece.b, tolerance);
      };
      // The lowest piece left that meets an end: the one a scan from the first would find.
      int next = count;
      auto consider = [&](int index) {
        if (index < next && !taken[index] && meets(pieces[index])) next = index;
      };
      ends.forEachNear(front, consider);
      ends.forEachNear(back, consider);
      if (next == count) break;
      const TContourPiece& piece = pieces[next];
      if (front.isEqualTo(piece.a, tolerance))
        line.push_front(piece.b);
      else if (front.isEqualTo(piece.b, tolerance))
        line.push_front(piece.a);
      else if (back.isEqualTo(piece.a, tolerance))
        line.push_back(piece.b);
      else
        line.push_back(piece.a);
      taken[next] = true;
    }
    acad::AcGePoint2dArray polyline;
    for (const acad::AcGePoint2d& point : line) polyline.append(point);
    polylines.push_back(std::move(polyline));
  }
  return polylines;
}

void _DropPlacesOnOtherParts(std::vector<acad::AcGePoint2dArray>& polylines) {
  const acad::AcGeTol& tolerance = acad::AcGeContext::gTol;
  auto isPlace = [&](const acad::AcGePoint2dArray& polyline) {
    for (const acad::AcGePoint2d& point : polyline)
      if (!point.isEqualTo(polyline.first(), tolerance)) return false;
    return true;
  };
  std::vector<bool> places(polylines.size());
  bool any = false;
  for (size_t i = 0; i < polylines.size(); ++i) any |= places[i] = polylines[i].length() > 0 && isPlace(polylines[i]);
  if (!any) return;
  std::vector<bool> drop(polylines.size(), false);
  for (size_t i = 0; i < polylines.size(); ++i) {
    for (size_t j = 0; places[i] && !drop[i] && j < polylines.size(); ++j) {
      if (places[j]) continue;
      for (const acad::AcGePoint2d& point : polylines[j])
        if (point.isEqualTo(polylines[i].first(), tolerance)) {
          drop[i] = true;
          break;
        }
    }
  }
  std::vector<acad::AcGePoint2dArray> kept;
  kept.reserve(polylines.size());
  for (size_t i = 0; i < polylines.size(); ++i)
    if (!drop[i]) kept.push_back(std::move(polylines[i]));
  polylines = std::move(kept);
}
