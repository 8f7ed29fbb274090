#pragma once

#include <utility>

#include "nas/import/geometry/PointSequence.h"

namespace NAS {

// A ring of a polygon. Its points' dimensions are not compared, and it writes no
// WKT of its own: its polygon writes it.
class LinearRing : public PointSequence {
 public:
  LinearRing() = default;
  LinearRing(const PointList& points, int dimension) : PointSequence(points, dimension, false) {}
  LinearRing(PointList&& points, int dimension) : PointSequence(std::move(points), dimension, false) {}

  // The same dimension and the same points, pairwise equal.
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const LinearRing& other) { assignPoints(other); }
  qorString asText() const override { return qorString(); }
  qorString typeName() const override { return qorString(); }

  // More than two points, the first equal to the last.
  bool isClosed() const;
};

}  // namespace NAS
