// Splitting, sorting, reading and writing lists of strings.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "foundation/qorArray.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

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

template <class T>
void qorStringList<T>::Split(qorArray<T>& pieces, const T& text, const wchar_t* separator) {
  SplitText(pieces, text.GetWideText(), separator, true);
}

template <class T>
void qorStringList<T>::Split(qorArray<T>& pieces, const T& text, const char* separator) {
  SplitText(pieces, text.GetNarrowText(), separator, false);
}

template <class T>
void qorStringList<T>::SplitWhite(qorArray<T>& pieces, const T& text) {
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

template <class T>
void qorStringList<T>::Sort(qorArray<T>& strings) {
  std::sort(strings.begin(), strings.end(), [](const qorString& a, const qorString& b) { return a.Compare(b) < 0; });
}

// Text mode as on Windows: a carriage return before a line feed belongs to the
// line end.
template <class T>
bool qorStringList<T>::ReadLines(const T& fileName, qorArray<T>& lines) {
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

template <class T>
bool qorStringList<T>::WriteLines(const T& fileName, const qorArray<T>& lines) {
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

template <class T>
qorStringList<T>::qorStringList(bool unique, const T& separator, int initialCapacity, int growBy)
    : qorArray<T>(initialCapacity, growBy), unique_(unique), separator_(separator) {}

template <class T>
void qorStringList<T>::SetText(const T& text) {
  this->RemoveAll();
  auxiliary_.RemoveAll();
  keys_.RemoveAll();
  values_.RemoveAll();
  const std::wstring& wide = text.GetWideText();
  const std::wstring& separator = separator_.GetWideText();
  if (separator.empty()) {
    if (!wide.empty()) Add(text);
    return;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = wide.find(separator, start);
    const std::wstring piece = wide.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!piece.empty()) Add(T(piece.c_str()));
    if (end == std::wstring::npos) break;
    start = end + separator.size();
  }
}

template <class T>
int qorStringList<T>::Add(const T& line) {
  if (unique_)
    for (int i = 0; i < this->GetCount(); ++i)
      if ((*this)[i] == line) return -1;
  qorArray<T>::Add(line);
  auxiliary_.Add(T());
  const int equals = line.Find(L"=");
  keys_.Add(equals < 0 ? T() : line.Mid(0, equals).Trim());
  values_.Add(equals < 0 ? T() : line.Mid(equals + 1).Trim());
  return this->GetCount() - 1;
}

template <class T>
int qorStringList<T>::FindKey(const T& key) const {
  for (int i = 0; i < keys_.GetCount(); ++i)
    if (keys_[i] == key) return i;
  return -1;
}

template <class T>
T qorStringList<T>::GetValue(const T& key) const {
  const int index = FindKey(key);
  return index < 0 ? T() : values_[index];
}

template <class T>
void qorStringList<T>::SetValue(const T& key, const T& value) {
  const int index = FindKey(key);
  if (index < 0) return;
  values_[index] = value;
  (*this)[index] = key + T(L"=") + value;
}

template <class T>
void qorStringList<T>::SetOrAddValue(const T& key, const T& value) {
  if (FindKey(key) >= 0)
    SetValue(key, value);
  else
    Add(key + T(L"=") + value);
}

template <class T>
T qorStringList<T>::GetText() const {
  T text;
  for (int i = 0; i < this->GetCount(); ++i) {
    if (!text.IsEmpty()) text += separator_;
    text += (*this)[i];
  }
  return text;
}

template class qorStringList<qorString>;
