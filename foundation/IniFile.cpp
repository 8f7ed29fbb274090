#include "foundation/IniFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "foundation/qorFormat.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/Profile.h"

namespace {

// Date numbers of the same second are equal; the drawing-element code compares
// doubles the same way.
bool sameTime(double a, double b) { return std::fabs(a - b) < 1e-8; }

// The names of a zero-separated list as the profile functions return it.
qorArray<qorString> namesOf(const wchar_t* buffer, int count) {
  qorArray<qorString> names;
  for (int at = 0; at < count;) {
    const qorString name(buffer + at);
    at += name.GetLength() + 1;
    if (!name.IsEmpty()) names.Add(name);
  }
  return names;
}

// The largest buffer a read grows to: no list or value of a file within the
// limit is longer (a character takes at least one byte).
constexpr std::size_t kMaxBufferSize = IniFile::kMaxFileBytes + 2;

// Calls the profile function with a buffer doubled until its answer is not
// cut: a cut list comes back as size - 2, a cut value as size - 1 (the size a
// call answers when the text only just fits, too, which costs one more read).
// False when the largest buffer is still too small.
template <class Read>
bool readWhole(std::vector<wchar_t>& buffer, int cutBy, int& count, Read read) {
  if (buffer.size() < static_cast<std::size_t>(IniFile::kBufferSize)) buffer.resize(IniFile::kBufferSize);
  for (;;) {
    count = static_cast<int>(read(buffer.data(), static_cast<win::DWORD>(buffer.size())));
    if (static_cast<std::size_t>(count) + cutBy < buffer.size()) return true;
    if (buffer.size() >= kMaxBufferSize) return false;
    buffer.resize(std::min(buffer.size() * 2, kMaxBufferSize));
  }
}

// The file's size in bytes; 0 when it cannot be had.
std::uint64_t fileBytes(const qorString& name) {
  win::WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!win::GetFileAttributesExW(name.GetWide(), win::GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void reportIncomplete(const wchar_t* function, const qorString& fileName) {
  qorString message;
  message.Format(L"%s: file larger than %u MB, not read (%s)", function,
                 static_cast<unsigned>(IniFile::kMaxFileBytes >> 20), fileName.GetWide());
  _PrintMessage(message);
}

}  // namespace

IniFile::IniFile(const qorString& name, bool readOnlyFlag) : fileName(name), readOnly(readOnlyFlag) {
  loadedFileTime = GetFileTime();
  Load();
}

IniFile::~IniFile() { Clear(); }

double IniFile::GetFileTime() const { return _GetFileDate(fileName, 2, true); }

void IniFile::Clear() {
  for (auto& [name, keys] : sections) keys.clear();
  sections.clear();
}

bool IniFile::ReadNames(const wchar_t* section, std::vector<wchar_t>& buffer, int& count) const {
  return readWhole(buffer, 2, count, [&](wchar_t* into, win::DWORD size) {
    return win::GetPrivateProfileStringW(section, nullptr, L"", into, size, fileName);
  });
}

void IniFile::Load() {
  Clear();
  complete = true;
  // Refused before anything is read: the profile functions would take in the
  // whole file whatever its size.
  if (fileBytes(fileName) > kMaxFileBytes) {
    complete = false;
    reportIncomplete(L"IniFile::Load", fileName);
    return;
  }
  std::vector<wchar_t> buffer;
  int count = 0;
  complete = ReadNames(nullptr, buffer, count);
  const auto sectionNames = namesOf(buffer.data(), count);
  for (int i = 0; i < sectionNames.GetCount(); ++i) sections[sectionNames[i]].clear();
  for (auto& [section, keys] : sections) {
    if (!ReadNames(section, buffer, count)) complete = false;
    const auto keyNames = namesOf(buffer.data(), count);
    for (int i = 0; i < keyNames.GetCount(); ++i) keys[keyNames[i]] = ReadValue(section, keyNames[i], L"");
  }
  // A file that grew past the limit while it was read.
  if (!complete) reportIncomplete(L"IniFile::Load", fileName);
}

bool IniFile::ReloadIfChanged() {
  const double time = GetFileTime();
  if (sameTime(time, loadedFileTime)) return false;
  loadedFileTime = time;
  Load();
  return true;
}

bool IniFile::HasSection(const qorString& section) const { return sections.count(section) > 0; }

bool IniFile::HasKey(const qorString& section, const qorString& key) const {
  const auto found = sections.find(section);
  return found != sections.end() && found->second.count(key) > 0;
}

void IniFile::GetKeys(const qorString& section, qorArray<qorString>& keys) const {
  keys.RemoveAll();
  const auto found = sections.find(section);
  if (found == sections.end()) return;
  for (const auto& [key, value] : found->second) keys.Add(key);
}

qorString IniFile::GetValue(const qorString& section, const qorString& key, const qorString& defaultValue) const {
  const auto found = sections.find(section);
  if (found == sections.end()) return defaultValue;
  const auto value = found->second.find(key);
  return value == found->second.end() ? defaultValue : value->second;
}

qorString IniFile::GetString(const qorString& section, const qorString& key, const qorString& defaultValue) const {
  qorString value = GetValue(section, key, L"");
  return value.IsEmpty() ? defaultValue : value;
}

int IniFile::GetInt(const qorString& section, const qorString& key, int defaultValue) const {
  const qorString value = GetValue(section, key, L"");
  return value.IsEmpty() ? defaultValue : value.ToInt(0);
}

int IniFile::GetUInt(const qorString& section, const qorString& key, int defaultValue) const {
  const qorString value = GetValue(section, key, L"");
  return value.IsEmpty() ? defaultValue : static_cast<int>(value.ToUInt(0));
}

double IniFile::GetDouble(const qorString& section, const qorString& key, double defaultValue) const {
  qorString value = GetValue(section, key, L"");
  if (value.IsEmpty()) return defaultValue;
  const int comma = value.Find(L",");
  if (comma >= 0) value = value.Mid(0, comma) + L"." + value.Mid(comma + 1);
  return value.ToDouble(std::numeric_limits<double>::quiet_NaN());
}

bool IniFile::GetBool(const qorString& section, const qorString& key, bool defaultValue) const {
  const qorString value = GetValue(section, key, L"").Trim();
  if (value.IsEmpty()) return defaultValue;
  if (value.IsEqual("true", false) || value == "yes" || value == "1") return true;
  if (value.IsEqual("false", false) || value == "no" || value == "0") return false;
  return defaultValue;
}

void IniFile::GetStringList(const qorString& section, const qorString& key, qorArray<qorString>& list) const {
  list.RemoveAll();
  const qorString value = GetValue(section, key, L"");
  if (!value.IsEmpty()) list = qorArray<qorString>::Split(value, L",");
}

void IniFile::GetUIntList(const qorString& section, const qorString& key, qorArray<int>& list) const {
  const qorString value = GetValue(section, key, L"");
  if (value.IsEmpty()) return;
  const auto parts = qorArray<qorString>::Split(value, L",");
  for (int i = 0; i < parts.GetCount(); ++i) list.Add(static_cast<int>(parts[i].ToUInt(0)));
}

void IniFile::GetSectionLines(const qorArray<qorString>& lines, const qorString& section, qorArray<qorString>& out) {
  const qorString wanted = section.Trim();
  bool collecting = false;
  for (int i = 0; i < lines.GetCount(); ++i) {
    const qorString line = lines[i].Trim();
    if (line.StartsWith(L"[", true) && line.EndsWith(L"]", true)) {
      collecting = line.Mid(1, line.GetLength() - 2).Trim().CompareNoCase(wanted) == 0;
      continue;
    }
    if (collecting && !line.StartsWith(L"#", true) && !line.StartsWith(L";", true)) out.Add(line);
  }
}

qorString IniFile::ReadValue(const qorString& section, const qorString& key, const qorString& defaultValue) const {
  if (section.IsEmpty() || key.IsEmpty()) return defaultValue;
  std::vector<wchar_t> buffer;
  int count = 0;
  readWhole(buffer, 1, count, [&](wchar_t* into, win::DWORD size) {
    return win::GetPrivateProfileStringW(section, key, L"", into, size, fileName);
  });
  return (count ? qorString(buffer.data()) : defaultValue).Trim();
}

int IniFile::ReadSectionNames(wchar_t* buffer) const {
  return static_cast<int>(win::GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, kBufferSize, fileName));
}

int IniFile::ReadKeyNames(const qorString& section, wchar_t* buffer) const {
  return static_cast<int>(win::GetPrivateProfileStringW(section, nullptr, L"", buffer, kBufferSize, fileName));
}

void IniFile::SetString(const qorString& section, const qorString& key, const qorString& text) {
  if (!readOnly) sections[section][key] = text;
}

void IniFile::SetUInt(const qorString& section, const qorString& key, unsigned value) {
  qorString text;
  text.Format(L"%u", value);
  SetString(section, key, text);
}

void IniFile::SetInt(const qorString& section, const qorString& key, int value) {
  qorString text;
  text.Format(L"%d", value);
  SetString(section, key, text);
}

void IniFile::SetDouble(const qorString& section, const qorString& key, double value) {
  SetString(section, key, _FormatDouble(value, 0, 12, false, true));
}

void IniFile::Save() {
  if (readOnly || fileName.IsEmpty()) return;
  // What the cache does not hold would be lost from the file.
  if (!complete) {
    qorString message;
    message.Format(L"%s: file not read whole, not saved (%s)", L"IniFile::Save", fileName.GetWide());
    _PrintMessage(message);
    return;
  }
  std::ofstream file(win::linuxPath(fileName.GetWideText()), std::ios::binary | std::ios::trunc);
  if (!file) return;
  std::wstring text;
  for (const auto& [section, keys] : sections) {
    text += L"[" + section.GetWideText() + L"]\r\n";
    for (const auto& [key, value] : keys) text += key.GetWideText() + L"=" + value.GetWideText() + L"\r\n";
    text += L"\r\n";
  }
  if (!text.empty()) file << "\xEF\xBB\xBF" << win::Utf8FromWide(text);
}
