#pragma once

#include "nas/import/geometry/AbstractGeometry.h"

namespace NAS {

// A box given by two corners, written as the polygon through its four corners.
class Envelope : public AbstractGeometry {
 public:
  Envelope() = default;
  // The corners in the order given; the box orders them. Dimension 2.
  Envelope(double x1, double y1, double x2, double y2);

  // The same dimension and the four corner values each within 0.00001 (strictly).
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const Envelope& other);
  // The corners (x1 y1), (x2 y1), (x2 y2), (x1 y2) and (x1 y1) again.
  qorString asText() const override;
  qorString typeName() const override { return "POLYGON"; }

  double lowerX = 0;
  double lowerY = 0;
  double upperX = 0;
  double upperY = 0;
};

}  // namespace NAS
