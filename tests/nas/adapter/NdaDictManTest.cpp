// The value catalogues: ".acl" files written into the cadastral module's program
// folder below a configuration folder of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaDictMan.h"
#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace {

// The configuration folder is a setting: each test sets it in a registry store
// of its own, so that tests running at the same time do not read each other's.
class NdaDictManTest : public testing::Test {
 protected:
  void SetUp() override {
    qorRegSettings user;
    user.OpenPath(_GetRegistryAppKey(), true);
    user.SetString(L"sConfigPath", win::WideFromUtf8(config.path()).c_str());
    binDir = std::filesystem::path(win::Utf8FromWide(_GetModulBinDir(NAS::NdaDictMan::kModul).GetWide()));
    std::filesystem::create_directories(binDir);
  }
  void write(const std::string& name, const std::string& content) { std::ofstream(binDir / name) << content; }

  qortest::TempRegistry registry;
  qortest::TempFolder config;
  std::filesystem::path binDir;
  NAS::NdaDictMan manager{nullptr};
};

TEST_F(NdaDictManTest, LooksUpValuesAndAbbreviations) {
  write("ax31001_gebaeude_gfk.acl",
        "[DEFINITION]\nOBJEKT=ax31001_gebaeude\nATTRIBUT=gfk_gebfunktion\n[WERTE]\n1000=Wohnhaus (Whs)\n"
        "1010=(Whs)\n1020=Wohnhaus (Whs\n1030=\n2000=Geb\xE4ude\nAbc=Buchstaben\n[ANDERE]\n3000=anders\n");
  write("ax99999_test_ab.acl", "[WERTE]\n7=sieben\n");
  struct Case {
    const char* table;
    const char* attribute;
    const char* code;
    const char* value;
    const char* abbreviation;
  };
  const Case cases[] = {
      {"ax31001_gebaeude", "gfk_gebfunktion", "1000", "Wohnhaus (Whs)", "Whs"},
      {"ax31001_gebaeude", "gfk_gebfunktion", "1010", "(Whs)", "(Whs)"},
      {"ax31001_gebaeude", "gfk_gebfunktion", "1020", "Wohnhaus (Whs", "Whs"},
      // Nothing found is no text; the short form, which is shown, is the code.
      {"ax31001_gebaeude", "gfk_gebfunktion", "1030", "", "1030"},       // listed with an empty value
      {"ax31001_gebaeude", "gfk_gebfunktion", "3000", "", "3000"},       // only in another section
      {"ax31001_gebaeude", "gfk_gebfunktion", "9999", "", "9999"},       // not listed
      {"ax31001_gebaeude", "gfkxyz", "1000", "Wohnhaus (Whs)", "Whs"},   // the prefix alone counts
      {"ax99999_test", "ab", "7", "sieben", "sieben"},                   // a two-character attribute
      {"ax00000_missing", "abc_x", "12", "", "12"},                      // no such file
      {"ax31001_gebaeude", "gfk_gebfunktion", "ABC", "Buchstaben", "Buchstaben"},  // keys without case
      {"ax31001_gebaeude", "gfk_gebfunktion", "abc", "Buchstaben", "Buchstaben"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(manager.lookupValue(c.table, c.attribute, c.code).GetNarrow(), c.value);
    EXPECT_STREQ(manager.lookupAbbreviation(c.table, c.attribute, c.code).GetNarrow(), c.abbreviation);
  }
  EXPECT_EQ(manager.lookupValue("ax31001_gebaeude", "gfk_gebfunktion", "2000").GetWideText(), L"Gebäude");
}

TEST_F(NdaDictManTest, ReadsEachCatalogueOnce) {
  write("ax31001_gebaeude_gfk.acl", "[WERTE]\n1000=Wohnhaus\n");
  EXPECT_STREQ(manager.lookupValue("ax31001_gebaeude", "gfk_gebfunktion", "1000").GetNarrow(), "Wohnhaus");
  write("ax31001_gebaeude_gfk.acl", "[WERTE]\n1000=anders\n");
  std::filesystem::remove(binDir / "ax31001_gebaeude_gfk.acl");
  EXPECT_STREQ(manager.lookupValue("ax31001_gebaeude", "gfk_gebfunktion", "1000").GetNarrow(), "Wohnhaus");
  // A missing file is remembered as empty: it answers nothing even once written.
  EXPECT_STREQ(manager.lookupValue("ax31001_gebaeude", "lag_x", "5").GetNarrow(), "");
  write("ax31001_gebaeude_lag.acl", "[WERTE]\n5=fuenf\n");
  EXPECT_STREQ(manager.lookupValue("ax31001_gebaeude", "lag_x", "5").GetNarrow(), "");
  EXPECT_EQ(manager.catalogues.size(), 2u);
}

// The catalogues of the installation, for the codes the municipality is written with.
TEST_F(NdaDictManTest, InstalledCataloguesNameTheMunicipalitysCodes) {
  qorRegSettings user;
  user.OpenPath(_GetRegistryAppKey(), true);
  user.SetString(L"sConfigPath", QOR_SOURCE_DIR "/install");
  EXPECT_EQ(manager.lookupValue("ax31001_gebaeude", "gfk_gebfunktion", "1010").GetWideText(), L"Wohnhaus (Whs)");
  EXPECT_EQ(manager.lookupAbbreviation("ax31001_gebaeude", "gfk_gebfunktion", "2000").GetWideText(), L"GWG");
  EXPECT_EQ(manager.lookupValue("ax31001_gebaeude", "baw_bauweise", "2100").GetWideText(), L"Freistehendes Einzelgebäude");
  EXPECT_EQ(manager.lookupValue("ax21001_person", "anr_anrede", "3000").GetWideText(), L"Firma");
  EXPECT_EQ(manager.lookupValue("ax21008_buchungsstelle", "bar_buchungsart", "1100").GetWideText(), L"Grundstück");
}

TEST_F(NdaDictManTest, InitNeedsAConnectionAndPrepareSucceeds) {
  EXPECT_FALSE(manager.init());
  EXPECT_TRUE(manager.prepare());
}

}  // namespace
