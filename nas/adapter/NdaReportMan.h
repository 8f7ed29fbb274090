// The report manager: a step of the adapter's preparation without content of its own.
#pragma once

namespace NAS {

class ConnectionIF;
class NasDbAdapt;
class NdaCfgMan;

class NdaReportMan {
 public:
  explicit NdaReportMan(NasDbAdapt* adapter) : adapter(adapter) {}
  NdaReportMan(const NdaReportMan&) = delete;
  NdaReportMan& operator=(const NdaReportMan&) = delete;

  void setConnection(ConnectionIF* newConnection) { connection = newConnection; }
  bool init();
  bool prepare();

  NasDbAdapt* adapter = nullptr;
  NdaCfgMan* cfgMan = nullptr;
  ConnectionIF* connection = nullptr;
};

}  // namespace NAS
