#include "app/LayerRegistration.h"

void _RegisterKernelLayers() {
  // Bottom to top, in the start-up order of the kernel.
}
