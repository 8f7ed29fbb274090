// The presentation styles and INI files of the cadastral map on the kernel's
// tree and a project folder of the drawing: the list from both folders, the
// active style in the parameter text, reloading only files changed on disk,
// and the filter levels of the installed style and of a project's own.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NasFixture.h"
#include "api/NasInterface.h"
#include "datamodel/ProjectSettings.h"
#include "foundation/IniFile.h"
#include "shell/Models.h"
#include "support/TempFolder.h"

namespace {

using namespace nastest;

class NasStyles : public NasShell {
 protected:
  void SetUp() override {
    NasShell::SetUp();
    // A project folder of the test's own: tests run side by side.
    ASSERT_TRUE(_SetProjTempDir(database(), L"PatternPath", win::WideFromUtf8(folder.file("projekt")).c_str()));
    project = win::Utf8FromWide(_GetProjectModulBinDir(database(), 23).GetWideText());
    ASSERT_EQ(project.rfind(folder.path(), 0), 0u) << project;
    std::filesystem::create_directories(project);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(project + name) << text; }
  std::vector<std::wstring> levels() {
    std::vector<std::wstring> shown;
    for (int i = 0; i < nas()->GetFilterLevels().GetCount(); ++i) {
      const TFilterLevel* level = nas()->GetFilterLevels()[i];
      std::wstring text = std::to_wstring(static_cast<int>(level->size)) + (level->allTables ? L" all" : L"");
      for (int t = 0; t < level->tables.GetCount(); ++t) text += L" " + level->tables[t].GetWideText();
      shown.push_back(text);
    }
    return shown;
  }
  qortest::TempFolder folder;
  std::string project;
};

TEST_F(NasStyles, TheInstalledStyleIsTheDefaultWithItsFilterLevels) {
  EXPECT_EQ(nas()->GetActiveStyle(), L"ALKIS-vereinfacht") << "a parameter text without style";
  nas()->LoadIniFiles();
  EXPECT_EQ(levels(), (std::vector<std::wstring>{L"10000 ax11001 ax11002 ax31001 ax11003", L"5000 all", L"2000 all",
                                                L"1000 all", L"500 all", L"200 all"}));
  ASSERT_NE(nas()->GetStyleIni(), nullptr);
  EXPECT_EQ(nas()->GetStyleIni()->GetInt(L"ax11001", L"area", -1), -1) << "parcels have no fill";
  EXPECT_EQ(nas()->GetLineIni()->GetString(L"2028", L"color", qorString()), L"0-0-0-100");
  ModelHandle model = _ModelFind(document, 23, true);
  const int size = NasGetStyles(model, true, nullptr);
  std::string names(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(NasGetStyles(model, false, names.data()), size);
  EXPECT_STREQ(names.c_str(), "ALKIS-vereinfacht");
}

TEST_F(NasStyles, BothFoldersAreListedOnceEachAndTheProjectsCopyIsRead) {
  write("ALKIS-vereinfacht.ndp", "[filter0]\ntables=ALL\n[filter1]\ntable0=ax11001\ntable1=\ntable2=ax31001\n"
                                 "table4=ax11003\n");
  write("Eigen.v2.ndp", "[layers]\ndrawtexts=false\n");
  const qorArray<qorString> styles = nas()->GetStyles(true);
  std::vector<std::wstring> names;
  for (int i = 0; i < styles.GetCount(); ++i) names.push_back(styles[i].GetWideText());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"ALKIS-vereinfacht", L"Eigen"}));
  nas()->LoadIniFiles();
  EXPECT_EQ(levels(), (std::vector<std::wstring>{L"10000 all", L"5000 ax11001 ax31001", L"2000", L"1000", L"500", L"200"}))
      << "ALL in any case; an empty table is left out and the keys end at the first gap";

  // Without "levels" in NasTables.ini no level, whatever the style says.
  write("NasTables.ini", "[defaults]\ndelayredraw=100\n");
  nas()->LoadIniFiles();
  EXPECT_TRUE(levels().empty());
  EXPECT_EQ(nas()->GetTablesIni()->GetInt(L"defaults", L"delayredraw", 250), 100);
}

TEST_F(NasStyles, SwitchingTheStyleStoresItAndLoadsItsFileNextTime) {
  write("Eigen.ndp", "[layers]\ndrawtexts=false\n");
  ModelHandle model = _ModelFind(document, 23, true);
  ASSERT_TRUE(NasSetParams(model, "DataTarget=SQLite\r\nDatabase=muni", true, false));
  nas()->LoadIniFiles();
  EXPECT_TRUE(nas()->GetStyleIni()->GetBool(L"layers", L"drawtexts", true));
  nas()->GetStatus().flags = 0;
  nas()->SetActiveStyle(acad::AcDbObjectId(), L"Eigen");
  EXPECT_EQ(nas()->GetParams(), L"DataTarget=SQLite\r\nDatabase=muni\r\nstyle=Eigen");
  EXPECT_TRUE(nas()->GetStatus().Has(StatusRedrawNow) && nas()->GetStatus().Has(StatusRedrawContent));
  EXPECT_EQ(NasGetActiveStyle(model).length, 5);
  nas()->LoadIniFiles();
  EXPECT_FALSE(nas()->GetStyleIni()->GetBool(L"layers", L"drawtexts", true));
  nas()->SetActiveStyle(acad::AcDbObjectId(), L"ALKIS-vereinfacht");
  EXPECT_EQ(nas()->GetParams(), L"DataTarget=SQLite\r\nDatabase=muni\r\nstyle=ALKIS-vereinfacht")
      << "the line is replaced, not added";
}

TEST_F(NasStyles, AnIniFileIsReadAgainOnlyWhenItsTimeChanged) {
  write("NasLine.ini", "[2028]\ncolor=0-0-0-50\n");
  nas()->LoadIniFiles();
  IniFile* line = nas()->GetLineIni();
  EXPECT_EQ(line->GetString(L"2028", L"color", qorString()), L"0-0-0-50");
  const auto time = std::filesystem::last_write_time(project + "NasLine.ini");
  write("NasLine.ini", "[2028]\ncolor=0-0-0-70\n");
  std::filesystem::last_write_time(project + "NasLine.ini", time);
  nas()->LoadIniFiles();
  EXPECT_EQ(nas()->GetLineIni(), line);
  EXPECT_EQ(line->GetString(L"2028", L"color", qorString()), L"0-0-0-50") << "the same time: not read again";
  std::filesystem::last_write_time(project + "NasLine.ini", time + std::chrono::seconds(5));
  nas()->LoadIniFiles();
  EXPECT_EQ(nas()->GetLineIni(), line);
  EXPECT_EQ(line->GetString(L"2028", L"color", qorString()), L"0-0-0-70");

  // Gone from the project: the installed file takes its place.
  std::filesystem::remove(project + "NasLine.ini");
  nas()->LoadIniFiles();
  EXPECT_EQ(nas()->GetLineIni()->GetString(L"2028", L"color", qorString()), L"0-0-0-100");
}

}  // namespace
