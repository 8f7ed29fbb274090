#include "crs/ntv2/CrsTguRp.h"

#include <cmath>
#include <fstream>
#include <string>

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

constexpr int GK2 = 31466, GK3 = 31467, UTM_ZONED = 4647, UTM = 25832;
constexpr int GK_ID_LENGTH = 8, UTM_ID_LENGTH = 9;

struct Corner {
  qorString id;
  double easting, northing;  // metres
};

// The four corners of the kilometre square holding the point, in the order E0N0,
// E0N1, E1N1, E1N0; an identifier is the two kilometre numbers written with "%4ld".
void squareCorners(double easting, double northing, Corner corners[4]) {
  const auto e0 = static_cast<std::int32_t>(std::floor(easting / 1000)), e1 = e0 + 1;
  const auto n0 = static_cast<std::int32_t>(std::floor(northing / 1000)), n1 = n0 + 1;
  const std::int32_t km[4][2] = {{e0, n0}, {e0, n1}, {e1, n1}, {e1, n0}};
  for (int i = 0; i < 4; ++i) {
    corners[i].id.Format(L"%4ld%4ld", km[i][0], km[i][1]);
    corners[i].easting = km[i][0] * 1000.0;
    corners[i].northing = km[i][1] * 1000.0;
  }
}

}  // namespace

CrsTguRp::CrsTguRp() : similarity_(new TransPP2D4P), crsDefs_(new CrsDefs) {
  const int codes[4] = {GK2, GK3, UTM_ZONED, UTM};
  for (int i = 0; i < 4; ++i) slots_[i].epsg = codes[i];
}

CrsTguRp::~CrsTguRp() {
  for (Slot& s : slots_) delete s.conv;
  delete similarity_;
  delete crsDefs_;
}

bool CrsTguRp::addGk(int epsg) {
  if ((epsg != GK2 && epsg != GK3) || gkList_.Contains(epsg)) return false;
  gkList_.Add(epsg);
  return true;
}

bool CrsTguRp::setCrsFixGk(int epsg) {
  if (epsg != 0 && epsg != GK2 && epsg != GK3) return false;
  fixGk_ = epsg;
  return true;
}

bool CrsTguRp::setCrsFixUtm(int epsg) {
  if (epsg != 0 && epsg != UTM_ZONED && epsg != UTM) return false;
  fixUtm_ = epsg;
  return true;
}

bool CrsTguRp::setUpSlot(Slot& s) {
  delete s.conv;
  s.conv = nullptr;
  s.def = crsDefs_->get(s.epsg);
  if (!s.def) return false;
  s.projection = crsDefs_->getMapProjections()->get(s.def->getMapProjID());
  s.meridian = crsDefs_->getPrimeMeridians()->get(s.def->getPrimeMeridianID());
  s.ellipsoid = crsDefs_->getEllipsoids()->get(s.def->getEllipsoidID());
  s.conv = crsDefs_->getProjConvFactory()->create(s.def->getProjConvID());
  return s.conv && s.conv->initParam(s.ellipsoid, s.projection, s.meridian);
}

bool CrsTguRp::init(qorString path) {
  gkCorners_.clear();
  utmCorners_.clear();
  fixGk_ = fixUtm_ = 0;
  gkList_.RemoveAll();
  std::ifstream file(path.Trim().GetNarrow(), std::ios::binary);
  std::string line;
  while (file.is_open() && std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const qorArray<qorString> pieces = qorArray<qorString>::Split(qorString(line.c_str()), ",");
    if (pieces.GetCount() != 3) return false;
    const qorString id = pieces[0].Trim();
    DoubleArray values = makeResult(pieces[1].ToDouble(NAN) / 1000, pieces[2].ToDouble(NAN) / 1000);
    if (id.GetLength() == GK_ID_LENGTH)
      gkCorners_[id] = values;
    else if (id.GetLength() == UTM_ID_LENGTH)
      utmCorners_[id] = values;
    else
      return false;
  }
  for (Slot& s : slots_) setUpSlot(s);
  return true;
}

const CrsTguRp::Slot* CrsTguRp::slot(int epsg) const {
  for (const Slot& s : slots_)
    if (s.epsg == epsg) return s.conv && s.projection ? &s : nullptr;
  return nullptr;
}

CrsTguRp::CrsNormItem CrsTguRp::normalizeGK(double easting, double northing) const {
  const CrsNormItem unchanged{0, easting, northing};
  const Slot *zone2 = slot(GK2), *zone3 = slot(GK3);
  if (!zone2 || !zone3) return unchanged;
  const DoubleArray ll2 = zone2->conv->inverseTransformRadians(easting, northing);
  const DoubleArray ll3 = zone3->conv->inverseTransformRadians(easting, northing);
  if (ll2.GetCount() < 2 || ll3.GetCount() < 2) return unchanged;
  auto inside = [](const Slot* s, double lon) {
    return s->projection->getBoundWest() <= lon && lon <= s->projection->getBoundEast();
  };
  const DoubleArray* candidates[2] = {&ll2, &ll3};
  for (const DoubleArray* ll : candidates)
    for (const Slot* zone : {zone2, zone3})
      if (inside(zone, (*ll)[1])) {
        const DoubleArray p = zone->conv->transformRadians((*ll)[0], (*ll)[1]);
        if (p.GetCount() < 2) return unchanged;
        return CrsNormItem{zone->epsg, p[0], p[1]};
      }
  return unchanged;
}

PointPairArray CrsTguRp::getUtmKmqVertices(double easting, double northing) const {
  Corner corners[4];
  squareCorners(easting, northing, corners);
  PointPairArray rows;
  for (const Corner& corner : corners) {
    auto it = gkCorners_.find(corner.id);
    if (it == gkCorners_.end()) return PointPairArray();
    rows.Add(ControlPoints::pairRow(corner.easting, corner.northing, it->second[0], it->second[1]));
  }
  return rows;
}

PointPairArray CrsTguRp::getGkKmqVertices(double easting, double northing) const {
  Corner corners[4];
  squareCorners(easting, northing, corners);
  PointPairArray rows;
  int zone = 0;
  for (const Corner& corner : corners) {
    auto it = utmCorners_.find(corner.id);
    if (it == utmCorners_.end()) return PointPairArray();
    const CrsNormItem gk = normalizeGK(it->second[0], it->second[1]);
    // The first corner's zone is the zone of all four.
    if (rows.IsEmpty()) zone = gk.epsg;
    if (!zone) return PointPairArray();
    const DoubleArray inZone = GKConvert(gk.epsg, zone, gk.easting, gk.northing);
    if (inZone.GetCount() < 2) return PointPairArray();
    rows.Add(ControlPoints::pairRow(corner.easting, corner.northing, inZone[0], inZone[1]));
  }
  return rows;
}

DoubleArray CrsTguRp::convert(int from, int to, double easting, double northing) const {
  const Slot *source = slot(from), *target = slot(to);
  if (!source || !target) return DoubleArray();
  const DoubleArray ll = source->conv->inverseTransformRadians(easting, northing);
  if (ll.GetCount() < 2) return DoubleArray();
  return target->conv->transformRadians(ll[0], ll[1]);
}

DoubleArray CrsTguRp::UtmConvert(int from, int to, double easting, double northing) const {
  if ((from == UTM_ZONED && to == UTM) || (from == UTM && to == UTM_ZONED)) return convert(from, to, easting, northing);
  return makeResult(easting, northing);
}

DoubleArray CrsTguRp::GKConvert(int from, int to, double easting, double northing) const {
  if ((from == GK2 && to == GK3) || (from == GK3 && to == GK2)) return convert(from, to, easting, northing);
  return makeResult(easting, northing);
}

DoubleArray CrsTguRp::fitAndTransform(const PointPairArray& corners, double easting, double northing) const {
  if (corners.IsEmpty()) return DoubleArray();
  PointPairArray rows = corners;
  if (!similarity_->calcParam(rows)) return DoubleArray();
  const DoubleArray out = similarity_->trans(easting, northing, exponent_);
  return out.GetCount() >= 2 ? makeResult(out[0], out[1]) : DoubleArray();
}

DoubleArray CrsTguRp::doTrans(double easting, double northing) const {
  const CrsNormItem p = normalizeGK(easting, northing);
  if (!p.epsg) return DoubleArray();
  const DoubleArray utm = fitAndTransform(getUtmKmqVertices(p.easting, p.northing), p.easting, p.northing);
  if (utm.GetCount() < 2) return DoubleArray();
  return UtmConvert(UTM_ZONED, fixUtm_, utm[0], utm[1]);
}

DoubleArray CrsTguRp::doTransInv(double easting, double northing) const {
  const DoubleArray zoned = UtmConvert(fixUtm_, UTM_ZONED, easting, northing);
  if (zoned.GetCount() < 2) return DoubleArray();
  const DoubleArray gk = fitAndTransform(getGkKmqVertices(zoned[0], zoned[1]), zoned[0], zoned[1]);
  if (gk.GetCount() < 2) return DoubleArray();
  const CrsNormItem p = normalizeGK(gk[0], gk[1]);
  return GKConvert(p.epsg, fixGk_, p.easting, p.northing);
}

qorString CrsTguRp::getVersion() const { return crsDefs_->getVersion(); }

}  // namespace CRS
