// Views of a drawing: the active viewport record and its view window, a world
// box seen from a direction given by tilt and direction angle, turned by a
// twist. Callers hold the document lock. Angles are degrees.
#pragma once

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcDbAbstractViewTableRecord;
class AcDbDatabase;
}  // namespace acad

// The id of "*Active" of the viewport table; null when there is none.
void _ViewCurrent(acad::AcDbObjectId& id, acad::AcDbDatabase* database);
// The record's window: the componentwise minimum and maximum of the corners of
// the visible rectangle in the world, tilt from the Z axis, direction angle
// from the X axis (0 to 360) and twist (0 to 360). Nothing is written for a
// record that cannot be opened or is no view record.
void _ViewWind(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcGePoint3d& lowerLeft,
               acad::AcGePoint3d& upperRight, double& tilt, double& direction, double& twist);
// Shows the box in the record: "*Active" becomes the current view of model
// space; a named view is rewritten; other viewport records stay as they are.
void _ViewSetWind(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGePoint3d& corner1,
                  const acad::AcGePoint3d& corner2, double tilt, double direction, double twist);
// Writes the box into the record (opened, or in no database), keeping the
// record's aspect ratio; nothing for a corner at positive infinity.
void _ViewSetWindRecord(acad::AcDbAbstractViewTableRecord* record, const acad::AcGePoint3d& corner1,
                        const acad::AcGePoint3d& corner2, double tilt, double direction, double twist);
