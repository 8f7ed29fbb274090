// One sink of a sink calculation: the closed depression into which the water
// from a start vertex runs. It finds the pit along the flow path, floods out
// from it to the level at which the water spills over, collects the
// triangles below that level, traces the level line into rings (the first the
// outline, further ones islands), makes the polygon with its area, and builds
// the water mesh whose volume below the overflow level is its capacity.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/qorArray.h"
#include "platform/acad/ge/GeArrays.h"
#include "terrain/Mesh.h"
#include "terrain/TerrainGeos.h"

namespace acad {
class AcApDocument;
}
class TRingCover;
class TSinkCalculation;

class TSink {
 public:
  // Built at once (buildMesh); a failed build leaves an incomplete sink.
  TSink(TSinkCalculation* calculation, const TVertex& start);
  virtual ~TSink();
  TSink(const TSink&) = delete;
  TSink& operator=(const TSink&) = delete;

  bool buildMesh(TSinkCalculation* calculation);
  // A test seam, used by nothing in the kernel: a sink without terrain over
  // the given rings at a level, whose rings are cleaned, ordered and pruned
  // and made into its polygon as a built sink's are (with the same reports),
  // so that the ring handling meets rings no terrain's level line gives.
  static std::unique_ptr<TSink> overLevelRings(const std::vector<std::vector<TVertex>>& rings, double level);
  // Built, capacity known, neither capacity nor area zero.
  bool isComplete() const;
  bool isFull() const;

  // The water level of the current volume, computed once and kept.
  double getFillLevel();
  // Takes what fits from w; w keeps the rest.
  void addVolume(double& w);
  void absorb(const TSink& other);

  double getCapacity() const { return capacity_; }
  double getVolume() const { return volume_; }
  double getArea() const { return area_; }
  double getOverflowLevel() const { return overflowLevel_; }
  const qorArray<TVertex*>& getOverflowVertices() const { return overflowVertices_; }
  const qorArray<TTriangle*>& getTriangles() const { return triangles_; }
  const TVertex& getStartVertex() const { return start_; }
  const TVertex* getPit() const { return pit_; }
  const std::vector<std::vector<TVertex*>>& getLevelRings() const { return rings_; }
  const acad::AcGePoint3dArray& getPathPoints() const { return path_; }
  // Made from the water's pieces when first asked for.
  const TMesh* getWaterMesh() const {
    ensureWaterMesh();
    return water_;
  }
  qorArray<TVertex> getOuterRing() const;
  qorArray<TVertex> getInnerRing(int index) const;
  int getInnerRingCount() const { return rings_.empty() ? 0 : static_cast<int>(rings_.size()) - 1; }
  acad::AcApDocument* getDocument() const;
  double getDepth();
  // The points of all rings, the outline first; null before the capacity is
  // known or without polygon. The caller destroys it.
  GEOSCoordSequence* getPolygonCoordinates() const;
  const GEOSGeometry* getPolygon() const { return polygon_; }

  // Before the terrain under the sink is cut away: the sink keeps copies of
  // its pit and overflow vertices and forgets the terrain's triangles and
  // vertices, whose memory the terrain takes again.
  void detachFromTerrain();

  bool coversVertex(const TVertex& vertex, bool checkHeight) const;
  bool coversTriangle(const TVertex& c1, const TVertex& c2, const TVertex& c3) const;
  bool coversTriangle(TTriangle* triangle) const;
  bool crossesInside(const TVertex& c1, const TVertex& c2, const TVertex& c3) const;
  bool crossesInside(const TTriangle* triangle) const;
  bool holdsTriangle(const TTriangle* triangle) const;

  // Corners against a level: at least one above and one below, or exactly
  // two on it.
  static bool crossesLevel(double z1, double z2, double z3, double level);

 private:
  bool findPit(TSinkCalculation* calculation);
  bool floodToOverflow();
  bool collectRegion();
  // The triangles the level crosses, taken as the ring walk passes them.
  class TCrossed;
  bool traceLevelRing(TCrossed& crossed, double level, std::vector<TVertex*>& ring);
  bool nextRingTriangle(TCrossed& crossed, TVertex& a, TTriangle*& t, size_t& at);
  void analyzeLevelCurves();
  void makePolygon();
  bool ringCovers(const std::vector<TVertex*>& a, const std::vector<TVertex*>& b) const;
  // The capacity from the pieces of the triangles below the level that the
  // polygon covers; the pieces are kept for the water mesh.
  void buildWaterMesh(const qorArray<TTriangle*>& triangles, double level);
  void ensureWaterMesh() const;
  bool coversPoint(double x, double y) const;
  void deleteRings();

  TVertex start_;
  TVertex* pit_ = nullptr;
  // Once detached: the pit and the overflow vertices the sink then names.
  TVertex ownPit_;
  std::vector<std::unique_ptr<TVertex>> ownOverflow_;
  qorArray<TTriangle*> pitTriangles_;
  qorArray<TTriangle*> triangles_;
  qorArray<TVertex*> vertices_;
  // The vertices the flood took.
  size_t flooded_ = 0;
  acad::AcGePoint3dArray path_;
  TMesh* terrain_ = nullptr;
  // Most sinks are only measured, filled and cut off, which needs no water
  // mesh: it is made on first use (the fill level, absorbing another sink)
  // from the pieces' corners, nine numbers a piece, which then go.
  mutable TMesh* water_ = nullptr;
  mutable std::vector<double> pieces_;
  // The sink's triangles the overflow level crosses.
  size_t crossedCount_ = 0;
  double capacity_ = 0;
  double volume_ = 0;
  double overflowLevel_ = std::numeric_limits<double>::infinity();
  double fillLevel_ = std::numeric_limits<double>::infinity();
  double area_ = 0;
  bool volumeKnown_ = false;
  bool built_ = false;
  // The vertices are the sink's own.
  std::vector<std::vector<TVertex*>> rings_;
  qorArray<TVertex*> overflowVertices_;
  GEOSGeometry* polygon_ = nullptr;
  // The polygon prepared for the many covers tests of a calculation.
  const GEOSPreparedGeometry* prepared_ = nullptr;
  // The rings' edges in bands, which answer the covers test of most points
  // without the engine.
  std::unique_ptr<TRingCover> cover_;
};
