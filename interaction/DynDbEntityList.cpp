/*
 * Keeps in-memory entities in one array and, at the same index in a second, the group of pointers
 * drawn for each. Adding an entity builds its group, exploding a visible block reference into
 * parts; the draw callback later looks up the groups and draws either the parts or the entity
 * itself. The derived list adds records that point at held entities as previews. Removal there
 * runs the record's write-back before the entity is deleted, since the record still points at it.
 */
#include "interaction/DynDbEntityList.h"

#include "elements/Colors.h"
#include "elements/ObjectMeasures.h"
#include "foundation/qorUtils.h"
#include "interaction/DynamicObjects.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/GiWorldDraw.h"
#include "platform/acad/HostServices.h"

using namespace acad;

namespace {

// Parts whose own colour lies this close to the background are drawn in its
// complement, so that a symbol drawn in the background colour stays visible.
constexpr double kBackgroundDistance = 6.0;

// The model-space background as packed RGB; 0 when the host gives no colours.
TColor backgroundColor() {
  // Without host colours the 0 reads as black, so near-black parts are then the ones inverted.
  AcColorSettings colours;
  return acedGetCurrentColors(&colours) ? colours.dwGfxModelBkColor : 0;
}

bool isVisible(const AcDbEntity* entity) { return entity->visibility() == kVisible; }

}  // namespace

qorDbEntityList::~qorDbEntityList() {
  for (int i = 0; i < groups_.length(); ++i) releaseParts(groups_[i]);
  for (AcDbEntity* entity : entities_) delete entity;
}

void qorDbEntityList::releaseParts(AcArray<AcDbEntity*>& group) {
  // Element 0 is the held entity itself, which the list deletes on its own.
  for (int part = 1; part < group.length(); ++part) delete group[part];
  group.setLogicalLength(0);
}

void qorDbEntityList::appendEntity(AcDbEntity* entity) {
  // A second null entry (or a second entry of one entity) gets a group of its
  // own, so that every entry keeps the group at its index.
  if (findGroup(entity) >= 0) {
    entities_.append(entity);
    groups_.append({entity});
    return;
  }
  // The entity must be in the array first: refreshGroup ignores one it cannot find there, and
  // appends the new group at the end, the index the entity has just taken.
  entities_.append(entity);
  refreshGroup(entity);
}

// One index serves both arrays, so entry and group go together; otherwise later groups would shift
// against their entities.
void qorDbEntityList::removeEntity(AcDbEntity* entity) {
  const int index = entities_.find(entity);
  if (index < 0) return;
  entities_.removeAt(index);
  if (index < groups_.length()) {
    releaseParts(groups_[index]);
    groups_.removeAt(index);
  }
  delete entity;
}

int qorDbEntityList::findGroup(const AcDbEntity* entity) const {
  for (int i = 0; i < groups_.length(); ++i)
    if (!groups_[i].isEmpty() && groups_[i][0] == entity) return i;
  return -1;
}

// The group being built is searched too, so a second equal part within one explode is also found.
bool qorDbEntityList::isPartKept(const AcDbEntity* part) const {
  for (const AcArray<AcDbEntity*>& group : groups_)
    for (int i = 1; i < group.length(); ++i)
      if (group[i] && _ObjectsEqualEnt(group[i], part)) return true;
  return false;
}

void qorDbEntityList::refreshGroup(AcDbEntity* entity) {
  if (!entities_.contains(entity)) return;
  int index = findGroup(entity);
  if (index < 0) {
    groups_.append({});
    index = groups_.length() - 1;
  } else {
    // The index is looked up before this, because an emptied group has no head to be found by. The
    // old parts must go before new ones are compared, or isPartKept would match the new parts with
    // their former copies and leave nulls instead.
    releaseParts(groups_[index]);
  }
  groups_[index].append(entity);
  const auto* reference = AcDbBlockReference::cast(entity);
  if (!reference) return;
  if (!isVisible(reference)) {
    // The null brings the length to 2, so subWorldDraw takes its parts branch and draws nothing
    // until the group is refreshed.
    groups_[index].append(nullptr);
    return;
  }
  AcDbVoidPtrArray parts;
  // The exploded parts are new objects owned by the caller, so each must end in the group or be
  // deleted. If there are none, the group keeps length 1 and the reference itself is drawn.
  reference->explode(parts);
  const TColor background = backgroundColor();
  for (void* raw : parts) {
    auto* object = static_cast<AcRxObject*>(raw);
    auto* part = AcDbEntity::cast(object);
    // Parts that leave no element, or stand as null, are deleted at once:
    // nobody else holds them.
    if (!part || AcDbHatch::cast(part)) {
      // No slot is left here, unlike below: a block of one hatch ends at length 1 and is drawn as
      // a reference, while a block of one invisible line ends at length 2 and draws nothing.
      delete object;
      continue;
    }
    if (isPartKept(part) || !isVisible(part)) {
      delete part;
      groups_[index].append(nullptr);
      continue;
    }
    const AcCmColor colour = part->color();
    // A part coloured by layer is left alone, whatever colour its layer has.
    if (!colour.isByLayer() && _ColorIsSimilarRGB(_GetColorRGB(colour), background, kBackgroundDistance)) {
      AcCmColor inverted;
      if (_GetColor(_ColorInvert(_GetColorRGB(colour)), inverted)) part->setColor(inverted, true);
    }
    groups_[index].append(part);
  }
}

bool qorDbEntityList::subWorldDraw(AcGiWorldDraw* mode) {
  assertReadEnabled();
  if (!mode) return true;
  for (AcDbEntity* entity : entities_) {
    if (!entity) continue;
    const int index = findGroup(entity);
    if (index < 0 || groups_[index].length() < 2) {
      if (isVisible(entity)) mode->geometry().draw(entity);
      continue;
    }
    const AcArray<AcDbEntity*>& group = groups_[index];
    for (int i = 1; i < group.length(); ++i)
      if (group[i]) mode->geometry().draw(group[i]);
  }
  return true;
}

ErrorStatus qorDbEntityList::dwgInFields(AcDbDwgFiler*) { return eOk; }
ErrorStatus qorDbEntityList::dwgOutFields(AcDbDwgFiler*) const { return eOk; }
ErrorStatus qorDbEntityList::dxfInFields(AcDbDxfFiler*) { return eOk; }
ErrorStatus qorDbEntityList::dxfOutFields(AcDbDxfFiler*) const { return eOk; }
ErrorStatus qorDbEntityList::subTransformBy(const AcGeMatrix3d&) { return eOk; }
ErrorStatus qorDbEntityList::subGetTransformedCopy(const AcGeMatrix3d&, AcDbEntity*&) const { return eOk; }
ErrorStatus qorDbEntityList::subGetGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const { return eOk; }
ErrorStatus qorDbEntityList::subMoveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&) { return eOk; }

// With an empty list or a null first entry the extents stay as the caller passed them.
ErrorStatus qorDbEntityList::subGetGeomExtents(AcDbExtents& extents) const {
  if (!entities_.isEmpty() && entities_[0]) entities_[0]->getGeomExtents(extents);
  return eOk;
}

// --- the list of dynamic objects ---------------------------------------------

qorDynDbEntityList::~qorDynDbEntityList() {
  for (TDynObjStru* record : records_) delete record;
  records_.setLogicalLength(0);
}

// The record's preview must be this entity, since later lookups compare that pointer and nothing
// here sets it.
bool qorDynDbEntityList::addDynObj(AcDbEntity* entity, TDynObjStru* record) {
  appendEntity(entity);
  records_.append(record);
  return true;
}

bool qorDynDbEntityList::removeDynObj(AcDbEntity* entity, std::uint8_t exitMode) {
  bool found = false;
  for (int i = records_.length() - 1; i >= 0; --i) {
    TDynObjStru* record = records_[i];
    if (record->preview != entity) continue;
    record->writeBackMode = exitMode;
    record->writeBack();
    records_.removeAt(i);
    delete record;
    found = true;
    break;
  }
  removeEntity(entity);
  return found;
}

TDynObjStru* qorDynDbEntityList::findByElement(AcDbObjectId element) const {
  if (element.isNull()) return nullptr;
  for (TDynObjStru* record : records_)
    if (!record->element.isNull() && record->element == element) return record;
  return nullptr;
}

// A null argument would match a record without a preview, so the position methods below test for
// null first.
TDynObjStru* qorDynDbEntityList::findByPreview(const AcDbEntity* entity) const {
  for (TDynObjStru* record : records_)
    if (record->preview == entity) return record;
  return nullptr;
}

// The handle is only compared, not dereferenced, so a pointer that is no preview simply gives
// null.
AcDbEntity* qorDynDbEntityList::getPreview(const void* handle) const {
  if (!handle) return nullptr;
  for (TDynObjStru* record : records_)
    if (record->preview == handle) return record->preview;
  return nullptr;
}

bool qorDynDbEntityList::getTextPos(const AcDbEntity* entity, AcGePoint3d& position, AcGeVector3d& direction,
                                    AcGeVector3d& alignment) const {
  const TDynObjStru* record = entity ? findByPreview(entity) : nullptr;
  if (!record) return false;
  position = record->textPosition;
  direction = record->textDirection;
  alignment = record->textAlignment;
  return true;
}

// Changes the record alone; the preview entity and its group stay as they are.
bool qorDynDbEntityList::setTextPos(const AcDbEntity* entity, const AcGePoint3d& position,
                                    const AcGeVector3d& direction, const AcGeVector3d& alignment) {
  TDynObjStru* record = entity ? findByPreview(entity) : nullptr;
  if (!record) return false;
  record->textPosition = position;
  record->textDirection = direction;
  record->textAlignment = alignment;
  return true;
}

bool qorDynDbEntityList::getBannerPos(const AcDbEntity* entity, AcGePoint3d& point, bool& shown) const {
  const TDynObjStru* record = entity ? findByPreview(entity) : nullptr;
  if (!record) return false;
  point = record->bannerPoint;
  shown = record->bannerShown != 0;
  return true;
}

bool qorDynDbEntityList::setBannerPos(const AcDbEntity* entity, const AcGePoint3d& point, bool shown) {
  TDynObjStru* record = entity ? findByPreview(entity) : nullptr;
  if (!record) return false;
  record->bannerPoint = point;
  record->bannerShown = shown ? 1 : 0;
  return true;
}
