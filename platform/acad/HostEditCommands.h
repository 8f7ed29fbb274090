// The host's commands that edit the selection through the entities' own
// slots: "MOVE" transforms each entity (transformBy), "COPY" appends each
// entity's transformed copy to the entity's block (getTransformedCopy). Both
// take the pick-first set, or ask "Select objects: ", then "Specify base
// point: " and "Specify second point: "; the selection moves or is copied by
// the difference of the two points. An entity that refuses is reported
// ("1 object(s) could not be moved.") and the others are edited.
//
// The grips the host shows for the pick-first set and a grip dragged to a
// point (cadhost `grips`): each entity's getGripPoints, and moveGripPointsAt
// with the offset from the grip to the point.
#pragma once

#include <vector>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {

class AcApDocument;
class AcEdCommandStack;

struct AcadGrips {
  AcDbObjectId entity;
  ErrorStatus status = eOk;  // the answer of getGripPoints
  std::vector<AcGePoint3d> points;
};

// The grips of each entity of the document's pick-first set, in its order.
std::vector<AcadGrips> acadPickFirstGrips(AcApDocument* document);
// The entity's grip at the index (of getGripPoints) dragged to the point.
ErrorStatus acadMoveGrip(AcDbObjectId entity, int index, const AcGePoint3d& target);

namespace detail {
void addHostEditCommands(AcEdCommandStack& stack);
}  // namespace detail

}  // namespace acad
