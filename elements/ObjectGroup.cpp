/*
 * Creates groups in the drawing's group dictionary, finds named ones again, and reads or replaces
 * what a group holds. Both storing functions run through __ObjectStoNamedGroup, which enters the
 * empty group in the dictionary first and appends the members afterwards. Names pass through
 * _GroupMakeKey on storing and on finding, so both sides must keep using it. _ObjectGetGroup opens
 * an id and leaves the reading to _ObjectGetGroupEnt, which also takes areas and block
 * definitions. A member that is refused is reported and does not stop the others.
 */
#include "elements/ObjectGroup.h"

#include <memory>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectOwner.h"
#include "elements/Area.h"
#include "elements/DrawOrder.h"
#include "elements/ElementReports.h"
#include "elements/TextParams.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"

using namespace acad;

namespace {
constexpr TCADObjectKind kAreaKind = 9;
const wchar_t kGetGroup[] = L"_ObjectGetGroup";
const wchar_t kSetGroup[] = L"_ObjectSetGroup";
const wchar_t kStoNamedGroup[] = L"__ObjectStoNamedGroup";
// Skips the key conversion and the search for an existing group, so storing an unnamed group is
// not refused because of an earlier one.
const wchar_t kUnnamed[] = L"*";

// The kernel's draw order re-applied to the elements, so that a group's
// members lie in the order their values say.
void listSetDrawOrder(AcDbDatabase* database, const AcDbObjectIdArray& ids) {
  // The list belongs to the caller of _ObjectGetOrder and is freed here; without one the draw
  // order stays as it is.
  const std::unique_ptr<DrawOrderList> list(_ObjectGetOrder(database, ids));
  if (list) _SetDrawOrderForArray(database, *list, 0);
}

// The member's class name for messages ("unbekannt" when it does not open)
// and the banner leader of a multi-line text.
void describeMember(AcDbDatabase* database, AcDbObjectId id, qorString& className, AcDbObjectId& leader) {
  // Both results are set before the open, so they hold usable values when the member does not
  // open.
  className = L"unbekannt";
  leader = AcDbObjectId::kNull;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kStoNamedGroup);
  if (!record) return;
  className = record->Object->isA()->name();
  if (AcDbMText::cast(record->Object)) leader = _TextGetLeader(record->Object);
  _CloseAcDbObject(&record, false, kStoNamedGroup);
}

// Appends the members one by one; a refused member is reported and the loop goes on, so the group
// may end up with fewer than asked for. Members {text, line}, where the text has the banner leader
// L, give the group text, L, line.
void appendMembers(AcDbDatabase* database, AcDbGroup* group, const AcDbObjectIdArray& members,
                   const qorString& caller) {
  for (const AcDbObjectId& id : members) {
    if (id.isNull()) continue;
    qorString className;
    AcDbObjectId leader;
    describeMember(database, id, className, leader);
    const ErrorStatus status = group->append(id);
    // Only this status names the class, which is why describeMember runs before each append.
    if (status == eNullObjectPointer)
      ElementReports::ReportNamed(L"%s: unable to append element-%s (%s)", caller, className, status);
    else if (status != eOk && status != eAlreadyInGroup)
      ElementReports::Report(L"%s: unable to append element (%s)", caller, status);
    // The status is not looked at: a leader that is already in the group, because the list named
    // it too, is no error.
    if (!leader.isNull()) group->append(leader);
  }
}

}  // namespace

qorString _GroupMakeKey(qorString name) {
  name.Replace(L",", L"_");
  return name;
}

// The id is the only result. It stays null without a database, when the dictionary does not open,
// when the key is taken and when the dictionary refuses the group; refused members do not make it
// null.
void __ObjectStoNamedGroup(AcDbObjectId& id, TqorModul owner, AcDbDatabase* database, const qorString& name,
                           const AcDbObjectIdArray& members, bool selectable, const qorString& caller) {
  id = AcDbObjectId::kNull;
  if (!database) return;
  // The dictionary stays open across the key check and the storing, so each return from here on
  // has to close it.
  TAcadOpenObj* open = _OpenDictionary(database, database->groupDictionaryId(), kForRead, kStoNamedGroup);
  if (!open) return;
  AcDbDictionary* groups = open->GetDictionary();
  const qorString key = name == kUnnamed ? name : _GroupMakeKey(name);
  AcDbObjectId existing;
  // The search uses the converted key, the message the name as given: with A_B stored, storing A,B
  // is refused and reported as A,B.
  if (name != kUnnamed && _getAtDictionary(groups, key, existing, false) == eOk) {
    qorString message;
    message.Format(L"%s: group (%s) exists!", caller.GetWide(), name.GetWide());
    _PrintMessage(message);
    _CloseAcDbObject(&open, false, kStoNamedGroup);
    return;
  }
  // Owned by this function until the dictionary takes it. A group that was not taken is deleted
  // below; one that was taken belongs to the database and may only be closed.
  auto* group = new AcDbGroup;
  if (const ErrorStatus status = group->setDescription(key.GetWide()); status != eOk)
    ElementReports::Report(L"%s: unable to set name (%s)", caller, status);
  if (const ErrorStatus status = group->setSelectable(selectable); status != eOk)
    ElementReports::Report(L"%s: unable to set selectable (%s)", caller, status);
  if (!_setAtDictionary(groups, key, group, id, caller, false)) {
    delete group;
    id = AcDbObjectId::kNull;
  } else {
    listSetDrawOrder(database, members);
    appendMembers(database, group, members, caller);
    _CloseNewlyAcDbObject(database, &group, caller);
    // Works by id, after the group itself has been closed.
    _ObjectOccupyOwner(database, owner, id, false);
  }
  _CloseAcDbObject(&open, true, kStoNamedGroup);
}

void _ObjectStoGroup(AcDbObjectId& id, TqorModul owner, AcDbDatabase* database, AcDbObjectIdArray members,
                     bool selectable) {
  __ObjectStoNamedGroup(id, owner, database, kUnnamed, members, selectable, L"_ObjectStoGroup");
}

// A name of exactly "*" gives an unnamed group here as well, without the check for a taken key.
void _ObjectStoNamedGroup(AcDbObjectId& id, TqorModul owner, AcDbDatabase* database, qorString name,
                          AcDbObjectIdArray members, bool selectable) {
  __ObjectStoNamedGroup(id, owner, database, name, members, selectable, L"_ObjectStoNamedGroup");
}

void _NamedGroupGetByName(AcDbObjectId& id, AcDbDatabase* database, qorString name) {
  id = AcDbObjectId::kNull;
  if (!database) return;
  const wchar_t* const label = L"_NamedGroupGetByName";
  TAcadOpenObj* open = _OpenDictionary(database, database->groupDictionaryId(), kForRead, label);
  if (!open) return;
  // A failed search must not leave anything in the id, so it is set to null again.
  if (_getAtDictionary(open->GetDictionary(), _GroupMakeKey(name), id, false) != eOk) id = AcDbObjectId::kNull;
  _CloseAcDbObject(&open, false, label);
}

// The ids are added behind whatever the array already holds; a caller that wants only this
// object's members passes an empty array.
bool _ObjectGetGroupEnt(const AcDbObject* object, AcDbObjectIdArray& ids) {
  if (!object) return false;
  if (_GetAcDbObjectKind(object) == kAreaKind) {
    AcDbObjectIdArray boundary;
    // The loop index -1 asks for all loops. Boundary objects found before a failure are still
    // handed on, together with false.
    const bool read = _ObjectGetAreaLoopEnt(AcRxObject::cast<AcDbEntity>(object), -1, boundary);
    for (const AcDbObjectId& id : boundary) ids.append(id);
    return read;
  }
  if (const auto* group = AcRxObject::cast<AcDbGroup>(object)) {
    for (const AcDbObjectId& id : group->allEntityIds()) ids.append(id);
    return true;
  }
  if (const auto* block = AcRxObject::cast<AcDbBlockTableRecord>(object)) {
    if (auto iterator = block->newIterator())
      for (; !iterator->done(); iterator->step())
        if (const AcDbObjectId id = iterator->getEntityId(); !id.isErased()) ids.append(id);
    return true;
  }
  return false;
}

// An empty group gives true and no ids; false means that the object did not open or could not be
// read as one of the three kinds.
bool _ObjectGetGroup(AcDbDatabase* database, AcDbObjectId id, AcDbObjectIdArray& ids) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetGroup);
  if (!record) return false;
  const bool read = _ObjectGetGroupEnt(record->Object, ids);
  _CloseAcDbObject(&record, false, kGetGroup);
  return read;
}

// Takes the members as given: unlike the storing functions it does not add a text's banner leader,
// so the caller has to list it.
bool _ObjectSetGroup(AcDbDatabase* database, AcDbObjectId groupId, AcDbObjectIdArray members) {
  TAcadOpenObj* record = _OpenAcDbObject(database, groupId, kForWrite, kSetGroup);
  if (!record) return false;
  auto* group = AcRxObject::cast<AcDbGroup>(record->Object);
  // An object that is no group is closed again unchanged and gives false.
  bool replaced = group != nullptr;
  if (group) {
    for (const AcDbObjectId& id : group->allEntityIds())
      if (const ErrorStatus status = group->remove(id); status != eOk) {
        ElementReports::Report(L"%s: error remove group (%s)", kSetGroup, status);
        replaced = false;
      }
    // A repeated id does no harm, since eAlreadyInGroup counts as joined: {a, a, b} leaves a and b
    // and still gives true.
    for (const AcDbObjectId& id : members)
      if (!id.isNull())
        if (const ErrorStatus status = group->append(id); status != eOk && status != eAlreadyInGroup) {
          ElementReports::Report(L"%s: unable to append elements (%s)", kSetGroup, status);
          replaced = false;
        }
  }
  _CloseAcDbObject(&record, true, kSetGroup);
  return replaced;
}
