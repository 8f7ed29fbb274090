// Layer states: named snapshots of on/off, frozen, locked, colour, line type
// and line weight of every layer, which the host keeps per drawing; the kernel
// saves them without viewport. A state's name passes through
// _LayerMakeValidName before it reaches the host, so that any text a module
// uses reaches the same state ("A/B" is stored as "A-B"); the host looks the
// names up.
//
// Every function answers false when the drawing has no layer state manager;
// the callers hold the document lock.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace acad {
class AcDbDatabase;
}

bool _LayerStatusSave(acad::AcDbDatabase* database, qorString name);
bool _LayerStatusDelete(acad::AcDbDatabase* database, qorString name);
bool _LayerStatusExist(acad::AcDbDatabase* database, qorString name);
bool _LayerStatusRestore(acad::AcDbDatabase* database, qorString name);
// Both names are made valid, so the renamed state is reached under the new
// name as passed.
bool _LayerStatusRename(acad::AcDbDatabase* database, qorString oldName, qorString newName);
// The names in the host's order, hidden states included, states of external
// references left out. False with an empty list for a drawing that never had a
// state.
bool _LayerStatusGetList(acad::AcDbDatabase* database, qorArray<qorString>& names);
