#include "nas/import/geometry/MultiPolygon.h"

#include <utility>

#include "nas/import/geometry/Collection.h"

namespace NAS {

MultiPolygon::MultiPolygon(const PolygonList& polygons, int dimension) : polygons(polygons) {
  this->dimension = dimension;
  check();
}

MultiPolygon::MultiPolygon(PolygonList&& polygons, int dimension) : polygons(std::move(polygons)) {
  this->dimension = dimension;
  check();
}

void MultiPolygon::check() {
  bool passes = !polygons.IsEmpty();
  for (const Polygon& polygon : polygons) {
    if (polygon.dimension != dimension || polygon.rings.IsEmpty()) passes = false;
    for (const LinearRing& ring : polygon.rings)
      if (ring.points.IsEmpty() || ring.dimension != polygon.dimension) passes = false;
  }
  if (!passes) {
    failCheck();
    return;
  }
  for (const Polygon& polygon : polygons) extendBox(polygon);
}

bool MultiPolygon::equals(const AbstractGeometry& other) const {
  const auto* same = dynamic_cast<const MultiPolygon*>(&other);
  return same && dimension == same->dimension && collection::equal(polygons, same->polygons);
}

void MultiPolygon::assign(const MultiPolygon& other) {
  AbstractGeometry::assign(other);
  polygons = other.polygons;
}

qorString MultiPolygon::asText() const {
  WktText text("MULTIPOLYGON", dimension);
  collection::writeMembers(text, polygons);
  return text.text();
}

}  // namespace NAS
