// The common parameters of drawing elements (TObjectParams): their defaults,
// reading them from an entity, applying them to one, and the drawing's current
// values that new host entities receive (CECOLOR, CLAYER, CELTYPE).
#pragma once

#include "records/InterfaceRecords.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
}  // namespace acad

// The defaults; the padding between the fields is not touched.
void _ObjectParamsInit(TObjectParams* params);

// False for a null record (untouched), a null id, an object that does not
// open or is no entity (the record at its defaults then).
bool _ObjectGetParams(acad::AcApDocument* document, acad::AcDbObjectId id, TObjectParams* params);
// The database defaults to the entity's own.
bool _ObjectGetParamsEnt(acad::AcDbObject* entity, TObjectParams* params, acad::AcDbDatabase* database);

bool _ObjectSetParams(acad::AcApDocument* document, acad::AcDbObjectId id, const TObjectParams* params);
// Applies every parameter and reports each setter the host refuses; false
// only for a missing entity or record, or a refused switch to write and back.
// The database must be given for an entity not yet in one. A layer handle
// that is no live layer of the database's document is reported as invalid
// input and leaves the entity's layer as it is.
bool _ObjectSetParamsEnt(acad::AcDbObject* entity, const TObjectParams* params, acad::AcDbDatabase* database);

void _ObjectCurrentGetValues(acad::AcApDocument* document, TObjectParams* params);
// Colour, layer and line type become the drawing's current ones.
void _ObjectCurrentSetValues(acad::AcApDocument* document, const TObjectParams* params);
