#pragma once

#include <utility>

#include "nas/import/geometry/PointSequence.h"

namespace NAS {

// A line through its points; every point has the line's dimension.
class LineString : public PointSequence {
 public:
  LineString() = default;
  LineString(const PointList& points, int dimension) : PointSequence(points, dimension, true) {}
  LineString(PointList&& points, int dimension) : PointSequence(std::move(points), dimension, true) {}

  // The same dimension and the same points, pairwise equal.
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const LineString& other) { assignPoints(other); }
  qorString asText() const override { return pointsText("LINESTRING"); }
  qorString typeName() const override { return "LINESTRING"; }
};

}  // namespace NAS
