// The pipe-network bridge of one document: the drawing's current main and
// connection networks (kept in the module record of the sewer module), the
// classification of parts into the four pipe-network kinds, the data check
// over all networks, and the notices and errors that go to the document's
// Civil 3D event list, or to the command line where Civil 3D does not run.
// One per document, made and deleted with the document's data.
//
// The user data model hands every request on a user object of the four kinds
// here: the objects are those of the parts of the current networks, in their
// collections' order, and each request binds the kind's handler to the part
// it concerns (the handlers cache one part each).
#pragma once

#include <functional>
#include <memory>

#include "datamodel/PipeNetworkBridge.h"
#include "modulehost/CivilApp.h"
#include "platform/civil/CivilAutomation.h"
#include "platform/com/Com.h"

namespace acad {
class AcApDocument;
}

class OV_Netz;

class TSchacht;
class THaltung;
class TAnschlussschacht;
class TAnschlussleitung;

class TKanal final : public TKanalSeam {
 public:
  explicit TKanal(acad::AcApDocument* document);
  ~TKanal() override;
  TKanal(const TKanal&) = delete;
  TKanal& operator=(const TKanal&) = delete;

  // A notice: entry kind 1 of the event list with the source "qor", or "\nqor: "
  // and the text on the command line where Civil 3D does not run; nothing for
  // an empty text.
  void PutNotice(qorString text);
  // An error message: entry kind 3, or "\nqor-ERR: " and the text.
  void PutError(qorString text);
  acad::AcApDocument* GetDocument() const { return document_; }

  // The stored id when id is set or the pipe database is not there; else a
  // new network of the name with create (the bridge's defaults set on it),
  // otherwise for the main network the collection's first one; else null.
  acad::AcDbObjectId FindOrCreateNet(acad::AcDbObjectId id, const qorString& name, bool isMain, bool create);
  // Whether there is a current main (connection) network afterwards. One
  // created here is written to the sewer module's record where it exists, so
  // a later opening finds it again.
  bool EnsureHauptNetz(acad::AcDbDatabase* database, bool create);
  bool EnsureAnschlussNetz(acad::AcDbDatabase* database, bool create);
  // The stored ids, null once invalid or erased.
  acad::AcDbObjectId GetHauptNetzId();
  acad::AcDbObjectId GetAnschlussNetzId();
  // The networks of the pipe database (GetNetCount: 0 without it).
  acad::AcDbObjectId GetNetObject(int index) override;
  qorString GetNetName(acad::AcDbObjectId networkId) override;
  bool GetNetAct(acad::AcDbDatabase* database, acad::AcDbObjectId& mainId, acad::AcDbObjectId& connectionId) override;
  // A connection id equal to the main one is stored as null.
  bool SetNetAct(acad::AcDbDatabase* database, acad::AcDbObjectId mainId, acad::AcDbObjectId connectionId) override;

  // 1, 3, 5 or 7 by class and network (without a main network every part is
  // the main network's, without a connection network every other part the
  // connection network's); 9 otherwise.
  std::uint8_t GetCivilClassEnt(const acad::AcDbObject* object) override;
  std::uint8_t GetCivilClass(acad::AcDbObjectId partId);

  // The structures or pipes of the current network (ensured with create);
  // whether the collection was had.
  bool GetHauptNetzStructures(acad::AcDbDatabase* database, com::ComPtr<civil::IAeccStructures>& structures,
                              bool create);
  bool GetHauptNetzPipes(acad::AcDbDatabase* database, com::ComPtr<civil::IAeccPipes>& pipes, bool create);
  bool GetAnschlussNetzStructures(acad::AcDbDatabase* database, com::ComPtr<civil::IAeccStructures>& structures,
                                  bool create);
  bool GetAnschlussNetzPipes(acad::AcDbDatabase* database, com::ComPtr<civil::IAeccPipes>& pipes, bool create);

  // The user object of a part of the current networks (made when the part has
  // none); null for another network's part or anything else.
  acad::AcDbObjectId GetUsrObjectOfPart(acad::AcDbObjectId partId) override;

  // The element operations on a user object's part; the failure value (the
  // size unchanged) when the object is linked to no part of the networks.
  double GetPartNextSize(acad::AcDbObjectId usrObject, double size) override;
  bool GetObjectParams(acad::AcDbObjectId usrObject, TObjectParams* params) override;
  bool SetElemColor(acad::AcDbObjectId usrObject, int color) override;
  bool SetElemDontDraw(acad::AcDbObjectId usrObject, bool dontDraw) override;

  // Every structure of every network through the manhole handler, every pipe
  // through the pipe handler; the corrected (removed) links, within one
  // transaction that is kept only when there is at least one.
  int DBcheck(acad::AcApDocument* document) override;
  int DBremove(acad::AcApDocument* document) override;

  int GetNetCount() override;
  bool OnUsrObjectOpen(std::uint8_t kind, TAcadOpenObj* object) override;
  bool OnUsrObjectSave(std::uint8_t kind, TAcadOpenObj* object) override;
  bool OnUsrObjectClose(std::uint8_t kind, TAcadOpenObj* object) override;
  acad::AcDbObjectId UsrObjectCreate(acad::AcDbDatabase* database, std::uint8_t kind) override;
  acad::AcDbObjectId UsrObjectNext(acad::AcDbDatabase* database, std::uint8_t kind,
                                   acad::AcDbObjectId current) override;
  acad::AcDbObjectId UsrObjectPrev(acad::AcDbDatabase* database, std::uint8_t kind,
                                   acad::AcDbObjectId current) override;
  acad::AcDbObjectId UsrObjectGet(acad::AcDbDatabase* database, std::uint8_t kind, int position) override;
  int UsrObjectGetIndex(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object) override;
  int UsrObjectGetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                       void** buffer) override;
  bool UsrObjectSetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                        const void* data, int count) override;
  bool ObjectValid(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object) override;
  int UsrClassObjectCount(acad::AcDbDatabase* database, std::uint8_t kind) override;
  bool UsrObjectSetName(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object,
                        const qorString& name) override;
  bool UsrObjectDelete(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object) override;
  bool FlashObject(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object, bool on) override;
  bool ObjectGetBox(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object,
                    acad::AcGePoint3d& minimum, acad::AcGePoint3d& maximum) override;
  int ObjectGetParentList(std::uint8_t kind, TAcadOpenObj* object, acad::AcDbObjectIdArray* list,
                          int flags) override;
  bool UsrObjectIndexFindStrValue(acad::AcDbDatabase* database, std::uint8_t kind, TAcadOpenClass* item,
                                  const qorString& name, const qorString& value,
                                  acad::AcDbObjectId& object) override;
  bool UsrClassIterate(acad::AcDbDatabase* database, std::uint8_t kind,
                       const std::function<bool(acad::AcDbObjectId)>& callback) override;
  bool UsrClassChangeStructur(acad::AcApDocument* document, const qorString& className,
                               const TCADUsrAttrDesc* descriptors, int count) override;

 private:
  void put(int kind, const wchar_t* separator, const qorString& text);
  TCivilPipeApp* PipeApp();
  bool ensureNet(acad::AcDbDatabase* database, bool create, bool isMain);
  template <class Result, class Operation>
  Result withKind(acad::AcDbDatabase* database, std::uint8_t kind, bool create, Result failure, Operation operation);
  acad::AcDbObjectId moduleRecord(acad::AcDbDatabase* database);
  template <class Collection>
  bool netParts(acad::AcDbDatabase* database, bool isMain, com::ComPtr<Collection>& parts, bool create);
  // The kind's handler (a component's kind: its part's) with its network.
  template <class Result, class Operation>
  Result withHandler(std::uint8_t kind, Result failure, Operation operation);
  // The handler of a part kind bound to the user object's part.
  template <class Result, class Operation>
  Result withBound(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId usrObject, Result failure,
                   Operation operation);
  // The handler bound for an opened object of kinds 1 to 8.
  template <class Result, class Operation>
  Result withOpened(std::uint8_t kind, TAcadOpenObj* object, Result failure, Operation operation);
  template <class Result, class Operation>
  Result withElement(acad::AcDbObjectId usrObject, Result failure, Operation operation);
  template <class Check>
  int walkParts(acad::AcApDocument* document, Check check);
  // The index of a user object's part in its kind's collection (the kind's
  // parts: handler, network, collection); -1 when it is not there.
  template <class Parts>
  int GetUsrObjectIndex(acad::AcDbDatabase* database, Parts& parts, acad::AcDbObjectId usrObject);
  // The part's index: the bound handler's cached one first, then a scan that
  // leaves the handler bound to the last item read.
  template <class Parts>
  int GetPartIndex(Parts& parts, acad::AcDbObjectId part);
  // The network of a validated id; null when the automation does not give it.
  com::ComPtr<civil::IAeccPipeNetwork> networkObject(acad::AcDbObjectId networkId);

  // The network objects of the last two ids asked.
  struct TNetObject {
    acad::AcDbObjectId id;
    com::ComPtr<civil::IAeccPipeNetwork> network;
  };

  acad::AcApDocument* document_;
  std::unique_ptr<OV_Netz> netBridge_;
  std::unique_ptr<TCivilPipeApp> pipeApp_;
  std::unique_ptr<TSchacht> schacht_;
  std::unique_ptr<THaltung> haltung_;
  std::unique_ptr<TAnschlussschacht> anschlussSchacht_;
  std::unique_ptr<TAnschlussleitung> anschlussLeitung_;
  acad::AcDbObjectId hauptNetzId_;
  acad::AcDbObjectId anschlussNetzId_;
  TNetObject netObjects_[2];
};
