#include "platform/win/Profile.h"

#include <sys/stat.h>

#include <cwchar>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/Files.h"

namespace win {

namespace {

struct Entry {
  std::wstring name;
  std::optional<std::wstring> value;  // none for a line without "="
};

struct Section {
  std::wstring name;
  std::vector<Entry> entries;
};

struct Parsed {
  bool exists = false;
  long seconds = 0, nanoseconds = 0;
  off_t size = 0;
  ino_t inode = 0;
  std::vector<Section> sections;
};

bool sameText(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - 32);
    if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::wstring_view trim(std::wstring_view text) {
  const auto blank = [](wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::wstring decode(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      char32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
      if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
        const char32_t low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
        if (low >= 0xDC00 && low < 0xE000) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      text += static_cast<wchar_t>(unit);
    }
    return text;
  }
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return WideFromUtf8(std::string_view(bytes).substr(3));
  std::wstring text = WideFromUtf8(bytes);
  // Well-formed UTF-8 is what survives the round trip; anything else is ANSI.
  return Utf8FromWide(text) == bytes ? text : WideFromAnsi(bytes);
}

std::vector<Section> parse(const std::wstring& text) {
  std::vector<Section> sections;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const auto line = trim(std::wstring_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == L';') continue;
    if (line.front() == L'[') {
      const size_t close = line.rfind(L']');
      const auto name = close == std::wstring_view::npos || close == 0 ? line.substr(1) : line.substr(1, close - 1);
      sections.push_back(Section{std::wstring(trim(name)), {}});
      continue;
    }
    if (sections.empty()) continue;  // lines before the first section belong to none
    const size_t equals = line.find(L'=');
    Entry entry;
    entry.name = std::wstring(trim(line.substr(0, equals)));
    if (entry.name.empty()) continue;
    if (equals != std::wstring_view::npos) {
      auto value = trim(line.substr(equals + 1));
      if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      entry.value = std::wstring(value);
    }
    sections.back().entries.push_back(std::move(entry));
  }
  return sections;
}

// The system keeps the files it read; a file is read again once it changed.
const Parsed& load(const std::wstring& fileName) {
  static std::map<std::string, Parsed> cache;
  const std::string path = linuxPath(fileName);
  struct stat info {};
  Parsed stamp;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    stamp = Parsed{true, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size, info.st_ino, {}};
  Parsed& cached = cache[path];
  if (cached.exists == stamp.exists && cached.seconds == stamp.seconds && cached.nanoseconds == stamp.nanoseconds &&
      cached.size == stamp.size && cached.inode == stamp.inode && (stamp.exists || cached.sections.empty()))
    return cached;
  cached = stamp;
  if (stamp.exists) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    cached.sections = parse(decode(bytes));
  }
  return cached;
}

DWORD copyList(const std::vector<std::wstring>& names, wchar_t* buffer, DWORD size) {
  if (size == 0) return 0;
  std::wstring list;
  for (const auto& name : names) {
    list += name;
    list += L'\0';
  }
  if (list.size() + 1 <= size) {
    std::wmemcpy(buffer, list.data(), list.size());
    buffer[list.size()] = L'\0';
    if (list.empty() && size > 1) buffer[1] = L'\0';
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    buffer[0] = L'\0';
    return 0;
  }
  std::wmemcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = L'\0';
  buffer[size - 1] = L'\0';
  return size - 2;
}

DWORD copyValue(std::wstring_view value, wchar_t* buffer, DWORD size) {
  if (size == 0) return 0;
  const size_t count = std::min<size_t>(value.size(), size - 1);
  std::wmemcpy(buffer, value.data(), count);
  buffer[count] = L'\0';
  return static_cast<DWORD>(count);
}

}  // namespace

DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                               DWORD size, const wchar_t* fileName) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (!buffer) return 0;
  std::wstring_view fallback = defaultValue ? defaultValue : L"";
  while (!fallback.empty() && fallback.back() == L' ') fallback.remove_suffix(1);
  const Parsed& file = load(fileName ? fileName : L"");
  if (!file.exists) SetLastError(ERROR_FILE_NOT_FOUND);
  if (!section) {
    std::vector<std::wstring> names;
    for (const auto& found : file.sections)
      if (!found.name.empty()) names.push_back(found.name);
    return copyList(names, buffer, size);
  }
  const Section* found = nullptr;
  for (const auto& candidate : file.sections) {
    if (sameText(candidate.name, section)) {
      found = &candidate;
      break;
    }
  }
  if (!key) {
    std::vector<std::wstring> names;
    if (found)
      for (const auto& entry : found->entries) names.push_back(entry.name);
    return copyList(names, buffer, size);
  }
  if (found) {
    for (const auto& entry : found->entries) {
      if (!sameText(entry.name, key)) continue;
      if (entry.value) return copyValue(*entry.value, buffer, size);
      break;
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return copyValue(fallback, buffer, size);
}

}  // namespace win
