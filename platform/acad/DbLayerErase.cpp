// The layers the host keeps whatever its callers ask.
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/HostText.h"

namespace acad {

ErrorStatus AcDbLayerTableRecord::subErase(bool erasing) {
  if (!erasing) return eOk;
  if (hostCompareNoCase(name(), L"0") == 0 || hostCompareNoCase(name(), L"Defpoints") == 0) return eNotApplicable;
  if (database() && database()->clayer() == objectId()) return eNotApplicable;
  return eOk;
}

}  // namespace acad
