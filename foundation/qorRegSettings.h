// The kernel's registry settings: values by key path below the user's root (or
// the machine's, mode 1), strings, integers, booleans and doubles, and the
// per-module settings below the host's application key.
//
// Never throws, never prints; nothing is cached: every value operation opens its
// key, reads or writes, and closes it again. Failures show only in the results:
// setters give false, getters their default, and a value of another kind counts
// as missing.
#pragma once

#include <memory>

#include "foundation/qorModulCodes.h"
#include "foundation/qorRegKey.h"
#include "foundation/qorString.h"

class qorRegSettings {
 public:
  // Value kinds by registry type: 0 none or other, 1 REG_SZ, 2 REG_EXPAND_SZ,
  // 3 REG_DWORD, 4 REG_BINARY.
  enum Kind { kNone = 0, kString = 1, kExpandString = 2, kInteger = 3, kBinary = 4 };

  qorRegSettings();
  ~qorRegSettings();
  qorRegSettings(const qorRegSettings&) = delete;
  qorRegSettings& operator=(const qorRegSettings&) = delete;

  static HKEY RootOfMode(int mode);
  static int KindOfType(DWORD type);

  bool OpenKey(const qorString& path, bool create);
  bool OpenPath(const qorString& path, bool create);
  // Always creates: opening a sub-key makes it when it is missing.
  bool OpenSubKey(const qorString& base, const qorString& sub);

  qorString GetCurrentPath() const { return currentPath; }
  qorString GetAppName() const { return appName; }
  qorString GetBaseKey() const { return baseKey; }

  // Opens (creates) the base key and writes "AppInit" there when it is missing.
  void Init(const qorString& base, const qorString& application, int settingsMode);
  bool WriteAppChange();

  bool ValueExists(const qorString& name);
  // On the held key, without opening it.
  bool IsValue(const qorString& name) const;
  int GetValueKind(const qorString& name) const;

  qorString GetString(const qorString& name, const qorString& defaultValue);
  int GetInt(const qorString& name, int defaultValue);
  bool GetBool(const qorString& name, bool defaultValue);
  double GetDouble(const qorString& name, double defaultValue);
  bool SetString(const qorString& name, const qorString& value);
  bool SetInt(const qorString& name, int value);
  bool SetBool(const qorString& name, bool value);
  bool SetDouble(const qorString& name, double value);

  bool SetSubInt(const qorString& sub, const qorString& name, int value);
  bool SetSubBool(const qorString& sub, const qorString& name, bool value);
  bool SetSubDouble(const qorString& sub, const qorString& name, double value);
  bool SubValueExists(const qorString& sub, const qorString& name);
  // Leaves the sub-key open until the next operation.
  bool DeleteSubValue(const qorString& sub, const qorString& name);

 private:
  // Opens the current path for a value operation; the key is closed again by the
  // guard the caller keeps.
  bool OpenCurrent(bool create);
  // The integer value of the name, when it is one.
  bool ReadInteger(const qorString& name, DWORD& value);

  qorString currentPath;
  qorString appName;
  qorString baseKey;
  int mode = 0;
  std::unique_ptr<qorRegKey> key;
};

// The host's registry key for applications: its root key + "\Applications".
qorString _GetRegistryAppKey();

void _RegSettingsInit();
// Closes the settings; with stampChange the time of the change is written first
// ("AppChange").
void _RegSettingsExit(bool stampChange = true);
// The process-wide settings object; null outside Init and Exit.
qorRegSettings* _RegSettings();
// The local time as ctime writes it, line feed included ("Wed Jan 02 02:03:55 1980\n").
qorString _RegTimeStamp();
qorString _RegDefaultBaseKey();

bool _RegSetModulInt(TqorModul modul, const qorString& section, const qorString& key, int value);
int _RegGetModulInt(TqorModul modul, const qorString& section, const qorString& key, int defaultValue);
bool _RegSetModulBool(TqorModul modul, const qorString& section, const qorString& key, bool value);
bool _RegGetModulBool(TqorModul modul, const qorString& section, const qorString& key, bool defaultValue);
bool _RegSetModulDouble(TqorModul modul, const qorString& section, const qorString& key, double value);
double _RegGetModulDouble(TqorModul modul, const qorString& section, const qorString& key, double defaultValue);
bool _RegSetModulString(TqorModul modul, const qorString& section, const qorString& key, const qorString& value);
qorString _RegGetModulString(TqorModul modul, const qorString& section, const qorString& key,
                             const qorString& defaultValue);
