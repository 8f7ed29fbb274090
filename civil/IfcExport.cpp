#include "civil/IfcExport.h"

void _BimCleanupExport(acad::AcApDocument*) {}

bool _BimIfcExport(acad::AcApDocument*, int, const acad::AcDbObjectIdArray&, const qorString&, const qorString&,
                   BimIfcProgress) {
  return false;
}
