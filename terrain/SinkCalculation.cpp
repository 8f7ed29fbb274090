/*
 * Fills depressions of the terrain with water on a mesh that changes as it goes. A point leads to
 * a listed or new sink, volume goes into it, and a sink that becomes full has its submerged
 * triangles cut out and a flat surface put in their place. Spreading and maximum filling then
 * recurse from that sink's overflow vertices, so each later search meets the altered mesh. Because
 * these steps can also merge and delete sinks, vertices are copied by value before them, and a
 * sink pointer held across them may no longer be valid.
 */
#include "terrain/SinkCalculation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "elements/GeometryMath.h"
#include "elements/GeosContext.h"
#include "foundation/qorMessage.h"
#include "shell/StatusPane.h"
#include "terrain/Dgm.h"
#include "terrain/Mesh.h"
#include "terrain/Sink.h"

namespace {

// Serves as the least volume gain that counts as progress, the margin grown around an outline and
// the height difference below which two vertices are level.
constexpr double kTol = 1e-6;

GEOSContextHandle_t geos() { return terrainGeosHandle(); }

// The calculations alive in the process (one per document at most).
std::vector<const TSinkCalculation*>& liveCalculations() {
  // A function-local static exists from the first call on, so the list is ready however early a
  // calculation is constructed.
  static std::vector<const TSinkCalculation*> live;
  return live;
}

// The ring must already be closed, its last vertex repeating the first, because no closing point
// is added here. Ownership passes from sequence to ring to polygon, so the caller destroys only
// the polygon.
GEOSGeometry* polygonOf(const std::vector<TVertex*>& ring) {
  auto& context = GeosContext::instance();
  GEOSCoordSequence* sequence = context.check(GEOSCoordSeq_create_r(geos(), static_cast<unsigned>(ring.size()), 3));
  for (unsigned i = 0; i < ring.size(); ++i) ring[i]->toCoordinate(geos(), sequence, i);
  GEOSGeometry* shell = context.check(GEOSGeom_createLinearRing_r(geos(), sequence));
  return context.check(GEOSGeom_createPolygon_r(geos(), shell, nullptr, 0));
}

// The line takes over the sequence; the caller destroys the line alone.
GEOSGeometry* segmentOf(const double (&a)[3], const double (&b)[3]) {
  auto& context = GeosContext::instance();
  GEOSCoordSequence* sequence = context.check(GEOSCoordSeq_create_r(geos(), 2, 3));
  GEOSCoordSeq_setXYZ_r(geos(), sequence, 0, a[0], a[1], a[2]);
  GEOSCoordSeq_setXYZ_r(geos(), sequence, 1, b[0], b[1], b[2]);
  return context.check(GEOSGeom_createLineString_r(geos(), sequence));
}

// "%s\n    %.3f; %.3f; %.3f" for every coordinate of the geometry.
qorString withCoordinates(qorString text, const GEOSGeometry* geometry) {
  // A polygon has no coordinate sequence of its own, so its outer ring is read instead. GEOS hands
  // out a sequence that still belongs to the geometry; the clone is this function's own and is
  // destroyed at the end.
  GEOSCoordSequence* sequence = nullptr;
  if (GEOSGeomTypeId_r(geos(), geometry) == GEOS_POLYGON)
    sequence = GEOSCoordSeq_clone_r(geos(), GEOSGeom_getCoordSeq_r(geos(), GEOSGetExteriorRing_r(geos(), geometry)));
  else
    sequence = GEOSCoordSeq_clone_r(geos(), GEOSGeom_getCoordSeq_r(geos(), geometry));
  unsigned size = 0;
  if (sequence) GEOSCoordSeq_getSize_r(geos(), sequence, &size);
  for (unsigned i = 0; i < size; ++i) {
    double x = 0, y = 0, z = 0;
    GEOSCoordSeq_getXYZ_r(geos(), sequence, i, &x, &y, &z);
    qorString next;
    next.Format(L"%s\n    %.3f; %.3f; %.3f", text.GetWide(), x, y, z);
    text = next;
  }
  if (sequence) GEOSCoordSeq_destroy_r(geos(), sequence);
  return text;
}

}  // namespace

// Without a terrain model, or when it yields no mesh, the object still exists and is registered.
// getMesh then answers null, which the operations treat as nothing to do.
TSinkCalculation::TSinkCalculation(TDgm* dgm, std::int64_t horizonId) : dgm_(dgm), horizonId_(horizonId) {
  if (dgm_) {
    document_ = dgm_->GetDocument();
    mesh_ = dgm_->BuildMesh(horizonId);
    if (mesh_) horizonName_ = mesh_->getLayerName();
  }
  liveCalculations().push_back(this);
}

// Leaves the live list first, so that isLive and isListedSink no longer find this object while its
// sinks are being deleted. The mesh goes last and outlives the sinks.
TSinkCalculation::~TSinkCalculation() {
  auto& live = liveCalculations();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  for (TSink* sink : sinks_) delete sink;
  sinks_.RemoveAll();
  delete mesh_;
}

bool TSinkCalculation::isLive(const TSinkCalculation* calculation) {
  if (!calculation) return false;
  const auto& live = liveCalculations();
  // Only addresses are compared and the argument is never dereferenced, so a pointer to a
  // destroyed calculation can be asked about.
  return std::find(live.begin(), live.end(), calculation) != live.end();
}

bool TSinkCalculation::isListedSink(const TSink* sink) {
  if (!sink) return false;
  for (const TSinkCalculation* calculation : liveCalculations())
    if (calculation->listsSink(sink)) return true;
  return false;
}

bool TSinkCalculation::listsSink(const TSink* sink) const { return sink && sinks_.Contains(const_cast<TSink*>(sink)); }

// Changes only the id and the name; the mesh built in the constructor from the original horizon
// stays.
void TSinkCalculation::useTemporaryHorizon() {
  horizonId_ = 0;
  horizonName_ = L"_tmp_horizon_";
}

TMesh* TSinkCalculation::getMesh() {
  if (mesh_ && !mesh_->isInitialized()) mesh_->init();
  return mesh_;
}

TSink* TSinkCalculation::getSink(int index) const {
  return index >= 0 && index < sinks_.GetCount() ? sinks_[index] : nullptr;
}

// Reuses a complete sink with room left that starts at the vertex or holds a triangle touching it;
// otherwise builds one there. False leaves the sink null: there is no mesh, or the new sink could
// not be completed. Listed full sinks are passed over, so a point in a filled area is searched
// afresh on the changed mesh.
bool TSinkCalculation::findOrCreateSink(const TVertex& vertex, TSink*& sink) {
  sink = nullptr;
  TMesh* mesh = getMesh();
  if (!mesh) return false;
  qorArray<TTriangle*> at;
  mesh->getTrianglesAt(vertex, at);
  for (TSink* listed : sinks_) {
    if (!listed->isComplete() || listed->isFull()) continue;
    bool match = listed->getStartVertex() == vertex;
    for (int i = 0; i < at.GetCount() && !match; ++i) match = listed->holdsTriangle(at[i]);
    if (match) {
      sink = listed;
      return true;
    }
  }
  auto* created = new TSink(this, vertex);
  if (!created->isComplete()) {
    delete created;
    return false;
  }
  // The new sink takes over the older ones whose start vertex it covers, so one basin is not
  // listed twice. Absorbed sinks are deleted, which ends every pointer to them. The index stays
  // put after a removal because the next sink has moved into that place.
  for (int i = 0; i < sinks_.GetCount();) {
    TSink* old = sinks_[i];
    if (created->coversVertex(old->getStartVertex(), false)) {
      created->absorb(*old);
      delete old;
      sinks_.RemoveAt(i);
    } else {
      ++i;
    }
  }
  sinks_.Add(created);
  sink = created;
  return true;
}

// The volume is passed on by reference and comes back as what found no room. A sink that is full
// afterwards is cut off at once, so its overflow leads on over the new water surface.
bool TSinkCalculation::addVolumeToSink(TSink* sink, double& volume) {
  if (!sink) return false;
  sink->addVolume(volume);
  if (sink->isFull()) cutOffSink(sink, true);
  return true;
}

bool TSinkCalculation::addVolumeAt(const TVertex& vertex, TSink*& sink, double& volume) {
  if (!findOrCreateSink(vertex, sink)) return false;
  return addVolumeToSink(sink, volume);
}

// Pours w in at the vertex and, if asked, splits the rest equally among the sink's overflow
// vertices, each of which spreads its part the same way. On return w holds what was not handed on.
bool TSinkCalculation::distributeVolumeAt(const TVertex& vertex, double& w, bool distribute) {
  TSink* sink = nullptr;
  bool result = addVolumeAt(vertex, sink, w);
  if (!result || !distribute || !_ValIsPositive(w)) return result;
  const qorArray<TVertex*> overflow = sink->getOverflowVertices();
  // Copies, because the nested calls cut the mesh and may absorb and delete the very sink that
  // supplied these pointers.
  std::vector<TVertex> outlets;
  for (const TVertex* v : overflow) outlets.emplace_back(*v);
  const int n = static_cast<int>(outlets.size());
  if (n == 0) return result;
  std::vector<int> skipped;
  double share = w / n;
  int done = 0;
  // The sinks of the round that began with the last restart; a failed branch
  // takes out exactly those made since (earlier sinks keep their state).
  std::vector<TSink*> before(sinks_.begin(), sinks_.end());
  for (int i = 0; i < n;) {
    // An outlet equal to the starting point would send the water straight back, so it is passed
    // over and its share stays in w.
    if (outlets[i] == vertex || std::find(skipped.begin(), skipped.end(), i) != skipped.end()) {
      ++i;
      continue;
    }
    double part = share;
    result = distributeVolumeAt(outlets[i], part, distribute);
    if (result) {
      ++done;
      w -= share;
      ++i;
      continue;
    }
    // Runs backwards because each removal shifts the later sinks down. The pointer goes through a
    // local variable since removeSink sets its argument to null.
    for (int k = sinks_.GetCount() - 1; k >= 0; --k)
      if (std::find(before.begin(), before.end(), sinks_[k]) == before.end()) {
        TSink* made = sinks_[k];
        removeSink(made);
      }
    // Takes back the shares given out this round and splits them anew among the outlets not yet
    // skipped. With w = 90 and three outlets the share is 30; if the first succeeds and the second
    // fails, w goes 60, then back to 90, the share becomes 45 and the round restarts at the first.
    w += share * done;
    skipped.push_back(i);
    if (static_cast<int>(skipped.size()) >= n) break;
    share = w / (n - static_cast<int>(skipped.size()));
    done = 0;
    before.assign(sinks_.begin(), sinks_.end());
    i = 0;
  }
  return result;
}

// Asks for exactly the room left, then continues at each overflow vertex, and answers the volume
// added along the whole chain. A sink already full adds 0, which ends the recursion there.
double TSinkCalculation::fillToMaximumAt(const TVertex& vertex) {
  TSink* sink = nullptr;
  if (!findOrCreateSink(vertex, sink) || !sink || !sink->isComplete() || sink->isFull()) return 0;
  const double d = sink->getCapacity() - sink->getVolume();
  double w = d;
  addVolumeToSink(sink, w);
  // The outlets are copied before recursing, since a deeper call can absorb this sink and delete
  // it.
  std::vector<TVertex> outlets;
  for (const TVertex* v : sink->getOverflowVertices()) outlets.emplace_back(*v);
  double added = d - w;
  for (const TVertex& outlet : outlets)
    if (outlet != vertex) added += fillToMaximumAt(outlet);
  return added;
}

namespace {

// A snapshot of pointers, lowest first; it must be taken again whenever filling has changed the
// mesh.
std::vector<TVertex*> verticesByHeight(TMesh* mesh) {
  std::vector<TVertex*> vertices(mesh->getVertices().begin(), mesh->getVertices().end());
  std::sort(vertices.begin(), vertices.end(), [](const TVertex* a, const TVertex* b) { return compareVertexHeight(a, b) < 0; });
  return vertices;
}

}  // namespace

// Works upwards from the lowest vertex and starts over with a fresh vertex list after each gain,
// because cutting a sink off replaces vertices.
double TSinkCalculation::fillMaxVolume() {
  TMesh* mesh = getMesh();
  if (!mesh) return 0;
  std::vector<TVertex*> vertices = verticesByHeight(mesh);
  if (vertices.empty()) return 0;
  double x = vertices.front()->z();
  _ProgressStart(document_, static_cast<int>(vertices.size()));
  int shown = 0;
  for (size_t i = 0; i < vertices.size();) {
    // The restarts set i back to 0; the maximum keeps the progress display from running backwards.
    shown = std::max(shown, static_cast<int>(i));
    _ProgressSetPos(document_, shown);
    // The level x survives a restart, so lower ground is not tried again: after a gain at height
    // 12.5, vertices at 11 and 12 in the new list are stepped over.
    if (_ValIsGreaterOrEqual(vertices[i]->z(), x)) {
      x = vertices[i]->z();
      const double d = fillToMaximumAt(TVertex(*vertices[i]));
      if (std::fabs(d) >= kTol) {
        vertices = verticesByHeight(mesh);
        i = 0;
        continue;
      }
    }
    ++i;
  }
  _ProgressEnd(document_);
  return getTotalVolume();
}

double TSinkCalculation::getTotalVolume() const {
  double total = 0;
  for (const TSink* sink : sinks_) {
    if (!sink->isComplete()) return std::numeric_limits<double>::quiet_NaN();
    // Counts what each sink can hold, not what has been poured into it, so a partly filled sink
    // enters with its full capacity.
    total += sink->getCapacity();
  }
  return total;
}

double TSinkCalculation::getTotalArea() const {
  double total = 0;
  for (const TSink* sink : sinks_) {
    if (!sink->isComplete()) return std::numeric_limits<double>::quiet_NaN();
    total += sink->getArea();
  }
  return total;
}

// Uses the same matching as findOrCreateSink but creates nothing. Without a mesh, only the start
// vertex can match.
TSink* TSinkCalculation::findSinkAt(const TVertex& vertex) {
  TMesh* mesh = getMesh();
  qorArray<TTriangle*> at;
  if (mesh) mesh->getTrianglesAt(vertex, at);
  for (TSink* sink : sinks_) {
    if (!sink->isComplete() || sink->isFull()) continue;
    if (sink->getStartVertex() == vertex) return sink;
    for (const TTriangle* t : at)
      if (sink->holdsTriangle(t)) return sink;
  }
  return nullptr;
}

bool TSinkCalculation::removeSinkAt(const TVertex& vertex) {
  for (int i = 0; i < sinks_.GetCount(); ++i)
    if (sinks_[i]->getStartVertex() == vertex) {
      delete sinks_[i];
      sinks_.RemoveAt(i);
      return true;
    }
  return false;
}

bool TSinkCalculation::removeSink(TSink*& sink) {
  const int at = sink ? sinks_.Find(sink) : -1;
  if (at < 0) return false;
  delete sink;
  sinks_.RemoveAt(at);
  sink = nullptr;
  return true;
}

// Does nothing for a sink without level rings. The steps depend on their order: triangles crossing
// the water line are split at the fill level first, then whatever the sink covers is removed, and
// only then is the new surface laid, so that the removal does not test it.
void TSinkCalculation::cutOffSink(TSink* sink, bool fillSurface) {
  TMesh* mesh = getMesh();
  if (!sink || !mesh || sink->getLevelRings().empty()) return;
  sink->detachFromTerrain();
  // Copied because clipping and removing triangles below changes the mesh these vertices may
  // belong to.
  std::vector<TVertex> ringVertices;
  for (const auto& ring : sink->getLevelRings())
    for (const TVertex* v : ring) ringVertices.emplace_back(*v);
  const double level = sink->getFillLevel();
  for (const TVertex& v : ringVertices) {
    qorArray<TTriangle*> at;
    mesh->getTrianglesAt(v, at);
    for (TTriangle* t : at)
      if (sink->crossesInside(t) && t->clipAtLevel(mesh, level, true)) mesh->removeTriangle(t);
  }
  mesh->removeTrianglesWhere([sink](TTriangle* t) { return sink->coversTriangle(t); });
  if (fillSurface) fillSinkSurface(sink);
}

// Triangulates the sink's points and keeps the triangles inside the outline and outside the holes.
// The first level ring is the outline, the others are holes. Everything in owned is destroyed at
// the end; the line owns the sites.
void TSinkCalculation::fillSinkSurface(TSink* sink) {
  TMesh* mesh = getMesh();
  if (!sink || !mesh || sink->getLevelRings().empty()) return;
  GEOSCoordSequence* sites = sink->getPolygonCoordinates();
  if (!sites) return;
  auto& context = GeosContext::instance();
  std::vector<GEOSGeometry*> owned;
  GEOSGeometry* siteLine = GEOSGeom_createLineString_r(geos(), sites);
  if (!siteLine) return;
  owned.push_back(siteLine);
  const auto& rings = sink->getLevelRings();
  GEOSGeometry* outer = polygonOf(rings[0]);
  owned.push_back(outer);
  // The edges along the outline lie on it only up to rounding: they are
  // tested against the outline grown by the terrain tolerance.
  GEOSGeometry* grown = context.check(GEOSBuffer_r(geos(), outer, kTol, 1));
  owned.push_back(grown);
  std::vector<GEOSGeometry*> holes;
  for (size_t i = 1; i < rings.size(); ++i) {
    holes.push_back(polygonOf(rings[i]));
    owned.push_back(holes.back());
  }
  // A Delaunay triangulation covers the convex hull of its points, so in a U-shaped sink it also
  // bridges the gap. That is why each triangle is tested below.
  GEOSGeometry* triangles = GEOSDelaunayTriangulation_r(geos(), siteLine, 0.05, 0);
  if (triangles) owned.push_back(triangles);
  const double level = sink->getFillLevel();
  const int count = triangles ? GEOSGetNumGeometries_r(geos(), triangles) : 0;
  for (int i = 0; i < count; ++i) {
    const GEOSGeometry* triangle = GEOSGetGeometryN_r(geos(), triangles, i);
    GEOSGeometry* segment = nullptr;
    try {
      bool inHole = false;
      // The outline polygon is built without holes, so a triangle within an island would pass the
      // edge test; it has to be ruled out here.
      for (const GEOSGeometry* hole : holes)
        if (context.checkPredicate(GEOSCovers_r(geos(), hole, triangle))) inHole = true;
      if (inHole) continue;
      const GEOSCoordSequence* ring = GEOSGeom_getCoordSeq_r(geos(), GEOSGetExteriorRing_r(geos(), triangle));
      double c[3][3];
      for (unsigned k = 0; k < 3; ++k) {
        GEOSCoordSeq_getXYZ_r(geos(), ring, k, &c[k][0], &c[k][1], &c[k][2]);
        // Points that come back without a height are put on the water level.
        if (!std::isfinite(c[k][2])) c[k][2] = level;
      }
      bool taken = true;
      // A triangle stays only if all three edges lie in the grown outline; one edge across a bay
      // rejects it.
      for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
        segment = segmentOf(c[a], c[b]);
        taken = context.checkPredicate(GEOSCovers_r(geos(), grown, segment));
        GEOSGeom_destroy_r(geos(), segment);
        // Null tells the handler below that no segment is left to print or destroy.
        segment = nullptr;
        if (!taken) break;
      }
      if (!taken) continue;
      TVertex a(c[0][0], c[0][1], c[0][2]), b(c[1][0], c[1][1], c[1][2]), d(c[2][0], c[2][1], c[2][2]);
      TTriangle carrier;
      carrier.addToMesh(mesh, a, b, d, false);
    } catch (const std::exception& error) {
      _PrintMessage(qorString(L"Fehler in der Topologie: ") + qorString(error.what()));
      qorString outline(L"  Umring:");
      if (GEOSisValid_r(geos(), outer) != 1) outline += L" (ungültig)";
      _PrintMessage(withCoordinates(outline, outer));
      _PrintMessage(segment ? withCoordinates(L"  Strecke:", segment) : withCoordinates(L"  Strecke:", triangle));
      if (segment) GEOSGeom_destroy_r(geos(), segment);
    }
  }
  for (GEOSGeometry* g : owned) GEOSGeom_destroy_r(geos(), g);
}

// Spreads from the vertex over neighbours at the same height and adds those that have a lower
// neighbour. From 5.0, a neighbour at 5.0 is queued, one at 4.8 makes the current vertex a drain
// point, and one at 5.3 is ignored. Points already in the list are kept and not added twice.
void TSinkCalculation::getDrainPoints(const TVertex& vertex, qorArray<TVertex>& points) {
  TMesh* mesh = getMesh();
  if (!mesh) return;
  std::vector<TVertex> queue{vertex};
  const auto listed = [](const auto& list, const TVertex& v) {
    return std::any_of(list.begin(), list.end(), [&](const TVertex& e) { return e == v; });
  };
  for (size_t head = 0; head < queue.size(); ++head) {
    // A copy, because adding to the queue can move its elements.
    const TVertex v = queue[head];
    qorArray<TTriangle*> at;
    mesh->getTrianglesAt(v, at);
    for (const TTriangle* t : at)
      for (int k = 0; k < 3; ++k) {
        const TVertex& c = *t->getCorner(k);
        if (c == v) continue;
        if (_ValIsLessTol(c.z(), v.z(), kTol)) {
          if (!listed(points, v)) points.Add(v);
        } else if (std::fabs(c.z() - v.z()) < kTol && !listed(queue, c)) {
          queue.emplace_back(c);
        }
      }
  }
}

qorArray<TVertex*> TSinkCalculation::getOverflowVertices() const {
  qorArray<TVertex*> result;
  // Neighbouring sinks can share an overflow vertex. Duplicates are told by address, so separate
  // vertex objects at one position both remain.
  std::unordered_set<const TVertex*> seen;
  for (const TSink* sink : sinks_)
    for (TVertex* v : sink->getOverflowVertices())
      if (seen.insert(v).second) result.Add(v);
  return result;
}
