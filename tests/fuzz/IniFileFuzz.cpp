// Feeds arbitrary bytes to the INI reader as a file of the installation tree:
// every section and key it finds is read through each typed getter, then one
// value is set, the cache saved and the saved file read again. A damaged file
// must give values or defaults, never crash, hang or grow beyond the file. The
// file lives in a folder of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/IniFile.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "tests/fuzz/InputFile.h"

namespace {

// The names of a double-zero-terminated list as the profile functions give it.
qorArray<qorString> namesOf(const wchar_t* buffer, int length) {
  qorArray<qorString> names;
  for (int at = 0; at < length && buffer[at] != L'\0';) {
    const std::wstring name(buffer + at);
    names.Add(qorString(name.c_str()));
    at += static_cast<int>(name.size()) + 1;
  }
  return names;
}

void readEverything(const IniFile& ini) {
  wchar_t buffer[IniFile::kBufferSize + 2] = {};
  const qorArray<qorString> sections = namesOf(buffer, ini.ReadSectionNames(buffer));
  for (int s = 0; s < sections.GetCount(); ++s) {
    const qorString& section = sections[s];
    (void)ini.HasSection(section);
    wchar_t keyBuffer[IniFile::kBufferSize + 2] = {};
    (void)ini.ReadKeyNames(section, keyBuffer);
    qorArray<qorString> keys;
    ini.GetKeys(section, keys);
    for (int k = 0; k < keys.GetCount(); ++k) {
      const qorString& key = keys[k];
      (void)ini.HasKey(section, key);
      (void)ini.GetValue(section, key, L"");
      (void)ini.GetString(section, key, L"-");
      (void)ini.GetInt(section, key, -1);
      (void)ini.GetUInt(section, key, -1);
      (void)ini.GetDouble(section, key, -1);
      (void)ini.GetBool(section, key, false);
      (void)ini.ReadValue(section, key, L"");
      qorArray<qorString> strings;
      ini.GetStringList(section, key, strings);
      qorArray<int> numbers;
      ini.GetUIntList(section, key, numbers);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.ini", data, size);
  const qorString name(path.c_str());
  {
    IniFile ini(name, false);
    readEverything(ini);
    ini.SetString(L"Fuzz", L"Wert", L"1,5");
    ini.Save();
  }
  const IniFile saved(name, true);
  readEverything(saved);
  return 0;
}
