// Objects that the kernel touches during an in-place edit must not stay in the
// edit's work set (the edit would take them into the block at check-in), unless
// the edit checked them out itself.
#pragma once

#include "platform/acad/AcArray.h"

namespace acad {
class AcDbDatabase;
}

// Removes every id that the long-transaction reactor does not report as checked
// out from the work set of the current long transaction of the database's
// document. Refusals other than "not in the work set" go to the host's alert
// box as "<label>: removeFromWorkSet (<status>)".
void _RemoveFromLongTransWorkSet(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids,
                                 const wchar_t* label);
