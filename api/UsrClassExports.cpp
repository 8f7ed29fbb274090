// The user-class exports: look-up, creation, attributes and their status and
// value lists, names, versions, the class order and the walk over a class's
// objects. The structure change lives in its own file. A class handle is the
// class record's id; one that names no class of the model's drawing answers
// as a missing class.
#include <string>
#include <vector>

#include "api/ExportFrame.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

// The last name UsrClassName found: asked again for the same model and class
// it answers without the drawing.
struct TKeptClassName {
  // A null model marks the empty entry. UsrClassName treats a null model as a miss, so this state
  // never answers a call.
  ModelHandle model = nullptr;
  TUsrClassHandle usrClass = nullptr;
  qorString name;
};

// One entry serves the whole process. UsrClassName replaces it on a miss, and
// _UsrClassDropKeptName empties it when the class's name may have changed.
TKeptClassName& keptName() {
  static TKeptClassName kept;
  return kept;
}

// Null becomes the empty text here, so a null attribute name reaches the class as an empty name
// and needs no check of its own in the callers.
qorString textOf(const char* text) { return qorString(text ? text : ""); }

// The cached class the handle names in the drawing: a valid record of that
// drawing that the cache could read as a class (an id of anything else reads
// as a class without name).
TAcadOpenClass* classOf(AcDbDatabase* database, TUsrClassHandle usrClass) {
  // The handle is only a number until the drawing has confirmed the id, so the liveness test has
  // to come before the cache is asked for the record.
  const AcDbObjectId id = _HandleObjectId(usrClass);
  if (!_ObjectIdLive(database, id)) return nullptr;
  TAcadOpenClass* item = _GetDbOpenClass(database, id);
  return item && !item->GetName().IsEmpty() ? item : nullptr;
}

// Runs work(database, class, result) under the document's lock when the model
// has a drawing and the handle names a class of it.
template <class Result, class Work>
Result withClass(TExportName name, ModelHandle model, TUsrClassHandle usrClass, Result failure, Work&& work) {
  // The result starts as the failure value and only work changes it. A model without drawing or a
  // handle that names no class therefore returns failure untouched.
  return _ExportRun(name, failure, [&](Result& result) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    // The lock is taken before the class is looked up and held until work returns, so the cached
    // class and what work does with it fall under the same lock.
    TDocumentLock lock(document);
    AcDbDatabase* database = document->database();
    if (TAcadOpenClass* item = classOf(database, usrClass)) work(database, item, result);
  });
}

}  // namespace

// The ids are compared without the model. Resetting the whole entry also nulls its model, which
// forces the next UsrClassName to read the drawing.
void _UsrClassDropKeptName(AcDbObjectId classId) {
  TKeptClassName& kept = keptName();
  if (_HandleObjectId(kept.usrClass) == classId) kept = TKeptClassName{};
}

TUsrClassHandle UsrClassGet(ModelHandle model, const char* name) {
  return _ExportRun("UsrClassGet", TUsrClassHandle{nullptr}, [&](TUsrClassHandle& found) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document || !name || !*name) return;
    TDocumentLock lock(document);
    found = _ObjectIdHandle(_UsrClassGet(document->database(), qorString(name)));
  });
}

TUsrClassHandle UsrClassCreate(ModelHandle model, const char* name, const TCADUsrAttrDesc* attributes, int count) {
  return _ExportRun("UsrClassCreate", TUsrClassHandle{nullptr}, [&](TUsrClassHandle& made) {
    AcApDocument* document = _ModelGetDocument(model);
    // A count of 0 with a null array passes and asks for a class without attributes. A count of 3
    // with a null array is refused, since the descriptors would be read through null.
    if (!document || !name || !*name || count < 0 || (count > 0 && !attributes)) return;
    TDocumentLock lock(document);
    made = _ObjectIdHandle(_UsrClassCreate(document->database(), qorString(name), attributes, count));
  });
}

int UsrClassAttributes(ModelHandle model, TUsrClassHandle usrClass, TCADUsrAttrDesc* attributes) {
  return _ExportRun("UsrClassAttributes", 0, [&](int& count) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    TAcadOpenClass* item = classOf(document->database(), usrClass);
    if (!item) return;
    // The first call, without array, only asks for the number, which sizes the vector. The second
    // one fills it, and only when the caller wants the descriptors.
    std::vector<TCADUsrAttrDesc> descriptors(static_cast<std::size_t>(item->GetAttributes(nullptr)));
    count = item->GetAttributes(attributes ? descriptors.data() : nullptr);
    // The array is as long as the count the call without array answered.
    const TExportResultKey key = TExportResultKey("UsrClassAttributes", document).Add(usrClass);
    // The export returns the number of descriptors, but the copy is measured in bytes: 5
    // attributes give 5 times the size of one descriptor.
    _ExportCopyResult(key, descriptors.data(), count * static_cast<int>(sizeof(TCADUsrAttrDesc)), attributes, false);
  });
}

int UsrClassName(ModelHandle model, TUsrClassHandle usrClass, char* dst) {
  return _ExportRun("UsrClassName", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    TKeptClassName& kept = keptName();
    // A hit needs the same model and the same handle. A null model is a miss every time, as it
    // would otherwise match the empty entry together with a null handle.
    if (kept.model != model || kept.usrClass != usrClass || !model) {
      qorString name;
      if (document) {
        TDocumentLock lock(document);
        if (TAcadOpenClass* item = classOf(document->database(), usrClass)) name = item->GetName();
      }
      // Model, handle and name are replaced together, so that the name cannot be paired with
      // another class. Whoever changes a class's name must call _UsrClassDropKeptName, or the old
      // name is answered from here.
      kept = TKeptClassName{model, usrClass, name};
    }
    // The document is part of the key, which is why it is looked up above even when the kept name
    // answers.
    size = _ExportString(TExportResultKey("UsrClassName", document).Add(usrClass), kept.name, dst);
  });
}

bool UsrClassRename(ModelHandle model, TUsrClassHandle usrClass, const char* name) {
  return withClass("UsrClassRename", model, usrClass, false, [&](AcDbDatabase* database, TAcadOpenClass* item, bool& renamed) {
    if (!name || !*name) return;
    // An empty new name has been refused before this point. The kept name is dropped only after a
    // successful rename, because a failed one leaves it true.
    renamed = _UsrClassSetName(database, item->GetClassId(), qorString(name));
    if (renamed) _UsrClassDropKeptName(item->GetClassId());
  });
}

bool UsrClassRenameAttribute(ModelHandle model, TUsrClassHandle usrClass, const char* oldName, const char* newName) {
  return withClass("UsrClassRenameAttribute", model, usrClass, false, [&](AcDbDatabase*, TAcadOpenClass* item, bool& renamed) {
    // Only the new name must be non-empty. A null old name goes on as the empty text, and
    // RenameAttr decides about it.
    if (!newName || !*newName) return;
    renamed = item->RenameAttr(textOf(oldName), qorString(newName));
  });
}

int UsrClassObjectCount(ModelHandle model, TUsrClassHandle usrClass) {
  return withClass("UsrClassObjectCount", model, usrClass, 0, [&](AcDbDatabase* database, TAcadOpenClass* item, int& count) {
    count = _UsrClassObjectCount(database, item->GetClassId());
  });
}

int UsrClassGetAttrStatus(ModelHandle model, TUsrClassHandle usrClass, const char* attribute) {
  return withClass("UsrClassGetAttrStatus", model, usrClass, 0, [&](AcDbDatabase*, TAcadOpenClass* item, int& status) {
    status = item->GetAttrStatus(textOf(attribute));
  });
}

bool UsrClassSetAttrStatus(ModelHandle model, TUsrClassHandle usrClass, const char* attribute, int status) {
  return withClass("UsrClassSetAttrStatus", model, usrClass, false, [&](AcDbDatabase*, TAcadOpenClass* item, bool& set) {
    set = item->SetAttrStatus(textOf(attribute), status);
  });
}

// The values are copied into a local text under the lock, and the lock is released before they are
// handed to the caller. Without drawing or class the text stays empty and takes the same way out.
int UsrClassGetAttrValues(ModelHandle model, TUsrClassHandle usrClass, const char* attribute, char* dst) {
  return _ExportRun("UsrClassGetAttrValues", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    qorString values;
    if (document) {
      TDocumentLock lock(document);
      if (TAcadOpenClass* item = classOf(document->database(), usrClass)) values = item->GetAttrValues(textOf(attribute));
    }
    // The attribute belongs to the key next to the class, so that a size asked for one attribute
    // is not taken for the size of another.
    const TExportResultKey key = TExportResultKey("UsrClassGetAttrValues", document).Add(usrClass).Add(attribute);
    size = _ExportString(key, values, dst);
  });
}

bool UsrClassSetAttrValues(ModelHandle model, TUsrClassHandle usrClass, const char* attribute, const char* values) {
  return withClass("UsrClassSetAttrValues", model, usrClass, false, [&](AcDbDatabase*, TAcadOpenClass* item, bool& set) {
    set = item->SetAttrValues(textOf(attribute), textOf(values));
  });
}

bool UsrClassGetAttrType(ModelHandle model, TUsrClassHandle usrClass, const char* attribute, TCADUsrAttrType* type) {
  return withClass("UsrClassGetAttrType", model, usrClass, false, [&](AcDbDatabase*, TAcadOpenClass* item, bool& found) {
    if (!type) return;
    // The type is read into a local first. The caller's variable stays untouched when the class is
    // missing, and gets 11 when the class exists but the attribute is not found.
    TCADUsrAttrType read = 0;
    found = item->GetAttrType(textOf(attribute), read);
    *type = found ? read : 11;
  });
}

TUsrClassHandle UsrClassGetID(ModelHandle, TUsrClassHandle usrClass) {
  // The handle is passed as the failure value and the work is empty, so it comes back as given,
  // with no look-up in the drawing. UsrClassGetByID is the same in the other direction.
  return _ExportRun("UsrClassGetID", usrClass, [](TUsrClassHandle&) {});
}

TUsrClassHandle UsrClassGetByID(ModelHandle, TUsrClassHandle usrClass) {
  return _ExportRun("UsrClassGetByID", usrClass, [](TUsrClassHandle&) {});
}

namespace {

// One step in the order of the drawing's classes.
TUsrClassHandle classStep(TExportName name, ModelHandle model, TUsrClassHandle usrClass,
                          AcDbObjectId (*step)(AcDbDatabase*, AcDbObjectId)) {
  // The handle goes to the step without the check of classOf, so the step itself has to deal with
  // a null handle or one that names no class.
  return _ExportRun(name, TUsrClassHandle{nullptr}, [&](TUsrClassHandle& found) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    found = _ObjectIdHandle(step(document->database(), _HandleObjectId(usrClass)));
  });
}

}  // namespace

TUsrClassHandle UsrClassNext(ModelHandle model, TUsrClassHandle usrClass) {
  return classStep("UsrClassNext", model, usrClass, _UsrClassNext);
}

TUsrClassHandle UsrClassPrev(ModelHandle model, TUsrClassHandle usrClass) {
  return classStep("UsrClassPrev", model, usrClass, _UsrClassPrev);
}

int UsrClassGetVersion(ModelHandle model, TUsrClassHandle usrClass) {
  return withClass("UsrClassGetVersion", model, usrClass, 0, [&](AcDbDatabase*, TAcadOpenClass* item, int& version) {
    version = item->GetVersion();
  });
}

bool UsrClassSetVersion(ModelHandle model, TUsrClassHandle usrClass, int version) {
  return withClass("UsrClassSetVersion", model, usrClass, false, [&](AcDbDatabase*, TAcadOpenClass* item, bool& set) {
    // Setting the version the class already has succeeds without a write: with version 3 stored, a
    // call with 3 returns true and SetVersion is not reached.
    set = item->GetVersion() == version || item->SetVersion(version);
  });
}

bool UsrClassIsChild(ModelHandle model, TUsrClassHandle usrClass, TObjectHandle object) {
  // UsrObjectGetClass does the locking and the look-up. Class handles are object ids, so comparing
  // the two handles compares the classes.
  return _ExportRun("UsrClassIsChild", false,
                    [&](bool& child) { child = UsrObjectGetClass(model, object) == usrClass; });
}

bool UsrClassBeginIterate(ModelHandle model) {
  // The lock lasts for this call only and nothing is stored for UsrClassIterate, which takes its
  // own lock and works without this call.
  return _ExportRun("UsrClassBeginIterate", false, [&](bool& done) {
    TDocumentLock lock(_ModelGetDocument(model));
    done = true;
  });
}

bool UsrClassEndIterate(ModelHandle model) {
  return _ExportRun("UsrClassEndIterate", false, [&](bool& done) {
    TDocumentLock lock(_ModelGetDocument(model));
    done = true;
  });
}

// Returns true only when the walk reached its end. A missing callback, drawing or class gives
// false, just as a callback that stops the walk does.
bool UsrClassIterate(ModelHandle model, TUsrClassHandle usrClass, TUsrClassIterateProc callback, void* user) {
  return _ExportRun("UsrClassIterate", false, [&](bool& complete) {
    if (!callback) return;
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    AcDbDatabase* database = document->database();
    TAcadOpenClass* item = classOf(database, usrClass);
    if (!item) return;
    const auto call = [&](AcDbObjectId object) { return callback(model, usrClass, _ObjectIdHandle(object), user); };
    // The objects of these classes are walked by the pipe network bridge, selected by kind, and
    // not through the class's dictionary. Without a bridge the walk counts as incomplete.
    if (item->IsCivilClass()) {
      TKanalSeam* kanal = _GetDbKanal(database);
      complete = kanal && kanal->UsrClassIterate(database, item->GetCivilKind(nullptr), call);
      return;
    }
    // The ids first, with the class closed again: a callback may add or
    // delete objects of the class.
    TAcadOpenObj* record = _OpenClass(database, item->GetClassId());
    TAcadOpenObj* objects = record ? record->GetObjDictionary() : nullptr;
    // The answer is remembered before the close, since the dictionary was reached through the
    // class record and must not be used afterwards.
    const bool listed = objects != nullptr;
    std::vector<AcDbObjectId> ids;
    if (listed) ids = _dictionaryEntryIds(acad::AcDbDictionary::cast(objects->Object));
    // The record is closed also when it had no dictionary. Returning before this line would leave
    // the class open.
    if (record) _CloseAcDbObject(&record, false, L"UsrClassIterate");
    if (!listed) return;
    // A class with an empty dictionary is a complete walk. From here only a callback answering
    // false turns the result.
    complete = true;
    // The list is a snapshot: objects added by a callback are not visited, and one deleted by an
    // earlier callback is still passed on. Null ids are skipped without ending the walk.
    for (const AcDbObjectId& object : ids)
      if (!object.isNull() && !call(object)) {
        complete = false;
        break;
      }
  });
}
