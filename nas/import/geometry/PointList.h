// Lists of points, as line strings, rings and multi-points hold them and as the
// parser collects them.
#pragma once

#include "foundation/qorArray.h"
#include "nas/import/geometry/Point.h"

namespace NAS {

using PointList = qorArray<Point>;

// Appends a copy of the point unless it equals the list's last point, so that
// consecutive repeated positions are dropped.
void appendDistinctPoint(PointList& list, const Point& point);
// The same, moving the point in.
void appendDistinctPoint(PointList& list, Point&& point);
// Appends the other's points in order, each unless it equals the current last.
void appendDistinctPoints(PointList& list, const PointList& other);
// The same, taking the other's block over where that gives the same list.
void appendDistinctPoints(PointList& list, PointList&& other);

// What the geometry classes share about their point lists.
namespace pointlist {
// Every point has the dimension.
bool allOfDimension(const PointList& points, int dimension);
// The same number of points, pairwise equal.
bool equal(const PointList& a, const PointList& b);
}  // namespace pointlist

}  // namespace NAS
