// The persistent record of one user object. It carries only the parent list:
// the objects that refer to this one through reference-typed attribute values.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "objects/qorObjClass.h"

class qorObject : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorObject";
  static constexpr const wchar_t* kDxfName = L"QOROBJECT";
  static constexpr int kProxyFlags = acad::kNoOperation;
  static constexpr std::uint32_t kCurrentVersionNumber = 4;
  QOR_DECLARE_MEMBERS(qorObject)

  bool has_ParentObj(acad::AcDbObjectId id) const;
  // Appends the id, also when it is present already.
  acad::ErrorStatus add_ParentObj(acad::AcDbObjectId id);
  // Removes the first occurrence; eOk also when there is none.
  acad::ErrorStatus del_ParentObj(acad::AcDbObjectId id);
  int get_ParentCount() const;
  // Null outside the list and for an id that no longer names a live object of
  // this database.
  acad::AcDbObjectId get_ParentObj(int index) const;

 private:
  qorArray<acad::AcDbObjectId> parents_{0, 8};
  std::uint32_t reserved_ = 0;
};
