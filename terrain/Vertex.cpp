/*
 * Stores vertex positions and keeps what depends on them in step: a move through TVertex::set is
 * counted and makes the listed triangles rebuild their outlines. Those lists hold plain pointers
 * and own no triangle. The sorted list orders vertices by comparePlan, while equality of vertices
 * also includes the height. The free functions build on both: they search lists, detect the edge
 * of a mesh, sort by height and draw polygons.
 */
#include "terrain/Vertex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectParams.h"
#include "elements/Polygon.h"
#include "platform/acad/Documents.h"
#include "terrain/Triangle.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Coincident neighbours of removeDuplicates are closer than the terrain
// tolerance: the kernel's own.
constexpr double kDuplicateTolerance = 1e-8;
}  // namespace

TVertex::TVertex() : x_(kNaN), y_(kNaN), z_(kNaN) {}

void TVertex::get(double& x, double& y, double& z) const {
  x = x_;
  y = y_;
  z = z_;
}

void TVertex::set(double x, double y, double z) {
  // The comparison is with the stored position, so refused small moves do not add up unseen: from
  // x = 0, targets 4e-7 and 8e-7 are ignored, but 1.2e-6 is taken.
  if (equals(x, y, z)) return;
  x_ = x;
  y_ = y;
  z_ = z;
  if (!triangles_.IsEmpty()) ++positionChanges_;
  // The coordinates must be stored by now, because buildPolygon reads them back from the corners.
  // It also makes an outline for a triangle that had none yet.
  for (TTriangle* triangle : triangles_) triangle->buildPolygon();
}

// An infinite coordinate counts as set; isUsable refuses it.
bool TVertex::isSet() const { return !std::isnan(x_) && !std::isnan(y_) && !std::isnan(z_); }

bool TVertex::isUsable() const {
  // False for NaN too: its comparisons are false.
  return std::fabs(x_) <= cTerrainMaxCoordinate && std::fabs(y_) <= cTerrainMaxCoordinate &&
         std::fabs(z_) <= cTerrainMaxCoordinate;
}

bool TVertex::equals(double x, double y, double z) const {
  return _ValIsEqualTol(x_, x, cTerrainTolerance) && _ValIsEqualTol(y_, y, cTerrainTolerance) &&
         _ValIsEqualTol(z_, z, cTerrainTolerance);
}

int TVertex::comparePlan(const TVertex& key, const TVertex& element) {
  // A position with NaN equals nothing and ranks after every other.
  if (std::isnan(key.x_) || std::isnan(key.y_)) return 1;
  // Reached only with a valid key. Two NaN positions therefore give 1 whichever is the key, and
  // never compare equal.
  if (std::isnan(element.x_) || std::isnan(element.y_)) return -1;
  // The tolerant tests of the kernel, written out: this runs some twenty
  // times for every corner a mesh reads.
  if (std::fabs(key.x_ - element.x_) >= cTerrainTolerance) return key.x_ < element.x_ ? -1 : 1;
  // Only an x within the tolerance gets here: key (1.0000004, 5) against element (1, 7) ties in x
  // and gives -1 by y.
  if (std::fabs(key.y_ - element.y_) >= cTerrainTolerance) return key.y_ < element.y_ ? -1 : 1;
  return 0;
}

void TVertexTriangles::Add(TTriangle* triangle) {
  if (count_ == capacity_) {
    const int capacity = capacity_ * 2;
    auto** block = static_cast<TTriangle**>(std::malloc(sizeof(TTriangle*) * static_cast<size_t>(capacity)));
    if (!block) throw std::bad_alloc();
    // The copy has to come before heap_ is written, since heap_ shares its memory with the inline
    // slots. data() chooses between them by capacity_, which therefore changes last. The first
    // growth is from 8 to 16.
    std::memcpy(block, data(), sizeof(TTriangle*) * static_cast<size_t>(count_));
    if (capacity_ > kInline) std::free(heap_);
    heap_ = block;
    capacity_ = capacity;
  }
  data()[count_++] = triangle;
}

void TVertexTriangles::RemoveAt(int index) {
  if (index < 0 || index >= count_) return;
  TTriangle** items = data();
  std::memmove(items + index, items + index + 1, sizeof(TTriangle*) * static_cast<size_t>(count_ - index - 1));
  // The capacity stays, so a list that has moved to the heap remains there even when it shrinks to
  // eight or fewer.
  --count_;
}

void TVertex::addTriangle(TTriangle* triangle) {
  // Keeping each triangle once matters to getNeighbour, which takes a second hit for a second
  // triangle, and to hasOpenFan, which counts uses.
  if (!triangles_.Contains(triangle)) triangles_.Add(triangle);
}

void TVertex::removeTriangle(TTriangle* triangle) {
  const int index = triangles_.Find(triangle);
  if (index >= 0) triangles_.RemoveAt(index);
}

int TVertex::indexOfTriangle(const TTriangle* triangle) const {
  return triangles_.Find(const_cast<TTriangle*>(triangle));
}

TTriangle* TVertex::getTriangle(int index) const {
  // An index out of range gives null here, whereas the list's own operator does not check.
  return index >= 0 && index < triangles_.GetCount() ? triangles_[index] : nullptr;
}

void TVertex::toCoordinate(GEOSContextHandle_t handle, GEOSCoordSequence* sequence, unsigned index) const {
  GEOSCoordSeq_setXYZ_r(handle, sequence, index, x_, y_, z_);
}

GEOSGeometry* TVertex::makeQueryGeometry(const TVertex& other) const {
  return ::makeQueryGeometry(x_, y_, other.x_, other.y_);
}

GEOSGeometry* makeQueryGeometry(double x1, double y1, double x2, double y2) {
  GEOSContextHandle_t handle = terrainGeosHandle();
  // "Equal" is exact here, and NaN equals nothing.
  const bool sameX = x1 == x2;
  const bool sameY = y1 == y2;
  // The point case must come first, as the segment test below would accept equal positions too.
  if (sameX && sameY) return GEOSGeom_createPointFromXY_r(handle, x1, y1);
  if (sameX || sameY) {
    // An axis-parallel segment is the segment itself, so that it finds the
    // triangles along it and not only those at its start.
    GEOSCoordSequence* line = GEOSCoordSeq_create_r(handle, 2, 2);
    GEOSCoordSeq_setXY_r(handle, line, 0, x1, y1);
    GEOSCoordSeq_setXY_r(handle, line, 1, x2, y2);
    return GEOSGeom_createLineString_r(handle, line);
  }
  GEOSCoordSequence* ring = GEOSCoordSeq_create_r(handle, 5, 2);
  // Any two opposite corners will do: (4, 1) and (2, 3) give (4, 1), (2, 1), (2, 3), (4, 3) and
  // back to (4, 1). The fifth point closes the ring.
  const double corners[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(handle, ring, i, corners[i][0], corners[i][1]);
  return GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, ring), nullptr, 0);
}

// --- The plan-sorted list ---------------------------------------------------

TVertexArray2d::TVertexArray2d(int initialSize, int growBy) {
  (void)initialSize;
  (void)growBy;
}

TVertexArray2d::TVertexArray2d(const qorArray<TVertex*>& vertices) { append(vertices); }

TVertexArray2d::TVertexArray2d(const qorArray<TVertex*>& vertices, bool removeCoincident) {
  append(vertices);
  if (removeCoincident) removeDuplicates();
}

int TVertexArray2d::compare(const TVertex* key, const TVertex* element) const {
  // Identity is tested first so that a vertex with NaN coordinates still equals itself;
  // comparePlan would rank it after itself.
  if (key == element) return 0;
  return TVertex::comparePlan(*key, *element);
}

int TVertexArray2d::removeDuplicates() {
  const int before = GetCount();
  // The result is not the number dropped: an empty list gives -1, a single element 0.
  if (before < 2) return before - 1;
  // A copy of the pointers, taken before RemoveAll empties the list.
  const qorArray<TVertex*> elements = view();
  RemoveAll();
  qorArray<TVertex*> kept;
  kept.Add(elements[0]);
  for (int i = 1; i < elements.GetCount(); ++i) {
    // Compared with the last vertex kept, not the last one read: at equal y, x values 0, 0.8e-8
    // and 1.6e-8 keep the first and third. Vertices 5e-7 apart both stay, although comparePlan
    // calls them equal.
    const TVertex* previous = kept[kept.GetCount() - 1];
    const TVertex* current = elements[i];
    if (_ValIsEqualTol(previous->x(), current->x(), kDuplicateTolerance) &&
        _ValIsEqualTol(previous->y(), current->y(), kDuplicateTolerance))
      continue;
    kept.Add(elements[i]);
  }
  append(kept);
  return before - 1;
}

// --- Free functions -----------------------------------------------------------

bool isSameVertex(const TVertex* a, const TVertex* b) { return a == b || (a && b && *a == *b); }

namespace {

template <class List>
int indexOfVertex(const List& list, const TVertex* vertex) {
  // The first match wins, so an earlier vertex at an equal position is found before the same
  // object further on. A null vertex matches only a null entry.
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i] == vertex || (vertex && list[i] && *list[i] == *vertex)) return i;
  return -1;
}

template <class V>
int compareHeights(const void* a, const void* b) {
  // The sort passes the addresses of the list's slots, so each argument is a pointer to a vertex
  // pointer.
  return compareVertexHeight(*static_cast<V* const*>(a), *static_cast<V* const*>(b));
}

template <class List>
acad::AcDbObjectId drawPolygon(acad::AcDbObjectId& id, acad::AcApDocument* document, int colour, const List& list) {
  // Reset first, so that a failed drawing does not leave the caller's old id in place.
  id = acad::AcDbObjectId();
  acad::AcGePoint3dArray points;
  for (const TVertex* vertex : list) points.append(vertex->toPoint());
  TObjectParams params;
  _ObjectParamsInit(&params);
  params.Color = colour;
  CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
  const int type = data ? data->GetPolygonType() : 1;
  // Only type 0 is switched for the call and put back after it. Without document data the setting
  // is not touched.
  if (data && type == 0) data->SetPolygonType(1, false);
  _ObjectStoPolygon(id, 0, document, cPolygonSimple, points, false, &params);
  if (data && type == 0) data->SetPolygonType(type, false);
  return id;
}

}  // namespace

int vertexListIndexOf(const qorArray<TVertex*>& list, const TVertex* vertex) { return indexOfVertex(list, vertex); }
int vertexListIndexOf(const qorArray<const TVertex*>& list, const TVertex* vertex) {
  return indexOfVertex(list, vertex);
}
bool vertexListContains(const qorArray<TVertex*>& list, const TVertex* vertex) {
  return vertexListIndexOf(list, vertex) >= 0;
}
bool vertexListContains(const qorArray<const TVertex*>& list, const TVertex* vertex) {
  return vertexListIndexOf(list, vertex) >= 0;
}

bool hasOpenFan(const TVertex* v) {
  if (v->getTriangleCount() < 3) return true;
  // On the stack for the fans of a mesh (the flood asks at every vertex).
  constexpr int kOnStack = 64;
  std::pair<const TVertex*, int> onStack[kOnStack];
  std::vector<std::pair<const TVertex*, int>> onHeap;
  // An upper bound on the entries, three corners per triangle: 21 triangles need 63 and stay on
  // the stack, 22 need 66 and use the heap.
  const int others = 3 * v->getTriangleCount();
  std::pair<const TVertex*, int>* counts = others <= kOnStack ? onStack : (onHeap.resize(others), onHeap.data());
  int used = 0;
  for (const TTriangle* t : v->getTriangles())
    for (int k = 0; k < 3; ++k) {
      const TVertex* c = t->getCorner(k);
      // Corners are matched by address, not by position, so the triangles must share their vertex
      // objects.
      if (c == v) continue;
      auto* it = std::find_if(counts, counts + used, [c](const auto& e) { return e.first == c; });
      if (it == counts + used) {
        counts[used++] = {c, 1};
      } else {
        ++it->second;
      }
    }
  // In a closed fan of four triangles each of the four outer corners is used twice, giving false.
  // Three triangles in an open fan use their outer corners 1, 2, 2 and 1 times, giving true.
  return std::any_of(counts, counts + used, [](const auto& e) { return e.second == 1; });
}

int compareVertexHeight(const TVertex* a, const TVertex* b) {
  if (_ValIsEqualTol(a->z(), b->z(), cTerrainTolerance)) return 0;
  return a->z() < b->z() ? -1 : 1;
}

// The library's quicksort: it stays within the list whatever the tolerant
// comparison says about three heights in a row.
void sortVerticesByHeight(qorArray<TVertex*>& list) {
  // Only the pointers in the list are reordered; the vertices stay where they are.
  std::qsort(list.GetData(), list.GetCount(), sizeof(TVertex*), &compareHeights<TVertex>);
}
void sortVerticesByHeight(qorArray<const TVertex*>& list) {
  std::qsort(list.GetData(), list.GetCount(), sizeof(const TVertex*), &compareHeights<const TVertex>);
}

acad::AcDbObjectId drawVertexPolygon(acad::AcDbObjectId& id, acad::AcApDocument* document, int colour,
                                     const qorArray<TVertex*>& list) {
  return drawPolygon(id, document, colour, list);
}
acad::AcDbObjectId drawVertexPolygon(acad::AcDbObjectId& id, acad::AcApDocument* document, int colour,
                                     const qorArray<const TVertex*>& list) {
  return drawPolygon(id, document, colour, list);
}
acad::AcDbObjectId drawVertexPolygon(acad::AcDbObjectId& id, int colour, const qorArray<TVertex*>& list) {
  // The current document is looked up at each call, so the polygon goes to whichever drawing is
  // current then.
  return drawPolygon(id, acad::acDocManagerPtr()->curDocument(), colour, list);
}
