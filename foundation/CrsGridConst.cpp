#include "foundation/CrsGridConst.h"

namespace CRS {

const qorString GridConst::C_HDR_NUM_OREC("NUM_OREC");
const qorString GridConst::C_HDR_NUM_SREC("NUM_SREC");
const qorString GridConst::C_HDR_NUM_FILE("NUM_FILE");
const qorString GridConst::C_HDR_GS_TYPE("GS_TYPE");
const qorString GridConst::C_HDR_VERSION("VERSION");
const qorString GridConst::C_HDR_SYSTEM_F("SYSTEM_F");
const qorString GridConst::C_HDR_SYSTEM_T("SYSTEM_T");
const qorString GridConst::C_HDR_MAJOR_F("MAJOR_F");
const qorString GridConst::C_HDR_MINOR_F("MINOR_F");
const qorString GridConst::C_HDR_MAJOR_T("MAJOR_T");
const qorString GridConst::C_HDR_MINOR_T("MINOR_T");
const qorString GridConst::C_HDR_DATUM_F("DATUM_F");
const qorString GridConst::C_HDR_DATUM_T("DATUM_T");
const qorString GridConst::C_HDR_END("END");
const qorString GridConst::C_HDR_GS_TYPE_VAL("SECONDS");
const qorString GridConst::C_HDR_VERSION_VAL("NTv2.0");
const qorString GridConst::C_HDR_PARENT_ROOT("NONE");

const qorString GridConst::C_GRID_SUB_NAME("SUB_NAME");
const qorString GridConst::C_GRID_PARENT("PARENT");
const qorString GridConst::C_GRID_CREATED("CREATED");
const qorString GridConst::C_GRID_UPDATED("UPDATED");
const qorString GridConst::C_GRID_S_LAT("S_LAT");
const qorString GridConst::C_GRID_N_LAT("N_LAT");
const qorString GridConst::C_GRID_E_LON("E_LONG");
const qorString GridConst::C_GRID_W_LON("W_LONG");
const qorString GridConst::C_GRID_LAT_INC("LAT_INC");
const qorString GridConst::C_GRID_LON_INC("LONG_INC");
const qorString GridConst::C_GRID_GS_COUNT("GS_COUNT");

const int GridConst::C_HDR_NUM_OREC_VAL = 11;
const int GridConst::C_HDR_NUM_SREC_VAL = 11;
// Computed at load, after the record counts of this same unit.
const int GridConst::C_NTV2_HDR_SIZE = 16 * GridConst::C_HDR_NUM_OREC_VAL;
const int GridConst::C_GRID_HDR_SIZE = 16 * GridConst::C_HDR_NUM_SREC_VAL;

const int GridConst::MODE_UNDEF = 0;
const int GridConst::MODE_READ = 1;
const int GridConst::MODE_WRITE = 2;

const int GridConst::FSG_HIERARCHICAL = 1;
const int GridConst::FSG_SMALLEST_INC = 2;
int GridConst::fsgMode = GridConst::FSG_HIERARCHICAL;

}  // namespace CRS
