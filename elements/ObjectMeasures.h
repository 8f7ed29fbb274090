// Length and area value of an element by its object kind, and whether two
// elements have the same geometry.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

// False with 0.0 for a kind without a length (points, rays, construction
// lines, images ...) and for an element that cannot be read.
bool _ObjectGetLength(acad::AcApDocument* document, acad::AcDbObjectId id, double& length);
// Lines have no area: 0.0 and false, as every kind without one.
bool _ObjectGetAreaValue(acad::AcApDocument* document, acad::AcDbObjectId id, double& area);

// False when an id is null, an object does not open or is no entity.
bool _ObjectsEqual(acad::AcDbDatabase* database, acad::AcDbObjectId first, acad::AcDbObjectId second);
// Same kind and the same geometry within the host's global tolerance; lines
// also with their ends exchanged, arcs only in the same direction.
bool _ObjectsEqualEnt(const acad::AcDbObject* first, const acad::AcDbObject* second);
