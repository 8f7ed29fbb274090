#include "platform/acad/HostText.h"

namespace acad {

namespace {

wchar_t upper(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
  // Latin-1: à..þ except ÷ map to À..Þ except ×; ÿ to Ÿ.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  return c;
}

}  // namespace

std::wstring hostUpper(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = upper(c);
  return out;
}

int hostCompareNoCase(std::wstring_view a, std::wstring_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;  // the usual case, without case mapping
    const wchar_t x = upper(a[i]), y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace acad
