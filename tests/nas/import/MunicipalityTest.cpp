// The cadastral module's NDT set on the test municipality, beside GDAL's NAS
// driver on the same file: per class the same number of objects, the same
// sums of areas and lengths and the same envelope (ours read back through
// GEOS from the stored WKB), the same attribute values per gml id; the tables and columns the
// adapter and the property tables read; and an NBA series that ends where a
// BDA file of the final state begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nas/import/NasFileSupport.h"
#include "nas/import/NasPreview.h"
#include "nas/import/sfa/GeosContext.h"
#include "nas/import/writer/WriterFixture.h"
#include "platform/win/CodePage.h"

namespace {

using writertest::Db;

const std::string dataDir = QOR_TEST_DATA_DIR "/nas/";
const char* const nasIndicator = "NAS_INDICATOR='NAS-Operationen;AAA-Fachschema;aaa.xsd;aaa-suite' ";

struct ClassTable {
  const char* nasClass;
  const char* table;
};

// Every class of the municipality with its table.
const ClassTable classes[] = {
    {"AX_Flurstueck", "ax11001_flurstueck"}, {"AX_BesondereFlurstuecksgrenze", "ax11002_bes_flurst_grenze"},
    {"AX_Grenzpunkt", "ax11003_grenzpunkt"}, {"AX_LagebezeichnungOhneHausnummer", "ax12001_lag_bez_ohne_hsnr"},
    {"AX_LagebezeichnungMitHausnummer", "ax12002_lag_bez_mit_hsnr"},
    {"AX_LagebezeichnungMitPseudonummer", "ax12003_lag_bez_pseudo_hsnr"}, {"AX_Aufnahmepunkt", "ax13001_aufnahmepunkt"},
    {"AX_Sicherungspunkt", "ax13002_sicherungspunkt"}, {"AX_SonstigerVermessungspunkt", "ax13003_sonst_verm_punkt"},
    {"AX_PunktortAG", "ax14002_punktortag"}, {"AX_PunktortAU", "ax14003_punktortau"},
    {"AX_PunktortTA", "ax14004_punktortta"}, {"AX_Person", "ax21001_person"}, {"AX_Anschrift", "ax21003_anschrift"},
    {"AX_Namensnummer", "ax21006_namensnummer"}, {"AX_Buchungsblatt", "ax21007_buchungsblatt"},
    {"AX_Buchungsstelle", "ax21008_buchungsstelle"}, {"AX_Gebaeude", "ax31001_gebaeude"},
    {"AX_BesondererGebaeudepunkt", "ax31005_bes_geb_pkt"}, {"AX_Wohnbauflaeche", "ax41001_wohnbaufl"},
    {"AX_IndustrieUndGewerbeflaeche", "ax41002_industrie_und_gewfl"}, {"AX_Halde", "ax41003_halde"},
    {"AX_Bergbaubetrieb", "ax41004_bergbaubetrieb"}, {"AX_TagebauGrubeSteinbruch", "ax41005_tagebau_grube_steinbr"},
    {"AX_FlaecheGemischterNutzung", "ax41006_fl_gem_nutzung"},
    {"AX_FlaecheBesondererFunktionalerPraegung", "ax41007_fl_bes_funkt_praeg"},
    {"AX_SportFreizeitUndErholungsflaeche", "ax41008_sport_freizeit_und_erholfl"}, {"AX_Friedhof", "ax41009_friedhof"},
    {"AX_Strassenverkehr", "ax42001_strassenverkehr"}, {"AX_Weg", "ax42006_weg"}, {"AX_Platz", "ax42009_platz"},
    {"AX_Bahnverkehr", "ax42010_bahnverkehr"}, {"AX_Flugverkehr", "ax42015_flugverkehr"},
    {"AX_Schiffsverkehr", "ax42016_schiffsverkehr"}, {"AX_Landwirtschaft", "ax43001_landwirtschaft"},
    {"AX_Wald", "ax43002_wald"}, {"AX_Gehoelz", "ax43003_gehoelz"}, {"AX_Heide", "ax43004_heide"},
    {"AX_Moor", "ax43005_moor"}, {"AX_Sumpf", "ax43006_sumpf"}, {"AX_UnlandVegetationsloseFlaeche", "ax43007_unland_veg_lose_fl"},
    {"AX_Fliessgewaesser", "ax44001_fliessgewaesser"}, {"AX_Hafenbecken", "ax44005_hafenbecken"},
    {"AX_StehendesGewaesser", "ax44006_stehendes_gewaesser"}, {"AX_Meer", "ax44007_meer"},
    {"AX_BesondererBauwerkspunkt", "ax51011_bes_bauw_pkt"}, {"AX_BauRaumOderBodenordnungsrecht", "ax71008_bau_raum_boden_recht"},
    {"AX_Bundesland", "ax73002_bundes_land"}, {"AX_Regierungsbezirk", "ax73003_reg_bez"},
    {"AX_KreisRegion", "ax73004_kreis_region"}, {"AX_Gemeinde", "ax73005_gemeinde"},
    {"AX_Gemeindeteil", "ax73006_gemeinde_teil"}, {"AX_Gemarkung", "ax73007_gemarkung"},
    {"AX_GemarkungsteilFlur", "ax73008_gemarkungsteil_flur"}, {"AX_BuchungsblattBezirk", "ax73010_buchungsblatt_bez"},
    {"AX_Dienststelle", "ax73011_dienststelle"}, {"AX_LagebezeichnungKatalogeintrag", "ax73013_lag_bez_kat"},
    {"AP_PPO", "ap02310_apppo"}, {"AP_LPO", "ap02320_aplpo"}, {"AP_FPO", "ap02330_apfpo"}, {"AP_PTO", "ap02341_appto"},
    {"AP_LTO", "ap02342_aplto"},
};

// The columns that the database adapter and the property tables read.
const std::pair<const char*, const char*> readColumns[] = {
    {"ax11001_flurstueck", "gmlid,lnd_gmdland,gmn_gemarkungsnr,fln_flurnummer,zae_zaehler,nen_nenner,krs_kreis,"
                           "afl_amtliche_fl,istgebucht,zeigtauf,weistauf,geom,crs"},
    {"ax11003_grenzpunkt", "abm_abmarkungmarke,bza_bem_zur_abmarkung,vma_vermarkungmarke,pkn_punktkennung"},
    {"ax12001_lag_bez_ohne_hsnr", "gmlid,unv_unverschluesselt,lan_land,rbz_regierungsbezirk,krs_kreis,gem_gemeinde,lag_lage"},
    {"ax12002_lag_bez_mit_hsnr", "gmlid,unv_unverschluesselt,lan_land,rbz_regierungsbezirk,krs_kreis,gem_gemeinde,lag_lage,"
                                 "hnr_hausnummer"},
    {"ax12003_lag_bez_pseudo_hsnr", "gmlid,lan_land,krs_kreis,gem_gemeinde,lag_lage,pnr_pseudo_nr"},
    {"ax14003_punktortau", "kst_koordinatenstatus,gst_genauigkeitsstufe,lzk_lagezuverlaessigkeit,vwl_vertrauenswuerdigkeit,"
                           "gwt_genauigkeitswert,istteilvon,geom,crs"},
    {"ax21001_person", "gmlid,anr_anrede,akd_akademischer_grad,nof_name_oder_firma,vna_vorname,gna_geburtsname,"
                       "geb_geburtsdatum,hat"},
    {"ax21003_anschrift", "orp_ort_post,plz_postzustellung,str_strasse,hsn_hausnummer,bla_bestimmungsland"},
    {"ax21006_namensnummer", "lnr_lfd_nr,arg_art_der_rechtsgemeinschaft,brg_beschriebderrechtsgemeinschaft,"
                             "istbestandteilvon,benennt"},
    {"ax21007_buchungsblatt", "bbb_bezirk,bbn_bl_nr_mit_buchsterweiterung,blt_blattart"},
    {"ax21008_buchungsstelle", "bar_buchungsart,lnr_laufende_nummer,nra_nr_im_aufteilungsplan,"
                               "bso_beschr_des_sondereigentums,istbestandteilvon,an,verweistauf"},
    {"ax31001_gebaeude", "gmlid,gfk_gebfunktion,baw_bauweise,aop_anz_ober_irdisch_gechosse,dga_dachgeschossausbau,"
                         "grf_grundflaeche,rho_relative_hoehe,soe_sonst_eigenschaft,zeigtauf,hat,geom,crs"},
    {"ax41001_wohnbaufl", "beb_artderbebauung,kds_kartendarstellung"},
    {"ax71008_bau_raum_boden_recht", "adf_art_festlegung,bez_bezeichnung"},
    {"ax73002_bundes_land", "bez_bezeichnung,lnd_gmdland,sch_schluessel_ges"},
    {"ax73003_reg_bez", "lnd_gmdland,rbz_regierungsbezirk"},
    {"ax73004_kreis_region", "krs_kreis,lnd_gmdland,rbz_regierungsbezirk"},
    {"ax73005_gemeinde", "bez_bezeichnung,gem_gemeinde,krs_kreis,lnd_gmdland,rbz_regierungsbezirk,sch_schluessel_ges"},
    {"ax73007_gemarkung", "bez_bezeichnung,gmn_gemarkungsnr,lnd_gmdland,sch_schluessel_ges"},
    {"ax73008_gemarkungsteil_flur", "fln_flurnummer,gmn_gemarkungsnr,lnd_gmdland"},
    {"ax73010_buchungsblatt_bez", "lan_land,bbb_bezirk"},
    {"ax73013_lag_bez_kat", "bez_bezeichnung,sch_schluessel_ges,lan_land,lag_lage"},
    {"ap02310_apppo", "art_art,dientzurdarstellungvon,dpr_darstprior,dwi_drehw,ska_skal,snr_signr,geom,crs"},
    {"ap02320_aplpo", "art_art,dientzurdarstellungvon,dpr_darstprior,snr_signr"},
    {"ap02341_appto", "art_art,dientzurdarstellungvon,dpr_darstprior,dwi_drehw,fha_hor,fsp_fontsperr,fva_vert,"
                      "sit_schriftinh,ska_skal,snr_signr"},
    {"ap02342_aplto", "fha_hor,fsp_fontsperr,fva_vert,sit_schriftinh,ska_skal"},
};

// Attribute columns compared per gml id: our table and column, GDAL's layer and field.
struct Attribute {
  const char* table;
  const char* column;
  const char* layer;
  const char* field;
} const attributes[] = {
    {"ax11001_flurstueck", "zae_zaehler", "ax_flurstueck", "zaehler"},
    {"ax11001_flurstueck", "nen_nenner", "ax_flurstueck", "nenner"},
    {"ax31001_gebaeude", "gfk_gebfunktion", "ax_gebaeude", "gebaeudefunktion"},
    {"ax21001_person", "nof_name_oder_firma", "ax_person", "nachnameoderfirma"},
    {"ax21001_person", "vna_vorname", "ax_person", "vorname"},
    {"ax12002_lag_bez_mit_hsnr", "hnr_hausnummer", "ax_lagebezeichnungmithausnummer", "hausnummer"},
    {"ap02341_appto", "sit_schriftinh", "ap_pto", "schriftinhalt"},
};

struct Measure {
  double area = 0;
  double length = 0;
  int count = 0;
  // The envelope of all geometries: where they lie, and with which axis
  // first (areas and lengths stay the same when east and north change places).
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
};

int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Sums over the geometries of hexadecimal WKB lines.
Measure measure(const std::string& lines) {
  NAS::GeosContext& geos = NAS::GeosContext::instance();
  Measure m;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string bytes;
    for (std::size_t i = start; i + 1 < end; i += 2)
      bytes += static_cast<char>(hexValue(lines[i]) * 16 + hexValue(lines[i + 1]));
    start = end + 1;
    if (bytes.empty()) continue;
    const NAS::GeosGeometryPtr geometry(GEOSWKBReader_read_r(
        geos.handle(), geos.wkbReader(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    if (!geometry) continue;
    double area = 0, length = 0;
    GEOSArea_r(geos.handle(), geometry.get(), &area);
    GEOSLength_r(geos.handle(), geometry.get(), &length);
    m.area += area;
    m.length += length;
    ++m.count;
    double low[2], high[2];
    if (!GEOSisEmpty_r(geos.handle(), geometry.get()) && GEOSGeom_getXMin_r(geos.handle(), geometry.get(), &low[0]) &&
        GEOSGeom_getYMin_r(geos.handle(), geometry.get(), &low[1]) &&
        GEOSGeom_getXMax_r(geos.handle(), geometry.get(), &high[0]) &&
        GEOSGeom_getYMax_r(geos.handle(), geometry.get(), &high[1])) {
      m.minX = std::min(m.minX, low[0]);
      m.minY = std::min(m.minY, low[1]);
      m.maxX = std::max(m.maxX, high[0]);
      m.maxY = std::max(m.maxY, high[1]);
    }
  }
  return m;
}

class MunicipalityTest : public writertest::WriterTest {
 protected:
  static std::wstring wide(const std::string& text) { return win::WideFromUtf8(text); }

  // GDAL's NAS driver writes the file into the database beside ours: a file
  // of its own for SQLite, the schema "gdal" in PostgreSQL.
  void gdalImport(const std::string& file, const std::string& options = "") {
    std::string command;
    if (postgres()) {
      query("CREATE SCHEMA gdal;");
      const char* socket = std::getenv("QOR_PG_SOCKET_DIR");
      command = std::string(nasIndicator) + "ogr2ogr -f PostgreSQL 'PG:host=" + (socket ? socket : "") +
                " port=" + std::to_string(database.server.port) + " user=" + database.server.user +
                " dbname=" + database.name + "' -lco SCHEMA=gdal " + options + " '" + file + "'";
    } else {
      command = std::string(nasIndicator) + "ogr2ogr -f SQLite " + options + " '" + folder.file("gdal.sqlite") + "' '" +
                file + "'";
    }
    const auto result = qortest::runProgram(command + " 2>/dev/null", "");
    ASSERT_EQ(result.exitCode, 0) << command;
  }

  std::string gdalQuery(const std::string& sql) {
    if (postgres()) return query(sql);
    const auto result = qortest::runProgram(qortest::sqlite3Command(folder.file("gdal.sqlite")), sql + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
  }

  // The files imported one after the other leave the rows that the other file
  // gives a fresh database.
  void expectSameRows(std::initializer_list<const char*> files, const char* other) {
    for (const char* file : files) ASSERT_TRUE(import(writer.get(), dataDir + file)) << file;
    const std::string rows = dumpTables();
    writer.reset();
    ASSERT_NO_FATAL_FAILURE(useSecondDatabase());
    writer = newWriter();
    ASSERT_TRUE(import(writer.get(), dataDir + other));
    EXPECT_EQ(dumpTables(), rows);
  }

  // Per class the same objects as GDAL's NAS driver, the same areas and lengths
  // and the same attribute values per gml id.
  void expectLikeTheNasDriver(const std::string& file) {
    ASSERT_NO_FATAL_FAILURE(gdalImport(file));

    for (const ClassTable& c : classes) {
      SCOPED_TRACE(c.nasClass);
      std::string layer = c.nasClass;
      for (char& ch : layer) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      const std::string ours = query(std::string("SELECT COUNT(*) FROM ") + c.table + ";");
      EXPECT_NE(ours, "0\n");
      EXPECT_EQ(ours, gdalQuery("SELECT COUNT(*) FROM " + gdalLayer(layer) + ";"));
      const std::string hasGeom = query(postgres() ? std::string("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                                                 "table_name = '") + c.table + "' AND column_name = 'geom';"
                                                   : std::string("SELECT COUNT(*) FROM pragma_table_info('") + c.table +
                                                         "') WHERE name = 'geom';");
      if (hasGeom != "1\n") continue;
      const Measure a = measure(query("SELECT " + ourHex() + " FROM " + c.table + ";"));
      const Measure b = measure(gdalQuery("SELECT " + gdalHex() + " FROM " + gdalLayer(layer) + ";"));
      EXPECT_EQ(a.count, b.count);
      EXPECT_NEAR(a.area, b.area, 1e-6 * std::max(1.0, b.area));
      EXPECT_NEAR(a.length, b.length, 1e-6 * std::max(1.0, b.length));
      // Positions to the centimetre (arcs are made linear in steps of their
      // own on either side), easting first as in the file.
      if (std::isfinite(a.minX) || std::isfinite(b.minX)) {
        EXPECT_NEAR(a.minX, b.minX, 1e-2);
        EXPECT_NEAR(a.minY, b.minY, 1e-2);
        EXPECT_NEAR(a.maxX, b.maxX, 1e-2);
        EXPECT_NEAR(a.maxY, b.maxY, 1e-2);
      }
    }
    for (const Attribute& a : attributes) {
      SCOPED_TRACE(std::string(a.table) + "." + a.column);
      const std::string ours = query(std::string("SELECT gmlid, COALESCE(CAST(") + a.column + " AS TEXT), '') FROM " +
                                     a.table + " ORDER BY gmlid;");
      EXPECT_GT(ours.size(), 20u);
      EXPECT_EQ(ours, gdalQuery(std::string("SELECT gml_id, COALESCE(CAST(") + a.field + " AS TEXT), '') FROM " +
                                gdalLayer(a.layer) + " ORDER BY gml_id;"));
    }
  }

  // An update series in the form of the test data's, holding the operations.
  static std::string updateSeries(const std::string& operations) {
    const std::string series = nastest::readFile(dataDir + "nba/2_replace.xml");
    const std::string open = "<geaenderteObjekte><wfs:Transaction>";
    return series.substr(0, series.find(open) + open.size()) + operations +
           "</wfs:Transaction></geaenderteObjekte></AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>\n";
  }
  // The replace of a parcel with the numerator 7, what follows it in its
  // number, and its position.
  static std::string parcelReplace(const std::string& id, const std::string& number, const std::string& position) {
    return "<wfsext:Replace vendorId=\"AdV\" safeToIgnore=\"false\"><AX_Flurstueck gml:id=\"" + id +
           "\"><flurstuecksnummer><AX_Flurstuecksnummer><zaehler>7</zaehler>" + number +
           "</AX_Flurstuecksnummer></flurstuecksnummer><position>" + position + "</position></AX_Flurstueck><ogc:Filter>"
           "<ogc:FeatureId fid=\"" + id + "20240101T000000Z\"/></ogc:Filter></wfsext:Replace>";
  }

  std::string gdalLayer(const std::string& layer) const { return postgres() ? "gdal." + layer : layer; }
  std::string ourHex() const { return postgres() ? "encode(geom, 'hex')" : "hex(geom)"; }
  std::string gdalHex() const { return postgres() ? "encode(ST_AsBinary(wkb_geometry), 'hex')" : "hex(GEOMETRY)"; }
};

INSTANTIATE_TEST_SUITE_P(Dialects, MunicipalityTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(MunicipalityTest, ImportsLikeTheNasDriver) {
  const std::string file = dataDir + "municipality.xml";
  NAS::NasPreview preview;
  EXPECT_TRUE(preview.checkFile(wide(file).c_str(), nullptr));
  EXPECT_EQ(preview.format, 1);
  EXPECT_EQ(preview.getDefaultCrs().GetWideText(), L"ETRS89_UTM32");
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  ASSERT_NO_FATAL_FAILURE(expectLikeTheNasDriver(file));
  for (const auto& [table, columns] : readColumns) {
    const std::string present =
        query(postgres() ? std::string("SELECT column_name FROM information_schema.columns WHERE table_name = '") + table + "';"
                         : std::string("SELECT name FROM pragma_table_info('") + table + "');");
    for (const qorString& column : qorArray<qorString>::Split(qorString(columns), L",")) {
      const std::string name = win::Utf8FromWide(column.GetWideText());
      EXPECT_NE(present.find(name + "\n"), std::string::npos) << table << "." << name;
    }
  }
}

TEST_P(MunicipalityTest, GeneratedFileOf20MegabytesLikeTheNasDriver) {
  const std::string file = folder.file("generated.xml");
  const auto made = qortest::runProgram("/usr/bin/python3 " QOR_SOURCE_DIR "/tests/tools/nasgen/nasgen.py bda '" + file +
                                            "' --seed 20 --size 20",
                                        "");
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  expectLikeTheNasDriver(file);
}

TEST_P(MunicipalityTest, NbaSeriesEndsInTheFinalState) {
  expectSameRows({"municipality.xml", "nba/1_insert.xml", "nba/2_replace.xml", "nba/3_update.xml", "nba/4_delete.xml"},
                 "municipality_final.xml");
}

TEST_P(MunicipalityTest, SimpleFileGivesTheSameRows) { expectSameRows({"simple_nrw.xml"}, "municipality.xml"); }

// The register of inserted keys is the writer's own and that of its
// database: the municipality imported into a second database, by the same
// writer on another connection or by a second writer alive beside the
// first, arrives there whole.
TEST_P(MunicipalityTest, ImportsWholeIntoTwoDatabases) {
  const std::string file = dataDir + "municipality.xml";
  const char* counts = "SELECT (SELECT COUNT(*) FROM ax11001_flurstueck), (SELECT COUNT(*) FROM ax31001_gebaeude);";
  ASSERT_TRUE(import(writer.get(), file));
  const std::string whole = query(counts);
  EXPECT_EQ(whole, "140|70\n");

  // One writer, switched to the second database.
  ASSERT_NO_FATAL_FAILURE(useSecondDatabase());
  {
    std::unique_ptr<NAS::NasReaderIF> opener = newWriter();
    NAS::ConnectionIF* other = opener->connection;
    opener->connection = nullptr;
    ASSERT_TRUE(writer->setConnection(other));
  }
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  EXPECT_EQ(query(counts), whole) << "the same writer on another database";

  // Two writers alive at once, each on a fresh database of its own.
  writer.reset();
  sqliteName = "third.sqlite";
  qortest::PostgresDatabase third, fourth;
  if (postgres()) {
    third.create();
    target = &third;
  }
  std::unique_ptr<NAS::NasReaderIF> first = newWriter();
  sqliteName = "fourth.sqlite";
  if (postgres()) {
    fourth.create();
    target = &fourth;
  }
  std::unique_ptr<NAS::NasReaderIF> second = newWriter();
  ASSERT_TRUE(import(second.get(), file));
  ASSERT_TRUE(import(first.get(), file));
  EXPECT_EQ(query(counts), whole) << "the writer made second";
  sqliteName = "third.sqlite";
  target = &third;
  EXPECT_EQ(query(counts), whole) << "the writer made first";
}

// An update series of another office beside GDAL's NAS driver: replaces of
// parcels the fresh database does not hold, bounded by a circle and by arc
// strings, with a delete of a class never imported between them. Both keep
// the same parcels under the same keys, with areas within 1e-4 of each other
// and of the exact ones.
TEST_P(MunicipalityTest, ReplacesOfNewArcParcelsLikeTheNasDriver) {
  auto replace = [](const std::string& id, const std::string& segments) {
    return parcelReplace(id, "",
                         "<gml:Surface srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:patches><gml:PolygonPatch><gml:exterior>"
                         "<gml:Ring><gml:curveMember><gml:Curve><gml:segments>" + segments +
                         "</gml:segments></gml:Curve></gml:curveMember></gml:Ring></gml:exterior></gml:PolygonPatch>"
                         "</gml:patches></gml:Surface>");
  };
  const std::string circle = "<gml:Circle><gml:posList>360200 5620000 360000 5620200 359800 5620000</gml:posList></gml:Circle>";
  // A square of 200 with half circles of radius 100 on three of its sides.
  const std::string lobes =
      "<gml:ArcString><gml:posList>360000 5620000 360100 5619900 360200 5620000 360300 5620100 360200 5620200"
      "</gml:posList></gml:ArcString><gml:LineStringSegment><gml:posList>360200 5620200 360000 5620200</gml:posList>"
      "</gml:LineStringSegment><gml:ArcString><gml:posList>360000 5620200 359900 5620100 360000 5620000</gml:posList>"
      "</gml:ArcString>";
  const std::string remove = "<wfs:Delete typeName=\"AX_Gebaeude\"><ogc:Filter><ogc:FeatureId "
                             "fid=\"DENW31000000000020240101T000000Z\"/></ogc:Filter></wfs:Delete>";
  const std::string file = folder.file("arcs.xml");
  nastest::writeFile(file, updateSeries(replace("DENW11000000A001", circle) + remove + replace("DENW11000000A002", lobes)));
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  // GDAL made linear in steps of a quarter degree (its default of four would
  // depart from the arcs by more than 1e-4 of these areas).
  ASSERT_NO_FATAL_FAILURE(gdalImport(file, "-nlt CONVERT_TO_LINEAR --config OGR_ARC_STEPSIZE 0.25"));
  EXPECT_EQ(query("SELECT gmlid FROM ax11001_flurstueck ORDER BY gmlid;"), "DENW11000000A001\nDENW11000000A002\n");
  EXPECT_EQ(gdalQuery("SELECT gml_id FROM " + gdalLayer("ax_flurstueck") + " ORDER BY gml_id;"),
            "DENW11000000A001\nDENW11000000A002\n");
  const double pi = 3.14159265358979323846;
  const std::pair<const char*, double> exact[] = {{"DENW11000000A001", pi * 200 * 200},
                                                  {"DENW11000000A002", 200 * 200 + 3 * pi * 100 * 100 / 2}};
  for (const auto& [key, area] : exact) {
    SCOPED_TRACE(key);
    const Measure ours = measure(query("SELECT " + ourHex() + " FROM ax11001_flurstueck WHERE gmlid = '" + key + "';"));
    const Measure peer = measure(gdalQuery("SELECT " + gdalHex() + " FROM " + gdalLayer("ax_flurstueck") +
                                           " WHERE gml_id = '" + key + "';"));
    ASSERT_EQ(ours.count, 1);
    ASSERT_EQ(peer.count, 1);
    EXPECT_NEAR(ours.area, area, 1e-4 * area);
    EXPECT_NEAR(ours.area, peer.area, 1e-4 * area);
  }
}

// Texts beyond Windows-1252, as bytes of the file and as character
// references, beside GDAL's NAS driver: both keep every character. Beyond the
// Basic Multilingual Plane ours are kept as well; the driver writes such a
// character as its two UTF-16 halves, each encoded alone (PostgreSQL refuses
// that), so there it is no peer to compare with.
TEST_P(MunicipalityTest, TextsKeepEveryCharacterLikeTheNasDriver) {
  auto replace = [](const std::string& id, const std::string& denominator) {
    return parcelReplace(id, "<nenner>" + denominator + "</nenner>",
                         "<gml:Polygon srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:exterior><gml:LinearRing><gml:posList>"
                         "360000 5620000 360010 5620000 360010 5620010 360000 5620000</gml:posList></gml:LinearRing>"
                         "</gml:exterior></gml:Polygon>");
  };
  const std::string file = folder.file("texts.xml");
  nastest::writeFile(file, updateSeries(replace("DENW11000000T001", "&#x141;&#x4E2D;&#x20AC;") +
                                        replace("DENW11000000T002", "\xE4\xB8\xAD \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC")));
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  ASSERT_NO_FATAL_FAILURE(gdalImport(file));
  const std::string expected = win::Utf8FromWide(L"DENW11000000T001|Ł中€\nDENW11000000T002|中 Łódź €\n");
  EXPECT_EQ(query("SELECT gmlid, nen_nenner FROM ax11001_flurstueck ORDER BY gmlid;"), expected);
  EXPECT_EQ(gdalQuery("SELECT gml_id, nenner FROM " + gdalLayer("ax_flurstueck") + " ORDER BY gml_id;"), expected);

  const std::string beyond = folder.file("beyond.xml");
  nastest::writeFile(beyond, updateSeries(replace("DENW11000000T003", "&#x1F600;&#x10348;") +
                                          replace("DENW11000000T004", "\xF0\x9F\x98\x80 \xE4\xB8\xAD")));
  ASSERT_TRUE(import(writer.get(), beyond)) << win::Utf8FromWide(nastest::takeTranscript());
  EXPECT_EQ(query("SELECT gmlid, nen_nenner FROM ax11001_flurstueck WHERE gmlid > 'DENW11000000T002' ORDER BY gmlid;"),
            win::Utf8FromWide(L"DENW11000000T003|\U0001F600\U00010348\nDENW11000000T004|\U0001F600 中\n"));
}

}  // namespace
