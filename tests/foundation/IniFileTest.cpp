#include "foundation/IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <fstream>

#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace {

class Ini : public testing::Test {
 protected:
  qorString write(const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return win::WideFromUtf8(path).c_str();
  }
  time_t lastWrite() {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtime;
  }
  void setLastWrite(time_t seconds) {
    const utimbuf times{seconds, seconds};
    ::utime(path.c_str(), &times);
  }
  qortest::TempFolder folder;
  std::string path = folder.file("Symbolbibliothek.ini");
};

TEST_F(Ini, TypedGettersAndTheirDefaults) {
  IniFile ini(write("[Werte]\n"
                    "Name =  Wert  \n"
                    "empty=\n"
                    "letters=abc\n"
                    "negative=-5\n"
                    "comma=1,5\n"
                    "bad=x,y\n"
                    "list=a,,b\n"
                    "ulist=1,x,3\n"
                    "T=TRUE\nF=False\nY=yes\nYY=Yes\nN=NO\nO=0\n"),
              true);
  EXPECT_EQ(ini.GetString(L"Werte", L"Name", L"-"), L"Wert") << "values are stored trimmed";
  EXPECT_EQ(ini.GetString(L"Werte", L"name", L"-"), L"-") << "the cache respects case";
  EXPECT_EQ(ini.GetString(L"werte", L"Name", L"-"), L"-");
  EXPECT_TRUE(ini.HasKey(L"Werte", L"empty"));
  EXPECT_EQ(ini.GetString(L"Werte", L"empty", L"-"), L"-");
  EXPECT_EQ(ini.GetInt(L"Werte", L"empty", 7), 7);
  EXPECT_EQ(ini.GetValue(L"Werte", L"empty", L"-"), L"");
  EXPECT_EQ(ini.GetInt(L"Werte", L"letters", 7), 0) << "not the default";
  EXPECT_EQ(ini.GetInt(L"Werte", L"negative", 7), -5);
  EXPECT_EQ(ini.GetUInt(L"Werte", L"negative", 7), 0);
  EXPECT_EQ(ini.GetDouble(L"Werte", L"comma", 0), 1.5);
  EXPECT_TRUE(std::isnan(ini.GetDouble(L"Werte", L"bad", 0)));
  EXPECT_EQ(ini.GetDouble(L"Werte", L"missing", 2.5), 2.5);
  struct BoolCase {
    const wchar_t* key;
    bool value;
  };
  const BoolCase bools[] = {{L"T", true}, {L"F", false}, {L"Y", true}, {L"O", false}};
  for (const auto& c : bools) {
    EXPECT_EQ(ini.GetBool(L"Werte", c.key, !c.value), c.value) << c.key;
  }
  EXPECT_TRUE(ini.GetBool(L"Werte", L"YY", true)) << "Yes gives the default";
  EXPECT_FALSE(ini.GetBool(L"Werte", L"YY", false));
  EXPECT_TRUE(ini.GetBool(L"Werte", L"N", true)) << "NO gives the default";

  qorArray<qorString> list;
  list.Add("stale");
  ini.GetStringList(L"Werte", L"list", list);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list[1], L"");
  qorArray<int> numbers;
  numbers.Add(9);
  ini.GetUIntList(L"Werte", L"ulist", numbers);
  ASSERT_EQ(numbers.GetCount(), 4) << "appends";
  EXPECT_EQ(numbers[2], 0);
  EXPECT_EQ(numbers[3], 3);
}

TEST_F(Ini, ReloadsWhenTheFileChanged) {
  const qorString name = write("[A]\nk=1\n");
  const time_t first = lastWrite();
  setLastWrite(first);
  IniFile ini(name, true);
  EXPECT_FALSE(ini.ReloadIfChanged());
  write("[A]\nk=2\n");
  setLastWrite(first);
  EXPECT_FALSE(ini.ReloadIfChanged()) << "a change within the same second goes unnoticed";
  setLastWrite(first + 5);
  EXPECT_TRUE(ini.ReloadIfChanged());
  EXPECT_EQ(ini.GetInt(L"A", L"k", 0), 2);

  IniFile missing(win::WideFromUtf8(folder.file("later.ini")).c_str(), true);
  EXPECT_FALSE(missing.HasSection(L"A"));
  std::ofstream(folder.file("later.ini")) << "[A]\nk=3\n";
  EXPECT_TRUE(missing.ReloadIfChanged()) << "a file created later is loaded";
  EXPECT_EQ(missing.GetInt(L"A", L"k", 0), 3);
}

TEST_F(Ini, NamesBeyondTheBufferAreNotCached) {
  std::string content;
  for (int i = 0; i < 600; ++i) content += "[Section" + std::to_string(1000 + i) + "]\nk=v\n";
  IniFile ini(write(content), true);
  // Each name takes 12 characters with its zero: 341 fit into 4096.
  EXPECT_TRUE(ini.HasSection(L"Section1340"));
  EXPECT_FALSE(ini.HasSection(L"Section1341"));
}

TEST_F(Ini, SettersAndSave) {
  IniFile ini(write("; comment\n[b]\nz=1\na=2\n\n[a]\nx=1\n"), false);
  ini.SetDouble(L"a", L"d", 1234.5);
  ini.SetInt(L"a", L"i", -3);
  ini.SetUInt(L"new", L"u", 4000000000u);
  EXPECT_EQ(ini.GetString(L"a", L"d", L""), L"1,234.500000000000");
  ini.Save();
  std::ifstream file(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved,
            "\xEF\xBB\xBF[a]\r\nd=1,234.500000000000\r\ni=-3\r\nx=1\r\n\r\n[b]\r\na=2\r\nz=1\r\n\r\n[new]\r\nu="
            "4000000000\r\n\r\n");
  IniFile again(win::WideFromUtf8(path).c_str(), true);
  EXPECT_EQ(again.GetInt(L"a", L"i", 0), -3);
  again.SetString(L"a", L"i", L"changed");
  again.Save();
  EXPECT_EQ(again.GetInt(L"a", L"i", 0), -3) << "read-only: neither cache nor file change";
  again.Clear();
  again.SetReadOnly(false);
  again.Save();
  EXPECT_EQ(std::ifstream(path).peek(), EOF) << "an empty cache gives an empty file";
}

TEST(IniLines, SectionLines) {
  qorArray<qorString> lines;
  for (const char* line : {"[Eins]", "a", "[ zwei ]", "  b  ", "# no", "; no", "", "c", "[drei]", "d"}) lines.Add(line);
  qorArray<qorString> out;
  IniFile::GetSectionLines(lines, L" ZWEI", out);
  ASSERT_EQ(out.GetCount(), 3);
  EXPECT_EQ(out[0], L"b");
  EXPECT_EQ(out[1], L"");
  EXPECT_EQ(out[2], L"c");
}

}  // namespace
