/*
 * Moves a point between two projected systems by way of geocentric coordinates: out of the
 * projection to latitude and longitude, on to X, Y, Z, through the datum definition, then to
 * latitude, longitude and height on the other ellipsoid and into its projection. A successful init
 * builds a projection and an ellipsoid conversion for each side and must come before points are
 * moved; until then the point forms return false and the array forms give an empty array. The
 * inverse methods use the same objects with the sides exchanged.
 */
#include "crs/datum/CrsTrans3D.h"

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/datum/AbstractParam.h"
#include "crs/datum/OM9602_Conv_XYZ_LL.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace CRS {

// Source and target are -1 and the area of use is all zeros, as the definition belongs to no
// catalogue pair. The rotations are stored as given, so they must already be in radians, unlike
// the arc-seconds of the built-in table.
CrsTrans3D::CustomTransDef::CustomTransDef(int code, int methodCode, double tX, double tY, double tZ, double rX,
                                           double rY, double rZ, double scaleDiff)
    : TransDef(code, -1, -1, methodCode, 1, 0, 0, 0, 0, true, L"CustomTransDef") {
  putParam(new OP8605_X_Axis_Trans(tX));
  putParam(new OP8606_Y_Axis_Trans(tY));
  putParam(new OP8607_Z_Axis_Trans(tZ));
  putParam(new OP8608_X_Axis_Rot(rX));
  putParam(new OP8609_Y_Axis_Rot(rY));
  putParam(new OP8610_Z_Axis_Rot(rZ));
  putParam(new OP8611_Scale_Diff(scaleDiff));
}

CrsTrans3D::CustomTransDef::~CustomTransDef() = default;

CrsTrans3D::CrsTrans3D() : CrsTrans3D(new CrsDefs) {}

CrsTrans3D::CrsTrans3D(CrsDefs* crsDefs) : crsDefs_(crsDefs), transDefs_(new TransDefs(crsDefs)) {}

CrsTrans3D::~CrsTrans3D() {
  // transDefs_ was built with the catalogue pointer, so it goes before the catalogue. transDef_
  // comes from transDefs_ and is not deleted here.
  delete transDefs_;
  delete crsDefs_;
  releaseEngines();
}

void CrsTrans3D::releaseEngines() {
  delete srcGeocentric_;
  delete trgGeocentric_;
  delete srcConv_;
  delete trgConv_;
  // Cleared so that a later init or the destructor does not delete the same objects again.
  srcGeocentric_ = trgGeocentric_ = nullptr;
  srcConv_ = trgConv_ = nullptr;
}

bool CrsTrans3D::makeSide(int crs, ProjConv*& conv, OM9602_Conv_XYZ_LL*& geocentric) {
  const CrsDef* d = crsDefs_->get(crs);
  MapProjection* projection = crsDefs_->getMapProjections()->get(d->getMapProjID());
  Ellipsoid* ellipsoid = crsDefs_->getEllipsoids()->get(d->getEllipsoidID());
  PrimeMeridian* meridian = crsDefs_->getPrimeMeridians()->get(d->getPrimeMeridianID());
  // conv refers to the member itself, so when a check below fails, init can still free it through
  // releaseEngines. The system must exist, which init has checked before the call.
  conv = crsDefs_->getProjConvFactory()->create(d->getProjConvID());
  if (!projection || !ellipsoid || !meridian || !conv) return false;
  conv->initParam(ellipsoid, projection, meridian);
  geocentric = new OM9602_Conv_XYZ_LL(ellipsoid->getEquatorRadius(), ellipsoid->getReciprocalFlattening());
  return true;
}

// A system whose definition does not resolve in the catalogue fails the set-up.
bool CrsTrans3D::init(int sourceCrs, int targetCrs, int transCode) {
  // Cleared first, so after a failed init the engine refuses points instead of working with the
  // earlier set-up.
  initialised_ = false;
  if (!crsDefs_->exist(sourceCrs) || !crsDefs_->exist(targetCrs) || !transDefs_->exist(transCode)) return false;
  transDef_ = transDefs_->get(transCode);
  // The chain carries three coordinates and no epoch, so only methods on plain X, Y, Z fit.
  if (!transDef_ || transDef_->getTransDataType() != AbstractTrans::TDT_XYZ) return false;
  releaseEngines();
  if (!makeSide(sourceCrs, srcConv_, srcGeocentric_) || !makeSide(targetCrs, trgConv_, trgGeocentric_)) {
    releaseEngines();
    return false;
  }
  sourceCrs_ = sourceCrs;
  targetCrs_ = targetCrs;
  initialised_ = true;
  return true;
}

// The point is taken to lie on the source ellipsoid; the result still has three values, the third
// being the height on the target ellipsoid.
DoubleArray CrsTrans3D::doTrans(double x, double y) const { return doTransH(x, y, 0.0); }
DoubleArray CrsTrans3D::doTransInv(double x, double y) const { return doTransInvH(x, y, 0.0); }

bool CrsTrans3D::transformPoint(double x, double y, double h, double& easting, double& northing,
                                double& height) const {
  double lat, lon, gx, gy, gz;
  // The order is fixed, as each step feeds the next and the first failure ends the chain. lat and
  // lon serve twice, first for the source and then for the target. The outputs count only when the
  // result is true.
  return initialised_ && srcConv_->inverseTransformPoint(x, y, lat, lon) &&
         srcGeocentric_->toGeoCentric(lat, lon, h, gx, gy, gz) && transDef_->doTransInPlace(gx, gy, gz) &&
         trgGeocentric_->toGeoGraphic(gx, gy, gz, lat, lon, height) && trgConv_->transformPoint(lat, lon, easting, northing);
}

bool CrsTrans3D::transformPointInv(double x, double y, double h, double& easting, double& northing,
                                   double& height) const {
  double lat, lon, gx, gy, gz;
  // The same chain from the target side, with the datum step reversed.
  return initialised_ && trgConv_->inverseTransformPoint(x, y, lat, lon) &&
         trgGeocentric_->toGeoCentric(lat, lon, h, gx, gy, gz) && transDef_->doReverseInPlace(gx, gy, gz) &&
         srcGeocentric_->toGeoGraphic(gx, gy, gz, lat, lon, height) && srcConv_->transformPoint(lat, lon, easting, northing);
}

DoubleArray CrsTrans3D::doTransH(double x, double y, double h) const {
  double easting, northing, height;
  return transformPoint(x, y, h, easting, northing, height) ? makeResult(easting, northing, height) : DoubleArray();
}

DoubleArray CrsTrans3D::doTransInvH(double x, double y, double h) const {
  double easting, northing, height;
  return transformPointInv(x, y, h, easting, northing, height) ? makeResult(easting, northing, height) : DoubleArray();
}

// The chain moves the point through plain numbers; only the result is an array.
DoubleArray CrsTrans3D::doTransGzH(double x, double y, double z) const {
  double lat, lon, h, easting, northing;
  // The source projection is not needed here. x, y and z are the method's own copies, so the datum
  // step can overwrite them.
  if (!initialised_ || !transDef_->doTransInPlace(x, y, z) || !trgGeocentric_->toGeoGraphic(x, y, z, lat, lon, h) ||
      !trgConv_->transformPoint(lat, lon, easting, northing))
    return DoubleArray();
  return makeResult(easting, northing, h);
}

DoubleArray CrsTrans3D::doTransInvGzH(double x, double y, double z) const {
  double lat, lon, h, easting, northing;
  if (!initialised_ || !transDef_->doReverseInPlace(x, y, z) || !srcGeocentric_->toGeoGraphic(x, y, z, lat, lon, h) ||
      !srcConv_->transformPoint(lat, lon, easting, northing))
    return DoubleArray();
  return makeResult(easting, northing, h);
}

qorString CrsTrans3D::getVersion() const { return crsDefs_->getVersion(); }

}  // namespace CRS
