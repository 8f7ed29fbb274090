/*
 * Keeps property sets in two places of the drawing: definitions in one dictionary under the named
 * objects dictionary, keyed by name, and an object's sets in a dictionary under its extension
 * dictionary, keyed by the definition's handle. A caller gets a definition first, adds typed
 * attributes to it, then gets the object's set and writes values into it. The order matters,
 * because setValue looks the attribute up in the set's definition and refuses one that is not
 * there with the right type. Each value carries the serial of its attribute, which ties it to that
 * attribute and not just to the name.
 */
#include "platform/bridge/Orvane/OvPropData.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/bridge/Orvane/OvSupport.h"
#include "platform/civil/AutomationSupport.h"
#include "platform/civil/PropertySets.h"

namespace {

using acad::AcDbObjectId;
using acad::eOk;
using civil::AecDbPropertySet;
using civil::AecDbPropertySetDef;
using civil::PropertyAttribute;
using civil::PropertyValue;

// The entry under the key of the dictionary, made (a dictionary) when missing
// and create is set; null when it cannot be had.
AcDbObjectId subDictionary(AcDbObjectId dictionary, const wchar_t* key, bool create) {
  AcDbObjectId found;
  // A dictionary that does not open leaves found null, so it meets the same test as a missing key.
  civil::withObject<acad::AcDbDictionary>(dictionary, acad::kForRead,
                                          [&](acad::AcDbDictionary& d) { d.getAt(key, found); });
  if (!found.isNull() || !create) return found;
  // What is made here is a plain dictionary. Definitions and sets are therefore looked up with
  // create false and made by their own callers.
  return orvane::addEntry(dictionary, key, new acad::AcDbDictionary);
}

// The object's dictionary of sets, made with its extension dictionary when
// create is set.
AcDbObjectId setsOf(AcDbObjectId object, bool create) {
  AcDbObjectId extension;
  civil::withObject<acad::AcDbObject>(object, acad::kForRead,
                                      [&](acad::AcDbObject& o) { extension = o.extensionDictionary(); });
  // The object is opened for write only when it has no extension dictionary yet and one is wanted;
  // a mere lookup leaves it as it is.
  if (extension.isNull() && create)
    civil::withObject<acad::AcDbObject>(object, acad::kForWrite, [&](acad::AcDbObject& o) {
      if (o.createExtensionDictionary() == eOk) extension = o.extensionDictionary();
    });
  return extension.isNull() ? AcDbObjectId() : subDictionary(extension, civil::kPropertySets, create);
}

// A set is keyed by its definition's handle: one set per definition and
// object, whatever the definition is renamed to.
std::wstring keyOf(AcDbObjectId definition) { return definition.handle().getIntoAsciiBuffer(); }

// The body is empty because only the open counts: it tells whether the id can be had as a
// definition at all.
bool isDefinition(AcDbObjectId id) {
  return civil::withObject<AecDbPropertySetDef>(id, acad::kForRead, [](AecDbPropertySetDef&) {});
}

// The range check relies on the three type constants following one another: 0, 1 and 2 pass, -1
// and 3 do not.
bool validType(int type) { return type >= civil::kPropertyInteger && type <= civil::kPropertyOther; }

// The value for an attribute of the type the set's definition holds.
bool setValue(const wchar_t* call, std::int64_t document, std::int64_t setId, const std::wstring& attribute,
              std::int32_t type, PropertyValue value) {
  const AcDbObjectId set = orvane::target(call, document, setId);
  AcDbObjectId definition;
  // Only the definition's id is taken out here. The set is opened again for write further down,
  // once the attribute is known to fit.
  if (!civil::withObject<AecDbPropertySet>(set, acad::kForRead,
                                           [&](AecDbPropertySet& s) { definition = s.data().definition; }))
    return false;
  bool known = false;
  civil::withObject<AecDbPropertySetDef>(definition, acad::kForRead, [&](AecDbPropertySetDef& d) {
    // Name and type must both match, so a real sent to an attribute of type 0 is refused and not
    // converted. The serial is copied from the definition, as the caller's value has none.
    for (const PropertyAttribute& a : d.data().attributes)
      if (a.name == attribute && a.type == type) {
        known = true;
        value.serial = a.serial;
      }
  });
  if (!known) return false;
  value.name = attribute;
  return civil::withObject<AecDbPropertySet>(set, acad::kForWrite, [&](AecDbPropertySet& s) {
    std::vector<PropertyValue>& values = s.edit().values;
    // A set holds one value per attribute name: an earlier one is replaced in place, together with
    // its kind and serial, and only a new name makes the list longer.
    const auto it =
        std::find_if(values.begin(), values.end(), [&](const PropertyValue& v) { return v.name == attribute; });
    if (it == values.end())
      values.push_back(std::move(value));
    else
      *it = std::move(value);
  });
}

}  // namespace

OV_PropData::OV_PropData() = default;
OV_PropData::~OV_PropData() = default;

std::int64_t OV_PropData::GetPropSetDef(std::int64_t document, const std::wstring& name) {
  // There is no object id to resolve yet, so the requested failure is taken here directly and not
  // through orvane::target.
  if (civil::detail::takeFault(L"OV_PropData::GetPropSetDef") != civil::detail::S_OK) return 0;
  acad::AcDbDatabase* database = orvane::databaseOf(document);
  // A key beginning with '*' would make an anonymous entry, never found by
  // the name again.
  if (!database || name.empty() || name[0] == L'*') return 0;
  civil::registerClasses();
  const AcDbObjectId definitions =
      subDictionary(database->namedObjectsDictionaryId(), civil::kPropertySetDefinitions, true);
  AcDbObjectId definition = subDictionary(definitions, name.c_str(), false);
  // An entry of the name that is no definition gives 0; it is neither replaced nor doubled.
  if (!definition.isNull()) return isDefinition(definition) ? definition.asOldId() : 0;
  auto* made = new AecDbPropertySetDef;
  made->edit().name = name;
  // The name is both the key and a field of the definition. From here addEntry owns the new
  // object, and deletes it when the dictionary does not take it.
  return orvane::addEntry(definitions, name.c_str(), made).asOldId();
}

bool OV_PropData::HasPropSetDefAttr(std::int64_t document, std::int64_t definitionId, const std::wstring& attribute,
                                    int type) {
  const AcDbObjectId definition = orvane::target(L"OV_PropData::HasPropSetDefAttr", document, definitionId);
  bool has = false;
  civil::withObject<AecDbPropertySetDef>(definition, acad::kForRead, [&](AecDbPropertySetDef& d) {
    // The same name with another type does not count: an attribute of type 1 asked for as type 0
    // answers false.
    for (const PropertyAttribute& a : d.data().attributes) has = has || (a.name == attribute && a.type == type);
  });
  return has;
}

bool OV_PropData::AddPropSetDefAttr(std::int64_t document, std::int64_t definitionId, const std::wstring& attribute,
                                    int type) {
  const AcDbObjectId definition = orvane::target(L"OV_PropData::AddPropSetDefAttr", document, definitionId);
  // Tested after target, so a failure requested for this call is used up even when the arguments
  // are refused.
  if (attribute.empty() || !validType(type)) return false;
  bool added = false;
  civil::withObject<AecDbPropertySetDef>(definition, acad::kForWrite, [&](AecDbPropertySetDef& d) {
    const auto& attributes = d.data().attributes;
    const auto it = std::find_if(attributes.begin(), attributes.end(),
                                 [&](const PropertyAttribute& a) { return a.name == attribute; });
    // A name occurs once in a definition, whatever its type. With "Rauheit" there as type 1,
    // adding it as type 1 answers true and changes nothing, and adding it as type 0 answers false.
    if (it != attributes.end()) {
      added = it->type == type;
      return;
    }
    civil::PropertySetDefinitionData& data = d.edit();
    // Serials only grow here. If lastSerial is 3, the new attribute gets 4; deleting it leaves
    // lastSerial at 4, so adding the name again gives 5, and a value still stored with 4 does not
    // pass for one of the new attribute.
    data.attributes.push_back({attribute, type, ++data.lastSerial});
    added = true;
  });
  return added;
}

bool OV_PropData::DelPropSetDefAttr(std::int64_t document, std::int64_t definitionId, const std::wstring& attribute,
                                    int type) {
  const AcDbObjectId definition = orvane::target(L"OV_PropData::DelPropSetDefAttr", document, definitionId);
  bool deleted = false;
  civil::withObject<AecDbPropertySetDef>(definition, acad::kForWrite, [&](AecDbPropertySetDef& d) {
    const auto& attributes = d.data().attributes;
    const auto it = std::find_if(attributes.begin(), attributes.end(),
                                 [&](const PropertyAttribute& a) { return a.name == attribute && a.type == type; });
    if (it == attributes.end()) return;
    // The sets' values of it count no more: its serial is gone with it.
    auto& edited = d.edit().attributes;
    // The search ran over the read view, so its offset is applied to the edited list: the third
    // attribute has offset 2 in both.
    edited.erase(edited.begin() + (it - attributes.begin()));
    deleted = true;
  });
  return deleted;
}

std::int64_t OV_PropData::ObjGetPropSet(std::int64_t document, std::int64_t definitionId, std::int64_t objectId) {
  const AcDbObjectId definition = orvane::target(L"OV_PropData::ObjGetPropSet", document, definitionId);
  // The null name keeps this second lookup from asking for a failure; the one for this call was
  // taken with the definition.
  const AcDbObjectId object = orvane::target(nullptr, document, objectId);
  // Checked before setsOf, which may write to the object, so a wrong id leaves no empty
  // dictionaries behind. A definition cannot carry a set of itself.
  if (!isDefinition(definition) || object.isNull() || object == definition) return 0;
  const AcDbObjectId sets = setsOf(object, true);
  const std::wstring key = keyOf(definition);
  AcDbObjectId set = subDictionary(sets, key.c_str(), false);
  if (!set.isNull())
    return civil::withObject<AecDbPropertySet>(set, acad::kForRead, [](AecDbPropertySet&) {}) ? set.asOldId() : 0;
  auto* made = new AecDbPropertySet;
  // The set keeps the definition's id as well as being keyed by its handle; setValue finds the
  // attributes through this id.
  made->edit().definition = definition;
  return orvane::addEntry(sets, key.c_str(), made).asOldId();
}

bool OV_PropData::ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute,
                                  const std::wstring& value) {
  PropertyValue v;
  v.kind = civil::kValueText;
  v.text = value;
  return setValue(L"OV_PropData::ObjSetPropValue", document, setId, attribute, civil::kPropertyOther, std::move(v));
}

// Without this overload a string literal would choose the bool one, since pointer to bool is a
// built-in conversion and beats the one to std::wstring. A null pointer answers false.
bool OV_PropData::ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute,
                                  const wchar_t* value) {
  return value && ObjSetPropValue(document, setId, attribute, std::wstring(value));
}

bool OV_PropData::ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute,
                                  bool value) {
  PropertyValue v;
  v.kind = civil::kValueBool;
  // A switch travels in the integer field as 1 or 0, and its kind tells it from a number. It
  // shares type 2 with texts, so either may replace the other under one attribute.
  v.integer = value ? 1 : 0;
  return setValue(L"OV_PropData::ObjSetPropValue", document, setId, attribute, civil::kPropertyOther, std::move(v));
}

bool OV_PropData::ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute, int value) {
  PropertyValue v;
  v.kind = civil::kValueInteger;
  v.integer = value;
  return setValue(L"OV_PropData::ObjSetPropValue", document, setId, attribute, civil::kPropertyInteger, std::move(v));
}

bool OV_PropData::ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute,
                                  double value) {
  PropertyValue v;
  v.kind = civil::kValueReal;
  v.real = value;
  return setValue(L"OV_PropData::ObjSetPropValue", document, setId, attribute, civil::kPropertyReal, std::move(v));
}

bool OV_PropData::ObjRemovePropSet(std::int64_t document, std::int64_t definitionId, std::int64_t objectId) {
  const AcDbObjectId definition = orvane::target(L"OV_PropData::ObjRemovePropSet", document, definitionId);
  const AcDbObjectId object = orvane::target(nullptr, document, objectId);
  if (definition.isNull() || object.isNull()) return false;
  // Both lookups run without create, so asking to remove a set that was never attached adds
  // nothing to the object.
  const AcDbObjectId set = subDictionary(setsOf(object, false), keyOf(definition).c_str(), false);
  bool removed = false;
  // The answer is the status of the erase itself, not just that the set could be opened.
  civil::withObject<AecDbPropertySet>(set, acad::kForWrite, [&](AecDbPropertySet& s) { removed = s.erase() == eOk; });
  return removed;
}
