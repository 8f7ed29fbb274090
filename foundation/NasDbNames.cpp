/*
 * Defines the names of database tables, columns, relations and presentation keys as one shared
 * qorString object per name, and gathers them by group in nine arrays of pointers. Code that needs
 * one name uses its constant; code that handles a whole group walks the array from index 0 up to
 * its count. The arrays hold addresses, not copies, so both ways reach the same object. The
 * strings are constructed from top to bottom, which matters for the one name that is built from
 * another. A new name needs its own definition and, to be met in a walk, an entry in the array
 * with the count raised.
 */
#include "foundation/NasDbNames.h"

// A const object at namespace scope is visible in its own source file only, unless an extern
// declaration comes before it. A new name therefore needs such a declaration in the header as
// well, or its users fail to link. The texts stay within ASCII: umlauts and sharp s are written
// out, as in "ax43003_gehoelz" and "ax42001_strassenverkehr", so the encoding of the source file
// has no influence on the names.
const qorString cTblFlurstueck("ax11001_flurstueck");
const qorString cTblBesFlurstGrenze("ax11002_bes_flurst_grenze");
// The names are not sorted by number: ax72001 stands third, between ax11002 and ax11003. The array
// below repeats this order, so a lookup by name has to scan it; a binary search would miss
// entries.
const qorString cTblBodenschaetzung("ax72001_bodenschaetzung");
const qorString cTblGrenzpunkt("ax11003_grenzpunkt");
const qorString cTblAufnahmepunkt("ax13001_aufnahmepunkt");
const qorString cTblSicherungspunkt("ax13002_sicherungspunkt");
const qorString cTblSonstVermPunkt("ax13003_sonst_verm_punkt");
// The three lag_bez names differ in their number and their ending. The full text has to be
// compared, since a test for "lag_bez" alone also matches "ax73013_lag_bez_kat" further down.
const qorString cTblLagBezOhneHsnr("ax12001_lag_bez_ohne_hsnr");
const qorString cTblLagBezMitHsnr("ax12002_lag_bez_mit_hsnr");
const qorString cTblLagBezPseudoHsnr("ax12003_lag_bez_pseudo_hsnr");
const qorString cTblPunktortag("ax14002_punktortag");
const qorString cTblPunktortau("ax14003_punktortau");
const qorString cTblPunktortta("ax14004_punktortta");
// Not to be confused with cAuxPerson, whose text is "_person". The two are separate literals, so
// changing one leaves the other as it is.
const qorString cTblPerson("ax21001_person");
const qorString cTblAnschrift("ax21003_anschrift");
const qorString cTblNamensnummer("ax21006_namensnummer");
const qorString cTblBuchungsblatt("ax21007_buchungsblatt");
const qorString cTblBuchungsstelle("ax21008_buchungsstelle");
const qorString cTblGebaeude("ax31001_gebaeude");
const qorString cTblBesGebPkt("ax31005_bes_geb_pkt");
const qorString cTblBesBauwPkt("ax51011_bes_bauw_pkt");
const qorString cTblBauRaumBodenRecht("ax71008_bau_raum_boden_recht");
const qorString cTblBundesLand("ax73002_bundes_land");
const qorString cTblRegBez("ax73003_reg_bez");
const qorString cTblKreisRegion("ax73004_kreis_region");
const qorString cTblGemeinde("ax73005_gemeinde");
const qorString cTblGemeindeTeil("ax73006_gemeinde_teil");
const qorString cTblGemarkung("ax73007_gemarkung");
const qorString cTblGemarkungsteilFlur("ax73008_gemarkungsteil_flur");
// Contains the whole word of "ax21007_buchungsblatt", so a substring search for "buchungsblatt"
// finds two tables. The number in front keeps the full names apart.
const qorString cTblBuchungsblattBez("ax73010_buchungsblatt_bez");
const qorString cTblDienststelle("ax73011_dienststelle");
const qorString cTblLagBezKat("ax73013_lag_bez_kat");
// The numbers fall back here from ax73013 to ax41001 and then rise to the end of the group. The
// position in the list therefore says nothing about the size of the number.
const qorString cTblWohnbaufl("ax41001_wohnbaufl");
const qorString cTblIndustrieUndGewfl("ax41002_industrie_und_gewfl");
const qorString cTblHalde("ax41003_halde");
const qorString cTblBergbaubetrieb("ax41004_bergbaubetrieb");
const qorString cTblTagebauGrubeSteinbr("ax41005_tagebau_grube_steinbr");
const qorString cTblFlGemNutzung("ax41006_fl_gem_nutzung");
const qorString cTblFlBesFunktPraeg("ax41007_fl_bes_funkt_praeg");
const qorString cTblSportFreizeitUndErholfl("ax41008_sport_freizeit_und_erholfl");
const qorString cTblFriedhof("ax41009_friedhof");
const qorString cTblStrassenverkehr("ax42001_strassenverkehr");
const qorString cTblWeg("ax42006_weg");
const qorString cTblPlatz("ax42009_platz");
const qorString cTblBahnverkehr("ax42010_bahnverkehr");
const qorString cTblFlugverkehr("ax42015_flugverkehr");
const qorString cTblSchiffsverkehr("ax42016_schiffsverkehr");
const qorString cTblLandwirtschaft("ax43001_landwirtschaft");
const qorString cTblWald("ax43002_wald");
const qorString cTblGehoelz("ax43003_gehoelz");
const qorString cTblHeide("ax43004_heide");
const qorString cTblMoor("ax43005_moor");
const qorString cTblSumpf("ax43006_sumpf");
const qorString cTblUnlandVegLoseFl("ax43007_unland_veg_lose_fl");
const qorString cTblFliessgewaesser("ax44001_fliessgewaesser");
const qorString cTblHafenbecken("ax44005_hafenbecken");
const qorString cTblStehendesGewaesser("ax44006_stehendes_gewaesser");
const qorString cTblMeer("ax44007_meer");
// "lage" ends three different names in this file: this table, the auxiliary name "_lage" and the
// column "lag_lage". Code that cuts off a prefix before comparing can no longer tell the table
// from the auxiliary name.
const qorString cTblLage("ax99998_lage");
const qorString cTblTatnutzart("ax99999_tatnutzart");
// Lists the 60 table names above in the order of their definitions: index 0 is
// "ax11001_flurstueck", index 2 is "ax72001_bodenschaetzung" and index 59 is "ax99999_tatnutzart".
// The count has to match the entries exactly. With a count of 59 the list does not compile; with
// 61 it compiles, but the last entry becomes a null pointer and a loop up to the count
// dereferences it. A name left out here can still be used through its constant but is silently
// skipped by such loops.
const qorString* const cNasObjectTypeTables[cNasObjectTypeTablesCount] = {&cTblFlurstueck,
                                                                          &cTblBesFlurstGrenze,
                                                                          &cTblBodenschaetzung,
                                                                          &cTblGrenzpunkt,
                                                                          &cTblAufnahmepunkt,
                                                                          &cTblSicherungspunkt,
                                                                          &cTblSonstVermPunkt,
                                                                          &cTblLagBezOhneHsnr,
                                                                          &cTblLagBezMitHsnr,
                                                                          &cTblLagBezPseudoHsnr,
                                                                          &cTblPunktortag,
                                                                          &cTblPunktortau,
                                                                          &cTblPunktortta,
                                                                          &cTblPerson,
                                                                          &cTblAnschrift,
                                                                          &cTblNamensnummer,
                                                                          &cTblBuchungsblatt,
                                                                          &cTblBuchungsstelle,
                                                                          &cTblGebaeude,
                                                                          &cTblBesGebPkt,
                                                                          &cTblBesBauwPkt,
                                                                          &cTblBauRaumBodenRecht,
                                                                          &cTblBundesLand,
                                                                          &cTblRegBez,
                                                                          &cTblKreisRegion,
                                                                          &cTblGemeinde,
                                                                          &cTblGemeindeTeil,
                                                                          &cTblGemarkung,
                                                                          &cTblGemarkungsteilFlur,
                                                                          &cTblBuchungsblattBez,
                                                                          &cTblDienststelle,
                                                                          &cTblLagBezKat,
                                                                          &cTblWohnbaufl,
                                                                          &cTblIndustrieUndGewfl,
                                                                          &cTblHalde,
                                                                          &cTblBergbaubetrieb,
                                                                          &cTblTagebauGrubeSteinbr,
                                                                          &cTblFlGemNutzung,
                                                                          &cTblFlBesFunktPraeg,
                                                                          &cTblSportFreizeitUndErholfl,
                                                                          &cTblFriedhof,
                                                                          &cTblStrassenverkehr,
                                                                          &cTblWeg,
                                                                          &cTblPlatz,
                                                                          &cTblBahnverkehr,
                                                                          &cTblFlugverkehr,
                                                                          &cTblSchiffsverkehr,
                                                                          &cTblLandwirtschaft,
                                                                          &cTblWald,
                                                                          &cTblGehoelz,
                                                                          &cTblHeide,
                                                                          &cTblMoor,
                                                                          &cTblSumpf,
                                                                          &cTblUnlandVegLoseFl,
                                                                          &cTblFliessgewaesser,
                                                                          &cTblHafenbecken,
                                                                          &cTblStehendesGewaesser,
                                                                          &cTblMeer,
                                                                          &cTblLage,
                                                                          &cTblTatnutzart};

// These table names begin with "ap", those of the group before with "ax". The two groups share no
// name, so a table belongs to one array or the other, and code that needs both has to walk both.
const qorString cTblApppo("ap02310_apppo");
const qorString cTblAplpo("ap02320_aplpo");
const qorString cTblApfpo("ap02330_apfpo");
const qorString cTblAppto("ap02341_appto");
const qorString cTblAplto("ap02342_aplto");
// Holds five pointers, and unlike the object tables they do rise by number, from ap02310 to
// ap02342. Both levels are const: neither the text nor the entry can be exchanged at run time.
const qorString* const cNasPresentationTables[cNasPresentationTablesCount] = {&cTblApppo, &cTblAplpo, &cTblApfpo,
                                                                              &cTblAppto, &cTblAplto};

// The leading underscore is part of the name and separates these tables from the "ax" and "ap"
// groups. It also makes the difference between this table, "_crs", and the column "crs" of the
// common columns. The underscore alone does not prove that a name belongs to this group, because
// the auxiliary names begin with one too.
const qorString cSysTblCrs("_crs");
const qorString cSysTblVersion("_version");
const qorString cSysTblNasInfo("_nas_info");
const qorString cSysTblNdaLookup("_nda_lookup");
const qorString cSysTblDictAttr("_dict_attr");
// The three snr names share the stem "_snr_" and differ in the ending. Each is a literal of its
// own, so a new stem has to be entered three times.
const qorString cSysTblSnrArea("_snr_area");
const qorString cSysTblSnrLine("_snr_line");
const qorString cSysTblSnrPoint("_snr_point");
// The addresses of the strings are known before any constructor runs, but the strings behind them
// need not be. A global object in another source file that reads names through this array in its
// constructor may run first, as C++ does not fix the order between source files. Such a read
// belongs after start-up.
const qorString* const cNasAdapterTables[cNasAdapterTablesCount] = {
    &cSysTblCrs,      &cSysTblVersion, &cSysTblNasInfo, &cSysTblNdaLookup,
    &cSysTblDictAttr, &cSysTblSnrArea, &cSysTblSnrLine, &cSysTblSnrPoint};

// The column names carry no leading underscore, although the tables of this group do. Which column
// belongs to which table is not recorded here: the names form one flat list, and code that builds
// a statement has to know the pairing itself.
const qorString cSysColCrsEpsgId("crs_epsg_id");
const qorString cSysColCrsName("crs_name");
const qorString cSysColCnt("cnt");
const qorString cSysColNk("nk");
const qorString cSysColStd("std");
const qorString cSysColDb("db");
const qorString cSysColPp("pp");
const qorString cSysColAntrNr("antr_nr");
const qorString cSysColAuftrNr("auftr_nr");
const qorString cSysColImpDatum("imp_datum");
const qorString cSysColPfName("pf_name");
const qorString cSysColPkDatum("pk_datum");
const qorString cSysColGesZahl("ges_zahl");
// This text is also the ending of the attribute column "lnr_lfd_nr". A comparison by ending would
// mix up the two, so the whole name has to match.
const qorString cSysColLfdNr("lfd_nr");
const qorString cSysColPkProfilKn("pk_profil_kn");
const qorString cSysColPkSwEcke("pk_sw_ecke");
const qorString cSysColTblName("tbl_name");
// Holds 17 pointers in the order of the definitions, from "crs_epsg_id" at index 0 to "tbl_name"
// at index 16. Because several entries share a source line, a forgotten one is easy to overlook;
// if the count is not lowered with it, the remaining entries move up and the last one becomes
// null.
const qorString* const cNasAdapterColumns[cNasAdapterColumnsCount] = {
    &cSysColCrsEpsgId, &cSysColCrsName, &cSysColCnt,        &cSysColNk,       &cSysColStd,    &cSysColDb,
    &cSysColPp,        &cSysColAntrNr,  &cSysColAuftrNr,    &cSysColImpDatum, &cSysColPfName, &cSysColPkDatum,
    &cSysColGesZahl,   &cSysColLfdNr,   &cSysColPkProfilKn, &cSysColPkSwEcke, &cSysColTblName};

// These names begin with an underscore like the adapter tables, but no text occurs in both groups.
// Several repeat the first three letters of an attribute column: "_orp" beside "orp_ort_post",
// "_str" beside "str_strasse", "_nof" beside "nof_name_oder_firma". The match exists in the
// spelling only. No code derives one from the other, so renaming a column does not rename its
// counterpart here.
const qorString cAuxGem("_gem");
// Written out in full rather than composed from cAuxGem and "_enc". The same holds for "_lage_enc"
// and "_pkn_itv", so a change of the shorter name has to be repeated in the longer one.
const qorString cAuxGemEnc("_gem_enc");
const qorString cAuxLage("_lage");
const qorString cAuxLageEnc("_lage_enc");
const qorString cAuxOrp("_orp");
const qorString cAuxStr("_str");
const qorString cAuxNof("_nof");
const qorString cAuxVna("_vna");
const qorString cAuxPerson("_person");
const qorString cAuxFlst("_flst");
const qorString cAuxPkn("_pkn");
const qorString cAuxPknItv("_pkn_itv");
const qorString cAuxDzdvTblname("_dzdv_tblname");
// Holds the 13 names above, from "_gem" to "_dzdv_tblname". cAuxEastMax, defined further down with
// the common columns, is not among them: a walk over this array does not reach it, and code that
// needs it has to use the constant.
const qorString* const cNasAuxiliaryNames[cNasAuxiliaryNamesCount] = {
    &cAuxGem, &cAuxGemEnc, &cAuxLage, &cAuxLageEnc, &cAuxOrp,    &cAuxStr,        &cAuxNof,
    &cAuxVna, &cAuxPerson, &cAuxFlst, &cAuxPkn,     &cAuxPknItv, &cAuxDzdvTblname};

// The attribute names follow one pattern: three lower-case letters, an underscore and a longer
// word, as in "bla_bestimmungsland". The short part belongs to the column name and must not be
// dropped. As with the adapter columns, nothing here says which table has which column.
const qorString cColBlaBestimmungsland("bla_bestimmungsland");
// Easily mistaken for cColHnrHausnummer further down: the texts "hsn_hausnummer" and
// "hnr_hausnummer" differ in the first three letters only and name different columns.
const qorString cColHsnHausnummer("hsn_hausnummer");
const qorString cColOrpOrtPost("orp_ort_post");
const qorString cColPlzPostzustellung("plz_postzustellung");
const qorString cColStrStrasse("str_strasse");
const qorString cColAdfArtFestlegung("adf_art_festlegung");
const qorString cColBezBezeichnung("bez_bezeichnung");
const qorString cColAopAnzOberIrdischGechosse("aop_anz_ober_irdisch_gechosse");
const qorString cColBawBauweise("baw_bauweise");
const qorString cColDgaDachgeschossausbau("dga_dachgeschossausbau");
const qorString cColGfkGebfunktion("gfk_gebfunktion");
const qorString cColGrfGrundflaeche("grf_grundflaeche");
const qorString cColBebArtderbebauung("beb_artderbebauung");
const qorString cColAbmAbmarkungmarke("abm_abmarkungmarke");
const qorString cColBzaBemZurAbmarkung("bza_bem_zur_abmarkung");
const qorString cColRhoRelativeHoehe("rho_relative_hoehe");
const qorString cColSoeSonstEigenschaft("soe_sonst_eigenschaft");
const qorString cColVmaVermarkungmarke("vma_vermarkungmarke");
const qorString cColBbbBezirk("bbb_bezirk");
const qorString cColBbnBlNrMitBuchsterweiterung("bbn_bl_nr_mit_buchsterweiterung");
const qorString cColBltBlattart("blt_blattart");
const qorString cColBarBuchungsart("bar_buchungsart");
const qorString cColBsoBeschrDesSondereigentums("bso_beschr_des_sondereigentums");
// The prefix "lnr" occurs twice in this group, here and in "lnr_lfd_nr", and is the only one that
// does. A map keyed by the three letters would lose one of the two columns, the entries at index
// 23 and index 37, so the full name has to serve as the key.
const qorString cColLnrLaufendeNummer("lnr_laufende_nummer");
const qorString cColNraNrImAufteilungsplan("nra_nr_im_aufteilungsplan");
// "lan_land" and "lnd_gmdland" are two columns, and both end in "land". Neither can stand in for
// the other.
const qorString cColLanLand("lan_land");
const qorString cColAflAmtlicheFl("afl_amtliche_fl");
const qorString cColFlnFlurnummer("fln_flurnummer");
const qorString cColGmnGemarkungsnr("gmn_gemarkungsnr");
const qorString cColLndGmdland("lnd_gmdland");
const qorString cColGemGemeinde("gem_gemeinde");
const qorString cColKrsKreis("krs_kreis");
const qorString cColRbzRegierungsbezirk("rbz_regierungsbezirk");
const qorString cColZaeZaehler("zae_zaehler");
const qorString cColNenNenner("nen_nenner");
const qorString cColArgArtDerRechtsgemeinschaft("arg_art_der_rechtsgemeinschaft");
const qorString cColBrgBeschriebderrechtsgemeinschaft("brg_beschriebderrechtsgemeinschaft");
const qorString cColLnrLfdNr("lnr_lfd_nr");
const qorString cColAkdAkademischerGrad("akd_akademischer_grad");
const qorString cColAnrAnrede("anr_anrede");
const qorString cColGebGeburtsdatum("geb_geburtsdatum");
const qorString cColGnaGeburtsname("gna_geburtsname");
const qorString cColNofNameOderFirma("nof_name_oder_firma");
const qorString cColVnaVorname("vna_vorname");
const qorString cColLagLage("lag_lage");
const qorString cColUnvUnverschluesselt("unv_unverschluesselt");
const qorString cColHnrHausnummer("hnr_hausnummer");
const qorString cColPnrPseudoNr("pnr_pseudo_nr");
const qorString cColSchSchluesselGes("sch_schluessel_ges");
const qorString cColArtArt("art_art");
const qorString cColDprDarstprior("dpr_darstprior");
const qorString cColDwiDrehw("dwi_drehw");
const qorString cColFhaHor("fha_hor");
const qorString cColFspFontsperr("fsp_fontsperr");
const qorString cColFvaVert("fva_vert");
const qorString cColSitSchriftinh("sit_schriftinh");
const qorString cColSkaSkal("ska_skal");
const qorString cColSnrSignr("snr_signr");
const qorString cColArfArtFlstGr("arf_art_flst_gr");
const qorString cColAzgAckerzahlGruenlandzahl("azg_ackerzahl_gruenlandzahl");
const qorString cColBoaBodenart("boa_bodenart");
const qorString cColBzgBodenzahlGruenlandgrundz("bzg_bodenzahl_gruenlandgrundz");
const qorString cColEkwEntstehungsartKlimastufewasser("ekw_entstehungsart_klimastufewasser");
const qorString cColZubZustandsstufeBodenstufe("zub_zustandsstufe_bodenstufe");
const qorString cColKdsKartendarstellung("kds_kartendarstellung");
const qorString cColPknPunktkennung("pkn_punktkennung");
const qorString cColGstGenauigkeitsstufe("gst_genauigkeitsstufe");
const qorString cColKstKoordinatenstatus("kst_koordinatenstatus");
const qorString cColGwtGenauigkeitswert("gwt_genauigkeitswert");
const qorString cColLzkLagezuverlaessigkeit("lzk_lagezuverlaessigkeit");
const qorString cColVwlVertrauenswuerdigkeit("vwl_vertrauenswuerdigkeit");
// The largest group with 71 pointers, from "bla_bestimmungsland" at index 0 to
// "vwl_vertrauenswuerdigkeit" at index 70. The order is that of the definitions and not
// alphabetical. An index is therefore a mere position: inserting a column in the middle shifts all
// later ones by one, which breaks code that stores indexes instead of names.
const qorString* const cNasAttributeColumns[cNasAttributeColumnsCount] = {&cColBlaBestimmungsland,
                                                                          &cColHsnHausnummer,
                                                                          &cColOrpOrtPost,
                                                                          &cColPlzPostzustellung,
                                                                          &cColStrStrasse,
                                                                          &cColAdfArtFestlegung,
                                                                          &cColBezBezeichnung,
                                                                          &cColAopAnzOberIrdischGechosse,
                                                                          &cColBawBauweise,
                                                                          &cColDgaDachgeschossausbau,
                                                                          &cColGfkGebfunktion,
                                                                          &cColGrfGrundflaeche,
                                                                          &cColBebArtderbebauung,
                                                                          &cColAbmAbmarkungmarke,
                                                                          &cColBzaBemZurAbmarkung,
                                                                          &cColRhoRelativeHoehe,
                                                                          &cColSoeSonstEigenschaft,
                                                                          &cColVmaVermarkungmarke,
                                                                          &cColBbbBezirk,
                                                                          &cColBbnBlNrMitBuchsterweiterung,
                                                                          &cColBltBlattart,
                                                                          &cColBarBuchungsart,
                                                                          &cColBsoBeschrDesSondereigentums,
                                                                          &cColLnrLaufendeNummer,
                                                                          &cColNraNrImAufteilungsplan,
                                                                          &cColLanLand,
                                                                          &cColAflAmtlicheFl,
                                                                          &cColFlnFlurnummer,
                                                                          &cColGmnGemarkungsnr,
                                                                          &cColLndGmdland,
                                                                          &cColGemGemeinde,
                                                                          &cColKrsKreis,
                                                                          &cColRbzRegierungsbezirk,
                                                                          &cColZaeZaehler,
                                                                          &cColNenNenner,
                                                                          &cColArgArtDerRechtsgemeinschaft,
                                                                          &cColBrgBeschriebderrechtsgemeinschaft,
                                                                          &cColLnrLfdNr,
                                                                          &cColAkdAkademischerGrad,
                                                                          &cColAnrAnrede,
                                                                          &cColGebGeburtsdatum,
                                                                          &cColGnaGeburtsname,
                                                                          &cColNofNameOderFirma,
                                                                          &cColVnaVorname,
                                                                          &cColLagLage,
                                                                          &cColUnvUnverschluesselt,
                                                                          &cColHnrHausnummer,
                                                                          &cColPnrPseudoNr,
                                                                          &cColSchSchluesselGes,
                                                                          &cColArtArt,
                                                                          &cColDprDarstprior,
                                                                          &cColDwiDrehw,
                                                                          &cColFhaHor,
                                                                          &cColFspFontsperr,
                                                                          &cColFvaVert,
                                                                          &cColSitSchriftinh,
                                                                          &cColSkaSkal,
                                                                          &cColSnrSignr,
                                                                          &cColArfArtFlstGr,
                                                                          &cColAzgAckerzahlGruenlandzahl,
                                                                          &cColBoaBodenart,
                                                                          &cColBzgBodenzahlGruenlandgrundz,
                                                                          &cColEkwEntstehungsartKlimastufewasser,
                                                                          &cColZubZustandsstufeBodenstufe,
                                                                          &cColKdsKartendarstellung,
                                                                          &cColPknPunktkennung,
                                                                          &cColGstGenauigkeitsstufe,
                                                                          &cColKstKoordinatenstatus,
                                                                          &cColGwtGenauigkeitswert,
                                                                          &cColLzkLagezuverlaessigkeit,
                                                                          &cColVwlVertrauenswuerdigkeit};

const qorString cColGmlid("gmlid");
const qorString cColGeom("geom");
const qorString cColCrs("crs");
// Has to stay above the next string, which puts an underscore in front of this text and so becomes
// "_east_max". Within a source file such objects are constructed in the order of their
// definitions. With the two swapped, the concatenation would read a string that is not constructed
// yet, which is undefined behaviour. A change of the text here carries over to the derived name
// without further work.
const qorString cColEastMax("east_max");
// Built after the column it extends.
const qorString cAuxEastMax("_" + cColEastMax);
// Takes the four plain columns and leaves out the derived "_east_max", although that is defined
// between them and this array. Adding a fifth entry means raising the count too.
const qorString* const cNasCommonColumns[cNasCommonColumnsCount] = {&cColGmlid, &cColGeom, &cColCrs, &cColEastMax};

// The relation names are single lower-case words without prefix or underscore, which sets them
// apart from the attribute columns. Some are very short: "an" also occurs inside "lan_land", so
// searching a longer text for a relation name gives false hits.
const qorString cRelBenennt("benennt");
const qorString cRelHat("hat");
const qorString cRelAn("an");
const qorString cRelIstbestandteilvon("istbestandteilvon");
const qorString cRelIstgebucht("istgebucht");
const qorString cRelVerweistauf("verweistauf");
// Also contained in "verweistauf", the entry before it. Only a comparison of the whole text keeps
// the two relations apart.
const qorString cRelWeistauf("weistauf");
const qorString cRelZeigtauf("zeigtauf");
const qorString cRelIstteilvon("istteilvon");
const qorString cRelDientzurdarstellungvon("dientzurdarstellungvon");
// Ten pointers in the order of the definitions. "istbestandteilvon" at index 3 and "istteilvon" at
// index 8 are separate relations in spite of their similar words.
const qorString* const cNasRelationColumns[cNasRelationColumnsCount] = {
    &cRelBenennt,     &cRelHat,      &cRelAn,       &cRelIstbestandteilvon, &cRelIstgebucht,
    &cRelVerweistauf, &cRelWeistauf, &cRelZeigtauf, &cRelIstteilvon,        &cRelDientzurdarstellungvon};

// Unlike the other names of this file, the presentation keys contain capital letters, and the case
// is part of the text. "Platz", "Weg" and "Fliessgewaesser" are keys and not table names: the
// tables are "ax42009_platz", "ax42006_weg" and "ax44001_fliessgewaesser". A key put in place of a
// table name matches no entry of the table arrays.
const qorString cPresKeyBSA("BSA");
const qorString cPresKeyFliessgewaesser("Fliessgewaesser");
const qorString cPresKeyGewanne("Gewanne");
const qorString cPresKeyHNR("HNR");
const qorString cPresKeyPKN("PKN");
const qorString cPresKeyPlatz("Platz");
const qorString cPresKeyPNR("PNR");
const qorString cPresKeyStrasse("Strasse");
const qorString cPresKeyWeg("Weg");
// The text has an underscore that the constant's name lacks, so the key cannot be formed from the
// identifier.
const qorString cPresKeyZAENEN("ZAE_NEN");
// The ten keys are in alphabetical order only if case is ignored. At index 4 to 6 stand "PKN",
// "Platz" and "PNR"; by character code "PNR" would come before "Platz", because a capital N (78)
// is smaller than a small l (108). A binary search that compares by character code can therefore
// miss a key that is present, while a scan from the start finds it.
const qorString* const cNasPresentationKeys[cNasPresentationKeysCount] = {
    &cPresKeyBSA, &cPresKeyFliessgewaesser, &cPresKeyGewanne, &cPresKeyHNR,   &cPresKeyPKN, &cPresKeyPlatz,
    &cPresKeyPNR, &cPresKeyStrasse,         &cPresKeyWeg,     &cPresKeyZAENEN};
