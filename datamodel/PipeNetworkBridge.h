// The document's pipe-network bridge as the user data model sees it: user
// classes of the manhole, pipe, connection-manhole and connection-line kinds
// keep their objects and values in Civil 3D parts, and every user-data
// operation on them is handed to the bridge with the class's kind.
#pragma once

#include <cstdint>
#include <functional>

#include "records/UserDataInterface.h"

#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbObject;
struct AcGePoint3d;
}  // namespace acad

struct TAcadOpenObj;
struct TAcadOpenClass;
struct TAcadOpenClassAttr;
struct TObjectParams;

class TKanalSeam {
 public:
  virtual ~TKanalSeam() = default;
  // 1, 3, 5, 7 for parts of the two networks; 9 for anything else.
  virtual std::uint8_t GetCivilClassEnt(const acad::AcDbObject* object) = 0;
  // Kinds 1 to 8: a component's part is its first parent's.
  virtual bool OnUsrObjectOpen(std::uint8_t kind, TAcadOpenObj* object) = 0;
  virtual bool OnUsrObjectSave(std::uint8_t kind, TAcadOpenObj* object) = 0;
  virtual bool OnUsrObjectClose(std::uint8_t kind, TAcadOpenObj* object) = 0;
  virtual acad::AcDbObjectId UsrObjectCreate(acad::AcDbDatabase* database, std::uint8_t kind) = 0;
  virtual acad::AcDbObjectId UsrObjectNext(acad::AcDbDatabase* database, std::uint8_t kind,
                                           acad::AcDbObjectId current) = 0;
  virtual acad::AcDbObjectId UsrObjectPrev(acad::AcDbDatabase* database, std::uint8_t kind,
                                           acad::AcDbObjectId current) = 0;
  virtual acad::AcDbObjectId UsrObjectGet(acad::AcDbDatabase* database, std::uint8_t kind, int position) = 0;
  virtual int UsrObjectGetIndex(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object) = 0;
  // The buffer comes from the host heap; answers the number of entries.
  virtual int UsrObjectGetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                               void** buffer) = 0;
  virtual bool UsrObjectSetData(std::uint8_t kind, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                                const void* data, int count) = 0;
  virtual bool ObjectValid(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object) = 0;
  // "Name" is the part's name; any other attribute goes to the class's
  // attribute index.
  virtual bool UsrObjectIndexFindStrValue(acad::AcDbDatabase* /*database*/, std::uint8_t /*kind*/,
                                          TAcadOpenClass* /*item*/, const qorString& /*name*/,
                                          const qorString& /*value*/, acad::AcDbObjectId& /*object*/) {
    return false;
  }
  // The parents of the opened object added to the list (those it holds not
  // yet); their count, -1 when the bridge cannot say.
  virtual int ObjectGetParentList(std::uint8_t /*kind*/, TAcadOpenObj* /*object*/, acad::AcDbObjectIdArray* /*list*/,
                                  int /*flags*/) {
    return -1;
  }
  // True only when the part left its network.
  virtual bool UsrObjectDelete(acad::AcDbDatabase* /*database*/, std::uint8_t /*kind*/, acad::AcDbObjectId /*object*/) {
    return false;
  }
  virtual bool FlashObject(acad::AcDbDatabase* /*database*/, std::uint8_t /*kind*/, acad::AcDbObjectId /*object*/,
                           bool /*on*/) {
    return false;
  }
  virtual bool ObjectGetBox(acad::AcDbDatabase* /*database*/, std::uint8_t /*kind*/, acad::AcDbObjectId /*object*/,
                            acad::AcGePoint3d& /*minimum*/, acad::AcGePoint3d& /*maximum*/) {
    return false;
  }
  // The user object linked to a pipe-network part of the document's current
  // network (connection parts: the connection network); null when the part is
  // not linked or lies in another network.
  virtual acad::AcDbObjectId GetUsrObjectOfPart(acad::AcDbObjectId /*part*/) { return {}; }
  // For a user object that stands for a network element, that element's
  // parameters; false for any other object.
  virtual bool GetObjectParams(acad::AcDbObjectId /*usrObject*/, TObjectParams* /*params*/) { return false; }
  // What the pipe-network exports ask: the networks by position and their
  // names, the current networks (a connection network equal to the main one
  // is none), and the element operations on a user object's part (the size
  // unchanged, or false, without one).
  virtual acad::AcDbObjectId GetNetObject(int /*index*/) { return {}; }
  virtual qorString GetNetName(acad::AcDbObjectId /*network*/) { return {}; }
  virtual bool GetNetAct(acad::AcDbDatabase* /*database*/, acad::AcDbObjectId& mainId,
                         acad::AcDbObjectId& connectionId) {
    mainId = connectionId = acad::AcDbObjectId::kNull;
    return false;
  }
  virtual bool SetNetAct(acad::AcDbDatabase* /*database*/, acad::AcDbObjectId /*mainId*/,
                         acad::AcDbObjectId /*connectionId*/) {
    return false;
  }
  virtual double GetPartNextSize(acad::AcDbObjectId /*usrObject*/, double size) { return size; }
  virtual bool SetElemColor(acad::AcDbObjectId /*usrObject*/, int /*color*/) { return false; }
  virtual bool SetElemDontDraw(acad::AcDbObjectId /*usrObject*/, bool /*dontDraw*/) { return false; }
  // The drawing's pipe networks, the links between parts and their user
  // objects corrected, and the program's data taken from the parts: counts,
  // 0 while the bridge reaches no network.
  virtual int GetNetCount() { return 0; }
  virtual int DBcheck(acad::AcApDocument* /*document*/) { return 0; }
  virtual int DBremove(acad::AcApDocument* /*document*/) { return 0; }
  // The number of parts of the kind.
  virtual int UsrClassObjectCount(acad::AcDbDatabase* /*database*/, std::uint8_t /*kind*/) { return 0; }
  virtual bool UsrObjectSetName(acad::AcDbDatabase* database, std::uint8_t kind, acad::AcDbObjectId object,
                                const qorString& name) = 0;
  // The user object of every part of the kind, in the bridge's order, until
  // the callback answers false (then false).
  virtual bool UsrClassIterate(acad::AcDbDatabase* database, std::uint8_t kind,
                                 const std::function<bool(acad::AcDbObjectId)>& callback) {
    for (acad::AcDbObjectId id = UsrObjectNext(database, kind, acad::AcDbObjectId::kNull); !id.isNull();
         id = UsrObjectNext(database, kind, id))
      if (!callback(id)) return false;
    return true;
  }
  // The pipe-network class takes the structure in place, within one host
  // transaction: the descriptors it lacks (by name and type) are added (one
  // whose name is there with another type after deleting that attribute),
  // then the attributes without such a descriptor deleted; the first failure
  // aborts the transaction (false).
  virtual bool UsrClassChangeStructur(acad::AcApDocument* /*document*/, const qorString& /*className*/,
                                       const TCADUsrAttrDesc* /*descriptors*/, int /*count*/) {
    return false;
  }
};
