/*
 * Wraps one registry handle and the system calls on it. Create, Open and ConnectRemote put a key
 * into the object, and the reading, writing and deleting methods then work on that handle. Results
 * pass through one helper that sets the caller's flag, so the flag tells of the last system call
 * made. Reads that return a value give 0 or an empty result on failure, which only the flag tells
 * apart from a stored 0 or empty value. Variable-length reads ask for the size first and then
 * fetch the data.
 */
#include "foundation/qorRegKey.h"

#include <cstring>

using namespace win;

namespace {

// The out-flag follows the system call's result.
LSTATUS report(LSTATUS status, bool& ok) {
  ok = status == ERROR_SUCCESS;
  return status;
}

}  // namespace

qorRegKey::qorRegKey(HKEY root, const wchar_t* subKey, bool& ok) : qorRegKey(root, subKey, kCreateAccess, ok) {}

// The handle must be null before Create, which closes whatever the object holds once the new key
// is open. If Create fails, the object stays empty and ok is false.
qorRegKey::qorRegKey(HKEY root, const wchar_t* subKey, REGSAM access, bool& ok) : handle_(nullptr) {
  Create(root, subKey, ok, access);
}

qorRegKey& qorRegKey::operator=(qorRegKey&& other) noexcept {
  // Equal handles are left alone. This covers self-assignment, where Close would otherwise end the
  // very key that is to be taken over.
  if (handle_ != other.handle_) {
    Close();
    handle_ = other.Release();
  }
  return *this;
}

// Predefined keys are constants of the system, not handles opened by this object, so Close must
// recognise them and leave them open.
bool qorRegKey::IsRoot(HKEY handle) {
  for (HKEY root :
       {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_PERFORMANCE_DATA,
        HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER_LOCAL_SETTINGS, HKEY_PERFORMANCE_TEXT, HKEY_PERFORMANCE_NLSTEXT})
    if (handle == root) return true;
  return false;
}

void qorRegKey::Close() {
  if (handle_ && !IsRoot(handle_)) RegCloseKey(handle_);
  // Nulling the handle makes a second Close harmless.
  handle_ = nullptr;
}

void qorRegKey::Reset(HKEY handle) {
  if (handle == handle_) return;
  Close();
  handle_ = handle;
}

// For a handle just received from the system. Unlike Reset it does not compare, so passing the
// handle already held would close it and then keep it.
void qorRegKey::Take(HKEY handle) {
  Close();
  handle_ = handle;
}

LSTATUS qorRegKey::Create(HKEY root, const wchar_t* subKey, bool& ok, REGSAM access) {
  return CreateEx(root, subKey, access, REG_OPTION_NON_VOLATILE, nullptr, nullptr, ok);
}

LSTATUS qorRegKey::CreateEx(HKEY root, const wchar_t* subKey, REGSAM access, DWORD options,
                            const SECURITY_ATTRIBUTES* security, DWORD* disposition, bool& ok) {
  // The new key goes into a local first. A failed call thus keeps the current key, and root may be
  // this object's own handle, which is closed only after the subkey is open.
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(root, subKey, 0, nullptr, options, access, security, &key, disposition);
  if (status == ERROR_SUCCESS) Take(key);
  return report(status, ok);
}

LSTATUS qorRegKey::Open(HKEY root, const wchar_t* subKey, bool& ok, REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(root, subKey, 0, access, &key);
  if (status == ERROR_SUCCESS) Take(key);
  return report(status, ok);
}

LSTATUS qorRegKey::ConnectRemote(const wchar_t* machine, HKEY root, bool& ok) {
  // Here the old key is closed before the attempt, so a failed connection leaves the object empty,
  // unlike Create and Open.
  Close();
  HKEY key = nullptr;
  const LSTATUS status = RegConnectRegistryW(machine, root, &key);
  if (status == ERROR_SUCCESS) handle_ = key;
  return report(status, ok);
}

LSTATUS qorRegKey::WriteBinaryData(const wchar_t* name, const void* data, DWORD byteCount, bool& ok) {
  return report(RegSetValueExW(handle_, name, 0, REG_BINARY, static_cast<const BYTE*>(data), byteCount), ok);
}

LSTATUS qorRegKey::WriteDword(const wchar_t* name, DWORD value, bool& ok) {
  return report(RegSetValueExW(handle_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value), ok);
}

LSTATUS qorRegKey::WriteQword(const wchar_t* name, ULONGLONG value, bool& ok) {
  return report(RegSetValueExW(handle_, name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value), sizeof value), ok);
}

LSTATUS qorRegKey::WriteString(const wchar_t* name, const std::wstring& text, bool& ok) {
  // The stored size includes the terminating zero, which c_str() supplies: "abc" is written as 4
  // characters.
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return report(RegSetValueExW(handle_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes), ok);
}

LSTATUS qorRegKey::WriteExpandString(const wchar_t* name, const std::wstring& text, bool& ok) {
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  return report(RegSetValueExW(handle_, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes),
                ok);
}

LSTATUS qorRegKey::WriteMultiString(const wchar_t* name, const std::vector<std::wstring>& texts, bool& ok) {
  const auto buffer = _RegBuildMultiString(texts);
  // The buffer already contains its terminators, so nothing is added to its size.
  const auto bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  return report(RegSetValueExW(handle_, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(buffer.data()), bytes),
                ok);
}

LSTATUS qorRegKey::WriteBinary(const wchar_t* name, const std::vector<BYTE>& bytes, bool& ok) {
  return WriteBinaryData(name, bytes.data(), static_cast<DWORD>(bytes.size()), ok);
}

DWORD qorRegKey::ReadDword(const wchar_t* name, bool& ok) const {
  DWORD value = 0, bytes = sizeof value;
  // The flag restricts the type: a value of another type fails instead of being converted. The
  // size goes in as the capacity of the variable.
  report(RegGetValueW(handle_, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes), ok);
  return ok ? value : 0;
}

ULONGLONG qorRegKey::ReadQword(const wchar_t* name, bool& ok) const {
  ULONGLONG value = 0;
  DWORD bytes = sizeof value;
  report(RegGetValueW(handle_, nullptr, name, RRF_RT_REG_QWORD, nullptr, &value, &bytes), ok);
  return ok ? value : 0;
}

// Size first, then the text; a value that grew in between makes the read fail.
std::wstring qorRegKey::ReadText(const wchar_t* name, DWORD flags, bool& ok) const {
  DWORD bytes = 0;
  if (report(RegGetValueW(handle_, nullptr, name, flags, nullptr, nullptr, &bytes), ok) != ERROR_SUCCESS) return {};
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (report(RegGetValueW(handle_, nullptr, name, flags, nullptr, text.data(), &bytes), ok) != ERROR_SUCCESS) return {};
  // The second call's size is that of the text delivered and counts the terminator: 4 characters
  // for "abc", cut to 3. The test for 0 keeps the subtraction from wrapping around.
  const size_t characters = bytes / sizeof(wchar_t);
  text.resize(characters ? characters - 1 : 0);
  return text;
}

std::wstring qorRegKey::ReadString(const wchar_t* name, bool& ok) const { return ReadText(name, RRF_RT_REG_SZ, ok); }

std::wstring qorRegKey::ReadExpandString(const wchar_t* name, bool expand, bool& ok) const {
  return ReadText(name, RRF_RT_REG_EXPAND_SZ | (expand ? 0 : RRF_NOEXPAND), ok);
}

std::vector<std::wstring> qorRegKey::ReadMultiString(const wchar_t* name, bool& ok) const {
  DWORD bytes = 0;
  if (report(RegGetValueW(handle_, nullptr, name, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &bytes), ok) != ERROR_SUCCESS)
    return {};
  // One zero more than the reported size, so that the scan below finds an end even when the value
  // holds no characters.
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  if (report(RegGetValueW(handle_, nullptr, name, RRF_RT_REG_MULTI_SZ, nullptr, buffer.data(), &bytes), ok) !=
      ERROR_SUCCESS)
    return {};
  std::vector<std::wstring> texts;
  // Each step skips the text just added and its zero. For a, 0, b, c, 0, 0 the scan starts at 0,
  // goes on to 2 and stops at 5, giving "a" and "bc". An empty text ends the list.
  for (const wchar_t* text = buffer.data(); *text; text += texts.back().size() + 1) texts.emplace_back(text);
  return texts;
}

std::vector<BYTE> qorRegKey::ReadBinary(const wchar_t* name, bool& ok) const {
  DWORD bytes = 0;
  if (report(RegGetValueW(handle_, nullptr, name, RRF_RT_REG_BINARY, nullptr, nullptr, &bytes), ok) != ERROR_SUCCESS)
    return {};
  std::vector<BYTE> data(bytes, 0);
  if (report(RegGetValueW(handle_, nullptr, name, RRF_RT_REG_BINARY, nullptr, data.data(), &bytes), ok) !=
      ERROR_SUCCESS)
    return {};
  // The value may have shrunk between the two calls; the second size is the valid one. An empty
  // value gives an empty vector with ok set.
  data.resize(bytes);
  return data;
}

DWORD qorRegKey::ValueType(const wchar_t* name, bool& ok) const {
  DWORD type = 0;
  report(RegQueryValueExW(handle_, name, nullptr, &type, nullptr, nullptr), ok);
  // 0 is also the number of REG_NONE, so only ok tells a failure from a value of that type.
  return ok ? type : 0;
}

DWORD qorRegKey::ReadRaw(const wchar_t* name, void* buffer, DWORD capacity, bool& ok) const {
  // The size goes in as capacity and comes out as the value's size. If the buffer is too small, ok
  // is false and the result is the size needed; a null buffer asks for the size alone.
  DWORD bytes = capacity;
  report(RegQueryValueExW(handle_, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes), ok);
  return bytes;
}

LSTATUS qorRegKey::KeyInfo(DWORD* subKeys, DWORD* values, FILETIME* lastWrite, bool& ok) const {
  return report(RegQueryInfoKeyW(handle_, nullptr, nullptr, nullptr, subKeys, nullptr, nullptr, values, nullptr,
                                 nullptr, nullptr, lastWrite),
                ok);
}

std::vector<std::wstring> qorRegKey::SubKeyNames(bool& ok) const {
  DWORD count = 0, longest = 0;
  if (report(RegQueryInfoKeyW(handle_, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr),
             ok) != ERROR_SUCCESS)
    return {};
  std::vector<std::wstring> names;
  // The reported longest name does not count the terminator, hence one more.
  std::vector<wchar_t> name(longest + 1);
  for (DWORD i = 0; i < count; ++i) {
    // Must be set anew for each key, because the call overwrites it with the length of the name
    // found. After "abc" it would offer only 3 characters to the next name.
    DWORD length = longest + 1;
    if (report(RegEnumKeyExW(handle_, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr), ok) !=
        ERROR_SUCCESS)
      return {};
    names.emplace_back(name.data(), length);
  }
  return names;
}

std::vector<std::pair<std::wstring, DWORD>> qorRegKey::ValueNames(bool& ok) const {
  DWORD count = 0, longest = 0;
  if (report(RegQueryInfoKeyW(handle_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest, nullptr,
                              nullptr, nullptr),
             ok) != ERROR_SUCCESS)
    return {};
  std::vector<std::pair<std::wstring, DWORD>> names;
  // Works as in SubKeyNames, with the value's type beside its name. The key's default value
  // appears with an empty name.
  std::vector<wchar_t> name(longest + 1);
  for (DWORD i = 0; i < count; ++i) {
    DWORD length = longest + 1, type = 0;
    if (report(RegEnumValueW(handle_, i, name.data(), &length, nullptr, &type, nullptr, nullptr), ok) != ERROR_SUCCESS)
      return {};
    names.emplace_back(std::wstring(name.data(), length), type);
  }
  return names;
}

LSTATUS qorRegKey::RemoveValue(const wchar_t* name, bool& ok) { return report(RegDeleteValueW(handle_, name), ok); }

// Deletes a single key and fails while that key has subkeys; RemoveTree takes them along. The
// access argument picks the 32-bit or 64-bit view of the registry.
LSTATUS qorRegKey::RemoveKey(const wchar_t* subKey, REGSAM viewAccess, bool& ok) {
  return report(RegDeleteKeyExW(handle_, subKey, viewAccess, 0), ok);
}

LSTATUS qorRegKey::RemoveTree(const wchar_t* subKey, bool& ok) { return report(RegDeleteTreeW(handle_, subKey), ok); }

LSTATUS qorRegKey::CopyTreeTo(const wchar_t* subKey, const qorRegKey& destination, bool& ok) {
  // The destination's handle is only borrowed and stays with its object, which must hold an open
  // key that allows writing.
  return report(RegCopyTreeW(handle_, subKey, destination.Handle()), ok);
}

LSTATUS qorRegKey::Flush(bool& ok) { return report(RegFlushKey(handle_), ok); }

LSTATUS qorRegKey::LoadHive(const wchar_t* subKey, const wchar_t* file, bool& ok) {
  return report(RegLoadKeyW(handle_, subKey, file), ok);
}

LSTATUS qorRegKey::SaveHive(const wchar_t* file, const SECURITY_ATTRIBUTES* security, bool& ok) const {
  return report(RegSaveKeyW(handle_, file, security), ok);
}

LSTATUS qorRegKey::EnableReflection(bool& ok) { return report(RegEnableReflectionKey(handle_), ok); }
LSTATUS qorRegKey::DisableReflection(bool& ok) { return report(RegDisableReflectionKey(handle_), ok); }

bool qorRegKey::IsReflectionDisabled(bool& ok) const {
  BOOL disabled = FALSE;
  report(RegQueryReflectionKey(handle_, &disabled), ok);
  // False also stands for a failed query, so callers must look at ok first.
  return ok && disabled;
}

qorString _RegTypeName(DWORD type) {
  switch (type) {
    case REG_SZ:
      return "REG_SZ";
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    case REG_BINARY:
      return "REG_BINARY";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    case REG_QWORD:
      return "REG_QWORD";
    default:
      return "Unknown/unsupported registry type";
  }
}

std::vector<wchar_t> _RegBuildMultiString(const std::vector<std::wstring>& texts) {
  std::vector<wchar_t> buffer;
  for (const auto& text : texts) {
    buffer.insert(buffer.end(), text.begin(), text.end());
    buffer.push_back(L'\0');
  }
  // The list ends with a zero after the last text's own: "a" and "bc" become a, 0, b, c, 0, 0. An
  // empty list has no text to supply the first zero and gets a second one here. Texts must not be
  // empty, since two zeros in a row end the list for a reader.
  buffer.push_back(L'\0');
  if (texts.empty()) buffer.push_back(L'\0');
  return buffer;
}

qorString _RegErrorName(int error) {
  // The position in the table is the error number, so the order must not change: 3 gives
  // "KeyNotFound". 0 gives an empty text, while negative numbers and those from 10 on give
  // "UnknownError".
  static const wchar_t* const kNames[] = {L"",
                                          L"InvalidKey",
                                          L"eInvalidSubKey",
                                          L"KeyNotFound",
                                          L"OutOfMemory",
                                          L"InvalidValue",
                                          L"ValueNotFound",
                                          L"KeyExists",
                                          L"RegAccessDenied",
                                          L"Rejected"};
  return error >= 0 && error < static_cast<int>(std::size(kNames)) ? kNames[error] : L"UnknownError";
}
