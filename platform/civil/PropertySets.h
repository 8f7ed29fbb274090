// Property sets as the host's building objects keep them in a drawing:
// definitions, each a named list of typed attributes, in the named-object
// dictionary "AEC_PROPERTY_SET_DEFS"; a set of one definition's values on an
// object, in the object's extension dictionary under "AEC_PROPERTY_SETS",
// one per definition (keyed by the definition's handle). The host's IFC
// export writes the sets an object carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/civil/CivilObjects.h"

namespace civil {

inline constexpr const wchar_t* kPropertySetDefinitions = L"AEC_PROPERTY_SET_DEFS";
inline constexpr const wchar_t* kPropertySets = L"AEC_PROPERTY_SETS";

// Attribute types: 0 integer, 1 real, 2 any other value (texts, switches).
enum PropertyType : std::int32_t { kPropertyInteger = 0, kPropertyReal = 1, kPropertyOther = 2 };

// An attribute of a definition. Its serial is new with each addition, so a
// value kept for an attribute that was deleted since and added again is not
// taken for the new one's.
struct PropertyAttribute {
  std::wstring name;
  std::int32_t type = kPropertyOther;
  std::int32_t serial = 0;
};

struct PropertySetDefinitionData {
  std::wstring name;
  std::vector<PropertyAttribute> attributes;
  std::int32_t lastSerial = 0;
  void file(FieldFiler& f);
};

// Kinds of a value.
enum PropertyValueKind : std::int32_t { kValueInteger = 0, kValueReal = 1, kValueText = 2, kValueBool = 3 };

struct PropertyValue {
  std::wstring name;
  std::int32_t serial = 0;  // of the attribute it was set for
  std::int32_t kind = kValueText;
  std::int32_t integer = 0;  // integers and switches
  double real = 0;
  std::wstring text;
};

struct PropertySetData {
  AcDbObjectId definition;
  std::vector<PropertyValue> values;
  void file(FieldFiler& f);
};

class AecDbPropertySetDef : public CivilObject<acad::AcDbObject, PropertySetDefinitionData> {
 public:
  ACAD_DECLARE_MEMBERS(AecDbPropertySetDef)
};
class AecDbPropertySet : public CivilObject<acad::AcDbObject, PropertySetData> {
 public:
  ACAD_DECLARE_MEMBERS(AecDbPropertySet)
};

// One set on an object as the export reads it: the definition's name and the
// values of the attributes the definition holds now, in its order.
struct AttachedPropertySet {
  std::wstring definition;
  std::vector<PropertyValue> values;
};
std::vector<AttachedPropertySet> propertySetsOf(AcDbObjectId object);

}  // namespace civil
