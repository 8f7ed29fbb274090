/*
 * Loads one user class from the drawing into a map of attribute records, answers queries from that
 * map and writes changes back. ReadData fills the map and is run by the constructor and again
 * after an attribute rename, which invalidates every record pointer handed out before. Writers
 * open the database object for reading, upgrade it for the change, downgrade it and close it with
 * a flag telling whether it changed. The class name also decides the pipe-network kind, which is
 * worked out on demand and then kept.
 */
#include "datamodel/AcadOpenClass.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorUtils.h"
#include "objects/qorClass.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

namespace {

// The style attributes of pipe-network classes live in Civil 3D: writing them
// here always succeeds.
bool isPipeStyle(const qorString& name) { return name == L"Haltungsstil" || name == L"Schachtstil"; }

// The kind of a class by its own name: 1, 3, 5, 7, or 9.
std::uint8_t kindOfName(const qorString& name) {
  // A name alone yields only odd kinds or 9; the even ones arise in ComponentKind.
  if (name == _GetClsNameSchacht()) return 1;
  if (name == _GetClsNameHaltung()) return 3;
  if (name == _GetClsNameAnschlussSchacht()) return 5;
  if (name == _GetClsNameAnschlussLeitung()) return 7;
  return kCivilKindNone;
}

}  // namespace

// The id has to be in place before ReadData, which takes the database from it.
TAcadOpenClass::TAcadOpenClass(AcDbObjectId classId) : classId_(classId) { ReadData(); }

TAcadOpenClass::~TAcadOpenClass() { FreeAttributes(); }

void TAcadOpenClass::FreeAttributes() {
  for (auto& [name, attribute] : attributes_) delete attribute;
  attributes_.clear();
  // The remembered record has just been deleted. Forgetting the pointer is enough, because
  // FindAttr tests it before it compares the remembered name.
  lastFound_ = nullptr;
  _DocClassesChanged();
}

bool TAcadOpenClass::ReadData() {
  const qorString label = L"TAcadOpenClass::ReadData";
  FreeAttributes();
  AcDbDatabase* database = classId_.database();
  TAcadOpenObj* record = _OpenClass(database, classId_);
  if (!record) return true;
  if (TAcadOpenObj* owner = _OpenDictionary(database, record->Object->ownerId(), kForRead, L"qorClass")) {
    // The class name is the key under which the owning dictionary files the class, so it is looked
    // up by id there. The kind derived from the old name is dropped with it.
    _nameAtDictionary(AcDbDictionary::cast(owner->Object), classId_, name_);
    nameKind_ = kCivilKindUnknown;
    _CloseAcDbObject(&owner, false, label);
  }
  version_ = record->GetQorClass()->get_Version();
  if (TAcadOpenObj* dictionaryRecord = record->GetAttrDictionary()) {
    const auto* dictionary = AcDbDictionary::cast(dictionaryRecord->Object);
    // Counts every dictionary entry, including those that turn out not to be attribute
    // definitions.
    const int count = static_cast<int>(dictionary->numEntries());
    for (auto it = dictionary->newIterator(); !it->done(); it->next()) {
      TAcadOpenObj* entry = _OpenAcDbObject(database, it->objectId(), kForRead, label);
      if (!entry) continue;
      if (const qorAttrDef* definition = qorAttrDef::cast(entry->Object)) {
        auto* attribute = new TAcadOpenClassAttr;
        attribute->AttrDefId = it->objectId();
        attribute->StructIndex = definition->get_StructIndex();
        // The index is forced into the range 0 to count - 1: with 5 entries, -2 becomes 0 and 7
        // becomes 4. The loop runs only when there is an entry, so count - 1 is not negative here.
        if (attribute->StructIndex < 0) attribute->StructIndex = 0;
        if (attribute->StructIndex > count - 1) attribute->StructIndex = static_cast<std::int16_t>(count - 1);
        attribute->Name = _DecodeSymbolName(qorString(it->name().c_str()), true);
        attribute->AttrType = definition->get_AttrType();
        attribute->Indexed = definition->get_bIndexed();
        attribute->Status = definition->get_Status();
        attribute->Values = definition->get_Values();
        // If two keys decode to the same name, the first record stays and the second is freed at
        // once, since the map did not take it.
        if (!attributes_.emplace(attribute->Name, attribute).second) delete attribute;
      }
      // Reading changes nothing: the definition is closed unchanged.
      _CloseAcDbObject(&entry, false, label);
    }
  }
  _CloseAcDbObject(&record, false, label);
  return true;
}

TAcadOpenClassAttr* TAcadOpenClass::FindAttr(const qorString& name) const {
  // Right while lastFound_ is set: an entry leaves the map only in
  // FreeAttributes, which forgets it, and a name keys one entry.
  const std::wstring& wide = name.GetWideText();
  if (lastFound_ && wide == lastFoundName_) return lastFound_;
  const auto found = attributes_.find(name);
  // A miss is not remembered and leaves the last hit in place.
  if (found == attributes_.end()) return nullptr;
  lastFoundName_ = wide;
  lastFound_ = found->second;
  return lastFound_;
}

qorString _UsrAttrDescName(const TCADUsrAttrDesc& descriptor) {
  return qorString(std::string(descriptor.Name, strnlen(descriptor.Name, sizeof descriptor.Name)).c_str());
}

TAcadOpenClassAttr* _ClassFindAttr(const TAcadOpenClass* openClass, const qorString& name) {
  return openClass ? openClass->FindAttr(name) : nullptr;
}

// The index is a position in the map's name order, not the StructIndex, and is reached by stepping
// from the start. An index out of range gives null.
TAcadOpenClassAttr* TAcadOpenClass::GetAttrByIndex(int index) const {
  if (index < 0 || index >= GetAttrCount()) return nullptr;
  auto it = attributes_.begin();
  std::advance(it, index);
  return it->second;
}

// The caller's array needs room for as many descriptors as a call with null reports. The first
// pass gives every position a placeholder and the second overwrites those an attribute holds. If
// two attributes share an index, the later one in name order wins.
int TAcadOpenClass::GetAttributes(TCADUsrAttrDesc* descriptors) const {
  const int count = GetAttrCount();
  if (!descriptors) return count;
  for (int i = 0; i < count; ++i) {
    std::memset(&descriptors[i], 0, sizeof descriptors[i]);
    std::snprintf(descriptors[i].Name, sizeof descriptors[i].Name, "Attr%d", i);
    descriptors[i].AttrType = 13;
  }
  for (const auto& [name, attribute] : attributes_) {
    // The map can be smaller than the dictionary whose size bounded the index. With 4 entries of
    // which one is no attribute definition, count is 3 and an index of 3 would write past the
    // array.
    if (attribute->StructIndex >= count) continue;
    TCADUsrAttrDesc& descriptor = descriptors[attribute->StructIndex];
    std::memset(descriptor.Name, 0, sizeof descriptor.Name);
    // Copying one byte less than the field keeps the final zero, so a longer name is cut but still
    // terminated.
    std::strncpy(descriptor.Name, name.GetNarrow(), sizeof descriptor.Name - 1);
    descriptor.AttrType = attribute->AttrType;
    descriptor.Indexed = attribute->Indexed ? 1 : 0;
  }
  return count;
}

std::int32_t TAcadOpenClass::GetAttrStatus(const qorString& name) const {
  const TAcadOpenClassAttr* attribute = FindAttr(name);
  // An unknown attribute reads as 0, just like a known one with status 0.
  return attribute ? attribute->Status : 0;
}

qorString TAcadOpenClass::GetAttrValues(const qorString& name) const {
  const TAcadOpenClassAttr* attribute = FindAttr(name);
  return attribute ? attribute->Values : qorString();
}

bool TAcadOpenClass::GetAttrType(const qorString& name, TCADUsrAttrType& type) const {
  const TAcadOpenClassAttr* attribute = FindAttr(name);
  // The output is set in either case, to 11 for an unknown name; only the return value tells
  // whether the attribute exists.
  type = attribute ? attribute->AttrType : 11;
  return attribute != nullptr;
}

int TAcadOpenClass::GetAttrTypeSize(const qorString& name) const {
  const TAcadOpenClassAttr* attribute = FindAttr(name);
  return attribute ? _GetAttrTypeSize(attribute->AttrType) : 0;
}

// Shared by the status and values setters, which pass the record member to change as a pointer to
// member.
template <class Field, class Value>
bool TAcadOpenClass::SetAttrField(const qorString& name, Field field, const Value& value) {
  bool result = false;
  if (TAcadOpenClassAttr* attribute = FindAttr(name)) {
    result = true;
    // An equal value counts as success without opening the drawing.
    if (!(attribute->*field == value)) {
      attribute->*field = value;
      result = ObjSetAttrData(attribute);
    }
  }
  return result || isPipeStyle(name);
}

bool TAcadOpenClass::SetAttrStatus(const qorString& name, std::int32_t status) {
  return SetAttrField(name, &TAcadOpenClassAttr::Status, status);
}

bool TAcadOpenClass::SetAttrValues(const qorString& name, const qorString& values) {
  return SetAttrField(name, &TAcadOpenClassAttr::Values, values);
}

bool TAcadOpenClass::ObjSetAttrData(const TAcadOpenClassAttr* attribute) {
  const qorString label = L"TAcadOpenClass::ObjSetAttrData";
  // Without a definition id there is no database to open from.
  if (!attribute || attribute->AttrDefId.isNull()) return false;
  TAcadOpenObj* record = _OpenAcDbObject(attribute->AttrDefId.database(), attribute->AttrDefId, kForRead, label);
  if (!record) return false;
  bool result = false;
  if (qorAttrDef* definition = qorAttrDef::cast(record->Object)) {
    if (_UpgradeOpen(definition, label)) {
      // The chain stops at the first refused field, and only a complete write counts as success
      // and closes the definition as changed.
      result =
          definition->put_Values(attribute->Values) == eOk && definition->put_AttrType(attribute->AttrType) == eOk &&
          definition->put_bIndexed(attribute->Indexed) == eOk && definition->put_Status(attribute->Status) == eOk &&
          definition->put_StructIndex(attribute->StructIndex) == eOk;
      _DowngradeOpen(definition, label);
    }
  }
  _CloseAcDbObject(&record, result, label);
  return result;
}

bool TAcadOpenClass::SetName(const qorString& name) {
  const qorString label = L"TAcadOpenClass::SetName";
  AcDbDatabase* database = classId_.database();
  TAcadOpenObj* record = _OpenClass(database, classId_);
  if (!record) return false;
  bool result = false;
  if (TAcadOpenObj* owner = _OpenDictionary(database, record->Object->ownerId(), kForRead, L"classes")) {
    auto* dictionary = AcDbDictionary::cast(owner->Object);
    qorString key;
    // The current key is fetched by id instead of taken from name_, so the rename does not depend
    // on the cached name matching the drawing.
    result = _nameAtDictionary(dictionary, classId_, key) && _setNameDictionary(dictionary, key, name);
    _CloseAcDbObject(&owner, result, label);
  }
  // Only the owning dictionary was altered, so the class record itself closes unchanged.
  _CloseAcDbObject(&record, false, label);
  // The cached name follows only after the drawing has accepted the new one. Its kind is then
  // unknown again, because another name may belong to another kind.
  if (result) {
    name_ = name;
    nameKind_ = kCivilKindUnknown;
  }
  return result;
}

bool TAcadOpenClass::Rename(const qorString& name) { return name == name_ ? true : SetName(name); }

bool TAcadOpenClass::SetVersion(std::int32_t version) {
  const qorString label = L"TAcadOpenClass::SetVersion";
  if (version == version_) return true;
  TAcadOpenObj* record = _OpenClass(classId_.database(), classId_);
  if (!record) return false;
  bool result = false;
  if (_UpgradeOpen(record->Object, label)) {
    result = record->GetQorClass()->put_Version(version) == eOk;
    _DowngradeOpen(record->Object, label);
  }
  _CloseAcDbObject(&record, result, label);
  // The cached version moves only after a successful write; otherwise the shortcut at the top
  // would report a failed version as already set.
  if (result) version_ = version;
  return result;
}

// Changes the drawing only: the dictionary key first, then the name inside the definition. The
// cached map still has the old key afterwards, which is why RenameAttr reads the class again.
bool TAcadOpenClass::ObjSetAttrName(const qorString& oldName, const qorString& newName) {
  const qorString label = L"TAcadOpenClass::ObjSetAttrName";
  AcDbDatabase* database = classId_.database();
  TAcadOpenObj* record = _OpenClass(database, classId_);
  if (!record) return false;
  bool renamed = false;
  if (TAcadOpenObj* dictionaryRecord = record->GetAttrDictionary()) {
    auto* dictionary = AcDbDictionary::cast(dictionaryRecord->Object);
    AcDbObjectId id;
    if (_getAtDictionary(dictionary, oldName, id, true) == eOk) {
      TAcadOpenObj* entry = _OpenAcDbObject(database, id, kForRead, label);
      renamed = _setNameDictionary(dictionary, oldName, newName);
      if (renamed && entry)
        if (qorAttrDef* definition = qorAttrDef::cast(entry->Object)) {
          if (_UpgradeOpen(definition, label)) {
            definition->Set_Name(newName);
            _DowngradeOpen(definition, label);
          }
        }
      if (entry) _CloseAcDbObject(&entry, true, label);
    }
    // The kept dictionary carries the new key: it is closed as changed, or
    // the class's unchanged close would cancel the rename.
    _CloseAcDbObject(&record->AttrDict, renamed, label);
  }
  _CloseAcDbObject(&record, false, label);
  return renamed;
}

bool TAcadOpenClass::RenameAttr(const qorString& oldName, const qorString& newName) {
  if (!FindAttr(oldName)) return false;
  if (oldName == newName) return true;
  if (!ObjSetAttrName(oldName, newName)) return false;
  // The map is keyed by name, so all records are rebuilt; pointers from earlier FindAttr calls are
  // invalid from here on.
  return ReadData();
}

std::uint8_t TAcadOpenClass::NameKind() {
  if (nameKind_ == kCivilKindUnknown) {
    nameKind_ = kindOfName(name_);
    // The mark counts anywhere in the name, since Find gives its position: "X_CMP_1" gives 2 and
    // is a component. The flag is current only once this method has run for the present name.
    componentName_ = name_.Find(L"CMP_") >= 0;
  }
  return nameKind_;
}

std::uint8_t TAcadOpenClass::GetCivilKind(TAcadOpenObj* object) {
  // A kept kind is final except for 9 when an object is given, as a component asked without an
  // object is stored as 9 first. Once an object with a manhole parent is passed, the answer
  // becomes 2 and stays 2 for later calls, with or without an object.
  if (civilKind_ != kCivilKindUnknown && !(object && civilKind_ == kCivilKindNone)) return civilKind_;
  // An ordinary class asked with an object: its name, read already, settles it.
  if (civilKind_ == kCivilKindNone && nameKind_ == kCivilKindNone && !componentName_) return kCivilKindNone;
  const std::uint8_t kind = NameKind();
  // The name is asked before the object: only components need it.
  if (kind == kCivilKindNone && object && componentName_ && object->Object && qorObject::cast(object->Object))
    return ComponentKind(object);
  // A component asked without a user object is also stored as 9 here; the first test lets a later
  // call with an object try again.
  civilKind_ = kind;
  return kind;
}

std::uint8_t TAcadOpenClass::ComponentKind(TAcadOpenObj* object) {
  const qorObject* user = qorObject::cast(object->Object);
  // A component takes the kind after the class of its one parent; without
  // such a parent it stays unclassified.
  std::uint8_t kind = civilKind_ == kCivilKindUnknown ? kCivilKindNone : civilKind_;
  const AcDbObjectId parent = user->get_ParentCount() == 1 ? user->get_ParentObj(0) : AcDbObjectId::kNull;
  if (!parent.isNull()) {
    AcDbDatabase* database = parent.database();
    TAcadOpenClassList* classes = _GetDbOpenClassList(database);
    // The parent's class comes from the class list of the parent's own database. If it is not
    // found there, the parent counts as kind 9.
    const TAcadOpenClass* parentClass = classes ? classes->OpenItem(_UsrObjectGetClass(database, parent)) : nullptr;
    const std::uint8_t parentKind = parentClass ? kindOfName(parentClass->GetName()) : kCivilKindNone;
    // Adding one turns the parent's kind into that of its component: 1 gives 2 and 7 gives 8. Only
    // a success is stored, so an object without a fitting parent leaves the matter open for the
    // next one. The parent is judged by name alone, so a parent that is itself a component gives
    // no kind.
    if (parentKind != kCivilKindNone) civilKind_ = kind = static_cast<std::uint8_t>(parentKind + 1);
  }
  return kind;
}

bool TAcadOpenClass::IsCivilKind() {
  // No object is passed, so a component class counts only after an earlier GetCivilKind call with
  // one of its objects has classified it.
  const std::uint8_t kind = GetCivilKind(nullptr);
  return kind >= 1 && kind <= 8;
}

bool TAcadOpenClass::IsCivilClass() {
  const std::uint8_t kind = GetCivilKind(nullptr);
  // Accepts the odd kinds only, which leaves out components even when they are classified.
  return kind == 1 || kind == 3 || kind == 5 || kind == 7;
}
