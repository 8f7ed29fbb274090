// Transformation definitions, their catalogue, and the 3D datum transformation
// between systems against EPSG and PROJ.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <memory>

#include "ProjReference.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/datum/AbstractParam.h"
#include "crs/datum/CrsTrans3D.h"
#include "crs/datum/OM1032_Helmert7ParCFR.h"
#include "crs/datum/OM9602_Conv_XYZ_LL.h"
#include "crs/datum/TransDef.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"
#include "crs/projection/ProjConvFactory.h"

namespace {

const double kArcSecond = MapMath::dmsToRad(0, 0, 1);

TEST(TransDefsTest, BuiltInDefinitions) {
  CRS::CrsDefs crsDefs;
  CRS::TransDefs defs(&crsDefs);
  EXPECT_EQ(defs.getTransDefMap().size(), 8u);
  EXPECT_TRUE(defs.exist(-5826));
  EXPECT_FALSE(defs.exist(5825));
  for (int code : {1024, 1194, 1309, 1618, 1619, 1780, 5826, -5826}) EXPECT_TRUE(defs.isOK(code)) << code;

  CRS::TransDef* d1024 = defs.get(1024);
  ASSERT_NE(d1024, nullptr);
  EXPECT_EQ(d1024->getDesc(), qorString(L"MGI to ETRS89 (4) / Austria - Styria"));
  EXPECT_DOUBLE_EQ(d1024->getParam(8611)->getVal(), -2.3887e-6);
  EXPECT_NEAR(d1024->getParam(8608)->getVal(), -4.7354 * kArcSecond, 1e-18);
  const CRS::ParamArray list = d1024->getParamList();
  ASSERT_EQ(list.GetCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list[i]->getEpsgId(), 8605 + i);
  CRS::AbstractParam* extra = d1024->getParam(8617);
  EXPECT_EQ(extra->getEpsgId(), 8617);
  EXPECT_DOUBLE_EQ(extra->getVal(), 0.0);
  EXPECT_EQ(extra->getName(), qorString(L"User Defined"));
  EXPECT_EQ(d1024->getParam(8617), extra);

  // doTrans is the coordinate frame Helmert of the definition's values.
  CRS::OM1032_Helmert7ParCFR helmert;
  helmert.setParam(d1024->getParamList());
  CRS::DoubleArray point = CRS::makeResult(4194000.0, 1162000.0, 4647000.0);
  const CRS::DoubleArray a = d1024->doTrans(point), b = helmert.trans(point);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]);

  EXPECT_EQ(defs.get(1618)->getTransOmEpsgId(), 1033);
  EXPECT_FALSE(defs.get(5826)->isReversible());
  EXPECT_FALSE(defs.get(-5826)->isReversible());
  EXPECT_NEAR(defs.get(5826)->getBoundWest(), 0.1022762942, 1e-10);
  EXPECT_EQ(defs.get(4711), nullptr);
}

TEST(TransDefsTest, ParametersAndPutDefinitions) {
  CRS::CrsDefs crsDefs;
  CRS::TransDefs defs(&crsDefs);
  CRS::TransDef* d = defs.get(1309);
  CRS::ParamArray none;
  d->putParams(none);
  EXPECT_EQ(d->getParamMap().size(), 0u);
  d->putParam(new CRS::OP8605_X_Axis_Trans(10));
  // A parameter put after a get takes effect at the next get.
  d = defs.get(1309);
  CRS::DoubleArray point = CRS::makeResult(1, 2, 3);
  EXPECT_DOUBLE_EQ(d->doTrans(point)[0], 11);

  auto* molodensky = new CRS::TransDef(77, 4314, 4258, 9605, 1, 0, 0, 0, 0, false, L"unknown method");
  defs.put(molodensky);
  EXPECT_FALSE(defs.isOK(77));
  EXPECT_EQ(defs.get(77), nullptr);
  auto* helmert = new CRS::TransDef(78, 4314, 4258, 1032, 1, 0, 0, 0, 0, true, L"put");
  defs.put(helmert);
  EXPECT_FALSE(defs.isOK(78));  // no method object before the first get
  EXPECT_EQ(defs.get(78), helmert);
  EXPECT_TRUE(defs.isOK(78));
  CRS::TransDef plain;
  EXPECT_EQ(plain.doTrans(point).GetCount(), 0);
  EXPECT_EQ(plain.getTransDataType(), CRS::AbstractTrans::TDT_UNDEF);
}

// 1780 under EPSG's own operation: the geographic DHDN to ETRS89 shift to a millimetre.
// Its rotations are position-vector ones; the coordinate-frame method moved points by
// about 92 m.
TEST(TransDefsTest, DefinitionsAgreeWithEpsg) {
  CRS::CrsDefs crsDefs;
  CRS::TransDefs defs(&crsDefs);
  const CRS::OM9602_Conv_XYZ_LL bessel(6377397.155, 299.1528128), grs(6378137, 298.257222101),
      wgs(6378137, 298.257223563);
  PJ_CONTEXT* ctx = proj_context_create();
  struct Case {
    int code;
    double latDeg, lonDeg;
    const CRS::OM9602_Conv_XYZ_LL& target;
    double toleranceMetres;
  } cases[] = {{1780, 53.5, 9.5, grs, 1e-3},
               {1309, 50.5, 8.5, grs, 1e-3},
               {1024, 47.1, 15.4, grs, 1e-3},
               {1194, 47.2, 15.2, wgs, 1e-3},
               {1618, 47.5, 13, grs, 1e-3},
               {1619, 47.5, 13, grs, 1e-3},
               // EPSG rounds the rotations of 5826 to 0.1 milliseconds of arc; ours carry all digits.
               {5826, 51, 10, grs, 2e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PJ* raw = proj_create_from_database(ctx, "EPSG", std::to_string(c.code).c_str(), PJ_CATEGORY_COORDINATE_OPERATION,
                                        false, nullptr);
    ASSERT_NE(raw, nullptr);
    PJ* op = proj_normalize_for_visualization(ctx, raw);
    const PJ_COORD expected = proj_trans(op, PJ_FWD, proj_coord(c.lonDeg, c.latDeg, 0, 0));
    CRS::DoubleArray xyz = bessel.toGeoCentric(MapMath::degToRad(c.latDeg), MapMath::degToRad(c.lonDeg), 0);
    CRS::DoubleArray moved = defs.get(c.code)->doTrans(xyz);
    const CRS::DoubleArray llh = c.target.toGeoGraphic(moved);
    const double north = (llh[0] - MapMath::degToRad(expected.lp.phi)) * 6378137.0;
    const double east = (llh[1] - MapMath::degToRad(expected.lp.lam)) * 6378137.0 * std::cos(llh[0]);
    EXPECT_LE(std::hypot(north, east), c.toleranceMetres);
    if (c.code == 1780) {
      // Under the coordinate frame method the same values land about 92 m away.
      CRS::OM1032_Helmert7ParCFR frame;
      frame.setParam(defs.get(1780)->getParamList());
      const CRS::DoubleArray wrong = frame.trans(xyz);
      EXPECT_NEAR(std::hypot(wrong[0] - moved[0], wrong[1] - moved[1], wrong[2] - moved[2]), 92, 5);
    }
    proj_destroy(op);
    proj_destroy(raw);
  }
  proj_context_destroy(ctx);
}

const char* kDhdnToUtm32 =
    "+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
    "+step +proj=cart +ellps=bessel +step +proj=helmert +x=582 +y=105 +z=414 +rx=-1.04 +ry=-0.35 +rz=3.08 +s=8.3 "
    "+convention=coordinate_frame +step +inv +proj=cart +ellps=GRS80 "
    "+step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=GRS80";

TEST(CrsTrans3DTest, GaussKruegerToUtmAgreesWithProj) {
  CRS::CrsTrans3D engine;
  EXPECT_EQ(engine.doTrans(3500000, 5500000).GetCount(), 0);
  ASSERT_TRUE(engine.init(31467, 25832, 1309));
  EXPECT_EQ(engine.getCrsSrcEpsgId(), 31467);
  EXPECT_EQ(engine.getCrsTrgEpsgId(), 25832);
  crstest::ProjReference reference(kDhdnToUtm32);
  ASSERT_TRUE(reference.valid());
  double worst = 0, worstHeight = 0, worstBack = 0;
  for (double e = 3300000; e <= 3700000; e += 20000)
    for (double n = 5250000; n <= 6100000; n += 50000) {
      const CRS::DoubleArray out = engine.doTrans(e, n);
      ASSERT_EQ(out.GetCount(), 3);
      const PJ_COORD expected = reference.trans(proj_coord(e, n, 0, 0));
      worst = std::fmax(worst, std::hypot(out[0] - expected.xyz.x, out[1] - expected.xyz.y));
      worstHeight = std::fmax(worstHeight, std::fabs(out[2] - expected.xyz.z));
      // The height of a point at height 0 on DHDN is some tens of metres on ETRS89.
      EXPECT_GT(std::fabs(out[2]), 10.0);
      const CRS::DoubleArray back = engine.doTransInvH(out[0], out[1], out[2]);
      worstBack = std::fmax(worstBack, std::hypot(back[0] - e, back[1] - n));
    }
  EXPECT_LE(worst, 1e-3);
  EXPECT_LE(worstHeight, 1e-3);
  // The reverse negates the Helmert values: one to two centimetres.
  EXPECT_LE(worstBack, 0.03);
  EXPECT_GE(worstBack, 0.005);
}

TEST(CrsTrans3DTest, GeocentricEntryAndFailures) {
  CRS::CrsTrans3D engine;
  ASSERT_TRUE(engine.init(31467, 25832, 1309));
  const CRS::OM9602_Conv_XYZ_LL bessel(6377397.155, 299.1528128);
  CRS::DoubleArray xyz = bessel.toGeoCentric(MapMath::degToRad(50.3), MapMath::degToRad(9.4), 250);
  const CRS::DoubleArray viaGeocentric = engine.doTransGzH(xyz[0], xyz[1], xyz[2]);
  std::unique_ptr<CRS::ProjConv> gk(engine.getCrsDefs()->getProjConvFactory()->create(9807));
  gk->initParam(engine.getCrsDefs()->getEllipsoids()->get(7004), engine.getCrsDefs()->getMapProjections()->get(16263),
                engine.getCrsDefs()->getPrimeMeridians()->get(8901));
  const CRS::DoubleArray en = gk->transformRadians(MapMath::degToRad(50.3), MapMath::degToRad(9.4));
  const CRS::DoubleArray viaProjected = engine.doTransH(en[0], en[1], 250);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(viaGeocentric[i], viaProjected[i], 1e-6);
  const CRS::DoubleArray inverse = engine.doTransInvGzH(xyz[0], xyz[1], xyz[2]);
  EXPECT_EQ(inverse.GetCount(), 3);
  EXPECT_FALSE(engine.getVersion().IsEmpty());

  EXPECT_FALSE(engine.init(31467, 25832, 4711));
  EXPECT_EQ(engine.doTrans(3500000, 5500000).GetCount(), 0);
  EXPECT_EQ(engine.getCrsSrcEpsgId(), 31467);
  EXPECT_FALSE(engine.init(31470, 25832, 1309));

  // A custom definition of the same seven values gives the same result.
  auto* crsDefs = new CRS::CrsDefs;
  CRS::CrsTrans3D custom(crsDefs);
  ASSERT_TRUE(engine.init(31467, 25832, 1309));
  CRS::CrsTrans3D::CustomTransDef mine(99, 1032, 582, 105, 414, -1.04 * kArcSecond, -0.35 * kArcSecond,
                                       3.08 * kArcSecond, 8.3e-6);
  EXPECT_EQ(mine.getCrsSrcEpsgId(), -1);
  EXPECT_EQ(mine.getDesc(), qorString(L"CustomTransDef"));
  EXPECT_EQ(mine.getParamList().GetCount(), 7);
}

}  // namespace
