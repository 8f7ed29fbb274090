/*
 * Keeps a layout viewport as plain fields: a frame in paper space, the view it shows, an
 * annotation scale and a clip outline. Getters read through readField and one-value setters write
 * through setField, after a range check where a value has limits; the methods that change several
 * fields at once assert write access and assign directly. The paper to model scale is not stored
 * but worked out from the frame's height and the view's height, so changing either one changes it.
 * The DWG pair files the fields by position and must stay in step, while the DXF pair goes by
 * group code and leaves the annotation scale out.
 */
#include "platform/acad/DbViewport.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbViewport, L"AcDbViewport")

namespace {
// The fields behind the display lock carry their own version.
constexpr uint8_t kViewportFieldsVersion = 1;
}  // namespace

using detail::readField;
using detail::setField;

AcGePoint3d AcDbViewport::centerPoint() const { return readField(this, center_); }
ErrorStatus AcDbViewport::setCenterPoint(const AcGePoint3d& point) { return setField(this, center_, point); }
double AcDbViewport::width() const { return readField(this, width_); }
// Zero is allowed for the frame's sides; a negative width or NaN fails the comparison and leaves
// the field as it was.
ErrorStatus AcDbViewport::setWidth(double width) { return width >= 0 ? setField(this, width_, width) : eInvalidInput; }
double AcDbViewport::height() const { return readField(this, height_); }
ErrorStatus AcDbViewport::setHeight(double height) {
  return height >= 0 ? setField(this, height_, height) : eInvalidInput;
}
AcGePoint2d AcDbViewport::viewCenter() const { return readField(this, viewCenter_); }
ErrorStatus AcDbViewport::setViewCenter(const AcGePoint2d& point) { return setField(this, viewCenter_, point); }
double AcDbViewport::viewHeight() const { return readField(this, viewHeight_); }
// Unlike the frame's height this must be above zero, because customScale divides by it.
ErrorStatus AcDbViewport::setViewHeight(double height) {
  return height > 0 ? setField(this, viewHeight_, height) : eInvalidInput;
}
AcGeVector3d AcDbViewport::viewDirection() const { return readField(this, direction_); }
ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction) {
  return direction.isZeroLength() ? eInvalidInput : setField(this, direction_, direction);
}
AcGePoint3d AcDbViewport::viewTarget() const { return readField(this, target_); }
ErrorStatus AcDbViewport::setViewTarget(const AcGePoint3d& target) { return setField(this, target_, target); }
double AcDbViewport::twistAngle() const { return readField(this, twist_); }
ErrorStatus AcDbViewport::setTwistAngle(double angle) { return setField(this, twist_, angle); }
double AcDbViewport::lensLength() const { return readField(this, lens_); }
ErrorStatus AcDbViewport::setLensLength(double length) { return length > 0 ? setField(this, lens_, length) : eInvalidInput; }
int16_t AcDbViewport::number() const { return readField(this, number_); }
ErrorStatus AcDbViewport::setNumber(int16_t number) { return setField(this, number_, number); }
bool AcDbViewport::isOn() const { return readField(this, on_); }
ErrorStatus AcDbViewport::setOn() { return setField(this, on_, true); }
ErrorStatus AcDbViewport::setOff() { return setField(this, on_, false); }
bool AcDbViewport::isLocked() const { return readField(this, locked_); }
ErrorStatus AcDbViewport::setLocked() { return setField(this, locked_, true); }
ErrorStatus AcDbViewport::setUnlocked() { return setField(this, locked_, false); }

// A frame 200 high that shows 1000 units of the model gives 0.2.
double AcDbViewport::customScale() const { return readField(this, height_) / viewHeight_; }
// The frame stays and the view's height gives way: 200 high at scale 0.5 shows 400 units. A later
// setHeight keeps those 400 units, so it changes the scale again.
ErrorStatus AcDbViewport::setCustomScale(double scale) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Written as negated comparisons so that NaN is refused too. A frame of no height would make the
  // view's height zero, which setViewHeight forbids.
  if (!(scale > 0) || !std::isfinite(scale) || !(height_ > 0)) return eInvalidInput;
  return setField(this, viewHeight_, height_ / scale);
}

// Builds a new object from the stored name and units on each call, so changing the result does not
// change the viewport; pass it to setAnnotationScale for that.
AcDbAnnotationScale* AcDbViewport::annotationScale() const {
  if (readField(this, annoName_).empty()) return nullptr;
  auto* scale = new AcDbAnnotationScale;
  scale->setName(annoName_.c_str());
  scale->setPaperUnits(annoPaper_);
  scale->setDrawingUnits(annoDrawing_);
  return scale;
}

ErrorStatus AcDbViewport::setAnnotationScale(const AcDbAnnotationScale* scale) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!scale) return eInvalidInput;
  AcString name;
  double paper = 1, drawing = 1;
  // All three values go into locals first, so a failure leaves the former scale whole. An empty
  // name is refused because annotationScale takes it to mean that none is set.
  if (scale->getName(name) != eOk || name.isEmpty() || scale->getPaperUnits(paper) != eOk ||
      scale->getDrawingUnits(drawing) != eOk)
    return eInvalidInput;
  // Comes before the assignments, as they write the members without setField.
  assertWriteEnabled();
  annoName_ = name.kwszPtr();
  annoPaper_ = paper;
  annoDrawing_ = drawing;
  return eOk;
}

AcDbObjectId AcDbViewport::nonRectClipEntityId() const { return readField(this, clipEntity_); }
ErrorStatus AcDbViewport::setNonRectClipEntityId(AcDbObjectId entity) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // The null id skips these tests. The cast comes last and turns away objects that are not
  // entities, such as table records. The on/off flag is left alone, whichever id is set.
  if (!entity.isNull() &&
      (entity == objectId() || entity.database() != database() || !AcDbEntity::cast(detail::objectOf(entity))))
    return eInvalidInput;
  return setField(this, clipEntity_, entity);
}
bool AcDbViewport::isNonRectClipOn() const { return readField(this, clipOn_); }
ErrorStatus AcDbViewport::setNonRectClipOn() { return setField(this, clipOn_, true); }
ErrorStatus AcDbViewport::setNonRectClipOff() { return setField(this, clipOn_, false); }

// Covers the frame alone, as a flat box at the centre's z; the view and the clip outline play no
// part. Centre (100, 50) with width 80 and height 40 gives (60, 30) to (140, 70).
ErrorStatus AcDbViewport::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents({center_.x - width_ / 2, center_.y - height_ / 2, center_.z},
                        {center_.x + width_ / 2, center_.y + height_ / 2, center_.z});
  return eOk;
}

// The frame moves and scales in paper space; the view it shows stays.
ErrorStatus AcDbViewport::subTransformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // One width and one height can follow only a single scale factor, so uneven scaling is refused
  // before any field changes.
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  center_ = transform * center_;
  width_ *= transform.scale();
  // As the view's height is not scaled, customScale grows with the frame: 200 over 1000 is 0.2,
  // and after scaling by 2 it is 0.4.
  height_ *= transform.scale();
  return eOk;
}

// The order of these writes is the format: dwgInFields reads by position, so a change here needs
// the same change there.
ErrorStatus AcDbViewport::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  detail::writePoint(filer, center_);
  filer->writeDouble(width_);
  filer->writeDouble(height_);
  detail::writePoint2d(filer, viewCenter_);
  filer->writeDouble(viewHeight_);
  detail::writeVector(filer, direction_);
  detail::writePoint(filer, target_);
  filer->writeDouble(twist_);
  filer->writeDouble(lens_);
  filer->writeInt16(number_);
  filer->writeBool(on_);
  filer->writeBool(locked_);
  // Marks the start of the later fields. dwgInFields accepts this one value only, so raising it
  // means teaching the reader to take the older one as well.
  filer->writeUInt8(kViewportFieldsVersion);
  filer->writeString(annoName_);
  filer->writeDouble(annoPaper_);
  filer->writeDouble(annoDrawing_);
  filer->writeSoftPointerId(clipEntity_);
  filer->writeBool(clipOn_);
  return filer->filerStatus();
}

ErrorStatus AcDbViewport::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  center_ = detail::readPoint(filer);
  width_ = detail::readReal(filer);
  height_ = detail::readReal(filer);
  viewCenter_ = detail::readPoint2d(filer);
  viewHeight_ = detail::readReal(filer);
  // Values go straight into the members, past the setters, so the zero vector that
  // setViewDirection refuses is dealt with here.
  direction_ = detail::nonZero(detail::readVector(filer));
  target_ = detail::readPoint(filer);
  twist_ = detail::readReal(filer);
  lens_ = detail::readReal(filer);
  number_ = detail::readShort(filer);
  on_ = detail::readFlag(filer);
  locked_ = detail::readFlag(filer);
  // Viewports filed before the annotation scale and the clip outline end here.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  uint8_t version = 0;
  filer->readUInt8(&version);
  filer->readString(&annoName_);
  annoPaper_ = detail::readReal(filer);
  annoDrawing_ = detail::readReal(filer);
  filer->readSoftPointerId(&clipEntity_);
  clipOn_ = detail::readFlag(filer);
  // The filer's own error goes first, since after a failed read the version byte may mean nothing.
  // By now the members are already overwritten, even when the version is refused.
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  if (version != kViewportFieldsVersion) return eInvalidDwgFile;
  return eOk;
}

ErrorStatus AcDbViewport::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbViewport");
  filer->writePoint3d(10, center_);
  filer->writeDouble(40, width_);
  filer->writeDouble(41, height_);
  // Only on or off is told by the sign; dxfInFields takes zero and below as off.
  filer->writeInt16(68, on_ ? 1 : -1);
  filer->writeInt16(69, number_);
  filer->writePoint2d(12, viewCenter_);
  // Here and below, groups with constant values stand for settings this class has no fields for;
  // dxfInFields passes over them.
  filer->writePoint2d(13, {0, 0});
  filer->writePoint2d(14, {10, 10});
  filer->writePoint2d(15, {10, 10});
  filer->writeVector3d(16, direction_);
  filer->writePoint3d(17, target_);
  filer->writeDouble(42, lens_);
  filer->writeDouble(43, 0);
  filer->writeDouble(44, 0);
  filer->writeDouble(45, viewHeight_);
  filer->writeDouble(50, 0);
  filer->writeAngle(51, twist_);
  filer->writeInt16(72, 1000);
  // Status bits: 16384 display locked, 32768 default lighting; plus the host's
  // usual 32 (UCS icon follows) and 64 (fast zoom).
  // 65536: clipped by the outline entity (340).
  filer->writeInt32(90, 32768 | 96 | (locked_ ? 16384 : 0) | (clipOn_ ? 65536 : 0));
  filer->writeString(1, L"");
  filer->writeObjectId(340, clipEntity_);
  filer->writeInt16(281, 0);
  filer->writeInt16(71, 1);
  filer->writeInt16(74, 0);
  filer->writePoint3d(110, AcGePoint3d::kOrigin);
  filer->writeVector3d(111, AcGeVector3d::kXAxis);
  filer->writeVector3d(112, AcGeVector3d::kYAxis);
  filer->writeInt16(79, 0);
  filer->writeDouble(146, 0);
  filer->writeInt16(170, 0);
  filer->writeInt16(61, 5);
  return filer->filerStatus();
}

ErrorStatus AcDbViewport::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  // Without the subclass marker no group is read and the viewport's own members keep their values.
  if (status != eOk || !filer->atSubclassData(L"AcDbViewport")) return filer->filerStatus();
  DxfGroup item;
  // Groups may come in any order; a missing one leaves its member unchanged and an unknown code is
  // skipped.
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 10:
        center_ = item.point;
        break;
      case 40:
        // Holds to the rule of setWidth by turning a negative value into 0 instead of failing the
        // whole read.
        width_ = std::max(0.0, item.real);
        break;
      case 41:
        height_ = std::max(0.0, item.real);
        break;
      case 68:
        on_ = item.integer > 0;
        break;
      case 69:
        number_ = static_cast<int16_t>(item.integer);
        break;
      case 12:
        viewCenter_ = {item.point.x, item.point.y};
        break;
      case 16:
        direction_ = detail::nonZero(item.point.asVector());
        break;
      case 17:
        target_ = item.point;
        break;
      case 42:
        // A lens length of zero or less is passed over, so the former value stays, 50 in a new
        // viewport. Group 45 is treated alike, which keeps the divisor in customScale above zero.
        if (item.real > 0) lens_ = item.real;
        break;
      case 45:
        if (item.real > 0) viewHeight_ = item.real;
        break;
      case 51:
        twist_ = dxfAngle(item);
        break;
      case 90:
        // Only these two bits are kept: 49248 has 16384 set but not 65536, so it reads as locked
        // and not clipped. The other bits are dropped, and dxfOutFields writes its fixed ones.
        locked_ = item.integer & 16384;
        clipOn_ = item.integer & 65536;
        break;
      case 340:
        clipEntity_ = item.id;
        break;
      default:
        break;
    }
  }
  return filer->filerStatus();
}

}  // namespace acad
