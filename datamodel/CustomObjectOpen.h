// Opens of the kernel's own records through the shared list, and the layout of
// a user class in the drawing: the class record's extension dictionary holds
// "qorAttributes" (attribute name to definition) and "qorObjects" (the class's
// user objects), each made the first time it is asked for.
#pragma once

#include "dbopen/AcadOpenObj.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObject.h"

// Each opens the id under its own name and keeps the record only when it holds
// the named class (a mismatch is reported and closed again). All but the two
// with a mode open for read and give null for the null id without a message.
TAcadOpenObj* _OpenqorObject(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode);
TAcadOpenObj* _OpenModul(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// Gives the class an extension dictionary when it has none.
TAcadOpenObj* _OpenClass(acad::AcDbDatabase* database, acad::AcDbObjectId id);
TAcadOpenObj* _OpenqorVar(acad::AcDbDatabase* database, acad::AcDbObjectId id);
TAcadOpenObj* _OpenqorDbData(acad::AcDbDatabase* database, acad::AcDbObjectId id);
TAcadOpenObj* _OpenqorProjSetVars(acad::AcDbDatabase* database, acad::AcDbObjectId id);
TAcadOpenObj* _OpenAttrValue(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode);
// The definition of that name in the opened attribute dictionary, for read; an
// unknown name gives null without a message.
TAcadOpenObj* _OpenAttrDef(acad::AcDbDatabase* database, TAcadOpenObj* attrDictionary, const qorString& name);

// Whether the drawing holds the kernel's records as proxies, as one opened
// while the object module was not loaded does: the entries of the kernel's
// named-object dictionaries are looked at, and none is read as its class.
bool _HoldsRecordProxies(acad::AcDbDatabase* database);

// The class's dictionaries, made when missing; null when the class record is
// null or the dictionary cannot be had.
TAcadOpenObj* _OpenObjDictionary(acad::AcDbDatabase* database, TAcadOpenObj* classRecord);
TAcadOpenObj* _OpenAttrDictionary(acad::AcDbDatabase* database, TAcadOpenObj* classRecord, acad::OpenMode mode);
