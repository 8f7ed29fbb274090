#include "foundation/CrsGridConst.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CRS::GridConst;

TEST(CrsGridConst, HoldsTheRecordKeysAndSizes) {
  const std::pair<const qorString*, const wchar_t*> keys[] = {
      {&GridConst::C_HDR_NUM_OREC, L"NUM_OREC"},   {&GridConst::C_HDR_NUM_SREC, L"NUM_SREC"},
      {&GridConst::C_HDR_NUM_FILE, L"NUM_FILE"},   {&GridConst::C_HDR_GS_TYPE, L"GS_TYPE"},
      {&GridConst::C_HDR_VERSION, L"VERSION"},     {&GridConst::C_HDR_SYSTEM_F, L"SYSTEM_F"},
      {&GridConst::C_HDR_SYSTEM_T, L"SYSTEM_T"},   {&GridConst::C_HDR_MAJOR_F, L"MAJOR_F"},
      {&GridConst::C_HDR_MINOR_F, L"MINOR_F"},     {&GridConst::C_HDR_MAJOR_T, L"MAJOR_T"},
      {&GridConst::C_HDR_MINOR_T, L"MINOR_T"},     {&GridConst::C_HDR_DATUM_F, L"DATUM_F"},
      {&GridConst::C_HDR_DATUM_T, L"DATUM_T"},     {&GridConst::C_HDR_END, L"END"},
      {&GridConst::C_HDR_GS_TYPE_VAL, L"SECONDS"}, {&GridConst::C_HDR_VERSION_VAL, L"NTv2.0"},
      {&GridConst::C_HDR_PARENT_ROOT, L"NONE"},    {&GridConst::C_GRID_SUB_NAME, L"SUB_NAME"},
      {&GridConst::C_GRID_PARENT, L"PARENT"},      {&GridConst::C_GRID_CREATED, L"CREATED"},
      {&GridConst::C_GRID_UPDATED, L"UPDATED"},    {&GridConst::C_GRID_S_LAT, L"S_LAT"},
      {&GridConst::C_GRID_N_LAT, L"N_LAT"},        {&GridConst::C_GRID_E_LON, L"E_LONG"},
      {&GridConst::C_GRID_W_LON, L"W_LONG"},       {&GridConst::C_GRID_LAT_INC, L"LAT_INC"},
      {&GridConst::C_GRID_LON_INC, L"LONG_INC"},   {&GridConst::C_GRID_GS_COUNT, L"GS_COUNT"},
  };
  for (const auto& [key, text] : keys) {
    EXPECT_EQ(std::wstring(*key), text);
    EXPECT_LE(key->GetLength(), 8);  // the key field of a record
  }
  EXPECT_EQ(GridConst::C_HDR_NUM_OREC_VAL, 11);
  EXPECT_EQ(GridConst::C_HDR_NUM_SREC_VAL, 11);
  EXPECT_EQ(GridConst::C_NTV2_HDR_SIZE, 176);
  EXPECT_EQ(GridConst::C_GRID_HDR_SIZE, 176);
  EXPECT_EQ(GridConst::MODE_UNDEF, 0);
  EXPECT_EQ(GridConst::MODE_READ, 1);
  EXPECT_EQ(GridConst::MODE_WRITE, 2);
  EXPECT_EQ(GridConst::FSG_HIERARCHICAL, 1);
  EXPECT_EQ(GridConst::FSG_SMALLEST_INC, 2);
  EXPECT_EQ(GridConst::fsgMode, GridConst::FSG_HIERARCHICAL);
}

}  // namespace
