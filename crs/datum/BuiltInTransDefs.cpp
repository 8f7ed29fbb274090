// The built-in datum transformations (Austrian and German), as one table.
#include "crs/datum/AbstractParam.h"
#include "crs/datum/TransDef.h"
#include "crs/math/MapMath.h"

namespace CRS {

namespace {

// The rows are filled by position, so the order of these fields is the order of the numbers in the
// table. Row 1780, for example, reads as source 4314, target 4258, method 1033, accuracy 5. Values
// stay in the table's units here; the constructors convert them.
struct BuiltInTransDef {
  // The code is the lookup key. -5826 is the opposite direction of 5826, with source and target
  // swapped and its own slightly different values (-584.9567 against 584.9636). The method decides
  // how the signs of the rotations are read.
  int code, source, target, method;
  double accuracy;
  // Longitudes come first, then latitudes. The constructors turn them into radians, so a west of
  // 13.58 becomes about 0.2370.
  double west, east, south, north;  // degrees
  bool reversible;
  const wchar_t* desc;
  double tx, ty, tz;  // metres
  // Converted to radians by the constructors: 5.137 becomes about 2.49e-5, which moves a point on
  // the Earth's surface by up to about 159 m.
  double rx, ry, rz;  // arc-seconds
  // A plain ratio, not parts per million: 8.3e-6 lengthens a radius of 6,378,000 m by about 53 m.
  double scaleDifference;
};

// 1780's rotations are position-vector rotations (EPSG's method for 1780 is the position
// vector one); under the coordinate frame method they would move points by about 92 m.
// 1309 and 1780 take EPSG's areas of use; 1780 also its name.
const BuiltInTransDef kDefinitions[] = {
    {1024, 4312, 4258, 1032, 1, 13.58, 16.18, 46.64, 47.84, true, L"MGI to ETRS89 (4) / Austria - Styria", 601.705,
     84.263, 485.227, -4.7354, -1.3145, -5.393, -2.3887e-6},
    {1194, 4312, 4326, 1032, 1, 13.58, 16.18, 46.64, 47.84, true, L"MGI to WGS 84 (8) / Austria - Styria", 601.705,
     84.263, 485.227, -4.7354, -1.3145, -5.393, -2.3887e-6},
    {1309, 4314, 4258, 1032, 5, 5.86, 13.84, 47.27, 55.09, true,
     L"DHDN to ETRS89 (1) / Germany - West Germany all states", 582, 105, 414, -1.04, -0.35, 3.08, 8.3e-6},
    {1618, 4312, 4326, 1033, 1.5, 9.52, 17.18, 46.4, 49.02, true, L"MGI to WGS 84 (3) / Austria", 577.326, 90.129,
     463.919, 5.137, 1.474, 5.297, 2.4232e-6},
    {1619, 4312, 4258, 1033, 1.5, 9.52, 17.18, 46.4, 49.02, true, L"MGI to ETRS89 (1) / Austria", 577.326, 90.129,
     463.919, 5.137, 1.474, 5.297, 2.4232e-6},
    {1780, 4314, 4258, 1033, 5, 6.58, 11.59, 52.33, 55.09, true, L"DHDN to ETRS89 (5) / Germany - West Germany N",
     590.5, 69.5, 411.6, -0.796, -0.052, -3.601, 8.3e-6},
    {5826, 5681, 4258, 1032, 0.5, 5.86, 15.04, 47.27, 55.09, false, L"DB_REF to ETRS89 (1) / Germany - onshore",
     584.9636, 107.7175, 413.8067, -1.1155214628, -0.282433989, 3.1384490633, 7.992235e-6},
    {-5826, 4258, 5681, 1032, 0.5, 5.86, 15.04, 47.27, 55.09, false, L"ETRS89 to DB_REF (1) / Germany - onshore",
     -584.9567, -107.7277, -413.8036, 1.1155257601, 0.2824170155, -3.1384505907, -7.992171e-6},
};

// A linear search, repeated for each base argument that a constructor reads. The table holds only
// constants, so it is ready even for objects built during static initialisation.
const BuiltInTransDef& row(int code) {
  for (const BuiltInTransDef& d : kDefinitions)
    if (d.code == code) return d;
  // Each code passed to the macro needs a row, since a code without one would take the values of
  // row 1024.
  return kDefinitions[0];
}

}  // namespace

// Builds the base from the table row of the code and puts the seven parameters.
#define CRS_BUILT_IN_TRANS_DEF(ClassName, code)                                                                \
  ClassName::ClassName()                                                                                       \
      : TransDef(code, row(code).source, row(code).target, row(code).method, row(code).accuracy,               \
                 MapMath::degToRad(row(code).west), MapMath::degToRad(row(code).east),                         \
                 MapMath::degToRad(row(code).south), MapMath::degToRad(row(code).north), row(code).reversible, \
                 row(code).desc) {                                                                             \
    const BuiltInTransDef& r = row(code);                                                                      \
    putParam(new OP8605_X_Axis_Trans(r.tx));                                                                   \
    putParam(new OP8606_Y_Axis_Trans(r.ty));                                                                   \
    putParam(new OP8607_Z_Axis_Trans(r.tz));                                                                   \
    putParam(new OP8608_X_Axis_Rot(MapMath::dmsToRad(0, 0, r.rx)));                                            \
    putParam(new OP8609_Y_Axis_Rot(MapMath::dmsToRad(0, 0, r.ry)));                                            \
    putParam(new OP8610_Z_Axis_Rot(MapMath::dmsToRad(0, 0, r.rz)));                                            \
    putParam(new OP8611_Scale_Diff(r.scaleDifference));                                                        \
  }

// Each line defines one constructor. A new definition needs a table row and a line here with the
// same code.
CRS_BUILT_IN_TRANS_DEF(P1024_MGI_to_ETRS89_4, 1024)
CRS_BUILT_IN_TRANS_DEF(P1194_MGI_to_WGS84_8, 1194)
CRS_BUILT_IN_TRANS_DEF(P1309_DHDN_to_ETRS89_1, 1309)
CRS_BUILT_IN_TRANS_DEF(P1618_MGI_to_WGS84_3, 1618)
CRS_BUILT_IN_TRANS_DEF(P1619_MGI_to_ETRS_1, 1619)
CRS_BUILT_IN_TRANS_DEF(P1780_DHDN_to_ETRS89_5, 1780)
CRS_BUILT_IN_TRANS_DEF(P5826_DB_REF_to_ETRS89_1, 5826)
CRS_BUILT_IN_TRANS_DEF(P5826_ETRS89_to_DB_REF_1, -5826)

#undef CRS_BUILT_IN_TRANS_DEF

}  // namespace CRS
