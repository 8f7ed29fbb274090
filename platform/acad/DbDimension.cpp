/*
 * Gives all dimension kinds one shared body of accessors, extents, transform and filing, with
 * layout() supplying what differs per kind in DXF. The members are the same for each kind: six
 * point slots, text and block positions, a block id, a text and one number. DXF output and input
 * take markers and group codes from the layout table, so both follow a change to it. DWG filing
 * ignores the table and runs through the members in a fixed order that reader and writer must
 * share.
 */
#include "platform/acad/DbDimension.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/ge/GeMatrix3d.h"

namespace acad {

// A new kind needs its line here, a layout() below and a class in the header that declares both
// through ACAD_DIMENSION_KIND.
ACAD_DEFINE_MEMBERS(AcDbDimension, L"AcDbDimension")
ACAD_DEFINE_MEMBERS(AcDbAlignedDimension, L"AcDbAlignedDimension")
ACAD_DEFINE_MEMBERS(AcDbRotatedDimension, L"AcDbRotatedDimension")
ACAD_DEFINE_MEMBERS(AcDbArcDimension, L"AcDbArcDimension")
ACAD_DEFINE_MEMBERS(AcDbDiametricDimension, L"AcDbDiametricDimension")
ACAD_DEFINE_MEMBERS(AcDbRadialDimension, L"AcDbRadialDimension")
ACAD_DEFINE_MEMBERS(AcDbRadialDimensionLarge, L"AcDbRadialDimensionLarge")
ACAD_DEFINE_MEMBERS(AcDbOrdinateDimension, L"AcDbOrdinateDimension")
ACAD_DEFINE_MEMBERS(AcDb3PointAngularDimension, L"AcDb3PointAngularDimension")
ACAD_DEFINE_MEMBERS(AcDb2LineAngularDimension, L"AcDb2LineAngularDimension")

using detail::readField;
using detail::readPoint;
using detail::setField;
using detail::writePoint;

// The group codes of the DXF reference for each kind.
const AcDbDimension::Layout& AcDbDimension::layout() const {
  // With no marker and no code past slot 0, a plain AcDbDimension files just the common part in
  // DXF. The table is a function-local static, here and in the kinds, so the returned reference
  // stays valid after the call.
  static const Layout none{{nullptr, nullptr}, 0, {10, 0, 0, 0, 0, 0}, 0};
  return none;
}
const AcDbDimension::Layout& AcDbAlignedDimension::layout() const {
  static const Layout kind{{L"AcDbAlignedDimension", nullptr}, 1, {10, 13, 14, 0, 0, 0}, 0};
  return kind;
}
const AcDbDimension::Layout& AcDbRotatedDimension::layout() const {
  // Two markers, because the rotated kind files its points under the aligned one's name. Slot 3,
  // the jog symbol, has code 0, which keeps it out of DXF and out of the extents.
  static const Layout kind{{L"AcDbAlignedDimension", L"AcDbRotatedDimension"}, 0, {10, 13, 14, 0, 0, 0}, 50};
  return kind;
}
const AcDbDimension::Layout& AcDbArcDimension::layout() const {
  // Type 5 is also the three-point angular kind's, so the marker, not the type, tells the two
  // apart. This is the one kind that gives all six slots a code.
  static const Layout kind{{L"AcDbArcDimension", nullptr}, 5, {10, 13, 14, 15, 16, 17}, 0};
  return kind;
}
const AcDbDimension::Layout& AcDbDiametricDimension::layout() const {
  static const Layout kind{{L"AcDbDiametricDimension", nullptr}, 3, {10, 15, 0, 0, 0, 0}, 40};
  return kind;
}
const AcDbDimension::Layout& AcDbRadialDimension::layout() const {
  static const Layout kind{{L"AcDbRadialDimension", nullptr}, 4, {10, 15, 0, 0, 0, 0}, 40};
  return kind;
}
const AcDbDimension::Layout& AcDbRadialDimensionLarge::layout() const {
  // Slots 1 to 3 go under 13, 14 and 15, so the chord point is under 13 here, not 15 as in the
  // plain radial kind.
  static const Layout kind{{L"AcDbRadialDimensionLarge", nullptr}, 9, {10, 13, 14, 15, 0, 0}, 40};
  return kind;
}
const AcDbDimension::Layout& AcDbOrdinateDimension::layout() const {
  // No number code: the axis choice held in the number travels as bit 64 of group 70 instead.
  static const Layout kind{{L"AcDbOrdinateDimension", nullptr}, 6, {10, 13, 14, 0, 0, 0}, 0};
  return kind;
}
const AcDbDimension::Layout& AcDb3PointAngularDimension::layout() const {
  static const Layout kind{{L"AcDb3PointAngularDimension", nullptr}, 5, {10, 13, 14, 15, 0, 0}, 0};
  return kind;
}
const AcDbDimension::Layout& AcDb2LineAngularDimension::layout() const {
  static const Layout kind{{L"AcDb2LineAngularDimension", nullptr}, 2, {10, 13, 14, 15, 16, 0}, 0};
  return kind;
}

AcGePoint3d AcDbDimension::textPosition() const { return readField(this, textPosition_); }
ErrorStatus AcDbDimension::setTextPosition(const AcGePoint3d& point) { return setField(this, textPosition_, point); }
AcGePoint3d AcDbDimension::dimBlockPosition() const { return readField(this, blockPosition_); }
ErrorStatus AcDbDimension::setDimBlockPosition(const AcGePoint3d& point) {
  return setField(this, blockPosition_, point);
}
AcDbObjectId AcDbDimension::dimBlockId() const { return readField(this, block_); }
ErrorStatus AcDbDimension::setDimBlockId(const AcDbObjectId& block) { return setField(this, block_, block); }
std::wstring AcDbDimension::dimensionText() const { return readField(this, text_); }
ErrorStatus AcDbDimension::setDimensionText(const wchar_t* text) {
  // A null text becomes an empty one, since a std::wstring must not be built from a null pointer.
  return setField(this, text_, std::wstring(text ? text : L""));
}
AcGePoint3d AcDbDimension::point(int slot) const { return readField(this, points_[slot]); }
ErrorStatus AcDbDimension::setPoint(int slot, const AcGePoint3d& point) { return setField(this, points_[slot], point); }
double AcDbDimension::number() const { return readField(this, number_); }
ErrorStatus AcDbDimension::setNumber(double value) { return setField(this, number_, value); }

ErrorStatus AcDbDimension::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Starting from the text position gives a valid box before the first slot is added.
  extents = AcDbExtents(textPosition_, textPosition_);
  // Slots without a code are skipped, as a kind that does not use them would have its box
  // stretched by meaningless points. For a diametric dimension slots 0 and 1 count, slots 2 to 5
  // do not.
  for (int i = 0; i < kSlots; ++i)
    if (layout().codes[i] != 0) extents.addPoint(points_[i]);
  return eOk;
}

// Every point, the jog symbol's included; the text position and the block's.
ErrorStatus AcDbDimension::subTransformBy(const AcGeMatrix3d& transform) {
  // Has to come before the first change, so that the object is known to be open for write when its
  // members move.
  assertWriteEnabled();
  for (AcGePoint3d& p : points_) p = transform * p;
  textPosition_ = transform * textPosition_;
  blockPosition_ = transform * blockPosition_;
  return eOk;
}

ErrorStatus AcDbDimension::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  // All six slots are written whatever the kind, so the record has one shape and needs no layout.
  // The order from here on is the one dwgInFields reads.
  for (const AcGePoint3d& p : points_) writePoint(filer, p);
  writePoint(filer, textPosition_);
  writePoint(filer, blockPosition_);
  filer->writeHardPointerId(block_);
  filer->writeString(text_);
  filer->writeDouble(number_);
  return filer->filerStatus();
}

ErrorStatus AcDbDimension::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  // Single reads are not checked; the filer keeps its first failure, and the status returned at
  // the end reports it.
  for (AcGePoint3d& p : points_) p = readPoint(filer);
  textPosition_ = readPoint(filer);
  blockPosition_ = readPoint(filer);
  filer->readHardPointerId(&block_);
  filer->readString(&text_);
  filer->readDouble(&number_);
  return filer->filerStatus();
}

// The common part (block name, definition point, text position, type, text,
// style), then the kind's markers, its points and its number. The block
// position is not in DXF.
ErrorStatus AcDbDimension::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  const Layout& kind = layout();
  filer->writeSubclassMarker(L"AcDbDimension");
  // Group 2 carries the block's name, not its id, so the record must be reached first; without one
  // the group is left out.
  auto* block = AcDbBlockTableRecord::cast(detail::objectOf(block_));
  if (block) filer->writeString(2, block->name());
  filer->writePoint3d(10, points_[0]);
  filer->writePoint3d(11, textPosition_);
  // Bit 32 is added to each kind's type: a rotated dimension writes 0 | 32 = 32, an ordinate one
  // along x writes 6 | 64 | 32 = 102.
  filer->writeInt16(70, static_cast<int16_t>(dxfType() | 32));
  filer->writeString(1, text_);
  filer->writeString(3, L"Standard");
  // The points and the number belong to the first marker; a second one (the
  // rotated kind's) follows them.
  if (kind.markers[0]) filer->writeSubclassMarker(kind.markers[0]);
  // Starts at 1 because slot 0 has already gone out as group 10 in the common part.
  for (int i = 1; i < kSlots; ++i)
    if (kind.codes[i] != 0) filer->writePoint3d(kind.codes[i], points_[i]);
  // Code 50 is an angle, held in radians and written in degrees: a rotation of pi/2 goes out as
  // 90. Numbers under other codes are written as they are held.
  if (kind.numberCode == 50)
    filer->writeAngle(50, number_);
  else if (kind.numberCode != 0)
    filer->writeDouble(kind.numberCode, number_);
  if (kind.markers[1]) filer->writeSubclassMarker(kind.markers[1]);
  return filer->filerStatus();
}

ErrorStatus AcDbDimension::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  // An object without this marker keeps its present values and is no failure in itself.
  if (status != eOk || !filer->atSubclassData(L"AcDbDimension")) return filer->filerStatus();
  const Layout& kind = layout();
  DxfGroup item;
  // Runs until readItem stops at the next subclass marker, so the kind's own groups are left for
  // the second loop.
  while (filer->readItem(item) == eOk) {
    if (item.code == 2) {
      // The name is looked up in the block table of the database being read; with no database the
      // id stays unchanged.
      if (AcDbDatabase* db = filer->database()) block_ = detail::findRecord(db->blockTableId(), item.text);
    } else if (item.code == 10) {
      points_[0] = item.point;
    } else if (item.code == 11) {
      textPosition_ = item.point;
    } else if (item.code == 1) {
      text_ = item.text;
    } else if (item.code == 70 && isA() == AcDbOrdinateDimension::desc()) {
      // The type bits matter to the ordinate kind alone; the others are already settled by their
      // class. For example 102 & 64 is 64, which gives 1, the x axis, while 38 & 64 is 0, the y
      // axis.
      number_ = (item.integer & 64) ? 1 : 0;  // the axis
    }
  }
  if (!kind.markers[0] || !filer->atSubclassData(kind.markers[0])) return filer->filerStatus();
  while (filer->readItem(item) == eOk) {
    if (kind.numberCode != 0 && item.code == kind.numberCode)
      number_ = kind.numberCode == 50 ? dxfAngle(item) : item.real;
    // Finds the slot by its code: in an aligned dimension, 13 fills slot 1 and 14 fills slot 2. A
    // code not in the table changes nothing.
    for (int i = 1; i < kSlots; ++i)
      if (kind.codes[i] == item.code) points_[i] = item.point;
  }
  // Steps past the second marker so that the filer stands after this class's data. The result is
  // ignored, as nothing is read from that section here.
  if (kind.markers[1]) filer->atSubclassData(kind.markers[1]);
  return filer->filerStatus();
}

}  // namespace acad
