// What the kernel's commands ask of a document's cadastral controller. The
// controller opens no cadastral database yet, so every query answers "not
// connected": no name, style or level, no parcels, nothing prepared or written.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

bool _NasIsConnected(acad::AcApDocument* document);
qorString _NasGetDatabaseName(acad::AcApDocument* document);
qorString _NasGetActiveStyle(acad::AcApDocument* document);
qorString _NasGetLevelText(acad::AcApDocument* document);
// Empties the list first.
void _NasGetParcelIds(acad::AcApDocument* document, qorArray<qorString>& ids);
bool _NasPrepareDb(acad::AcApDocument* document, bool updateLookup, bool recomputeMinMax);
void _NasWriteParcelList(acad::AcApDocument* document, const qorString& fileName, const qorArray<qorString>& ids);
