// The value of one attribute of one user object: a typed block of entries in
// the host's heap. Values of the reference types (12, 14) hold object ids, and
// writing one records the owning user object as a parent of every object it
// refers to.
#pragma once

#include <cstdint>

#include "objects/qorAttrDef.h"
#include "objects/qorObjClass.h"

class qorAttrValue : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorAttrValue";
  static constexpr const wchar_t* kDxfName = L"QORATTRVALUE";
  static constexpr int kProxyFlags = acad::kNoOperation;
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  QOR_DECLARE_MEMBERS(qorAttrValue)

  // A byte block (13) without entries.
  qorAttrValue();
  explicit qorAttrValue(TCADUsrAttrType type);
  ~qorAttrValue() override;

  TCADUsrAttrType get_AttrType() const;
  std::int32_t get_AnzEntry() const;
  std::int32_t get_SizeEntry() const;
  // Copies the value into the caller's buffer of AnzEntry x SizeEntry bytes;
  // references that no longer name a live object come out as null ids.
  bool get_Value(void* destination) const;
  bool IsEqual(acad::AcDbObjectId object, const void* data, TCADUsrAttrType type, std::int32_t count) const;
  // Writes a whole value; the parent's links move from the old references to
  // the new ones.
  bool put_Data(acad::AcDbObjectId parent, const void* data, TCADUsrAttrType type, std::int32_t count);

 private:
  acad::ErrorStatus put_AnzSizeEntry(std::int32_t count, std::int32_t size);
  acad::ErrorStatus put_AttrType(TCADUsrAttrType type);
  acad::ErrorStatus put_Value(acad::AcDbObjectId parent, const void* data);
  std::int64_t GetObjEntry(int index) const;
  void setParentConnection(acad::AcDbObjectId parent);
  void removeParentConnection(acad::AcDbObjectId parent);
  bool IsReference() const;
  // Frees the block and allocates count x size zero bytes when positive.
  void Reallocate(std::int32_t count, std::int32_t size);
  void ApplyType(TCADUsrAttrType type);

  TCADUsrAttrType attrType_ = 13;
  std::int32_t anzEntry_ = 0;
  std::int32_t sizeEntry_ = 1;
  void* block_ = nullptr;
};
