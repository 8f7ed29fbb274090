// The drawn cadastral elements of each viewport: one element per simple part
// of a database row, keyed by its part numbers and gml id, so that a row is
// read and drawn once while it stays in view and its entities go when it
// leaves. The entities carry the key in their NAS link, which is how a list
// is rebuilt from the drawing after an undo.
#include <geos_c.h>

#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectOwner.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/DrawOrder.h"
#include "elements/GeosContext.h"
#include "elements/ObjectProperties.h"
#include "foundation/IniFile.h"
#include "foundation/qorMessage.h"
#include "nas/controller/Nas.h"
#include "nas/import/sfa/SfaUtil.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "shell/StatusPane.h"

using gmtry::Element;
using gmtry::ElementList;

namespace {

constexpr TqorModul kModulNas = 23;

// Calls visit (entity id) for every entity of model space; false when model
// space does not open.
template <class Visit>
bool forEachModelEntity(acad::AcDbDatabase* database, const qorString& caller, Visit&& visit) {
  if (!database) return false;
  TAcadOpenObj* space = _OpenModelSpace(database, acad::kForRead);
  if (!space) return false;
  // The ids are gathered first and visited only after the block is closed, so visit can open or
  // delete entities while the block is no longer held open for reading. A block record that cannot
  // be had gives no ids, but the walk still counts as done and returns true.
  std::vector<acad::AcDbObjectId> ids;
  if (acad::AcDbBlockTableRecord* block = space->GetBlockRecord())
    for (auto it = block->newIterator(); !it->done(); it->step()) ids.push_back(it->getEntityId());
  _CloseAcDbObject(&space, false, caller);
  for (const acad::AcDbObjectId& id : ids) visit(id);
  return true;
}

// The points of a coordinate sequence, z where it has one.
void addSequence(Element& element, const GEOSCoordSequence* sequence) {
  GEOSContextHandle_t handle = GeosContext::instance().handle();
  unsigned size = 0, dimensions = 2;
  GEOSCoordSeq_getSize_r(handle, sequence, &size);
  GEOSCoordSeq_getDimensions_r(handle, sequence, &dimensions);
  for (unsigned i = 0; i < size; ++i) {
    // z stays 0 for a sequence of two dimensions, so that an element's points have three
    // coordinates whatever the row held.
    double x = 0.0, y = 0.0, z = 0.0;
    GEOSCoordSeq_getX_r(handle, sequence, i, &x);
    GEOSCoordSeq_getY_r(handle, sequence, i, &y);
    if (dimensions > 2) GEOSCoordSeq_getZ_r(handle, sequence, i, &z);
    element.AddPoint(x, y, z);
  }
}

}  // namespace

// Creates an empty list on the first request, so the result is not null. The map keeps ownership,
// and InitCurrentElements and DeleteElementLists free the list: a caller must not hold the pointer
// across either.
gmtry::ElementList* TNas::GetElementList(const acad::AcDbObjectId& viewport) {
  ElementList*& list = viewElements_[viewport];
  if (!list) list = new ElementList;
  return list;
}

void TNas::ResetElementStates(const acad::AcDbObjectId& viewport) {
  // Looked up with find, because GetElementList would create an empty list for a viewport that has
  // none.
  const auto found = viewElements_.find(viewport);
  if (found != viewElements_.end() && found->second) found->second->ResetStates();
}

void TNas::InitCurrentElements(const acad::AcDbObjectId& viewport) {
  const qorString caller(L"TNas::InitCurrentElements");
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  // The new list is built beside the old one and takes its place only after a complete walk. If
  // model space does not open, the viewport keeps the list it had. Elements rebuilt here carry
  // key, class name and entities, but no points or signatures.
  auto* list = new ElementList;
  const bool walked = forEachModelEntity(database, caller, [&](const acad::AcDbObjectId& id) {
    qorString className, key;
    if (!_ObjectGetNasData(database, id, className, key)) return;
    const std::int32_t order = _ObjectGetOrderValue(database, id);
    // Several entities can carry the same key, for instance an outline and its filling. The first
    // creates the element and the later ones join it, each with its own draw order.
    if (Element* known = list->Find(key)) {
      known->AddCadObject(id, order);
      list->Add(known);  // files the new object in the list's table
      return;
    }
    auto* element = new Element;
    element->SetGmlId(key);
    element->SetClassName(className);
    element->SetCadObject(id, order);
    list->Add(element);
  });
  if (!walked) {
    delete list;
    return;
  }
  ElementList*& slot = viewElements_[viewport];
  // The slot is null when the viewport had no list yet; deleting null does nothing.
  delete slot;
  slot = list;
  DropResultCaches();
  status_.Change(StatusInitElements, false);
}

void TNas::RemoveStaleElements(const acad::AcDbObjectId& viewport) {
  ElementList* list = GetElementList(viewport);
  // StatusElementMark decides whether the drawn entities go together with their elements. Without
  // it only the list shrinks and the drawing stays as it is.
  const bool mark = status_.Has(StatusElementMark);
  if (list->GetCount() > 0) {
    std::vector<gmtry::TElementState> states;
    // With StatusElementReset the state filter is handed over empty instead of naming
    // ElementStale.
    if (!status_.Has(StatusElementReset)) states.push_back(gmtry::ElementStale);
    std::vector<Element*> stale;
    list->GetElementsByState(states, stale);
    acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
    for (Element* element : stale) {
      // The entities are deleted before the element is removed from the list, since their ids are
      // read from the element's own records.
      if (mark && database)
        for (const gmtry::ElemCADObjData& record : element->GetCadObjects()) {
          acad::AcDbObjectId id = record.id;
          _ObjectDelete(database, id, false);
        }
      list->Remove(element, mark);
    }
    if (!stale.empty()) DropResultCaches();
  }
  // Both flags hold for one call only and are cleared even when the list was empty. A caller that
  // needs them again has to set them again.
  status_.Change(StatusElementMark | StatusElementReset, false);
}

void TNas::RemoveStaleElementsAll() {
  // RemoveStaleElements clears both flags, so they are remembered here and set again after each
  // viewport; otherwise only the first viewport would be treated as asked.
  const std::uint32_t remembered = status_.flags & (StatusElementReset | StatusElementMark);
  std::vector<acad::AcDbObjectId> viewports;
  // The ids are copied so that the loop does not iterate over the map while RemoveStaleElements
  // accesses it through GetElementList.
  for (const auto& [viewport, list] : viewElements_) viewports.push_back(viewport);
  for (const acad::AcDbObjectId& viewport : viewports) {
    RemoveStaleElements(viewport);
    status_.Set(remembered);
  }
}

// Deletes the model space entities that carry a NAS key missing from the viewport's list. Entities
// without NAS data stay, and without a list nothing is deleted. The ids are collected during the
// walk and deleted after it.
void TNas::CleanUpDatabase(const acad::AcDbObjectId& viewport) {
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  const auto found = viewElements_.find(viewport);
  const ElementList* list = found == viewElements_.end() ? nullptr : found->second;
  std::vector<acad::AcDbObjectId> unknown;
  forEachModelEntity(database, L"TNas::CleanUpDatabase", [&](const acad::AcDbObjectId& id) {
    qorString className, key;
    if (list && _ObjectGetNasData(database, id, className, key) && !list->Find(key)) unknown.push_back(id);
  });
  for (acad::AcDbObjectId id : unknown) _ObjectDelete(database, id, false);
}

// Settles who owns a new element. On true the list has it; on false, as when its key is already
// taken by another element, it has been deleted here and the caller must drop its pointer.
bool _NasFileNewElement(gmtry::ElementList& list, gmtry::Element* element) {
  list.Add(element);
  if (list.Find(element->GetGmlId()) == element) return true;
  delete element;
  return false;
}

// The key with part 0 and sub-part 0 stands for the whole row. SetEleState both marks a key and
// tells whether it exists, which ends the loops: with keys (0,0), (0,1) and (1,0), part 0 stops at
// sub-part 2, part 1 at sub-part 1, and part 2 ends the search.
bool _NasMarkElementsCurrent(gmtry::ElementList& list, const qorString& gmlId) {
  if (!list.Find(gmtry::MakeElementKey(0, 0, gmlId))) return false;
  // Known: only marked current, part by part up to the first missing key.
  for (unsigned long part = 0; list.SetEleState(gmtry::MakeElementKey(part, 0, gmlId), gmtry::ElementCurrent); ++part)
    for (unsigned long sub = 1; list.SetEleState(gmtry::MakeElementKey(part, sub, gmlId), gmtry::ElementCurrent);
         ++sub) {
    }
  return true;
}

void TNas::CreateGeometryElements(const acad::AcDbObjectId& viewport, const NAS::DtNdaGeomWkbList& rows,
                                  const qorString& table, std::vector<gmtry::Element*>& newElements,
                                  bool showProgress) {
  if (rows.IsEmpty()) return;
  ElementList* list = GetElementList(viewport);
  if (showProgress) _ProgressStart(document_, rows.GetCount());
  for (int r = 0; r < rows.GetCount(); ++r) {
    if (showProgress && r % 10 == 0) _ProgressUpdate(document_, r);
    const NAS::DtNdaGeomWkb& row = rows[r];
    const qorString& gmlId = row.gmlId;
    // A row already in the list is not parsed again; marking its parts current keeps
    // RemoveStaleElements from taking them as stale.
    if (_NasMarkElementsCurrent(*list, gmlId)) continue;
    if (row.wkb.IsEmpty()) continue;
    // The caller's vector may already hold elements, so only those from this index on belong to
    // the row.
    const std::size_t first = newElements.size();
    ReadGeometryRow(newElements, gmlId, row);
    // Closes the gaps left by refused elements, whose pointers are no longer valid. If a row adds
    // indices 5 to 7 and 6 is refused, element 7 moves to 6 and the vector is cut to 7 entries.
    std::size_t kept = first;
    for (std::size_t i = first; i < newElements.size(); ++i) {
      Element* element = newElements[i];
      // The class name must be set before the signatures are looked up, because it selects the
      // section of the style file.
      element->SetClassName(table);
      GetElementSignatures(*element, element->AreaSignature, element->LineSignature, element->PointSignature);
      if (_NasFileNewElement(*list, element)) newElements[kept++] = element;
    }
    newElements.resize(kept);
  }
  if (showProgress) _ProgressEnd(document_);
}

void TNas::ReadGeometryRow(std::vector<gmtry::Element*>& newElements, const qorString& gmlId,
                           const NAS::DtNdaGeomWkb& row) {
  if (row.wkb.IsEmpty()) return;
  NAS::DtNdaSig signature;
  // Only the first signature record of a row counts; without one the default values of DtNdaSig
  // are passed on.
  if (row.signatures.GetCount() > 0) signature = row.signatures[0];
  ReadGeometry(gmlId, row.wkb, row.crs, signature.areaSignature, signature.lineSignature, signature.pointSignature,
               newElements);
}

bool TNas::ReadGeometryStream(std::vector<gmtry::Element*>& newElements, const qorString& gmlId, const qorMemBuf& wkb,
                              const qorString& crs, int area, int line, int point) {
  // Empty data is a failure here, whereas ReadGeometry itself accepts it as nothing to do.
  if (wkb.IsEmpty()) return false;
  return ReadGeometry(gmlId, wkb, crs, area, line, point, newElements);
}

bool TNas::ReadGeometry(const qorString& gmlId, const qorMemBuf& wkb, const qorString& crs, int area, int line,
                        int point, std::vector<gmtry::Element*>& newElements) {
  if (wkb.IsEmpty()) return true;
  GeosGeometryPtr geometry;
  try {
    geometry = NAS::readWkbGeometry(wkb);
  } catch (const NAS::SfaParseError&) {
    // A parse error is treated like a reader that returns no geometry: the message names the gml
    // id, and no element is added.
    geometry.reset();
  }
  if (!geometry) {
    qorString text;
    text.Format(L"Fehler in Geometrie von GmlId %s!", static_cast<const wchar_t*>(gmlId));
    _PrintMessage(text);
    return false;
  }
  AddGeometryElements(0, 0, gmlId, geometry.get(), crs, area, line, point, newElements);
  return true;
}

void TNas::AddGeometryElements(unsigned long part, unsigned long subPart, const qorString& gmlId,
                               const GEOSGeom_t* geometry, const qorString& crs, int area, int line, int point,
                               std::vector<gmtry::Element*>& newElements) {
  GEOSContextHandle_t handle = GeosContext::instance().handle();
  const int type = GEOSGeomTypeId_r(handle, geometry);
  if (type == GEOS_MULTIPOINT || type == GEOS_MULTILINESTRING || type == GEOS_MULTIPOLYGON ||
      type == GEOS_GEOMETRYCOLLECTION) {
    const bool collection = type == GEOS_GEOMETRYCOLLECTION;
    const int count = GEOSGetNumGeometries_r(handle, geometry);
    // Members of a collection count up the part, members of a multi geometry the sub-part within
    // the current part. A collection of a point and a multipolygon with two polygons gives (0,0),
    // (1,0) and (1,1). The members belong to the parent geometry and must not be freed.
    for (int i = 0; i < count; ++i)
      AddGeometryElements(collection ? static_cast<unsigned long>(i) : part, collection ? 0 : static_cast<unsigned long>(i),
                          gmlId, GEOSGetGeometryN_r(handle, geometry, i), crs, area, line, point, newElements);
    return;
  }
  const GEOSCoordSequence* sequence = nullptr;
  int kind = 0;
  if (type == GEOS_POINT || type == GEOS_LINESTRING || type == GEOS_LINEARRING) {
    kind = type == GEOS_POINT ? 1 : 2;
    sequence = GEOSGeom_getCoordSeq_r(handle, geometry);
  } else if (type == GEOS_POLYGON) {
    // Holes are not drawn: the outer ring is the area's outline.
    kind = 3;
    if (const GEOSGeometry* ring = GEOSGetExteriorRing_r(handle, geometry)) sequence = GEOSGeom_getCoordSeq_r(handle, ring);
  } else {
    return;
  }
  auto* element = new Element;
  element->SetGmlId(gmtry::MakeElementKey(part, subPart, gmlId));
  element->AreaSignature = area;
  element->LineSignature = line;
  element->PointSignature = point;
  element->SetKind(kind);
  if (sequence) addSequence(*element, sequence);
  ElementToDrawing(*element, crs);
  newElements.push_back(element);
}

// An empty system name means the data's own system. Points in another named system are left
// unchanged and the result is false.
bool TNas::ElementToDrawing(gmtry::Element& element, const qorString& crs) {
  if (!crs.IsEmpty() && crs != dataCrsName_) return false;
  if (!dataTransform_ && !localCrsTransform_ && !dataCrsIsGk_) return true;
  bool ok = true;
  // TransformPoint stands before the && so that the remaining points are still transformed after
  // one has failed. Only x and y are converted.
  for (double* tuple : element) ok = TransformPoint(tuple[0], tuple[1], false) && ok;
  return ok;
}

// The element's own numbers win unless signaturesfromini is set; -1 for area or line and anything
// below 1 for point count as missing. Own numbers 5, -1, 0 with style numbers 7, 8, 9 give 5, 8,
// 9. With the switch set, even an entry absent from the style file replaces the own number, by -1.
void TNas::GetElementSignatures(const gmtry::Element& element, int& area, int& line, int& point) {
  area = element.AreaSignature;
  line = element.LineSignature;
  point = element.PointSignature;
  const bool fromIni = StyleSwitch(L"signaturesfromini", false);
  if (!fromIni && area != -1 && line != -1 && point >= 1) return;
  const qorString section = TableSection(element.GetClassName());
  const auto read = [&] {
    IniFile* style = GetStyleIni();
    std::array<int, 3> numbers{-1, -1, -1};
    if (style)
      numbers = {style->GetInt(section, L"area", -1), style->GetInt(section, L"line", -1),
                 style->GetInt(section, L"point", -1)};
    return numbers;
  };
  // During a pass the lookup goes through passAnswers_, keyed by section, since many elements
  // share one table.
  const std::array<int, 3> style =
      passAnswers_
          ? TPassAnswers::Remembered(passAnswers_->tableSignatures, std::wstring_view(section.GetWideText()), read)
          : read();
  if (fromIni || area == -1) area = style[0];
  if (fromIni || line == -1) line = style[1];
  if (fromIni || point < 1) point = style[2];
}

acad::AcDbObjectId TNas::GetFirstElemOtherApp() {
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  acad::AcDbObjectId first;
  forEachModelEntity(database, L"TNas::GetFirstElemOtherApp", [&](const acad::AcDbObjectId& id) {
    // The walk cannot be broken off, but once an id is found the null test spares the owner lookup
    // for the rest. The result stays null if there is no such entity.
    if (first.isNull() && _ObjectGetOwnerModulKind(database, id) != kModulNas) first = id;
  });
  return first;
}

void TNas::DeleteElementLists() {
  // The map holds plain pointers, so the lists must be deleted before it is cleared. The drawn
  // entities are not touched.
  for (auto& [viewport, list] : viewElements_) delete list;
  viewElements_.clear();
  viewExtents_.clear();
  DropResultCaches();
}
