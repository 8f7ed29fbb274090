/*
 * Answers name questions by EPSG code from five maps that are filled once, when the constant
 * kTables is constructed, and just read afterwards. The source rows are compact: one short code
 * per system, and one set of four names per group of systems. The constructor expands the groups
 * to one entry per code and adds the WKT punctuation, so a lookup returns text ready to be built
 * into a longer string. A code without an entry yields an empty text, which callers must expect.
 */
#include "crs/catalogue/CrsNameTables.h"

#include <initializer_list>
#include <map>

namespace CRS {

namespace {

struct AdvRow {
  int epsgId;
  const wchar_t* code;
};

// The texts are not unique, 4258 and 4937 share one, so the table cannot be read backwards. A row
// needs no built-in system of the same code, as 8395 shows.
const AdvRow cCrsAdvNames[] = {
    {2056, L"CH_1903_LV95"},   {2398, L"DE_42-83_3GK4"},     {2399, L"DE_42-83_3GK5"},   {3068, L"DE_Soldner-Berlin"},
    {3396, L"DE_PD-83_3GK3"},  {3397, L"DE_PD-83_3GK4"},     {3398, L"DE_RD-83_3GK4"},   {3399, L"DE_RD-83_3GK5"},
    {4258, L"ETRS89_Lat-Lon"}, {4312, L"EPSG: 4312"},        {4314, L"DE_DHDN_Lat-Lon"}, {4326, L"WGS84_Lat-Lon"},
    {4647, L"ETRS89_UTM32"},   {4937, L"ETRS89_Lat-Lon"},    {5649, L"ETRS89_UTM31"},    {5650, L"ETRS89_UTM33"},
    {5681, L"DE_DBREF"},       {5682, L"DE_DBREF_3GK2"},     {5683, L"DE_DBREF_3GK3"},   {5684, L"DE_DBREF_3GK4"},
    {5685, L"DE_DBREF_3GK5"},  {8395, L"ETRS89_3GK3_HH320"}, {9271, L"A_MGI_W"},         {9272, L"A_MGI_C"},
    {9273, L"A_MGI_E"},        {21781, L"CH_1903_LV03"},     {25831, L"ETRS89_UTM31"},   {25832, L"ETRS89_UTM32"},
    {25833, L"ETRS89_UTM33"},  {28404, L"DE_42-83_6GK3"},    {31251, L"A_MGIF_GKW"},     {31252, L"A_MGIF_GKC"},
    {31253, L"A_MGIF_GKE"},    {31254, L"A_MGI_GKW"},        {31255, L"A_MGI_GKC"},      {31256, L"A_MGI_GKE"},
    {31257, L"A_MGI_GKM28"},   {31258, L"A_MGI_GKM31"},      {31259, L"A_MGI_GKM34"},    {31467, L"DE_DHDN_3GK3"},
    {31468, L"DE_DHDN_3GK4"},  {31469, L"DE_DHDN_3GK5"},
};

// One group of systems that share their geographic system and datum.
struct WktNames {
  // The list merely refers to its numbers; they live as long as the tables below because the rows
  // are brace-initialised at namespace scope.
  std::initializer_list<int> epsgIds;
  const wchar_t* ogcGeogcs;
  const wchar_t* ogcDatum;
  const wchar_t* esriGeogcs;
  const wchar_t* esriDatum;
};

// Projected systems stand beside the geographic system they build on: 25832 is in the group of
// 4258, so both get the same GEOGCS and DATUM names.
const WktNames cCrsWktNames[] = {
    {{4258, 4647, 5649, 5650, 25831, 25832, 25833},
     L"ETRS89",
     L"European_Terrestrial_Reference_System_1989",
     L"GCS_ETRS_1989",
     L"D_ETRS_1989"},
    {{3068, 4314, 31466, 31467, 31468},
     L"DHDN",
     L"Deutsches_Hauptdreiecksnetz",
     L"GCS_Deutsches_Hauptdreiecksnetz",
     L"D_Deutsches_Hauptdreiecksnetz"},
    {{2398, 2399}, L"Pulkovo 1942(83)", L"Pulkovo_1942_83", L"GCS_Pulkovo_1942_Adj_1983", L"D_Pulkovo_1942_Adj_1983"},
    {{3398, 3399}, L"RD/83", L"Rauenberg_Datum_83", L"GCS_RD/83", L"D_Rauenberg_83"},
    {{5681, 5682, 5683, 5684, 5685},
     L"DB_REF",
     L"Deutsche_Bahn_Reference_System",
     L"GCS_DB_REF",
     L"D_Deutsche_Bahn_Reference_System"},
    {{4312, 9271, 9272, 9273, 31254, 31255, 31256, 31257, 31258, 31259},
     L"MGI",
     L"Militar-Geographische_Institut",
     L"GCS_MGI",
     L"D_MGI"},
    {{2056}, L"CH1903+", L"CH1903+", L"GCS_CH1903+", L"D_CH1903+"},
    {{21781}, L"CH1903", L"CH1903", L"GCS_CH1903", L"D_CH1903"},
    {{4326}, L"WGS 84", L"WGS_1984", L"GCS_WGS_1984", L"D_WGS_1984"},
    {{3396, 3397}, L"PD/83", L"Potsdam_Datum_83", L"GCS_PD/83", L"D_Potsdam_1983"},
    {{28404}, L"Pulkovo 1942", L"Pulkovo_1942", L"GCS_Pulkovo_1942", L"D_Pulkovo_1942"},
};

// Built-in systems the shared table leaves out; without their names the WKT of these
// systems would lack its GEOGCS and DATUM openings and its brackets would not balance.
const WktNames cCrsWktNamesOfTheRest[] = {
    {{4937, 9000000}, L"ETRS89", L"European_Terrestrial_Reference_System_1989", L"GCS_ETRS_1989", L"D_ETRS_1989"},
    {{31469},
     L"DHDN",
     L"Deutsches_Hauptdreiecksnetz",
     L"GCS_Deutsches_Hauptdreiecksnetz",
     L"D_Deutsches_Hauptdreiecksnetz"},
    {{31251, 31252, 31253}, L"MGI (Ferro)", L"Militar_Geographische_Institut_Ferro", L"GCS_MGI_Ferro", L"D_MGI"},
};

using Table = std::map<int, qorString>;

struct Tables {
  Table adv, ogcGeogcs, ogcDatum, esriGeogcs, esriDatum;
  // Later rows overwrite earlier ones, so a code in both WKT tables would take its names from the
  // second.
  Tables() {
    for (const AdvRow& row : cCrsAdvNames) adv[row.epsgId] = row.code;
    for (const WktNames& names : cCrsWktNames) add(names);
    for (const WktNames& names : cCrsWktNamesOfTheRest) add(names);
  }
  // Each piece leaves its bracket open and ends in a comma; the caller adds the content and the
  // closing bracket. For 4326 the OGC pieces are GEOGCS["WGS 84", and DATUM["WGS_1984",.
  void add(const WktNames& names) {
    for (int id : names.epsgIds) {
      ogcGeogcs[id] = qorString(L"GEOGCS[\"") + names.ogcGeogcs + L"\",";
      ogcDatum[id] = qorString(L"DATUM[\"") + names.ogcDatum + L"\",";
      esriGeogcs[id] = qorString(L"GEOGCS[\"") + names.esriGeogcs + L"\",";
      esriDatum[id] = qorString(L"DATUM[\"") + names.esriDatum + L"\",";
    }
  }
};

// Must stay below the row tables, since the dynamic initialisation of one source file runs in the
// order of definition.
const Tables kTables;

// Uses find because operator[] would insert a missing code and cannot be called on a const map.
qorString lookUp(const Table& table, int epsgId) {
  auto it = table.find(epsgId);
  return it == table.end() ? qorString() : it->second;
}

}  // namespace

// const alone would keep these words private to this file; the extern declarations in the header
// give them external linkage. DE_42-83_3GK4 splits into DE, 42-83 and 3GK4, so the hyphen stays
// inside a word and 3GK lacks the zone digit.
const qorString cCrsWordDE("DE");
const qorString cCrsWordDHDN("DHDN");
const qorString cCrsWord4283("42-83");
const qorString cCrsWordPD83("PD-83");
const qorString cCrsWordRD83("RD-83");
const qorString cCrsWordETRS89("ETRS89");
const qorString cCrsWordEUROPA("EUROPA");
const qorString cCrsWord3GK("3GK");
const qorString cCrsWordUTM("UTM");

qorString advName(int epsgId) { return lookUp(kTables.adv, epsgId); }
qorString ogcGeogcsPiece(int epsgId) { return lookUp(kTables.ogcGeogcs, epsgId); }
qorString ogcDatumPiece(int epsgId) { return lookUp(kTables.ogcDatum, epsgId); }
qorString esriGeogcsPiece(int epsgId) { return lookUp(kTables.esriGeogcs, epsgId); }
qorString esriDatumPiece(int epsgId) { return lookUp(kTables.esriDatum, epsgId); }

}  // namespace CRS
