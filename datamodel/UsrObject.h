// User objects and their attribute values. A user object is a qorObject in its
// class's "qorObjects"; it keeps one qorAttrValue per written attribute in its
// extension dictionary under the attribute's structure index in decimal, and a
// value record exists only once a value other than the type's default was
// written. Objects of pipe-network classes live in Civil 3D parts: their
// operations go to the document's pipe-network bridge.
//
// Buffers handed out come from the host heap (_AcadMalloc); the caller frees
// them with _AcadFree.
#pragma once

#include <vector>

#include <cstdint>

#include "datamodel/AcadOpenClass.h"
#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

struct TAcadOpenObj;

TAcadOpenObj* _UsrObjectCreateLoaded(acad::AcDbDatabase* database, acad::AcDbObjectId classId);
acad::AcDbObjectId _UsrObjectCreate(acad::AcDbDatabase* database, acad::AcDbObjectId classId);
// Shared: loading an object already open adds a reference. Each load is paired
// with one save (changed) or free (unchanged); both null the caller's pointer.
TAcadOpenObj* _UsrObjectLoad(acad::AcDbDatabase* database, acad::AcDbObjectId object);
bool _UsrObjectSave(acad::AcDbDatabase* database, TAcadOpenObj** object);
bool _UsrObjectFree(acad::AcDbDatabase* database, TAcadOpenObj** object);

// The number of entries; an attribute never written gives its default.
int _UsrObjectGetData(acad::AcDbDatabase* database, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                      void** buffer);
// The same read into bytes that keep their storage (count × entry size, no
// terminating zero): for a caller that reads value after value. The class is
// the object's, as the caller found it.
int _UsrObjectReadData(acad::AcDbDatabase* database, TAcadOpenObj* object, TAcadOpenClass* item,
                       const TAcadOpenClassAttr* attribute, std::vector<char>& bytes);
// -1 for an unknown attribute, 0 for an object without class.
int _UsrObjectGetDataByName(acad::AcDbDatabase* database, TAcadOpenObj* object, const qorString& name, void** buffer);
// True also when the value was stored already. The indexed attribute "Name"
// names the object: its key in the class's objects becomes the text.
bool _UsrObjectSetData(acad::AcDbDatabase* database, TAcadOpenObj* object, const TAcadOpenClassAttr* attribute,
                       const void* data, int count);
bool _UsrObjectSetDataByName(acad::AcDbDatabase* database, TAcadOpenObj* object, const qorString& name,
                             const void* data, int count);
bool _UsrObjectSetDataGIS(acad::AcDbDatabase* database, TAcadOpenObj* object, const qorString& text1,
                          const qorString& text2, const qorString& text3);
// Re-keys the object in its class's objects; true when its key is the name
// afterwards.
bool _UsrObjectSetName(acad::AcDbDatabase* database, acad::AcDbObjectId object, const qorString& name);

// The count, negated when the type's default was given because nothing is
// stored. Text values come with a terminating zero after the stored bytes.
int _ReadAttrValue(acad::AcDbDatabase* database, TAcadOpenObj* extDictionary, const TAcadOpenClassAttr* attribute,
                   void** buffer);
bool _WriteAttrValue(acad::AcDbDatabase* database, TAcadOpenObj* extDictionary, acad::AcDbObjectId object,
                     const TAcadOpenClassAttr* attribute, const void* data, int count);
// Replaces the object's entry in the attribute's index. count bounds a text
// value when it is known (-1: zero-terminated).
void _WriteAttrIndex(acad::AcDbDatabase* database, acad::AcDbObjectId object, const TAcadOpenClassAttr* attribute,
                     const void* data, int count = -1);

// The readings of a value's first entry; a type that has none throws
// std::runtime_error "<function>: falscher Typ!".
double _GetAttrValueAsDouble(acad::AcDbDatabase* database, TCADUsrAttrType type, const void* data);
// The key of an attribute's value entry in an object's extension dictionary.
qorString _AttrValueKey(int structIndex);

qorString _GetAttrValueAsString(acad::AcDbDatabase* database, TCADUsrAttrType type, const void* data);

// A typed value of the property palette and the maintenance code.
struct qorValue {
  enum : std::uint32_t { kInteger = 1, kDouble = 2, kText = 4, kBool = 8 };
  std::uint32_t DataType = 0;
  qorString Text;
  double Double = 0;
  std::int32_t Integer = 0;
  std::uint8_t Bool = 0;

  qorValue() = default;
  // A text value; the numbers stay zero.
  explicit qorValue(const qorString& text) : DataType(kText), Text(text) {}
  // A real value; the text stays empty, the other numbers zero.
  explicit qorValue(double real) : DataType(kDouble), Double(real) {}

  qorString AsString(acad::AcDbDatabase* database) const;
};
