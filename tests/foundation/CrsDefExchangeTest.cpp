#include "foundation/CrsDefExchange.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring joined(const qorArray<qorString>& path) {
  std::wstring text;
  for (const qorString& name : path) text += (text.empty() ? L"" : L"/") + name.GetWideText();
  return text;
}

// The importer's view: it derives from the vocabulary.
struct Importer : CRS::DefImExVocabulary {
  static void checkNames() {
    const std::pair<const qorString*, const wchar_t*> names[] = {
        {&cPelvane, L"pelvane"},
        {&cAttrEpsg, L"epsg"},
        {&cAttrMode, L"mode"},
        {&cCcsAxis1stAbbr, L"axis_1_abbrev"},
        {&cCrsCartCoordSys, L"cart_coord_system"},
        {&cCartCoordSystem, L"cart_coord_system"},
        {&cElliReciFlat, L"reciproc_flattening"},
        {&cTrList, L"trans3d_list"},
        {&cTrOp8667, L"op8667"},
        {&cPmDesc, L"desc"},
        {&cDMSH, L"dmsh"},
        {&cStern, L"*"},
        {&modeCreate, L"c"},
        {&modeUpdate, L"u"},
        {&modeDelete, L"r"},
        {&modeErr, L"?"},
        {&err1Fmt, L"ERR <%s> EPSG %d : vorhanden, nur Mode='%s' moeglich!"},
        {&err3Fmt, L"ERR <%s> EPSG %d : Ungueltige EPSG-ID (muss != 0 sein!)"},
        {&err6Fmt, L"ERR Ungueltiger Wert '%s' im Tag '%s'"},
    };
    for (const auto& [name, text] : names) EXPECT_EQ(std::wstring(*name), text);
    // Equal texts are separate members.
    EXPECT_NE(&cCcsDesc, &cElliDesc);
    EXPECT_NE(&cMpBoundEast, &cTrBoundEast);
  }
};

TEST(CrsDefExchange, NamesModesAndFormats) { Importer::checkNames(); }

TEST(CrsDefExchange, ExchangePaths) {
  using V = CRS::DefImExVocabulary;
  const std::pair<const qorArray<qorString>*, const wchar_t*> paths[] = {
      {&V::tCc, L"pelvane/cart_coord_system_list/cart_coord_system"},
      {&V::tCcDim, L"pelvane/cart_coord_system_list/cart_coord_system/dim"},
      {&V::tCrsCartCoordSys, L"pelvane/crs_list/crs/cart_coord_system"},
      {&V::tElliDesc, L"pelvane/ellipsoid_list/ellipsoid/desc"},
      {&V::tMpBW_rad, L"pelvane/map_projection_list/map_projection/bound_west/rad"},
      {&V::tMpSkew_dms, L"pelvane/map_projection_list/map_projection/skew/dms"},
      {&V::tMpLatOri_dmsh, L"pelvane/map_projection_list/map_projection/lat_origin/dmsh"},
      {&V::tPmDesc, L"pelvane/prime_meridian_list/prime_meridian/desc"},
      {&V::tPmLon_rad, L"pelvane/prime_meridian_list/prime_meridian/lon/rad"},
      {&V::tTrBoundSouth_dmsh, L"pelvane/trans3d_list/trans3d/bound_south/dmsh"},
      {&V::tTrOp8605, L"pelvane/trans3d_list/trans3d/op8605"},
      {&V::tTrTransEpsgId, L"pelvane/trans3d_list/trans3d/trans_epsg"},
      {&V::tTwParam, L"pelvane/trans3d_list/trans3d"},
  };
  for (const auto& [path, text] : paths) EXPECT_EQ(joined(*path), text);
}

TEST(CrsDefExchange, LdpListNamesAndPaths) {
  using L = CRS::LdpListVocabulary;
  EXPECT_EQ(std::wstring(L::cLdpDef), L"ldp_def");
  EXPECT_EQ(std::wstring(L::cLdpAttrId), L"id");
  EXPECT_EQ(std::wstring(L::cLdpPrimeMerEpsg), L"prime_mer_epsg");
  EXPECT_EQ(std::wstring(L::cLdpAngleDeg), L"angle_deg");
  const std::pair<const qorArray<qorString>*, const wchar_t*> paths[] = {
      {&L::tLdp, L"ldp_def/ldp_list/ldp"},
      {&L::tLdpFE, L"ldp_def/ldp_list/ldp/false_easting"},
      {&L::tLdpUnitEpsg, L"ldp_def/ldp_list/ldp/unit_epsg"},
      {&L::tLdpAngleRad, L"ldp_def/ldp_list/ldp/*/angle/angle_rad"},
      {&L::tLdpAngleDegSec, L"ldp_def/ldp_list/ldp/*/angle/angle_deg/sec"},
      {&L::tLdpHemLat, L"ldp_def/ldp_list/ldp/*/hem_lat"},
      {&L::tLdpDef, L"ldp_def"},
      {&L::tLdpDefDesc, L"ldp_def/desc"},
      {&L::tLdpList, L"ldp_def/ldp_list"},
  };
  for (const auto& [path, text] : paths) EXPECT_EQ(joined(*path), text);
}

TEST(CrsDefExchange, BuildsStringLists) {
  const qorString a("a"), b("b"), c("c");
  qorArray<qorString> list(3, &a, &b, &c);
  EXPECT_EQ(joined(list), L"a/b/c");
  EXPECT_EQ(list.GetGrowBy(), 8);
  _AddStrings(list, 2, &c, &a);
  EXPECT_EQ(joined(list), L"c/a");
  _AddStrings(list, 0);
  EXPECT_TRUE(list.IsEmpty());
  // The plain constructor is still the one for capacity and grow-by.
  qorArray<qorString> sized(4, 2);
  EXPECT_EQ(sized.GetCapacity(), 4);
  EXPECT_EQ(sized.GetGrowBy(), 2);
}

}  // namespace
