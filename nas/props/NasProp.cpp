#include "nas/props/NasProp.h"

#include <cmath>
#include <limits>

#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/props/NasPropAddress.h"
#include "nas/props/NasPropAsset.h"
#include "nas/props/NasPropBuilding.h"
#include "nas/props/NasPropCategory.h"
#include "nas/props/NasPropEncumbrances.h"
#include "nas/props/NasPropOther.h"
#include "nas/props/NasPropOwners.h"
#include "nas/props/NasPropParcels.h"
#include "nas/props/NasPropPoints.h"
#include "nas/props/NasPropPositions.h"

namespace {

// The pseudo tables the fixed tables stand for.
const wchar_t* const kLandUseTable = L"ax99999_tatnutzart";
const wchar_t* const kLocationTable = L"ax99998_lage";
const wchar_t* const kBorderPointTable = L"AxGrenzpunkte";

bool listed(const qorArray<qorString>& list, const qorString& name) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i].CompareNoCase(name) == 0) return true;
  return false;
}

// A reference list between the records of two tables.
using TNasRefBuilder = qorArray<qorString> (*)(const TNasPropTemplate& from, const qorString& key);

struct TNasRefPair {
  const wchar_t* from;
  const wchar_t* to;
  // Null until the from-table's class is there: the pair gives the empty list.
  TNasRefBuilder builder;
};

const TNasRefPair kRefPairs[] = {
    {L"Flurstück", L"Grundbuchblatt", TNasPropParcels::refAsset},
    {L"Flurstück", L"Eigentümer", TNasPropParcels::refOwners},
    {L"Flurstück", L"Gebäude", TNasPropParcels::refBuildings},
    {L"Flurstück", L"Nutzungsart", nullptr},  // the breakdown, by the set's land-use table
    {L"Flurstück", L"Lage", TNasPropParcels::refPositions},
    {L"Flurstück", L"Belastung", TNasPropParcels::refEncumbrances},
    {L"Grundbuchblatt", L"Flurstück", TNasPropAsset::refParcels},
    {L"Grundbuchblatt", L"Eigentümer", TNasPropAsset::refOwners},
    {L"Eigentümer", L"Grundbuchblatt", TNasPropOwners::refAsset},
    {L"Eigentümer", L"Flurstück", TNasPropOwners::refParcels},
    {L"Eigentümer", L"Adresse", TNasPropOwners::refAddresses},
    {L"Adresse", L"Eigentümer", TNasPropAddress::getOwners},
    {L"Gebäude", L"Eigentümer", TNasPropBuilding::refOwners},
    {L"Gebäude", L"Flurstück", TNasPropBuilding::refParcels},
    {L"Nutzungsart", L"Flurstück", TNasPropCategory::refParcels},
    {L"Lage", L"Flurstück", TNasPropPositions::refParcels},
    {L"Belastung", L"Flurstück", TNasPropEncumbrances::refParcels},
};

}  // namespace

TNasProp::TNasProp(TNas* controller) : TNasProp(controller, TNasPropTemplate::adapterOf(controller)) {}

TNasProp::TNasProp(TNas* controller, NAS::NasDbAdapt* adapter) : controller(controller), adapter(adapter) {
  lookUpMan = adapter ? adapter->getLookUpMan() : nullptr;
  if (!adapter || !lookUpMan) return;
  if (!initProperties()) _PrintMessage(L"initProperties mit Fehler beendet");
}

TNasProp::~TNasProp() {
  for (auto& [name, table] : tables) delete table;
}

// --- Formatters --------------------------------------------------------------------

namespace {
// The answer is a short string: a width or a precision beyond its characters
// could only pad what is cut off, after first taking the memory for it.
constexpr int widestAnswer = static_cast<int>(sizeof(shortstring::text));
int bounded(int count) { return count > widestAnswer ? widestAnswer : count; }
}  // namespace

qorString TNasProp::formatBool(bool value, double, int, int) const { return value ? L"ja" : L"nein"; }

qorString TNasProp::formatText(const qorString& text, double, int width, int) const {
  if (width <= 0) return text;
  qorString format, result;
  format.Format(L"%%-%ds", bounded(width));
  result.Format(format.GetWide(), text.GetWide());
  return result;
}

qorString TNasProp::formatInteger(int value, double factor, int width, int) const {
  const auto n = static_cast<std::int32_t>(std::floor(value * factor + 0.5));
  qorString format, result;
  if (width == -1)
    format = L"%ld";
  else
    format.Format(L"%%%dld", width == 0 ? 8 : bounded(width));
  result.Format(format.GetWide(), n);
  return result;
}

qorString TNasProp::formatDouble(double value, double factor, int width, int decimals) const {
  const double v = value * factor;
  qorString format, result;
  if (width == -1)
    format = L"%g";
  else if (width != 0)
    format.Format(L"%%%d.%df", bounded(width), bounded(decimals));
  else if (decimals != 0)
    format.Format(L"%%0.%df", decimals > 12 ? 12 : decimals);
  else
    format.Format(L"%%%d.%df", 17, 3);
  result.Format(format.GetWide(), v);
  std::wstring text = result.GetWideText();
  const std::size_t point = text.find(L'.');
  if (point != std::wstring::npos) text[point] = L',';
  return qorString(text.c_str());
}

// --- Tables ------------------------------------------------------------------------------

bool TNasProp::addTable(TNasPropTemplate* table) {
  if (!table) return false;
  const qorString name = table->name();
  auto found = tables.find(name);
  if (found != tables.end()) {
    delete found->second;
    tables.erase(found);
  }
  tables[name] = table;
  const bool registered = table->registerAttributes();
  if (!registered) {
    tables.erase(name);
    delete table;
  }
  return registered;
}

void TNasProp::keepDisplaced(TNasPropTemplate* table) {
  // A generic table whose display name a later one takes, or which has none,
  // stays reachable under its database table's full name.
  if (table->dbTable == table->name()) return;
  tables.erase(table->name());
  table->setName(table->dbTable);
  auto& slot = tables[table->dbTable];
  if (slot && slot != table) delete slot;
  slot = table;
}

bool TNasProp::initProperties() {
  bool result = true;
  NAS::NdaCfgMan* cfgMan = adapter->getCfgMan();
  auto exists = [&](const wchar_t* table) { return cfgMan && adapter->hasTable(table); };
  auto anyOf = [&](const qorArray<qorString>& list) {
    for (int i = 0; i < list.GetCount(); ++i)
      if (exists(list[i].GetWide())) return true;
    return false;
  };
  if (exists(L"ax71008_bau_raum_boden_recht")) result = addTable(new TNasPropEncumbrances(controller, adapter)) && result;
  if (exists(L"ax12002_lag_bez_mit_hsnr") || exists(L"ax12001_lag_bez_ohne_hsnr") ||
      exists(L"ax12003_lag_bez_pseudo_hsnr"))
    result = addTable(new TNasPropPositions(controller, adapter)) && result;
  if (cfgMan && anyOf(cfgMan->landUseTables)) result = addTable(new TNasPropCategory(controller, adapter)) && result;
  if (exists(L"ax31001_gebaeude")) result = addTable(new TNasPropBuilding(controller, adapter)) && result;
  if (exists(L"ax21003_anschrift")) result = addTable(new TNasPropAddress(controller, adapter)) && result;
  if (exists(L"ax21006_namensnummer") && exists(L"ax21001_person"))
    result = addTable(new TNasPropOwners(controller, adapter)) && result;
  if (exists(L"ax21008_buchungsstelle") && exists(L"ax21007_buchungsblatt"))
    result = addTable(new TNasPropAsset(controller, adapter)) && result;
  if (exists(L"ax11001_flurstueck")) result = addTable(new TNasPropParcels(controller, adapter)) && result;
  const bool locations = cfgMan && anyOf(cfgMan->punktortTables);
  if (locations || exists(L"ax11003_grenzpunkt"))
    result = addTable(new TNasPropBorderPoints(controller, adapter)) && result;
  if (locations && (exists(L"ax13001_aufnahmepunkt") || exists(L"ax13002_sicherungspunkt") ||
                    exists(L"ax13003_sonst_verm_punkt")))
    result = addTable(new TNasPropMeasurePoints(controller, adapter)) && result;
  // The generic tables follow the fixed ones in the table map's order.
  for (const auto& [name, entry] : adapter->getTableMap()) {
    if (!entry.hasGeom) continue;
    const int kind = adapter->getTableType(name, true);
    if (kind != 8 && kind != 11 && kind != 12) continue;
    auto* table = new TNasPropOther(controller, adapter, name);
    if (table->name().IsEmpty()) table->setName(name);
    auto same = tables.find(table->name());
    if (same != tables.end()) {
      if (!dynamic_cast<TNasPropOther*>(same->second)) {
        // Fixed tables keep their names.
        table->setName(name);
      } else {
        keepDisplaced(same->second);
      }
    }
    result = addTable(table) && result;
  }
  return result;
}

TNasPropTemplate* TNasProp::table(const qorString& name) const {
  auto found = tables.find(name);
  return found == tables.end() ? nullptr : found->second;
}

qorString TNasProp::getTablesItem(int index) const {
  if (index < 0 || index >= getTablesCount()) return qorString();
  auto it = tables.begin();
  std::advance(it, index);
  return it->first;
}

int TNasProp::getTableAttrCount(const qorString& name) const {
  TNasPropTemplate* found = table(name);
  return found ? found->attrCount() : -1;
}

const TCADUsrAttrDesc* TNasProp::getTableAttrItem(const qorString& name, int index) const {
  TNasPropTemplate* found = table(name);
  return found ? found->attrName(index) : &TNasPropTemplate::dummy();
}

qorString TNasProp::getTableByGmlId(const qorString& gmlId) const {
  if (!adapter || !lookUpMan || !adapter->getCfgMan()) return qorString();
  qorString dbTable = lookUpMan->lookup(gmlId);
  if (dbTable.IsEmpty()) return qorString();
  if (listed(adapter->getCfgMan()->punktortTables, dbTable)) dbTable = kBorderPointTable;
  for (const auto& [name, table] : tables)
    if (table->isTable(dbTable)) return name;
  return qorString();
}

int TNasProp::getTableRecCount(const qorString& name) const {
  TNasPropTemplate* found = table(name);
  return found ? found->recCount() : -1;
}

bool TNasProp::tableIterate(ModelHandle model, const qorString& name, TNasPropVisitor visitor,
                            std::int64_t userData) const {
  TNasPropTemplate* found = table(name);
  if (!visitor || !adapter || !adapter->getCfgMan() || !found) return false;
  NAS::NdaCfgMan* cfgMan = adapter->getCfgMan();
  qorArray<qorString> keys;
  if (found->isTable(kLandUseTable)) {
    for (int i = 0; i < cfgMan->landUseTables.GetCount(); ++i)
      keys.InsertAt(keys.GetCount(), cfgMan->landUseTables[i].Mid(0, 7));
  } else if (found->isTable(kLocationTable)) {
    for (const wchar_t* lage : {L"ax12002_lag_bez_mit_hsnr", L"ax12003_lag_bez_pseudo_hsnr",
                                L"ax12001_lag_bez_ohne_hsnr"})
      keys.Append(adapter->getAllGmlIds(lage));
  } else if (name == L"Grenzpunkt" || name == L"Vermessungspunkt") {
    if (auto* points = dynamic_cast<TNasPropMeasurePointsBase*>(found)) keys = points->getKeys();
  } else {
    keys = adapter->getAllGmlIds(found->dbTable);
  }
  shortstring tableText, keyText;
  qorString::ToShortString(tableText, name);
  for (int i = 0; i < keys.GetCount(); ++i) {
    qorString::ToShortString(keyText, keys[i]);
    if (!visitor(model, &tableText, &keyText, userData)) return false;
  }
  return true;
}

qorString TNasProp::getTableRecData(const qorString& name, const qorString& key, const qorString& column,
                                    double factor, int width, int decimals) const {
  TNasPropTemplate* found = table(name);
  const qorString raw = found ? found->getValue(column, key).Trim() : qorString();
  const TCADUsrAttrType type = found ? found->getAttrType(column) : kNasPropText;
  if (raw.IsEmpty()) return L"k.A.";
  switch (type) {
    case kNasPropBool:
      return formatBool(raw.ToBool(false), factor, width, decimals);
    case kNasPropInteger:
      // A value that is no number keeps its text ("12a" is not 0).
      if (!raw.IsInteger()) return formatText(raw, factor, width, decimals);
      return formatInteger(raw.ToInt(0), factor, width, decimals);
    case kNasPropFloat:
    case kNasPropDouble: {
      const double value = raw.ToDouble(std::numeric_limits<double>::quiet_NaN());
      if (std::isnan(value)) return formatText(raw, factor, width, decimals);
      return formatDouble(value, factor, width, decimals);
    }
    case kNasPropText:
    case kNasPropKey:
      return formatText(raw, factor, width, decimals);
    default:
      return qorString();
  }
}

qorArray<qorString> TNasProp::getTableRefList(const qorString& fromTable, const qorString& key,
                                              const qorString& toTable) const {
  TNasPropTemplate* from = table(fromTable);
  if (!from) return {};
  // The breakdown keeps its results in this set's land-use table.
  if (fromTable == L"Flurstück" && toTable == L"Nutzungsart") {
    auto* category = dynamic_cast<TNasPropCategory*>(table(L"Nutzungsart"));
    return category ? category->breakdown(*from, key) : qorArray<qorString>();
  }
  for (const TNasRefPair& pair : kRefPairs)
    if (fromTable == pair.from && toTable == pair.to) return pair.builder ? pair.builder(*from, key) : qorArray<qorString>();
  return {};
}
