#include "nas/adapter/ColognePhonetic.h"

#include <cwchar>

namespace NAS {

namespace {

bool isLetter(wchar_t c) { return c >= L'A' && c <= L'Z'; }

bool oneOf(wchar_t c, const wchar_t* set) { return c != 0 && std::wcschr(set, c) != nullptr; }

}  // namespace

qorString ColognePhonetic::normalize(const qorString& name) const {
  qorString upper = name;
  upper.MakeUpper();
  std::wstring text;
  text.reserve(upper.GetLength() + 2);
  for (wchar_t c : upper.GetWideText()) {
    // The lower-case forms too: the run time's upper-casing may leave them.
    switch (c) {
      case L'\u00C4':
      case L'\u00E4':
        text += L'A';
        break;
      case L'\u00D6':
      case L'\u00F6':
        text += L'O';
        break;
      case L'\u00DC':
      case L'\u00FC':
        text += L'U';
        break;
      case L'\u00DF':
        text += L"SS";
        break;
      default:
        text += c;
    }
  }
  return qorString(text.c_str());
}

void ColognePhonetic::addCode(std::wstring& key, wchar_t code) {
  if (code != L'0' && code != L'-' && code != lastCode) key += code;
  lastCode = code;
}

qorString ColognePhonetic::getKey(const qorString& name) {
  lastCode = L'/';
  const qorString prepared = normalize(name);
  const std::wstring& text = prepared.GetWideText();
  std::wstring key;
  wchar_t previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (!isLetter(c)) continue;
    const wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
    switch (c) {
      case L'A':
      case L'E':
      case L'I':
      case L'J':
      case L'O':
      case L'U':
      case L'Y':
        addCode(key, L'0');
        break;
      case L'H':
        addCode(key, L'-');
        break;
      case L'B':
        addCode(key, L'1');
        break;
      case L'P':
        addCode(key, next == L'H' ? L'3' : L'1');
        break;
      case L'D':
      case L'T':
        addCode(key, oneOf(next, L"CSZ") ? L'8' : L'2');
        break;
      case L'F':
      case L'V':
      case L'W':
        addCode(key, L'3');
        break;
      case L'G':
      case L'K':
      case L'Q':
        addCode(key, L'4');
        break;
      case L'X':
        if (oneOf(previous, L"CKQ")) {
          addCode(key, L'8');
        } else {
          addCode(key, L'4');
          addCode(key, L'8');
        }
        break;
      case L'L':
        addCode(key, L'5');
        break;
      case L'M':
      case L'N':
        addCode(key, L'6');
        break;
      case L'R':
        addCode(key, L'7');
        break;
      case L'S':
      case L'Z':
        addCode(key, L'8');
        break;
      case L'C':
        if (key.empty())
          addCode(key, oneOf(next, L"AHKLOQRUX") ? L'4' : L'8');
        else if (oneOf(previous, L"SZ"))
          addCode(key, L'8');
        else
          addCode(key, oneOf(next, L"AHKOQUX") ? L'4' : L'8');
        break;
    }
    previous = c;
  }
  return qorString(key.c_str());
}

}  // namespace NAS
