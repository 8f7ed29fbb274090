#include "platform/acad/DbObjectId.h"

#include <cwchar>

namespace acad {

AcDbHandle::AcDbHandle(const wchar_t* text) {
  if (!text || !*text) return;
  uint64_t value = 0;
  for (const wchar_t* c = text; *c; ++c) {
    int digit;
    if (*c >= L'0' && *c <= L'9')
      digit = *c - L'0';
    else if (*c >= L'A' && *c <= L'F')
      digit = *c - L'A' + 10;
    else if (*c >= L'a' && *c <= L'f')
      digit = *c - L'a' + 10;
    else
      return;
    if (value >> 60) return;  // more than 16 digits
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  value_ = value;
}

std::wstring AcDbHandle::getIntoAsciiBuffer() const {
  wchar_t text[17];
  std::swprintf(text, 17, L"%llX", static_cast<unsigned long long>(value_));
  return text;
}

}  // namespace acad
