// The low-distortion projection engine: registry, selections, project systems,
// conversions against PROJ and the design figures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ProjReference.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/ldp/CrsLdp.h"
#include "crs/math/MapMath.h"

namespace {

using CRS::CrsLdp;

double rad(double deg) { return MapMath::degToRad(deg); }

// A transverse Mercator site projection on GRS80 near Würzburg; the latitude comes as
// text, the longitude in radians.
CRS::CrsLdpDef* siteTm(int id) {
  // Hands back a raw pointer because an engine that accepts a definition keeps that very object:
  // tests pass the result straight to ldpDefAdd, and hold it in a unique_ptr only where the engine
  // refuses it or merely checks it.
  auto* d = new CRS::CrsLdpDef;
  d->setId(id);
  d->setAbbrev(L"Brennik-LDP");
  d->setElliEpsgId(7019);
  d->setProjConvEpsgId(9807);
  d->setPrimeMeridianId(8901);
  d->setLat(L"49\u00B045'0\"N");
  d->setLonRad(rad(9.9));
  d->setScale(1.000047);
  d->setFalseEasting(100000);
  d->setFalseNorthing(50000);
  return d;
}

// The same site in PROJ's terms; a change to siteTm has to be made here too, or the comparisons
// drift apart. 49°45' is 49 + 45/60 = 49.75, and 9.9 is the degree value that rad() receives.
const char* const cSiteTmProj = "+proj=tmerc +ellps=GRS80 +lat_0=49.75 +lon_0=9.9 +k_0=1.000047 +x_0=100000 +y_0=50000";

// A Lambert conformal conic with both parallels given only as text.
CRS::CrsLdpDef* siteLcc(int id) {
  auto* d = new CRS::CrsLdpDef;
  d->setId(id);
  d->setElliEpsgId(7019);
  d->setProjConvEpsgId(9802);
  d->setPrimeMeridianId(8901);
  d->setLat(L"46\u00B0N");
  d->setLon(L"9\u00B0E");
  // The parallels set no radian value, so 47° and 45.5° (45 + 30/60) can reach the cone only
  // through parsing of these texts. cSiteLccProj repeats them as lat_1 and lat_2.
  d->setParLatNorth(L"47\u00B00'0\"N");
  d->setParLatSouth(L"45\u00B030'0\"N");
  d->setScale(1);
  d->setFalseEasting(200000);
  d->setFalseNorthing(100000);
  return d;
}

const char* const cSiteLccProj =
    "+proj=lcc +ellps=GRS80 +lat_0=46 +lon_0=9 +lat_1=47 +lat_2=45.5 +x_0=200000 +y_0=100000";

std::string utm(int zone) { return "+proj=utm +ellps=GRS80 +zone=" + std::to_string(zone); }

// UTM 32 coordinates to the site system, against PROJ's pipeline on the same points:
// within 1 mm forward, and back within 1 mm.
TEST(CrsLdpTest, ProjectSystemToSiteAgreesWithProj) {
  struct Case {
    CRS::CrsLdpDef* (*make)(int);
    const char* proj;
  } cases[] = {{siteTm, cSiteTmProj}, {siteLcc, cSiteLccProj}};
  for (const Case& c : cases) {
    CrsLdp engine;
    ASSERT_TRUE(engine.ldpDefAdd(c.make(1)));
    // The internal selection has to come before addCrs, which fails with error 7 while none is
    // chosen.
    ASSERT_TRUE(engine.setLdpDefIntern(1));
    ASSERT_TRUE(engine.addCrs(25832));
    // PROJ first undoes UTM 32 to longitude and latitude, then applies the site projection; both
    // use GRS80, so no datum shift enters the expected values.
    const crstest::ProjReference reference("+proj=pipeline +step +inv " + utm(32) + " +step " + c.proj);
    ASSERT_TRUE(reference.valid());
    for (double e = 450000; e <= 650000; e += 50000) {
      for (double n = 5000000; n <= 5600000; n += 100000) {
        const CRS::DoubleArray site = engine.doTrans(e, n);
        ASSERT_EQ(site.GetCount(), 2) << c.proj;
        const PJ_COORD expected = reference.trans(proj_coord(e, n, 0, 0));
        EXPECT_NEAR(site[0], expected.xy.x, 1e-3) << c.proj << " " << e << " " << n;
        EXPECT_NEAR(site[1], expected.xy.y, 1e-3) << c.proj << " " << e << " " << n;
        const CRS::DoubleArray back = engine.doTransInv(site[0], site[1]);
        ASSERT_EQ(back.GetCount(), 2);
        EXPECT_NEAR(back[0], e, 1e-3);
        EXPECT_NEAR(back[1], n, 1e-3);
      }
    }
  }
}

TEST(CrsLdpTest, InternalToExternalAgreesWithProj) {
  CrsLdp engine;
  engine.ldpDefAdd(siteTm(1));
  engine.ldpDefAdd(siteLcc(2));
  EXPECT_TRUE(engine.doTransToExtern(0, 0).IsEmpty());
  ASSERT_TRUE(engine.setLdpDefIntern(1));
  // Internal first, external second: setLdpDefExtern refuses with ERR_NO_INTERN otherwise. An
  // external definition on another ellipsoid is refused as well (see SelectionErrors).
  ASSERT_TRUE(engine.setLdpDefExtern(2));
  const crstest::ProjReference reference(std::string("+proj=pipeline +step +inv ") + cSiteTmProj + " +step " +
                                         cSiteLccProj);
  for (double x : {60000.0, 100000.0, 140000.0}) {
    const CRS::DoubleArray ext = engine.doTransToExtern(x, 50000 + x / 3);
    ASSERT_EQ(ext.GetCount(), 2);
    const PJ_COORD expected = reference.trans(proj_coord(x, 50000 + x / 3, 0, 0));
    EXPECT_NEAR(ext[0], expected.xy.x, 1e-3);
    EXPECT_NEAR(ext[1], expected.xy.y, 1e-3);
    const CRS::DoubleArray in = engine.doTransToIntern(ext[0], ext[1]);
    ASSERT_EQ(in.GetCount(), 2);
    EXPECT_NEAR(in[0], x, 1e-3);
    EXPECT_NEAR(in[1], 50000 + x / 3, 1e-3);
  }
}

// An angle given only as text takes part in the projection: the parallel of 45°30'
// reaches the cone (the comparison with PROJ above fails otherwise) and the computed value.
TEST(CrsLdpTest, TextAnglesAreComputed) {
  CrsLdp engine;
  engine.ldpDefAdd(siteLcc(4));
  ASSERT_TRUE(engine.setLdpDefIntern(4));
  const CRS::CrsLdpDef* d = engine.ldpDefGet(4);
  // Parsing leaves the stored radian value alone: getParLatSouthRad still reports the unset 0, and
  // the 45.5° from the text appears only in the Calc value. Code that needs the effective angle
  // must read the Calc getter.
  EXPECT_EQ(d->getParLatSouthRad(), 0.0);
  EXPECT_NEAR(d->getParLatSouthRadCalc(), rad(45.5), 1e-15);
  EXPECT_NEAR(d->getLonRadCalc(), rad(9), 1e-15);

  auto* skewed = siteTm(5);
  skewed->setSkew(L"12\u00B030'0\"");
  // The azimuth comes in radians without a text, the skew as text without radians; the Calc
  // getters must deliver 0.25 unchanged and 12°30' as 12.5°.
  skewed->setAzimuthRad(0.25);
  engine.ldpDefAdd(skewed);
  ASSERT_TRUE(engine.setLdpDefIntern(5));
  EXPECT_NEAR(engine.ldpDefGet(5)->getSkewRadCalc(), rad(12.5), 1e-15);
  EXPECT_EQ(engine.ldpDefGet(5)->getAzimuthRadCalc(), 0.25);
  EXPECT_NEAR(engine.ldpDefGet(5)->getLonRadCalc(), rad(9.9), 1e-15);
}

TEST(CrsLdpTest, Registry) {
  CrsLdp engine;
  auto* first = siteTm(3);
  EXPECT_TRUE(engine.ldpDefAdd(first));
  // The engine will refuse this duplicate, so ownership stays with the test and the unique_ptr
  // frees it. An accepted definition such as first must not be freed here.
  std::unique_ptr<CRS::CrsLdpDef> second(siteTm(3));
  EXPECT_FALSE(engine.ldpDefAdd(second.get()));
  EXPECT_EQ(engine.getLastErrNo(), CrsLdp::ERR_ID_REGISTERED);
  EXPECT_EQ(engine.ldpDefGet(3), first);
  EXPECT_FALSE(engine.ldpDefAdd(nullptr));
  EXPECT_EQ(engine.getLastErrNo(), 15);
  std::unique_ptr<CRS::CrsLdpDef> zero(siteTm(0));
  EXPECT_FALSE(engine.ldpDefAdd(zero.get()));
  EXPECT_EQ(engine.getLastErrNo(), 15);
  EXPECT_TRUE(engine.ldpDefAdd(siteTm(1)));
  // A successful call sets the last error back to 0, clearing the 15 left by the refused id 0.
  EXPECT_EQ(engine.getLastErrNo(), 0);
  const CRS::IntArray ids = engine.ldpDefGetIdList();
  ASSERT_EQ(ids.GetCount(), 2);
  // Ids were added as 3, then 1, and come out ascending; the full list uses the same order, so
  // first sits at index 1.
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 3);
  EXPECT_EQ(engine.ldpDefGetListAll()[1], first);
  EXPECT_TRUE(engine.setLdpDefIntern(3));
  EXPECT_TRUE(engine.addCrs(25832));
  EXPECT_TRUE(engine.ldpDefDelete(3));
  EXPECT_FALSE(engine.ldpDefDelete(3));
  EXPECT_FALSE(engine.ldpDefExist(3));
  // The selection keeps its conversion; systems are matched against the definition,
  // which is gone.
  EXPECT_EQ(engine.doTrans(500000, 5500000).GetCount(), 2);
  // Adding a system needs the definition's datum to compare with. Since id 3 is deleted, even
  // 25833 is reported as being of another datum.
  EXPECT_FALSE(engine.addCrs(25833));
  EXPECT_EQ(engine.getLastErrNo(), CrsLdp::ERR_CRS_OTHER_DATUM);
  engine.ldpDefClear();
  EXPECT_TRUE(engine.ldpDefGetIdList().IsEmpty());
}

TEST(CrsLdpTest, DefinitionCheck) {
  struct Case {
    const char* what;
    void (*change)(CRS::CrsLdpDef&);
    bool ok;
  } cases[] = {
      {"site definition", [](CRS::CrsLdpDef&) {}, true},
      {"texts empty, radians set",
       [](CRS::CrsLdpDef& d) {
         // With the text emptied the radian value is what counts: 0.8 rad is about 45.8°, a usable
         // latitude.
         d.setLat(qorString());
         d.setLatRad(0.8);
       },
       true},
      {"id 0", [](CRS::CrsLdpDef& d) { d.setId(0); }, false},
      {"unknown ellipsoid", [](CRS::CrsLdpDef& d) { d.setElliEpsgId(9999); }, false},
      {"method 0", [](CRS::CrsLdpDef& d) { d.setProjConvEpsgId(0); }, false},
      {"unknown method", [](CRS::CrsLdpDef& d) { d.setProjConvEpsgId(1234); }, false},
      {"unknown prime meridian", [](CRS::CrsLdpDef& d) { d.setPrimeMeridianId(8999); }, false},
      {"latitude with an east letter", [](CRS::CrsLdpDef& d) { d.setLat(L"49\u00B045'0\"E"); }, false},
      {"longitude beyond 179", [](CRS::CrsLdpDef& d) { d.setLon(L"180\u00B00'0\"E"); }, false},
      {"parallel not a text", [](CRS::CrsLdpDef& d) { d.setParLatNorth(L"north"); }, false},
      {"skew with a letter", [](CRS::CrsLdpDef& d) { d.setSkew(L"1\u00B00'0\"N"); }, false},
      {"azimuth without letter", [](CRS::CrsLdpDef& d) { d.setAzimuth(L"1\u00B00'0\""); }, true},
  };
  CrsLdp engine;
  EXPECT_FALSE(engine.ldpDefCheck(nullptr));
  for (const Case& c : cases) {
    std::unique_ptr<CRS::CrsLdpDef> d(siteTm(1));
    c.change(*d);
    EXPECT_EQ(engine.ldpDefCheck(d.get()), c.ok) << c.what;
  }
  EXPECT_FALSE(engine.ldpDefCheckId(1));
}

TEST(CrsLdpTest, SelectionErrors) {
  CrsLdp engine;
  auto* bad = siteTm(2);
  // An unreadable latitude makes id 2 unselectable: both selections report 9, the same code as for
  // id 9, which was never added.
  bad->setLat(L"bad");
  engine.ldpDefAdd(bad);
  engine.ldpDefAdd(siteTm(1));
  auto* bessel = siteTm(3);
  bessel->setElliEpsgId(7004);
  engine.ldpDefAdd(bessel);
  // The rows share one engine and depend on their order: the first must run while no internal
  // definition is chosen, and the external rows at the end rely on id 1 having been selected in
  // between.
  struct Case {
    bool intern;
    int id;
    bool ok;
    int err;
  } cases[] = {
      {false, 1, false, CrsLdp::ERR_NO_INTERN},
      {true, 0, false, 15},
      {true, 9, false, 9},
      {true, 2, false, 9},
      {true, 1, true, 0},
      {false, 0, false, 15},
      {false, 2, false, 9},
      {false, 3, false, 16},
      {false, 1, true, 0},
  };
  for (const Case& c : cases) {
    const bool ok = c.intern ? engine.setLdpDefIntern(c.id) : engine.setLdpDefExtern(c.id);
    EXPECT_EQ(ok, c.ok) << c.intern << " " << c.id;
    EXPECT_EQ(engine.getLastErrNo(), c.err) << c.intern << " " << c.id;
  }
}

TEST(CrsLdpTest, ProjectSystems) {
  CrsLdp engine;
  // No internal definition, hence 7. The two conversions report different codes for their
  // directions, 11 from doTransInv and 13 from doTrans, and both return an empty array.
  EXPECT_FALSE(engine.addCrs(25832));
  EXPECT_EQ(engine.getLastErrNo(), 7);
  EXPECT_TRUE(engine.doTransInv(0, 0).IsEmpty());
  EXPECT_EQ(engine.getLastErrNo(), 11);
  EXPECT_TRUE(engine.doTrans(0, 0).IsEmpty());
  EXPECT_EQ(engine.getLastErrNo(), 13);
  engine.ldpDefAdd(siteTm(1));
  ASSERT_TRUE(engine.setLdpDefIntern(1));
  // Order matters here: 25832 is accepted once and refused with 4 on the second try. 31467 is
  // refused with 6 by addCrs and setCrsFixId alike.
  struct Case {
    bool fix;
    int code;
    bool ok;
    int err;
  } cases[] = {
      {false, 0, false, 10},    {false, 1, false, 8},    {false, 31467, false, 6}, {false, 25832, true, 0},
      {false, 25832, false, 4}, {false, 25833, true, 0}, {true, 31467, false, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.fix ? engine.setCrsFixId(c.code) : engine.addCrs(c.code), c.ok) << c.code;
    EXPECT_EQ(engine.getLastErrNo(), c.err) << c.code;
  }
  // The list holds 25832 and 25833 only; the refused setCrsFixId(31467) must not have replaced it.
  ASSERT_EQ(engine.getCrsList().GetCount(), 2);
  // A position outside both systems' bounds (south of the equator).
  EXPECT_TRUE(engine.doTrans(500000, -100000).IsEmpty());
  EXPECT_EQ(engine.getLastErrNo(), 13);
  // Inside zone 32: found by search.
  EXPECT_EQ(engine.doTrans(500000, 5500000).GetCount(), 2);
  // A site position far east of both zones.
  const CRS::DoubleArray farEast = engine.doTrans(2200000, 5500000);
  EXPECT_TRUE(engine.doTransInv(3000000, 50000).IsEmpty());
  EXPECT_EQ(engine.getLastErrNo(), 12);
  (void)farEast;

  // A fixed system is used without a bounds test, and becomes the whole list.
  EXPECT_TRUE(engine.setCrsFixId(25833));
  EXPECT_EQ(engine.getCrsFixId(), 25833);
  ASSERT_EQ(engine.getCrsList().GetCount(), 1);
  EXPECT_EQ(engine.doTransInv(3000000, 50000).GetCount(), 2);
  engine.clearCrsFixId();
  // Releasing the fixed system does not restore the earlier pair; 25833 stays as the single entry.
  EXPECT_EQ(engine.getCrsList().GetCount(), 1);
  // One system in the list is used without a bounds test.
  EXPECT_EQ(engine.doTrans(100000, 1000000).GetCount(), 2);
  engine.clearCrsList();
  EXPECT_TRUE(engine.getCrsList().IsEmpty());
}

TEST(CrsLdpTest, DesignFigures) {
  CrsLdp engine;
  const CRS::Ellipsoid* grs80 = engine.getCrsDefs()->getEllipsoids()->get(7019);
  const double f = grs80->getFlattening();
  const double e2 = 2 * f - f * f;
  const double s = std::sin(rad(50));
  // Mean radius as the geometric mean of the meridian and prime vertical radii, which reduces to b
  // / (1 - e2 sin²φ). At 50° on GRS80 that is about 6381.8 km.
  const double r50 = grs80->getPoleRadius() / (1 - e2 * s * s);
  const qorString lat50(L"50\u00B00'0\"N");

  EXPECT_NEAR(engine.calc_MeanRadiusOfCurviature(7019, lat50), r50, 1e-6);
  const double scale = engine.calc_Scale(7019, 9807, lat50, 300);
  // Raising the grid to 300 m gives 1 + 300 / 6381800, about 1.000047. The tolerance of 1e-15 is a
  // few units in the last place of a double near 1.
  EXPECT_NEAR(scale, 1 + 300 / r50, 1e-15);
  EXPECT_EQ(engine.getLastErrNo(), 0);
  EXPECT_NEAR(engine.calc_Height(7019, 9807, lat50, scale), 300, 1e-6);

  struct Failure {
    const char* what;
    double value;
    int err;
  } failures[] = {
      {"not transverse Mercator", engine.calc_Scale(7019, 9802, lat50, 300), 3},
      {"unknown ellipsoid", engine.calc_Height(1, 9807, lat50, 1.0001), 2},
      {"latitude text", engine.calc_MeanRadiusOfCurviature(7019, L"50\u00B00'0\"E"), 14},
      {"convergence of a cone", engine.calc_ConvAngleRad(9802, L"", L"10\u00B0E", lat50, L"9\u00B0E"), 3},
  };
  for (const Failure& c : failures) {
    // Failing calls answer 0. A height or a convergence may properly be 0 as well, so callers have
    // to look at the last error to tell the two apart.
    EXPECT_EQ(c.value, 0.0) << c.what;
  }
  // At the equator the mean radius is the polar radius b.
  EXPECT_NEAR(engine.calc_Scale(7019, 9807, L"0\u00B00'0\"N", 300), 1 + 300 / grs80->getPoleRadius(), 1e-15);
  EXPECT_EQ(engine.getLastErrNo(), 0);
  EXPECT_NEAR(engine.calc_Height(7019, 9807, L"0\u00B00'0\"S", 1 + 300 / grs80->getPoleRadius()), 300, 1e-6);
  // The table above makes its calls while it is being built, so the last error would only show the
  // final one. Here each code is read straight after its own call.
  engine.calc_Scale(7019, 9802, lat50, 300);
  EXPECT_EQ(engine.getLastErrNo(), 3);
  engine.calc_Height(1, 9807, lat50, 1.0001);
  EXPECT_EQ(engine.getLastErrNo(), 2);
  engine.calc_MeanRadiusOfCurviature(7019, L"50\u00B00'0\"E");
  EXPECT_EQ(engine.getLastErrNo(), 14);

  // Convergence east of the central meridian in the north is negative; the point scale
  // agrees with PROJ's transverse Mercator factor.
  EXPECT_LT(engine.calc_ConvAngleRad(9807, L"", L"10\u00B00'0\"E", lat50, L"9\u00B00'0\"E"), 0.0);
  PJ_CONTEXT* context = proj_context_create();
  PJ* tm = proj_create(context, "+proj=tmerc +ellps=GRS80 +lon_0=9 +k_0=0.9996");
  const struct {
    const wchar_t* lon;
    const wchar_t* lat;
    double lonDeg, latDeg;
  } points[] = {{L"11\u00B00'0\"E", L"50\u00B00'0\"N", 11, 50},
                {L"6\u00B00'0\"E", L"47\u00B030'0\"N", 6, 47.5},
                {L"9\u00B030'0\"E", L"10\u00B00'0\"S", 9.5, -10}};
  for (const auto& p : points) {
    const PJ_FACTORS factors = proj_factors(tm, proj_coord(rad(p.lonDeg), rad(p.latDeg), 0, 0));
    // For a conformal projection the scale is the same in all directions, so PROJ's meridional
    // scale serves as the point scale. proj_factors wants radians, calc_k the texts with longitude
    // before latitude.
    EXPECT_NEAR(engine.calc_k(0.9996, 7019, 9807, p.lon, p.lat, L"9\u00B00'0\"E"), factors.meridional_scale, 1e-9)
        << p.lonDeg << " " << p.latDeg;
  }
  proj_destroy(tm);
  proj_context_destroy(context);
  const double k = engine.calc_k(0.9996, 7019, 9807, L"11\u00B00'0\"E", lat50, L"9\u00B00'0\"E");
  // Linear distortion from the point scale and the height.
  const double ppm =
      engine.calc_linDistortionPPM(0.9996, 7019, 9807, lat50, L"11\u00B00'0\"E", lat50, L"9\u00B00'0\"E", 300);
  // The height contributes R / (R + h), about 0.999953, and the projection k, about 0.999852;
  // their product is about 0.999805, hence roughly -195 ppm.
  EXPECT_NEAR(ppm, (r50 / (r50 + 300) * k - 1) * 1e6, 1e-9);
}

TEST(CrsLdpTest, CenterOfTwoPoints) {
  CrsLdp engine;
  // Both points have easting 500000, the false easting of UTM, and so lie on the central meridian
  // of zone 32; the centre's longitude, at index 1, must be 9°.
  const CRS::DoubleArray centre = engine.calcCenterMeridianRad(25832, 500000, 5500000, 25832, 500000, 5600000);
  ASSERT_EQ(centre.GetCount(), 2);
  EXPECT_NEAR(centre[1], rad(9), 1e-12);
  EXPECT_TRUE(engine.calcCenterMeridianRad(1, 0, 0, 25832, 500000, 5500000).IsEmpty());
  EXPECT_FALSE(engine.getVersion().IsEmpty());
}

}  // namespace

// With several systems listed, a point is taken in the first whose area holds it:
// the same as with that system alone.
TEST(CrsLdpTest, PointsAreLocatedAmongTheListedSystems) {
  CrsLdp both, zone33;
  // Both engines list 25833 first. Only the one called both gets 25832 afterwards, so the order of
  // search is what the comparison tests.
  for (CrsLdp* engine : {&both, &zone33}) {
    ASSERT_TRUE(engine->ldpDefAdd(siteTm(1)));
    ASSERT_TRUE(engine->setLdpDefIntern(1));
    ASSERT_TRUE(engine->addCrs(25833));
  }
  ASSERT_TRUE(both.addCrs(25832));
  const CRS::DoubleArray located = both.doTrans(500000, 5500000);
  const CRS::DoubleArray alone = zone33.doTrans(500000, 5500000);
  ASSERT_EQ(located.GetCount(), 2);
  ASSERT_EQ(alone.GetCount(), 2);
  EXPECT_EQ(located[0], alone[0]);
  EXPECT_EQ(located[1], alone[1]);
  EXPECT_EQ(both.doTrans(5000000, 5500000).GetCount(), 0);
  EXPECT_EQ(both.getLastErrNo(), CrsLdp::ERR_NO_CRS_FOR_COORD);
}
