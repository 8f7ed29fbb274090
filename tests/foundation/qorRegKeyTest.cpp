/*
 * Checks a wrapper that holds an open registry key, reads and writes typed values through it and
 * reports success in a bool passed by reference. Moving hands the key over and leaves the source
 * closed, and a root key is held without being closed for the process. The typed readers refuse a
 * value of another type and return zero or an empty text.
 */
#include "foundation/qorRegKey.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace {

using namespace win;

TEST(qorRegKey, HoldsClosesAndKeepsRoots) {
  qortest::TempRegistry registry;
  bool ok = false;
  qorRegKey key(HKEY_CURRENT_USER, L"Software\\KeyTest", ok);
  ASSERT_TRUE(ok);
  EXPECT_FALSE(key.IsRootKey());
  const HKEY held = key.Handle();
  key.Open(HKEY_CURRENT_USER, L"Software\\Missing", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(key.Handle(), held) << "a failed open keeps the held key";
  qorRegKey moved(std::move(key));
  // If the source still held the key, both objects would close it.
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(moved.Handle(), held);
  moved.Close();
  // The second Close finds nothing held and must do nothing.
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  qorRegKey root(HKEY_CURRENT_USER);
  EXPECT_TRUE(root.IsRootKey());
  root.Close();
  EXPECT_FALSE(root.IsOpen());
  bool ok2 = false;
  qorRegKey again(HKEY_CURRENT_USER, L"Software", KEY_READ, ok2);
  EXPECT_TRUE(ok2) << "the root itself was only forgotten";
  EXPECT_TRUE(qorRegKey(HKEY_CURRENT_USER) < qorRegKey(HKEY_LOCAL_MACHINE));
}

TEST(qorRegKey, TypedValuesDoNotConvert) {
  qortest::TempRegistry registry;
  bool ok = false;
  qorRegKey key(HKEY_CURRENT_USER, L"Software\\KeyTest", ok);
  key.WriteString(L"text", L"12", ok);
  key.WriteDword(L"dword", 12, ok);
  // Needs more than 32 bits, so a value cut to a DWORD would come back as 0.
  key.WriteQword(L"qword", 1ull << 40, ok);
  key.WriteExpandString(L"expand", L"%HOME%", ok);
  key.WriteMultiString(L"multi", {L"a", L"", L"b"}, ok);
  key.WriteBinary(L"binary", {1, 2, 3}, ok);

  EXPECT_EQ(key.ReadString(L"text", ok), L"12");
  EXPECT_TRUE(ok);
  EXPECT_EQ(key.ReadDword(L"text", ok), 0u);
  EXPECT_FALSE(ok) << "a string is no DWORD";
  EXPECT_EQ(key.ReadDword(L"dword", ok), 12u);
  EXPECT_EQ(key.ReadQword(L"qword", ok), 1ull << 40);
  EXPECT_EQ(key.ReadString(L"dword", ok), L"");
  EXPECT_FALSE(ok);
  // With false the variable stays as written and is not replaced by its value.
  EXPECT_EQ(key.ReadExpandString(L"expand", false, ok), L"%HOME%");
  // In the stored form an empty text looks just like the final terminator, so "b" is never
  // reached.
  EXPECT_EQ(key.ReadMultiString(L"multi", ok), std::vector<std::wstring>{L"a"}) << "an empty text ends the list";
  EXPECT_EQ(key.ReadBinary(L"binary", ok), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(key.ValueType(L"qword", ok), REG_QWORD);

  BYTE small[2] = {9, 9};
  // The result is the size needed, 3, although the buffer holds only 2, so a caller can provide
  // enough room and ask again.
  EXPECT_EQ(key.ReadRaw(L"binary", small, 2, ok), 3u);
  EXPECT_FALSE(ok);
  EXPECT_EQ(small[0], 9) << "nothing copied";

  const auto names = key.ValueNames(ok);
  ASSERT_EQ(names.size(), 6u);
  // Index 4 is the fifth value written above.
  EXPECT_EQ(names[4], std::make_pair(std::wstring(L"multi"), REG_MULTI_SZ));
  key.RemoveValue(L"text", ok);
  EXPECT_TRUE(ok);
  key.RemoveValue(L"text", ok);
  EXPECT_FALSE(ok);
}

TEST(qorRegKey, FreeFunctions) {
  EXPECT_EQ(_RegBuildMultiString({}), (std::vector<wchar_t>{0, 0}));
  // Each text ends with a null and one more closes the list, which makes six characters here. An
  // empty list still consists of two nulls.
  EXPECT_EQ(_RegBuildMultiString({L"ab", L"c"}), (std::vector<wchar_t>{L'a', L'b', 0, L'c', 0, 0}));
  EXPECT_EQ(_RegTypeName(REG_EXPAND_SZ), "REG_EXPAND_SZ");
  // Windows defines 5 as REG_DWORD_BIG_ENDIAN, which has no name here.
  EXPECT_EQ(_RegTypeName(5), "Unknown/unsupported registry type");
  EXPECT_EQ(_RegErrorName(0), "");
  EXPECT_EQ(_RegErrorName(2), "eInvalidSubKey");
  EXPECT_EQ(_RegErrorName(10), "UnknownError");
}

}  // namespace
