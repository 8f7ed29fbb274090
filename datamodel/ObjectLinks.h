// Links between drawing objects: the children of an object are the objects it
// points to (a user object's reference attributes, a group's members, an
// area's boundary objects), its parents the objects
// that point to it (a user object's parent list, an entity's persistent
// reactors). Lists are appended to; they may be null to count only.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// The number of parents, -1 when the object cannot be opened, is a user object
// without class or is neither user object nor entity. A parent standing twice
// is counted twice and appended once. The option goes to the pipe-network
// bridge only.
int _ObjectGetParentList(acad::AcDbDatabase* database, acad::AcDbObjectId object, acad::AcDbObjectIdArray* list,
                         int option);
// The number of children, -1 as above. An empty reference attribute yields one
// null child; a user object's children are appended without a duplicate test.
int _ObjectGetChildList(acad::AcDbDatabase* database, acad::AcDbObjectId object, acad::AcDbObjectIdArray* list);
