#include "platform/acad/DbEntities.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbLine, L"AcDbLine")
ACAD_DEFINE_MEMBERS(AcDbPoint, L"AcDbPoint")
ACAD_DEFINE_MEMBERS(AcDbCircle, L"AcDbCircle")
ACAD_DEFINE_MEMBERS(AcDbText, L"AcDbText")
ACAD_DEFINE_MEMBERS(AcDbBlockReference, L"AcDbBlockReference")
ACAD_DEFINE_MEMBERS(AcDbViewport, L"AcDbViewport")
ACAD_DEFINE_MEMBERS(AcDbGroup, L"AcDbGroup")

namespace {

// One setter frame: the object must be open for write; the change is recorded.
template <class T, class Value>
ErrorStatus setField(AcDbObject* object, T& field, const Value& value) {
  if (!object->isWriteEnabled()) return eNotOpenForWrite;
  object->assertWriteEnabled();
  field = value;
  return eOk;
}

AcGePoint3d readPoint(AcDbDwgFiler* filer) {
  double xyz[3];
  filer->readPoint3d(xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

void writePoint(AcDbDwgFiler* filer, const AcGePoint3d& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  filer->writePoint3d(xyz);
}

// The angle of the X axis after the transform, in the XY plane.
double rotatedAngle(const AcGeMatrix3d& transform, double angle) {
  const AcGeVector3d direction = transform.apply(AcGeVector3d{std::cos(angle), std::sin(angle), 0});
  return std::atan2(direction.y, direction.x);
}

}  // namespace

// AcDbLine

AcGePoint3d AcDbLine::startPoint() const {
  assertReadEnabled();
  return start_;
}
AcGePoint3d AcDbLine::endPoint() const {
  assertReadEnabled();
  return end_;
}
ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) { return setField(this, start_, point); }
ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) { return setField(this, end_, point); }

ErrorStatus AcDbLine::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents(start_, start_);
  extents.addPoint(end_);
  return eOk;
}

ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  start_ = transform.apply(start_);
  end_ = transform.apply(end_);
  return eOk;
}

ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, start_);
  writePoint(filer, end_);
  return filer->filerStatus();
}

ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  start_ = readPoint(filer);
  end_ = readPoint(filer);
  return filer->filerStatus();
}

// AcDbPoint

AcGePoint3d AcDbPoint::position() const {
  assertReadEnabled();
  return position_;
}
ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }

ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents(position_, position_);
  return eOk;
}

ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& transform) {
  return setField(this, position_, transform.apply(position_));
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

// AcDbCircle

AcGePoint3d AcDbCircle::center() const {
  assertReadEnabled();
  return center_;
}
double AcDbCircle::radius() const {
  assertReadEnabled();
  return radius_;
}
ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& point) { return setField(this, center_, point); }
ErrorStatus AcDbCircle::setRadius(double radius) {
  return radius > 0 ? setField(this, radius_, radius) : eInvalidInput;
}

ErrorStatus AcDbCircle::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents({center_.x - radius_, center_.y - radius_, center_.z},
                        {center_.x + radius_, center_.y + radius_, center_.z});
  return eOk;
}

ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  center_ = transform.apply(center_);
  radius_ *= transform.scale();
  return eOk;
}

ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, center_);
  filer->writeDouble(radius_);
  return filer->filerStatus();
}

ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  center_ = readPoint(filer);
  filer->readDouble(&radius_);
  return filer->filerStatus();
}

// AcDbText

AcGePoint3d AcDbText::position() const {
  assertReadEnabled();
  return position_;
}
const std::wstring& AcDbText::textString() const {
  assertReadEnabled();
  return text_;
}
double AcDbText::height() const {
  assertReadEnabled();
  return height_;
}
double AcDbText::rotation() const {
  assertReadEnabled();
  return rotation_;
}
ErrorStatus AcDbText::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }
ErrorStatus AcDbText::setTextString(const wchar_t* text) {
  return setField(this, text_, std::wstring(text ? text : L""));
}
ErrorStatus AcDbText::setHeight(double height) { return height > 0 ? setField(this, height_, height) : eInvalidInput; }
ErrorStatus AcDbText::setRotation(double angle) { return setField(this, rotation_, angle); }

ErrorStatus AcDbText::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  if (text_.empty()) return eNullExtents;
  // Each character is taken as wide as 0.8 of the height.
  const double width = 0.8 * height_ * static_cast<double>(text_.size());
  const double c = std::cos(rotation_), s = std::sin(rotation_);
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {width, 0.0}, {0.0, height_}, {width, height_}})
    extents.addPoint({position_.x + u * c - v * s, position_.y + u * s + v * c, position_.z});
  return eOk;
}

ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  position_ = transform.apply(position_);
  height_ *= transform.scale();
  rotation_ = rotatedAngle(transform, rotation_);
  return eOk;
}

ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, position_);
  filer->writeString(text_);
  filer->writeDouble(height_);
  filer->writeDouble(rotation_);
  return filer->filerStatus();
}

ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  position_ = readPoint(filer);
  filer->readString(&text_);
  filer->readDouble(&height_);
  filer->readDouble(&rotation_);
  return filer->filerStatus();
}

// AcDbBlockReference

AcDbObjectId AcDbBlockReference::blockTableRecord() const {
  assertReadEnabled();
  return block_;
}
ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block) {
  return AcDbBlockTableRecord::cast(detail::objectOf(block)) ? setField(this, block_, block) : eInvalidInput;
}
AcGePoint3d AcDbBlockReference::position() const {
  assertReadEnabled();
  return position_;
}
ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& point) { return setField(this, position_, point); }
double AcDbBlockReference::scale() const {
  assertReadEnabled();
  return scale_;
}
ErrorStatus AcDbBlockReference::setScale(double scale) {
  return scale != 0 ? setField(this, scale_, scale) : eInvalidInput;
}
double AcDbBlockReference::rotation() const {
  assertReadEnabled();
  return rotation_;
}
ErrorStatus AcDbBlockReference::setRotation(double angle) { return setField(this, rotation_, angle); }

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  return AcGeMatrix3d::translation({position_.x, position_.y, position_.z}) *
         AcGeMatrix3d::rotation(rotation_, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(scale_);
}

namespace {

// Reads an object whether it is closed (opened for read here) or already open.
template <class T, class Visit>
void readObject(AcDbObjectId id, Visit visit) {
  T* object = nullptr;
  const ErrorStatus opened = acdbOpenObject(object, id, kForRead);
  if (opened == eWasOpenForWrite) object = T::cast(detail::objectOf(id));
  if (!object) return;
  visit(object);
  if (opened == eOk) object->close();
}

}  // namespace

ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents();
  const AcGeMatrix3d transform = blockTransform();
  readObject<AcDbBlockTableRecord>(block_, [&](AcDbBlockTableRecord* block) {
    for (auto it = block->newIterator(); !it->done(); it->step()) {
      if (it->getEntityId() == objectId()) continue;
      readObject<AcDbEntity>(it->getEntityId(), [&](AcDbEntity* entity) {
        AcDbExtents part;
        if (entity->getGeomExtents(part) != eOk) return;
        const AcGePoint3d& a = part.minPoint();
        const AcGePoint3d& b = part.maxPoint();
        for (const AcGePoint3d& corner : {a, AcGePoint3d{b.x, a.y, a.z}, AcGePoint3d{a.x, b.y, a.z}, b})
          extents.addPoint(transform.apply(corner));
      });
    }
  });
  return extents.isEmpty() ? eNullExtents : eOk;
}

ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& transform) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!transform.isUniScaledOrtho()) return eCannotScaleNonUniformly;
  assertWriteEnabled();
  position_ = transform.apply(position_);
  scale_ *= transform.scale();
  rotation_ = rotatedAngle(transform, rotation_);
  return eOk;
}

ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeHardPointerId(block_);
  writePoint(filer, position_);
  filer->writeDouble(scale_);
  filer->writeDouble(rotation_);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readHardPointerId(&block_);
  position_ = readPoint(filer);
  filer->readDouble(&scale_);
  filer->readDouble(&rotation_);
  return filer->filerStatus();
}

// AcDbViewport

AcGeVector3d AcDbViewport::viewDirection() const {
  assertReadEnabled();
  return viewDirection_;
}
AcGePoint3d AcDbViewport::viewTarget() const {
  assertReadEnabled();
  return viewTarget_;
}
double AcDbViewport::twistAngle() const {
  assertReadEnabled();
  return twistAngle_;
}
ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction) {
  return setField(this, viewDirection_, direction);
}
ErrorStatus AcDbViewport::setViewTarget(const AcGePoint3d& target) { return setField(this, viewTarget_, target); }
ErrorStatus AcDbViewport::setTwistAngle(double angle) { return setField(this, twistAngle_, angle); }

ErrorStatus AcDbViewport::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, AcGePoint3d::kOrigin + viewDirection_);
  writePoint(filer, viewTarget_);
  filer->writeDouble(twistAngle_);
  return filer->filerStatus();
}

ErrorStatus AcDbViewport::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  viewDirection_ = readPoint(filer).asVector();
  viewTarget_ = readPoint(filer);
  filer->readDouble(&twistAngle_);
  return filer->filerStatus();
}

// AcDbGroup

ErrorStatus AcDbGroup::append(AcDbObjectId id) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (id.isNull()) return eNullObjectId;
  AcDbObject* member = detail::objectOf(id);
  if (!AcDbEntity::cast(member)) return eNullObjectPointer;
  if (has(id)) return eAlreadyInGroup;
  if (id.database() != database()) return eWrongDatabase;
  assertWriteEnabled();
  members_.push_back(id);
  if (std::find(member->reactors_.begin(), member->reactors_.end(), objectId()) == member->reactors_.end())
    member->reactors_.push_back(objectId());
  return eOk;
}

ErrorStatus AcDbGroup::remove(AcDbObjectId id) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  auto it = std::find(members_.begin(), members_.end(), id);
  if (it == members_.end()) return eNotInGroup;
  assertWriteEnabled();
  members_.erase(it);
  if (AcDbObject* member = detail::objectOf(id))
    member->reactors_.erase(std::remove(member->reactors_.begin(), member->reactors_.end(), objectId()),
                            member->reactors_.end());
  return eOk;
}

ErrorStatus AcDbGroup::clear() {
  for (const AcDbObjectId& id : std::vector(members_)) {
    const ErrorStatus status = remove(id);
    if (status != eOk) return status;
  }
  return eOk;
}

bool AcDbGroup::has(AcDbObjectId id) const { return std::find(members_.begin(), members_.end(), id) != members_.end(); }

uint32_t AcDbGroup::numEntities() const { return static_cast<uint32_t>(allEntityIds().size()); }

std::vector<AcDbObjectId> AcDbGroup::allEntityIds() const {
  assertReadEnabled();
  std::vector<AcDbObjectId> ids;
  for (const AcDbObjectId& id : members_)
    if (!id.isErased() && id.isValid()) ids.push_back(id);
  return ids;
}

const std::wstring& AcDbGroup::description() const {
  assertReadEnabled();
  return description_;
}

ErrorStatus AcDbGroup::setDescription(const wchar_t* text) {
  return setField(this, description_, std::wstring(text ? text : L""));
}

ErrorStatus AcDbGroup::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(description_);
  const std::vector<AcDbObjectId> ids = allEntityIds();
  writeIdList(filer, &AcDbDwgFiler::writeHardPointerId, ids);
  return filer->filerStatus();
}

ErrorStatus AcDbGroup::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&description_);
  readIdList(filer, &AcDbDwgFiler::readHardPointerId, members_);
  return filer->filerStatus();
}

}  // namespace acad
