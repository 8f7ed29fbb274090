#include "crs/catalogue/CartCoordSystem.h"

namespace CRS {

namespace {

struct BuiltInAxis {
  const wchar_t* abbrev;
  const wchar_t* name;
  int unit, index;
};

struct BuiltInSystem {
  int epsgId;
  BuiltInAxis axis1, axis2;
  const wchar_t* desc;
};

const BuiltInSystem kSystems[] = {
    {4400, {L"E", L"Easting", 9001, 1}, {L"N", L"Northing", 9001, 2}, L"Cartesian 2D CS E-N"},
    {4530, {L"X", L"Northing", 9001, 1}, {L"Y", L"Easting", 9001, 2}, L"Cartesian 2D CS X-Y"},
    {4531, {L"x", L"Northing", 9001, 1}, {L"y", L"Easting", 9001, 2}, L"Cartesian 2D CS x-y"},
    {4498,
     {L"Y", L"Easting", 9001, 2},
     {L"X", L"Northing", 9001, 1},
     L"Cartesian 2D CS. Axes: easting, northing (Y,X). Orientations: east, north. UoM: m."},
    {6422,
     {L"Lat", L"Geodetic latitude", 9102, 1},
     {L"Lon", L"Geodetic longitude", 9102, 2},
     L"Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east. UoM: degree"},
};

CartAxis makeAxis(qorString abbrev, qorString name, int unit, int index) {
  CartAxis axis;
  axis.abbrev = abbrev;
  axis.name = name;
  axis.unit = unit;
  axis.index = index;
  return axis;
}

}  // namespace

CartCoordSystem::CartCoordSystem() {
  axis2.index = 1;
  axis3.index = 2;
}

CartCoordSystem::CartCoordSystem(int epsgId, int dimension, qorString abbrev1, qorString name1, int unit1, int index1,
                                 qorString abbrev2, qorString name2, int unit2, int index2, qorString desc)
    : epsgId(epsgId),
      dimension(dimension),
      axis1(makeAxis(abbrev1, name1, unit1, index1)),
      axis2(makeAxis(abbrev2, name2, unit2, index2)),
      desc(desc) {}

CartCoordSystem::CartCoordSystem(int epsgId, int dimension, qorString abbrev1, qorString name1, int unit1, int index1,
                                 qorString abbrev2, qorString name2, int unit2, int index2, qorString abbrev3,
                                 qorString name3, int unit3, int index3, qorString desc)
    : epsgId(epsgId),
      dimension(dimension),
      axis1(makeAxis(abbrev1, name1, unit1, index1)),
      axis2(makeAxis(abbrev2, name2, unit2, index2)),
      axis3(makeAxis(abbrev3, name3, unit3, index3)),
      desc(desc) {}

CartCoordSystem::~CartCoordSystem() = default;

CartCoordSystems::CartCoordSystems() {
  for (const BuiltInSystem& s : kSystems)
    put(new CartCoordSystem(s.epsgId, 2, s.axis1.abbrev, s.axis1.name, s.axis1.unit, s.axis1.index, s.axis2.abbrev,
                            s.axis2.name, s.axis2.unit, s.axis2.index, s.desc));
}

CartCoordSystems::~CartCoordSystems() = default;

}  // namespace CRS
