// One open key of the registry, with typed reads and writes of its values.
//
// Never throws, never prints: every operation reports success through its ok
// flag and, where the system gives one, returns the system's error code. Readers
// return 0 or an empty result on failure, never partial data. The nine predefined
// roots may be held but are never closed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/qorString.h"
#include "platform/win/Registry.h"

using win::BYTE;
using win::DWORD;
using win::HKEY;
using win::LSTATUS;
using win::REGSAM;

class qorRegKey {
 public:
  static constexpr REGSAM kCreateAccess = win::KEY_READ | win::KEY_CREATE_SUB_KEY | win::KEY_SET_VALUE;  // 0x2001F

  explicit qorRegKey(HKEY handle = nullptr) : handle_(handle) {}
  qorRegKey(HKEY root, const wchar_t* subKey, bool& ok);
  qorRegKey(HKEY root, const wchar_t* subKey, REGSAM access, bool& ok);
  qorRegKey(const qorRegKey&) = delete;
  qorRegKey& operator=(const qorRegKey&) = delete;
  qorRegKey(qorRegKey&& other) noexcept : handle_(other.Release()) {}
  qorRegKey& operator=(qorRegKey&& other) noexcept;
  ~qorRegKey() { Close(); }

  void Close();
  HKEY Handle() const { return handle_; }
  bool IsOpen() const { return handle_ != nullptr; }
  bool IsRootKey() const { return IsRoot(handle_); }
  HKEY Release() { return std::exchange(handle_, nullptr); }
  void Reset(HKEY handle);
  void Swap(qorRegKey& other) noexcept { std::swap(handle_, other.handle_); }
  static bool IsRoot(HKEY handle);

  // On success the new key is held (a previously held one closed); on failure the
  // held key stays.
  LSTATUS Create(HKEY root, const wchar_t* subKey, bool& ok, REGSAM access = kCreateAccess);
  LSTATUS CreateEx(HKEY root, const wchar_t* subKey, REGSAM access, DWORD options,
                   const win::SECURITY_ATTRIBUTES* security, DWORD* disposition, bool& ok);
  LSTATUS Open(HKEY root, const wchar_t* subKey, bool& ok, REGSAM access = win::KEY_READ);
  // Holds the remote key on success, none on failure.
  LSTATUS ConnectRemote(const wchar_t* machine, HKEY root, bool& ok);

  LSTATUS WriteDword(const wchar_t* name, DWORD value, bool& ok);
  LSTATUS WriteQword(const wchar_t* name, win::ULONGLONG value, bool& ok);
  LSTATUS WriteString(const wchar_t* name, const std::wstring& text, bool& ok);
  LSTATUS WriteExpandString(const wchar_t* name, const std::wstring& text, bool& ok);
  LSTATUS WriteMultiString(const wchar_t* name, const std::vector<std::wstring>& texts, bool& ok);
  LSTATUS WriteBinary(const wchar_t* name, const std::vector<BYTE>& bytes, bool& ok);
  LSTATUS WriteBinaryData(const wchar_t* name, const void* data, DWORD byteCount, bool& ok);

  DWORD ReadDword(const wchar_t* name, bool& ok) const;
  win::ULONGLONG ReadQword(const wchar_t* name, bool& ok) const;
  std::wstring ReadString(const wchar_t* name, bool& ok) const;
  std::wstring ReadExpandString(const wchar_t* name, bool expand, bool& ok) const;
  // Stops at the first empty text.
  std::vector<std::wstring> ReadMultiString(const wchar_t* name, bool& ok) const;
  std::vector<BYTE> ReadBinary(const wchar_t* name, bool& ok) const;

  DWORD ValueType(const wchar_t* name, bool& ok) const;
  // The byte count the system reports; ok tells whether the bytes were copied.
  DWORD ReadRaw(const wchar_t* name, void* buffer, DWORD capacity, bool& ok) const;
  LSTATUS KeyInfo(DWORD* subKeys, DWORD* values, win::FILETIME* lastWrite, bool& ok) const;
  std::vector<std::wstring> SubKeyNames(bool& ok) const;
  std::vector<std::pair<std::wstring, DWORD>> ValueNames(bool& ok) const;
  LSTATUS RemoveValue(const wchar_t* name, bool& ok);
  LSTATUS RemoveKey(const wchar_t* subKey, REGSAM viewAccess, bool& ok);
  LSTATUS RemoveTree(const wchar_t* subKey, bool& ok);
  LSTATUS CopyTreeTo(const wchar_t* subKey, const qorRegKey& destination, bool& ok);
  LSTATUS Flush(bool& ok);
  LSTATUS LoadHive(const wchar_t* subKey, const wchar_t* file, bool& ok);
  LSTATUS SaveHive(const wchar_t* file, const win::SECURITY_ATTRIBUTES* security, bool& ok) const;
  LSTATUS EnableReflection(bool& ok);
  LSTATUS DisableReflection(bool& ok);
  bool IsReflectionDisabled(bool& ok) const;

  friend bool operator==(const qorRegKey& a, const qorRegKey& b) { return a.handle_ == b.handle_; }
  friend auto operator<=>(const qorRegKey& a, const qorRegKey& b) {
    return reinterpret_cast<std::uintptr_t>(a.handle_) <=> reinterpret_cast<std::uintptr_t>(b.handle_);
  }

 private:
  // Holds a key obtained by an open or create.
  void Take(HKEY handle);
  std::wstring ReadText(const wchar_t* name, DWORD flags, bool& ok) const;

  HKEY handle_;
};

inline void swap(qorRegKey& a, qorRegKey& b) noexcept { a.Swap(b); }

qorString _RegTypeName(DWORD type);
// Each text followed by a zero, then one more zero (two zeros for no text).
std::vector<wchar_t> _RegBuildMultiString(const std::vector<std::wstring>& texts);
qorString _RegErrorName(int error);
