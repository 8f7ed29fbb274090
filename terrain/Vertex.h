// A point of a terrain mesh: three coordinates and the triangles that use it,
// and the list of a mesh's vertices in plan order (x, then y), in which a
// corner finds the vertex at its plan position by binary search. Every vertex
// comparison uses the terrain tolerance 1e-6; heights never decide the plan
// order.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "terrain/TerrainGeos.h"

#include "foundation/qorArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GePoint3d.h"
#include "terrain/SortedArray.h"

namespace acad {
class AcApDocument;
}

class TTriangle;

// The triangles at a vertex, in the order they came: room for the usual few
// inside the vertex, so that neither reading a mesh (half a million vertices
// for a million triangles) nor a walk over it goes to the heap for them.
class TVertexTriangles {
 public:
  TVertexTriangles() = default;
  ~TVertexTriangles() {
    if (capacity_ > kInline) std::free(heap_);
  }
  TVertexTriangles(const TVertexTriangles&) = delete;
  TVertexTriangles& operator=(const TVertexTriangles&) = delete;

  int GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  TTriangle* operator[](int index) const { return data()[index]; }
  TTriangle* const* begin() const { return data(); }
  TTriangle* const* end() const { return data() + count_; }
  // The index of the triangle, -1 for none.
  int Find(const TTriangle* triangle) const {
    TTriangle* const* items = data();
    for (int i = 0; i < count_; ++i)
      if (items[i] == triangle) return i;
    return -1;
  }
  bool Contains(const TTriangle* triangle) const { return Find(triangle) >= 0; }
  void Add(TTriangle* triangle);
  // The later ones move up, in order.
  void RemoveAt(int index);

 private:
  static constexpr int kInline = 8;
  TTriangle* const* data() const { return capacity_ > kInline ? heap_ : inline_; }
  TTriangle** data() { return capacity_ > kInline ? heap_ : inline_; }

  int count_ = 0;
  int capacity_ = kInline;
  union {
    TTriangle* inline_[kInline];
    TTriangle** heap_;
  };
};

inline constexpr double cTerrainTolerance = 1e-6;
// The largest coordinate a mesh takes in. No drawing unit on Earth, millimetres
// included, comes near it, and the products of the mesh's areas, volumes and
// level crossings (up to three coordinate differences, summed over any number
// of triangles) stay far below the largest double; beyond it (1e308, say)
// they would overflow and leave infinite extents and NaN volumes.
inline constexpr double cTerrainMaxCoordinate = 1e15;

class TVertex {
 public:
  // Without coordinates: NaN in all three until set.
  TVertex();
  TVertex(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  explicit TVertex(const acad::AcGePoint3d& point) : TVertex(point.x, point.y, point.z) {}
  // The position only; the new vertex lists no triangles.
  TVertex(const TVertex& other) : TVertex(other.x_, other.y_, other.z_) {}
  TVertex& operator=(const TVertex& other) {
    set(other);
    return *this;
  }
  TVertex& operator=(const acad::AcGePoint3d& point) {
    set(point);
    return *this;
  }

  double x() const { return x_; }
  double y() const { return y_; }
  double z() const { return z_; }
  void get(double& x, double& y, double& z) const;
  // Every change of position comes here: a change below 1e-6 in all three
  // coordinates is none; otherwise the outlines of the vertex's triangles are
  // rebuilt. A vertex of a mesh that moves in plan must be moved in the
  // mesh's list as well (TMesh::moveVertex).
  void set(double x, double y, double z);
  void set(const acad::AcGePoint3d& point) { set(point.x, point.y, point.z); }
  void set(const TVertex& other) { set(other.x_, other.y_, other.z_); }
  // How often a vertex that triangles use changed its position, in this
  // process: the plain records of heights a mesh keeps beside its triangles
  // are made anew when the count moved.
  static std::uint64_t getPositionChanges() { return positionChanges_; }

  bool isSet() const;
  // Set, finite and within cTerrainMaxCoordinate in all three coordinates:
  // a position a mesh can compute with.
  bool isUsable() const;
  bool equals(double x, double y, double z) const;
  // All three coordinates within 1e-6.
  bool operator==(const TVertex& other) const { return equals(other.x_, other.y_, other.z_); }
  bool operator!=(const TVertex& other) const { return !(*this == other); }
  // The plan order of the vertex list.
  bool operator<(const TVertex& other) const { return comparePlan(*this, other) < 0; }
  bool operator>(const TVertex& other) const { return comparePlan(*this, other) > 0; }
  // -1, 0 or 1: x beyond 1e-6 decides, then y; heights are not compared.
  static int comparePlan(const TVertex& key, const TVertex& element);

  // The triangles that use the vertex, each once, in the order they came.
  void addTriangle(TTriangle* triangle);
  void removeTriangle(TTriangle* triangle);
  int indexOfTriangle(const TTriangle* triangle) const;
  TTriangle* getTriangle(int index) const;
  int getTriangleCount() const { return triangles_.GetCount(); }
  const TVertexTriangles& getTriangles() const { return triangles_; }

  // The number a walk over the mesh left here (TMesh::takeMarks).
  std::uint32_t getMark() const { return mark_; }
  void setMark(std::uint32_t mark) { mark_ = mark; }

  acad::AcGePoint3d toPoint() const { return {x_, y_, z_}; }
  void toPoint(acad::AcGePoint3d& point) const { point.set(x_, y_, z_); }
  acad::AcGePoint2d toPoint2d() const { return {x_, y_}; }
  void toPoint2d(acad::AcGePoint2d& point) const { point.set(x_, y_); }
  // Into the sequence at the index, with the height.
  void toCoordinate(GEOSContextHandle_t handle, GEOSCoordSequence* sequence, unsigned index) const;
  // The query geometry of the two positions (makeQueryGeometry).
  GEOSGeometry* makeQueryGeometry(const TVertex& other) const;

  // This vertex as the first corner of a triangle (level clipping); the
  // outputs are written only when the answer is true.
  bool getLevelCrossings(const TVertex& p2, const TVertex& p3, double level, TVertex& a, TVertex& b) const;
  bool getLevelCrossingBeside(const TVertex& p2, const TVertex& p3, const TVertex& corner, TVertex& out) const;

 private:
  static inline std::uint64_t positionChanges_ = 0;

  double x_, y_, z_;
  std::uint32_t mark_ = 0;
  TVertexTriangles triangles_;
};

// The query geometry of two plan positions, made with the default geometry
// factory: the rectangle they span, or, when they share x or y, the segment
// between them (a line string), and the point itself when they are equal. A
// NaN coordinate counts as different; a rectangle with one cannot close and
// is none (null). The caller destroys it.
GEOSGeometry* makeQueryGeometry(double x1, double y1, double x2, double y2);

// A mesh's vertices in plan order.
class TVertexArray2d : public qorSortedArray<TVertex> {
 public:
  // The sizes of the block are no longer the list's concern; they are taken
  // for the callers that give them.
  explicit TVertexArray2d(int initialSize = 0, int growBy = 8);
  explicit TVertexArray2d(const qorArray<TVertex*>& vertices);
  // Sorted, then coincident neighbours dropped (removeDuplicates).
  TVertexArray2d(const qorArray<TVertex*>& vertices, bool removeCoincident);
  // Inserted anew, so that the copy sorts by the plan comparison (the base's
  // copy would sort by its own).
  TVertexArray2d(const TVertexArray2d& other) : qorSortedArray<TVertex>() { append(other.view()); }
  TVertexArray2d& operator=(const TVertexArray2d& other) {
    if (this != &other) {
      RemoveAll();
      append(other.view());
    }
    return *this;
  }

  int compare(const TVertex* key, const TVertex* element) const override;
  // Drops every element whose x and y equal those of the element before it
  // within 1e-8 (the pointers are not deleted); answers the count before the
  // call minus one.
  int removeDuplicates();
};

// Free functions over lists of vertex pointers.
bool isSameVertex(const TVertex* a, const TVertex* b);
int vertexListIndexOf(const qorArray<TVertex*>& list, const TVertex* vertex);
int vertexListIndexOf(const qorArray<const TVertex*>& list, const TVertex* vertex);
bool vertexListContains(const qorArray<TVertex*>& list, const TVertex* vertex);
bool vertexListContains(const qorArray<const TVertex*>& list, const TVertex* vertex);
// A vertex at the edge of its mesh: fewer than three triangles, or a fan that
// is open (some other corner of its triangles is used by only one of them;
// on grids a boundary vertex often has three triangles).
bool hasOpenFan(const TVertex* vertex);
// 0 for heights within 1e-6, -1 when a is lower, else 1.
int compareVertexHeight(const TVertex* a, const TVertex* b);
// Ascending by height; equal heights keep no defined order.
void sortVerticesByHeight(qorArray<TVertex*>& list);
void sortVerticesByHeight(qorArray<const TVertex*>& list);
// One open 3D polygon through the vertices in the kernel's default element
// parameters with the colour, even in a drawing whose polygons are 2D (the
// setting is put back afterwards). The null id on failure.
acad::AcDbObjectId drawVertexPolygon(acad::AcDbObjectId& id, acad::AcApDocument* document, int colour,
                                     const qorArray<TVertex*>& list);
acad::AcDbObjectId drawVertexPolygon(acad::AcDbObjectId& id, acad::AcApDocument* document, int colour,
                                     const qorArray<const TVertex*>& list);
acad::AcDbObjectId drawVertexPolygon(acad::AcDbObjectId& id, int colour, const qorArray<TVertex*>& list);
