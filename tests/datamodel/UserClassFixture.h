// User classes made in a drawing as the class functions make them: the class
// record in "qorClasses", its attribute definitions in "qorAttributes".
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/UsrObject.h"
#include "foundation/qorUtils.h"
#include "objects/qorAttrDef.h"
#include "objects/qorClass.h"
#include "platform/acad/DbDictionary.h"

namespace qortest {

struct AttrSpec {
  const wchar_t* name;
  TCADUsrAttrType type;
  std::int16_t index;
  bool indexed;
};

// The class record alone, closed; it has no extension dictionary yet.
inline acad::AcDbObjectId addClassRecord(acad::AcDbDatabase* database, const qorString& name) {
  acad::AcDbObjectId classes;
  EXPECT_TRUE(_GetClassesDict(database, classes, true));
  acad::AcDbDictionary* dictionary = nullptr;
  EXPECT_EQ(acad::acdbOpenObject(dictionary, classes, acad::kForWrite), acad::eOk);
  auto* record = new qorClass;
  acad::AcDbObjectId classId;
  EXPECT_EQ(dictionary->setAt(_EncodeSymbolName(name, true).GetWide(), record, classId), acad::eOk);
  record->close();
  dictionary->close();
  return classId;
}

// The class with its definitions.
inline acad::AcDbObjectId addUserClass(acad::AcDbDatabase* database, const qorString& name,
                                       const std::vector<AttrSpec>& specs) {
  const acad::AcDbObjectId classId = addClassRecord(database, name);
  TAcadOpenObj* opened = _OpenClass(database, classId);
  TAcadOpenObj* attributes = _OpenAttrDictionary(database, opened, acad::kForWrite);
  for (const AttrSpec& spec : specs) {
    auto* definition = new qorAttrDef;
    definition->put_AttrType(spec.type);
    definition->put_StructIndex(spec.index);
    definition->put_bIndexed(spec.indexed);
    acad::AcDbObjectId id;
    EXPECT_TRUE(
        _setAtDictionary(acad::AcDbDictionary::cast(attributes->Object), spec.name, definition, id, L"test", true));
    definition->close();
  }
  _CloseAcDbObject(&attributes, true, L"test");
  _CloseAcDbObject(&opened, false, L"test");
  return classId;
}

// A descriptor of the module interface.
inline TCADUsrAttrDesc attrDesc(const char* name, TCADUsrAttrType type, bool indexed = false) {
  TCADUsrAttrDesc descriptor{};
  std::strncpy(descriptor.Name, name, sizeof descriptor.Name - 1);
  descriptor.AttrType = type;
  descriptor.Indexed = indexed ? 1 : 0;
  return descriptor;
}

// Writes the value through a load and save of the object.
inline bool writeValue(acad::AcDbDatabase* database, acad::AcDbObjectId object, const qorString& name, const void* data,
                       int count) {
  TAcadOpenObj* loaded = _UsrObjectLoad(database, object);
  const bool written = _UsrObjectSetDataByName(database, loaded, name, data, count);
  _UsrObjectSave(database, &loaded);
  return written;
}

}  // namespace qortest
