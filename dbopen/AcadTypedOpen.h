// What the kernel does with objects around the shared open: typed opens of
// host tables and records, appending entities, closing objects a caller has
// just created, persistent reactors and the parent links resting on them.
#pragma once

#include "dbopen/AcadOpenObj.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObject.h"

namespace acad {
class AcDbEntity;
class AcTransactionManager;
}  // namespace acad

// Typed opens: null for a null id, a failed open or an object of another class
// (reported as by the views of TAcadOpenObj, and closed again).
TAcadOpenObj* _OpenDictionary(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode,
                              const qorString& caller);
TAcadOpenObj* _OpenViewTableRecord(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode);
TAcadOpenObj* _OpenViewportTableRecord(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode);
TAcadOpenObj* _OpenLayerTableRecord(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode);
// The block table record of that name; an unknown name gives null without a
// message. The database must be given.
TAcadOpenObj* _OpenBlockTableRecord(acad::AcDbDatabase* database, const qorString& blockName, acad::OpenMode mode);
TAcadOpenObj* _OpenModelSpace(acad::AcDbDatabase* database, acad::OpenMode mode);

// The draw-order table of the opened block record, made when missing, opened
// for read through the shared list; null without one.
TAcadOpenObj* _OpenSortentsTable(acad::AcDbDatabase* database, TAcadOpenObj* blockRecord);

// Appends the entity to the opened block record; eNullObjectPointer (93) when
// an argument is missing or the record is no block record.
acad::ErrorStatus _AppendEntity(TAcadOpenObj* blockRecord, acad::AcDbObjectId& id, acad::AcDbEntity* entity);
acad::ErrorStatus _AppendEntity(TAcadOpenObj* blockRecord, acad::AcDbEntity* entity);

// Closes an object the caller created and made resident: hands it to the
// document's active transaction when there is one, otherwise closes it and takes
// it out of the work set of an active long transaction. The caller's pointer is
// nulled on success; an object in no database gives false and is kept.
bool _CloseNewlyAcDbObject(acad::AcDbDatabase* database, acad::AcDbObject** object, const qorString& caller);
// The typed forms for the classes callers create.
template <class T>
bool _CloseNewlyAcDbObject(acad::AcDbDatabase* database, T** object, const qorString& caller) {
  if (!object) return false;
  acad::AcDbObject* plain = *object;
  if (!plain) return false;
  const bool closed = _CloseNewlyAcDbObject(database, &plain, caller);
  if (closed && !plain) *object = nullptr;
  return closed;
}
// Closes an object whether it was opened through the shared list or created or
// opened directly.
bool _CloseNewOrOpenAcDbObject(acad::AcDbDatabase* database, acad::AcDbObject** object, bool changed,
                               const qorString& caller);

// Persistent reactors. The object forms leave the object in the mode it had.
bool _ObjectAddPersistentReactorEnt(acad::AcDbObject* object, acad::AcDbObjectId reactor, bool report,
                                    const qorString& caller);
bool _ObjectRemovePersistentReactorEnt(acad::AcDbObject* object, acad::AcDbObjectId reactor, const qorString& caller);
bool _ObjectAddPersistentReactor(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcDbObjectId reactor,
                                 bool report, const qorString& caller);
bool _ObjectRemovePersistentReactor(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcDbObjectId reactor,
                                    const qorString& caller);
// Over several objects; the array is consumed (emptied). At most one add
// failure is reported.
void _ObjectAddPersistentReactorList(acad::AcDbDatabase* database, acad::AcDbObjectIdArray& ids,
                                     acad::AcDbObjectId reactor, bool report, const qorString& caller);
void _ObjectRemovePersistentReactorList(acad::AcDbDatabase* database, acad::AcDbObjectIdArray& ids,
                                        acad::AcDbObjectId reactor, const qorString& caller);

// The parents of an entity: the user objects, groups and hatches it carries as
// persistent reactors. The list is emptied first.
void acadGetEntityParent(acad::AcDbObjectIdArray& parents, acad::AcDbDatabase* database, acad::AcDbObjectId entity);
bool acadSetEntityParent(acad::AcDbDatabase* database, acad::AcDbObjectId entity, acad::AcDbObjectId parent);
bool acadRemoveEntityParent(acad::AcDbDatabase* database, acad::AcDbObjectId entity, acad::AcDbObjectId parent);

// The transaction manager of the database's document; null without one.
acad::AcTransactionManager* _GetDocTransactionManager(acad::AcDbDatabase* database);
