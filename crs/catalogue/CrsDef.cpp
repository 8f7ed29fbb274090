/*
 * Keeps the catalogue of coordinate reference systems and answers questions about it. A definition
 * holds just codes and a description; what the codes refer to lives in the element catalogues,
 * which CrsDefs creates before it feeds the built-in table through put, the same way in that
 * callers use. Queries for several systems scan the whole ordered map, so their lists ascend by
 * code, except for the search over a rectangle, which lists codes in the order its grid points hit
 * them. Definitions handed out remain the property of the catalogue.
 */
#include "crs/catalogue/CrsDef.h"

#include "crs/catalogue/CartCoordSystem.h"
#include "crs/catalogue/CrsNameTables.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/catalogue/Unit.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConvFactory.h"

namespace CRS {

const int CrsDefs::VERS_MAJOR = 4;
const int CrsDefs::VERS_MINOR = 0;
const int CrsDefs::VERS_REVISION = 0;
const qorString CrsDefs::BUILD_SVN_REVISION = L"$Rev: 12 $";
const qorString CrsDefs::BUILD_SVN_DATE = L"$Date: 2023-06-04 07:40:15 +0200 (So., 04 Juni 2023) $";

namespace {

// The columns follow the parameter order of the CrsDef constructor, map projection before method.
// All six codes are plain ints, so two swapped columns would still compile.
struct BuiltInCrs {
  int epsgId, mapProjId, projConvId, ellipsoidId, primeMeridianId, coordSysId;
  const wchar_t* desc;
};

// Rows need no order, since the map sorts them, but a repeated code would let the later row
// replace the earlier one. Systems may share elements: 2398 and 31468 both use map projection
// 16264 and method 9807 and differ in the ellipsoid, 7024 against 7004.
const BuiltInCrs kSystems[] = {
    {5649, 5647, 9807, 7019, 8901, 4400, L"ETRS89 / UTM zone 31N (zE-N / 8-stellig)"},
    {4647, 4648, 9807, 7019, 8901, 4400, L"ETRS89 / UTM zone 32N (zE-N / 8-stellig)"},
    {5650, 5648, 9807, 7019, 8901, 4400, L"ETRS89 / UTM zone 33N (zE-N / 8-stellig)"},
    {25831, 16031, 9807, 7019, 8901, 4400, L"ETRS89 / UTM zone 31N (6-stellig)"},
    {25832, 16032, 9807, 7019, 8901, 4400, L"ETRS89 / UTM zone 32N (6-stellig)"},
    {25833, 16033, 9807, 7019, 8901, 4400, L"ETRS89 / UTM zone 33N (6-stellig)"},
    {3068, 19996, 9806, 7004, 8901, 4531, L"DHDN / Soldner Berlin"},
    {31466, 16262, 9807, 7004, 8901, 4530, L"DHDN / 3-degree Gauss-Kruger zone 2"},
    {31467, 16263, 9807, 7004, 8901, 4530, L"DHDN / 3-degree Gauss-Kruger zone 3"},
    {31468, 16264, 9807, 7004, 8901, 4530, L"DHDN / 3-degree Gauss-Kruger zone 4"},
    {31469, 16265, 9807, 7004, 8901, 4530, L"DHDN / 3-degree Gauss-Kruger zone 5"},
    {2398, 16264, 9807, 7024, 8901, 4530, L"Pulkovo 1942(83) / 3-degree Gauss-Kruger zone 4"},
    {2399, 16265, 9807, 7024, 8901, 4530, L"Pulkovo 1942(83) / 3-degree Gauss-Kruger zone 5"},
    {3396, 16263, 9807, 7004, 8901, 4530, L"PD/83 / 3-degree Gauss-Kruger zone 3"},
    {3397, 16264, 9807, 7004, 8901, 4530, L"PD/83 / 3-degree Gauss-Kruger zone 4"},
    {3398, 16264, 9807, 7004, 8901, 4530, L"RD/83 / 3-degree Gauss-Kruger zone 4"},
    {3399, 16265, 9807, 7004, 8901, 4530, L"RD/83 / 3-degree Gauss-Kruger zone 5"},
    {5682, 16262, 9807, 7004, 8901, 4400, L"DB_REF GK Zone 2 (E-N)"},
    {5683, 16263, 9807, 7004, 8901, 4400, L"DB_REF GK Zone 3 (E-N)"},
    {5684, 16264, 9807, 7004, 8901, 4400, L"DB_REF GK Zone 4 (E-N)"},
    {5685, 16265, 9807, 7004, 8901, 4400, L"DB_REF GK Zone 5 (E-N)"},
    {31251, 18001, 9807, 7004, 8909, 4530, L"MGI (Ferro) / Austria GK West Zone"},
    {31252, 18002, 9807, 7004, 8909, 4530, L"MGI (Ferro) / Austria GK Central Zone"},
    {31253, 18003, 9807, 7004, 8909, 4530, L"MGI (Ferro) / Austria GK East Zone"},
    {31254, 18004, 9807, 7004, 8901, 4530, L"MGI / Austria GK West"},
    {31255, 18005, 9807, 7004, 8901, 4530, L"MGI / Austria GK Central"},
    {31256, 18006, 9807, 7004, 8901, 4530, L"MGI / Austria GK East"},
    {31257, 18007, 9807, 7004, 8901, 4530, L"MGI / Austria GK M28"},
    {31258, 18008, 9807, 7004, 8901, 4530, L"MGI / Austria GK M31"},
    {31259, 18009, 9807, 7004, 8901, 4530, L"MGI / Austria GK M34"},
    {9271, 9268, 9807, 7004, 8901, 4530, L"MGI / Austria West"},
    {9272, 9269, 9807, 7004, 8901, 4530, L"MGI / Austria Central"},
    {9273, 9270, 9807, 7004, 8901, 4530, L"MGI / Austria East"},
    {2056, 19950, 9814, 7004, 8901, 4400, L"CH1903+ / LV95"},
    {21781, 19922, 9814, 7004, 8901, 4498, L"CH1903 / LV03"},
    {4326, 15593, 9659, 7030, 8901, 6422, L"WGS 84"},
    {4258, 15593, 9659, 7019, 8901, 6422, L"ETRS89 (2D)"},
    {4937, 15593, 9659, 7019, 8901, 6422, L"ETRS89 (3D)"},
    {4314, 15593, 9659, 7004, 8901, 6422, L"DHDN"},
    {4312, 15593, 9659, 7004, 8901, 6422, L"MGI"},
    {5681, 15593, 9659, 7004, 8901, 6422, L"DB_REF"},
    {9000000, 16263, 9807, 7019, 8901, 4530, L"ETRS89 / 3GK3 Hamburg"},
};

// Sampling step of getPossibleCrs: 0.1 degree.
const double POSSIBLE_CRS_STEP = MapMath::degToRad(0.1);

// The scan behind the list queries: test picks a definition, value turns it into the element that
// Result stores. Null map entries are skipped first, so a test can take a reference.
template <class Result, class Test, class Value>
Result collect(const std::map<int, CrsDef*>& map, Test test, Value value) {
  Result result;
  for (const auto& [code, definition] : map)
    if (definition && test(*definition)) result.InsertAt(result.GetCount(), value(definition));
  return result;
}

}  // namespace

// All codes stay 0, so put refuses such an object until setEpsgId has given it a code.
CrsDef::CrsDef() : desc_(L"<* keine Definition *>") {}

CrsDef::CrsDef(int epsgId) : epsgId_(epsgId) {}

CrsDef::CrsDef(int epsgId, int mapProjId, int projConvId, int ellipsoidId, int primeMeridianId, int coordSysId,
               qorString desc)
    : epsgId_(epsgId),
      mapProjId_(mapProjId),
      projConvId_(projConvId),
      ellipsoidId_(ellipsoidId),
      primeMeridianId_(primeMeridianId),
      coordSysId_(coordSysId),
      desc_(desc) {}

CrsDef::~CrsDef() = default;

qorString CrsDef::toAdvString() const { return advName(epsgId_); }

CrsDefs::CrsDefs()
    : coordSystems_(new CartCoordSystems),
      ellipsoids_(new Ellipsoids),
      mapProjections_(new MapProjections),
      primeMeridians_(new PrimeMeridians),
      factory_(new ProjConvFactory),
      units_(new Units) {
  for (const BuiltInCrs& s : kSystems)
    put(new CrsDef(s.epsgId, s.mapProjId, s.projConvId, s.ellipsoidId, s.primeMeridianId, s.coordSysId, s.desc));
}

// The definitions go first, then the element catalogues they refer to.
CrsDefs::~CrsDefs() {
  // Without this call definitions_ would be destroyed after the body, when the element catalogues
  // are already gone. Its own destructor still runs later and finds an empty map.
  definitions_.clear();
  delete coordSystems_;
  delete ellipsoids_;
  delete mapProjections_;
  delete primeMeridians_;
  delete factory_;
  delete units_;
}

// On success the catalogue owns the object, which must come from new; after false it still belongs
// to the caller. The key is read once here, so a later setEpsgId does not move the entry.
bool CrsDefs::put(CrsDef* definition) {
  if (!definition || definition->getEpsgId() == 0) return false;
  definitions_.put(definition->getEpsgId(), definition);
  return true;
}

// Prime meridian and coordinate system are not compared. In the built-in table method 9807,
// ellipsoid 7004 and map projection 16264 give 3397, 3398, 5684 and 31468, although 5684 uses
// coordinate system 4400 and the others 4530.
IntArray CrsDefs::getEquivalentToCrs(int projConvId, int ellipsoidId, int mapProjId) const {
  return collect<IntArray>(
      getMap(),
      [=](const CrsDef& d) {
        return d.getProjConvID() == projConvId && d.getEllipsoidID() == ellipsoidId &&
               (mapProjId == 0 || d.getMapProjID() == mapProjId);
      },
      [](const CrsDef* d) { return d->getEpsgId(); });
}

IntArray CrsDefs::getPossibleCrs(int projConvId, int ellipsoidId, double latFrom, double latTo, double lonFrom,
                                 double lonTo) const {
  IntArray result;
  // Written as a negation so that a NaN latitude also ends here with an empty list.
  if (!(latTo > latFrom)) return result;
  // The lower bounds belong to the grid, the upper ones do not: a rectangle 0.05 degrees wide and
  // high is tested at the single point latFrom, lonFrom. Find keeps a system that many points hit
  // from being listed twice.
  for (double lat = latFrom; lat < latTo; lat += POSSIBLE_CRS_STEP)
    for (double lon = lonFrom; lon < lonTo; lon += POSSIBLE_CRS_STEP)
      for (const auto& [code, d] : getMap())
        if (d && d->getProjConvID() == projConvId && d->getEllipsoidID() == ellipsoidId &&
            mapProjections_->isWithinBounds(d->getMapProjID(), lat, lon) && result.Find(code) < 0)
          result.InsertAt(result.GetCount(), code);
  return result;
}

ConstCrsDefArray CrsDefs::getPossibleCrs(int projConvId, int ellipsoidId) const {
  return collect<ConstCrsDefArray>(
      getMap(), [=](const CrsDef& d) { return d.getProjConvID() == projConvId && d.getEllipsoidID() == ellipsoidId; },
      [](const CrsDef* d) { return static_cast<const CrsDef*>(d); });
}

ConstCrsDefArray CrsDefs::getPossibleCrsByElli(int ellipsoidId) const {
  return collect<ConstCrsDefArray>(
      getMap(), [=](const CrsDef& d) { return d.getEllipsoidID() == ellipsoidId; },
      [](const CrsDef* d) { return static_cast<const CrsDef*>(d); });
}

// The result follows the CRS codes, not the order of mapProjIds: 16031 and 19950 give 2056 and
// 25831 from the built-in table. A code repeated in mapProjIds adds nothing.
IntArray CrsDefs::getCrsEpsgIDsByMapEpsgIDs(IntArray mapProjIds) const {
  return collect<IntArray>(
      getMap(), [&](const CrsDef& d) { return mapProjIds.Find(d.getMapProjID()) >= 0; },
      [](const CrsDef* d) { return d->getEpsgId(); });
}

bool CrsDefs::isOK(int epsgId) const {
  const CrsDef* d = get(epsgId);
  return d && mapProjections_->exist(d->getMapProjID()) && factory_->exist(d->getProjConvID()) &&
         ellipsoids_->exist(d->getEllipsoidID()) && primeMeridians_->exist(d->getPrimeMeridianID()) &&
         coordSystems_->exist(d->getCoordSysID());
}

qorString CrsDefs::getVersion() const { return versionText(); }

// Reduces $Rev: 12 $ to 12, so the text reads 4.0.0 / 12 - Koordinatenbibliothek CRS.
qorString CrsDefs::versionText() {
  qorString revision = BUILD_SVN_REVISION;
  revision.Replace(L"$", L"");
  revision.Replace(L"Rev:", L"");
  revision.Replace(L" ", L"");
  qorString version;
  // Format takes variable arguments, which are not converted to what %s expects, hence the
  // explicit cast.
  version.Format(L"%d.%d.%d / %s", VERS_MAJOR, VERS_MINOR, VERS_REVISION, static_cast<const wchar_t*>(revision));
  return version + L" - Koordinatenbibliothek CRS";
}

}  // namespace CRS
