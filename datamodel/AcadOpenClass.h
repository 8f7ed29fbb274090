// The in-memory picture of one user class of a drawing: its name, version and
// one record per attribute definition, read once and kept in the document's
// class cache, so that the user-data functions need not open the definitions
// each time. Property writes change the record first and then the drawing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "records/UserDataInterface.h"
#include "foundation/qorString.h"
#include "objects/qorAttrDef.h"
#include "platform/acad/DbObjectId.h"

struct TAcadOpenObj;

// The name of a descriptor, read within its 256 bytes whether a module
// terminated it or not.
qorString _UsrAttrDescName(const TCADUsrAttrDesc& descriptor);

// One attribute of an opened class, as its definition held it when read.
// A new attribute definition of the descriptor, stored under its name in a class's
// attribute dictionary and still open for the caller to close; null, and nothing
// stored, when the dictionary refuses it.
qorAttrDef* _StoreNewAttrDef(TAcadOpenObj* attrDictionary, const TCADUsrAttrDesc& descriptor, std::int16_t index,
                             acad::AcDbObjectId& id, const qorString& label);

struct TAcadOpenClassAttr {
  acad::AcDbObjectId AttrDefId;
  std::int16_t StructIndex = 0;
  qorString Name;
  TCADUsrAttrType AttrType = 5;
  bool Indexed = false;
  std::int32_t Status = 0;
  qorString Values;
};

// Pipe-network kinds of a class: 1 manhole, 3 pipe, 5 connection manhole, 7
// connection line, the even kinds their components ("CMP_" classes, classified
// by the class of an object's parent), 9 none, 0 not yet known.
inline constexpr std::uint8_t kCivilKindUnknown = 0;
inline constexpr std::uint8_t kCivilKindNone = 9;

class TAcadOpenClass {
 public:
  explicit TAcadOpenClass(acad::AcDbObjectId classId);
  ~TAcadOpenClass();
  TAcadOpenClass(const TAcadOpenClass&) = delete;
  TAcadOpenClass& operator=(const TAcadOpenClass&) = delete;

  // Rebuilds name, version and attributes from the drawing; a class that cannot
  // be opened is left empty. Always true.
  bool ReadData();

  qorString GetName() const { return name_; }
  acad::AcDbObjectId GetClassId() const { return classId_; }
  std::int32_t GetVersion() const { return version_; }
  TAcadOpenClassAttr* FindAttr(const qorString& name) const;
  // In name order.
  TAcadOpenClassAttr* GetAttrByIndex(int index) const;
  int GetAttrCount() const { return static_cast<int>(attributes_.size()); }
  // Fills the descriptors (when given) in structure-index order; positions no
  // attribute holds keep the placeholder "Attr%d" of type 13. Answers the count.
  int GetAttributes(TCADUsrAttrDesc* descriptors) const;
  std::int32_t GetAttrStatus(const qorString& name) const;
  qorString GetAttrValues(const qorString& name) const;
  bool GetAttrType(const qorString& name, TCADUsrAttrType& type) const;
  int GetAttrTypeSize(const qorString& name) const;

  // The pipe-network style attributes always answer true.
  bool SetAttrStatus(const qorString& name, std::int32_t status);
  bool SetAttrValues(const qorString& name, const qorString& values);
  // Writes every field of the record into its definition.
  bool ObjSetAttrData(const TAcadOpenClassAttr* attribute);

  bool SetName(const qorString& name);
  bool Rename(const qorString& name);
  bool SetVersion(std::int32_t version);
  bool ObjSetAttrName(const qorString& oldName, const qorString& newName);
  bool RenameAttr(const qorString& oldName, const qorString& newName);

  // Structure edits. An attribute that exists is left as it is (true). Add
  // puts the new attribute after every other; Ins moves the attributes from
  // the position on, and every object's values with them, one place up; Del
  // takes the attribute and every object's value of it away and closes the
  // gap. Values stay under their attribute in every case.
  bool AttrAdd(const TCADUsrAttrDesc& descriptor);
  bool AttrIns(const TCADUsrAttrDesc& descriptor, int position);
  // Ins of descriptor i at position i; all are tried, true when all succeeded.
  bool AttrInsList(const TCADUsrAttrDesc* descriptors, int count);
  bool AttrDel(const qorString& name);

  // With a user object a component class is classified by the class of the
  // object's one parent; the kind found is kept.
  std::uint8_t GetCivilKind(TAcadOpenObj* object);
  bool IsCivilKind();
  bool IsCivilClass();

 private:
  void FreeAttributes();
  // Stores a new definition under the descriptor's name and keeps its record.
  bool StoreNewAttr(TAcadOpenObj* attrDictionary, const TCADUsrAttrDesc& descriptor, std::int16_t index,
                    const qorString& label);
  // The highest structure index of the cached records, -1 without any.
  int MaxStructIndex() const;
  template <class Field, class Value>
  bool SetAttrField(const qorString& name, Field field, const Value& value);

  qorString name_;
  std::int32_t version_ = 0;
  std::map<qorString, TAcadOpenClassAttr*> attributes_;
  acad::AcDbObjectId classId_;
  std::uint8_t civilKind_ = kCivilKindUnknown;
  // The kind the name alone gives, found once per name: every object's open
  // and read asks it.
  std::uint8_t NameKind();
  // GetCivilKind of a component class's user object, by its parent; apart,
  // so that the common case stays short.
  std::uint8_t ComponentKind(TAcadOpenObj* object);
  std::uint8_t nameKind_ = kCivilKindUnknown;
  // Whether the name marks a component class ("CMP_"), found with nameKind_:
  // every value read of an object asks.
  bool componentName_ = false;
  // The attribute FindAttr found last: modules read one attribute of many
  // objects in a row.
  mutable std::wstring lastFoundName_;
  mutable TAcadOpenClassAttr* lastFound_ = nullptr;
};

TAcadOpenClassAttr* _ClassFindAttr(const TAcadOpenClass* openClass, const qorString& name);
