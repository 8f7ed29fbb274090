// Values the stand-in keeps as fields but DXF carries as extended data, as
// the host writes them:
//
//   HATCHBACKGROUNDCOLOR  1071 the hatch's background colour (method in the
//                         high byte, then red, green, blue or the index)
//   ACAD "DSTYLE"         1000 "DSTYLE", 1002 "{", pairs of 1070 group code
//                         and value (DIMTAD 77, DIMGAP 147, DIMASZ 41,
//                         DIMCLRD 176 as a colour number), 1002
//                         "}": the leader's dimension-variable overrides
//
// The DXF writer writes an object's extended data with these merged in; the
// reader takes them off again into the fields.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/DbObject.h"

namespace acad::detail {

// The object's extended data with the field values merged in (one 1001 item
// per application); the caller frees it.
resbuf* dxfXDataOf(const AcDbObject& object);
// Applications the file's table needs for them.
const std::vector<std::wstring>& dxfFieldXDataApplications();
// Moves the field values out of extended data read from a file into the
// object's fields (the object open for write).
void takeDxfFieldXData(AcDbObject& object);

}  // namespace acad::detail
