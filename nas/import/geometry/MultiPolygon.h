#pragma once

#include "foundation/qorArray.h"
#include "nas/import/geometry/Polygon.h"

namespace NAS {

using PolygonList = qorArray<Polygon>;

// Areas as one geometry. The check passes with at least one polygon, each of
// the collection's dimension with at least one ring, every ring with points and
// of its polygon's dimension; on success the box covers every polygon's box.
class MultiPolygon : public AbstractGeometry {
 public:
  MultiPolygon() = default;
  MultiPolygon(const PolygonList& polygons, int dimension);
  MultiPolygon(PolygonList&& polygons, int dimension);

  // The same dimension and the same polygons, pairwise equal.
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const MultiPolygon& other);
  qorString asText() const override;
  qorString typeName() const override { return "MULTIPOLYGON"; }

  PolygonList polygons;

 private:
  void check();
};

}  // namespace NAS
