// UsrClassChangeStructur: a class takes a new list of attributes and keeps its
// objects. Attributes that are only appended or inserted, with the old ones in
// their order and unchanged, are added in place (the values move with their
// attribute); anything else copies every object into a new class "<name>_tmp"
// of the new structure, which takes the name once the old class is gone.
//
// The old objects keep every value while they are copied, so that a class
// whose deletion fails is left whole: references between its objects are
// translated to the new copies as they are written, and referrers of other
// classes are pointed at a copy once it is kept.
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "api/ExportFrame.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/Models.h"
#include "shell/StatusPane.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "shell/DocForwarders.h"
#include "modulehost/ModulHost.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;

namespace {

constexpr TCADUsrAttrType kReference = 12;
constexpr TCADUsrAttrType kReferenceList = 14;

std::string_view nameOf(const TCADUsrAttrDesc& descriptor) {
  return {descriptor.Name, strnlen(descriptor.Name, sizeof descriptor.Name)};
}

bool sameKind(const TCADUsrAttrDesc& a, const TCADUsrAttrDesc& b) {
  return a.AttrType == b.AttrType && (a.Indexed != 0) == (b.Indexed != 0);
}

void printNamed(const wchar_t* format, const qorString& name) {
  qorString text;
  text.Format(format, name.GetWide());
  _PrintMessage(text);
}

bool isPipeNetworkClassName(const qorString& name) {
  return name == _GetClsNameSchacht() || name == _GetClsNameHaltung() || name == _GetClsNameAnschlussSchacht() ||
         name == _GetClsNameAnschlussLeitung();
}

enum class TInPlace { kNo, kAppend, kInsert };

// Whether the new list only adds attributes to the old one: each old attribute
// is at its own position or found further on (moved), with type and indexed
// flag unchanged.
TInPlace inPlaceChange(const std::vector<TCADUsrAttrDesc>& old, const TCADUsrAttrDesc* descriptors, int count) {
  if (static_cast<int>(old.size()) >= count) return TInPlace::kNo;
  bool moved = false;
  int cursor = 0;
  for (std::size_t j = 0; j < old.size(); ++j) {
    const TCADUsrAttrDesc* match = nullptr;
    if (nameOf(descriptors[j]) == nameOf(old[j])) {
      match = &descriptors[j];
    } else {
      while (cursor < count && nameOf(descriptors[cursor]) != nameOf(old[j])) ++cursor;
      if (cursor == count) return TInPlace::kNo;
      match = &descriptors[cursor];
      moved = true;
    }
    if (!sameKind(*match, old[j])) return TInPlace::kNo;
  }
  return moved ? TInPlace::kInsert : TInPlace::kAppend;
}

class TMigration {
 public:
  TMigration(ModelHandle model, AcApDocument* document, AcDbObjectId oldClass, const qorString& name,
             TUsrObjectConvertProc convert, void* user)
      : model_(model),
        document_(document),
        database_(document->database()),
        classes_(_GetDbOpenClassList(document->database())),
        oldClass_(oldClass),
        name_(name),
        convert_(convert),
        user_(user) {}

  bool Run(const std::vector<TCADUsrAttrDesc>& old, const TCADUsrAttrDesc* descriptors, int count) {
    newClass_ = _UsrClassCreate(database_, name_ + L"_tmp", descriptors, count);
    if (newClass_.isNull() || !_GetDbOpenClass(database_, newClass_)) {
      printNamed(L"new class <%s> not created.", name_);
      return false;
    }
    CopyClassData(old);
    std::vector<AcDbObjectId> objects;
    for (AcDbObjectId id = _UsrObjectNext(database_, oldClass_, AcDbObjectId::kNull); !id.isNull();
         id = _UsrObjectNext(database_, oldClass_, id))
      objects.push_back(id);
    _ProgressStart(document_, static_cast<int>(objects.size()));
    int handled = 0;
    for (const AcDbObjectId& id : objects) {
      Copy(id, old);
      _ProgressSetPos(document_, ++handled);
    }
    bool renamed = false;
    AcDbObjectId doomed = oldClass_;
    if (_ObjectDelete(database_, doomed, false)) {
      renamed = _UsrClassSetName(database_, newClass_, name_);
      if (!renamed) printNamed(L"class <%s> not renamed.", name_);
    }
    _ProgressEnd(document_);
    return renamed;
  }

 private:
  void CopyClassData(const std::vector<TCADUsrAttrDesc>& old) {
    classes_->SetClassVersion(newClass_, classes_->GetClassVersion(oldClass_));
    for (const TCADUsrAttrDesc& descriptor : old) {
      const qorString name = _UsrAttrDescName(descriptor);
      TCADUsrAttrType type = 0;
      if (!classes_->GetAttrType(newClass_, name, type)) continue;
      classes_->SetAttrStatus(newClass_, name, classes_->GetAttrStatus(oldClass_, name));
      const qorString values = classes_->GetAttrValues(oldClass_, name);
      if (!values.IsEmpty()) classes_->SetAttrValues(newClass_, name, values);
    }
  }

  // References to objects copied already name their copies.
  void TranslateReferences(void* buffer, int count) const {
    auto* ids = static_cast<AcDbObjectId*>(buffer);
    for (int i = 0; i < count; ++i)
      if (const auto found = copies_.find(ids[i]); found != copies_.end()) ids[i] = found->second;
  }

  void CopyValues(TAcadOpenObj* from, TAcadOpenObj* to, const std::vector<TCADUsrAttrDesc>& old) const {
    for (const TCADUsrAttrDesc& descriptor : old) {
      const qorString name = _UsrAttrDescName(descriptor);
      void* buffer = nullptr;
      const int count = _UsrObjectGetDataByName(database_, from, name, &buffer);
      TCADUsrAttrType oldType = 0, newType = 0;
      if (count > 0 && buffer && classes_->GetAttrType(oldClass_, name, oldType) &&
          classes_->GetAttrType(newClass_, name, newType) && oldType == newType) {
        if (oldType == kReference || oldType == kReferenceList) TranslateReferences(buffer, count);
        _UsrObjectSetDataByName(database_, to, name, buffer, count);
      }
      _AcadFree(&buffer);
    }
  }

  void Copy(AcDbObjectId id, const std::vector<TCADUsrAttrDesc>& old) {
    TAcadOpenObj* from = _UsrObjectLoad(database_, id);
    if (!from) return;
    TAcadOpenObj* to = _UsrObjectCreateLoaded(database_, newClass_);
    if (!to) {
      _UsrObjectSave(database_, &from);
      return;
    }
    CopyValues(from, to, old);
    const AcDbObjectId copy = to->ObjectId;
    bool drop = false;
    if (convert_) {
      convert_(model_, _ObjectIdHandle(oldClass_), _UsrObjectHandleIssue(from), _ObjectIdHandle(newClass_),
               _UsrObjectHandleIssue(to), &drop, user_);
    }
    if (drop) {
      _UsrObjectFree(database_, &to);
      TObjectHandle handle = _ObjectIdHandle(copy);
      ObjectDelete(model_, &handle, 0);
    } else {
      _UsrObjectSave(database_, &to);
      copies_.emplace(id, copy);
    }
    _UsrObjectSave(database_, &from);
    // Objects of the old class keep their references: they go with it.
    if (!drop) _UsrObjectRedirectRefs(database_, id, copy, oldClass_);
  }

  ModelHandle model_;
  AcApDocument* document_;
  AcDbDatabase* database_;
  TAcadOpenClassList* classes_;
  AcDbObjectId oldClass_;
  AcDbObjectId newClass_;
  qorString name_;
  TUsrObjectConvertProc convert_;
  void* user_;
  std::map<AcDbObjectId, AcDbObjectId> copies_;
};

bool changeOwnClass(ModelHandle model, AcApDocument* document, const qorString& name,
                    const TCADUsrAttrDesc* descriptors, int count, TUsrObjectConvertProc convert, void* user) {
  AcDbDatabase* database = document->database();
  const AcDbObjectId classId = _UsrClassGet(database, name);
  TAcadOpenClass* item = classId.isNull() ? nullptr : _GetDbOpenClass(database, classId);
  if (!item) {
    printNamed(L"class <%s> not found.", name);
    return false;
  }
  std::vector<TCADUsrAttrDesc> old(static_cast<std::size_t>(item->GetAttributes(nullptr)));
  item->GetAttributes(old.data());
  _UsrObjectDropKeptDataOfClass(classId);
  switch (convert ? TInPlace::kNo : inPlaceChange(old, descriptors, count)) {
    case TInPlace::kAppend: {
      bool added = true;
      for (int i = static_cast<int>(old.size()); i < count; ++i)
        if (!item->AttrAdd(descriptors[i])) added = false;
      return added;
    }
    case TInPlace::kInsert:
      return item->AttrInsList(descriptors, count);
    case TInPlace::kNo:
      break;
  }
  const bool migrated = TMigration(model, document, classId, name, convert, user).Run(old, descriptors, count);
  _UsrClassDropKeptName(classId);
  if (migrated) _UsrClassDropKeptName(_UsrClassGet(database, name));
  return migrated;
}

// The document's transaction bracket for the length of the change, also when
// it ends in an exception.
class TTransactionBracket {
 public:
  TTransactionBracket(AcApDocument* document, ModelHandle model) : document_(document) {
    _DocStartTransaction(document_, _ModelGetKind(model), qorString(L"UsrClassChangeStructur"), 0);
  }
  ~TTransactionBracket() { _DocEndTransaction(document_); }
  TTransactionBracket(const TTransactionBracket&) = delete;
  TTransactionBracket& operator=(const TTransactionBracket&) = delete;

 private:
  AcApDocument* document_;
};

// Modules running in the drawing hear of the change on every path.
class TClassChangedEvent {
 public:
  explicit TClassChangedEvent(AcApDocument* document) : document_(document) {}
  ~TClassChangedEvent() {
    try {
      _ModulSendToActive(document_, CADApplEventClassStruChanged);
    } catch (...) {
      // The change is done; a module failing on the event cannot undo it.
    }
  }
  TClassChangedEvent(const TClassChangedEvent&) = delete;
  TClassChangedEvent& operator=(const TClassChangedEvent&) = delete;

 private:
  AcApDocument* document_;
};

}  // namespace

bool UsrClassChangeStructur(ModelHandle model, const char* name, const TCADUsrAttrDesc* attributes, int count,
                            TUsrObjectConvertProc convert, void* user) {
  return _ExportRun("UsrClassChangeStructur", false, [&](bool& changed) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document) return;
    TDocumentLock lock(document);
    TClassChangedEvent event(document);
    if (!name || !*name || count < 0 || (count > 0 && !attributes)) return;
    const qorString className(name);
    if (isPipeNetworkClassName(className)) {
      TKanalSeam* kanal = _GetDbKanal(document->database());
      if (kanal) _UsrObjectDropKeptDataOfClass(_UsrClassGet(document->database(), className));
      changed = kanal && kanal->UsrClassChangeStructur(document, className, attributes, count);
      return;
    }
    TTransactionBracket bracket(document, model);
    changed = changeOwnClass(model, document, className, attributes, count, convert, user);
  });
}
