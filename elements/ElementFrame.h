// The frame every element kind follows: the five shapes of its functions,
// written once. A kind's file gives its host class, its geometry and its
// setters, and states where it departs from the frame in the departure
// records below.
//
// Every open is paired with a close on every path, every open raised to write
// is lowered again, and a new entity is either appended and closed or deleted:
// nothing of an element function outlives its call. The functions neither lock
// the document nor start transactions; their callers hold the lock.
#pragma once

#include <type_traits>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectOwner.h"
#include "elements/ObjectParams.h"
#include "elements/ObjectProperties.h"
#include "elements/ObjectRedraw.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"

namespace ElementFrame {

inline acad::AcDbDatabase* DatabaseOf(acad::AcApDocument* document) {
  return document ? document->database() : nullptr;
}

// Shape 1, the creating function _ObjectSto<Kind>.
struct TStoDepartures {
  // The new entity takes the drawing's CELTSCALE before it is appended.
  bool lineTypeScale = true;
  // The common properties follow a successful append (with the entity's own
  // database) instead of preceding it (with the target database).
  bool paramsAfterAppend = false;
};

// Opens model space for write, makes the entity (make() gives it its
// geometry), applies the line-type scale and the common properties, appends
// it, records the owner, closes it as a new object under the empty name;
// an entity the host refuses is deleted. Model space is closed changed and the
// new id redrawn whatever the append gave (the null id redraws the view).
template <class Make>
acad::AcDbObjectId StoreEntity(TqorModul owner, acad::AcApDocument* document, const TObjectParams* params,
                               const qorString& caller, const TStoDepartures& departures, Make make) {
  acad::AcDbObjectId id;
  acad::AcDbDatabase* database = DatabaseOf(document);
  if (!database) return id;
  TAcadOpenObj* modelSpace = _OpenModelSpace(database, acad::kForWrite);
  if (!modelSpace) return id;
  acad::AcDbEntity* entity = make();
  if (departures.lineTypeScale) entity->setLinetypeScale(database->celtscale());
  if (!departures.paramsAfterAppend) _ObjectSetParamsEnt(entity, params, database);
  if (_AppendEntity(modelSpace, id, entity) == acad::eOk) {
    if (departures.paramsAfterAppend) _ObjectSetParamsEnt(entity, params, nullptr);
    // The owner goes in while the entity is still open: no second open per entity.
    _ObjectOccupyOwnerNewEnt(entity, owner);
    _CloseNewlyAcDbObject(database, &entity, L"");
  } else {
    delete entity;
    id = acad::AcDbObjectId();
  }
  _CloseAcDbObject(&modelSpace, true, caller);
  _ObjectRedraw(document, id);
  return id;
}

// Shape 2, the by-id reading function _ObjectGet<Kind>: the object opened for
// read under the caller's name, read by the entity-level twin (which leaves
// the outputs alone unless it succeeds), closed unchanged.
template <class ReadEnt>
bool ReadById(acad::AcApDocument* document, acad::AcDbObjectId id, const qorString& caller, ReadEnt readEnt) {
  TAcadOpenObj* record = _OpenAcDbObject(DatabaseOf(document), id, acad::kForRead, caller);
  if (!record) return false;
  const bool read = readEnt(acad::AcDbEntity::cast(record->Object));
  _CloseAcDbObject(&record, false, caller);
  return read;
}

// Shape 3, the by-id changing function _ObjectSet<Kind>.
struct TSetDepartures {
  // Closed changed only when the change succeeded (otherwise always).
  bool changedOnlyOnSuccess = false;
  enum TRedraw { kOnSuccess, kNever, kAlways } redraw = kOnSuccess;
};

// The object opened for read (the twin raises it to write itself), changed by
// the entity-level twin, closed and redrawn as the departures say.
template <class ChangeEnt>
bool ChangeById(acad::AcApDocument* document, acad::AcDbObjectId id, const qorString& caller,
                const TSetDepartures& departures, ChangeEnt changeEnt) {
  TAcadOpenObj* record = _OpenAcDbObject(DatabaseOf(document), id, acad::kForRead, caller);
  if (!record) return false;
  const bool changed = changeEnt(acad::AcDbEntity::cast(record->Object));
  _CloseAcDbObject(&record, departures.changedOnlyOnSuccess ? changed : true, caller);
  if (departures.redraw == TSetDepartures::kAlways || (changed && departures.redraw == TSetDepartures::kOnSuccess))
    _ObjectRedraw(document, id);
  return changed;
}

// Shape 4, the entity-level reading twin _ObjectGet<Kind>Ent: false for null
// and for an entity that is not of the host class or derived from it; read()
// writes the outputs otherwise. In a database or not, open for read or write.
template <class Host, class Read>
bool ReadEnt(const acad::AcRxObject* entity, Read read) {
  const Host* host = acad::AcRxObject::cast<Host>(entity);
  if (!host) return false;
  read(*host);
  return true;
}

namespace detail {
// A setter gives the host's status, whether the host accepted, or nothing,
// which counts as success.
template <class Host, class Setter>
bool Applied(Host& host, Setter& setter) {
  using Result = std::invoke_result_t<Setter&, Host&>;
  if constexpr (std::is_void_v<Result>) {
    setter(host);
    return true;
  } else if constexpr (std::is_same_v<Result, bool>) {
    return setter(host);
  } else {
    return setter(host) == acad::eOk;
  }
}
}  // namespace detail

// Shape 5, the entity-level changing twin _ObjectSet<Kind>Ent: false for null
// and another class; raised to write under the caller's name (refused on a
// locked layer and reported; at once for an entity in no database), the
// setters called in order while each gives eOk, lowered again whatever they
// gave. An entity the caller holds for write stays so.
template <class Host, class... Setters>
bool ChangeEnt(acad::AcRxObject* entity, const qorString& caller, Setters... setters) {
  Host* host = acad::AcRxObject::cast<Host>(entity);
  if (!host) return false;
  TAcadWriteSwitch write(host, caller, caller);
  if (!write.Ok()) return false;
  return (detail::Applied(*host, setters) && ...);
}

}  // namespace ElementFrame
