#!/usr/bin/python3
"""A seeded generator of NAS test files shaped like a small municipality:
parcels in a grid with their land use, buildings, location designations,
boundary and survey points with point locations, the land register (sheets,
booking positions, name numbers, persons, addresses), presentation objects
and the catalogues. Every class of schema.py occurs; all values come from the
seed, so the same arguments give the same bytes.

    nasgen.py bda   OUT [--seed S] [--parcels N | --size MB] [--final]
    nasgen.py nba   OUTDIR [--seed S] [--parcels N]   (insert, replace, update, delete)
    nasgen.py nrw   OUT [--seed S] [--parcels N]
    nasgen.py props OUT   (the small fixture of the property tables, its value
                           catalogues in OUT without extension + "_acl")

--final writes the BDA file of the state after the NBA series of the same
seed and parcel count.
"""
import argparse
import subprocess
import os
import random
import sys

import schema

NS = ('xmlns="http://www.adv-online.de/namespaces/adv/gid/6.0" '
      'xmlns:adv="http://www.adv-online.de/namespaces/adv/gid/6.0" '
      'xmlns:gml="http://www.opengis.net/gml/3.2" '
      'xmlns:wfs="http://www.adv-online.de/namespaces/adv/gid/wfs" '
      'xmlns:wfsext="http://www.adv-online.de/namespace/adv/gid/wfsext" '
      'xmlns:ogc="http://www.adv-online.de/namespaces/adv/gid/ogc" '
      'xmlns:xlink="http://www.w3.org/1999/xlink" '
      'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
      'xsi:schemaLocation="http://www.adv-online.de/namespaces/adv/gid/6.0 NAS-Operationen.xsd"')
SRS = "urn:adv:crs:ETRS89_UTM32"
CLASS = {c[0]: c for c in schema.CLASSES}
GRID = 40.0       # parcel width
X0, Y0 = 360000.0, 5620000.0
FIRST_NAMES = ["Anna", "Bernd", "Clara", "Dieter", "Erika", "Fritz", "Gudrun", "Hans", "Ilse", "Jürgen"]
LAST_NAMES = ["Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann"]
# The texts of the codes the municipality is written with, per table and
# column: the value catalogues (".acl") of the cadastral module's program folder.
CODE_LISTS = {
    ("ax31001_gebaeude", "gfk_gebfunktion"): {
        1000: "Wohngebäude (Whg)", 1010: "Wohnhaus (Whs)", 1020: "Wohnheim (Wh)", 1030: "Kinderheim (Kh)",
        2000: "Gebäude für Wirtschaft oder Gewerbe (GWG)"},
    ("ax31001_gebaeude", "baw_bauweise"): {2100: "Freistehendes Einzelgebäude"},
    ("ax31001_gebaeude", "soe_sonst_eigenschaft"): {1000: "Gebäude mit Denkmalschutz", 2000: "Gebäude mit Solardach"},
    ("ax21008_buchungsstelle", "bar_buchungsart"): {1100: "Grundstück"},
    ("ax21007_buchungsblatt", "blt_blattart"): {1000: "Grundbuchblatt"},
    ("ax21001_person", "anr_anrede"): {1000: "Frau", 2000: "Herr", 3000: "Firma"},
    ("ax99999_tatnutzart", "tnb"): dict(zip([table[:7] for _name, table, _props in schema.LAND_USE], [
        "Wohnbaufläche", "Industrie- und Gewerbefläche", "Halde", "Bergbaubetrieb", "Tagebau, Grube, Steinbruch",
        "Fläche gemischter Nutzung", "Fläche besonderer funktionaler Prägung", "Sport-, Freizeit- und Erholungsfläche",
        "Friedhof", "Straßenverkehr", "Weg", "Platz", "Bahnverkehr", "Flugverkehr", "Schiffsverkehr", "Landwirtschaft",
        "Wald", "Gehölz", "Heide", "Moor", "Sumpf", "Unland, vegetationslose Fläche", "Fließgewässer", "Hafenbecken",
        "Stehendes Gewässer", "Meer"])),
}


def write_acl(folder):
    """One INI file per table and column, in the ANSI code page."""
    os.makedirs(folder, exist_ok=True)
    for (table, column), codes in sorted(CODE_LISTS.items()):
        lines = ["[DEFINITION]", "OBJEKT=" + table, "ATTRIBUT=" + column, "", "[WERTE]"]
        lines += ["%s=%s" % (code, text) for code, text in sorted(codes.items())]
        with open(os.path.join(folder, "%s_%s.acl" % (table, column[:3])), "w", encoding="cp1252", newline="\r\n") as out:
            out.write("\n".join(lines) + "\n")


STREETS = ["Hauptstraße", "Kirchweg", "Lindenallee", "Am Markt", "Bahnhofstraße", "Gartenstraße", "Mühlenweg",
           "Schulstraße", "Dorfstraße", "Birkenweg"]


def oid(kind, number):
    return "DENW%02d%010d" % (kind, number)


def street_id(number):
    """The location designation without house number of street number."""
    return oid(12, 900000 + number)


def href(target):
    return "urn:adv:oid:" + target


def pos_list(points):
    return " ".join("%.3f %.3f" % xy for xy in points)


def polygon(x, y, w, h, gid):
    ring = [(x, y), (x + w, y), (x + w, y + h), (x, y + h), (x, y)]
    return ('<gml:Polygon gml:id="%s" srsName="%s"><gml:exterior><gml:LinearRing><gml:posList>%s</gml:posList>'
            '</gml:LinearRing></gml:exterior></gml:Polygon>' % (gid, SRS, pos_list(ring)))


ARCS = False  # --arcs: every third parcel's street side is an arc


def parcel_polygon(i, x, y, w, h, gid):
    """The parcel's ring; with --arcs every third parcel's street side (the
    bottom edge) is a gml:Curve whose gml:Arc bows 2 m towards the street."""
    if not ARCS or i % 3:
        return polygon(x, y, w, h, gid)
    arc = pos_list([(x, y), (x + w / 2, y - 2.0), (x + w, y)])
    rest = pos_list([(x + w, y), (x + w, y + h), (x, y + h), (x, y)])
    return ('<gml:Polygon gml:id="%s" srsName="%s"><gml:exterior><gml:Ring><gml:curveMember><gml:Curve>'
            '<gml:segments><gml:Arc><gml:posList>%s</gml:posList></gml:Arc><gml:LineStringSegment><gml:posList>%s'
            '</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></gml:curveMember></gml:Ring>'
            '</gml:exterior></gml:Polygon>' % (gid, SRS, arc, rest))


def line(points, gid):
    return '<gml:LineString gml:id="%s" srsName="%s"><gml:posList>%s</gml:posList></gml:LineString>' % (
        gid, SRS, pos_list(points))


def point(x, y, gid):
    return '<gml:Point gml:id="%s" srsName="%s"><gml:pos>%.3f %.3f</gml:pos></gml:Point>' % (gid, SRS, x, y)


def escape(text):
    return str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def render(name, gid, values, geometry=None):
    """The object element: the properties of schema.py in order, nested along
    their paths; values maps a column to a value or a list of values."""
    _cls, _table, _geom, props = CLASS[name]
    out = ['<%s gml:id="%s">' % (name, gid),
           '<lebenszeitintervall><AA_Lebenszeitintervall><beginnt>2020-01-01T00:00:00Z</beginnt>'
           '</AA_Lebenszeitintervall></lebenszeitintervall>']
    open_path = []
    for column, _type, path, source in props:
        if column not in values:
            continue
        entries = values[column] if isinstance(values[column], list) else [values[column]]
        for value in entries:
            # Close what this path does not share, then open the rest.
            keep = 0
            while keep < len(open_path) and keep < len(path) - 1 and open_path[keep] == path[keep]:
                keep += 1
            for element in reversed(open_path[keep:]):
                out.append("</%s>" % element)
            open_path = open_path[:keep]
            for element in path[keep:-1]:
                out.append("<%s>" % element)
                open_path.append(element)
            leaf = path[-1]
            if source == "href":
                out.append('<%s xlink:href="%s"/>' % (leaf, href(value)))
            else:
                out.append("<%s>%s</%s>" % (leaf, escape(value), leaf))
    for element in reversed(open_path):
        out.append("</%s>" % element)
    if geometry:
        out.append("<position>%s</position>" % geometry)
    out.append("</%s>" % name)
    return "".join(out)


class Municipality:
    """The objects of parcel i and of the catalogues, as (class, gml id, xml)."""

    def __init__(self, seed, parcels, real=False):
        self.seed = seed
        self.parcels = parcels
        self.columns = max(1, int(parcels ** 0.5))
        # As real data is (the sample): the Flur key as the catalogue has it,
        # the streets as location designations their names present, parcels
        # of the full grid width and depth.
        self.real = real

    def rng(self, *key):
        return random.Random(":".join(str(k) for k in (self.seed,) + key))

    def catalogues(self):
        yield "AX_Bundesland", oid(1, 1), {"bez_bezeichnung": "Nordrhein-Westfalen", "sch_schluessel_ges": "05",
                                            "lnd_gmdland": "05"}
        yield "AX_Regierungsbezirk", oid(1, 2), {"bez_bezeichnung": "Köln", "sch_schluessel_ges": "053",
                                                  "lnd_gmdland": "05", "rbz_regierungsbezirk": "3"}
        yield "AX_KreisRegion", oid(1, 3), {"bez_bezeichnung": "Musterkreis", "sch_schluessel_ges": "05382",
                                             "lnd_gmdland": "05", "rbz_regierungsbezirk": "3", "krs_kreis": "82"}
        yield "AX_Gemeinde", oid(1, 4), {"bez_bezeichnung": "Musterstadt", "sch_schluessel_ges": "05382072",
                                          "lnd_gmdland": "05", "rbz_regierungsbezirk": "3", "krs_kreis": "82",
                                          "gem_gemeinde": "072"}
        yield "AX_Gemeindeteil", oid(1, 5), {"bez_bezeichnung": "Oberdorf", "sch_schluessel_ges": "0538207201"}
        yield "AX_Gemarkung", oid(1, 6), {"bez_bezeichnung": "Musterstadt", "sch_schluessel_ges": "055123",
                                           "lnd_gmdland": "05", "gmn_gemarkungsnr": "5123"}
        # The key of a Flur: land, Gemarkung and its three-digit number.
        flur_key = "055123001" if self.real else "0551230001"
        yield "AX_GemarkungsteilFlur", oid(1, 7), {"bez_bezeichnung": "Flur 1", "sch_schluessel_ges": flur_key,
                                                    "lnd_gmdland": "05", "gmn_gemarkungsnr": "5123", "fln_flurnummer": "1"}
        yield "AX_BuchungsblattBezirk", oid(1, 8), {"bez_bezeichnung": "Musterstadt", "sch_schluessel_ges": "051234",
                                                     "lan_land": "05", "bbb_bezirk": "1234"}
        yield "AX_Dienststelle", oid(1, 9), {"bez_bezeichnung": "Katasteramt & Vermessung", "sch_schluessel_ges": "051"}
        for i, street in enumerate(STREETS):
            # The full key: the municipality key followed by the entry's own street key.
            yield "AX_LagebezeichnungKatalogeintrag", oid(1, 100 + i), {
                "bez_bezeichnung": street, "sch_schluessel_ges": "05382072%05d" % (i + 1), "lan_land": "05",
                "lag_lage": "%05d" % (i + 1)}
            if self.real:
                # The street itself, which its name's line texts present.
                yield "AX_LagebezeichnungOhneHausnummer", street_id(i), {
                    "lan_land": "05", "rbz_regierungsbezirk": "3", "krs_kreis": "82", "gem_gemeinde": "072",
                    "lag_lage": "%05d" % (i + 1)}
        for i in range(3):
            yield "AX_Aufnahmepunkt", oid(2, i), {"pkn_punktkennung": "32360%04d" % i}
            yield "AX_Sicherungspunkt", oid(3, i), {"pkn_punktkennung": "32361%04d" % i}
            yield "AX_SonstigerVermessungspunkt", oid(4, i), {"pkn_punktkennung": "32362%04d" % i}
            yield "AX_BesondererBauwerkspunkt", oid(5, i), {"pkn_punktkennung": "32363%04d" % i}
            yield "AX_BesondererGebaeudepunkt", oid(6, i), {"pkn_punktkennung": "32364%04d" % i,
                                                            "abm_abmarkungmarke": 9500}
        x, y = X0 - 100, Y0 - 100
        yield "AX_BauRaumOderBodenordnungsrecht", oid(7, 1), {"adf_art_festlegung": 1750,
                                                              "bez_bezeichnung": "Umlegung Nord"}, polygon(x, y, 80, 60, "G7")

    def parcel_objects(self, i, final=False):
        r = self.rng("parcel", i)
        x = X0 + (i % self.columns) * GRID
        y = Y0 + (i // self.columns) * GRID
        depth = GRID * (0.5 + r.random() * 0.5)
        if self.real:
            depth = GRID
        parcel_id, building_id = oid(11, i), oid(31, i)
        lage_id = oid(12, i)
        stelle_id, blatt_id = oid(21, i), oid(22, i // 4)
        has_building = i % 2 == 0
        replaced = final and i % 7 == 0
        numerator = i + 1 + (1000 if replaced else 0)
        values = {"lnd_gmdland": "05", "gmn_gemarkungsnr": "5123", "fln_flurnummer": 1 + i // 100,
                  "zae_zaehler": numerator, "afl_amtliche_fl": "%.1f" % (GRID * depth),
                  "krs_kreis": "82", "gem_gemeinde": "072", "istgebucht": stelle_id}
        if i % 3 == 0:
            values["nen_nenner"] = str(r.randint(1, 9))
        if has_building:
            values["weistauf"] = [lage_id]
        else:
            values["zeigtauf"] = [lage_id, street_id(i % 10)]
        yield "AX_Flurstueck", parcel_id, values, parcel_polygon(i, x, y, GRID, depth, "G11_%d" % i)

        use = schema.LAND_USE[i % len(schema.LAND_USE)][0]
        use_values = {"kds_kartendarstellung": 1000 + i % 5}
        if use == "AX_Wohnbauflaeche":
            use_values["beb_artderbebauung"] = 1000
        yield use, oid(41, i), use_values, polygon(x, y, GRID, depth, "G41_%d" % i)

        street = i % len(STREETS)
        lage = {"lan_land": "05", "rbz_regierungsbezirk": "3", "krs_kreis": "82", "gem_gemeinde": "072",
                "lag_lage": "%05d" % (street + 1)}
        if has_building:
            lage["hnr_hausnummer"] = str(1 + i // len(STREETS)) + ("a" if i % 11 == 0 else "")
            yield "AX_LagebezeichnungMitHausnummer", lage_id, lage
            function = 2000 if final and i % 5 == 0 else 1000 + 10 * (i % 4)
            yield "AX_Gebaeude", building_id, {
                "gfk_gebfunktion": function, "baw_bauweise": 2100, "aop_anz_ober_irdisch_gechosse": 1 + i % 3,
                "grf_grundflaeche": "%.2f" % (12 * 10), "soe_sonst_eigenschaft": ["1000", "2000"] if i % 4 == 0 else ["1000"],
                "zeigtauf": [lage_id], "hat": oid(13, i)}, polygon(x + 10, y + 5, 12, 10, "G31_%d" % i)
            yield "AX_LagebezeichnungMitPseudonummer", oid(13, i), {
                "lan_land": "05", "krs_kreis": "82", "gem_gemeinde": "072", "lag_lage": "%05d" % (street + 1),
                "pnr_pseudo_nr": str(i)}
        else:
            lage["unv_unverschluesselt"] = "Gewann %d" % (i % 10) if i % 6 == 1 else None
            if lage["unv_unverschluesselt"] is None:
                del lage["unv_unverschluesselt"]
            yield "AX_LagebezeichnungOhneHausnummer", lage_id, lage

        yield "AX_Buchungsstelle", stelle_id, {"bar_buchungsart": 1100, "lnr_laufende_nummer": str(1 + i % 4),
                                               "istbestandteilvon": blatt_id}
        if i % 4 == 0:
            first, last = FIRST_NAMES[r.randrange(10)], LAST_NAMES[r.randrange(10)]
            person_id, address_id = oid(23, i), oid(24, i)
            yield "AX_Buchungsblatt", blatt_id, {"lnd_gmdland": "051234", "bbb_bezirk": "1234",
                                                 "bbn_bl_nr_mit_buchsterweiterung": "%07d" % (i // 4),
                                                 "blt_blattart": 1000}
            yield "AX_Namensnummer", oid(25, i), {"lnr_lfd_nr": "1", "istbestandteilvon": blatt_id, "benennt": person_id}
            yield "AX_Person", person_id, {"anr_anrede": 1000 + i % 3 * 1000, "nof_name_oder_firma": last,
                                           "vna_vorname": first, "geb_geburtsdatum": "19%02d-05-01" % (40 + i % 50),
                                           "hat": [address_id]}
            yield "AX_Anschrift", address_id, {"orp_ort_post": "Musterstadt", "plz_postzustellung": "51234",
                                               "str_strasse": STREETS[street], "hsn_hausnummer": str(1 + i)}

        corners = [(x, y), (x + GRID, y), (x + GRID, y + depth), (x, y + depth)]
        deleted = final and i % 9 == 0
        for k, (px, py) in enumerate(corners if not deleted else corners[:2]):
            number = i * 4 + k
            yield "AX_Grenzpunkt", oid(14, number), {"pkn_punktkennung": "3236%06d" % number,
                                                     "abm_abmarkungmarke": 1100 + k, "bza_bem_zur_abmarkung": 1}
            kind = ("AX_PunktortAU", "AX_PunktortAG", "AX_PunktortTA")[number % 3]
            yield kind, oid(15, number), {"kst_koordinatenstatus": 1000, "gst_genauigkeitsstufe": 2000,
                                          "lzk_lagezuverlaessigkeit": "true", "gwt_genauigkeitswert": "0.03",
                                          "kds_kartendarstellung": "false" if number % 5 == 4 else "true",
                                          "istteilvon": oid(14, number)}, point(px, py, "G15_%d" % number)

        # The parcel number as real data sends it: without text (the number
        # comes from the parcel), its angle in degrees along the parcel.
        yield "AP_PTO", oid(26, i), {"art_art": "ZAE_NEN", "dpr_darstprior": 200, "snr_signr": "4111",
                                     "dientzurdarstellungvon": [parcel_id], "fsp_fontsperr": "0", "ska_skal": "1",
                                     "fha_hor": "zentrisch", "fva_vert": "Basis", "dwi_drehw": "0"}, \
            point(x + GRID / 2, y + depth / 2, "G26_%d" % i)
        if i % 5 == 0:
            yield "AX_BesondereFlurstuecksgrenze", oid(16, i), {"arf_art_flst_gr": [7003]}, \
                line(corners[:2], "G16_%d" % i)
            yield "AP_PPO", oid(27, i), {"art_art": "Baum", "dpr_darstprior": 100, "snr_signr": "3593",
                                         "dientzurdarstellungvon": [parcel_id], "ska_skal": "1"}, \
                point(*((x + GRID - 6, y + GRID - 6) if self.real else (x + 3, y + 3)), "G27_%d" % i)
        if i % 10 == 0:
            yield "AP_LPO", oid(28, i), {"art_art": "Pfeil", "snr_signr": "2004",
                                         "dientzurdarstellungvon": [parcel_id]}, line(corners[1:3], "G28_%d" % i)
            if self.real:
                # The street's name along the parcel's street side, left to right.
                named = (i // 10) % len(STREETS)
                yield "AP_LTO", oid(29, i), {"art_art": "Strasse", "snr_signr": "4200", "sit_schriftinh": STREETS[named],
                                             "dientzurdarstellungvon": [street_id(named)], "fha_hor": "linksbündig"}, \
                    line([(x + 4, y + 3), (x + GRID - 4, y + 3)], "G29_%d" % i)
            else:
                yield "AP_LTO", oid(29, i), {"art_art": "Strasse", "sit_schriftinh": STREETS[street],
                                             "dientzurdarstellungvon": [lage_id], "fha_hor": "linksbündig"}, \
                    line(corners[2:4], "G29_%d" % i)
            yield "AP_FPO", oid(30, i), {"art_art": "Fläche", "dientzurdarstellungvon": [parcel_id]}, \
                polygon(x + 1, y + 1, 5, 5, "G30_%d" % i)

    def objects(self, final=False, extra=0):
        for item in self.catalogues():
            yield item
        for i in range(self.parcels + extra):
            yield from self.parcel_objects(i, final)


def xml_of(item):
    name, gid, values = item[0], item[1], item[2]
    return render(name, gid, values, item[3] if len(item) > 3 else None)


def bda_head():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<AX_Bestandsdatenauszug %s>\n'
            '<erlaeuterung>Testgemeinde</erlaeuterung><antragsnummer>NW-72</antragsnummer>\n'
            '<koordinatenangaben><AA_Koordinatenreferenzsystemangaben><crs xlink:href="%s"/>'
            '<anzahlDerNachkommastellen>3</anzahlDerNachkommastellen><standard>true</standard>'
            '</AA_Koordinatenreferenzsystemangaben></koordinatenangaben>\n'
            '<enthaelt><wfs:FeatureCollection gml:id="FC1">\n' % (NS, SRS))


BDA_TAIL = "</wfs:FeatureCollection></enthaelt>\n</AX_Bestandsdatenauszug>\n"
EXTRA_PARCELS = 3  # inserted by the NBA series


def write_bda(out, town, final, size):
    out.write(bda_head())
    written = 0
    items = town.objects(final, EXTRA_PARCELS if final else 0)
    if size:
        # As many parcels as the size asks: the grid keeps growing.
        town.parcels = 10 ** 9
        town.columns = 400
    for item in items:
        text = "<gml:featureMember>%s</gml:featureMember>\n" % xml_of(item)
        out.write(text)
        written += len(text.encode("utf-8"))
        if size and written >= size:
            break
    out.write(BDA_TAIL)


def nba_file(transaction):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<AX_NutzerbezogeneBestandsdatenaktualisierung_NBA %s>\n'
            '<auftragsnummer>NBA-72</auftragsnummer><portionskennung><AX_Portionskennung><profilkennung>P72'
            '</profilkennung><datum>2024-06-30</datum><laufendeNummerVonGesamtzahl>1</laufendeNummerVonGesamtzahl>'
            '<gesamtzahl>1</gesamtzahl></AX_Portionskennung></portionskennung>\n'
            '<koordinatenangaben><AA_Koordinatenreferenzsystemangaben><crs xlink:href="%s"/><standard>true</standard>'
            '</AA_Koordinatenreferenzsystemangaben></koordinatenangaben>\n'
            '<geaenderteObjekte><wfs:Transaction>\n%s</wfs:Transaction></geaenderteObjekte>\n'
            '</AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>\n' % (NS, SRS, transaction))


def feature_id(gid):
    return '<ogc:Filter><ogc:FeatureId fid="%s20240630T000000Z"/></ogc:Filter>' % gid


def write_nba(out_dir, town):
    """Four files that bring a BDA file of the seed to its final state."""
    parcels = town.parcels
    inserted = []
    for i in range(parcels, parcels + EXTRA_PARCELS):
        inserted += [xml_of(item) for item in town.parcel_objects(i, True)]
    with open(out_dir + "/1_insert.xml", "w", encoding="utf-8") as f:
        f.write(nba_file("<wfs:Insert>%s</wfs:Insert>\n" % "\n".join(inserted)))
    replaced = []
    for i in range(0, parcels, 7):
        for item in town.parcel_objects(i, True):
            if item[0] in ("AX_Flurstueck", "AP_PTO"):
                replaced.append('<wfsext:Replace vendorId="AdV" safeToIgnore="false">%s%s</wfsext:Replace>'
                                % (xml_of(item), feature_id(item[1])))
    with open(out_dir + "/2_replace.xml", "w", encoding="utf-8") as f:
        f.write(nba_file("\n".join(replaced) + "\n"))
    updates = []
    for i in range(0, parcels, 10):  # i % 5 == 0 and even: a building
        updates.append('<wfs:Update typeName="AX_Gebaeude"><wfs:Property><wfs:Name>adv:gebaeudefunktion</wfs:Name>'
                       '<wfs:Value>2000</wfs:Value></wfs:Property>%s</wfs:Update>' % feature_id(oid(31, i)))
    with open(out_dir + "/3_update.xml", "w", encoding="utf-8") as f:
        f.write(nba_file("\n".join(updates) + "\n"))
    deletes = []
    for i in range(0, parcels, 9):
        for k in (2, 3):
            number = i * 4 + k
            kind = ("AX_PunktortAU", "AX_PunktortAG", "AX_PunktortTA")[number % 3]
            deletes.append('<wfs:Delete typeName="AX_Grenzpunkt">%s</wfs:Delete>' % feature_id(oid(14, number)))
            deletes.append('<wfs:Delete typeName="%s">%s</wfs:Delete>' % (kind, feature_id(oid(15, number))))
    with open(out_dir + "/4_delete.xml", "w", encoding="utf-8") as f:
        f.write(nba_file("\n".join(deletes) + "\n"))


def write_nrw(out, town):
    out.write('<?xml version="1.0" encoding="UTF-8"?>\n<gml:FeatureCollection %s>\n'
              '<gml:boundedBy><gml:Envelope srsName="%s"><gml:lowerCorner>%.3f %.3f</gml:lowerCorner>'
              '<gml:upperCorner>%.3f %.3f</gml:upperCorner></gml:Envelope></gml:boundedBy>\n'
              '<gml:member><gml:FeatureCollection>\n' % (NS, SRS, X0, Y0, X0 + town.columns * GRID,
                                                          Y0 + (town.parcels // town.columns + 1) * GRID))
    for item in town.objects():
        out.write("<gml:member>%s</gml:member>\n" % xml_of(item))
    out.write("</gml:FeatureCollection></gml:member>\n</gml:FeatureCollection>\n")


# The EPSG code of an AdV system name the generator can move its town into.
def epsg_of(name):
    if name.startswith("ETRS89_UTM"):
        return 25800 + int(name[len("ETRS89_UTM"):])
    if name.startswith("DE_DHDN_3GK"):
        return 31464 + int(name[len("DE_DHDN_3GK")])
    raise SystemExit("unknown system " + name)


# The town's origin carried into the system by cs2cs; the town keeps its shape.
def move_to(name):
    global SRS, X0, Y0
    result = subprocess.run(["cs2cs", "-f", "%.3f", "EPSG:25832", "EPSG:%d" % epsg_of(name)],
                            input="%f %f\n" % (X0, Y0), capture_output=True, text=True, check=True)
    # The EPSG axis order of the Gauss-Krueger systems is northing first;
    # German eastings are always the smaller value.
    x, y = sorted(float(value) for value in result.stdout.split()[:2])
    # The cadastral eastings of a strip system carry no strip number.
    if name.startswith("DE_DHDN_3GK"):
        x -= int(name[len("DE_DHDN_3GK")]) * 1000000
    SRS, X0, Y0 = "urn:adv:crs:" + name, x, y


# The fixture of the property tables: parcel P1 (20 x 50, official area
# 1000.0) with the residential areas R1 (20 x 15) and R2 (20 x 15.01) on it;
# parcels P2 to P4 apart from it and from each other with the land register
# behind them, and buildings G1 (on P2 and P3) and G2 (on P4).
PROPS_PARCEL, PROPS_R1, PROPS_R2 = oid(11, 1), oid(41, 1), oid(41, 2)
PROPS_P2, PROPS_P3, PROPS_P4 = oid(11, 2), oid(11, 3), oid(11, 4)
PROPS_S1, PROPS_S2 = oid(22, 1), oid(22, 2)
PROPS_B2, PROPS_B3, PROPS_B4, PROPS_B5 = oid(21, 2), oid(21, 3), oid(21, 4), oid(21, 5)
PROPS_N1, PROPS_N2, PROPS_N3, PROPS_N4 = oid(25, 1), oid(25, 2), oid(25, 3), oid(25, 4)
PROPS_PER1, PROPS_PER2, PROPS_PER3 = oid(23, 1), oid(23, 2), oid(23, 3)
PROPS_A1, PROPS_A2 = oid(24, 1), oid(24, 2)
PROPS_L1, PROPS_L3, PROPS_L9, PROPS_L10, PROPS_L12 = oid(12, 1), oid(12, 3), oid(12, 9), oid(12, 10), oid(12, 12)
PROPS_PN1, PROPS_PN2 = oid(13, 1), oid(13, 2)
PROPS_G1, PROPS_G2 = oid(31, 1), oid(31, 2)
# Farmland F1 beside R1 and R2 on P1, leaving 0.015 of P1 uncovered; the
# location L0 without house number; the stipulations E1 (on P3 and P4) and E2
# (on no parcel); boundary point GP1 with locations PO1 (the database's
# system) and PO2 (another), GP2 with PO5 in the other system only; survey
# point SP1 with PO3, building point BG1 with PO4.
PROPS_F1, PROPS_L0, PROPS_E1, PROPS_E2 = oid(43, 1), oid(12, 20), oid(7, 2), oid(7, 3)
PROPS_GP1, PROPS_GP2, PROPS_SP1, PROPS_BG1 = oid(14, 1), oid(14, 2), oid(2, 1), oid(6, 1)
PROPS_PO = [oid(15, k) for k in range(1, 6)]
PROPS_OTHER_SRS = "urn:adv:crs:DE_DHDN_3GK2"
# The catalogue entries of the town the fixture needs.
PROPS_CATALOGUES = ("AX_Bundesland", "AX_Regierungsbezirk", "AX_KreisRegion", "AX_Gemeinde", "AX_Gemarkung",
                    "AX_BuchungsblattBezirk", "AX_LagebezeichnungKatalogeintrag")
# The value catalogues of the codes the fixture uses, written beside it.
PROPS_CODE_LISTS = {
    ("ax21008_buchungsstelle", "bar_buchungsart"): {1100: "Grundstück"},
    ("ax21007_buchungsblatt", "blt_blattart"): {1000: "Grundbuchblatt", 2000: "Katasterblatt"},
    ("ax21006_namensnummer", "arg_art_der_rechtsgemeinschaft"): {1000: "Erbengemeinschaft"},
    ("ax21001_person", "anr_anrede"): {1000: "Frau", 2000: "Herr"},
    ("ax31001_gebaeude", "gfk_gebfunktion"): {1000: "Wohngebäude (Whg)"},
    ("ax31001_gebaeude", "dga_dachgeschossausbau"): {4000: "Dachgeschoss ausgebaut"},
    ("ax31001_gebaeude", "baw_bauweise"): {2100: "Freistehendes Einzelgebäude"},
    ("ax41001_wohnbaufl", "beb_artderbebauung"): {1000: "A", 2000: "B"},
    ("ax71008_bau_raum_boden_recht", "adf_art_festlegung"): {1750: "Umlegung"},
    ("ax11003_grenzpunkt", "abm_abmarkungmarke"): {1100: "Stein"},
    ("ax13001_aufnahmepunkt", "vma_vermarkungmarke"): {1200: "Rohr"},
    ("ax14003_punktortau", "kst_koordinatenstatus"): {1000: "amtliche Koordinate"},
}


def props_parcel(gid, x, y, values, booking=None):
    base = {"lnd_gmdland": "05", "gmn_gemarkungsnr": "5123", "rbz_regierungsbezirk": "3", "krs_kreis": "82",
            "gem_gemeinde": "072", "fln_flurnummer": 1}
    base.update(values)
    if booking:
        base["istgebucht"] = booking
    return ("AX_Flurstueck", gid, base, polygon(x, y, 30, 30, "G" + gid[-4:]))


def props_location(gid, number):
    return ("AX_LagebezeichnungMitHausnummer", gid, {"lan_land": "05", "rbz_regierungsbezirk": "3", "krs_kreis": "82",
                                                       "gem_gemeinde": "072", "lag_lage": "00001",
                                                       "hnr_hausnummer": number})


def props_objects():
    x, y = X0, Y0
    for item in Municipality(72, 0).catalogues():
        if item[0] in PROPS_CATALOGUES:
            yield item
    yield ("AX_GemarkungsteilFlur", oid(1, 10), {"bez_bezeichnung": "Flur 7", "sch_schluessel_ges": "055123007",
                                                  "lnd_gmdland": "05", "gmn_gemarkungsnr": "5123",
                                                  "fln_flurnummer": "7"})
    yield ("AX_Flurstueck", PROPS_PARCEL, {"lnd_gmdland": "05", "gmn_gemarkungsnr": "5123", "fln_flurnummer": 1,
                                           "zae_zaehler": 100, "nen_nenner": "3", "afl_amtliche_fl": "1000.0",
                                           "krs_kreis": "82", "gem_gemeinde": "072"},
           polygon(x, y, 20, 50, "GP1"))
    yield ("AX_Wohnbauflaeche", PROPS_R1, {"beb_artderbebauung": 1000, "kds_kartendarstellung": 1000},
           polygon(x, y, 20, 15, "GR1"))
    yield ("AX_Wohnbauflaeche", PROPS_R2, {"beb_artderbebauung": 2000, "kds_kartendarstellung": 1100},
           polygon(x, y + 15, 20, 15.01, "GR2"))
    yield props_parcel(PROPS_P2, x + 100, y, {"zae_zaehler": 123, "nen_nenner": "4", "afl_amtliche_fl": "1234.5",
                                              "fln_flurnummer": 7, "weistauf": [PROPS_L9, PROPS_L10]}, PROPS_B2)
    yield props_parcel(PROPS_P3, x + 140, y, {"zae_zaehler": 123, "afl_amtliche_fl": "900.0", "gmn_gemarkungsnr": "5124",
                                              "weistauf": [PROPS_L1, PROPS_L12]}, PROPS_B4)
    yield props_parcel(PROPS_P4, x + 200, y, {"zae_zaehler": 124, "afl_amtliche_fl": "900.0",
                                              "weistauf": [PROPS_L3], "zeigtauf": [PROPS_L0]}, PROPS_B5)
    for gid, number in ((PROPS_L1, "1"), (PROPS_L3, "3"), (PROPS_L9, "9"), (PROPS_L10, "10"), (PROPS_L12, "12a")):
        yield props_location(gid, number)
    for gid, number in ((PROPS_PN1, "7"), (PROPS_PN2, "8")):
        yield ("AX_LagebezeichnungMitPseudonummer", gid, {"lan_land": "05", "rbz_regierungsbezirk": "3",
                                                          "krs_kreis": "82", "gem_gemeinde": "072",
                                                          "lag_lage": "00001", "pnr_pseudo_nr": number})
    yield ("AX_Gebaeude", PROPS_G1, {"gfk_gebfunktion": 1000, "baw_bauweise": 2100, "dga_dachgeschossausbau": 4000,
                                     "aop_anz_ober_irdisch_gechosse": 2, "grf_grundflaeche": "120.00",
                                     "zeigtauf": [PROPS_L1, PROPS_L3], "hat": PROPS_PN1},
           polygon(x + 120, y + 5, 30, 10, "GG1"))
    yield ("AX_Gebaeude", PROPS_G2, {"gfk_gebfunktion": 2000, "aop_anz_ober_irdisch_gechosse": 1, "hat": PROPS_PN2},
           polygon(x + 205, y + 5, 10, 10, "GG2"))
    yield ("AX_Buchungsblatt", PROPS_S1, {"lan_land": "05", "bbb_bezirk": "1234",
                                          "bbn_bl_nr_mit_buchsterweiterung": "0000042", "blt_blattart": 1000})
    yield ("AX_Buchungsblatt", PROPS_S2, {"lan_land": "05", "bbb_bezirk": "9999",
                                          "bbn_bl_nr_mit_buchsterweiterung": "0000007", "blt_blattart": 2000})
    yield ("AX_Buchungsstelle", PROPS_B2, {"bar_buchungsart": 1100, "lnr_laufende_nummer": "0042",
                                           "zae_zaehler": "1.000", "nen_nenner": "2.000",
                                           "nra_nr_im_aufteilungsplan": "12", "bso_beschr_des_sondereigentums":
                                           "Wohnung im 1. OG", "istbestandteilvon": PROPS_S1,
                                           "verweistauf": [PROPS_P2]})
    yield ("AX_Buchungsstelle", PROPS_B3, {"bar_buchungsart": 1100, "lnr_laufende_nummer": "1",
                                           "istbestandteilvon": PROPS_S1, "an": [PROPS_B2], "verweistauf": [PROPS_P2]})
    yield ("AX_Buchungsstelle", PROPS_B4, {"bar_buchungsart": 1100, "lnr_laufende_nummer": "2", "zae_zaehler": "3",
                                           "istbestandteilvon": PROPS_S2, "verweistauf": [PROPS_P3]})
    yield ("AX_Buchungsstelle", PROPS_B5, {"bar_buchungsart": 1100, "lnr_laufende_nummer": "3",
                                           "istbestandteilvon": PROPS_S1, "verweistauf": [PROPS_P4]})
    yield ("AX_Namensnummer", PROPS_N1, {"lnr_lfd_nr": "0001", "zae_zaehler": "1.000", "nen_nenner": "2.000",
                                         "istbestandteilvon": PROPS_S1, "benennt": PROPS_PER1})
    yield ("AX_Namensnummer", PROPS_N2, {"lnr_lfd_nr": "0002", "zae_zaehler": "1", "istbestandteilvon": PROPS_S1,
                                         "benennt": PROPS_PER2})
    yield ("AX_Namensnummer", PROPS_N3, {"lnr_lfd_nr": "0003", "brg_beschriebderrechtsgemeinschaft":
                                         "Erbengemeinschaft Schmidt", "istbestandteilvon": PROPS_S1,
                                         "benennt": PROPS_PER2})
    yield ("AX_Namensnummer", PROPS_N4, {"lnr_lfd_nr": "0001", "arg_art_der_rechtsgemeinschaft": 1000,
                                         "istbestandteilvon": PROPS_S2, "benennt": PROPS_PER3})
    yield ("AX_Person", PROPS_PER1, {"anr_anrede": 1000, "akd_akademischer_grad": "Dr.", "nof_name_oder_firma": "Müller",
                                     "vna_vorname": "Anna", "gna_geburtsname": "Meier", "geb_geburtsdatum": "1950-03-07",
                                     "hat": [PROPS_A1]})
    yield ("AX_Person", PROPS_PER2, {"anr_anrede": 2000, "nof_name_oder_firma": "Schmidt",
                                     "geb_geburtsdatum": "1950-13-40", "hat": [PROPS_A1]})
    yield ("AX_Person", PROPS_PER3, {"anr_anrede": 3000, "nof_name_oder_firma": "Weber", "vna_vorname": "Hans",
                                     "geb_geburtsdatum": "1960", "hat": [PROPS_A2]})
    yield ("AX_Anschrift", PROPS_A1, {"orp_ort_post": "Musterstadt", "plz_postzustellung": "51234",
                                      "str_strasse": "Hauptstraße", "hsn_hausnummer": "1",
                                      "bla_bestimmungsland": "DEUTSCHLAND"})
    yield ("AX_Anschrift", PROPS_A2, {"orp_ort_post": "Musterstadt", "plz_postzustellung": "51234",
                                      "str_strasse": "Kirchweg", "hsn_hausnummer": "3"})
    yield ("AX_Landwirtschaft", PROPS_F1, {"kds_kartendarstellung": 1010}, polygon(x, y + 30.01, 20, 19.975, "GF1"))
    yield ("AX_LagebezeichnungOhneHausnummer", PROPS_L0, {"lan_land": "05", "rbz_regierungsbezirk": "3",
                                                          "krs_kreis": "82", "gem_gemeinde": "072",
                                                          "lag_lage": "00002"})
    yield ("AX_BauRaumOderBodenordnungsrecht", PROPS_E1, {"adf_art_festlegung": 1750, "bez_bezeichnung": "12a"},
           polygon(x + 160, y + 20, 50, 5, "GE1"))
    yield ("AX_BauRaumOderBodenordnungsrecht", PROPS_E2, {"adf_art_festlegung": 9999, "bez_bezeichnung": "7"},
           polygon(x + 300, y, 10, 10, "GE2"))
    yield ("AX_Grenzpunkt", PROPS_GP1, {"pkn_punktkennung": "323600001", "abm_abmarkungmarke": 1100,
                                        "bza_bem_zur_abmarkung": 1})
    yield ("AX_Grenzpunkt", PROPS_GP2, {"pkn_punktkennung": "323600002", "abm_abmarkungmarke": 1100,
                                        "bza_bem_zur_abmarkung": 2})
    yield ("AX_Aufnahmepunkt", PROPS_SP1, {"pkn_punktkennung": "323610001", "vma_vermarkungmarke": 1200})
    yield ("AX_BesondererGebaeudepunkt", PROPS_BG1, {"pkn_punktkennung": "323640001", "abm_abmarkungmarke": 1100})
    quality = {"kst_koordinatenstatus": 1000, "gst_genauigkeitsstufe": 2000, "vwl_vertrauenswuerdigkeit": 1100,
               "lzk_lagezuverlaessigkeit": "true", "gwt_genauigkeitswert": "3", "kds_kartendarstellung": "true"}
    locations = [("AX_PunktortAU", PROPS_GP1, SRS, x, y), ("AX_PunktortAU", PROPS_GP1, PROPS_OTHER_SRS, 2560000.5, y),
                 ("AX_PunktortAG", PROPS_SP1, SRS, x + 5.125, y + 60), ("AX_PunktortTA", PROPS_BG1, SRS, x + 125, y + 5),
                 ("AX_PunktortAU", PROPS_GP2, PROPS_OTHER_SRS, 2560100.5, y)]
    for k, (kind, owner, srs, px, py) in enumerate(locations):
        values = dict(quality, istteilvon=owner)
        if owner == PROPS_SP1:
            del values["lzk_lagezuverlaessigkeit"]
        if owner == PROPS_BG1:
            del values["kst_koordinatenstatus"]
            values["kds_kartendarstellung"] = "false"
        yield (kind, PROPS_PO[k], values,
               '<gml:Point gml:id="GPO%d" srsName="%s"><gml:pos>%.3f %.3f</gml:pos></gml:Point>' % (k, srs, px, py))


def write_props(out):
    out.write(bda_head())
    for item in props_objects():
        out.write("<gml:featureMember>%s</gml:featureMember>\n" % xml_of(item))
    out.write(BDA_TAIL)


def write_props_acl(folder):
    """The value catalogues of the fixture's codes, in a folder of their own."""
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".acl"):
            os.remove(os.path.join(folder, name))
    for (table, column), codes in sorted(PROPS_CODE_LISTS.items()):
        lines = ["[DEFINITION]", "OBJEKT=" + table, "ATTRIBUT=" + column, "", "[WERTE]"]
        lines += ["%d=%s" % (code, text) for code, text in sorted(codes.items())]
        with open(os.path.join(folder, "%s_%s.acl" % (table, column[:3])), "w", encoding="cp1252", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")


# nasgen.py sample OUTDIR: the sample municipality the installation ships
# (install/samples), the town of the other kinds as real data is, 144
# parcels tiling their grid, every fourth with its far side bent by an arc
# that the parcel beyond follows (parcel and land use alike), and an update
# series of two files: three parcels inserted and one replaced with a new
# official area, then a building, a parcel and its land use deleted.
SAMPLE_PARCELS, SAMPLE_SAG = 144, 3.0
SAMPLE_REPLACED, SAMPLE_REPLACED_AREA = 6, 1234.5
SAMPLE_DELETED_BUILDING, SAMPLE_DELETED_PARCEL = 10, 13


def sample_has_arc(i):
    return i % 4 == 1


def tile_surface(x, y, w, h, gid, bottom_arc, top_arc):
    """The grid cell as one ring, clockwise from its upper right corner. A
    parcel with an arc has its far (upper) side bent inwards by SAMPLE_SAG;
    the parcel above it follows that arc with its near side, so the two
    share their boundary and the parcels tile the grid."""
    bottom = [(x + w, y), (x + w / 2, y - SAMPLE_SAG), (x, y)]
    top = [(x, y + h), (x + w / 2, y + h - SAMPLE_SAG), (x + w, y + h)]
    # (kind, points): straight runs and arcs, each from where the last ended.
    runs, straight = [], [(x + w, y + h), (x + w, y)]
    if bottom_arc:
        runs += [("LineStringSegment", straight), ("Arc", bottom)]
        straight = [(x, y)]
    else:
        straight.append((x, y))
    straight.append((x, y + h))
    if top_arc:
        runs += [("LineStringSegment", straight), ("Arc", top)]
    else:
        runs.append(("LineStringSegment", straight + [(x + w, y + h)]))
    if not bottom_arc and not top_arc:
        return polygon(x, y, w, h, gid)
    segments = "".join("<gml:%s><gml:posList>%s</gml:posList></gml:%s>" % (kind, pos_list(points), kind)
                       for kind, points in runs)
    return ('<gml:Surface gml:id="%s" srsName="%s"><gml:patches><gml:PolygonPatch><gml:exterior><gml:Ring>'
            '<gml:curveMember><gml:Curve gml:id="%s_C"><gml:segments>%s</gml:segments>'
            '</gml:Curve></gml:curveMember></gml:Ring></gml:exterior></gml:PolygonPatch></gml:patches></gml:Surface>'
            % (gid, SRS, gid, segments))


def arc_cut_area(chord, sag):
    """The circular segment the arc takes off the rectangle."""
    import math
    r = (chord * chord / 4 + sag * sag) / (2 * sag)
    return r * r * math.acos((r - sag) / r) - (r - sag) * math.sqrt(2 * r * sag - sag * sag)


def sample_parcel_objects(town, i):
    """Parcel i and what belongs to it; the parcel and its land use cover
    their grid cell, bent where an arc parcel lies below or is the parcel."""
    top_arc, bottom_arc = sample_has_arc(i), i >= town.columns and sample_has_arc(i - town.columns)
    for item in town.parcel_objects(i):
        if (top_arc or bottom_arc) and item[1] in (oid(11, i), oid(41, i)):
            values = dict(item[2])
            if item[0] == "AX_Flurstueck":
                cut = arc_cut_area(GRID, SAMPLE_SAG)
                values["afl_amtliche_fl"] = "%.1f" % (GRID * GRID - (cut if top_arc else 0) + (cut if bottom_arc else 0))
            x = X0 + (i % town.columns) * GRID
            y = Y0 + (i // town.columns) * GRID
            item = (item[0], item[1], values,
                    tile_surface(x, y, GRID, GRID, "G%s_A%d" % (item[1][4:6], i), bottom_arc, top_arc))
        yield item


def write_sample(folder):
    os.makedirs(folder, exist_ok=True)
    town = Municipality(108, SAMPLE_PARCELS, real=True)
    with open(os.path.join(folder, "Musterstadt_BDA.xml"), "w", encoding="utf-8") as out:
        out.write(bda_head())
        for item in town.catalogues():
            out.write("<gml:featureMember>%s</gml:featureMember>\n" % xml_of(item))
        for i in range(SAMPLE_PARCELS):
            for item in sample_parcel_objects(town, i):
                out.write("<gml:featureMember>%s</gml:featureMember>\n" % xml_of(item))
        out.write(BDA_TAIL)
    inserted = [xml_of(item) for i in range(SAMPLE_PARCELS, SAMPLE_PARCELS + EXTRA_PARCELS)
                for item in sample_parcel_objects(town, i)]
    replaced = []
    for item in town.parcel_objects(SAMPLE_REPLACED):
        if item[0] == "AX_Flurstueck":
            values = dict(item[2], afl_amtliche_fl="%.1f" % SAMPLE_REPLACED_AREA)
            x = X0 + (SAMPLE_REPLACED % town.columns) * GRID
            y = Y0 + (SAMPLE_REPLACED // town.columns) * GRID
            # A new official area; the parcel keeps its place in the grid.
            shape = polygon(x, y, GRID, GRID, "GR11_%d" % SAMPLE_REPLACED)
            replaced.append('<wfsext:Replace vendorId="AdV" safeToIgnore="false">%s%s</wfsext:Replace>'
                            % (render(item[0], item[1], values, shape), feature_id(item[1])))
    with open(os.path.join(folder, "Musterstadt_NBA_1.xml"), "w", encoding="utf-8") as f:
        f.write(nba_file("<wfs:Insert>%s</wfs:Insert>\n%s\n" % ("\n".join(inserted), "\n".join(replaced))))
    use = schema.LAND_USE[SAMPLE_DELETED_PARCEL % len(schema.LAND_USE)][0]
    deletes = ['<wfs:Delete typeName="AX_Gebaeude">%s</wfs:Delete>' % feature_id(oid(31, SAMPLE_DELETED_BUILDING)),
               '<wfs:Delete typeName="AX_Flurstueck">%s</wfs:Delete>' % feature_id(oid(11, SAMPLE_DELETED_PARCEL)),
               '<wfs:Delete typeName="%s">%s</wfs:Delete>' % (use, feature_id(oid(41, SAMPLE_DELETED_PARCEL)))]
    with open(os.path.join(folder, "Musterstadt_NBA_2.xml"), "w", encoding="utf-8") as f:
        f.write(nba_file("\n".join(deletes) + "\n"))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "sample":
        return write_sample(sys.argv[2])
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["bda", "nba", "nrw", "acl", "props"])
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=72)
    parser.add_argument("--parcels", type=int, default=140)
    parser.add_argument("--size", type=float, default=0, help="megabytes (bda only)")
    parser.add_argument("--final", action="store_true")
    parser.add_argument("--srs", help="AdV system name the coordinates are moved into")
    parser.add_argument("--arcs", action="store_true", help="arcs on every third parcel's street side")
    args = parser.parse_args()
    global ARCS
    ARCS = args.arcs
    if args.srs:
        move_to(args.srs)
    if args.kind == "acl":
        write_acl(args.out)
        return
    if args.kind == "props":
        with open(args.out, "w", encoding="utf-8") as out:
            write_props(out)
        write_props_acl(os.path.splitext(args.out)[0] + "_acl")
        return
    town = Municipality(args.seed, args.parcels)
    if args.kind == "nba":
        write_nba(args.out, town)
        return
    with (sys.stdout if args.out == "-" else open(args.out, "w", encoding="utf-8")) as out:
        if args.kind == "bda":
            write_bda(out, town, args.final, int(args.size * 1024 * 1024))
        else:
            write_nrw(out, town)


if __name__ == "__main__":
    main()
