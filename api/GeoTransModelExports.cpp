// The model exports of the GT interface: a module has the kernel move the
// whole drawing of the run, the modules' own data first.
#include "api/ExportFrame.h"
#include "records/GeoTransInterface.h"
#include "geotrans/GeoTrans.h"

bool GTExportModel(TGeoTransHandle run) {
  return _ExportRun("GTExportModel", false, [&](bool& done) { done = _GTExportModel(run); });
}

bool GTImportModel(TGeoTransHandle run) {
  return _ExportRun("GTImportModel", false, [&](bool& done) { done = _GTImportModel(run); });
}
