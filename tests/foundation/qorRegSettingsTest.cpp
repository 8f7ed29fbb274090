/*
 * Checks settings kept in the registry, both through functions for one module's values and through
 * the settings class itself. The module functions need the object that exists between
 * _RegSettingsInit and _RegSettingsExit; without it a write fails and a read gives the default. A
 * stored value counts only if its type suits the kind asked for. The host's integers have one more
 * place where they are looked up.
 */
#include "foundation/qorRegSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/TempFolder.h"

namespace {

using namespace win;

class RegSettings : public testing::Test {
 protected:
  void SetUp() override { _RegSettingsInit(); }
  void TearDown() override { _RegSettingsExit(); }
  // Writes a value of any type directly below the host's application key.
  static void put(const qorString& sub, const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    qorString path = _GetRegistryAppKey();
    // An empty sub means the application key itself, so no separator may be added.
    if (!sub.IsEmpty()) path += qorString(L"\\") + sub;
    HKEY key = nullptr;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
  }
  static bool keyExists(const qorString& path) {
    HKEY key = nullptr;
    // Opens without creating, because a create would bring about the very key that is asked for.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != 0) return false;
    RegCloseKey(key);
    return true;
  }
  qortest::TempRegistry registry;
};

TEST_F(RegSettings, ModuleValuesRoundTripAndReadingCreatesTheSection) {
  EXPECT_EQ(_RegGetModulInt(23, L"", L"NasImportLog", 5), 5);
  EXPECT_TRUE(keyExists(_GetRegistryAppKey() + L"\\qorMod23")) << "reading creates the module's key";
  EXPECT_FALSE(_RegGetModulBool(3, L"Sec", L"flag", false));
  EXPECT_TRUE(keyExists(_GetRegistryAppKey() + L"\\qorMod03\\Sec"));

  EXPECT_TRUE(_RegSetModulInt(3, L"Sec", L"int", -7));
  EXPECT_TRUE(_RegSetModulBool(3, L"Sec", L"bool", true));
  // One third has no exact binary or decimal form, so storing it as rounded text would change some
  // bits.
  const double third = 1.0 / 3.0;
  EXPECT_TRUE(_RegSetModulDouble(3, L"Sec", L"double", third));
  EXPECT_TRUE(_RegSetModulString(3, L"", L"string", L"Grüße"));
  EXPECT_EQ(_RegGetModulInt(3, L"Sec", L"int", 0), -7);
  EXPECT_TRUE(_RegGetModulBool(3, L"Sec", L"bool", false));
  const double read = _RegGetModulDouble(3, L"Sec", L"double", 0);
  EXPECT_EQ(std::memcmp(&read, &third, sizeof read), 0) << "bit for bit";
  EXPECT_EQ(_RegGetModulString(3, L"", L"string", L"-"), L"Grüße");
}

TEST_F(RegSettings, ValuesOfAnotherKindGiveTheDefault) {
  const std::wstring text = L"12";
  // Two digits and the terminating null, which belongs to the data of a REG_SZ value.
  put(L"qorMod05", L"str", REG_SZ, text.c_str(), 3 * sizeof(wchar_t));
  // 12 would fit into an int; it is the type that rules the value out.
  const win::ULONGLONG big = 12;
  put(L"qorMod05", L"qword", REG_QWORD, &big, 8);
  // Four bytes of binary data where a double takes eight.
  const float single = 1.5f;
  put(L"qorMod05", L"short", REG_BINARY, &single, 4);
  const DWORD number = 3;
  put(L"qorMod05", L"dword", REG_DWORD, &number, 4);
  put(L"qorMod05", L"expand", REG_EXPAND_SZ, text.c_str(), 3 * sizeof(wchar_t));
  EXPECT_EQ(_RegGetModulInt(5, L"", L"str", 99), 99);
  EXPECT_EQ(_RegGetModulInt(5, L"", L"qword", 99), 99);
  // NAN is unequal even to itself, so the returned default has to be recognised with isnan.
  EXPECT_TRUE(std::isnan(_RegGetModulDouble(5, L"", L"short", NAN)));
  EXPECT_EQ(_RegGetModulString(5, L"", L"dword", L"-"), L"-");
  EXPECT_EQ(_RegGetModulString(5, L"", L"expand", L"-"), L"-");
  // Any nonzero number would do as true, here 3.
  EXPECT_EQ(_RegGetModulBool(5, L"", L"dword", false), true);
}

TEST_F(RegSettings, KernelIntegersAreAlsoFoundBelowTheApplicationKey) {
  // These values are put beside the host's own module key and not inside it, so only the
  // additional lookup can find them.
  const DWORD left = 40;
  put(L"lcrs", L"Left", REG_DWORD, &left, 4);
  put(L"", L"sounds", REG_DWORD, &left, 4);
  put(L"", L"qoropmext", REG_DWORD, &left, 4);
  EXPECT_EQ(_RegGetModulInt(kModulHost, L"lcrs", L"Left", -1), 40);
  EXPECT_EQ(_RegGetModulInt(kModulHost, L"", L"sounds", 1), 40);
  // Stored in neither place, so the default comes back.
  EXPECT_EQ(_RegGetModulInt(kModulHost, L"", L"Top", -1), -1);
  EXPECT_FALSE(_RegGetModulBool(kModulHost, L"", L"qoropmext", false)) << "only integers look there";
  EXPECT_EQ(_RegGetModulInt(2, L"lcrs", L"Left", -1), -1) << "only the kernel's";
}

TEST_F(RegSettings, TimeStampsAndLifetime) {
  // A reader of its own on the same key, independent of the shared object, so it still works after
  // _RegSettingsExit.
  qorRegSettings reader;
  reader.OpenPath(_GetRegistryAppKey(), false);
  const qorString init = reader.GetString(L"AppInit", L"");
  // 25 characters with a line break at the end is the form in which ctime writes a time.
  ASSERT_EQ(init.GetLength(), 25);
  EXPECT_TRUE(init.EndsWith(L"\n", true));
  // This stamp is written when the settings are closed, so it must still be missing here.
  EXPECT_FALSE(reader.ValueExists(L"AppChange"));
  _RegSettingsExit();
  EXPECT_EQ(reader.GetString(L"AppChange", L"").GetLength(), 25);
  EXPECT_FALSE(_RegSetModulInt(1, L"", L"x", 1)) << "no settings object";
  EXPECT_EQ(_RegGetModulInt(1, L"", L"x", 4), 4);
  // A text that no clock produces. Two genuine stamps from the same second would look alike and
  // hide an overwrite.
  reader.SetString(L"AppInit", L"kept");
  _RegSettingsInit();
  EXPECT_EQ(reader.GetString(L"AppInit", L""), L"kept") << "written once";
}

TEST_F(RegSettings, SubValuesAndTheMachineSide) {
  qorRegSettings* settings = _RegSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->SetSubInt(L"qorHost", L"n", 5));
  EXPECT_TRUE(settings->SubValueExists(L"qorHost", L"n"));
  EXPECT_TRUE(settings->DeleteSubValue(L"qorHost", L"n"));
  EXPECT_FALSE(settings->SubValueExists(L"qorHost", L"n"));
  // Deleting reports whether there was something to delete.
  EXPECT_FALSE(settings->DeleteSubValue(L"qorHost", L"n"));

  qorRegSettings machine;
  machine.Init(L"SOFTWARE\\eVOL", L"test", 1);
  // Init leaves its stamp on the machine side as well.
  EXPECT_TRUE(machine.ValueExists(L"AppInit"));
  EXPECT_EQ(machine.GetCurrentPath(), L"SOFTWARE\\eVOL");
  // keyExists looks below the user's root only, so a miss shows that the key was made elsewhere.
  EXPECT_FALSE(keyExists(L"SOFTWARE\\eVOL")) << "mode 1 works on the machine's root";
}

}  // namespace
