#include "foundation/IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <fstream>

#include "platform/acad/CommandLine.h"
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

// Lists and values longer than the profile functions' first buffer are read
// whole, and a save writes back every section and key the file had.
TEST_F(Ini, TheWholeFileIsReadAndSaved) {
  const std::string longValue(10000, 'w');
  std::string manyKeys;
  for (int i = 0; i < 500; ++i) manyKeys += "key" + std::to_string(1000 + i) + "=" + std::to_string(i) + "\n";
  std::string content;
  for (int i = 0; i < 600; ++i) content += "[Section" + std::to_string(1000 + i) + "]\nk=v\n";
  content += "[Long]\nexact4095=" + std::string(4095, 'x') + "\nexact4096=" + std::string(4096, 'y') +
             "\nvalue=" + longValue + "\n[Keys]\n" + manyKeys;
  IniFile ini(write(content), false);
  EXPECT_TRUE(ini.IsComplete());
  const struct {
    const wchar_t* section;
    bool present;
  } sections[] = {{L"Section1000", true}, {L"Section1340", true}, {L"Section1341", true}, {L"Section1599", true},
                  {L"Section1600", false}, {L"Long", true}, {L"Keys", true}};
  for (const auto& c : sections) EXPECT_EQ(ini.HasSection(c.section), c.present) << qorString(c.section).GetNarrow();
  EXPECT_EQ(ini.GetString(L"Long", L"exact4095", L"").GetLength(), 4095);
  EXPECT_EQ(ini.GetString(L"Long", L"exact4096", L"").GetLength(), 4096);
  EXPECT_EQ(ini.GetString(L"Long", L"value", L""), qorString(longValue.c_str()));
  EXPECT_EQ(ini.ReadValue(L"Long", L"value", L"").GetLength(), 10000);
  qorArray<qorString> keys;
  ini.GetKeys(L"Keys", keys);
  EXPECT_EQ(keys.GetCount(), 500);
  EXPECT_EQ(ini.GetInt(L"Keys", L"key1499", -1), 499);

  ini.SetInt(L"Keys", L"added", 1);
  ini.Save();
  IniFile saved(win::WideFromUtf8(path).c_str(), true);
  EXPECT_TRUE(saved.HasSection(L"Section1599"));
  EXPECT_EQ(saved.GetString(L"Long", L"value", L""), qorString(longValue.c_str()));
  saved.GetKeys(L"Keys", keys);
  EXPECT_EQ(keys.GetCount(), 501);
  int count = 0;
  for (int i = 0; i < 600; ++i) count += saved.HasSection(qorString(("Section" + std::to_string(1000 + i)).c_str()));
  EXPECT_EQ(count, 600);
}

// A file beyond the limit is not read, says so, and is never saved over.
TEST_F(Ini, AFileBeyondTheLimitIsRefusedAndKept) {
  acad::CommandLine::instance().clearTranscript();
  std::string content = "[A]\nk=1\n[B]\nfill=";
  content += std::string(IniFile::kMaxFileBytes, 'f');
  content += "\n";
  IniFile ini(write(content), false);
  EXPECT_FALSE(ini.IsComplete());
  EXPECT_FALSE(ini.HasSection(L"A"));
  EXPECT_NE(acad::CommandLine::instance().transcript().find(L"IniFile::Load: file larger than 16 MB, not read"),
            std::wstring::npos)
      << acad::CommandLine::instance().transcript();
  ini.SetInt(L"A", L"k", 2);
  ini.Save();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(static_cast<std::size_t>(info.st_size), content.size()) << "the file stays as it was";
  EXPECT_NE(acad::CommandLine::instance().transcript().find(L"IniFile::Save: file not read whole, not saved"),
            std::wstring::npos);

  // Once the file is within the limit again, it is read.
  write("[A]\nk=3\n");
  ini.Load();
  EXPECT_TRUE(ini.IsComplete());
  EXPECT_EQ(ini.GetInt(L"A", L"k", 0), 3);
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
