// Splitting, sorting, reading and writing lists of strings.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "foundation/qorArray.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace qorStringList {
namespace {

// The file name is the narrow text, as the run time's narrow open takes it.
std::string LinuxName(const qorString& fileName) { return win::linuxPath(win::WideFromAnsi(fileName.GetNarrowText())); }

// Walks the separators of text; a piece ends at each one found above index 0.
// keepEmpty: keep empty pieces (and always the last one), as the wide split does.
template <class C>
void SplitText(qorArray<qorString>& pieces, const std::basic_string<C>& text, const C* separator, bool keepEmpty) {
  pieces.RemoveAll();
  const std::basic_string<C> sep(separator ? separator : std::basic_string<C>());
  if (sep.empty()) return;
  std::size_t next = 0;  // one past the previous separator
  for (std::size_t found = text.find(sep); found != std::basic_string<C>::npos; found = text.find(sep, next)) {
    if (found > 0 && (keepEmpty || found > next)) pieces.Add(qorString(text.substr(next, found - next).c_str()));
    next = found + sep.size();
  }
  if (keepEmpty || next < text.size()) pieces.Add(qorString(text.substr(next).c_str()));
}

}  // namespace

void Split(qorArray<qorString>& pieces, const qorString& text, const wchar_t* separator) {
  SplitText(pieces, text.GetWideText(), separator, true);
}

void Split(qorArray<qorString>& pieces, const qorString& text, const char* separator) {
  SplitText(pieces, text.GetNarrowText(), separator, false);
}

void SplitWhite(qorArray<qorString>& pieces, const qorString& text) {
  pieces.RemoveAll();
  const qorString rest = text.TrimLeft();
  const std::wstring& wide = rest.GetWideText();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = wide.find_first_of(L" \n\r\t", start);
    const qorString piece = qorString(wide.substr(start, end - start).c_str()).Trim();
    if (!piece.IsEmpty()) pieces.Add(piece);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
}

void Sort(qorArray<qorString>& strings) {
  std::sort(strings.begin(), strings.end(), [](const qorString& a, const qorString& b) { return a.Compare(b) < 0; });
}

// Text mode as on Windows: a carriage return before a line feed belongs to the
// line end.
bool ReadLines(const qorString& fileName, qorArray<qorString>& lines) {
  lines.RemoveAll();
  std::ifstream file(LinuxName(fileName), std::ios::binary);
  if (!file.is_open()) return false;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.Add(qorString(line.c_str()));
  }
  return lines.GetCount() > 0;
}

bool WriteLines(const qorString& fileName, const qorArray<qorString>& lines) {
  std::FILE* file = std::fopen(LinuxName(fileName).c_str(), "wb");
  if (!file) return false;
  bool written = true;
  try {
    for (const qorString& line : lines) {
      const std::string& text = line.GetNarrowText();
      written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fwrite("\r\n", 1, 2, file) == 2;
      if (!written) break;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    written = false;
  }
  return std::fclose(file) == 0 && written;
}

}  // namespace qorStringList
