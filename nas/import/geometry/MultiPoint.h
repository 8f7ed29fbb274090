#pragma once

#include <utility>

#include "nas/import/geometry/PointSequence.h"

namespace NAS {

// Points as one geometry; every point has the collection's dimension.
class MultiPoint : public PointSequence {
 public:
  MultiPoint() = default;
  MultiPoint(const PointList& points, int dimension) : PointSequence(points, dimension, true) {}
  MultiPoint(PointList&& points, int dimension) : PointSequence(std::move(points), dimension, true) {}

  // The same dimension and the same points, pairwise equal.
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const MultiPoint& other) { assignPoints(other); }
  qorString asText() const override { return pointsText("MULTIPOINT"); }
  qorString typeName() const override { return "MULTIPOINT"; }
};

}  // namespace NAS
