/*
 * Supplies the runtime-class members that AcDbTable declares in its header.
 */
#include "platform/acad/DbTable.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbTable, L"AcDbTable")

}  // namespace acad
