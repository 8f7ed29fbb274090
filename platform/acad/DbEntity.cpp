/*
 * Implements what drawing entities have in common: colour values, the property getters and
 * setters, intersection, transformed copies, and the DWG and DXF forms of the shared data. A
 * setter first refuses bad input with a status, then calls assertWriteEnabled, and only then
 * changes its field. Layer and line type are held as object ids; names are looked up through the
 * database when asked for. Geometry is left to virtual slots, whose defaults here mostly answer
 * that the operation does not apply, so a derived class overrides just what it supports. The
 * output and input functions of each format mirror each other and run the AcDbObject part first.
 */
#include "platform/acad/DbEntity.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbObjectIterator.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/HostText.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbEntity, L"AcDbEntity")

// AcCmColor

ErrorStatus AcCmColor::setColorIndex(uint16_t index) {
  if (index > 256) return eInvalidInput;
  // Both ends of the range are symbolic: 256 becomes by layer, 0 by block, and 1 to 255 stay table
  // indices. index_ keeps the number in each case.
  method_ = index == 256 ? kByLayer : index == 0 ? kByBlock : kByACI;
  index_ = index;
  return eOk;
}

uint16_t AcCmColor::colorIndex() const {
  // The method decides, not index_: setRGB leaves index_ as it was, so a colour set to index 3 and
  // then to a true colour answers 7 here, not 3.
  switch (method_) {
    case kByLayer:
      return 256;
    case kByBlock:
      return 0;
    case kByACI:
      return index_;
    default:
      return 7;
  }
}

namespace {
// The true colour a test scripts as the foreground, 0xRRGGBB; none by default.
int64_t scriptedForeground = -1;
}  // namespace

bool AcCmColor::isForeground() const {
  // rgb_ is unsigned and is widened to 64 bits, so it cannot equal the -1 that stands for "none
  // scripted". Black (0) can therefore be scripted as well.
  return method_ == kForeground || (method_ == kByColor && scriptedForeground == static_cast<int64_t>(rgb_));
}

void acadScriptForegroundRgb(bool on, uint8_t red, uint8_t green, uint8_t blue) {
  // The shifts bind tighter than the ors, and these tighter than the conditional. Red 255, green
  // 128, blue 0 gives 0xFF8000, the same layout setRGB stores, which isForeground relies on.
  scriptedForeground = on ? static_cast<int64_t>(red) << 16 | green << 8 | blue : -1;
}

ErrorStatus AcCmColor::setRGB(uint8_t red, uint8_t green, uint8_t blue) {
  method_ = kByColor;
  rgb_ = static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
  return eOk;
}

// AcDbEntity

namespace {

// Gives an empty string when the id leads to no record of the wanted class. dxfOutFields depends
// on that to fall back to layer "0" and to leave out the line type.
template <class Record>
std::wstring nameOf(AcDbObjectId id) {
  auto* record = Record::cast(detail::objectOf(id));
  return record ? record->name() : std::wstring();
}

}  // namespace

AcDbObjectId AcDbEntity::layerId() const {
  assertReadEnabled();
  return layer_;
}

std::wstring AcDbEntity::layer() const {
  assertReadEnabled();
  return nameOf<AcDbLayerTableRecord>(layer_);
}

// Turns the name into an id and hands over to the id overload, which checks write access. An
// entity in no database has no table to search and gets eNoDatabase; a null or unknown name gives
// eKeyNotFound, even when the entity is not open for write.
ErrorStatus AcDbEntity::setLayer(const wchar_t* layerName) {
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  auto* table = AcDbLayerTable::cast(detail::objectOf(db->layerTableId()));
  const AcDbObjectId id = table && layerName ? table->findRecord(layerName, false) : AcDbObjectId::kNull;
  return id.isNull() ? eKeyNotFound : setLayer(id);
}

ErrorStatus AcDbEntity::setLayer(AcDbObjectId layer) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!AcDbLayerTableRecord::cast(detail::objectOf(layer))) return eInvalidInput;
  // Only a resident entity is tied to its own database. One that is in no database yet accepts a
  // layer record of any database.
  if (database() && layer.database() != database()) return eWrongDatabase;
  assertWriteEnabled();
  layer_ = layer;
  return eOk;
}

AcCmColor AcDbEntity::color() const {
  assertReadEnabled();
  return color_;
}

// The second argument has no name because it is ignored here: only this entity's own colour
// changes.
ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  color_ = color;
  return eOk;
}

uint16_t AcDbEntity::colorIndex() const { return color().colorIndex(); }

ErrorStatus AcDbEntity::setColorIndex(uint16_t index) {
  // The index is tried on a temporary colour, so a value above 256 returns its error before the
  // entity is touched.
  AcCmColor color;
  const ErrorStatus status = color.setColorIndex(index);
  return status != eOk ? status : setColor(color);
}

AcDbObjectId AcDbEntity::linetypeId() const {
  assertReadEnabled();
  return linetype_;
}

std::wstring AcDbEntity::linetype() const {
  assertReadEnabled();
  return nameOf<AcDbLinetypeTableRecord>(linetype_);
}

// Works as setLayer by name does, with the line type table.
ErrorStatus AcDbEntity::setLinetype(const wchar_t* linetypeName) {
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  auto* table = AcDbLinetypeTable::cast(detail::objectOf(db->linetypeTableId()));
  const AcDbObjectId id = table && linetypeName ? table->findRecord(linetypeName, false) : AcDbObjectId::kNull;
  return id.isNull() ? eKeyNotFound : setLinetype(id);
}

ErrorStatus AcDbEntity::setLinetype(AcDbObjectId linetype) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!AcDbLinetypeTableRecord::cast(detail::objectOf(linetype))) return eInvalidInput;
  if (database() && linetype.database() != database()) return eWrongDatabase;
  assertWriteEnabled();
  linetype_ = linetype;
  return eOk;
}

double AcDbEntity::linetypeScale() const {
  assertReadEnabled();
  return linetypeScale_;
}

ErrorStatus AcDbEntity::setLinetypeScale(double scale, bool) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(scale > 0)) return eInvalidInput;
  assertWriteEnabled();
  linetypeScale_ = scale;
  return eOk;
}

LineWeight AcDbEntity::lineWeight() const {
  assertReadEnabled();
  return lineWeight_;
}

ErrorStatus AcDbEntity::setLineWeight(LineWeight weight, bool doSubents) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  // Only the range -3 to 211 is checked, so a weight between the named constants, such as 30, is
  // accepted.
  if (weight < kLnWtByLwDefault || weight > kLnWt211) return eInvalidInput;
  assertWriteEnabled();
  lineWeight_ = weight;
  // The entity's own weight is already set here. What happens to the owned entities does not alter
  // the result, which stays eOk.
  if (const detail::OwnedEntities* owned = doSubents ? ownedEntities() : nullptr)
    for (const AcDbObjectIterator::Entry& entry : owned->entries()) {
      if (!entry.entity) continue;
      // An owned entity without an id cannot be opened through one, and one already open for write
      // needs no second open; both are set directly.
      if (entry.id.isNull() || entry.entity->isWriteEnabled()) {
        entry.entity->setLineWeight(weight, true);
        continue;
      }
      AcDbObject* opened = nullptr;
      // An owned entity that refuses to open, for instance because its layer is locked, is skipped
      // and keeps its weight.
      if (acdbOpenAcDbObject(opened, entry.id, kForWrite) != eOk) continue;
      entry.entity->setLineWeight(weight, true);
      // Ends the open made just above; entities that were open beforehand are not closed by this
      // loop.
      opened->close();
    }
  return eOk;
}

Visibility AcDbEntity::visibility() const {
  assertReadEnabled();
  return visibility_;
}

ErrorStatus AcDbEntity::setVisibility(Visibility visibility) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  visibility_ = visibility;
  return eOk;
}

AcCmTransparency AcDbEntity::transparency() const {
  assertReadEnabled();
  return transparency_;
}

ErrorStatus AcDbEntity::setTransparency(const AcCmTransparency& transparency, bool) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  transparency_ = transparency;
  return eOk;
}

ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* entity, bool) {
  if (!entity) return eNullObjectPointer;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  entity->assertReadEnabled();
  // A source in no database also counts as foreign to a resident entity, so layer, line type and
  // material stay while the plain values are copied.
  assertWriteEnabled();
  // Ids of another database do not belong here: those properties stay.
  if (!database() || entity->database() == database()) {
    layer_ = entity->layer_;
    linetype_ = entity->linetype_;
  }
  color_ = entity->color_;
  linetypeScale_ = entity->linetypeScale_;
  lineWeight_ = entity->lineWeight_;
  visibility_ = entity->visibility_;
  transparency_ = entity->transparency_;
  if (!database() || entity->database() == database()) material_ = entity->material_;
  return eOk;
}

ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const {
  assertReadEnabled();
  return eNotApplicable;
}

ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* entity, Intersect type, AcGePoint3dArray& points, int64_t,
                                      int64_t) const {
  assertReadEnabled();
  if (!entity) return eNullObjectPointer;
  detail::CurvePath mine, theirs;
  // The extension is split by operand: kExtendThis lengthens only this path, kExtendArg only the
  // other. If either entity has no path, points is left untouched. Paths that do not meet still
  // give eOk, so callers must look at points and not just at the status.
  if (!subGetCurvePath(mine, type == kExtendThis || type == kExtendBoth) ||
      !entity->subGetCurvePath(theirs, type == kExtendArg || type == kExtendBoth))
    return eNotApplicable;
  detail::intersect(mine, theirs, points);
  return eOk;
}

ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* entity, Intersect type, const AcGePlane& projectionPlane,
                                      AcGePoint3dArray& points, int64_t, int64_t) const {
  assertReadEnabled();
  if (!entity) return eNullObjectPointer;
  const auto* mine = dynamic_cast<const AcDbLine*>(this);
  const auto* theirs = dynamic_cast<const AcDbLine*>(entity);
  // Extension is not supported in the projected form, so any type but kOnBothOperands is turned
  // down along with entities that are not lines.
  if (!mine || !theirs || type != kOnBothOperands) return eNotApplicable;
  const AcGePoint3d a = mine->startPoint(), b = mine->endPoint();
  // Plane coordinates along the normal, as the plane's paramOf gives them, with one inversion.
  AcGePoint3d origin;
  AcGeVector3d uAxis, vAxis;
  projectionPlane.getCoordSystem(origin, uAxis, vAxis);
  AcGeMatrix3d axes;
  axes.setCoordSystem(origin, uAxis, vAxis, projectionPlane.normal());
  // The matrix built from the axes leads from plane to world coordinates, so its inverse brings
  // world points into the plane's system.
  const AcGeMatrix3d toPlane = axes.inverse();
  const AcGePoint3d p = toPlane * a, q = toPlane * b, r = toPlane * theirs->startPoint(),
                    s = toPlane * theirs->endPoint();
  // Leaving out z, the distance along the normal, is what projects both lines onto the plane.
  const double ux = q.x - p.x, uy = q.y - p.y, vx = s.x - r.x, vy = s.y - r.y;
  // The cross product equals the product of both lengths times the sine of the angle between them.
  // Comparing it with the lengths times a tolerance thus tests the angle alone, whatever the size
  // of the lines. Parallel or overlapping lines, and a line seen end-on that shrinks to a point,
  // give eOk and no point.
  const double denominator = ux * vy - uy * vx;
  const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
  if (lengths == 0 || std::fabs(denominator) <= AcGeContext::gTol.equalVector() * lengths) return eOk;
  const double wx = r.x - p.x, wy = r.y - p.y;
  // Solves p + t(q - p) = r + u(s - r). For p (0,0), q (4,0), r (1,-1), s (1,3) the denominator is
  // 16 and w is (1,-1), so t = 4/16 and u = 4/16: the lines meet at (1,0), a quarter along each.
  const double t = (wx * vy - wy * vx) / denominator;
  const double u = (wx * uy - wy * ux) / denominator;
  // Both bounded: the ends count, within the point tolerance along each line.
  const double slackThis = AcGeContext::gTol.equalPoint() / std::hypot(ux, uy);
  const double slackArg = AcGeContext::gTol.equalPoint() / std::hypot(vx, vy);
  // The slacks are the point tolerance divided by the projected length, as t and u are fractions:
  // a tolerance of 0.01 on a length of 4 allows 0.0025 beyond either end.
  if (t < -slackThis || t > 1 + slackThis || u < -slackArg || u > 1 + slackArg) return eOk;
  // A hit within the slack is pulled back to the end point. The fraction found in the projection
  // holds in space too, so it is applied to the unprojected ends: with z running from 0 to 8, t =
  // 0.25 gives z = 2.
  const double at = std::clamp(t, 0.0, 1.0);
  points.append(AcGePoint3d(a.x + at * (b.x - a.x), a.y + at * (b.y - a.y), a.z + at * (b.z - a.z)));
  return eOk;
}

ErrorStatus AcDbEntity::getPlane(AcGePlane&, Planarity& type) const {
  assertReadEnabled();
  // The type is set even though the call is refused; the plane is left as it was.
  type = kNonPlanar;
  return eNotApplicable;
}

// This default is what makes the general intersectWith answer eNotApplicable for entities that are
// not curves.
bool AcDbEntity::subGetCurvePath(detail::CurvePath&, bool) const { return false; }

ErrorStatus AcDbEntity::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Clears whatever the caller passed in, so old extents cannot be mistaken for a result.
  extents = AcDbExtents();
  return eNullExtents;
}

ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d&) { return eNotApplicable; }

ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const {
  // Cleared before the slot runs, so an override that returns early with an error still leaves the
  // caller a null pointer.
  copy = nullptr;
  return subGetTransformedCopy(transform, copy);
}

ErrorStatus AcDbEntity::subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const {
  assertReadEnabled();
  copy = AcDbEntity::cast(clone());
  if (!copy) return eNotApplicable;
  // The clone is open for write until its holder closes it, as every new object.
  if (const ErrorStatus status = copy->transformBy(transform); status != eOk) {
    // The clone passes to the caller only on success. When the class refuses the transform, it is
    // deleted here and the refusal's own status is returned.
    delete copy;
    copy = nullptr;
    return status;
  }
  return eOk;
}

ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                      AcDbIntArray& geomIds) const {
  return subGetGripPoints(gripPoints, osnapModes, geomIds);
}

ErrorStatus AcDbEntity::subGetGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const {
  return eNotImplementedYet;
}

ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return subMoveGripPointsAt(indices, offset);
}

// Override this together with subGetGripPoints: the indices count the grips in the order that slot
// appends them.
ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) { return eNotImplementedYet; }

ErrorStatus AcDbEntity::highlight() {
  // Read access is enough, and neither undo nor the filed data knows the flag, so highlighting
  // works without opening the entity for write.
  if (!isReadEnabled()) return eNotOpenForRead;
  highlighted_ = true;
  return eOk;
}

ErrorStatus AcDbEntity::unhighlight() {
  if (!isReadEnabled()) return eNotOpenForRead;
  highlighted_ = false;
  return eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* database) {
  if (!database) return;
  // Undo is recorded before the fields change. Only null ids are filled, so a layer or line type
  // chosen beforehand survives.
  recordUndo();
  if (layer_.isNull()) layer_ = database->clayer();
  if (linetype_.isNull()) linetype_ = database->byLayerLinetype();
}

ErrorStatus AcDbEntity::subOpenForWrite() {
  auto* record = AcDbLayerTableRecord::cast(detail::objectOf(layer_));
  // A layer id that leads to no record does not block the open; only a record found to be locked
  // does.
  return record && record->isLocked() ? eOnLockedLayer : eOk;
}

ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  // The values carry no tags, so dwgInFields must read the same types in the same order. The
  // material comes last because the reader detects its absence by what follows the transparency.
  filer->writeHardPointerId(layer_);
  filer->writeHardPointerId(linetype_);
  filer->writeUInt8(color_.method_);
  filer->writeInt16(static_cast<int16_t>(color_.index_));
  filer->writeUInt32(color_.rgb_);
  filer->writeDouble(linetypeScale_);
  filer->writeInt16(lineWeight_);
  filer->writeUInt8(visibility_);
  filer->writeUInt8(transparency_.method_);
  filer->writeUInt8(transparency_.alpha_);
  filer->writeSoftPointerId(material_);
  return filer->filerStatus();
}

ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readHardPointerId(&layer_);
  filer->readHardPointerId(&linetype_);
  // Enumerations and the colour index are read into plain integers first and converted once
  // everything has been read.
  uint8_t method = 0, visibility = 0, transparencyMethod = 0;
  int16_t index = 0, weight = 0;
  filer->readUInt8(&method);
  filer->readInt16(&index);
  filer->readUInt32(&color_.rgb_);
  filer->readDouble(&linetypeScale_);
  filer->readInt16(&weight);
  filer->readUInt8(&visibility);
  filer->readUInt8(&transparencyMethod);
  filer->readUInt8(&transparency_.alpha_);
  // Entities of older files end their common part before the material.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); !memory || memory->atSoftPointer())
    filer->readSoftPointerId(&material_);
  color_.method_ = static_cast<AcCmColor::ColorMethod>(method);
  color_.index_ = static_cast<uint16_t>(index);
  lineWeight_ = static_cast<LineWeight>(weight);
  // Any nonzero value counts as invisible.
  visibility_ = visibility ? kInvisible : kVisible;
  // A stored method above 2 matches no enumerator and falls back to by layer.
  transparency_.method_ = static_cast<AcCmTransparency::Method>(transparencyMethod <= 2 ? transparencyMethod : 0);
  return filer->filerStatus();
}

namespace {

// DXF colour: 256 by layer, 0 by block, the index, or a true colour (group 420
// as 0xRRGGBB beside the index 7).
int16_t dxfColorIndex(const AcCmColor& color) { return static_cast<int16_t>(color.colorIndex()); }

}  // namespace

ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbEntity");
  // Group 67 marks an entity whose owner is a layout block other than model space. The name is
  // compared without regard to case.
  if (auto* block = AcDbBlockTableRecord::cast(detail::objectOf(ownerId()));
      block && block->isLayout() && hostCompareNoCase(block->name(), ACDB_MODEL_SPACE) != 0)
    filer->writeInt16(67, 1);
  const std::wstring layerName = nameOf<AcDbLayerTableRecord>(layer_);
  // The layer is written even when it cannot be resolved, as "0"; a line type without a name is
  // left out.
  filer->writeString(8, layerName.empty() ? L"0" : layerName);
  const std::wstring linetypeName = nameOf<AcDbLinetypeTableRecord>(linetype_);
  if (!linetypeName.empty()) filer->writeString(6, linetypeName);
  filer->writeInt16(62, dxfColorIndex(color_));
  if (color_.isByColor()) filer->writeInt32(420, static_cast<int32_t>(color_.rgb_ & 0xFFFFFF));
  filer->writeInt16(370, lineWeight_);
  // From here on values equal to the field's default are omitted, since a new entity already holds
  // them when it is read back.
  if (linetypeScale_ != 1.0) filer->writeDouble(48, linetypeScale_);
  if (visibility_ == kInvisible) filer->writeInt16(60, 1);
  // The top byte of group 440 tells the method, 1 for by block and 2 for an alpha value, which
  // sits in the lowest byte: alpha 128 is written as 0x02000080. By layer writes no group.
  if (transparency_.method_ == AcCmTransparency::kByBlock) filer->writeInt32(440, 0x01000000);
  if (transparency_.method_ == AcCmTransparency::kByAlpha) filer->writeInt32(440, 0x02000000 | transparency_.alpha_);
  if (filer->holds(material_)) filer->writeObjectId(347, material_);
  return filer->filerStatus();
}

ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk) return status;
  AcDbDatabase* db = filer->database();
  // Set before any group is read, so an entity without its subclass data, or one naming a layer or
  // line type that does not exist, still ends up with valid ids.
  if (db && layer_.isNull()) layer_ = db->layerZero();
  if (db && linetype_.isNull()) linetype_ = db->byLayerLinetype();
  if (!filer->atSubclassData(L"AcDbEntity")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 8:
        if (db)
          if (const AcDbObjectId id = detail::findRecord(db->layerTableId(), item.text); !id.isNull()) layer_ = id;
        break;
      case 6:
        if (db)
          if (const AcDbObjectId id = detail::findRecord(db->linetypeTableId(), item.text); !id.isNull()) linetype_ = id;
        break;
      case 62:
        // A true colour comes with group 62 holding 7 beside group 420; the check lets the true
        // colour win whichever comes first. Clamping turns 300 into 256 (by layer) and -5 into 0
        // (by block), so setColorIndex does not refuse the value.
        if (!color_.isByColor()) color_.setColorIndex(static_cast<uint16_t>(std::clamp<int64_t>(item.integer, 0, 256)));
        break;
      case 420:
        // Each cast keeps the lowest eight bits: 0xFF8000 splits into 255, 128 and 0.
        color_.setRGB(static_cast<uint8_t>(item.integer >> 16), static_cast<uint8_t>(item.integer >> 8),
                      static_cast<uint8_t>(item.integer));
        break;
      case 370:
        // The same range as in setLineWeight; a value outside it is ignored and the present weight
        // stays.
        if (item.integer >= kLnWtByLwDefault && item.integer <= kLnWt211)
          lineWeight_ = static_cast<LineWeight>(item.integer);
        break;
      case 48:
        if (item.real > 0) linetypeScale_ = item.real;
        break;
      case 60:
        visibility_ = item.integer ? kInvisible : kVisible;
        break;
      case 347:
        material_ = item.id;
        break;
      case 440:
        // Reverses the packing of dxfOutFields: 0x02000080 has 2 in its top byte, so its low byte
        // sets alpha to 128. Any other top byte changes nothing.
        if ((item.integer >> 24) == 1) transparency_.setMethod(AcCmTransparency::kByBlock);
        if ((item.integer >> 24) == 2) transparency_.setAlpha(static_cast<uint8_t>(item.integer));
        break;
      default:
        break;
    }
  }
  return filer->filerStatus();
}

}  // namespace acad
