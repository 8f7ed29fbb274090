// The State Plane front: choosing source and target systems and zones.
#include <gtest/gtest.h>

#include "crs/catalogue/CrsDef.h"
#include "crs/stateplane/CrsSpcs.h"

namespace {

TEST(CrsSpcsTest, NewObjectHasNoChoice) {
  const CRS::CrsSpcs spcs;
  EXPECT_FALSE(spcs.isSrcSpcsInitOK());
  EXPECT_FALSE(spcs.isSrcZoneInitOK());
  EXPECT_FALSE(spcs.isSrcInitOK());
  EXPECT_FALSE(spcs.isTrgSpcsInitOK());
  EXPECT_FALSE(spcs.isTrgZoneInitOK());
  EXPECT_FALSE(spcs.isTrgInitOK());
  EXPECT_FALSE(spcs.isInitOK());
  EXPECT_TRUE(spcs.getSrcSpcsName().IsEmpty());
  EXPECT_TRUE(spcs.getTrgSpcsName().IsEmpty());
  EXPECT_TRUE(spcs.getZoneAbbrevListOfSrcSpcsDef().IsEmpty());
  EXPECT_TRUE(spcs.getZoneAbbrevListOfTrgSpcsDef().IsEmpty());
  // Without a chosen system a zone lookup answers null, so callers must test the pointer before
  // using it.
  EXPECT_EQ(spcs.getSrcZone(L"AL  E"), nullptr);
  EXPECT_EQ(spcs.getTrgZone(L"AL  E"), nullptr);
  const qorArray<qorString> names = spcs.getListOfSpcsName();
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_EQ(names[0], L"SPCS27");
  EXPECT_EQ(names[1], L"SPCS83");
  // The object starts without a catalogue, yet its version is the one a fresh CrsDefs reports.
  EXPECT_EQ(spcs.getCrsDefs(), nullptr);
  EXPECT_EQ(spcs.getVersion(), CRS::CrsDefs().getVersion());
}

TEST(CrsSpcsTest, ChoosesSystemsAndZones) {
  CRS::CrsSpcs spcs;
  // A zone number is looked up in the system already chosen, so the system has to be set first.
  EXPECT_EQ(spcs.initSrcZone(101), 0);  // no system yet
  EXPECT_FALSE(spcs.isSrcZoneInitOK());

  // Neither letter case nor the blank matters here: "spcs 27" selects SPCS27.
  EXPECT_EQ(spcs.initSrcSpcs(L"spcs 27"), 1);
  EXPECT_EQ(spcs.getSrcSpcsName(), L"SPCS27");
  EXPECT_TRUE(spcs.isSrcSpcsInitOK());
  EXPECT_EQ(spcs.getZoneAbbrevListOfSrcSpcsDef().GetCount(), 129);
  EXPECT_EQ(spcs.initSrcZone(101), 1);
  EXPECT_TRUE(spcs.isSrcInitOK());
  const CRS::ZoneDef* zone = spcs.getSrcZone(L"AL  E");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->getId(), 101);
  EXPECT_EQ(spcs.getSrcZone(L"nothing"), nullptr);

  // A year in four digits is not shortened, so this matches neither listed name.
  EXPECT_EQ(spcs.initTrgSpcs(L"SPCS 1983"), 0);
  EXPECT_FALSE(spcs.isTrgSpcsInitOK());
  EXPECT_EQ(spcs.initTrgSpcs(L"SPCS27"), 1);
  EXPECT_EQ(spcs.initTrgZone(101), 1);
  // Both sides are complete, but SPCS27 zone 101 to itself is no change of system; moving the
  // target to 102 makes the pair ready.
  EXPECT_FALSE(spcs.isInitOK());  // the same system and zone on both sides
  EXPECT_EQ(spcs.initTrgZone(102), 1);
  EXPECT_TRUE(spcs.isInitOK());

  EXPECT_EQ(spcs.initTrgSpcs(L"SPCS83"), 1);
  // The failed choice leaves the target with no zone at all, not with 102 from before.
  EXPECT_EQ(spcs.initTrgZone(407), 0);  // only in 1927
  EXPECT_FALSE(spcs.isTrgZoneInitOK());
  EXPECT_TRUE(spcs.isInitOK());  // two systems count as ready without zones

  // An unknown name withdraws the earlier choice of SPCS27 instead of keeping it, and the pair is
  // no longer ready.
  EXPECT_EQ(spcs.initSrcSpcs(L"none"), 0);
  EXPECT_FALSE(spcs.isSrcInitOK());
  EXPECT_FALSE(spcs.isInitOK());
}

TEST(CrsSpcsTest, ConvertsNothing) {
  CRS::CrsSpcs spcs;
  const double points[][2] = {{0, 0}, {500000, 1000000}, {-1, 1e300}};
  // The first round runs on a new object; the choices made at its end put the second round on a
  // full pair, SPCS27 zone 101 to SPCS83 zone 101.
  for (int chosen = 0; chosen < 2; ++chosen) {
    for (const auto& p : points) {
      EXPECT_TRUE(spcs.doTrans(p[0], p[1]).IsEmpty());
      EXPECT_TRUE(spcs.doTransInv(p[0], p[1]).IsEmpty());
    }
    spcs.initSrcSpcs(L"SPCS27");
    spcs.initSrcZone(101);
    spcs.initTrgSpcs(L"SPCS83");
    spcs.initTrgZone(101);
  }
}

}  // namespace
