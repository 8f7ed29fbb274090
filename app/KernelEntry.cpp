// Host entry points of the kernel qorApp_64.arx.
#include "datamodel/AcadOpenObj.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/acad/AppMessages.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/RxObject.h"
#include "platform/win/CodePage.h"

namespace {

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

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  switch (message) {
    case acad::kInitAppMsg:
      acad::DynamicLinker::instance().unlockApplication(packet);
      acad::DynamicLinker::instance().registerAppMDIAware(packet);
      _ObjectCacheCreate();
      if (!loadObjectModule()) {
        _ObjectCacheFree();
        return acad::kRetError;
      }
      return acad::kRetOK;
    case acad::kUnloadAppMsg:
      _ObjectCacheFree();
      return acad::kRetOK;
    default:
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
