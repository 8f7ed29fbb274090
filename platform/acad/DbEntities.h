// The first entity classes (line, point, circle, text, block reference) and the
// group. Each files its geometry after the entity's common data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbCurve.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObjectIterator.h"

namespace acad {

class AcDbAttribute;

// A straight segment; its parameter is the distance from the start point.
class AcDbLine : public AcDbCurve {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLine)
  AcDbLine() = default;
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start_(start), end_(end) {}
  AcGePoint3d startPoint() const;
  AcGePoint3d endPoint() const;
  ErrorStatus setStartPoint(const AcGePoint3d& point);
  ErrorStatus setEndPoint(const AcGePoint3d& point);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);
  double thickness() const;
  ErrorStatus setThickness(double thickness);

  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  // Grips: start, middle (moves both ends), end.
  ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                               AcDbIntArray& geomIds) const override;
  ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  AcGePoint3d start_, end_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  double thickness_ = 0;
};

class AcDbPoint : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbPoint)
  AcDbPoint() = default;
  explicit AcDbPoint(const AcGePoint3d& position) : position_(position) {}
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& point);

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  // Grips: the position.
  ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                               AcDbIntArray& geomIds) const override;
  ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d position_;
};

// A circle in the plane of its normal; its parameter is the angle from the
// plane's object x axis. It cannot scale non-uniformly.
class AcDbCircle : public AcDbCurve {
 public:
  ACAD_DECLARE_MEMBERS(AcDbCircle)
  AcDbCircle() = default;
  AcDbCircle(const AcGePoint3d& center, double radius) : center_(center), radius_(radius) {}
  AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
      : center_(center), normal_(normal.normal()), radius_(radius) {}
  AcGePoint3d center() const;
  double radius() const;
  AcGeVector3d normal() const;
  double thickness() const;
  double circumference() const;
  ErrorStatus setCenter(const AcGePoint3d& point);
  ErrorStatus setRadius(double radius);
  // eInvalidInput for a normal of zero length.
  ErrorStatus setNormal(const AcGeVector3d& normal);
  ErrorStatus setThickness(double thickness);

  bool isClosed() const override { return true; }
  bool isPeriodic() const override { return true; }
  ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool getPath(detail::CurvePath& path, bool extended) const override;

 private:
  AcGePoint3d center_;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  double radius_ = 0, thickness_ = 0;
};

// The alignment of single-line texts (and attributes).
enum TextHorzMode : int16_t { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode : int16_t { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

// A single-line text at its position (the left end of the base line) in the
// plane of its normal. A text of another alignment also has its alignment
// point; the host's own layout of the characters is left out, so the two
// points move only when they are set. Extents are estimated from height,
// width factor and character count (no fonts); an empty text has none.
class AcDbText : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbText)
  AcDbText() = default;
  AcDbText(const AcGePoint3d& position, const wchar_t* text, double height = 2.5)
      : position_(position), text_(text ? text : L""), height_(height) {}
  AcGePoint3d position() const;
  AcGePoint3d alignmentPoint() const;
  const std::wstring& textString() const;
  double height() const;
  double rotation() const;
  double oblique() const;
  double widthFactor() const;
  AcGeVector3d normal() const;
  double thickness() const;
  AcDbObjectId textStyle() const;
  TextHorzMode horizontalMode() const;
  TextVertMode verticalMode() const;
  // Left on the base line.
  bool isDefaultAlignment() const;
  ErrorStatus setPosition(const AcGePoint3d& point);
  ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
  ErrorStatus setTextString(const wchar_t* text);
  ErrorStatus setHeight(double height);
  ErrorStatus setRotation(double angle);
  // The obliquing angle in radians, within ±85 degrees (eInvalidInput beyond).
  ErrorStatus setOblique(double angle);
  ErrorStatus setWidthFactor(double factor);
  ErrorStatus setNormal(const AcGeVector3d& normal);
  ErrorStatus setThickness(double thickness);
  ErrorStatus setTextStyle(AcDbObjectId style);
  ErrorStatus setHorizontalMode(TextHorzMode mode);
  ErrorStatus setVerticalMode(TextVertMode mode);

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus getPlane(AcGePlane& plane, Planarity& type) const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // The groups up to the normal, shared with attributes and their definitions,
  // which write the vertical mode in their own subclass.
  ErrorStatus dxfOutTextFields(AcDbDxfFiler* filer) const;
  ErrorStatus dxfInTextFields(AcDbDxfFiler* filer);
  void setVerticalModeRead(int16_t mode);

 private:
  AcGePoint3d position_, alignment_;
  std::wstring text_;
  double height_ = 2.5, rotation_ = 0, oblique_ = 0, widthFactor_ = 1, thickness_ = 0;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  AcDbObjectId style_;
  TextHorzMode horizontal_ = kTextLeft;
  TextVertMode vertical_ = kTextBase;
};

// An insertion of a block: its extents are those of the block's entities,
// scaled, rotated and moved. It owns its attributes.
class AcDbBlockReference : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbBlockReference)
  AcDbBlockReference() = default;
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId block) : position_(position), block_(block) {}
  AcDbObjectId blockTableRecord() const;
  ErrorStatus setBlockTableRecord(AcDbObjectId block);
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& point);
  // The X scale factor (the uniform factor of an unscaled insertion).
  double scale() const;
  // Scales all three axes alike; eInvalidInput for 0.
  ErrorStatus setScale(double scale);
  AcGeScale3d scaleFactors() const;
  ErrorStatus setScaleFactors(const AcGeScale3d& factors);
  double rotation() const;
  ErrorStatus setRotation(double angle);
  AcGeVector3d normal() const;
  ErrorStatus setNormal(const AcGeVector3d& normal);
  // The transform from block to world coordinates.
  AcGeMatrix3d blockTransform() const;

  // Appends an attribute; a resident insertion (open for write) makes it
  // resident and open for write for the caller to close.
  ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute);
  ErrorStatus appendAttribute(AcDbAttribute* attribute);
  std::unique_ptr<AcDbObjectIterator> attributeIterator() const;
  const detail::OwnedEntities* ownedEntities() const override { return &attributes_; }
  detail::OwnedEntities* ownedEntities() override { return &attributes_; }

  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  // Copies of the block's entities in world coordinates, in no database; an
  // entity that the insertion's transform does not suit (a circle under
  // unequal scales) is left out. A block that is not explodable answers
  // eCannotExplodeEntity and gives nothing.
  ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
  AcDbObject* clone() const override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  void becameResident() override { attributes_.becameResident(*this); }
  ErrorStatus subErase(bool erasing) override;

 private:
  friend class AcDbBlockTableRecord;  // finds the references to it
  friend class AcDbDatabase;          // the DXF reader resolves the block by name
  AcGePoint3d position_;
  AcDbObjectId block_;
  AcGeScale3d scale_;
  double rotation_ = 0;
  AcGeVector3d normal_ = AcGeVector3d::kZAxis;
  detail::OwnedEntities attributes_{false};
};

// A named set of entities, kept in the group dictionary ("ACAD_GROUP"; an
// unnamed group is stored under "*" and gets a key "*A<n>"). Members carry
// the group as a persistent reactor.
class AcDbGroup : public AcDbObject {
 public:
  ACAD_DECLARE_MEMBERS(AcDbGroup)
  // eAlreadyInGroup (260) for a member, eNullObjectId for the null id.
  ErrorStatus append(AcDbObjectId id);
  // eNotInGroup (168) for an id that is no member.
  ErrorStatus remove(AcDbObjectId id);
  ErrorStatus clear();
  bool has(AcDbObjectId id) const;
  uint32_t numEntities() const;
  // The members that are not erased, in order of appending.
  std::vector<AcDbObjectId> allEntityIds() const;
  const std::wstring& description() const;
  ErrorStatus setDescription(const wchar_t* text);
  // Selecting a member selects the group (true for a new group).
  bool isSelectable() const;
  ErrorStatus setSelectable(bool selectable);
  // Unnamed: its key in the group dictionary is anonymous ("*A1" ...).
  bool isAnonymous() const;

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  std::vector<AcDbObjectId> members_;
  std::wstring description_;
  bool selectable_ = true;
};

}  // namespace acad
