// The presentation objects of the parcel table in a window of the
// municipality, as the active style asks for them; records of a foreign
// reference system are dropped with a notice.
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <typeinfo>
#include <vector>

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
  // text naming the database's in other letter case, a line text in another,
  // a text turned by one radian.
  change(
      "UPDATE ap02342_aplto SET _dzdv_tblname = '{ax11001_flurstueck}' WHERE gmlid IN ('DENW290000000000', "
      "'DENW290000000010');"
      "UPDATE ap02342_aplto SET crs = 'DE_DHDN_3GK2_NW177' WHERE gmlid = 'DENW290000000010';"
      "UPDATE ap02310_apppo SET crs = 'DE_DHDN_3GK2_NW177' WHERE gmlid IN ('DENW270000000000', "
      "'DENW270000000005');"
      "UPDATE ap02341_appto SET crs = 'etrs89_utm32' WHERE gmlid = 'DENW260000000003';"
      "UPDATE ap02341_appto SET dwi_drehw = 1.0 WHERE gmlid = 'DENW260000000001';"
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

// The records become elements of the viewport's list with their kind,
// signature, rotation, scale and text; the records are freed.
TEST_P(NasSignatures, RecordsBecomeElementsWithTheirRotationScaleAndText) {
  bindCopy();
  change(
      "UPDATE ap02310_apppo SET dwi_drehw = 0.5, ska_skal = 2 WHERE gmlid = 'DENW270000000005';"
      "UPDATE ap02341_appto SET dwi_drehw = 0.25, ska_skal = 1.5 WHERE gmlid = 'DENW260000000001';"
      "UPDATE ap02342_aplto SET _dzdv_tblname = '{ax11001_flurstueck}', ska_skal = 3 WHERE gmlid = "
      "'DENW290000000000';");
  useStyle("Alles", "[layers]\n[ax11001]\ntext=4999\nline=2999\n");
  struct Expected {
    int kind, area, line, point;
    double angle, scale;
    std::wstring text;
  };
  const acad::AcDbObjectId viewport;
  const auto made = [&] {
    kinds();
    const int count = records.GetCount();
    std::vector<gmtry::Element*> elements;
    nas()->CreateSignatureElements(viewport, records, L"ax11001_flurstueck", elements, true);
    EXPECT_EQ(records.GetCount(), count) << "the count stays";
    for (NAS::DtNdaPresApLPO* record : records) EXPECT_EQ(record, nullptr) << "every record freed";
    records.RemoveAll();
    std::map<std::wstring, Expected> byKey;
    for (gmtry::Element* element : elements) {
      EXPECT_EQ(nas()->GetElementList(viewport)->Find(element->GetGmlId()), element) << "filed in the list";
      EXPECT_EQ(element->GetClassName().GetWideText(), L"ax11001_flurstueck");
      byKey[element->GetGmlId().GetWideText()] = {element->GetKind(),  element->AreaSignature,
                                                  element->LineSignature, element->PointSignature,
                                                  element->Angle,      element->Scale,
                                                  element->Text.GetWideText()};
    }
    return byKey;
  };
  const auto check = [&](const std::map<std::wstring, Expected>& byKey, const std::wstring& key, const Expected& e) {
    const auto found = byKey.find(key);
    ASSERT_NE(found, byKey.end()) << win::Utf8FromWide(key);
    const Expected& got = found->second;
    EXPECT_EQ(std::make_tuple(got.kind, got.area, got.line, got.point, got.angle, got.scale, got.text),
              std::make_tuple(e.kind, e.area, e.line, e.point, e.angle, e.scale, e.text))
        << win::Utf8FromWide(key);
  };
  // The client's line, UTF-8, without its line break.
  const auto textOf = [&](const std::string& query) {
    const std::string line = sql(query);
    return win::WideFromUtf8(line.substr(0, line.size() - 1));
  };
  const std::wstring lineText = textOf("SELECT sit_schriftinh FROM ap02342_aplto WHERE gmlid = 'DENW290000000000'");
  const std::wstring text = textOf("SELECT sit_schriftinh FROM ap02341_appto WHERE gmlid = 'DENW260000000001'");
  const int symbol = std::stoi(sql("SELECT snr_signr FROM ap02310_apppo WHERE gmlid = 'DENW270000000005'"));
  const int textSignature = std::stoi(sql("SELECT snr_signr FROM ap02341_appto WHERE gmlid = 'DENW260000000001'"));
  const int line = std::stoi(sql("SELECT snr_signr FROM ap02320_aplpo WHERE gmlid = 'DENW280000000000'"));

  // The signatures of the records.
  auto byKey = made();
  EXPECT_EQ(byKey.size(), 28u + 1 + 140 + 14);
  check(byKey, L"0/0;DENW270000000005", {8, -1, -1, symbol, 0.5, 2.0, L""});
  check(byKey, L"0/0;DENW260000000001", {7, -1, -1, textSignature, 0.25, 1.5, text});
  check(byKey, L"0/0;DENW290000000000", {7, -1, -1, -1, 0.0, 3.0, lineText});
  check(byKey, L"0/0;DENW280000000000", {2, -1, line, -1, 0.0, 1.0, L""});

  // Drawn already: the same window marks the elements current and makes none.
  gmtry::ElementList* list = nas()->GetElementList(viewport);
  list->ResetStates();
  EXPECT_TRUE(made().empty());
  std::vector<gmtry::Element*> stale;
  list->GetElementsByState({gmtry::ElementStale}, stale);
  EXPECT_TRUE(stale.empty()) << stale.size() << " elements not marked current";

  // From the style file: texts and lines; a symbol keeps its record's number.
  nas()->OnViewportErased(viewport);
  useStyle("AusDatei", "[layers]\nsignaturesfromini=true\n[ax11001]\ntext=4999\nline=2999\n");
  byKey = made();
  check(byKey, L"0/0;DENW270000000005", {8, -1, -1, symbol, 0.5, 2.0, L""});
  check(byKey, L"0/0;DENW260000000001", {7, -1, -1, 4999, 0.25, 1.5, text});
  check(byKey, L"0/0;DENW290000000000", {7, -1, -1, 4999, 0.0, 3.0, lineText});
  check(byKey, L"0/0;DENW280000000000", {2, -1, 2999, -1, 0.0, 1.0, L""});
}

INSTANTIATE_TEST_SUITE_P(Dialects, NasSignatures, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
}  // namespace nastest
