#include "civil/Registration.h"

#include "civil/Land.h"
#include "elements/LandQueries.h"

void _RegisterCivil() { _SetLandQueries(&_LandBridgeQueries()); }
