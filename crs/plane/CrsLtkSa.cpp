#include "crs/plane/CrsLtkSa.h"

#include <cmath>

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/plane/ControlPoints.h"
#include "crs/plane/TransPP2D4P.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace CRS {

namespace {

constexpr int TRANSVERSE_MERCATOR = 9807;
constexpr int GREENWICH = 8901;

}  // namespace

CrsLtkSa::CrsLtkSa() : similarity_(new TransPP2D4P), crsDefs_(new CrsDefs) {}

CrsLtkSa::~CrsLtkSa() {
  delete similarity_;
  delete crsDefs_;
  delete projConv_;
}

// Grid distance between the points on a Transverse Mercator centred between them,
// with the system's scale, reduced to the ground at height h.
bool CrsLtkSa::setSourcePoints(const CrsDef& system, double x1, double y1, double x2, double y2, double h) {
  delete projConv_;
  projConv_ = crsDefs_->getProjConvFactory()->create(TRANSVERSE_MERCATOR);
  MapProjection* projection = crsDefs_->getMapProjections()->get(system.getMapProjID());
  PrimeMeridian* meridian = crsDefs_->getPrimeMeridians()->get(system.getPrimeMeridianID());
  Ellipsoid* ellipsoid = crsDefs_->getEllipsoids()->get(system.getEllipsoidID());
  if (!projConv_ || !projection || !meridian || !ellipsoid) return false;
  if (!projConv_->initParam(ellipsoid, projection, meridian)) return false;
  const DoubleArray p1 = projConv_->inverseTransformRadians(x1, y1);
  const DoubleArray p2 = projConv_->inverseTransformRadians(x2, y2);
  if (p1.GetCount() < 2 || p2.GetCount() < 2) return false;

  const double k = projection->getScale();
  MapProjection local(0.0, (p1[1] + p2[1]) / 2, 0.0, 0.0, 0.0, 0.0, k, 0.0, 0.0);
  local.setEpsgId(-999);
  if (!projConv_->initParam(ellipsoid, &local, crsDefs_->getPrimeMeridians()->get(GREENWICH))) return false;
  const DoubleArray q1 = projConv_->transformRadians(p1[0], p1[1]);
  const DoubleArray q2 = projConv_->transformRadians(p2[0], p2[1]);
  if (q1.GetCount() < 2 || q2.GetCount() < 2) return false;
  const double m = std::hypot(q2[0] - q1[0], q2[1] - q1[1]);
  const double d = (m / k) / (1.0 - h / (k * earthRadius_));

  PointPairArray pairs;
  pairs.Add(ControlPoints::pairRow(x1, y1, 0.0, 0.0));
  pairs.Add(ControlPoints::pairRow(x2, y2, 0.0, d));
  return similarity_->calcParam(pairs);
}

DoubleArray CrsLtkSa::doTrans(double x, double y) const {
  const DoubleArray out = similarity_->trans(x, y, 0.0);
  return out.GetCount() == 4 ? makeResult(out[0], out[1]) : DoubleArray();
}

DoubleArray CrsLtkSa::doTransInv(double r, double h) const {
  const DoubleArray out = similarity_->transInv(r, h, 0.0);
  return out.GetCount() == 4 ? makeResult(out[0], out[1]) : DoubleArray();
}

qorString CrsLtkSa::getVersion() const { return crsDefs_->getVersion(); }

}  // namespace CRS
