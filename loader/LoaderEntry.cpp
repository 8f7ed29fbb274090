// Host entry points of the loader qor_64.arx.
#include "platform/acad/AppMessages.h"

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* /*packet*/) {
  switch (message) {
    default:
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }
