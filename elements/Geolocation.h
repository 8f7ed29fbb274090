// The drawing's geographic location: the coordinate system the host keeps on
// model space, read from its XML definition. The kernel falls back to it when
// the drawing has no coordinate-system code of its own.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
}  // namespace acad

// False when the drawing has no geographic location; true otherwise, with the
// definition set only when the object could be read. An unexpected status of
// the look-up is shown in an alert box.
bool _acedGetCoordinateSystemDefinition(acad::AcDbDatabase* database, qorString& definition);
// The "dictionary/alias" element of type "coordinatesystem": its "id" and the
// text of its "objectid" child. True when the id is not 0.
bool _ParseCoordinateSystemDefinition(acad::AcDbDatabase* database, std::int32_t& aliasId, qorString& keyName);
bool _GetCoordinateSystemId(acad::AcDbDatabase* database, std::int32_t& aliasId);
// The key name when the drawing's alias id is the expected one; empty otherwise.
qorString _GetCoordinateSystemValue(acad::AcDbDatabase* database, std::int32_t expectedId);
