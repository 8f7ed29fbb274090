/*
 * Holds a table of map projections for central Europe and answers which of them fit a coordinate
 * or a rectangle. The catalogue's constructor turns the table's angles into radians and stores one
 * object per row under its EPSG code. The searches hand a test to collect, which runs it over the
 * stored entries and gathers the matching codes. Bounds are compared as plain numbers, with no
 * wrapping of longitudes at 180 degrees, so callers pass west <= east and south <= north.
 */
#include "crs/catalogue/MapProjection.h"

#include "crs/math/MapMath.h"

namespace CRS {

namespace {

// An angle of the built-in table: degrees, or degrees, minutes and seconds.
struct Angle {
  // Minutes and seconds count only when dms is set; otherwise d is the whole angle in decimal
  // degrees and the other two are ignored.
  double d, m, s;
  bool dms;
  double toRad() const { return dms ? MapMath::dmsToRad(d, m, s) : MapMath::degToRad(d); }
};

constexpr Angle D(double deg) { return {deg, 0, 0, false}; }
constexpr Angle DMS(double d, double m, double s) { return {d, m, s, true}; }

struct BuiltInProjection {
  int epsgId;
  const wchar_t* desc;
  // The bounds count from Greenwich in every row, even where lonOrigin counts from Ferro: 18001
  // has the same bounds as 18004. Its origin of 28 degrees, less Ferro's 17 degrees 40 minutes, is
  // the 10 degrees 20 minutes of 18004.
  Angle west, east, south, north, latOrigin, lonOrigin, azimuth, skew;
  // Some false eastings carry the zone number in the millions: 32500000 for 4648 is zone 32 plus
  // the usual 500000, and 3500000 for 16263 is zone 3 plus 500000.
  double scale, falseEasting, falseNorthing;
};

// The longitudes of origin 28, 31 and 34 of 18001 to 18003 count from Ferro. The origin
// of Soldner Berlin is EPSG's to the tenth of a millisecond of arc (rounded to the
// millisecond it lies 6 mm off).
const BuiltInProjection kProjections[] = {
    {5647, L"UTM zone 31N with prefix", D(0), D(6), D(0), D(84), D(0), D(3), D(0), D(0), 0.9996, 31500000, 0},
    {4648, L"UTM zone 32N with prefix", D(6), D(12), D(0), D(84), D(0), D(9), D(0), D(0), 0.9996, 32500000, 0},
    {5648, L"UTM zone 33N with prefix", D(12), D(18), D(0), D(84), D(0), D(15), D(0), D(0), 0.9996, 33500000, 0},
    {16031, L"UTM zone 31N", D(0), D(6), D(0), D(84), D(0), D(3), D(0), D(0), 0.9996, 500000, 0},
    {16032, L"UTM zone 32N", D(6), D(12), D(0), D(84), D(0), D(9), D(0), D(0), 0.9996, 500000, 0},
    {16033, L"UTM zone 33N", D(12), D(18), D(0), D(84), D(0), D(15), D(0), D(0), 0.9996, 500000, 0},
    {19996, L"Soldner Berlin", D(13.09), D(13.76), D(52.33), D(52.65), DMS(52, 25, 7.1338), DMS(13, 37, 37.9332), D(0),
     D(0), 1, 40000, 10000},
    {16262, L"3-degree Gauss-Kruger zone 2", D(4.5), D(7.5), D(0), D(84), D(0), D(6), D(0), D(0), 1, 2500000, 0},
    {16263, L"3-degree Gauss-Kruger zone 3", D(7.5), D(10.5), D(0), D(84), D(0), D(9), D(0), D(0), 1, 3500000, 0},
    {16264, L"3-degree Gauss-Kruger zone 4", D(10.5), D(13.5), D(0), D(84), D(0), D(12), D(0), D(0), 1, 4500000, 0},
    {16265, L"3-degree Gauss-Kruger zone 5", D(13.5), D(16.5), D(0), D(84), D(0), D(15), D(0), D(0), 1, 5500000, 0},
    {18001, L"Austria Gauss-Kruger West Zone", D(9.52), D(11.84), D(46.77), D(47.61), D(0), D(28), D(0), D(0), 1, 0,
     -5000000},
    {18002, L"Austria Gauss-Kruger Central Zone", D(11.83), D(14.84), D(46.4), D(48.79), D(0), D(31), D(0), D(0), 1, 0,
     -5000000},
    {18003, L"Austria Gauss-Kruger East Zone", D(14.83), D(17.18), D(46.56), D(49.02), D(0), D(34), D(0), D(0), 1, 0,
     -5000000},
    {18004, L"Austria Gauss-Kruger West", D(9.52), D(11.84), D(46.77), D(47.61), D(0), DMS(10, 20, 0), D(0), D(0), 1, 0,
     -5000000},
    {18005, L"Austria Gauss-Kruger Central", D(11.83), D(14.84), D(46.4), D(48.79), D(0), DMS(13, 20, 0), D(0), D(0), 1,
     0, -5000000},
    {18006, L"Austria Gauss-Kruger East", D(14.83), D(17.18), D(46.56), D(49.02), D(0), DMS(16, 20, 0), D(0), D(0), 1,
     0, -5000000},
    {18007, L"Austria Gauss-Kruger M28", D(9.53), D(11.84), D(46.77), D(47.61), D(0), DMS(10, 20, 0), D(0), D(0), 1,
     150000, -5000000},
    {18008, L"Austria Gauss-Kruger M31", D(11.83), D(14.84), D(46.4), D(48.79), D(0), DMS(13, 20, 0), D(0), D(0), 1,
     450000, -5000000},
    {18009, L"Austria Gauss-Kruger M34", D(14.83), D(17.17), D(46.56), D(49.02), D(0), DMS(16, 20, 0), D(0), D(0), 1,
     750000, -5000000},
    {9268, L"Austria West", D(9.53), D(11.84), D(46.77), D(47.61), D(0), DMS(10, 20, 0), D(0), D(0), 1, 0, 0},
    {9269, L"Austria Central", D(11.83), D(14.84), D(46.4), D(48.79), D(0), DMS(13, 20, 0), D(0), D(0), 1, 0, 0},
    {9270, L"Austria East", D(14.83), D(17.17), D(46.56), D(49.02), D(0), DMS(16, 20, 0), D(0), D(0), 1, 0, 0},
    {19922, L"Swiss Oblique Mercator 1903M", D(5.96), D(10.49), D(45.82), D(47.81), DMS(46, 57, 8.66), DMS(7, 26, 22.5),
     D(90), D(90), 1, 600000, 200000},
    {19950, L"Swiss Oblique Mercator 1995", D(5.96), D(10.49), D(45.82), D(47.81), DMS(46, 57, 8.66), DMS(7, 26, 22.5),
     D(90), D(90), 1, 2600000, 1200000},
    {15593, L"geographic3D to geographic2D", D(-180), D(180), D(-90), D(90), D(0), D(0), D(90), D(0), 0, 0, 0},
};

// Half-width in metres of the window around a false easting. It is below 500000, so the windows of
// zones numbered by millions stay apart: zone 3 ends at 3825000 and zone 4 starts at 4175000. An
// easting of 4000000 therefore matches no built-in row.
constexpr double EAST_VALUE_RANGE = 325000.0;

bool contains(const MapProjection* p, double lat, double lon) { return MapProjections::isWithinBounds(p, lat, lon); }

}  // namespace

MapProjection::MapProjection() = default;

// The arguments are nearly all doubles, so the compiler does not notice swapped ones. Mind the
// order: the bounds go south before north, the parallels north before south.
MapProjection::MapProjection(int epsgId, double boundWest, double boundEast, double boundSouth, double boundNorth,
                             double latOrigin, double lonOrigin, double parLatNorth, double parLatSouth, double azimuth,
                             double rectSkew, double scale, double falseEasting, double falseNorthing, qorString desc)
    : epsgId_(epsgId),
      boundWest_(boundWest),
      boundEast_(boundEast),
      boundSouth_(boundSouth),
      boundNorth_(boundNorth),
      latOrigin_(latOrigin),
      lonOrigin_(lonOrigin),
      parLatNorth_(parLatNorth),
      parLatSouth_(parLatSouth),
      azimuth_(azimuth),
      rectSkew_(rectSkew),
      scale_(scale),
      falseEasting_(falseEasting),
      falseNorthing_(falseNorthing),
      desc_(desc) {}

// With code 0 the object is refused by MapProjections::put until setEpsgId gives it one. Its
// bounds shrink to a single point, so isWithinBounds holds only at latitude 0, longitude 0.
MapProjection::MapProjection(double latOrigin, double lonOrigin, double parLatNorth, double parLatSouth, double azimuth,
                             double rectSkew, double scale, double falseEasting, double falseNorthing)
    : MapProjection(0, 0, 0, 0, 0, latOrigin, lonOrigin, parLatNorth, parLatSouth, azimuth, rectSkew, scale,
                    falseEasting, falseNorthing, qorString()) {}

MapProjection::~MapProjection() = default;

MapProjections::MapProjections() {
  // The table has no columns for the standard parallels, so both are passed as 0.0. Angles become
  // radians here, and later code compares them without converting again.
  for (const BuiltInProjection& p : kProjections)
    put(new MapProjection(p.epsgId, p.west.toRad(), p.east.toRad(), p.south.toRad(), p.north.toRad(),
                          p.latOrigin.toRad(), p.lonOrigin.toRad(), 0.0, 0.0, p.azimuth.toRad(), p.skew.toRad(),
                          p.scale, p.falseEasting, p.falseNorthing, p.desc));
}

MapProjections::~MapProjections() = default;

bool MapProjections::put(MapProjection* projection) {
  // Code 0 means "no code" and cannot serve as a key. The key is read at this moment: calling
  // setEpsgId on a stored projection does not move its entry.
  if (!projection || projection->getEpsgId() == 0) return false;
  entries_.put(projection->getEpsgId(), projection);
  return true;
}

// Walks the std::map, so the codes come out in ascending order, and skips null entries before the
// test sees them. The template's body can stay in this file because its callers are here too.
template <class Test>
IntArray MapProjections::collect(Test test) const {
  IntArray codes;
  for (const auto& [code, projection] : entries_.getMap())
    if (projection && test(projection) && codes.Find(code) < 0) codes.InsertAt(codes.GetCount(), code);
  return codes;
}

// Several zones may match, since plain and national systems share false eastings: 2600000 yields
// both 16262 (2500000) and 19950 (2600000), while 3400000 yields only 16263 from the built-in
// table.
IntArray MapProjections::getPossibleMapsByEastVal(double easting) const {
  return collect([easting](const MapProjection* p) {
    return p->getFalseEasting() - EAST_VALUE_RANGE < easting && easting < p->getFalseEasting() + EAST_VALUE_RANGE;
  });
}

IntArray MapProjections::getMapEpsgIDsByWithinLatLonRad(double lonWest, double lonEast, double latSouth,
                                                        double latNorth) const {
  // Two opposite corners, south-west and north-east, are enough because the bounds are themselves
  // a rectangle in latitude and longitude. For 9 to 11 degrees east and 47 to 47.5 north, 16032 (6
  // to 12 east) matches but 16263 (7.5 to 10.5) does not, as the eastern corner lies outside.
  return collect(
      [=](const MapProjection* p) { return contains(p, latSouth, lonWest) && contains(p, latNorth, lonEast); });
}

IntArray MapProjections::getMapEpsgIDsByWithinLatLonDeg(double lonWest, double lonEast, double latSouth,
                                                        double latNorth) const {
  // The table's bounds go through the same degToRad, so a value on an edge compares equal to it:
  // 12 degrees east belongs to both UTM zone 32N and zone 33N.
  return getMapEpsgIDsByWithinLatLonRad(MapMath::degToRad(lonWest), MapMath::degToRad(lonEast),
                                        MapMath::degToRad(latSouth), MapMath::degToRad(latNorth));
}

IntArray MapProjections::getMapEpsgIDsByIntersectLatLonRad(double lonWest, double lonEast, double latSouth,
                                                           double latNorth) const {
  return collect([=](const MapProjection* p) { return isIntersectBounds(p, lonWest, lonEast, latSouth, latNorth); });
}

IntArray MapProjections::getMapEpsgIDsByIntersectLatLonDeg(double lonWest, double lonEast, double latSouth,
                                                           double latNorth) const {
  return getMapEpsgIDsByIntersectLatLonRad(MapMath::degToRad(lonWest), MapMath::degToRad(lonEast),
                                           MapMath::degToRad(latSouth), MapMath::degToRad(latNorth));
}

bool MapProjections::isWithinBounds(int epsgId, double lat, double lon) const {
  // A null from get counts as outside, since the static overload tests the pointer first.
  return isWithinBounds(get(epsgId), lat, lon);
}

bool MapProjections::isIntersectBounds(int epsgId, double lonWest, double lonEast, double latSouth,
                                       double latNorth) const {
  return isIntersectBounds(get(epsgId), lonWest, lonEast, latSouth, latNorth);
}

bool MapProjections::isIntersectBounds(const MapProjection* p, double lonWest, double lonEast, double latSouth,
                                       double latNorth) {
  // Two ranges overlap when each begins no later than the other ends, and this must hold for
  // longitude and latitude alike. A rectangle from 12 to 14 degrees east still meets the 6 to 12
  // of zone 32N, because 12 <= 12 and 14 >= 6.
  return p && lonWest <= p->getBoundEast() && lonEast >= p->getBoundWest() && latSouth <= p->getBoundNorth() &&
         latNorth >= p->getBoundSouth();
}

}  // namespace CRS
