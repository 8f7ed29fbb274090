// GUIDs: new ones differ and are of version 4; the braced text reads back.
#include "platform/win/Guid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Guid, MakeFormatAndRead) {
  win::GUID first{}, second{};
  ASSERT_EQ(win::CoCreateGuid(&first), win::kS_OK);
  ASSERT_EQ(win::CoCreateGuid(&second), win::kS_OK);
  EXPECT_NE(std::memcmp(&first, &second, sizeof first), 0);
  EXPECT_EQ(first.Data3 >> 12, 4) << "version 4";
  wchar_t text[39] = {};
  ASSERT_EQ(win::StringFromGUID2(first, text, 39), 39);
  EXPECT_EQ(std::wcslen(text), 38u);
  EXPECT_EQ(win::StringFromGUID2(first, text, 38), 0) << "too small";
  win::GUID back{};
  ASSERT_EQ(win::CLSIDFromString(text, &back), win::kS_OK);
  EXPECT_EQ(std::memcmp(&first, &back, sizeof first), 0);

  const wchar_t* const notGuids[] = {L"", L"01234567-89AB-CDEF-0123-456789ABCDEF",
                                     L"{01234567-89AB-CDEF-0123-456789ABCDEX}",
                                     L"{0123456789ABCDEF0123456789ABCDEF012}"};
  for (const wchar_t* text : notGuids) {
    win::GUID zero{1, 2, 3, {4}};
    EXPECT_EQ(win::CLSIDFromString(text, &zero), win::kCO_E_CLASSSTRING);
    EXPECT_EQ(zero.Data1, 0u);
  }
}

}  // namespace
