/*
 * Defines the unit type codes and a catalogue that starts with metre, radian and degree, each
 * described by a pair of conversion factors.
 */
#include "crs/catalogue/Unit.h"

namespace CRS {

const int Unit::UNIT_TYPE_UNDEF = 0;
const int Unit::TYPE_LENGTH = 1;
const int Unit::TYPE_ANGLE = 2;

namespace {

struct BuiltInUnit {
  int epsgId;
  const wchar_t* name;
  int type;
  double factorB, factorC;
};

// For the degree, toIntern(90) is 90 * 3.141592653589793 / 180, about 1.5708 radians.
const BuiltInUnit kUnits[] = {
    {9001, L"meter", Unit::TYPE_LENGTH, 1, 1},
    {9101, L"radian", Unit::TYPE_ANGLE, 1, 1},
    {9102, L"degree", Unit::TYPE_ANGLE, 3.141592653589793, 180},
};

}  // namespace

Unit::Unit() = default;

Unit::Unit(int epsgId, int unitType, double factorB, double factorC, qorString name)
    : epsgId_(epsgId), unitType_(unitType), name_(name), factorB_(factorB), factorC_(factorC) {}

Unit::~Unit() = default;

Units::Units() {
  for (const BuiltInUnit& u : kUnits) put(Unit(u.epsgId, u.type, u.factorB, u.factorC, u.name));
}

Units::~Units() = default;

// Code 0 is accepted here, unlike in the ellipsoid and projection catalogues.
void Units::put(const Unit& unit) { entries_.put(unit.getEpsgId(), new Unit(unit)); }

}  // namespace CRS
