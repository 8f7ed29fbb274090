#pragma once

#include "foundation/qorArray.h"
#include "nas/import/geometry/LinearRing.h"

namespace NAS {

using RingList = qorArray<LinearRing>;

// An area: the first ring is the exterior, the others are holes.
class Polygon : public AbstractGeometry {
 public:
  Polygon() = default;
  // Takes the closed rings in order; an open ring is reported ("Polygone müssen
  // geschlossen sein!"), marks the polygon and is dropped, the rings after it
  // are still taken. Then the check over the rings taken: at least one, each
  // with points and of the polygon's dimension.
  Polygon(const RingList& rings, int dimension);
  Polygon(RingList&& rings, int dimension);

  // The same dimension and the same rings, pairwise equal.
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const Polygon& other);
  qorString asText() const override;
  qorString typeName() const override { return "POLYGON"; }

  RingList rings;

 private:
  template <class Rings>
  void build(Rings&& given, int dimension);
};

}  // namespace NAS
