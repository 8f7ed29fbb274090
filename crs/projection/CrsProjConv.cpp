/*
 * Takes a point from one map projection to another through latitude and longitude, with one
 * converter for each side. init looks up the catalogue entries and creates the converters; doInit
 * initialises both and chooses the path of the point forms. Until that succeeds, conversions
 * answer empty or false. The reverse direction runs the same code with the converters swapped. A
 * conversion also leaves in a mutable flag whether its point lay in the area of the projection it
 * came from.
 */
#include "crs/projection/CrsProjConv.h"

#include <cmath>
#include <typeinfo>

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/projection/P9807_MercatorTransverse.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace CRS {

CrsProjConv::CrsProjConv() : crsDefs_(new CrsDefs) {}

CrsProjConv::~CrsProjConv() {
  delete srcConv_;
  delete trgConv_;
  delete crsDefs_;
}

// When the lookup finds nothing, source_ becomes null, so init() fails instead of keeping the
// previous system. A new system has no effect on conversions until the next init().
bool CrsProjConv::setCrsSrc(int epsgId) { return (source_ = crsDefs_->get(epsgId)) != nullptr; }
bool CrsProjConv::setCrsTrg(int epsgId) { return (target_ = crsDefs_->get(epsgId)) != nullptr; }

// Keeps only the address and does not take ownership, so the definition must still exist whenever
// init() reads it.
bool CrsProjConv::setCrsSrc(CrsDef& definition) {
  source_ = &definition;
  return true;
}

bool CrsProjConv::setCrsTrg(CrsDef& definition) {
  target_ = &definition;
  return true;
}

// A projection change never crosses datums: both systems share one ellipsoid.
bool CrsProjConv::init() {
  // Cleared before any test, so that a set-up which returns early or throws leaves an object that
  // refuses conversions. The path is reset with it because convertZonePoint does not test
  // initialised_ itself.
  initialised_ = false;
  pointPath_ = &convertPoint;
  if (!source_ || !target_ || source_->getEllipsoidID() != target_->getEllipsoidID()) return false;
  ellipsoid_ = crsDefs_->getEllipsoids()->get(source_->getEllipsoidID());
  srcProjection_ = crsDefs_->getMapProjections()->get(source_->getMapProjID());
  trgProjection_ = crsDefs_->getMapProjections()->get(target_->getMapProjID());
  srcPrimeMeridian_ = crsDefs_->getPrimeMeridians()->get(source_->getPrimeMeridianID());
  trgPrimeMeridian_ = crsDefs_->getPrimeMeridians()->get(target_->getPrimeMeridianID());
  // Frees the converters of an earlier set-up; on the first one both are null and the deletes do
  // nothing.
  delete srcConv_;
  delete trgConv_;
  srcConv_ = crsDefs_->getProjConvFactory()->create(source_->getProjConvID());
  trgConv_ = crsDefs_->getProjConvFactory()->create(target_->getProjConvID());
  return doInit();
}

// Works from ids alone and neither reads nor changes source_ and target_. One ellipsoid id serves
// both sides, so there is nothing to compare.
bool CrsProjConv::init(int ellipsoidId, int srcMapProjId, int srcMethod, int srcPrimeMeridianId, int trgMapProjId,
                       int trgMethod, int trgPrimeMeridianId) {
  initialised_ = false;
  pointPath_ = &convertPoint;
  const ProjConvFactory factory;
  ellipsoid_ = crsDefs_->getEllipsoids()->get(ellipsoidId);
  srcProjection_ = crsDefs_->getMapProjections()->get(srcMapProjId);
  trgProjection_ = crsDefs_->getMapProjections()->get(trgMapProjId);
  srcPrimeMeridian_ = crsDefs_->getPrimeMeridians()->get(srcPrimeMeridianId);
  trgPrimeMeridian_ = crsDefs_->getPrimeMeridians()->get(trgPrimeMeridianId);
  delete srcConv_;
  delete trgConv_;
  srcConv_ = factory.create(srcMethod);
  trgConv_ = factory.create(trgMethod);
  return doInit();
}

bool CrsProjConv::doInit() {
  if (!ellipsoid_ || !srcProjection_ || !srcPrimeMeridian_ || !srcConv_ || !trgProjection_ || !trgConv_ ||
      !trgPrimeMeridian_)
    return false;
  const bool source = srcConv_->initParam(ellipsoid_, srcProjection_, srcPrimeMeridian_);
  const bool target = trgConv_->initParam(ellipsoid_, trgProjection_, trgPrimeMeridian_);
  initialised_ = source && target;
  const auto isEllipsoidalZone = [](const ProjConv* conv) {
    // Asks for the exact type, because the direct path would bypass whatever a class derived from
    // P9807_MercatorTransverse overrides.
    return typeid(*conv) == typeid(P9807_MercatorTransverse) &&
           static_cast<const P9807_MercatorTransverse*>(conv)->takesRootSeries();
  };
  if (initialised_ && isEllipsoidalZone(srcConv_) && isEllipsoidalZone(trgConv_)) pointPath_ = &convertZonePoint;
  return initialised_;
}

// The bounds test never stops the conversion; it is only remembered.
bool CrsProjConv::convertPoint(const CrsProjConv& conv, const ProjConv* from, const MapProjection* fromArea,
                               const ProjConv* to, double easting, double northing, double& outEasting,
                               double& outNorthing) {
  // Reset first, so that a point which fails does not keep the answer of the one before.
  conv.withinBounds_ = false;
  double lat, lon;
  if (!conv.initialised_ || !from->inverseTransformPoint(easting, northing, lat, lon)) return false;
  conv.withinBounds_ = MapProjections::isWithinBounds(fromArea, lat, lon);
  return to->transformPoint(lat, lon, outEasting, outNorthing);
}

// convertPoint with both methods' ellipsoidal formulas in place of their
// virtual calls: set up only once both are initialised. The target takes the
// latitude's sine and cosine from the source's footpoint by the angle sum with
// the small correction, instead of a sine and cosine of its own.
bool CrsProjConv::convertZonePoint(const CrsProjConv& conv, const ProjConv* from, const MapProjection* fromArea,
                                   const ProjConv* to, double easting, double northing, double& outEasting,
                                   double& outNorthing) {
  const auto& source = static_cast<const P9807_MercatorTransverse&>(*from);
  const auto& target = static_cast<const P9807_MercatorTransverse&>(*to);
  double lat, lon, correction = 0.0;
  MapMath::Footpoint foot;
  bool offPole = false;
  // The lambda supplies the inner formula and also catches the footpoint and correction, which the
  // target's half needs further down.
  source.inverseTransformPoint(easting, northing, lat, lon, [&](double x, double y, double& phi, double& lam) {
    offPole = source.projectInverseEllipsoid(x, y, phi, lam, foot, correction);
    return true;
  });
  conv.withinBounds_ = MapProjections::isWithinBounds(fromArea, lat, lon);
  double sinLat, cosLat;
  // The footpoint's sine and cosine must be turned by -correction to fit lat. Beyond 0.01 radians
  // (about 0.57 degrees), or with offPole false, they are computed from lat itself.
  if (offPole && std::fabs(correction) <= 0.01)
    MapMath::addSmallAngle(foot.sinPhi, foot.cosPhi, -correction, sinLat, cosLat);
  else
    MapMath::sinCos(lat, sinLat, cosLat);
  return target.transformPoint(lat, lon, outEasting, outNorthing, [&](double lam, double phi, double& x, double& y) {
    target.projectEllipsoid(lam, phi, sinLat, cosLat, x, y);
    return true;
  });
}

// The bounds test never stops the conversion; it is only remembered.
DoubleArray CrsProjConv::convert(const ProjConv* from, const MapProjection* fromArea, const ProjConv* to,
                                 double easting, double northing) const {
  withinBounds_ = false;
  double lat, lon;
  if (!initialised_ || !from->inverseTransformPoint(easting, northing, lat, lon)) return DoubleArray();
  withinBounds_ = MapProjections::isWithinBounds(fromArea, lat, lon);
  return to->transformRadians(lat, lon);
}

DoubleArray CrsProjConv::doTrans(double easting, double northing) const {
  return convert(srcConv_, srcProjection_, trgConv_, easting, northing);
}

DoubleArray CrsProjConv::doTransInv(double easting, double northing) const {
  return convert(trgConv_, trgProjection_, srcConv_, easting, northing);
}

// Runs a whole conversion, drops the coordinates and reads the flag convert left. An object not
// set up, or a point the source method cannot invert, counts as outside; a failure in the target
// method does not, since the flag is set before it. The call also replaces what wasWithinBounds
// reports.
bool CrsProjConv::isWithinSrcBounds(double easting, double northing) {
  doTrans(easting, northing);
  return withinBounds_;
}

bool CrsProjConv::isWithinTrgBounds(double easting, double northing) {
  doTransInv(easting, northing);
  return withinBounds_;
}

qorString CrsProjConv::getVersion() const { return crsDefs_->getVersion(); }

}  // namespace CRS
