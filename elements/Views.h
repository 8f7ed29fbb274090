// Views of a drawing: the active viewport record and its view window, a world
// box seen from a direction given by tilt and direction angle, turned by a
// twist; the screen's extents, the display options and the window caption.
// Callers hold the document lock. Angles are degrees.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbAbstractViewTableRecord;
class AcDbDatabase;
class AcDbExtents2d;
}  // namespace acad

// The id of "*Active" of the viewport table; null when there is none.
void _ViewCurrent(acad::AcDbObjectId& id, acad::AcDbDatabase* database);
// The name of a view or viewport record; empty when it cannot be read.
qorString _ViewGetName(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// Target, centre, width, height, the view direction as a unit vector (the Z
// axis for none) and the twist in degrees (0 up to below 360). Nothing for a
// null record.
void _ViewRecordGetPara(const acad::AcDbAbstractViewTableRecord* record, acad::AcGePoint3d& target,
                        acad::AcGePoint2d& center, double& width, double& height, acad::AcGeVector3d& direction,
                        double& twist);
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

// The current view's box on screen from VIEWCTR, VIEWSIZE and SCREENSIZE;
// the record (which must be one) is not read.
void _ViewGetExtents(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcDbExtents2d& extents);
void _ViewGetScreenExtents(acad::AcDbDatabase* database, acad::AcDbExtents2d& extents);

// FILLMODE, a flag always false and LWDISPLAY when the id is a view record;
// the model background colour (0 without colour settings) in any case.
void _ViewGetOptions(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool& fill, bool& second,
                     bool& lineWeights, std::uint32_t& background);
// Sets FILLMODE and LWDISPLAY and brings the live viewports up to their
// records; the second flag and the colour have no effect.
void _ViewSetOptions(acad::AcDbDatabase* database, acad::AcDbObjectId id, bool fill, bool second, bool lineWeights,
                     std::uint32_t color);
// The caption of the document's window; false when the id is no view record.
bool _ViewSetCaption(acad::AcApDocument* document, acad::AcDbObjectId id, qorString caption);
