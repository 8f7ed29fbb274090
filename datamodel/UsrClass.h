// The user classes of a drawing: look-up, walk, creation with attribute
// descriptors, names, object counts and structure changes. The attributes of
// a class are read through the document's class cache.
#pragma once

#include "datamodel/AcadOpenClass.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

acad::AcDbObjectId _UsrClassGet(acad::AcDbDatabase* database, const qorString& name);
// 0 without "qorClasses", which is not made.
int _UsrClassCount(acad::AcDbDatabase* database);
// In the order of the host's iterator over "qorClasses": the first (last) for
// the null id, the null id past the end and for a class not listed.
acad::AcDbObjectId _UsrClassNext(acad::AcDbDatabase* database, acad::AcDbObjectId classId);
acad::AcDbObjectId _UsrClassPrev(acad::AcDbDatabase* database, acad::AcDbObjectId classId);
// A class that exists keeps its record, its objects and the structure index of
// every attribute it has, so that stored values stay under their attribute;
// named attributes take the descriptor's type and indexed flag, new ones go
// after every index in use. The null id when the class or one of its
// attributes cannot be stored.
acad::AcDbObjectId _UsrClassCreate(acad::AcDbDatabase* database, const qorString& name,
                                   const TCADUsrAttrDesc* descriptors, int count);
qorString _UsrClassGetName(acad::AcDbDatabase* database, acad::AcDbObjectId classId);
bool _UsrClassSetName(acad::AcDbDatabase* database, acad::AcDbObjectId classId, const qorString& name);
int _UsrClassObjectCount(acad::AcDbDatabase* database, acad::AcDbObjectId classId);
int _UsrClassGetAttributes(acad::AcDbDatabase* database, acad::AcDbObjectId classId, TCADUsrAttrDesc* descriptors);
// True when every descriptor was appended (false for none).
bool _UsrClassAddAttributes(acad::AcDbDatabase* database, acad::AcDbObjectId classId,
                            const TCADUsrAttrDesc* descriptors, int count);
bool _UsrClassInsertAttributes(acad::AcDbDatabase* database, acad::AcDbObjectId classId,
                               const TCADUsrAttrDesc* descriptors, int count);
// Points every reference of the old object's parents at the new object; the
// parents of the class passed as unchanged keep theirs. True when every parent
// was loaded and every reference attribute of it read and written; an object
// without parents has nothing to redirect (true).
bool _UsrObjectRedirectRefs(acad::AcDbDatabase* database, acad::AcDbObjectId oldObject, acad::AcDbObjectId newObject,
                            acad::AcDbObjectId unchangedClass = acad::AcDbObjectId::kNull);
// The maintenance service that cuts the user object's references to the
// referenced object: a single reference to it becomes empty, list entries
// become the null id. Nothing for the null id or an object of another kind.
void _UsrObjectClearRefsTo(acad::AcDbDatabase* database, acad::AcDbObjectId object, acad::AcDbObjectId referenced);
