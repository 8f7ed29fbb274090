#include "nas/import/geometry/MultiLineString.h"

#include <utility>

#include "nas/import/geometry/Collection.h"

namespace NAS {

MultiLineString::MultiLineString(const LineStringList& lineStrings, int dimension) : lineStrings(lineStrings) {
  this->dimension = dimension;
  check();
}

MultiLineString::MultiLineString(LineStringList&& lineStrings, int dimension) : lineStrings(std::move(lineStrings)) {
  this->dimension = dimension;
  check();
}

void MultiLineString::check() {
  bool passes = !lineStrings.IsEmpty();
  for (const LineString& line : lineStrings)
    if (line.dimension != dimension || line.points.IsEmpty() || !pointlist::allOfDimension(line.points, line.dimension))
      passes = false;
  if (!passes) {
    failCheck();
    return;
  }
  for (const LineString& line : lineStrings) extendBox(line);
}

bool MultiLineString::equals(const AbstractGeometry& other) const {
  const auto* same = dynamic_cast<const MultiLineString*>(&other);
  return same && dimension == same->dimension && collection::equal(lineStrings, same->lineStrings);
}

void MultiLineString::assign(const MultiLineString& other) {
  AbstractGeometry::assign(other);
  lineStrings = other.lineStrings;
}

qorString MultiLineString::asText() const {
  WktText text("MULTILINESTRING", dimension);
  collection::writeMembers(text, lineStrings);
  return text.text();
}

}  // namespace NAS
