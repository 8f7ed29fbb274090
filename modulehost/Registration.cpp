#include "modulehost/Registration.h"

#include "geotrans/GeoTrans.h"
#include "modulehost/ModuleTransform.h"

void _RegisterModulHost() { _GTSetModuleDataTransform(TransformModuleData); }
