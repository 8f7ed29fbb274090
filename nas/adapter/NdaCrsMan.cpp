/*
 * Keeps the coordinate systems of the database in memory, keyed by name, and mirrors them to one
 * bookkeeping table. Entries are read lazily by load, changed in the map with dirty set, and
 * written back as a whole by save, at the latest in the destructor. The flags tableKnown, loaded,
 * dirty and stockGoing decide whether the database is asked at all. init has to run first, because
 * its column list drives both the select and the inserts. After clear the old table content counts
 * as gone until discard resets the state.
 */
#include "nas/adapter/NdaCrsMan.h"

#include <cmath>
#include <limits>
#include <memory>

#include "crs/catalogue/CrsDef.h"
#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/AdvCrsInfo.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

namespace NAS {

namespace {

// A bound as its integer, NULL when the envelope holds nothing yet or the
// bound does not fit 32 bits: truncation would write a coordinate of its own.
DatabaseFieldBase* boundValue(ConnectionIF* connection, const ItemEnv& envelope, double value, bool lower) {
  // One inverted axis is enough to make the envelope empty, so all four bounds are then written as
  // NULL.
  const bool empty = envelope.minX > envelope.maxX || envelope.minY > envelope.maxY;
  // Rounds outwards so that the integer box still encloses the real one: 1234.6 becomes 1234 as a
  // lower bound and 1235 as an upper one.
  const double rounded = lower ? std::floor(value) : std::ceil(value);
  // The range test is negated on purpose of NaN: each comparison with it is false, so it ends as
  // NULL too, like 3000000000, which exceeds 32 bits.
  if (empty || !(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
    return new DatabaseNullField();
  return new DatabaseIntegerField(connection, static_cast<int32_t>(rounded));
}

}  // namespace

qorString DtNdaCrsDef::toString() const {
  qorString text(L" [NdaCrsDef : ");
  text.Append(name).Append(L" / ").Append(std ? L"true" : L"false");
  text.Append(L" / ").Append(qorString::FromInt(nk)).Append(L" / ").Append(qorString::FromInt(cnt)).Append(L" / ");
  for (int i = 0; i < epsgIds.GetCount(); ++i) {
    if (i > 0) text.Append(L", ");
    text.Append(qorString::FromInt(epsgIds[i]));
  }
  text.Append(L"] ");
  return text;
}

// Pending changes are written here, so the connection must still be usable at this point unless
// discard was called or nothing is dirty.
NdaCrsMan::~NdaCrsMan() {
  save();
  crsMap.clear();
}

bool NdaCrsMan::init() {
  if (!NdaManager::init() || !stmtBuilder) return false;
  DatabaseMetaData* meta = connection->getMetaData();
  if (!meta) return false;
  // Emptied first so that a second init does not double the columns; load refuses to read unless
  // there are exactly nine.
  columnNames.RemoveAll();
  columnTypes.RemoveAll();
  const qorString integer = meta->integerTypeName;
  const struct {
    // A reference may bind to the temporaries made from the literals below, because brace
    // initialisation of an aggregate keeps them alive as long as the array.
    const qorString& name;
    qorString type;
  } columns[] = {{cSysColCrsName, meta->textTypeName}, {cSysColStd, meta->booleanTypeName},
                 {cSysColNk, integer},                 {qorString(L"east_min"), integer},
                 {qorString(L"east_max"), integer},    {qorString(L"north_min"), integer},
                 {qorString(L"north_max"), integer},   {cSysColCnt, integer},
                 {cSysColCrsEpsgId, integer + L" " + meta->arrayTypeSuffix()}};
  for (const auto& column : columns) {
    columnNames.Add(column.name);
    columnTypes.Add(column.type);
  }
  return true;
}

// Only a positive answer is remembered, until discard. A missing table is looked up again on each
// call, since it may be created meanwhile.
bool NdaCrsMan::checkTable() {
  if (tableKnown) return true;
  if (!connection) return false;
  tableKnown = connection->tableExists(cSysTblCrs);
  return tableKnown;
}

void NdaCrsMan::load() {
  // The table is dropped or about to be: it holds nothing that stays, and
  // inside the file's transaction a read of it would break that transaction.
  if (stockGoing) {
    // Only the first load after clear empties the map. Later ones leave it alone, so systems added
    // since then are kept.
    if (!loaded) {
      loaded = true;
      dirty = false;
      crsMap.clear();
    }
    return;
  }
  if (!tableKnown) {
    if (!connection) return;
    tableKnown = connection->tableExists(cSysTblCrs);
    // Without a table, loaded stays false and the map is untouched: systems added before the table
    // exists live in memory until save creates it.
    if (!tableKnown) return;
  }
  if (loaded || !connection || !cfgMan || !adapter || !stmtBuilder || columnNames.GetCount() != 9) return;
  // Set ahead of the query, so a read that fails is not repeated on every access; discard allows a
  // new attempt.
  loaded = true;
  dirty = false;
  crsMap.clear();
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(cSysTblCrs);
  select->addColumns(columnNames);
  if (!connection->allocStatement()) return;
  if (connection->execute(select->toSql(), true)) {
    // The result positions 0 to 8 follow the order of columnNames from init. A column moved there
    // has to move here and in save as well.
    DatabaseLongVarCharField name(connection, 0, 1024);
    DatabaseBooleanField standard(connection, 1);
    DatabaseIntegerField nk(connection, 2, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField eastMin(connection, 3, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField eastMax(connection, 4, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField northMin(connection, 5, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField northMax(connection, 6, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField count(connection, 7, DatabaseIntegerField::resultColumn);
    DatabaseIntegerArrayField codes(connection, 8, 8192);
    // A NULL bound is that bound of the empty envelope.
    auto bound = [](DatabaseIntegerField& field, double empty) { return field.isNull() ? empty : field.asDouble(); };
    while (connection->fetch()) {
      // Rows whose names trim to the same text share one entry, and the one fetched last
      // overwrites the others.
      const qorString key = name.asString().Trim();
      DtNdaCrsDef& entry = crsMap[key];
      entry.name = key;
      entry.std = standard.asBool();
      entry.nk = nk.asInt();
      entry.envelope.minX = bound(eastMin, ItemEnv::cEmptyMin);
      entry.envelope.maxX = bound(eastMax, ItemEnv::cEmptyMax);
      entry.envelope.minY = bound(northMin, ItemEnv::cEmptyMin);
      entry.envelope.maxY = bound(northMax, ItemEnv::cEmptyMax);
      entry.cnt = count.asInt();
      entry.epsgIds = codes.asIntArray();
    }
  }
  connection->freeStatement();
}

// Adds the drop first and the create second; recreateTable relies on these positions. The adapter
// is told of the change already here, before the statements run.
bool NdaCrsMan::tableStatements(qorArray<qorString>& statements) {
  if (!connection || !cfgMan || !stmtBuilder) return false;
  std::unique_ptr<SqlDropTable> drop(stmtBuilder->createDropTable());
  drop->setTable(cSysTblCrs);
  std::unique_ptr<SqlCreateTable> create(stmtBuilder->createCreateTable());
  create->setTable(cSysTblCrs);
  for (int i = 0; i < columnNames.GetCount(); ++i) create->addColumn(columnNames[i], columnTypes[i], false);
  statements.Add(drop->toSql());
  statements.Add(create->toSql());
  if (adapter) adapter->noteTableChanged(cSysTblCrs);
  return true;
}

bool NdaCrsMan::recreateTable() {
  qorArray<qorString> statements;
  if (!tableStatements(statements)) return false;
  if (!connection->executeDirect(statements[0], true)) return false;
  return connection->executeDirect(statements[1], true);
}

bool NdaCrsMan::save() {
  // Nothing changed counts as success and costs no database access, so callers may save freely.
  if (!dirty) return true;
  qorArray<qorString> statements;
  // Rewritten whole: a table as made is emptied in place rather than made
  // anew, which would change the schema on every preparation.
  if (!connection || !cfgMan || !stmtBuilder) return false;
  if (adapter && adapter->hasExactColumns(cSysTblCrs, columnNames, columnTypes))
    statements.Add(qorString(L"DELETE FROM ") + quoteIdentifier(cSysTblCrs));
  else if (!tableStatements(statements))
    return false;
  const CRS::CrsDefs catalogue;
  AdvCrsInfo code;
  for (const auto& [key, entry] : crsMap) {
    // The codes written are derived afresh from the system's name; the entry's own epsgIds are not
    // used for the row.
    code.parse(entry.name);
    const CRS::IntArray equivalent = catalogue.getEquivalentToCrs(code.epsgProj, code.epsgElli, code.mapProj);
    qorArray<int> codes;
    for (int i = 0; i < equivalent.GetCount(); ++i) codes.Add(equivalent[i]);
    std::unique_ptr<SqlInsert> insert(stmtBuilder->createInsert());
    insert->setTable(cSysTblCrs);
    const ItemEnv& e = entry.envelope;
    // The values stand in the order of columnNames, because the loop below pairs them by index
    // alone.
    DatabaseFieldBase* const values[] = {new DatabaseLongVarCharField(connection, entry.name),
                                         new DatabaseBooleanField(connection, entry.std),
                                         new DatabaseIntegerField(connection, entry.nk),
                                         boundValue(connection, e, e.minX, true),
                                         boundValue(connection, e, e.maxX, false),
                                         boundValue(connection, e, e.minY, true),
                                         boundValue(connection, e, e.maxY, false),
                                         new DatabaseIntegerField(connection, entry.cnt),
                                         new DatabaseIntegerArrayField(connection, codes)};
    for (int i = 0; i < columnNames.GetCount(); ++i) insert->setValue(columnNames[i], values[i]);
    statements.Add(insert->toSql());
  }
  // The drop, the create and the inserts commit together or not at all.
  connection->holdPeriodicCommit();
  const bool done = connection->executeInTransaction(cSysTblCrs, statements);
  connection->releasePeriodicCommit();
  // dirty stays set after a failure, so the next save, at the latest the destructor's, tries again
  // with the same entries.
  if (!done) return false;
  tableKnown = true;
  dirty = false;
  return true;
}

// Adds a system or merges into the stored one. Count, nk and codes are replaced and the envelope
// only grows: a stored 500 to 700 merged with 450 to 600 gives 450 to 700. The stored standard
// flag is kept, whatever the definition says. An empty name is ignored.
void NdaCrsMan::addCrsDef(const qorString& name, const DtNdaCrsDef& def) {
  load();
  if (name.IsEmpty()) return;
  auto found = crsMap.find(name);
  if (found == crsMap.end()) {
    // The entry is named by its key: a definition made for the call has no name
    // yet, and "_crs" would lose the system's.
    crsMap.emplace(name, def).first->second.name = name;
  } else {
    DtNdaCrsDef& stored = found->second;
    stored.cnt = def.cnt;
    stored.nk = def.nk;
    stored.epsgIds = def.epsgIds;
    stored.envelope.minX = std::min(stored.envelope.minX, def.envelope.minX);
    stored.envelope.maxX = std::max(stored.envelope.maxX, def.envelope.maxX);
    stored.envelope.minY = std::min(stored.envelope.minY, def.envelope.minY);
    stored.envelope.maxY = std::max(stored.envelope.maxY, def.envelope.maxY);
  }
  dirty = true;
}

// Returns a copy, so changes to it reach the map only through addCrsDef. An unknown system gives a
// default definition, whose empty name is what registerCrs tests to find out that it has to add
// one.
DtNdaCrsDef NdaCrsMan::getCrsDef(const qorString& name) {
  // The import asks per geometry, before "_crs" exists: a system already held
  // (read, or added, which loaded first) answers without the database.
  auto found = crsMap.find(name);
  if (found == crsMap.end()) {
    load();
    found = crsMap.find(name);
  }
  return found == crsMap.end() ? DtNdaCrsDef() : found->second;
}

DtNdaCrsDefList NdaCrsMan::getAllCrsDefs() {
  load();
  DtNdaCrsDefList all;
  for (const auto& [key, entry] : crsMap) all.Add(entry);
  return all;
}

// Asks the table rather than the map, so a standard set in memory but not yet saved is not seen.
// If several rows are marked, the last one fetched is returned.
qorString NdaCrsMan::getDatabaseCrs() {
  if (!connection || !cfgMan || !stmtBuilder || stockGoing) return qorString();
  load();
  // loaded is still false when the table does not exist, and the select below would then fail.
  if (!loaded) return qorString();
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(cSysTblCrs);
  select->addColumn(cSysColCrsName);
  select->whereEquals(cSysColStd, new DatabaseBooleanField(connection, true));
  qorString result;
  if (!connection->allocStatement()) return result;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField name(connection, 0, 1024);
    while (connection->fetch()) result = name.asString();
  }
  connection->freeStatement();
  return result;
}

// The entry must be one held in the map. All flags are cleared before its own is set; the other
// way round the loop would clear it again. This leaves exactly one standard system.
void NdaCrsMan::makeStandard(DtNdaCrsDef& entry) {
  for (auto& [key, other] : crsMap) other.std = false;
  entry.std = true;
  dirty = true;
}

bool NdaCrsMan::setDatabaseCrs(const qorString& name) {
  if (name.IsEmpty()) return false;
  load();
  auto found = crsMap.find(name);
  // False also means that the system is already the standard, so the result tells whether a change
  // was made and saved, not whether the name is valid.
  if (found == crsMap.end() || found->second.std) return false;
  makeStandard(found->second);
  return save();
}

bool NdaCrsMan::prepare() {
  _PrintTrace(qorString(L"Geodaten-Manager wird vorbereitet .."));
  load();
  if (getDatabaseCrs().IsEmpty() && !crsMap.empty()) {
    // With no standard in the table, the first system in key order takes the role, unless it is
    // already marked in memory.
    DtNdaCrsDef& first = crsMap.begin()->second;
    if (!first.name.IsEmpty() && !first.std) {
      makeStandard(first);
      save();
    }
  }
  // Writes whatever is still pending; if the save above succeeded, this returns true without
  // touching the database.
  return save();
}

void NdaCrsMan::resetCounts() {
  load();
  for (auto& [key, entry] : crsMap) entry.cnt = 0;
  // An empty map has no counts to write, so the table is not rewritten for it.
  if (!crsMap.empty()) dirty = true;
}

void NdaCrsMan::clear() {
  loaded = false;
  // From here on load no longer reads the table and getDatabaseCrs answers empty; of the methods
  // here only discard lifts this.
  stockGoing = true;
  if (crsMap.empty()) return;
  crsMap.clear();
  dirty = true;
}

// Forgets the state without writing: with dirty off, the destructor saves nothing, and with
// tableKnown off the next load looks for the table again.
void NdaCrsMan::discard() {
  crsMap.clear();
  loaded = false;
  dirty = false;
  tableKnown = false;
  stockGoing = false;
}

}  // namespace NAS
