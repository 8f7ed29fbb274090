// The preview of NAS files written here: the form of each kind of document,
// where it stops, the declared coordinate systems and the default one, the
// envelope and its corners, and the header texts.
#include <gtest/gtest.h>

#include <string>

#include "nas/import/NasFileSupport.h"
#include "nas/import/NasPreview.h"
#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace {

class NasPreviewTest : public testing::Test {
 protected:
  bool check(const std::string& text) {
    const std::string path = folder.file("preview.xml");
    nastest::writeFile(path, text);
    return preview.checkFile(win::WideFromUtf8(path).c_str(), nullptr);
  }
  qortest::TempFolder folder;
  NAS::NasPreview preview;
};

const char* crsEntry(const char* href, const char* decimals, const char* standard) {
  static std::string text;
  text = std::string("<AA_Koordinatenreferenzsystemangaben>") + (href ? std::string("<crs xlink:href=\"") + href + "\"/>" : "") +
         (decimals ? std::string("<anzahlDerNachkommastellen>") + decimals + "</anzahlDerNachkommastellen>" : "") +
         (standard ? std::string("<standard>") + standard + "</standard>" : "") + "</AA_Koordinatenreferenzsystemangaben>";
  return text.c_str();
}

TEST_F(NasPreviewTest, FormsAndWhereThePreviewStops) {
  struct Case {
    const char* text;
    int format;
    bool stopped;
  } cases[] = {
      {"<AX_Bestandsdatenauszug><enthaelt><wfs:FeatureCollection><gml:featureMember><AX_Flurstueck/>"
       "</gml:featureMember></wfs:FeatureCollection></enthaelt>",  // never closed: the stop comes first
       1, true},
      {"<AX_NutzerbezogeneBestandsdatenaktualisierung_NBA><geaenderteObjekte/></AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>",
       2, false},
      {"<FeatureCollection><member><FeatureCollection><member><X/></member></FeatureCollection></member></FeatureCollection>",
       3, true},
      {"<FeatureCollection><featureMember><FeatureCollection><featureMember/></FeatureCollection></featureMember></FeatureCollection>",
       0, false},
      {"<Other><AX_Bestandsdatenauszug/></Other>", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(check(c.text), c.stopped);
    EXPECT_EQ(preview.format, c.format);
    EXPECT_EQ(NAS::nasFormatNames().at(preview.format).IsEmpty(), false);
  }
  EXPECT_EQ(NAS::nasFormatNames().at(3).GetWideText(), L"einfaches Format NRW");
}

TEST_F(NasPreviewTest, CoordinateSystemsAndDefault) {
  std::string text = "<AX_Bestandsdatenauszug><koordinatenangaben>";
  text += crsEntry("urn:adv:crs:ETRS89_UTM32", "3", "false");
  text += "</koordinatenangaben><koordinatenangaben>";
  text += crsEntry("DE_DHDN_3GK3", "x", "true");
  text += "</koordinatenangaben><koordinatenangaben>";
  text += crsEntry("urn:adv:crs:", nullptr, "true");
  text += "</koordinatenangaben></AX_Bestandsdatenauszug>";
  EXPECT_FALSE(check(text));
  ASSERT_EQ(preview.crsList.GetCount(), 3);
  EXPECT_EQ(preview.crsList[0].crs.GetWideText(), L"ETRS89_UTM32");
  EXPECT_EQ(preview.crsList[0].anzahlDerNachkommastellen, 3);
  EXPECT_EQ(preview.crsList[1].crs.GetWideText(), L"DE_DHDN_3GK3");
  EXPECT_EQ(preview.crsList[1].anzahlDerNachkommastellen, -1);
  EXPECT_EQ(preview.crsList[2].crs.GetWideText(), L"");
  EXPECT_EQ(preview.crsList[2].anzahlDerNachkommastellen, 0);
  EXPECT_FALSE(preview.hasEnvelope);

  struct Default {
    std::initializer_list<bool> standards;
    const wchar_t* expected;
  } defaults[] = {
      {{false, true, true}, L"b"}, {{false, false, false}, L"a"}, {{true, false, true}, L"c"}, {{}, L""},
  };
  for (const Default& d : defaults) {
    preview.crsList.RemoveAll();
    wchar_t code = L'a';
    for (bool standard : d.standards) {
      NAS::NasPreview::_NpvKoordAng entry;
      entry.crs = qorString(std::wstring(1, code++).c_str());
      entry.standard = standard;
      preview.crsList.Add(entry);
    }
    EXPECT_EQ(preview.getDefaultCrs().GetWideText(), d.expected);
  }
}

TEST_F(NasPreviewTest, EnvelopeCorners) {
  struct Case {
    const char* inner;
    double lower[3];
    double upper[3];
    const wchar_t* srs;
  } cases[] = {
      {"<gml:lowerCorner>1 2</gml:lowerCorner><gml:upperCorner>3 4 5</gml:upperCorner>", {1, 2, 0}, {3, 4, 5}, L"ETRS89_UTM32"},
      {"<gml:pos>1 2</gml:pos><gml:pos>3 4</gml:pos>", {1, 2, 0}, {3, 4, 0}, L"ETRS89_UTM32"},
      {"<gml:lowerCorner srsName=\"urn:x:LOW\">1 2</gml:lowerCorner><gml:pos>7 8</gml:pos>", {1, 2, 0}, {7, 8, 0}, L"LOW"},
      {"<gml:lowerCorner>1</gml:lowerCorner><gml:upperCorner>1 2 3 4</gml:upperCorner>", {0, 0, 0}, {0, 0, 0}, L"ETRS89_UTM32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    NAS::NasPreview fresh;
    const std::string path = folder.file("box.xml");
    nastest::writeFile(path, std::string("<wfs:FeatureCollection><gml:boundedBy><GML:ENVELOPE srsName=\"urn:adv:crs:ETRS89_UTM32\">") +
                                 c.inner + "</GML:ENVELOPE></gml:boundedBy><member><FeatureCollection/></member></wfs:FeatureCollection>");
    EXPECT_FALSE(fresh.checkFile(win::WideFromUtf8(path).c_str(), nullptr));
    EXPECT_TRUE(fresh.hasEnvelope);
    EXPECT_EQ(fresh.envelope.srsName.GetWideText(), c.srs);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(fresh.envelope.lowerCorner[i], c.lower[i]);
      EXPECT_DOUBLE_EQ(fresh.envelope.upperCorner[i], c.upper[i]);
    }
  }
}

TEST_F(NasPreviewTest, HeaderTextsAndPortion) {
  EXPECT_FALSE(check(
      "<AX_NutzerbezogeneBestandsdatenaktualisierung_NBA><erlaeuterung>  Teil eins <!-- c -->  Teil zwei </erlaeuterung>"
      "<antragsnummer>A-1</antragsnummer><auftragsnummer>B-2</auftragsnummer>"
      "<portionskennung><AX_Portionskennung><profilkennung>P</profilkennung><datum>2024-01-02</datum>"
      "<laufendeNummerVonGesamtzahl>2</laufendeNummerVonGesamtzahl><gesamtzahl>x</gesamtzahl>"
      "<suedwestEcke>1 2</suedwestEcke></AX_Portionskennung></portionskennung>"
      "</AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>"));
  EXPECT_EQ(preview.format, 2);
  EXPECT_TRUE(preview.hasErlaeuterung);
  EXPECT_EQ(preview.erlaeuterung.GetWideText(), L"Teil einsTeil zwei");
  EXPECT_EQ(preview.antragsnummer.GetWideText(), L"A-1");
  EXPECT_TRUE(preview.hasAuftragsnummer);
  EXPECT_EQ(preview.auftragsnummer.GetWideText(), L"B-2");
  EXPECT_EQ(preview.portion.profilkennung.GetWideText(), L"P");
  EXPECT_EQ(preview.portion.datum.GetWideText(), L"2024-01-02");
  EXPECT_EQ(preview.portion.laufendeNummerVonGesamtzahl, 2);
  EXPECT_EQ(preview.portion.gesamtzahl, -1);
  EXPECT_EQ(preview.portion.suedwestEcke.GetWideText(), L"1 2");
}

TEST_F(NasPreviewTest, UnreadableOrMalformedFile) {
  EXPECT_FALSE(preview.checkFile(win::WideFromUtf8(folder.file("missing.xml")).c_str(), nullptr));
  EXPECT_EQ(preview.format, 0);
  EXPECT_FALSE(check("<AX_Bestandsdatenauszug><erlaeuterung>x</erlaeuterung><broken"));
  EXPECT_EQ(preview.format, 1);
  EXPECT_EQ(preview.erlaeuterung.GetWideText(), L"x");
}

}  // namespace
