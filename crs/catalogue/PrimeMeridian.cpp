/*
 * Keeps prime meridians by EPSG code, each with its longitude converted from degrees, minutes and
 * seconds to radians when the catalogue is built.
 */
#include "crs/catalogue/PrimeMeridian.h"

#include "crs/math/MapMath.h"

namespace CRS {

namespace {

struct BuiltInMeridian {
  int epsgId;
  const wchar_t* name;
  double degrees, minutes, seconds;
};

// West is negative, with the sign written on the degrees alone. Bern's 7, 26, 22.5 is about
// 7.439583 degrees.
constexpr BuiltInMeridian kMeridians[] = {
    {8901, L"Greenwich", 0, 0, 0},
    {8907, L"Bern", 7, 26, 22.5},
    {8909, L"Ferro", -17, 40, 0},
};

}  // namespace

PrimeMeridian::PrimeMeridian() = default;

PrimeMeridian::PrimeMeridian(int epsgId, double lonRad, qorString desc) : epsgId_(epsgId), lon_(lonRad), desc_(desc) {}

PrimeMeridian::~PrimeMeridian() = default;

PrimeMeridians::PrimeMeridians() {
  for (const BuiltInMeridian& m : kMeridians)
    put(new PrimeMeridian(m.epsgId, MapMath::dmsToRad(m.degrees, m.minutes, m.seconds), m.name));
}

PrimeMeridians::~PrimeMeridians() = default;

bool PrimeMeridians::put(PrimeMeridian* meridian) {
  // An ignored meridian is not stored and stays the caller's.
  if (meridian && meridian->getEpsgId() != 0) entries_.put(meridian->getEpsgId(), meridian);
  return true;
}

}  // namespace CRS
