#include "elements/TextParams.h"

#include <cwchar>
#include <string>

qorString _TextRemoveCode(qorString text, const wchar_t* code, const wchar_t* terminator) {
  std::wstring contents = text.GetWideText();
  const size_t codeLength = std::wcslen(code);
  if (codeLength == 0) return text;
  // Searching on from the place of the deletion: what follows a removed code
  // may itself begin a code.
  for (size_t at = contents.find(code); at != std::wstring::npos; at = contents.find(code, at)) {
    size_t end = at + codeLength;
    if (terminator && *terminator) {
      const size_t stop = contents.find(terminator, end);
      if (stop != std::wstring::npos) end = stop + std::wcslen(terminator);
    }
    contents.erase(at, end - at);
  }
  qorString result;
  result = contents;
  return result;
}

qorString _TextRemoveFormatCodes(qorString text) {
  text = _TextRemoveCode(text, L"{");
  text = _TextRemoveCode(text, L"}");
  text = _TextRemoveCode(text, L"\\W", L";");
  text = _TextRemoveCode(text, L"\\Q", L";");
  text = _TextRemoveCode(text, L"\\L");
  text = _TextRemoveCode(text, L"\\O");
  return _TextRemoveCode(text, L"\\K");
}
