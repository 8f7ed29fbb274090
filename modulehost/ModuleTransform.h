// The module-data step of a geo-transformation's model run: the module host
// hands the run to the application modules, which sit above the
// geo-transformation; the host registers the step with it at kernel start-up.
#pragma once

class TGeoTrans;

// The modules of kinds 4, 10 and 13 that keep data in the drawing transform it;
// true when none asked to stop.
bool TransformModuleData(TGeoTrans* run, bool exportRun);
