/*
 * Converts coordinates between catalogue systems and low-distortion projections, and computes
 * design figures for such projections. Definitions are registered first; one is then selected as
 * intern, after which catalogue systems can be listed or a second definition selected as extern.
 * Each conversion goes from plane coordinates to latitude and longitude in radians and on to the
 * other plane, without a datum step, which is why the selecting and listing methods insist on
 * equal ellipsoids and prime meridians. The design figures need no selection, only the catalogue's
 * ellipsoids. Methods report failure by false, 0 or an empty array, and many also leave a code in
 * the shared last error.
 */
#include "crs/ldp/CrsLdp.h"

#include <cmath>

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/math/CrsMath.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace CRS {

namespace {

// The design figures are defined for the transverse Mercator only.
constexpr int cTransverseMercator = 9807;

// A conversion result counts as usable only when it holds exactly two values; callers test this
// before they index it.
bool hasPair(const DoubleArray& values) { return values.GetCount() == 2; }

}  // namespace

CrsLdp::CrsLdp() : crsDefs_(new CrsDefs) {}

CrsLdp::~CrsLdp() {
  delete crsDefs_;
  release(extern_);
  release(intern_);
  ldpDefClear();
  clearImportMaps();
  for (auto& entry : convs_) delete entry.second;
}

CrsDefs* CrsLdp::getCrsDefs() const { return crsDefs_; }

qorString CrsLdp::getVersion() const { return crsDefs_->getVersion(); }

// A selection owns both its conversion and the projection the conversion was initialised with, so
// the two are freed together. The reset keeps the old pointers from being deleted again by the
// next release.
void CrsLdp::release(Selection& selection) {
  delete selection.conv;
  delete selection.projection;
  selection = Selection();
}

// --- Registry -------------------------------------------------------------------------

bool CrsLdp::ldpDefAdd(CrsLdpDef* definition) {
  // On success the registry owns the definition and deletes it in ldpDefDelete or ldpDefClear.
  // After a false return it still belongs to the caller.
  lastErr_ = ERR_NONE;
  if (!definition || definition->getId() == 0) {
    lastErr_ = ERR_DEF_NULL_OR_ID_ZERO;
    return false;
  }
  // A used id is refused and not overwritten, since replacing the entry would lose the only owning
  // pointer to the earlier definition.
  if (registry_.count(definition->getId())) {
    lastErr_ = ERR_ID_REGISTERED;
    return false;
  }
  registry_[definition->getId()] = definition;
  return true;
}

bool CrsLdp::ldpDefExist(int id) const { return registry_.count(id) != 0; }

// The pointer is borrowed and ends with the registry entry, so it must not be kept across
// ldpDefDelete or ldpDefClear.
const CrsLdpDef* CrsLdp::ldpDefGet(int id) const {
  auto it = registry_.find(id);
  return it == registry_.end() ? nullptr : it->second;
}

// A selection made from this definition keeps its own conversion and projection, but its id no
// longer finds anything. setLdpDefExtern then refuses with ERR_DEF_NOT_USABLE until another intern
// definition is selected.
bool CrsLdp::ldpDefDelete(int id) {
  auto it = registry_.find(id);
  if (it == registry_.end()) return false;
  delete it->second;
  registry_.erase(it);
  return true;
}

void CrsLdp::ldpDefClear() {
  for (auto& entry : registry_) delete entry.second;
  registry_.clear();
}

// An empty angle text passes every test; the angles are read, not ranged, here.
bool CrsLdp::ldpDefCheck(const CrsLdpDef* d) const {
  if (!d) return false;
  // Id 0 stands for "not set" and is refused before the catalogue is asked. The same holds for the
  // method and the prime meridian below.
  if (d->getId() == 0 || d->getElliEpsgId() == 0 || !crsDefs_->getEllipsoids()->exist(d->getElliEpsgId())) return false;
  if (d->getProjConvEpsgId() == 0 || !crsDefs_->getProjConvFactory()->exist(d->getProjConvEpsgId())) return false;
  if (d->getPrimeMeridianId() == 0 || !crsDefs_->getPrimeMeridians()->exist(d->getPrimeMeridianId())) return false;
  return CrsMath::isValid_LatDmshStr(d->getLat()) && CrsMath::isValid_LatDmshStr(d->getParLatNorth()) &&
         CrsMath::isValid_LatDmshStr(d->getParLatSouth()) && CrsMath::isValid_LonDmshStr(d->getLon()) &&
         CrsMath::isValid_AngleDmsStr(d->getAzimuth()) && CrsMath::isValid_AngleDmsStr(d->getSkew());
}

bool CrsLdp::ldpDefCheckId(int id) const {
  const CrsLdpDef* d = ldpDefGet(id);
  return d && ldpDefCheck(d);
}

IntArray CrsLdp::ldpDefGetIdList() const {
  IntArray ids;
  for (const auto& entry : registry_) ids.InsertAt(ids.GetCount(), entry.first);
  return ids;
}

// The list is new but its pointers are borrowed from the registry and share the lifetime of its
// entries.
qorArray<const CrsLdpDef*, qorArrayMemCopy<const CrsLdpDef*>> CrsLdp::ldpDefGetListAll() const {
  qorArray<const CrsLdpDef*, qorArrayMemCopy<const CrsLdpDef*>> list;
  for (const auto& entry : registry_) list.InsertAt(list.GetCount(), entry.second);
  return list;
}

// Skew and azimuth texts carry no letter, so they are read as degrees without sign.
void CrsLdp::assignCalcRad(CrsLdpDef* d) const {
  // A non-zero radian value wins over the text; zero counts as not given. With 0.7 in the radian
  // field the text is ignored, with 0 the text is read. The given fields stay unchanged, as only
  // the computed ones are written.
  auto calc = [this](double rad, const qorString& text, double (*read)(qorString)) {
    return isDblZero(rad) ? read(text) : rad;
  };
  d->setLatRadCalc(calc(d->getLatRad(), d->getLat(), CrsMath::conv_LatDMSH_To_Rad));
  d->setLonRadCalc(calc(d->getLonRad(), d->getLon(), CrsMath::conv_LonDMSH_To_Rad));
  d->setParLatNorthRadCalc(calc(d->getParLatNorthRad(), d->getParLatNorth(), CrsMath::conv_LatDMSH_To_Rad));
  d->setParLatSouthRadCalc(calc(d->getParLatSouthRad(), d->getParLatSouth(), CrsMath::conv_LatDMSH_To_Rad));
  d->setSkewRadCalc(calc(d->getSkewRad(), d->getSkew(), CrsMath::conv_DmsStr_To_Rad));
  d->setAzimuthRadCalc(calc(d->getAzimuthRad(), d->getAzimuth(), CrsMath::conv_DmsStr_To_Rad));
}

// --- Selection ------------------------------------------------------------------------

// The projection is built from the computed angles, so that an angle given only as
// text takes part in it.
bool CrsLdp::select(Selection& selection, int id) {
  // The old selection is freed first, so a failure below leaves nothing of it behind. The id must
  // be registered, because at() throws otherwise; both callers make sure of that through
  // ldpDefCheckId.
  release(selection);
  CrsLdpDef* d = registry_.at(id);
  assignCalcRad(d);
  // The conversion is created before the projection, so the early return has nothing to free.
  ProjConv* conv = crsDefs_->getProjConvFactory()->create(d->getProjConvEpsgId());
  if (!conv) {
    lastErr_ = ERR_NO_CONVERSION;
    return false;
  }
  selection.projection = new MapProjection(d->getLatRadCalc(), d->getLonRadCalc(), d->getParLatNorthRadCalc(),
                                           d->getParLatSouthRadCalc(), d->getAzimuthRadCalc(), d->getSkewRadCalc(),
                                           d->getScale(), d->getFalseEasting(), d->getFalseNorthing());
  selection.conv = conv;
  selection.id = id;
  // If the set-up fails, both objects stay in the selection with ready false, and the next release
  // frees them. Code that converts must therefore test ready and not just the pointer.
  selection.ready = conv->initParam(crsDefs_->getEllipsoids()->get(d->getElliEpsgId()), selection.projection,
                                    crsDefs_->getPrimeMeridians()->get(d->getPrimeMeridianId()));
  return selection.ready;
}

bool CrsLdp::setLdpDefIntern(int id) {
  // Cleared before any check, so a refused id leaves no intern selection in force, not even the
  // previous one.
  intern_.ready = false;
  intern_.id = 0;
  lastErr_ = ERR_NONE;
  if (id == 0) {
    lastErr_ = ERR_DEF_NULL_OR_ID_ZERO;
    return false;
  }
  if (!ldpDefCheckId(id)) {
    lastErr_ = ERR_DEF_NOT_USABLE;
    return false;
  }
  return select(intern_, id);
}

bool CrsLdp::setLdpDefExtern(int id) {
  extern_.ready = false;
  lastErr_ = ERR_NONE;
  if (id == 0) {
    lastErr_ = ERR_DEF_NULL_OR_ID_ZERO;
    return false;
  }
  // The extern definition is compared with the intern one, so the intern must be selected first.
  if (!intern_.ready) {
    lastErr_ = ERR_NO_INTERN;
    return false;
  }
  // The intern definition is checked again because it may have been deleted from the registry
  // since it was selected.
  if (!ldpDefCheckId(id) || !ldpDefCheckId(intern_.id)) {
    lastErr_ = ERR_DEF_NOT_USABLE;
    return false;
  }
  const CrsLdpDef* ext = ldpDefGet(id);
  const CrsLdpDef* in = ldpDefGet(intern_.id);
  // convertBetween passes latitude and longitude straight from one projection to the other, which
  // is right only when both refer to the same ellipsoid and prime meridian.
  if (ext->getElliEpsgId() != in->getElliEpsgId() || ext->getPrimeMeridianId() != in->getPrimeMeridianId()) {
    lastErr_ = ERR_EXTERN_OTHER_DATUM;
    return false;
  }
  if (!crsDefs_->getProjConvFactory()->exist(ext->getProjConvEpsgId())) {
    lastErr_ = ERR_EXTERN_METHOD_UNKNOWN;
    return false;
  }
  return select(extern_, id);
}

// --- Project systems ------------------------------------------------------------------

// The checks addCrs and setCrsFixId share, in their order; 0 when the system may be used.
int CrsLdp::checkCrs(int epsgId) const {
  if (epsgId == 0) return ERR_CRS_ZERO;
  if (!intern_.ready) return ERR_NO_INTERN;
  const CrsDef* crs = crsDefs_->get(epsgId);
  if (!crs) return ERR_CRS_UNKNOWN;
  // If the intern definition has been deleted, both ids become 0, and a system that names an
  // ellipsoid or a prime meridian is refused as having another datum.
  const CrsLdpDef* in = ldpDefGet(intern_.id);
  const int ellipsoid = in ? in->getElliEpsgId() : 0;
  const int meridian = in ? in->getPrimeMeridianId() : 0;
  if (crs->getEllipsoidID() != ellipsoid || crs->getPrimeMeridianID() != meridian) return ERR_CRS_OTHER_DATUM;
  return ERR_NONE;
}

// The initialised conversion of a catalogue system, owned by the caller; null when the
// system, its parts or its method are missing or do not initialise.
ProjConv* CrsLdp::makeCrsConv(int epsgId) const {
  // Unlike in select, the projection belongs to the catalogue here, so only the conversion is the
  // caller's to delete.
  const CrsDef* crs = crsDefs_->get(epsgId);
  if (!crs) return nullptr;
  ProjConv* conv = crsDefs_->getProjConvFactory()->create(crs->getProjConvID());
  if (!conv) return nullptr;
  if (!conv->initParam(crsDefs_->getEllipsoids()->get(crs->getEllipsoidID()),
                       crsDefs_->getMapProjections()->get(crs->getMapProjID()),
                       crsDefs_->getPrimeMeridians()->get(crs->getPrimeMeridianID()))) {
    delete conv;
    return nullptr;
  }
  return conv;
}

bool CrsLdp::addCrs(int epsgId) {
  lastErr_ = checkCrs(epsgId);
  if (lastErr_ == ERR_NONE && convs_.count(epsgId)) lastErr_ = ERR_CRS_IN_LIST;
  if (lastErr_ != ERR_NONE) return false;
  // The conversion is made before anything is stored, so each id added to the list also has its
  // entry in convs_, on which the searches rely.
  ProjConv* conv = makeCrsConv(epsgId);
  if (!conv) return false;
  crsList_.InsertAt(crsList_.GetCount(), epsgId);
  convs_[epsgId] = conv;
  return true;
}

bool CrsLdp::setCrsFixId(int epsgId) {
  lastErr_ = checkCrs(epsgId);
  if (lastErr_ != ERR_NONE) return false;
  crsFixId_ = epsgId;
  ProjConv* conv = makeCrsConv(epsgId);
  if (!conv) return false;
  // The old list goes only once the new conversion exists. The fixed system then becomes the sole
  // entry, and the one that doTransCrs will find.
  clearCrsList();
  crsList_.InsertAt(0, epsgId);
  convs_[epsgId] = conv;
  return true;
}

// The map owns the conversions, so they are deleted before it is cleared. crsFixId_ is left alone,
// because setCrsFixId has already set it when it calls this.
void CrsLdp::clearCrsList() {
  for (auto& entry : convs_) delete entry.second;
  convs_.clear();
  crsList_.SetSize(0);
}

// --- Transformation -------------------------------------------------------------------

DoubleArray CrsLdp::doTrans(double x, double y) const {
  lastErr_ = ERR_NONE;
  int system = crsFixId_;
  // The fixed system comes first, then a sole listed system, and only then the search by bounds.
  // With one system listed, a point outside its bounds is still converted; with two, the point
  // must lie within the bounds of one of them.
  if (system == 0) system = crsList_.GetCount() == 1 ? crsList_[0] : findCrsDefIdOfCoord(x, y);
  if (system == 0) {
    lastErr_ = ERR_NO_CRS_FOR_COORD;
    return DoubleArray();
  }
  return doTransCrs(x, y, system);
}

DoubleArray CrsLdp::doTransCrs(double x, double y, int epsgId) const {
  if (!intern_.ready || !intern_.conv) {
    lastErr_ = ERR_TRANS_NO_INTERN;
    return DoubleArray();
  }
  // Only a listed system has a conversion here; for any other id the result is empty.
  auto it = convs_.find(epsgId);
  if (it == convs_.end()) return DoubleArray();
  const DoubleArray latLon = it->second->inverseTransformRadians(x, y);
  if (!hasPair(latLon)) return DoubleArray();
  DoubleArray result = intern_.conv->transformRadians(latLon[0], latLon[1]);
  return hasPair(result) ? result : DoubleArray();
}

// Each listed system keeps the conversion set up when it was listed, so a point costs
// one inverse per system tried and no set-up.
int CrsLdp::findCrsDefIdOfCoord(double x, double y) const {
  // List order decides where bounds overlap: the first system whose bounds contain the point wins.
  // A system whose inverse gives no pair is passed over.
  for (int i = 0; i < crsList_.GetCount(); ++i) {
    const int epsgId = crsList_[i];
    auto conv = convs_.find(epsgId);
    if (conv == convs_.end()) continue;
    const DoubleArray latLon = conv->second->inverseTransformRadians(x, y);
    const CrsDef* crs = crsDefs_->get(epsgId);
    if (hasPair(latLon) && crs &&
        MapProjections::isWithinBounds(crsDefs_->getMapProjections()->get(crs->getMapProjID()), latLon[0], latLon[1]))
      return epsgId;
  }
  return 0;
}

// Sets up a conversion for this one call, so the system need not be listed and no intern
// definition is needed. That makes it dearer per point than the listed conversions.
DoubleArray CrsLdp::getLlOfCrsDef(int epsgId, double x, double y) const {
  ProjConv* conv = makeCrsConv(epsgId);
  if (!conv) return DoubleArray();
  DoubleArray latLon = conv->inverseTransformRadians(x, y);
  delete conv;
  return hasPair(latLon) ? latLon : DoubleArray();
}

DoubleArray CrsLdp::doTransInv(double x, double y) const {
  lastErr_ = ERR_NONE;
  if (!intern_.ready || !intern_.conv) {
    lastErr_ = ERR_TRANS_NO_INTERN;
    return DoubleArray();
  }
  const DoubleArray latLon = intern_.conv->inverseTransformRadians(x, y);
  if (!hasPair(latLon)) return DoubleArray();
  // The conversion is borrowed from convs_ and must not be deleted. A fixed system is taken
  // without a bounds test and keeps the loop from running; otherwise the first listed system whose
  // bounds hold the position is used, and here even a sole one is tested.
  const ProjConv* conv = nullptr;
  if (crsFixId_ != 0 && convs_.count(crsFixId_)) conv = convs_.at(crsFixId_);
  for (int i = 0; !conv && i < crsList_.GetCount(); ++i) {
    const CrsDef* crs = crsDefs_->get(crsList_[i]);
    auto it = convs_.find(crsList_[i]);
    if (crs && it != convs_.end() &&
        MapProjections::isWithinBounds(crsDefs_->getMapProjections()->get(crs->getMapProjID()), latLon[0], latLon[1]))
      conv = it->second;
  }
  if (!conv) {
    lastErr_ = ERR_NO_CRS_FOR_POSITION;
    return DoubleArray();
  }
  return conv->transformRadians(latLon[0], latLon[1]);
}

// Between the two selections; both must be ready.
DoubleArray CrsLdp::convertBetween(const Selection& from, const Selection& to, double x, double y) const {
  lastErr_ = ERR_NONE;
  // Both selections are tested whichever way the conversion runs, since from and to are always
  // these two.
  if (!intern_.ready || !extern_.ready) {
    lastErr_ = ERR_NOT_BOTH_SELECTED;
    return DoubleArray();
  }
  const DoubleArray latLon = from.conv->inverseTransformRadians(x, y);
  if (!hasPair(latLon)) return DoubleArray();
  DoubleArray result = to.conv->transformRadians(latLon[0], latLon[1]);
  return hasPair(result) ? result : DoubleArray();
}

DoubleArray CrsLdp::doTransToIntern(double x, double y) const { return convertBetween(extern_, intern_, x, y); }

DoubleArray CrsLdp::doTransToExtern(double x, double y) const { return convertBetween(intern_, extern_, x, y); }

// --- Design figures -------------------------------------------------------------------

// The Gaussian mean radius sqrt(M N) = b / (1 - e2 sin^2 phi); sets the last error.
double CrsLdp::meanRadius(int elliEpsgId, const qorString& lat) const {
  const Ellipsoid* ellipsoid = crsDefs_->getEllipsoids()->get(elliEpsgId);
  if (!ellipsoid) {
    lastErr_ = ERR_ELLIPSOID_UNKNOWN;
    return 0.0;
  }
  if (!CrsMath::isValid_LatDmshStr(lat)) {
    lastErr_ = ERR_LAT_TEXT;
    return 0.0;
  }
  const double phi = CrsMath::conv_LatDMSH_To_Rad(lat);
  // The Gaussian mean radius is defined at the equator too (it is b there):
  // only a latitude beyond a pole has none.
  if (!(std::fabs(phi) <= MapMath::HALF_PI)) {
    lastErr_ = ERR_LAT_ZERO_OR_BEYOND_POLE;
    return 0.0;
  }
  const double f = ellipsoid->getFlattening();
  // With f = 1/298.257223563, e2 is about 0.00669438. For a pole radius of 6356752.314 m the
  // result at 45 degrees is about 6378101 m: the sine squared is 0.5, so the divisor is about
  // 0.9966528.
  const double e2 = 2.0 * f - f * f;
  const double s = std::sin(phi);
  return ellipsoid->getPoleRadius() / (1.0 - e2 * s * s);
}

double CrsLdp::calc_MeanRadiusOfCurviature(int elliEpsgId, qorString lat) const {
  // meanRadius sets the last error only on failure, so a code left by an earlier call must be
  // cleared first.
  lastErr_ = ERR_NONE;
  return meanRadius(elliEpsgId, lat);
}

// The checks calc_Scale, calc_Height and calc_k share; false with the last error set.
bool CrsLdp::meanRadiusInputs(int elliEpsgId, int projConvEpsgId, double& e2, double& b) const {
  // The outputs are written only on success, and the last error is cleared here on behalf of the
  // callers.
  lastErr_ = ERR_NONE;
  const Ellipsoid* ellipsoid = crsDefs_->getEllipsoids()->get(elliEpsgId);
  if (!ellipsoid) {
    lastErr_ = ERR_ELLIPSOID_UNKNOWN;
    return false;
  }
  if (projConvEpsgId != cTransverseMercator) {
    lastErr_ = ERR_METHOD_NOT_TM;
    return false;
  }
  const double f = ellipsoid->getFlattening();
  e2 = 2.0 * f - f * f;
  b = ellipsoid->getPoleRadius();
  return true;
}

// The mean radius of calc_Scale and calc_Height; 0 with the last error set.
double CrsLdp::tmMeanRadius(int elliEpsgId, int projConvEpsgId, const qorString& lat) const {
  double e2 = 0.0, b = 0.0;
  if (!meanRadiusInputs(elliEpsgId, projConvEpsgId, e2, b)) return 0.0;
  const double r = meanRadius(elliEpsgId, lat);
  // The last error was cleared by meanRadiusInputs, so a code found here comes from meanRadius.
  return lastErr_ != ERR_NONE ? 0.0 : r;
}

double CrsLdp::calc_Scale(int elliEpsgId, int projConvEpsgId, qorString lat, double height) const {
  const double r = tmMeanRadius(elliEpsgId, projConvEpsgId, lat);
  // The error test also keeps a radius of 0 out of the division. With r = 6378101 m and a height
  // of 1000 m the scale is about 1.00015679.
  return lastErr_ != ERR_NONE ? 0.0 : 1.0 + height / r;
}

double CrsLdp::calc_Height(int elliEpsgId, int projConvEpsgId, qorString lat, double scale) const {
  const double r = tmMeanRadius(elliEpsgId, projConvEpsgId, lat);
  // The inverse of calc_Scale: the same radius and a scale of 1.00015679 give back a height of
  // about 1000 m.
  return lastErr_ != ERR_NONE ? 0.0 : (scale - 1.0) * r;
}

// The point scale factor of the transverse Mercator, the series in the longitude
// difference to its sixth power (below 1e-9 within 3 degrees of the central meridian).
double CrsLdp::calc_k(double k0, int elliEpsgId, int projConvEpsgId, qorString lon, qorString lat,
                      qorString centralMeridian) const {
  double e2 = 0.0, b = 0.0;
  if (!meanRadiusInputs(elliEpsgId, projConvEpsgId, e2, b)) return 0.0;
  const double phi = CrsMath::conv_LatDMSH_To_Rad(lat);
  const double lambda = CrsMath::conv_LonDMSH_To_Rad(lon);
  const double lambda0 = CrsMath::conv_LonDMSH_To_Rad(centralMeridian);
  const double t2 = std::pow(std::tan(phi), 2);
  const double c = std::cos(phi);
  const double ep2 = e2 / (1.0 - e2);
  const double eta2 = ep2 * c * c;
  // The longitude difference enters only through its square, so points equally far east and west
  // get the same factor, and on the central meridian the result is exactly k0. One degree away at
  // latitude 45, a2 is about 0.0001523 and the factor is about k0 times 1.0000764 on an ellipsoid
  // with e2 near 0.00669.
  const double a2 = std::pow((lambda - lambda0) * c, 2);
  return k0 * (1.0 + (1.0 + eta2) * a2 / 2.0 +
               (5.0 - 4.0 * t2 + 42.0 * eta2 + 13.0 * eta2 * eta2 - 28.0 * ep2) * a2 * a2 / 24.0 +
               (61.0 - 148.0 * t2 + 16.0 * t2 * t2) * a2 * a2 * a2 / 720.0);
}

double CrsLdp::calc_linDistortionPPM(double k0, int elliEpsgId, int projConvEpsgId, qorString latOfRadius,
                                     qorString lon, qorString lat, qorString centralMeridian, double height) const {
  const double k = calc_k(k0, elliEpsgId, projConvEpsgId, lon, lat, centralMeridian);
  lastErr_ = ERR_NONE;
  const double r = meanRadius(elliEpsgId, latOfRadius);
  // The height factor r / (r + height) reduces lengths and k enlarges or reduces them again. With
  // k = 1, r = 6378101 m and 1000 m of height the result is about -156.8 ppm; with the k that
  // calc_Scale gives for this height the two cancel to 0.
  return (r / (r + height) * k - 1.0) * 1000000.0;
}

double CrsLdp::calc_ConvAngleRad(int projConvEpsgId, qorString, qorString lon, qorString lat,
                                 qorString centralMeridian) const {
  lastErr_ = ERR_NONE;
  if (projConvEpsgId != cTransverseMercator) {
    lastErr_ = ERR_METHOD_NOT_TM;
    return 0.0;
  }
  const double phi = CrsMath::conv_LatDMSH_To_Rad(lat);
  // In northern latitudes the angle is negative east of the central meridian and positive west of
  // it. One degree east at latitude 30 gives -0.0174533 * 0.5, about -0.0087266 rad or half a
  // degree.
  return -(CrsMath::conv_LonDMSH_To_Rad(lon) - CrsMath::conv_LonDMSH_To_Rad(centralMeridian)) * std::sin(phi);
}

// Returns the mean latitude and the mean longitude of the two points in radians, in that order.
// The points may be given in different systems, each being converted by its own; if either
// conversion fails, the result is empty.
DoubleArray CrsLdp::calcCenterMeridianRad(int epsgId1, double x1, double y1, int epsgId2, double x2, double y2) const {
  const DoubleArray p1 = getLlOfCrsDef(epsgId1, x1, y1);
  const DoubleArray p2 = getLlOfCrsDef(epsgId2, x2, y2);
  if (!hasPair(p1) || !hasPair(p2)) return DoubleArray();
  return makeResult((p1[0] + p2[0]) / 2.0, (p1[1] + p2[1]) / 2.0);
}

}  // namespace CRS
