/*
 * Answers both link questions in the same way: open the object for read, branch on its run-time
 * class, count and append, close. The count starts at -1 and becomes 0 only in a branch that can
 * answer, so a caller can tell "no answer" from "no links". Links come from the user object's own
 * data, from the host or, for the parents of pipe-network objects, from the bridge.
 */
#include "datamodel/ObjectLinks.h"

#include "datamodel/AcadOpenClass.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/ObjectElementHooks.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/UsrObject.h"
#include "foundation/qorUtils.h"
#include "objects/qorObject.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbHatch.h"

using namespace acad;

namespace {

// Appends the id unless the list holds it; true when appended.
bool appendOnce(AcDbObjectIdArray* list, AcDbObjectId id) {
  // A null list also yields false, so a caller that counts by the result has to test for null
  // itself.
  if (!list || list->contains(id)) return false;
  list->append(id);
  return true;
}

}  // namespace

int _ObjectGetParentList(AcDbDatabase* database, AcDbObjectId object, AcDbObjectIdArray* list, int flags) {
  const qorString label = L"_ObjectGetParentList";
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return -1;
  int count = -1;
  if (const qorObject* user = qorObject::cast(record->Object)) {
    // The parents of a pipe-network object are the bridge's answer (a
    // manhole's pipes among them).
    TAcadOpenClass* item = record->GetClass();
    if (item && item->IsCivilClass()) {
      TKanalSeam* kanal = _GetDbKanal(database);
      // Without a bridge for the database the answer is -1, not 0: the parents are unknown rather
      // than absent.
      count = kanal ? kanal->ObjectGetParentList(item->GetCivilKind(nullptr), record, list, flags) : -1;
    } else if (item) {
      count = 0;
      for (int i = 0; i < user->get_ParentCount(); ++i) {
        const AcDbObjectId parent = user->get_ParentObj(i);
        if (parent.isNull()) continue;
        // Counted before the duplicate test, so the result does not depend on what the list
        // already holds: the parents A, null, A give 2 while an empty list receives A once.
        ++count;
        appendOnce(list, parent);
      }
    }
  } else if (AcDbEntity::cast(record->Object)) {
    AcDbObjectIdArray parents;
    acadGetEntityParent(parents, database, object);
    count = 0;
    for (const AcDbObjectId& parent : parents) {
      if (parent.isNull()) continue;
      ++count;
      appendOnce(list, parent);
    }
  }
  _CloseAcDbObject(&record, false, label);
  return count;
}

int _ObjectGetChildList(AcDbDatabase* database, AcDbObjectId object, AcDbObjectIdArray* list) {
  const qorString label = L"_ObjectGetChildList";
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  if (!record) return -1;
  int count = -1;
  if (qorObject::cast(record->Object)) {
    if (TAcadOpenClass* item = record->GetClass()) {
      count = 0;
      for (int a = 0; a < item->GetAttrCount(); ++a) {
        const TAcadOpenClassAttr* attribute = item->GetAttrByIndex(a);
        if (attribute->AttrType != 12 && attribute->AttrType != 14) continue;
        void* buffer = nullptr;
        const int read = _UsrObjectGetData(database, record, attribute, &buffer);
        const auto* ids = static_cast<const AcDbObjectId*>(buffer);
        // Type 12 must deliver exactly one id, type 14 one or more. A read of zero or less is
        // rejected here and so cannot lower the count.
        if (ids && (attribute->AttrType == 14 ? read >= 1 : read == 1)) {
          count += read;
          if (list)
            for (int i = 0; i < read; ++i) list->append(ids[i]);
        }
        // Released on each pass, also when the read was rejected, because the next attribute
        // starts with a fresh null buffer.
        _AcadFree(&buffer);
      }
    }
  } else if (const auto* group = AcDbGroup::cast(record->Object)) {
    // Members already listed are not counted again; without a list all are.
    count = 0;
    // For a group of A and B, a list that already holds A gives 1, a null list gives 2.
    for (const AcDbObjectId& member : group->allEntityIds())
      if (!list || appendOnce(list, member)) ++count;
  } else if (AcDbHatch::cast(record->Object)) {
    // An area's children are the boundary objects of all its loops, which the
    // element layer reads; until it is installed an area has none.
    count = 0;
    // Collected apart from the caller's list, so that each id passes the duplicate test before it
    // is appended and counted.
    AcDbObjectIdArray boundary;
    const TObjectElementHooks& elements = _GetObjectElementHooks();
    if (elements.AreaBoundary) elements.AreaBoundary(database, object, boundary);
    for (const AcDbObjectId& part : boundary)
      if (!list || appendOnce(list, part)) ++count;
  }
  _CloseAcDbObject(&record, false, label);
  return count;
}
