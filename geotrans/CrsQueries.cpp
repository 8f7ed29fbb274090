// The catalogue queries of a run and the projection conversion of system 5.
// Nothing is cached: each query builds a fresh catalogue, as the callers fill
// pick lists and check code pairs with them, never inside coordinate loops.
#include "crs/catalogue/CartCoordSystem.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/projection/CrsProjConv.h"
#include "geotrans/GeoTrans.h"

namespace {

constexpr const char* kNotProjConv = "aktuelles Transformationssystem ist nicht Projektionsumformung";

// One value of every catalogue CRS, in ascending EPSG order.
template <class Field>
CRS::IntArray catalogueList(Field field) {
  const CRS::CrsDefs catalogue;
  CRS::IntArray list;
  for (const auto& [epsg, definition] : catalogue.getMap()) list.Add(field(*definition));
  return list;
}

CRS::IntArray idList() {
  return catalogueList([](const CRS::CrsDef& d) { return d.getEpsgId(); });
}
CRS::IntArray ellipsoidList() {
  return catalogueList([](const CRS::CrsDef& d) { return d.getEllipsoidID(); });
}
CRS::IntArray projectionList() {
  return catalogueList([](const CRS::CrsDef& d) { return d.getMapProjID(); });
}
CRS::IntArray coordSystemList() {
  return catalogueList([](const CRS::CrsDef& d) { return d.getCoordSysID(); });
}

// The entry of the parallel list at the first index whose code is the EPSG code.
int lookUp(const CRS::IntArray& parallel, int epsg) {
  const int index = idList().Find(epsg);
  return index >= 0 && index < parallel.GetCount() ? parallel[index] : 0;
}

// The name of an item that some catalogue CRS uses, read from the sub-catalogue;
// the id as text when the name is empty, nothing when no CRS uses the item.
template <class Name>
qorString usedItemName(const CRS::IntArray& parallel, int id, Name name) {
  if (parallel.Find(id) < 0) return qorString();
  const CRS::CrsDefs catalogue;
  qorString text = name(catalogue, id);
  return text.IsEmpty() ? qorString::FromInt(id) : text;
}

int itemAt(const CRS::IntArray& list, int index) { return index >= 0 && index < list.GetCount() ? list[index] : 0; }

}  // namespace

CRS::IntArray TGeoTrans::GetCrsIdList() const { return idList(); }
CRS::IntArray TGeoTrans::GetCrsEllipsoidList() const { return ellipsoidList(); }
CRS::IntArray TGeoTrans::GetCrsProjectionList() const { return projectionList(); }
CRS::IntArray TGeoTrans::GetCrsCoordSystemList() const { return coordSystemList(); }

int TGeoTrans::GetCrsEllipsoid(int epsg) const { return lookUp(ellipsoidList(), epsg); }
int TGeoTrans::GetCrsProjection(int epsg) const { return lookUp(projectionList(), epsg); }
int TGeoTrans::GetCrsCoordSystem(int epsg) const { return lookUp(coordSystemList(), epsg); }

qorString TGeoTrans::GetCrsName(int epsg) const {
  const CRS::CrsDefs catalogue;
  qorString name = qorString::FromInt(epsg);
  if (const CRS::CrsDef* definition = catalogue.get(epsg)) name += qorString(": ") + definition->getDesc();
  return name;
}

qorString TGeoTrans::GetEllipsoidName(int ellipsoidId) const {
  return usedItemName(ellipsoidList(), ellipsoidId, [](const CRS::CrsDefs& catalogue, int id) {
    const CRS::Ellipsoid* ellipsoid = catalogue.getEllipsoids()->get(id);
    return ellipsoid ? ellipsoid->getDesc() : qorString();
  });
}

qorString TGeoTrans::GetProjectionName(int projectionId) const {
  return usedItemName(projectionList(), projectionId, [](const CRS::CrsDefs& catalogue, int id) {
    const CRS::MapProjection* projection = catalogue.getMapProjections()->get(id);
    return projection ? projection->getDesc() : qorString();
  });
}

qorString TGeoTrans::GetCoordSystemName(int coordSystemId) const {
  return usedItemName(coordSystemList(), coordSystemId, [](const CRS::CrsDefs& catalogue, int id) {
    const CRS::CartCoordSystem* system = catalogue.getCartCoordSystems()->get(id);
    return system ? system->desc : qorString();
  });
}

// lastError is only set here, never cleared.
bool TGeoTrans::GetProjUmfTargetCrsIds(int sourceEpsg, CRS::IntArray& list) {
  list.RemoveAll();
  if (system != gtProjConv) {
    lastError = kNotProjConv;
    return false;
  }
  const CRS::IntArray ids = idList();
  const CRS::IntArray ellipsoids = ellipsoidList();
  const int sourceEllipsoid = lookUp(ellipsoids, sourceEpsg);
  for (int i = 0; i < ids.GetCount(); ++i)
    if (ids[i] != sourceEpsg && ellipsoids[i] == sourceEllipsoid) list.Add(ids[i]);
  return list.GetCount() > 0;
}

// The run's two codes change only on success; a failed step leaves the engine
// with what the steps before it set.
bool TGeoTrans::SetProjUmfParams(int sourceEpsg, int targetEpsg) {
  lastError.Empty();
  if (system != gtProjConv || !projConvEngine) {
    lastError = kNotProjConv;
    return false;
  }
  if (!projConvEngine->setCrsSrc(sourceEpsg)) {
    lastError = L"Setzen CRS-Quelle für ProjUmf fehlgeschlagen.";
    return false;
  }
  if (!projConvEngine->setCrsTrg(targetEpsg)) {
    lastError = L"Setzen CRS-Ziel für ProjUmf fehlgeschlagen.";
    return false;
  }
  if (!projConvEngine->init()) {
    lastError = L"Initialisierung für ProjUmf fehlgeschlagen.";
    return false;
  }
  projConvSourceEpsg = sourceEpsg;
  projConvTargetEpsg = targetEpsg;
  return true;
}

// --- The free forms, which accept a null run --------------------------------------

int GetCrsIdCount(const TGeoTrans* run) { return run ? run->GetCrsIdList().GetCount() : 0; }
int GetCrsIdItem(const TGeoTrans* run, int index) { return run ? itemAt(run->GetCrsIdList(), index) : 0; }
int GetCrsEllipsoidCount(const TGeoTrans* run) { return run ? run->GetCrsEllipsoidList().GetCount() : 0; }
int GetCrsEllipsoidItem(const TGeoTrans* run, int index) {
  return run ? itemAt(run->GetCrsEllipsoidList(), index) : 0;
}
int GetCrsProjectionCount(const TGeoTrans* run) { return run ? run->GetCrsProjectionList().GetCount() : 0; }
int GetCrsProjectionItem(const TGeoTrans* run, int index) {
  return run ? itemAt(run->GetCrsProjectionList(), index) : 0;
}
int GetCrsCoordSystemCount(const TGeoTrans* run) { return run ? run->GetCrsCoordSystemList().GetCount() : 0; }
int GetCrsCoordSystemItem(const TGeoTrans* run, int index) {
  return run ? itemAt(run->GetCrsCoordSystemList(), index) : 0;
}
int GetCrsEllipsoid(const TGeoTrans* run, int epsg) { return run ? run->GetCrsEllipsoid(epsg) : 0; }
int GetCrsProjection(const TGeoTrans* run, int epsg) { return run ? run->GetCrsProjection(epsg) : 0; }
int GetCrsCoordSystem(const TGeoTrans* run, int epsg) { return run ? run->GetCrsCoordSystem(epsg) : 0; }

qorString GetCrsName(const TGeoTrans* run, int epsg) {
  if (run) return run->GetCrsName(epsg);
  qorString text;
  text.Format(L"EPSG: %d", epsg);
  return text;
}

qorString GetEllipsoidName(const TGeoTrans* run, int ellipsoidId) {
  return run ? run->GetEllipsoidName(ellipsoidId) : qorString();
}
qorString GetProjectionName(const TGeoTrans* run, int projectionId) {
  return run ? run->GetProjectionName(projectionId) : qorString();
}
qorString GetCoordSystemName(const TGeoTrans* run, int coordSystemId) {
  return run ? run->GetCoordSystemName(coordSystemId) : qorString();
}
bool GetProjUmfTargetCrsIds(TGeoTrans* run, int sourceEpsg, CRS::IntArray& list) {
  return run && run->GetProjUmfTargetCrsIds(sourceEpsg, list);
}
bool SetProjUmfParams(TGeoTrans* run, int sourceEpsg, int targetEpsg) {
  return run && run->SetProjUmfParams(sourceEpsg, targetEpsg);
}
