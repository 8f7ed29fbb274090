// The report manager: a step of the adapter's preparation without content of its own.
#pragma once

#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaReportMan : public NdaManager {
 public:
  explicit NdaReportMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  bool prepare();
};

}  // namespace NAS
