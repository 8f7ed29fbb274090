#include "foundation/qorRegSettings.h"

#include <cstring>
#include <ctime>

#include "platform/acad/HostRegistry.h"

using namespace win;

namespace {

std::unique_ptr<qorRegSettings> settings;

// Closes the key a value operation opened, whatever way the operation ends.
struct CloseAfter {
  qorRegKey& key;
  ~CloseAfter() { key.Close(); }
};

}  // namespace

qorRegSettings::qorRegSettings() : key(std::make_unique<qorRegKey>(HKEY_CURRENT_USER)) {}

qorRegSettings::~qorRegSettings() = default;

HKEY qorRegSettings::RootOfMode(int settingsMode) { return settingsMode == 1 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

int qorRegSettings::KindOfType(DWORD type) {
  switch (type) {
    case REG_SZ:
      return kString;
    case REG_EXPAND_SZ:
      return kExpandString;
    case REG_DWORD:
      return kInteger;
    case REG_BINARY:
      return kBinary;
    default:
      return kNone;
  }
}

bool qorRegSettings::OpenKey(const qorString& path, bool create) {
  bool ok = false;
  if (create) {
    key->Create(RootOfMode(mode), path, ok, qorRegKey::kCreateAccess);
  } else {
    key->Open(RootOfMode(mode), path, ok, KEY_READ);
  }
  if (ok) currentPath = path;
  return ok;
}

bool qorRegSettings::OpenPath(const qorString& path, bool create) {
  key->Close();
  return OpenKey(path, create);
}

bool qorRegSettings::OpenSubKey(const qorString& base, const qorString& sub) {
  qorString path = base;
  if (!path.IsEmpty() && !path.EndsWith(L"\\", true)) path += L"\\";
  return OpenPath(path + sub, true);
}

void qorRegSettings::Init(const qorString& base, const qorString& application, int settingsMode) {
  baseKey = base;
  appName = application;
  mode = settingsMode;
  key->Reset(RootOfMode(mode));
  OpenPath(baseKey, true);
  if (!ValueExists(L"AppInit")) SetString(L"AppInit", _RegTimeStamp());
}

bool qorRegSettings::WriteAppChange() {
  OpenPath(baseKey, true);
  return SetString(L"AppChange", _RegTimeStamp());
}

bool qorRegSettings::OpenCurrent(bool create) { return OpenPath(currentPath, create); }

bool qorRegSettings::ValueExists(const qorString& name) {
  const bool opened = OpenCurrent(false);
  CloseAfter close{*key};
  return opened && IsValue(name);
}

bool qorRegSettings::IsValue(const qorString& name) const {
  bool ok = false;
  key->ValueType(name, ok);
  return ok;
}

int qorRegSettings::GetValueKind(const qorString& name) const {
  bool ok = false;
  const DWORD type = key->ValueType(name, ok);
  return ok ? KindOfType(type) : kNone;
}

qorString qorRegSettings::GetString(const qorString& name, const qorString& defaultValue) {
  if (!OpenCurrent(false)) return defaultValue;
  CloseAfter close{*key};
  if (GetValueKind(name) != kString) return defaultValue;
  bool ok = false;
  const std::wstring text = key->ReadString(name, ok);
  return ok ? qorString(text.c_str()) : defaultValue;
}

bool qorRegSettings::ReadInteger(const qorString& name, DWORD& value) {
  if (!OpenCurrent(false)) return false;
  CloseAfter close{*key};
  if (GetValueKind(name) != kInteger) return false;
  bool ok = false;
  value = key->ReadDword(name, ok);
  return ok;
}

int qorRegSettings::GetInt(const qorString& name, int defaultValue) {
  DWORD value = 0;
  return ReadInteger(name, value) ? static_cast<int>(value) : defaultValue;
}

bool qorRegSettings::GetBool(const qorString& name, bool defaultValue) {
  DWORD value = 0;
  return ReadInteger(name, value) ? value != 0 : defaultValue;
}

double qorRegSettings::GetDouble(const qorString& name, double defaultValue) {
  if (!OpenCurrent(false)) return defaultValue;
  CloseAfter close{*key};
  if (GetValueKind(name) != kBinary) return defaultValue;
  bool ok = false;
  const auto bytes = key->ReadBinary(name, ok);
  if (!ok || bytes.size() != sizeof(double)) return defaultValue;
  double value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

bool qorRegSettings::SetString(const qorString& name, const qorString& value) {
  if (!OpenCurrent(true)) return false;
  CloseAfter close{*key};
  bool ok = false;
  key->WriteString(name, value.GetWideText(), ok);
  return ok;
}

bool qorRegSettings::SetInt(const qorString& name, int value) {
  if (!OpenCurrent(true)) return false;
  CloseAfter close{*key};
  bool ok = false;
  key->WriteDword(name, static_cast<DWORD>(value), ok);
  return ok;
}

bool qorRegSettings::SetBool(const qorString& name, bool value) { return SetInt(name, value ? 1 : 0); }

bool qorRegSettings::SetDouble(const qorString& name, double value) {
  if (!OpenCurrent(true)) return false;
  CloseAfter close{*key};
  bool ok = false;
  key->WriteBinaryData(name, &value, sizeof value, ok);
  return ok;
}

bool qorRegSettings::SetSubInt(const qorString& sub, const qorString& name, int value) {
  return OpenSubKey(baseKey, sub) && SetInt(name, value);
}

bool qorRegSettings::SetSubBool(const qorString& sub, const qorString& name, bool value) {
  return OpenSubKey(baseKey, sub) && SetBool(name, value);
}

bool qorRegSettings::SetSubDouble(const qorString& sub, const qorString& name, double value) {
  return OpenSubKey(baseKey, sub) && SetDouble(name, value);
}

bool qorRegSettings::SubValueExists(const qorString& sub, const qorString& name) {
  return OpenSubKey(baseKey, sub) && ValueExists(name);
}

bool qorRegSettings::DeleteSubValue(const qorString& sub, const qorString& name) {
  if (!OpenSubKey(baseKey, sub)) return false;
  bool ok = false;
  key->RemoveValue(name, ok);
  return ok;
}

qorString _GetRegistryAppKey() { return qorString(acad::AcUiRootKey()) + L"\\Applications"; }

void _RegSettingsInit() {
  if (!settings) settings = std::make_unique<qorRegSettings>();
  settings->Init(_GetRegistryAppKey(), _GetModulCode(kModulHost, true), 0);
}

void _RegSettingsExit(bool stampChange) {
  if (!settings) return;
  if (stampChange) settings->WriteAppChange();
  settings.reset();
}

qorRegSettings* _RegSettings() { return settings.get(); }

qorString _RegTimeStamp() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  qorString stamp;
  stamp.Format(L"%hs %hs %.2d %.2d:%.2d:%.2d %d\n", kDays[local.tm_wday], kMonths[local.tm_mon], local.tm_mday,
               local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  return stamp;
}

qorString _RegDefaultBaseKey() { return _GetRegistryAppKey(); }

namespace {

// Opens the module's section below the base key; false leaves the value alone.
bool openModulSection(TqorModul modul, const qorString& section) {
  return settings && settings->OpenSubKey(settings->GetBaseKey(), _GetModulCode(modul, true) + L"\\" + section);
}

}  // namespace

bool _RegSetModulInt(TqorModul modul, const qorString& section, const qorString& key, int value) {
  return openModulSection(modul, section) && settings->SetInt(key, value);
}

int _RegGetModulInt(TqorModul modul, const qorString& section, const qorString& key, int defaultValue) {
  if (!openModulSection(modul, section)) return defaultValue;
  // The kernel's integers may still lie where older versions kept them: in the
  // section directly below the base key.
  if (modul == kModulHost && !settings->ValueExists(key)) {
    const bool opened = section.IsEmpty() ? settings->OpenPath(settings->GetBaseKey(), true)
                                          : settings->OpenSubKey(settings->GetBaseKey(), section);
    if (!opened) return defaultValue;
  }
  return settings->GetInt(key, defaultValue);
}

bool _RegSetModulBool(TqorModul modul, const qorString& section, const qorString& key, bool value) {
  return openModulSection(modul, section) && settings->SetBool(key, value);
}

bool _RegGetModulBool(TqorModul modul, const qorString& section, const qorString& key, bool defaultValue) {
  return openModulSection(modul, section) ? settings->GetBool(key, defaultValue) : defaultValue;
}

bool _RegSetModulDouble(TqorModul modul, const qorString& section, const qorString& key, double value) {
  return openModulSection(modul, section) && settings->SetDouble(key, value);
}

double _RegGetModulDouble(TqorModul modul, const qorString& section, const qorString& key, double defaultValue) {
  return openModulSection(modul, section) ? settings->GetDouble(key, defaultValue) : defaultValue;
}

bool _RegSetModulString(TqorModul modul, const qorString& section, const qorString& key, const qorString& value) {
  return openModulSection(modul, section) && settings->SetString(key, value);
}

qorString _RegGetModulString(TqorModul modul, const qorString& section, const qorString& key,
                             const qorString& defaultValue) {
  return openModulSection(modul, section) ? settings->GetString(key, defaultValue) : defaultValue;
}
