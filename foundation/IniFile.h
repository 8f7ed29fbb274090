// Read access to an INI file of the installation tree through typed getters with
// defaults. The whole file is read once, through the system's profile functions,
// into a cache that answers every query (exactly, with case), and read again when
// its last-write time changed. A file larger than kMaxFileBytes is not read (an
// error message, an empty cache), and a cache that does not hold the whole file
// is never saved over it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

class IniFile {
 public:
  // The first size of the profile functions' buffers; the cache's reads grow
  // them until lists and values fit, so nothing is cut.
  static constexpr int kBufferSize = 4096;
  // INI files of the installation are far smaller; a larger file is refused.
  static constexpr std::uint64_t kMaxFileBytes = 16u << 20;

  IniFile(const qorString& name, bool readOnly);
  virtual ~IniFile();

  void Load();
  void Clear();
  // True when the file changed since the last load (and was loaded again).
  bool ReloadIfChanged();
  qorString GetFileName() const { return fileName; }
  double GetFileTime() const;
  void SetReadOnly(bool flag) { readOnly = flag; }
  bool IsReadOnly() const { return readOnly; }

  bool HasSection(const qorString& section) const;
  bool HasKey(const qorString& section, const qorString& key) const;
  void GetKeys(const qorString& section, qorArray<qorString>& keys) const;
  qorString GetValue(const qorString& section, const qorString& key, const qorString& defaultValue) const;
  // The getters below give the default for a missing or empty value.
  qorString GetString(const qorString& section, const qorString& key, const qorString& defaultValue) const;
  // A value that is no (unsigned) decimal number gives 0, not the default.
  int GetInt(const qorString& section, const qorString& key, int defaultValue) const;
  int GetUInt(const qorString& section, const qorString& key, int defaultValue) const;
  // The first "," counts as the decimal point; an unreadable value gives NaN.
  double GetDouble(const qorString& section, const qorString& key, double defaultValue) const;
  // "true"/"false" in any case, "yes"/"no"/"1"/"0" as written; else the default.
  bool GetBool(const qorString& section, const qorString& key, bool defaultValue) const;
  void GetStringList(const qorString& section, const qorString& key, qorArray<qorString>& list) const;
  // Appends to what the list holds.
  void GetUIntList(const qorString& section, const qorString& key, qorArray<int>& list) const;

  // The trimmed lines of the named section (compared without case) among raw
  // lines, without comments ("#", ";").
  static void GetSectionLines(const qorArray<qorString>& lines, const qorString& section, qorArray<qorString>& out);

  // One value straight from the file, trimmed, whatever its length.
  qorString ReadValue(const qorString& section, const qorString& key, const qorString& defaultValue) const;
  // The raw lists of section or key names into a buffer of kBufferSize characters.
  int ReadSectionNames(wchar_t* buffer) const;
  int ReadKeyNames(const qorString& section, wchar_t* buffer) const;

  // Nothing happens to a read-only file.
  void SetString(const qorString& section, const qorString& key, const qorString& text);
  void SetUInt(const qorString& section, const qorString& key, unsigned value);
  void SetInt(const qorString& section, const qorString& key, int value);
  void SetDouble(const qorString& section, const qorString& key, double value);
  // Writes the cache in its sorted order (UTF-8 with byte-order mark); comments
  // and blank lines of the file are lost. Refused (a message, the file
  // untouched) when the last load could not read the whole file.
  void Save();
  // False when the last load left part of the file out (too large).
  bool IsComplete() const { return complete; }

 private:
  // A list of names (section null: the sections; else the section's keys), in
  // a buffer grown until it fits; false when even the largest is too small.
  bool ReadNames(const wchar_t* section, std::vector<wchar_t>& buffer, int& count) const;

  qorString fileName;
  bool readOnly;
  double loadedFileTime;
  std::map<qorString, std::map<qorString, qorString>> sections;
  bool complete = true;
};
