/*
 * Reads and sets single properties of an element: visibility, transparency, material, and the
 * owner, NAS data and element kind kept in its extended data. The functions that take an id run
 * through withObject, which opens for read and closes again; setters raise the object to write
 * inside that span with a TAcadWriteSwitch. For new entities a TNasLinkForNew waits in a
 * thread-local pointer until _ObjectOccupyOwnerNewEnt marks the next entity and writes the link
 * along with the owner.
 */
#include "elements/ObjectProperties.h"

#include <algorithm>
#include <cmath>

#include "datamodel/ObjectOwner.h"
#include "datamodel/XDataFormat.h"
#include "dbopen/AcadOpenObj.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

// Opens the id for read, hands the object to the Ent form and closes it; the
// failure value when the id does not open.
template <class T, class Use>
T withObject(AcDbDatabase* database, AcDbObjectId id, const wchar_t* caller, bool changes, T failValue, Use use) {
  // A null id is not opened and gives the failure value at once.
  TAcadOpenObj* open = id.isNull() ? nullptr : _OpenAcDbObject(database, id, kForRead, caller);
  if (!open) return failValue;
  // Computed while the object is open and returned after the close, so the result must not point
  // into the object.
  T result = use(open->Object);
  _CloseAcDbObject(&open, changes, caller);
  return result;
}

// The format needs two string places, the caller first and the status text second.
void printStatus(const wchar_t* format, const wchar_t* caller, ErrorStatus status) {
  qorString message;
  message.Format(format, caller, acadErrorStatusText(status));
  _PrintMessage(message);
}

}  // namespace

bool _ObjectGetVisibleEnt(const AcDbObject* object) {
  const auto* entity = AcRxObject::cast<AcDbEntity>(object);
  // Only the entity's own setting counts: one on a layer that is switched off is still visible
  // here.
  return entity && entity->visibility() == kVisible;
}

bool _ObjectGetVisible(AcApDocument* document, AcDbObjectId id) {
  return withObject(databaseOf(document), id, L"_ObjectGetVisible", false, false,
                    [](AcDbObject* object) { return _ObjectGetVisibleEnt(object); });
}

double _ObjectGetTransparencyEnt(const AcDbObject* object) {
  const auto* entity = AcRxObject::cast<AcDbEntity>(object);
  if (!entity) return 0.0;
  const AcCmTransparency transparency = entity->transparency();
  // Transparency by layer or by block has no value of its own here and reads as 0.0, like an
  // opaque entity.
  if (transparency.method() != AcCmTransparency::kByAlpha) return 0.0;
  // Alpha runs the other way round: 255 gives 0 per cent, 0 gives 100, and 128 about 49.8.
  return (1.0 - transparency.alpha() / 255.0) * 100.0;
}

double _ObjectGetTransparency(AcApDocument* document, AcDbObjectId id) {
  return withObject(databaseOf(document), id, L"_ObjectGetTransparency", false, 0.0,
                    [](AcDbObject* object) { return _ObjectGetTransparencyEnt(object); });
}

bool _ObjectSetTransparencyEnt(AcDbObject* object, double percent) {
  static const wchar_t* const caller = L"_ObjectSetTransparency";
  if (!object) return false;
  // A caller that holds the entity for write keeps it so: only what this
  // function raised goes back to read.
  const TAcadWriteSwitch write(object, caller, caller);
  if (!write.Ok()) return false;
  auto* entity = AcDbEntity::cast(object);
  if (!entity) return false;
  // The host keeps the alpha in 1/255 steps; a value beyond 0..100 per cent
  // would wrap round in that byte.
  const double fraction = std::clamp(1.0 - percent * 0.01, 0.0, 1.0);
  AcCmTransparency transparency = entity->transparency();
  transparency.setAlpha(static_cast<std::uint8_t>(std::lround(fraction * 255.0)));
  if (const ErrorStatus status = entity->setTransparency(transparency, true); status != eOk) {
    printStatus(L"%s: unable to setTransparency (%s)", caller, status);
    return false;
  }
  return true;
}

bool _ObjectSetTransparency(AcApDocument* document, AcDbObjectId id, double percent) {
  return withObject(databaseOf(document), id, L"_ObjectSetTransparency", true, false,
                    [&](AcDbObject* object) { return _ObjectSetTransparencyEnt(object, percent); });
}

void _ObjectSetMaterial(AcApDocument* document, AcDbObjectId id, AcDbObjectId material) {
  static const wchar_t* const caller = L"_ObjectSetMaterial";
  // A null material means no change, so this function cannot take a material away.
  if (material.isNull()) return;
  withObject(databaseOf(document), id, caller, true, false, [&](AcDbObject* object) {
    auto* entity = AcDbEntity::cast(object);
    if (!entity) return false;
    // Ends with the lambda, so the entity is back at its former mode before withObject closes it.
    const TAcadWriteSwitch write(entity, caller, caller);
    if (!write.Ok()) return false;
    if (const ErrorStatus status = entity->setMaterial(material, true); status != eOk) {
      printStatus(L"%s: error setMaterial (%s)", caller, status);
      return false;
    }
    return true;
  });
}

// Both texts are emptied first, so that nothing from an earlier call survives a failure.
bool _ObjectGetNasDataEnt(const AcDbObject* object, qorString& className, qorString& gmlId) {
  className.Empty();
  gmlId.Empty();
  return object && GetXDataNasData(object, className, gmlId);
}

bool _ObjectGetNasData(AcDbDatabase* database, AcDbObjectId id, qorString& className, qorString& gmlId) {
  // Emptied here too, because the Ent form does not run when the id does not open.
  className.Empty();
  gmlId.Empty();
  return withObject(database, id, L"_ObjectGetNasData", false, false,
                    [&](AcDbObject* object) { return _ObjectGetNasDataEnt(object, className, gmlId); });
}

bool _ObjectSetNasData(AcDbDatabase* database, AcDbObjectId id, qorString className, qorString gmlId) {
  static const wchar_t* const caller = L"_ObjectSetNasData";
  return withObject(database, id, caller, true, false, [&](AcDbObject* object) {
    const TAcadWriteSwitch write(object, caller, caller);
    // Without write access nothing is written; the texts can be moved because withObject calls the
    // lambda at most once.
    return write.Ok() && SetXDataNasData(object, std::move(className), std::move(gmlId));
  });
}

namespace {
// The host calls its creating functions from one thread.
thread_local TNasLinkForNew* waitingLink = nullptr;
}  // namespace

// Links nest: a new one remembers the link that was waiting and takes its place, and its
// destructor puts the former one back. They must therefore end in the reverse order of their
// creation, as local variables do.
TNasLinkForNew::TNasLinkForNew(const qorString& className, const qorString& gmlId)
    : className_(className), gmlId_(gmlId), outer_(waitingLink) {
  waitingLink = this;
}

TNasLinkForNew::~TNasLinkForNew() { waitingLink = outer_; }

// Owner and link go into one chain that is written once. An existing chain is taken over, so its
// other items are kept; otherwise a new one is started.
bool _ObjectOccupyOwnerNewEnt(AcDbObject* entity, TqorModul owner) {
  if (!entity) return false;
  resbuf* chain = GetqorXDataChain(entity);
  if (!chain) chain = NewXDataChain();
  SetXDataOwnerItem(chain, owner);
  // One entity takes the link: what the creation makes besides goes without.
  TNasLinkForNew* link = waitingLink && waitingLink->linked_.isNull() ? waitingLink : nullptr;
  if (link) SetXDataNasDataItems(chain, link->className_, link->gmlId_);
  const bool written = WriteqorXDataChain(entity, chain, link ? L"SetXDataNasData" : L"SetXDataOwner");
  // The chain is released whether or not the write succeeded.
  acutRelRb(chain);
  // A failed write leaves the link waiting for the next entity. A link counts as taken once this
  // id is not null, so the entity must already be in the database.
  if (written && link) link->linked_ = entity->objectId();
  return written;
}

qorString _ObjectGetElemKindEnt(const AcDbObject* object) {
  qorString kind;
  if (object) GetXDataElemKind(object, kind);
  return kind;
}

// An empty text stands both for an element without a kind and for an id that does not open.
qorString _ObjectGetElemKind(AcDbDatabase* database, AcDbObjectId id) {
  return withObject(database, id, L"_ObjectGetElemKind", false, qorString(),
                    [](AcDbObject* object) { return _ObjectGetElemKindEnt(object); });
}

// Works on an object open for read or for write, since the switch raises it only where needed; a
// refused write of the kind is reported.
bool _ObjectSetElemKindEnt(AcDbObject* object, qorString kind) {
  static const wchar_t* const caller = L"_ObjectSetElemKind";
  if (!object) return false;
  const TAcadWriteSwitch write(object, caller, caller);
  if (!write.Ok()) return false;
  const bool done = SetXDataElemKind(object, std::move(kind));
  if (!done) {
    qorString message;
    message.Format(L"%s: unable to setElemKind", caller);
    _PrintMessage(message);
  }
  return done;
}

bool _ObjectSetElemKind(AcDbDatabase* database, AcDbObjectId id, qorString kind) {
  return withObject(database, id, L"_ObjectSetElemKind", true, false,
                    [&](AcDbObject* object) { return _ObjectSetElemKindEnt(object, std::move(kind)); });
}
