"""The NAS classes of the cadastral module's NDT set and of the generated test
files: per class its table, its geometry and its properties.

A property is (column, type, path, source): path is the list of NAS elements
below the object that holds the value, source "text" for the element's text
or "href" for its xlink:href (cut to its last part by the import). Types are
the NDT column types; "array" marks a repeatable property.
"""

GEOM_NONE, GEOM_POLYGON, GEOM_LINE, GEOM_POINT = None, "polygon", "line", "point"


def p(column, path, type_="varchar", source="text"):
    return (column, type_, path.split("/"), source)


SHARED_COMMON = "ax_objekt"     # lifetime of every object
SHARED_POSITION = "ax_position"  # geometry and its coordinate system

LAND_USE = [
    ("AX_Wohnbauflaeche", "ax41001_wohnbaufl", [p("beb_artderbebauung", "artDerBebauung", "integer")]),
    ("AX_IndustrieUndGewerbeflaeche", "ax41002_industrie_und_gewfl", []),
    ("AX_Halde", "ax41003_halde", []),
    ("AX_Bergbaubetrieb", "ax41004_bergbaubetrieb", []),
    ("AX_TagebauGrubeSteinbruch", "ax41005_tagebau_grube_steinbr", []),
    ("AX_FlaecheGemischterNutzung", "ax41006_fl_gem_nutzung", []),
    ("AX_FlaecheBesondererFunktionalerPraegung", "ax41007_fl_bes_funkt_praeg", []),
    ("AX_SportFreizeitUndErholungsflaeche", "ax41008_sport_freizeit_und_erholfl", []),
    ("AX_Friedhof", "ax41009_friedhof", []),
    ("AX_Strassenverkehr", "ax42001_strassenverkehr", []),
    ("AX_Weg", "ax42006_weg", []),
    ("AX_Platz", "ax42009_platz", []),
    ("AX_Bahnverkehr", "ax42010_bahnverkehr", []),
    ("AX_Flugverkehr", "ax42015_flugverkehr", []),
    ("AX_Schiffsverkehr", "ax42016_schiffsverkehr", []),
    ("AX_Landwirtschaft", "ax43001_landwirtschaft", []),
    ("AX_Wald", "ax43002_wald", []),
    ("AX_Gehoelz", "ax43003_gehoelz", []),
    ("AX_Heide", "ax43004_heide", []),
    ("AX_Moor", "ax43005_moor", []),
    ("AX_Sumpf", "ax43006_sumpf", []),
    ("AX_UnlandVegetationsloseFlaeche", "ax43007_unland_veg_lose_fl", []),
    ("AX_Fliessgewaesser", "ax44001_fliessgewaesser", []),
    ("AX_Hafenbecken", "ax44005_hafenbecken", []),
    ("AX_StehendesGewaesser", "ax44006_stehendes_gewaesser", []),
    ("AX_Meer", "ax44007_meer", []),
]

PUNKT = [p("pkn_punktkennung", "punktkennung"), p("abm_abmarkungmarke", "abmarkung_Marke", "integer")]
PUNKTORT = [p("kst_koordinatenstatus", "koordinatenstatus", "integer"),
            p("gst_genauigkeitsstufe", "qualitaetsangaben/AX_DQPunktort/genauigkeitsstufe", "integer"),
            p("lzk_lagezuverlaessigkeit", "qualitaetsangaben/AX_DQPunktort/lagezuverlaessigkeit"),
            p("vwl_vertrauenswuerdigkeit", "qualitaetsangaben/AX_DQPunktort/vertrauenswuerdigkeit", "integer"),
            p("gwt_genauigkeitswert", "qualitaetsangaben/AX_DQPunktort/genauigkeitswert", "double"),
            p("kds_kartendarstellung", "kartendarstellung", "boolean"),
            p("istteilvon", "istTeilVon", "varchar", "href")]
SCHLUESSEL = [p("lnd_gmdland", "gemeindekennzeichen/AX_Gemeindekennzeichen/land"),
              p("rbz_regierungsbezirk", "gemeindekennzeichen/AX_Gemeindekennzeichen/regierungsbezirk"),
              p("krs_kreis", "gemeindekennzeichen/AX_Gemeindekennzeichen/kreis"),
              p("gem_gemeinde", "gemeindekennzeichen/AX_Gemeindekennzeichen/gemeinde")]
LAGE_KEY = [p("lan_land", "land"), p("rbz_regierungsbezirk", "regierungsbezirk"), p("krs_kreis", "kreis"),
            p("gem_gemeinde", "gemeinde"), p("lag_lage", "lage"), p("unv_unverschluesselt", "unverschluesselt")]
# The share of a name number or a booking position.
ANTEIL = [p("zae_zaehler", "anteil/AX_Anteil/zaehler"), p("nen_nenner", "anteil/AX_Anteil/nenner")]
VERMARKUNG = p("vma_vermarkungmarke", "vermarkung_Marke", "integer")
KATALOG = [p("bez_bezeichnung", "bezeichnung"), p("sch_schluessel_ges", "schluesselGesamt")]
PRESENTATION = [p("art_art", "art"), p("dpr_darstprior", "darstellungsprioritaet", "integer"),
                p("snr_signr", "signaturnummer"), p("dientzurdarstellungvon", "dientZurDarstellungVon", "varchar array", "href")]
TEXT = [p("sit_schriftinh", "schriftinhalt"), p("fsp_fontsperr", "fontSperrweite", "double"),
        p("ska_skal", "skalierung", "double"), p("fha_hor", "horizontaleAusrichtung"), p("fva_vert", "vertikaleAusrichtung")]

CLASSES = [
    ("AX_Flurstueck", "ax11001_flurstueck", GEOM_POLYGON, [
        p("lnd_gmdland", "gemarkung/AX_Gemarkung_Schluessel/land"),
        p("gmn_gemarkungsnr", "gemarkung/AX_Gemarkung_Schluessel/gemarkungsnummer"),
        p("fln_flurnummer", "flurnummer", "integer"),
        p("zae_zaehler", "flurstuecksnummer/AX_Flurstuecksnummer/zaehler", "integer"),
        p("nen_nenner", "flurstuecksnummer/AX_Flurstuecksnummer/nenner"),
        p("afl_amtliche_fl", "amtlicheFlaeche", "double"),
        p("rbz_regierungsbezirk", "gemeindezugehoerigkeit/AX_Gemeindekennzeichen/regierungsbezirk"),
        p("krs_kreis", "gemeindezugehoerigkeit/AX_Gemeindekennzeichen/kreis"),
        p("gem_gemeinde", "gemeindezugehoerigkeit/AX_Gemeindekennzeichen/gemeinde"),
        p("istgebucht", "istGebucht", "varchar", "href"),
        p("zeigtauf", "zeigtAuf", "varchar array", "href"),
        p("weistauf", "weistAuf", "varchar array", "href")]),
    ("AX_BesondereFlurstuecksgrenze", "ax11002_bes_flurst_grenze", GEOM_LINE, [
        p("arf_art_flst_gr", "artDerFlurstuecksgrenze", "integer array")]),
    ("AX_Grenzpunkt", "ax11003_grenzpunkt", GEOM_NONE, PUNKT + [
        p("bza_bem_zur_abmarkung", "bemerkungZurAbmarkung", "integer"),
        p("vma_vermarkungmarke", "festgestellterGrenzpunkt")]),
    ("AX_LagebezeichnungOhneHausnummer", "ax12001_lag_bez_ohne_hsnr", GEOM_NONE,
     [p(c, "lagebezeichnung/AX_Lagebezeichnung/" + ("unverschluesselt" if c.startswith("unv") else
                                                    "verschluesselt/AX_VerschluesselteLagebezeichnung/" + x[0]), t, s)
      for (c, t, x, s) in LAGE_KEY]),
    ("AX_LagebezeichnungMitHausnummer", "ax12002_lag_bez_mit_hsnr", GEOM_NONE,
     [p(c, "lagebezeichnung/AX_Lagebezeichnung/" + ("unverschluesselt" if c.startswith("unv") else
                                                    "verschluesselt/AX_VerschluesselteLagebezeichnung/" + x[0]), t, s)
      for (c, t, x, s) in LAGE_KEY] + [p("hnr_hausnummer", "hausnummer")]),
    ("AX_LagebezeichnungMitPseudonummer", "ax12003_lag_bez_pseudo_hsnr", GEOM_NONE,
     [p(c, "lagebezeichnung/AX_Lagebezeichnung/verschluesselt/AX_VerschluesselteLagebezeichnung/" + x[0], t, s)
      for (c, t, x, s) in LAGE_KEY if not c.startswith("unv")] + [p("pnr_pseudo_nr", "pseudonummer")]),
    ("AX_Aufnahmepunkt", "ax13001_aufnahmepunkt", GEOM_NONE, [p("pkn_punktkennung", "punktkennung"), VERMARKUNG]),
    ("AX_Sicherungspunkt", "ax13002_sicherungspunkt", GEOM_NONE, [p("pkn_punktkennung", "punktkennung"), VERMARKUNG]),
    ("AX_SonstigerVermessungspunkt", "ax13003_sonst_verm_punkt", GEOM_NONE,
     [p("pkn_punktkennung", "punktkennung"), VERMARKUNG]),
    ("AX_PunktortAG", "ax14002_punktortag", GEOM_POINT, PUNKTORT),
    ("AX_PunktortAU", "ax14003_punktortau", GEOM_POINT, PUNKTORT),
    ("AX_PunktortTA", "ax14004_punktortta", GEOM_POINT, PUNKTORT),
    ("AX_Person", "ax21001_person", GEOM_NONE, [
        p("anr_anrede", "anrede", "integer"), p("akd_akademischer_grad", "akademischerGrad"),
        p("nof_name_oder_firma", "nachnameOderFirma"), p("vna_vorname", "vorname"),
        p("gna_geburtsname", "geburtsname"), p("geb_geburtsdatum", "geburtsdatum"),
        p("hat", "hat", "varchar array", "href")]),
    ("AX_Anschrift", "ax21003_anschrift", GEOM_NONE, [
        p("orp_ort_post", "ort_Post"), p("plz_postzustellung", "postleitzahlPostzustellung"),
        p("str_strasse", "strasse"), p("hsn_hausnummer", "hausnummer"), p("bla_bestimmungsland", "bestimmungsland")]),
    ("AX_Namensnummer", "ax21006_namensnummer", GEOM_NONE, [
        p("lnr_lfd_nr", "laufendeNummerNachDIN1421")] + ANTEIL + [p("arg_art_der_rechtsgemeinschaft", "artDerRechtsgemeinschaft", "integer"),
        p("brg_beschriebderrechtsgemeinschaft", "beschriebDerRechtsgemeinschaft"),
        p("istbestandteilvon", "istBestandteilVon", "varchar", "href"), p("benennt", "benennt", "varchar", "href")]),
    ("AX_Buchungsblatt", "ax21007_buchungsblatt", GEOM_NONE, [
        p("lnd_gmdland", "buchungsblattkennzeichen"),
        p("lan_land", "buchungsblattbezirk/AX_Buchungsblattbezirk_Schluessel/land"), p("bbb_bezirk", "buchungsblattbezirk/AX_Buchungsblattbezirk_Schluessel/bezirk"),
        p("bbn_bl_nr_mit_buchsterweiterung", "buchungsblattnummerMitBuchstabenerweiterung"),
        p("blt_blattart", "blattart", "integer")]),
    ("AX_Buchungsstelle", "ax21008_buchungsstelle", GEOM_NONE, [
        p("bar_buchungsart", "buchungsart", "integer"), p("lnr_laufende_nummer", "laufendeNummer")] + ANTEIL + [
        p("nra_nr_im_aufteilungsplan", "nummerImAufteilungsplan"),
        p("bso_beschr_des_sondereigentums", "beschreibungDesSondereigentums"),
        p("istbestandteilvon", "istBestandteilVon", "varchar", "href"),
        p("an", "an", "varchar array", "href"), p("verweistauf", "verweistAuf", "varchar array", "href")]),
    ("AX_Gebaeude", "ax31001_gebaeude", GEOM_POLYGON, [
        p("gfk_gebfunktion", "gebaeudefunktion", "integer"), p("baw_bauweise", "bauweise", "integer"),
        p("aop_anz_ober_irdisch_gechosse", "anzahlDerOberirdischenGeschosse", "integer"),
        p("dga_dachgeschossausbau", "dachgeschossausbau", "integer"), p("grf_grundflaeche", "grundflaeche", "double"),
        p("rho_relative_hoehe", "relativeHoehe", "double"), p("soe_sonst_eigenschaft", "sonstigeEigenschaft", "varchar array"),
        p("zeigtauf", "zeigtAuf", "varchar array", "href"), p("hat", "hat", "varchar", "href")]),
    ("AX_BesondererGebaeudepunkt", "ax31005_bes_geb_pkt", GEOM_NONE, [p("pkn_punktkennung", "punktkennung"),
                                                                       p("abm_abmarkungmarke", "abmarkung_Marke", "integer")]),
] + [(c, t, GEOM_POLYGON, props + [p("kds_kartendarstellung", "funktion", "integer")]) for (c, t, props) in LAND_USE] + [
    ("AX_BesondererBauwerkspunkt", "ax51011_bes_bauw_pkt", GEOM_NONE, [p("pkn_punktkennung", "punktkennung")]),
    ("AX_BauRaumOderBodenordnungsrecht", "ax71008_bau_raum_boden_recht", GEOM_POLYGON, [
        p("adf_art_festlegung", "artDerFestlegung", "integer"), p("bez_bezeichnung", "bezeichnung")]),
    ("AX_Bundesland", "ax73002_bundes_land", GEOM_NONE, KATALOG + [p("lnd_gmdland", "schluessel/AX_Bundesland_Schluessel/land")]),
    ("AX_Regierungsbezirk", "ax73003_reg_bez", GEOM_NONE, KATALOG + [
        p("lnd_gmdland", "schluessel/AX_Regierungsbezirk_Schluessel/land"),
        p("rbz_regierungsbezirk", "schluessel/AX_Regierungsbezirk_Schluessel/regierungsbezirk")]),
    ("AX_KreisRegion", "ax73004_kreis_region", GEOM_NONE, KATALOG + [
        p("lnd_gmdland", "schluessel/AX_Kreis_Schluessel/land"),
        p("rbz_regierungsbezirk", "schluessel/AX_Kreis_Schluessel/regierungsbezirk"),
        p("krs_kreis", "schluessel/AX_Kreis_Schluessel/kreis")]),
    ("AX_Gemeinde", "ax73005_gemeinde", GEOM_NONE, KATALOG + [
        p(c, "gemeindekennzeichen/AX_Gemeindekennzeichen/" + x[-1]) for (c, _, x, _) in SCHLUESSEL]),
    ("AX_Gemeindeteil", "ax73006_gemeinde_teil", GEOM_NONE, KATALOG),
    ("AX_Gemarkung", "ax73007_gemarkung", GEOM_NONE, KATALOG + [
        p("lnd_gmdland", "schluessel/AX_Gemarkung_Schluessel/land"),
        p("gmn_gemarkungsnr", "schluessel/AX_Gemarkung_Schluessel/gemarkungsnummer")]),
    ("AX_GemarkungsteilFlur", "ax73008_gemarkungsteil_flur", GEOM_NONE, KATALOG + [
        p("lnd_gmdland", "schluessel/AX_Gemarkungsteil_Flur_Schluessel/land"),
        p("gmn_gemarkungsnr", "schluessel/AX_Gemarkungsteil_Flur_Schluessel/gemarkung"),
        p("fln_flurnummer", "schluessel/AX_Gemarkungsteil_Flur_Schluessel/gemarkungsteilFlur")]),
    ("AX_BuchungsblattBezirk", "ax73010_buchungsblatt_bez", GEOM_NONE, KATALOG + [
        p("lan_land", "schluessel/AX_Buchungsblattbezirk_Schluessel/land"),
        p("bbb_bezirk", "schluessel/AX_Buchungsblattbezirk_Schluessel/bezirk")]),
    ("AX_Dienststelle", "ax73011_dienststelle", GEOM_NONE, KATALOG),
    ("AX_LagebezeichnungKatalogeintrag", "ax73013_lag_bez_kat", GEOM_NONE, KATALOG + [
        p("lan_land", "schluessel/AX_VerschluesselteLagebezeichnung/land"),
        p("lag_lage", "schluessel/AX_VerschluesselteLagebezeichnung/lage")]),
    ("AP_PPO", "ap02310_apppo", GEOM_POINT, PRESENTATION + [p("dwi_drehw", "drehwinkel", "double"), p("ska_skal", "skalierung", "double")]),
    ("AP_LPO", "ap02320_aplpo", GEOM_LINE, PRESENTATION),
    ("AP_FPO", "ap02330_apfpo", GEOM_POLYGON, PRESENTATION),
    ("AP_PTO", "ap02341_appto", GEOM_POINT, PRESENTATION + TEXT + [p("dwi_drehw", "drehwinkel", "double")]),
    ("AP_LTO", "ap02342_aplto", GEOM_LINE, PRESENTATION + TEXT),
]
