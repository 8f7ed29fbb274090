// The drawing's coordinate system: its EPSG code with the fallback to the
// geographic location, the change that tells the running modules, any code
// described in four forms, and the grid-file choice stored as given.
#include "api/CoordSystemExports.h"

#include <string>

#include "api/DrawingExport.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "elements/ModelFunctions.h"
#include "geotrans/ModelCoordSystem.h"
#include "modulehost/ModulHost.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;

namespace {

// The size call and the copy call of a module describe one code: an unknown
// code is reported by the first of the pair only.
int describe(TExportName name, ModelHandle model, std::int32_t code, char* dst,
             qorString (*description)(AcDbDatabase*, std::int32_t, bool)) {
  static std::string sizedKey;
  return _ExportOnDrawing(name, model, 0, [&](AcApDocument* document) {
    const TExportResultKey key = TExportResultKey(name.name, document).Add(model).Add(code);
    const std::string bytes(key.Bytes());
    const bool secondOfPair = dst && bytes == sizedKey;
    sizedKey = dst ? std::string() : bytes;
    return _ExportString(key, description(document->database(), code, !secondOfPair), dst);
  });
}

int gridText(TExportName name, ModelHandle model, char* dst, qorString (*read)(AcDbDatabase*)) {
  return _ExportDrawingText(name, model, dst, [&](AcApDocument* document) { return read(document->database()); });
}

bool setGridText(TExportName name, ModelHandle model, const char* text, bool (*write)(AcDbDatabase*, qorString)) {
  return _ExportOnDrawing(name, model, false, [&](AcApDocument* document) {
    return write(document->database(), qorString(text ? text : ""));
  });
}

}  // namespace

bool _ChangeDrawingCoordSystem(AcApDocument* document, std::int32_t code) {
  if (!_ModelSetCoordSystem(document, code)) return false;
  _ModulSendToActive(document, CADApplEventGeorefChanged);
  return true;
}

int32_t ModelGetCoordSystem(ModelHandle model) {
  return _ExportOnDrawing("ModelGetCoordSystem", model, std::int32_t{0},
                   [](AcApDocument* document) { return _ModelGetCoordSystem(document->database()); });
}

bool ModelSetCoordSystem(ModelHandle model, int32_t code) {
  return _ExportOnDrawing("ModelSetCoordSystem", model, false, [&](AcApDocument* document) {
    return code == _ModelGetCoordSystem(document->database()) || _ChangeDrawingCoordSystem(document, code);
  });
}

int ModelGetCoordSystemDesc(ModelHandle model, int32_t code, char* dst) {
  return describe("ModelGetCoordSystemDesc", model, code, dst, _ModelGetCoordSystemDesc);
}
int ModelGetCoordSystemOGCWkt(ModelHandle model, int32_t code, char* dst) {
  return describe("ModelGetCoordSystemOGCWkt", model, code, dst, _ModelGetCoordSystemOGCWkt);
}
int ModelGetCoordSystemESRIWkt(ModelHandle model, int32_t code, char* dst) {
  return describe("ModelGetCoordSystemESRIWkt", model, code, dst, _ModelGetCoordSystemESRIWkt);
}
int ModelGetCoordSystemADVDesc(ModelHandle model, int32_t code, char* dst) {
  return describe("ModelGetCoordSystemADVDesc", model, code, dst, _ModelGetCoordSystemADVDesc);
}

int ModelGetCoordCountry(ModelHandle model, char* dst) {
  return gridText("ModelGetCoordCountry", model, dst, _ModelGetCoordCountry);
}
bool ModelSetCoordCountry(ModelHandle model, const char* text) {
  return setGridText("ModelSetCoordCountry", model, text, _ModelSetCoordCountry);
}
int ModelGetCoordRegion(ModelHandle model, char* dst) {
  return gridText("ModelGetCoordRegion", model, dst, _ModelGetCoordRegion);
}
bool ModelSetCoordRegion(ModelHandle model, const char* text) {
  return setGridText("ModelSetCoordRegion", model, text, _ModelSetCoordRegion);
}
int ModelGetCoordGridFile(ModelHandle model, char* dst) {
  return gridText("ModelGetCoordGridFile", model, dst, _ModelGetCoordGridFile);
}
bool ModelSetCoordGridFile(ModelHandle model, const char* text) {
  return setGridText("ModelSetCoordGridFile", model, text, _ModelSetCoordGridFile);
}
