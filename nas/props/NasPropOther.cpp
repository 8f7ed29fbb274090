/*
 * Builds a property table from whatever columns the database table turns out to have. Registration
 * walks the adapter's column map, gives each usable column the next numbered getter and adds the
 * geometry's area if a place is left. A cell goes the other way: the getter's number leads through
 * firstDataColumn to the attribute name, and the name leads to the field of the row just read.
 * Registration has to run before cells are read, since it sets firstDataColumn.
 */
#include "nas/props/NasPropOther.h"

#include <array>
#include <utility>

#include "foundation/qorFormat.h"
#include "foundation/qorMemBuf.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/import/sfa/SfaUtil.h"

namespace {

template <int k>
qorString genericGetter(const TNasPropTemplate& table, const qorString& key) {
  const auto* other = dynamic_cast<const TNasPropOther*>(&table);
  return other ? other->genericValue(k, key) : qorString();
}

// A getter receives just the table and the key, so the column number has to be compiled into the
// function: entry k of the array is genericGetter<k>.
template <int... k>
constexpr std::array<TNasPropGetter, sizeof...(k)> gettersOf(std::integer_sequence<int, k...>) {
  return {genericGetter<k>...};
}

constexpr auto kGenericGetters = gettersOf(std::make_integer_sequence<int, TNasPropOther::kMaxColumns>());

qorString areaGetter(const TNasPropTemplate& table, const qorString& key) {
  const auto* other = dynamic_cast<const TNasPropOther*>(&table);
  return other ? other->area(key) : qorString();
}

// A null field, as in a table without rows, fails the three casts and makes the column text.
TCADUsrAttrType typeOf(const NAS::DatabaseFieldBase* field) {
  if (dynamic_cast<const NAS::DatabaseDoubleField*>(field)) return kNasPropDouble;
  if (dynamic_cast<const NAS::DatabaseIntegerField*>(field)) return kNasPropInteger;
  if (dynamic_cast<const NAS::DatabaseBooleanField*>(field)) return kNasPropBool;
  return kNasPropText;
}

}  // namespace

TNasPropOther::TNasPropOther(TNas* controller, NAS::NasDbAdapt* adapter, const qorString& table)
    : TNasPropTemplate(controller, adapter, MakeTableDisplayName(table), table) {}

qorString TNasPropOther::MakeTableDisplayName(const qorString& table) {
  // "ax31001_gebaeude" loses its first 7 characters and then the leading '_', which leaves
  // "gebaeude"; a rest made up of '_' alone becomes empty.
  if (table.GetLength() < 9) return qorString();
  std::wstring rest = table.GetWideText().substr(7);
  rest.erase(0, rest.find_first_not_of(L'_') == std::wstring::npos ? rest.size() : rest.find_first_not_of(L'_'));
  return qorString(rest.c_str());
}

bool TNasPropOther::registerAttributes() {
  bool result = TNasPropTemplate::registerAttributes();
  firstDataColumn = attrCount();
  if (!adapter) return result;
  const auto& map = adapter->getTableMap();
  auto entry = map.find(dbTable);
  if (entry == map.end()) return result;
  // The column items carry the classes of their values once a row was read.
  const bool typed = !entry->second.empty() && entry->second.begin()->second.field;
  if (!typed) {
    const qorArray<qorString> ids = adapter->getAllGmlIds(dbTable);
    if (ids.GetCount() > 0) adapter->readDS(dbTable, ids[0]);
  }
  // Skipped columns do not raise this number, so the getter numbers keep in step with the
  // attribute positions counted from firstDataColumn.
  int taken = 0;
  for (const auto& [name, column] : entry->second) {
    // PostgreSQL's binary columns are SQLite's "blob": both dialects show the same columns.
    const bool binary = column.typeName.CompareNoCase(L"blob") == 0 ||
                        (metaData && metaData->isBinaryColumn(connection, dbTable, name, column.typeName));
    if (binary || name.CompareNoCase(L"crs") == 0 || name.CompareNoCase(L"gmlid") == 0) continue;
    if (taken == kMaxColumns) {
      qorString text;
      text.Format(L"%s: Tabelle: <%s> PropCount: %d from %d not all props used.",
                  L"TNasPropOther::registerAttributes", dbTable.GetWide(), kMaxColumns,
                  static_cast<int>(entry->second.size()));
      _PrintMessage(text);
      break;
    }
    result = addAttribute(name, typeOf(column.field), 0, kGenericGetters[taken]) && result;
    ++taken;
  }
  // The area shares the limit with the stored columns: 19 of them leave room for it, 20 do not.
  if (taken < kMaxColumns) result = addAttribute(L"GIS-Fläche", kNasPropDouble, 0, areaGetter) && result;
  return result;
}

qorString TNasPropOther::genericValue(int k, const qorString& key) const {
  if (!readRecord(key)) return qorString();
  // With firstDataColumn 1, k = 2 takes the name of attribute 3. The row has to be read first,
  // because the field found under that name holds the value of the current row.
  const qorString column = attrNameString(firstDataColumn + k);
  NAS::DatabaseFieldBase* field = column.IsEmpty() ? nullptr : adapter->findColumn(dbTable, column);
  if (!field) return qorString();
  const qorString value = field->isNull() ? qorString() : field->asString();
  NAS::NdaDictMan* dictMan = adapter->getDictMan();
  return dictMan ? dictMan->lookupValue(dbTable, column, value) : value;
}

qorString TNasPropOther::area(const qorString& key) const {
  qorMemBuf wkb;
  if (!adapter || !adapter->readGeomWkb(dbTable, key, wkb)) return qorString();
  return _FormatDouble(NAS::SfaUtil::wkbArea(wkb), -1, -1, false, false);
}
