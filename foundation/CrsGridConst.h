// The fixed vocabulary of NTv2 grid-shift files: record keys, fixed values and
// sizes. An NTv2 file is a row of 16-byte records, an 8-character key padded with
// blanks and an 8-byte value; the file opens with an overview header of 11 records
// and every sub-grid with a header of 11 records.
#pragma once

#include "foundation/qorExport.h"
#include "foundation/qorString.h"

namespace CRS {

class CRS_EXPORT GridConst {
 public:
  // Overview header
  static const qorString C_HDR_NUM_OREC;
  static const qorString C_HDR_NUM_SREC;
  static const qorString C_HDR_NUM_FILE;
  static const qorString C_HDR_GS_TYPE;
  static const qorString C_HDR_VERSION;
  static const qorString C_HDR_SYSTEM_F;
  static const qorString C_HDR_SYSTEM_T;
  static const qorString C_HDR_MAJOR_F;
  static const qorString C_HDR_MINOR_F;
  static const qorString C_HDR_MAJOR_T;
  static const qorString C_HDR_MINOR_T;
  static const qorString C_HDR_DATUM_F;
  static const qorString C_HDR_DATUM_T;
  static const qorString C_HDR_END;
  static const qorString C_HDR_GS_TYPE_VAL;
  static const qorString C_HDR_VERSION_VAL;
  static const qorString C_HDR_PARENT_ROOT;  // parent of a top-level sub-grid

  // Sub-grid header; the longitude keys are spelt LONG in the files.
  static const qorString C_GRID_SUB_NAME;
  static const qorString C_GRID_PARENT;
  static const qorString C_GRID_CREATED;
  static const qorString C_GRID_UPDATED;
  static const qorString C_GRID_S_LAT;
  static const qorString C_GRID_N_LAT;
  static const qorString C_GRID_E_LON;
  static const qorString C_GRID_W_LON;
  static const qorString C_GRID_LAT_INC;
  static const qorString C_GRID_LON_INC;
  static const qorString C_GRID_GS_COUNT;

  static const int C_HDR_NUM_OREC_VAL;
  static const int C_HDR_NUM_SREC_VAL;
  // 16 bytes per record times the record counts above.
  static const int C_NTV2_HDR_SIZE;
  static const int C_GRID_HDR_SIZE;

  // Open modes of a grid.
  static const int MODE_UNDEF;
  static const int MODE_READ;
  static const int MODE_WRITE;

  // Sub-grid search: the hierarchy, or the containing sub-grid of the smallest increment.
  static const int FSG_HIERARCHICAL;
  static const int FSG_SMALLEST_INC;
  static int fsgMode;
};

}  // namespace CRS
