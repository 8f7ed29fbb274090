// The drawing's geographic location: the coordinate system the host keeps on
// model space, read from its XML definition. The kernel falls back to it when
// the drawing has no coordinate-system code of its own.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbGeoCoordinateSystem;
class AcDbGeoCoordinateSystemCategory;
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

// A new geographic location on model space with the coordinate-system text (a
// definition or an id of the host's catalogue); its id, null when it could not
// be made. A text the host refuses leaves the location without a system.
acad::AcDbObjectId _acedSetCoordinateSystem(acad::AcDbDatabase* database, const qorString& system);

// The host catalogue's categories; none when the host fails. The caller owns them.
acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*> _GetGeoCoordinateSystemCategories();
// The systems of the categories in their order, or of the whole catalogue
// for none; the categories are deleted and the array emptied. The caller owns
// the systems.
acad::AcArray<acad::AcDbGeoCoordinateSystem*> _GetGeoCoordinateSystems(
    acad::AcArray<acad::AcDbGeoCoordinateSystemCategory*>& categories);
