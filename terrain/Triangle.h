// One triangle of a terrain mesh, or a free-standing triangle a caller fills
// and hands to a mesh: three corner vertices (the mesh's own, or copies the
// triangle owns), the key the mesh files it under, and its plan outline as a
// geometry of the engine, built on the first intersection test and kept.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/qorArray.h"
#include "terrain/TerrainGeos.h"
#include "terrain/Vertex.h"

namespace acad {
class AcApDocument;
}

class TMesh;

class TTriangle {
 public:
  TTriangle() = default;
  // The outline goes; owned corners go with it.
  ~TTriangle();
  TTriangle(const TTriangle&) = delete;
  TTriangle& operator=(const TTriangle&) = delete;

  // Owned copies of the three positions (their triangle lists empty).
  void setCorners(const TVertex* a, const TVertex* b, const TVertex* c);
  // The vertices themselves, owned by the mesh.
  void setSharedCorners(TVertex* a, TVertex* b, TVertex* c);
  bool hasSharedCorners() const { return shared_; }
  // The positions of corners 1, 2, 3 into the three vertices.
  void copyCorners(TVertex& a, TVertex& b, TVertex& c) const;
  // Answers corner 3.
  TVertex* getCorners(TVertex*& p1, TVertex*& p2, TVertex*& p3) const;
  TVertex* getCorner(int index) const { return corners_[index]; }
  // The number a walk over the mesh left here (TMesh::takeMarks).
  std::uint32_t getMark() const { return mark_; }
  void setMark(std::uint32_t mark) { mark_ = mark; }
  void setKey(std::int64_t key) { key_ = key; }
  std::int64_t getKey() const { return key_; }

  // Corner by corner, in order, each the same object or equal by position.
  bool operator==(const TTriangle& other) const;
  bool operator!=(const TTriangle& other) const { return !(*this == other); }
  bool hasCorner(const TVertex* vertex) const;

  // The triangles that meet this one at the corner the vertex matches
  // (corners 1, 2, 3 in turn), without this one; empty for none.
  qorArray<TTriangle*> getTrianglesAtCorner(const TVertex* vertex) const;
  // The one triangle besides this one at both corners; null for none or more.
  TTriangle* getNeighbour(const TVertex* a, const TVertex* b) const;
  // The neighbour across the first edge (1-2, 2-3, 3-1) the point lies on in
  // plan; null on a corner or off the edges.
  TTriangle* getNeighbourAt(const TVertex& point) const;
  // The two corners of the first edge the point lies on in space.
  qorArray<TVertex*> getEdgeAt(const TVertex& point) const;

  // Corners against a level: on it within 1e-6, else below or above.
  bool crossesLevel(double level) const;
  bool hasSingleCornerAbove(double level, TVertex*& corner) const;
  bool hasSingleCornerBelow(double level, TVertex*& corner) const;
  bool hasCornerOnLevelBetween(double level, TVertex*& above, TVertex*& below) const;

  void buildPolygon();
  void ensurePolygon();
  const GEOSGeometry* getPolygon() const { return polygon_; }
  // The plan outline meets the geometry (the engine's intersects).
  bool intersects(const GEOSGeometry* geometry);
  // Against the query geometry of the two points.
  bool intersectsBox(const TVertex& p1, const TVertex& p2);

  // Level clipping and volumes.
  bool clipAtLevel(TMesh* mesh, double level, bool upper);
  void addToMesh(TMesh* mesh, TVertex& a, TVertex& b, TVertex& c, bool negate);
  // Between the triangle a b c and the horizontal plane through a.
  double getVolumeToCorner(const TVertex& a, const TVertex& b, const TVertex& c) const;
  double getVolumeToTop() const;
  // The water this triangle holds below the level.
  double getVolumeBelow(double level) const;

 private:
  void deleteOwnedCorners();

  TVertex* corners_[3] = {nullptr, nullptr, nullptr};
  bool shared_ = false;
  std::uint32_t mark_ = 0;
  GEOSGeometry* polygon_ = nullptr;
  std::int64_t key_ = 0;
};

// The same tests over three given corners; the outputs are written even when
// the answer is false.
bool crossesLevel(const TVertex& c1, const TVertex& c2, const TVertex& c3, double level);
bool hasSingleCornerAbove(TVertex* c1, TVertex* c2, TVertex* c3, double level, TVertex*& corner);
bool hasSingleCornerBelow(TVertex* c1, TVertex* c2, TVertex* c3, double level, TVertex*& corner);
bool hasCornerOnLevelBetween(TVertex* c1, TVertex* c2, TVertex* c3, double level, TVertex*& above, TVertex*& below);

// The pieces TTriangle::clipAtLevel adds for a triangle of the three corners,
// without such a triangle (so no corner of it is taken out of the mesh).
bool clipCornersAtLevel(TMesh* mesh, const TVertex& p1, const TVertex& p2, const TVertex& p3, double level,
                        bool upper);
// The same pieces handed to piece in the order they would be added.
bool clipCornersAtLevel(const TVertex& p1, const TVertex& p2, const TVertex& p3, double level, bool upper,
                        const std::function<void(const TVertex&, const TVertex&, const TVertex&)>& piece);

// Copies the point into the output of index 0, 1 or 2.
void storeCornerByIndex(int index, const TVertex& point, TVertex& out1, TVertex& out2, TVertex& out3);

// Where the horizontal plane of the level cuts the edges (p1 p3), (p1 p2),
// (p2 p3), in that order, counting a point only inside the triangle in plan:
// true with the first two points found. A corner on the level is the point of
// both its edges.
bool getLevelCrossings(const TVertex& p1, const TVertex& p2, const TVertex& p3, double level, TVertex& a,
                       TVertex& b);
// The first point, in the same edge order, where the plane at the corner's
// height cuts an edge away from the corner.
bool getLevelCrossingBeside(const TVertex& p1, const TVertex& p2, const TVertex& p3, const TVertex& corner,
                            TVertex& out);
// The plan segments meet in exactly one point; the triangle is not used.
bool segmentsCross(const TVertex& a1, const TVertex& a2, const TVertex& b1, const TVertex& b2,
                   const TTriangle* triangle = nullptr);

// Three line elements per triangle (1-2, 2-3, 3-1) in the kernel's default
// element parameters with the colour.
void drawTriangleEdges(acad::AcApDocument* document, int colour, const qorArray<TTriangle*>& triangles);
void drawTriangleEdges(acad::AcApDocument* document, int colour, const qorArray<const TTriangle*>& triangles);
void drawTriangleEdges(int colour, const qorArray<TTriangle*>& triangles);
