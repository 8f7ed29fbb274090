/*
 * Stores lines, points, circles, text, block insertions and entity groups, and carries their
 * fields between memory, binary drawing streams and DXF groups. Setters check their input and pass
 * it on to setField, while transforms and grip moves check for write access first and then change
 * the fields directly. The dwg and dxf methods run the base class first and must mirror each
 * other. Block insertions measure themselves by walking the entities of their block, which may
 * hold further insertions, so that walk shares per-thread state that stops recursion and remembers
 * finished blocks. Groups keep ids of their members and register themselves as reactors on them.
 */
#include "platform/acad/DbEntities.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbAttributes.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/EntityFields.h"
#include "platform/acad/PlanarGeometry.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbLine, L"AcDbLine")
ACAD_DEFINE_MEMBERS(AcDbPoint, L"AcDbPoint")
ACAD_DEFINE_MEMBERS(AcDbCircle, L"AcDbCircle")
ACAD_DEFINE_MEMBERS(AcDbText, L"AcDbText")
ACAD_DEFINE_MEMBERS(AcDbBlockReference, L"AcDbBlockReference")
ACAD_DEFINE_MEMBERS(AcDbGroup, L"AcDbGroup")

using detail::readField;
using detail::readPoint;
using detail::readReal;
using detail::readVector;
using detail::setField;
using detail::writePoint;
using detail::writeVector;

namespace {

// A normal for a setter: a zero vector is refused.
ErrorStatus setNormalField(AcDbObject* object, AcGeVector3d& field, const AcGeVector3d& normal) {
  // The stored normal is scaled to unit length here, so (0, 0, 5) is kept as (0, 0, 1). A zero
  // vector has no direction to scale, which is why it is turned away first.
  return normal.isZeroLength() ? eInvalidInput : setField(object, field, normal.normal());
}

// The name of a symbol table record, for DXF groups that name records.
template <class Record>
std::wstring recordName(AcDbObjectId id) {
  // An id that does not lead to a Record yields an empty name, and callers decide what to write in
  // its place.
  auto* record = Record::cast(detail::objectOf(id));
  return record ? record->name() : std::wstring();
}

}  // namespace

// AcDbLine

AcGePoint3d AcDbLine::startPoint() const { return readField(this, start_); }
AcGePoint3d AcDbLine::endPoint() const { return readField(this, end_); }
AcGeVector3d AcDbLine::normal() const { return readField(this, normal_); }
double AcDbLine::thickness() const { return readField(this, thickness_); }
ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) { return setField(this, start_, point); }
ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) { return setField(this, end_, point); }
ErrorStatus AcDbLine::setNormal(const AcGeVector3d& normal) { return setNormalField(this, normal_, normal); }
ErrorStatus AcDbLine::setThickness(double thickness) { return setField(this, thickness_, thickness); }

// The parameter of the plain path is the distance from the start, running from 0 to the length.
// The extended path is an unbounded ray with a unit direction: for (0,0,0) to (3,4,0) the length
// is 5 and the direction (0.6, 0.8, 0).
bool AcDbLine::getPath(detail::CurvePath& path, bool extended) const {
  const double length = start_.distanceTo(end_);
  // A line of zero length has no direction and would divide by zero, so even when extended it
  // gives the ordinary piece with range 0 to 0.
  if (extended && length > 0) {
    path.pieces.push_back(detail::rayPiece(start_, (end_ - start_) / length, -detail::kInfinity, detail::kInfinity));
    return true;
  }
  path.pieces.push_back(detail::linePiece(start_, end_, 0, length));
  return true;
}

ErrorStatus AcDbLine::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  // The result is a new object handed out through the reference; nothing here keeps or deletes it,
  // so the caller has to.
  projected = new AcDbLine(start_.orthoProject(plane), end_.orthoProject(plane));
  return eOk;
}

ErrorStatus AcDbLine::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  // Both ends are mapped on their own, so a matrix with unequal scaling is fine for a line. This
  // is why there is no isUniScaledOrtho test, unlike for circles and text.
  start_ = transform * start_;
  end_ = transform * end_;
  // A matrix that scales also changes the length of the vector, so the result goes through
  // soundNormal before it is stored.
  normal_ = detail::soundNormal(transform * normal_);
  return eOk;
}

// The middle grip carries the whole line; the grips of one call move once each.
ErrorStatus AcDbLine::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  // The order fixes the indices that subMoveGripPointsAt accepts: 0 is the start, 1 the middle, 2
  // the end.
  gripPoints.append(start_);
  gripPoints.append(start_ + (end_ - start_) * 0.5);
  gripPoints.append(end_);
  return eOk;
}

ErrorStatus AcDbLine::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  bool moveStart = false, moveEnd = false;
  // Indices are gathered into two flags first, so an end named by several grips moves once. {0, 1}
  // sets both flags and shifts each end by one offset, not the start by two. A bad index returns
  // before any change.
  for (int index : indices) {
    if (index < 0 || index > 2) return eInvalidIndex;
    moveStart = moveStart || index != 2;
    moveEnd = moveEnd || index != 0;
  }
  assertWriteEnabled();
  if (moveStart) start_ += offset;
  if (moveEnd) end_ += offset;
  return eOk;
}

ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  // The binary stream carries no tags, so dwgInFields must read these values in exactly this order
  // and with the matching types.
  writePoint(filer, start_);
  writePoint(filer, end_);
  writeVector(filer, normal_);
  filer->writeDouble(thickness_);
  return filer->filerStatus();
}

ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  start_ = readPoint(filer);
  end_ = readPoint(filer);
  normal_ = detail::soundNormal(readVector(filer));
  thickness_ = readReal(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbLine");
  // Thickness 0 and a normal along Z are left out. dxfInFields does not reset those fields, so an
  // absent group leaves what the object already holds.
  if (thickness_ != 0) filer->writeDouble(39, thickness_);
  // The ends of a line are written in world coordinates whatever its normal, unlike the centre of
  // a circle or the position of a text.
  filer->writePoint3d(10, start_);
  filer->writePoint3d(11, end_);
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  // Without the marker there is nothing of this class to read, and the fields keep their values.
  if (status != eOk || !filer->atSubclassData(L"AcDbLine")) return filer->filerStatus();
  DxfGroup item;
  // Groups may come in any order and unknown codes are passed over. The loop ends when readItem
  // reports anything but eOk.
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) start_ = item.point;
    if (item.code == 11) end_ = item.point;
    if (item.code == 39) thickness_ = item.real;
    if (item.code == 210) normal_ = detail::soundNormal(item.point.asVector());
  }
  return filer->filerStatus();
}

// AcDbPoint

AcGePoint3d AcDbPoint::position() const { return readField(this, position_); }
ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }

ErrorStatus AcDbPoint::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // A point has no size, so its box has equal corners. It is still a valid box, not an empty one.
  extents = AcDbExtents(position_, position_);
  return eOk;
}

ErrorStatus AcDbPoint::subTransformBy(const AcGeMatrix3d& transform) {
  return setField(this, position_, transform * position_);
}

ErrorStatus AcDbPoint::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(position_);
  return eOk;
}

ErrorStatus AcDbPoint::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // A point has the single grip 0. The offset is applied once however often that index is
  // repeated, and an empty list succeeds without touching the object.
  for (int index : indices)
    if (index != 0) return eInvalidIndex;
  return indices.isEmpty() ? eOk : setField(this, position_, position_ + offset);
}

ErrorStatus AcDbPoint::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, position_);
  return filer->filerStatus();
}

ErrorStatus AcDbPoint::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  position_ = readPoint(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbPoint::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbPoint");
  filer->writePoint3d(10, position_);
  return filer->filerStatus();
}

ErrorStatus AcDbPoint::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbPoint")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk)
    if (item.code == 10) position_ = item.point;
  return filer->filerStatus();
}

// AcDbCircle

AcGePoint3d AcDbCircle::center() const { return readField(this, center_); }
double AcDbCircle::radius() const { return readField(this, radius_); }
AcGeVector3d AcDbCircle::normal() const { return readField(this, normal_); }
double AcDbCircle::thickness() const { return readField(this, thickness_); }
double AcDbCircle::circumference() const { return 2 * AcGe::kPi * radius(); }
ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& point) { return setField(this, center_, point); }
ErrorStatus AcDbCircle::setRadius(double radius) {
  // Written as a test for greater than zero, this also refuses NaN, for which the comparison is
  // false.
  return radius > 0 ? setField(this, radius_, radius) : eInvalidInput;
}
ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& normal) { return setNormalField(this, normal_, normal); }
ErrorStatus AcDbCircle::setThickness(double thickness) { return setField(this, thickness_, thickness); }

bool AcDbCircle::getPath(detail::CurvePath& path, bool) const {
  // setRadius refuses such values, but dxfInFields stores group 40 as it comes, so the radius has
  // to be tested again before a path is built.
  if (radius_ <= 0) return false;
  // A circle stores no start direction. The X axis that Ocs derives from the normal serves as
  // angle 0, so where the path begins depends on the normal alone.
  path.pieces.push_back(detail::circlePiece(center_, normal_, detail::Ocs(normal_).x, radius_, 0, AcGe::k2Pi, 0,
                                            AcGe::k2Pi));
  path.hasNormal = true;
  path.normal = normal_;
  return true;
}

ErrorStatus AcDbCircle::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projected) const {
  assertReadEnabled();
  // Cleared first, so that the caller never sees a stale pointer if the projection fails.
  projected = nullptr;
  // The circle is passed on as two perpendicular radius vectors and a full turn, because seen from
  // a tilted plane it is an ellipse and not a circle.
  return detail::projectConic(plane, center_, normal_, detail::Ocs(normal_).x * radius_,
                              detail::Ocs(normal_).y * radius_, 0, AcGe::k2Pi, true, projected);
}

ErrorStatus AcDbCircle::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Unequal scaling would turn the circle into an ellipse, which one radius cannot describe. The
  // test comes before any field is changed, so a refused transform leaves the circle whole.
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  center_ = transform * center_;
  // The transform is known to scale equally in all directions here, so one factor is enough:
  // radius 3 under a scale of 2 becomes 6.
  radius_ *= transform.scale();
  normal_ = detail::soundNormal(transform * normal_);
  return eOk;
}

ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  // dwgInFields depends on this order; note that the normal stands between the radius and the
  // thickness.
  writePoint(filer, center_);
  filer->writeDouble(radius_);
  writeVector(filer, normal_);
  filer->writeDouble(thickness_);
  return filer->filerStatus();
}

ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  center_ = readPoint(filer);
  radius_ = readReal(filer);
  normal_ = detail::soundNormal(readVector(filer));
  thickness_ = readReal(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbCircle");
  if (thickness_ != 0) filer->writeDouble(39, thickness_);
  // The centre stands in the object coordinates of the normal.
  filer->writePoint3d(10, detail::Ocs(normal_).fromWorld(center_));
  filer->writeDouble(40, radius_);
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus AcDbCircle::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbCircle")) return filer->filerStatus();
  // The centre is held back in object coordinates because its meaning depends on the normal, and
  // group 210 may come after group 10. It is converted once all groups are read.
  AcGePoint3d center;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) center = item.point;
    if (item.code == 40) radius_ = item.real;
    if (item.code == 39) thickness_ = item.real;
    if (item.code == 210) normal_ = detail::soundNormal(item.point.asVector());
  }
  // Inverse of the fromWorld call in dxfOutFields; it must use the final normal.
  center_ = detail::Ocs(normal_).toWorld(center);
  return filer->filerStatus();
}

// AcDbText

AcGePoint3d AcDbText::position() const { return readField(this, position_); }
AcGePoint3d AcDbText::alignmentPoint() const { return readField(this, alignment_); }
const std::wstring& AcDbText::textString() const { return readField(this, text_); }
double AcDbText::height() const { return readField(this, height_); }
double AcDbText::rotation() const { return readField(this, rotation_); }
double AcDbText::oblique() const { return readField(this, oblique_); }
double AcDbText::widthFactor() const { return readField(this, widthFactor_); }
AcGeVector3d AcDbText::normal() const { return readField(this, normal_); }
double AcDbText::thickness() const { return readField(this, thickness_); }
AcDbObjectId AcDbText::textStyle() const { return readField(this, style_); }
TextHorzMode AcDbText::horizontalMode() const { return readField(this, horizontal_); }
TextVertMode AcDbText::verticalMode() const { return readField(this, vertical_); }
bool AcDbText::isDefaultAlignment() const { return horizontalMode() == kTextLeft && verticalMode() == kTextBase; }
ErrorStatus AcDbText::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }
ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& point) { return setField(this, alignment_, point); }
ErrorStatus AcDbText::setTextString(const wchar_t* text) {
  // A null pointer counts as empty text, since building a std::wstring from null is undefined.
  return setField(this, text_, std::wstring(text ? text : L""));
}
ErrorStatus AcDbText::setHeight(double height) { return height > 0 ? setField(this, height_, height) : eInvalidInput; }
ErrorStatus AcDbText::setRotation(double angle) { return setField(this, rotation_, angle); }
ErrorStatus AcDbText::setOblique(double angle) {
  // The limit is 85 degrees either way, about 1.4835 radians. The small allowance lets an angle of
  // exactly 85 degrees through when its conversion to radians rounds slightly upwards.
  return std::fabs(angle) <= 85 * AcGe::kPi / 180 + 1e-12 ? setField(this, oblique_, angle) : eInvalidInput;
}
ErrorStatus AcDbText::setWidthFactor(double factor) {
  return factor > 0 ? setField(this, widthFactor_, factor) : eInvalidInput;
}
ErrorStatus AcDbText::setNormal(const AcGeVector3d& normal) { return setNormalField(this, normal_, normal); }
ErrorStatus AcDbText::setThickness(double thickness) { return setField(this, thickness_, thickness); }
ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
  // A null id is allowed and means no style of its own; dxfOutTextFields then writes "Standard".
  // Any other id must lead to a text style record.
  if (!style.isNull() && !AcDbTextStyleTableRecord::cast(detail::objectOf(style))) return eInvalidInput;
  return setField(this, style_, style);
}
ErrorStatus AcDbText::setHorizontalMode(TextHorzMode mode) {
  // The range is tested because a caller can cast any number to the enumeration.
  return mode >= kTextLeft && mode <= kTextFit ? setField(this, horizontal_, mode) : eInvalidInput;
}
ErrorStatus AcDbText::setVerticalMode(TextVertMode mode) {
  return mode >= kTextBase && mode <= kTextTop ? setField(this, vertical_, mode) : eInvalidInput;
}
void AcDbText::setVerticalModeRead(int16_t mode) {
  // Meant for values that come from a drawing: a number outside the range falls back to the
  // baseline instead of failing the whole read, where setVerticalMode would return eInvalidInput.
  // It stores directly and does not go through setField.
  vertical_ = mode >= kTextBase && mode <= kTextTop ? static_cast<TextVertMode>(mode) : kTextBase;
}

ErrorStatus AcDbText::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Reset before the test for empty text, so the caller gets an empty box together with
  // eNullExtents.
  extents = AcDbExtents();
  if (text_.empty()) return eNullExtents;
  // Each character is taken as wide as 0.8 of the height, times the width factor.
  const double width = 0.8 * height_ * widthFactor_ * static_cast<double>(text_.size());
  const AcGeVector3d along = detail::directionInPlane(normal_, rotation_);
  // Normal cross baseline direction points to the top of the letters: for a normal along Z and
  // rotation 0 it is Z x X = Y.
  const AcGeVector3d up = normal_.crossProduct(along);
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {width, 0.0}, {0.0, height_}, {width, height_}})
    extents.addPoint(position_ + along * u + up * v);
  return eOk;
}

ErrorStatus AcDbText::getPlane(AcGePlane& plane, Planarity& type) const {
  assertReadEnabled();
  plane.set(position_, normal_);
  type = kPlanar;
  return eOk;
}

ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // Taken before normal_ changes, because the rotation is measured in the plane of the old normal.
  // The moved direction is turned back into an angle against the new normal below. Text at 30
  // degrees, turned by 90 about Z, thus ends at 120.
  const AcGeVector3d direction = transform * detail::directionInPlane(normal_, rotation_);
  position_ = transform * position_;
  // The alignment point travels with the position; otherwise text that is not left-aligned on its
  // baseline would lose its anchor.
  alignment_ = transform * alignment_;
  height_ *= transform.scale();
  normal_ = detail::soundNormal(transform * normal_);
  rotation_ = detail::angleInPlane(normal_, direction);
  return eOk;
}

ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  // The stream is untagged, so this order is a contract with dwgInFields. A new field in the
  // middle would shift all that follow it.
  writePoint(filer, position_);
  filer->writeString(text_);
  filer->writeDouble(height_);
  filer->writeDouble(rotation_);
  writePoint(filer, alignment_);
  filer->writeDouble(oblique_);
  filer->writeDouble(widthFactor_);
  filer->writeDouble(thickness_);
  writeVector(filer, normal_);
  filer->writeHardPointerId(style_);
  filer->writeInt16(horizontal_);
  filer->writeInt16(vertical_);
  return filer->filerStatus();
}

ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  position_ = readPoint(filer);
  filer->readString(&text_);
  height_ = readReal(filer);
  rotation_ = readReal(filer);
  alignment_ = readPoint(filer);
  oblique_ = readReal(filer);
  widthFactor_ = readReal(filer);
  thickness_ = readReal(filer);
  normal_ = detail::soundNormal(readVector(filer));
  filer->readHardPointerId(&style_);
  const int16_t horizontal = detail::readShort(filer);
  // An unknown mode from the stream becomes left alignment, so the field never holds a value
  // outside the enumeration.
  horizontal_ = horizontal >= kTextLeft && horizontal <= kTextFit ? static_cast<TextHorzMode>(horizontal) : kTextLeft;
  setVerticalModeRead(detail::readShort(filer));
  return filer->filerStatus();
}

// Writes the first of two sections under the same marker. The vertical mode is not part of it:
// dxfOutFields adds that under a second marker.
ErrorStatus AcDbText::dxfOutTextFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  const detail::Ocs ocs(normal_);
  filer->writeSubclassMarker(L"AcDbText");
  if (thickness_ != 0) filer->writeDouble(39, thickness_);
  filer->writePoint3d(10, ocs.fromWorld(position_));
  filer->writeDouble(40, height_);
  filer->writeString(1, text_);
  if (rotation_ != 0) filer->writeAngle(50, rotation_);
  if (widthFactor_ != 1) filer->writeDouble(41, widthFactor_);
  if (oblique_ != 0) filer->writeAngle(51, oblique_);
  const std::wstring style = recordName<AcDbTextStyleTableRecord>(style_);
  // The style is written by name. A null style, or one that cannot be found, would give an empty
  // name, so "Standard" takes its place.
  filer->writeString(7, style.empty() ? L"Standard" : style);
  if (horizontal_ != kTextLeft) filer->writeInt16(72, horizontal_);
  // Left-aligned baseline text is placed by its position alone. For any other mode the second
  // point is needed, even when only the vertical mode differs and group 72 was not written.
  if (!isDefaultAlignment()) filer->writePoint3d(11, ocs.fromWorld(alignment_));
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus AcDbText::dxfInTextFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbText")) return filer->filerStatus();
  // Both points wait in object coordinates until the loop is done, because the normal in group 210
  // may follow them.
  AcGePoint3d position, alignment;
  bool hasAlignment = false;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 10:
        position = item.point;
        break;
      case 11:
        alignment = item.point;
        hasAlignment = true;
        break;
      case 1:
        text_ = item.text;
        break;
      case 40:
        // A height of zero or less is ignored and the present one stays, in line with what
        // setHeight accepts. The width factor is treated alike.
        if (item.real > 0) height_ = item.real;
        break;
      case 41:
        if (item.real > 0) widthFactor_ = item.real;
        break;
      case 50:
        rotation_ = dxfAngle(item);
        break;
      case 51:
        oblique_ = dxfAngle(item);
        break;
      case 39:
        thickness_ = item.real;
        break;
      case 72:
        horizontal_ = item.integer >= kTextLeft && item.integer <= kTextFit ? static_cast<TextHorzMode>(item.integer)
                                                                           : kTextLeft;
        break;
      case 210:
        normal_ = detail::soundNormal(item.point.asVector());
        break;
      default:
        break;
    }
  }
  const detail::Ocs ocs(normal_);
  position_ = ocs.toWorld(position);
  // With no group 11 the alignment point is set to the position. This matches the writer, which
  // leaves the group out for default alignment.
  alignment_ = hasAlignment ? ocs.toWorld(alignment) : position_;
  return filer->filerStatus();
}

ErrorStatus AcDbText::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = dxfOutTextFields(filer);
  if (status != eOk) return status;
  // The marker is written even when the vertical mode is the default and no group follows it.
  filer->writeSubclassMarker(L"AcDbText");
  if (vertical_ != kTextBase) filer->writeInt16(73, vertical_);
  return filer->filerStatus();
}

ErrorStatus AcDbText::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = dxfInTextFields(filer);
  // dxfInTextFields has used up the first section, so this looks for the second one. Without it
  // the vertical mode stays as it was.
  if (status != eOk || !filer->atSubclassData(L"AcDbText")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk)
    if (item.code == 73) setVerticalModeRead(static_cast<int16_t>(item.integer));
  return filer->filerStatus();
}

// AcDbBlockReference

AcDbObjectId AcDbBlockReference::blockTableRecord() const { return readField(this, block_); }
ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block) {
  // Unlike a text style, a block has no exemption for a null id here: the id must lead to a block
  // table record.
  return AcDbBlockTableRecord::cast(detail::objectOf(block)) ? setField(this, block_, block) : eInvalidInput;
}
AcGePoint3d AcDbBlockReference::position() const { return readField(this, position_); }
ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }
// Only the X factor is returned. For a reference with unequal factors, scaleFactors gives all
// three.
double AcDbBlockReference::scale() const { return readField(this, scale_).sx; }
ErrorStatus AcDbBlockReference::setScale(double scale) {
  // A zero factor would flatten the block and leave a transform that cannot be inverted. Negative
  // factors are allowed and mirror the block.
  return scale != 0 ? setField(this, scale_, AcGeScale3d(scale)) : eInvalidInput;
}
AcGeScale3d AcDbBlockReference::scaleFactors() const { return readField(this, scale_); }
ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& factors) {
  return factors.sx != 0 && factors.sy != 0 && factors.sz != 0 ? setField(this, scale_, factors) : eInvalidInput;
}
double AcDbBlockReference::rotation() const { return readField(this, rotation_); }
ErrorStatus AcDbBlockReference::setRotation(double angle) { return setField(this, rotation_, angle); }
AcGeVector3d AcDbBlockReference::normal() const { return readField(this, normal_); }
ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) { return setNormalField(this, normal_, normal); }

// The block's base point lands on the position.
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  auto* block = AcDbBlockTableRecord::cast(detail::objectOf(block_));
  // With no block to ask, the base point counts as the origin and the transform is still well
  // defined.
  const AcGeVector3d base = block ? block->origin_.asVector() : AcGeVector3d();
  // The factors apply from right to left: base point to the origin, scale, rotate about Z, tilt
  // into the plane of the normal, move to the position. With base (1,0,0), scale 2, no rotation,
  // normal Z and position (10,5,0), block point (3,0,0) goes to (2,0,0), (4,0,0) and then
  // (14,5,0). Changing the order would scale or turn the position too.
  return AcGeMatrix3d::translation(position_.asVector()) * AcGeMatrix3d::planeToWorld(normal_) *
         AcGeMatrix3d::rotation(rotation_, AcGeVector3d::kZAxis) *
         AcGeMatrix3d::scaling(scale_.sx, scale_.sy, scale_.sz) * AcGeMatrix3d::translation(-base);
}

ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  return attributes_.append(*this, attribute, id);
}

ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* attribute) {
  AcDbObjectId id;
  return appendAttribute(id, attribute);
}

std::unique_ptr<AcDbObjectIterator> AcDbBlockReference::attributeIterator() const {
  assertReadEnabled();
  return attributes_.newIterator();
}

ErrorStatus AcDbBlockReference::subErase(bool erasing) {
  // The attributes follow the reference both ways: they are erased with it and brought back with
  // it.
  attributes_.erase(erasing);
  return eOk;
}

AcDbObject* AcDbBlockReference::clone() const {
  auto* copy = AcDbBlockReference::cast(AcDbEntity::clone());
  if (copy) copy->attributes_.copyFrom(attributes_);
  return copy;
}

namespace {

// Reads an object whether it is closed (opened for read here) or already open.
template <class T, class Visit>
void readObject(AcDbObjectId id, Visit visit) {
  T* object = nullptr;
  // An object that is open for write cannot be opened again for read, so it is then reached
  // directly. On any other failure visit is not called, and callers must have a sensible result
  // set beforehand.
  const ErrorStatus opened = acdbOpenObject(object, id, kForRead);
  if (opened == eWasOpenForWrite) object = T::cast(detail::objectOf(id));
  if (!object) return;
  visit(object);
  // Only an open made here is closed. An object that was already open for write still belongs to
  // whoever opened it.
  if (opened == eOk) object->close();
}

// The blocks whose extents are being gathered on this thread, outermost
// first. A block that holds a reference to itself (at any depth: a damaged
// drawing, or one made so through the interface) adds nothing where it
// recurs, and nesting deeper than any drawing needs adds nothing either, so
// that neither runs the stack out.
constexpr size_t kMaxExtentsNesting = 256;
thread_local std::vector<AcDbObjectId> blocksBeingMeasured;

// Keeps the stack in step with the scope, also when the walk leaves early or throws. Copying is
// forbidden because a second destructor would pop a block that belongs to an outer walk.
struct MeasuringBlock {
  explicit MeasuringBlock(AcDbObjectId block) { blocksBeingMeasured.push_back(block); }
  ~MeasuringBlock() { blocksBeingMeasured.pop_back(); }
  MeasuringBlock(const MeasuringBlock&) = delete;
  MeasuringBlock& operator=(const MeasuringBlock&) = delete;
};

// Within one outermost measure the parts of each block (the extents of its
// entities in the block's own coordinates) are gathered once: a tree of blocks
// that reference each other many times over would otherwise be walked once
// per path, exponentially in its depth. A block whose walk met a guard above
// depends on where it was reached and is not kept.
thread_local std::unordered_map<AcDbObjectId, std::vector<AcDbExtents>> measuredBlocks;
// Tells whether the walk in progress has left something out because of a guard, which makes its
// result valid only for the path by which it was reached.
thread_local bool guardMet = false;

// Besides answering, this raises guardMet, so that the walks enclosing the refused block know that
// their result is partial. It has to be asked before blockParts pushes the block, or the block
// would always be found on the stack.
bool isMeasuring(AcDbObjectId block) {
  const bool guarded =
      blocksBeingMeasured.size() >= kMaxExtentsNesting ||
      std::find(blocksBeingMeasured.begin(), blocksBeingMeasured.end(), block) != blocksBeingMeasured.end();
  if (guarded) guardMet = true;
  return guarded;
}

// The extents of the block's entities, but for the reference that measures it.
std::vector<AcDbExtents> blockParts(AcDbObjectId block, AcDbObjectId measuring) {
  if (const auto known = measuredBlocks.find(block); known != measuredBlocks.end()) return known->second;
  // Each block is judged on its own walk. If block A holds B and then C, and a guard was met
  // inside B, the flag is lowered while C is walked, so C can still be kept although A cannot.
  const bool outerGuard = guardMet;
  guardMet = false;
  std::vector<AcDbExtents> parts;
  {
    // The inner braces end the life of this guard before the stack is tested for being empty
    // further down.
    const MeasuringBlock measuringBlock(block);
    readObject<AcDbBlockTableRecord>(block, [&](AcDbBlockTableRecord* record) {
      for (auto it = record->newIterator(); !it->done(); it->step()) {
        // The reference being measured lies inside the very block it inserts. Measuring it again
        // would recurse, so it is skipped and the result is marked as partial.
        if (it->getEntityId() == measuring) {
          guardMet = true;
          continue;
        }
        readObject<AcDbEntity>(it->getEntityId(), [&](AcDbEntity* entity) {
          AcDbExtents part;
          // For a nested block reference this leads back into subGetGeomExtents and from there to
          // blockParts, one level deeper. Entities without extents simply add nothing.
          if (entity->getGeomExtents(part) == eOk) parts.push_back(part);
        });
      }
    });
  }
  // An entry is made only for a complete walk, whose boxes are in block coordinates and so serve
  // any reference to the block, whatever its position or scale.
  if (!guardMet) measuredBlocks.emplace(block, parts);
  // Hands the flag outwards: a partial inner block makes the enclosing one partial as well, and an
  // earlier hit in the enclosing walk is not forgotten.
  guardMet = guardMet || outerGuard;
  // Objects may change between two measures: the memory is for one.
  if (blocksBeingMeasured.empty()) {
    // The outermost walk has ended. Later measures start afresh and see changes made to the blocks
    // in the meantime.
    measuredBlocks.clear();
    guardMet = false;
  }
  return parts;
}

}  // namespace

ErrorStatus AcDbBlockReference::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  const AcGeMatrix3d transform = blockTransform();
  // A guarded block adds nothing, but the attributes below are still measured.
  if (!isMeasuring(block_))
    for (AcDbExtents part : blockParts(block_, objectId())) {
      // The box is transformed, not the geometry in it, so a turned reference can get more than it
      // needs: a circle of diameter 2 has a 2 by 2 box, which turned by 45 degrees becomes about
      // 2.83 wide. Going part by part keeps this smaller than turning one box round the whole
      // block.
      part.transformBy(transform);
      extents.addExt(part);
    }
  // A resident attribute is read through an open of its own, as any entity.
  auto addAttribute = [&](AcDbEntity* attribute) {
    AcDbExtents part;
    if (attribute->getGeomExtents(part) == eOk) extents.addExt(part);
  };
  for (const AcDbObjectIterator::Entry& entry : attributes_.entries()) {
    // An attribute with no id yet is held by pointer and used directly; one with an id has to be
    // opened. Neither box gets the block transform, since attributes already stand in the
    // coordinates of the reference.
    if (entry.id.isNull())
      addAttribute(entry.entity);
    else
      readObject<AcDbEntity>(entry.id, addAttribute);
  }
  return extents.isEmpty() ? eNullExtents : eOk;
}

ErrorStatus AcDbBlockReference::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Position, three factors, one angle and a normal cannot express the skew that unequal scaling
  // of a turned block would bring.
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  // As for text, the X direction is moved first and turned back into an angle only when the new
  // normal is known.
  const AcGeVector3d direction = transform * detail::directionInPlane(normal_, rotation_);
  position_ = transform * position_;
  const double factor = transform.scale();
  // The uniform factor multiplies each axis, so the proportions stay: (1, 2, 1) scaled by 3
  // becomes (3, 6, 3).
  scale_ = {scale_.sx * factor, scale_.sy * factor, scale_.sz * factor};
  normal_ = detail::soundNormal(transform * normal_);
  rotation_ = detail::angleInPlane(normal_, direction);
  // The attributes go with the insertion.
  for (const AcDbObjectIterator::Entry& entry : attributes_.entries()) {
    AcDbEntity* attribute = nullptr;
    if (entry.id.isNull()) {
      entry.entity->transformBy(transform);
    } else if (acdbOpenObject(attribute, entry.id, kForWrite) == eOk) {
      attribute->transformBy(transform);
      attribute->close();
    }
  }
  return eOk;
}

ErrorStatus AcDbBlockReference::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  const AcGeMatrix3d transform = blockTransform();
  ErrorStatus status = eOk;
  readObject<AcDbBlockTableRecord>(block_, [&](AcDbBlockTableRecord* block) {
    // The refusal is carried out through status, because the return leaves only the lambda.
    if (!block->explodable()) {
      status = eCannotExplodeEntity;
      return;
    }
    for (auto it = block->newIterator(); !it->done(); it->step()) {
      readObject<AcDbEntity>(it->getEntityId(), [&](AcDbEntity* entity) {
        // The block's own entities stay untouched: clones are transformed and appended as raw
        // pointers, which the caller then has to add to a database or delete.
        auto* copy = AcDbEntity::cast(entity->clone());
        if (!copy) return;
        // Some entities cannot take the transform, such as a circle when the scale factors differ.
        // Its clone is deleted, or it would leak, and the walk goes on with the next entity.
        if (copy->transformBy(transform) != eOk) {
          delete copy;
          return;
        }
        entitySet.append(copy);
      });
    }
  });
  return status;
}

ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeHardPointerId(block_);
  writePoint(filer, position_);
  // The three factors travel as one point, and dwgInFields takes them apart again in the same
  // order.
  writePoint(filer, {scale_.sx, scale_.sy, scale_.sz});
  filer->writeDouble(rotation_);
  writeVector(filer, normal_);
  attributes_.dwgOutFields(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readHardPointerId(&block_);
  position_ = readPoint(filer);
  const AcGePoint3d scale = readPoint(filer);
  scale_ = {scale.x, scale.y, scale.z};
  rotation_ = readReal(filer);
  normal_ = detail::soundNormal(readVector(filer));
  attributes_.dwgInFields(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbBlockReference");
  // Group 66 announces that attributes follow the insertion; it is left out when there are none.
  if (attributes_.count() > 0) filer->writeInt16(66, 1);
  filer->writeString(2, recordName<AcDbBlockTableRecord>(block_));
  filer->writePoint3d(10, detail::Ocs(normal_).fromWorld(position_));
  // Factors of 1 are left out one by one, so a block stretched only in X writes group 41 alone.
  if (scale_.sx != 1) filer->writeDouble(41, scale_.sx);
  if (scale_.sy != 1) filer->writeDouble(42, scale_.sy);
  if (scale_.sz != 1) filer->writeDouble(43, scale_.sz);
  if (rotation_ != 0) filer->writeAngle(50, rotation_);
  if (!normal_.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(210, normal_);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockReference::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbBlockReference")) return filer->filerStatus();
  // Held in object coordinates until the normal is final, as with the centre of a circle.
  AcGePoint3d position;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 2:
        // The block is found by name, so the block table must already hold it when the insertion
        // is read.
        if (AcDbDatabase* db = filer->database()) block_ = detail::findRecord(db->blockTableId(), item.text);
        break;
      case 10:
        position = item.point;
        break;
      case 41:
        // A zero factor is passed over and the present one kept, which holds to the rule of
        // setScaleFactors.
        if (item.real != 0) scale_.sx = item.real;
        break;
      case 42:
        if (item.real != 0) scale_.sy = item.real;
        break;
      case 43:
        if (item.real != 0) scale_.sz = item.real;
        break;
      case 50:
        rotation_ = dxfAngle(item);
        break;
      case 210:
        normal_ = detail::soundNormal(item.point.asVector());
        break;
      default:
        break;
    }
  }
  position_ = detail::Ocs(normal_).toWorld(position);
  return filer->filerStatus();
}

// AcDbGroup

ErrorStatus AcDbGroup::append(AcDbObjectId id) {
  // All checks come before the first change, so a refused append leaves both the group and the
  // entity as they were.
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (id.isNull()) return eNullObjectId;
  AcDbObject* member = detail::objectOf(id);
  if (!AcDbEntity::cast(member)) return eNullObjectPointer;
  if (has(id)) return eAlreadyInGroup;
  if (id.database() != database()) return eWrongDatabase;
  assertWriteEnabled();
  members_.push_back(id);
  // Membership is recorded on both sides: the group lists the entity, and the entity lists the
  // group among its reactors. The search keeps the group from being entered there twice.
  if (std::find(member->reactors_.begin(), member->reactors_.end(), objectId()) == member->reactors_.end())
    member->reactors_.push_back(objectId());
  return eOk;
}

ErrorStatus AcDbGroup::remove(AcDbObjectId id) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  auto it = std::find(members_.begin(), members_.end(), id);
  if (it == members_.end()) return eNotInGroup;
  assertWriteEnabled();
  // The id leaves the list even if its object can no longer be reached; the reactor entry is taken
  // off only when there is an object to take it from.
  members_.erase(it);
  if (AcDbObject* member = detail::objectOf(id))
    member->reactors_.erase(std::remove(member->reactors_.begin(), member->reactors_.end(), objectId()),
                            member->reactors_.end());
  return eOk;
}

ErrorStatus AcDbGroup::clear() {
  // Loops over a copy, because remove erases from members_ and would invalidate the iterators of a
  // loop over the list itself. The first failure ends the loop and is returned.
  for (const AcDbObjectId& id : std::vector(members_)) {
    const ErrorStatus status = remove(id);
    if (status != eOk) return status;
  }
  return eOk;
}

// Searches the stored list, so an erased member still counts as present although allEntityIds
// leaves it out.
bool AcDbGroup::has(AcDbObjectId id) const { return std::find(members_.begin(), members_.end(), id) != members_.end(); }

// Counts usable members only: with three stored and one erased the answer is 2.
uint32_t AcDbGroup::numEntities() const { return static_cast<uint32_t>(allEntityIds().size()); }

std::vector<AcDbObjectId> AcDbGroup::allEntityIds() const {
  assertReadEnabled();
  std::vector<AcDbObjectId> ids;
  // Erased members are filtered out here but stay in members_, so one that is unerased shows up
  // again in its old place.
  for (const AcDbObjectId& id : members_)
    if (!id.isErased() && id.isValid()) ids.push_back(id);
  return ids;
}

const std::wstring& AcDbGroup::description() const { return readField(this, description_); }

ErrorStatus AcDbGroup::setDescription(const wchar_t* text) {
  return setField(this, description_, std::wstring(text ? text : L""));
}

bool AcDbGroup::isSelectable() const { return readField(this, selectable_); }

ErrorStatus AcDbGroup::setSelectable(bool selectable) { return setField(this, selectable_, selectable); }

// Nothing is stored for this: the answer comes from the key under which the owning dictionary
// holds the group, where a leading asterisk marks an anonymous one. A group that is not found
// there counts as named.
bool AcDbGroup::isAnonymous() const {
  assertReadEnabled();
  bool anonymous = false;
  detail::readResident<AcDbDictionary>(ownerId(), [&](const AcDbDictionary& dictionary) {
    std::wstring key;
    anonymous = dictionary.nameAt(objectId(), key) == eOk && key.starts_with(L'*');
  });
  return anonymous;
}

ErrorStatus AcDbGroup::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(description_);
  // Only usable members are written, so erased ones are gone once the group is read back.
  const std::vector<AcDbObjectId> ids = allEntityIds();
  writeIdList(filer, &AcDbDwgFiler::writeHardPointerId, ids);
  filer->writeBool(selectable_);
  return filer->filerStatus();
}

ErrorStatus AcDbGroup::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&description_);
  readIdList(filer, &AcDbDwgFiler::readHardPointerId, members_);
  // Groups of older drawings end after their members: selectable.
  selectable_ = true;
  // The end of the data can be tested only on a MemoryFiler; with other filers the flag is read
  // straight away. The default has to be set before this return.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  filer->readBool(&selectable_);
  return filer->filerStatus();
}

ErrorStatus AcDbGroup::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbGroup");
  filer->writeString(300, description_);
  // Derived from the dictionary key at the time of writing. dxfInFields does not read it back,
  // since isAnonymous works it out afresh.
  filer->writeInt16(70, isAnonymous() ? 1 : 0);
  filer->writeInt16(71, selectable_ ? 1 : 0);
  for (const AcDbObjectId& id : allEntityIds()) filer->writeObjectId(340, id);
  return filer->filerStatus();
}

ErrorStatus AcDbGroup::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbGroup")) return filer->filerStatus();
  // Group 340 appends, so members from before the read would otherwise remain in front of the new
  // ones. The flag gets its default for data without group 71.
  members_.clear();
  selectable_ = true;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 300) description_ = item.text;
    if (item.code == 71) selectable_ = item.integer != 0;
    // The order of the groups becomes the order of the members. Null ids are dropped, just as
    // append refuses them.
    if (item.code == 340 && !item.id.isNull()) members_.push_back(item.id);
  }
  return filer->filerStatus();
}

AcDbObjectId AcDbDatabase::groupDictionaryId() const {
  // Stays null, as constructed, unless the lookup fills it in, so callers should test it before
  // use.
  AcDbObjectId id;
  detail::readResident<AcDbDictionary>(namedObjects_, [&](const AcDbDictionary& named) { named.getAt(L"ACAD_GROUP", id); });
  return id;
}

}  // namespace acad
