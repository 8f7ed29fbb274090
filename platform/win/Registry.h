// The Windows registry: a store of keys with typed values below nine predefined
// roots, kept in one file so that it outlives the process.
//
// The file is named by the environment variable QOR_REGISTRY_FILE (default
// $HOME/.config/qor/registry.txt). Every change is written through at once; a
// change made by another process is picked up at the next call. A damaged file is
// reported on standard error, kept aside as <file>.damaged, and the store starts
// empty.
#pragma once

#include <string>

#include "platform/win/Types.h"

namespace win {

struct HKEY__;
using HKEY = HKEY__*;

// The predefined roots: sign-extended 32-bit constants, as on 64-bit Windows.
#define QOR_PREDEFINED_KEY(value) \
  reinterpret_cast<::win::HKEY>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)))
inline const HKEY HKEY_CLASSES_ROOT = QOR_PREDEFINED_KEY(0x80000000u);
inline const HKEY HKEY_CURRENT_USER = QOR_PREDEFINED_KEY(0x80000001u);
inline const HKEY HKEY_LOCAL_MACHINE = QOR_PREDEFINED_KEY(0x80000002u);
inline const HKEY HKEY_USERS = QOR_PREDEFINED_KEY(0x80000003u);
inline const HKEY HKEY_PERFORMANCE_DATA = QOR_PREDEFINED_KEY(0x80000004u);
inline const HKEY HKEY_CURRENT_CONFIG = QOR_PREDEFINED_KEY(0x80000005u);
inline const HKEY HKEY_CURRENT_USER_LOCAL_SETTINGS = QOR_PREDEFINED_KEY(0x80000007u);
inline const HKEY HKEY_PERFORMANCE_TEXT = QOR_PREDEFINED_KEY(0x80000050u);
inline const HKEY HKEY_PERFORMANCE_NLSTEXT = QOR_PREDEFINED_KEY(0x80000060u);
#undef QOR_PREDEFINED_KEY

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// RegGetValueW type restrictions and options.
inline constexpr DWORD RRF_RT_REG_NONE = 0x00000001;
inline constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
inline constexpr DWORD RRF_RT_REG_EXPAND_SZ = 0x00000004;
inline constexpr DWORD RRF_RT_REG_BINARY = 0x00000008;
inline constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
inline constexpr DWORD RRF_RT_REG_MULTI_SZ = 0x00000020;
inline constexpr DWORD RRF_RT_REG_QWORD = 0x00000040;
inline constexpr DWORD RRF_RT_ANY = 0x0000FFFF;
inline constexpr DWORD RRF_NOEXPAND = 0x10000000;

LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* keyClass, DWORD options,
                        REGSAM access, const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);

// Data of string types is wide text with its terminating zero; byte counts are
// sizeof(wchar_t) per character.
LSTATUS RegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD bytes);
LSTATUS RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* bytes);
LSTATUS RegGetValueW(HKEY key, const wchar_t* subKey, const wchar_t* name, DWORD flags, DWORD* type, void* data,
                     DWORD* bytes);
LSTATUS RegDeleteValueW(HKEY key, const wchar_t* name);

LSTATUS RegQueryInfoKeyW(HKEY key, wchar_t* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                         DWORD* maxValueLength, DWORD* securityDescriptor, FILETIME* lastWriteTime);
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved, wchar_t* keyClass,
                      DWORD* classLength, FILETIME* lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* bytes);

LSTATUS RegDeleteKeyExW(HKEY key, const wchar_t* subKey, REGSAM access, DWORD reserved);
LSTATUS RegDeleteTreeW(HKEY key, const wchar_t* subKey);
LSTATUS RegCopyTreeW(HKEY source, const wchar_t* subKey, HKEY destination);
LSTATUS RegFlushKey(HKEY key);

// Hives need privileges an ordinary user lacks: both answer ERROR_PRIVILEGE_NOT_HELD.
LSTATUS RegLoadKeyW(HKEY key, const wchar_t* subKey, const wchar_t* file);
LSTATUS RegSaveKeyW(HKEY key, const wchar_t* file, const SECURITY_ATTRIBUTES* security);
// Only the local machine is reachable (no name, or the computer's own name).
LSTATUS RegConnectRegistryW(const wchar_t* machine, HKEY key, HKEY* result);
LSTATUS RegEnableReflectionKey(HKEY key);
LSTATUS RegDisableReflectionKey(HKEY key);
LSTATUS RegQueryReflectionKey(HKEY key, BOOL* disabled);

// For tests and the host program: the file behind the store.
class RegistryStore {
 public:
  // Switches to another file (loading it) or, with an empty path, back to the one
  // the environment names. Open handles stay valid and address the new store.
  static void useFile(const std::string& path);
  static std::string currentFile();
};

}  // namespace win
