// The cache of opened user classes of one document, by id and by name, so that
// a class's definitions are read from the drawing once; classes that have gone
// from the drawing are noticed at every look-up and dropped or read anew. With
// it: the class of a user object, found from the object's owners, and the
// validity test of object ids that every user-data function uses.
#pragma once

#include <map>

#include "datamodel/AcadOpenClass.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad

class TAcadOpenClassList {
 public:
  TAcadOpenClassList() = default;
  ~TAcadOpenClassList();
  TAcadOpenClassList(const TAcadOpenClassList&) = delete;
  TAcadOpenClassList& operator=(const TAcadOpenClassList&) = delete;

  void Clear();
  // The class of the id, read on first request; an id that can no longer be
  // opened gives an empty class. Null for the null id.
  TAcadOpenClass* OpenItem(acad::AcDbObjectId classId);
  TAcadOpenClass* GetItem(acad::AcDbObjectId classId) { return OpenItem(classId); }
  // Looks the name up in "qorClasses" (made when missing) when it is not cached.
  TAcadOpenClass* OpenItemByName(acad::AcDbDatabase* database, const qorString& name);
  TAcadOpenClass* GetItemByName(acad::AcDbDatabase* database, const qorString& name) {
    return OpenItemByName(database, name);
  }
  // Deletes the class and nulls the caller's pointer when it was cached.
  bool RemoveItem(TAcadOpenClass** item);
  // Takes the class out of "qorClasses" and the cache; the id becomes null on
  // success. A class that cannot be taken out keeps its name + "_deleted".
  bool Delete(acad::AcDbObjectId& classId);

  qorString GetClassName(acad::AcDbObjectId classId);
  std::int32_t GetClassVersion(acad::AcDbObjectId classId);
  int GetAttributes(acad::AcDbObjectId classId, TCADUsrAttrDesc* descriptors);
  std::int32_t GetAttrStatus(acad::AcDbObjectId classId, const qorString& name);
  qorString GetAttrValues(acad::AcDbObjectId classId, const qorString& name);
  bool GetAttrType(acad::AcDbObjectId classId, const qorString& name, TCADUsrAttrType& type);
  int GetAttrTypeSize(acad::AcDbObjectId classId, const qorString& name);
  bool SetClassVersion(acad::AcDbObjectId classId, std::int32_t version);
  bool SetAttrStatus(acad::AcDbObjectId classId, const qorString& name, std::int32_t status);
  bool SetAttrValues(acad::AcDbObjectId classId, const qorString& name, const qorString& values);
  bool RenameAttr(acad::AcDbObjectId classId, const qorString& oldName, const qorString& newName);
  // Only for a cached class; it is keyed under the new name whatever the result.
  bool SetClassName(acad::AcDbObjectId classId, const qorString& name);

 private:
  TAcadOpenClass* Insert(acad::AcDbObjectId classId, const qorString* name);
  // Renamed with "_deleted", out of both maps, out of "qorClasses".
  bool DropStale(acad::AcDbObjectId& classId);

  std::map<acad::AcDbObjectId, TAcadOpenClass*> byId_;
  std::map<qorString, TAcadOpenClass*> byName_;
};

// The class of the opened user object: the owner of its dictionary's owner, or
// for an object in a Civil 3D part the class of the part's kind.
acad::AcDbObjectId _GetClassIdOfqorObj(acad::AcDbDatabase* database, TAcadOpenObj* object);
// The object's second owner, opened for read and held for the caller; null
// when there is none.
TAcadOpenObj* Get2OwnerOfqorObj(acad::AcDbDatabase* database, TAcadOpenObj* object);
acad::AcDbObjectId _UsrObjectGetClass(acad::AcDbDatabase* database, acad::AcDbObjectId object);
// Valid, not erased, of the database; a user object besides needs its class,
// and one of a pipe-network class its Civil 3D part.
bool _ObjectValid(acad::AcDbDatabase* database, acad::AcDbObjectId object);
// Valid, not erased and of the database, asked of the id alone without
// opening the object: what _ObjectValid asks of an object that is no user
// object, or of a user object whose class is known and no pipe-network class.
// Inline: every class look-up asks it.
inline bool _ObjectIdLive(acad::AcDbDatabase* database, acad::AcDbObjectId object) {
  return database && object.isValid() && !object.isErased() && object.database() == database;
}

bool _CivilIsCivilClass(acad::AcApDocument* document, acad::AcDbObjectId classId);
bool _CivilIsCivilObj(acad::AcApDocument* document, acad::AcDbObjectId object);
bool _CivilIsLandObj(acad::AcApDocument* document, acad::AcDbObjectId object);
