#include "crs/plane/CoordCoreConv.h"

#include <cmath>

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/MapProjection.h"

namespace CRS {

CoordCoreConv::CoordCoreConv(CrsDefs* crsDefs, int sourceCrs, int targetCrs) {
  if (!crsDefs || !sourceCrs || !targetCrs) return;
  crsDefs_ = crsDefs;
  source_ = crsDefs->get(sourceCrs);
  target_ = crsDefs->get(targetCrs);
}

CoordCoreConv::~CoordCoreConv() = default;

bool CoordCoreConv::isUsable() {
  if (!crsDefs_ || !source_ || !target_) return false;
  if (source_->getEllipsoidID() != target_->getEllipsoidID() || source_->getProjConvID() != target_->getProjConvID())
    return false;
  const MapProjection* s = crsDefs_->getMapProjections()->get(source_->getMapProjID());
  const MapProjection* t = crsDefs_->getMapProjections()->get(target_->getMapProjID());
  if (!s || !t) return false;
  constexpr double SAME = 1e-7;
  if (std::fabs(s->getScale() - t->getScale()) >= SAME || std::fabs(s->getLonOrigin() - t->getLonOrigin()) >= SAME ||
      std::fabs(s->getLatOrigin() - t->getLatOrigin()) >= SAME)
    return false;
  srcFalseEasting_ = s->getFalseEasting();
  srcFalseNorthing_ = s->getFalseNorthing();
  trgFalseEasting_ = t->getFalseEasting();
  trgFalseNorthing_ = t->getFalseNorthing();
  return true;
}

}  // namespace CRS
