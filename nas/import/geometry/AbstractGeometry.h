// The import's own geometry model: what the GML parser makes of one feature's
// geometry before it is written as WKT (and from there as WKB).
//
// Every geometry knows its coordinate dimension, its bounding box over x and y
// and the srsName of its GML element. Constructors check their input; a failed
// check prints its message, marks the object through `error` and leaves the box
// empty, and a marked object writes no WKT. Nothing here throws on bad
// coordinates.
#pragma once

#include "foundation/qorString.h"

namespace NAS {

class AbstractGeometry {
 public:
  static constexpr double cEmptyMin = 1.7976931348623157e308;
  static constexpr double cEmptyMax = -1.7976931348623157e308;

  AbstractGeometry() = default;
  AbstractGeometry(const AbstractGeometry&) = default;
  AbstractGeometry(AbstractGeometry&&) = default;
  AbstractGeometry& operator=(const AbstractGeometry&) = default;
  AbstractGeometry& operator=(AbstractGeometry&&) = default;
  virtual ~AbstractGeometry() = default;

  // The type word of the class ("POINT"); empty for a bare base object.
  virtual qorString geometryType() const { return typeName(); }
  // Empty for a marked object, otherwise the class's WKT.
  virtual qorString toWkt() const;
  virtual void clearError() { error = false; }
  virtual bool hasError() const { return error; }
  // Base rule: the same dimension and the very same box (NaN equals nothing).
  virtual bool equals(const AbstractGeometry& other) const;
  virtual bool notEquals(const AbstractGeometry& other) const { return !equals(other); }
  // Takes srsName, dimension and box; `error` keeps its value.
  virtual void assign(const AbstractGeometry& other);

  // The class's WKT, written whether or not the object is marked.
  virtual qorString asText() const { return qorString(); }
  virtual qorString typeName() const { return qorString(); }

  qorString srsName;
  bool error = false;
  int dimension = 0;  // 0 unset, 1, 2 or 3
  double minX = cEmptyMin;
  double maxX = cEmptyMax;
  double minY = cEmptyMin;
  double maxY = cEmptyMax;

 protected:
  void extendBox(double x, double y);
  // By both corners of the other's box.
  void extendBox(const AbstractGeometry& other);
  // "Can not mix 2d and 3d points", and the mark.
  void failCheck(const char* reason = "Can not mix 2d and 3d points");
};

}  // namespace NAS
