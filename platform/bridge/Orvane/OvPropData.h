// The bridge to property sets: definitions of typed attributes by name, and
// sets of a definition's values attached to drawing objects (what the host's
// IFC export writes with each object). Calls take the host document (its
// pointer as a 64-bit integer) and object ids; attribute types are 0 integer,
// 1 real, 2 any other value (texts and switches).
#pragma once

#include <cstdint>
#include <string>

class OV_PropData {
 public:
  OV_PropData();
  virtual ~OV_PropData();

  // The definition of the name (without case), made when the drawing has
  // none; 0 only when it cannot be had (an empty name too).
  std::int64_t GetPropSetDef(std::int64_t document, const std::wstring& name);
  // The definition has the attribute of the name and type.
  bool HasPropSetDefAttr(std::int64_t document, std::int64_t definitionId, const std::wstring& attribute, int type);
  // Adds it; true too when it is there with that type, false when it is there
  // with another.
  bool AddPropSetDefAttr(std::int64_t document, std::int64_t definitionId, const std::wstring& attribute, int type);
  // Deletes it, and with it the values the sets keep for it.
  bool DelPropSetDefAttr(std::int64_t document, std::int64_t definitionId, const std::wstring& attribute, int type);

  // The object's set of the definition, attached by the first call; 0 when
  // it cannot be had.
  std::int64_t ObjGetPropSet(std::int64_t document, std::int64_t definitionId, std::int64_t objectId);
  // Sets the value of an attribute of the set's definition: a text or switch
  // for type 2, an integer for type 0, a real for type 1; false for an
  // attribute the definition lacks or of another type.
  bool ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute,
                       const std::wstring& value);
  bool ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute, const wchar_t* value);
  bool ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute, bool value);
  bool ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute, int value);
  bool ObjSetPropValue(std::int64_t document, std::int64_t setId, const std::wstring& attribute, double value);
  // Takes the object's set of the definition away; false when it has none.
  bool ObjRemovePropSet(std::int64_t document, std::int64_t definitionId, std::int64_t objectId);
};
