// Names of the cadastral database: tables, columns, relations and the adapter's own
// names, spelt once for the import, the adapter, the property tables and the NAS
// controller. Only lower-case ASCII letters, digits and "_"; umlauts as "ae", "oe",
// "ue", the sharp s as "ss". A name beginning with "_" belongs to the adapter.
#pragma once

#include "foundation/qorString.h"

// Object-type tables: "ax", the ALKIS code, "_" and a short name; 99998 and 99999
// are the property tables of locations and of actual land use.
extern const qorString cTblFlurstueck;
extern const qorString cTblBesFlurstGrenze;
extern const qorString cTblBodenschaetzung;
extern const qorString cTblGrenzpunkt;
extern const qorString cTblAufnahmepunkt;
extern const qorString cTblSicherungspunkt;
extern const qorString cTblSonstVermPunkt;
extern const qorString cTblLagBezOhneHsnr;
extern const qorString cTblLagBezMitHsnr;
extern const qorString cTblLagBezPseudoHsnr;
extern const qorString cTblPunktortag;
extern const qorString cTblPunktortau;
extern const qorString cTblPunktortta;
extern const qorString cTblPerson;
extern const qorString cTblAnschrift;
extern const qorString cTblNamensnummer;
extern const qorString cTblBuchungsblatt;
extern const qorString cTblBuchungsstelle;
extern const qorString cTblGebaeude;
extern const qorString cTblBesGebPkt;
extern const qorString cTblBesBauwPkt;
extern const qorString cTblBauRaumBodenRecht;
extern const qorString cTblBundesLand;
extern const qorString cTblRegBez;
extern const qorString cTblKreisRegion;
extern const qorString cTblGemeinde;
extern const qorString cTblGemeindeTeil;
extern const qorString cTblGemarkung;
extern const qorString cTblGemarkungsteilFlur;
extern const qorString cTblBuchungsblattBez;
extern const qorString cTblDienststelle;
extern const qorString cTblLagBezKat;
extern const qorString cTblWohnbaufl;
extern const qorString cTblIndustrieUndGewfl;
extern const qorString cTblHalde;
extern const qorString cTblBergbaubetrieb;
extern const qorString cTblTagebauGrubeSteinbr;
extern const qorString cTblFlGemNutzung;
extern const qorString cTblFlBesFunktPraeg;
extern const qorString cTblSportFreizeitUndErholfl;
extern const qorString cTblFriedhof;
extern const qorString cTblStrassenverkehr;
extern const qorString cTblWeg;
extern const qorString cTblPlatz;
extern const qorString cTblBahnverkehr;
extern const qorString cTblFlugverkehr;
extern const qorString cTblSchiffsverkehr;
extern const qorString cTblLandwirtschaft;
extern const qorString cTblWald;
extern const qorString cTblGehoelz;
extern const qorString cTblHeide;
extern const qorString cTblMoor;
extern const qorString cTblSumpf;
extern const qorString cTblUnlandVegLoseFl;
extern const qorString cTblFliessgewaesser;
extern const qorString cTblHafenbecken;
extern const qorString cTblStehendesGewaesser;
extern const qorString cTblMeer;
extern const qorString cTblLage;
extern const qorString cTblTatnutzart;
constexpr int cNasObjectTypeTablesCount = 60;
extern const qorString* const cNasObjectTypeTables[cNasObjectTypeTablesCount];

// Presentation-object tables: points, lines, areas, texts at a point, texts along a line.
extern const qorString cTblApppo;
extern const qorString cTblAplpo;
extern const qorString cTblApfpo;
extern const qorString cTblAppto;
extern const qorString cTblAplto;
constexpr int cNasPresentationTablesCount = 5;
extern const qorString* const cNasPresentationTables[cNasPresentationTablesCount];

// The adapter's own tables.
extern const qorString cSysTblCrs;
extern const qorString cSysTblVersion;
extern const qorString cSysTblNasInfo;
extern const qorString cSysTblNdaLookup;
extern const qorString cSysTblDictAttr;
extern const qorString cSysTblSnrArea;
extern const qorString cSysTblSnrLine;
extern const qorString cSysTblSnrPoint;
constexpr int cNasAdapterTablesCount = 8;
extern const qorString* const cNasAdapterTables[cNasAdapterTablesCount];

// Columns of the adapter's tables: _crs, _version, _nas_info, _nda_lookup in this order.
extern const qorString cSysColCrsEpsgId;
extern const qorString cSysColCrsName;
extern const qorString cSysColCnt;
extern const qorString cSysColNk;
extern const qorString cSysColStd;
extern const qorString cSysColDb;
extern const qorString cSysColPp;
extern const qorString cSysColAntrNr;
extern const qorString cSysColAuftrNr;
extern const qorString cSysColImpDatum;
extern const qorString cSysColPfName;
extern const qorString cSysColPkDatum;
extern const qorString cSysColGesZahl;
extern const qorString cSysColLfdNr;
extern const qorString cSysColPkProfilKn;
extern const qorString cSysColPkSwEcke;
extern const qorString cSysColTblName;
constexpr int cNasAdapterColumnsCount = 17;
extern const qorString* const cNasAdapterColumns[cNasAdapterColumnsCount];

// Auxiliary names the adapter's managers add.
extern const qorString cAuxGem;
extern const qorString cAuxGemEnc;
extern const qorString cAuxLage;
extern const qorString cAuxLageEnc;
extern const qorString cAuxOrp;
extern const qorString cAuxStr;
extern const qorString cAuxNof;
extern const qorString cAuxVna;
extern const qorString cAuxPerson;
extern const qorString cAuxFlst;
extern const qorString cAuxPkn;
extern const qorString cAuxPknItv;
extern const qorString cAuxDzdvTblname;
constexpr int cNasAuxiliaryNamesCount = 13;
extern const qorString* const cNasAuxiliaryNames[cNasAuxiliaryNamesCount];

// Attribute columns: a three-letter abbreviation, "_" and the German name. "gechosse"
// and "gruenlandgrundz" are spelt as the databases hold them.
extern const qorString cColBlaBestimmungsland;
extern const qorString cColHsnHausnummer;
extern const qorString cColOrpOrtPost;
extern const qorString cColPlzPostzustellung;
extern const qorString cColStrStrasse;
extern const qorString cColAdfArtFestlegung;
extern const qorString cColBezBezeichnung;
extern const qorString cColAopAnzOberIrdischGechosse;
extern const qorString cColBawBauweise;
extern const qorString cColDgaDachgeschossausbau;
extern const qorString cColGfkGebfunktion;
extern const qorString cColGrfGrundflaeche;
extern const qorString cColBebArtderbebauung;
extern const qorString cColAbmAbmarkungmarke;
extern const qorString cColBzaBemZurAbmarkung;
extern const qorString cColRhoRelativeHoehe;
extern const qorString cColSoeSonstEigenschaft;
extern const qorString cColVmaVermarkungmarke;
extern const qorString cColBbbBezirk;
extern const qorString cColBbnBlNrMitBuchsterweiterung;
extern const qorString cColBltBlattart;
extern const qorString cColBarBuchungsart;
extern const qorString cColBsoBeschrDesSondereigentums;
extern const qorString cColLnrLaufendeNummer;
extern const qorString cColNraNrImAufteilungsplan;
extern const qorString cColLanLand;
extern const qorString cColAflAmtlicheFl;
extern const qorString cColFlnFlurnummer;
extern const qorString cColGmnGemarkungsnr;
extern const qorString cColLndGmdland;
extern const qorString cColGemGemeinde;
extern const qorString cColKrsKreis;
extern const qorString cColRbzRegierungsbezirk;
extern const qorString cColZaeZaehler;
extern const qorString cColNenNenner;
extern const qorString cColArgArtDerRechtsgemeinschaft;
extern const qorString cColBrgBeschriebderrechtsgemeinschaft;
extern const qorString cColLnrLfdNr;
extern const qorString cColAkdAkademischerGrad;
extern const qorString cColAnrAnrede;
extern const qorString cColGebGeburtsdatum;
extern const qorString cColGnaGeburtsname;
extern const qorString cColNofNameOderFirma;
extern const qorString cColVnaVorname;
extern const qorString cColLagLage;
extern const qorString cColUnvUnverschluesselt;
extern const qorString cColHnrHausnummer;
extern const qorString cColPnrPseudoNr;
extern const qorString cColSchSchluesselGes;
extern const qorString cColArtArt;
extern const qorString cColDprDarstprior;
extern const qorString cColDwiDrehw;
extern const qorString cColFhaHor;
extern const qorString cColFspFontsperr;
extern const qorString cColFvaVert;
extern const qorString cColSitSchriftinh;
extern const qorString cColSkaSkal;
extern const qorString cColSnrSignr;
extern const qorString cColArfArtFlstGr;
extern const qorString cColAzgAckerzahlGruenlandzahl;
extern const qorString cColBoaBodenart;
extern const qorString cColBzgBodenzahlGruenlandgrundz;
extern const qorString cColEkwEntstehungsartKlimastufewasser;
extern const qorString cColZubZustandsstufeBodenstufe;
extern const qorString cColKdsKartendarstellung;
extern const qorString cColPknPunktkennung;
extern const qorString cColGstGenauigkeitsstufe;
extern const qorString cColKstKoordinatenstatus;
extern const qorString cColGwtGenauigkeitswert;
extern const qorString cColLzkLagezuverlaessigkeit;
extern const qorString cColVwlVertrauenswuerdigkeit;
constexpr int cNasAttributeColumnsCount = 71;
extern const qorString* const cNasAttributeColumns[cNasAttributeColumnsCount];

// Columns of every object-type table, and the bound column of the geometric queries.
extern const qorString cColGmlid;
extern const qorString cColGeom;
extern const qorString cColCrs;
extern const qorString cColEastMax;
extern const qorString cAuxEastMax;  // "_" and the column east_max
constexpr int cNasCommonColumnsCount = 4;
extern const qorString* const cNasCommonColumns[cNasCommonColumnsCount];

// Relation columns, named by the ALKIS relation.
extern const qorString cRelBenennt;
extern const qorString cRelHat;
extern const qorString cRelAn;
extern const qorString cRelIstbestandteilvon;
extern const qorString cRelIstgebucht;
extern const qorString cRelVerweistauf;
extern const qorString cRelWeistauf;
extern const qorString cRelZeigtauf;
extern const qorString cRelIstteilvon;
extern const qorString cRelDientzurdarstellungvon;
constexpr int cNasRelationColumnsCount = 10;
extern const qorString* const cNasRelationColumns[cNasRelationColumnsCount];

// Keys of the presentation manager.
extern const qorString cPresKeyBSA;
extern const qorString cPresKeyFliessgewaesser;
extern const qorString cPresKeyGewanne;
extern const qorString cPresKeyHNR;
extern const qorString cPresKeyPKN;
extern const qorString cPresKeyPlatz;
extern const qorString cPresKeyPNR;
extern const qorString cPresKeyStrasse;
extern const qorString cPresKeyWeg;
extern const qorString cPresKeyZAENEN;
constexpr int cNasPresentationKeysCount = 10;
extern const qorString* const cNasPresentationKeys[cNasPresentationKeysCount];
