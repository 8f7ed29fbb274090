// Dimensions: the host's nine kinds, each kept as its defining points, the
// text position, the position of its drawn block and the block's id. The
// measurement is not computed and the block not drawn: the dimension is
// placed, not rendered.
#pragma once

#include <string>

#include "platform/acad/DbEntity.h"

namespace acad {

// Holds the data of any dimension kind in one generic store and lets the subclasses name its
// parts. A subclass adds no members: its accessors are views of numbered point slots and of the
// single number, through point(), setPoint(), number() and setNumber(). Its layout() says under
// which DXF codes those same slots are filed. The slot numbers in a subclass's accessors and the
// positions in its layout must therefore agree, or points come back from DXF under another name.
class AcDbDimension : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbDimension)
  AcGePoint3d textPosition() const;
  // Independent of the defining points: moving one does not move the other, except when the whole
  // dimension is transformed.
  ErrorStatus setTextPosition(const AcGePoint3d& point);
  AcGePoint3d dimBlockPosition() const;
  ErrorStatus setDimBlockPosition(const AcGePoint3d& point);
  // The block the host draws the dimension from; DXF names it (group 2).
  AcDbObjectId dimBlockId() const;
  ErrorStatus setDimBlockId(const AcDbObjectId& block);
  std::wstring dimensionText() const;
  ErrorStatus setDimensionText(const wchar_t* text);

  // The box of the defining points and the text position.
  ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  // How a kind files: its subclass markers, its type (group 70), the DXF code
  // of each point slot (slot 0 is the definition point, group 10), and the
  // code of its one number (0: none).
  struct Layout {
    // A null first marker means the kind has no section of its own; a null second one means that
    // one section is enough.
    const wchar_t* markers[2];
    // The plain type without added bits; dxfType() may add to it, and the writer sets 32 on top.
    int type;
    // One code per slot, so its length must match kSlots. Code 0 leaves a slot out of both DXF and
    // the extents, though DWG still files it.
    int codes[6];
    // The value 50 also selects the conversion between radians and degrees; any other code files
    // the number unconverted.
    int numberCode;
  };
  // Each concrete kind overrides this; the base version describes a dimension without kind data.
  virtual const Layout& layout() const;
  // Separate from layout() because a shared static table cannot hold a bit that varies from object
  // to object, as the ordinate kind's axis does.
  virtual int dxfType() const { return layout().type; }
  // The slot must be from 0 to 5; it indexes the array directly, without a check.
  AcGePoint3d point(int slot) const;
  ErrorStatus setPoint(int slot, const AcGePoint3d& point);
  double number() const;
  ErrorStatus setNumber(double value);

 private:
  // Six is what the arc dimension needs, the kind with the most points. DWG filing writes this
  // many points for each dimension, so another value changes the record's shape.
  static constexpr int kSlots = 6;
  // What a slot means depends on the class: slot 3 is a jog symbol in the rotated kind and a
  // center in the arc kind.
  AcGePoint3d points_[kSlots];
  AcGePoint3d textPosition_, blockPosition_;
  // Filed as a hard pointer in DWG but by name in DXF.
  AcDbObjectId block_;
  std::wstring text_;
  // A rotation, a leader length, a jog angle or an axis flag, depending on the kind; kinds without
  // a number leave it at 0.
  double number_ = 0;
};

// Declares what each kind needs besides its accessors. It ends in a protected section, which is
// why the classes open public again right after it.
#define ACAD_DIMENSION_KIND(CLASS) \
 public:                           \
  ACAD_DECLARE_MEMBERS(CLASS)      \
                                   \
 protected:                        \
  const Layout& layout() const override;

// The two extension line origins sit in slots 1 and 2, the dimension line point in slot 0, which
// DXF files in the common part as group 10.
class AcDbAlignedDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDbAlignedDimension)
 public:
  AcGePoint3d dimLinePoint() const { return point(0); }
  ErrorStatus setDimLinePoint(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d xLine1Point() const { return point(1); }
  ErrorStatus setXLine1Point(const AcGePoint3d& p) { return setPoint(1, p); }
  AcGePoint3d xLine2Point() const { return point(2); }
  ErrorStatus setXLine2Point(const AcGePoint3d& p) { return setPoint(2, p); }
};

// Derives from AcDbDimension directly, so it is no AcDbAlignedDimension in C++ although its DXF
// carries that marker first. It adds a jog symbol and a rotation to the same three points.
class AcDbRotatedDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDbRotatedDimension)
 public:
  AcGePoint3d dimLinePoint() const { return point(0); }
  ErrorStatus setDimLinePoint(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d xLine1Point() const { return point(1); }
  ErrorStatus setXLine1Point(const AcGePoint3d& p) { return setPoint(1, p); }
  AcGePoint3d xLine2Point() const { return point(2); }
  ErrorStatus setXLine2Point(const AcGePoint3d& p) { return setPoint(2, p); }
  // (0, 0, 0): no jog symbol. Not in DXF.
  AcGePoint3d jogSymbolPosition() const { return point(3); }
  // Kept through DWG filing but lost in a DXF round trip, since slot 3 has code 0 in this kind's
  // layout.
  ErrorStatus setJogSymbolPosition(const AcGePoint3d& p) { return setPoint(3, p); }
  // Radians.
  double rotation() const { return number(); }
  // Takes radians; DXF holds degrees under group 50, so pi/4 is stored here and 45 stands in the
  // file.
  ErrorStatus setRotation(double angle) { return setNumber(angle); }
};

// Uses all six slots and no number. The two leader points, in slots 4 and 5, are filed as groups
// 16 and 17.
class AcDbArcDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDbArcDimension)
 public:
  AcGePoint3d arcPoint() const { return point(0); }
  ErrorStatus setArcPoint(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d xLine1Point() const { return point(1); }
  ErrorStatus setXLine1Point(const AcGePoint3d& p) { return setPoint(1, p); }
  AcGePoint3d xLine2Point() const { return point(2); }
  ErrorStatus setXLine2Point(const AcGePoint3d& p) { return setPoint(2, p); }
  AcGePoint3d centerPoint() const { return point(3); }
  ErrorStatus setCenterPoint(const AcGePoint3d& p) { return setPoint(3, p); }
  AcGePoint3d leader1Point() const { return point(4); }
  ErrorStatus setLeader1Point(const AcGePoint3d& p) { return setPoint(4, p); }
  AcGePoint3d leader2Point() const { return point(5); }
  ErrorStatus setLeader2Point(const AcGePoint3d& p) { return setPoint(5, p); }
};

// Slot 0 holds the far chord point, so the common definition point of this kind is a point on the
// measured circle, not its center.
class AcDbDiametricDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDbDiametricDimension)
 public:
  AcGePoint3d farChordPoint() const { return point(0); }
  ErrorStatus setFarChordPoint(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d chordPoint() const { return point(1); }
  ErrorStatus setChordPoint(const AcGePoint3d& p) { return setPoint(1, p); }
  double leaderLength() const { return number(); }
  ErrorStatus setLeaderLength(double length) { return setNumber(length); }
};

// Filed with the same codes as the diametric kind, 10, 15 and 40, but slot 0 is the center here;
// marker and type keep the two apart.
class AcDbRadialDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDbRadialDimension)
 public:
  AcGePoint3d center() const { return point(0); }
  ErrorStatus setCenter(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d chordPoint() const { return point(1); }
  ErrorStatus setChordPoint(const AcGePoint3d& p) { return setPoint(1, p); }
  double leaderLength() const { return number(); }
  ErrorStatus setLeaderLength(double length) { return setNumber(length); }
};

// Adds an override center and a jog point to the radial kind's two points, and its number is an
// angle, not a leader length.
class AcDbRadialDimensionLarge : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDbRadialDimensionLarge)
 public:
  AcGePoint3d center() const { return point(0); }
  ErrorStatus setCenter(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d chordPoint() const { return point(1); }
  ErrorStatus setChordPoint(const AcGePoint3d& p) { return setPoint(1, p); }
  AcGePoint3d overrideCenter() const { return point(2); }
  ErrorStatus setOverrideCenter(const AcGePoint3d& p) { return setPoint(2, p); }
  AcGePoint3d jogPoint() const { return point(3); }
  ErrorStatus setJogPoint(const AcGePoint3d& p) { return setPoint(3, p); }
  double jogAngle() const { return number(); }
  // Filed under group 40, so unlike a rotation it is not converted to degrees in DXF.
  ErrorStatus setJogAngle(double angle) { return setNumber(angle); }
};

// Uses the number as a flag, 1 for x and 0 for y. As the number starts at 0, a new ordinate
// dimension measures y until useXAxis() is called.
class AcDbOrdinateDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDbOrdinateDimension)
 public:
  AcGePoint3d origin() const { return point(0); }
  ErrorStatus setOrigin(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d definingPoint() const { return point(1); }
  ErrorStatus setDefiningPoint(const AcGePoint3d& p) { return setPoint(1, p); }
  AcGePoint3d leaderEndPoint() const { return point(2); }
  ErrorStatus setLeaderEndPoint(const AcGePoint3d& p) { return setPoint(2, p); }
  // Measures x (true) or y.
  bool isUsingXAxis() const { return number() != 0; }
  ErrorStatus useXAxis() { return setNumber(1); }
  ErrorStatus useYAxis() { return setNumber(0); }

 protected:
  // Puts the axis into group 70, where dxfInFields looks for it: 6 | 64 = 70 for x, plain 6 for y.
  // Both sides must use the same bit.
  int dxfType() const override { return 6 | (isUsingXAxis() ? 64 : 0); }
};

// Has the first four points of the arc kind in the same slots, but no leader points; slots 4 and 5
// stay unused.
class AcDb3PointAngularDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDb3PointAngularDimension)
 public:
  AcGePoint3d arcPoint() const { return point(0); }
  ErrorStatus setArcPoint(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d xLine1Point() const { return point(1); }
  ErrorStatus setXLine1Point(const AcGePoint3d& p) { return setPoint(1, p); }
  AcGePoint3d xLine2Point() const { return point(2); }
  ErrorStatus setXLine2Point(const AcGePoint3d& p) { return setPoint(2, p); }
  AcGePoint3d centerPoint() const { return point(3); }
  ErrorStatus setCenterPoint(const AcGePoint3d& p) { return setPoint(3, p); }
};

// Two lines given by their ends, with the second line split: its end is slot 0 and goes out as
// group 10, its start is slot 3 under 15. The arc point is in slot 4 here, not in slot 0 as in the
// three-point kind.
class AcDb2LineAngularDimension : public AcDbDimension {
  ACAD_DIMENSION_KIND(AcDb2LineAngularDimension)
 public:
  AcGePoint3d xLine2End() const { return point(0); }
  ErrorStatus setXLine2End(const AcGePoint3d& p) { return setPoint(0, p); }
  AcGePoint3d xLine1Start() const { return point(1); }
  ErrorStatus setXLine1Start(const AcGePoint3d& p) { return setPoint(1, p); }
  AcGePoint3d xLine1End() const { return point(2); }
  ErrorStatus setXLine1End(const AcGePoint3d& p) { return setPoint(2, p); }
  AcGePoint3d xLine2Start() const { return point(3); }
  ErrorStatus setXLine2Start(const AcGePoint3d& p) { return setPoint(3, p); }
  AcGePoint3d arcPoint() const { return point(4); }
  ErrorStatus setArcPoint(const AcGePoint3d& p) { return setPoint(4, p); }
};

#undef ACAD_DIMENSION_KIND

}  // namespace acad
