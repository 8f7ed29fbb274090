#include "geotrans/ModelCoordSystem.h"

#include "elements/ModelFunctions.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/Documents.h"
#include "shell/HostVariables.h"

using acad::AcApDocument;
using acad::AcDbDatabase;

namespace {

// Whether the drawing's grid table transforms from or to the code. The drawing
// keeps the country key, the part's display name and the table item; a grid
// run of the document finds them in the installation's and the project's
// catalogue.
bool gridTableTakes(AcApDocument* document, const qorString& country, const qorString& region,
                    const qorString& gridFile, std::int32_t code) {
  TGeoTrans run(document, gtNTv2, _GetNTv2Dir());
  const int countryIndex = run.FindNTv2Country(country);
  const int part = run.FindNTv2CountryPart(country, region);
  const qorString partKey =
      countryIndex >= 0 && part >= 0 ? run.GetNTv2CountryPartItem(countryIndex, part) : qorString();
  if (partKey.IsEmpty()) return false;
  const int table = run.FindNTv2CountryPartTable(country, partKey, gridFile);
  if (table < 0) return false;
  CRS::IntArray sources, targets;
  run.GetNTv2SrcEpsgList(countryIndex, part, table, sources);
  run.GetNTv2TrgEpsgList(countryIndex, part, table, targets);
  return sources.Contains(code) || targets.Contains(code);
}

}  // namespace

bool _ModelSetCoordSystem(AcApDocument* document, std::int32_t code) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return false;
  // A code nothing describes would leave the drawing in a system no step knows.
  if (!_ModelIsKnownCoordSystem(database, code)) {
    qorString message;
    message.Format(L"%s: undefined type %d", L"_ModelSetCoordSystem", static_cast<int>(code));
    _PrintMessage(message);
    return false;
  }
  const qorString country = _ModelGetCoordCountry(database);
  const qorString region = _ModelGetCoordRegion(database);
  const qorString gridFile = _ModelGetCoordGridFile(database);
  const bool anyGrid = !country.IsEmpty() || !region.IsEmpty() || !gridFile.IsEmpty();
  if (anyGrid && !gridTableTakes(document, country, region, gridFile, code)) {
    if (!country.IsEmpty()) _ModelSetCoordCountry(database, qorString());
    if (!region.IsEmpty()) _ModelSetCoordRegion(database, qorString());
    if (!gridFile.IsEmpty()) _ModelSetCoordGridFile(database, qorString());
  }
  return qorSetVarAsInt(database, L"QORCRS", code);
}
