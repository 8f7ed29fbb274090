// The one-line diagnostic texts and the well-known-text (WKT 1) forms of the
// definitions, in the OGC and the ESRI dialect.
#include "crs/catalogue/CartCoordSystem.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/CrsNameTables.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/catalogue/Unit.h"
#include "crs/math/CrsMath.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"
#include "platform/acad/CommandLine.h"

namespace CRS {

namespace {

qorString shortest(double v) { return _FormatDouble(v, -1, -1, false, false); }
qorString fixed12(double v) { return _FormatDouble(v, -1, 12, false, true); }
// Takes radians and writes degrees; callers must not convert beforehand.
qorString degree14(double rad) { return _FormatDouble(MapMath::radToDeg(rad), -1, 14, false, false); }
qorString unit16(double v) { return _FormatDouble(v, -1, 16, false, true); }
qorString integer(int v) { return qorString::FromInt(v); }

enum class Dialect { OGC, ESRI };

// Both tables below fill these members by position, and all have the same type. A new member
// therefore needs its text at the same place in both, or the names after it shift without a
// compile error.
struct ParameterNames {
  const wchar_t *latitudeOfOrigin, *centralMeridian, *scaleFactor, *falseEasting, *falseNorthing;
  const wchar_t *latitudeOfCenter, *longitudeOfCenter, *azimuth, *rectifiedGridAngle;
  const wchar_t *standardParallel1, *standardParallel2;
};

const ParameterNames kOgcNames = {
    L"latitude_of_origin",   L"central_meridian",    L"scale_factor",        L"false_easting",
    L"false_northing",       L"latitude_of_center",  L"longitude_of_center", L"azimuth",
    L"rectified_grid_angle", L"standard_parallel_1", L"standard_parallel_2"};
// The same names in the same order as above; the dialects differ here in letter case alone.
const ParameterNames kEsriNames = {
    L"Latitude_Of_Origin",   L"Central_Meridian",    L"Scale_Factor",        L"False_Easting",
    L"False_Northing",       L"Latitude_Of_Center",  L"Longitude_Of_Center", L"Azimuth",
    L"Rectified_Grid_Angle", L"Standard_Parallel_1", L"Standard_Parallel_2"};

// The value goes in without quotes, as WKT numbers require: scale_factor and 0.9996 give
// PARAMETER["scale_factor",0.9996]. Starting with a qorString makes each + a string operation,
// since two wide literals cannot be added.
qorString parameter(const wchar_t* name, const qorString& value) {
  return qorString(L"PARAMETER[\"") + name + L"\"," + value + L"]";
}

// The PARAMETER list of a projection. The plain form (method 0) has the five values of
// every method; a method that needs more gets them: the standard parallels of the
// two-parallel cones, centre, azimuth and grid angle of the oblique Mercator.
qorString parameters(const MapProjection& p, int method, const qorString& s, Dialect dialect) {
  const ParameterNames& n = dialect == Dialect::OGC ? kOgcNames : kEsriNames;
  // The oblique case reads the same stored origin as the others and merely names it a centre. The
  // grid angle comes from getRectSkew.
  const bool oblique = method == 9814;
  const bool twoParallels = method == 9802 || method == 1051 || method == 1102 || method == 9803;
  const qorString latitude = parameter(oblique ? n.latitudeOfCenter : n.latitudeOfOrigin, degree14(p.getLatOrigin()));
  const qorString longitude = parameter(oblique ? n.longitudeOfCenter : n.centralMeridian, degree14(p.getLonOrigin()));
  const qorString scale = parameter(n.scaleFactor, shortest(p.getScale()));
  const qorString easting = parameter(n.falseEasting, shortest(p.getFalseEasting()));
  const qorString northing = parameter(n.falseNorthing, shortest(p.getFalseNorthing()));
  const qorString join = qorString(L",") + s;
  // Each extra value ends with its own join, so an empty extra leaves no stray comma in front of
  // the common values. A method is either oblique or has two parallels, so the second assignment
  // cannot overwrite the first.
  qorString extra;
  if (oblique)
    extra = parameter(n.azimuth, degree14(p.getAzimuth())) + join +
            parameter(n.rectifiedGridAngle, degree14(p.getRectSkew())) + join;
  if (twoParallels)
    extra = parameter(n.standardParallel1, degree14(p.getParLatNorth())) + join +
            parameter(n.standardParallel2, degree14(p.getParLatSouth())) + join;
  // The dialects also differ in order. For method 9807 OGC runs latitude, longitude, scale,
  // easting, northing, while ESRI runs easting, northing, longitude, scale, latitude. The extra
  // values lead in OGC and follow the northing in ESRI.
  if (dialect == Dialect::OGC)
    return extra + latitude + join + longitude + join + scale + join + easting + join + northing;
  return easting + join + northing + join + extra + longitude + join + scale + join + latitude;
}

// The whole system. A geographic system (method 9659) is a GEOGCS of its own; a
// projected one wraps its GEOGCS in a PROJCS. An element whose code does not resolve
// is left out together with its comma, so that the brackets always balance.
qorString crsWkt(const CrsDef& d, const qorString& s, Dialect dialect) {
  // Codes resolve in a catalogue built for this call, not in the one that holds d, so elements a
  // caller has added or replaced elsewhere do not show in the text. The whole catalogue is
  // constructed each time, which counts when many systems are written in a loop.
  const CrsDefs catalogue;
  const bool ogc = dialect == Dialect::OGC;
  const bool geographic = d.getProjConvID() == 9659;
  qorString geogcs = ogc ? ogcGeogcsPiece(d.getEpsgId()) : esriGeogcsPiece(d.getEpsgId());
  qorString datum = ogc ? ogcDatumPiece(d.getEpsgId()) : esriDatumPiece(d.getEpsgId());
  // Systems without table names fall back to their description. A definition with code 0 and
  // description Test opens with GEOGCS["Test",DATUM["Test", in both dialects.
  if (geogcs.IsEmpty()) geogcs = qorString(L"GEOGCS[\"") + d.getDesc() + L"\",";
  if (datum.IsEmpty()) datum = qorString(L"DATUM[\"") + d.getDesc() + L"\",";

  qorString wkt = geogcs + s + datum + s;
  if (const Ellipsoid* e = catalogue.getEllipsoids()->get(d.getEllipsoidID()))
    wkt += ogc ? e->toOGCWkt() : e->toESRIWkt();
  // Closes DATUM; GEOGCS stays open for the prime meridian and the unit.
  wkt += L"]";
  if (const PrimeMeridian* pm = catalogue.getPrimeMeridians()->get(d.getPrimeMeridianID()))
    wkt += qorString(L",") + s + (ogc ? pm->toOGCWkt() : pm->toESRIWkt());
  // The factor is pi / 180, the radians in one degree. Of the two closing brackets the first ends
  // UNIT and the second ends GEOGCS.
  wkt += qorString(L",") + s + (ogc ? L"UNIT[\"degree\"," : L"UNIT[\"Degree\",") + unit16(0.0174532925199433) + L"]]";
  // From here on wkt is a complete GEOGCS. A geographic system such as 4326 ends here, so its map
  // projection and coordinate system codes have no effect on the text.
  if (geographic) return wkt;

  // Puts the PROJCS opening in front of the finished GEOGCS; its bracket stays open until the
  // return at the end.
  wkt = qorString(L"PROJCS[\"") + d.getDesc() + L"\"," + s + wkt;
  wkt += qorString(L",") + s + L"PROJECTION[\"" +
         catalogue.getProjConvFactory()->getProjConvNameByEpsgId(d.getProjConvID()) + L"\"]";
  if (const MapProjection* p = catalogue.getMapProjections()->get(d.getMapProjID()))
    wkt += qorString(L",") + s + parameters(*p, d.getProjConvID(), s, dialect);
  if (const CartCoordSystem* cs = catalogue.getCartCoordSystems()->get(d.getCoordSysID())) {
    const qorString axes = ogc ? cs->toOGCWkt(s) : cs->toESRIWkt(s);
    // The axes text can be empty, for instance when the axis units are not 9001, and the comma
    // must then go too.
    if (!axes.IsEmpty()) wkt += qorString(L",") + s + axes;
  }
  return wkt + L"]";
}

}  // namespace

qorString CrsDef::toOGCWkt(qorString separator) const { return crsWkt(*this, separator, Dialect::OGC); }
qorString CrsDef::toESRIWkt(qorString separator) const { return crsWkt(*this, separator, Dialect::ESRI); }

// Method 0 matches none of the special cases, so a projection written on its own gets the five
// common values under their origin names. Azimuth, grid angle and standard parallels appear when
// crsWkt passes the real method.
qorString MapProjection::toOGCWkt(qorString separator) const { return parameters(*this, 0, separator, Dialect::OGC); }
qorString MapProjection::toESRIWkt(qorString separator) const { return parameters(*this, 0, separator, Dialect::ESRI); }

qorString Ellipsoid::toOGCWkt() const {
  return qorString(L"SPHEROID[\"") + desc_ + L"\"," + shortest(equatorRadius_) + L"," +
         shortest(reciprocalFlattening_) + L"]";
}

// The order of the replacements matters. "WGS 84" has to be matched while its space is still
// there, and "_Soldner" can match a name written with a space once spaces have become underscores.
qorString Ellipsoid::toESRIWkt() const {
  qorString name = desc_;
  name.Replace(L"WGS 84", L"WGS_1984");
  name.Replace(L" ", L"_");
  name.Replace(L"_Soldner", L"");
  name.Replace(L"Krassowsky", L"Krasovsky");
  return qorString(L"SPHEROID[\"") + name + L"\"," + shortest(equatorRadius_) + L"," + shortest(reciprocalFlattening_) +
         L"]";
}

// lon_ is held in radians, while PRIMEM is written in degrees.
qorString PrimeMeridian::toOGCWkt() const {
  return qorString(L"PRIMEM[\"") + desc_ + L"\"," + shortest(MapMath::radToDeg(lon_)) + L"]";
}

qorString PrimeMeridian::toESRIWkt() const { return toOGCWkt(); }

// Each piece is optional, and add puts the comma before every piece but the first, so left-out
// pieces leave no gap. With unit 9001, abbreviations E and N and an empty separator the result is
// UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH].
qorString CartCoordSystem::toOGCWkt(qorString separator) const {
  qorString wkt;
  auto add = [&](const wchar_t* piece) {
    if (!wkt.IsEmpty()) wkt += qorString(L",") + separator;
    wkt += piece;
  };
  if (axis1.unit == 9001 && axis2.unit == 9001) add(L"UNIT[\"metre\",1]");
  if (axis1.abbrev == L"E") add(L"AXIS[\"Easting\",EAST]");
  if (axis2.abbrev == L"N") add(L"AXIS[\"Northing\",NORTH]");
  return wkt;
}

// At most one element is written, so the separator has no use here. An empty result tells crsWkt
// to write no comma.
qorString CartCoordSystem::toESRIWkt(qorString) const {
  return axis1.unit == 9001 && axis2.unit == 9001 ? qorString(L"UNIT[\"Meter\",1.0]") : qorString();
}

qorString CrsDef::toString() const {
  return qorString(L" [CrsDef : ") + integer(epsgId_) + L" / prjID=" + integer(mapProjId_) + L" / ellID=" +
         integer(ellipsoidId_) + L" / primeMerID=" + integer(primeMeridianId_) + L" / coordSysID=" +
         integer(coordSysId_) + L" / '" + desc_ + L"'] ";
}

qorString CartCoordSystem::toString() {
  return qorString(L" [CoordSystem: ") + integer(epsgId) + L" / " + axis1.abbrev + L" / " + axis1.name + L" / " +
         axis2.abbrev + L" / " + axis2.name + L" / '" + desc + L"'] ";
}

qorString Ellipsoid::toString() {
  return qorString(L" [Ellipsoid: ") + integer(epsgId_) + L" / " + fixed12(equatorRadius_) + L" / " +
         fixed12(poleRadius_) + L" / " + fixed12(reciprocalFlattening_) + L"(" + fixed12(flattening_) + L") / '" +
         desc_ + L"'] ";
}

qorString MapProjection::toString() const {
  return qorString(L" [MapProjection : ") + integer(epsgId_) + L" / " + CrsMath::conv_LatRad_To_DmshStr(latOrigin_, 1) +
         L" / " + CrsMath::conv_LonRad_To_DmshStr(lonOrigin_, 1) + L" / " + fixed12(scale_) + L" / " +
         fixed12(falseEasting_) + L" / " + fixed12(falseNorthing_) + L" / '" + desc_ + L"'] ";
}

// The longitude appears twice, first in radians as stored, then in degrees in brackets.
qorString PrimeMeridian::toString() const {
  return qorString(L" [PrimeMeridian : ") + integer(epsgId_) + L" / " + fixed12(lon_) + L" / (" +
         fixed12(MapMath::radToDeg(lon_)) + L") / '" + desc_ + L"'] ";
}

qorString PrimeMeridians::toString() const {
  qorString count;
  // size() can be wider than %u expects, and a variadic call would not convert it, hence the cast.
  count.Format(L"%u", static_cast<unsigned>(entries_.getMap().size()));
  return qorString(L" [ PrimeMeridians : Anz= ") + count + L" ] ";
}

qorString Unit::toString() const {
  return qorString(L" [Unit : ") + integer(epsgId_) + L" / " + fixed12(factorB_) + L" / " + fixed12(factorC_) +
         L" / '" + name_ + L"'] ";
}

namespace {

// The line break comes first, so each text starts on a fresh line of the command line. The joined
// temporary lives until the call has returned, which keeps the pointer valid for print.
void printLine(const qorString& line) {
  acad::CommandLine::instance().print((qorString(L"\n") + line).operator const wchar_t*());
}

}  // namespace

// Prints the outcome of isOK, then one line per element. A missing element gets a ** line with its
// code and does not stop the output, so the reader sees which code made the outcome false.
void CrsDefs::print(int epsgId) {
  const CrsDef* d = get(epsgId);
  if (!d) {
    printLine(L"ERR: CRS undef");
    return;
  }
  printLine(qorString(L"CRS: ") + integer(d->getEpsgId()) + L" = " + (isOK(epsgId) ? L"true" : L"false") + L"   " +
            d->getDesc());
  const qorString indent = L"   ";
  if (MapProjection* p = mapProjections_->get(d->getMapProjID()))
    printLine(indent + p->toString());
  else
    printLine(qorString(L" ** Keine Projektion-Definition = ") + integer(d->getMapProjID()));
  // create hands over an object that is deleted here after use. The elements from the other
  // catalogues stay owned by those and must not be deleted.
  if (ProjConv* conv = factory_->create(d->getProjConvID())) {
    printLine(indent + conv->toString());
    delete conv;
  } else {
    printLine(qorString(L" ** Keine ProjektionConversion-Definition = ") + integer(d->getProjConvID()));
  }
  if (Ellipsoid* e = ellipsoids_->get(d->getEllipsoidID()))
    printLine(indent + e->toString());
  else
    printLine(qorString(L" ** Keine Ellipsoid-Definition = ") + integer(d->getEllipsoidID()));
  if (PrimeMeridian* pm = primeMeridians_->get(d->getPrimeMeridianID()))
    printLine(indent + pm->toString());
  else
    printLine(qorString(L" ** Keine PrimeMeridian-Definition = ") + integer(d->getPrimeMeridianID()));
  if (CartCoordSystem* cs = coordSystems_->get(d->getCoordSysID()))
    printLine(indent + cs->toString());
  else
    printLine(qorString(L" ** Keine CoordSystem-Definition = ") + integer(d->getCoordSysID()));
}

// Walks the map in ascending code order; print must not add or remove entries, since erasing the
// current one would invalidate the loop.
void CrsDefs::printAll() {
  for (const auto& entry : getMap()) print(entry.first);
}

}  // namespace CRS
