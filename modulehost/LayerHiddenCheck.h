// The visibility check of the program's layers: a program layer (one with
// "qor" extended data, not of an external reference) that holds no objects is
// hidden in the host's layer manager, a hidden one that holds objects is shown
// again, and of two twins, the visible name and its hidden form "*" + name,
// the empty one is deleted.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbLayerTableRecord;
}  // namespace acad

// With report the heading, the count of changed layers and the status pane;
// without it the layers change all the same and nothing is written.
void _ModelCheckLayerHiddenState(acad::AcApDocument* document, bool report);

// Renames the opened record "qorDelete<n>", n the queue's length, and queues
// its id; false (with the notice "Layer nicht umbenannt: <name>" when the
// rename was refused) leaves the record as it was.
bool _SetLayerToDelete(acad::AcApDocument* document, acad::AcDbObjectIdArray& queue,
                       acad::AcDbLayerTableRecord* record, const qorString& name);
// The same for a record id; false for an id that is no layer record.
bool _SetLayerToDeleteById(acad::AcApDocument* document, acad::AcDbObjectIdArray& queue, acad::AcDbObjectId id,
                           const qorString& name);
