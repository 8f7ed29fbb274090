// GDAL's NAS driver beside our import of the same file: the classes of the
// municipality with their tables, the attributes compared per gml id, the sums
// of areas and lengths and the envelope of WKB lines read back through GEOS,
// and the comparison itself on the rows two clients print. GDAL writes into a
// file of its own for SQLite and into the schema "gdal" in PostgreSQL.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "elements/GeosContext.h"

namespace nasdriver {

inline const char* const nasIndicator = "NAS_INDICATOR='NAS-Operationen;AAA-Fachschema;aaa.xsd;aaa-suite' ";

struct ClassTable {
  const char* nasClass;
  const char* table;
};

// Every class of the municipality with its table.
inline const ClassTable classes[] = {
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
inline const std::pair<const char*, const char*> readColumns[] = {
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
};
inline const Attribute attributes[] = {
    {"ax11001_flurstueck", "zae_zaehler", "ax_flurstueck", "zaehler"},
    {"ax11001_flurstueck", "nen_nenner", "ax_flurstueck", "nenner"},
    {"ax31001_gebaeude", "gfk_gebfunktion", "ax_gebaeude", "gebaeudefunktion"},
    {"ax21001_person", "nof_name_oder_firma", "ax_person", "nachnameoderfirma"},
    {"ax21001_person", "vna_vorname", "ax_person", "vorname"},
    {"ax12002_lag_bez_mit_hsnr", "hnr_hausnummer", "ax_lagebezeichnungmithausnummer", "hausnummer"},
    // Parcel numbers come without text (the adapter fills it from the parcel),
    // with their text signature.
    {"ap02341_appto", "snr_signr", "ap_pto", "signaturnummer"},
};

struct Measure {
  double area = 0;
  double length = 0;
  int count = 0;
  // The envelope of all geometries: where they lie, and with which axis
  // first (areas and lengths stay the same when east and north change places).
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
};

inline int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Sums over the geometries of hexadecimal WKB lines.
inline Measure measure(const std::string& lines) {
  GeosContext& geos = GeosContext::instance();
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
    const GeosGeometryPtr geometry(GEOSWKBReader_read_r(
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

// The command that writes the file into GDAL's SQLite file.
inline std::string toSQLite(const std::string& file, const std::string& sqlite, const std::string& options = "") {
  return std::string(nasIndicator) + "ogr2ogr -f SQLite " + options + " '" + sqlite + "' '" + file + "'";
}
// The command that writes the file into the schema "gdal" of the database.
inline std::string toPostgres(const std::string& file, std::uint16_t port, const std::string& user,
                              const std::string& database, const std::string& options = "") {
  const char* socket = std::getenv("QOR_PG_SOCKET_DIR");
  return std::string(nasIndicator) + "ogr2ogr -f PostgreSQL 'PG:host=" + (socket ? socket : "") +
         " port=" + std::to_string(port) + " user=" + user + " dbname=" + database + "' -lco SCHEMA=gdal " + options +
         " '" + file + "'";
}

inline std::string gdalLayer(bool postgres, const std::string& layer) { return postgres ? "gdal." + layer : layer; }
inline std::string ourHex(bool postgres) { return postgres ? "encode(geom, 'hex')" : "hex(geom)"; }
inline std::string gdalHex(bool postgres) {
  return postgres ? "encode(ST_AsBinary(wkb_geometry), 'hex')" : "hex(GEOMETRY)";
}

using Query = std::function<std::string(const std::string&)>;

// Per class the same objects as GDAL's NAS driver, the same areas and lengths
// and the same attribute values per gml id; `ours` and `gdal` print the rows
// of our database and of GDAL's. The tables of `preparedGeometry` got their
// geometries from the adapter's preparation, which GDAL has no part of.
inline void expectLikeTheNasDriver(const Query& ours, const Query& gdal, bool postgres,
                                   const std::vector<std::string>& preparedGeometry = {}) {
  for (const ClassTable& c : classes) {
    SCOPED_TRACE(c.nasClass);
    std::string layer = c.nasClass;
    for (char& ch : layer) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string rows = ours(std::string("SELECT COUNT(*) FROM ") + c.table + ";");
    EXPECT_NE(rows, "0\n");
    EXPECT_EQ(rows, gdal("SELECT COUNT(*) FROM " + gdalLayer(postgres, layer) + ";"));
    const std::string hasGeom = ours(postgres ? std::string("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                                               "table_name = '") + c.table + "' AND column_name = 'geom';"
                                                 : std::string("SELECT COUNT(*) FROM pragma_table_info('") + c.table +
                                                       "') WHERE name = 'geom';");
    if (hasGeom != "1\n" || std::find(preparedGeometry.begin(), preparedGeometry.end(), c.table) != preparedGeometry.end())
      continue;
    const Measure a = measure(ours("SELECT " + ourHex(postgres) + " FROM " + c.table + ";"));
    const Measure b = measure(gdal("SELECT " + gdalHex(postgres) + " FROM " + gdalLayer(postgres, layer) + ";"));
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
    const std::string rows = ours(std::string("SELECT gmlid, COALESCE(CAST(") + a.column + " AS TEXT), '') FROM " +
                                   a.table + " ORDER BY gmlid;");
    EXPECT_GT(rows.size(), 20u);
    EXPECT_EQ(rows, gdal(std::string("SELECT gml_id, COALESCE(CAST(") + a.field + " AS TEXT), '') FROM " +
                              gdalLayer(postgres, a.layer) + " ORDER BY gml_id;"));
  }
}

}  // namespace nasdriver
