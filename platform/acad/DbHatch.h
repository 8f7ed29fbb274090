// The hatch: an area in the plane of its normal, bounded by loops and filled
// solid or with a pattern of line families; and the MPolygon, whose loops and
// fill are a hatch of its own.
//
// Loops are either polyline loops (vertices and bulges) or edge loops (2D line
// segments, circular and elliptic arcs and splines), all in the coordinates of
// the hatch's plane (its normal and elevation). A loop made from drawing
// objects takes their geometry; an associative hatch keeps their ids.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GeCurve2d.h"

namespace acad {

class AcDbRegion;

namespace detail {
// One line family of a pattern as a .pat file gives it: angle (radians), base
// point, offset between the lines and the dash lengths (negative: a gap).
struct PatternLine {
  double angle = 0;
  AcGePoint2d base;
  AcGeVector2d offset;
  std::vector<double> dashes;
};
// One loop, in the hatch's plane.
struct HatchLoop {
  int type = 0;
  // A polyline loop: vertices and bulges (as many as vertices, or none).
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  // An edge loop: the edges, owned.
  std::vector<std::unique_ptr<AcGeCurve2d>> edges;
  AcDbObjectIdArray ids;

  HatchLoop() = default;
  HatchLoop(const HatchLoop& other);
  HatchLoop& operator=(const HatchLoop& other);
  HatchLoop(HatchLoop&&) = default;
  HatchLoop& operator=(HatchLoop&&) = default;
  bool isPolyline() const;
};
// What a pattern may hold: a file or drawing that claims more is damaged.
inline constexpr size_t kMaxPatternFamilies = 256;
inline constexpr size_t kMaxPatternDashes = 64;
// The patterns of a .pat file of the support path (".pat" added to the file
// name); false when no file holds the pattern of that name.
bool readPattern(const std::wstring& fileName, const std::wstring& patternName, std::vector<PatternLine>& lines);
}  // namespace detail

class AcDbHatch : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbHatch)

  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
  enum HatchLoopType {
    kDefault = 0,
    kExternal = 1,
    kPolyline = 2,
    kDerived = 4,
    kTextbox = 8,
    kOutermost = 0x10,
    kNotClosed = 0x20,
    kSelfIntersecting = 0x40,
    kTextIsland = 0x80,
    kDuplicate = 0x100
  };
  enum HatchEdgeType { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };

  AcDbHatch() = default;
  AcDbHatch(const AcDbHatch& other);
  AcDbHatch& operator=(const AcDbHatch& other);

  // The plane: normal (unit) and elevation along it.
  double elevation() const;
  ErrorStatus setElevation(double elevation);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);

  bool associative() const;
  // Switching it off drops the loops' ids.
  ErrorStatus setAssociative(bool associative);
  HatchStyle hatchStyle() const;
  ErrorStatus setHatchStyle(HatchStyle style);

  // The pattern. "SOLID" (predefined) is the solid fill; other predefined
  // patterns come from acad.pat or acadiso.pat, a custom pattern from the
  // file of its name, both on the support path (eInvalidInput when no file
  // holds it); a user-defined pattern is lines at the pattern angle, apart by
  // the pattern space, crossed when double.
  HatchPatternType patternType() const;
  const wchar_t* patternName() const;
  ErrorStatus setPattern(HatchPatternType type, const wchar_t* name);
  double patternAngle() const;
  ErrorStatus setPatternAngle(double angle);
  double patternScale() const;
  // eInvalidInput for a scale that is not positive.
  ErrorStatus setPatternScale(double scale);
  double patternSpace() const;
  ErrorStatus setPatternSpace(double space);
  bool patternDouble() const;
  ErrorStatus setPatternDouble(bool isDouble);
  bool isSolidFill() const;
  AcGePoint2d originPoint() const;
  ErrorStatus setOriginPoint(const AcGePoint2d& origin);
  // None (kNone) unless set.
  AcCmColor backgroundColor() const;
  ErrorStatus setBackgroundColor(const AcCmColor& color);
  // The line families with angle, scale and double applied, as drawn.
  int numPatternDefinitions() const;
  ErrorStatus getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY, double& offsetX,
                                     double& offsetY, AcGeDoubleArray& dashes) const;

  // Loops. Type kExternal, kDefault and the others as flags; a polyline loop
  // carries kPolyline. eInvalidIndex outside the loops.
  int numLoops() const;
  int loopTypeAt(int index) const;
  ErrorStatus getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const;
  // The edges are new copies the caller deletes; a polyline loop gives its
  // segments as lines and arcs.
  ErrorStatus getLoopAt(int index, int& loopType, AcGeVoidPointerArray& edgePtrs, AcGeIntArray& edgeTypes) const;
  // A loop of drawing objects (curves of the drawing, chained end to start in
  // any order and direction): eInvalidInput when they close no loop, or for an
  // id that opens as no curve. One closed polyline or circle is a loop of its
  // own; the ids are kept when the hatch is associative.
  ErrorStatus appendLoop(int loopType, const AcDbObjectIdArray& dbObjIds);
  // A polyline loop; a loop whose last vertex is not the first is closed.
  ErrorStatus appendLoop(int loopType, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges);
  // An edge loop of copies of the edges (types by HatchEdgeType).
  ErrorStatus appendLoop(int loopType, const AcGeVoidPointerArray& edgePtrs, const AcGeIntArray& edgeTypes);
  ErrorStatus insertLoopAt(int index, int loopType, const AcDbObjectIdArray& dbObjIds);
  ErrorStatus insertLoopAt(int index, int loopType, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges);
  ErrorStatus insertLoopAt(int index, int loopType, const AcGeVoidPointerArray& edgePtrs,
                           const AcGeIntArray& edgeTypes);
  ErrorStatus removeLoopAt(int index);

  // The boundary objects of a loop or of all loops (without repeats).
  ErrorStatus getAssocObjIdsAt(int loopIndex, AcDbObjectIdArray& dbObjIds) const;
  ErrorStatus getAssocObjIds(AcDbObjectIdArray& dbObjIds) const;
  ErrorStatus removeAssocObjIds();

  // Computes the pattern's lines inside the loops (nested loops alternate,
  // style kNormal); eInvalidInput without loops or for a loop that does not
  // close. Solid fills have no lines.
  ErrorStatus evaluateHatch(bool underEstimateNumLines = false);
  int numHatchLines() const;
  // The same lines appended to the list without changing the hatch (the
  // renderer draws them); eOutOfMemory once the list would pass the limit.
  ErrorStatus patternLines(std::vector<std::pair<AcGePoint2d, AcGePoint2d>>& lines, size_t limit) const;
  ErrorStatus getHatchLineDataAt(int index, AcGePoint2d& startPoint, AcGePoint2d& endPoint) const;

  // The filled area: nested loops alternate (an island in a loop is a hole,
  // a loop in the island filled again).
  ErrorStatus getArea(double& area) const;
  // A new region of the filled area (islands subtracted), not in a database;
  // null without loops or when the loops make no region.
  AcDbRegion* getRegionArea() const;

  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // Any affine transformation that keeps the plane a plane (non-uniform
  // scaling too): loops, origin and pattern follow.
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  friend class AcDbMPolygon;
  ErrorStatus insertLoop(int index, detail::HatchLoop loop);
  ErrorStatus loopFromObjects(int loopType, const AcDbObjectIdArray& ids, detail::HatchLoop& loop) const;
  void outFields(AcDbDwgFiler* filer) const;
  void inFields(AcDbDwgFiler* filer);
  void dxfOutHatch(AcDbDxfFiler* filer, bool mpolygon) const;
  void dxfInGroup(AcDbDxfFiler* filer, const struct DxfGroup& item, struct HatchDxfReader& reader);

  double elevation_ = 0;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  bool associative_ = false;
  HatchStyle style_ = kNormal;
  HatchPatternType patternType_ = kPreDefined;
  std::wstring patternName_ = L"SOLID";
  double patternAngle_ = 0, patternScale_ = 1, patternSpace_ = 1;
  bool patternDouble_ = false;
  AcGePoint2d origin_;
  AcCmColor background_ = noColor();
  std::vector<detail::PatternLine> pattern_;  // as the file gives it
  std::vector<detail::HatchLoop> loops_;
  std::vector<std::pair<AcGePoint2d, AcGePoint2d>> lines_;  // from evaluateHatch, not filed

  static AcCmColor noColor() {
    AcCmColor color;
    color.setNone();
    return color;
  }
};

// An MPolygon: a closed area of polyline loops with its own hatch (pattern and
// fill), in the plane of its normal.
class AcDbMPolygon : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbMPolygon)

  AcDbMPolygon() = default;

  // The hatch that holds loops, plane and pattern: read and changed only
  // while the MPolygon is open for read or write.
  AcDbHatch* hatch();
  const AcDbHatch* hatch() const;

  double elevation() const;
  ErrorStatus setElevation(double elevation);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);
  ErrorStatus setPattern(AcDbHatch::HatchPatternType type, const wchar_t* name);
  const wchar_t* patternName() const;
  ErrorStatus evaluateHatch(bool underEstimateNumLines = false);
  // The colour its pattern is drawn in (by layer until set).
  AcCmColor patternColor() const;
  ErrorStatus setPatternColor(const AcCmColor& color);

  int numMPolygonLoops() const;
  // A polyline loop; eInvalidInput for fewer than three distinct vertices,
  // and with excludeCrossing for a loop that crosses itself or another loop
  // (within the tolerance).
  ErrorStatus appendMPolygonLoop(const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges,
                                 bool excludeCrossing = true, double tol = 1e-6);
  ErrorStatus insertMPolygonLoopAt(int index, const AcGePoint2dArray& vertices, const AcGeDoubleArray& bulges,
                                   bool excludeCrossing = true, double tol = 1e-6);
  ErrorStatus getMPolygonLoopAt(int index, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) const;
  ErrorStatus removeMPolygonLoopAt(int index);
  // Orders the loops by nesting: outer loops counter-clockwise, holes
  // clockwise, each loop after the one it lies in.
  ErrorStatus balanceTree();
  ErrorStatus getArea(double& area) const;
  double patternScale() const;

  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcDbHatch hatch_;
};

}  // namespace acad
