// What the adapter's managers share: each is made with the adapter, stores the
// adapter's connection and takes its statement builder when the adapter opens
// (setConnection), and takes the adapter's configuration manager when the
// adapter initialises it (init). The adapter hands the connection over and
// initialises its managers in one order, that of NasDbAdapt::managers.
#pragma once

namespace NAS {

class ConnectionIF;
class NasDbAdapt;
class NdaCfgMan;
class SqlStmntBuilder;

class NdaManager {
 public:
  explicit NdaManager(NasDbAdapt* adapter) : adapter(adapter) {}
  NdaManager(const NdaManager&) = delete;
  NdaManager& operator=(const NdaManager&) = delete;
  virtual ~NdaManager() = default;

  virtual void setConnection(ConnectionIF* newConnection);
  // True with a connection.
  virtual bool init();

  NasDbAdapt* adapter = nullptr;
  NdaCfgMan* cfgMan = nullptr;
  ConnectionIF* connection = nullptr;
  SqlStmntBuilder* stmtBuilder = nullptr;
};

}  // namespace NAS
