#include "app/LayerRegistration.h"

#include "api/Registration.h"
#include "app/Registration.h"
#include "civil/Registration.h"
#include "interaction/Registration.h"
#include "modulehost/Registration.h"

void _RegisterKernelLayers() {
  // Bottom to top, in the start-up order of the kernel.
  _RegisterInteraction();
  _RegisterModulHost();
  _RegisterCivil();
  _RegisterApi();
  _RegisterApp();
}
