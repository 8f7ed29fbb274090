// The host's entity: a drawing object that a block record owns, with the common
// properties (colour, layer, line type and scale, line weight, visibility,
// transparency), extents, highlighting and transformation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcDbEntity;

namespace detail {
struct CurvePath;
class OwnedEntities;
// The path of a curve entity, false for other entities (the selection's
// outlines, SelectionGeometry.h).
bool curvePathOf(const AcDbEntity& entity, CurvePath& path);
}  // namespace detail

// A colour: by layer, by block, an index of the colour table (1..255) or a true
// colour.
class AcCmColor {
 public:
  enum ColorMethod : uint8_t {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kForeground = 0xC5,
    kNone = 0xC8
  };
  ColorMethod colorMethod() const { return method_; }
  bool isByLayer() const { return method_ == kByLayer; }
  bool isByBlock() const { return method_ == kByBlock; }
  bool isByColor() const { return method_ == kByColor; }
  bool isByACI() const { return method_ == kByACI; }
  bool isNone() const { return method_ == kNone; }
  void setByLayer() { method_ = kByLayer; }
  void setByBlock() { method_ = kByBlock; }
  // The display's foreground colour (white on a dark background, black on a
  // light one); its index is 7.
  void setForeground() { method_ = kForeground; }
  // True for the foreground method, and for the one true colour a test
  // scripts as the display's foreground (acadScriptForegroundRgb).
  bool isForeground() const;
  // No colour at all (a hatch without background colour).
  void setNone() { method_ = kNone; }
  // 0 is by block, 256 by layer, 1..255 an index.
  ErrorStatus setColorIndex(uint16_t index);
  // The index; 256 by layer, 0 by block; the nearest index is not computed for a
  // true colour (7).
  uint16_t colorIndex() const;
  ErrorStatus setRGB(uint8_t red, uint8_t green, uint8_t blue);
  uint8_t red() const { return static_cast<uint8_t>(rgb_ >> 16); }
  uint8_t green() const { return static_cast<uint8_t>(rgb_ >> 8); }
  uint8_t blue() const { return static_cast<uint8_t>(rgb_); }
  bool operator==(const AcCmColor&) const = default;

 private:
  friend class AcDbEntity;
  ColorMethod method_ = kByLayer;
  uint16_t index_ = 256;
  uint32_t rgb_ = 0;
};

// For tests: makes one true colour count as the display's foreground (off:
// none does), so that callers' inversion of the foreground can be reached.
void acadScriptForegroundRgb(bool on, uint8_t red = 0, uint8_t green = 0, uint8_t blue = 0);

class AcCmTransparency {
 public:
  enum Method : uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2 };
  AcCmTransparency() = default;
  explicit AcCmTransparency(uint8_t alpha) : method_(kByAlpha), alpha_(alpha) {}
  Method method() const { return method_; }
  uint8_t alpha() const { return alpha_; }
  void setMethod(Method method) { method_ = method; }
  void setAlpha(uint8_t alpha) {
    method_ = kByAlpha;
    alpha_ = alpha;
  }
  bool isByLayer() const { return method_ == kByLayer; }
  bool operator==(const AcCmTransparency&) const = default;

 private:
  friend class AcDbEntity;
  Method method_ = kByLayer;
  uint8_t alpha_ = 255;
};

// Line weights in hundredths of a millimetre, and the three symbolic ones.
enum LineWeight : int16_t {
  kLnWt000 = 0,
  kLnWt025 = 25,
  kLnWt050 = 50,
  kLnWt211 = 211,
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3
};
enum Visibility : uint8_t { kVisible = 0, kInvisible = 1 };

// Which operands an intersection extends: lines to infinity, arcs to circles.
enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };
// How an entity lies: in one plane, on one line, or neither.
enum Planarity { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };

class AcDbEntity : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbEntity)

  AcDbObjectId layerId() const;
  std::wstring layer() const;
  // The layer by name must exist in the entity's database (eKeyNotFound).
  ErrorStatus setLayer(const wchar_t* layerName);
  ErrorStatus setLayer(AcDbObjectId layer);

  AcCmColor color() const;
  // doSubents: the entity's parts follow (vertices, the hatch of a polygon).
  ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);
  uint16_t colorIndex() const;
  ErrorStatus setColorIndex(uint16_t index);

  AcDbObjectId linetypeId() const;
  std::wstring linetype() const;
  ErrorStatus setLinetype(const wchar_t* linetypeName);
  ErrorStatus setLinetype(AcDbObjectId linetype);
  double linetypeScale() const;
  ErrorStatus setLinetypeScale(double scale, bool doSubents = true);

  LineWeight lineWeight() const;
  // With doSubents the entities it owns (vertices) take the weight too.
  ErrorStatus setLineWeight(LineWeight weight, bool doSubents = true);
  Visibility visibility() const;
  // Whether the graphics changed since the open; a write recorded as a
  // modification marks them, recordGraphicsModified marks or clears them.
  bool isModifiedGraphics() const { return modifiedGraphics_; }
  void recordGraphicsModified(bool setModified = true);
  ErrorStatus setVisibility(Visibility visibility);
  AcCmTransparency transparency() const;
  ErrorStatus setTransparency(const AcCmTransparency& transparency, bool doSubents = true);
  // The render material: null (the default) stands for "ByLayer". An id that
  // names no material gives eWrongObjectType, one of another drawing
  // eWrongDatabase; by name it must be in the materials dictionary.
  AcDbObjectId materialId() const;
  std::wstring material() const;
  ErrorStatus setMaterial(AcDbObjectId material, bool doSubents = true);
  ErrorStatus setMaterial(const wchar_t* materialName, bool doSubents = true);
  // Layer, colour, line type and scale, line weight, visibility and
  // transparency of the other entity.
  ErrorStatus setPropertiesFrom(const AcDbEntity* entity, bool doSubents = true);

  // The host's entry points; each calls the slot of the same name below, which
  // a class overrides.
  // eNullExtents (312) for an entity without geometry.
  ErrorStatus getGeomExtents(AcDbExtents& extents) const { return subGetGeomExtents(extents); }
  // eNotApplicable for an entity that cannot be transformed; a class that cannot
  // scale non-uniformly answers eCannotScaleNonUniformly (136).
  ErrorStatus transformBy(const AcGeMatrix3d& transform) { return subTransformBy(transform); }
  // A new entity in no database (the caller owns it), the entity transformed;
  // null where the slot gives none.
  ErrorStatus getTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const;
  // The grips the host shows for the entity, with the object snap mode and the
  // geometry id of each; eNotImplementedYet for a class without grips.
  ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes, AcDbIntArray& geomIds) const;
  // The grips at the indices (of getGripPoints) moved by the offset.
  ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);
  // The simpler entities the entity breaks into, new and in no database; the
  // caller owns them. eNotApplicable for an entity that does not break up.
  virtual ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
  // The points where this entity meets the other, appended to points; curves
  // only (eNotApplicable for others). Extension: see Intersect.
  virtual ErrorStatus intersectWith(const AcDbEntity* entity, Intersect type, AcGePoint3dArray& points,
                                    int64_t thisGsMarker = 0, int64_t otherGsMarker = 0) const;
  // The same in the projection of both entities onto the plane (along its
  // normal); the points lie on this entity. Two lines, both bounded, only
  // (eNotApplicable otherwise); lines that overlap give no point.
  ErrorStatus intersectWith(const AcDbEntity* entity, Intersect type, const AcGePlane& projectionPlane,
                            AcGePoint3dArray& points, int64_t thisGsMarker = 0, int64_t otherGsMarker = 0) const;
  // The plane the entity lies in; eNotApplicable for an entity without one.
  virtual ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const;
  // The entities this one owns (vertices, attributes), which the DXF format
  // writes after it; null for an entity without them.
  virtual const detail::OwnedEntities* ownedEntities() const { return nullptr; }
  virtual detail::OwnedEntities* ownedEntities() { return nullptr; }
  // Highlighting is a display state, not a change of the object.
  ErrorStatus highlight();
  ErrorStatus unhighlight();
  bool isHighlighted() const { return highlighted_; }

  // Called when an entity becomes resident: unset properties take the
  // database's current ones.
  void setDatabaseDefaults(AcDbDatabase* database);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // An entity on a locked layer refuses to be opened for write.
  ErrorStatus subOpenForWrite() override;
  // The path of a curve entity for intersections (DbCurve.h); false for others.
  virtual bool subGetCurvePath(detail::CurvePath& path, bool extended) const;

  // The slots behind the entry points above. The host's defaults: no extents
  // (eNullExtents), no transformation (eNotApplicable), a transformed copy as
  // a clone transformed, no grips (eNotImplementedYet).
  virtual ErrorStatus subGetGeomExtents(AcDbExtents& extents) const;
  virtual ErrorStatus subTransformBy(const AcGeMatrix3d& transform);
  virtual ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const;
  virtual ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const;
  virtual ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset);

 private:
  friend bool detail::curvePathOf(const AcDbEntity&, detail::CurvePath&);
  friend class AcDbDatabase;  // the DXF reader resolves layer and line type by name
  AcDbObjectId layer_, linetype_;
  AcCmColor color_;
  double linetypeScale_ = 1.0;
  LineWeight lineWeight_ = kLnWtByLayer;
  Visibility visibility_ = kVisible;
  AcCmTransparency transparency_;
  AcDbObjectId material_;
  bool highlighted_ = false;
};

}  // namespace acad
