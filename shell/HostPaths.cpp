#include "shell/HostPaths.h"

#include <string>
#include <vector>

#include "dbopen/ShellServices.h"
#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/Alert.h"
#include "platform/acad/HostWindows.h"
#include "platform/com/Bstr.h"
#include "platform/com/HostApplication.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"

using namespace win;

#ifndef QOR_HELP_SERVER
#error "QOR_HELP_SERVER names the help server of the installation (app/CMakeLists.txt)"
#endif

namespace {

const wchar_t kMachineKey[] = L"SOFTWARE\\eVOL";
bool templateWarningShown = false;

// A text value of the key: REG_SZ or REG_EXPAND_SZ, not expanded, read into a
// zero-filled buffer of 600 bytes, so of at most 299 characters. A longer or
// differently typed value counts as missing.
bool readRegistryText(HKEY root, const qorString& key, const wchar_t* name, qorString& text) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) return false;
  // 300 characters for the host (600 bytes on Windows); the one beyond them
  // keeps a value stored without its terminating zero terminated.
  wchar_t value[301] = {};
  DWORD type = 0, bytes = 300 * sizeof(wchar_t);
  const LSTATUS read = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(opened);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  text = value;
  return true;
}

// COM is initialised for the thread while a preference is read or written.
class ComScope {
 public:
  ComScope() { com::CoInitialize(nullptr); }
  ~ComScope() { com::CoUninitialize(); }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
};

// The host's preferences through its application window object. Empty when any
// step fails; an interface query that fails otherwise than with E_NOINTERFACE
// raises com::ComError.
com::ComPtr<com::IAcadPreferences> hostPreferences() {
  com::ComPtr<com::IDispatch> dispatch(acad::acedGetAcadWinApp()->GetIDispatch(TRUE), false);
  com::ComPtr<com::IAcadApplication> application(dispatch.get());
  com::ComPtr<com::IAcadPreferences> preferences;
  if (!application || com::FAILED(application->get_Preferences(&preferences))) return {};
  return preferences;
}

com::ComPtr<com::IAcadPreferencesFiles> hostFilePreferences() {
  com::ComPtr<com::IAcadPreferences> preferences = hostPreferences();
  com::ComPtr<com::IAcadPreferencesFiles> files;
  if (!preferences || com::FAILED(preferences->get_Files(&files))) return {};
  return files;
}

// Lower case with "/" for "\", so that containment does not depend on either.
std::wstring comparable(const qorString& text) {
  qorString copy = text.ToLowerCopy();
  copy.Replace(L"\\", L"/");
  return copy.GetWideText();
}

// Each piece of the list ends with a separator ("/" added to a piece that ends
// in neither "/" nor "\"; an empty piece stays empty).
qorString normalisedSearchPath(const qorString& path) {
  const std::wstring& text = path.GetWideText();
  qorString result;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(L';', start);
    const qorString piece = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start).c_str();
    if (start > 0) result += L";";
    result += _AddBackslash(piece);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return result;
}

}  // namespace

void _HostPathsInit() {
  templateWarningShown = false;
  _SetTemplatePathQuery(&_FindTemplatePath);
}

qorString _GetHelpPath() {
  qorString path;
  if (readRegistryText(HKEY_CURRENT_USER, _GetRegistryAppKey(), L"sHelpPath", path)) return path;
  return _AddBackslash(_GetInstallPath()) + L"Help/";
}

qorString _FindTemplatePath() {
  qorString path;
  readRegistryText(HKEY_LOCAL_MACHINE, kMachineKey, L"qorTemplatePath", path);
  if (path.IsEmpty()) {
    path = _GetAcadFilesPreference(kPrefTemplateDwgPath);
  } else if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
    path = _GetAcadFilesPreference(kPrefTemplateDwgPath);
    if (!templateWarningShown) {
      templateWarningShown = true;
      qorString warning;
      warning.Format(L"Das eingestellte Vorlageverzeichnis konnte nicht gefunden werden! Es wird stattdessen das "
                     L"Verzeichnis <%s> benutzt!",
                     path.GetWide());
      acad::acedAlert(warning);
    }
  }
  return _AddBackslash(path);
}

qorString _GetHelpHost() {
  // The help server is a setting of the installation; the build names the one
  // it ships with.
  qorString host;
  if (!readRegistryText(HKEY_LOCAL_MACHINE, kMachineKey, L"qorHelpServer", host) || host.IsEmpty())
    host = QOR_HELP_SERVER;
  qorString folder;
  if (readRegistryText(HKEY_LOCAL_MACHINE, kMachineKey, L"qorHelpHost", folder) && !folder.IsEmpty()) {
    folder.Replace(L"\\", L"/");
    host = qorString(L"file://") + folder;
  }
  if (!host.EndsWith(L"/", true)) host += L"/";
  return host;
}

qorString _GetHelpUrl(const qorString& moduleName, int helpType, const qorString& searchText) {
  qorString url = _GetHelpHost();
  url.Replace(L" ", L"%20");
  qorString module = moduleName;
  module.MakeUpper();
  if (module.StartsWith(L"QOR", false) || module.StartsWith(L"CRS", false)) module = module.Mid(3);
  if (!url.EndsWith(L"/", true)) url += L"/";
  url += L"index.html?module=";
  url += module;
  static const wchar_t* const kTabs[] = {L"&tab=toc", L"&tab=index", L"&tab=search"};
  if (helpType >= 1 && helpType <= 3) url += kTabs[helpType - 1];
  if (!searchText.IsEmpty()) {
    if (helpType == 2) url += qorString(L"#?keyword=") + searchText;
    if (helpType == 3) url += qorString(L"#?search=") + searchText;
  }
  return url;
}

qorString _GetAcadFilesPreference(int kind) {
  using Getter = HRESULT (com::IAcadPreferencesFiles::*)(com::BSTR*);
  static const Getter kGetters[] = {&com::IAcadPreferencesFiles::get_TempFilePath,
                                    &com::IAcadPreferencesFiles::get_TemplateDwgPath,
                                    &com::IAcadPreferencesFiles::get_SupportPath,
                                    &com::IAcadPreferencesFiles::get_QNewTemplateFile};
  if (kind < 0 || kind > kPrefQNewTemplateFile) return qorString();
  ComScope scope;
  com::ComPtr<com::IAcadPreferencesFiles> files = hostFilePreferences();
  com::BSTR text = nullptr;
  // Taken out of the table first: gcc 12 with UBSan miscompiles a call
  // through a table entry of member pointers indexed in the call itself.
  const Getter get = kGetters[kind];
  if (!files || com::FAILED((files.get()->*get)(&text))) return qorString();
  const qorString result = com::fromBstr(text).c_str();
  com::SysFreeString(text);
  return result;
}

bool _SetAcadFilesPreference(int kind, const qorString& value) {
  using Setter = HRESULT (com::IAcadPreferencesFiles::*)(com::BSTR);
  static const Setter kSetters[] = {&com::IAcadPreferencesFiles::put_TempFilePath,
                                    &com::IAcadPreferencesFiles::put_TemplateDwgPath,
                                    &com::IAcadPreferencesFiles::put_SupportPath};
  if (kind < 0 || kind > kPrefSupportPath) return false;
  ComScope scope;
  com::ComPtr<com::IAcadPreferencesFiles> files = hostFilePreferences();
  if (!files) return false;
  com::BSTR text = com::SysAllocString(value.GetWide());
  const Setter put = kSetters[kind];  // out of the table first, as above
  const HRESULT result = (files.get()->*put)(text);
  com::SysFreeString(text);
  return com::SUCCEEDED(result);
}

int _GetSaveAsDwgVersion() {
  struct Mapping {
    com::AcSaveAsType type;
    int version;
  };
  static const Mapping kVersions[] = {
      {com::acR13_dwg, 19},   {com::acR14_dwg, 21},   {com::ac2000_dwg, 23}, {com::ac2004_dwg, 25},
      {com::ac2007_dwg, 27},  {com::ac2010_dwg, 29},  {com::ac2013_dwg, 31},
  };
  constexpr int kCurrent = 33;
  ComScope scope;
  com::ComPtr<com::IAcadPreferences> preferences = hostPreferences();
  com::ComPtr<com::IAcadPreferencesOpenSave> openSave;
  com::AcSaveAsType type = com::acNative;
  if (!preferences || com::FAILED(preferences->get_OpenSave(&openSave)) || !openSave ||
      com::FAILED(openSave->get_SaveAsType(&type)))
    return kCurrent;
  for (const Mapping& mapping : kVersions)
    if (mapping.type == type) return mapping.version;
  return kCurrent;
}

void _AddSupportPaths() {
  qorString path = normalisedSearchPath(_GetAcadFilesPreference(kPrefSupportPath));
  bool configured = false;
  const qorString folders[] = {
      _AddBackslash(_GetModuleRootDir()) + L"qorApp",
      _AddBackslash(_GetInstallPath()) + L"gemeinsame Dateien",
      _AddBackslash(_GetConfigPath(configured)) + L"images",
  };
  for (const qorString& folder : folders) {
    if (!_DirectoryExists(folder)) continue;
    if (comparable(path).find(comparable(folder)) != std::wstring::npos) continue;
    path += L";";
    path += _AddBackslash(folder);
    // Written at once, so the host has every folder added so far even when a
    // later write fails.
    _SetAcadFilesPreference(kPrefSupportPath, path);
  }
}
