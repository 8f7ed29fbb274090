/*
 * Copies the managers' shared pointers from the adapter, null without one; init succeeds once a
 * connection is set.
 */
#include "nas/adapter/NdaManager.h"

#include "nas/adapter/NasDbAdapt.h"

namespace NAS {

void NdaManager::setConnection(ConnectionIF* newConnection) {
  connection = newConnection;
  stmtBuilder = adapter ? adapter->getStmtBuilder() : nullptr;
}

bool NdaManager::init() {
  cfgMan = adapter ? adapter->getCfgMan() : nullptr;
  return connection != nullptr;
}

}  // namespace NAS
