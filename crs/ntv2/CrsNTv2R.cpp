/*
 * Converts plane coordinates between two reference systems through a loaded NTv2 shift grid,
 * forward from source to target and backward from target to source. A point is turned into
 * latitude and longitude by the converter of the side it comes from, shifted by the grid in
 * seconds, and projected by the other side's converter. Each side carries one converter, one
 * ellipsoid and either a list of EPSG codes or one fixed code. init must come first, because it
 * empties both lists, drops fixed codes and replaces both ellipsoids. The const conversions still
 * write per-side caches, so concurrent calls on one object need outside locking.
 */
#include "crs/ntv2/CrsNTv2R.h"

#include <cmath>

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace CRS {

namespace {

constexpr double SECONDS_PER_DEGREE = 3600.0;

// The library's degree conversions (MapMath) with seconds, written out in the same
// order of operations so that the per-point path makes no call for them.
inline double secondsOfRadians(double radians) { return radians * 180.0 / M_PI * SECONDS_PER_DEGREE; }
inline double radiansOfSeconds(double seconds) { return seconds / SECONDS_PER_DEGREE / 180.0 * M_PI; }

// The grid's ellipsoid axes are outside input too: they must describe an ellipsoid.
bool plausibleAxes(double major, double minor) {
  // Equal axes pass, so a sphere is accepted. The test of minor against zero covers major too,
  // since major may not be smaller.
  return std::isfinite(major) && std::isfinite(minor) && minor > 0.0 && minor <= major;
}

}  // namespace

CrsNTv2R::CrsNTv2R() : grid_(new GridNTv2(NTv2Constants::MODE_READ)), crsDefs_(new CrsDefs) {}

// The converters go first, as initParam handed them pointers to the ellipsoids and to catalogue
// entries.
CrsNTv2R::~CrsNTv2R() {
  delete source_.conv;
  delete target_.conv;
  freeEllipsoid(source_);
  freeEllipsoid(target_);
  delete grid_;
  delete crsDefs_;
}

// Deletes only an ellipsoid made by init; one taken from the catalogue is merely forgotten. The
// reset makes a second call harmless.
void CrsNTv2R::freeEllipsoid(Side& side) {
  if (side.ownsEllipsoid) delete side.ellipsoid;
  side.ellipsoid = nullptr;
  side.ownsEllipsoid = false;
}

// The new ellipsoid counts as borrowed until the caller sets ownsEllipsoid. Zeroing setUpFor marks
// the converter as needing a new set-up, since its parameters came from the old ellipsoid.
void CrsNTv2R::setEllipsoid(Side& side, Ellipsoid* ellipsoid) {
  freeEllipsoid(side);
  side.setUpFor = 0;
  side.ellipsoid = ellipsoid;
}

// Converters, ellipsoids and the grid stay; the lowered flag is what makes convertPoint refuse
// until init succeeds.
void CrsNTv2R::clear() {
  source_.list.RemoveAll();
  target_.list.RemoveAll();
  source_.fixed = target_.fixed = 0;
  initialised_ = false;
}

bool CrsNTv2R::init(qorString path) {
  clear();
  try {
    if (!grid_->load(path)) return false;
    // Tested before either side is touched, so a rejected header leaves the previous ellipsoids in
    // place.
    if (!plausibleAxes(grid_->getHdrMajorF(), grid_->getHdrMinorF()) ||
        !plausibleAxes(grid_->getHdrMajorT(), grid_->getHdrMinorT()))
      return false;
    setEllipsoid(source_, new Ellipsoid(0, grid_->getHdrMajorF(), grid_->getHdrMinorF(), 0.0,
                                        qorString(L"NTv2-Source-Ellipsoid(F)")));
    source_.ownsEllipsoid = true;
    setEllipsoid(target_, new Ellipsoid(0, grid_->getHdrMajorT(), grid_->getHdrMinorT(), 0.0,
                                        qorString(L"NTv2-Ziel-Ellipsoid(T)")));
    target_.ownsEllipsoid = true;

    // The first subgrid seeds the extent, so bounds from an earlier load cannot widen it; the
    // others extend it to the union of all subgrids.
    bool first = true;
    for (const auto* g : grid_->getSubGrids()) {
      // Grid longitudes count positive west, hence the sign change: -54000 seconds becomes 15
      // degrees east.
      const double east = -g->getELong() / SECONDS_PER_DEGREE, west = -g->getWLong() / SECONDS_PER_DEGREE;
      const double south = g->getSLat() / SECONDS_PER_DEGREE, north = g->getNLat() / SECONDS_PER_DEGREE;
      east_ = first ? east : std::max(east_, east);
      west_ = first ? west : std::min(west_, west);
      south_ = first ? south : std::min(south_, south);
      north_ = first ? north : std::max(north_, north);
      first = false;
    }
    east_ = MapMath::degToRad(east_);
    west_ = MapMath::degToRad(west_);
    south_ = MapMath::degToRad(south_);
    north_ = MapMath::degToRad(north_);
  } catch (...) {
    return false;
  }
  initialised_ = true;
  return true;
}

void CrsNTv2R::replaceConverter(Side& side, int method) {
  delete side.conv;
  side.conv = crsDefs_->getProjConvFactory()->create(method);
  side.method = method;
  side.setUpFor = 0;
}

// A side has a single converter, so all listed systems must share its projection method. The first
// code added chooses that method; later ones with another method, and duplicates, are refused.
bool CrsNTv2R::addCrs(Side& side, int epsg) {
  const CrsDef* def = crsDefs_->get(epsg);
  if (!def) return false;
  if (side.list.IsEmpty())
    replaceConverter(side, def->getProjConvID());
  else if (side.list.Contains(epsg) || def->getProjConvID() != side.method)
    return false;
  side.list.Add(epsg);
  return true;
}

bool CrsNTv2R::addCrsF(int epsg) { return addCrs(source_, epsg); }
bool CrsNTv2R::addCrsT(int epsg) { return addCrs(target_, epsg); }

// A code the catalogue lacks leaves the engine unusable until the next init.
bool CrsNTv2R::setCrsFix(Side& side, int epsg) {
  if (!initialised_) return false;
  initialised_ = false;
  const CrsDef* def = crsDefs_->get(epsg);
  if (!def) return false;
  // A fixed code takes precedence over the list and need not be in it.
  side.fixed = epsg;
  replaceConverter(side, def->getProjConvID());
  initialised_ = true;
  return true;
}

bool CrsNTv2R::setCrsFixF(int epsg) { return setCrsFix(source_, epsg); }
bool CrsNTv2R::setCrsFixT(int epsg) { return setCrsFix(target_, epsg); }

bool CrsNTv2R::setElliF(int epsg) {
  setEllipsoid(source_, crsDefs_->getEllipsoids()->get(epsg));
  return source_.ellipsoid != nullptr;
}

bool CrsNTv2R::setElliT(int epsg) {
  setEllipsoid(target_, crsDefs_->getEllipsoids()->get(epsg));
  return target_.ellipsoid != nullptr;
}

// The reference lasts only until the side's ellipsoid is replaced; without one, a shared default
// object stands in.
const Ellipsoid& CrsNTv2R::getElliF() const {
  static const Ellipsoid none;
  return source_.ellipsoid ? *source_.ellipsoid : none;
}

const Ellipsoid& CrsNTv2R::getElliT() const {
  static const Ellipsoid none;
  return target_.ellipsoid ? *target_.ellipsoid : none;
}

// The side's converter set up for the system with the side's ellipsoid.
bool CrsNTv2R::setUpAgain(const Side& side, int epsg) const {
  // Cleared first, so that a failed set-up cannot leave the converter marked as ready for the
  // earlier code.
  side.setUpFor = 0;
  const CrsDef* def = crsDefs_->get(epsg);
  if (!def || side.method == 0 || !side.conv || !side.ellipsoid) return false;
  MapProjection* projection = crsDefs_->getMapProjections()->get(def->getMapProjID());
  if (!projection ||
      !side.conv->initParam(side.ellipsoid, projection, crsDefs_->getPrimeMeridians()->get(def->getPrimeMeridianID())))
    return false;
  side.setUpFor = epsg;
  return true;
}

// The same x and y give a different position in each listed system, so each is tried in turn. The
// first whose bounds contain its own result wins at once. Otherwise the last one matching within
// the margin overlap_ is taken, and 0 means none.
int CrsNTv2R::findCrsDefIdOfCoord(const Side& side, double x, double y) const {
  int candidate = 0;
  for (int epsg : side.list) {
    double lat, lon;
    if (!getLatLonOfCrsDef(side, epsg, x, y, lat, lon)) continue;
    const MapProjection* p = crsDefs_->getMapProjections()->get(crsDefs_->get(epsg)->getMapProjID());
    if (MapProjections::isWithinBounds(p, lat, lon)) return epsg;
    const double o = overlap_;
    if (p && p->getBoundSouth() - o <= lat && lat <= p->getBoundNorth() + o && p->getBoundWest() - o <= lon &&
        lon <= p->getBoundEast() + o)
      candidate = epsg;
  }
  return candidate;
}

int CrsNTv2R::chooseCrs(const Side& side, double x, double y) const {
  if (side.fixed) return side.fixed;
  // A lone system is taken without testing its bounds; an empty list falls through and yields 0.
  if (side.list.GetCount() == 1) return side.list[0];
  return findCrsDefIdOfCoord(side, x, y);
}

// Unlike the choice for the incoming point, this allows no overlap margin: a position outside all
// listed bounds gives 0.
int CrsNTv2R::targetCrs(const Side& side, double lat, double lon) const {
  if (side.fixed) return side.fixed;
  for (int epsg : side.list) {
    const CrsDef* def = crsDefs_->get(epsg);
    if (def && crsDefs_->getMapProjections()->isWithinBounds(def->getMapProjID(), lat, lon)) return epsg;
  }
  return 0;
}

// Remembers the last code found, together with the catalogue's change counter, so repeated points
// skip the lookup until the catalogue changes. Failed lookups are not remembered.
bool CrsNTv2R::defined(const Side& side, int epsg) const {
  if (side.definedEpsg == epsg && side.definedAt == crsDefs_->changes()) return true;
  if (!crsDefs_->get(epsg)) return false;
  side.definedEpsg = epsg;
  side.definedAt = crsDefs_->changes();
  return true;
}

// The grid works in seconds with longitude positive west; forward it gives the
// shift, backward the source point itself.
bool CrsNTv2R::convertPoint(const Side& from, int epsgFrom, const Side& to, double x, double y, bool inverse,
                            double& easting, double& northing) const {
  if (!defined(from, epsgFrom)) return false;
  double lat, lon;
  if (!getLatLonOfCrsDef(from, epsgFrom, x, y, lat, lon) || !initialised_) return false;
  const double latSec = secondsOfRadians(lat);
  // 9 degrees east becomes -32400; a shift of 3.6 makes it -32396.4, which the negation after the
  // grid step turns into 8.999 degrees east.
  const double lonSec = -secondsOfRadians(lon);
  if (inverse) {
    const DoubleArray p = grid_->getShiftReverseVals(latSec, lonSec);
    if (p.GetCount() != 2) return false;
    lat = p[0];
    lon = p[1];
  } else {
    double latShift = 0.0, lonShift = 0.0;
    if (!grid_->shiftAt(latSec, lonSec, latShift, lonShift)) return false;
    lat = latSec + latShift;
    lon = lonSec + lonShift;
  }
  lat = radiansOfSeconds(lat);
  lon = -radiansOfSeconds(lon);
  // Chosen from the shifted position, because the bounds are those of the target systems. A result
  // of 0 stops before project, so the outputs count only when true is returned.
  const int epsgTo = targetCrs(to, lat, lon);
  return epsgTo && project(to, epsgTo, lat, lon, easting, northing);
}

// An empty array signals failure.
DoubleArray CrsNTv2R::convert(const Side& from, int epsgFrom, const Side& to, double x, double y, bool inverse) const {
  double easting, northing;
  if (!convertPoint(from, epsgFrom, to, x, y, inverse, easting, northing)) return DoubleArray();
  return makeResult(easting, northing);
}

DoubleArray CrsNTv2R::doTransCrs(double x, double y, int epsgF) const {
  return convert(source_, epsgF, target_, x, y, false);
}

DoubleArray CrsNTv2R::doTransInvCrs(double x, double y, int epsgT) const {
  return convert(target_, epsgT, source_, x, y, true);
}

DoubleArray CrsNTv2R::doTrans(double x, double y) const {
  const int epsg = chooseCrs(source_, x, y);
  return epsg ? doTransCrs(x, y, epsg) : DoubleArray();
}

DoubleArray CrsNTv2R::doTransInv(double x, double y) const {
  const int epsg = chooseCrs(target_, x, y);
  return epsg ? doTransInvCrs(x, y, epsg) : DoubleArray();
}

// Same route as doTrans, but reports failure by its return value and builds no result array.
bool CrsNTv2R::doTransPoint(double x, double y, double& easting, double& northing) const {
  const int epsg = chooseCrs(source_, x, y);
  return epsg && convertPoint(source_, epsg, target_, x, y, false, easting, northing);
}

bool CrsNTv2R::doTransInvPoint(double x, double y, double& easting, double& northing) const {
  const int epsg = chooseCrs(target_, x, y);
  return epsg && convertPoint(target_, epsg, source_, x, y, true, easting, northing);
}

qorString CrsNTv2R::getVersion() const { return crsDefs_->getVersion(); }

}  // namespace CRS
