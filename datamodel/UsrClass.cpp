/*
 * Manages the user classes as records of the classes dictionary and keeps the document's class
 * cache in step with them. Look-up by name, renaming and attribute changes go through the cache,
 * while the walk and the creation open the dictionaries directly. Object counts come from the
 * class's object dictionary, or from the pipe-network bridge for the classes it keeps. The
 * functions at the end work on objects: they load one that holds references, replace an id in its
 * reference attributes and save it.
 */
#include "datamodel/UsrClass.h"

#include <algorithm>
#include <vector>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrObject.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "objects/qorAttrDef.h"
#include "objects/qorClass.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

namespace {

// Copies the ids and closes the dictionary before returning, so no dictionary stays open between
// the steps of a walk. A dictionary that is missing or cannot be opened gives an empty list.
std::vector<AcDbObjectId> classIds(AcDbDatabase* database, const wchar_t* label) {
  std::vector<AcDbObjectId> ids;
  AcDbObjectId classes;
  if (!_GetClassesDict(database, classes, false)) return ids;
  if (TAcadOpenObj* record = _OpenDictionary(database, classes, kForRead, label)) {
    ids = _dictionaryEntryIds(AcDbDictionary::cast(record->Object));
    _CloseAcDbObject(&record, false, label);
  }
  return ids;
}

// The class record of the name, made when missing; the null id when it can be
// neither found nor stored.
AcDbObjectId classRecordOf(AcDbDatabase* database, const qorString& name) {
  AcDbObjectId classes;
  if (!_GetClassesDict(database, classes, true)) return AcDbObjectId::kNull;
  return _getOrAddDictionaryEntry(
      database, classes, name, [] { return new qorClass; }, L"classes", L"_UsrClassCreate", L"_UsrClassCreate");
}

// Sets the definition's type and indexed flag; its structure index stays.
bool updateDefinition(TAcadOpenObj* definition, const TCADUsrAttrDesc& descriptor, const qorString& label) {
  qorAttrDef* typed = definition->GetQorAttrDef();
  if (!typed || !_UpgradeOpen(typed, label)) return false;
  // The flag is written only after the type was accepted. The caller closes the definition as
  // changed only when both went in.
  const bool written =
      typed->put_AttrType(descriptor.AttrType) == eOk && typed->put_bIndexed(descriptor.Indexed != 0) == eOk;
  _DowngradeOpen(typed, label);
  return written;
}

bool addDefinition(AcDbDatabase* database, TAcadOpenObj* attrDictionary, const TCADUsrAttrDesc& descriptor, int index,
                   const qorString& label) {
  AcDbObjectId id;
  qorAttrDef* definition = _StoreNewAttrDef(attrDictionary, descriptor, static_cast<std::int16_t>(index), id, label);
  return definition && _CloseNewlyAcDbObject(database, &definition, label);
}

// The highest structure index of the dictionary's definitions, -1 for none.
int highestIndex(AcDbDatabase* database, TAcadOpenObj* attrDictionary, const qorString& label) {
  // Starting at -1 makes the caller's next index, highest + 1, come out as 0 for an empty
  // dictionary.
  int highest = -1;
  for (auto it = AcDbDictionary::cast(attrDictionary->Object)->newIterator(); !it->done(); it->next()) {
    TAcadOpenObj* entry = _OpenAcDbObject(database, it->objectId(), kForRead, label);
    if (!entry) continue;
    if (const qorAttrDef* definition = qorAttrDef::cast(entry->Object))
      highest = std::max<int>(highest, definition->get_StructIndex());
    _CloseAcDbObject(&entry, false, label);
  }
  return highest;
}

}  // namespace

AcDbObjectId _UsrClassGet(AcDbDatabase* database, const qorString& name) {
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  TAcadOpenClass* item = classes ? classes->GetItemByName(database, name) : nullptr;
  return item ? item->GetClassId() : AcDbObjectId::kNull;
}

int _UsrClassCount(AcDbDatabase* database) { return static_cast<int>(classIds(database, L"_UsrClassCount").size()); }

AcDbObjectId _UsrClassNext(AcDbDatabase* database, AcDbObjectId classId) {
  const std::vector<AcDbObjectId> ids = classIds(database, L"_UsrClassNext");
  if (classId.isNull()) return ids.empty() ? AcDbObjectId::kNull : ids.front();
  const auto found = std::find(ids.begin(), ids.end(), classId);
  // The position is searched afresh on each call, so the walk keeps no state but reads the whole
  // dictionary for each step. With the classes A, B, C the null id gives A, B gives C, and C gives
  // the null id.
  return found == ids.end() || found + 1 == ids.end() ? AcDbObjectId::kNull : *(found + 1);
}

AcDbObjectId _UsrClassPrev(AcDbDatabase* database, AcDbObjectId classId) {
  const std::vector<AcDbObjectId> ids = classIds(database, L"_UsrClassPrev");
  if (classId.isNull()) return ids.empty() ? AcDbObjectId::kNull : ids.back();
  const auto found = std::find(ids.begin(), ids.end(), classId);
  // The first class has no predecessor, so begin is tested before stepping back. With A, B, C the
  // null id gives C and B gives A.
  return found == ids.end() || found == ids.begin() ? AcDbObjectId::kNull : *(found - 1);
}

AcDbObjectId _UsrClassCreate(AcDbDatabase* database, const qorString& name, const TCADUsrAttrDesc* descriptors,
                             int count) {
  const qorString label = L"_UsrClassCreate";
  const AcDbObjectId classId = classRecordOf(database, name);
  if (classId.isNull()) return classId;
  TAcadOpenObj* record = _OpenClass(database, classId);
  if (!record) return AcDbObjectId::kNull;
  TAcadOpenObj* dictionary = record->GetAttrDictionary();
  if (!dictionary) {
    _PrintMessage(L"unable to open AttrDic");
    _CloseAcDbObject(&record, false, label);
    return AcDbObjectId::kNull;
  }
  // A new class numbers its attributes by position. In a class that exists
  // the stored values are keyed by the indexes its attributes have: those
  // stay, and attributes it lacks go after every index in use.
  const int existing = highestIndex(database, dictionary, label);
  int next = existing + 1;
  bool stored = true;
  for (int i = 0; i < count; ++i) {
    const TCADUsrAttrDesc& descriptor = descriptors[i];
    // Found by name: a descriptor for an attribute that is there updates it and uses up no index.
    if (TAcadOpenObj* definition = _OpenAttrDef(database, dictionary, _UsrAttrDescName(descriptor))) {
      const bool updated = updateDefinition(definition, descriptor, label);
      // The update has run before the flags are combined, so one failure does not keep later
      // descriptors from being written.
      stored = stored && updated;
      _CloseAcDbObject(&definition, updated, label);
    } else {
      // With indexes 0, 1 and 4 in use, next starts at 5 and two new attributes get 5 and 6. In an
      // empty class the position counts: if descriptor 1 cannot be stored, descriptor 2 still gets
      // index 2.
      const int index = existing < 0 ? i : next;
      if (addDefinition(database, dictionary, descriptor, std::max(index, next), label))
        next = std::max(index, next) + 1;
      else
        stored = false;
    }
  }
  // The attribute dictionary is closed first, while the class record that keeps it is still open.
  // It is closed as changed for the new definitions; the class record itself was not altered.
  _CloseAcDbObject(&record->AttrDict, true, label);
  _CloseAcDbObject(&record, false, label);
  // The cache may still hold the structure from before this call, and values are read and written
  // through its attributes. It is refreshed even when a descriptor failed, since others may have
  // been stored.
  if (TAcadOpenClass* cached = _GetDbOpenClass(database, classId)) cached->ReadData();
  return stored ? classId : AcDbObjectId::kNull;
}

qorString _UsrClassGetName(AcDbDatabase* database, AcDbObjectId classId) {
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  return classes ? classes->GetClassName(classId) : qorString();
}

bool _UsrClassSetName(AcDbDatabase* database, AcDbObjectId classId, const qorString& name) {
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  return classes && classes->SetClassName(classId, name);
}

int _UsrClassObjectCount(AcDbDatabase* database, AcDbObjectId classId) {
  const qorString label = L"_UsrClassObjectCount";
  TAcadOpenClass* item = _GetDbOpenClass(database, classId);
  if (!item) return 0;
  // Objects of these classes are parts of the network, so the bridge counts them. Without a bridge
  // the answer is 0, as for an unknown class.
  if (item->IsCivilClass()) {
    TKanalSeam* kanal = _GetDbKanal(database);
    return kanal ? kanal->UsrClassObjectCount(database, item->GetCivilKind(nullptr)) : 0;
  }
  TAcadOpenObj* record = _OpenClass(database, classId);
  if (!record) return 0;
  int count = 0;
  if (TAcadOpenObj* objects = record->GetObjDictionary())
    count = static_cast<int>(AcDbDictionary::cast(objects->Object)->numEntries());
  _CloseAcDbObject(&record, false, label);
  return count;
}

int _UsrClassGetAttributes(AcDbDatabase* database, AcDbObjectId classId, TCADUsrAttrDesc* descriptors) {
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  return classes ? classes->GetAttributes(classId, descriptors) : 0;
}

bool _UsrClassAddAttributes(AcDbDatabase* database, AcDbObjectId classId, const TCADUsrAttrDesc* descriptors,
                            int count) {
  TAcadOpenClass* item = _GetDbOpenClass(database, classId);
  if (!item || count <= 0) return false;
  bool result = true;
  // Later descriptors are tried even after a failure, so false can mean that some of them were
  // added.
  for (int i = 0; i < count; ++i)
    if (!item->AttrAdd(descriptors[i])) result = false;
  return result;
}

bool _UsrClassInsertAttributes(AcDbDatabase* database, AcDbObjectId classId, const TCADUsrAttrDesc* descriptors,
                               int count) {
  TAcadOpenClass* item = _GetDbOpenClass(database, classId);
  return item && item->AttrInsList(descriptors, count);
}

namespace {

// Replaces the target in every reference attribute of the loaded object: a
// single reference to it becomes the replacement, or empty for the null id;
// in a list every occurrence becomes the replacement, the count stays. False
// when a value could not be read or written.
bool replaceReferences(AcDbDatabase* database, TAcadOpenObj* loaded, AcDbObjectId target, AcDbObjectId replacement) {
  TAcadOpenClass* item = loaded ? loaded->GetClass() : nullptr;
  if (!item) return false;
  bool result = true;
  for (int a = 0; a < item->GetAttrCount(); ++a) {
    const TAcadOpenClassAttr* attribute = item->GetAttrByIndex(a);
    // Types 12 (a single reference) and 14 (a list) are the ones whose entries are object ids
    // here.
    if (attribute->AttrType != 12 && attribute->AttrType != 14) continue;
    void* buffer = nullptr;
    const int read = _UsrObjectGetData(database, loaded, attribute, &buffer);
    auto* ids = static_cast<AcDbObjectId*>(buffer);
    if (!ids) {
      result = false;
      continue;
    }
    bool matched = false;
    for (int i = 0; i < read; ++i)
      if (ids[i] == target) {
        ids[i] = replacement;
        matched = true;
      }
    const bool single = attribute->AttrType == 12;
    // Clearing a single reference writes no data with count 0, and replacing it writes count 1. A
    // list of 5 entries with two hits is written back with all 5, so the other entries keep their
    // positions.
    const int count = single ? (replacement.isNull() ? 0 : 1) : read;
    // Without a match nothing is written, which leaves attributes that do not hold the target as
    // they were.
    if (matched && !_UsrObjectSetData(database, loaded, attribute, single && !count ? nullptr : ids, count))
      result = false;
    _AcadFree(&buffer);
  }
  return result;
}

}  // namespace

bool _UsrObjectRedirectRefs(AcDbDatabase* database, AcDbObjectId oldObject, AcDbObjectId newObject,
                            AcDbObjectId unchangedClass) {
  if (oldObject.isNull() || newObject.isNull()) return false;
  AcDbObjectIdArray parents;
  // A negative count means that the parents cannot be told, so nothing is touched. The list is
  // complete before the first parent is changed, so the changes cannot disturb the loop.
  if (_ObjectGetParentList(database, oldObject, &parents, 0) < 0) return false;
  bool result = true;
  for (const AcDbObjectId& parent : parents) {
    if (!unchangedClass.isNull() && _UsrObjectGetClass(database, parent) == unchangedClass) continue;
    TAcadOpenObj* loaded = _UsrObjectLoad(database, parent);
    // A parent that did not load goes in as null and makes the result false. A loaded one is saved
    // even if one of its attributes failed, which also gives back the load.
    if (!replaceReferences(database, loaded, oldObject, newObject)) result = false;
    if (loaded) _UsrObjectSave(database, &loaded);
  }
  return result;
}

void _UsrObjectClearRefsTo(AcDbDatabase* database, AcDbObjectId object, AcDbObjectId referenced) {
  // Only user objects hold references; anything else is left unopened as a
  // user object, which would report a type mismatch.
  if (object.isNull() || referenced.isNull() || _ObjectGetKind(database, object) != kUserObjectKind) return;
  TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
  if (!loaded) return;
  // The result is not looked at: the object has to be saved and thereby closed in either case.
  replaceReferences(database, loaded, referenced, AcDbObjectId::kNull);
  _UsrObjectSave(database, &loaded);
}
