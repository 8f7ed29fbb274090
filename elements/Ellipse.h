// Ellipses and elliptical arcs (AcDbEllipse) and their 2D counterpart
// (AcGeEllipArc2d). An ellipse is described by its centre, normal, major axis
// (its length the major radius), minor radius and start and end angle in
// degrees from the major axis, counter-clockwise about the normal. A minor
// radius longer than the major axis' length exchanges the axes.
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
class AcGeEllipArc2d;
}  // namespace acad

// The null id for a major axis shorter than 1e-8 (no ratio can be formed),
// before anything is opened.
acad::AcDbObjectId _ObjectStoEllipse(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& center,
                                     const acad::AcGeVector3d& normal, const acad::AcGeVector3d& majorAxis,
                                     double minorRadius, double startAngle, double endAngle,
                                     const TObjectParams* params);
bool _ObjectGetEllipse(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& center,
                       acad::AcGeVector3d& normal, acad::AcGeVector3d& majorAxis, double& minorRadius,
                       double& startAngle, double& endAngle);
bool _ObjectGetEllipseEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& center, acad::AcGeVector3d& normal,
                          acad::AcGeVector3d& majorAxis, double& minorRadius, double& startAngle, double& endAngle);
// Closed changed when the change succeeded, so that it is kept.
bool _ObjectSetEllipse(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& center,
                       const acad::AcGeVector3d& normal, const acad::AcGeVector3d& majorAxis, double minorRadius,
                       double startAngle, double endAngle);
// False for a major axis shorter than 1e-8, the ellipse unchanged.
bool _ObjectSetEllipseEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& center, const acad::AcGeVector3d& normal,
                          const acad::AcGeVector3d& majorAxis, double minorRadius, double startAngle, double endAngle);
bool _ObjectGetEllipseProperties(acad::AcApDocument* document, acad::AcDbObjectId id, double& area, double& length,
                                 acad::AcGePoint3d& point);

bool _ObjectTransformEllipse(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix);
// Rebuilt from its transformed centre, axis ends and end points in its own
// plane (moves, turns about the normal, scalings); false, the ellipse left as
// it was, when the major axis collapses.
bool _ObjectTransformEllipseEnt(acad::AcDbEntity* entity, const acad::AcGeMatrix3d& matrix);

// The 2D arcs of hatch loops, used as a pair: the normal's sign carries the
// arc's direction from the reader to the writer.
bool _ObjectGetEllipse2d(const acad::AcGeEllipArc2d* arc, acad::AcGePoint3d& center, acad::AcGeVector3d& normal,
                         acad::AcGeVector3d& majorAxis, double& minorRadius, double& startAngle, double& endAngle);
bool _ObjectSetEllipse2d(acad::AcGeEllipArc2d* arc, const acad::AcGePoint3d& center, const acad::AcGeVector3d& normal,
                         const acad::AcGeVector3d& majorAxis, double minorRadius, double startAngle, double endAngle);
