/*
 * Answers whether plan points lie inside or close to a set of rings, from an index built once. The
 * constructor copies the ring edges and files each one in every band that its y range, widened by
 * the reach, touches. A query then walks the single band of its point, taking the nearest edge
 * distance and the crossing parity of each ring in the same pass, which relies on a band's edges
 * staying grouped by ring.
 */
#include "terrain/RingCover.h"

#include <algorithm>
#include <cmath>

namespace {

// Distances this close to the bound, relative, are the engine's to judge: its
// point-to-segment arithmetic may round the other way.
constexpr double kUndecidedBand = 1e-9;

double squaredDistanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double px = ax + t * dx - x, py = ay + t * dy - y;
  return px * px + py * py;
}

}  // namespace

TRingCover::TRingCover(const std::vector<std::vector<TVertex*>>& rings, double distance) : distance_(distance) {
  bool first = true;
  for (const auto& ring : rings) {
    // Joins neighbours only, so a ring is closed by repeating its first vertex at the end.
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      const TVertex *a = ring[i], *b = ring[i + 1];
      edges_.push_back({a->x(), a->y(), b->x(), b->y(), rings_});
      const double lo = std::min(a->y(), b->y()), hi = std::max(a->y(), b->y());
      if (first || lo < low_) low_ = lo;
      if (first || hi > high_) high_ = hi;
      first = false;
    }
    ++rings_;
  }
  if (edges_.empty()) return;
  // Twice the distance around the rings, so that every edge that can lie
  // within it of a point is in the point's band.
  const double reach = 2 * distance_;
  low_ -= reach, high_ += reach;
  bands_ = static_cast<int>(std::clamp(edges_.size() / 2, size_t{1}, size_t{1} << 20));
  bandHeight_ = (high_ - low_) / bands_;
  // All edges at one y with a zero distance leave no height to divide by, so a single band takes
  // them.
  if (!(bandHeight_ > 0) || !std::isfinite(bandHeight_)) {
    bands_ = 1;
    bandHeight_ = std::max(high_ - low_, 1.0);
  }
  auto bandOf = [&](double y) {
    return static_cast<int>(std::clamp(std::floor((y - low_) / bandHeight_), 0.0, static_cast<double>(bands_ - 1)));
  };
  // Counts go one place up, so that the running sum turns them into starts: counts 2, 0, 3 become
  // 0, 2, 2, 5.
  starts_.assign(static_cast<size_t>(bands_) + 1, 0);
  for (const Edge& e : edges_)
    for (int b = bandOf(std::min(e.ay, e.by) - reach), last = bandOf(std::max(e.ay, e.by) + reach); b <= last; ++b)
      ++starts_[static_cast<size_t>(b) + 1];
  for (size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
  items_.resize(static_cast<size_t>(starts_.back()));
  std::vector<int> fill(starts_.begin(), starts_.end() - 1);
  for (int i = 0; i < static_cast<int>(edges_.size()); ++i) {
    const Edge& e = edges_[static_cast<size_t>(i)];
    for (int b = bandOf(std::min(e.ay, e.by) - reach), last = bandOf(std::max(e.ay, e.by) + reach); b <= last; ++b)
      items_[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = i;
  }
}

TRingCover::Answer TRingCover::covers(double x, double y) const {
  if (bands_ == 0 || !(y >= low_ && y <= high_)) return std::isnan(y) || std::isnan(x) ? Answer::kUndecided : Answer::kOutside;
  const int band = static_cast<int>(std::clamp(std::floor((y - low_) / bandHeight_), 0.0, static_cast<double>(bands_ - 1)));
  double nearest = INFINITY;
  // Crossings of the ray from the point towards +x, ring by ring.
  bool insideOutline = false, insideHole = false, odd = false;
  int ring = -1;
  for (int k = starts_[static_cast<size_t>(band)]; k < starts_[static_cast<size_t>(band) + 1]; ++k) {
    const Edge& e = edges_[static_cast<size_t>(items_[static_cast<size_t>(k)])];
    // A new ring number settles the parity of the ring before; the last one is settled after the
    // loop.
    if (e.ring != ring) {
      if (ring == 0) insideOutline = odd;
      else if (ring > 0 && odd) insideHole = true;
      ring = e.ring;
      odd = false;
    }
    nearest = std::min(nearest, squaredDistanceToSegment(x, y, e.ax, e.ay, e.bx, e.by));
    // An end at exactly y counts as below: at y = 5, edges from 0 to 5 and 5 to 10 give one
    // crossing, not two, and a level edge drops out before the division.
    if ((e.ay > y) != (e.by > y) && x < e.ax + (y - e.ay) * (e.bx - e.ax) / (e.by - e.ay)) odd = !odd;
  }
  if (ring == 0) insideOutline = odd;
  else if (ring > 0 && odd) insideHole = true;
  const double bound = distance_ * distance_;
  // Nearness goes first, so a point in a hole but within the distance of its edge is covered.
  if (nearest <= bound * (1 - kUndecidedBand)) return Answer::kCovered;
  if (nearest <= bound * (1 + kUndecidedBand)) return Answer::kUndecided;
  return insideOutline && !insideHole ? Answer::kCovered : Answer::kOutside;
}
