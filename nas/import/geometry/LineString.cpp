#include "nas/import/geometry/LineString.h"

namespace NAS {

bool LineString::equals(const AbstractGeometry& other) const {
  const auto* same = dynamic_cast<const LineString*>(&other);
  return same && samePoints(*same);
}

}  // namespace NAS
