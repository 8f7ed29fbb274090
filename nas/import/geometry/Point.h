#pragma once

#include "nas/import/geometry/AbstractGeometry.h"

namespace NAS {

class Point : public AbstractGeometry {
 public:
  Point() = default;
  // The single-value point: x = y = 0, dimension 1, its box the origin.
  explicit Point(double z);
  Point(double x, double y);
  Point(double x, double y, double z);

  // Equal within 0.00001 on each axis (strictly), in the same dimension.
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const Point& other);
  // "POINT Z(x y z)" in three dimensions, "POINT(x y)" in two, else empty.
  qorString asText() const override;
  qorString typeName() const override { return "POINT"; }

  // The point rule of equals, for point lists that know both are points.
  bool samePosition(const Point& other) const;

  double x = 0;
  double y = 0;
  double z = 0;
};

}  // namespace NAS
