// The presentation objects of the parcel table in a window of the
// municipality, as the active style asks for them; records of a foreign
// reference system are dropped with a notice.
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "NasLookupFixture.h"
#include "datamodel/ProjectSettings.h"
#include "nas/adapter/DtNdaRecords.h"
#include "shell/Notices.h"

namespace nastest {
namespace {

class NasSignatures : public NasLookup {
 protected:
  void SetUp() override {
    NasLookup::SetUp();
    if (HasFatalFailure()) return;
    // Styles of the test's own in a project folder of the drawing.
    ASSERT_TRUE(_SetProjTempDir(database(), L"PatternPath", win::WideFromUtf8(styles.file("projekt")).c_str()));
    project = win::Utf8FromWide(_GetProjectModulBinDir(database(), 23).GetWideText());
    std::filesystem::create_directories(project);
  }
  void TearDown() override {
    for (NAS::DtNdaPresApLPO* record : records) delete record;
    NasLookup::TearDown();
  }
  void useStyle(const std::string& name, const std::string& text) {
    std::ofstream(project + name + ".ndp") << text;
    nas()->SetActiveStyle(acad::AcDbObjectId(), qorString(name.c_str()));
    nas()->LoadIniFiles();
  }
  // Kind letters of the collected records in list order, runs counted:
  // "P26 L1 T139 O14" (point, line text, text, line object).
  std::string kinds() {
    for (NAS::DtNdaPresApLPO* record : records) delete record;
    records.RemoveAll();
    nas()->GetSignatureObjects(L"ax11001_flurstueck", 359000, 361000, 5619000, 5621000, L"ETRS89_UTM32", records);
    std::string runs;
    char last = 0;
    int count = 0;
    auto flush = [&] {
      if (count) runs += (runs.empty() ? "" : " ") + std::string(1, last) + std::to_string(count);
    };
    for (NAS::DtNdaPresApLPO* record : records) {
      const char kind = dynamic_cast<NAS::DtNdaPresApLTO*>(record)   ? 'L'
                        : dynamic_cast<NAS::DtNdaPresApPTO*>(record) ? 'T'
                        : dynamic_cast<NAS::DtNdaPresApPPO*>(record) ? 'P'
                                                                     : 'O';
      if (kind != last) flush(), last = kind, count = 0;
      ++count;
    }
    flush();
    return runs;
  }

  qorArray<NAS::DtNdaPresApLPO*> records;
  qortest::TempFolder styles;
  std::string project;
};

TEST_P(NasSignatures, TheStyleChoosesTheKindsAndForeignSystemsAreDropped) {
  bindCopy();
  // A line text of the parcels; the first two symbols in another system, a
  // text naming the database's in other letter case, a line text in another.
  change(
      "UPDATE ap02342_aplto SET _dzdv_tblname = '{ax11001_flurstueck}' WHERE gmlid IN ('DENW290000000000', "
      "'DENW290000000010');"
      "UPDATE ap02342_aplto SET crs = 'DE_DHDN_3GK2_NW177' WHERE gmlid = 'DENW290000000010';"
      "UPDATE ap02310_apppo SET crs = 'DE_DHDN_3GK2_NW177' WHERE gmlid IN ('DENW270000000000', "
      "'DENW270000000005');"
      "UPDATE ap02341_appto SET crs = 'etrs89_utm32' WHERE gmlid = 'DENW260000000003';"
      "UPDATE ap02320_aplpo SET crs = '' WHERE gmlid = 'DENW280000000000';");
  ASSERT_EQ(sql("SELECT count(*) FROM ap02310_apppo"), "28\n");
  ASSERT_EQ(sql("SELECT count(*) FROM ap02341_appto"), "140\n");
  ASSERT_EQ(sql("SELECT count(*) FROM ap02320_aplpo"), "14\n");

  _NoticeListClear(document);
  useStyle("Alles", "[layers]\n");
  EXPECT_EQ(kinds(), "P26 L1 T139 O14");
  const std::wstring notices = _NoticeListGet(document).GetWideText();
  EXPECT_NE(notices.find(L"TNas::GetSignatureObjects: In der Tabelle ax11001_flurstueck wird beim Element "
                         L"DENW290000000010 das Koordinatensystem DE_DHDN_3GK2_NW177 verwendet."),
            std::wstring::npos)
      << qorString(notices.c_str()).GetNarrowText();
  EXPECT_NE(notices.find(L"TNas::GetSignatureObjects: In der Tabelle ax11001_flurstueck wird das Koordinatensystem "
                         L"etrs89_utm32 verwendet."),
            std::wstring::npos);
  EXPECT_NE(notices.find(L"TNas::GetSignatureObjects: In der Tabelle ax11001_flurstueck wird das Koordinatensystem "
                         L"DE_DHDN_3GK2_NW177 verwendet."),
            std::wstring::npos);
  // The records carry their rows: a symbol's scale, a text's rotation and text.
  for (NAS::DtNdaPresApLPO* record : records)
    if (record->gmlId == L"DENW260000000001") {
      auto* text = dynamic_cast<NAS::DtNdaPresApPTO*>(record);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->sit.GetNarrowText() + "\n",
                sql("SELECT sit_schriftinh FROM ap02341_appto WHERE gmlid = 'DENW260000000001'"));
      EXPECT_EQ(text->getDwi(), 1.0);
    }

  useStyle("Symbole", "[layers]\ndrawtexts=false\n");
  EXPECT_EQ(kinds(), "P26");
  useStyle("Keine", "[layers]\ndrawtexts=false\ndrawsymbols=false\n");
  EXPECT_EQ(kinds(), "");

  // Without the table, or for a table the adapter does not know: nothing.
  records.Add(new NAS::DtNdaPresApLPO());
  NAS::DtNdaPresApLPO* kept = records[0];
  nas()->GetSignatureObjects(L"ax99999_nirgends", 0, 1, 0, 1, L"ETRS89_UTM32", records);
  EXPECT_EQ(records.GetCount(), 0);
  delete kept;
}

// With no reference system in the database every record naming one is dropped.
TEST_P(NasSignatures, AnEmptyDatabaseSystemKeepsOnlyRecordsWithoutOne) {
  bindCopy();
  change("UPDATE ap02320_aplpo SET crs = '' WHERE gmlid = 'DENW280000000000';");
  useStyle("Alles", "[layers]\n");
  for (NAS::DtNdaPresApLPO* record : records) delete record;
  records.RemoveAll();
  nas()->GetSignatureObjects(L"ax11001_flurstueck", 359000, 361000, 5619000, 5621000, L"", records);
  ASSERT_EQ(records.GetCount(), 1);
  EXPECT_EQ(records[0]->gmlId.GetWideText(), L"DENW280000000000");
}

INSTANTIATE_TEST_SUITE_P(Dialects, NasSignatures, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
}  // namespace nastest
