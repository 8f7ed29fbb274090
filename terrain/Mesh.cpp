#include "terrain/Mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shell/ShellUtils.h"
#include "datamodel/open/AcadOpenObj.h"
#include "datamodel/open/AcadTypedOpen.h"
#include "elements/AcadOpenLayer.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectTransform.h"
#include "elements/Symbols.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

namespace {

constexpr const wchar_t* kModelSpace = L"*Model_Space";
// Half the side of the box a point query looks in.
constexpr double kNearHalfSide = 0.01;

acad::AcDbDatabase* databaseOf(acad::AcApDocument* document) { return document ? document->database() : nullptr; }

}  // namespace

TMesh::TMesh(acad::AcApDocument* document) : document_(document), minimum_(0, 0, 0), maximum_(0, 0, 0) {}

TMesh::TMesh(acad::AcApDocument* document, const qorString& layerName, const qorString& blockName)
    : document_(document), layerName_(layerName), blockName_(blockName), minimum_(0, 0, 0), maximum_(0, 0, 0) {}

TMesh::TMesh(acad::AcApDocument* document, acad::AcDbObjectId id)
    : document_(document), blockName_(kModelSpace), minimum_(0, 0, 0), maximum_(0, 0, 0) {
  acad::AcDbDatabase* database = databaseOf(document);
  if (!database || id.isNull()) return;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, L"TMesh::TMesh");
  if (!record) return;
  acad::AcDbObjectId ownerId;
  if (acad::AcRxObject::cast<acad::AcDbLayerTableRecord>(record->Object)) {
    if (TAcadOpenLayer* layer = _LayerGetById(document, id)) layerName_ = layer->GetNameWithoutXref().GetWide();
  } else if (const auto* entity = acad::AcRxObject::cast<acad::AcDbEntity>(record->Object)) {
    layerName_ = entity->layer().c_str();
    ownerId = entity->ownerId();
  }
  _CloseAcDbObject(&record, false, L"TMesh::TMesh");
  if (ownerId.isNull()) return;
  const qorString owner = _SybGetName(database, ownerId);
  if (!owner.IsEmpty()) blockName_ = owner;
}

TMesh::TMesh(const TMesh* other) : document_(nullptr), minimum_(0, 0, 0), maximum_(0, 0, 0) {
  if (other) copyFrom(*other);
}

TMesh& TMesh::operator=(const TMesh& other) {
  if (this == &other) return *this;
  clear();
  keys_.clear();
  copyFrom(other);
  return *this;
}

void TMesh::copyFrom(const TMesh& other) {
  document_ = other.document_;
  layerName_ = other.layerName_;
  blockName_ = other.blockName_;
  initialized_ = other.initialized_;
  lastKey_ = other.lastKey_;
  refusedFaces_ = other.refusedFaces_;
  minimum_ = other.minimum_;
  maximum_ = other.maximum_;
  for (const TTriangle* triangle : other.triangles_) insertTriangle(triangle);
}

TMesh::~TMesh() { clear(); }

bool TMesh::getExtents(acad::AcGePoint3d& minimum, acad::AcGePoint3d& maximum) {
  if (!canLook()) return false;
  init();
  minimum_.toPoint(minimum);
  maximum_.toPoint(maximum);
  return true;
}

void TMesh::setExtents(const TVertex& minimum, const TVertex& maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
}

// --- Reading the faces ----------------------------------------------------------

void TMesh::init() {
  if (initialized_ || !document_) return;
  _BeginWaitCursor();
  readFaces();
  _EndWaitCursor();
}

void TMesh::readFaces() {
  minimum_.set(0, 0, 0);
  maximum_.set(0, 0, 0);
  refusedFaces_ = 0;
  acad::AcDbDatabase* database = databaseOf(document_);
  if (!database) return;
  TAcadOpenObj* block = _OpenBlockTableRecord(database, blockName_, acad::kForRead);
  acad::AcDbBlockTableRecord* record = block ? block->GetBlockRecord() : nullptr;
  if (!record) {
    if (block) _CloseAcDbObject(&block, false, L"TMesh::init");
    return;
  }
  const std::wstring& layer = layerName_.GetWideText();
  double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  bool formed = false;
  for (auto it = record->newIterator(); !it->done(); it->step()) {
    TAcadOpenObj* opened = _OpenAcDbObject(database, it->getEntityId(), acad::kForRead, L"TMesh::init");
    if (!opened) continue;
    const auto* face = acad::AcRxObject::cast<acad::AcDbFace>(opened->Object);
    acad::AcDbExtents extents;
    if (face && face->layer() == layer && face->getGeomExtents(extents) == acad::eOk) {
      initialized_ = true;
      // A corner counts when the edge it starts is visible.
      acad::AcGePoint3d corners[3];
      int taken = 0;
      for (std::uint16_t i = 0; i < 4 && taken < 3; ++i) {
        bool visible = false;
        acad::AcGePoint3d corner;
        if (face->isEdgeVisibleAt(i, visible) != acad::eOk || !visible) continue;
        if (face->getVertexAt(i, corner) != acad::eOk) continue;
        corners[taken++] = corner;
      }
      const bool usable = taken == 3 && TVertex(corners[0]).isUsable() && TVertex(corners[1]).isUsable() &&
                          TVertex(corners[2]).isUsable();
      if (taken == 3 && !usable) ++refusedFaces_;
      if (usable) {
        if (triangles_.IsEmpty()) {
          low[0] = high[0] = corners[0].x;
          low[1] = high[1] = corners[0].y;
          low[2] = high[2] = corners[0].z;
        }
        for (const acad::AcGePoint3d& corner : corners) {
          const double values[3] = {corner.x, corner.y, corner.z};
          for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], values[k]);
            high[k] = std::max(high[k], values[k]);
          }
        }
        const std::int64_t id = opened->ObjectId.asOldId();
        addTriangle(id, corners[0], corners[1], corners[2]);
        formed = true;
      }
    }
    _CloseAcDbObject(&opened, false, L"TMesh::init");
  }
  if (formed) {
    minimum_.set(low[0], low[1], low[2]);
    maximum_.set(high[0], high[1], high[2]);
  }
  _CloseAcDbObject(&block, false, L"TMesh::init");
  // Faces left out are told once per reading, with their count: the horizon
  // is incomplete where they lie.
  if (refusedFaces_ > 0) {
    qorString message;
    message.Format(L"%s: %d faces with non-finite or too large corners skipped (%s)", L"TMesh::init",
                   refusedFaces_, layerName_.GetWide());
    _PrintMessage(message);
  }
}

// --- Building ------------------------------------------------------------------------

TTriangle* TMesh::addTriangle(std::int64_t key, const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                              const acad::AcGePoint3d& p3) {
  TTriangle source;
  const TVertex a(p1), b(p2), c(p3);
  source.setCorners(&a, &b, &c);
  source.setKey(key ? key : static_cast<std::int64_t>(keys_.size()) + 1);
  return insertTriangle(&source);
}

TTriangle* TMesh::insertTriangle(const TTriangle* triangle) {
  if (!triangle || keys_.count(triangle->getKey())) return nullptr;
  const int index = appendTriangle(triangle);
  if (index < 0) return nullptr;
  keys_.emplace(triangle->getKey(), index);
  return triangles_[index];
}

int TMesh::appendTriangle(const TTriangle* triangle) {
  TVertex* found[3];
  for (int i = 0; i < 3; ++i) {
    const TVertex* corner = triangle->getCorner(i);
    if (!corner || !corner->isUsable()) {
      // Only a position a mesh can compute with comes in; see isUsable.
      if (corner && corner->isSet()) ++refusedFaces_;
      return -1;
    }
    found[i] = findVertex(*corner);
  }
  if (found[0] && found[1] && found[2]) {
    TTriangle* common = nullptr;
    int count = 0;
    for (TTriangle* candidate : found[0]->getTriangles()) {
      if (found[1]->indexOfTriangle(candidate) < 0 || found[2]->indexOfTriangle(candidate) < 0) continue;
      common = candidate;
      ++count;
    }
    if (count == 1) return triangles_.Find(common);
  }
  auto* added = new TTriangle;
  added->setKey(triangle->getKey());
  const int index = triangles_.GetCount();
  triangles_.Add(added);
  for (int i = 0; i < 3; ++i) {
    // A corner found missing above is new unless an earlier corner of this
    // triangle made it.
    if (!found[i]) {
      const TVertex* corner = triangle->getCorner(i);
      found[i] = i > 0 ? findOrCreateVertex(corner->x(), corner->y(), corner->z()) : insertVertex(*corner);
    }
    found[i]->addTriangle(added);
  }
  added->setSharedCorners(found[0], found[1], found[2]);
  dropIndex();
  return index;
}

TVertex* TMesh::findOrCreateVertex(double x, double y, double z) {
  const TVertex key(x, y, z);
  if (!key.isUsable()) return nullptr;
  if (TVertex* vertex = findVertex(key)) return vertex;
  return insertVertex(key);
}

TVertex* TMesh::insertVertex(const TVertex& position) {
  auto* vertex = new TVertex(position);
  vertices_.insert(vertex);
  return vertex;
}

void TMesh::clear() {
  dropIndex();
  for (TTriangle* triangle : triangles_) delete triangle;
  triangles_.RemoveAll();
  for (TVertex* vertex : vertices_) delete vertex;
  vertices_.RemoveAll();
}

std::int64_t TMesh::nextFreshKey() {
  const std::int64_t start = lastKey_;
  do {
    ++lastKey_;
  } while (keys_.count(lastKey_) && lastKey_ != start);
  return lastKey_;
}

// --- Removing ------------------------------------------------------------------------

void TMesh::removeTriangle(TTriangle* triangle) {
  if (!triangle) return;
  for (int i = 0; i < 3; ++i) {
    TVertex* corner = triangle->getCorner(i);
    if (!corner) continue;
    corner->removeTriangle(triangle);
    if (corner->getTriangleCount() == 0 && triangle->hasSharedCorners() && vertices_.remove(corner)) delete corner;
  }
  const int index = triangles_.Find(triangle);
  if (index < 0) return;
  // Its corners may be gone already: the triangle must not delete them.
  triangle->setSharedCorners(nullptr, nullptr, nullptr);
  delete triangle;
  triangles_.RemoveAt(index);
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->second == index) {
      it = keys_.erase(it);
      continue;
    }
    if (it->second > index) --it->second;
    ++it;
  }
  dropIndex();
}

void TMesh::removeVertex(TVertex* vertex) {
  if (!vertex) return;
  if (vertex->getTriangleCount() == 0) {
    if (vertices_.remove(vertex)) delete vertex;
    return;
  }
  // The last removal takes the vertex with it.
  while (vertex->getTriangleCount() > 1) removeTriangle(vertex->getTriangle(0));
  removeTriangle(vertex->getTriangle(0));
}

bool TMesh::removeUnusedVertex(const TVertex* vertex) {
  if (!vertex) return false;
  TVertex* found = findVertex(*vertex);
  if (!found || found->getTriangleCount() > 0) return false;
  vertices_.remove(found);
  delete found;
  return true;
}

bool TMesh::moveVertex(const TVertex* vertex, const TVertex& position) {
  if (!vertex || !position.isUsable()) return false;
  TVertex* found = findVertex(*vertex);
  if (!found) return false;
  vertices_.remove(found);
  found->set(position);
  vertices_.insert(found);
  dropIndex();
  return true;
}

// --- Look-ups ------------------------------------------------------------------------

TVertex* TMesh::findVertex(const acad::AcGePoint3d& point) const { return findVertex(TVertex(point)); }

TVertex* TMesh::findVertex(const TVertex& vertex) const { return vertices_.find(&vertex); }

TTriangle* TMesh::findTriangleByKey(std::int64_t key) const {
  const auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : triangles_[it->second];
}

bool TMesh::getTriangleCorners(std::int64_t key, acad::AcGePoint3d& p1, acad::AcGePoint3d& p2,
                               acad::AcGePoint3d& p3) {
  if (!document_) return false;
  init();
  return getTriangleCorners(findTriangleByKey(key), p1, p2, p3);
}

bool TMesh::getTriangleCorners(const TTriangle* triangle, acad::AcGePoint3d& p1, acad::AcGePoint3d& p2,
                               acad::AcGePoint3d& p3) {
  if (!document_ || !triangle) return false;
  init();
  triangle->getCorner(0)->toPoint(p1);
  triangle->getCorner(1)->toPoint(p2);
  triangle->getCorner(2)->toPoint(p3);
  return true;
}

bool TMesh::findTriangleAt(const acad::AcGePoint3d& point, TTriangle*& triangle) {
  triangle = nullptr;
  if (!canLook()) return false;
  init();
  if (const TVertex* vertex = findVertex(point)) {
    triangle = vertex->getTriangle(0);
    if (triangle) return true;
  }
  qorArray<TTriangle*> candidates;
  collectTrianglesNear(point, candidates);
  // Every candidate is tested: the box finds the triangles around the point,
  // not the one under it.
  for (TTriangle* candidate : candidates) {
    if (_PointInTriangle2(candidate->getCorner(0)->toPoint(), candidate->getCorner(1)->toPoint(),
                          candidate->getCorner(2)->toPoint(), point)) {
      triangle = candidate;
      return true;
    }
  }
  return false;
}

bool TMesh::findTriangleAt(const TVertex& vertex, TTriangle*& triangle) {
  return findTriangleAt(vertex.toPoint(), triangle);
}

bool TMesh::getTriangleKeyAt(const acad::AcGePoint3d& point, std::int64_t& key) {
  TTriangle* triangle = nullptr;
  if (!findTriangleAt(point, triangle)) return false;
  key = triangle->getKey();
  return true;
}

bool TMesh::collectTrianglesNear(const acad::AcGePoint3d& point, qorArray<TTriangle*>& triangles) {
  return collectInQuery(point.x - kNearHalfSide, point.y - kNearHalfSide, point.x + kNearHalfSide,
                        point.y + kNearHalfSide, triangles);
}

bool TMesh::collectInQuery(double x1, double y1, double x2, double y2, qorArray<TTriangle*>& triangles) {
  triangles.RemoveAll();
  if (!canLook()) return false;
  init();
  if (triangles_.IsEmpty()) return true;
  GEOSGeometry* query = makeQueryGeometry(x1, y1, x2, y2);
  collectTouching(query, triangles);
  if (query) GEOSGeom_destroy_r(terrainGeosHandle(), query);
  return true;
}

bool TMesh::getTrianglesAt(const acad::AcGePoint3d& point, qorArray<TTriangle*>& triangles) {
  return collectTrianglesNear(point, triangles) && !triangles.IsEmpty();
}

bool TMesh::getTrianglesAt(const TVertex& vertex, qorArray<TTriangle*>& triangles) {
  return getTrianglesAt(vertex.toPoint(), triangles);
}

bool TMesh::getTriangleKeysAt(const acad::AcGePoint3d& point, qorArray<std::int64_t>& keys) {
  keys.RemoveAll();
  qorArray<TTriangle*> triangles;
  if (!getTrianglesAt(point, triangles)) return false;
  for (const TTriangle* triangle : triangles) keys.Add(triangle->getKey());
  return true;
}

bool TMesh::getTriangleKeysAt(const TVertex& vertex, qorArray<std::int64_t>& keys) {
  qorArray<TTriangle*> triangles;
  if (!collectTrianglesNear(vertex.toPoint(), triangles)) return false;
  for (const TTriangle* triangle : triangles) keys.Add(triangle->getKey());
  return true;
}

bool TMesh::getTrianglesOnSegment(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                                  qorArray<TTriangle*>& triangles) {
  return collectInQuery(p1.x, p1.y, p2.x, p2.y, triangles);
}

bool TMesh::getTriangleKeysOnSegment(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                                     qorArray<std::int64_t>& keys) {
  qorArray<TTriangle*> triangles;
  if (!getTrianglesOnSegment(p1, p2, triangles)) return false;
  for (const TTriangle* triangle : triangles) keys.Add(triangle->getKey());
  return true;
}

bool TMesh::getTrianglesInPolygon(const acad::AcGePoint2dArray& polygon, qorArray<TTriangle*>& triangles) const {
  if (polygon.isEmpty()) return false;
  triangles.RemoveAll();
  for (const TVertex* vertex : vertices_) {
    if (!_PointInPolygon2d(vertex->toPoint2d(), polygon)) continue;
    for (TTriangle* triangle : vertex->getTriangles())
      if (!triangles.Contains(triangle)) triangles.Add(triangle);
  }
  return !triangles.IsEmpty();
}

double TMesh::getVolumeBelow(double level) const {
  // A level that is no number has no water below it (and would give NaN).
  if (!std::isfinite(level)) return 0;
  double volume = 0;
  for (const TTriangle* triangle : triangles_) volume += triangle->getVolumeBelow(level);
  return volume;
}

void TMesh::drawTriangles(acad::AcApDocument* document, int colour) const {
  drawTriangleEdges(document, colour, triangles_);
}

// --- The spatial index ------------------------------------------------------------------

void TMesh::dropIndex() {
  if (index_) GEOSSTRtree_destroy_r(terrainGeosHandle(), index_);
  index_ = nullptr;
}

void TMesh::ensureIndex() {
  if (index_) return;
  GEOSContextHandle_t handle = terrainGeosHandle();
  index_ = GEOSSTRtree_create_r(handle, 10);
  for (int i = 0; i < triangles_.GetCount(); ++i) {
    triangles_[i]->ensurePolygon();
    const GEOSGeometry* outline = triangles_[i]->getPolygon();
    if (outline)
      GEOSSTRtree_insert_r(handle, index_, outline,
                           reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
  }
}

void TMesh::collectTouching(const GEOSGeometry* query, qorArray<TTriangle*>& triangles) {
  // A position with NaN gives no geometry and touches nothing.
  if (!query) return;
  ensureIndex();
  std::vector<int> candidates;
  GEOSSTRtree_query_r(
      terrainGeosHandle(), index_, query,
      [](void* item, void* found) {
        static_cast<std::vector<int>*>(found)->push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(item)));
      },
      &candidates);
  // The list's order, whatever order the tree keeps.
  std::sort(candidates.begin(), candidates.end());
  for (int index : candidates)
    if (triangles_[index]->intersects(query)) triangles.Add(triangles_[index]);
}
