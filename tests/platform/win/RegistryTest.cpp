// The registry store: what the settings code relies on, and that it outlives the process.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/Environment.h"
#include "platform/win/Registry.h"
#include "support/TempFolder.h"

namespace {

using namespace win;

// Checks the registry calls against a store that is kept in a file. Small helpers write strings
// and numbers, read strings and create keys, and the tests combine them with direct calls where
// sizes, types or rights matter. Four tests work in a TempRegistry; the last one points the store
// at files with broken content instead. The store's file is chosen by a static call, so it is
// state that the tests share, and a test that changes it has to leave it usable for the next.
LSTATUS setString(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
  return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LSTATUS setDword(HKEY key, const wchar_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Turns a failed read into the text "<failed>", so a comparison shows it without a separate check
// of the code. Pass status when the code itself matters. Values must fit into 256 characters with
// their zero.
std::wstring getString(HKEY key, const wchar_t* subKey, const wchar_t* name, DWORD flags, LSTATUS* status = nullptr) {
  wchar_t buffer[256] = {};
  DWORD bytes = sizeof buffer;
  const LSTATUS result = RegGetValueW(key, subKey, name, flags, nullptr, buffer, &bytes);
  if (status) *status = result;
  return result == ERROR_SUCCESS ? std::wstring(buffer) : L"<failed>";
}

// Creates the key or opens the one that exists, and the caller closes it. A failure is reported to
// the test but does not stop it, so the returned handle can then be null.
HKEY create(HKEY root, const wchar_t* path, REGSAM access = KEY_READ | KEY_WRITE) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

TEST(Registry, ValuesOutliveTheStoreAndAreReadBackByType) {
  qortest::TempRegistry registry;
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Test\\Sub");
  ASSERT_EQ(setString(key, L"Text", L"Grüße\tand tab"), ERROR_SUCCESS);
  ASSERT_EQ(setString(key, L"Path", L"%QOR_TEST_ROOT%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
  // All 32 bits are set, so a detour through a signed or narrower number on the way to the file
  // and back would show.
  ASSERT_EQ(setDword(key, L"Count", 0xFFFFFFFF), ERROR_SUCCESS);
  const double number = 2.5;
  ASSERT_EQ(RegSetValueExW(key, L"Real", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  RegCloseKey(key);

  // Another process sees the file as it is now: reload it from scratch.
  win::RegistryStore::useFile(registry.file() + ".other");
  // With a different file the value must be gone. This shows that the later reads are answered
  // from the first file and not from memory left over.
  EXPECT_EQ(getString(HKEY_CURRENT_USER, L"Software\\Test\\Sub", L"Text", RRF_RT_REG_SZ), L"<failed>");
  win::RegistryStore::useFile(registry.file());

  // The variable is set only after the value was stored, so the expansion seen below happens on
  // reading, not on writing.
  SetEnvironmentVariableW(L"QOR_TEST_ROOT", L"/opt/q");
  EXPECT_EQ(getString(HKEY_CURRENT_USER, L"SOFTWARE\\test\\sub", L"text", RRF_RT_REG_SZ), L"Grüße\tand tab")
      << "names compare without case";
  EXPECT_EQ(getString(HKEY_CURRENT_USER, L"Software\\Test\\Sub", L"Path", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND),
            L"%QOR_TEST_ROOT%\\x");
  // Without RRF_NOEXPAND the same value comes back with the variable replaced: "%QOR_TEST_ROOT%\x"
  // becomes "/opt/q\x".
  EXPECT_EQ(getString(HKEY_CURRENT_USER, L"Software\\Test\\Sub", L"Path", RRF_RT_ANY), L"/opt/q\\x");
  DWORD count = 0, bytes = sizeof count;
  EXPECT_EQ(
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Test\\Sub", L"Count", RRF_RT_REG_DWORD, nullptr, &count, &bytes),
      ERROR_SUCCESS);
  EXPECT_EQ(count, 0xFFFFFFFFu);
  double real = 0;
  // The size goes in as the room available and comes out as the bytes used, so it is set again
  // before the next read.
  bytes = sizeof real;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Test\\Sub", L"Real", RRF_RT_REG_BINARY, nullptr, &real, &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(real, 2.5);
  // The environment belongs to the process, so the variable is removed for the tests that follow.
  SetEnvironmentVariableW(L"QOR_TEST_ROOT", nullptr);
}

TEST(Registry, ReadsFailWithTheSystemsCodes) {
  qortest::TempRegistry registry;
  HKEY key = create(HKEY_CURRENT_USER, L"Software\\Codes");
  setString(key, L"Text", L"abc");
  setDword(key, L"Number", 7);
  struct Case {
    const wchar_t* subKey;
    const wchar_t* name;
    DWORD flags;
    LSTATUS expected;
  };
  // The first three rows ask for a type the value does not have, the next two name a missing value
  // and a missing key, and the last path starts with a backslash.
  const Case cases[] = {
      {L"Software\\Codes", L"Text", RRF_RT_REG_DWORD, ERROR_UNSUPPORTED_TYPE},
      {L"Software\\Codes", L"Number", RRF_RT_REG_SZ, ERROR_UNSUPPORTED_TYPE},
      {L"Software\\Codes", L"Number", RRF_RT_REG_QWORD, ERROR_UNSUPPORTED_TYPE},
      {L"Software\\Codes", L"Missing", RRF_RT_ANY, ERROR_FILE_NOT_FOUND},
      {L"Software\\Missing", L"Text", RRF_RT_ANY, ERROR_FILE_NOT_FOUND},
      {L"\\Software\\Codes", L"Text", RRF_RT_ANY, ERROR_BAD_PATHNAME},
  };
  for (const auto& c : cases) {
    // Starts as 0, the success code, so a status that was not filled in fails the comparison with
    // each expected code.
    LSTATUS status = 0;
    getString(HKEY_CURRENT_USER, c.subKey, c.name, c.flags, &status);
    EXPECT_EQ(status, c.expected) << c.subKey << " " << c.name;
  }
  // The size first, then a buffer too small.
  DWORD bytes = 0;
  // A null buffer asks for the size alone and counts as success, not as too little room.
  EXPECT_EQ(RegGetValueW(key, nullptr, L"Text", RRF_RT_REG_SZ, nullptr, nullptr, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, 4 * sizeof(wchar_t));
  wchar_t small[2];
  bytes = sizeof small;
  EXPECT_EQ(RegGetValueW(key, nullptr, L"Text", RRF_RT_REG_SZ, nullptr, small, &bytes), ERROR_MORE_DATA);
  // The refused read still reports the full size, so a caller can allocate and try again.
  EXPECT_EQ(bytes, 4 * sizeof(wchar_t));
  BYTE raw[2];
  bytes = sizeof raw;
  DWORD type = 0;
  // The number needs 4 bytes and the buffer has 2. Type and needed size are filled in all the
  // same.
  EXPECT_EQ(RegQueryValueExW(key, L"Number", nullptr, &type, raw, &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(bytes, 4u);
  RegCloseKey(key);
}

TEST(Registry, ThirtyTwoBitViewOfTheMachinesSoftware) {
  qortest::TempRegistry registry;
  // The 32-bit flag redirects the path, so the key lands under SOFTWARE\WOW6432Node, where the
  // next read finds it without the flag.
  HKEY key = create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", KEY_READ | KEY_WRITE | KEY_WOW64_32KEY);
  setString(key, L"qorInstallPath", L"/opt/qor/");
  RegCloseKey(key);
  EXPECT_EQ(getString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\eVOL", L"qorInstallPath", RRF_RT_REG_SZ),
            L"/opt/qor/");
  HKEY opened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND)
      << "the 64-bit view does not see it";
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, KEY_READ | KEY_WOW64_32KEY, &opened),
            ERROR_SUCCESS);
  // A handle opened with the flag reads its values directly; neither the path nor the flag is
  // needed again.
  EXPECT_EQ(getString(opened, nullptr, L"qorInstallPath", RRF_RT_REG_SZ), L"/opt/qor/");
  RegCloseKey(opened);
  EXPECT_EQ(getString(HKEY_CURRENT_USER, L"SOFTWARE\\eVOL", L"qorInstallPath", RRF_RT_ANY), L"<failed>")
      << "the user's side is apart";
}

TEST(Registry, KeysRightsAndDeletion) {
  qortest::TempRegistry registry;
  HKEY parent = create(HKEY_CURRENT_USER, L"Software\\Tree");
  // Closing gives back just the handle; the key itself stays in the store and is counted below.
  RegCloseKey(create(parent, L"b"));
  // Creates the missing "A" on the way to "Deep", so the parent ends up with two direct sub-keys.
  RegCloseKey(create(parent, L"A\\Deep"));
  DWORD disposition = 0;
  HKEY again = nullptr;
  ASSERT_EQ(RegCreateKeyExW(parent, L"b", 0, nullptr, 0, KEY_READ, nullptr, &again, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(setDword(again, L"x", 1), ERROR_ACCESS_DENIED) << "opened for reading only";
  RegCloseKey(again);

  wchar_t name[8];
  std::wstring names;
  for (DWORD i = 0;; ++i) {
    // Set anew in each round, because the call replaces the room available with the length of the
    // name it found.
    DWORD length = 8;
    if (RegEnumKeyExW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names += name;
    names += L';';
  }
  // The names come sorted without case, not in the order of creation: "b" was made first, and a
  // plain comparison of character codes would not show the difference.
  EXPECT_EQ(names, L"A;b;");
  DWORD subKeys = 0;
  EXPECT_EQ(RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 2u);

  EXPECT_EQ(RegDeleteKeyExW(parent, L"A", 0, 0), ERROR_ACCESS_DENIED) << "a key with sub-keys stays";
  // This handle is held open across the deletion, to see what a handle answers when its key has
  // gone.
  HKEY deep = create(parent, L"A\\Deep");
  EXPECT_EQ(RegDeleteTreeW(parent, L"A"), ERROR_SUCCESS);
  EXPECT_EQ(setDword(deep, L"x", 1), ERROR_KEY_DELETED);
  // The key is deleted, but its handle is still valid and has to be closed once. The second close
  // is refused.
  EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(deep), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS) << "roots are never closed";
  RegCloseKey(parent);
}

TEST(Registry, DamagedFileGivesAnEmptyStoreAndKeepsTheFile) {
  qortest::TempFolder folder;
  const std::string file = folder.file("registry.txt");
  // Three kinds of damage: no heading line, a number that does not fit into 32 bits (the largest
  // is 4294967295), and a value that has no key before it.
  for (const char* content :
       {"garbage\n", "qor registry 1\nkey\tHKEY_CURRENT_USER\tA\nvalue\tx\t4\tdword:99999999999\n",
        "qor registry 1\nvalue\tx\t1\ttext:a\n"}) {
    SCOPED_TRACE(content);
    std::ofstream(file, std::ios::trunc) << content;
    testing::internal::CaptureStderr();
    win::RegistryStore::useFile(file);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("is damaged"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
    HKEY key = nullptr;
    // In the second content the line for key "A" is well formed and comes before the bad one. It
    // must not be found, so nothing is kept from the part already read.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // Removed so that the next round has to produce its own copy to pass the check above.
    std::filesystem::remove(file + ".damaged");
  }
  // The store outlives this test, so it is moved away from the damaged file to a path where there
  // is none.
  win::RegistryStore::useFile(folder.file("gone/registry.txt"));
}

}  // namespace
