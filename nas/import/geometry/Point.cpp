#include "nas/import/geometry/Point.h"

#include <cmath>

#include "nas/import/geometry/WktText.h"

namespace NAS {

namespace {
constexpr double cPointTolerance = 0.00001;
}

Point::Point(double z) : z(z) {
  dimension = 1;
  extendBox(0, 0);
}

Point::Point(double x, double y) : x(x), y(y) {
  dimension = 2;
  extendBox(x, y);
}

Point::Point(double x, double y, double z) : x(x), y(y), z(z) {
  dimension = 3;
  extendBox(x, y);
}

bool Point::samePosition(const Point& other) const {
  return dimension == other.dimension && std::fabs(x - other.x) < cPointTolerance &&
         std::fabs(y - other.y) < cPointTolerance && std::fabs(z - other.z) < cPointTolerance;
}

bool Point::equals(const AbstractGeometry& other) const {
  const auto* point = dynamic_cast<const Point*>(&other);
  return point && samePosition(*point);
}

void Point::assign(const Point& other) {
  AbstractGeometry::assign(other);
  x = other.x;
  y = other.y;
  z = other.z;
}

qorString Point::asText() const {
  if (dimension != 2 && dimension != 3) return qorString();
  WktText text("POINT", dimension);
  text.append('(');
  text.point(*this);
  text.append(')');
  return text.text();
}

}  // namespace NAS
