#include "nas/controller/NasQueries.h"

#include "nas/controller/Nas.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"

TNas* _NasOf(acad::AcApDocument* document) {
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
  return nas && nas->ApplyParams(nas->GetParams(), nas->IsActive(), isStatic);
}

qorString _NasGetDatabaseName(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  return nas && nas->IsActive() ? nas->GetDatabaseName() : qorString();
}

// No presentation style is read yet: the style is not set and no filter level
// is chosen.
qorString _NasGetActiveStyle(acad::AcApDocument* document) {
  TNas* nas = _NasOf(document);
  return nas ? nas->GetActiveStyle() : qorString();
}
qorString _NasGetFilterLevelText(acad::AcApDocument*) { return qorString(); }

// The parcel catalogues are not written yet: no parcel is listed.
void _NasGetAllParcelIds(acad::AcApDocument*, qorArray<qorString>& ids) { ids.RemoveAll(); }
void _NasCreateSelectedOwnerCatalogue(acad::AcApDocument* document, const qorString&, const qorArray<qorString>&) {
  _NasIsUsable(document);
}

bool _NasPrepareDatabase(acad::AcApDocument* document, bool lookupTable, bool minMax) {
  TNas* nas = _NasOf(document);
  return nas && nas->IsUsable() && nas->PrepareAfterImport(nullptr, qorString(), nullptr, 0, lookupTable, minMax);
}
