#pragma once

#include "foundation/qorArray.h"
#include "nas/import/geometry/LineString.h"

namespace NAS {

using LineStringList = qorArray<LineString>;

// Lines as one geometry. The check passes with at least one line, each of the
// collection's dimension and with points of its own dimension; on success the
// box covers every line's box.
class MultiLineString : public AbstractGeometry {
 public:
  MultiLineString() = default;
  MultiLineString(const LineStringList& lineStrings, int dimension);
  MultiLineString(LineStringList&& lineStrings, int dimension);

  // The same dimension and the same lines, pairwise equal.
  bool equals(const AbstractGeometry& other) const override;
  using AbstractGeometry::assign;
  virtual void assign(const MultiLineString& other);
  qorString asText() const override;
  qorString typeName() const override { return "MULTILINESTRING"; }

  LineStringList lineStrings;

 private:
  void check();
};

}  // namespace NAS
