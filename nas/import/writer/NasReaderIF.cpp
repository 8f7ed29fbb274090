#include "nas/import/writer/NasReaderIF.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <utility>

#include "shell/HostCommands.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/Connections.h"
#include "nas/db/ConnectionRegistry.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

namespace NAS {

namespace {
GeomGisSridLookup geomGisSridLookup = nullptr;
}  // namespace

void _SetGeomGisSridLookup(GeomGisSridLookup lookup) { geomGisSridLookup = lookup; }

unsigned _GeomGisSrid(TNas* owner, const qorString& code) {
  return owner && geomGisSridLookup ? geomGisSridLookup(owner, code) : 0;
}

namespace {
constexpr int32_t missingAggregate = -2147483648;

struct MappingWord {
  const wchar_t* word;
  qorString DatabaseMetaData::*typeName;
};

constexpr MappingWord mappingWords[] = {
    {L"varchar", &DatabaseMetaData::varcharTypeName}, {L"longvarchar", &DatabaseMetaData::textTypeName},
    {L"blob", &DatabaseMetaData::binaryTypeName},     {L"double", &DatabaseMetaData::doubleTypeName},
    {L"integer", &DatabaseMetaData::integerTypeName}, {L"boolean", &DatabaseMetaData::booleanTypeName},
    {L"geometry", &DatabaseMetaData::geometryTypeName},
};
}  // namespace

NasReaderIF::NasReaderIF(TNas* owner) : owner(owner) {}

// A registered connection takes the writer that opened it down with it; one
// that is not registered is this writer's own.
NasReaderIF::~NasReaderIF() {
  runReleasedStatements();
  releaseConnection(connection);
  delete connection;
}

void NasReaderIF::releaseOwnConnection() {
  releaseConnection(connection);
  delete connection;
  connection = nullptr;
}

bool NasReaderIF::setConnection(ConnectionIF* newConnection) {
  if (connection && connection == newConnection) return true;
  runReleasedStatements();
  if (connection) releaseOwnConnection();
  resetRecord();
  forgetConnectionFacts();
  // Keys and created tables were those of the other database.
  keyRegister.clear();
  existingTables.clear();
  createdTables.RemoveAll();
  tableName.Empty();
  // What this writer changes on the new connection is followed from here.
  changed.clear();
  fileChanged.clear();
  connection = newConnection;
  if (!connection) metaData = nullptr;
  return true;
}

bool NasReaderIF::takeConnection(ConnectionIF* newConnection, bool ofDialect) {
  if (!newConnection) {
    NasReaderIF::setConnection(nullptr);
    return false;
  }
  if (!ofDialect || !NasReaderIF::setConnection(newConnection)) return false;
  metaData = newConnection->getMetaData();
  return true;
}

bool NasReaderIF::updateExtents(const qorString& table, acad::AcDbExtents2d& extents, int enabled) {
  if (enabled == 0 || !connection) return false;
  runReleasedStatements();
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select || !select->setFrom(table)) return false;
  select->addColumn(L"MIN(\"_east_min\")", true);
  select->addColumn(L"MAX(\"_east_max\")", true);
  select->addColumn(L"MIN(\"_north_min\")", true);
  select->addColumn(L"MAX(\"_north_max\")", true);
  if (!connection->allocStatement()) return false;
  bool fetched = false;
  if (connection->execute(select->toSql(), true)) {
    DatabaseIntegerField eastMin(connection, 0, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField eastMax(connection, 1, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField northMin(connection, 2, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField northMax(connection, 3, DatabaseIntegerField::resultColumn);
    fetched = connection->fetch();
    bool known = fetched;
    // Aggregates of an empty table are NULL; drivers differ in what the bound
    // integer holds then, the indicator does not.
    for (DatabaseIntegerField* bound : {&eastMin, &eastMax, &northMin, &northMax})
      if (bound->isNull() || bound->asInt() == missingAggregate) known = false;
    if (known)
      extents.set(acad::AcGePoint2d(eastMin.asDouble(), northMin.asDouble()),
                  acad::AcGePoint2d(eastMax.asDouble(), northMax.asDouble()));
  }
  connection->freeStatement();
  return fetched;
}

const NasReaderIF::ColumnInfo& NasReaderIF::mappingType(const qorString& typeText) {
  auto found = mappingTypes.find(typeText.GetWideText());
  if (found != mappingTypes.end()) return found->second;
  ColumnInfo info;
  info.dbType = columnTypeCode(typeText, info.isArray);
  return mappingTypes.emplace(typeText.GetWideText(), info).first->second;
}

bool NasReaderIF::connectionHasGis() {
  if (gisState < 0) {
    // The question reads the catalogue and may create the extension.
    runReleasedStatements();
    gisState = connection && connection->hasGis() ? 1 : 0;
  }
  return gisState == 1;
}

void NasReaderIF::forgetConnectionFacts() {
  forgetPresentObject();
  // The layouts hold what the connection's types and extension made of the definitions.
  lentLayout = nullptr;
  layouts.clear();
  mappingTypes.clear();
  knownTypes.clear();
  gisState = -1;
}

namespace {
bool sameDefinitions(const qorArray<qorArray<qorString>>& given, const qorArray<qorArray<qorString>>& known) {
  if (given.GetCount() != known.GetCount()) return false;
  for (int i = 0; i < given.GetCount(); ++i) {
    const qorArray<qorString>& a = given[i];
    const qorArray<qorString>& b = known[i];
    if (a.GetCount() != b.GetCount()) return false;
    for (int k = 0; k < a.GetCount(); ++k)
      if (a[k].GetWideText() != b[k].GetWideText()) return false;
  }
  return true;
}
}  // namespace

// The reading pass defines the table for every object; the statement that
// creates it is made only when the table is to be created, and the column
// list for it only then. An empty record of definitions that came before for
// the table gets the column map they gave then (ColumnLayout).
void NasReaderIF::defineTable(const qorString& table, const qorArray<qorArray<qorString>>& definitions) {
  if (!connection || !connection->getMetaData()) return;
  DatabaseMetaData* meta = connection->getMetaData();
  struct Column {
    qorString name;
    qorString type;
    bool key;
  };
  const bool sameTable = table.IsEqual(tableName, false);
  const bool creating = !sameTable && !createdTables.Contains(table);
  if (lentLayout) {
    // A second definition for the record adds to the map in use, which then
    // is no longer what the layout's definitions give.
    if (columns.empty()) {
      lentLayout->columns.swap(columns);
    } else {
      layouts.erase(lentTable);
    }
    lentLayout = nullptr;
  }
  const bool emptyRecord = columns.empty();
  std::vector<Column> created;
  if (creating) created.reserve(definitions.GetCount() + 1);
  bool lastUnusable = false;
  auto known = emptyRecord && !creating ? layouts.find(table.GetWideText()) : layouts.end();
  if (known != layouts.end() && sameDefinitions(definitions, known->second.definitions)) {
    ColumnLayout& layout = known->second;
    columns.swap(layout.columns);
    for (const qorString& name : layout.arrayColumns) {
      runReleasedStatements();
      meta->registerArrayColumn(connection, table, name);
    }
    lastUnusable = layout.lastUnusable;
    lentLayout = &layout;
    lentTable = table.GetWideText();
  } else {
    std::vector<qorString> arrayColumns;
    for (const qorArray<qorString>& definition : definitions) {
      lastUnusable = true;
      if (definition.GetCount() < 2) continue;
      const qorString name = lowerTrimmed(definition[0]);
      if (name.IsEmpty() || trimmedText(definition[1]).empty()) continue;
      const ColumnInfo& type = mappingType(definition[1]);
      if (creating) created.push_back({name, type.dbType, definition.GetCount() > 2 && definition[2].ToBool(false)});
      if (columns.emplace(name, type).second) {
        if (type.isArray && !meta->hasNativeArrays()) {
          runReleasedStatements();
          meta->registerArrayColumn(connection, table, name);
          arrayColumns.push_back(name);
        }
        // The PostGIS twin of the stored geometry, once both of its sources are declared.
        if ((name == L"geom" || name == L"crs") && !columns.count(L"geomgis") && columns.count(L"geom") &&
            columns.count(L"crs") && connectionHasGis()) {
          if (creating) created.push_back({L"geomgis", meta->geometryTypeName, false});
          columns[L"geomgis"] = ColumnInfo{meta->geometryTypeName, type.isArray};
        }
      }
      lastUnusable = false;
    }
    if (emptyRecord) {
      ColumnLayout& layout = layouts[table.GetWideText()];
      layout.definitions = definitions;
      layout.columns.clear();
      layout.arrayColumns = std::move(arrayColumns);
      layout.lastUnusable = lastUnusable;
      lentLayout = &layout;
      lentTable = table.GetWideText();
    }
  }

  if (sameTable) return;
  if (sqlQueue.GetCount() > 0) releaseQueue();
  if (lastUnusable) return;
  if (creating) {
    runReleasedStatements();
    SqlStmntBuilder builder(connection);
    std::unique_ptr<SqlCreateTable> create(builder.createCreateTable());
    // A failed file transaction runs nothing more: it is rolled back at its end.
    if (create && fileFailure.IsEmpty()) {
      create->setTable(table.ToLowerCopy().Trim());
      for (const Column& column : created) create->addColumn(column.name, column.type, column.key);
      if (!connection->executeDirect(create->toSql(), true) && fileTransaction) noteFileFailure();
    }
    createdTables.Add(table);
  }
  tableName = table;
}

void NasReaderIF::addValue(const qorString& column, const void* data, std::size_t length) {
  ValueBuffer buffer;
  if (data && length > 0) {
    buffer.assign(static_cast<const char*>(data), length);
  } else if (data) {
    const char* text = static_cast<const char*>(data);
    buffer.assign(text, std::char_traits<char>::length(text) + 1);
  }
  storeValue(column, std::move(buffer));
}

void NasReaderIF::addValue(const qorString& column, const qorString& text) {
  const std::wstring& wide = text.GetWideText();
  ValueBuffer buffer;
  buffer.reserve(wide.size() + 1);
  if (std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return static_cast<char32_t>(c) < 0x80; }))
    buffer.assign(wide.begin(), wide.end());
  else
    appendUtf8(buffer, wide);
  buffer.push_back('\0');
  storeValue(column, std::move(buffer));
}

namespace {
// Whether lowerTrimmed would give the name unchanged: mapping names are
// written in lower case, and looking them up then needs no copy.
bool isLowerTrimmed(const std::wstring& name) {
  if (name.empty()) return true;
  if (std::iswspace(static_cast<wint_t>(name.front())) || std::iswspace(static_cast<wint_t>(name.back()))) return false;
  for (wchar_t c : name) {
    if (c == L'\0') return false;
    if (c < 0x80 ? (c >= L'A' && c <= L'Z') : std::towlower(static_cast<wint_t>(c)) != static_cast<wint_t>(c))
      return false;
  }
  return true;
}
}  // namespace

NasReaderIF::ValueList& NasReaderIF::valueList(const qorString& column) {
  qorString lowered;
  const bool plain = isLowerTrimmed(column.GetWideText());
  if (!plain) lowered = lowerTrimmed(column);
  const qorString& name = plain ? column : lowered;
  // One search: where the name is, or where it goes.
  const auto at = values.lower_bound(name);
  if (at != values.end() && !values.key_comp()(name, at->first)) return at->second;
  if (auto node = spareValues.extract(name)) return values.insert(at, std::move(node))->second;
  return values.emplace_hint(at, name, ValueList())->second;
}

void NasReaderIF::storeValue(const qorString& column, ValueBuffer buffer) {
  ValueList& list = valueList(column);
  for (const ValueBuffer& present : list)
    if (present == buffer) return;
  list.push_back(std::move(buffer));
}

// The column map goes back to its layout, and the value lists keep their
// nodes for the next record (valueList): a record's maps are made once per
// table, not once per object.
void NasReaderIF::resetRecord() {
  if (lentLayout) {
    lentLayout->columns.swap(columns);
    lentLayout = nullptr;
  }
  columns.clear();
  for (auto& entry : values) entry.second.clear();
  // Names of every table pass through here: the spare lists stay few.
  if (spareValues.size() > 1024) spareValues.clear();
  if (spareValues.empty())
    spareValues.swap(values);
  else
    spareValues.merge(values);
  values.clear();
  skipRecord = false;
}

bool NasReaderIF::holdsTable(const qorString& table) {
  const qorString name = table.ToLowerCopy().Trim();
  if (existingTables.count(name.GetWideText())) return true;
  if (!connection) return false;
  runReleasedStatements();
  if (!connection->tableExists(name)) return false;
  existingTables.insert(name.GetWideText());
  return true;
}

bool NasReaderIF::hasValue(const qorString& column) const { return values.count(column.ToLowerCopy()) > 0; }

void NasReaderIF::clearCounters() {
  counters.clear();
  refusedCounters.clear();
  absentCounters.clear();
}

TableCounters NasReaderIF::getTableCounters(const qorString& table) const {
  auto found = counters.find(table);
  return found == counters.end() ? TableCounters() : found->second;
}

void NasReaderIF::setTableCounters(const qorString& table, const TableCounters& counts) { counters[table] = counts; }

void NasReaderIF::addTableCounters(const qorString& table, const TableCounters& counts) {
  TableCounters& sum = counters[table];
  sum.inserted += counts.inserted;
  sum.updated += counts.updated;
  sum.replaced += counts.replaced;
  sum.deleted += counts.deleted;
}

AbsentCounters NasReaderIF::getAbsentCounters(const qorString& table) const {
  auto found = absentCounters.find(table);
  return found == absentCounters.end() ? AbsentCounters() : found->second;
}

int32_t NasReaderIF::getRefusedCount(const qorString& table) const {
  auto found = refusedCounters.find(table);
  return found == refusedCounters.end() ? 0 : found->second;
}

void NasReaderIF::clearQueue() {
  runReleasedStatements();
  sqlQueue.RemoveAll();
  queuedValues.clear();
}

void NasReaderIF::flushQueue() {
  if (!connection) return;
  runReleasedStatements();
  runStatements(sqlQueue, queuedValues);
}

qorString NasReaderIF::queuedStatementText(int index) const {
  if (index < 0 || index >= sqlQueue.GetCount()) return qorString();
  const std::size_t at = static_cast<std::size_t>(index);
  if (at >= queuedValues.size() || queuedValues[at].empty()) return sqlQueue[index];
  return queuedValues[at].literalText(sqlQueue[index].GetWideText(), dialectOf(connection));
}

const BoundValues& NasReaderIF::queuedStatementValues(int index) const {
  static const BoundValues none;
  const auto at = static_cast<std::size_t>(index);
  return index < 0 || at >= queuedValues.size() ? none : queuedValues[at];
}

// The held statements keep their order and run as one series, in calls of
// up to a commit interval each; a failure is found and reported statement by
// statement as in a series of one table (ConnectionIF::executeSeries).
bool NasReaderIF::holdsReleased() const { return fileTransaction && connection && connection->joinsSeries(); }

void NasReaderIF::releaseQueue() {
  queuedValues.resize(static_cast<std::size_t>(sqlQueue.GetCount()));
  for (qorString& statement : sqlQueue) releasedQueue.AddMoved(std::move(statement));
  for (BoundValues& values : queuedValues) releasedValues.push_back(std::move(values));
  sqlQueue.RemoveAll();
  queuedValues.clear();
  if (!holdsReleased() || releasedQueue.GetCount() >= heldStatementCount) runReleasedStatements();
}

void NasReaderIF::runReleasedStatements() {
  if (releasedQueue.IsEmpty()) return;
  if (connection) runStatements(releasedQueue, releasedValues);
  releasedQueue.RemoveAll();
  releasedValues.clear();
}

// Outside a file transaction each run is a transaction of its own; inside one
// the statements join it, and after the first failure nothing more is run.
void NasReaderIF::runStatements(const qorArray<qorString>& statements, const std::vector<BoundValues>& values) {
  if (!fileTransaction) {
    connection->executeInTransaction(qorString(tableName), statements, &values);
    return;
  }
  if (!fileFailure.IsEmpty()) return;
  if (connection->executeSeries(statements, 0, statements.GetCount(), true, &values) != statements.GetCount())
    noteFileFailure();
}

void NasReaderIF::noteChanged(const qorString& table, const qorString& gmlId) {
  (fileTransaction ? fileChanged : changed).add(lowerTrimmedText(table), gmlId.GetWideText());
}

void NasReaderIF::noteFileFailure() {
  if (!fileFailure.IsEmpty()) return;
  // The diagnostics are read where the statement failed: its handle is gone now.
  fileFailure = connection->lastFailure();
  if (fileFailure.IsEmpty()) fileFailure = connection->getLastError();
  if (fileFailure.IsEmpty()) fileFailure = L"SQL-Statement fehlgeschlagen";
}

bool NasReaderIF::beginFileTransaction() {
  if (!connection || fileTransaction) return false;
  // Between files others may have changed the database.
  forgetPresentObject();
  if (!connection->startTransaction()) return false;
  connection->holdPeriodicCommit();
  fileTransaction = true;
  fileFailure.Empty();
  fileStart = FileStart{createdTables,
                        counters,
                        refusedCounters,
                        absentCounters,
                        metaData ? metaData->arrayColumnCacheState() : std::map<qorString, bool>(),
                        {}};
  if (dropStockPending && !dropStockInFileTransaction()) noteFileFailure();
  dropStockPending = false;
  return true;
}

bool NasReaderIF::dropStockInFileTransaction() {
  forgetPresentObject();
  const bool dropped = dropAllTables(connection);
  // The tables, their keys and what the writer knew of them are gone with
  // the stock; a rollback brings back what it knew (endFileTransaction).
  fileStart.keys = std::move(keyRegister);
  keyRegister.clear();
  // A record of keys cannot say what a dropped stock took.
  fileChanged.setEverything();
  createdTables.RemoveAll();
  existingTables.clear();
  tableName.Empty();
  return dropped;
}

bool NasReaderIF::endFileTransaction(bool commit) {
  if (!fileTransaction) return false;
  runReleasedStatements();
  fileTransaction = false;
  connection->releasePeriodicCommit();
  const bool committed = commit && fileFailure.IsEmpty() && connection->commit();
  if (committed) {
    for (auto& [table, keys] : fileKeys) insertedKeys()[table].merge(std::move(keys));
    changed.merge(std::move(fileChanged));
  } else {
    connection->rollback();
    // What the file added is gone from the database: the writer forgets it too.
    createdTables = fileStart.createdTables;
    counters = std::move(fileStart.counters);
    refusedCounters = std::move(fileStart.refusedCounters);
    absentCounters = std::move(fileStart.absentCounters);
    if (metaData) metaData->restoreArrayColumnCache(std::move(fileStart.arrayColumns));
    if (!fileStart.keys.empty()) keyRegister = std::move(fileStart.keys);
    tableName.Empty();
    resetRecord();
    existingTables.clear();
    // The rollback may have taken an extension the file created with it
    // (PostGIS for the geometry twins): the connection is asked again.
    connection->gisState = -1;
    forgetConnectionFacts();
  }
  fileKeys.clear();
  fileChanged.clear();
  sqlQueue.RemoveAll();
  queuedValues.clear();
  fileStart = FileStart();
  return committed;
}

qorString NasReaderIF::columnTypeCode(const qorString& typeText, bool& isArray) {
  isArray = false;
  qorString result;
  const qorArray<qorString> words = qorArray<qorString>::SplitWhite(typeText);
  if (!metaData || words.IsEmpty()) return result;
  for (const MappingWord& type : mappingWords)
    if (words[0].IsEqual(type.word, false)) result = (*metaData).*type.typeName;
  if (words.GetCount() == 2 && words[1].IsEqual(L"array", false)) {
    result += metaData->arrayTypeSuffix();
    isArray = true;
  }
  return result;
}

namespace {
// The ANSI form of a wide text, appended; ASCII as it is.
void appendAnsi(std::string& out, const std::wstring& wide) {
  if (std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return static_cast<unsigned>(c) < 0x80; }))
    out.append(wide.begin(), wide.end());
  else
    out += qorString(wide.c_str()).GetNarrowText();
}
}  // namespace

// Every record passes here: the texts are formed in buffers kept from call to call.
void NasReaderIF::traceRecord(const wchar_t* context, const qorString& table, const qorString& key) {
  traceContext.clear();
  appendAnsi(traceContext, context);
  traceText.clear();
  appendAnsi(traceText, key.GetWideText());
  traceText += " in ";
  appendAnsi(traceText, table.GetWideText());
  _ApiTraceInt(nullptr, traceContext.c_str(), traceText.c_str(), 0);
}

void NasReaderIF::traceRecord(const qorString& context, const qorString& table, const qorString& key) {
  traceRecord(static_cast<const wchar_t*>(context), table, key);
}

void NasReaderIF::traceTableText(const qorString& table, const qorString& text) {
  _ApiTraceInt(nullptr, static_cast<const char*>(table), static_cast<const char*>(text), 0);
}

}  // namespace NAS
