// The datum-transformation methods against the worked values and PROJ's operations.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "ProjReference.h"
#include "crs/datum/AbstractParam.h"
#include "crs/datum/OM1031_Translation3ParGeoCentric.h"
#include "crs/datum/OM1032_Helmert7ParCFR.h"
#include "crs/datum/OM1033_Helmert7ParPV.h"
#include "crs/datum/OM1034_MolodenskyBadekasCFR.h"
#include "crs/datum/OM1056_Helmert7ParTimeDependentCFR.h"
#include "crs/datum/OM1061_MolodenskyBadekasPV.h"
#include "crs/datum/OM9602_Conv_XYZ_LL.h"
#include "crs/datum/OM9605_AbridgedMolodensky.h"
#include "crs/datum/OmTransFactory.h"
#include "crs/math/MapMath.h"

namespace {

const double kArcSecond = MapMath::dmsToRad(0, 0, 1);

// The parameters of definition 1309 (DHDN to ETRS89), plus the extras of a method.
struct Params {
  std::vector<std::unique_ptr<CRS::AbstractParam>> owned;
  CRS::ParamArray list;
  template <class P>
  Params& add(double value) {
    owned.emplace_back(new P(value));
    list.Add(owned.back().get());
    return *this;
  }
  Params& helmert1309() {
    return add<CRS::OP8605_X_Axis_Trans>(582)
        .add<CRS::OP8606_Y_Axis_Trans>(105)
        .add<CRS::OP8607_Z_Axis_Trans>(414)
        .add<CRS::OP8608_X_Axis_Rot>(-1.04 * kArcSecond)
        .add<CRS::OP8609_Y_Axis_Rot>(-0.35 * kArcSecond)
        .add<CRS::OP8610_Z_Axis_Rot>(3.08 * kArcSecond)
        .add<CRS::OP8611_Scale_Diff>(8.3e-6);
  }
};

const char* kHelmert1309 = "+x=582 +y=105 +z=414 +rx=-1.04 +ry=-0.35 +rz=3.08 +s=8.3";

// A point on the Bessel ellipsoid near 50 N, 9 E.
CRS::DoubleArray besselPoint() {
  return CRS::OM9602_Conv_XYZ_LL(6377397.155, 299.1528128)
      .toGeoCentric(MapMath::degToRad(50.1), MapMath::degToRad(9.2), 120.0);
}

void expectNear(const CRS::DoubleArray& a, const PJ_COORD& b, double tolerance) {
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_NEAR(a[0], b.xyz.x, tolerance);
  EXPECT_NEAR(a[1], b.xyz.y, tolerance);
  EXPECT_NEAR(a[2], b.xyz.z, tolerance);
}

TEST(DatumMethodTest, GeocentricTranslations) {
  Params p;
  p.add<CRS::OP8605_X_Axis_Trans>(601.705).add<CRS::OP8606_Y_Axis_Trans>(84.263).add<CRS::OP8607_Z_Axis_Trans>(485.227);
  CRS::OM1031_Translation3ParGeoCentric m;
  EXPECT_FALSE(m.setParam(p.list));
  CRS::DoubleArray moved = m.trans(4000000, 1000000, 4800000);
  EXPECT_DOUBLE_EQ(moved[0], 4000601.705);
  EXPECT_DOUBLE_EQ(moved[1], 1000084.263);
  EXPECT_DOUBLE_EQ(moved[2], 4800485.227);
  const CRS::DoubleArray back = m.reverse(moved);
  EXPECT_DOUBLE_EQ(back[0], 4000000);
  EXPECT_DOUBLE_EQ(back[1], 1000000);
  EXPECT_DOUBLE_EQ(back[2], 4800000);
  CRS::DoubleArray two = CRS::makeResult(1, 2);
  EXPECT_EQ(m.trans(two).GetCount(), 0);
}

// Helmert in both conventions and Molodensky-Badekas agree with PROJ within a millimetre.
TEST(DatumMethodTest, HelmertFamilyAgreesWithProj) {
  Params p;
  p.helmert1309()
      .add<CRS::OP8617_Ord_1_Eval_Pt>(4000000)
      .add<CRS::OP8618_Ord_2_Eval_Pt>(700000)
      .add<CRS::OP8667_Ord_3_Eval_Pt>(4900000);
  const std::string helmert = std::string("+proj=helmert ") + kHelmert1309;
  const std::string badekas = std::string("+proj=molobadekas ") + kHelmert1309 + " +px=4000000 +py=700000 +pz=4900000";
  struct Case {
    std::unique_ptr<CRS::AbstractTrans> method;
    std::string proj;
  };
  Case cases[4];
  cases[0] = {std::make_unique<CRS::OM1032_Helmert7ParCFR>(), helmert + " +convention=coordinate_frame"};
  cases[1] = {std::make_unique<CRS::OM1033_Helmert7ParPV>(), helmert + " +convention=position_vector"};
  cases[2] = {std::make_unique<CRS::OM1034_MolodenskyBadekasCFR>(), badekas + " +convention=coordinate_frame"};
  cases[3] = {std::make_unique<CRS::OM1061_MolodenskyBadekasPV>(), badekas + " +convention=position_vector"};
  CRS::DoubleArray start = besselPoint();
  for (Case& c : cases) {
    SCOPED_TRACE(c.proj);
    c.method->setParam(p.list);
    crstest::ProjReference reference(c.proj);
    ASSERT_TRUE(reference.valid());
    const PJ_COORD expected = reference.trans(proj_coord(start[0], start[1], start[2], 0));
    CRS::DoubleArray moved = c.method->trans(start);
    expectNear(moved, expected, 1e-3);
    // The reverse negates the values; on these parameters it comes back about 1.3 cm off.
    const CRS::DoubleArray back = c.method->reverse(moved);
    const double miss = std::hypot(back[0] - start[0], back[1] - start[1], back[2] - start[2]);
    EXPECT_GT(miss, 0.005);
    EXPECT_LT(miss, 0.03);
  }
}

TEST(DatumMethodTest, ConventionsAndSpecialCases) {
  Params rotation;
  rotation.add<CRS::OP8610_Z_Axis_Rot>(10 * kArcSecond);
  CRS::OM1032_Helmert7ParCFR frame;
  CRS::OM1033_Helmert7ParPV vector;
  frame.setParam(rotation.list);
  vector.setParam(rotation.list);
  const CRS::DoubleArray a = frame.trans(6000000, 0, 0), b = vector.trans(6000000, 0, 0);
  EXPECT_LT(a[1], 0.0);
  EXPECT_GT(b[1], 0.0);
  EXPECT_NEAR(a[1], -b[1], 1e-9);

  Params p;
  p.helmert1309();
  CRS::OM1032_Helmert7ParCFR cfr;
  CRS::OM1033_Helmert7ParPV pv;
  CRS::OM1034_MolodenskyBadekasCFR mbCfr;
  CRS::OM1061_MolodenskyBadekasPV mbPv;
  CRS::OM1056_Helmert7ParTimeDependentCFR timed;
  p.add<CRS::OP1040_X_Axis_Trans_RateOfChange>(0.1).add<CRS::OP1047_Ref_Epoch>(2000.0);
  for (CRS::AbstractTrans* m : std::initializer_list<CRS::AbstractTrans*>{&cfr, &pv, &mbCfr, &mbPv, &timed})
    m->setParam(p.list);
  const CRS::DoubleArray x = besselPoint();
  auto same = [](const CRS::DoubleArray& u, const CRS::DoubleArray& v) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[i], v[i], 1e-9);
  };
  same(mbCfr.trans(x[0], x[1], x[2]), cfr.trans(x[0], x[1], x[2]));
  same(mbPv.trans(x[0], x[1], x[2]), pv.trans(x[0], x[1], x[2]));
  same(timed.trans(x[0], x[1], x[2], 2000.0), cfr.trans(x[0], x[1], x[2]));
  const CRS::DoubleArray later = timed.trans(x[0], x[1], x[2], 2010.0);
  EXPECT_NEAR(later[0] - cfr.trans(x[0], x[1], x[2])[0], 1.0, 1e-6);
  CRS::DoubleArray three = CRS::makeResult(x[0], x[1], x[2]);
  EXPECT_EQ(timed.trans(three).GetCount(), 0);
  CRS::DoubleArray four = CRS::makeResult(x[0], x[1], x[2]);
  four.Add(2000.0);
  same(timed.trans(four), cfr.trans(x[0], x[1], x[2]));
  EXPECT_EQ(timed.getTransDataType(), CRS::AbstractTrans::TDT_XYZT);
}

// The time-dependent Helmert against PROJ's.
TEST(DatumMethodTest, TimeDependentHelmertAgreesWithProj) {
  Params p;
  p.helmert1309()
      .add<CRS::OP1040_X_Axis_Trans_RateOfChange>(0.01)
      .add<CRS::OP1041_Y_Axis_Trans_RateOfChange>(-0.02)
      .add<CRS::OP1042_Z_Axis_Trans_RateOfChange>(0.03)
      .add<CRS::OP1043_X_Axis_Rot_RateOfChange>(0.001 * kArcSecond)
      .add<CRS::OP1044_Y_Axis_Rot_RateOfChange>(0.002 * kArcSecond)
      .add<CRS::OP1045_Z_Axis_Rot_RateOfChange>(-0.003 * kArcSecond)
      .add<CRS::OP1046_Scale_Diff_RateOfChange>(0.01e-6)
      .add<CRS::OP1047_Ref_Epoch>(2010.0);
  CRS::OM1056_Helmert7ParTimeDependentCFR m;
  m.setParam(p.list);
  crstest::ProjReference reference(std::string("+proj=helmert ") + kHelmert1309 +
                                   " +dx=0.01 +dy=-0.02 +dz=0.03 +drx=0.001 +dry=0.002 +drz=-0.003 +ds=0.01 "
                                   "+t_epoch=2010 +convention=coordinate_frame");
  ASSERT_TRUE(reference.valid());
  const CRS::DoubleArray x = besselPoint();
  expectNear(m.trans(x[0], x[1], x[2], 2025.5), reference.trans(proj_coord(x[0], x[1], x[2], 2025.5)), 1e-3);
}

TEST(DatumMethodTest, AbridgedMolodensky) {
  // WGS 84 to ED50 (International 1924).
  CRS::OM9605_AbridgedMolodensky m(6378137, 298.257223563, 84.87, 96.49, 116.95, 6378388, 297);
  EXPECT_FALSE(m.isReversible());
  EXPECT_FALSE(m.setParam(CRS::ParamArray()));
  CRS::DoubleArray point = CRS::makeResult(MapMath::degToRad(53.8), MapMath::degToRad(2.1), 73);
  EXPECT_EQ(m.reverse(point).GetCount(), 0);
  const CRS::DoubleArray moved = m.trans(point);
  crstest::ProjReference reference(
      "+proj=molodensky +a=6378137 +rf=298.257223563 +dx=84.87 +dy=96.49 +dz=116.95 +da=251 "
      "+df=1.4192702255886366e-05 +abridged");
  ASSERT_TRUE(reference.valid());
  const PJ_COORD expected = reference.trans(proj_coord(point[1], point[0], point[2], 0));
  EXPECT_NEAR(moved[0], expected.lpz.phi, 1.5e-10);
  EXPECT_NEAR(moved[1], expected.lpz.lam, 1.5e-10);
  EXPECT_NEAR(moved[2], expected.lpz.z, 0.001);
  CRS::OM9605_AbridgedMolodensky invalid(0, 0, 1, 2, 3, 0, 0);
  EXPECT_EQ(invalid.getEpsgId(), 9605);
}

TEST(DatumMethodTest, GeographicGeocentricConversion) {
  CRS::OM9602_Conv_XYZ_LL grs(6378137, 298.257222101);
  ASSERT_TRUE(grs.isValid());
  EXPECT_FALSE(grs.hasInvers());
  const CRS::DoubleArray xyz = grs.toGeoCentric(0.9, 0.2, 300);
  crstest::ProjReference cart("+proj=cart +ellps=GRS80");
  expectNear(xyz, cart.trans(proj_coord(0.2, 0.9, 300, 0)), 1e-6);
  const CRS::DoubleArray back = grs.toGeoGraphic(xyz[0], xyz[1], xyz[2]);
  EXPECT_NEAR(back[0], 0.9, 1e-9);
  EXPECT_NEAR(back[1], 0.2, 1e-9);
  EXPECT_NEAR(back[2], 300, 1e-3);
  CRS::DoubleArray two = CRS::makeResult(1, 2);
  EXPECT_EQ(grs.toGeoCentric(two).GetCount(), 0);
  CRS::OM9602_Conv_XYZ_LL invalid(0.001, 300);
  EXPECT_EQ(invalid.toGeoCentric(0.9, 0.2, 0).GetCount(), 0);
  EXPECT_EQ(invalid.toGeoGraphic(1, 2, 3).GetCount(), 0);
}

// Geocentric to geographic across the latitudes, the poles' neighbourhood included,
// against PROJ's inverse.
TEST(DatumMethodTest, GeocentricToGeographicAgreesWithProj) {
  CRS::OM9602_Conv_XYZ_LL grs(6378137, 298.257222101);
  crstest::ProjReference cart("+proj=cart +ellps=GRS80");
  for (double latDeg : {-89.9999, -60.0, 0.0, 0.001, 45.0, 72.5, 89.9999})
    for (double h : {0.0, -50.0, 3000.0}) {
      const PJ_COORD xyz = cart.trans(proj_coord(0.3, MapMath::degToRad(latDeg), h, 0));
      const CRS::DoubleArray llh = grs.toGeoGraphic(xyz.xyz.x, xyz.xyz.y, xyz.xyz.z);
      ASSERT_EQ(llh.GetCount(), 3);
      EXPECT_NEAR(llh[0], MapMath::degToRad(latDeg), 1e-11) << latDeg;
      EXPECT_NEAR(llh[1], 0.3, 1e-12) << latDeg;
      EXPECT_NEAR(llh[2], h, 1e-4) << latDeg;
    }
}

// The forms without arrays give the array forms' values to the last bit.
TEST(DatumMethodTest, InPlaceFormsMatchTheArrayForms) {
  CRS::OmTransFactory factory;
  Params params;
  params.helmert1309()
      .add<CRS::OP8617_Ord_1_Eval_Pt>(4000000)
      .add<CRS::OP8618_Ord_2_Eval_Pt>(600000)
      .add<CRS::OP8667_Ord_3_Eval_Pt>(4900000);
  CRS::DoubleArray point = besselPoint();
  for (int code : {1031, 1032, 1033, 1034, 1061}) {
    std::unique_ptr<CRS::AbstractTrans> method(factory.createOmTrans(code));
    method->setParam(params.list);
    const CRS::DoubleArray forward = method->trans(point), backward = method->reverse(point);
    double x = point[0], y = point[1], z = point[2];
    ASSERT_TRUE(method->transInPlace(x, y, z)) << code;
    EXPECT_EQ(x, forward[0]) << code;
    EXPECT_EQ(y, forward[1]) << code;
    EXPECT_EQ(z, forward[2]) << code;
    x = point[0], y = point[1], z = point[2];
    ASSERT_TRUE(method->reverseInPlace(x, y, z)) << code;
    EXPECT_EQ(x, backward[0]) << code;
    EXPECT_EQ(y, backward[1]) << code;
    EXPECT_EQ(z, backward[2]) << code;
  }
  // The time-dependent method wants an epoch: three values give nothing.
  std::unique_ptr<CRS::AbstractTrans> timed(factory.createOmTrans(1056));
  double x = point[0], y = point[1], z = point[2];
  EXPECT_FALSE(timed->transInPlace(x, y, z));
  EXPECT_FALSE(timed->reverseInPlace(x, y, z));
}

TEST(DatumMethodTest, Factory) {
  CRS::OmTransFactory factory;
  std::unique_ptr<CRS::AbstractTrans> a(factory.createOmTrans(1032)), b(factory.createOmTrans(1032));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(typeid(*a), typeid(CRS::OM1032_Helmert7ParCFR));
  EXPECT_FALSE(factory.exist(9605));
  EXPECT_EQ(factory.createOmTrans(9605), nullptr);
  EXPECT_EQ(factory.getName(1033), qorString(L"Helmert 7-Parameter Transformations PV (1033)"));
  EXPECT_EQ(factory.getName(4711), qorString());
  EXPECT_FALSE(factory.isReverse(4711));
  EXPECT_TRUE(factory.isReverse(1056));
  for (int code : {1031, 1032, 1033, 1034, 1056, 1061}) EXPECT_TRUE(factory.exist(code));
}

}  // namespace
