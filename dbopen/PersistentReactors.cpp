/*
 * Attaches and detaches persistent reactors, either on an object that is already open or on one
 * opened by its id, and uses the same links to tell which objects are the parents of an entity.
 * The forms that take an id open the object for read and pass it to the form for open objects,
 * which raises it to write. The parent functions go their own way: they open for write at once and
 * first check whether the link exists.
 */
#include "dbopen/AcadTypedOpen.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbEntities.h"

using namespace acad;

namespace {

// Which reactor calls the label names in its messages.
const wchar_t kAddLabel[] = L"_ObjectAddPersistentReactor";
const wchar_t kRemoveLabel[] = L"_ObjectRemovePersistentReactor";

bool hasReactor(const AcDbObject* object, AcDbObjectId reactor) {
  // A linear walk over the reactor ids; changeParent uses it to avoid a second link to the same
  // parent.
  for (const AcDbObjectId& id : object->persistentReactors())
    if (id == reactor) return true;
  return false;
}

// A class of the drawing known by name only (the user object class of the
// object module, the host's hatch): null while it is not registered.
bool isOfClassNamed(const AcDbObject* object, const wchar_t* name) {
  const AcRxClass* rxClass = acrxFindClass(name);
  return rxClass && object->isKindOf(rxClass);
}

template <class ObjectForm>
bool byId(AcDbDatabase* database, AcDbObjectId id, const qorString& caller, const wchar_t* label, ObjectForm form) {
  // Opened for read only, because the form called below switches the object to write itself. Its
  // result serves as the changed flag of the close, so a refused change closes the record as
  // unchanged.
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, caller);
  if (!record) return false;
  const bool done = form(record->Object);
  _CloseAcDbObject(&record, done, label);
  return done;
}

}  // namespace

bool _ObjectAddPersistentReactorEnt(AcDbObject* object, AcDbObjectId reactor, bool report, const qorString& caller) {
  if (!object) return false;
  // A caller that holds the object for write keeps it so.
  const TAcadWriteSwitch write(object, kAddLabel, kAddLabel);
  if (!write.Ok()) return false;
  const ErrorStatus status = object->addPersistentReactor(reactor);
  // The report flag silences only the message; the result is false either way.
  if (status != eOk && report) {
    qorString message;
    message.Format(L"%s: error addPersistentReactor %s (%s)", caller.GetWide(),
                   _GetObjectHandleString(object).GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
  }
  return status == eOk;
}

bool _ObjectRemovePersistentReactorEnt(AcDbObject* object, AcDbObjectId reactor, const qorString& caller) {
  if (!object) return false;
  const TAcadWriteSwitch write(object, kRemoveLabel, kRemoveLabel);
  if (!write.Ok()) return false;
  // A reactor that is not attached is not filtered out beforehand: whatever status the host gives
  // for it other than eOk is reported and returned as false.
  const ErrorStatus status = object->removePersistentReactor(reactor);
  if (status != eOk) {
    qorString message;
    message.Format(L"%s: error removePersistentReactor %s (%s)", caller.GetWide(),
                   _GetObjectHandleString(object).GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
  }
  return status == eOk;
}

bool _ObjectAddPersistentReactor(AcDbDatabase* database, AcDbObjectId id, AcDbObjectId reactor, bool report,
                                 const qorString& caller) {
  return byId(database, id, caller, kAddLabel,
              [&](AcDbObject* object) { return _ObjectAddPersistentReactorEnt(object, reactor, report, caller); });
}

bool _ObjectRemovePersistentReactor(AcDbDatabase* database, AcDbObjectId id, AcDbObjectId reactor,
                                    const qorString& caller) {
  return byId(database, id, caller, kRemoveLabel,
              [&](AcDbObject* object) { return _ObjectRemovePersistentReactorEnt(object, reactor, caller); });
}

void _ObjectAddPersistentReactorList(AcDbDatabase* database, AcDbObjectIdArray& ids, AcDbObjectId reactor, bool report,
                                     const qorString& caller) {
  // The first failure turns report off for the rest of the list. If ids 2, 4 and 5 of five are
  // refused by the host, only the refusal of id 2 is printed, yet all five are tried.
  for (const AcDbObjectId& id : ids)
    if (!_ObjectAddPersistentReactor(database, id, reactor, report, caller)) report = false;
  // The list is used up: the caller gets it back empty, including the ids that failed.
  ids.setLogicalLength(0);
}

void _ObjectRemovePersistentReactorList(AcDbDatabase* database, AcDbObjectIdArray& ids, AcDbObjectId reactor,
                                        const qorString& caller) {
  for (const AcDbObjectId& id : ids) _ObjectRemovePersistentReactor(database, id, reactor, caller);
  ids.setLogicalLength(0);
}

void acadGetEntityParent(AcDbObjectIdArray& parents, AcDbDatabase* database, AcDbObjectId entity) {
  const qorString caller = L"acadGetEntityParent";
  // Emptied before the open, so an entity that cannot be opened gives no parents instead of old
  // ones.
  parents.setLogicalLength(0);
  TAcadOpenObj* record = _OpenAcDbObject(database, entity, kForRead, caller);
  if (!record) return;
  // A copy: opening a reactor may not disturb the walk.
  const std::vector<AcDbObjectId> reactors = record->Object->persistentReactors();
  for (const AcDbObjectId& id : reactors) {
    // Reactor ids can outlive their objects; null and erased ones are passed over before an open
    // is tried.
    if (id.isNull() || id.isErased()) continue;
    TAcadOpenObj* parent = _OpenAcDbObject(database, id, kForRead, caller);
    if (!parent) continue;
    const AcDbObject* object = parent->Object;
    // A reactor counts as a parent only if it is a qorObject, a group or a hatch. Other reactors
    // are opened, looked at and closed unchanged.
    if (isOfClassNamed(object, L"qorObject") || AcDbGroup::cast(parent->Object) || isOfClassNamed(object, L"AcDbHatch"))
      parents.append(id);
    _CloseAcDbObject(&parent, false, caller);
  }
  _CloseAcDbObject(&record, false, caller);
}

namespace {

// Adds or removes the parent among the entity's persistent reactors when it is
// absent or present.
bool changeParent(AcDbDatabase* database, AcDbObjectId entity, AcDbObjectId parent, bool add, const qorString& caller) {
  TAcadOpenObj* record = _OpenAcDbObject(database, entity, kForWrite, caller);
  if (!record) return false;
  AcDbObject* object = record->Object;
  bool done = false;
  // The host is called only when the link has to change. With add true and the parent already
  // present, hasReactor gives true, the comparison fails and the result is false; the same holds
  // for removing an absent parent. So false can also mean that the wanted state already existed.
  if (hasReactor(object, parent) != add && object->isWriteEnabled())
    done = (add ? object->addPersistentReactor(parent) : object->removePersistentReactor(parent)) == eOk;
  _CloseAcDbObject(&record, done, caller);
  return done;
}

}  // namespace

bool acadSetEntityParent(AcDbDatabase* database, AcDbObjectId entity, AcDbObjectId parent) {
  return changeParent(database, entity, parent, true, L"acadSetEntityParent");
}

bool acadRemoveEntityParent(AcDbDatabase* database, AcDbObjectId entity, AcDbObjectId parent) {
  return changeParent(database, entity, parent, false, L"acadRemoveEntityParent");
}
