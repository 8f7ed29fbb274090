#include "datamodel/ObjectDelete.h"

#include <set>
#include <vector>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/IndexFilter.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectElementHooks.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "foundation/qorMessage.h"
#include "objects/qorAttrDef.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Transactions.h"

using namespace acad;

namespace {

// The objects whose deletion is under way; a child met again is passed over.
std::set<AcDbObjectId>& deletionsUnderWay() {
  static std::set<AcDbObjectId> ids;
  return ids;
}

class TDeletionMark {
 public:
  explicit TDeletionMark(AcDbObjectId id) : id_(id), marked_(deletionsUnderWay().insert(id).second) {}
  ~TDeletionMark() {
    if (marked_) deletionsUnderWay().erase(id_);
  }
  TDeletionMark(const TDeletionMark&) = delete;
  TDeletionMark& operator=(const TDeletionMark&) = delete;
  bool AlreadyUnderWay() const { return !marked_; }

 private:
  AcDbObjectId id_;
  bool marked_;
};

void reportEraseFailure(const wchar_t* function, ErrorStatus status) {
  qorString message;
  message.Format(L"%s: unable to erase (%s)", function, acadErrorStatusText(status));
  _PrintMessage(message);
}

void deleteAll(AcDbDatabase* database, const AcDbObjectIdArray& ids, bool withChildren) {
  for (AcDbObjectId id : ids)
    if (!deletionsUnderWay().count(id)) _ObjectDelete(database, id, withChildren);
}

// Whether an object open through the shared list can be written: an object
// someone else holds open (a second reader, a writer) cannot be erased, and a
// deletion must find that out before it changes anything. The object is left
// open as it was.
bool canWrite(AcDbObject* object, const qorString& caller) {
  if (!object) return false;
  if (object->isWriteEnabled()) return true;
  if (!_UpgradeOpen(object, caller)) return false;
  _DowngradeOpen(object, caller);
  return true;
}

// Whether a loaded user object can be deleted without stopping half way: it has
// a class and, outside the pipe-network classes, can be written.
bool canDeleteLoaded(TAcadOpenObj* loaded, const qorString& caller) {
  TAcadOpenClass* item = loaded->GetClass();
  return item && (item->IsCivilClass() || canWrite(loaded->Object, caller));
}

// Whether every object of a class and the class's object dictionary can be
// written, so that the class goes whole or stays as it is.
bool canDeleteClass(AcDbDatabase* database, AcDbObjectId classId) {
  const qorString label = L"_UsrClassDelete";
  for (AcDbObjectId object = _UsrObjectNext(database, classId, AcDbObjectId::kNull); !object.isNull();
       object = _UsrObjectNext(database, classId, object)) {
    TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
    if (!loaded) return false;
    const bool deletable = canDeleteLoaded(loaded, label);
    _UsrObjectSave(database, &loaded);
    if (!deletable) return false;
  }
  TAcadOpenObj* record = _OpenClass(database, classId);
  if (!record) return false;
  bool writable = true;
  if (TAcadOpenObj* objects = record->GetObjDictionary()) {
    writable = canWrite(objects->Object, label);
    _CloseAcDbObject(&record->ObjDict, false, label);
  }
  _CloseAcDbObject(&record, false, label);
  return writable;
}

// Steps 3 and 5 of a user object's deletion on its loaded record.
bool removeUserObject(AcDbDatabase* database, TAcadOpenObj* loaded, TAcadOpenClass* item, AcDbObjectId& object) {
  const qorString label = L"_UsrObjectDelete";
  for (int a = 0; a < item->GetAttrCount(); ++a) {
    const TAcadOpenClassAttr* attribute = item->GetAttrByIndex(a);
    if (attribute->AttrType == 12 || attribute->AttrType == 14)
      _UsrObjectSetData(database, loaded, attribute, nullptr, 0);
    if (attribute->Indexed && !attribute->AttrDefId.isNull())
      if (TAcadOpenObj* definition =
              _OpenAcDbObject(database, attribute->AttrDefId, kForRead, L"error saving AttrDef")) {
        if (qorAttrDef* typed = definition->GetQorAttrDef(); typed && _UpgradeOpen(typed, label)) {
          typed->IndexDeleteKey(object);
          _DowngradeOpen(typed, label);
        }
        _CloseAcDbObject(&definition, true, L"error saving AttrDef");
      }
  }
  if (item->IsCivilClass()) {
    TKanalSeam* kanal = _GetDbKanal(database);
    const bool deleted = kanal && kanal->UsrObjectDelete(database, item->GetCivilKind(nullptr), object);
    if (deleted) object = AcDbObjectId::kNull;
    return deleted;
  }
  TAcadOpenObj* record = _OpenClass(database, item->GetClassId());
  if (!record) return false;
  bool deleted = false;
  if (TAcadOpenObj* objects = record->GetObjDictionary()) {
    AcDbObjectIdArray parents;
    _ObjectGetParentList(database, object, &parents, 0);
    for (const AcDbObjectId& parent : parents) _UsrObjectClearRefsTo(database, parent, object);
    if (_removeFromDictionary(AcDbDictionary::cast(objects->Object), object)) {
      ErrorStatus status = eOk;
      if (_UpgradeOpen(loaded->Object, label)) {
        status = loaded->Object->erase();
        if (status != eOk) reportEraseFailure(L"_UsrObjectDelete", status);
      } else {
        status = eNotOpenForWrite;
      }
      // A user object out of its class's objects but not erased would still
      // stand in the drawing: only an erased object counts as deleted.
      deleted = status == eOk;
      if (deleted) object = AcDbObjectId::kNull;
    }
    _CloseAcDbObject(&record->ObjDict, true, label);
  }
  _CloseAcDbObject(&record, false, label);
  return deleted;
}

}  // namespace

bool _UsrObjectDelete(AcDbDatabase* database, AcDbObjectId& object, bool withChildren) {
  const TDeletionMark mark(object);
  TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
  if (!loaded) return false;
  // An object that cannot go keeps its values, index entries and children.
  if (!canDeleteLoaded(loaded, L"_UsrObjectDelete")) {
    _UsrObjectSave(database, &loaded);
    return false;
  }
  if (withChildren) {
    AcDbObjectIdArray children;
    _ObjectGetChildList(database, object, &children);
    deleteAll(database, children, true);
  }
  TAcadOpenClass* item = loaded->GetClass();
  const bool deleted = item && removeUserObject(database, loaded, item, object);
  _UsrObjectSave(database, &loaded);
  return deleted;
}

namespace {

bool deleteClassObjectsAndClass(AcDbDatabase* database, AcDbObjectId& classId) {
  for (AcDbObjectId object = _UsrObjectNext(database, classId, AcDbObjectId::kNull); !object.isNull();
       object = _UsrObjectNext(database, classId, AcDbObjectId::kNull)) {
    if (!_ObjectDelete(database, object, false) || !object.isNull()) return false;
  }
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  return classes && classes->Delete(classId);
}

}  // namespace

bool _UsrClassDelete(AcDbDatabase* database, AcDbObjectId& classId) {
  // Checked before the first object goes: a class left with part of its
  // objects would be neither deleted nor as it was.
  if (!canDeleteClass(database, classId)) return false;
  // What the check cannot see (an object or a hook that refuses its erase)
  // stops the deletion half way: it runs in a transaction of the drawing's
  // document, and a refusal aborts it, which takes back what went before.
  AcTransactionManager* transactions = _GetDocTransactionManager(database);
  if (!transactions) return deleteClassObjectsAndClass(database, classId);
  const AcDbObjectId kept = classId;
  transactions->startTransaction();
  if (!deleteClassObjectsAndClass(database, classId)) {
    transactions->abortTransaction();
    classId = kept;
    return false;
  }
  transactions->endTransaction();
  return true;
}

bool _ObjectDelete(AcDbDatabase* database, AcDbObjectId& object, bool withChildren) {
  const qorString label = L"_ObjectDelete";
  if (object.isNull()) return false;
  if (object.isErased()) {
    object = AcDbObjectId::kNull;
    return true;
  }
  if (!object.isValid()) return false;
  const TCADObjectKind kind = _ObjectGetKind(database, object);
  if (kind == 15) return _UsrObjectDelete(database, object, withChildren);
  if (kind == 14) return _UsrClassDelete(database, object);
  const TObjectElementHooks& elements = _GetObjectElementHooks();
  // The layer list refuses a layer that still holds objects; erased past it,
  // they would stand on a layer without a record.
  if (kind == 3 && elements.LayerDelete) {
    const bool deleted = elements.LayerDelete(database, object);
    if (deleted) object = AcDbObjectId::kNull;
    return deleted;
  }
  const TDeletionMark mark(object);
  _EndDbDynamicState(database, object);
  AcDbObjectIdArray parents;
  acadGetEntityParent(parents, database, object);
  for (const AcDbObjectId& parent : parents) _UsrObjectClearRefsTo(database, parent, object);
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForWrite, label);
  if (!record) return false;
  AcDbObjectIdArray children;
  bool erased = false;
  if (record->Object->isWriteEnabled()) {
    SetXDataOwner(record->Object, 0);
    if (elements.TextLeader && AcDbMText::cast(record->Object)) {
      AcDbObjectId leader = elements.TextLeader(record->Object);
      if (!leader.isNull()) _ObjectDelete(database, leader, false);
    }
    if (withChildren && kind == 9 && elements.AreaBoundary) elements.AreaBoundary(database, object, children);
    if (auto* group = AcDbGroup::cast(record->Object)) {
      for (const AcDbObjectId& member : group->allEntityIds()) {
        children.append(member);
        const ErrorStatus status = group->remove(member);
        if (status != eOk) {
          qorString message;
          message.Format(L"%s: error remove group (%s)", label.GetWide(), acadErrorStatusText(status));
          _PrintMessage(message);
        }
      }
      if (TAcadOpenObj* owner = _OpenDictionary(database, record->Object->ownerId(), kForRead, label)) {
        _removeFromDictionary(AcDbDictionary::cast(owner->Object), object);
        _CloseAcDbObject(&owner, true, label);
      }
    }
    const ErrorStatus status = record->Object->erase();
    erased = status == eOk;
    if (!erased) reportEraseFailure(L"_ObjectDelete", status);
  }
  _CloseAcDbObject(&record, true, label);
  if (withChildren) deleteAll(database, children, true);
  if (erased) object = AcDbObjectId::kNull;
  return erased;
}
