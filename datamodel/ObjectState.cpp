/*
 * Highlights objects, tests whether they can be written and finds the object that holds a user
 * object. The functions that take an id open a record, work on it and close it before they return.
 * Highlighting goes to the pipe-network bridge for user objects and to the host for entities. The
 * write test combines the open mode with the lock of the entity's layer and can follow the child
 * lists, sharing one set of tested ids over all levels.
 */
#include "datamodel/ObjectState.h"

#include <set>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/CustomObjectOpen.h"
#include "datamodel/ObjectElementHooks.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorMessage.h"
#include "objects/qorObject.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"
#include "platform/acad/ErrorStatus.h"

using namespace acad;

namespace {

constexpr TCADObjectKind kTextKind = 11;

// The host shows the scale representations of a selected annotative object
// while SELECTIONANNODISPLAY is on; a flashed annotative text is highlighted
// with it off, and the variable gets its value back afterwards.
class TAnnoDisplayOff {
 public:
  // Each early return leaves switched_ false, so the destructor touches the variable only if the
  // change here took effect.
  explicit TAnnoDisplayOff(AcDbEntity* entity) {
    const auto isAnnotative = _GetObjectElementHooks().IsAnnotative;
    if (!isAnnotative || _GetAcDbObjectKind(entity) != kTextKind || !isAnnotative(entity)) return;
    resbuf value{};
    if (acedGetVar(kName, &value) != RTNORM || value.restype != RTSHORT || value.resval.rint == 0) return;
    // Saved before the same buffer is overwritten: a value of 1 is kept, replaced by 0 and set
    // again by the destructor.
    saved_ = value.resval.rint;
    value.resval.rint = 0;
    switched_ = acedSetVar(kName, &value) == RTNORM;
  }
  ~TAnnoDisplayOff() {
    if (!switched_) return;
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = saved_;
    acedSetVar(kName, &value);
  }
  // A copy would set the variable back a second time, possibly while the first guard still needs
  // it off.
  TAnnoDisplayOff(const TAnnoDisplayOff&) = delete;
  TAnnoDisplayOff& operator=(const TAnnoDisplayOff&) = delete;

 private:
  static constexpr const wchar_t* kName = L"SELECTIONANNODISPLAY";
  short saved_ = 0;
  bool switched_ = false;
};

}  // namespace

bool _FlashObject(AcDbDatabase* database, AcDbObjectId object, bool on) {
  const qorString label = L"_FlashObject";
  if (object.isNull() || !_ObjectValid(database, object)) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return false;
  bool flashed = false;
  if (qorObject::cast(record->Object)) {
    TAcadOpenClass* item = record->GetClass();
    // The bridge is asked for only when there is a class, so a non-null kanal also proves that
    // item can be used in the next line.
    TKanalSeam* kanal = item && item->IsCivilClass() ? _GetDbKanal(database) : nullptr;
    flashed = kanal && kanal->FlashObject(database, item->GetCivilKind(nullptr), object, on);
  } else if (auto* entity = AcDbEntity::cast(record->Object)) {
    ErrorStatus status = eOk;
    {
      // The inner block ends the guard right after the host call, so the variable has its value
      // back before a message is printed.
      const TAnnoDisplayOff annoDisplayOff(entity);
      status = on ? entity->highlight() : entity->unhighlight();
    }
    flashed = status == eOk;
    // Only a refusal by the host is reported; a user object that cannot be flashed just gives
    // false.
    if (!flashed) {
      qorString message;
      message.Format(on ? L"%s: error highlight (%s)" : L"%s: error unhighlight (%s)", label.GetWide(),
                     acadErrorStatusText(status));
      _PrintMessage(message);
    }
  }
  _CloseAcDbObject(&record, false, label);
  return flashed;
}

bool _FlashObjectList(AcDbDatabase* database, AcDbObjectIdArray& ids, bool on) {
  bool result = false;
  for (const AcDbObjectId& id : ids) {
    result = _FlashObject(database, id, on);
    if (!result) break;
  }
  // A caller that wants to switch the same objects off later needs its own copy of the ids. If B
  // fails in A, B, C, then A stays highlighted, C is not tried and the array is empty all the
  // same.
  ids.setLogicalLength(0);
  return result;
}

bool _ObjectLockableWriteEnt(AcDbObject* object) {
  const qorString label = L"_ObjectLockableWrite";
  if (!object) return false;
  bool writable = object->isWriteEnabled();
  // The upgrade is only a probe: it is taken back at once, so an object opened for read is handed
  // back in that mode.
  if (!writable && _UpgradeOpen(object, label)) {
    writable = object->isWriteEnabled();
    _DowngradeOpen(object, label);
  }
  if (writable)
    if (const auto* entity = AcDbEntity::cast(object)) {
      AcDbLayerTableRecord* layer = nullptr;
      // If the layer cannot be opened, the result of the mode test stands. An opened layer has to
      // be closed here, whether locked or not.
      if (acdbOpenObject(layer, entity->layerId(), kForRead) == eOk) {
        writable = !layer->isLocked();
        layer->close();
      }
    }
  return writable;
}

namespace {

bool lockableWrite(AcDbDatabase* database, AcDbObjectId object, bool recursive, std::set<AcDbObjectId>& tested) {
  const qorString label = L"_ObjectLockableWrite";
  tested.insert(object);
  // An object that cannot be opened for write counts as not writable, without a look at its layer
  // or children.
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForWrite, label);
  if (!record) return false;
  bool writable = _ObjectLockableWriteEnt(record->Object);
  if (writable && recursive) {
    AcDbObjectIdArray children;
    _ObjectGetChildList(database, object, &children);
    for (const AcDbObjectId& child : children) {
      // The set needs no results, since the first false ends the whole walk: an id found in it has
      // passed or is still being tested further up. If A points to B and C, and B to C, then C is
      // tested once.
      if (child.isNull() || tested.count(child)) continue;
      if (!lockableWrite(database, child, true, tested)) {
        writable = false;
        break;
      }
    }
  }
  // Closed after the children, so the objects further up stay open for write during the walk.
  _CloseAcDbObject(&record, true, label);
  return writable;
}

}  // namespace

bool _ObjectLockableWrite(AcDbDatabase* database, AcDbObjectId object, bool recursive) {
  std::set<AcDbObjectId> tested;
  return lockableWrite(database, object, recursive, tested);
}

AcDbObjectId GetCivilObjByqorObj(AcDbDatabase* database, AcDbObjectId object) {
  // Made once: every request on a pipe's user object looks its part up.
  static const qorString label(L"GetCivilObjByqorObj");
  if (object.isNull()) return AcDbObjectId::kNull;
  TAcadOpenObj* record = _OpenqorObject(database, object, kForRead);
  if (!record) return AcDbObjectId::kNull;
  // The owner is reached through the open user object, so that record is closed only afterwards.
  // The owner is a second record with its own close.
  TAcadOpenObj* owner = Get2OwnerOfqorObj(database, record);
  _CloseAcDbObject(&record, false, label);
  if (!owner) return AcDbObjectId::kNull;
  // Taken while the owner's record is still open, as the close comes before the return.
  const AcDbObjectId id = owner->ObjectId;
  _CloseAcDbObject(&owner, false, label);
  return id;
}
