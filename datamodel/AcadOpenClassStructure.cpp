// Structure edits of an opened user class. The structure index of an
// attribute is the key of its value in every object's extension dictionary,
// so each edit that moves an index moves the objects' value entries with it.
#include <algorithm>
#include <vector>

#include "datamodel/AcadOpenClass.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "objects/qorAttrDef.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

namespace {

qorString indexKey(int index) { return _AttrValueKey(index); }

// Renames the value entries of one object by step (+1 or -1) for the indexes
// from..to, walked so that no entry is renamed onto one not yet moved.
void shiftValues(AcDbDatabase* database, AcDbObjectId object, int from, int to, int step, const qorString& label) {
  TAcadOpenObj* record = _OpenqorObject(database, object, kForRead);
  if (!record) return;
  const AcDbObjectId extension = record->Object->extensionDictionary();
  // An object without an extension dictionary has no values to move and is passed over.
  if (TAcadOpenObj* values = extension.isNull() ? nullptr : _OpenDictionary(database, extension, kForRead, label)) {
    auto* dictionary = AcDbDictionary::cast(values->Object);
    AcDbObjectId id;
    // Raising walks down and lowering walks up. With from 2, to 4 and step +1 the renames are 4 to
    // 5, 3 to 4, 2 to 3, which leaves key 2 free. With from 3, to 5 and step -1 they are 3 to 2, 4
    // to 3, 5 to 4. Indexes without an entry are skipped, so a gap moves along as a gap.
    for (int i = step > 0 ? to : from; step > 0 ? i >= from : i <= to; i -= step)
      if (_getAtDictionary(dictionary, indexKey(i), id, true) == eOk)
        _setNameDictionary(dictionary, indexKey(i), indexKey(i + step));
    _CloseAcDbObject(&values, true, label);
  }
  _CloseAcDbObject(&record, false, label);
}

// Raises (step +1) or lowers (step -1) the structure index of every
// definition whose index is at least from.
void shiftDefinitions(AcDbDatabase* database, TAcadOpenObj* attrDictionary, int from, int step,
                      const qorString& label) {
  // The order of the entries does not matter here, as the index is a field of the definition and
  // not its key. With from 2 and step +1 the indexes 0, 1, 2, 4 become 0, 1, 3, 5.
  for (const AcDbObjectId& id : _dictionaryEntryIds(AcDbDictionary::cast(attrDictionary->Object))) {
    TAcadOpenObj* entry = _OpenAcDbObject(database, id, kForRead, label);
    if (!entry) continue;
    bool changed = false;
    if (qorAttrDef* definition = qorAttrDef::cast(entry->Object)) {
      // Opened for read first and raised to write only when the index has to move, so definitions
      // below from are not touched. If the raise fails, changed stays false and the index stays as
      // it was.
      if (definition->get_StructIndex() >= from && _UpgradeOpen(definition, label)) {
        changed = definition->put_StructIndex(static_cast<std::int16_t>(definition->get_StructIndex() + step)) == eOk;
        _DowngradeOpen(definition, label);
      }
    }
    _CloseAcDbObject(&entry, changed, label);
  }
}

// Collects the ids before the caller edits anything, so the walk with _UsrObjectNext does not run
// while objects are being changed. Null starts the walk and null ends it.
std::vector<AcDbObjectId> objectsOf(AcDbDatabase* database, AcDbObjectId classId) {
  std::vector<AcDbObjectId> objects;
  for (AcDbObjectId id = _UsrObjectNext(database, classId, AcDbObjectId::kNull); !id.isNull();
       id = _UsrObjectNext(database, classId, id))
    objects.push_back(id);
  return objects;
}

}  // namespace

int TAcadOpenClass::MaxStructIndex() const {
  // A class without attributes gives -1, so that highest + 1 is 0, the first index. The cached
  // attributes are asked, not the drawing.
  int highest = -1;
  for (const auto& [name, attribute] : attributes_) highest = std::max<int>(highest, attribute->StructIndex);
  return highest;
}

// On success the definition is in the dictionary and still open; the caller has to close it, as
// StoreNewAttr does through _CloseNewlyAcDbObject.
qorAttrDef* _StoreNewAttrDef(TAcadOpenObj* attrDictionary, const TCADUsrAttrDesc& descriptor, std::int16_t index,
                             AcDbObjectId& id, const qorString& label) {
  auto* definition = new qorAttrDef;
  definition->put_StructIndex(index);
  definition->put_AttrType(descriptor.AttrType);
  definition->put_bIndexed(descriptor.Indexed != 0);
  if (!_setAtDictionary(AcDbDictionary::cast(attrDictionary->Object), _UsrAttrDescName(descriptor), definition, id, label,
                        true)) {
    // The dictionary did not take the definition, so it still belongs to this function.
    delete definition;
    return nullptr;
  }
  return definition;
}

// Writes the definition to the drawing first and mirrors it in attributes_ after that, so a
// failure leaves the cached attributes unchanged.
bool TAcadOpenClass::StoreNewAttr(TAcadOpenObj* attrDictionary, const TCADUsrAttrDesc& descriptor, std::int16_t index,
                                  const qorString& label) {
  const qorString name = _UsrAttrDescName(descriptor);
  AcDbObjectId id;
  qorAttrDef* definition = _StoreNewAttrDef(attrDictionary, descriptor, index, id, label);
  if (!definition) return false;
  auto* attribute = new TAcadOpenClassAttr;
  attribute->AttrDefId = id;
  attribute->StructIndex = index;
  attribute->Name = name;
  attribute->AttrType = descriptor.AttrType;
  attribute->Indexed = descriptor.Indexed != 0;
  // emplace refuses a name that is already there; the earlier entry stays and the unused one is
  // freed.
  if (!attributes_.emplace(name, attribute).second) delete attribute;
  _CloseNewlyAcDbObject(classId_.database(), &definition, label);
  return true;
}

bool TAcadOpenClass::AttrAdd(const TCADUsrAttrDesc& descriptor) {
  const qorString label = L"TAcadOpenClass::AttrAdd";
  // An attribute of this name counts as success. Its type and index flag are not compared with the
  // descriptor.
  if (FindAttr(_UsrAttrDescName(descriptor))) return true;
  TAcadOpenObj* record = _OpenClass(classId_.database(), classId_);
  if (!record) return false;
  bool result = false;
  if (TAcadOpenObj* dictionary = record->GetAttrDictionary()) {
    // After every index in use: with a gap left by an insert beyond the end
    // the number of entries would be the index of an attribute already there.
    const int entries = static_cast<int>(AcDbDictionary::cast(dictionary->Object)->numEntries());
    // With three definitions at 0, 1 and 5 the entry count is 3 and the highest index plus one is
    // 6, so the new one gets 6. An empty class gives max(0, 0), so 0.
    const int index = std::max(entries, MaxStructIndex() + 1);
    result = StoreNewAttr(dictionary, descriptor, static_cast<std::int16_t>(index), label);
    // Closed through the record's own field, which the close sets to null; the close of the record
    // below then does not count the dictionary down a second time.
    _CloseAcDbObject(&record->AttrDict, result, label);
  }
  _CloseAcDbObject(&record, false, label);
  return result;
}

bool TAcadOpenClass::AttrIns(const TCADUsrAttrDesc& descriptor, int position) {
  const qorString label = L"TAcadOpenClass::AttrIns";
  if (FindAttr(_UsrAttrDescName(descriptor))) return true;
  if (position < 0) return false;
  AcDbDatabase* database = classId_.database();
  TAcadOpenObj* record = _OpenClass(database, classId_);
  if (!record) return false;
  TAcadOpenObj* dictionary = record->GetAttrDictionary();
  if (!dictionary) {
    _CloseAcDbObject(&record, false, label);
    return false;
  }
  // Every index from the position up moves, gaps included: values above the
  // number of definitions move as well as their definitions do.
  const int count = static_cast<int>(AcDbDictionary::cast(dictionary->Object)->numEntries());
  // Definitions at 0, 1, 2 and 5 give max(3, 5) = 5, so inserting at 1 moves the keys 5 down to 1.
  // A position above highest moves nothing and can leave a gap: 7 after a highest index of 2
  // leaves 3 to 6 unused.
  const int highest = std::max(count - 1, MaxStructIndex());
  if (position <= highest) {
    for (const AcDbObjectId& object : objectsOf(database, classId_))
      shiftValues(database, object, position, highest, +1, label);
    shiftDefinitions(database, dictionary, position, +1, label);
    // shiftDefinitions changes the stored definitions only, so the cached copies are raised here
    // by the same rule to stay in step.
    for (auto& [name, attribute] : attributes_)
      if (attribute->StructIndex >= position) ++attribute->StructIndex;
  }
  // The mask keeps the low 15 bits, so the cast to 16 bits cannot give a negative index.
  const bool result = StoreNewAttr(dictionary, descriptor, static_cast<std::int16_t>(position & 0x7fff), label);
  // Closed as changed even when the new attribute could not be stored, because the shift may
  // already have altered definitions.
  _CloseAcDbObject(&record->AttrDict, true, label);
  _CloseAcDbObject(&record, true, label);
  return result;
}

// The place in the list is the position: X and Y put into a class with A at 0 and B at 1 give X,
// Y, A, B. A failed insert does not stop the rest, and a name already present keeps its old place.
bool TAcadOpenClass::AttrInsList(const TCADUsrAttrDesc* descriptors, int count) {
  bool result = true;
  for (int i = 0; i < count; ++i)
    if (!AttrIns(descriptors[i], i)) result = false;
  return result;
}

bool TAcadOpenClass::AttrDel(const qorString& name) {
  const qorString label = L"TAcadOpenClass::AttrDel";
  const TAcadOpenClassAttr* attribute = FindAttr(name);
  if (!attribute) return true;
  // Index and type are taken now, while the cached attribute is known to be good; nothing below
  // reads it again.
  const int removed = attribute->StructIndex;
  const bool reference = attribute->AttrType == 12 || attribute->AttrType == 14;
  AcDbDatabase* database = classId_.database();
  TAcadOpenObj* record = _OpenClass(database, classId_);
  if (!record) return true;
  if (TAcadOpenObj* dictionary = record->GetAttrDictionary()) {
    const int count = static_cast<int>(AcDbDictionary::cast(dictionary->Object)->numEntries());
    const int highest = std::max(count - 1, MaxStructIndex());
    // For each object the order is fixed: empty the reference while the attribute can still be
    // found by name, take out the value entry, then close the gap. Deleting index 2 of 0 to 4
    // renames 3 to 2 and 4 to 3, so key 2 has to be free before the first rename.
    for (const AcDbObjectId& object : objectsOf(database, classId_)) {
      TAcadOpenObj* loaded = _OpenqorObject(database, object, kForRead);
      if (!loaded) continue;
      // An empty reference takes the object out of the parent lists of the
      // objects it pointed to.
      if (reference) _UsrObjectSetDataByName(database, loaded, name, nullptr, 0);
      const AcDbObjectId extension = loaded->Object->extensionDictionary();
      if (TAcadOpenObj* values = extension.isNull() ? nullptr : _OpenDictionary(database, extension, kForRead, label)) {
        auto* valueDictionary = AcDbDictionary::cast(values->Object);
        AcDbObjectId value;
        if (_getAtDictionary(valueDictionary, indexKey(removed), value, true) == eOk &&
            _removeFromDictionary(valueDictionary, value)) {
          // Out of the dictionary the value record has no owner: erased.
          if (TAcadOpenObj* gone = _OpenAttrValue(database, value, kForWrite)) {
            gone->Object->erase();
            _CloseAcDbObject(&gone, true, label);
          }
        }
        _CloseAcDbObject(&values, true, label);
      }
      // Given back before shiftValues opens the object for itself. When the removed index was the
      // highest, nothing lies above it and the shift is left out.
      _CloseAcDbObject(&loaded, false, label);
      if (removed < highest) shiftValues(database, object, removed + 1, highest, -1, label);
    }
    // Starts one above the removed index, so the definition that is about to go keeps its own.
    shiftDefinitions(database, dictionary, removed + 1, -1, label);
    if (TAcadOpenObj* definition = _OpenAttrDef(database, dictionary, name)) {
      _removeFromDictionary(AcDbDictionary::cast(dictionary->Object), definition->ObjectId);
      // Leaving the dictionary does not erase the definition, and erasing needs write access,
      // hence the raise first.
      if (_UpgradeOpen(definition->Object, label)) definition->Object->erase();
      _CloseAcDbObject(&definition, true, label);
    }
    _CloseAcDbObject(&record->AttrDict, true, label);
  }
  _CloseAcDbObject(&record, true, label);
  // The cached attributes are not adjusted by hand as in AttrIns but read again, after the
  // dictionary and the class have been closed with their changes.
  ReadData();
  return true;
}
