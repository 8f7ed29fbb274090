// The fixed vocabulary of NTv2 grid-shift files: record keys, fixed values, sizes,
// grid modes and sub-grid selection modes, kept here in one table for the reader
// and the writer. The member names are those of the library's exported grid
// constants, so that this table can give way to them without touching its users.
#pragma once

namespace CRS {

struct NTv2Constants {
  // Keys of the overview header, in file order; DATUM_F and DATUM_T are accepted
  // in place of SYSTEM_F and SYSTEM_T when reading.
  static constexpr const char* C_HDR_NUM_OREC = "NUM_OREC";
  static constexpr const char* C_HDR_NUM_SREC = "NUM_SREC";
  static constexpr const char* C_HDR_NUM_FILE = "NUM_FILE";
  static constexpr const char* C_HDR_GS_TYPE = "GS_TYPE";
  static constexpr const char* C_HDR_VERSION = "VERSION";
  static constexpr const char* C_HDR_SYSTEM_F = "SYSTEM_F";
  static constexpr const char* C_HDR_SYSTEM_T = "SYSTEM_T";
  static constexpr const char* C_HDR_DATUM_F = "DATUM_F";
  static constexpr const char* C_HDR_DATUM_T = "DATUM_T";
  static constexpr const char* C_HDR_MAJOR_F = "MAJOR_F";
  static constexpr const char* C_HDR_MINOR_F = "MINOR_F";
  static constexpr const char* C_HDR_MAJOR_T = "MAJOR_T";
  static constexpr const char* C_HDR_MINOR_T = "MINOR_T";
  static constexpr const char* C_HDR_END = "END";

  // Keys of a sub-grid header, in file order.
  static constexpr const char* C_GRID_SUB_NAME = "SUB_NAME";
  static constexpr const char* C_GRID_PARENT = "PARENT";
  static constexpr const char* C_GRID_CREATED = "CREATED";
  static constexpr const char* C_GRID_UPDATED = "UPDATED";
  static constexpr const char* C_GRID_S_LAT = "S_LAT";
  static constexpr const char* C_GRID_N_LAT = "N_LAT";
  static constexpr const char* C_GRID_E_LON = "E_LONG";
  static constexpr const char* C_GRID_W_LON = "W_LONG";
  static constexpr const char* C_GRID_LAT_INC = "LAT_INC";
  static constexpr const char* C_GRID_LON_INC = "LONG_INC";
  static constexpr const char* C_GRID_GS_COUNT = "GS_COUNT";

  static constexpr const char* C_HDR_GS_TYPE_VAL = "SECONDS";
  static constexpr const char* C_HDR_VERSION_VAL = "NTv2.0";
  static constexpr const char* C_HDR_PARENT_ROOT = "NONE";

  static constexpr int C_HDR_NUM_OREC_VAL = 11;
  static constexpr int C_HDR_NUM_SREC_VAL = 11;
  static constexpr int C_RECORD_SIZE = 16;
  static constexpr int C_NTV2_HDR_SIZE = C_HDR_NUM_OREC_VAL * C_RECORD_SIZE;
  static constexpr int C_GRID_HDR_SIZE = C_HDR_NUM_SREC_VAL * C_RECORD_SIZE;

  static constexpr int MODE_UNDEF = 0;
  static constexpr int MODE_READ = 1;
  static constexpr int MODE_WRITE = 2;

  static constexpr int FSG_HIERARCHICAL = 1;
  static constexpr int FSG_SMALLEST_INC = 2;
};

}  // namespace CRS
