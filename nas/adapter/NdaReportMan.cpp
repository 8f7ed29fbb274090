/*
 * Writes one trace line and reports success; it touches no table and keeps no state.
 */
#include "nas/adapter/NdaReportMan.h"

#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"

namespace NAS {

bool NdaReportMan::prepare() {
  _PrintTrace(qorString(L"Report-Manager wird vorbereitet .."));
  return true;
}

}  // namespace NAS
