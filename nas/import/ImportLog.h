// The import log: which classes of a NAS file no NDT mapping covers, the
// columns each mapped class defines with the NAS element that fills them, and
// the elements of mapped objects that no trigger takes. Filled by the reading
// pass while the switch "NasImportLog" is on and written to the temporary
// folder when the pass ends.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

namespace NAS {

class Trigger;

struct NdtElem {
  qorString column;
  qorString columnType;
  qorString xmlTag;  // empty until known
};

struct XmlElem {
  qorString className;
  qorArray<qorString> missingAttributes;
  qorArray<NdtElem> ndtColumns;  // empty for a class without mapping
};

using ImportClassList = qorArray<XmlElem>;

// The index of the class of that name (case-sensitive), appended when new.
int findOrAddClass(ImportClassList& list, qorString name);
// An empty element name only makes sure the class is listed.
void addMissingAttribute(ImportClassList& list, qorString className, qorString element);
// The columns of every CREATETABLE of the triggers, each name and type once.
void registerNdtColumns(ImportClassList& list, qorString className, const qorArray<Trigger*>& triggers);
// The first entry of the column gets the tag, unless it has one already.
void assignXmlTag(ImportClassList& list, qorString className, qorString tag, qorString column);

// "<temp>/<YYYY_MM_DD_hh_mm_ss>_nas_import_log.txt", appended to; a file that
// cannot be opened is passed over. Returns the file's path, empty when nothing
// was written.
qorString writeLog(ImportClassList& list);

}  // namespace NAS
