// The drawing-property fields of the title blocks on a layout: read as
// "<property>=<text>" entries from the attribute definitions and multi-line
// texts of the blocks the layout inserts, and re-evaluated per object, per
// list or for a whole layout so that the texts follow changed properties.
// Callers hold the document lock.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}  // namespace acad

// One entry per "\AcVar CustomDP." child field, evaluated on the way (the new
// texts stay stored), in the order layout entities, block references,
// definition entities, child fields.
qorArray<qorString> _LayoutGetCustomInfoValues(acad::AcDbDatabase* database, acad::AcDbObjectId layout);
// Evaluates the child fields of the object's text field in the context (16
// regeneration, 32 on demand); an object without fields is passed over.
void _UpdateFieldObj(acad::AcDbDatabase* database, acad::AcDbObjectId object, int context);
// The same for every id in order; the array is emptied.
void _UpdateFieldObjList(acad::AcDbDatabase* database, acad::AcDbObjectIdArray& ids, int context);
// The fields of the layout's entities and of the attributes of its block
// references, on demand.
void _LayoutUpdateField(acad::AcDbDatabase* database, acad::AcDbObjectId layout);
