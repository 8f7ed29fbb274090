/*
 * Answers questions about a document's cadastral controller for callers that hold only the
 * document. Each query gets the controller from _NasOf and tests it before use. Some demand more:
 * the database name and the filter level text need an active controller, while the parcel ids, the
 * catalogues and the database preparation need a usable one. Both catalogue functions share
 * writeCatalogue and differ only in the kind they pass.
 */
#include "nas/controller/NasQueries.h"

#include <fstream>

#include "elements/GeometryMath.h"
#include "nas/controller/Nas.h"
#include "platform/win/CodePage.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"

TNas* _NasOf(acad::AcApDocument* document) {
  // HasDocData has to come first, since the result of GetDocData is used below without a test.
  if (!document || !qorDataManager::HasDocData(document)) return nullptr;
  return qorDataManager::GetDocData(document)->GetNas();
}

bool _NasIsActive(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  return nas && nas->IsActive();
}

bool _NasIsUsable(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  return nas && nas->IsUsable();
}

bool _NasIsStatic(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  return nas && nas->IsStatic();
}

bool _NasReapplyParams(acad::AcApDocument* document, bool isStatic) {
  TNas* nas = _NasOf(document);
  // Hands the controller its present parameters and active flag back, so the static flag is the
  // one value the caller chooses.
  return nas && nas->ApplyParams(nas->GetParams(), nas->IsActive(), isStatic);
}

qorString _NasGetDatabaseName(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  return nas && nas->IsActive() ? nas->GetDatabaseName() : qorString();
}

qorString _NasGetActiveStyle(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  return nas ? nas->GetActiveStyle() : qorString();
}

// The level the last drawing pass chose; its size threshold only where the
// level has one.
qorString _NasGetFilterLevelText(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  if (!nas || !nas->IsActive()) return qorString();
  const int level = nas->GetCurrentFilterLevel();
  qorString text = qorString::FromInt(level);
  const qorArray<TFilterLevel*>& levels = nas->GetFilterLevels();
  // Level 2 with size 500 reads "2 (500 m)"; with a zero size, or an index outside the list, it
  // reads just "2".
  if (level >= 0 && level < levels.GetCount() && !_ValIsZero(levels[level]->size)) {
    qorString size;
    size.Format(L" (%g m)", levels[level]->size);
    text += size;
  }
  return text;
}

bool _NasGetFileExtents(acad::AcApDocument* document, const qorString& file, double& xMin, double& xMax,
                        double& yMin, double& yMax) {
  // Without a controller the four bounds stay as the caller set them, so read them only after
  // true.
  TNas* nas = _NasOf(document);
  return nas && nas->GetFileExtents(file, xMin, xMax, yMin, yMax);
}

bool _NasGetDirectoryExtents(acad::AcApDocument* document, const qorString& folder, double& xMin, double& xMax,
                             double& yMin, double& yMax) {
  TNas* nas = _NasOf(document);
  return nas && nas->GetDirectoryExtents(folder, xMin, xMax, yMin, yMax);
}

void _NasGetAllParcelIds(acad::AcApDocument* document, qorArray<qorString>& ids) {
  ids.RemoveAll();
  TNas* nas = _NasOf(document);
  if (nas && nas->IsUsable()) nas->GetAllParcelIds(ids);
}

namespace {

// Kind 0 is the parcel catalogue, 1 the owner catalogue. The controller is tested before the file
// is opened, because opening empties it: without a usable controller an existing file keeps its
// content.
void writeCatalogue(acad::AcApDocument* document, std::uint8_t kind, const qorString& fileName,
                    const qorArray<qorString>& ids) {
  TNas* nas = _NasOf(document);
  if (!nas || !nas->IsUsable()) return;
  // A file that does not open takes no writes; the queries and the meter still run.
  std::ofstream output(win::Utf8FromWide(fileName.GetWideText()), std::ios::out | std::ios::trunc | std::ios::binary);
  nas->WriteCatalogue(kind, output, ids);
}

}  // namespace

void _NasCreateSelectedParcelCatalogue(acad::AcApDocument* document, const qorString& fileName,
                                       const qorArray<qorString>& ids) {
  writeCatalogue(document, 0, fileName, ids);
}
void _NasCreateSelectedOwnerCatalogue(acad::AcApDocument* document, const qorString& fileName,
                                      const qorArray<qorString>& ids) {
  writeCatalogue(document, 1, fileName, ids);
}

bool _NasPrepareDatabase(acad::AcApDocument* document, bool lookupTable, bool minMax) {
  TNas* nas = _NasOf(document);
  // The caller decides only the two flags; the remaining arguments are passed as null, empty or
  // zero.
  return nas && nas->IsUsable() && nas->PrepareAfterImport(nullptr, qorString(), nullptr, 0, lookupTable, minMax);
}
