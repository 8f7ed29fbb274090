// The drawing's custom info: the custom properties of its drawing properties
// (the host's summary info). Every drawing the kernel loads carries the 19 keys
// of the contractor ("Firma-...") and the 19 of the client ("AG-..."); the
// missing ones are added at load, a few filled from other drawing data.
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
}

// The 38 keys in the order of the check.
inline constexpr int cCustomInfoKeyCount = 38;
extern const wchar_t* const cCustomInfoKeys[cCustomInfoKeyCount];

// Adds the keys the drawing lacks, in table order, each with its start value
// (the author for "AG-Projektleiter", PROJECTNAME for "Firma-Projektname",
// USERS1 to USERS5 for "Firma-Zusatz1" to "Firma-Zusatz5", empty otherwise).
bool _CheckDrawingCustomInfo(acad::AcDbDatabase* database);
// Adds the key with the value (the key's start value when the value is empty)
// and stores the drawing properties, unless the drawing has the key (compared
// exactly). True when the key is there afterwards.
bool _CheckCustomInfoValue(acad::AcDbDatabase* database, qorString key, qorString value);
// The value; empty when the properties cannot be had or the key is missing
// (reported).
qorString _ReadCustomInfoValue(acad::AcDbDatabase* database, qorString key);
// Sets the value of a key the drawing has; a missing key is refused (reported)
// and not added.
bool _WriteCustomInfoValue(acad::AcDbDatabase* database, qorString key, qorString value);
// The keys in their stored order, separated by "\r\n".
qorString _GetAllCustomInfoKeys(acad::AcDbDatabase* database);
