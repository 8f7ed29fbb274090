#include "datamodel/ObjectKind.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

#include "datamodel/DocDataServices.h"
#include "datamodel/LandBridge.h"
#include "dbopen/AcadOpenObj.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"

using namespace acad;

namespace {

// The host classes in the order they are tested: the first class the object
// derives from gives its kind. Classes the host does not register are passed
// over. Civil 3D surface faces and catchment areas (kind 9, tested after the
// surface) are recognised by the document's land bridge.
struct KindOfClass {
  const wchar_t* className;
  TCADObjectKind kind;
};
constexpr KindOfClass kKindsOfClasses[] = {
    {L"qorObject", 15},
    {L"qorClass", 14},
    {L"AcDbXline", 24},
    {L"AcDbRay", 23},
    {L"AcDbLine", 6},
    {L"AcDb2dPolyline", 18},
    {L"AcDb3dPolyline", 18},
    {L"AcDbPolyline", 18},
    {L"AcDbMline", 18},
    {L"AcDbMPolygon", 1},
    {L"AcDbCircle", 7},
    {L"AcDbArc", 7},
    {L"AcDbEllipse", 13},
    {L"AcDbMText", 11},
    {L"AcDbText", 11},
    {L"AcDbFace", 9},
    {L"AcDbHatch", 9},
    {L"AcDbRegion", 9},
    {L"AcDbSurface", 9},
    {L"AcDbPoint", 5},
    {L"AcDbVertex", 5},
    {L"AcDbSpline", 25},
    {L"AcDbRasterImage", 2},
    {L"AcDbLinetypeTableRecord", 4},
    {L"AcDbTextStyleTableRecord", 12},
    {L"AcDbLayerTableRecord", 3},
    {L"AcDbBlockTableRecord", 19},
    {L"AcDbBlockReference", 8},
    {L"AcDbGroup", 10},
    {L"AcDbOleFrame", 30},
    {L"AcDb3dSolid", 22},
};

// By code; the codes 16, 17 and 21 have no objects.
const wchar_t* const kKindNames[] = {
    L"unbekannt",
    L"F\u00fcllpolygon",
    L"RasterImage",
    L"Layer",
    L"Linienart",
    L"Punkt",
    L"Linie",
    L"Bogen",
    L"Block",
    L"Fl\u00e4che",
    L"Gruppe",
    L"Text",
    L"Schriftart",
    L"Ellipse",
    L"User-Klasse",
    L"User-Objekt",
    L"unbekannt",
    L"unbekannt",
    L"Polygon",
    L"Blockdefinition",
    L"Schraffurart",
    L"unbekannt",
    L"Volumenk\u00f6rper",
    L"Strahl",
    L"Gerade",
    L"Spline",
    L"Klothoide",
    L"Farbtabelle",
    L"Schriftstil",
    L"benannte Gruppe",
    L"OLE-Objekt",
};

constexpr TCADObjectKind kLandAreaKind = 9;

// A Civil 3D surface face or catchment area of a drawing for which the kernel
// keeps document data. Asked only of objects that no host class of the table
// names: the land classes derive from none of them, so asking after the whole
// table answers as asking right after the surface would, and the objects
// drawn most are spared the document look-up.
bool isLandArea(const AcDbObject* object) {
  AcDbDatabase* database = object->database();
  AcApDocument* document = database ? acDocManagerPtr()->document(database) : nullptr;
  TLandBridge* land = _GetDocLand(document);
  if (!land) return false;
  const std::uint8_t landClass = land->GetOpenedLandClass(object);
  return landClass == TLandBridge::kSurface || landClass == TLandBridge::kCatchment;
}

}  // namespace

TCADObjectKind _GetAcDbObjectKind(const AcDbObject* object) {
  if (!object) return 0;
  const AcRxDictionary* classes = acrxClassDictionary();
  if (!classes) return 0;
  // The object's own classes give the candidates: a handful instead of a look-up
  // of every name of the table, for each element drawn. A candidate counts when
  // the host registers it under its name; the first of the table's order wins.
  static const std::unordered_map<std::wstring_view, std::size_t> order = [] {
    std::unordered_map<std::wstring_view, std::size_t> positions;
    for (std::size_t at = 0; at < std::size(kKindsOfClasses); ++at)
      positions.emplace(kKindsOfClasses[at].className, at);
    return positions;
  }();
  std::size_t first = std::size(kKindsOfClasses);
  for (const AcRxClass* own = object->isA(); own; own = own->myParent()) {
    const auto found = order.find(own->name());
    if (found != order.end() && found->second < first && classes->at(kKindsOfClasses[found->second].className) == own)
      first = found->second;
  }
  if (first < std::size(kKindsOfClasses)) return kKindsOfClasses[first].kind;
  return isLandArea(object) ? kLandAreaKind : 0;
}

TCADObjectKind _ObjectGetKind(AcDbDatabase* database, AcDbObjectId object) {
  const qorString label = L"_ObjectGetKind";
  if (object.isNull()) return 0;
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return 0;
  const TCADObjectKind kind = _GetAcDbObjectKind(record->Object);
  _CloseAcDbObject(&record, false, label);
  return kind;
}

qorString _ObjectGetKindDesc(TCADObjectKind kind) {
  return kind < std::size(kKindNames) ? qorString(kKindNames[kind]) : qorString(L"unbekannt");
}
