/*
 * Checks the kernel's data in a drawing and repairs it in place, logging the result step by step.
 * qorDBCheck runs the steps in an order that matters: keys and names first, then missing parent
 * links, and only after that the deletion of display objects and the release of elements that
 * still have no parent. Most steps go through walkClasses, which visits the cached classes, and
 * through iterateClass, which applies a per-object step and sums repairs in an int passed as void
 * pointer. The class walk and the source of linked data are function pointers installed from
 * outside; without them the per-object steps do not run and no element counts as linked.
 */
#include "modulehost/DrawingCheck.h"

#include <functional>
#include <memory>
#include <vector>

#include "interaction/ObjectIdHandles.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "shell/Notices.h"
#include "shell/StatusPane.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "elements/XData.h"
#include "foundation/GlobalConstants.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorUtils.h"
#include "modulehost/LayerHiddenCheck.h"
#include "elements/ModelFunctions.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/LongTransactions.h"
#include "platform/acad/Transactions.h"
#include "platform/win/Sound.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;

namespace {

const wchar_t kNoErrors[] = L" keine Fehler aufgetreten.";
// Upper bound of keys tried for one object, not for the whole class; the running number in
// RenameIndices goes on from object to object.
constexpr int kTemporaryCandidates = 999;
constexpr int kNameCandidates = 998;
constexpr std::int32_t kNameFlag = 0x100;
constexpr TCADUsrAttrType kReference = 12, kReferenceList = 14;
// The display classes' modules: sewer, pipe line, watercourse.
constexpr TqorModul kDisplayModules[] = {3, 2, 13};

void notice(AcApDocument* document, const qorString& text) { _NoticeOut(document, text, true); }
template <class... Args>
void noticeFormat(AcApDocument* document, const wchar_t* format, Args... args) {
  qorString text;
  text.Format(format, args...);
  notice(document, text);
}

std::vector<AcDbObjectId> classIds(AcDbDatabase* database) {
  std::vector<AcDbObjectId> ids;
  // Null starts the enumeration and null ends it. The ids are gathered completely before a visit
  // runs, so a visit cannot disturb the enumeration.
  for (AcDbObjectId id = _UsrClassNext(database, AcDbObjectId::kNull); !id.isNull(); id = _UsrClassNext(database, id))
    ids.push_back(id);
  return ids;
}

// The cached class of an existing class of that name; null without one.
TAcadOpenClass* classNamed(AcApDocument* document, const qorString& name) {
  const AcDbObjectId id = _UsrClassGet(document->database(), name);
  TAcadOpenClassList* cache = _GetDocOpenClassList(document);
  // An id that is null is not passed to the cache, and a document without a cache gives null just
  // like an unknown class, so callers have one case to test.
  return id.isNull() || !cache ? nullptr : cache->GetItem(id);
}

// The frame of the steps that walk the classes: heading in the log and the
// status pane, the meter over the classes, each class visited in dictionary
// order with its cached record when it has one.
void walkClasses(AcApDocument* document, const wchar_t* heading,
                 const std::function<void(AcDbObjectId, TAcadOpenClass&)>& visit) {
  notice(document, heading);
  _SetStatusText(document, heading);
  AcDbDatabase* database = document->database();
  _ProgressStart(document, _UsrClassCount(database));
  TAcadOpenClassList* cache = _GetDocOpenClassList(document);
  int position = 0;
  for (const AcDbObjectId classId : classIds(database)) {
    // The position advances for skipped classes too, because the meter was started with the count
    // of all classes.
    _ProgressSetPos(document, ++position);
    TAcadOpenClass* item = cache ? cache->GetItem(classId) : nullptr;
    // The visitor gets the record by reference and may rely on it being there with a non-empty
    // name.
    if (item && !item->GetName().IsEmpty()) visit(classId, *item);
  }
  _ProgressEnd(document);
}

// The ids of the class's objects by index.
std::vector<AcDbObjectId> objectIds(AcDbDatabase* database, AcDbObjectId classId) {
  // The list is finished before the caller changes anything, so renaming keys or saving objects
  // does not shift the indices during a loop.
  std::vector<AcDbObjectId> ids;
  const int count = _UsrClassObjectCount(database, classId);
  for (int i = 0; i < count; ++i) ids.push_back(_UsrObjectGet(database, classId, i));
  return ids;
}

// The text value of the attribute ("" without one).
qorString textOf(AcDbDatabase* database, TAcadOpenObj* object, const qorString& attribute) {
  void* buffer = nullptr;
  const int size = _UsrObjectGetDataByName(database, object, attribute, &buffer);
  qorString text;
  // The stored text is read as zero-terminated, which is why the writers in this file store the
  // length plus one. The value is copied into the string before the buffer is released.
  if (size > 0 && buffer) text = static_cast<const char*>(buffer);
  _AcadFree(&buffer);
  return text;
}

// The valid elements of a reference attribute of the loaded object.
AcDbObjectIdArray referencesOf(AcDbDatabase* database, TAcadOpenObj* object, const qorString& attribute) {
  void* buffer = nullptr;
  // For reference attributes the result is used as the number of ids in the buffer, whereas textOf
  // only tests it for being positive.
  const int count = _UsrObjectGetDataByName(database, object, attribute, &buffer);
  AcDbObjectIdArray ids;
  for (int i = 0; i < count && buffer; ++i) {
    const AcDbObjectId id = static_cast<const AcDbObjectId*>(buffer)[i];
    // Null, invalid and erased ids and ids from another database drop out here, so the callers can
    // open or index what is left. The result can therefore be shorter than the attribute, even
    // empty.
    if (!id.isNull() && id.isValid() && !id.isErased() && id.database() == database) ids.append(id);
  }
  _AcadFree(&buffer);
  return ids;
}

// The open dictionary of the class's objects, through the class record.
struct ObjectDictionary {
  // If the class record or its object dictionary is missing, the public pointer stays null and
  // users must test it before anything else. The pointer is valid only while this object lives,
  // since the destructor closes the record behind it.
  ObjectDictionary(AcDbDatabase* database, AcDbObjectId classId, const qorString& caller) : caller_(caller) {
    record_ = _OpenClass(database, classId);
    TAcadOpenObj* objects = record_ ? record_->GetObjDictionary() : nullptr;
    dictionary = objects ? acad::AcDbDictionary::cast(objects->Object) : nullptr;
  }
  ~ObjectDictionary() {
    // The record is closed with the flag as it stands at the end of the scope, so whoever renames
    // a key has to set changed first.
    if (record_) _CloseAcDbObject(&record_, changed, caller_);
  }
  // A copy would hold the same record and close it a second time.
  ObjectDictionary(const ObjectDictionary&) = delete;
  ObjectDictionary& operator=(const ObjectDictionary&) = delete;

  acad::AcDbDictionary* dictionary = nullptr;
  bool changed = false;

 private:
  TAcadOpenObj* record_ = nullptr;
  qorString caller_;
};

// A dictionary opened for read is written through a write switch.
bool renameKey(acad::AcDbDictionary* dictionary, const qorString& from, const qorString& to) {
  // The switch lasts for this one rename, so between two calls the dictionary is back in its
  // former open state.
  const TAcadWriteSwitch write(dictionary, L"RenameIndices", L"RenameIndices");
  return write.Ok() && _setNameDictionary(dictionary, from, to);
}

void _DBCheckIndices(AcApDocument* document) {
  int renamed = 0;
  walkClasses(document, L"Überprüfung der DB-Indizes:", [&](AcDbObjectId classId, TAcadOpenClass& item) {
    if (item.IsCivilClass() || item.GetName() == L"WL_qorMod03_DIN-EN - Zuordnung Schadenssymbole") return;
    const TAcadOpenClassAttr* name = item.FindAttr(L"Name");
    // Only classes whose Name attribute is indexed use names as keys. The comparison comes last
    // because it loads the objects of the class, up to the first mismatch.
    if (!name || !name->Indexed || IsIndexCorrect(document, classId)) return;
    if (RenameIndices(document, classId)) {
      noticeFormat(document, L" %s - Klasse neu indiziert.", item.GetName().GetWide());
      ++renamed;
    }
  });
  if (renamed == 0) notice(document, kNoErrors);
}

// The short code of a module class's name; empty for other classes.
qorString shortCodeOf(const qorString& className) {
  for (const wchar_t* code : {L"qorMod03", L"qorMod02", L"qorMod13"})
    if (className.Find(qorString(L"CLS_") + code + L"_") >= 0) return code;
  return qorString();
}

void _DBCheckObjectNames(AcApDocument* document) {
  int total = 0;
  walkClasses(document, L"Überprüfung der DB-Objektnamen:", [&](AcDbObjectId, TAcadOpenClass& item) {
    if (!item.FindAttr(L"Name")) return;
    const qorString code = shortCodeOf(item.GetName());
    if (code.IsEmpty()) return;
    qorString suffix = item.GetName();
    // CLS_qorMod03_Abc leaves Abc. _SetObjectNames puts the same pieces together again to find the
    // class.
    suffix.Replace(qorString(L"CLS_") + code + L"_", qorString());
    // In structure order; the first attribute with the name flag ends the
    // class, so does the first reference to a component class.
    std::vector<TCADUsrAttrDesc> descriptors(static_cast<size_t>(item.GetAttributes(nullptr)));
    item.GetAttributes(descriptors.data());
    for (const TCADUsrAttrDesc& descriptor : descriptors) {
      const qorString attribute = _UsrAttrDescName(descriptor);
      if (attribute == L"Name") continue;
      if (item.GetAttrStatus(attribute) & kNameFlag) return;
      if (descriptor.AttrType != kReference) continue;
      TAcadOpenClass* component = classNamed(document, L"CMP_" + code + L"_" + attribute);
      // A reference without a component class of its own does not end the search; the next
      // attribute is tried.
      if (!component) continue;
      std::vector<TCADUsrAttrDesc> parts(static_cast<size_t>(component->GetAttributes(nullptr)));
      component->GetAttributes(parts.data());
      for (const TCADUsrAttrDesc& part : parts) {
        const qorString partName = _UsrAttrDescName(part);
        if (component->GetAttrStatus(partName) & kNameFlag) {
          // Only the first flagged attribute of the component is aligned. For the class suffix Abc
          // and a reference Typ, the names in CMP_qorMod03_Typ follow those in CLS_qorMod03_Abc.
          total += _SetObjectNames(document, code, suffix, attribute, partName);
          break;
        }
      }
      return;
    }
  });
  if (total == 0) notice(document, kNoErrors);
}

// The ending is also what _DBCheckObjectBackRefs tests to leave display classes out, so both
// places have to change together.
qorString displayClassName(TqorModul kind) { return _GetModulCode(kind, true) + L"_Darstellung"; }

TDrawingCheckClassWalk classWalk = nullptr;

// A per-object step over every object of the class, with the model given.
int iterateClass(ModelHandle model, AcApDocument* document, AcDbObjectId classId, TUsrClassIterateProc step) {
  int count = 0;
  TAcadOpenClassList* cache = _GetDocOpenClassList(document);
  if (cache) cache->GetItem(classId);  // the iteration serves cached classes
  // The step receives the address of the local count as its void counter and must treat it as an
  // int. With no walk installed the result is 0, which the callers report as no errors.
  if (classWalk) classWalk(model, _ObjectIdHandle(classId), step, &count);
  return count;
}

void _DBCheckDisplayBackRefs(AcApDocument* document, TqorModul kind) {
  const AcDbObjectId classId = _UsrClassGet(document->database(), displayClassName(kind));
  // A drawing without this display class gets no line in the log at all.
  if (classId.isNull()) return;
  const int count = iterateClass(_ModelFind(document, kind, true), document, classId, DBCheckBackRefs);
  const qorString code = _GetModulCode(kind, true);
  if (count > 0)
    noticeFormat(document, L" %s - %d nicht vorhandene Einträge gesetzt.", code.GetWide(), count);
  else
    noticeFormat(document, L" %s - keine Fehler aufgetreten.", code.GetWide());
}

// Steps 7 and 8: a per-object step over the classes the test accepts.
void checkLinks(AcApDocument* document, const wchar_t* heading, const wchar_t* format,
                const std::function<bool(TAcadOpenClass&)>& accepts, TUsrClassIterateProc step) {
  const ModelHandle model = _ModelFind(document, kModulHost, true);
  int total = 0;
  walkClasses(document, heading, [&](AcDbObjectId classId, TAcadOpenClass& item) {
    // The name test comes first and keeps component classes and others without CLS_ out of the
    // step.
    if (item.GetName().Find(L"CLS_") < 0 || !accepts(item)) return;
    const int count = iterateClass(model, document, classId, step);
    // The format must take the class name first and the count second, as both callers' texts do.
    if (count > 0) noticeFormat(document, format, item.GetName().GetWide(), count);
    total += count;
  });
  if (total == 0) notice(document, kNoErrors);
}

void _DBCheckGraphicLinks(AcApDocument* document) {
  checkLinks(
      document, L"Überprüfung der Grafikbezüge:", L" %s - %d nicht vorhandene Einträge gesetzt.",
      [](TAcadOpenClass& item) { return item.FindAttr(L"Grafikelemente") != nullptr; }, DBCheckTBGraficParent);
}

void _DBCheckObjectBackRefs(AcApDocument* document) {
  checkLinks(
      document, L"Überprüfung der Objekt-Rückreferenzen:", L" %s - %d nicht vorhandene Rückreferenzen gesetzt.",
      [](TAcadOpenClass& item) { return !item.GetName().EndsWith(L"_Darstellung", true); }, DBCheckBackRefs);
}

void _DBCheckDisplayWithoutParent(AcApDocument* document, TqorModul kind) {
  AcDbDatabase* database = document->database();
  const AcDbObjectId classId = _UsrClassGet(database, displayClassName(kind));
  if (classId.isNull()) return;
  int erased = 0;
  AcDbObjectId kept;
  // The next object is always sought from the last one that stayed, since a deleted id cannot
  // serve as a starting point. With A, B and C where B has no parent, A is kept, B is deleted, and
  // the search from A then finds C.
  for (AcDbObjectId id = _UsrObjectNext(database, classId, kept); !id.isNull();
       id = _UsrObjectNext(database, classId, kept)) {
    AcDbObjectIdArray parents;
    _ObjectGetParentList(database, id, &parents, 15);
    // The deletion works on a copy, so id is still intact for the branch that keeps the object.
    AcDbObjectId doomed = id;
    if (parents.isEmpty() && _ObjectDelete(database, doomed, false))
      ++erased;
    else
      kept = id;
  }
  const qorString code = _GetModulCode(kind, true);
  if (erased > 0)
    noticeFormat(document, L" %s - %d nicht vorhandene Einträge gesetzt.", code.GetWide(), erased);
  else
    noticeFormat(document, L" %s - keine Fehler aufgetreten.", code.GetWide());
}

TDrawingCheckLinkedDataFactory linkedDataFactory = nullptr;

// The answerer of one check, made when the first element without parent has
// a NAS link: a drawing without cadastral elements never reaches the database.
class TLinkedDataScope {
 public:
  // The new scope remembers the one it replaces and the destructor puts it back, so scopes can
  // nest as long as they end in reverse order, which local variables do.
  explicit TLinkedDataScope(AcApDocument* document) : document_(document), outer_(current) { current = this; }
  ~TLinkedDataScope() { current = outer_; }
  TLinkedDataScope(const TLinkedDataScope&) = delete;
  TLinkedDataScope& operator=(const TLinkedDataScope&) = delete;

  // The scope of the running check, null outside one.
  static TLinkedDataScope* Current() { return current; }
  AcApDocument* Document() const { return document_; }
  bool HoldsObject(const qorString& className, const qorString& key) {
    if (!asked_) {
      // Set before the factory is called, so a factory that returns null is asked once and not
      // again for each further element.
      asked_ = true;
      if (linkedDataFactory) answerer_ = linkedDataFactory(document_);
    }
    // Without an answerer the reply is false, and the caller then treats the element as having no
    // linked data.
    return answerer_ && answerer_->HoldsObject(className, key);
  }

 private:
  static inline TLinkedDataScope* current = nullptr;
  AcApDocument* document_;
  TLinkedDataScope* outer_;
  bool asked_ = false;
  std::unique_ptr<TDrawingCheckLinkedData> answerer_;
};

// Whether the element's NAS link names an object its document's database holds.
bool hasLinkedData(AcApDocument* document, const acad::AcDbObject* element) {
  qorString className, key;
  // Elements without a NAS link leave here, before a scope is looked up or an answerer is made.
  if (!GetXDataNasData(element, className, key)) return false;
  TLinkedDataScope* scope = TLinkedDataScope::Current();
  if (scope && scope->Document() == document) return scope->HoldsObject(className, key);
  // Outside a running check, or for another document, a scope is made for this one question, and
  // its answerer goes with it.
  TLinkedDataScope single(document);
  return single.HoldsObject(className, key);
}

void _DBCheckLostElements(AcApDocument* document) {
  int count = 0;
  // Has to outlive the walk: CheckLostElements reaches it through Current(), so all elements of
  // the run share one answerer.
  TLinkedDataScope scope(document);
  _ModelIterate(document, CheckLostElements, &count);
  if (count > 0)
    noticeFormat(document, L" bei %d Grafikelementen den qorSchutz entfernt.", count);
  else
    notice(document, kNoErrors);
}

// The user object appended as parent of the opened one; true when written.
bool addParent(qorObject* referenced, AcDbObjectId parent) {
  const TAcadWriteSwitch write(referenced, L"DBCheckBackRefs", L"DBCheckBackRefs");
  // True tells the caller that the object has been changed and must be closed as such.
  return write.Ok() && referenced->add_ParentObj(parent) == acad::eOk;
}

AcDbDatabase* databaseOf(ModelHandle model) {
  AcApDocument* document = _ModelGetDocument(model);
  return document ? document->database() : nullptr;
}

// The valid references held by the user object's attributes that the test
// accepts, in attribute order.
AcDbObjectIdArray referencesOfObject(AcDbDatabase* database, AcDbObjectId self,
                                     const std::function<bool(const TAcadOpenClassAttr&)>& accepts) {
  // The references are gathered into a list and the object is released before returning, so
  // callers open the referenced objects without still holding this one.
  AcDbObjectIdArray referenced;
  TAcadOpenObj* object = _UsrObjectLoad(database, self);
  TAcadOpenClass* item = object ? object->GetClass() : nullptr;
  // Without a loaded object or its class the loop does not start and the result is empty.
  for (int i = 0; item && i < item->GetAttrCount(); ++i) {
    const TAcadOpenClassAttr* attribute = item->GetAttrByIndex(i);
    if (!attribute || !accepts(*attribute)) continue;
    const AcDbObjectIdArray ids = referencesOf(database, object, attribute->Name);
    for (int k = 0; k < ids.length(); ++k) referenced.append(ids[k]);
  }
  if (object) _UsrObjectFree(database, &object);
  return referenced;
}

}  // namespace

void _SetDrawingCheckClassWalk(TDrawingCheckClassWalk walk) { classWalk = walk; }
void _SetDrawingCheckLinkedData(TDrawingCheckLinkedDataFactory factory) { linkedDataFactory = factory; }

bool IsIndexCorrect(AcApDocument* document, AcDbObjectId classId) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  // Without a database or dictionary there is nothing to rebuild, and true keeps the caller from
  // trying.
  if (!database) return true;
  const ObjectDictionary objects(database, classId, L"IsIndexCorrect");
  if (!objects.dictionary) return true;
  for (const AcDbObjectId id : objectIds(database, classId)) {
    TAcadOpenObj* object = _UsrObjectLoad(database, id);
    if (!object) continue;
    const qorString name = textOf(database, object, L"Name");
    _UsrObjectFree(database, &object);
    // An object with an empty name is not compared, so its key may be anything.
    if (name.IsEmpty()) continue;
    qorString key;
    _nameAtDictionary(objects.dictionary, id, key);
    if (key != name) return false;
  }
  return true;
}

bool RenameIndices(AcApDocument* document, AcDbObjectId classId) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return false;
  // Two passes over the same ids give each object its Name as key. Say A has key 2 and name 1,
  // while B has key 1 and name 2: renaming A directly would hit B's key. Once both carry temporary
  // keys, 1 and 2 are free and both renames succeed.
  ObjectDictionary objects(database, classId, L"RenameIndices");
  if (!objects.dictionary) return false;
  const std::vector<AcDbObjectId> ids = objectIds(database, classId);
  // Temporary keys first, so that no "Name" meets the key of another object.
  int running = 0;
  for (const AcDbObjectId id : ids) {
    qorString key;
    if (!_nameAtDictionary(objects.dictionary, id, key)) continue;
    for (int tried = 0; tried < kTemporaryCandidates; ++tried) {
      qorString candidate;
      // The number rises with every attempt and is not reset per object, so no candidate is formed
      // twice in one run.
      candidate.Format(cTempNameFmt.GetWide(), cTempName.GetWide(), running++);
      if (!objects.dictionary->has(candidate.GetWide()) && renameKey(objects.dictionary, key, candidate)) {
        objects.changed = true;
        break;
      }
    }
  }
  std::vector<AcDbObjectId> conflicts;
  std::vector<qorString> conflictNames;
  for (const AcDbObjectId id : ids) {
    TAcadOpenObj* object = _UsrObjectLoad(database, id);
    if (!object) continue;
    const qorString name = textOf(database, object, L"Name");
    _UsrObjectFree(database, &object);
    // Such an object keeps the temporary key from the first pass.
    if (name.IsEmpty()) continue;
    qorString key;
    _nameAtDictionary(objects.dictionary, id, key);
    // Duplicates show up here: of two objects named S1 the first takes the key, the second finds
    // it in use and goes to the conflict list.
    if (!objects.dictionary->has(name.GetWide()) && renameKey(objects.dictionary, key, name)) {
      objects.changed = true;
    } else {
      conflicts.push_back(id);
      conflictNames.push_back(name);
    }
  }
  // Conflicts wait until the other names are placed, so a made-up name does not take one that
  // belongs to an object. If S1 and S1-1 are keys already, the next conflicting S1 gets the Name
  // S1-2.
  for (size_t i = 0; i < conflicts.size(); ++i) {
    for (int n = 1; n <= kNameCandidates; ++n) {
      qorString candidate;
      candidate.Format(L"%s-%d", conflictNames[i].GetWide(), n);
      if (objects.dictionary->has(candidate.GetWide())) continue;
      TAcadOpenObj* object = _UsrObjectLoad(database, conflicts[i]);
      if (object) {
        const std::string text = candidate.GetNarrowText();
        // The size counts the terminating zero, which textOf needs when it reads the value back.
        _UsrObjectSetDataByName(database, object, L"Name", text.c_str(), static_cast<int>(text.size() + 1));
        _UsrObjectSave(database, &object);
      }
      break;
    }
  }
  // True means that the class was processed, not that a key was changed.
  return true;
}

int _SetObjectNames(AcApDocument* document, const qorString& shortCode, const qorString& classSuffix,
                    const qorString& referenceAttribute, const qorString& nameAttribute) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return 0;
  const AcDbObjectId mainClass = _UsrClassGet(database, L"CLS_" + shortCode + L"_" + classSuffix);
  const AcDbObjectId componentClass = _UsrClassGet(database, L"CMP_" + shortCode + L"_" + referenceAttribute);
  // Both classes must exist and the main class must have objects; otherwise the count is 0 and
  // nothing is logged.
  if (mainClass.isNull() || componentClass.isNull() || _UsrClassObjectCount(database, mainClass) == 0) return 0;
  int count = 0;
  for (const AcDbObjectId id : objectIds(database, mainClass)) {
    TAcadOpenObj* main = _UsrObjectLoad(database, id);
    if (!main) continue;
    const qorString name = textOf(database, main, L"Name");
    const AcDbObjectIdArray components = referencesOf(database, main, referenceAttribute);
    // Name and references are copies by now, so the main object is released before its component
    // is loaded.
    _UsrObjectFree(database, &main);
    if (components.isEmpty()) continue;
    // Only the first valid reference is followed; further components of the object keep their
    // names.
    TAcadOpenObj* component = _UsrObjectLoad(database, components[0]);
    if (!component) continue;
    const qorString current = textOf(database, component, nameAttribute);
    // An empty component name is left empty; only a different, filled one is overwritten. With the
    // object named S1, a component named S2 becomes S1.
    if (!current.IsEmpty() && current != name) {
      const std::string text = name.GetNarrowText();
      _UsrObjectSetDataByName(database, component, nameAttribute, text.c_str(), static_cast<int>(text.size() + 1));
      // Every loaded component ends either in this save or in the free below, never in both.
      _UsrObjectSave(database, &component);
      ++count;
    } else {
      _UsrObjectFree(database, &component);
    }
  }
  if (count > 0) noticeFormat(document, L" %s - %d Objektnamen neu gesetzt.", classSuffix.GetWide(), count);
  return count;
}

bool DBCheckBackRefs(ModelHandle model, TUsrClassHandle, TObjectHandle handle, void* counter) {
  AcDbDatabase* database = databaseOf(model);
  if (!database) return true;
  const qorString label = L"DBCheckBackRefs";
  const AcDbObjectId self = _HandleObjectId(handle);
  // Single references and lists are treated alike: each object they name should know this one as
  // parent.
  const AcDbObjectIdArray referenced = referencesOfObject(database, self, [](const TAcadOpenClassAttr& attribute) {
    return attribute.AttrType == kReference || attribute.AttrType == kReferenceList;
  });
  int repaired = 0;
  for (int i = 0; i < referenced.length(); ++i) {
    TAcadOpenObj* open = _OpenAcDbObject(database, referenced[i], acad::kForRead, label);
    if (!open) continue;
    bool changed = false;
    // User objects keep their parents themselves and are changed while open. For entities the
    // parents are read and set by id instead.
    if (auto* user = qorObject::cast(open->Object)) {
      changed = !user->has_ParentObj(self) && addParent(user, self);
    } else if (acad::AcDbEntity::cast(open->Object)) {
      AcDbObjectIdArray parents;
      acadGetEntityParent(parents, database, referenced[i]);
      // The entity is closed before its parent is set by id, so the setter does not meet an object
      // still held open here. That is also why this branch leaves with continue and skips the
      // close below.
      _CloseAcDbObject(&open, false, label);
      if (!parents.contains(self) && acadSetEntityParent(database, referenced[i], self)) ++repaired;
      continue;
    }
    if (changed) ++repaired;
    _CloseAcDbObject(&open, changed, label);
  }
  // The sum is added once for the whole object: with three references of which one lacked its
  // parent link, the counter grows by 1.
  if (counter) *static_cast<int*>(counter) += repaired;
  return true;
}

bool DBCheckTBGraficParent(ModelHandle model, TUsrClassHandle, TObjectHandle handle, void* counter) {
  AcDbDatabase* database = databaseOf(model);
  if (!database) return true;
  const qorString label = L"DBCheckTBGraficParent";
  const AcDbObjectId self = _HandleObjectId(handle);
  const AcDbObjectIdArray ids = referencesOfObject(database, self, [](const TAcadOpenClassAttr& attribute) {
    return attribute.Name == L"Grafikelemente" && attribute.AttrType == kReference;
  });
  if (ids.isEmpty()) return true;
  TAcadOpenObj* open = _OpenAcDbObject(database, ids[0], acad::kForRead, label);
  if (!open) return true;
  bool changed = false;
  if (auto* user = qorObject::cast(open->Object)) {
    // The count is tested first, so entry 0 is not read from an empty parent list.
    AcDbObjectId first = user->get_ParentCount() > 0 ? user->get_ParentObj(0) : AcDbObjectId::kNull;
    // A first parent that is no longer live is treated like none, and the link to this object is
    // then added.
    if (!_ObjectIdLive(database, first)) first = AcDbObjectId::kNull;
    changed = first != self && addParent(user, self);
  }
  if (changed && counter) ++*static_cast<int*>(counter);
  _CloseAcDbObject(&open, changed, label);
  return true;
}

bool CheckLostElements(AcApDocument* document, AcDbObjectId id, TCADObjectKind kind, void* counter) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return true;
  const qorString label = L"CheckLostElements";
  TAcadOpenObj* open = _OpenAcDbObject(database, id, acad::kForRead, label);
  if (!open) return true;
  bool changed = false;
  acad::AcDbObject* object = open->Object;
  // Only entities with a nonzero owner go further, so the parent lookup and the question about
  // linked data are spared for all others.
  if (acad::AcDbEntity::cast(object) && HasqorXDataEnt(object) && GetXDataOwner(object) != 0) {
    AcDbObjectIdArray parents;
    acadGetEntityParent(parents, database, id);
    // Both must be missing, the parent and the linked data, before the owner is set to 0. The
    // parents are tested first, since the second question may create the answerer.
    if (parents.isEmpty() && !hasLinkedData(document, object)) {
      const TAcadWriteSwitch write(object, label, label);
      changed = write.Ok() && SetXDataOwner(object, 0);
    }
  }
  if (changed) {
    qorString trace;
    // The handle is read from the object, so the line has to be written before the close.
    trace.Format(L"  %s-%s: kein Bezug zu Datenelement, qorSchutz entfernt.", _GetObjectHandleString(object).GetWide(),
                 _ObjectGetKindDesc(kind).GetWide());
    _PrintTrace(trace);
    if (counter) ++*static_cast<int*>(counter);
  }
  _CloseAcDbObject(&open, changed, label);
  return true;
}

void _ReportOpenObjects(AcApDocument* document) {
  const wchar_t rule[] = L"--------------------------------------------\n";
  auto objectLine = [](int number, const acad::AcDbObject* object) {
    const acad::AcRxClass* rxClass = object ? object->isA() : nullptr;
    acad::acutPrintf(L"%d %ls <%ls> %p\n", number, rxClass ? rxClass->name().c_str() : L"",
                     _GetObjectHandleString(object).GetWide(), static_cast<const void*>(object));
  };
  // Transactions are listed for the current document, not for the one passed in, so this part also
  // runs when the argument is null.
  AcApDocument* current = acad::acDocManagerPtr()->curDocument();
  acad::AcTransactionManager* transactions =
      current ? _GetDocTransactionManager(current->database()) : nullptr;
  // Short-circuiting covers the case without a current document, where the manager is null.
  if (transactions && transactions->numActiveTransactions() > 0) {
    acad::acutPrintf(L"\n%ls", rule);
    acad::acutPrintf(L"Offene Transaktionen: %d\n", transactions->numActiveTransactions());
    int index = 0;
    for (const acad::AcTransaction* transaction : transactions->allTransactions()) {
      const std::vector<acad::AcDbObject*> objects = transaction->getAllObjects();
      acad::acutPrintf(L"Anzahl offener Objekte in Transaktion (%d): %d!\n", ++index,
                       static_cast<int>(objects.size()));
      int number = 0;
      for (const acad::AcDbObject* object : objects) objectLine(++number, object);
    }
  }
  // The long transaction and the object cache are looked up per document and need one from here
  // on.
  if (!document) return;
  const AcDbObjectId longTransaction = acad::acapLongTransactionManagerPtr()->currentLongTransactionFor(document);
  if (!longTransaction.isNull()) acad::acutPrintf(L"Offene Long-Transaktionen: %d\n", 1);
  if (TAcadOpenObjList* cache = _GetObjectCache(); cache && cache->CountObjects(document->database()) > 0) {
    cache->CollectObjects(document->database(), [&](const acad::AcArray<acad::AcDbObject*>& objects) {
      acad::acutPrintf(L"%ls", rule);
      acad::acutPrintf(L"Anzahl offener QOR-Objekte: %d!\n", objects.length());
      for (int i = 0; i < objects.length(); ++i) objectLine(i + 1, objects[i]);
    });
  }
}

void qorDBCheck(AcApDocument* document) {
  AcDbDatabase* database = document ? document->database() : nullptr;
  if (!database) return;
  // The steps repair while they check, so a read-only drawing is turned away before the first of
  // them.
  if (document->isReadOnly()) {
    win::MessageBoxW(_GetAppFrameWindow(), L"Prüfung bei schreibgeschütztem Projekt nicht möglich!", L"Datenprüfung",
                     win::MB_OK | win::MB_TASKMODAL);
    return;
  }
  // The list of open objects is only printed and changes nothing, so other machines lose no repair
  // by skipping it.
  if (_IsDeveloperMachine()) {
    notice(document, L"Überprüfung auf offene Objekte:");
    _ReportOpenObjects(document);
  }
  TKanalSeam* kanal = _GetDbKanal(database);
  if (kanal && kanal->GetNetCount() > 0) {
    notice(document, L"Überprüfung der qor-Civil-Objekte:");
    noticeFormat(document, L"qorDBCheck: %d Objekte korrigiert", kanal->DBcheck(document));
  }
  _DBCheckIndices(document);
  _DBCheckObjectNames(document);
  notice(document, L"Überprüfung der Darstellungselemente:");
  // The heading above stands once for all three modules; each call adds its own line.
  for (const TqorModul kind : kDisplayModules) _DBCheckDisplayBackRefs(document, kind);
  _DBCheckGraphicLinks(document);
  // The missing parent links must be restored before the next steps, which take an empty parent
  // list as the reason to delete an object or lift its protection.
  _DBCheckObjectBackRefs(document);
  notice(document, L"Überprüfung auf Darstellungselemente ohne Bezug:");
  for (const TqorModul kind : kDisplayModules) _DBCheckDisplayWithoutParent(document, kind);
  // Comes after the back reference steps, so an element that has just got its parent back keeps
  // its protection.
  _DBCheckLostElements(document);
  _ModelCheckLayerHiddenState(document, true);
}
