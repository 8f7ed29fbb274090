// The first entity classes (line, point, circle, text, block reference, layout
// viewport) and the group. Each files its geometry after the entity's common
// data.
#pragma once

#include <string>
#include <vector>

#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbLine : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbLine)
  AcDbLine() = default;
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start_(start), end_(end) {}
  AcGePoint3d startPoint() const;
  AcGePoint3d endPoint() const;
  ErrorStatus setStartPoint(const AcGePoint3d& point);
  ErrorStatus setEndPoint(const AcGePoint3d& point);

  ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcGePoint3d start_, end_;
};

class AcDbPoint : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbPoint)
  AcDbPoint() = default;
  explicit AcDbPoint(const AcGePoint3d& position) : position_(position) {}
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& point);

  ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcGePoint3d position_;
};

// A circle in a plane parallel to the XY plane; it cannot scale non-uniformly.
class AcDbCircle : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbCircle)
  AcDbCircle() = default;
  AcDbCircle(const AcGePoint3d& center, double radius) : center_(center), radius_(radius) {}
  AcGePoint3d center() const;
  double radius() const;
  ErrorStatus setCenter(const AcGePoint3d& point);
  ErrorStatus setRadius(double radius);

  ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcGePoint3d center_;
  double radius_ = 0;
};

// A single-line text. Its extents are estimated from height and character count
// (no fonts here); an empty text has none.
class AcDbText : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbText)
  AcDbText() = default;
  AcDbText(const AcGePoint3d& position, const wchar_t* text, double height = 2.5)
      : position_(position), text_(text ? text : L""), height_(height) {}
  AcGePoint3d position() const;
  const std::wstring& textString() const;
  double height() const;
  double rotation() const;
  ErrorStatus setPosition(const AcGePoint3d& point);
  ErrorStatus setTextString(const wchar_t* text);
  ErrorStatus setHeight(double height);
  ErrorStatus setRotation(double angle);

  ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcGePoint3d position_;
  std::wstring text_;
  double height_ = 2.5, rotation_ = 0;
};

// An insertion of a block: its extents are those of the block's entities,
// scaled, rotated and moved.
class AcDbBlockReference : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbBlockReference)
  AcDbBlockReference() = default;
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId block) : position_(position), block_(block) {}
  AcDbObjectId blockTableRecord() const;
  ErrorStatus setBlockTableRecord(AcDbObjectId block);
  AcGePoint3d position() const;
  ErrorStatus setPosition(const AcGePoint3d& point);
  double scale() const;
  ErrorStatus setScale(double scale);
  double rotation() const;
  ErrorStatus setRotation(double angle);
  // The transform from block to world coordinates.
  AcGeMatrix3d blockTransform() const;

  ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcGePoint3d position_;
  AcDbObjectId block_;
  double scale_ = 1, rotation_ = 0;
};

// The viewport of a layout: the view it shows of model space, as far as the
// system maps points between its display plane and the world (view direction,
// view target and twist angle). Its place on the sheet, its frozen layers and
// scale are left out until a caller needs them.
class AcDbViewport : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbViewport)
  AcDbViewport() = default;

  // From the target toward the viewer; (0, 0, 1) looks down on the plan.
  AcGeVector3d viewDirection() const;
  AcGePoint3d viewTarget() const;
  // Radians, counter-clockwise.
  double twistAngle() const;
  ErrorStatus setViewDirection(const AcGeVector3d& direction);
  ErrorStatus setViewTarget(const AcGePoint3d& target);
  ErrorStatus setTwistAngle(double angle);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcGeVector3d viewDirection_ = AcGeVector3d::kZAxis;
  AcGePoint3d viewTarget_;
  double twistAngle_ = 0;
};

// A named set of entities, kept in the dictionary "ACAD_GROUP". Members carry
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

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  std::vector<AcDbObjectId> members_;
  std::wstring description_;
};

}  // namespace acad
