// One record per user class: the entry of "qorClasses" under the class name.
// The class's attributes and objects hang in its extension dictionary.
#pragma once

#include <cstdint>

#include "objects/qorObjClass.h"

class qorClass : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorClass";
  static constexpr const wchar_t* kDxfName = L"QORCLASS";
  static constexpr int kProxyFlags = acad::kNoOperation;
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  QOR_DECLARE_MEMBERS(qorClass)

  // The version of the user class's definition.
  std::int32_t get_Version() const;
  acad::ErrorStatus put_Version(std::int32_t version);

 private:
  std::int32_t version_ = 0;
};
