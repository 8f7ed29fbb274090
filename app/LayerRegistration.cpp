#include "app/LayerRegistration.h"

#include "api/Registration.h"
#include "app/Registration.h"
#include "modulehost/Registration.h"

void _RegisterKernelLayers() {
  // Bottom to top, in the start-up order of the kernel.
  _RegisterModulHost();
  _RegisterApi();
  _RegisterApp();
}
