// How an area looks: its fill mode (masking, solid, patterned, solid and
// strongly transparent), the pattern it names from the kernel's list, and its
// hatch style (pattern, angle, scale, origin). The mode is kept in the area's
// "qor" extended data and read from there first; a hatch without it is read
// from its pattern and transparency.
//
// Host main thread only; the caller holds the document lock.
#pragma once

#include <cstdint>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
class AcDbHatch;
class AcDbObject;
class AcGePoint3d;
class AcGeVector3d;
}  // namespace acad

// 0 masking ("Freistellen"), 1 solid, 2 pattern, 3 solid and strongly
// transparent; any other value is set like 2.
using TCADAreaFillMode = std::uint8_t;

// Writes the mode into the extended data and, on a hatch (open for write),
// sets pattern, background colour and transparency; a hatch in a database is
// evaluated again. False only when the host refused the pattern; true for
// null and for an object that is not a hatch.
bool _SetAreaFillMode(TqorModul owner, acad::AcDbObject* object, TCADAreaFillMode mode);
// Alpha 1.0 for mode 0, 0.1 for mode 3, otherwise 1.0 for the cadastral
// module's elements and 0.5 for all others.
void _SetAreaTransparency(TqorModul owner, acad::AcDbEntity* entity, TCADAreaFillMode mode, const qorString& caller);
// The pattern of category and name: custom for "System" and
// "benutzerdefiniert", predefined otherwise, and retried as the custom
// pattern of the key when the host does not know it.
bool _SetHatchPattern(acad::AcDbHatch* hatch, const qorString& category, const qorString& name,
                      const qorString& caller);

bool _ObjectGetAreaFillModeEnt(const acad::AcDbEntity* entity, TCADAreaFillMode& mode);
bool _ObjectGetAreaFillMode(acad::AcApDocument* document, acad::AcDbObjectId id, TCADAreaFillMode& mode);
// Nothing is opened for write when the area has the mode already.
bool _ObjectSetAreaFillMode(acad::AcApDocument* document, TqorModul owner, acad::AcDbObjectId id,
                            TCADAreaFillMode mode);

// The direction's angle in the xy plane is the pattern angle, its length the
// pattern scale; the origin's x and y are the pattern origin. True when the
// hatch took every value; the hatch is neither evaluated nor redrawn.
bool _ObjectSetAreaHatchStyle(acad::AcApDocument* document, acad::AcDbObjectId id, const qorString& category,
                              const qorString& name, const acad::AcGePoint3d& origin,
                              const acad::AcGeVector3d& direction, const acad::AcGeVector3d& unused);
// A 3D face answers false, yet gives the normal of its plane.
bool _ObjectGetAreaHatchStyle(acad::AcApDocument* document, acad::AcDbObjectId id, qorString& category,
                              qorString& name, acad::AcGePoint3d& origin, acad::AcGeVector3d& direction,
                              acad::AcGeVector3d& normal);

// Areas are not projected: setting is accepted and ignored, reading always
// gives mode 1, the origin and the z axis.
bool _ObjectSetAreaProjection(acad::AcApDocument* document, acad::AcDbObjectId id, std::uint8_t mode,
                              const acad::AcGePoint3d& origin, const acad::AcGeVector3d& normal);
bool _ObjectGetAreaProjection(acad::AcApDocument* document, acad::AcDbObjectId id, std::uint8_t& mode,
                              acad::AcGePoint3d& origin, acad::AcGeVector3d& normal);
