// The CRS catalogue: its 42 systems, the queries, the AdV codes, and every entry
// against the EPSG dataset that PROJ carries.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/math/MapMath.h"

namespace {

std::vector<int> codes(const CRS::IntArray& a) {
  std::vector<int> v;
  for (int i = 0; i < a.GetCount(); ++i) v.push_back(a[i]);
  return v;
}

// The elements are pointers into the catalogue, so the lists are compared by EPSG code and keep
// the order in which the query returned them.
std::vector<int> codes(const CRS::ConstCrsDefArray& a) {
  std::vector<int> v;
  for (int i = 0; i < a.GetCount(); ++i) v.push_back(a[i]->getEpsgId());
  return v;
}

TEST(CrsDefsTest, HoldsTheFortyTwoSystems) {
  CRS::CrsDefs defs;
  ASSERT_EQ(defs.getMap().size(), 42u);
  // The map is sorted by code, so its first and last entries are the lowest and highest codes.
  EXPECT_EQ(defs.getMap().begin()->first, 2056);
  EXPECT_EQ(defs.getMap().rbegin()->first, 9000000);
  const CRS::CrsDef* d = defs.get(4647);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getDesc(), qorString(L"ETRS89 / UTM zone 32N (zE-N / 8-stellig)"));
  EXPECT_EQ(d->getMapProjID(), 4648);
  EXPECT_EQ(defs.get(31470), nullptr);
  for (const auto& entry : defs.getMap()) EXPECT_TRUE(defs.isOK(entry.first)) << entry.first;
  EXPECT_FALSE(defs.isOK(1));
}

TEST(CrsDefsTest, Queries) {
  CRS::CrsDefs defs;
  // The arguments are conversion method, ellipsoid and map projection. A projection of 0 leaves
  // that criterion open, while 16264 in the next call narrows the result to systems using that
  // projection.
  EXPECT_EQ(codes(defs.getEquivalentToCrs(9807, 7019, 0)),
            (std::vector<int>{4647, 5649, 5650, 25831, 25832, 25833, 9000000}));
  EXPECT_EQ(codes(defs.getEquivalentToCrs(9807, 7004, 16264)), (std::vector<int>{3397, 3398, 5684, 31468}));
  EXPECT_EQ(codes(defs.getEquivalentToCrs(9659, 7004, 0)), (std::vector<int>{4312, 4314, 5681}));
  // A method of 0 is no wildcard, unlike a projection of 0: it matches nothing.
  EXPECT_EQ(codes(defs.getEquivalentToCrs(0, 7004, 0)), (std::vector<int>{}));
  EXPECT_EQ(codes(defs.getPossibleCrsByElli(7024)), (std::vector<int>{2398, 2399}));
  EXPECT_EQ(codes(defs.getPossibleCrs(9659, 7019)), (std::vector<int>{4258, 4937}));
  auto rad = [](double deg) { return MapMath::degToRad(deg); };
  // The ranges are in radians with latitude before longitude, the reverse of the rectangle queries
  // in MapProjections.
  EXPECT_EQ(codes(defs.getPossibleCrs(9807, 7019, rad(50), rad(50.05), rad(8), rad(8.05))),
            (std::vector<int>{4647, 25832, 9000000}));
  // A rectangle without height finds nothing, even though its longitudes span a whole degree.
  EXPECT_EQ(codes(defs.getPossibleCrs(9807, 7019, rad(50), rad(50), rad(8), rad(9))), (std::vector<int>{}));
  // In order of discovery: the western zone first.
  EXPECT_EQ(codes(defs.getPossibleCrs(9807, 7004, rad(50), rad(50.05), rad(7.45), rad(7.6))),
            (std::vector<int>{5682, 31466, 3396, 5683, 31467}));
  // The code 16264 is entered twice on purpose: each system may still appear only once. The result
  // is sorted by system code and not grouped by projection, so 3068, which belongs to 19996,
  // stands between 2398 and 3397.
  CRS::IntArray mapIds;
  mapIds.Add(16264);
  mapIds.Add(19996);
  mapIds.Add(16264);
  EXPECT_EQ(codes(defs.getCrsEpsgIDsByMapEpsgIDs(mapIds)), (std::vector<int>{2398, 3068, 3397, 3398, 5684, 31468}));
}

// The mapping cannot be reversed: 25832 and 4647 share one AdV code. A system without an AdV code
// may give its EPSG number as text, as 4312 does, or an empty string, as 31466 does.
TEST(CrsDefsTest, AdvCodes) {
  CRS::CrsDefs defs;
  struct Case {
    int code;
    const wchar_t* adv;
  } cases[] = {{25832, L"ETRS89_UTM32"}, {4647, L"ETRS89_UTM32"},  {4312, L"EPSG: 4312"}, {31466, L""},
               {9000000, L""},           {4937, L"ETRS89_Lat-Lon"}};
  for (const Case& c : cases) EXPECT_EQ(defs.get(c.code)->toAdvString(), qorString(c.adv)) << c.code;
  // A definition built from the code alone, outside the catalogue, is enough for the lookup.
  EXPECT_EQ(CRS::CrsDef(28404).toAdvString(), qorString(L"DE_42-83_6GK3"));
}

TEST(CrsDefsTest, PutRemoveAndVersion) {
  CRS::CrsDefs defs;
  EXPECT_FALSE(defs.put(nullptr));
  auto refused = std::make_unique<CRS::CrsDef>();
  EXPECT_FALSE(defs.put(refused.get()));  // refused; the caller keeps it
  EXPECT_EQ(defs.getMap().size(), 42u);
  // Once put() accepts the entry, the catalogue is responsible for it, and remove() below takes it
  // out again. The pointer must not be used after that.
  auto* mine = new CRS::CrsDef(25832, 16032, 9807, 7019, 8901, 4400, L"mine");
  EXPECT_TRUE(defs.put(mine));
  EXPECT_EQ(defs.get(25832), mine);
  EXPECT_FALSE(defs.remove(1));
  EXPECT_TRUE(defs.remove(25832));
  EXPECT_FALSE(defs.exist(25832));
  const std::wstring version = static_cast<const wchar_t*>(defs.getVersion());
  // rfind with start position 0 can match only at the beginning, so this tests the prefix and
  // leaves the rest of the version text open.
  EXPECT_EQ(version.rfind(L"4.0.0 / 12", 0), 0u) << std::string(version.begin(), version.end());
  CRS::CrsDef plain;
  EXPECT_EQ(plain.getDesc(), qorString(L"<* keine Definition *>"));
  CRS::CrsDef copy = *defs.get(3068);
  EXPECT_EQ(copy.getCoordSysID(), 4531);
}

// Every built-in system but the catalogue's own 9000000 agrees with EPSG: method,
// ellipsoid, prime meridian and the conversion's parameters.
TEST(CrsDefsTest, EntriesAgreeWithEpsg) {
  CRS::CrsDefs defs;
  PJ_CONTEXT* ctx = proj_context_create();
  // A missing PROJ object becomes -1, which matches no catalogue code, so it is reported as a
  // mismatch.
  auto code = [](PJ* object) { return object ? std::atoi(proj_get_id_code(object, 0)) : -1; };
  for (const auto& [epsg, d] : defs.getMap()) {
    if (epsg == 9000000) continue;
    SCOPED_TRACE(epsg);
    PJ* crs = proj_create(ctx, ("EPSG:" + std::to_string(epsg)).c_str());
    ASSERT_NE(crs, nullptr);
    PJ* ellipsoid = proj_get_ellipsoid(ctx, crs);
    PJ* meridian = proj_get_prime_meridian(ctx, crs);
    EXPECT_EQ(code(ellipsoid), d->getEllipsoidID());
    EXPECT_EQ(code(meridian), d->getPrimeMeridianID());
    // Systems with conversion 9659 are geographic and have no projection to compare, so the other
    // branch checks only their type.
    if (d->getProjConvID() != 9659) {
      EXPECT_EQ(proj_get_type(crs), PJ_TYPE_PROJECTED_CRS);
      PJ* conversion = proj_crs_get_coordoperation(ctx, crs);
      const char* methodCode = nullptr;
      proj_coordoperation_get_method_info(ctx, conversion, nullptr, nullptr, &methodCode);
      const int method = std::atoi(methodCode);
      // EPSG now files the Swiss systems under Hotine variant B (9815), of which the
      // Swiss oblique Mercator is the case with azimuth and grid angle 90 degrees.
      EXPECT_TRUE(method == d->getProjConvID() || (method == 9815 && d->getProjConvID() == 9814)) << method;
      EXPECT_EQ(code(conversion), d->getMapProjID());
      const CRS::MapProjection* p = defs.getMapProjections()->get(d->getMapProjID());
      // Keyed by EPSG parameter code, with one table serving all projection methods. Latitude of
      // origin, for instance, stands under both 8801 and 8811, because the oblique methods number
      // their parameters differently.
      const std::map<int, double> expected = {
          {8801, p->getLatOrigin()},    {8802, p->getLonOrigin()},     {8805, p->getScale()},
          {8806, p->getFalseEasting()}, {8807, p->getFalseNorthing()}, {8811, p->getLatOrigin()},
          {8812, p->getLonOrigin()},    {8813, p->getAzimuth()},       {8814, p->getRectSkew()},
          {8815, p->getScale()},        {8816, p->getFalseEasting()},  {8817, p->getFalseNorthing()}};
      const int count = proj_coordoperation_get_param_count(ctx, conversion);
      // The loop follows the parameters PROJ reports, so table entries the method does not use are
      // left alone, while a reported code missing from the table ends the test.
      for (int i = 0; i < count; ++i) {
        const char* parameterCode = nullptr;
        double value = 0, factor = 1;
        proj_coordoperation_get_param(ctx, conversion, i, nullptr, nullptr, &parameterCode, &value, nullptr, &factor,
                                      nullptr, nullptr, nullptr, nullptr);
        auto it = expected.find(std::atoi(parameterCode));
        ASSERT_NE(it, expected.end()) << parameterCode;
        // The factor converts PROJ's value to radians or metres: 9 degrees times 0.0174533 gives
        // 0.15708. The tolerance is absolute up to magnitude 1 and relative above it, so a false
        // easting of 500000 may differ by 5e-5.
        EXPECT_NEAR(value * factor, it->second, 1e-10 * std::fmax(1.0, std::fabs(it->second))) << parameterCode;
      }
      proj_destroy(conversion);
    } else {
      EXPECT_TRUE(proj_get_type(crs) == PJ_TYPE_GEOGRAPHIC_2D_CRS || proj_get_type(crs) == PJ_TYPE_GEOGRAPHIC_3D_CRS);
    }
    // PROJ hands these objects to the caller, who must destroy them, and the context goes last
    // because they were created in it.
    proj_destroy(ellipsoid);
    proj_destroy(meridian);
    proj_destroy(crs);
  }
  proj_context_destroy(ctx);
}

}  // namespace
