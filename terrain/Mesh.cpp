#include "terrain/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "shell/ShellUtils.h"
#include "terrain/CellFiling.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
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
  beginBuild();
  for (const TTriangle* triangle : other.triangles_) insertTriangle(triangle);
  endBuild();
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

// The vertices made while the faces are read, by cells of their plan
// position: a corner finds a vertex within the terrain tolerance in its own
// cell or in one that the box of the tolerance around it touches.
class TMesh::TVertexCells {
 public:
  TVertex* find(const TVertex& corner) {
    // Neighbouring faces come one after another and share corners of equal
    // bits: the last vertex of such a position answers from the position
    // kept beside it, without the table or the vertex (vertices do not move
    // while the faces are read).
    Known& recent = recent_[recentSlot(corner)];
    TVertex* vertex = nullptr;
    if (recent.vertex && TVertex::comparePlan(corner, TVertex(recent.x, recent.y, 0)) == 0) {
      vertex = recent.vertex;
    } else if ((vertex = search(corner))) {
      recent = {vertex->x(), vertex->y(), vertex};
    }
    return vertex;
  }
  // The memory find reads first for the corner: the recent entry and, once
  // there is a table, the corner's first slot. The caller prefetches them: a
  // function that does no more than prefetch counts as pure to the
  // optimizer, and its calls are dropped.
  std::pair<const void*, const void*> firstReads(const TVertex& corner) const {
    const void* slot = nullptr;
    if (!slots_.empty()) slot = &slots_[keyOf(cellOf(corner.x()), cellOf(corner.y())) & (slots_.size() - 1)];
    return {&recent_[recentSlot(corner)], slot};
  }
  // The vertex find will most likely answer for the corner, from what
  // firstReads named (asked for some faces before), without changing
  // anything and without reading a vertex: the caller asks for its memory
  // some faces before find reads it. A face met again late in a large
  // drawing finds its corners' vertices long out of the cache.
  const TVertex* likely(const TVertex& corner) const {
    const Known& recent = recent_[recentSlot(corner)];
    if (recent.vertex && TVertex::comparePlan(corner, TVertex(recent.x, recent.y, 0)) == 0) return recent.vertex;
    if (slots_.empty()) return nullptr;
    const std::uint64_t key = keyOf(cellOf(corner.x()), cellOf(corner.y()));
    const std::uint64_t tag = tagOf(key);
    const size_t mask = slots_.size() - 1;
    for (size_t at = key & mask; slots_[at]; at = (at + 1) & mask)
      if ((slots_[at] & ~kAddressMask) == tag) return vertexIn(slots_[at]);
    return nullptr;
  }
  // Room for about so many vertices, made once before the reading: the
  // table is not rebuilt as it fills.
  void reserve(size_t vertices) {
    made_.reserve(vertices);
    size_t size = 1024;
    while (size < vertices * 2) size *= 2;
    if (size > slots_.size()) resize(size);
  }
  // Whether the table can file the vertex: its address fits beside the tag
  // (it does where user space has 48 address bits).
  static bool fits(const TVertex* vertex) { return (address(vertex) & ~kAddressMask) == 0; }
  // Only a vertex that fits.
  void add(TVertex* vertex) {
    recent_[recentSlot(*vertex)] = {vertex->x(), vertex->y(), vertex};
    made_.push_back(vertex);
    if (made_.size() * 2 > slots_.size()) {
      resize(std::max<size_t>(slots_.size() * 2, 1024));
    } else {
      put(vertex);
    }
  }
  std::vector<TVertex*>& made() { return made_; }

 private:
  TVertex* search(const TVertex& corner) const {
    const double x = corner.x(), y = corner.y();
    const std::int64_t cx = cellOf(x), cy = cellOf(y);
    if (TVertex* found = findIn(cx, cy, corner)) return found;
    const std::int64_t x0 = cellOf(x - cTerrainTolerance), x1 = cellOf(x + cTerrainTolerance);
    const std::int64_t y0 = cellOf(y - cTerrainTolerance), y1 = cellOf(y + cTerrainTolerance);
    for (std::int64_t i = x0; i <= x1; ++i)
      for (std::int64_t j = y0; j <= y1; ++j)
        if (i != cx || j != cy)
          if (TVertex* found = findIn(i, j, corner)) return found;
    return nullptr;
  }
  static size_t recentSlot(const TVertex& position) {
    std::uint64_t x = 0, y = 0;
    const double px = position.x(), py = position.y();
    std::memcpy(&x, &px, sizeof x);
    std::memcpy(&y, &py, sizeof y);
    return static_cast<size_t>(((x * 0x9E3779B97F4A7C15ull) ^ y) * 0xBF58476D1CE4E5B9ull >> 48);
  }

  // A vertex with its plan position, as the faces are read.
  struct Known {
    double x = 0, y = 0;
    TVertex* vertex = nullptr;
  };
  // A slot holds the vertex's address in its lower 48 bits beside the upper
  // 16 bits of its cell's key (0: a free slot): eight bytes, so that the
  // table of a million triangles' vertices is a third of one holding the
  // positions; a search for a new corner, the usual one, reads no vertex (a
  // slot of another cell differs in its tag but for one in 2^16), and a
  // found one is read from its slot, not through a list.
  static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << 48) - 1;
  static std::uint64_t address(const TVertex* vertex) { return reinterpret_cast<std::uintptr_t>(vertex); }
  static TVertex* vertexIn(std::uint64_t slot) {
    return reinterpret_cast<TVertex*>(static_cast<std::uintptr_t>(slot & kAddressMask));
  }
  // Far wider than the tolerance, so that the box around a corner mostly
  // stays in one cell; centred on the multiples of their size.
  static constexpr double kCell = 64 * cTerrainTolerance;
  // The floor by truncation: the library's floor is a call on this build's
  // target, and a cell is taken several times per corner.
  [[gnu::always_inline]] static std::int64_t cellOf(double value) {
    const double scaled = std::clamp(value / kCell + 0.5, -4.0e18, 4.0e18);
    const auto truncated = static_cast<std::int64_t>(scaled);
    return truncated - (static_cast<double>(truncated) > scaled);
  }
  static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
    std::uint64_t v = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
  }
  static std::uint64_t tagOf(std::uint64_t key) { return key & ~kAddressMask; }
  TVertex* findIn(std::int64_t x, std::int64_t y, const TVertex& corner) const {
    if (slots_.empty()) return nullptr;
    const std::uint64_t key = keyOf(x, y);
    const std::uint64_t tag = tagOf(key);
    const size_t mask = slots_.size() - 1;
    for (size_t at = key & mask; slots_[at]; at = (at + 1) & mask) {
      if ((slots_[at] & ~kAddressMask) != tag) continue;
      TVertex* vertex = vertexIn(slots_[at]);
      if (TVertex::comparePlan(corner, *vertex) == 0 && cellOf(vertex->x()) == x && cellOf(vertex->y()) == y)
        return vertex;
    }
    return nullptr;
  }
  void put(const TVertex* vertex) {
    const std::uint64_t key = keyOf(cellOf(vertex->x()), cellOf(vertex->y()));
    const size_t mask = slots_.size() - 1;
    size_t at = key & mask;
    while (slots_[at]) at = (at + 1) & mask;
    // Never 0: a vertex has an address.
    slots_[at] = tagOf(key) | address(vertex);
  }
  void resize(size_t size) {
    std::vector<std::uint64_t>(size).swap(slots_);
    for (const TVertex* vertex : made_) put(vertex);
  }

  std::vector<std::uint64_t> slots_;
  std::vector<TVertex*> made_;
  // By the bits of the plan position: 65536 vertices, about a front of the
  // sink's region on a mesh of a million triangles.
  std::vector<Known> recent_ = std::vector<Known>(65536);
};

TVertex* TMesh::lookupVertex(const TVertex& corner) {
  return reading_ ? reading_->find(corner) : findVertex(corner);
}

TVertex* TMesh::makeVertex(const TVertex& position) {
  if (!reading_) return insertVertex(position);
  TVertex* vertex = vertexPool_.make(position);
  if (TVertexCells::fits(vertex)) {
    reading_->add(vertex);
  } else {
    // The cells give up; the rest goes through the plan list.
    endBuild();
    vertices_.insert(vertex);
  }
  return vertex;
}

void TMesh::beginBuild(int expectedTriangles) {
  // The triangle list sized once; the keys of a build mostly rise and take
  // no room ahead.
  if (expectedTriangles > 0) {
    const int wanted = static_cast<int>(
        std::min<std::int64_t>(std::int64_t{triangles_.GetCount()} + expectedTriangles, INT32_MAX));
    if (wanted > triangles_.GetCapacity()) triangles_.SetSize(wanted);
  }
  // The cells serve a mesh that starts empty.
  if (!reading_ && vertices_.IsEmpty()) reading_ = new TVertexCells;
}

void TMesh::endBuild() {
  if (!reading_) return;
  std::unique_ptr<TVertexCells> cells(reading_);
  reading_ = nullptr;
  std::vector<TVertex*>& made = cells->made();
  // In the list's own order (TVertex::comparePlan, then the address; every
  // position here is usable), so that the list takes them as they are. The
  // positions are sorted beside the pointers, not read through them; the
  // merge sort stays within the list whatever the tolerant comparison says
  // about three positions in a row.
  struct Position {
    double x, y;
    TVertex* vertex;
  };
  std::vector<Position> positions;
  positions.reserve(made.size());
  for (TVertex* vertex : made) positions.push_back({vertex->x(), vertex->y(), vertex});
  const auto before = [](const Position& a, const Position& b) {
    if (std::fabs(a.x - b.x) >= cTerrainTolerance) return a.x < b.x;
    if (std::fabs(a.y - b.y) >= cTerrainTolerance) return a.y < b.y;
    return std::less<const TVertex*>()(a.vertex, b.vertex);
  };
  std::stable_sort(positions.begin(), positions.end(), before);
  // The order the list would check through the vertices, checked on the
  // positions beside them.
  bool ordered = true;
  for (size_t i = 1; i < positions.size() && ordered; ++i) ordered = before(positions[i - 1], positions[i]);
  qorArray<TVertex*> sorted;
  sorted.SetSize(static_cast<int>(positions.size()));
  for (const Position& position : positions) sorted.Add(position.vertex);
  if (ordered)
    vertices_.appendInOrder(std::move(sorted));
  else
    vertices_.append(sorted);
}

void TMesh::readFaces() {
  minimum_.set(0, 0, 0);
  maximum_.set(0, 0, 0);
  refusedFaces_ = 0;
  acad::AcDbDatabase* database = databaseOf(document_);
  if (!database) return;
  TAcadOpenObj* block = _OpenBlockTableRecord(database, blockName_, acad::kForRead);
  acad::AcDbBlockTableRecord* record = block ? block->GetBlockRecord() : nullptr;
  // Made once: every face is opened and closed in its name.
  const qorString caller(L"TMesh::init");
  if (!record) {
    if (block) _CloseAcDbObject(&block, false, caller);
    return;
  }
  const std::wstring& layer = layerName_.GetWideText();
  double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  bool formed = false;
  // A face's id above every key filed is new and filed at once, at the end
  // of the key map's runs: a block's faces usually come in the order of
  // their ids. The others are filed together at the end (or before a key
  // that may be filed already is tested): one at a time, each waited for its
  // slot of a table far larger than the cache.
  std::vector<std::pair<std::int64_t, int>> waiting;
  std::int64_t largestWaiting = INT64_MIN;
  const auto fileWaiting = [&] {
    keys_.emplaceAll(waiting);
    waiting.clear();
  };
  // A face of the layer as read: its id, and its corners when three were
  // taken.
  struct Read {
    std::int64_t id;
    int taken;
    acad::AcGePoint3d corners[3];
  };
  const auto handle = [&](const Read& read) {
    const acad::AcGePoint3d* corners = read.corners;
    const bool usable = read.taken == 3 && TVertex(corners[0]).isUsable() && TVertex(corners[1]).isUsable() &&
                        TVertex(corners[2]).isUsable();
    if (read.taken == 3 && !usable) ++refusedFaces_;
    if (!usable) return;
    if (triangles_.IsEmpty()) {
      low[0] = high[0] = corners[0].x;
      low[1] = high[1] = corners[0].y;
      low[2] = high[2] = corners[0].z;
    }
    for (int i = 0; i < 3; ++i) {
      const double values[3] = {corners[i].x, corners[i].y, corners[i].z};
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], values[k]);
        high[k] = std::max(high[k], values[k]);
      }
    }
    // As addTriangle under the entity's id, without copying the corners
    // into a triangle first.
    const std::int64_t id = read.id;
    // Every key waiting is below the largest key filed.
    const bool rising = id > keys_.largest();
    if (!rising && id <= largestWaiting) fileWaiting();
    if (rising || !keys_.count(id)) {
      const TVertex a(corners[0]), b(corners[1]), c(corners[2]);
      const TVertex* positions[3] = {&a, &b, &c};
      const int index = appendCorners(positions, id);
      if (index >= 0 && rising) {
        keys_.emplace(id, index);
      } else if (index >= 0) {
        waiting.emplace_back(id, index);
        largestWaiting = std::max(largestWaiting, id);
      }
    }
    formed = true;
  };
  // The faces are handled in the order read, a few faces behind the
  // reading: on a large mesh the corners' look-ups wait for memory. As a
  // face is read, the cells' first reads for its corners are asked for;
  // half way, the vertices those name; the face is handled when both came.
  constexpr std::size_t kBehind = 8;
  constexpr std::size_t kHalfway = 4;
  std::array<Read, 16> ring;
  std::size_t readCount = 0, handled = 0, lookedAhead = 0;
  const auto lookAhead = [&](const Read& read) {
    if (!reading_ || read.taken != 3) return;
    for (const acad::AcGePoint3d& corner : read.corners)
      if (const TVertex position(corner); position.isUsable())
        if (const TVertex* vertex = reading_->likely(position)) {
          // Every line of the vertex: its position, then its triangle list,
          // which the handling reads and extends.
          const char* bytes = reinterpret_cast<const char*>(vertex);
          for (size_t at = 0; at < sizeof(TVertex); at += 64) __builtin_prefetch(bytes + at);
          __builtin_prefetch(bytes + sizeof(TVertex) - 1);
        }
  };
  // The triangle list and the vertex cells sized once from the block's
  // entities, faces or not (a triangulation has about half as many vertices
  // as triangles): grown step by step, the list of a million triangles is
  // copied anew at every step of 64 kilobytes. What other entities took is
  // given back after the reading.
  {
    size_t entities = 0;
    for (auto it = record->newIterator(); !it->done(); it->step()) ++entities;
    beginBuild(static_cast<int>(std::min<size_t>(entities, INT32_MAX)));
    if (reading_) reading_->reserve(entities / 2 + 3);
  }
  for (auto it = record->newIterator(); !it->done(); it->step()) {
    TAcadOpenObj* opened = _OpenAcDbObject(database, it->getEntityId(), acad::kForRead, caller);
    if (!opened) continue;
    const auto* face = acad::AcRxObject::cast<acad::AcDbFace>(opened->Object);
    acad::AcDbExtents extents;
    if (face && face->layer() == layer && face->getGeomExtents(extents) == acad::eOk) {
      initialized_ = true;
      Read& read = ring[readCount++ % ring.size()];
      read.id = opened->ObjectId.asOldId();
      read.taken = 0;
      // A corner counts when the edge it starts is visible.
      for (std::uint16_t i = 0; i < 4 && read.taken < 3; ++i) {
        bool visible = false;
        acad::AcGePoint3d corner;
        if (face->isEdgeVisibleAt(i, visible) != acad::eOk || !visible) continue;
        if (face->getVertexAt(i, corner) != acad::eOk) continue;
        read.corners[read.taken++] = corner;
      }
      if (reading_ && read.taken == 3)
        for (const acad::AcGePoint3d& corner : read.corners)
          if (const TVertex position(corner); position.isUsable()) {
            const auto [recent, slot] = reading_->firstReads(position);
            __builtin_prefetch(recent);
            if (slot) __builtin_prefetch(slot);
          }
    }
    _CloseAcDbObject(&opened, false, caller);
    if (readCount - lookedAhead > kHalfway) lookAhead(ring[lookedAhead++ % ring.size()]);
    if (readCount - handled > kBehind) handle(ring[handled++ % ring.size()]);
  }
  while (handled < readCount) handle(ring[handled++ % ring.size()]);
  fileWaiting();
  endBuild();
  if (triangles_.GetCapacity() > triangles_.GetCount()) triangles_.SetSize(triangles_.GetCount());
  if (formed) {
    minimum_.set(low[0], low[1], low[2]);
    maximum_.set(high[0], high[1], high[2]);
  }
  _CloseAcDbObject(&block, false, caller);
  // Faces left out are told once per reading, with their count: the horizon
  // is incomplete where they lie.
  if (refusedFaces_ > 0) {
    qorString message;
    message.Format(L"%s: %d faces with non-finite or too large corners skipped (%s)", caller.GetWide(),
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
  const TVertex* corners[3] = {triangle->getCorner(0), triangle->getCorner(1), triangle->getCorner(2)};
  return appendCorners(corners, triangle->getKey());
}

int TMesh::appendCorners(const TVertex* const corners[3], std::int64_t key) {
  TVertex* found[3];
  for (int i = 0; i < 3; ++i) {
    const TVertex* corner = corners[i];
    if (!corner || !corner->isUsable()) {
      // Only a position a mesh can compute with comes in; see isUsable.
      if (corner && corner->isSet()) ++refusedFaces_;
      return -1;
    }
    found[i] = lookupVertex(*corner);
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
  TTriangle* added = trianglePool_.make();
  added->setKey(key);
  const int index = triangles_.GetCount();
  triangles_.Add(added);
  for (int i = 0; i < 3; ++i) {
    // A corner found missing above is new unless an earlier corner of this
    // triangle made it.
    if (!found[i]) {
      const TVertex* corner = corners[i];
      if (i > 0) found[i] = lookupVertex(*corner);
      if (!found[i]) found[i] = makeVertex(*corner);
    }
    found[i]->addTriangle(added);
  }
  added->setSharedCorners(found[0], found[1], found[2]);
  dropIndex();
  return index;
}

TTriangle* TMesh::addFreshTriangle(const TVertex& a, const TVertex& b, const TVertex& c) {
  const std::int64_t key = nextFreshKey();
  // Taken only when every key is.
  if (keys_.count(key)) return nullptr;
  const TVertex* corners[3] = {&a, &b, &c};
  const int index = appendCorners(corners, key);
  if (index < 0) return nullptr;
  keys_.emplace(key, index);
  return triangles_[index];
}

TVertex* TMesh::findOrCreateVertex(double x, double y, double z) {
  const TVertex key(x, y, z);
  if (!key.isUsable()) return nullptr;
  if (TVertex* vertex = findVertex(key)) return vertex;
  return insertVertex(key);
}

TVertex* TMesh::insertVertex(const TVertex& position) {
  TVertex* vertex = vertexPool_.make(position);
  vertices_.insert(vertex);
  return vertex;
}

void TMesh::clear() {
  endBuild();
  dropIndex();
  for (TTriangle* triangle : triangles_) trianglePool_.destroy(triangle);
  triangles_.RemoveAll();
  for (TVertex* vertex : vertices_) vertexPool_.destroy(vertex);
  vertices_.RemoveAll();
}

std::uint32_t TMesh::takeMarks(std::uint32_t count) {
  if (count == 0) count = 1;
  if (lastMark_ > UINT32_MAX - count) {
    for (TTriangle* triangle : triangles_) triangle->setMark(0);
    for (TVertex* vertex : vertices_) vertex->setMark(0);
    lastMark_ = 0;
  }
  const std::uint32_t first = lastMark_ + 1;
  lastMark_ += count;
  return first;
}

std::int64_t TMesh::nextFreshKey() {
  const std::int64_t start = lastKey_;
  do {
    ++lastKey_;
  } while (keys_.count(lastKey_) && lastKey_ != start);
  return lastKey_;
}

// --- Removing ------------------------------------------------------------------------

void TMesh::releaseCorners(TTriangle* triangle, std::vector<TVertex*>* alone) {
  for (int i = 0; i < 3; ++i) {
    TVertex* corner = triangle->getCorner(i);
    // A triangle cut at a level can hold one vertex twice; a vertex deleted
    // with its last triangle must not be visited again.
    if (!corner || (i > 0 && corner == triangle->getCorner(0)) || (i == 2 && corner == triangle->getCorner(1)))
      continue;
    corner->removeTriangle(triangle);
    if (corner->getTriangleCount() > 0 || !triangle->hasSharedCorners()) continue;
    if (alone)
      alone->push_back(corner);
    else if (vertices_.remove(corner))
      vertexPool_.destroy(corner);
  }
}

int TMesh::removeTrianglesWhere(const std::function<bool(TTriangle*)>& test) {
  // Each test reads only the triangle, which a removal before it leaves as
  // it is: one pass gives what removing one after the other gives.
  std::vector<int> moved(static_cast<size_t>(triangles_.GetCount()), -1);
  qorArray<TTriangle*> kept;
  kept.SetSize(triangles_.GetCount());
  int removed = 0;
  // The corners left alone leave the vertex list together at the end.
  std::vector<TVertex*> alone;
  for (int i = 0; i < triangles_.GetCount(); ++i) {
    TTriangle* triangle = triangles_[i];
    if (!test(triangle)) {
      moved[static_cast<size_t>(i)] = kept.GetCount();
      kept.Add(triangle);
      continue;
    }
    releaseCorners(triangle, &alone);
    triangle->setSharedCorners(nullptr, nullptr, nullptr);
    trianglePool_.destroy(triangle);
    ++removed;
  }
  if (!alone.empty()) {
    std::sort(alone.begin(), alone.end());
    for (TVertex* vertex : vertices_.removeWhere(
             [&alone](TVertex* v) { return std::binary_search(alone.begin(), alone.end(), v); }))
      vertexPool_.destroy(vertex);
  }
  if (removed == 0) return 0;
  triangles_ = std::move(kept);
  keys_.rewrite([&moved](int index) { return moved[static_cast<size_t>(index)]; });
  dropIndex();
  return removed;
}

void TMesh::removeTriangle(TTriangle* triangle) {
  if (!triangle) return;
  releaseCorners(triangle);
  const int index = triangles_.Find(triangle);
  if (index < 0) return;
  // Its corners may be gone already: the triangle must not delete them.
  triangle->setSharedCorners(nullptr, nullptr, nullptr);
  trianglePool_.destroy(triangle);
  triangles_.RemoveAt(index);
  keys_.rewrite([index](int filed) { return filed == index ? -1 : filed > index ? filed - 1 : filed; });
  dropIndex();
}

void TMesh::removeVertex(TVertex* vertex) {
  if (!vertex) return;
  if (vertex->getTriangleCount() == 0) {
    if (vertices_.remove(vertex)) vertexPool_.destroy(vertex);
    return;
  }
  // The last removal takes the vertex with it.
  while (vertex->getTriangleCount() > 1) removeTriangle(vertex->getTriangle(0));
  removeTriangle(vertex->getTriangle(0));
}

bool TMesh::removeUnusedVertex(const TVertex* vertex) {
  if (!vertex) return false;
  // While building, every vertex came with a triangle.
  if (reading_) return false;
  TVertex* found = findVertex(*vertex);
  if (!found || found->getTriangleCount() > 0) return false;
  vertices_.remove(found);
  vertexPool_.destroy(found);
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
  const int index = keys_.find(key);
  return index < 0 ? nullptr : triangles_[index];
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
  if (ensureLocator()) return locateInGrid(point, triangle);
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

// The same answer as the search through the vertex list and the box query:
// a vertex at the point gives its first triangle; otherwise the first
// triangle in list order that meets the box around the point and whose
// inside test takes the point. The grid cell of the point holds every
// triangle that can meet the box.
bool TMesh::locateInGrid(const acad::AcGePoint3d& point, TTriangle*& triangle) {
  const double cx = (point.x - gridX_) * cellsPerUnit_, cy = (point.y - gridY_) * cellsPerUnit_;
  // Beyond the grid (or no number): no triangle meets the box, no vertex lies there.
  if (!(cx >= 0 && cy >= 0 && cx < columns_ && cy < rows_)) return false;
  const int cell = static_cast<int>(cy) * columns_ + static_cast<int>(cx);
  const int* first = cellItems_.data() + cellStarts_[cell];
  const int* last = cellItems_.data() + cellStarts_[cell + 1];
  // The cell's records asked for at once, their loads overlapping.
  for (const int* it = first; it != last; ++it) __builtin_prefetch(&records_[static_cast<size_t>(*it)]);
  const TVertex key(point);
  for (const int* it = first; it != last; ++it) {
    const TCornerRecord& r = records_[*it];
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(r.x[k] - point.x) >= cTerrainTolerance || std::fabs(r.y[k] - point.y) >= cTerrainTolerance)
        continue;
      // A corner at the point: the list's own search decides which vertex.
      if (const TVertex* vertex = findVertex(key)) {
        triangle = vertex->getTriangle(0);
        if (triangle) return true;
      }
      it = last - 1;
      break;
    }
  }
  GEOSGeometry* query = nullptr;
  bool found = false;
  for (const int* it = first; it != last && !found; ++it) {
    const TCornerRecord& r = records_[*it];
    const double low[2] = {std::min({r.x[0], r.x[1], r.x[2]}), std::min({r.y[0], r.y[1], r.y[2]})};
    const double high[2] = {std::max({r.x[0], r.x[1], r.x[2]}), std::max({r.y[0], r.y[1], r.y[2]})};
    if (point.x < low[0] - kNearHalfSide || point.x > high[0] + kNearHalfSide || point.y < low[1] - kNearHalfSide ||
        point.y > high[1] + kNearHalfSide)
      continue;
    // Outside by twice the inside test's area bound, the test cannot take
    // the point: the sub-areas exceed the triangle's by twice those of the
    // sub-triangles that turn the other way.
    double turns[3];
    for (int k = 0; k < 3; ++k) {
      const int j = (k + 1) % 3;
      turns[k] = 0.5 * ((r.x[j] - r.x[k]) * (point.y - r.y[k]) - (r.y[j] - r.y[k]) * (point.x - r.x[k]));
    }
    const double sign = (r.x[1] - r.x[0]) * (r.y[2] - r.y[0]) - (r.y[1] - r.y[0]) * (r.x[2] - r.x[0]) < 0 ? -1 : 1;
    double against = 0;
    for (double t : turns)
      if (t * sign < 0) against += std::fabs(t);
    if (2 * against > 8e-4 + 1e-9 * r.area) continue;
    // The inside test is one in plan.
    const acad::AcGePoint3d a(r.x[0], r.y[0], 0), b(r.x[1], r.y[1], 0), c(r.x[2], r.y[2], 0);
    if (!_PointInTriangle2(a, b, c, point)) continue;
    TTriangle* candidate = triangles_[*it];
    // Inside or on the outline: it meets the box; taken just outside, the
    // engine says whether the outline reaches the box.
    if (against > 0) {
      if (!query)
        query = makeQueryGeometry(point.x - kNearHalfSide, point.y - kNearHalfSide, point.x + kNearHalfSide,
                                  point.y + kNearHalfSide);
      if (!candidate->intersects(query)) continue;
    }
    triangle = candidate;
    found = true;
  }
  if (query) GEOSGeom_destroy_r(terrainGeosHandle(), query);
  return found;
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
  const double x1 = point.x - kNearHalfSide, y1 = point.y - kNearHalfSide;
  const double x2 = point.x + kNearHalfSide, y2 = point.y + kNearHalfSide;
  if (!canLook()) {
    triangles.RemoveAll();
    return false;
  }
  init();
  if (triangles_.IsEmpty() || !ensureLocator()) return collectInQuery(x1, y1, x2, y2, triangles);
  triangles.RemoveAll();
  // The point's cell holds every triangle whose box comes within the half
  // side of it, in list order: the engine tests those whose boxes meet the
  // query's, as it tests what its tree gives.
  const double cx = (point.x - gridX_) * cellsPerUnit_, cy = (point.y - gridY_) * cellsPerUnit_;
  if (!(cx >= 0 && cy >= 0 && cx < columns_ && cy < rows_)) return true;
  const int cell = static_cast<int>(cy) * columns_ + static_cast<int>(cx);
  GEOSGeometry* query = nullptr;
  bool made = false;
  for (int k = cellStarts_[cell]; k < cellStarts_[cell + 1]; ++k) {
    const int index = cellItems_[static_cast<size_t>(k)];
    const TCornerRecord& r = records_[static_cast<size_t>(index)];
    if (std::max({r.x[0], r.x[1], r.x[2]}) < x1 || std::min({r.x[0], r.x[1], r.x[2]}) > x2 ||
        std::max({r.y[0], r.y[1], r.y[2]}) < y1 || std::min({r.y[0], r.y[1], r.y[2]}) > y2)
      continue;
    if (!made) {
      query = makeQueryGeometry(x1, y1, x2, y2);
      made = true;
    }
    if (!query) break;
    if (triangles_[index]->intersects(query)) triangles.Add(triangles_[index]);
  }
  if (query) GEOSGeom_destroy_r(terrainGeosHandle(), query);
  return true;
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

bool TMesh::getTriangleIndicesAlongSegment(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                                           std::vector<int>& found) {
  found.clear();
  if (!canLook()) return false;
  init();
  if (triangles_.IsEmpty()) return true;
  // A position without a number touches nothing, as the query geometry.
  if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y)) return true;
  if (!ensureHeights()) {
    GEOSGeometry* query = makeQueryGeometry(p1.x, p1.y, p2.x, p2.y);
    collectTouchingIndices(query, found);
    if (query) GEOSGeom_destroy_r(terrainGeosHandle(), query);
    return true;
  }
  const double low[2] = {std::min(p1.x, p2.x), std::min(p1.y, p2.y)};
  const double high[2] = {std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
  // In cell units; the margin takes the cells the segment only grazes.
  const double ax = (p1.x - gridX_) * cellsPerUnit_, ay = (p1.y - gridY_) * cellsPerUnit_;
  const double bx = (p2.x - gridX_) * cellsPerUnit_, by = (p2.y - gridY_) * cellsPerUnit_;
  constexpr double kMargin = 0.01;
  auto clampCell = [](double value, int count) {
    return static_cast<int>(std::clamp(std::floor(value), 0.0, static_cast<double>(count - 1)));
  };
  const int firstRow = clampCell(std::min(ay, by) - kMargin, rows_), lastRow = clampCell(std::max(ay, by) + kMargin, rows_);
  // The rows' spans go in batches: the cells of a batch are asked for at
  // once, so that their loads from memory overlap instead of following one
  // another.
  constexpr int kBatch = 16;
  struct TSpan {
    size_t first, last;  // cell numbers
  } spans[kBatch];
  for (int batchRow = firstRow; batchRow <= lastRow; batchRow += kBatch) {
    int count = 0;
    for (int row = batchRow; row <= lastRow && row < batchRow + kBatch; ++row) {
      // The part of the segment within the row's band, grown by the margin.
      double t0 = 0, t1 = 1;
      if (ay != by) {
        const double ta = (row - kMargin - ay) / (by - ay), tb = (row + 1 + kMargin - ay) / (by - ay);
        t0 = std::max(0.0, std::min(ta, tb)), t1 = std::min(1.0, std::max(ta, tb));
        if (t0 > t1) continue;
      }
      const double x0 = ax + t0 * (bx - ax), x1 = ax + t1 * (bx - ax);
      const size_t cells = static_cast<size_t>(row) * columns_;
      spans[count] = {cells + clampCell(std::min(x0, x1) - kMargin, columns_),
                      cells + clampCell(std::max(x0, x1) + kMargin, columns_) + 1};
      __builtin_prefetch(&cellStarts_[spans[count].first]);
      __builtin_prefetch(&cellStarts_[spans[count].last]);
      ++count;
    }
    for (int k = 0; k < count; ++k) __builtin_prefetch(cellItems_.data() + cellStarts_[spans[k].first]);
    for (int k = 0; k < count; ++k)
      found.insert(found.end(), cellItems_.data() + cellStarts_[spans[k].first],
                   cellItems_.data() + cellStarts_[spans[k].last]);
  }
  // A triangle over several cells is taken once, rather than marked in an
  // array over the whole mesh: the usual few dozen entries through a small
  // table on the stack, then sorted; many entries sorted at once.
  constexpr size_t kTableSize = 512;
  if (found.size() <= kTableSize / 2) {
    int table[kTableSize];
    std::fill(std::begin(table), std::end(table), -1);
    size_t kept = 0;
    for (const int index : found) {
      size_t at = (static_cast<std::uint32_t>(index) * 0x9E3779B1u) >> 23;
      while (table[at] >= 0 && table[at] != index) at = (at + 1) & (kTableSize - 1);
      if (table[at] == index) continue;
      table[at] = index;
      found[kept++] = index;
    }
    found.resize(kept);
    std::sort(found.begin(), found.end());
  } else {
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
  }
  for (int index : found) __builtin_prefetch(&records_[static_cast<size_t>(index)]);
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](int index) {
                               const TCornerRecord& r = records_[static_cast<size_t>(index)];
                               return std::max({r.x[0], r.x[1], r.x[2]}) < low[0] ||
                                      std::min({r.x[0], r.x[1], r.x[2]}) > high[0] ||
                                      std::max({r.y[0], r.y[1], r.y[2]}) < low[1] ||
                                      std::min({r.y[0], r.y[1], r.y[2]}) > high[1];
                             }),
              found.end());
  return true;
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
  if (!locatorTried_) return;
  locatorTried_ = gridMade_ = false;
  std::vector<TCornerRecord>().swap(records_);
  std::vector<THeightRecord>().swap(heights_);
  std::vector<int>().swap(cellStarts_);
  std::vector<int>().swap(cellItems_);
}

bool TMesh::ensureLocator() {
  if (locatorTried_) return gridMade_;
  locatorTried_ = true;
  const int count = triangles_.GetCount();
  records_.resize(static_cast<size_t>(count));
  heights_.resize(static_cast<size_t>(count));
  double low[2] = {0, 0}, high[2] = {0, 0};
  for (int i = 0; i < count; ++i) {
    TCornerRecord& r = records_[static_cast<size_t>(i)];
    THeightRecord& h = heights_[static_cast<size_t>(i)];
    for (int k = 0; k < 3; ++k) {
      const TVertex* corner = triangles_[i]->getCorner(k);
      r.x[k] = corner->x(), r.y[k] = corner->y(), h.z[k] = corner->z();
      if ((i == 0 && k == 0) || r.x[k] < low[0]) low[0] = r.x[k];
      if ((i == 0 && k == 0) || r.y[k] < low[1]) low[1] = r.y[k];
      if ((i == 0 && k == 0) || r.x[k] > high[0]) high[0] = r.x[k];
      if ((i == 0 && k == 0) || r.y[k] > high[1]) high[1] = r.y[k];
    }
    r.area = h.area = 0.5 * std::fabs((r.x[1] - r.x[0]) * (r.y[2] - r.y[0]) - (r.x[2] - r.x[0]) * (r.y[1] - r.y[0]));
  }
  heightsAt_ = TVertex::getPositionChanges();
  if (count == 0) return false;
  // About one cell a triangle over the grown extents.
  gridX_ = low[0] - kNearHalfSide, gridY_ = low[1] - kNearHalfSide;
  const double width = high[0] - low[0] + 2 * kNearHalfSide, height = high[1] - low[1] + 2 * kNearHalfSide;
  const double side = std::sqrt(width * height / count);
  if (!(side > 0) || !std::isfinite(side)) return false;
  cellsPerUnit_ = 1 / side;
  columns_ = static_cast<int>(std::min(std::ceil(width * cellsPerUnit_), 65536.0)) + 1;
  rows_ = static_cast<int>(std::min(std::ceil(height * cellsPerUnit_), 65536.0)) + 1;
  if (static_cast<std::int64_t>(columns_) * rows_ > 4 * static_cast<std::int64_t>(count) + 1024) return false;
  auto span = [&](const TCornerRecord& r, int range[4]) {
    const double grown[4] = {std::min({r.x[0], r.x[1], r.x[2]}) - kNearHalfSide,
                             std::min({r.y[0], r.y[1], r.y[2]}) - kNearHalfSide,
                             std::max({r.x[0], r.x[1], r.x[2]}) + kNearHalfSide,
                             std::max({r.y[0], r.y[1], r.y[2]}) + kNearHalfSide};
    range[0] = std::clamp(static_cast<int>((grown[0] - gridX_) * cellsPerUnit_), 0, columns_ - 1);
    range[1] = std::clamp(static_cast<int>((grown[1] - gridY_) * cellsPerUnit_), 0, rows_ - 1);
    range[2] = std::clamp(static_cast<int>((grown[2] - gridX_) * cellsPerUnit_), 0, columns_ - 1);
    range[3] = std::clamp(static_cast<int>((grown[3] - gridY_) * cellsPerUnit_), 0, rows_ - 1);
  };
  // A few huge triangles would be listed in most cells.
  if (!fileInCells(static_cast<size_t>(count), columns_, rows_, 16 * static_cast<std::int64_t>(count) + 1024,
                   [&](size_t i, int range[4]) { span(records_[i], range); }, cellStarts_, cellItems_))
    return false;
  gridMade_ = true;
  return true;
}

bool TMesh::ensureHeights() {
  const bool grid = ensureLocator();
  if (heightsAt_ == TVertex::getPositionChanges()) return grid;
  heightsAt_ = TVertex::getPositionChanges();
  for (size_t i = 0; i < heights_.size(); ++i)
    for (int k = 0; k < 3; ++k) heights_[i].z[k] = triangles_[static_cast<int>(i)]->getCorner(k)->z();
  return grid;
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
  std::vector<int> indices;
  collectTouchingIndices(query, indices);
  for (int index : indices) triangles.Add(triangles_[index]);
}

void TMesh::collectTouchingIndices(const GEOSGeometry* query, std::vector<int>& indices) {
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
    if (triangles_[index]->intersects(query)) indices.push_back(index);
}
