// One program variable of the drawing: the entry of "qorVars" under its name.
// The kernel's variable functions use either the integer or the text.
#pragma once

#include <cstdint>

#include "objects/qorObjClass.h"

class qorVar : public acad::AcDbObject {
 public:
  static constexpr const wchar_t* kClassName = L"qorVar";
  static constexpr const wchar_t* kDxfName = L"QORVAR";
  static constexpr int kProxyFlags = acad::kNoOperation;
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  QOR_DECLARE_MEMBERS(qorVar)

  std::int32_t get_Int() const;
  acad::ErrorStatus put_Int(std::int32_t value);
  const qorString& get_String() const;
  acad::ErrorStatus put_String(qorString value);

 private:
  std::int32_t int_ = 0;
  qorString string_;
};
