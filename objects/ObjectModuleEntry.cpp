// Host entry points of the object module qorObj_64.dbx.
#include "platform/acad/AppMessages.h"
#include "platform/acad/DynamicLinker.h"

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  switch (message) {
    case acad::kInitAppMsg:
      acad::DynamicLinker::instance().unlockApplication(packet);
      acad::DynamicLinker::instance().registerAppMDIAware(packet);
      return acad::kRetOK;
    default:
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
