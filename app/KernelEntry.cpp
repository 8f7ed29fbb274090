// Host entry points of the kernel qorApp_64.arx.
#include "app/DataManager.h"
#include "app/DocManReactor.h"
#include "app/HostPaths.h"
#include "datamodel/AcadOpenObj.h"
#include "datamodel/ShellServices.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/acad/AppMessages.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/RxObject.h"
#include "platform/win/CodePage.h"

namespace {

qorDataManager* dataManager = nullptr;
qorDocManReactor* docManReactor = nullptr;

// The kernel works on the objects of the object module; without its classes
// every such object of a drawing would be a proxy. Loaded once per process: the
// kernel leaves it loaded when it goes.
bool loadObjectModule() {
  if (acad::acrxServiceIsRegistered(L"QOROBJECT_DBXSERVICE")) return true;
  const qorString path = objModulePath();
  if (acad::DynamicLinker::instance().loadModule(win::Utf8FromWide(path.GetWideText()))) return true;
  _PrintMessage(_GetFileName(path, true) + L" not loaded");
  return false;
}

int initApplication(void* packet) {
  acad::DynamicLinker::instance().unlockApplication(packet);
  acad::DynamicLinker::instance().registerAppMDIAware(packet);
  _ObjectCacheCreate();
  dataManager = new qorDataManager;
  if (!loadObjectModule()) {
    delete dataManager;
    dataManager = nullptr;
    _ObjectCacheFree();
    return acad::kRetError;
  }
  qorDocManReactor::rxInit();
  acad::acrxBuildClassHierarchy();
  docManReactor = new qorDocManReactor;
  _HostPathsInit();
  return acad::kRetOK;
}

int unloadApplication() {
  _SetTemplatePathQuery(nullptr);
  delete docManReactor;
  docManReactor = nullptr;
  delete dataManager;
  dataManager = nullptr;
  _ObjectCacheFree();
  acad::deleteAcRxClass(qorDocManReactor::desc());
  return acad::kRetOK;
}

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  switch (message) {
    case acad::kInitAppMsg:
      return initApplication(packet);
    case acad::kUnloadAppMsg:
      return unloadApplication();
    case acad::kLoadDwgMsg:
      qorDataManager::GetDocData(acad::acDocManagerPtr()->curDocument());
      return acad::kRetOK;
    default:
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
