#include "nas/import/geometry/MultiPoint.h"

namespace NAS {

bool MultiPoint::equals(const AbstractGeometry& other) const {
  const auto* same = dynamic_cast<const MultiPoint*>(&other);
  return same && samePoints(*same);
}

}  // namespace NAS
