#include "app/LayerRegistration.h"

#include "nas/import/Registration.h"

void _RegisterKernelLayers() {
  // Bottom to top, in the start-up order of the kernel.
  _RegisterNasImport();
}
