// The automation string BSTR: wide text whose length is kept in front of it, so
// that it may hold zeros; a null BSTR is the empty text.
#pragma once

#include <string>

#include "platform/com/Com.h"

namespace com {

using BSTR = OLECHAR*;

// A new BSTR with a copy of the text; null for a null text.
BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of length characters, copied from text when it is not null (else
// zeros); always terminated.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// The characters held (0 for null).
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// The text of a BSTR, for the stand-in's own objects.
inline std::wstring fromBstr(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }
inline BSTR toBstr(const std::wstring& text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

}  // namespace com
