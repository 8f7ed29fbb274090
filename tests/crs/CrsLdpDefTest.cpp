// Low-distortion projection definitions: value semantics, text form and the
// conversion of US list records.
#include <gtest/gtest.h>

#include "crs/ldp/CrsLdpDef.h"
#include "crs/ldp/Ldp.h"
#include "crs/math/MapMath.h"

namespace {

TEST(CrsLdpDefTest, DefaultTextForm) {
  const CRS::CrsLdpDef d;
  EXPECT_EQ(qorString(d), qorString(L" [CRS::CrsLdpDef ID=0, EL=0, PC=0, LAT=0.00000000, LON=0.00000000, REM= ] "));
  EXPECT_EQ(d.getScale(), 0.0);
}

// The latitude is held three times: as text, as radians and as calculated radians. Setting one
// does not convert or refresh the others, so a caller has to set each one it needs.
TEST(CrsLdpDefTest, TextAndRadiansAreIndependent) {
  CRS::CrsLdpDef d;
  d.setLat(L"52\u00B030'0\"N");
  EXPECT_EQ(d.getLatRad(), 0.0);
  EXPECT_EQ(d.getLatRadCalc(), 0.0);
  d.setLatRad(0.5);
  EXPECT_EQ(d.getLat(), qorString(L"52\u00B030'0\"N"));
  d.setId(3);
  d.setElliEpsgId(7019);
  d.setProjConvEpsgId(9807);
  // The text form prints the calculated radians: LAT shows 0.25 from here, not the 0.5 set through
  // setLatRad().
  d.setLatRadCalc(0.25);
  d.setLonRadCalc(-1.5);
  d.setDesc(L"Baustelle");
  EXPECT_EQ(qorString(d),
            qorString(L" [CRS::CrsLdpDef ID=3, EL=7019, PC=9807, LAT=0.25000000, LON=-1.50000000, REM=Baustelle ] "));
}

TEST(CrsLdpDefTest, CopiesCarryTheRatio) {
  CRS::CrsLdpDef source;
  source.setRatio(42553);
  source.setSkew(L"1\u00B02'3\"");
  const CRS::CrsLdpDef copy(source);
  EXPECT_EQ(copy.getRatio(), 42553);
  EXPECT_EQ(copy.getSkew(), source.getSkew());
  CRS::CrsLdpDef assigned;
  // A different ratio is set first so that the assignment has to overwrite a value and not merely
  // fill a default.
  assigned.setRatio(1);
  assigned = source;
  EXPECT_EQ(assigned.getRatio(), 42553);
}

// Builds an angle from its degree, minute and second parts and leaves rad untouched; radians()
// below does the opposite. The conversion treats the two forms differently.
CRS::Angle* degrees(int d, int m, double s) {
  auto* angle = new CRS::Angle;
  angle->setDms(new CRS::AngleDeg{d, m, s});
  return angle;
}

CRS::Angle* radians(double rad) {
  auto* angle = new CRS::Angle;
  angle->rad = rad;
  return angle;
}

TEST(CrsLdpDefTest, FromUsRecord) {
  // The hemisphere letter decides the sign only for the degree form, and lower case counts too:
  // 30°30'36" with "n" is 30 + 0.5 + 0.01 = 30.51 degrees. With a letter it does not know, the
  // result is 0 and not the unsigned angle.
  struct Case {
    const char* what;
    CRS::Angle* latitude;
    const wchar_t* hemisphere;
    double expected;
  } cases[] = {
      {"radians keep their value, the letter is not applied", radians(0.75), L"S", 0.75},
      {"degree form south is negative", degrees(30, 30, 0), L"S", -MapMath::degToRad(30.5)},
      {"degree form north", degrees(30, 30, 36), L"n", MapMath::degToRad(30.51)},
      {"an unknown letter gives 0", degrees(30, 30, 0), L"?", 0.0},
  };
  for (const Case& c : cases) {
    CRS::Ldp record;
    record.setAbbrev(L"IA-1");
    record.setDesc(L"Iowa");
    record.setElliEpsg(7019);
    record.setProjConvEpsg(9807);
    record.setPrimeMerEpsg(8901);
    record.setDatumEpsg(6269);
    record.setRatio(12);
    record.setScale(1.000035);
    record.setFalseEasting(11500000);
    record.setFalseNorthing(-1);
    record.setLatOrigin(new CRS::LatOrigin(c.latitude, c.hemisphere));
    // 93°45' is 93.75 degrees, and W makes it negative.
    record.setLonOrigin(new CRS::LonOrigin(degrees(93, 45, 0), L"W"));
    auto* skew = new CRS::Skew;
    // Only the degrees carry the sign, so the sum is -30 + 30/60 = -29.5 and not -30.5.
    skew->setDms(new CRS::AngleDeg{-30, 30, 0});
    record.setSkew(skew);
    const CRS::CrsLdpDef d(7, &record);
    EXPECT_NEAR(d.getLatRad(), c.expected, 1e-12) << c.what;
    EXPECT_EQ(d.getId(), 7);
    EXPECT_EQ(d.getAbbrev(), qorString(L"IA-1"));
    EXPECT_EQ(d.getDesc(), qorString(L"Iowa"));
    EXPECT_EQ(d.getElliEpsgId(), 7019);
    EXPECT_EQ(d.getProjConvEpsgId(), 9807);
    EXPECT_EQ(d.getPrimeMeridianId(), 8901);
    EXPECT_EQ(d.getRatio(), 12);
    EXPECT_EQ(d.getScale(), 1.000035);
    EXPECT_EQ(d.getFalseEasting(), 11500000);
    EXPECT_EQ(d.getFalseNorthing(), -1);
    EXPECT_NEAR(d.getLonRad(), -MapMath::degToRad(93.75), 1e-12);
    // Minutes and seconds are added to negative degrees too.
    EXPECT_NEAR(d.getSkewRad(), MapMath::degToRad(-29.5), 1e-12);
    EXPECT_EQ(d.getParLatNorthRad(), 0.0);  // the record has none
    EXPECT_EQ(d.getAzimuthRad(), 0.0);
    // The conversion fills neither the latitude text nor the calculated radians, which the text
    // form prints; both keep their defaults.
    EXPECT_TRUE(d.getLat().IsEmpty());
    EXPECT_EQ(d.getLatRadCalc(), 0.0);
  }
}

}  // namespace
