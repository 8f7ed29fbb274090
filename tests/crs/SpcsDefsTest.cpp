// The State Plane catalogue: every zone against EPSG's State Plane conversions in PROJ's
// database, and the lookups by system name, zone number and abbreviation.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>

#include "crs/math/CrsMath.h"
#include "crs/stateplane/SpcsDef.h"

namespace {

constexpr double cUsSurveyFoot = 1200.0 / 3937.0;

// EPSG's conversion code of a zone: 1ZZZZ for 1927, 1SS3Z for 1983 (state SS, zone Z),
// except where EPSG replaced the entry under a new code.
int epsgConversionCode(int system, int zone) {
  static const std::map<std::pair<int, int>, int> replaced = {
      {{27, 407}, 10408}, {{27, 2111}, 6965}, {{27, 2112}, 6198},  {{27, 2113}, 6199},
      {{27, 3104}, 4454}, {{27, 3702}, 4436}, {{27, 4100}, 15302}, {{83, 1601}, 15303},
  };
  auto found = replaced.find({system, zone});
  if (found != replaced.end()) return found->second;
  return system == 27 ? 10000 + zone : 10000 + zone / 100 * 100 + 30 + zone % 100;
}

// The smallest scale of the Lambert conic through two parallels, on its central parallel.
double lambertCentralScale(double lat1, double lat2, double e2) {
  const double e = std::sqrt(e2);
  auto m = [&](double p) { return std::cos(p) / std::sqrt(1 - e2 * std::sin(p) * std::sin(p)); };
  auto t = [&](double p) {
    return std::tan(M_PI / 4 - p / 2) / std::pow((1 - e * std::sin(p)) / (1 + e * std::sin(p)), e / 2);
  };
  const double n = std::log(m(lat1) / m(lat2)) / std::log(t(lat1) / t(lat2));
  const double lat0 = std::asin(n);
  return m(lat1) * std::pow(t(lat0), n) / (m(lat0) * std::pow(t(lat1), n));
}

struct EpsgConversion {
  int method = 0;
  bool deprecated = true;
  std::map<int, double> values;  // radians, metres, unity
};

EpsgConversion readConversion(PJ_CONTEXT* ctx, int code) {
  EpsgConversion result;
  PJ* op = proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_COORDINATE_OPERATION, 0,
                                     nullptr);
  if (!op) return result;
  result.deprecated = proj_is_deprecated(op);
  const char* methodCode = nullptr;
  proj_coordoperation_get_method_info(ctx, op, nullptr, nullptr, &methodCode);
  result.method = methodCode ? std::atoi(methodCode) : 0;
  for (int i = 0; i < proj_coordoperation_get_param_count(ctx, op); ++i) {
    const char* parameterCode = nullptr;
    double value = 0, factor = 1;
    proj_coordoperation_get_param(ctx, op, i, nullptr, nullptr, &parameterCode, &value, nullptr, &factor, nullptr,
                                  nullptr, nullptr, nullptr);
    result.values[std::atoi(parameterCode)] = value * factor;
  }
  proj_destroy(op);
  return result;
}

double eccentricitySquared(PJ_CONTEXT* ctx, int ellipsoid) {
  PJ* e = proj_create_from_database(ctx, "EPSG", std::to_string(ellipsoid).c_str(), PJ_CATEGORY_ELLIPSOID, 0, nullptr);
  double a = 0, b = 0, invFlattening = 0;
  int computed = 0;
  proj_ellipsoid_get_parameters(ctx, e, &a, &b, &computed, &invFlattening);
  proj_destroy(e);
  return 1 - b * b / (a * a);
}

// Degrees, two-digit minutes, hemisphere; no seconds.
bool isCatalogueAngle(const qorString& text, wchar_t hemisphere) {
  static const std::wregex form(L"[0-9]{1,3}\u00B0[0-9]{2}'[NSEW]");
  const std::wstring& w = text.GetWideText();
  return std::regex_match(w, form) && w.back() == hemisphere;
}

TEST(SpcsDefsTest, EveryZoneAgreesWithEpsg) {
  CRS::SpcsDefs defs;
  PJ_CONTEXT* ctx = proj_context_create();
  struct System {
    const wchar_t* name;
    int code;
    int ellipsoid;
    double unit;  // metres per unit of the false origin
    int zones, transverseMercator, lambert;
  } systems[] = {{L"SPCS27", 27, 7008, cUsSurveyFoot, 129, 57, 72}, {L"SPCS83", 83, 7019, 1.0, 122, 54, 68}};
  for (const System& s : systems) {
    const CRS::SpcsDef* spcs = defs.getSpcsDef(s.name);
    ASSERT_NE(spcs, nullptr);
    EXPECT_EQ(spcs->getSpcsName(), s.name);
    EXPECT_EQ(spcs->getPrimeMeridianEpsgId(), 8901);
    EXPECT_EQ(spcs->getElliEpsgId(), s.ellipsoid);
    const double e2 = eccentricitySquared(ctx, s.ellipsoid);
    const CRS::IntArray ids = spcs->getZoneIdList();
    EXPECT_EQ(ids.GetCount(), s.zones);
    int transverseMercator = 0, lambert = 0;
    for (int id : ids) {
      SCOPED_TRACE(std::to_string(s.code) + "/" + std::to_string(id));
      const CRS::ZoneDef* z = spcs->getZone(id);
      ASSERT_NE(z, nullptr);
      const EpsgConversion epsg = readConversion(ctx, epsgConversionCode(s.code, id));
      EXPECT_FALSE(epsg.deprecated);
      EXPECT_EQ(z->getProjConvEpsgId(), epsg.method);
      EXPECT_TRUE(isCatalogueAngle(z->getLat(), L'N')) << z->getLat().GetNarrow();
      EXPECT_TRUE(isCatalogueAngle(z->getLon(), L'W')) << z->getLon().GetNarrow();
      const double lat = CrsMath::conv_LatDMSH_To_Rad(z->getLat());
      const double lon = CrsMath::conv_LonDMSH_To_Rad(z->getLon());
      auto expectLength = [&](double ours, int parameter) {
        ASSERT_EQ(epsg.values.count(parameter), 1u) << parameter;
        EXPECT_NEAR(ours * s.unit, epsg.values.at(parameter), 0.01 * cUsSurveyFoot) << parameter;
      };
      auto expectAngle = [&](double ours, int parameter) {
        ASSERT_EQ(epsg.values.count(parameter), 1u) << parameter;
        EXPECT_NEAR(ours, epsg.values.at(parameter), 1e-12) << parameter;
      };
      if (z->getProjConvEpsgId() == 9807) {
        ++transverseMercator;
        EXPECT_TRUE(z->getParLatSouth().IsEmpty());
        EXPECT_TRUE(z->getParLatNorth().IsEmpty());
        expectAngle(lat, 8801);
        expectAngle(lon, 8802);
        expectLength(z->getFalseEasting(), 8806);
        expectLength(z->getFalseNorthing(), 8807);
        EXPECT_NEAR(z->getScale(), epsg.values.at(8805), 1e-12);
        const double ratio = z->getScale() == 1.0 ? 1000000.0 : std::round(1 / (1 - z->getScale()));
        EXPECT_EQ(z->getRatio(), ratio);
      } else {
        ++lambert;
        EXPECT_TRUE(z->getProjConvEpsgId() == 9802 || z->getProjConvEpsgId() == 1051);
        EXPECT_TRUE(isCatalogueAngle(z->getParLatSouth(), L'N')) << z->getParLatSouth().GetNarrow();
        EXPECT_TRUE(isCatalogueAngle(z->getParLatNorth(), L'N')) << z->getParLatNorth().GetNarrow();
        const double south = CrsMath::conv_LatDMSH_To_Rad(z->getParLatSouth());
        const double north = CrsMath::conv_LatDMSH_To_Rad(z->getParLatNorth());
        EXPECT_LT(south, north);
        expectAngle(lat, 8821);
        expectAngle(lon, 8822);
        // EPSG lists the parallels in either order.
        ASSERT_EQ(epsg.values.count(8823) + epsg.values.count(8824), 2u);
        EXPECT_NEAR(south, std::fmin(epsg.values.at(8823), epsg.values.at(8824)), 1e-12);
        EXPECT_NEAR(north, std::fmax(epsg.values.at(8823), epsg.values.at(8824)), 1e-12);
        expectLength(z->getFalseEasting(), 8826);
        expectLength(z->getFalseNorthing(), 8827);
        const double k = lambertCentralScale(south, north, e2);
        EXPECT_NEAR(z->getScale(), k, 1e-9);
        EXPECT_EQ(z->getRatio(), std::round(1 / (1 - k)));
      }
    }
    EXPECT_EQ(transverseMercator, s.transverseMercator);
    EXPECT_EQ(lambert, s.lambert);
  }
  proj_context_destroy(ctx);
}

TEST(SpcsDefsTest, LooksUpSystemsAndZones) {
  CRS::SpcsDefs defs;
  struct Case {
    const wchar_t* system;
    const wchar_t* abbrev;
    int id;  // 0: no zone
  } cases[] = {
      {L"SPCS27", L"al e", 101},    {L"SPCS27", L"ALE", 101},    {L"SPCS27", L"AL  E", 101},
      {L"SPCS27", L"MI C", 2102},   {L"SPCS83", L"TX SC", 4204}, {L"SPCS83", L"ak 10", 5010},
      {L"SPCS83", L"KY  1Z", 1600}, {L"spcs 83", L"NC", 3200},   {L"SPCS27", L"", 0},
      {L"SPCS27", L"XX", 0},        {L"SPCS83", L"MI  E", 0},    {L"SPCS 1983", L"AL  E", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((qorString(c.system) + L" " + c.abbrev).GetNarrow());
    const CRS::ZoneDef* zone = defs.getZone(qorString(c.system), qorString(c.abbrev));
    const CRS::SpcsDef* spcs = defs.getSpcsDef(c.system);
    if (c.id == 0) {
      EXPECT_EQ(zone, nullptr);
      if (spcs) {
        EXPECT_EQ(spcs->convAbbrev2Id(c.abbrev), 0);
      }
    } else {
      ASSERT_NE(zone, nullptr);
      EXPECT_EQ(zone->getId(), c.id);
      EXPECT_EQ(spcs->convAbbrev2Id(c.abbrev), c.id);
      EXPECT_EQ(defs.getZone(spcs, c.id), zone);
      EXPECT_EQ(defs.getZone(spcs, qorString(c.abbrev)), zone);
    }
  }
  EXPECT_EQ(defs.getZone(qorString(L"SPCS83"), 407), nullptr);
  ASSERT_NE(defs.getZone(qorString(L"SPCS27"), 407), nullptr);
  EXPECT_EQ(defs.getZone(qorString(L"SPCS1983"), 101), nullptr);
  EXPECT_EQ(defs.getZone(static_cast<const CRS::SpcsDef*>(nullptr), 101), nullptr);
  EXPECT_EQ(defs.getZone(static_cast<const CRS::SpcsDef*>(nullptr), qorString(L"AL  E")), nullptr);

  const qorArray<qorString> names = defs.getListOfSpcsName();
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_EQ(names[0], L"SPCS27");
  EXPECT_EQ(names[1], L"SPCS83");
}

TEST(SpcsDefsTest, ListsRunInZoneNumberOrder) {
  CRS::SpcsDefs defs;
  for (const wchar_t* name : {L"SPCS27", L"SPCS83"}) {
    const CRS::SpcsDef* spcs = defs.getSpcsDef(name);
    const CRS::IntArray ids = spcs->getZoneIdList();
    const qorArray<qorString> abbrevs = spcs->getZoneAbbrevList();
    ASSERT_EQ(abbrevs.GetCount(), ids.GetCount());
    EXPECT_EQ(ids[0], 101);
    EXPECT_EQ(ids[ids.GetCount() - 1], 5105);
    for (int i = 0; i < ids.GetCount(); ++i) {
      if (i) {
        EXPECT_LT(ids[i - 1], ids[i]);
      }
      EXPECT_EQ(abbrevs[i], spcs->getZone(ids[i])->getAbbrev());
    }
  }
  // Two 1927 Michigan zones share "MI  C"; the first in number order answers it.
  const qorArray<qorString> abbrevs = defs.getSpcsDef(L"SPCS27")->getZoneAbbrevList();
  int central = 0;
  for (const qorString& a : abbrevs) central += a == L"MI  C";
  EXPECT_EQ(central, 2);
}

TEST(SpcsDefsTest, ZonesKeepTheirPublishedNames) {
  CRS::SpcsDefs defs;
  struct Case {
    const wchar_t* system;
    int id;
    const wchar_t* desc;
  } cases[] = {
      {L"SPCS27", 1501, L"Kansas (KS): North"}, {L"SPCS83", 1501, L"Kansas (KS) North"},
      {L"SPCS27", 4902, L"Wyoming (WY) II"},    {L"SPCS83", 4902, L"Wyoming (WY) East Central"},
      {L"SPCS27", 600, L"Connecticut (CT) "},   {L"SPCS83", 1600, L"Kentucky (KY) One"},
  };
  for (const Case& c : cases) EXPECT_EQ(defs.getZone(qorString(c.system), c.id)->getDesc(), c.desc) << c.id;
  const CRS::ZoneDef* california = defs.getZone(qorString(L"SPCS27"), 407);
  EXPECT_EQ(california->getLat(), L"34\u00B008'N");
  EXPECT_EQ(california->getParLatSouth(), L"33\u00B052'N");
  EXPECT_EQ(california->getParLatNorth(), L"34\u00B025'N");
  EXPECT_EQ(california->getRatio(), 87223);
}

TEST(SpcsDefsTest, AddZoneReplacesByNumber) {
  CRS::SpcsDef spcs(L"TEST", 8901, 7019);
  EXPECT_EQ(spcs.addZone(nullptr), 0);
  EXPECT_TRUE(spcs.getZoneIdList().IsEmpty());
  auto* first =
      new CRS::ZoneDef(101, L"AL  E", 9807, 25000, 0.99996, L"30\u00B030'N", L"85\u00B050'W", L"", L"", 1, 2, L"first");
  EXPECT_EQ(spcs.addZone(first), 1);
  EXPECT_EQ(spcs.addZone(first), 1);  // the same object again is kept, not freed
  auto* second = new CRS::ZoneDef(*first);
  second->setDesc(L"second");
  EXPECT_EQ(spcs.addZone(second), 1);
  EXPECT_EQ(spcs.getZoneIdList().GetCount(), 1);
  EXPECT_EQ(spcs.getZone(101), second);
  EXPECT_EQ(spcs.getZone(qorString(L"ale")), second);
  // The key stays the number the zone was stored under.
  second->setId(102);
  EXPECT_EQ(spcs.getZone(101), second);
  EXPECT_EQ(spcs.getZone(102), nullptr);
}

}  // namespace
