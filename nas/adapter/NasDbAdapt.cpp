#include "nas/adapter/NasDbAdapt.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLiegMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaPresMan.h"
#include "nas/adapter/NdaReportMan.h"
#include "nas/adapter/NdaRows.h"
#include "nas/adapter/NdaVermPktMan.h"
#include "nas/adapter/NdaVersMan.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/BoundValues.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

namespace NAS {

namespace {

// The value a fetched result column holds, as a field that is bound to no
// statement: a copy of a bound column would take over its binding.
DatabaseFieldBase* fetchedValue(ConnectionIF* connection, DatabaseFieldBase* field) {
  const bool null = field->isNull();
  if (auto* texts = dynamic_cast<DatabaseLongVarCharArrayField*>(field))
    return new DatabaseLongVarCharArrayField(connection, null ? qorArray<qorString>() : texts->asStringArray());
  if (auto* text = dynamic_cast<DatabaseLongVarCharField*>(field))
    return new DatabaseLongVarCharField(connection, null ? qorString() : text->asString());
  if (auto* numbers = dynamic_cast<DatabaseIntegerArrayField*>(field))
    return new DatabaseIntegerArrayField(connection, null ? qorArray<int>() : numbers->asIntArray());
  if (dynamic_cast<DatabaseIntegerField*>(field)) return new DatabaseIntegerField(connection, null ? 0 : field->asInt());
  if (dynamic_cast<DatabaseDoubleField*>(field))
    return new DatabaseDoubleField(connection, null ? 0.0 : field->asDouble());
  if (dynamic_cast<DatabaseBooleanField*>(field)) return new DatabaseBooleanField(connection, !null && field->asBool());
  if (auto* bytes = dynamic_cast<DatabaseBinaryField*>(field)) {
    const qorMemBuf* buffer = bytes->asBinary();
    const int count = null || !buffer ? 0 : static_cast<int>(std::min<SQLLEN>(field->indicator, buffer->GetSize()));
    return new DatabaseBinaryField(connection, buffer ? buffer->GetData() : nullptr, count);
  }
  return nullptr;
}

// Whether a column's type as the metadata names it is the type a column is
// made with: the catalogue may spell it in its own way (PostgreSQL's "int4
// []" for "INTEGER []"), and a trailing space of an empty array suffix counts
// for nothing.
bool sameColumnType(const qorString& stored, const qorString& wanted) {
  auto canonical = [](const qorString& type) {
    std::wstring text;
    for (wchar_t c : type.GetWideText())
      if (c != L' ') text += static_cast<wchar_t>(std::towlower(c));
    const std::wstring_view brackets = L"[]";
    const bool array = text.ends_with(brackets);
    if (array) text.resize(text.size() - brackets.size());
    static const std::pair<const wchar_t*, const wchar_t*> aliases[] = {
        {L"int4", L"integer"}, {L"int", L"integer"}, {L"bool", L"boolean"},
        {L"float8", L"doubleprecision"}, {L"varchar", L"charactervarying"}};
    for (const auto& [alias, name] : aliases)
      if (text == alias) text = name;
    return array ? text + L"[]" : text;
  };
  return canonical(stored) == canonical(wanted);
}

}  // namespace

NasDbAdapt::NasDbAdapt()
    : versMan(std::make_unique<NdaVersMan>(this)),
      cfgMan(std::make_unique<NdaCfgMan>(this)),
      reportMan(std::make_unique<NdaReportMan>(this)),
      lookUpMan(std::make_unique<NdaLookUpMan>(this)),
      katMan(std::make_unique<NdaKatMan>(this)),
      presMan(std::make_unique<NdaPresMan>(this)),
      vermPktMan(std::make_unique<NdaVermPktMan>(this)),
      liegMan(std::make_unique<NdaLiegMan>(this)),
      lageMan(std::make_unique<NdaLageMan>(this)),
      crsMan(std::make_unique<NdaCrsMan>(this)),
      dictMan(std::make_unique<NdaDictMan>(this)) {}

NasDbAdapt::~NasDbAdapt() {
  releaseKeptReads();
  // The managers may still write through the statement builder, which is
  // declared after them: they go first, in reverse member order.
  dictMan.reset();
  crsMan.reset();
  lageMan.reset();
  liegMan.reset();
  vermPktMan.reset();
  presMan.reset();
  katMan.reset();
  lookUpMan.reset();
  reportMan.reset();
  cfgMan.reset();
  versMan.reset();
}

std::array<NdaManager*, 11> NasDbAdapt::managers() const {
  return {versMan.get(), cfgMan.get(), reportMan.get(), lookUpMan.get(), presMan.get(), vermPktMan.get(),
          liegMan.get(), katMan.get(), lageMan.get(),   crsMan.get(),    dictMan.get()};
}

bool NasDbAdapt::open(ConnectionIF* newConnection, int newDialect) {
  releaseKeptReads();
  connection = newConnection;
  dialect = newDialect;
  // Another database, perhaps: its map is read whole.
  mapVersion.reset();
  mapSincePreparation = false;
  if (!connection || dialect == NoDialect) return false;
  stmtBuilder = std::make_unique<SqlStmntBuilder>(connection);
  for (NdaManager* manager : managers()) manager->setConnection(connection);
  return true;
}

bool NasDbAdapt::renewColumn(const qorString& table, const qorString& column, const qorString& type) {
  return renewColumns(table, {column}, type);
}

bool NasDbAdapt::renewColumns(const qorString& table, const std::vector<qorString>& columns, const qorString& type) {
  return changeColumns(table, columns, type, true);
}

bool NasDbAdapt::provideColumns(const qorString& table, const std::vector<qorString>& columns,
                                const qorString& type) {
  return changeColumns(table, columns, type, false);
}

bool NasDbAdapt::hasExactColumns(const qorString& table, const qorArray<qorString>& names,
                                 const qorArray<qorString>& types) {
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!meta || names.GetCount() != types.GetCount()) return false;
  const TColumnList* kept = keptColumnsOf(table);
  const TColumnList present = kept ? *kept : meta->getColumns(qorString(), qorString(), table, qorString(L"%"));
  if (present.GetCount() != names.GetCount()) return false;
  for (int i = 0; i < names.GetCount(); ++i)
    if (present[i].columnName.CompareNoCase(names[i]) != 0 || !sameColumnType(present[i].typeName, types[i]))
      return false;
  return true;
}

bool NasDbAdapt::changeColumns(const qorString& table, const std::vector<qorString>& columns, const qorString& type,
                               bool emptyKept) {
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!meta || !stmtBuilder) return false;
  // A column that is there once with the type is emptied in place: dropping
  // and adding it made SQLite copy the table and re-read its schema each time,
  // once per file of an update series. Any other is dropped and added again;
  // one drop for all of them.
  std::unique_ptr<SqlAlterTable> drop(stmtBuilder->createAlterTable());
  drop->setTable(table);
  std::vector<qorString> listed;
  std::vector<qorString> added;
  std::vector<qorString> keptNames;
  std::vector<qorString> cleared;
  // The table's columns in one query, not one a column, or none while they are kept.
  const TColumnList* keptList = keptColumnsOf(table);
  const TColumnList present = keptList ? *keptList : meta->getColumns(qorString(), qorString(), table, qorString(L"%"));
  for (const qorString& column : columns) {
    std::vector<const DatabaseMetaData::TColumnData*> found;
    for (int i = 0; i < present.GetCount(); ++i)
      if (present[i].columnName.CompareNoCase(column) == 0) found.push_back(&present[i]);
    const bool kept = found.size() == 1 && sameColumnType(found[0]->typeName, type) &&
                      std::find(keptNames.begin(), keptNames.end(), found[0]->columnName) == keptNames.end();
    if (kept) {
      keptNames.push_back(found[0]->columnName);
      if (emptyKept) cleared.push_back(found[0]->columnName);
    } else {
      for (const auto* other : found) {
        if (std::find(listed.begin(), listed.end(), other->columnName) != listed.end()) continue;
        listed.push_back(other->columnName);
        drop->dropColumn(other->columnName);
      }
      added.push_back(column);
    }
    // The new column's values are sized afresh.
    auto sizes = sizeCache.find(table);
    if (sizes != sizeCache.end()) sizes->second.erase(column);
  }
  // A single statement changes all or nothing by itself; several are one
  // transaction, so that a failure leaves the table as it was.
  const std::size_t statements = (listed.empty() ? 0 : 1) + added.size() + (cleared.empty() ? 0 : 1);
  const bool transaction = statements > 1;
  if (transaction) connection->startTransaction();
  bool done = true;
  if (!listed.empty()) {
    const qorString text = drop->toSql();
    const auto* lite = dynamic_cast<const SQLiteAlterTable*>(drop.get());
    done = lite ? !lite->dropFailed : connection->executeDirect(text, true);
  }
  for (std::size_t c = 0; c < added.size() && done; ++c) {
    std::unique_ptr<SqlAlterTable> add(stmtBuilder->createAlterTable());
    add->setTable(table);
    add->addColumn(added[c], type);
    done = connection->executeDirect(add->toSql(), true);
  }
  if (done && !cleared.empty()) {
    qorString update = qorString(L"UPDATE ") + quoteIdentifier(table) + L" SET ";
    qorString filled;
    for (std::size_t c = 0; c < cleared.size(); ++c) {
      if (c > 0) {
        update += L", ";
        filled += L" OR ";
      }
      update += quoteIdentifier(cleared[c]) + L" = NULL";
      filled += quoteIdentifier(cleared[c]) + L" IS NOT NULL";
    }
    done = connection->executeDirect(update + L" WHERE " + filled, true);
  }
  if (transaction) connection->rollback(done);
  // Columns dropped or added (or a change rolled back): the table is read
  // again where its columns are asked for next, and at the preparation's end.
  if (!listed.empty() || !added.empty()) noteTableChanged(table);
  return done;
}

void NasDbAdapt::clearReadCaches() {
  releaseKeptReads();
  sizeCache.clear();
  kindCache.clear();
}

void NasDbAdapt::readTableMap() {
  clearReadCaches();
  changedTables.clear();
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  // The tables and columns unchanged since the map was read: read again, it
  // would be the same (an update file changes rows, not tables).
  const std::optional<int64_t> version = meta ? meta->schemaVersion() : std::nullopt;
  if (version && version == mapVersion) {
    // As read anew: no record read into the items yet.
    dropReadValues();
    return;
  }
  mapVersion = version;
  mapSincePreparation = false;
  tableMap.clear();
  keptColumns.clear();
  if (!meta) return;
  qorArray<qorString> types;
  types.Add(qorString(L"TABLE"));
  types.Add(qorString(L"BASE TABLE"));
  const TTableList tables = meta->getTables(qorString(), qorString(), qorString(L"%"), types);
  std::map<qorString, TColumnList> all;
  const bool whole = meta->getAllColumns(all);
  for (int t = 0; t < tables.GetCount(); ++t) {
    const qorString name = tables[t].tableName.Trim().ToLowerCopy();
    const auto read = whole ? all.find(tables[t].tableName) : all.end();
    TColumnList columns = read != all.end() ? std::move(read->second)
                                            : meta->getColumns(qorString(), qorString(), name, qorString(L"%"));
    enterTable(name, columns);
    keptColumns[name] = std::move(columns);
  }
}

void NasDbAdapt::dropReadValues() {
  for (auto& [name, table] : tableMap)
    for (auto& [key, item] : table) item.setField(nullptr);
}

NasDbAdapt::TableMapState NasDbAdapt::takeTableMap() {
  TableMapState state;
  if (!mapVersion) return state;
  dropReadValues();
  state.version = mapVersion;
  state.prepared = mapSincePreparation;
  state.tables = std::move(tableMap);
  state.columns = std::move(keptColumns);
  tableMap.clear();
  keptColumns.clear();
  mapVersion.reset();
  mapSincePreparation = false;
  return state;
}

void NasDbAdapt::adoptTableMap(TableMapState state) {
  if (!state.version) return;
  mapVersion = state.version;
  mapSincePreparation = state.prepared;
  tableMap = std::move(state.tables);
  keptColumns = std::move(state.columns);
}

void NasDbAdapt::enterTable(const qorString& name, const TColumnList& columns) {
  DtNdaDbTbl table;
  bool keyed = false;
  for (int c = 0; c < columns.GetCount(); ++c) {
    const qorString column = columns[c].columnName.Trim().ToLowerCopy();
    qorString type = columns[c].typeName.Trim();
    type.MakeUpper();
    if (isOneOf(column, {L"geom", L"_geom"})) table.hasGeom = true;
    if (column.CompareNoCase(cColGmlid) == 0) keyed = true;
    if (isOneOf(column, {L"_snr_area", L"_snr_line", L"_snr_point"})) table.hasSnr = true;
    if (!column.StartsWith(L"_", true)) table[column] = DtNdaDbColItem(column, type);
  }
  if (!keyed) return;
  table.tblName = name;
  tableMap[name] = table;
}

void NasDbAdapt::noteTableChanged(const qorString& table) {
  const qorString name = table.Trim().ToLowerCopy();
  changedTables.insert(name);
  keptColumns.erase(name);
}

const TColumnList* NasDbAdapt::keptColumnsOf(const qorString& table) const {
  if (!columnsKept) return nullptr;
  const auto found = keptColumns.find(table.Trim().ToLowerCopy());
  return found == keptColumns.end() ? nullptr : &found->second;
}

// What the whole map read again would give: a changed table that is gone
// leaves the map, one that is there (again) is entered anew.
void NasDbAdapt::readChangedTables() {
  clearReadCaches();
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!meta) {
    tableMap.clear();
    return;
  }
  const std::optional<int64_t> version = meta->schemaVersion();
  // Many changed tables (a preparation's) are read in one query where the dialect can.
  std::map<qorString, TColumnList> all;
  const bool whole = changedTables.size() > 1 && meta->getAllColumns(all);
  for (const qorString& name : changedTables) {
    tableMap.erase(name);
    const auto read = whole ? all.find(name) : all.end();
    TColumnList columns =
        read != all.end() ? std::move(read->second) : meta->getColumns(qorString(), qorString(), name, qorString(L"%"));
    enterTable(name, columns);
    if (columns.GetCount() > 0) keptColumns[name] = std::move(columns);
  }
  changedTables.clear();
  // Map and columns are now what a whole read at this version gives.
  mapVersion = version;
}

bool NasDbAdapt::hasTable(const qorString& table) const { return tableMap.count(table) > 0; }

qorArray<qorString> NasDbAdapt::getColumnNames(const qorString& table) const {
  qorArray<qorString> names;
  auto found = tableMap.find(table);
  if (found == tableMap.end()) return names;
  for (const auto& [key, item] : found->second) names.Add(item.name);
  return names;
}

DatabaseFieldBase* NasDbAdapt::findColumn(const qorString& table, const qorString& column) {
  auto found = tableMap.find(table);
  if (found == tableMap.end()) return nullptr;
  for (auto& [key, item] : found->second)
    if (item.name.CompareNoCase(column) == 0) return item.field;
  return nullptr;
}

qorArray<qorString> NasDbAdapt::getAllGmlIds(const qorString& table) {
  qorArray<qorString> ids;
  if (!hasTable(table) || !connection || !stmtBuilder) return ids;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  select->addColumn(cColGmlid);
  if (table.Compare(cTblFlurstueck) == 0)
    for (const qorString* column : {&cColLndGmdland, &cColKrsKreis, &cColGmnGemarkungsnr, &cColNenNenner, &cColZaeZaehler})
      select->orderBy(*column, false);
  if (!connection->allocStatement()) return ids;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField id(connection, 0, 1024);
    while (connection->fetch()) {
      const qorString value = id.asString();
      if (!value.IsEmpty()) ids.Add(value);
    }
  }
  connection->freeStatement();
  return ids;
}

int32_t NasDbAdapt::aggregate(const qorString& table, const qorString& expression) {
  if (!connection || !stmtBuilder) return -1;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  select->addColumn(expression, true);
  if (!connection->allocStatement()) return -1;
  int32_t result = -1;
  if (connection->execute(select->toSql(), true)) {
    DatabaseIntegerField value(connection, 0, DatabaseIntegerField::resultColumn);
    // The indicator tells NULL; drivers differ in what the integer holds then.
    if (connection->fetch() && !value.isNull()) result = value.asInt();
  }
  connection->freeStatement();
  return result;
}

int32_t NasDbAdapt::byteSize(const qorString& table, const qorString& column) {
  auto& sizes = sizeCache[table];
  auto found = sizes.find(column);
  if (found != sizes.end()) return found->second;
  const int32_t size = aggregate(table, L"MAX(LENGTH(" + quoteIdentifier(column) + L"))");
  sizes[column] = size;
  return size;
}

// The managers' own columns ("_person", "_dzdv_tblname") are not in the map.
bool NasDbAdapt::hasAuxColumn(const qorString& table, const qorString& column) {
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!hasTable(table) || !column.StartsWith(L"_", true) || !meta) return false;
  if (const TColumnList* kept = keptColumnsOf(table)) {
    for (int i = 0; i < kept->GetCount(); ++i)
      if (matchesLikePattern((*kept)[i].columnName, column)) return true;
    return false;
  }
  return meta->getColumns(qorString(), qorString(), table, column).GetCount() > 0;
}

bool NasDbAdapt::hasColumn(const qorString& table, const qorString& column) const {
  auto found = tableMap.find(table);
  return found != tableMap.end() && found->second.count(column) > 0;
}

// Only for a column of the map: SQLite reads a quoted name it does not know as a text.
int32_t NasDbAdapt::getGeomSize(const qorString& table) { return hasColumn(table, cColGeom) ? byteSize(table, cColGeom) : -1; }

int32_t NasDbAdapt::getColumnSize(const qorString& table, const qorString& column) {
  // A size is cached only for a column that was there, so the cache answers
  // first: asking the metadata for an auxiliary column was a query per call.
  const auto cached = sizeCache.find(table);
  if (cached != sizeCache.end()) {
    const auto found = cached->second.find(column);
    if (found != cached->second.end()) return found->second;
  }
  if (!hasColumn(table, column) && !hasAuxColumn(table, column)) return -1;
  auto& sizes = sizeCache[table];
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  const bool nativeArrays = meta && meta->hasNativeArrays();
  const qorString quoted = quoteIdentifier(column);
  int32_t size = aggregate(table, nativeArrays ? L"MAX(CARDINALITY(" + quoted + L"))" : L"MAX(LENGTH(" + quoted + L"))");
  // The array's elements at 1024 characters each, or its brace text.
  if (size >= 0) size = nativeArrays ? size << 10 : size + 2;
  sizes[column] = size;
  return size;
}

const std::vector<NasDbAdapt::ColumnKind>& NasDbAdapt::columnKinds(const qorString& table,
                                                                 const DtNdaDbTbl& description) {
  auto cached = kindCache.find(table);
  if (cached != kindCache.end()) return cached->second;
  DatabaseMetaData* meta = connection->getMetaData();
  std::vector<ColumnKind> kinds;
  for (const auto& [key, item] : description) {
    const qorString& name = item.name;
    const qorString& type = item.typeName;
    const bool isArray = meta->isArrayColumn(connection, table, name, type);
    const qorString base = meta->baseTypeName(connection, table, name, type).Trim();
    ColumnKind kind = ColumnKind::Unread;
    if (meta->isBooleanColumn(connection, table, name, type))
      kind = ColumnKind::Boolean;
    else if (meta->isDoubleColumn(connection, table, name, type))
      kind = ColumnKind::Double;
    // PostgreSQL names the element of an INTEGER[] by its own name, int4.
    else if (meta->isIntegerColumn(connection, table, name, type) || (isArray && base.CompareNoCase(L"int4") == 0))
      kind = isArray ? ColumnKind::IntegerArray : ColumnKind::Integer;
    // Text as the writer stores it: the text type or the varchar type
    // (PostgreSQL's CHARACTER VARYING, named VARCHAR as an array's element), arrays of either too.
    else if (meta->isTextColumn(connection, table, name, type) || base.CompareNoCase(meta->varcharTypeName) == 0 ||
             base.CompareNoCase(L"VARCHAR") == 0)
      kind = isArray ? ColumnKind::TextArray : ColumnKind::Text;
    else if (meta->isBinaryColumn(connection, table, name, type))
      kind = ColumnKind::Binary;
    kinds.push_back(kind);
  }
  return kindCache.emplace(table, std::move(kinds)).first->second;
}

std::unique_ptr<DatabaseFieldBase> NasDbAdapt::valueFieldOf(const qorString& table, const qorString& column) {
  auto found = tableMap.find(table);
  if (!connection || found == tableMap.end() || !connection->getMetaData()) return nullptr;
  const std::vector<ColumnKind>& kinds = columnKinds(table, found->second);
  std::size_t k = 0;
  for (const auto& [key, item] : found->second) {
    const ColumnKind kind = kinds[k++];
    if (item.name.CompareNoCase(column) != 0) continue;
    switch (kind) {
      case ColumnKind::Boolean:
        return std::make_unique<DatabaseBooleanField>(connection, false);
      case ColumnKind::Double:
        return std::make_unique<DatabaseDoubleField>(connection, 0.0);
      case ColumnKind::Integer:
        return std::make_unique<DatabaseIntegerField>(connection, 0);
      case ColumnKind::IntegerArray:
        return std::make_unique<DatabaseIntegerArrayField>(connection, qorArray<int>());
      case ColumnKind::Text:
        return std::make_unique<DatabaseLongVarCharField>(connection, qorString());
      case ColumnKind::TextArray:
        return std::make_unique<DatabaseLongVarCharArrayField>(connection, qorArray<qorString>());
      case ColumnKind::Binary:
        return std::make_unique<DatabaseBinaryField>(connection, nullptr, 0);
      case ColumnKind::Unread:
        break;
    }
    return nullptr;
  }
  return nullptr;
}

DatabaseFieldBase* NasDbAdapt::resultField(int index, ColumnKind kind, const qorString& table,
                                           const qorString& column) {
  switch (kind) {
    case ColumnKind::Boolean:
      return new DatabaseBooleanField(connection, index);
    case ColumnKind::Double:
      return new DatabaseDoubleField(connection, index);
    case ColumnKind::Integer:
      return new DatabaseIntegerField(connection, index, DatabaseIntegerField::resultColumn);
    case ColumnKind::IntegerArray: {
      // Sized like a text array, so that a long list is not cut at the buffer's end.
      const int32_t size = getColumnSize(table, column);
      return new DatabaseIntegerArrayField(connection, index, std::max(size, 8192));
    }
    case ColumnKind::Text:
      return new DatabaseLongVarCharField(connection, index, 1024);
    case ColumnKind::TextArray: {
      // As long as the column's longest array text: most are short lists of keys.
      const int32_t size = getColumnSize(table, column);
      return new DatabaseLongVarCharArrayField(connection, index, size > 0 ? size : 2);
    }
    case ColumnKind::Binary: {
      // A column without values binds no buffer of negative size.
      const int32_t size = byteSize(table, column);
      return new DatabaseBinaryField(connection, index, size > 0 ? size : 1);
    }
    case ColumnKind::Unread:
      break;
  }
  return nullptr;
}

// One statement per table, prepared on the first record and run for every
// other with the gml id bound: the text is neither built nor parsed again,
// and the result columns stay bound to it. The table map's rebuild lets them
// go, since the columns or their sizes may have changed.
NasDbAdapt::KeptRead* NasDbAdapt::keptRead(const qorString& table, const DtNdaDbTbl& description) {
  auto found = keptReads.find(table);
  if (found != keptReads.end()) return found->second.statement ? &found->second : nullptr;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  for (const auto& [key, item] : description) select->addColumn(item.name);
  // The kinds and byte sizes come from the caches; their queries run before the statement is current.
  const std::vector<ColumnKind>& kinds = columnKinds(table, description);
  std::size_t k = 0;
  for (const auto& [key, item] : description) {
    const ColumnKind kind = kinds[k++];
    if (kind == ColumnKind::Binary) byteSize(table, item.name);
    if (kind == ColumnKind::TextArray || kind == ColumnKind::IntegerArray) getColumnSize(table, item.name);
  }
  KeptRead& read = keptReads[table];
  // The condition's value is the statement's parameter.
  std::wstring text(select->toSql().Trim().GetWideText());
  while (!text.empty() && text.back() == L';') text.pop_back();
  text += L" WHERE ";
  text += quoteIdentifier(cColGmlid).GetWideText();
  text += L" = ?";
  read.statement = connection->prepareKept(qorString(text.c_str()), true);
  return read.statement ? &read : nullptr;
}

void NasDbAdapt::releaseKeptReads() {
  for (auto& [table, read] : keptReads) {
    read.fields.clear();
    if (connection && read.statement) connection->freeKept(read.statement);
  }
  keptReads.clear();
}

bool NasDbAdapt::readDS(const qorString& table, const qorString& gmlId) {
  auto found = tableMap.find(table);
  if (!connection || !stmtBuilder || found == tableMap.end() || !connection->getMetaData()) return false;
  DtNdaDbTbl& description = found->second;
  KeptRead* read = keptRead(table, description);
  if (!read) return true;
  bool consistent = true;
  if (runKeptWithKey(connection, read->statement, gmlId.GetWideText())) {
    // Bound once, while the statement is current; a column of a kind the
    // adapter does not read keeps its place unbound.
    if (read->fields.empty()) {
      const std::vector<ColumnKind>& kinds = columnKinds(table, description);
      int index = 0;
      for (const auto& [name, item] : description) {
        read->fields.emplace_back(resultField(index, kinds[index], table, item.name));
        ++index;
      }
    }
    std::vector<std::unique_ptr<DatabaseFieldBase>>& fields = read->fields;
    while (connection->fetch()) {
      int j = 0;
      for (auto& [name, item] : description) {
        if (j >= static_cast<int>(fields.size())) {
          _PrintMessage(qorString(L"NAS::NasDbAdapt::readDS: Spalten im Datensatz inkonsistent!"));
          consistent = false;
          break;
        }
        DatabaseFieldBase* field = fields[j++].get();
        // The item owns the value made for it; setField would copy it once more.
        deleteField(item.field);
        item.field = field ? fetchedValue(connection, field) : nullptr;
      }
      for (auto& field : fields)
        if (field) field->reset();
    }
  }
  connection->closeKept(read->statement);
  return consistent;
}

void NasDbAdapt::addNasInfo(const DtNdaNasInfo& info) { nasInfos.Add(info); }

void NasDbAdapt::writeNasInfo() {
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!meta || !stmtBuilder) return;
  const qorString* const columns[] = {&cSysColImpDatum, &cSysColPfName,  &cSysColAntrNr,
                                      &cSysColAuftrNr,  &cSysColPkDatum, &cSysColGesZahl,
                                      &cSysColLfdNr,    &cSysColPkProfilKn, &cSysColPkSwEcke};
  const TColumnList* kept = keptColumnsOf(cSysTblNasInfo);
  if ((kept ? kept->GetCount() : meta->getColumns(qorString(), qorString(), cSysTblNasInfo, qorString(L"%")).GetCount()) ==
      0) {
    noteTableChanged(cSysTblNasInfo);
    std::unique_ptr<SqlCreateTable> create(stmtBuilder->createCreateTable());
    create->setTable(cSysTblNasInfo);
    for (const qorString* column : columns) create->addColumn(*column, meta->textTypeName, false);
    connection->executeDirect(create->toSql(), true);
  }
  for (int i = 0; i < nasInfos.GetCount(); ++i) {
    const DtNdaNasInfo& info = nasInfos[i];
    const qorString values[] = {info.imp_datum, info.pf_name, info.antr_nr, info.auftr_nr, info.pk_datum,
                                qorString::FromInt(info.ges_zahl), qorString::FromInt(info.lfd_nr),
                                info.pk_profil_kn, info.pk_sw_ecke};
    std::unique_ptr<SqlInsert> insert(stmtBuilder->createInsert());
    insert->setTable(cSysTblNasInfo);
    for (int c = 0; c < 9; ++c) insert->setValue(*columns[c], new DatabaseLongVarCharField(connection, values[c]));
    connection->executeDirect(insert->toSql(), true);
  }
  // Written once: the next preparation writes only the files read since.
  nasInfos.RemoveAll();
}

qorString NasDbAdapt::getVersionText() const {
  qorString text;
  text.Format(L"%d.%d.%d - %s", 3, 3, 0, L"$Rev: 9 $");
  return text;
}

}  // namespace NAS
