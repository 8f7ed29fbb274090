/*
 * Checks the lookups that turn an EPSG code into a designation or into the opening text of a WKT
 * element. Each takes the bare code and answers a string, and an empty string means there is no
 * entry, so no catalogue object or set-up is needed. Designations and WKT pieces cover different
 * codes, hence the two lists.
 */
#include "crs/catalogue/CrsNameTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CrsNameTables, DesignationsAndWktPieces) {
  const int advCodes[] = {2056,  2398,  2399,  3068,  3396,  3397,  3398,  3399,  4258,  4312,  4314,
                          4326,  4647,  4937,  5649,  5650,  5681,  5682,  5683,  5684,  5685,  8395,
                          9271,  9272,  9273,  21781, 25831, 25832, 25833, 28404, 31251, 31252, 31253,
                          31254, 31255, 31256, 31257, 31258, 31259, 31467, 31468, 31469};
  // The count guards the list itself: a code dropped from it by accident would otherwise go
  // untested unnoticed.
  EXPECT_EQ(std::size(advCodes), 42u);
  for (int code : advCodes) EXPECT_FALSE(CRS::advName(code).IsEmpty()) << code;
  // Two codes share this text, so a designation cannot be turned back into one code.
  EXPECT_EQ(std::wstring(CRS::advName(4937)), L"ETRS89_Lat-Lon");
  EXPECT_EQ(std::wstring(CRS::advName(4258)), L"ETRS89_Lat-Lon");
  EXPECT_EQ(std::wstring(CRS::advName(4312)), L"EPSG: 4312");
  EXPECT_EQ(std::wstring(CRS::advName(31469)), L"DE_DHDN_3GK5");
  // 31466 has WKT pieces, as the next list shows, but no designation; 8395 is the opposite case.
  EXPECT_TRUE(CRS::advName(31466).IsEmpty());

  const int wktCodes[] = {4258,  4647,  5649,  5650,  25831, 25832, 25833, 3068, 4314, 31466, 31467, 31468, 2398,
                          2399,  3398,  3399,  5681,  5682,  5683,  5684,  5685, 4312, 9271,  9272,  9273,  31254,
                          31255, 31256, 31257, 31258, 31259, 2056,  21781, 4326, 3396, 3397,  28404};
  EXPECT_EQ(std::size(wktCodes), 37u);
  for (int code : wktCodes) {
    EXPECT_FALSE(CRS::ogcDatumPiece(code).IsEmpty()) << code;
    EXPECT_FALSE(CRS::esriGeogcsPiece(code).IsEmpty()) << code;
  }
  // A piece ends with a comma and an open bracket, so the nested elements and the closing bracket
  // must follow it.
  EXPECT_EQ(std::wstring(CRS::esriGeogcsPiece(3398)), L"GEOGCS[\"GCS_RD/83\",");
  EXPECT_EQ(std::wstring(CRS::esriDatumPiece(3398)), L"DATUM[\"D_Rauenberg_83\",");
  EXPECT_EQ(std::wstring(CRS::ogcGeogcsPiece(2398)), L"GEOGCS[\"Pulkovo 1942(83)\",");
  EXPECT_EQ(std::wstring(CRS::ogcDatumPiece(4312)), L"DATUM[\"Militar-Geographische_Institut\",");
  EXPECT_TRUE(CRS::ogcDatumPiece(8395).IsEmpty());

  const std::pair<const qorString*, const wchar_t*> words[] = {
      {&CRS::cCrsWordDE, L"DE"},         {&CRS::cCrsWordDHDN, L"DHDN"},  {&CRS::cCrsWord4283, L"42-83"},
      {&CRS::cCrsWordPD83, L"PD-83"},    {&CRS::cCrsWordRD83, L"RD-83"}, {&CRS::cCrsWordETRS89, L"ETRS89"},
      {&CRS::cCrsWordEUROPA, L"EUROPA"}, {&CRS::cCrsWord3GK, L"3GK"},    {&CRS::cCrsWordUTM, L"UTM"},
  };
  for (const auto& [word, text] : words) EXPECT_EQ(std::wstring(*word), text);
}

}  // namespace
