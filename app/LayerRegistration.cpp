#include "app/LayerRegistration.h"

#include "civil/Registration.h"
#include "interaction/Registration.h"
#include "modulehost/Registration.h"

void _RegisterKernelLayers() {
  // Bottom to top, in the start-up order of the kernel.
  _RegisterInteraction();
  _RegisterModulHost();
  _RegisterCivil();
}
