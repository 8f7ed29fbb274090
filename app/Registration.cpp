#include "app/Registration.h"

#include "api/SettingsExports.h"
#include "app/ObjOverrule.h"

void _RegisterApp() {
  _SetProtectionSwitch({_SchutzIsActive, _SchutzSetActive});
  _RegisterTerrainCivilLand();
}
