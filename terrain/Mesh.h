// The kernel's own triangulated terrain surface. A horizon is stored in the
// drawing as the 3D faces of one layer inside one block; the mesh reads them
// once, joins their corners into shared vertices (corners within 1e-6 in plan
// are one vertex, with the height read first), files every triangle under a
// 64-bit key and answers which triangles lie under a point, a box, a segment
// or a polygon, their corners and neighbours, the extents, the water volume
// below a level and the contour lines of a level. Meshes built in memory (from
// a Civil 3D surface, or the water bodies of the sink analysis) use the same
// class without reading a drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "terrain/KeyIndex.h"
#include "terrain/ObjectPool.h"
#include "terrain/TerrainGeos.h"
#include "terrain/Triangle.h"
#include "terrain/Vertex.h"

namespace acad {
class AcApDocument;
}

class TMesh {
 public:
  // A mesh in memory (the document may be null).
  explicit TMesh(acad::AcApDocument* document = nullptr);
  // A horizon of the drawing, read by init.
  TMesh(acad::AcApDocument* document, const qorString& layerName, const qorString& blockName);
  // The horizon of a layer, or of the layer and block of an entity.
  TMesh(acad::AcApDocument* document, acad::AcDbObjectId id);
  // Document, names, flags, extents and last key, then every triangle of the
  // other inserted in order: own vertices, the same keys. Null: empty.
  explicit TMesh(const TMesh* other);
  TMesh(const TMesh& other) : TMesh(&other) {}
  TMesh& operator=(const TMesh& other);
  virtual ~TMesh();

  acad::AcApDocument* getDocument() const { return document_; }
  const qorString& getLayerName() const { return layerName_; }
  void setLayerName(const qorString& name) { layerName_ = name; }
  const qorString& getBlockName() const { return blockName_; }
  bool isInitialized() const { return initialized_; }
  // Marks a mesh filled in memory complete: init never reads the drawing.
  void setInitialized() { initialized_ = true; }
  bool getExtents(acad::AcGePoint3d& minimum, acad::AcGePoint3d& maximum);
  void setExtents(const TVertex& minimum, const TVertex& maximum);
  const qorArray<TTriangle*>& getTriangles() const { return triangles_; }
  const TVertexArray2d& getVertices() const { return vertices_; }
  int getKeyCount() const { return static_cast<int>(keys_.size()); }
  // Faces and triangles refused because a corner was not finite or beyond
  // cTerrainMaxCoordinate (counted anew by each reading of the drawing).
  int getRefusedFaceCount() const { return refusedFaces_; }

  // Reads the faces once.
  void init();
  // A triangle through the points in this order under the key (0: the key
  // map's size plus one).
  TTriangle* addTriangle(std::int64_t key, const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                         const acad::AcGePoint3d& p3);
  // A copy of the triangle's corner positions under its key; null when the
  // key is taken or the corners are refused. Corners of an existing triangle
  // give it the key as a further one.
  TTriangle* insertTriangle(const TTriangle* triangle);
  // The index of the triangle with the triangle's corners, -1 when refused
  // (a corner without coordinates, or one that is not usable: counted).
  int appendTriangle(const TTriangle* triangle);
  // The same for three positions and the key.
  int appendCorners(const TVertex* const corners[3], std::int64_t key);
  // Null for a position without coordinates or one a mesh cannot compute
  // with (TVertex::isUsable).
  TVertex* findOrCreateVertex(double x, double y, double z);
  // Between the two, a mesh that starts without vertices finds the corners of
  // added triangles through cells of their plan positions, and the plan list
  // takes the new vertices at the end, in one step (a mesh built in memory
  // from many triangles would otherwise search and insert a vertex at a
  // time). Meanwhile only triangles are added; look-ups wait for the end.
  // The key map makes room for the triangles expected.
  void beginBuild(int expectedTriangles = 0);
  void endBuild();
  // A new triangle through the three positions under a fresh key, as
  // TTriangle::addToMesh files a triangle; null when refused.
  TTriangle* addFreshTriangle(const TVertex& a, const TVertex& b, const TVertex& c);
  // Triangles and vertices go; key map, names, corners and flags stay.
  void clear();
  // The first of count numbers no vertex or triangle of the mesh carries as
  // its mark, for walks that mark what they reached in the objects they read
  // anyway (a table of addresses beside them misses the cache on large
  // meshes). Numbers only grow; when they would run out, every mark is reset.
  std::uint32_t takeMarks(std::uint32_t count);
  // The next key the key map does not hold, counted on from the last one.
  std::int64_t nextFreshKey();

  void removeTriangle(TTriangle* triangle);
  // Removes, in one pass, every triangle the test takes, as removeTriangle
  // would one after the other in list order; answers their number.
  int removeTrianglesWhere(const std::function<bool(TTriangle*)>& test);
  void removeVertex(TVertex* vertex);
  bool removeUnusedVertex(const TVertex* vertex);
  bool moveVertex(const TVertex* vertex, const TVertex& position);

  TVertex* findVertex(const acad::AcGePoint3d& point) const;
  TVertex* findVertex(const TVertex& vertex) const;
  bool hasVertexAt(const acad::AcGePoint3d& point) const { return findVertex(point) != nullptr; }
  TTriangle* findTriangleByKey(std::int64_t key) const;
  bool getTriangleCorners(std::int64_t key, acad::AcGePoint3d& p1, acad::AcGePoint3d& p2, acad::AcGePoint3d& p3);
  bool getTriangleCorners(const TTriangle* triangle, acad::AcGePoint3d& p1, acad::AcGePoint3d& p2,
                          acad::AcGePoint3d& p3);

  // The triangle under the point in plan.
  bool findTriangleAt(const acad::AcGePoint3d& point, TTriangle*& triangle);
  bool findTriangleAt(const TVertex& vertex, TTriangle*& triangle);
  bool getTriangleKeyAt(const acad::AcGePoint3d& point, std::int64_t& key);
  // The triangles that touch the box of 0.02 by 0.02 around the point.
  bool collectTrianglesNear(const acad::AcGePoint3d& point, qorArray<TTriangle*>& triangles);
  bool getTrianglesAt(const acad::AcGePoint3d& point, qorArray<TTriangle*>& triangles);
  bool getTrianglesAt(const TVertex& vertex, qorArray<TTriangle*>& triangles);
  // Empties the keys first; true when a triangle was found.
  bool getTriangleKeysAt(const acad::AcGePoint3d& point, qorArray<std::int64_t>& keys);
  // Appends; true whenever collectTrianglesNear is.
  bool getTriangleKeysAt(const TVertex& vertex, qorArray<std::int64_t>& keys);
  // The triangles the query geometry of the two points touches.
  bool getTrianglesOnSegment(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                             qorArray<TTriangle*>& triangles);
  // The list indices of a superset of the triangles of getTrianglesOnSegment
  // that can meet the segment, in list order and cheaper: those the point
  // locator files in the cells along the segment whose plan boxes overlap the
  // segment's box (the spatial index's answer where the locator has no grid).
  // Their corners are then in getCornerRecords and getHeightRecords.
  bool getTriangleIndicesAlongSegment(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                                      std::vector<int>& indices);
  bool getTriangleKeysOnSegment(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2,
                                qorArray<std::int64_t>& keys);
  // The triangles that have a corner inside the polygon.
  bool getTrianglesInPolygon(const acad::AcGePoint2dArray& polygon, qorArray<TTriangle*>& triangles) const;

  // The corners of every triangle in list order, as plain numbers: the plan
  // positions for the point locator, the heights for the contour test, each
  // with the plan area. Made with the locator on first use after a change of
  // the list.
  struct TCornerRecord {
    double x[3], y[3];
    double area;
  };
  struct THeightRecord {
    double z[3];
    double area;
  };

  // Valid after a look-up, until the list changes (the heights after
  // getTriangleIndicesAlongSegment or getContourLines, until a corner moves).
  const TCornerRecord* getCornerRecords() const { return records_.data(); }
  const THeightRecord* getHeightRecords() const { return heights_.data(); }

  double getVolumeBelow(double level) const;
  // Appends the contour polylines of the level; always true.
  bool getContourLines(double level, qorArray<acad::AcGePoint2dArray>& polylines);
  void drawTriangles(acad::AcApDocument* document, int colour) const;

 private:
  bool canLook() const { return document_ && !layerName_.IsEmpty(); }
  // A new vertex at the position, which no vertex holds yet.
  TVertex* insertVertex(const TVertex& position);
  // The vertex at the corner's plan position and a new one, through the cells
  // of the reading while the faces are read, else through the plan list.
  TVertex* lookupVertex(const TVertex& corner);
  TVertex* makeVertex(const TVertex& position);
  // Takes the triangle off its corners, deleting a shared corner left alone
  // (or handing it to alone, still listed).
  void releaseCorners(TTriangle* triangle, std::vector<TVertex*>* alone = nullptr);
  void readFaces();
  void copyFrom(const TMesh& other);
  // Output emptied; false when the mesh cannot look; else every triangle the
  // query geometry of the two positions touches.
  bool collectInQuery(double x1, double y1, double x2, double y2, qorArray<TTriangle*>& triangles);
  // Every triangle the geometry touches, in the order of the triangle list.
  void collectTouching(const GEOSGeometry* query, qorArray<TTriangle*>& triangles);
  // Their list indices, ascending.
  void collectTouchingIndices(const GEOSGeometry* query, std::vector<int>& indices);
  void dropIndex();
  void ensureIndex();
  // The corner records and the grid of the point locator; false when the
  // triangles would fill too many cells (a few huge ones beside small ones):
  // the look-ups then take the spatial index.
  bool ensureLocator();
  // The locator, with the height records following heights changed in place
  // since they were made; answers as ensureLocator.
  bool ensureHeights();
  // The triangle under the point through the grid, as findTriangleAt answers.
  bool locateInGrid(const acad::AcGePoint3d& point, TTriangle*& triangle);

  // The vertices and triangles below are made and destroyed only here.
  TObjectPool<TVertex> vertexPool_;
  TObjectPool<TTriangle> trianglePool_;
  acad::AcApDocument* document_;
  qorString layerName_;
  qorString blockName_;
  qorArray<TTriangle*> triangles_;
  TKeyIndex keys_;
  TVertexArray2d vertices_;
  TVertex minimum_;
  TVertex maximum_;
  bool initialized_ = false;
  std::int64_t lastKey_ = 0;
  int refusedFaces_ = 0;
  std::uint32_t lastMark_ = 0;
  // Over the cached outlines, item = index in the triangle list; made on the
  // first look-up after a change of the list.
  GEOSSTRtree* index_ = nullptr;
  // The point locator: corner records (empty until made), and the indices of
  // the triangles whose plan boxes, grown by the half side of the point query,
  // overlap a cell, cell by cell (row by row) in list order.
  std::vector<TCornerRecord> records_;
  std::vector<THeightRecord> heights_;
  // TVertex::getPositionChanges when the height records were made.
  std::uint64_t heightsAt_ = 0;
  bool locatorTried_ = false;
  bool gridMade_ = false;
  double gridX_ = 0, gridY_ = 0, cellsPerUnit_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<int> cellStarts_;
  std::vector<int> cellItems_;
  // While the faces are read: the vertices by plan cells (a search of the
  // plan list for every corner costs most of the reading), put into the list
  // at its end.
  class TVertexCells;
  TVertexCells* reading_ = nullptr;
};
