// Arcs and circles (AcDbArc, AcDbCircle) and their 2D counterpart
// (AcGeCircArc2d). An arc is described by its centre, normal, start vector
// (from the centre to the start point; its length is the radius) and sweep in
// degrees, counter-clockwise about the normal; a full circle sweeps 360.
#pragma once

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
class AcGeCircArc2d;
}  // namespace acad

// The null id for a normal shorter than 1e-8, before anything is opened.
// Start and end angle more than 359.99999 apart make a circle.
acad::AcDbObjectId _ObjectStoArc(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& center,
                                 const acad::AcGeVector3d& normal, double radius, double startAngle, double endAngle,
                                 const TObjectParams* params);
// The same entity outside any database, with the drawing's line-type scale and
// the common properties; the caller owns it.
acad::AcDbEntity* _ObjectCreateArc(acad::AcApDocument* document, const acad::AcGePoint3d& center,
                                   const acad::AcGeVector3d& normal, double radius, double startAngle, double endAngle,
                                   const TObjectParams* params);

bool _ObjectGetArc(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& center,
                   acad::AcGeVector3d& normal, acad::AcGeVector3d& startVector, double& sweep);
// A circle reads the start vector (radius, 0, 0), not turned into its plane.
// False for any other entity and null, the outputs untouched.
bool _ObjectGetArcEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& center, acad::AcGeVector3d& normal,
                      acad::AcGeVector3d& startVector, double& sweep);
bool _ObjectSetArc(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& center,
                   const acad::AcGeVector3d& normal, const acad::AcGeVector3d& startVector, double sweep);
// A circle stays a circle (the sweep is not used). The setters stop at the
// first the host refuses; what was set stays.
bool _ObjectSetArcEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& center, const acad::AcGeVector3d& normal,
                      const acad::AcGeVector3d& startVector, double sweep);
// Area and length of an arc or circle; the point stays (0, 0, 0). True when
// the host gave the area.
bool _ObjectGetArcProperties(acad::AcApDocument* document, acad::AcDbObjectId id, double& area, double& length,
                             acad::AcGePoint3d& point);

bool _ObjectTransformArc(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix);
// A scaling the host refuses as non-uniform is tried once more as a uniform
// scaling by the matrix' x scale.
bool _ObjectTransformArcEnt(acad::AcDbEntity** entity, const acad::AcGeMatrix3d& matrix);

// The 2D arcs of hatch loops, in the xy plane with the normal (0, 0, 1). The
// pair keeps a clockwise arc clockwise: the setter keeps the arc's reference
// vector and direction and takes only the geometry.
bool _ObjectGetArc2d(const acad::AcGeCircArc2d* arc, acad::AcGePoint3d& center, acad::AcGeVector3d& normal,
                     acad::AcGeVector3d& startVector, double& sweep);
bool _ObjectSetArc2d(acad::AcGeCircArc2d* arc, const acad::AcGePoint3d& center, const acad::AcGeVector3d& normal,
                     const acad::AcGeVector3d& startVector, double sweep);
