// The user-object exports: creating, opening and releasing objects, walking a
// class's objects, reading and writing attribute values, and finding objects
// through attribute indexes and index filters.
//
// Handles a module gets (opened objects, filters) are kept in lists here and
// looked up before use, so that a released, foreign or made-up handle gives
// the failure value instead of a read through it.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "api/ExportFrame.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/IndexFilter.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectLinks.h"
#include "dbopen/ShellServices.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "foundation/qorModuleLifetime.h"
#include "foundation/qorProbeTable.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

// The opened objects handed out, with the id each was opened for: a record
// is the handle's only while the shared-open list still holds it for that id.
// Looked up by the record's address, in a table that lets a Load and its Free
// touch no allocator once it has grown to the handles held at once.
class TIssuedObjects {
 public:
  // The id the record was handed out for; null when it was not.
  const AcDbObjectId* Find(const TAcadOpenObj* object) const {
    // A key that is not in the table leads to an unused slot, recognised by its null object. The
    // returned pointer lies inside the table, so use it before the next Set or Erase.
    const Slot& slot = table_[table_.Find(keyOf(object))];
    return slot.object ? &slot.id : nullptr;
  }
  void Set(const TAcadOpenObj* object, AcDbObjectId id) {
    // An address handed out before is overwritten with the new id. This matters when a closed
    // record's memory is used again for another object.
    table_.Put(table_.Find(keyOf(object)), Slot{object, id}, [](std::size_t) {});
  }
  // Not inlined, so that the look-ups that may end in it stay small.
  [[gnu::noinline]] void Erase(const TAcadOpenObj* object) {
    const std::size_t slot = table_.Find(keyOf(object));
    // Erasing a record that was never handed out does nothing, so callers need not ask first.
    if (table_[slot].object) table_.Erase(slot, [](std::size_t) {});
  }

 private:
  // The null object marks a free slot, which is why null must never be entered;
  // _UsrObjectHandleIssue filters it out.
  struct Slot {
    const TAcadOpenObj* object = nullptr;
    AcDbObjectId id;
    bool Used() const { return object != nullptr; }
    std::uint64_t Key() const { return keyOf(object); }
  };
  // The key is the address as a number. Nothing is read through the pointer, so even a made-up
  // handle can be looked up.
  static std::uint64_t keyOf(const TAcadOpenObj* object) { return reinterpret_cast<std::uintptr_t>(object); }

  TProbeTable<Slot> table_{16};
};

// Made when the kernel loads and never destroyed, like the kept copy below:
// a module may still call while the process ends. Plain objects, not
// function statics, since every export on the read path asks for them.
TIssuedObjects& issuedObjects = *_ModuleKeep(new TIssuedObjects);

// Holds the filters between UsrObjectIndexCreateFilter and UsrObjectIndexDeleteFilter. Membership
// is tested by address alone, before anything is read from the filter.
std::unordered_set<const TIndexFilter*>& liveFilters() {
  static auto* filters = _ModuleKeep(new std::unordered_set<const TIndexFilter*>);
  return *filters;
}

// A live filter of the model's drawing.
TIndexFilter* filterOf(ModelHandle model, TIndexFltHandle filter) {
  // This test must stay first, because the next lines call a method on the filter, and a deleted
  // one would be read through a dangling pointer.
  if (!liveFilters().count(filter)) return nullptr;
  AcApDocument* document = _ModelGetDocument(model);
  return document && document == filter->GetDocument() ? filter : nullptr;
}

// The copy of the value UsrObjectGetData read last, so that the second call
// of the two-step read need not read the drawing again. Modules read one
// attribute of many objects in a row, so the name stays with its conversion
// to the class's look-up text after the copy is dropped.
struct TKeptData {
  // Kept apart from the other fields because dropKept leaves model, object and attribute in place.
  // They may match a call although the copy is gone.
  bool valid = false;
  ModelHandle model = nullptr;
  AcDbObjectId object;
  // Lets a structure change drop the copy by class, without knowing which object was read last.
  // Null when the object had no class.
  AcDbObjectId classId;
  // The name as the module passed it, compared without conversion. It must change together with
  // wideAttribute, which is the same name converted.
  std::string attribute;
  qorString wideAttribute;
  // The number of values, not bytes. It is negative when the attribute was not found, and bytes is
  // empty then.
  int count = 0;
  std::vector<char> bytes;
};

TKeptData& keptData = *_ModuleKeep(new TKeptData);

// Clearing the bytes keeps their storage for the next read. The two names stay as well, so reading
// the same attribute of the next object converts nothing.
void dropKept() {
  TKeptData& kept = keptData;
  kept.valid = false;
  kept.count = 0;
  kept.bytes.clear();
}

// The object's drawing, which must be the model's.
AcApDocument* documentOf(ModelHandle model, const TAcadOpenObj* object) {
  AcApDocument* document = _ModelGetDocument(model);
  // Drawings are compared by database, so a record opened through one model is refused when it is
  // passed with a model of another drawing. A null object gives null too, which lets callers pass
  // on an unresolved handle directly.
  return document && object && document->database() == object->Database ? document : nullptr;
}

// Runs work(database, record, result) under the lock of the object's drawing.
template <class Result, class Work>
Result withObject(TExportName name, ModelHandle model, TUsrObjectHandle handle, Result failure, Work&& work) {
  return _ExportRun(name, failure, [&](Result& result) {
    // An unresolved handle arrives as null and is caught by documentOf. Work therefore always gets
    // an open record of the model's own drawing.
    TAcadOpenObj* object = _UsrObjectHandleResolve(handle);
    AcApDocument* document = documentOf(model, object);
    if (!document) return;
    TDocumentLock lock(document);
    work(document->database(), object, result);
  });
}

// Runs work(document, database, result) under the model drawing's lock.
template <class Result, class Work>
Result withDrawing(TExportName name, ModelHandle model, Result failure, Work&& work) {
  // Only the model is checked here. Class and object handles reach work as the module passed them,
  // so each work leaves their checking to the function it calls or does it itself.
  return _ExportRun(name, failure, [&](Result& result) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    work(document, document->database(), result);
  });
}

// Releases the handle's hold, by save or free, and nulls the caller's handle.
bool release(TExportName name, ModelHandle model, TUsrObjectHandle* handle, bool save) {
  return _ExportRun(name, false, [&](bool& released) {
    if (!handle || !*handle) return;
    // A handle whose record is already closed stops here, so releasing it again through a second
    // variable returns false and reaches neither save nor free.
    TAcadOpenObj* object = _UsrObjectHandleResolve(*handle);
    AcApDocument* document = documentOf(model, object);
    if (!document) return;
    TDocumentLock lock(document);
    // The id is read before the release, because afterwards the record may be closed and must not
    // be read any more.
    const AcDbObjectId id = object->ObjectId;
    released = save ? _UsrObjectSave(document->database(), &object) : _UsrObjectFree(document->database(), &object);
    // The open list tells whether this was the last hold. If it still has the same record under
    // the id, another load keeps it open and its handle must go on resolving; otherwise the entry
    // goes. The caller's handle is nulled in both cases, even when the save or free reports
    // failure.
    if (_GetObjectCache()->Find(id) != *handle) issuedObjects.Erase(*handle);
    *handle = nullptr;
  });
}

// A filter step: the found object into the variable, null when none.
template <class Step>
bool filterStep(TExportName name, ModelHandle model, TIndexFltHandle handle, TObjectHandle* object, Step step) {
  return _ExportRun(name, false, [&](bool& found) {
    TIndexFilter* filter = filterOf(model, handle);
    // With a filter that is not live, or one of another drawing, the caller's variable is left as
    // it was. It is nulled only when the step ran and found nothing.
    if (!filter || !object) return;
    AcApDocument* document = filter->GetDocument();
    TDocumentLock lock(document);
    // The variable is input as well as output: its id goes into the step. It must therefore be
    // initialised before the call, also for the first and last steps.
    AcDbObjectId id = _HandleObjectId(*object);
    // A step that reports success with a null id counts as not found, so true always comes with a
    // usable object.
    found = step(document, filter, id) && !id.isNull();
    *object = found ? _ObjectIdHandle(id) : nullptr;
  });
}

}  // namespace

TUsrObjectHandle _UsrObjectHandleIssue(TAcadOpenObj* object) {
  // The id is stored beside the address, because the address alone cannot tell this record from a
  // later one at the same place.
  if (object) issuedObjects.Set(object, object->ObjectId);
  return object;
}

// Takes two proofs before the handle is used as a record: its address was handed out, and the open
// list still holds that very record under the id noted then. Until both hold, nothing is read
// through the handle.
TAcadOpenObj* _UsrObjectHandleResolve(TUsrObjectHandle handle) {
  if (!handle) return nullptr;
  TIssuedObjects& issued = issuedObjects;
  const AcDbObjectId* id = issued.Find(handle);
  if (!id) return nullptr;
  TAcadOpenObjList* cache = _GetObjectCache();
  // If a record for object A was closed, the list no longer answers this address for A's id, and
  // the handle fails even if the memory now holds object B.
  if (!cache || cache->Find(*id) != handle) {
    // The stale entry is removed at once, so the next call with this handle already ends at the
    // first look-up. The id pointer is not used after this.
    issued.Erase(handle);
    return nullptr;
  }
  return handle;
}

void _UsrObjectDropKeptData(AcDbObjectId object) {
  // Validity is not asked, since dropping an empty copy changes nothing.
  if (keptData.object == object) dropKept();
}

void _UsrObjectDropKeptDataOfClass(AcDbObjectId classId) {
  // A null class has to be excluded: the kept class is null after a read of an object without
  // class, and the two would match.
  if (!classId.isNull() && keptData.classId == classId) dropKept();
}

TObjectHandle UsrObjectCreate(ModelHandle model, TUsrClassHandle usrClass) {
  return withDrawing("UsrObjectCreate", model, TObjectHandle{nullptr},
                     [&](AcApDocument*, AcDbDatabase* database, TObjectHandle& object) {
                       object = _ObjectIdHandle(_UsrObjectCreate(database, _HandleObjectId(usrClass)));
                     });
}

TUsrObjectHandle UsrObjectCreateLoaded(ModelHandle model, TUsrClassHandle usrClass) {
  return withDrawing("UsrObjectCreateLoaded", model, TUsrObjectHandle{nullptr},
                     [&](AcApDocument*, AcDbDatabase* database, TUsrObjectHandle& object) {
                       // The new record stays open until the module gives the handle to
                       // UsrObjectSave or UsrObjectFree.
                       object = _UsrObjectHandleIssue(_UsrObjectCreateLoaded(database, _HandleObjectId(usrClass)));
                     });
}

TObjectHandle UsrObjectGetID(ModelHandle model, TUsrObjectHandle handle) {
  return withObject("UsrObjectGetID", model, handle, TObjectHandle{nullptr},
                    [&](AcDbDatabase*, TAcadOpenObj* object, TObjectHandle& id) { id = _ObjectIdHandle(object->ObjectId); });
}

int UsrObjectGetObjects(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle drawingObject,
                        TObjectHandle* objects) {
  return withDrawing("UsrObjectGetObjects", model, 0, [&](AcApDocument* document, AcDbDatabase* database, int& kept) {
    acad::AcDbObjectIdArray parents;
    // Without parents the call ends with 0 and the caller's array is not touched.
    if (_ObjectGetParentList(database, _HandleObjectId(drawingObject), &parents, 0) <= 0) return;
    const AcDbObjectId classId = _HandleObjectId(usrClass);
    std::vector<TObjectHandle> owners;
    // The kind is tested before the class, so that the class is asked only of parents that are
    // user objects.
    for (const AcDbObjectId& parent : parents)
      if (_ObjectGetKind(database, parent) == kUserObjectKind && _UsrObjectGetClass(database, parent) == classId)
        owners.push_back(_ObjectIdHandle(parent));
    kept = static_cast<int>(owners.size());
    const TExportResultKey key =
        TExportResultKey("UsrObjectGetObjects", document).Add(usrClass).Add(static_cast<const void*>(drawingObject));
    // The return value counts handles, the copy counts bytes: 3 owners with handles of 8 bytes
    // give 3 and 24.
    _ExportCopyResult(key, owners.data(), kept * static_cast<int>(sizeof(TObjectHandle)), objects, false);
  });
}

TUsrClassHandle UsrObjectGetClass(ModelHandle model, TObjectHandle object) {
  return withDrawing("UsrObjectGetClass", model, TUsrClassHandle{nullptr},
                     [&](AcApDocument*, AcDbDatabase* database, TUsrClassHandle& usrClass) {
                       usrClass = _ObjectIdHandle(_UsrObjectGetClass(database, _HandleObjectId(object)));
                     });
}

TUsrObjectHandle UsrObjectLoad(ModelHandle model, TUsrClassHandle, TObjectHandle object) {
  // Null is answered before the export frame and the lock are entered. The class handle is not
  // used at all; the object's id alone decides what is opened.
  if (!object) return nullptr;
  return withDrawing("UsrObjectLoad", model, TUsrObjectHandle{nullptr},
                     [&](AcApDocument*, AcDbDatabase* database, TUsrObjectHandle& loaded) {
                       const AcDbObjectId id = _HandleObjectId(object);
                       // The id carries its own drawing. Without this test an object of another
                       // drawing would be opened under the lock of the wrong document.
                       if (id.database() != database) return;
                       loaded = _UsrObjectHandleIssue(_UsrObjectLoad(database, id));
                     });
}

// Both ways of release null the caller's variable; they differ only in whether the record is saved
// or freed.
bool UsrObjectSave(ModelHandle model, TUsrObjectHandle* object) { return release("UsrObjectSave", model, object, true); }

bool UsrObjectFree(ModelHandle model, TUsrObjectHandle* object) { return release("UsrObjectFree", model, object, false); }

TObjectHandle UsrObjectNext(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object) {
  return withDrawing("UsrObjectNext", model, TObjectHandle{nullptr},
                     [&](AcApDocument*, AcDbDatabase* database, TObjectHandle& next) {
                       // A null object starts the walk and a null result ends it, so a module
                       // loops by passing each result back in.
                       next = _ObjectIdHandle(_UsrObjectNext(database, _HandleObjectId(usrClass), _HandleObjectId(object)));
                     });
}

TObjectHandle UsrObjectPrev(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object) {
  return withDrawing("UsrObjectPrev", model, TObjectHandle{nullptr},
                     [&](AcApDocument*, AcDbDatabase* database, TObjectHandle& previous) {
                       previous =
                           _ObjectIdHandle(_UsrObjectPrev(database, _HandleObjectId(usrClass), _HandleObjectId(object)));
                     });
}

TObjectHandle UsrObjectGet(ModelHandle model, TUsrClassHandle usrClass, int index) {
  return withDrawing("UsrObjectGet", model, TObjectHandle{nullptr},
                     [&](AcApDocument*, AcDbDatabase* database, TObjectHandle& object) {
                       object = _ObjectIdHandle(_UsrObjectGet(database, _HandleObjectId(usrClass), index));
                     });
}

int UsrObjectGetIndex(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object) {
  return withDrawing("UsrObjectGetIndex", model, 0, [&](AcApDocument*, AcDbDatabase* database, int& index) {
    // A model without drawing answers 0 as well.
    index = _UsrObjectGetIndex(database, _HandleObjectId(usrClass), _HandleObjectId(object));
  });
}

// Modules call this twice, first without buffer for the size and then with one. The first call
// reads the drawing and fills the kept copy, the second is served from it.
int UsrObjectGetData(ModelHandle model, TUsrObjectHandle handle, const char* attribute, void* dst) {
  return _ExportRun("UsrObjectGetData", 0, [&](int& count) {
    TAcadOpenObj* object = _UsrObjectHandleResolve(handle);
    if (!object) return;
    AcApDocument* document = documentOf(model, object);
    if (!document) return;
    const std::string_view name(attribute ? attribute : "");
    TExportResultKey key("UsrObjectGetData", document);
    key.Add(object->ObjectId.asOldId()).Add(name);
    TKeptData& kept = keptData;
    // A call without buffer never uses the copy, so each new two-step read starts with fresh data.
    // With a buffer, model, object and attribute must all match the copy.
    const bool served = dst && kept.valid && kept.model == model && kept.object == object->ObjectId &&
                        kept.attribute == name;
    if (!served) {
      // The copy is made invalid before the read starts. If the read throws, the half-filled bytes
      // cannot be served to a later call.
      dropKept();
      TDocumentLock lock(document);
      AcDbDatabase* database = document->database();
      if (kept.attribute != name) {
        // The conversion is done into a local before either name is changed. If it throws, the old
        // name still stands beside its own conversion.
        qorString wide(attribute ? attribute : "");
        kept.attribute = name;
        kept.wideAttribute = std::move(wide);
      }
      TAcadOpenClass* item = object->GetClass();
      const TAcadOpenClassAttr* found = item ? item->FindAttr(kept.wideAttribute) : nullptr;
      // Read straight into the kept bytes, whose storage serves read after read.
      const int read = !item ? 0 : found ? _UsrObjectReadData(database, object, item, found, kept.bytes) : -1;
      const int entry = found ? _GetAttrTypeSize(found->AttrType) : 0;
      // The bytes are cut to what was read: 3 values of 8 bytes leave 24 bytes, whatever the
      // buffer held before. After a failed or empty read nothing is left to copy.
      if (read <= 0 || kept.bytes.empty())
        kept.bytes.clear();
      else
        kept.bytes.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(entry));
      kept.model = model;
      kept.object = object->ObjectId;
      kept.classId = item ? item->GetClassId() : AcDbObjectId::kNull;
      kept.count = read;
      // Set last, when all fields describe the same read.
      kept.valid = true;
    }
    // An object without class gives 0, an unknown attribute -1. Both results are kept like a
    // value, with no bytes to copy.
    count = kept.count;
    // A buffer sized by the call without one takes no more than that size.
    _ExportCopyResult(key, kept.bytes.data(), static_cast<int>(kept.bytes.size()), dst, false);
  });
}

bool UsrObjectSetData(ModelHandle model, TUsrObjectHandle handle, const char* attribute, const void* value,
                      int count) {
  return withObject("UsrObjectSetData", model, handle, false, [&](AcDbDatabase* database, TAcadOpenObj* object, bool& written) {
    // The copy is dropped only when the write succeeded and hit the very object and attribute it
    // holds. Writing another attribute leaves it usable.
    written = _UsrObjectSetDataByName(database, object, qorString(attribute ? attribute : ""), value, count);
    // Whoever reads next reads the drawing.
    if (written && keptData.object == object->ObjectId && keptData.attribute == (attribute ? attribute : ""))
      dropKept();
  });
}

int UsrObjectGetAttrTypeSize(ModelHandle model, TUsrObjectHandle handle, const char* attribute) {
  return withObject("UsrObjectGetAttrTypeSize", model, handle, 0, [&](AcDbDatabase*, TAcadOpenObj* object, int& size) {
    TAcadOpenClass* item = object->GetClass();
    // An object without class answers 0, the same as a handle that does not resolve.
    size = item ? item->GetAttrTypeSize(qorString(attribute ? attribute : "")) : 0;
  });
}

bool UsrObjectSetDataGIS(ModelHandle model, TUsrObjectHandle, const char*, const char*, const char*) {
  return _ExportRun("UsrObjectSetDataGIS", false, [&](bool&) { TDocumentLock lock(_ModelGetDocument(model)); });
}

bool UsrObjectIndexFindStrValue(ModelHandle model, TUsrClassHandle usrClass, const char* attribute, const char* value,
                                TObjectHandle* object) {
  if (!usrClass || !attribute || !*attribute) return false;
  return withDrawing("UsrObjectIndexFindStrValue", model, false,
                     [&](AcApDocument*, AcDbDatabase* database, bool& found) {
                       AcDbObjectId id;
                       // Success with a null id counts as not found, as in filterStep.
                       found = _UsrObjectIndexFindStrValue(database, _HandleObjectId(usrClass), qorString(attribute),
                                                           qorString(value ? value : ""), id) &&
                               !id.isNull();
                       // The variable is optional, so a module can pass null just to ask whether
                       // the value exists. It is nulled when nothing was found, but left alone
                       // when the call ends before the search.
                       if (object) *object = found ? _ObjectIdHandle(id) : nullptr;
                     });
}

TIndexFltHandle UsrObjectIndexCreateFilter(ModelHandle model, TUsrClassHandle usrClass, const char* attribute) {
  if (!usrClass || !attribute || !*attribute) return nullptr;
  return withDrawing("UsrObjectIndexCreateFilter", model, TIndexFltHandle{nullptr},
                     [&](AcApDocument* document, AcDbDatabase*, TIndexFltHandle& filter) {
                       filter = _IndexFilterCreate(document, _HandleObjectId(usrClass), qorString(attribute));
                       // Only filters entered here are accepted by the other index calls. The
                       // entry stays until UsrObjectIndexDeleteFilter, so each filter created
                       // needs that call.
                       liveFilters().insert(filter);
                     });
}

void UsrObjectIndexSetNumFilter(ModelHandle model, TIndexFltHandle handle, double minimum, double maximum) {
  _ExportRunVoid("UsrObjectIndexSetNumFilter", [&] {
    TIndexFilter* filter = filterOf(model, handle);
    // There is no result to report a bad handle with; the call then simply has no effect.
    if (!filter) return;
    TDocumentLock lock(filter->GetDocument());
    _IndexFilterSetNum(filter->GetDocument(), filter, minimum, maximum);
  });
}

bool UsrObjectIndexFirst(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object) {
  return filterStep("UsrObjectIndexFirst", model, filter, object, _IndexFilterFirst);
}

bool UsrObjectIndexLast(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object) {
  return filterStep("UsrObjectIndexLast", model, filter, object, _IndexFilterLast);
}

bool UsrObjectIndexNext(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object) {
  // Continues from the object in the variable and writes the next one back, so the same variable
  // can drive a loop until the call returns false and leaves it null.
  return filterStep("UsrObjectIndexNext", model, filter, object, _IndexFilterNext);
}

bool UsrObjectIndexPrev(ModelHandle model, TIndexFltHandle filter, TObjectHandle* object) {
  return filterStep("UsrObjectIndexPrev", model, filter, object, _IndexFilterPrev);
}

int UsrObjectIndexCount(ModelHandle model, TIndexFltHandle handle) {
  return _ExportRun("UsrObjectIndexCount", 0, [&](int& count) {
    TIndexFilter* filter = filterOf(model, handle);
    if (!filter) return;
    TDocumentLock lock(filter->GetDocument());
    // A count of 0 can mean an empty filter or a handle that is not live; the two look alike to
    // the caller.
    count = _IndexFilterCount(filter->GetDocument(), filter);
  });
}

bool UsrObjectIndexDeleteKey(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object, const char* attribute) {
  if (!usrClass || !attribute || !*attribute) return false;
  return withDrawing("UsrObjectIndexDeleteKey", model, false, [&](AcApDocument*, AcDbDatabase* database, bool& deleted) {
    deleted = _UsrObjectIndexDeleteKey(database, _HandleObjectId(usrClass), _HandleObjectId(object), qorString(attribute));
  });
}

void UsrObjectIndexDeleteFilter(ModelHandle model, TIndexFltHandle* handle) {
  _ExportRunVoid("UsrObjectIndexDeleteFilter", [&] {
    if (!handle || !*handle) return;
    TIndexFilter* filter = filterOf(model, *handle);
    if (filter) {
      // The address leaves the list before the filter is destroyed, so other copies of the handle
      // fail the look-up instead of reaching freed memory. The caller's own handle is nulled even
      // when it named no live filter.
      liveFilters().erase(filter);
      _IndexFilterDelete(filter->GetDocument(), &filter);
    }
    *handle = nullptr;
  });
}
