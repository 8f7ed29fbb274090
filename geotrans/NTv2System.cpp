// The NTv2 system of a run: the EPSG codes a grid table allows on either side,
// the set-up of its engine, and the choice of grid and direction. An NTv2 grid
// goes to ntv2Engine; the state grid of Rheinland-Pfalz (a control-point file)
// to stateGridEngine. Which of the two a step uses is decided at each step by
// the current catalogue entry.
#include <cstdlib>

#include "crs/ntv2/CrsNTv2R.h"
#include "crs/ntv2/CrsTguRp.h"
#include "geotrans/GeoTrans.h"

namespace {

const wchar_t* const kNotNTv2Engine = L"aktuelle Transformation ist kein CrsNTv2";
const wchar_t* const kNotNTv2System = L"aktuelles Transformationssystem ist nicht NTv2";
const wchar_t* const kStateGridFailed = L"Initialisierung für CrsTguRp fehlgeschlagen.";
const wchar_t* const kGridFailed = L"Initialisierung für CrsNTv2 fehlgeschlagen.";

constexpr int kGaussKruegerZone2 = 31466, kGaussKruegerZone3 = 31467;

// Empties the list; on a run of another system also says why, and is true.
bool refusedAsNotNTv2(TGeoTrans& run, CRS::IntArray& list) {
  list.RemoveAll();
  if (run.system == gtNTv2) return false;
  run.lastError = kNotNTv2Engine;
  return true;
}

// The codes of one side of the grid's info file; every catalogue code when the
// file, or the element, is not there.
bool epsgList(TGeoTrans& run, const qorString& gridPath, const wchar_t* elementPath, CRS::IntArray& list) {
  if (refusedAsNotNTv2(run, list)) return false;
  qorArray<qorString> values;
  if (!run.ReadNTv2GsbInfo(gridPath, elementPath, values)) {
    list = run.GetCrsIdList();
    return true;
  }
  // A value may hold several codes: "31466, 31467". An empty piece, or one that
  // is no number, counts as 0.
  for (const qorString& value : values)
    for (const qorString& piece : qorArray<qorString>::Split(value, L","))
      list.Add(std::atoi(piece.Trim().GetNarrow()));
  return true;
}

}  // namespace

bool TGeoTrans::GetNTv2SrcEpsgList(const qorString& gridPath, CRS::IntArray& list) {
  return epsgList(*this, gridPath, L"ntv2_gsb/epsg_src/list/item/epsg", list);
}

bool TGeoTrans::GetNTv2TrgEpsgList(const qorString& gridPath, CRS::IntArray& list) {
  return epsgList(*this, gridPath, L"ntv2_gsb/epsg_trg/list/item/epsg", list);
}

// A table index out of range gives an empty path, and so every catalogue code.
bool TGeoTrans::GetNTv2SrcEpsgList(int country, int part, int table, CRS::IntArray& list) {
  return !refusedAsNotNTv2(*this, list) && GetNTv2SrcEpsgList(GetNTv2CountryPartTablePath(country, part, table), list);
}

bool TGeoTrans::GetNTv2TrgEpsgList(int country, int part, int table, CRS::IntArray& list) {
  return !refusedAsNotNTv2(*this, list) && GetNTv2TrgEpsgList(GetNTv2CountryPartTablePath(country, part, table), list);
}

// Only the file load counts: codes the catalogue lacks are no failure here, the
// steps fail on them later.
bool TGeoTrans::InitNTv2(const qorString& countryKey, const qorString& partKey, const qorString& gridPath,
                         int sourceEpsg, int targetEpsg) {
  lastError.Empty();
  if (system != gtNTv2) {
    lastError = kNotNTv2System;
    return false;
  }
  if (IsNTv2StateGrid(countryKey, partKey)) {
    if (!stateGridEngine || !stateGridEngine->init(gridPath)) {
      lastError = kStateGridFailed;
      return false;
    }
    stateGridEngine->addGk(kGaussKruegerZone2);
    stateGridEngine->addGk(kGaussKruegerZone3);
    // The Gauss-Krueger side takes whichever code it accepts, the UTM side the
    // other; the run's direction comes from ntv2Reverse alone.
    if (stateGridEngine->setCrsFixGk(sourceEpsg)) {
      stateGridEngine->setCrsFixUtm(targetEpsg);
    } else {
      stateGridEngine->setCrsFixGk(targetEpsg);
      stateGridEngine->setCrsFixUtm(sourceEpsg);
    }
    return true;
  }
  if (!ntv2Engine || !ntv2Engine->init(gridPath)) {
    lastError = kGridFailed;
    return false;
  }
  ntv2Engine->addCrsF(sourceEpsg);
  ntv2Engine->addCrsT(targetEpsg);
  ntv2Engine->setCrsFixF(sourceEpsg);
  ntv2Engine->setCrsFixT(targetEpsg);
  gridSourceEpsg = sourceEpsg;
  gridTargetEpsg = targetEpsg;
  return true;
}

// The table index is not tested: out of range it gives an empty path, which
// fails to load.
bool TGeoTrans::InitNTv2(int country, int part, int table, int sourceEpsg, int targetEpsg) {
  const qorString countryKey = GetNTv2CountryItem(country);
  const qorString partKey = GetNTv2CountryPartItem(country, part);
  if (GetNTv2CountryPartTableCount(country, part) == 0) {
    lastError = qorString(L"keine Gitterdatei verfügbar (") + countryKey + L"/" + partKey + L")";
    return false;
  }
  return InitNTv2(countryKey, partKey, GetNTv2CountryPartTablePath(country, part, table), sourceEpsg, targetEpsg);
}

// A grid whose source side does not allow the wanted source code is used
// against its direction. The ellipsoid entries of the grid's info file apply
// whatever the set-up answered.
bool TGeoTrans::SetNTv2System(int country, int part, int table, int sourceEpsg, int targetEpsg) {
  const qorString countryKey = GetNTv2CountryItem(country);
  const qorString partKey = GetNTv2CountryPartItem(country, part);
  const qorString gridPath = GetNTv2CountryPartTablePath(country, part, table);
  ntv2Reverse = false;
  if (system != gtNTv2) return false;
  CRS::IntArray sources;
  GetNTv2SrcEpsgList(gridPath, sources);
  if (sources.IsEmpty() || !sources.Contains(sourceEpsg)) ntv2Reverse = true;
  const bool done = ntv2Reverse ? InitNTv2(countryKey, partKey, gridPath, targetEpsg, sourceEpsg)
                                : InitNTv2(countryKey, partKey, gridPath, sourceEpsg, targetEpsg);
  int ellipsoid = 0;
  bool useForGrid = false;
  if (ntv2Engine && GetNTv2SrcEllipsoid(gridPath, ellipsoid, useForGrid) && ellipsoid > 0 && useForGrid)
    ntv2Engine->setElliF(ellipsoid);
  ellipsoid = 0;
  useForGrid = false;
  if (ntv2Engine && GetNTv2TrgEllipsoid(gridPath, ellipsoid, useForGrid) && ellipsoid > 0 && useForGrid)
    ntv2Engine->setElliT(ellipsoid);
  return done;
}

bool TGeoTrans::CollectNTv2SystemNames(const qorString& gridPath, qorArray<qorString>& sourceNames,
                                       qorArray<qorString>& targetNames) {
  CRS::CrsNTv2R engine;
  if (!engine.init(gridPath)) return false;
  const qorString source = engine.getNameOfSystemF(), target = engine.getNameOfSystemT();
  if (!sourceNames.Contains(source)) sourceNames.Add(source);
  if (!targetNames.Contains(target)) targetNames.Add(target);
  return true;
}
