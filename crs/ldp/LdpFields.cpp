/*
 * Describes each child element of a record by one table row: its name, its kind and the functions
 * that read and store its value in an Ldp. The templates build these rows from the record's
 * getters and setters. Code that handles a field looks at its kind first and then calls the
 * matching pair of functions, as the pairs for other kinds stay null. Lookup by name and
 * enumeration in writing order share the same table.
 */
#include "crs/ldp/LdpFields.h"

namespace CRS {

namespace {

// The accessors are template arguments, not parameters, so the lambdas capture nothing and convert
// to the plain function pointers of LdpField.
template <qorString (Ldp::*Get)() const, void (Ldp::*Set)(qorString)>
constexpr LdpField textField(const wchar_t* name) {
  return {.name = name,
          .kind = LdpFieldKind::Text,
          .getText = [](const Ldp& r) { return (r.*Get)(); },
          .setText = [](Ldp& r, const qorString& v) { (r.*Set)(v); }};
}

template <int (Ldp::*Get)() const, void (Ldp::*Set)(int)>
constexpr LdpField integerField(const wchar_t* name) {
  return {.name = name,
          .kind = LdpFieldKind::Integer,
          .getInteger = [](const Ldp& r) { return (r.*Get)(); },
          .setInteger = [](Ldp& r, int v) { (r.*Set)(v); }};
}

template <double (Ldp::*Get)() const, void (Ldp::*Set)(double)>
constexpr LdpField decimalField(const wchar_t* name) {
  return {.name = name,
          .kind = LdpFieldKind::Decimal,
          .getDecimal = [](const Ldp& r) { return (r.*Get)(); },
          .setDecimal = [](Ldp& r, double v) { (r.*Set)(v); }};
}

template <class T, T* (Ldp::*Get)() const, void (Ldp::*Set)(T*)>
constexpr LdpField hemField(const wchar_t* name, LdpFieldKind kind) {
  // The kind is passed in because latitudes and longitudes share the AngleHem type. The lambdas
  // need their explicit return types: one returning T* would not convert to a pointer to a
  // function returning AngleHem*.
  return {.name = name,
          .kind = kind,
          .getHem = [](const Ldp& r) -> const AngleHem* { return (r.*Get)(); },
          .createHem = [](Ldp& r) -> AngleHem* {
            // The object starts with an angle of 0 radians and the hemisphere "?", so the inner
            // angle can be filled in without a null test.
            T* object = new T(new Angle);
            (r.*Set)(object);
            // The record owns the object by now. Creating the same field again frees this one, so
            // the pointer must not be kept beyond that.
            return object;
          }};
}

template <class T, T* (Ldp::*Get)() const, void (Ldp::*Set)(T*)>
constexpr LdpField angleField(const wchar_t* name) {
  return {.name = name,
          .kind = LdpFieldKind::Angle,
          .getAngle = [](const Ldp& r) -> const Angle* { return (r.*Get)(); },
          .createAngle = [](Ldp& r) -> Angle* {
            // Azimuth and Skew are angles themselves, so unlike in hemField there is no inner
            // object to create and no hemisphere.
            T* object = new T;
            (r.*Set)(object);
            return object;
          }};
}

constexpr LdpFieldKind cLat = LdpFieldKind::Latitude;
constexpr LdpFieldKind cLon = LdpFieldKind::Longitude;

// Moving a row changes the order of elements in written files. The identifier has no row, since
// recordNode writes it as an attribute of the element. With constinit the table is ready before
// any dynamic initialisation runs.
constinit const LdpField cLdpFields[] = {
    textField<&Ldp::getAbbrev, &Ldp::setAbbrev>(L"abbrev"),
    textField<&Ldp::getDesc, &Ldp::setDesc>(L"desc"),
    integerField<&Ldp::getDatumEpsg, &Ldp::setDatumEpsg>(L"datum_epsg"),
    integerField<&Ldp::getElliEpsg, &Ldp::setElliEpsg>(L"elli_epsg"),
    integerField<&Ldp::getProjConvEpsg, &Ldp::setProjConvEpsg>(L"proj_conv_epsg"),
    integerField<&Ldp::getPrimeMerEpsg, &Ldp::setPrimeMerEpsg>(L"prime_mer_epsg"),
    integerField<&Ldp::getUnitEpsg, &Ldp::setUnitEpsg>(L"unit_epsg"),
    hemField<LatOrigin, &Ldp::getLatOrigin, &Ldp::setLatOrigin>(L"lat_origin", cLat),
    hemField<LonOrigin, &Ldp::getLonOrigin, &Ldp::setLonOrigin>(L"lon_origin", cLon),
    hemField<ParNorth, &Ldp::getParNorth, &Ldp::setParNorth>(L"par_north", cLat),
    hemField<ParSouth, &Ldp::getParSouth, &Ldp::setParSouth>(L"par_south", cLat),
    angleField<Azimuth, &Ldp::getAzimuth, &Ldp::setAzimuth>(L"azimuth"),
    angleField<Skew, &Ldp::getSkew, &Ldp::setSkew>(L"skew"),
    hemField<LatMin, &Ldp::getLatMin, &Ldp::setLatMin>(L"lat_min", cLat),
    hemField<LonMin, &Ldp::getLonMin, &Ldp::setLonMin>(L"lon_min", cLon),
    hemField<LatMax, &Ldp::getLatMax, &Ldp::setLatMax>(L"lat_max", cLat),
    hemField<LonMax, &Ldp::getLonMax, &Ldp::setLonMax>(L"lon_max", cLon),
    decimalField<&Ldp::getScale, &Ldp::setScale>(L"scale"),
    decimalField<&Ldp::getRatio, &Ldp::setRatio>(L"ratio"),
    decimalField<&Ldp::getFalseEasting, &Ldp::setFalseEasting>(L"false_easting"),
    decimalField<&Ldp::getFalseNorthing, &Ldp::setFalseNorthing>(L"false_northing"),
};

}  // namespace

std::span<const LdpField> ldpFields() { return cLdpFields; }

const LdpField* findLdpField(const qorString& name) {
  // "LAT_MIN" finds the lat_min row; a name without a row, such as "id", gives null.
  for (const LdpField& field : cLdpFields)
    if (name.IsEqual(field.name, false)) return &field;
  return nullptr;
}

}  // namespace CRS
