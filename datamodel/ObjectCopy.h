// Copying a drawing object within its drawing or from another drawing into
// the owner its kind belongs in: table records into their tables, everything
// drawn into model space. The kernel's own records are not copied.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// A null source database means the source lies in the target. The mode is the
// host's duplicate-record cloning for copies between drawings (1: keep the
// record the target has). The id of the copy, or the null id.
acad::AcDbObjectId _ObjectCopyObject(acad::AcDbDatabase* target, acad::AcDbObjectId source,
                                     acad::AcDbDatabase* sourceDatabase, int duplicateRecordMode);
