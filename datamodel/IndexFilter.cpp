/*
 * Finds user objects by the value of an attribute, and walks those of one class whose numeric
 * attribute lies in a range. A string look-up goes to the bridge for a pipe-network class, to the
 * class's object dictionary for the name, and to the attribute definition's index for the rest.
 * SetNumFilter gives a TIndexFilter its range and copies the matching ids from the index into a
 * list; First, Last, Next and Prev then move a cursor over it. Without an attribute definition the
 * same calls walk the class and test object by object.
 */
#include "datamodel/IndexFilter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "objects/qorAttrDef.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"

using namespace acad;

bool _UsrObjectIndexFindStrValue(AcDbDatabase* database, AcDbObjectId classId, const qorString& name,
                                 const qorString& value, AcDbObjectId& object) {
  const qorString label = L"_UsrObjectIndexFindStrValue";
  if (value.IsEmpty()) return false;
  TAcadOpenClass* item = _GetDbOpenClass(database, classId);
  if (!item) return false;
  if (item->IsCivilClass()) {
    TKanalSeam* kanal = _GetDbKanal(database);
    return kanal && kanal->UsrObjectIndexFindStrValue(database, item->GetCivilKind(nullptr), item, name, value, object);
  }
  // Names are the keys of the object dictionary, so they need no attribute index; the other
  // attributes go to the index of their definition.
  if (name != L"Name") return _UsrObjectIndexFindStrOtherValue(database, item, name, value, object);
  TAcadOpenObj* record = _OpenClass(database, classId);
  if (!record) return false;
  bool found = false;
  if (TAcadOpenObj* objects = record->GetObjDictionary()) {
    AcDbObjectId id;
    found = _getAtDictionary(AcDbDictionary::cast(objects->Object), value, id, true) == eOk;
    if (found) object = id;
  }
  _CloseAcDbObject(&record, false, label);
  return found;
}

bool _UsrObjectIndexFindStrOtherValue(AcDbDatabase* database, TAcadOpenClass* openClass, const qorString& name,
                                      const qorString& value, AcDbObjectId& object) {
  const qorString label = L"_UsrObjectIndexFindStrOtherValue";
  const TAcadOpenClassAttr* attribute = _ClassFindAttr(openClass, name);
  if (!attribute) return false;
  if (attribute->AttrType != 11) {
    qorString message;
    message.Format(L"%s: <%s> is not a string!", label.GetWide(), name.GetWide());
    _PrintMessage(message);
    return false;
  }
  if (attribute->AttrDefId.isNull()) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, attribute->AttrDefId, kForRead, label);
  const qorAttrDef* definition = record ? record->GetQorAttrDef() : nullptr;
  // The id is copied out here because the definition belongs to the record closed on the next
  // line.
  const AcDbObjectId id = definition ? definition->IndexFindStrValue(value) : AcDbObjectId::kNull;
  if (record) _CloseAcDbObject(&record, false, label);
  if (id.isNull()) return false;
  object = id;
  return true;
}

bool _UsrObjectIndexDeleteKey(AcDbDatabase* database, AcDbObjectId classId, AcDbObjectId object,
                              const qorString& name) {
  const qorString label = L"_UsrObjectIndexDeleteKey";
  const TAcadOpenClassAttr* attribute = _ClassFindAttr(_GetDbOpenClass(database, classId), name);
  if (!attribute || attribute->AttrDefId.isNull()) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, attribute->AttrDefId, kForRead, label);
  if (!record) return false;
  bool removed = false;
  if (qorAttrDef* definition = record->GetQorAttrDef()) {
    // The record was opened for read and removing a key writes, so the open is raised for just
    // this call. If it cannot be raised, nothing is removed and the result is false.
    if (_UpgradeOpen(definition, label)) {
      removed = definition->IndexDeleteKey(object);
      _DowngradeOpen(definition, label);
    }
  }
  _CloseAcDbObject(&record, true, label);
  return removed;
}

TIndexFilter::TIndexFilter(AcApDocument* document, AcDbObjectId classId, const qorString& name)
    : document_(document), classId_(classId), name_(name) {}

AcDbDatabase* TIndexFilter::Database(AcApDocument* document) const {
  AcApDocument* used = document ? document : document_;
  return used ? used->database() : nullptr;
}

// The class record is needed only to reach the attribute dictionary and is closed here; the
// definition comes back open and has to go through CloseAttrDef.
TAcadOpenObj* TIndexFilter::OpenAttrDef(AcApDocument* document) {
  const qorString label = L"TIndexFilter::OpenAttrDef";
  AcDbDatabase* database = Database(document);
  TAcadOpenObj* record = _OpenClass(database, classId_);
  if (!record) return nullptr;
  TAcadOpenObj* definition = _OpenAttrDef(database, record->GetAttrDictionary(), name_);
  _CloseAcDbObject(&record, false, label);
  return definition;
}

void TIndexFilter::CloseAttrDef(TAcadOpenObj** definition) {
  if (definition && *definition) _CloseAcDbObject(definition, false, L"TIndexFilter::CloseAttrDef");
}

// The bounds are kept even when the definition cannot be opened: built_ then stays false and the
// moves fall back to Walk with the same bounds. A built list is a snapshot, so values changed
// later count only after the next call.
void TIndexFilter::SetNumFilter(AcApDocument* document, double lower, double upper) {
  kind_ = 1;
  lower_ = lower;
  upper_ = upper;
  built_ = false;
  TAcadOpenObj* record = OpenAttrDef(document);
  const qorAttrDef* definition = record ? record->GetQorAttrDef() : nullptr;
  if (!definition) {
    CloseAttrDef(&record);
    return;
  }
  AcDbDatabase* database = Database(document);
  ids_.setLogicalLength(0);
  // The index holds objects of the filter's class: the class is asked once,
  // then each object by its id alone; a pipe-network class asks its bridge
  // object by object.
  TAcadOpenClass* item = _GetDbOpenClass(database, classId_);
  const bool civil = item && item->IsCivilClass();
  // The numeric index is keyed by object first: the objects in range come in
  // the order of their values, equal values in index order.
  if (item) {
    for (const auto& [value, id] : definition->IndexNumRange(lower_, upper_))
      if (civil ? _ObjectValid(database, id) : _ObjectIdLive(database, id)) ids_.append(id);
  }
  built_ = true;
  // One place before the first id: a Next without First gives the first object, a Prev gives none.
  cursor_ = -1;
  CloseAttrDef(&record);
}

// Reads the object's value afresh and takes both bounds as inside: with 2 to 5, the values 2 and 5
// pass and 5.1 does not. An object that cannot be loaded, or does not give exactly one value,
// fails.
bool TIndexFilter::Test(AcApDocument* document, AcDbObjectId object) {
  if (object.isNull() || kind_ != 1) return false;
  AcDbDatabase* database = Database(document);
  TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
  if (!loaded) return false;
  void* buffer = nullptr;
  bool passed = false;
  try {
    const int count = _UsrObjectGetDataByName(database, loaded, name_, &buffer);
    TCADUsrAttrType type = 0;
    TAcadOpenClass* item = loaded->GetClass();
    if (count == 1 && buffer && item && item->GetAttrType(name_, type)) {
      const double value = _GetAttrValueAsDouble(database, type, buffer);
      passed = lower_ <= value && value <= upper_;
    }
  } catch (...) {
    _AcadFree(&buffer);
    _UsrObjectFree(database, &loaded);
    throw;
  }
  _AcadFree(&buffer);
  _UsrObjectFree(database, &loaded);
  return passed;
}

// The cursor is not clamped: with three ids, a Next after the last sets it to 3 and gives null and
// false, and one Prev brings it back to 2, the last id.
bool TIndexFilter::HandOut(AcDbObjectId& object) {
  const bool inside = cursor_ >= 0 && cursor_ < ids_.length();
  object = inside ? ids_[cursor_] : AcDbObjectId::kNull;
  return inside;
}

// The start is taken by value because Next and Prev pass the same variable as start and result,
// and the result is cleared before the walk begins.
bool TIndexFilter::Walk(AcApDocument* document, AcDbObjectId start, bool forward, AcDbObjectId& object) {
  AcDbDatabase* database = Database(document);
  object = AcDbObjectId::kNull;
  if (kind_ != 1) return false;
  for (AcDbObjectId id = start;;) {
    id = forward ? _UsrObjectNext(database, classId_, id) : _UsrObjectPrev(database, classId_, id);
    if (id.isNull()) return false;
    if (Test(document, id)) {
      object = id;
      return true;
    }
  }
}

bool TIndexFilter::First(AcApDocument* document, AcDbObjectId& object) {
  if (!built_) return Walk(document, AcDbObjectId::kNull, true, object);
  cursor_ = 0;
  return HandOut(object);
}

bool TIndexFilter::Last(AcApDocument* document, AcDbObjectId& object) {
  if (!built_) return Walk(document, AcDbObjectId::kNull, false, object);
  cursor_ = ids_.length() - 1;
  return HandOut(object);
}

bool TIndexFilter::Next(AcApDocument* document, AcDbObjectId& object) {
  // The walk goes on from the id the caller passes in, so the last result has to come back
  // unchanged; the built list ignores it and follows its cursor.
  if (!built_) return Walk(document, object, true, object);
  ++cursor_;
  return HandOut(object);
}

bool TIndexFilter::Prev(AcApDocument* document, AcDbObjectId& object) {
  if (!built_) return Walk(document, object, false, object);
  --cursor_;
  return HandOut(object);
}

// Neither way moves the caller's position: the list only gives its length, and the walk runs on a
// local id, loading object after object.
int TIndexFilter::Count(AcApDocument* document) {
  if (built_) return ids_.length();
  int count = 0;
  AcDbObjectId object;
  for (bool found = First(document, object); found; found = Next(document, object)) ++count;
  return count;
}

TIndexFilter* _IndexFilterCreate(AcApDocument* document, AcDbObjectId classId, const qorString& name) {
  return new TIndexFilter(document, classId, name);
}

bool _IndexFilterSetNum(AcApDocument* document, TIndexFilter* filter, double lower, double upper) {
  if (!filter) return false;
  filter->SetNumFilter(document, lower, upper);
  return true;
}

// With a null filter the object is left as it was; a filter without a match sets it to null.
bool _IndexFilterFirst(AcApDocument* document, TIndexFilter* filter, AcDbObjectId& object) {
  return filter && filter->First(document, object);
}
bool _IndexFilterLast(AcApDocument* document, TIndexFilter* filter, AcDbObjectId& object) {
  return filter && filter->Last(document, object);
}
bool _IndexFilterNext(AcApDocument* document, TIndexFilter* filter, AcDbObjectId& object) {
  return filter && filter->Next(document, object);
}
bool _IndexFilterPrev(AcApDocument* document, TIndexFilter* filter, AcDbObjectId& object) {
  return filter && filter->Prev(document, object);
}
int _IndexFilterCount(AcApDocument* document, TIndexFilter* filter) { return filter ? filter->Count(document) : 0; }

// Ends the ownership that _IndexFilterCreate gave the caller. The pointer is cleared too, so a
// second call deletes null, which does nothing.
void _IndexFilterDelete(AcApDocument*, TIndexFilter** filter) {
  if (!filter) return;
  delete *filter;
  *filter = nullptr;
}
