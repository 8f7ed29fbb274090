#include "app/LayerRegistration.h"

#include "api/Registration.h"
#include "app/Registration.h"
#include "civil/Registration.h"
#include "commands/Registration.h"
#include "elements/Registration.h"
#include "interaction/Registration.h"
#include "modulehost/Registration.h"
#include "nas/controller/Registration.h"
#include "nas/import/Registration.h"
#include "nas/props/Registration.h"
#include "terrain/Registration.h"

void _RegisterKernelLayers() {
  // Bottom to top, in the start-up order of the kernel.
  _RegisterElements();
  _RegisterNasImport();
  _RegisterInteraction();
  _RegisterTerrain();
  _RegisterCommands();
  _RegisterModulHost();
  _RegisterCivil();
  _RegisterNasController();
  _RegisterNasProps();
  _RegisterApi();
  _RegisterApp();
}
