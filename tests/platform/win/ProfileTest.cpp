// The profile functions: the rules the INI reader relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/Profile.h"
#include "support/TempFolder.h"

namespace {

using win::GetPrivateProfileStringW;

// Writes small INI files into a temporary folder and reads them back through
// GetPrivateProfileStringW, mostly by way of a helper that turns the filled buffer into a string.
// The tests cover lookups and lists in one file, a buffer that is too small, and one path
// rewritten in other encodings. The files are written by temporary streams, which close at the end
// of their statement, so the reading call that follows finds the whole content.
std::wstring read(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                  const wchar_t* fallback = L"-") {
  wchar_t buffer[256];
  const auto count = GetPrivateProfileStringW(section, key, fallback, buffer, 256, file.c_str());
  // The returned count sets the length, not the first zero, because a list of names carries zeros
  // inside it.
  return std::wstring(buffer, count);
}

TEST(Profile, SectionsKeysCommentsAndDefaults) {
  qortest::TempFolder folder;
  const std::string path = folder.file("test.ini");
  std::ofstream(path) << "orphan=1\r\n"
                         "; comment=no\r\n"
                         "  [ Erste ]  \r\n"
                         "Name =  Wert mit Blanks  \r\n"
                         "quoted=\"  in quotes \"\r\n"
                         "Name=second\r\n"
                         "#hash=kept\r\n"
                         "novalue\r\n"
                         "empty=\r\n"
                         "[Zweite]\n"
                         "k=v\n"
                         "[erste]\n"
                         "late=x\n";
  const std::wstring file = win::WideFromUtf8(path);
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"Erste", L"Name", L"Wert mit Blanks"},
      {L"ERSTE", L"name", L"Wert mit Blanks"},  // names without case, the first key wins
      {L"Erste", L"quoted", L"  in quotes "},
      {L"Erste", L"#hash", L"kept"},  // only ";" starts a comment
      {L"Erste", L"; comment", L"-"},
      {L"Erste", L"novalue", L"-"},
      {L"Erste", L"empty", L""},
      {L"Erste", L"late", L"-"},  // the first section of a name wins
      {L"Zweite", L"k", L"v"},
      {L"Keine", L"k", L"-"},
      {L"Erste", L"orphan", L"-"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(file, c.section, c.key), c.expected) << c.section << "/" << c.key;
  // A null section lists the section names, each with its zero: 6 + 7 + 6 = 19. The repeated name
  // is listed too, although lookups do not reach its keys.
  EXPECT_EQ(read(file, nullptr, nullptr), std::wstring(L"Erste\0Zweite\0erste\0", 19));
  // A null key lists the keys of the section: 5 + 7 + 5 + 6 + 8 + 6 = 37. The second "Name" and
  // the line without "=" appear here, the comment does not.
  EXPECT_EQ(read(file, L"Erste", nullptr), std::wstring(L"Name\0quoted\0Name\0#hash\0novalue\0empty\0", 37));
  EXPECT_EQ(read(file, L"Keine", L"k", L"default  "), L"default") << "trailing blanks of the default go";
}

TEST(Profile, CutsListsAndValuesToTheBuffer) {
  qortest::TempFolder folder;
  const std::string path = folder.file("cut.ini");
  std::ofstream(path) << "[abc]\nkey=123456\n[def]\n";
  const std::wstring file = win::WideFromUtf8(path);
  wchar_t buffer[6];
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, 6, file.c_str()), 4u);
  EXPECT_EQ(std::wstring(buffer, 6), std::wstring(L"abc\0\0\0", 6)) << "cut at size - 2, then two zeros";
  // A single value needs one closing zero, not two, so 5 of its 6 characters fit.
  EXPECT_EQ(GetPrivateProfileStringW(L"abc", L"key", L"", buffer, 6, file.c_str()), 5u);
  EXPECT_EQ(std::wstring(buffer), L"12345");
}

TEST(Profile, EncodingsAndChangesOfTheFile) {
  qortest::TempFolder folder;
  const std::string path = folder.file("enc.ini");
  const std::wstring file = win::WideFromUtf8(path);
  // The literal is split because a hex escape takes in all hex digits that follow, and "e" is one.
  std::ofstream(path, std::ios::binary) << "[s]\nk=Stra\xDF"
                                           "e\n";  // ANSI
  EXPECT_EQ(read(file, L"s", L"k"), L"Straße");
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[s]\nk=Gr\xC3\xBC\xC3\x9F"
                                           "e and more\n";  // UTF-8, changed
  EXPECT_EQ(read(file, L"s", L"k"), L"Grüße and more") << "a changed file is read again";
  // The length is given because the text holds zeros: 2 bytes of mark and 7 characters of 2 bytes
  // make 16.
  std::ofstream(path, std::ios::binary) << std::string("\xFF\xFE[\0s\0]\0\n\0k\0=\0\xFC\0", 16);  // UTF-16LE
  EXPECT_EQ(read(file, L"s", L"k"), L"ü");
  EXPECT_EQ(read(win::WideFromUtf8(folder.file("missing.ini")), L"s", L"k"), L"-");
}

}  // namespace
