#include "platform/acad/GeoCoordinateSystems.h"

#include <cwchar>
#include <iterator>
#include <string>

#include "platform/acad/HostText.h"

namespace acad {

namespace {

struct Ellipsoid {
  const wchar_t* id;
  double semiMajor, inverseFlattening;
};
constexpr Ellipsoid kGrs80{L"GRS1980", 6378137.0, 298.257222101};
constexpr Ellipsoid kWgs84{L"WGS84", 6378137.0, 298.257223563};
constexpr Ellipsoid kBessel{L"BESSEL", 6377397.155, 299.1528128};

// One system of the catalogue; transverse Mercator for projected systems.
struct SystemRow {
  const wchar_t* category;
  const wchar_t* id;
  const wchar_t* description;
  int epsg;
  AcDbGeoCoordinateSystem::Type type;
  const wchar_t* datum;
  const Ellipsoid* ellipsoid;
  double centralMeridian, scale, falseEasting;
};

constexpr auto kProjected = AcDbGeoCoordinateSystem::kTypeProjected;
constexpr auto kGeographic = AcDbGeoCoordinateSystem::kTypeGeographic;

// Categories in order, each system once.
constexpr SystemRow kSystems[] = {
    {L"Germany", L"ETRS89.UTM-32N", L"ETRS89 / UTM zone 32N", 25832, kProjected, L"ETRS89", &kGrs80, 9, 0.9996,
     500000},
    {L"Germany", L"ETRS89.UTM-33N", L"ETRS89 / UTM zone 33N", 25833, kProjected, L"ETRS89", &kGrs80, 15, 0.9996,
     500000},
    {L"Germany", L"DHDN.GK-2", L"DHDN / 3-degree Gauss-Kruger zone 2", 31466, kProjected, L"DHDN", &kBessel, 6, 1,
     2500000},
    {L"Germany", L"DHDN.GK-3", L"DHDN / 3-degree Gauss-Kruger zone 3", 31467, kProjected, L"DHDN", &kBessel, 9, 1,
     3500000},
    {L"Germany", L"DHDN.GK-4", L"DHDN / 3-degree Gauss-Kruger zone 4", 31468, kProjected, L"DHDN", &kBessel, 12, 1,
     4500000},
    {L"Europe", L"ETRS89.LL", L"ETRS89 geographic", 4258, kGeographic, L"ETRS89", &kGrs80, 0, 0, 0},
    {L"World", L"LL84", L"WGS 84 geographic", 4326, kGeographic, L"WGS84", &kWgs84, 0, 0, 0},
    {L"World", L"UTM84-32N", L"WGS 84 / UTM zone 32N", 32632, kProjected, L"WGS84", &kWgs84, 9, 0.9996, 500000},
};
constexpr int kSystemCount = static_cast<int>(std::size(kSystems));

ErrorStatus& scriptedStatus() {
  static ErrorStatus status = eOk;
  return status;
}

std::wstring number(double value) {
  wchar_t text[32];
  std::swprintf(text, std::size(text), L"%.10g", value);
  return text;
}

std::wstring xmlOf(const SystemRow& row) {
  const bool projected = row.type == kProjected;
  const std::wstring element = projected ? L"ProjectedCoordinateSystem" : L"GeographicCoordinateSystem";
  std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\" ?>\n"
                     L"<Dictionary version=\"1.0\" xmlns=\"http://www.osgeo.org/mapguide/coordinatesystem\">\n";
  xml += L"<" + element + L" id=\"" + row.id + L"\">\n";
  xml += L"<Name>" + std::wstring(row.id) + L"</Name>\n";
  xml += L"<Description>" + std::wstring(row.description) + L"</Description>\n";
  xml += L"<DatumId>" + std::wstring(row.datum) + L"</DatumId>\n";
  auto axis = [&xml](int order, const wchar_t* name, const wchar_t* abbreviation, const wchar_t* direction) {
    xml += L"<CoordinateSystemAxis><AxisOrder>" + std::to_wstring(order) + L"</AxisOrder><AxisName>" + name +
           L"</AxisName><AxisAbbreviation>" + abbreviation + L"</AxisAbbreviation><AxisDirection>" + direction +
           L"</AxisDirection></CoordinateSystemAxis>\n";
  };
  xml += projected ? L"<Axis uom=\"Meter\">\n" : L"<Axis uom=\"degree\">\n";
  if (projected) {
    axis(1, L"Easting", L"E", L"east");
    axis(2, L"Northing", L"N", L"north");
  } else {
    axis(1, L"Longitude", L"Lon", L"east");
    axis(2, L"Latitude", L"Lat", L"north");
  }
  xml += L"</Axis>\n";
  if (projected) {
    auto parameter = [&xml](const wchar_t* name, const wchar_t* unit, double value) {
      xml += L"<ParameterValue><OperationParameterId>" + std::wstring(name) +
             L"</OperationParameterId><Value uom=\"" + unit + L"\">" + number(value) + L"</Value></ParameterValue>\n";
    };
    xml += L"<Conversion>\n<Projection>\n<OperationMethodId>Transverse Mercator</OperationMethodId>\n";
    parameter(L"Latitude of natural origin", L"degree", 0);
    parameter(L"Longitude of natural origin", L"degree", row.centralMeridian);
    parameter(L"Scale factor at natural origin", L"unity", row.scale);
    parameter(L"False easting", L"Meter", row.falseEasting);
    parameter(L"False northing", L"Meter", 0);
    xml += L"</Projection>\n</Conversion>\n";
  }
  xml += L"</" + element + L">\n";
  xml += L"<Alias id=\"" + std::to_wstring(row.epsg) + L"\" type=\"CoordinateSystem\">\n";
  xml += L"<ObjectId>" + std::wstring(row.id) + L"</ObjectId>\n<Namespace>EPSG Code</Namespace>\n</Alias>\n";
  xml += L"<Ellipsoid id=\"" + std::wstring(row.ellipsoid->id) + L"\">\n<SemiMajorAxis uom=\"meter\">" +
         number(row.ellipsoid->semiMajor) + L"</SemiMajorAxis>\n<SecondDefiningParameter>\n<InverseFlattening>" +
         number(row.ellipsoid->inverseFlattening) + L"</InverseFlattening>\n</SecondDefiningParameter>\n"
         L"</Ellipsoid>\n</Dictionary>\n";
  return xml;
}

// The categories in the order of their first system.
std::vector<const wchar_t*> categories() {
  std::vector<const wchar_t*> names;
  for (const SystemRow& row : kSystems)
    if (names.empty() || std::wcscmp(names.back(), row.category) != 0) names.push_back(row.category);
  return names;
}

int findRow(const wchar_t* idOrCode) {
  if (!idOrCode || !*idOrCode) return -1;
  for (int row = 0; row < kSystemCount; ++row)
    if (hostCompareNoCase(kSystems[row].id, idOrCode) == 0 || std::to_wstring(kSystems[row].epsg) == idOrCode)
      return row;
  return -1;
}

}  // namespace

void acadScriptGeoCatalogueStatus(ErrorStatus status) { scriptedStatus() = status; }

std::wstring detail::geoCoordinateSystemXml(const wchar_t* id) {
  const int row = findRow(id);
  return row < 0 || std::to_wstring(kSystems[row].epsg) == id ? std::wstring() : xmlOf(kSystems[row]);
}

ErrorStatus AcDbGeoCoordinateSystem::create(const wchar_t* idOrCode, AcDbGeoCoordinateSystem*& system) {
  system = nullptr;
  const int row = findRow(idOrCode);
  if (row < 0) return eInvalidInput;
  system = new AcDbGeoCoordinateSystem(row);
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystem::createAll(AcArray<AcDbGeoCoordinateSystem*>& systems,
                                               const AcDbGeoCoordinateSystemCategory* category) {
  systems.removeAll();
  const std::vector<const wchar_t*> names = categories();
  if (category && (category->index_ < 0 || category->index_ >= static_cast<int>(names.size()))) return eInvalidInput;
  for (int row = 0; row < kSystemCount; ++row)
    if (!category || std::wcscmp(kSystems[row].category, names[category->index_]) == 0)
      systems.append(new AcDbGeoCoordinateSystem(row));
  return scriptedStatus();
}

ErrorStatus AcDbGeoCoordinateSystem::getId(AcString& id) const {
  id = kSystems[row_].id;
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystem::getEpsgCode(int& code) const {
  code = kSystems[row_].epsg;
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystem::getType(Type& type) const {
  type = kSystems[row_].type;
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystem::getDescription(AcString& description) const {
  description = kSystems[row_].description;
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystem::getXmlRepresentation(AcString& xml) const {
  xml = AcString(xmlOf(kSystems[row_]));
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystemCategory::createAll(AcArray<AcDbGeoCoordinateSystemCategory*>& all) {
  all.removeAll();
  const int count = static_cast<int>(categories().size());
  for (int index = 0; index < count; ++index) all.append(new AcDbGeoCoordinateSystemCategory(index));
  return scriptedStatus();
}

ErrorStatus AcDbGeoCoordinateSystemCategory::getId(AcString& id) const {
  id = categories()[index_];
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystemCategory::getNumOfCoordinateSystem(int& count) const {
  count = 0;
  for (const SystemRow& row : kSystems) count += std::wcscmp(row.category, categories()[index_]) == 0;
  return eOk;
}

ErrorStatus AcDbGeoCoordinateSystemCategory::getCoordinateSystemAt(int index, AcDbGeoCoordinateSystem*& system) const {
  system = nullptr;
  int seen = 0;
  for (int row = 0; row < kSystemCount; ++row) {
    if (std::wcscmp(kSystems[row].category, categories()[index_]) != 0) continue;
    if (seen++ == index) {
      system = new AcDbGeoCoordinateSystem(row);
      return eOk;
    }
  }
  return eInvalidIndex;
}

}  // namespace acad
