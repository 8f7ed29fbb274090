#include "platform/win/Environment.h"

#include <cstdlib>
#include <cwchar>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"

namespace win {

namespace {

bool lookUp(const wchar_t* name, std::wstring& value) {
  if (!name || !*name) return false;
  const char* found = std::getenv(Utf8FromWide(name).c_str());
  if (!found) return false;
  value = WideFromUtf8(found);
  return true;
}

DWORD copyResult(const std::wstring& text, wchar_t* buffer, DWORD size) {
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer, DWORD size) {
  std::wstring value;
  if (!lookUp(name, value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return copyResult(value, buffer, size);
}

BOOL SetEnvironmentVariableW(const wchar_t* name, const wchar_t* value) {
  if (!name || !*name || std::wcschr(name, L'=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int result = value ? ::setenv(Utf8FromWide(name).c_str(), Utf8FromWide(value).c_str(), 1)
                           : ::unsetenv(Utf8FromWide(name).c_str());
  return result == 0 ? TRUE : FALSE;
}

std::wstring expandEnvironmentStrings(const std::wstring& text) {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find(L'%', i);
    const size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
    if (close == std::wstring::npos) break;
    out.append(text, i, open - i);
    std::wstring value;
    if (lookUp(text.substr(open + 1, close - open - 1).c_str(), value)) {
      out += value;
      i = close + 1;
    } else {
      // An unknown name is kept; its closing "%" may open the next name.
      out.append(text, open, close - open);
      i = close;
    }
  }
  out.append(text, i, std::wstring::npos);
  return out;
}

DWORD ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* buffer, DWORD size) {
  if (!source) return 0;
  const std::wstring expanded = expandEnvironmentStrings(source);
  // Unlike GetEnvironmentVariableW the count always includes the zero.
  if (!buffer || size <= expanded.size()) return static_cast<DWORD>(expanded.size() + 1);
  std::wmemcpy(buffer, expanded.c_str(), expanded.size() + 1);
  return static_cast<DWORD>(expanded.size() + 1);
}

}  // namespace win
