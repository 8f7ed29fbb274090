#include "platform/acad/Geometry.h"

#include <algorithm>

namespace acad {

void AcDbExtents::addPoint(const AcGePoint3d& p) {
  if (empty_) {
    min_ = max_ = p;
    empty_ = false;
    return;
  }
  min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
  max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
}

void AcDbExtents::addExt(const AcDbExtents& other) {
  if (other.empty_) return;
  addPoint(other.min_);
  addPoint(other.max_);
}

void AcDbExtents::transformBy(const AcGeMatrix3d& transform) {
  if (empty_) return;
  const AcDbExtents box = *this;
  *this = AcDbExtents();
  for (int corner = 0; corner < 8; ++corner)
    addPoint(transform * AcGePoint3d{corner & 1 ? box.max_.x : box.min_.x, corner & 2 ? box.max_.y : box.min_.y,
                                     corner & 4 ? box.max_.z : box.min_.z});
}

}  // namespace acad
