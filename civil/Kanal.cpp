/*
 * Gives access to the parts of two Civil 3D pipe networks, a main one and one for connections, as
 * user objects of four part kinds. A call names a kind or an object; withKind, withBound,
 * withOpened or withElement picks the matching handler and network and runs a small operation on
 * them. Each kind has one handler that the calls share, so its binding moves from part to part and
 * must not be relied on between calls. PipeApp() has to run before a handler is used, and a
 * network has to be ensured before its parts can be listed. The two network ids are cached and
 * forgotten once their objects are gone.
 */
#include "civil/Kanal.h"

#include <type_traits>
#include <vector>

#include "civil/KanalLine.h"
#include "civil/KanalPoint.h"
#include "datamodel/AcadOpenClassList.h"
#include "datamodel/IndexFilter.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ObjectState.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "elements/ItemListRecord.h"
#include "elements/ObjectParams.h"
#include "foundation/CivilNames.h"
#include "foundation/qorMessage.h"
#include "objects/qorObject.h"
#include "foundation/qorModulCodes.h"
#include "modulehost/CivilApp.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbObject.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"
#include "platform/acad/Transactions.h"
#include "platform/bridge/Orvane/OvNetz.h"
#include "platform/bridge/Orvane/OvParts.h"
#include "platform/com/Bstr.h"

using acad::AcDbObjectId;
using com::ComPtr;

namespace {

// The kind the data model gives an object that belongs to no pipe network.
constexpr std::uint8_t kNoPipeNetworkPart = 9;

// Entry kinds of the Civil 3D event list.
constexpr int kEventNotice = 1;
constexpr int kEventError = 3;

// The part kinds are odd, and the even number after each stands for the components of such a part:
// 1 and 2 share a handler, as do 7 and 8. withHandler and withOpened calculate with this spacing,
// so a new kind has to keep it.
constexpr std::uint8_t kManhole = 1;
constexpr std::uint8_t kPipe = 3;
constexpr std::uint8_t kConnectionStructure = 5;
constexpr std::uint8_t kConnectionPipe = 7;

// Accepts the four part kinds only; the component kinds 2, 4, 6 and 8 and the answer 9 for a
// foreign object are refused.
bool isPartKind(std::uint8_t kind) {
  return kind == kManhole || kind == kPipe || kind == kConnectionStructure || kind == kConnectionPipe;
}

// The application module whose record keeps the current networks.
constexpr TqorModul kSewerModul = 1;

// Null once the object is gone.
AcDbObjectId validated(AcDbObjectId& id) {
  // The parameter is a reference so that the cached member itself is nulled, not just the answer;
  // ensureNet then sees an empty id and looks for the network again.
  if (!id.isNull() && (!id.isValid() || id.isErased())) id = AcDbObjectId::kNull;
  return id;
}

// A null network and a failed call both give the null id, so callers need only one test.
AcDbObjectId idOf(civil::IAeccPipeNetwork* network) {
  civil::LONG_PTR id = 0;
  if (!network || com::FAILED(network->get_ObjectID(&id))) return {};
  return AcDbObjectId::fromOldId(id);
}

}  // namespace

// Only the document is kept here. The handlers stay null until PipeApp() has run, so a method that
// touches them directly must call it first.
TKanal::TKanal(acad::AcApDocument* document) : document_(document) {}

// Made on first need, with the handlers that share it: the pipe access
// initialises COM, which a document that never reaches a network (and the
// kernel's start-up order) should not see.
TCivilPipeApp* TKanal::PipeApp() {
  // The pipe access and the four handlers are made together, which is why one test covers all
  // five. The handlers get a plain pointer to the pipe access and therefore must not outlive it.
  if (!pipeApp_) {
    pipeApp_ = std::make_unique<TCivilPipeApp>(1);
    schacht_ = std::make_unique<TSchacht>(document_, pipeApp_.get());
    haltung_ = std::make_unique<THaltung>(document_, pipeApp_.get());
    anschlussSchacht_ = std::make_unique<TAnschlussschacht>(document_, pipeApp_.get());
    anschlussLeitung_ = std::make_unique<TAnschlussleitung>(document_, pipeApp_.get());
  }
  return pipeApp_.get();
}

// The handlers go first (each writes its part's pending data), last bound
// first; the pipe access after them.
TKanal::~TKanal() {
  anschlussLeitung_.reset();
  anschlussSchacht_.reset();
  haltung_.reset();
  schacht_.reset();
  // The kept network objects are COM references and are released while the pipe access still
  // exists.
  for (TNetObject& kept : netObjects_) kept = {};
  netBridge_.reset();
  pipeApp_.reset();
  document_ = nullptr;
}

namespace {

// A collection handed out as null by a call that succeeded is an automation
// error (E_POINTER), which the calling export reports.
ComPtr<civil::IAeccPipeNetworks> networksOf(TCivilPipeApp* app) {
  ComPtr<civil::IAeccPipeDatabase> database(app ? app->GetDatabase() : nullptr, false);
  ComPtr<civil::IAeccPipeNetworks> networks;
  // A missing pipe database or a failed call is an ordinary "no networks" and gives a null
  // pointer, unlike the null collection after a successful call below.
  if (!database || com::FAILED(database->get_PipeNetworks(&networks))) return {};
  if (!networks) com::ComIssueError(com::E_POINTER);
  return networks;
}

bool hasPipeDatabase(TCivilPipeApp* app) {
  ComPtr<civil::IAeccPipeDatabase> database(app ? app->GetDatabase() : nullptr, false);
  return static_cast<bool>(database);
}

}  // namespace

// An id that is already known, or a document without a pipe database, returns the id unchanged.
// With create set a network is added without looking for an existing one, so the caller has to
// pass the stored id first to avoid a second network.
AcDbObjectId TKanal::FindOrCreateNet(AcDbObjectId id, const qorString& name, bool isMain, bool create) {
  if (!id.isNull() || !hasPipeDatabase(PipeApp())) return id;
  ComPtr<civil::IAeccPipeNetworks> networks = networksOf(PipeApp());
  if (!networks) return {};
  if (create) {
    ComPtr<civil::IAeccPipeNetwork> network;
    com::BSTR text = com::SysAllocString(name.GetWideText().c_str());
    const bool added = com::SUCCEEDED(networks->Add(text, &network));
    // The string is freed before the result is looked at, so the failing path does not leak it.
    com::SysFreeString(text);
    if (!added) return {};
    const AcDbObjectId created = idOf(network.get());
    if (!netBridge_) netBridge_ = std::make_unique<OV_Netz>();
    netBridge_->SetNetDefaults(reinterpret_cast<std::int64_t>(document_), created.asOldId(), !isMain, L"KM", 0);
    return created;
  }
  com::LONG count = 0;
  // Without create only the main network has a substitute, the first one of the document. With
  // three networks and no stored ids, the main network becomes number 0 and the connection network
  // stays null.
  if (isMain && com::SUCCEEDED(networks->get_Count(&count)) && count > 0) {
    ComPtr<civil::IAeccPipeNetwork> first;
    if (com::FAILED(networks->Item(kanal::Index(0), &first))) return {};
    return idOf(first.get());
  }
  return {};
}

AcDbObjectId TKanal::moduleRecord(acad::AcDbDatabase* database) {
  return database ? _UsrModulGet(database, _GetModulCode(kSewerModul, true), false) : AcDbObjectId::kNull;
}

// A new network is kept where a later opening looks, or every opening would
// add one; a network only found is not.
bool TKanal::ensureNet(acad::AcDbDatabase* database, bool create, bool isMain) {
  // A reference to the cached member: whatever is found or created below is kept for the next
  // call.
  AcDbObjectId& id = isMain ? hauptNetzId_ : anschlussNetzId_;
  // The search runs only while the cached id is empty or its object is gone. Without a pipe
  // database it is skipped, and the cached id alone decides the result.
  if (hasPipeDatabase(PipeApp()) && validated(id).isNull()) {
    const AcDbObjectId modul = moduleRecord(database);
    AcDbObjectId stored;
    if (!modul.isNull())
      stored = isMain ? _UsrModulGetHauptNetz(database, modul) : _UsrModulGetAnschlussNetz(database, modul);
    id = FindOrCreateNet(stored, isMain ? L"Kanalnetz" : L"Kanalnetz - Anschlüsse", isMain, create);
    // Written only when the record had no id before, so a stored choice of the user object data is
    // not overwritten by this path.
    if (create && !modul.isNull() && stored.isNull() && !id.isNull()) {
      if (isMain)
        _UsrModulSetHauptNetz(database, modul, id);
      else
        _UsrModulSetAnschlussNetz(database, modul, id);
    }
  }
  // The id may have come from the module's record a moment ago, so it is checked again before
  // success is reported.
  return !validated(id).isNull();
}

bool TKanal::EnsureHauptNetz(acad::AcDbDatabase* database, bool create) { return ensureNet(database, create, true); }

bool TKanal::EnsureAnschlussNetz(acad::AcDbDatabase* database, bool create) {
  return ensureNet(database, create, false);
}

// These getters never search: they return the cached id, or null after dropping it when its object
// has gone. Call the Ensure methods first when the network may not have been looked up yet.
AcDbObjectId TKanal::GetHauptNetzId() { return validated(hauptNetzId_); }
AcDbObjectId TKanal::GetAnschlussNetzId() { return validated(anschlussNetzId_); }

// No pipe database, no collection and a failed count all answer 0.
int TKanal::GetNetCount() {
  ComPtr<civil::IAeccPipeNetworks> networks = networksOf(PipeApp());
  com::LONG count = 0;
  if (!networks || com::FAILED(networks->get_Count(&count))) return 0;
  return static_cast<int>(count);
}

// Counts from 0, as walkParts does; an item that cannot be fetched gives the null id.
AcDbObjectId TKanal::GetNetObject(int index) {
  ComPtr<civil::IAeccPipeNetworks> networks = networksOf(PipeApp());
  ComPtr<civil::IAeccPipeNetwork> network;
  if (!networks || com::FAILED(networks->Item(kanal::Index(index), &network))) return {};
  return idOf(network.get());
}

qorString TKanal::GetNetName(AcDbObjectId networkId) {
  if (networkId.isNull()) return {};
  ComPtr<civil::IAeccPipeNetwork> network = kanal::ObjectOf<civil::IAeccPipeNetwork>(PipeApp(), networkId);
  com::BSTR name = nullptr;
  if (!network || com::FAILED(network->get_Name(&name))) return {};
  return kanal::TakeText(name);
}

bool TKanal::GetNetAct(acad::AcDbDatabase* database, AcDbObjectId& mainId, AcDbObjectId& connectionId) {
  // The search runs only when both ids are missing, and without creating anything. One known id is
  // enough to skip it, so a main network set without a connection network is reported just like
  // that.
  if (GetHauptNetzId().isNull() && GetAnschlussNetzId().isNull()) {
    EnsureHauptNetz(database, false);
    EnsureAnschlussNetz(database, false);
  }
  mainId = GetHauptNetzId();
  connectionId = GetAnschlussNetzId();
  // The result does not tell whether networks exist; the caller has to test the two ids for null.
  return true;
}

bool TKanal::SetNetAct(acad::AcDbDatabase* database, AcDbObjectId mainId, AcDbObjectId connectionId) {
  hauptNetzId_ = mainId;
  // One network cannot serve as both. Setting A and A keeps A as the main network and null for the
  // connections, because GetCivilClassEnt tells the part kinds apart by the network.
  anschlussNetzId_ = connectionId == mainId ? AcDbObjectId::kNull : connectionId;
  const AcDbObjectId modul = moduleRecord(database);
  if (!modul.isNull()) {
    _UsrModulSetHauptNetz(database, modul, hauptNetzId_);
    _UsrModulSetAnschlussNetz(database, modul, anschlussNetzId_);
  }
  return true;
}

// Decides in two steps: the class name says structure or pipe, then the part's network says main
// or connection. Objects of other classes answer 9 before any network is asked for.
std::uint8_t TKanal::GetCivilClassEnt(const acad::AcDbObject* object) {
  if (!object || !object->isA()) return kNoPipeNetworkPart;
  const std::wstring& name = object->isA()->name();
  const bool structure = name == cCivilNetClassNames[cCivilNetStructure].GetWideText();
  if (!structure && name != cCivilNetClassNames[cCivilNetPipe].GetWideText()) return kNoPipeNetworkPart;
  // Starts at 0 so that the comparisons below have a defined value if the bridge does not fill it
  // in.
  std::int64_t network = 0;
  const std::int64_t document = reinterpret_cast<std::int64_t>(document_);
  const std::int64_t part = object->objectId().asOldId();
  if (structure)
    OV_Point().GetNetzId(document, part, network);
  else
    OV_Line().GetNetzId(document, part, network);
  const AcDbObjectId main = GetHauptNetzId();
  // The main network is tested first, and an id that is not set matches any network. With no main
  // network every structure is kind 1; with main A and no connection network, a structure in B is
  // kind 5; with A and B both set, one in C is kind 9.
  if (main.isNull() || main.asOldId() == network) return structure ? kManhole : kPipe;
  const AcDbObjectId connection = GetAnschlussNetzId();
  if (connection.isNull() || connection.asOldId() == network) return structure ? kConnectionStructure : kConnectionPipe;
  return kNoPipeNetworkPart;
}

std::uint8_t TKanal::GetCivilClass(AcDbObjectId partId) {
  if (!document_) return kNoPipeNetworkPart;
  TAcadOpenObj* opened = _OpenAcDbObject(document_->database(), partId, acad::kForRead, L"TKanal::GetCivilClass");
  if (!opened) return kNoPipeNetworkPart;
  // The kind is taken into a local variable because the object has to be closed again before
  // returning.
  const std::uint8_t kind = GetCivilClassEnt(opened->Object);
  _CloseAcDbObject(&opened, false, L"TKanal::GetCivilClass");
  return kind;
}

// Visits the parts of all the document's networks, not just the two current ones, and sums what
// the check returns for each. The manhole and pipe handlers serve connection networks here too,
// and they are left bound to the last part they loaded.
template <class Check>
int TKanal::walkParts(acad::AcApDocument* document, Check check) {
  if (!document) return 0;
  acad::AcTransactionManager* transactions = document->transactionManager();
  transactions->startTransaction();
  int sum = 0;
  // PipeApp() is called here for a second reason: it makes the two handlers that the loops below
  // use without a further test.
  ComPtr<civil::IAeccPipeNetworks> networks = networksOf(PipeApp());
  com::LONG count = 0;
  if (networks && com::SUCCEEDED(networks->get_Count(&count)))
    for (com::LONG n = 0; n < count; ++n) {
      ComPtr<civil::IAeccPipeNetwork> network;
      // A network that cannot be fetched is passed over, so the remaining networks are still
      // visited.
      if (com::FAILED(networks->Item(kanal::Index(static_cast<int>(n)), &network)) || !network) continue;
      const AcDbObjectId networkId = idOf(network.get());
      if (networkId.isNull()) continue;
      ComPtr<civil::IAeccStructures> structures;
      com::LONG parts = 0;
      if (com::SUCCEEDED(network->get_Structures(&structures)) && structures &&
          com::SUCCEEDED(structures->get_Count(&parts)))
        for (com::LONG i = 0; i < parts; ++i)
          if (schacht_->LoadByIndex(networkId, structures.get(), static_cast<int>(i))) sum += check(*schacht_);
      ComPtr<civil::IAeccPipes> pipes;
      parts = 0;
      if (com::SUCCEEDED(network->get_Pipes(&pipes)) && pipes && com::SUCCEEDED(pipes->get_Count(&parts)))
        for (com::LONG i = 0; i < parts; ++i)
          if (haltung_->LoadByIndex(networkId, pipes.get(), static_cast<int>(i))) sum += check(*haltung_);
    }
  // The transaction is kept only if at least one check counted something; a sum of 0 ends it as an
  // abort.
  if (sum >= 1)
    transactions->endTransaction();
  else
    transactions->abortTransaction();
  return sum;
}

// DBcheck and DBremove differ only in the handler method they call; its return value is what
// decides in walkParts between keeping and aborting the transaction.
int TKanal::DBcheck(acad::AcApDocument* document) {
  return walkParts(document, [](TKanalData& handler) { return handler.DBcheck(); });
}

int TKanal::DBremove(acad::AcApDocument* document) {
  return walkParts(document, [](TKanalData& handler) { return handler.DBremove(); });
}

void TKanal::PutNotice(qorString text) {
  if (text.IsEmpty()) return;
  put(kEventNotice, L": ", text);
}

// Unlike a notice, an empty error text is passed on as well.
void TKanal::PutError(qorString text) { put(kEventError, L"-ERR: ", text); }

// The event list belongs to Civil 3D's pipe document; without a pipe database
// the text goes to the command line.
void TKanal::put(int kind, const wchar_t* separator, const qorString& text) {
  // The event list carries the kind as a number, so the separator is used on the command line
  // only, where an error reads "qor-ERR: text" and a notice "qor: text".
  if (hasPipeDatabase(PipeApp())) {
    ComPtr<civil::IAeccPipeDocument> document(PipeApp()->GetDocument(), false);
    ComPtr<civil::IAeccEventViewer> viewer;
    if (!document || com::FAILED(document->get_EventViewer(&viewer))) return;
    com::BSTR source = com::SysAllocString(L"qor");
    com::BSTR entry = com::SysAllocString(text.GetWideText().c_str());
    viewer->AddEvent(kind, source, entry);
    // By the COM rule for input strings the caller keeps ownership, so both are freed here after
    // the call.
    com::SysFreeString(entry);
    com::SysFreeString(source);
  } else {
    acad::CommandLine::instance().print(std::wstring(L"\nqor") + separator + text.GetWideText());
  }
}

namespace {

// The kind's collection of its network's parts, its handler and its network.
template <class Handler, class Collection>
struct KindParts {
  // Not owned: the handler belongs to TKanal and is the same one for every KindParts of its kind,
  // while the collection is held by its own reference for as long as the value lives.
  Handler* handler;
  AcDbObjectId networkId;
  ComPtr<Collection> collection;

  int Count() const {
    com::LONG count = 0;
    if (!collection || com::FAILED(collection->get_Count(&count))) return 0;
    return static_cast<int>(count);
  }
  // The user object of the item; null when the index is outside or binding fails.
  AcDbObjectId At(int index) {
    // Besides answering, this leaves the handler bound to the item, which lets GetUsrObjectIndex
    // find the same object again without a search when a walk goes on from it.
    if (!collection || index < 0 || !handler->LoadByIndex(networkId, collection.get(), index)) return {};
    return handler->GetUsrObjectId();
  }
};

// The collection type picks the getter at compile time. A null network or a failed call gives
// null; a null collection after a successful call raises an automation error, as in networksOf.
template <class Collection>
ComPtr<Collection> partsOf(const ComPtr<civil::IAeccPipeNetwork>& network) {
  ComPtr<Collection> collection;
  if (!network) return {};
  com::HRESULT result;
  if constexpr (std::is_same_v<Collection, civil::IAeccStructures>)
    result = network->get_Structures(&collection);
  else
    result = network->get_Pipes(&collection);
  if (com::FAILED(result)) return {};
  if (!collection) com::ComIssueError(com::E_POINTER);
  return collection;
}

}  // namespace

// The ids come validated: a live id names the same network for as long as it
// lives, so its object is kept (every step of a walk asks for it).
ComPtr<civil::IAeccPipeNetwork> TKanal::networkObject(AcDbObjectId networkId) {
  // Two slots are enough for a walk that alternates between the main and the connection network. A
  // network that could not be fetched is not kept, so the next call tries again.
  if (networkId.isNull()) return {};
  for (TNetObject& kept : netObjects_)
    if (kept.id == networkId && kept.network) return kept.network;
  ComPtr<civil::IAeccPipeNetwork> network = kanal::ObjectOf<civil::IAeccPipeNetwork>(PipeApp(), networkId);
  if (network) {
    // The older of the two makes way.
    netObjects_[1] = std::move(netObjects_[0]);
    // The newest always sits in slot 0: after A, B and C the slots hold C and B, and A has been
    // released.
    netObjects_[0] = {networkId, network};
  }
  return network;
}

// Position of a user object in its kind's collection, or -1. If the handler is already bound to
// the object its part id is taken from there; otherwise the part is looked up in the database
// first.
template <class Parts>
int TKanal::GetUsrObjectIndex(acad::AcDbDatabase* database, Parts& parts, AcDbObjectId usrObject) {
  if (usrObject.isNull() || !parts.collection) return -1;
  const bool bound = parts.handler->GetUsrObjectId() == usrObject;
  const AcDbObjectId part = bound ? parts.handler->GetPartId() : GetCivilObjByqorObj(database, usrObject);
  if (part.isNull()) return -1;
  return GetPartIndex(parts, part);
}

template <class Parts>
int TKanal::GetPartIndex(Parts& parts, AcDbObjectId part) {
  // The quick way for the part the handler is already bound to; a negative index falls through to
  // the full search.
  if (parts.handler->GetPartId() == part) {
    const int index = parts.handler->IndexInCollection(parts.collection.get());
    if (index >= 0) return index;
  }
  // The search rebinds the handler at each step. On success it stays bound to the part found; on
  // -1 it is left on whatever was loaded last.
  const int count = parts.Count();
  for (int i = 0; i < count; ++i)
    if (parts.handler->LoadByIndex(parts.networkId, parts.collection.get(), i) && parts.handler->GetPartId() == part)
      return i;
  return -1;
}

// The output is overwritten in any case, with null when the network could not be ensured, so a
// caller never keeps a collection from before. The result is true only with a collection in hand.
template <class Collection>
bool TKanal::netParts(acad::AcDbDatabase* database, bool isMain, ComPtr<Collection>& parts, bool create) {
  const bool ensured = isMain ? EnsureHauptNetz(database, create) : EnsureAnschlussNetz(database, create);
  parts = ensured ? partsOf<Collection>(networkObject(isMain ? GetHauptNetzId() : GetAnschlussNetzId()))
                  : ComPtr<Collection>();
  return static_cast<bool>(parts);
}

bool TKanal::GetHauptNetzStructures(acad::AcDbDatabase* database, ComPtr<civil::IAeccStructures>& structures,
                                    bool create) {
  return netParts(database, true, structures, create);
}

bool TKanal::GetHauptNetzPipes(acad::AcDbDatabase* database, ComPtr<civil::IAeccPipes>& pipes, bool create) {
  return netParts(database, true, pipes, create);
}

bool TKanal::GetAnschlussNetzStructures(acad::AcDbDatabase* database, ComPtr<civil::IAeccStructures>& structures,
                                        bool create) {
  return netParts(database, false, structures, create);
}

bool TKanal::GetAnschlussNetzPipes(acad::AcDbDatabase* database, ComPtr<civil::IAeccPipes>& pipes, bool create) {
  return netParts(database, false, pipes, create);
}

// Runs the operation with the kind's parts (the network ensured with the
// create flag); the failure value for any other kind or without the network.
template <class Result, class Operation>
Result TKanal::withKind(acad::AcDbDatabase* database, std::uint8_t kind, bool create, Result failure,
                        Operation operation) {
  // Comes first because the cases below read the handler pointers, which are null before this
  // call.
  PipeApp();
  const bool main = kind == kManhole || kind == kPipe;
  if (!isPartKind(kind)) return failure;
  if (!(main ? EnsureHauptNetz(database, create) : EnsureAnschlussNetz(database, create))) return failure;
  const AcDbObjectId networkId = main ? GetHauptNetzId() : GetAnschlussNetzId();
  // The kind has passed isPartKind, so the default branch can only be the connection pipe. Each
  // case passes a different KindParts type, which is why the operations are generic lambdas that
  // must all return Result.
  switch (kind) {
    case kManhole:
      return operation(KindParts<TSchacht, civil::IAeccStructures>{
          schacht_.get(), networkId, partsOf<civil::IAeccStructures>(networkObject(networkId))});
    case kPipe:
      return operation(KindParts<THaltung, civil::IAeccPipes>{haltung_.get(), networkId,
                                                              partsOf<civil::IAeccPipes>(networkObject(networkId))});
    case kConnectionStructure:
      return operation(KindParts<TAnschlussschacht, civil::IAeccStructures>{
          anschlussSchacht_.get(), networkId, partsOf<civil::IAeccStructures>(networkObject(networkId))});
    default:
      return operation(KindParts<TAnschlussleitung, civil::IAeccPipes>{
          anschlussLeitung_.get(), networkId, partsOf<civil::IAeccPipes>(networkObject(networkId))});
  }
}

int TKanal::UsrClassObjectCount(acad::AcDbDatabase* database, std::uint8_t kind) {
  return withKind(database, kind, false, 0, [](auto parts) { return parts.Count(); });
}

AcDbObjectId TKanal::UsrObjectCreate(acad::AcDbDatabase* database, std::uint8_t kind) {
  // The only caller of withKind that passes create: a first part brings its network into being
  // when there is none.
  return withKind(database, kind, true, AcDbObjectId::kNull,
                  [](auto parts) { return parts.handler->CreateObj(parts.networkId); });
}

// Forwards from null (or from an object not found) begins at the first part.
AcDbObjectId TKanal::UsrObjectNext(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId current) {
  return withKind(database, kind, false, AcDbObjectId::kNull, [&](auto parts) {
    // From index 4 this asks for 5. An object not found has index -1, so -1 + 1 = 0 starts at the
    // first part; after the last part the load fails and the answer is null.
    return parts.At(current.isNull() ? 0 : GetUsrObjectIndex(database, parts, current) + 1);
  });
}

AcDbObjectId TKanal::UsrObjectPrev(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId current) {
  return withKind(database, kind, false, AcDbObjectId::kNull, [&](auto parts) {
    // Backwards from null begins at the last part: 3 parts give index 2, an empty collection gives
    // -1 and so null. Before the first part 0 - 1 = -1 ends the walk, and an object not found
    // gives -2, also null, rather than a restart as in UsrObjectNext.
    return parts.At(current.isNull() ? parts.Count() - 1 : GetUsrObjectIndex(database, parts, current) - 1);
  });
}

AcDbObjectId TKanal::UsrObjectGet(acad::AcDbDatabase* database, std::uint8_t kind, int position) {
  return withKind(database, kind, false, AcDbObjectId::kNull, [&](auto parts) { return parts.At(position); });
}

// An object not found answers 0, as the first part does.
int TKanal::UsrObjectGetIndex(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId object) {
  return withKind(database, kind, false, 0, [&](auto parts) {
    const int index = GetUsrObjectIndex(database, parts, object);
    return index < 0 ? 0 : index;
  });
}

// Tells a missing object from the first one, which UsrObjectGetIndex cannot do since both answer 0
// there.
bool TKanal::ObjectValid(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId object) {
  return withKind(database, kind, false, false, [&](auto parts) { return GetUsrObjectIndex(database, parts, object) >= 0; });
}

// Accepts component kinds as well and passes the cached network id on without ensuring it, so the
// id can be null. The handler is not bound to anything in particular here; that is up to the
// operation.
template <class Result, class Operation>
Result TKanal::withHandler(std::uint8_t kind, Result failure, Operation operation) {
  PipeApp();
  switch (kind) {
    case kManhole:
    case kManhole + 1:
      return operation(*schacht_, GetHauptNetzId());
    case kPipe:
    case kPipe + 1:
      return operation(*haltung_, GetHauptNetzId());
    case kConnectionStructure:
    case kConnectionStructure + 1:
      return operation(*anschlussSchacht_, GetAnschlussNetzId());
    case kConnectionPipe:
    case kConnectionPipe + 1:
      return operation(*anschlussLeitung_, GetAnschlussNetzId());
    default:
      return failure;
  }
}

template <class Result, class Operation>
Result TKanal::withBound(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId usrObject, Result failure,
                         Operation operation) {
  if (!isPartKind(kind)) return failure;
  return withHandler(kind, failure, [&](auto& handler, AcDbObjectId networkId) -> Result {
    // The handler may still be on this object from an earlier call, and then the lookup and the
    // loading are skipped.
    if (handler.IsBoundTo(networkId, usrObject)) return operation(handler, networkId);
    const AcDbObjectId part = GetCivilObjByqorObj(database, usrObject);
    // The operation runs only after a successful load, so it can count on a handler bound to
    // usrObject.
    if (part.isNull() || !handler.LoadById(networkId, part, usrObject)) return failure;
    return operation(handler, networkId);
  });
}

// A component's part data is its parent's part's; the kind (and with it the
// handler and network) is the class's, not checked against the part.
template <class Result, class Operation>
Result TKanal::withOpened(std::uint8_t kind, TAcadOpenObj* object, Result failure, Operation operation) {
  // The range 1 to 8 is checked here because the kind arithmetic further down relies on it.
  if (!object || kind < kManhole || kind > kConnectionPipe + 1) return failure;
  AcDbObjectId usrObject = object->ObjectId;
  // An even kind is a component: its parent's id takes the place of its own when a parent is set,
  // since only the parent has a pipe network part.
  if (kind % 2 == 0)
    if (const qorObject* component = object->GetQorObject(); component && !component->get_ParentObj(0).isNull())
      usrObject = component->get_ParentObj(0);
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  // Maps a component kind to its part kind and leaves part kinds alone: 4 - 5 % 2 = 3, while 3 - 4
  // % 2 = 3.
  return withBound(database, static_cast<std::uint8_t>(kind - (kind + 1) % 2), usrObject, failure,
                   [&](auto& handler, AcDbObjectId) -> Result { return operation(handler); });
}

// For callers that know only the user object: its part is looked up, the part's class and network
// give the kind, and withBound does the rest. A part outside both networks has kind 9, which
// withBound refuses.
template <class Result, class Operation>
Result TKanal::withElement(AcDbObjectId usrObject, Result failure, Operation operation) {
  if (!document_) return failure;
  acad::AcDbDatabase* database = document_->database();
  const AcDbObjectId part = GetCivilObjByqorObj(database, usrObject);
  if (part.isNull()) return failure;
  return withBound(database, GetCivilClass(part), usrObject, failure,
                   [&](auto& handler, AcDbObjectId) -> Result { return operation(handler); });
}

// The handler is bound to the parent's part for a component, but it receives the opened object
// itself; the same holds for saving and closing.
bool TKanal::OnUsrObjectOpen(std::uint8_t kind, TAcadOpenObj* object) {
  return withOpened(kind, object, false, [&](auto& handler) { return handler.OnOpen(object); });
}

bool TKanal::OnUsrObjectSave(std::uint8_t kind, TAcadOpenObj* object) {
  return withOpened(kind, object, false, [&](auto& handler) { return handler.OnSave(object); });
}

bool TKanal::OnUsrObjectClose(std::uint8_t kind, TAcadOpenObj* object) {
  return withOpened(kind, object, false, [&](auto& handler) { return handler.OnClose(object); });
}

// The attributes are read and written in the opened object itself, a
// component's too.
int TKanal::UsrObjectGetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                             void** buffer) {
  // Cleared before anything can fail, so the caller finds null in the buffer on the paths that
  // never reach the handler.
  if (buffer) *buffer = nullptr;
  if (!buffer) return 0;
  return withOpened(kind, object, 0,
                    [&](auto& handler) { return handler.Get_AttrValue(object, attribute, buffer); });
}

bool TKanal::UsrObjectSetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                              const void* data, int count) {
  return withOpened(kind, object, false,
                    [&](auto& handler) { return handler.Set_AttrValue(object, attribute, data, count); });
}

bool TKanal::UsrObjectSetName(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId object,
                              const qorString& name) {
  return withBound(database, kind, object, false,
                   [&](auto& handler, AcDbObjectId) { return handler.SetPartName(name); });
}

// The network is ensured as for a creation; true only when the part left its
// collection.
bool TKanal::UsrObjectDelete(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId object) {
  if (!isPartKind(kind)) return false;
  PipeApp();
  const bool main = kind == kManhole || kind == kPipe;
  // withBound takes the cached network id as it is, so the network has to be ensured before it is
  // called; the handler needs that id for the deletion.
  if (!(main ? EnsureHauptNetz(database, true) : EnsureAnschlussNetz(database, true))) return false;
  return withBound(database, kind, object, false,
                   [&](auto& handler, AcDbObjectId networkId) { return handler.DeleteObj(networkId, object); });
}

bool TKanal::FlashObject(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId object, bool on) {
  return withBound(database, kind, object, false, [&](auto& handler, AcDbObjectId) { return handler.Highlight(on); });
}

bool TKanal::ObjectGetBox(acad::AcDbDatabase* database, std::uint8_t kind, AcDbObjectId object,
                          acad::AcGePoint3d& minimum, acad::AcGePoint3d& maximum) {
  return withBound(database, kind, object, false,
                   [&](auto& handler, AcDbObjectId) { return handler.GetExtents(minimum, maximum); });
}

// The handlers fill an item list and skip what it holds: it starts with the
// caller's ids, and what they add goes to the caller's list.
int TKanal::ObjectGetParentList(std::uint8_t kind, TAcadOpenObj* object, acad::AcDbObjectIdArray* list, int flags) {
  // Returns -1 when the parents could not be determined at all, which keeps that case apart from a
  // count of 0.
  if (!object || !isPartKind(kind) || !document_) return -1;
  TItemList* items = list ? _ListCreate(sizeof(AcDbObjectId)) : nullptr;
  if (list)
    for (const AcDbObjectId& id : *list) _ListAdd(items, &id);
  const int count = withBound(document_->database(), kind, object->ObjectId, -1,
                              [&](auto& handler, AcDbObjectId) { return handler.GetParentList(object, items, flags); });
  if (list) {
    // The items start with the caller's own ids, so copying begins behind them: with 2 ids passed
    // in and 5 items afterwards, items 2, 3 and 4 are appended. The start is read once, so the
    // growing list does not shift it.
    for (std::int32_t i = list->length(); i < _ListGetCount(items); ++i) {
      AcDbObjectId id;
      _ListGetItem(items, i, &id);
      list->append(id);
    }
    _ListFree(&items);
  }
  return count;
}

bool TKanal::UsrObjectIndexFindStrValue(acad::AcDbDatabase* database, std::uint8_t kind, TAcadOpenClass* item,
                                        const qorString& name, const qorString& value, AcDbObjectId& object) {
  if (!isPartKind(kind)) return false;
  // Only the name is held by the part itself and has to be searched there; other attributes go to
  // the index function.
  if (name != L"Name") return _UsrObjectIndexFindStrOtherValue(database, item, name, value, object);
  // The first part with the name wins, even if others share it. When none matches, object keeps
  // the value it came with.
  return withKind(database, kind, false, false, [&](auto parts) {
    const int count = parts.Count();
    for (int i = 0; i < count; ++i)
      if (parts.handler->LoadByIndex(parts.networkId, parts.collection.get(), i) &&
          parts.handler->GetPartName() == value.GetWide()) {
        object = parts.handler->GetUsrObjectId();
        return true;
      }
    return false;
  });
}

// Without the kind's network there is nothing to visit: true.
bool TKanal::UsrClassIterate(acad::AcDbDatabase* database, std::uint8_t kind,
                             const std::function<bool(AcDbObjectId)>& callback) {
  if (!callback || !isPartKind(kind)) return false;
  return withKind(database, kind, false, true, [&](auto parts) {
    const int count = parts.Count();
    // Each step loads by index afresh, so a callback that binds the shared handler to another part
    // does not disturb the walk. Parts that cannot be loaded are skipped, and a callback returning
    // false ends the walk with false.
    for (int i = 0; i < count; ++i)
      if (parts.handler->LoadByIndex(parts.networkId, parts.collection.get(), i) &&
          !callback(parts.handler->GetUsrObjectId()))
        return false;
    return true;
  });
}

// The way from a drawn part back to its user object. No user object is known yet, so null is
// passed to LoadById and the id is read from the handler after the load.
AcDbObjectId TKanal::GetUsrObjectOfPart(AcDbObjectId partId) {
  if (partId.isNull()) return {};
  const std::uint8_t kind = GetCivilClass(partId);
  if (!isPartKind(kind)) return {};
  return withHandler(kind, AcDbObjectId::kNull, [&](auto& handler, AcDbObjectId networkId) {
    return handler.LoadById(networkId, partId, AcDbObjectId::kNull) ? handler.GetUsrObjectId() : AcDbObjectId::kNull;
  });
}

double TKanal::GetPartNextSize(AcDbObjectId usrObject, double size) {
  // The given size doubles as the failure value: without a part the caller gets its own size back.
  return withElement(usrObject, size, [&](auto& handler) { return handler.GetNextPartSize(size); });
}

bool TKanal::GetObjectParams(AcDbObjectId usrObject, TObjectParams* params) {
  if (!params) return false;
  return withElement(usrObject, false, [&](auto& handler) {
    // Done only once the handler is bound, so a failure before that leaves the caller's values
    // untouched.
    _ObjectParamsInit(params);
    return handler.GetParams(*params);
  });
}

bool TKanal::SetElemColor(AcDbObjectId usrObject, int color) {
  return withElement(usrObject, false, [&](auto& handler) { return handler.SetColor(color); });
}

bool TKanal::SetElemDontDraw(AcDbObjectId usrObject, bool dontDraw) {
  return withElement(usrObject, false, [&](auto& handler) { return handler.SetDontDraw(dontDraw); });
}

namespace {

// Both have to agree: an attribute with the right name and another type counts as not described.
bool sameNameAndType(const TAcadOpenClassAttr* attribute, const TCADUsrAttrDesc& descriptor) {
  return attribute->Name == _UsrAttrDescName(descriptor) && attribute->AttrType == descriptor.AttrType;
}

// The class's attributes without a descriptor of the same name and type.
std::vector<qorString> attributesToDelete(const TAcadOpenClass* item, const TCADUsrAttrDesc* descriptors, int count) {
  // The names are collected as copies before anything is deleted, because a deletion during the
  // loop would change the list that the indexes refer to.
  std::vector<qorString> names;
  for (int a = 0; a < item->GetAttrCount(); ++a) {
    const TAcadOpenClassAttr* attribute = item->GetAttrByIndex(a);
    bool described = false;
    for (int i = 0; i < count && !described; ++i) described = sameNameAndType(attribute, descriptors[i]);
    if (!described) names.push_back(attribute->Name);
  }
  return names;
}

}  // namespace

// Brings the class's attributes in line with the descriptors, inside one transaction: missing ones
// are added first, then those without a descriptor are deleted. With A as text and B in the class,
// and descriptors for A as integer and C, A is deleted and added again, C is added and B is
// deleted.
bool TKanal::UsrClassChangeStructur(acad::AcApDocument* document, const qorString& className,
                                          const TCADUsrAttrDesc* descriptors, int count) {
  if (!document) return false;
  acad::AcDbDatabase* database = document->database();
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  const acad::AcDbObjectId classId = _UsrClassGet(database, className);
  TAcadOpenClass* item = classes && !classId.isNull() ? classes->GetItem(classId) : nullptr;
  if (!item) {
    qorString text;
    text.Format(L"class <%s> not found.", className.GetWide());
    _PrintMessage(text);
    return false;
  }
  acad::AcTransactionManager* transactions = document->transactionManager();
  transactions->startTransaction();
  bool result = true;
  for (int i = 0; i < count && result; ++i) {
    const TAcadOpenClassAttr* old = item->FindAttr(_UsrAttrDescName(descriptors[i]));
    // An attribute that already fits is left alone and so keeps its values.
    if (old && sameNameAndType(old, descriptors[i])) continue;
    // An attribute of the name with another type would answer the addition
    // and then fall to the deletions: it goes first (its values are not
    // converted).
    if (old) result = item->AttrDel(qorString(old->Name));
    // Skipped when the deletion of the old attribute failed; the loop then ends as well, and the
    // deletions further down do not run.
    if (result) result = item->AttrAdd(descriptors[i]);
  }
  if (result)
    for (const qorString& name : attributesToDelete(item, descriptors, count))
      if (!(result = item->AttrDel(name))) break;
  if (result)
    transactions->endTransaction();
  else
    transactions->abortTransaction();
  // False means that the first failing step stopped the work and the transaction was aborted.
  return result;
}
