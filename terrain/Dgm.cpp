/*
 * Answers questions about terrain horizons, by id, from two sources: layers with faces in the
 * drawing, held as meshes in horizons_, and Civil 3D surfaces reached through COM and the bridge.
 * Queries try FindOwnHorizon first, which scans the drawing on first use, and turn to the surfaces
 * for other ids. Triangle queries put their corners in active_, read back through the handles 1 to
 * 3. The surface triangles of the last list call stay in cache_, so TrianglePoints needs that list
 * call before it. A sink calculation lends its mesh to the list under id 0.
 */
#include "terrain/Dgm.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/GeometryMath.h"
#include "elements/ItemListRecord.h"
#include "elements/Symbols.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ge/GePlane.h"
#include "platform/bridge/Orvane/OvDgm.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "shell/Notices.h"
#include "shell/ShellUtils.h"
#include "terrain/CivilLand.h"
#include "terrain/Mesh.h"
#include "terrain/SinkCalculation.h"

namespace {

constexpr double kTerrainTol = 1e-6;
const wchar_t* const kScanCaller = L"CAD_AlleHorizonte_BTR";

TDgmCivilLandMaker landMaker = nullptr;

// The mesh under construction while a surface is copied into a mesh: the
// callback of ForEachTriangle carries no context.
TMesh* meshUnderConstruction = nullptr;

// Clears the pointer as well, so that null and a second release of the same variable do nothing.
template <class I>
void release(I*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// Appends the triangle to a kernel list of any item size; the list keeps its
// first item-size bytes (the key first).
void appendTriangle(TItemList* list, const TDgmTriangle& triangle) { _ListAddRecord(list, &triangle, sizeof triangle); }

// The key is the caller's choice: the mesh's own key, a place in a list, or 0 where only the
// corners count.
TDgmTriangle cornersOf(std::int64_t key, const TTriangle* triangle) {
  return {key, triangle->getCorner(0)->toPoint(), triangle->getCorner(1)->toPoint(), triangle->getCorner(2)->toPoint()};
}

// Complete corner triples of X, Y, Z as records keyed 1, 2, ... (or 0).
TDgmTriangleArray triples(const std::vector<double>& X, const std::vector<double>& Y, const std::vector<double>& Z,
                          bool keyed) {
  TDgmTriangleArray result;
  // The shortest list decides, and an incomplete last triple is left out: with 7, 6 and 9 values
  // the shortest has 6, which makes 2 triangles.
  const size_t n = std::min({X.size(), Y.size(), Z.size()}) / 3;
  for (size_t t = 0; t < n; ++t) {
    const size_t i = 3 * t;
    result.Add({keyed ? static_cast<std::int64_t>(t + 1) : 0,
                {X[i], Y[i], Z[i]},
                {X[i + 1], Y[i + 1], Z[i + 1]},
                {X[i + 2], Y[i + 2], Z[i + 2]}});
  }
  return result;
}

// The bridge takes the document as a number; it is the pointer's value, so it means something only
// within this process and while the document is open.
std::int64_t documentKey(acad::AcApDocument* document) {
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(document));
}

// False when no mesh is being built or the mesh gave no triangle back; for a surface that ends the
// walk in ForEachTriangle.
bool addToMeshUnderConstruction(const TDgmTriangle& triangle) {
  return meshUnderConstruction &&
         meshUnderConstruction->addTriangle(triangle.key, triangle.c1, triangle.c2, triangle.c3) != nullptr;
}

}  // namespace

void _RegisterDgmCivilLand(TDgmCivilLandMaker maker) { landMaker = maker; }

std::unique_ptr<TDgmCivilLand> _MakeDgmCivilLand() { return landMaker ? landMaker() : nullptr; }

// --- Triangles -----------------------------------------------------------

bool TDgmTriangle::IsSame(const TDgmTriangle& a, const TDgmTriangle& b) {
  // Each corner of b must be one of a's, in any order, so (A, B, C) and (C, B, A) are the same
  // triangle. Keys are not compared, which lets triangles from different queries be matched.
  for (const acad::AcGePoint3d* corner : {&b.c1, &b.c2, &b.c3})
    if (!corner->isEqualTo(a.c1) && !corner->isEqualTo(a.c2) && !corner->isEqualTo(a.c3)) return false;
  return true;
}

int TDgmTriangleArray::Find(const TDgmTriangle& triangle, int start) const {
  if (start < 0) return -1;
  for (int i = start; i < GetCount(); ++i)
    if (TDgmTriangle::IsSame((*this)[i], triangle)) return i;
  return -1;
}

// --- Own horizons ----------------------------------------------------------

CADHorData::CADHorData(const CADHorData& other)
    : name(other.name), blockName(other.blockName), id(other.id), mesh(other.mesh ? new TMesh(*other.mesh) : nullptr) {}

// Each horizon owns its mesh, so an assignment makes a copy of the other's. The test for
// self-assignment has to come before the delete, which would otherwise destroy the mesh about to
// be copied.
CADHorData& CADHorData::operator=(const CADHorData& other) {
  if (this == &other) return *this;
  delete mesh;
  name = other.name;
  blockName = other.blockName;
  id = other.id;
  mesh = other.mesh ? new TMesh(*other.mesh) : nullptr;
  return *this;
}

// The source is left without a mesh, so its destructor deletes nothing and the mesh keeps one
// owner.
CADHorData::CADHorData(CADHorData&& other) noexcept
    : name(std::move(other.name)),
      blockName(std::move(other.blockName)),
      id(other.id),
      mesh(std::exchange(other.mesh, nullptr)) {}

CADHorData& CADHorData::operator=(CADHorData&& other) noexcept {
  if (this == &other) return *this;
  delete mesh;
  name = std::move(other.name);
  blockName = std::move(other.blockName);
  id = other.id;
  mesh = std::exchange(other.mesh, nullptr);
  return *this;
}

CADHorData::~CADHorData() { delete mesh; }

namespace {

// Adds one horizon for each layer on which the block has a face, in the order the layers are first
// met. Resolved external references are scanned the same way, but with enterReferences false, so
// references inside them are not followed.
void scanBlock(acad::AcApDocument* document, acad::AcDbDatabase* database, const qorString& blockName,
               qorArray<CADHorData>& horizons, bool enterReferences) {
  TAcadOpenObj* block = _OpenBlockTableRecord(database, blockName, acad::kForRead);
  acad::AcDbBlockTableRecord* record = block ? block->GetBlockRecord() : nullptr;
  if (!record) {
    // An object that opened but is no block record still has to be closed.
    if (block) _CloseAcDbObject(&block, false, kScanCaller);
    return;
  }
  // Belongs to this one block: the same layer name in a referenced block gives a horizon of its
  // own, told apart by its blockName.
  std::vector<std::wstring> seen;
  for (auto it = record->newIterator(); !it->done(); it->step()) {
    const acad::AcDbObjectId id = it->getEntityId();
    if (id.isNull()) continue;
    TAcadOpenObj* opened = _OpenAcDbObject(database, id, acad::kForRead, kScanCaller);
    if (!opened) continue;
    if (const auto* face = acad::AcRxObject::cast<acad::AcDbFace>(opened->Object)) {
      const std::wstring layer = face->layer();
      if (!layer.empty() && std::find(seen.begin(), seen.end(), layer) == seen.end()) {
        seen.push_back(layer);
        CADHorData horizon;
        horizon.name = qorString(layer.c_str());
        horizon.blockName = blockName;
        // The layer's id becomes the horizon's id, by which FindOwnHorizon finds it. The id 0
        // marks the sink calculation's temporary horizon.
        horizon.id = face->layerId().asOldId();
        horizon.mesh = new TMesh(document, horizon.name, blockName);
        horizons.AddMoved(std::move(horizon));
      }
    } else if (const auto* reference = acad::AcRxObject::cast<acad::AcDbBlockReference>(opened->Object);
               reference && enterReferences) {
      const acad::AcDbObjectId blockId = reference->blockTableRecord();
      TAcadOpenObj* target = _OpenAcDbObject(database, blockId, acad::kForRead, kScanCaller);
      const acad::AcDbBlockTableRecord* referenced = target ? target->GetBlockRecord() : nullptr;
      const bool resolved = referenced && referenced->isFromExternalReference() &&
                            referenced->xrefStatus() == acad::AcDbBlockTableRecord::kXrfResolved;
      if (resolved) scanBlock(document, database, _SybGetName(database, blockId), horizons, false);
      // Closed only after the nested scan, and whether or not the reference was resolved.
      if (target) _CloseAcDbObject(&target, false, kScanCaller);
    }
    _CloseAcDbObject(&opened, false, kScanCaller);
  }
  _CloseAcDbObject(&block, false, kScanCaller);
}

}  // namespace

void CAD_AlleHorizonte_BTR(acad::AcApDocument* document, const qorString& blockName, qorArray<CADHorData>& horizons,
                           bool enterReferences) {
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  if (database) scanBlock(document, database, blockName, horizons, enterReferences);
}

// Finds the triangle at the point and cuts its plane with the vertical line through x, y. For
// corners (0,0,10), (10,0,20), (0,10,10) the point (5,2) gives 15. The z passed in goes into the
// search and is overwritten only on success, while key is set as soon as a triangle is found.
bool CAD_ElevationAtPoint(acad::AcApDocument*, CADHorData* horizon, double x, double y, double& z, std::int64_t& key) {
  if (!horizon || !horizon->mesh) return false;
  // The corners of the triangle found, not looked up again by its key.
  TTriangle* triangle = nullptr;
  if (!horizon->mesh->findTriangleAt(acad::AcGePoint3d(x, y, z), triangle)) return false;
  key = triangle->getKey();
  acad::AcGePoint3d c1, c2, c3;
  if (!horizon->mesh->getTriangleCorners(triangle, c1, c2, c3)) return false;
  const acad::AcGePlane plane(c1, c2 - c1, c3 - c1);
  acad::AcGePoint3d hit;
  // A vertical triangle has no single height here, so the cut with the vertical line yields no
  // point and the answer is false.
  if (!plane.intersectWith(acad::AcGeLine3d(acad::AcGePoint3d(x, y, 0), acad::AcGePoint3d(x, y, 1)), hit)) return false;
  z = hit.z;
  return true;
}

// --- TDgm ------------------------------------------------------------------

TDgm::TDgm(acad::AcApDocument* document) : document_(document) {}

TDgm::~TDgm() {
  delete bridge_;
  for (CADHorData& horizon : horizons_)
    if (horizon.id == 0) horizon.mesh = nullptr;  // the sink analysis's
  document_ = nullptr;
}

OV_Dgm* TDgm::GetBridge() {
  if (!bridge_) bridge_ = new OV_Dgm();
  return bridge_;
}

bool TDgm::hasSurface(std::int64_t id) {
  civil::IAeccSurface* surface = GetSurface(id);
  const bool found = surface != nullptr;
  release(surface);
  return found;
}

// Made on first use: a document that never asks for a surface never starts COM.
civil::IAeccDatabase* TDgm::GetDatabase() {
  // When no access could be made, the next call tries again. The reference GetDatabase hands out
  // is the caller's to release.
  if (!land_) land_ = _MakeDgmCivilLand();
  return land_ ? land_->GetDatabase() : nullptr;
}

// Drops the scanned horizons with their meshes, so pointers got from FindOwnHorizon before are no
// longer valid. The next query that needs horizons scans the drawing again. Answers 0 with or
// without a land database.
int TDgm::Init() {
  loaded_ = false;
  // The temporary horizon of a live sink calculation stays: the calculation
  // still works through it, and its free must find it.
  qorArray<CADHorData> kept;
  for (CADHorData& horizon : horizons_)
    if (horizon.id == 0) kept.AddMoved(std::move(horizon));
  horizons_ = std::move(kept);
  civil::IAeccDatabase* database = GetDatabase();
  release(database);
  return 0;
}

void TDgm::LoadHorizons() {
  if (loaded_) return;
  _NoticeOut(document_, L"DGM-Daten werden ermittelt ..", false);
  _BeginWaitCursor();
  // Appends to the list, so a temporary horizon kept by Init stands before the scanned ones.
  CAD_AlleHorizonte_BTR(document_, L"*Model_Space", horizons_, true);
  // Set even when nothing was found, so a drawing without faces is not scanned again at each
  // query; Init resets it.
  loaded_ = true;
  _EndWaitCursor();
}

bool TDgm::IsOwnHorizon(std::int64_t id) {
  CADHorData* horizon = nullptr;
  return FindOwnHorizon(id, &horizon);
}

// The pointer answered leads into horizons_ and holds only until that list changes, as in Init,
// SinkCalculationCreate and SinkCalculationFree. The id 0 finds the temporary horizon while there
// is one.
bool TDgm::FindOwnHorizon(std::int64_t id, CADHorData** horizon) {
  LoadHorizons();
  if (!horizon) return false;
  *horizon = nullptr;
  for (CADHorData& candidate : horizons_) {
    if (candidate.id == id) {
      *horizon = &candidate;
      return true;
    }
  }
  return false;
}

// Hands out a reference that the caller must release. Null when there is no database, the id leads
// to no object, or the object is not a surface.
civil::IAeccSurface* TDgm::GetSurface(std::int64_t id) {
  civil::IAeccDatabase* database = GetDatabase();
  if (!database) return nullptr;
  com::IDispatch* object = nullptr;
  const com::HRESULT result = database->ObjectIdToObject(static_cast<civil::LONG_PTR>(id), &object);
  release(database);
  if (com::FAILED(result) || !object) {
    release(object);
    return nullptr;
  }
  civil::IAeccSurface* surface = nullptr;
  if (com::FAILED(object->QueryInterface(civil::IAeccSurface::kIid, reinterpret_cast<void**>(&surface))))
    surface = nullptr;
  release(object);
  return surface;
}

// --- Models ----------------------------------------------------------------

namespace {

// The database's surface collection, or null; the database is released.
civil::IAeccSurfaces* surfacesOf(civil::IAeccDatabase* database) {
  // Takes over the database reference and releases it on the way out, so callers pass
  // GetDatabase() directly and have only the collection to release.
  if (!database) return nullptr;
  civil::IAeccSurfaces* surfaces = nullptr;
  if (com::FAILED(database->get_Surfaces(&surfaces))) surfaces = nullptr;
  release(database);
  return surfaces;
}

}  // namespace

// Kind 1 counts the horizons in the list, including the temporary one of a sink calculation; kind
// 2 counts the surfaces. Other kinds, and a count that cannot be read, give 0.
int TDgm::ModelHorizonCount(int kind) {
  if (kind == 1) {
    LoadHorizons();
    return horizons_.GetCount();
  }
  if (kind != 2) return 0;
  civil::IAeccSurfaces* surfaces = surfacesOf(GetDatabase());
  com::LONG count = 0;
  if (surfaces && com::FAILED(surfaces->get_Count(&count))) count = 0;
  release(surfaces);
  return static_cast<int>(count);
}

bool TDgm::ModelsGet(TItemList* list) {
  if (!list) return false;
  bool appended = false;
  for (std::int64_t kind : {1, 2}) {
    if (ModelHorizonCount(static_cast<int>(kind)) <= 0) continue;
    // The count before and after shows whether the list really took the record; one record taken
    // is enough for the answer true.
    const std::int32_t before = _ListGetCount(list);
    _ListAddRecord(list, &kind, sizeof kind);
    appended = appended || _ListGetCount(list) > before;
  }
  return appended;
}

// Kind 3 has a name here but no horizons in ModelHorizonCount, and ModelsGet does not list it.
// Kind 1 and unknown kinds share the default name.
qorString TDgm::ModelNameGet(int kind) {
  switch (kind) {
    case 2:
      return L"Civil";
    case 3:
      return L"TIN-DOZA";
    default:
      return L"DGM";
  }
}

// Appends the ids and answers the length of the whole list, not the number added: a list of 2 that
// takes 3 more answers 5.
int TDgm::ModelHorizonsGet(int kind, TItemList* list) {
  if (kind == 1) {
    LoadHorizons();
    for (const CADHorData& horizon : horizons_) _ListAddRecord(list, &horizon.id, sizeof horizon.id);
  } else if (kind == 2) {
    const int count = ModelHorizonCount(2);
    for (int i = 0; i < count; ++i) {
      // A surface whose id cannot be read gives 0, which goes into the list like the others.
      const std::int64_t id = SurfaceIdAt(i);
      _ListAddRecord(list, &id, sizeof id);
    }
  }
  return _ListGetCount(list);
}

std::int64_t TDgm::SurfaceIdAt(int index) {
  civil::IAeccSurfaces* surfaces = surfacesOf(GetDatabase());
  if (!surfaces) return 0;
  com::VARIANT position;
  // The type tag tells the collection to read the position from lVal; positions run from 0 to the
  // count less one.
  position.vt = com::VT_I4;
  position.lVal = index;
  civil::IAeccSurface* surface = nullptr;
  const com::HRESULT result = surfaces->Item(position, &surface);
  release(surfaces);
  civil::LONG_PTR id = 0;
  if (com::FAILED(result) || !surface || com::FAILED(surface->get_ObjectID(&id))) id = 0;
  release(surface);
  return static_cast<std::int64_t>(id);
}

qorString TDgm::HorizonNameGet(std::int64_t id) {
  // Stays the answer when neither source knows the id or the surface's name cannot be read: id
  // 4711 gives "Horizont (4711)".
  qorString name = L"Horizont (" + qorString::FromInt64(id) + L")";
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) return horizon->name;
  if (civil::IAeccSurface* surface = GetSurface(id)) {
    com::BSTR text = nullptr;
    if (com::SUCCEEDED(surface->get_Name(&text))) name = qorString(com::fromBstr(text).c_str());
    // The text is the caller's to free, after name has been made from it; a null text, as after a
    // failed get_Name, is allowed here.
    com::SysFreeString(text);
    release(surface);
  }
  return name;
}

// Answers 0 with a height, 2 when the horizon exists but has no height at the point, and -2 when
// the id is unknown. Use z only after 0, as the surface call writes to it directly.
int TDgm::HorizonHeightGet(std::int64_t id, double x, double y, double& z) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    std::int64_t key = 0;
    return CAD_ElevationAtPoint(document_, horizon, x, y, z, key) ? 0 : 2;
  }
  civil::IAeccSurface* surface = GetSurface(id);
  if (!surface) return -2;
  const com::HRESULT result = surface->FindElevationAtXY(x, y, &z);
  release(surface);
  if (com::FAILED(result)) return 2;
  // A surface height below -99999 counts as none: -100000 gives 2, while -99999 itself still
  // passes.
  return z < -99999 ? 2 : 0;
}

bool TDgm::HorizonBoxGet(std::int64_t id, double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                         double& maxZ) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    acad::AcGePoint3d low, high;
    if (!horizon->mesh || !horizon->mesh->getExtents(low, high)) return false;
    minX = low.x, minY = low.y, minZ = low.z, maxX = high.x, maxY = high.y, maxZ = high.z;
    return true;
  }
  civil::IAeccSurface* surface = GetSurface(id);
  if (!surface) return false;
  com::VARIANT points;
  const com::HRESULT result = surface->get_Points(&points);
  release(surface);
  bool counted = false;
  if (com::SUCCEEDED(result) && (points.vt & com::VT_ARRAY) && points.parray) {
    // These start values describe an empty array, so the loop does not run when the bounds cannot
    // be read.
    com::LONG lower = 0, upper = -1;
    com::SafeArrayGetLBound(points.parray, 1, &lower);
    com::SafeArrayGetUBound(points.parray, 1, &upper);
    // The array is flat, X, Y, Z for each point. With bounds 0 to 7 the loop takes the points at 0
    // and 3 and leaves the two values that make no full point.
    for (com::LONG i = lower; i + 2 <= upper; i += 3) {
      double p[3] = {0, 0, 0};
      for (com::LONG k = 0; k < 3; ++k) {
        const com::LONG at = i + k;
        com::SafeArrayGetElement(points.parray, &at, &p[k]);
      }
      // Points at height 0 are left out of the box altogether, their X and Y too.
      if (std::fabs(p[2]) < 1e-8) continue;
      if (!counted) {
        // The first counted point sets both ends, so whatever the caller had in the variables does
        // not widen the box.
        minX = maxX = p[0], minY = maxY = p[1], minZ = maxZ = p[2];
        counted = true;
        continue;
      }
      minX = std::min(minX, p[0]), minY = std::min(minY, p[1]), minZ = std::min(minZ, p[2]);
      maxX = std::max(maxX, p[0]), maxY = std::max(maxY, p[1]), maxZ = std::max(maxZ, p[2]);
    }
  }
  com::VariantClear(&points);
  // Without a counted point there are no extents to answer.
  return counted;
}

// --- The active triangle -----------------------------------------------------

void TDgm::SetActive(const acad::AcGePoint3d& c1, const acad::AcGePoint3d& c2, const acad::AcGePoint3d& c3) {
  // There is one active triangle, so handles given out earlier lead to these new corners from here
  // on; read them before the next triangle query.
  active_[0] = c1, active_[1] = c2, active_[2] = c3;
}

int TDgm::TriangleCornersByPoint(std::int64_t id, const acad::AcGePoint3d& point, acad::AcGePoint3d& c1,
                                 acad::AcGePoint3d& c2, acad::AcGePoint3d& c3) {
  std::int64_t h1 = 0, h2 = 0, h3 = 0;
  if (TriangleGetByPoint(id, point, h1, h2, h3) != 0) return -2;
  return ActivePointGet(h1, c1) && ActivePointGet(h2, c2) && ActivePointGet(h3, c3) ? 0 : -2;
}

int TDgm::TriangleGetByPoint(std::int64_t id, const acad::AcGePoint3d& point, std::int64_t& h1, std::int64_t& h2,
                             std::int64_t& h3) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    std::int64_t key = 0;
    // A key of 0 counts as no triangle.
    if (!horizon->mesh || !horizon->mesh->getTriangleKeyAt(point, key) || key == 0) return -2;
    acad::AcGePoint3d c1, c2, c3;
    if (!horizon->mesh->getTriangleCorners(key, c1, c2, c3)) return -2;
    SetActive(c1, c2, c3);
  } else {
    double z = point.z;
    // Asked only to turn away a point without surface before the bridge is called; the height
    // itself is not used.
    if (HorizonHeightGet(id, point.x, point.y, z) != 0) return -2;
    double corners[9];
    if (!GetBridge()->TrianglePointsByPoint(documentKey(document_), id, point.x, point.y, corners)) return -2;
    SetActive({corners[0], corners[1], corners[2]}, {corners[3], corners[4], corners[5]},
              {corners[6], corners[7], corners[8]});
  }
  h1 = 1, h2 = 2, h3 = 3;
  return 0;
}

bool TDgm::ActivePointGet(std::int64_t handle, acad::AcGePoint3d& point) const {
  if (handle < 1 || handle > 3) return false;
  point = active_[handle - 1];
  return true;
}

// An own horizon looks the key up in its mesh. For a surface the key is a place in the last list
// call's result, and the id plays no part in the search, so that list call must have been for the
// same surface.
bool TDgm::TrianglePoints(std::int64_t id, std::int64_t key, std::int64_t& h1, std::int64_t& h2, std::int64_t& h3) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    if (key == 0) return false;
    bool found = false;
    if (horizon->mesh) {
      acad::AcGePoint3d c1, c2, c3;
      found = horizon->mesh->getTriangleCorners(key, c1, c2, c3);
      if (found) SetActive(c1, c2, c3);
    }
    // Set also when the key was not found; active_ then still holds the earlier triangle, so the
    // answer has to be checked first.
    h1 = 1, h2 = 2, h3 = 3;
    return found;
  }
  for (const TDgmTriangle& triangle : cache_) {
    if (triangle.key != key) continue;
    SetActive(triangle.c1, triangle.c2, triangle.c3);
    h1 = 1, h2 = 2, h3 = 3;
    return true;
  }
  return false;
}

// The mesh offers candidates, of which those that pass the test against the point are listed. An
// own horizon answers 0 even with nothing listed, while a surface without a height at the point
// answers -2.
int TDgm::TriangleListByPoint(std::int64_t id, const acad::AcGePoint3d& point, TItemList* list) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    qorArray<TTriangle*> candidates;
    if (horizon->mesh) horizon->mesh->getTrianglesAt(point, candidates);
    for (const TTriangle* candidate : candidates) {
      const TDgmTriangle corners = cornersOf(candidate->getKey(), candidate);
      if (_PointInTriangle3(corners.c1, corners.c2, corners.c3, point, kTerrainTol)) appendTriangle(list, corners);
    }
    return 0;
  }
  double z = point.z;
  if (HorizonHeightGet(id, point.x, point.y, z) != 0) return -2;
  std::vector<double> X, Y, Z;
  if (!GetBridge()->TrianglesByPoint(documentKey(document_), id, point.x, point.y, X, Y, Z)) return -2;
  // Keyed 1, 2, ... and kept, so that TrianglePoints can find the listed triangles again by those
  // keys.
  cache_ = triples(X, Y, Z, true);
  for (const TDgmTriangle& triangle : cache_) appendTriangle(list, triangle);
  return 0;
}

int TDgm::TriangleListByPolygon(std::int64_t id, const acad::AcGePoint3dArray& polygon, TItemList* list) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    acad::AcGePoint2dArray plan;
    for (int i = 0; i < polygon.length(); ++i) plan.append(acad::AcGePoint2d(polygon[i].x, polygon[i].y));
    qorArray<TTriangle*> triangles;
    if (!horizon->mesh) return -2;
    horizon->mesh->init();
    if (!horizon->mesh->getTrianglesInPolygon(plan, triangles)) return -2;
    for (const TTriangle* triangle : triangles) appendTriangle(list, cornersOf(triangle->getKey(), triangle));
    return 0;
  }
  std::vector<double> PX, PY, PZ;
  for (int i = 0; i < polygon.length(); ++i) {
    PX.push_back(polygon[i].x);
    PY.push_back(polygon[i].y);
    PZ.push_back(polygon[i].z);
  }
  std::array<std::vector<double>, 9> corners;
  if (!GetBridge()->TrianglesOnPolygon(documentKey(document_), id, PX, PY, PZ, corners)) return -2;
  // Emptied only after the bridge has succeeded; a failed call leaves the earlier triangles in
  // place.
  cache_.RemoveAll();
  // The nine lists hold one coordinate each, X, Y and Z of the first corner and so on. The
  // shortest sets the count, so each index is valid in all nine: eight lists of 5 and one of 4
  // give 4 triangles.
  const size_t n = std::min_element(corners.begin(), corners.end(), [](const auto& a, const auto& b) {
                     return a.size() < b.size();
                   })->size();
  for (size_t i = 0; i < n; ++i) {
    const TDgmTriangle triangle{static_cast<std::int64_t>(i + 1),
                                {corners[0][i], corners[1][i], corners[2][i]},
                                {corners[3][i], corners[4][i], corners[5][i]},
                                {corners[6][i], corners[7][i], corners[8][i]}};
    cache_.Add(triangle);
    appendTriangle(list, triangle);
  }
  return 0;
}

// --- Triangle services -------------------------------------------------------

TDgmTriangleArray TDgm::TrianglesAtPoint(std::int64_t id, const acad::AcGePoint3d& point) {
  TDgmTriangleArray result;
  // With items of 8 bytes the list keeps just the key of each triangle; the corners are fetched
  // again by TrianglePoints.
  TItemList* keys = _ListCreate(8);
  if (!keys) return result;
  if (TriangleListByPoint(id, point, keys) == 0) {
    CADHorData* horizon = nullptr;
    const bool own = FindOwnHorizon(id, &horizon);
    for (std::int32_t i = 0; i < _ListGetCount(keys); ++i) {
      std::int64_t key = 0;
      _ListGetItem(keys, i, &key);
      std::int64_t h1, h2, h3;
      if (own && key == 0) continue;
      // Puts the corners in active_, so this query also changes the active triangle.
      if (!TrianglePoints(id, key, h1, h2, h3)) continue;
      TDgmTriangle up{0, active_[0], active_[1], active_[2]};
      // Works on the copy; active_ keeps the corner order of its source.
      _TriangleOrientUp(up.c1, up.c2, up.c3);
      result.Add(up);
    }
  }
  _ListFree(&keys);
  return result;
}

bool TDgm::IsTriangleCorner(const TDgmTriangle& triangle, const acad::AcGePoint3d& point) {
  const double p[3] = {point.x, point.y, point.z};
  for (const acad::AcGePoint3d* corner : {&triangle.c1, &triangle.c2, &triangle.c3})
    if (_Vec3EqualVec(acad::AcGeVector3d(corner->x, corner->y, corner->z), p)) return true;
  return false;
}

// Lists the triangles that meet at the point, without the one given. In an own horizon the point
// has to be a vertex of the mesh, otherwise the result is empty; for a surface the bridge finds
// the triangles by plan position.
TDgmTriangleArray TDgm::TrianglesAroundVertex(std::int64_t id, const TDgmTriangle& triangle,
                                              const acad::AcGePoint3d& point) {
  TDgmTriangleArray result;
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    if (horizon->mesh) horizon->mesh->init();
    const TVertex* vertex = horizon->mesh ? horizon->mesh->findVertex(point) : nullptr;
    if (!vertex) return result;
    for (const TTriangle* around : vertex->getTriangles()) result.Add(cornersOf(0, around));
  } else {
    if (!hasSurface(id)) return result;
    std::vector<double> X, Y, Z;
    if (!GetBridge()->TrianglesByPoint(documentKey(document_), id, point.x, point.y, X, Y, Z)) return result;
    result = triples(X, Y, Z, false);
  }
  // Compared by corners, since the keys here are all 0.
  const int given = result.Find(triangle, 0);
  if (given >= 0) result.RemoveAt(given);
  return result;
}

// The neighbour is the triangle found around both ends of the edge. With ABD and ACE around A, and
// ABD and BCF around B, only ABD remains as the neighbour of ABC across AB.
TDgmTriangleArray TDgm::NeighbourAcrossEdge(std::int64_t id, const TDgmTriangle& triangle, const acad::AcGePoint3d& a,
                                            const acad::AcGePoint3d& b) {
  TDgmTriangleArray result;
  if (!IsTriangleCorner(triangle, a) || !IsTriangleCorner(triangle, b)) return result;
  TDgmTriangleArray around = TrianglesAroundVertex(id, triangle, a);
  const TDgmTriangleArray other = TrianglesAroundVertex(id, triangle, b);
  // Runs backwards, because removing an entry moves up those behind it.
  for (int i = around.GetCount() - 1; i >= 0; --i)
    if (other.Find(around[i], 0) < 0) around.RemoveAt(i);
  // None on a border edge, and none when several triangles share the edge, as there is then no
  // single neighbour.
  if (around.GetCount() == 1) result.Add(around[0]);
  return result;
}

// Own triangles get their place in the mesh's list, from 1, as key instead of their mesh key, and
// the walk goes to the end whatever the callback answers. For a surface the first false stops it.
// The callback must not change the mesh being walked.
void TDgm::ForEachTriangle(std::int64_t id, TriangleCallback callback) {
  if (!callback) return;
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    if (!horizon->mesh) return;
    const qorArray<TTriangle*>& triangles = horizon->mesh->getTriangles();
    for (int i = 0; i < triangles.GetCount(); ++i) callback(cornersOf(i + 1, triangles[i]));
    return;
  }
  if (!hasSurface(id)) return;
  std::vector<double> X, Y, Z;
  if (!GetBridge()->Triangles(documentKey(document_), id, X, Y, Z)) return;
  for (const TDgmTriangle& triangle : triples(X, Y, Z, true))
    if (!callback(triangle)) break;
}

// The caller owns the mesh. For an own horizon it is a copy; any other id gives a new mesh filled
// from the surface, which stays empty when there is no such surface.
TMesh* TDgm::BuildMesh(std::int64_t id) {
  CADHorData* horizon = nullptr;
  if (FindOwnHorizon(id, &horizon)) {
    if (!horizon->mesh) return nullptr;
    horizon->mesh->init();
    return new TMesh(*horizon->mesh);
  }
  auto* mesh = new TMesh(document_);
  mesh->setLayerName(L"_tmp_horizon_");
  // The callback finds its mesh only through this variable, so one mesh can be built at a time,
  // and it has to be cleared again before returning.
  meshUnderConstruction = mesh;
  ForEachTriangle(id, addToMeshUnderConstruction);
  mesh->setInitialized();
  meshUnderConstruction = nullptr;
  return mesh;
}

// --- Sink calculation ----------------------------------------------------------

TSinkCalculation* TDgm::SinkCalculationCreate(std::int64_t id) {
  LoadHorizons();
  for (const CADHorData& horizon : horizons_)
    if (horizon.id == 0) return nullptr;  // one sink analysis per document
  // The id is checked before anything is made, so an unknown one leaves the list as it was.
  if (!IsOwnHorizon(id)) {
    civil::IAeccSurface* surface = GetSurface(id);
    if (!surface) return nullptr;
    release(surface);
  }
  auto* calculation = new TSinkCalculation(this, id);
  CADHorData temporary;
  temporary.name = L"_tmp_horizon_";
  temporary.blockName = L"*Model_Space";
  temporary.id = 0;
  // Only lent: the calculation deletes this mesh, so each place that drops the temporary horizon
  // must first set its pointer to null.
  temporary.mesh = calculation->getMesh();
  horizons_.AddMoved(std::move(temporary));
  // Comes after the horizon has joined the list, where id 0 now finds it like any other.
  calculation->useTemporaryHorizon();
  return calculation;
}

bool TDgm::SinkCalculationFree(TSinkCalculation*& calculation) {
  if (!calculation) return false;
  for (int i = 0; i < horizons_.GetCount(); ++i)
    if (horizons_[i].id == 0) {
      // Has to happen before the removal, or the horizon's destructor would delete the mesh.
      horizons_[i].mesh = nullptr;  // the calculation's
      horizons_.RemoveAt(i);
      break;
    }
  // Freed also when its horizon is gone from the list.
  delete calculation;
  // Clears the caller's own variable, so a second call with it answers false and deletes nothing.
  calculation = nullptr;
  return true;
}
