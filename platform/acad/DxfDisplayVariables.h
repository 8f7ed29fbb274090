// Inside the host only: the drawing's limits, extents and display settings
// (DbLimits.h) as DXF header variables: $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX,
// $TILEMODE, $FILLMODE, $LWDISPLAY, $AUNITS and $ANGDIR. The view itself
// (VIEWCTR, VIEWSIZE) travels in the VPORT record "*Active"; CVPORT and
// UPDATETHUMBNAIL have no header variable in the format.
#pragma once

#include <string>

namespace acad {

class AcDbDatabase;

namespace detail {

class DxfTextWriter;
struct DxfRawGroup;

void writeDisplayVariablesDxf(const AcDbDatabase& database, DxfTextWriter& header);
// One header variable, its groups from value up to end: one of the above is
// taken when its value fits the setting, anything else is passed over (the
// drawing keeps its default).
void readDisplayVariableDxf(AcDbDatabase* database, const std::wstring& name, const DxfRawGroup* value,
                            const DxfRawGroup* end);

}  // namespace detail
}  // namespace acad
