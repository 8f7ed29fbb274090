#include "platform/civil/PropertySets.h"

#include "platform/acad/DbDictionary.h"
#include "platform/acad/RxObject.h"

namespace civil {

ACAD_DEFINE_MEMBERS(AecDbPropertySetDef, L"AecDbPropertySetDef")
ACAD_DEFINE_MEMBERS(AecDbPropertySet, L"AecDbPropertySet")

void PropertySetDefinitionData::file(FieldFiler& f) {
  f.field(name);
  f.field(lastSerial);
  f.records(attributes, [&](PropertyAttribute& a) {
    f.field(a.name);
    f.field(a.type);
    f.field(a.serial);
  });
}

void PropertySetData::file(FieldFiler& f) {
  f.field(definition);
  f.records(values, [&](PropertyValue& v) {
    f.field(v.name);
    f.field(v.serial);
    f.field(v.kind);
    f.field(v.integer);
    f.field(v.real);
    f.field(v.text);
  });
}

std::vector<AttachedPropertySet> propertySetsOf(AcDbObjectId object) {
  std::vector<AttachedPropertySet> sets;
  AcDbObjectId extension, holder;
  withObject<acad::AcDbObject>(object, acad::kForRead,
                               [&](acad::AcDbObject& o) { extension = o.extensionDictionary(); });
  withObject<acad::AcDbDictionary>(extension, acad::kForRead,
                                   [&](acad::AcDbDictionary& d) { d.getAt(kPropertySets, holder); });
  std::vector<AcDbObjectId> entries;
  withObject<acad::AcDbDictionary>(holder, acad::kForRead, [&](acad::AcDbDictionary& d) {
    for (acad::AcDbDictionaryIterator it(&d); !it.done(); it.next()) entries.push_back(it.objectId());
  });
  for (AcDbObjectId entry : entries) {
    PropertySetData set;
    if (!withObject<AecDbPropertySet>(entry, acad::kForRead, [&](AecDbPropertySet& s) { set = s.data(); })) continue;
    PropertySetDefinitionData definition;
    if (!withObject<AecDbPropertySetDef>(set.definition, acad::kForRead,
                                         [&](AecDbPropertySetDef& d) { definition = d.data(); }))
      continue;
    AttachedPropertySet attached{definition.name, {}};
    for (const PropertyAttribute& attribute : definition.attributes)
      for (const PropertyValue& value : set.values)
        if (value.name == attribute.name && value.serial == attribute.serial) attached.values.push_back(value);
    sets.push_back(std::move(attached));
  }
  return sets;
}

}  // namespace civil
