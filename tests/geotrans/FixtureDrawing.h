// The defining points of one entity as the drawing walk moves them, shared by
// the fixture drawings that compare a run with its peers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbMLeader.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace gttest {

// The points that land on their images exactly (to the millimetre), in a
// fixed order per kind; none for a kind the walk does not move point by point.
std::vector<acad::AcGePoint3d> definingPoints(const acad::AcDbEntity* e);

// Points by key: the entity's handle, or for an entity of a definition the
// handle of the reference that places it, "/" and its own.
using KeyedPoints = std::map<std::string, std::vector<acad::AcGePoint3d>>;
std::string pointKey(acad::AcDbObjectId entity, acad::AcDbObjectId placedBy = {});
// The entity's defining points at its drawing position: moved by the
// insertion point of the reference placing its definition, if any.
std::vector<acad::AcGePoint3d> drawnPoints(acad::AcDbObjectId entity, acad::AcDbObjectId placedBy = {});

// What ezdxf reads of a DXF file: its audit's count of errors, the defining
// points of the model space by key in the order of definingPoints (those of a
// definition at the drawing position its reference gives them), and the keys
// of the entities whose kind it does not read.
struct DxfPoints {
  int auditErrors = -1;
  KeyedPoints points;
  std::vector<std::string> unread;
};
DxfPoints readDxfPoints(const std::string& dxf);

// Solid hatches of the fixtures: polyline loops with bulges and a hole over
// 60 × 40 from the corner, and an edge loop of a line, a circular and an
// elliptic arc, a spline and a line over 45 × 30 from the corner.
acad::AcDbHatch* polylineLoopHatch(const acad::AcGePoint2d& corner);
acad::AcDbHatch* edgeLoopHatch(const acad::AcGePoint2d& corner);
// A multileader of a text at (30, 20) from the corner, its line of three
// vertices from the corner.
acad::AcDbMLeader* textMultileader(const acad::AcGePoint3d& corner);

}  // namespace gttest
