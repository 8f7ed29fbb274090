/*
 * Holds the fixed table and column names of the schema as lists that other managers and the
 * adapter consult, and works out which dialect type the shared columns take. Handing over a
 * connection fills the shared type map from that connection's metadata, while init copies the
 * constant arrays into the member lists. The adapter's getTableType classifies tables by these
 * lists, so they have to be filled before it is asked. The preparation step itself only traces and
 * reports whether there is a connection.
 */
#include "nas/adapter/NdaCfgMan.h"

#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaRows.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseMetaData.h"

namespace NAS {

namespace {

enum class TypeOf { Text, Boolean, Integer };

struct ColumnDef {
  const wchar_t* name;
  TypeOf kind;
};

// The shared column definitions and which dialect type each takes.
constexpr ColumnDef sharedColumns[] = {
    {L"gmlid", TypeOf::Text},          {L"crs", TypeOf::Text},
    {L"kds_kartendarstellung", TypeOf::Boolean}, {L"istteilvon", TypeOf::Text},
    {L"tbl_name", TypeOf::Text},       {L"pkn_punktkennung", TypeOf::Text},
    {L"_dzdv_tblname", TypeOf::Text},  {L"dientzurdarstellungvon", TypeOf::Integer},
    {L"db", TypeOf::Integer},          {L"pp", TypeOf::Integer},
};

// Built on first use and shared by all instances, which is what lets the static columnType answer
// without an object.
std::map<qorString, qorString>& sharedTypes() {
  static std::map<qorString, qorString> types;
  return types;
}

const wchar_t* const catalogue[] = {L"ax73002_bundes_land",      L"ax73003_reg_bez",
                                    L"ax73004_kreis_region",     L"ax73005_gemeinde",
                                    L"ax73006_gemeinde_teil",    L"ax73007_gemarkung",
                                    L"ax73008_gemarkungsteil_flur", L"ax73010_buchungsblatt_bez",
                                    L"ax73011_dienststelle",     L"ax73013_lag_bez_kat"};
const wchar_t* const punktort[] = {L"ax14002_punktortag", L"ax14003_punktortau", L"ax14004_punktortta"};
const wchar_t* const bookkeeping[] = {L"_nda_lookup", L"_version", L"_crs", L"_dict_attr", L"_nas_info"};
const wchar_t* const presentation[] = {L"ap02310_apppo", L"ap02320_aplpo", L"ap02330_apfpo", L"ap02341_appto",
                                       L"ap02342_aplto"};
const wchar_t* const landUse[] = {
    L"ax41001_wohnbaufl",        L"ax41002_industrie_und_gewfl", L"ax41003_halde",
    L"ax41004_bergbaubetrieb",   L"ax41005_tagebau_grube_steinbr", L"ax41006_fl_gem_nutzung",
    L"ax41007_fl_bes_funkt_praeg", L"ax41008_sport_freizeit_und_erholfl", L"ax41009_friedhof",
    L"ax42001_strassenverkehr",  L"ax42006_weg",                 L"ax42009_platz",
    L"ax42010_bahnverkehr",      L"ax42015_flugverkehr",         L"ax42016_schiffsverkehr",
    L"ax43001_landwirtschaft",   L"ax43002_wald",                L"ax43003_gehoelz",
    L"ax43004_heide",            L"ax43005_moor",                L"ax43006_sumpf",
    L"ax43007_unland_veg_lose_fl", L"ax44001_fliessgewaesser",   L"ax44005_hafenbecken",
    L"ax44006_stehendes_gewaesser", L"ax44007_meer"};
const wchar_t* const lage[] = {L"ax12001_lag_bez_ohne_hsnr", L"ax12002_lag_bez_mit_hsnr",
                               L"ax12003_lag_bez_pseudo_hsnr"};
const wchar_t* const restriction[] = {L"ax71008_bau_raum_boden_recht"};
// The position sets the survey-point kind: the first entry becomes kind 1, the sixth kind 6.
// Inserting a table in the middle would renumber those behind it, and the loop in init counts to
// six by itself.
const wchar_t* const surveyPoints[] = {L"ax11003_grenzpunkt",       L"ax13001_aufnahmepunkt",
                                       L"ax13002_sicherungspunkt",  L"ax13003_sonst_verm_punkt",
                                       L"ax31005_bes_geb_pkt",      L"ax51011_bes_bauw_pkt"};

// N is deduced from the array, so a name added to one of the lists above is picked up without a
// count to adjust.
template <std::size_t N>
void append(qorArray<qorString>& list, const wchar_t* const (&names)[N], bool lowerCopy = false) {
  for (const wchar_t* name : names) list.Add(lowerCopy ? qorString(name).ToLowerCopy() : qorString(name));
}

}  // namespace

void NdaCfgMan::setConnection(ConnectionIF* newConnection) {
  NdaManager::setConnection(newConnection);
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  // Without a connection or its metadata the types set earlier stay as they are, since the map is
  // not cleared here.
  if (!meta) return;
  for (const ColumnDef& def : sharedColumns) {
    // The kind picks the dialect's own type name: "db" is Integer and takes integerTypeName,
    // "gmlid" is Text and takes textTypeName.
    const qorString& type = def.kind == TypeOf::Text      ? meta->textTypeName
                            : def.kind == TypeOf::Boolean ? meta->booleanTypeName
                                                          : meta->integerTypeName;
    sharedTypes()[qorString(def.name)] = type;
  }
}

qorString NdaCfgMan::columnType(const qorString& column) {
  auto found = sharedTypes().find(column);
  return found == sharedTypes().end() ? qorString() : found->second;
}

// The lists are filled whether or not there is a connection; only the result tells that one is
// missing, and a false here ends the adapter's init.
bool NdaCfgMan::init() {
  append(bookkeepingTables, bookkeeping, true);
  append(punktortTables, punktort, true);
  for (int kind = 1; kind <= 6; ++kind) surveyPointTables[kind] = qorString(surveyPoints[kind - 1]).ToLowerCopy();
  append(presentationTables, presentation);
  append(landUseTables, landUse);
  append(extentColumns, kExtentColumns);
  append(signatureColumns, kSignatureColumns);
  append(lageTables, lage);
  append(restrictionTables, restriction);
  append(catalogueTables, catalogue);
  return connection != nullptr;
}

bool NdaCfgMan::prepare() {
  // As the first step of the adapter's chain, a false here keeps all later managers from being
  // prepared.
  if (!connection) return false;
  _PrintTrace(qorString(L"Konfigurations-Manager wird vorbereitet .."));
  return true;
}

}  // namespace NAS
