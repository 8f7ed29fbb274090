#include "nas/import/geometry/Polygon.h"

#include <type_traits>
#include <utility>

#include "foundation/qorMessage.h"
#include "nas/import/geometry/ArrayGrowth.h"
#include "nas/import/geometry/Collection.h"
#include "nas/import/geometry/WktText.h"

namespace NAS {

Polygon::Polygon(const RingList& rings, int dimension) { build(rings, dimension); }

Polygon::Polygon(RingList&& rings, int dimension) { build(std::move(rings), dimension); }

template <class Rings>
void Polygon::build(Rings&& given, int dimension) {
  rings.SetSize(given.GetCount());
  for (auto& ring : given) {
    if (!ring.isClosed()) {
      qorString message;
      message.Format(L"%s: Polygone m\u00fcssen geschlossen sein!", L"NAS::Polygon::Polygon");
      _PrintMessage(message);
      error = true;
      continue;
    }
    extendBox(ring);
    if constexpr (std::is_rvalue_reference_v<Rings&&>)
      addGrowing(rings, std::move(ring));
    else
      addGrowing(rings, ring);
  }
  this->dimension = dimension;
  bool passes = !rings.IsEmpty();
  for (const LinearRing& ring : rings)
    if (ring.points.IsEmpty() || ring.dimension != dimension) passes = false;
  if (!passes) failCheck();
}

bool Polygon::equals(const AbstractGeometry& other) const {
  const auto* same = dynamic_cast<const Polygon*>(&other);
  return same && dimension == same->dimension && collection::equal(rings, same->rings);
}

void Polygon::assign(const Polygon& other) {
  AbstractGeometry::assign(other);
  rings = other.rings;
}

qorString Polygon::asText() const {
  // The rings' points are written in the polygon's dimension.
  WktText text("POLYGON", dimension);
  int count = 0;
  for (const LinearRing& ring : rings) count += ring.points.GetCount();
  text.reserve(count);
  text.append('(');
  bool first = true;
  for (const LinearRing& ring : rings) {
    text.append(first ? "(" : ", (");
    first = false;
    text.points(ring.points);
    text.append(')');
  }
  text.append(')');
  return text.text();
}

}  // namespace NAS
