#include "nas/import/geometry/AbstractGeometry.h"

#include <algorithm>

#include "foundation/qorMessage.h"

namespace NAS {

qorString AbstractGeometry::toWkt() const { return error ? qorString() : asText(); }

bool AbstractGeometry::equals(const AbstractGeometry& other) const {
  return dimension == other.dimension && minX == other.minX && maxX == other.maxX && minY == other.minY &&
         maxY == other.maxY;
}

void AbstractGeometry::assign(const AbstractGeometry& other) {
  srsName = other.srsName;
  dimension = other.dimension;
  minX = other.minX;
  maxX = other.maxX;
  minY = other.minY;
  maxY = other.maxY;
}

void AbstractGeometry::extendBox(double x, double y) {
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
}

void AbstractGeometry::extendBox(const AbstractGeometry& other) {
  extendBox(other.minX, other.minY);
  extendBox(other.maxX, other.maxY);
}

void AbstractGeometry::failCheck(const char* reason) {
  _PrintMessage(reason);
  error = true;
}

}  // namespace NAS
