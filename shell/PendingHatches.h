// The database reactor's list of associative hatches whose boundary changed
// while the host ran in application context: they are rebuilt later, when a
// command ends or a flush is asked for. Process-wide, ids only, each held
// once; host main thread only.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

// Appends the id unless the list holds it already.
void _ModelNoteChangedHatch(acad::AcDbObjectId hatch);
// The listed hatches, in the order they were noted.
acad::AcDbObjectIdArray& _ModelChangedHatches();
