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

// The rows of one table that name a system: their number and joint envelope.
struct CrsTally {
  int count = 0;
  ItemEnv envelope;
};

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
    SQLHSTMT statement =
        prepareKeyedSelect(connection, cSysTblNdaLookup, {cColGmlid, cSysColTblName}, cColGmlid, kNdaKeysPerRun);
    if (statement) {
      const std::vector<std::wstring> ids(gmlIds.begin(), gmlIds.end());
      for (const auto& row : readKeptRows(connection, statement, ids, kNdaKeysPerRun, 2))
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

NdaLookUpMan::ExtentWalk NdaLookUpMan::writeExtents(const qorString& table, bool onlyChanges, bool keyed) {
  NdaCrsMan* crsMan = adapter->getCrsMan();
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
  std::map<qorString, CrsTally> tallies;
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
  qorString select;
  for (const qorString& column : {cColGmlid, qorString(kGeomColumn), qorString(kCrsColumn)})
    select += (select.IsEmpty() ? L"SELECT " : L", ") + quoteIdentifier(column);
  if (onlyChanges)
    for (const qorString& column : kExtentColumns) select += L", " + quoteIdentifier(column);
  select += L" FROM " + quoteIdentifier(table);
  // Its own transaction (a savepoint within the preparation's step): a walk
  // that fails leaves no table with part of its extents written.
  connection->startTransaction();
  bool walked = false;
  if (keyed) {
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
  // Handed over once per system and table: the manager's record adds the
  // count and widens its extent as it would row by row.
  for (const auto& [crs, tally] : tallies) {
    if (!crsMan) break;
    DtNdaCrsDef def = crsMan->getCrsDef(crs);
    def.name = crs;
    def.envelope = tally.envelope;
    def.cnt += tally.count;
    crsMan->addCrsDef(crs, def);
  }
  return ExtentWalk::Done;
}

bool NdaLookUpMan::buildMinMax(bool enabled) {
  if (!enabled) return true;
  if (!connection || !stmtBuilder || !adapter || !connection->getMetaData()) return false;
  NdaCrsMan* crsMan = adapter->getCrsMan();
  if (crsMan) crsMan->resetCounts();
  for (const auto& [key, description] : adapter->getTableMap()) {
    if (!description.hasGeom) continue;
    const qorString table = description.tblName;
    _PrintTrace(qorString(L"  Min/Max: ") + table + L" - wird gesetzt ..");
    // Rows keyed by their id keep the extents that are still right, and only
    // the others are written: an update file changes a few rows of a table.
    // Any other table has its extents emptied and all of them written anew.
    const bool keyed = rowsKeyedByGmlId(table);
    ExtentWalk walk = ExtentWalk::Irregular;
    if (keyed) {
      if (!provideExtentColumns(table)) return false;
      walk = writeExtents(table, true, true);
    }
    if (walk == ExtentWalk::Irregular) {
      if (!renewExtentColumns(table)) return false;
      walk = writeExtents(table, false, keyed);
    }
    if (walk != ExtentWalk::Done) return false;
  }
  return true;
}

}  // namespace NAS
