// The searches and lookups the modules ask of the cadastral map: locations with
// the extents of their parcels, the parcel at a point, street names, coded
// values, the extents, drawing objects and geometry of a gml id, and the
// separate colour of the objects of one gml id. Modules parse the texts, so
// their forms are fixed.
#include <algorithm>
#include <array>
#include <map>

#include "elements/ObjectParams.h"
#include "elements/ObjectProperties.h"
#include "foundation/qorMessage.h"
#include "modulehost/ModelRewrites.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/controller/Nas.h"
#include "nas/controller/NasLookups.h"
#include "nas/controller/NasQueries.h"
#include "platform/acad/Documents.h"
#include "shell/ShellUtils.h"

namespace {

// Compared with the result of the gml id lookup in GetStreetNames and searched by PickParcel, so
// it must match the table name in the database.
const wchar_t* const kParcelTable = L"ax11001_flurstueck";

// The location text of a record: municipality, street and house number, each
// only when not empty, "; " between them.
qorString locationText(const NAS::DtNdaLageAdr& record) {
  qorString text;
  for (const qorString* part : {&record.gemeinde, &record.lage, &record.nummer}) {
    if (part->IsEmpty()) continue;
    if (!text.IsEmpty()) text += L"; ";
    text += *part;
  }
  return text;
}

// A criterion left empty is handed to the search as "*" instead of an empty text.
qorString orAll(const qorString& text) { return text.IsEmpty() ? qorString(L"*") : text; }

// The wait cursor for the length of a search.
struct TWaitCursor {
  TWaitCursor() { _BeginWaitCursor(); }
  ~TWaitCursor() { _EndWaitCursor(); }
  // A copy would end the wait cursor a second time for a single begin, so copying is ruled out.
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

// ParseElementKey also yields the part numbers of the key; they are dropped, so the keys of
// different parts of one object lead to the same gml id.
qorString _NasGmlIdOfElementKey(const qorString& key) {
  unsigned long part = 0, subPart = 0;
  return gmtry::ParseElementKey(key, part, subPart);
}

// Reads the key stored with the drawing object. An empty string stands for no usable map in the
// document as well as for an object without such data.
qorString _NasGetGmlIdFromCadObject(acad::AcApDocument* document, acad::AcDbObjectId object) {
  TNas* nas = _NasOf(document);
  if (!nas || !nas->IsUsable()) return qorString();
  qorString className, key;
  if (!_ObjectGetNasData(document->database(), object, className, key)) return qorString();
  return _NasGmlIdOfElementKey(key);
}

// Searches the parcels, then collects one box per distinct location text and writes it as a line.
// Lines are appended; what the array already holds stays. Three empty criteria end the call
// without a message, while a search without hits tells the operator.
void TNas::FindLocations(const qorString& municipality, const qorString& street, const qorString& houseNumber,
                         qorArray<qorString>& lines) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  NAS::NdaLageMan* locations = adapter ? adapter->getLageMan() : nullptr;
  if (!locations) return;
  if (municipality.IsEmpty() && street.IsEmpty() && houseNumber.IsEmpty()) return;
  TWaitCursor cursor;
  const qorArray<qorString> parcels =
      locations->searchFlurstuecke(orAll(municipality), 2, orAll(street), 2, orAll(houseNumber), 2);
  if (parcels.GetCount() == 0) {
    _PrintMessage(qorString(L"Die Suche ergab keinen Treffer."));
    return;
  }
  CheckDatabaseCrs();
  // Ordered by the location text's character codes, as std::wstring compares.
  std::map<std::wstring, std::array<double, 4>> extents;
  for (int i = 0; i < parcels.GetCount(); ++i) {
    const NAS::DtNdaLageAdrList records = locations->getLageAdr(parcels[i]);
    for (int k = 0; k < records.GetCount(); ++k) {
      std::array<double, 4> box{};
      GetObjectExtents(parcels[i], box[0], box[1], box[2], box[3]);
      const std::wstring text = locationText(records[k]).GetWideText();
      // emplace leaves an existing entry alone and reports it through added. A text met again, for
      // instance because several parcels share an address, therefore widens the kept box: xMin 10,
      // xMax 20 joined with 15 and 30 gives 10 and 30.
      auto [entry, added] = extents.emplace(text, box);
      if (added) continue;
      std::array<double, 4>& kept = entry->second;
      kept[0] = std::min(kept[0], box[0]);
      kept[1] = std::max(kept[1], box[1]);
      kept[2] = std::min(kept[2], box[2]);
      kept[3] = std::max(kept[3], box[3]);
    }
  }
  for (const auto& [text, box] : extents) {
    qorString line;
    // The fields are separated by tabs in the order text, xMin, xMax, yMin, yMax. Both x values
    // come before the y values, and %lf writes six decimals.
    line.Format(L"%s\t%lf\t%lf\t%lf\t%lf", text.c_str(), box[0], box[1], box[2], box[3]);
    lines.Add(line);
  }
  ResetCrsTransformation();
}

// Looks up the table of the gml id, reads the extent in database coordinates and converts its two
// corners to those of the drawing. The outputs are zeroed first and filled only at the end, so
// after false all four are 0.
bool TNas::GetObjectExtents(const qorString& gmlId, double& xMin, double& xMax, double& yMin, double& yMax) {
  xMin = xMax = yMin = yMax = 0.0;
  if (gmlId.IsEmpty()) return false;
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  NAS::NdaLookUpMan* lookup = adapter ? adapter->getLookUpMan() : nullptr;
  if (!lookup) return false;
  const qorString table = lookup->lookup(gmlId);
  double east0 = 0, east1 = 0, north0 = 0, north1 = 0;
  qorString crs;
  if (table.IsEmpty() || !adapter->getExtent(table, gmlId, east0, east1, north0, north1, crs)) return false;
  CheckDatabaseCrs();
  TransformPoint(east0, north0, false);
  TransformPoint(east1, north1, false);
  ResetCrsTransformation();
  xMin = east0;
  xMax = east1;
  yMin = north0;
  yMax = north1;
  return true;
}

// The opposite way to GetObjectExtents: the drawing point is converted to database coordinates,
// hence the true in TransformPoint, and then searched in the parcel table. x and y are copies, so
// the caller's point does not change.
qorString TNas::PickParcel(double x, double y) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCfgMan()) return qorString();
  CheckDatabaseCrs();
  TransformPoint(x, y, true);
  ResetCrsTransformation();
  const qorString crs = adapter->getCrsMan() ? adapter->getCrsMan()->getDatabaseCrs() : qorString();
  return adapter->pickGmlId(kParcelTable, x, y, crs, 0.0);
}

// Answers only for parcels; a gml id from another table gives an empty string. Two records read
// "Hauptstraße, Musterstadt; Ringweg, Musterstadt", street before municipality, and repeated
// entries are not merged.
qorString TNas::GetStreetNames(const qorString& gmlId) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCfgMan() || !adapter->getLookUpMan()) return qorString();
  qorString names;
  if (adapter->getLookUpMan()->lookup(gmlId).CompareNoCase(kParcelTable) != 0 || !adapter->getLageMan()) return names;
  const NAS::DtNdaLageAdrList records = adapter->getLageMan()->getLageAdr(gmlId);
  for (int i = 0; i < records.GetCount(); ++i) {
    if (i > 0) names += L"; ";
    names += records[i].lage + L", " + records[i].gemeinde;
  }
  return names;
}

qorString TNas::GetDictionaryEntry(const qorString& table, const qorString& column, const qorString& value) {
  // Only coded attributes have catalogues: a table "axNNNNN..." and a column
  // with the three-letter code before "_".
  if (!table.StartsWith(L"ax", false) || table.GetLength() < 7) return qorString();
  // The length is tested first because the fourth character is read next. "abc_x" passes; "ab_x"
  // has its underscore one place too early and is turned down.
  if (column.GetLength() < 4 || column.GetWideText()[3] != L'_' || value.IsEmpty()) return qorString();
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getDictMan()) return qorString();
  return adapter->getDictMan()->lookupValue(table, column, value);
}

// Takes one of two routes: a map that is not static asks its drawn elements, a static one searches
// the drawing within the object's extents and reads the stored keys. True does not promise a
// filled array: it says that an element was found, or that the area held at least one object, even
// if none passed the filter afterwards.
bool TNas::GetCadObjects(const qorString& gmlId, qorArray<acad::AcDbObjectId>& objects) {
  objects.RemoveAll();
  if (!IsStatic()) {
    // The drawn elements of the viewports hold the objects of the gml id.
    bool found = false;
    // Elements are listed under their full key, so the bare gml id has to be turned into one with
    // both part numbers 0 before the search.
    const qorString key = gmtry::MakeElementKey(0, 0, gmlId);
    for (const auto& [viewport, list] : viewElements_) {
      const gmtry::Element* element = list ? list->Find(key) : nullptr;
      if (!element) continue;
      found = true;
      // An entity erased behind the map's back (the operator, an undo) stays
      // in the element until a pass removes the element.
      for (int i = 0; i < element->GetCadObjectCount(); ++i) {
        const acad::AcDbObjectId id = element->GetCadObjectId(i);
        // Several viewports may hold the same drawing object; Contains keeps it from being entered
        // twice.
        if (!id.isNull() && !id.isErased() && !objects.Contains(id)) objects.Add(id);
      }
    }
    return found;
  }
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  if (!GetObjectExtents(gmlId, xMin, xMax, yMin, yMax)) return false;
  acad::AcGePoint3dArray rectangle;
  // The corners run counterclockwise from the upper left; the first one is not repeated at the
  // end.
  rectangle.append(acad::AcGePoint3d(xMin, yMax, 0));
  rectangle.append(acad::AcGePoint3d(xMin, yMin, 0));
  rectangle.append(acad::AcGePoint3d(xMax, yMin, 0));
  rectangle.append(acad::AcGePoint3d(xMax, yMax, 0));
  acad::AcDbObjectIdArray selected;
  if (_SelectObjectsInArea(document_, rectangle, selected) < 1) return false;
  for (int i = 0; i < selected.length(); ++i) {
    qorString className, key;
    // The rectangle also catches neighbours and objects that do not belong to the map. Only those
    // whose stored key leads to exactly this gml id are taken.
    if (_ObjectGetNasData(document_->database(), selected[i], className, key) &&
        _NasGmlIdOfElementKey(key).Compare(gmlId) == 0)
      objects.Add(selected[i]);
  }
  return true;
}

// The geometry comes as WKT text, read from the table that the lookup gives for the gml id.
qorString TNas::GetGeometryData(const qorString& gmlId) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getLookUpMan()) return qorString();
  return adapter->getGeomAsWkt(adapter->getLookUpMan()->lookup(gmlId), gmlId);
}

// The adapter delivers the hits grouped by table; they are joined into one list here, and the
// table they came from is lost.
qorArray<qorString> TNas::GetIntersectingObjects(const qorString& gmlId, const qorArray<qorString>& targetTables) {
  qorArray<qorString> found;
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter) return found;
  for (const auto& [table, ids] : adapter->getIntersectingObjectsWith(gmlId, targetTables))
    for (int i = 0; i < ids.GetCount(); ++i) found.Add(ids[i]);
  return found;
}

// Accepts a full element key, since the records are stored per gml id and not per part. Without a
// record a default SeparateColorData is returned.
SeparateColorData TNas::GetSeparateColorData(const qorString& key) {
  if (key.IsEmpty()) return SeparateColorData();
  auto found = separateColors_.find(_NasGmlIdOfElementKey(key));
  return found == separateColors_.end() ? SeparateColorData() : found->second;
}

// Colours the drawn objects of a gml id, or with 0x1FFFFFFF gives them back their former look. The
// record remembers the colour and by-layer state of the individual objects. It is stored even if
// nothing is drawn at the moment, so GetSeparateColorData can still supply the colour later. Only
// an empty gml id gives false.
bool TNas::SetSeparateDrawColor(const qorString& gmlId, int colour) {
  if (gmlId.IsEmpty()) return false;
  const bool removing = colour == 0x1FFFFFFF;
  // This is a copy; changes reach separateColors_ only through the assignment at the end.
  SeparateColorData record = GetSeparateColorData(gmlId);
  qorArray<acad::AcDbObjectId> objects;
  if (GetCadObjects(gmlId, objects)) {
    for (int i = 0; i < objects.GetCount(); ++i) {
      TObjectParams params{};
      if (!_ObjectGetParams(document_, objects[i], &params)) continue;
      const auto own = record.savedPerObject.find(objects[i]);
      if (removing) {
        const bool known = own != record.savedPerObject.end();
        // An object with an entry of its own gets exactly that back. One without, such as an
        // object drawn after the colouring, takes the record's common values, which come from the
        // object saved last.
        params.ColorByLayer = (known ? own->second.byLayer : record.savedByLayer) != 0;
        params.Color = known ? own->second.colour : record.savedColour;
      } else {
        // Coloured again, an object keeps the colour it had before the first time.
        if (own == record.savedPerObject.end()) {
          record.savedByLayer = params.ColorByLayer ? 1 : 0;
          record.savedColour = params.Color;
          // An object with colour 7 by layer that is set to 1 and then to 2 keeps the entry {1,
          // 7}, because the second call finds it and saves nothing. Removal thus returns to by
          // layer and 7, not to 1.
          record.savedPerObject[objects[i]] = {record.savedByLayer, record.savedColour};
        }
        // By-layer has to be switched off together with setting the colour, otherwise the object
        // would go on showing the colour of its layer.
        params.ColorByLayer = false;
        params.Color = colour;
      }
      _ObjectSetParams(document_, objects[i], &params);
    }
  }
  if (removing) {
    // The saved values go with the record, so this must come after the loop that restores from
    // them.
    separateColors_.erase(gmlId);
  } else {
    record.colour = colour;
    separateColors_[gmlId] = record;
  }
  return true;
}
