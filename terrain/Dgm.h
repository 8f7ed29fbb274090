// The terrain-model access of one document: Civil 3D surfaces and the kernel's
// own horizons (the 3D faces of one layer in model space or in a resolved
// external reference, held as triangle meshes) behind one interface. Every
// horizon is named by a 64-bit id: an own horizon by its layer's object id, a
// surface by its own; an id is looked up among the own horizons first. One per
// document, made and deleted with its data.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
}
namespace civil {
struct IAeccDatabase;
struct IAeccSurface;
}  // namespace civil

class OV_Dgm;
class TDgmCivilLand;
class TContourLine;
class TMesh;
class TSinkCalculation;
struct TItemList;

// A triangle with the key that names it: the mesh key of an own horizon's
// triangle, the 1-based position in the last delivered list for a surface's,
// 0 for the records of the flow paths and the sink analysis.
struct TDgmTriangle {
  std::int64_t key = 0;
  acad::AcGePoint3d c1, c2, c3;

  // Every corner of b equals one of a's within the host's global tolerance.
  static bool IsSame(const TDgmTriangle& a, const TDgmTriangle& b);
};
static_assert(sizeof(TDgmTriangle) == 80);

class TDgmTriangleArray : public qorArray<TDgmTriangle> {
 public:
  // The first triangle from start on that IsSame finds; -1 when none or for a
  // negative start.
  int Find(const TDgmTriangle& triangle, int start) const;
};

// One own horizon. Copies carry a mesh of their own, copied from the source's.
class CADHorData {
 public:
  CADHorData() = default;
  CADHorData(const CADHorData& other);
  CADHorData& operator=(const CADHorData& other);
  // The mesh goes along (the list moves its horizons when one is removed).
  CADHorData(CADHorData&& other) noexcept;
  CADHorData& operator=(CADHorData&& other) noexcept;
  virtual ~CADHorData();

  qorString name;       // the layer's name
  qorString blockName;  // "*Model_Space" or the external reference's block
  std::int64_t id = 0;  // the layer's object id; 0: a sink analysis's horizon
  TMesh* mesh = nullptr;
};

class TDgm {
 public:
  explicit TDgm(acad::AcApDocument* document);
  virtual ~TDgm();
  TDgm(const TDgm&) = delete;
  TDgm& operator=(const TDgm&) = delete;

  // Corners of the triangle under the point (through TriangleGetByPoint): 0 or -2.
  virtual int TriangleCornersByPoint(std::int64_t id, const acad::AcGePoint3d& point, acad::AcGePoint3d& c1,
                                     acad::AcGePoint3d& c2, acad::AcGePoint3d& c3);
  // Makes the triangle under the point the active one, handles 1, 2, 3: 0 or -2.
  virtual int TriangleGetByPoint(std::int64_t id, const acad::AcGePoint3d& point, std::int64_t& h1, std::int64_t& h2,
                                 std::int64_t& h3);

  acad::AcApDocument* GetDocument() const { return document_; }
  OV_Dgm* GetBridge();
  // Forgets the own horizons (they are collected again by the next query).
  int Init();

  void LoadHorizons();
  bool IsOwnHorizon(std::int64_t id);
  bool FindOwnHorizon(std::int64_t id, CADHorData** horizon);
  // A new reference the caller releases, or null.
  civil::IAeccSurface* GetSurface(std::int64_t id);
  const qorArray<CADHorData>& GetOwnHorizons() const { return horizons_; }

  int ModelHorizonCount(int kind);
  bool ModelsGet(TItemList* list);
  static qorString ModelNameGet(int kind);
  int ModelHorizonsGet(int kind, TItemList* list);
  std::int64_t SurfaceIdAt(int index);
  qorString HorizonNameGet(std::int64_t id);
  // 0 height written, 2 no height here, -2 no such horizon.
  int HorizonHeightGet(std::int64_t id, double x, double y, double& z);
  bool HorizonBoxGet(std::int64_t id, double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                     double& maxZ);

  bool ActivePointGet(std::int64_t handle, acad::AcGePoint3d& point) const;
  bool TrianglePoints(std::int64_t id, std::int64_t key, std::int64_t& h1, std::int64_t& h2, std::int64_t& h3);
  int TriangleListByPoint(std::int64_t id, const acad::AcGePoint3d& point, TItemList* list);
  int TriangleListByPolygon(std::int64_t id, const acad::AcGePoint3dArray& polygon, TItemList* list);

  TDgmTriangleArray TrianglesAtPoint(std::int64_t id, const acad::AcGePoint3d& point);
  static bool IsTriangleCorner(const TDgmTriangle& triangle, const acad::AcGePoint3d& point);
  TDgmTriangleArray TrianglesAroundVertex(std::int64_t id, const TDgmTriangle& triangle,
                                          const acad::AcGePoint3d& point);
  TDgmTriangleArray NeighbourAcrossEdge(std::int64_t id, const TDgmTriangle& triangle, const acad::AcGePoint3d& a,
                                        const acad::AcGePoint3d& b);
  using TriangleCallback = bool (*)(const TDgmTriangle& triangle);
  void ForEachTriangle(std::int64_t id, TriangleCallback callback);
  // A mesh of the whole horizon, owned by the caller (empty for an id that
  // names no horizon).
  TMesh* BuildMesh(std::int64_t id);

  // A horizon of the points on the layer: their Delaunay triangles in plan
  // (sites closer than 0.05 are one) drawn as 3D faces in model space. An area
  // of three points or more drops the triangles with an edge across its
  // outline. True also when no triangle came out; drawn, when given, takes
  // the number of faces drawn.
  static bool HorizonCreate(acad::AcApDocument* document, acad::AcDbObjectId layer, bool checkFaces,
                            const acad::AcGePoint3dArray& points, const acad::AcGePoint2dArray& area,
                            bool skipZeroHeights, int* drawn = nullptr);

  // A horizon of the points of XYZ files (paths separated by ";"): read,
  // kept inside the area, sorted, flat grid points thinned by the level, then
  // triangulated as HorizonCreate does. False, with the reason, also when
  // the points give no triangle (all on one line, within the sites'
  // tolerance, or too far out for the triangulation).
  static bool HorizonFromXYZ(acad::AcApDocument* document, acad::AcDbObjectId layer, const char* fileNames,
                             acad::AcGePoint2dArray area, bool zeroHeightsInvalid, int level);

  // Contours and profiles. The contour lines of the level, owned by the
  // caller; null for no horizon, a failing bridge or (surface) no piece.
  TContourLine* HorizonCreateContourline(std::int64_t id, double level);
  // The terrain points under the polyline's plan outline (TDGMPoint records,
  // by position along it) in the emptied list; the count. The flag is not
  // evaluated.
  int HorizonFindCrossObject(std::int64_t id, TItemList* list, const acad::AcGePoint3dArray& points, bool flag);

  // The sink analysis of the horizon, registered as the temporary horizon of
  // id 0; null while one exists or for an id that names no horizon.
  TSinkCalculation* SinkCalculationCreate(std::int64_t id);
  // Unregisters the temporary horizon, deletes the calculation and clears the
  // pointer; false for null.
  bool SinkCalculationFree(TSinkCalculation*& calculation);

 private:
  // A new reference the caller releases, or null.
  civil::IAeccDatabase* GetDatabase();
  bool hasSurface(std::int64_t id);
  void SetActive(const acad::AcGePoint3d& c1, const acad::AcGePoint3d& c2, const acad::AcGePoint3d& c3);

  acad::AcApDocument* document_;
  bool loaded_ = false;
  qorArray<CADHorData> horizons_;
  std::unique_ptr<TDgmCivilLand> land_;
  OV_Dgm* bridge_ = nullptr;
  acad::AcGePoint3d active_[3];
  TDgmTriangleArray cache_;
};

// Appends a horizon for each layer with 3D faces in the block; with
// references entered, also those of the resolved external references it inserts.
void CAD_AlleHorizonte_BTR(acad::AcApDocument* document, const qorString& blockName, qorArray<CADHorData>& horizons,
                           bool enterReferences);
// The height of an own horizon at x, y and the key of the triangle giving it.
bool CAD_ElevationAtPoint(acad::AcApDocument* document, CADHorData* horizon, double x, double y, double& z,
                          std::int64_t& key);
// HorizonCreate for points a module hands over (faces checked, zero heights
// left out), with the alert of its outcome.
bool _DgmHorizonCreate(acad::AcApDocument* document, acad::AcDbObjectId layer, acad::AcGePoint3dArray points);
