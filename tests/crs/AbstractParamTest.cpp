/*
 * Checks the coordinate operation parameters, each an EPSG code with a value and a name. The
 * concrete classes supply code and name, while AbstractParam answers for them through its getters
 * and equals(). The tests cover construction with and without a value, comparison, and a table of
 * codes and names.
 */
#include "crs/datum/AbstractParam.h"

#include <gtest/gtest.h>

namespace {

TEST(AbstractParamTest, CodesNamesAndValues) {
  CRS::OP8605_X_Axis_Trans tx(601.705);
  EXPECT_EQ(tx.getEpsgId(), 8605);
  EXPECT_DOUBLE_EQ(tx.getVal(), 601.705);
  EXPECT_EQ(tx.getName(), qorString(L"X-axis translation"));
  tx.setVal(1.5);
  EXPECT_DOUBLE_EQ(tx.getVal(), 1.5);
  EXPECT_EQ(tx.getName(), qorString(L"X-axis translation"));

  // Without a value the class still knows its code, but the value is 0 and the name stays
  // "undefined". The same class built with a value is named "scale difference" in the table below.
  CRS::OP8611_Scale_Diff plainScale;
  EXPECT_EQ(plainScale.getEpsgId(), 8611);
  EXPECT_DOUBLE_EQ(plainScale.getVal(), 0.0);
  EXPECT_EQ(plainScale.getName(), qorString(L"undefined"));
  CRS::AbstractParam plain;
  EXPECT_EQ(plain.getEpsgId(), 0);
  EXPECT_EQ(plain.getName(), qorString(L"undefined"));
}

// Parameters a and b differ in value (1 and 2) yet are equal, while a and c share the value 1 and
// differ by code, 8605 against 8606.
TEST(AbstractParamTest, EqualityByCodeOnly) {
  CRS::OP8605_X_Axis_Trans a(1), b(2);
  CRS::OP8606_Y_Axis_Trans c(1);
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(a.equals(c));
}

TEST(AbstractParamTest, EveryClassHasItsOwnCodeAndName) {
  struct Case {
    // Held by value as the base class, so each derived object is sliced on the way in. The checks
    // pass only while code and name are stored in AbstractParam itself and not supplied by
    // overrides.
    CRS::AbstractParam param;
    int code;
    const wchar_t* name;
  } cases[] = {
      {CRS::OP1040_X_Axis_Trans_RateOfChange(1), 1040, L"Rate of change of X-axis translation"},
      {CRS::OP1041_Y_Axis_Trans_RateOfChange(1), 1041, L"Rate of change of Y-axis translation"},
      {CRS::OP1042_Z_Axis_Trans_RateOfChange(1), 1042, L"Rate of change of Z-axis translation"},
      {CRS::OP1043_X_Axis_Rot_RateOfChange(1), 1043, L"Rate of change of X-axis rotation"},
      {CRS::OP1044_Y_Axis_Rot_RateOfChange(1), 1044, L"Rate of change of Y-axis rotation"},
      {CRS::OP1045_Z_Axis_Rot_RateOfChange(1), 1045, L"Rate of change of Z-axis rotation"},
      {CRS::OP1046_Scale_Diff_RateOfChange(1), 1046, L"Rate of change of scale difference"},
      {CRS::OP1047_Ref_Epoch(1), 1047, L"Parameter reference epoch"},
      {CRS::OP8606_Y_Axis_Trans(1), 8606, L"Y-axis translation"},
      {CRS::OP8607_Z_Axis_Trans(1), 8607, L"Z-axis translation"},
      {CRS::OP8608_X_Axis_Rot(1), 8608, L"X-axis rotation"},
      {CRS::OP8609_Y_Axis_Rot(1), 8609, L"Y-axis rotation"},
      {CRS::OP8610_Z_Axis_Rot(1), 8610, L"Z-axis rotation"},
      {CRS::OP8611_Scale_Diff(1), 8611, L"scale difference"},
      {CRS::OP8617_Ord_1_Eval_Pt(1), 8617, L"ordinate one of evaluation point"},
      {CRS::OP8618_Ord_2_Eval_Pt(1), 8618, L"ordinate two of evaluation point"},
      {CRS::OP8654_Semi_Major_Axis_Diff(1), 8654, L"Semi-major axis length difference"},
      {CRS::OP8655_Flattening_Diff(1), 8655, L"Flattening difference"},
      {CRS::OP8667_Ord_3_Eval_Pt(1), 8667, L"ordinate three of evaluation point"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.param.getEpsgId(), c.code);
    EXPECT_EQ(c.param.getName(), qorString(c.name)) << c.code;
  }
}

}  // namespace
