#include "nas/import/geometry/LinearRing.h"

namespace NAS {

bool LinearRing::equals(const AbstractGeometry& other) const {
  const auto* same = dynamic_cast<const LinearRing*>(&other);
  return same && samePoints(*same);
}

bool LinearRing::isClosed() const {
  return points.GetCount() > 2 && points[0].samePosition(points[points.GetCount() - 1]);
}

}  // namespace NAS
