#include "nas/adapter/NdaLookUpMan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "foundation/NasDbNames.h"
#include "foundation/qorMemBuf.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaRows.h"
#include "nas/db/Connections.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"
#include "nas/import/sfa/ItemEnv.h"

namespace NAS {

namespace {

const qorString kGeomColumn = L"geom";
const qorString kCrsColumn = L"crs";
const wchar_t* const kBookkeeping[] = {L"_nda_lookup", L"_version", L"_crs", L"_dict_attr", L"_nas_info"};
// Up to this many ids are looked up one by one rather than by a walk over the table.
constexpr std::size_t kKeyedLookups = 2048;

// A bound beyond the 32-bit columns cannot be stored; only an empty or invalid
// geometry gives one.
bool storable(const ItemEnv& envelope) {
  const double limit = 2147483647.0;
  return envelope.minX <= envelope.maxX && envelope.minY <= envelope.maxY && std::fabs(envelope.minX) < limit &&
         std::fabs(envelope.maxX) < limit && std::fabs(envelope.minY) < limit && std::fabs(envelope.maxY) < limit;
}

}  // namespace

bool NdaLookUpMan::isBookkeeping(const qorString& table) const {
  const qorString lower = table.ToLowerCopy();
  if (cfgMan && cfgMan->bookkeepingTables.GetCount() > 0) {
    for (int i = 0; i < cfgMan->bookkeepingTables.GetCount(); ++i)
      if (lower == cfgMan->bookkeepingTables[i]) return true;
    return false;
  }
  for (const wchar_t* name : kBookkeeping)
    if (lower == name) return true;
  return false;
}

bool NdaLookUpMan::prepare(bool rebuildLookup, bool buildExtents) {
  if (!connection) return false;
  _PrintTrace(qorString(L"Lookup-Manager wird vorbereitet .."));
  _PrintTrace(qorString(L"  Lookup-Tabelle wird bereinigt .."));
  // Every change since the last preparation is known: the table stays, and
  // only the changed objects' rows are renewed.
  const auto* changed = adapter ? adapter->changedObjects() : nullptr;
  if (changed && stmtBuilder && lookupTableKept()) return updateLookupOf(*changed) && buildMinMaxOf(*changed);
  connection->startTransaction();
  if (!stmtBuilder || !dropLookupTable(rebuildLookup) || !createLookupTable(rebuildLookup)) {
    connection->rollback();
    return false;
  }
  connection->commit();
  if (!updateLookup(rebuildLookup)) return false;
  return buildMinMax(buildExtents);
}

bool NdaLookUpMan::dropLookupTable(bool enabled) {
  if (!enabled) return true;
  if (!connection || !stmtBuilder) return false;
  std::unique_ptr<SqlDropTable> drop(stmtBuilder->createDropTable());
  drop->setTable(cSysTblNdaLookup);
  if (adapter) adapter->noteTableChanged(cSysTblNdaLookup);
  return connection->executeDirect(drop->toSql(), true);
}

bool NdaLookUpMan::createLookupTable(bool enabled) {
  if (!enabled) return true;
  if (!connection || !stmtBuilder) return false;
  std::unique_ptr<SqlCreateTable> create(stmtBuilder->createCreateTable());
  create->setTable(cSysTblNdaLookup);
  create->addColumn(cColGmlid, NdaCfgMan::columnType(cColGmlid), true);
  create->addColumn(cSysColTblName, NdaCfgMan::columnType(cSysColTblName), false);
  if (adapter) adapter->noteTableChanged(cSysTblNdaLookup);
  return connection->executeDirect(create->toSql(), true);
}

bool NdaLookUpMan::updateLookup(bool enabled) {
  if (!enabled) return true;
  if (!connection || !stmtBuilder || !adapter) return false;
  // One statement per table, run by the database: an object of several rows
  // (several geometries) is one entry, an empty id none; nothing of the table
  // passes through memory.
  for (const auto& [key, description] : adapter->getTableMap()) {
    const qorString table = description.tblName;
    if (table.IsEmpty() || isBookkeeping(table)) continue;
    _PrintTrace(qorString(L"  Lookup: ") + table + L" - aktualsiere ..");
    if (!tableHasColumn(adapter, table, cColGmlid)) continue;
    const qorString id = quoteIdentifier(cColGmlid);
    // One statement: it enters all of the table's ids or, failing, none.
    const qorString insert(qorString(L"INSERT INTO ") + quoteIdentifier(cSysTblNdaLookup) + L" (" + id + L", " +
               quoteIdentifier(cSysColTblName) + L") SELECT DISTINCT " + id + L", " + stringLiteral(table) + L" FROM " +
               quoteIdentifier(table) + L" WHERE " + id + L" IS NOT NULL AND " + id + L" <> ''");
    if (!connection->executeDirect(insert, true)) return false;
  }
  // The server plans the later look-ups by key from the table's statistics;
  // without them, on a table just filled, it walks the whole table for
  // every run of keys. Only a help: a failure changes nothing.
  if (adapter->dialect == PostgreSQLDialect)
    connection->executeDirect(qorString(L"ANALYZE ") + quoteIdentifier(cSysTblNdaLookup), false);
  return true;
}

bool NdaLookUpMan::lookupTableKept() const {
  return adapter && tableHasColumn(adapter, cSysTblNdaLookup, cColGmlid) &&
         tableHasColumn(adapter, cSysTblNdaLookup, cSysColTblName);
}

bool NdaLookUpMan::updateLookupOf(const std::map<std::wstring, std::vector<std::wstring>>& changed) {
  if (!connection || !adapter) return false;
  std::set<std::wstring> ids;
  for (const auto& [table, keys] : changed) ids.insert(keys.begin(), keys.end());
  // The tables to ask for an id: those whose objects of that id changed, and
  // the one the index named before, which may hold it still (then the id is
  // in two tables, and the insert fails as the whole refill would).
  std::map<std::wstring, std::set<std::wstring>> sources;
  for (const auto& [table, keys] : changed) sources[table].insert(keys.begin(), keys.end());
  for (auto& [id, table] : lookupAll(ids)) sources[qorString(table.c_str()).ToLowerCopy().GetWideText()].insert(id);
  const qorString id = quoteIdentifier(cColGmlid);
  const std::vector<std::wstring> all(ids.begin(), ids.end());
  connection->startTransaction();
  const int slots = slotsFor(all.size());
  SQLHSTMT remove = connection->prepareKept(
      qorString(L"DELETE FROM ") + quoteIdentifier(cSysTblNdaLookup) + L" WHERE " + id + keyCondition(slots), true);
  bool done = runKeyed(connection, remove, all, slots);
  if (remove) connection->freeKept(remove);
  for (const auto& [name, keys] : sources) {
    if (!done) break;
    const auto found = adapter->getTableMap().find(qorString(name.c_str()));
    if (found == adapter->getTableMap().end()) continue;
    const qorString table = found->second.tblName;
    if (table.IsEmpty() || isBookkeeping(table) || !tableHasColumn(adapter, table, cColGmlid)) continue;
    _PrintTrace(qorString(L"  Lookup: ") + table + L" - aktualsiere ..");
    // The whole refill's rule: one row an id, no empty id.
    const int run = slotsFor(keys.size());
    SQLHSTMT insert = connection->prepareKept(
        qorString(L"INSERT INTO ") + quoteIdentifier(cSysTblNdaLookup) + L" (" + id + L", " +
            quoteIdentifier(cSysColTblName) + L") SELECT DISTINCT " + id + L", " + stringLiteral(table) + L" FROM " +
            quoteIdentifier(table) + L" WHERE " + id + L" <> ''" + L" AND " + id + keyCondition(run),
        true);
    done = runKeyed(connection, insert, std::vector<std::wstring>(keys.begin(), keys.end()), run);
    if (insert) connection->freeKept(insert);
  }
  return done ? connection->commit() : (connection->rollback(false), false);
}

qorString NdaLookUpMan::lookup(const qorString& gmlId) {
  qorString result;
  if (!connection || !stmtBuilder) return result;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(cSysTblNdaLookup);
  select->addColumn(cSysColTblName);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, gmlId));
  if (!connection->allocStatement()) return result;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField table(connection, 0, 1024);
    if (connection->fetch()) result = table.asString().Trim();
  }
  connection->freeStatement();
  return result;
}

std::map<std::wstring, std::wstring> NdaLookUpMan::lookupAll(const std::set<std::wstring>& gmlIds) {
  std::map<std::wstring, std::wstring> tables;
  if (!connection || !stmtBuilder || gmlIds.empty()) return tables;
  // A few ids (an update file's, a chunk's) are looked up by the key, many
  // to a run of one prepared statement (a round trip per id would be most of
  // the time on a server database); more go by one walk over the table. The
  // key is the table's primary key: either way an id has its one row.
  if (gmlIds.size() <= kKeyedLookups) {
    const int slots = slotsFor(gmlIds.size());
    SQLHSTMT statement = prepareKeyedSelect(connection, cSysTblNdaLookup, {cColGmlid, cSysColTblName}, cColGmlid, slots);
    if (statement) {
      const std::vector<std::wstring> ids(gmlIds.begin(), gmlIds.end());
      for (const auto& row : readKeptRows(connection, statement, ids, slots, 2))
        tables.emplace(row[0], qorString(row[1].c_str()).Trim().GetWideText());
      connection->freeKept(statement);
      return tables;
    }
  }
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(cSysTblNdaLookup);
  select->addColumn(cColGmlid);
  select->addColumn(cSysColTblName);
  if (!connection->allocStatement()) return tables;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField id(connection, 0, 1024);
    DatabaseLongVarCharField table(connection, 1, 1024);
    while (connection->fetch()) {
      // The first row of an id answers, as in lookup.
      std::wstring key = id.asString().GetWideText();
      if (gmlIds.count(key) && !tables.count(key)) tables.emplace(std::move(key), table.asString().Trim().GetWideText());
      id.reset();
      table.reset();
    }
  }
  connection->freeStatement();
  return tables;
}

bool NdaLookUpMan::renewExtentColumns(const qorString& table) {
  return adapter->renewColumns(table, std::vector<qorString>(std::begin(kExtentColumns), std::end(kExtentColumns)),
                               NdaCfgMan::columnType(cSysColDb));
}

bool NdaLookUpMan::provideExtentColumns(const qorString& table) {
  return adapter->provideColumns(table, std::vector<qorString>(std::begin(kExtentColumns), std::end(kExtentColumns)),
                                 NdaCfgMan::columnType(cSysColDb));
}

// Every row's "gmlid" names that row alone (the import's tables have it as
// their key): then a row's update touches only it, and a row whose stored
// extent is already right needs none.
bool NdaLookUpMan::rowsKeyedByGmlId(const qorString& table) {
  const qorString id = quoteIdentifier(cColGmlid);
  return adapter->aggregate(table, L"COUNT(*) - COUNT(DISTINCT " + id + L")") == 0;
}

NdaLookUpMan::ExtentWalk NdaLookUpMan::writeExtents(const qorString& table, bool onlyChanges, bool keyed,
                                                     CrsTallies& tallies, const std::vector<std::wstring>* keys) {
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  const int32_t geomSize = adapter->getGeomSize(table);
  // No row of the table has a geometry: all extents stay NULL, and so they
  // are already when only changes are written (emptied, or never set).
  if (geomSize <= 0) {
    if (!onlyChanges) return ExtentWalk::Done;
    qorString stored;
    for (const qorString& column : kExtentColumns)
      stored += (stored.IsEmpty() ? L"COUNT(" : L" + COUNT(") + quoteIdentifier(column) + L")";
    return adapter->aggregate(table, stored) == 0 ? ExtentWalk::Done : ExtentWalk::Irregular;
  }
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
  update.bindAlways();
  std::unique_ptr<SqlRecordBatch> updates;
  bool irregular = false;
  // A row's extent update: its values, or NULLs for none.
  auto queue = [&](const qorString& gmlId, const int* values) {
    update.reset(dialect, SqlRecordText::Kind::Update, table);
    for (int c = 0; c < 4; ++c) {
      update.column(kExtentColumns[c]);
      values ? update.integer(values[c]) : update.null();
    }
    update.whereEquals(cColGmlid.GetWideText(), gmlId.GetWideText());
    updates->add(update);
  };
  auto read = [&](std::wstring& last) {
    updates = std::make_unique<SqlRecordBatch>(kNdaChunkRows);
    int rows = 0;
    DatabaseLongVarCharField gmlIdField(connection, 0, 1024);
    DatabaseBinaryField geomField(connection, 1, geomSize);
    DatabaseLongVarCharField crsField(connection, 2, 1024);
    std::vector<std::unique_ptr<DatabaseIntegerField>> stored;
    if (onlyChanges)
      for (int c = 0; c < 4; ++c)
        stored.push_back(
            std::make_unique<DatabaseIntegerField>(connection, 3 + c, DatabaseIntegerField::resultColumn));
    while (!irregular && connection->fetch()) {
      ++rows;
      const qorString rawId = gmlIdField.asString();
      last = rawId.GetWideText();
      const qorString gmlId = rawId.Trim();
      // An update by a trimmed or empty id does not reach its own row alone.
      if (onlyChanges && (gmlId.IsEmpty() || gmlId != rawId)) {
        irregular = true;
        break;
      }
      const qorString crs = crsField.asString().Trim();
      const qorMemBuf wkb = bytesOf(geomField);
      gmlIdField.reset();
      geomField.reset();
      crsField.reset();
      bool written = false;
      if (!gmlId.IsEmpty() && !crs.IsEmpty() && wkb.GetSize() > 0)
        _RunGuardedIn(L"NAS::NdaLookUpMan::buildMinMax", gmlId, [&] {
          const ItemEnv envelope(wkb);
          if (!storable(envelope)) return;
          const int values[4] = {static_cast<int>(std::floor(envelope.minX)), static_cast<int>(std::ceil(envelope.maxX)),
                                 static_cast<int>(std::floor(envelope.minY)), static_cast<int>(std::ceil(envelope.maxY))};
          written = true;
          bool same = onlyChanges;
          for (int c = 0; c < 4 && same; ++c) same = !stored[c]->isNull() && stored[c]->asInt() == values[c];
          if (!same) queue(gmlId, values);
          CrsTally& tally = tallies[crs];
          ++tally.count;
          tally.envelope.minX = std::min(tally.envelope.minX, envelope.minX);
          tally.envelope.maxX = std::max(tally.envelope.maxX, envelope.maxX);
          tally.envelope.minY = std::min(tally.envelope.minY, envelope.minY);
          tally.envelope.maxY = std::max(tally.envelope.maxY, envelope.maxY);
        });
      // A row without an extent keeps NULL: emptied, or emptied here.
      bool empty = true;
      for (int c = 0; c < 4 && onlyChanges && !written; ++c) empty = empty && stored[c]->isNull();
      if (!written && !empty) queue(gmlId, nullptr);
      for (auto& field : stored) field->reset();
    }
    return rows;
  };
  auto write = [&] {
    const bool ran = !irregular && (!updates || updates->runInOpenTransaction(connection));
    updates.reset();
    return ran;
  };
  std::vector<qorString> columns{cColGmlid, qorString(kGeomColumn), qorString(kCrsColumn)};
  if (onlyChanges) columns.insert(columns.end(), std::begin(kExtentColumns), std::end(kExtentColumns));
  qorString select;
  for (const qorString& column : columns) select += (select.IsEmpty() ? L"SELECT " : L", ") + quoteIdentifier(column);
  select += L" FROM " + quoteIdentifier(table);
  // Its own transaction (a savepoint within the preparation's step): a walk
  // that fails leaves no table with part of its extents written.
  connection->startTransaction();
  bool walked = false;
  if (keys && onlyChanges && keyed) {
    // The given ids' rows a run at a time by the key, each run's updates
    // written before the next is read.
    const int slots = slotsFor(keys->size());
    SQLHSTMT statement = prepareKeyedSelect(connection, table, columns, cColGmlid, slots);
    std::wstring last;
    walked = runKeyed(connection, statement, *keys, slots, [&] { read(last); }, write);
    if (statement) connection->freeKept(statement);
  } else if (keyed) {
    // A chunk of rows at a time in the order of their keys, each chunk's
    // updates written before the next is read: the memory stays that of a
    // chunk (a whole result set would be held by the driver, geometries
    // and all).
    walked = walkInChunks(connection, select, cColGmlid, kNdaChunkRows, read, write);
  } else if (connection->allocStatement()) {
    // Ids that repeat cannot mark where a chunk ends: one walk.
    std::wstring last;
    walked = connection->execute(select, true) && (read(last), true);
    connection->freeStatement();
    walked = walked && write();
  }
  walked = walked && !irregular ? connection->commit() : (connection->rollback(false), false);
  if (irregular) return ExtentWalk::Irregular;
  if (!walked) return ExtentWalk::Failed;
  return ExtentWalk::Done;
}

// Handed over once per system: the manager's record adds the count and
// widens its extent as it would row by row.
void NdaLookUpMan::countForSystems(const CrsTallies& tallies) {
  NdaCrsMan* crsMan = adapter->getCrsMan();
  if (!crsMan) return;
  for (const auto& [crs, tally] : tallies) {
    DtNdaCrsDef def = crsMan->getCrsDef(crs);
    def.name = crs;
    def.envelope = tally.envelope;
    def.cnt += tally.count;
    crsMan->addCrsDef(crs, def);
  }
}

bool NdaLookUpMan::buildMinMax(bool enabled) {
  if (!enabled) return true;
  if (!connection || !stmtBuilder || !adapter || !connection->getMetaData()) return false;
  if (NdaCrsMan* crsMan = adapter->getCrsMan()) crsMan->resetCounts();
  for (const auto& [key, description] : adapter->getTableMap()) {
    if (!description.hasGeom) continue;
    const qorString table = description.tblName;
    _PrintTrace(qorString(L"  Min/Max: ") + table + L" - wird gesetzt ..");
    CrsTallies tallies;
    if (!writeTableExtents(table, tallies)) return false;
    countForSystems(tallies);
  }
  return true;
}

// Rows keyed by their id keep the extents that are still right, and only the
// others are written: an update file changes a few rows of a table. Any other
// table has its extents emptied and all of them written anew.
bool NdaLookUpMan::writeTableExtents(const qorString& table, CrsTallies& tallies, const std::vector<std::wstring>* keys) {
  const bool keyed = rowsKeyedByGmlId(table);
  ExtentWalk walk = ExtentWalk::Irregular;
  if (keyed) {
    if (!provideExtentColumns(table)) return false;
    walk = writeExtents(table, true, true, tallies, keys);
  }
  if (walk == ExtentWalk::Irregular) {
    if (!renewExtentColumns(table)) return false;
    tallies.clear();
    walk = writeExtents(table, false, keyed, tallies);
  }
  return walk == ExtentWalk::Done;
}

bool NdaLookUpMan::buildMinMaxOf(const std::map<std::wstring, std::vector<std::wstring>>& changed) {
  if (!connection || !stmtBuilder || !adapter || !connection->getMetaData()) return false;
  // The systems are summed from the stored extents only where each row holds
  // its own; elsewhere the walk's update by a trimmed id reaches other rows
  // or none, and only the whole walk counts as it did.
  if (!extentsAreEachRowsOwn()) return buildMinMax(true);
  for (const auto& [key, description] : adapter->getTableMap()) {
    if (!description.hasGeom) continue;
    const auto touched = changed.find(key.GetWideText());
    if (touched == changed.end()) continue;
    const qorString table = description.tblName;
    _PrintTrace(qorString(L"  Min/Max: ") + table + L" - wird gesetzt ..");
    // The whole walk's rules for the table, with the changed rows alone
    // where its rows are keyed; the tallies come from all tables below.
    CrsTallies unused;
    if (!writeTableExtents(table, unused, &touched->second)) return false;
  }
  return countSystemsFromExtents();
}

// Every geometry table keyed by its gml id alone, and no id with blanks at
// its ends (the walk trims them as qorString::Trim does). The changed-objects
// preparation runs on SQLite only.
bool NdaLookUpMan::extentsAreEachRowsOwn() {
  if (adapter->dialect != NasDbAdapt::SQLite) return false;
  qorString text;
  for (const auto& [key, description] : adapter->getTableMap()) {
    if (!description.hasGeom) continue;
    const qorString name = stringLiteral(description.tblName);
    const qorString id = quoteIdentifier(cColGmlid);
    if (!text.IsEmpty()) text += L" UNION ALL ";
    text += L"SELECT (SELECT COUNT(*) FROM pragma_table_info(" + name + L") WHERE pk > 0) = 1 AND EXISTS (SELECT 1 FROM "
            L"pragma_table_info(" + name + L") WHERE pk = 1 AND LOWER(name) = " + stringLiteral(cColGmlid) +
            L") AND NOT EXISTS (SELECT 1 FROM " + quoteIdentifier(description.tblName) + L" WHERE " + id + L" <> TRIM(" +
            id + L", CHAR(32, 9, 10, 11, 12, 13)))";
  }
  if (text.IsEmpty()) return true;
  if (!connection->allocStatement()) return false;
  bool own = false;
  if (connection->execute(L"SELECT MIN(\"ok\") FROM (SELECT 1 AS \"ok\" WHERE 0 UNION ALL " + text + L")", true)) {
    DatabaseIntegerField value(connection, 0, DatabaseIntegerField::resultColumn);
    own = connection->fetch() && !value.isNull() && value.asInt() == 1;
  }
  connection->freeStatement();
  return own;
}

bool NdaLookUpMan::countSystemsFromExtents() {
  if (!connection || !adapter) return false;
  NdaCrsMan* crsMan = adapter->getCrsMan();
  if (!crsMan) return true;
  crsMan->resetCounts();
  std::vector<qorString> tables;
  for (const auto& [key, description] : adapter->getTableMap())
    if (description.hasGeom && tableHasColumn(adapter, description.tblName, kCrsColumn))
      tables.push_back(description.tblName);
  // One query for many tables (within the engines' limit of a compound
  // select's terms), each table's rows grouped by their system text.
  constexpr std::size_t kTablesPerQuery = 100;
  CrsTallies tallies;
  const qorString crs = quoteIdentifier(kCrsColumn);
  for (std::size_t from = 0; from < tables.size(); from += kTablesPerQuery) {
    qorString text;
    for (std::size_t t = from; t < tables.size() && t < from + kTablesPerQuery; ++t) {
      if (t > from) text += L" UNION ALL ";
      text += L"SELECT " + crs + L", COUNT(*), MIN(" + quoteIdentifier(kExtentColumns[0]) + L"), MAX(" +
              quoteIdentifier(kExtentColumns[1]) + L"), MIN(" + quoteIdentifier(kExtentColumns[2]) + L"), MAX(" +
              quoteIdentifier(kExtentColumns[3]) + L") FROM " + quoteIdentifier(tables[t]) + L" WHERE ";
      for (int c = 0; c < 4; ++c) text += (c > 0 ? L" AND " : L"") + quoteIdentifier(kExtentColumns[c]) + L" IS NOT NULL";
      text += L" GROUP BY " + crs;
    }
    if (!connection->allocStatement()) return false;
    bool ran = connection->execute(text, true);
    if (ran) {
      DatabaseLongVarCharField name(connection, 0, 1024);
      DatabaseIntegerField count(connection, 1, DatabaseIntegerField::resultColumn);
      std::vector<std::unique_ptr<DatabaseIntegerField>> bounds;
      for (int c = 0; c < 4; ++c)
        bounds.push_back(std::make_unique<DatabaseIntegerField>(connection, 2 + c, DatabaseIntegerField::resultColumn));
      while (connection->fetch()) {
        // The walk counts a row under its trimmed system text.
        const qorString system = name.asString().Trim();
        if (!system.IsEmpty()) {
          CrsTally& tally = tallies[system];
          tally.count += count.asInt();
          tally.envelope.minX = std::min(tally.envelope.minX, bounds[0]->asDouble());
          tally.envelope.maxX = std::max(tally.envelope.maxX, bounds[1]->asDouble());
          tally.envelope.minY = std::min(tally.envelope.minY, bounds[2]->asDouble());
          tally.envelope.maxY = std::max(tally.envelope.maxY, bounds[3]->asDouble());
        }
        name.reset();
        count.reset();
        for (auto& bound : bounds) bound->reset();
      }
    }
    connection->freeStatement();
    if (!ran) return false;
  }
  countForSystems(tallies);
  return true;
}

}  // namespace NAS
