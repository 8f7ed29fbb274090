#include "nas/import/geometry/PointList.h"

#include <utility>

#include "nas/import/geometry/ArrayGrowth.h"

namespace NAS {

void appendDistinctPoint(PointList& list, const Point& point) {
  if (list.IsEmpty() || !list[list.GetCount() - 1].samePosition(point)) addGrowing(list, point);
}

void appendDistinctPoint(PointList& list, Point&& point) {
  if (list.IsEmpty() || !list[list.GetCount() - 1].samePosition(point)) addGrowing(list, std::move(point));
}

void appendDistinctPoints(PointList& list, const PointList& other) {
  reserveFor(list, list.GetCount() + other.GetCount());
  for (const Point& point : other) appendDistinctPoint(list, point);
}

void appendDistinctPoints(PointList& list, PointList&& other) {
  if (list.IsEmpty()) {
    bool distinct = true;
    for (int i = 1; i < other.GetCount() && distinct; ++i) distinct = !other[i - 1].samePosition(other[i]);
    if (distinct) {
      list = std::move(other);
      return;
    }
  }
  reserveFor(list, list.GetCount() + other.GetCount());
  for (Point& point : other) appendDistinctPoint(list, std::move(point));
}

namespace pointlist {

bool allOfDimension(const PointList& points, int dimension) {
  for (const Point& point : points)
    if (point.dimension != dimension) return false;
  return true;
}

bool equal(const PointList& a, const PointList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i)
    if (!a[i].samePosition(b[i])) return false;
  return true;
}

}  // namespace pointlist

}  // namespace NAS
