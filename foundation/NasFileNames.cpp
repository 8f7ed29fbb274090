#include "foundation/NasFileNames.h"

const std::map<int, qorString> cNasFormatNames = {
    {0, "Unbekanntes Format"},
    {1, "BDA-Format"},
    {2, "NBA-Format"},
    {3, "einfaches Format NRW"},
};

const qorString cNasBestandsdatenauszug("AX_Bestandsdatenauszug");
const qorString cNasNBA("AX_NutzerbezogeneBestandsdatenaktualisierung_NBA");
const qorString cNasFeatureCollection("FeatureCollection");
const qorString cNasFeatureMember("featureMember");
const qorString cNasMember("member");
const qorString cNasEnthaelt("enthaelt");
const qorString cNasGeaenderteObjekte("geaenderteObjekte");
const qorString cNasTransaction("Transaction");
const qorString cNasInsert("Insert");
const qorString cNasUpdate("Update");
const qorString cNasReplace("Replace");
const qorString cNasDelete("Delete");
const qorString cNasFilter("Filter");
const qorString cNasFeatureId("FeatureId");
const qorString cNasProperty("Property");
const qorString cNasName("Name");
const qorString cNasValue("Value");

const qorString cNasCmdNoName("nil");
const qorString cExtNdt("ndt");
const qorString cExtTrg("trg");
const qorString cExtXml("xml");

const qorString cDictSectionDefinition("DEFINITION");
const qorString cDictSectionValues("WERTE");
const qorString cDictLabelObject("OBJEKT");
const qorString cDictLabelAttribute("ATTRIBUT");
const qorString cDictTableNameFmt("ax%s%s%s");
const qorString cDictKey("key");
const qorString cDictVal("val");
