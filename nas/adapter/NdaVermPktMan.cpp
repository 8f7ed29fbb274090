/*
 * Finds for each row of the configured location tables the number and the table of the point it
 * belongs to, stores both in two auxiliary columns, and hands the rows out as survey points. The
 * delivery selects those two columns, so it relies on prepare having provided them. Preparation
 * walks each table in chunks within one transaction: `read` collects old and new values from a
 * joined statement, `write` then updates the rows where they differ. Delivery decodes the rows
 * through PointFields and takes the point's kind from the configuration's map of point tables.
 */
#include "nas/adapter/NdaVermPktMan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaRows.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"
#include "nas/import/sfa/ItemEnv.h"

namespace NAS {

namespace {


// Pairs a point table with the German text shown for its kind. The list is separate from the
// configuration's surveyPointTables, which gives the kind's number: a table known there but not
// here has a number and no text.
struct KindName {
  const wchar_t* table;
  const wchar_t* name;
};

constexpr KindName kKindNames[] = {
    {L"ax11003_grenzpunkt", L"Grenzpunkt"},
    {L"ax13001_aufnahmepunkt", L"Aufnahmepunkt"},
    {L"ax13002_sicherungspunkt", L"Sicherungspunkt"},
    {L"ax13003_sonst_verm_punkt", L"sonstiger Vermessungspunkt"},
    {L"ax31005_bes_geb_pkt", L"besonderer Geb\u00e4udepunkt"},
    {L"ax51011_bes_bauw_pkt", L"besonderer Bauwerkspunkt"},
};

// The columns of a delivered point, bound in select order from `first` on.
struct PointFields {
  // `first` is 1 for both callers, as column 0 is the row's id. With crs the geometry is column 1,
  // crs 2 and the texts 3 to 11; without it the texts are 2 to 10. `withCrs` must therefore be the
  // same as in pointSelect, or every text is read from its neighbour's column.
  PointFields(ConnectionIF* connection, int first, int64_t geomSize, bool withCrs) {
    int c = first;
    geom = std::make_unique<DatabaseBinaryField>(connection, c++, geomSize);
    if (withCrs) crs = std::make_unique<DatabaseLongVarCharField>(connection, c++, 1024);
    for (auto& field : texts) field = std::make_unique<DatabaseLongVarCharField>(connection, c++, 1024);
  }
  // False when the row's geometry is no single point.
  bool read(const NdaVermPktMan& manager, DtNdaVermPkt& point) {
    const qorMemBuf* bytes = geom->asBinary();
    // The indicator can exceed the buffer when the value was cut, so the smaller length counts.
    // NULL and empty geometries end here, before ItemEnv sees them.
    const SQLLEN length = geom->isNull() || !bytes ? 0 : std::min<SQLLEN>(geom->indicator, bytes->GetSize());
    if (length <= 0) return false;
    const ItemEnv envelope(qorMemBuf(bytes, static_cast<std::size_t>(length)));
    // A minimum above the maximum is an empty envelope. Otherwise the test is for the extent, not
    // the geometry's type: whatever spans at most 1e-8 in both directions passes as a point at its
    // lower corner.
    if (envelope.minX > envelope.maxX || std::fabs(envelope.maxX - envelope.minX) > 1e-8 ||
        std::fabs(envelope.maxY - envelope.minY) > 1e-8)
      return false;
    // Assigned only after the tests, so a rejected row leaves the caller's record as it was, and
    // an accepted one keeps nothing from a row before.
    point = DtNdaVermPkt();
    point.x = envelope.minX;
    point.y = envelope.minY;
    if (crs) point.crs = crs->asString();
    point.kds = texts[0]->asString().ToBool(false);
    point.kst = texts[1]->asString().ToInt(0);
    // The accuracy is stored as a floating-point number; the record holds it
    // whole and as it is.
    point.gwtValue = texts[2]->asString().ToDouble(0.0);
    // Rounding an infinite or undefined number has no usable result, so such a value becomes 0
    // first. lround then rounds halves away from zero: 2.5 gives 3, while gwtValue keeps 2.5.
    if (!std::isfinite(point.gwtValue)) point.gwtValue = 0.0;
    point.gwt = static_cast<int32_t>(std::lround(point.gwtValue));
    point.gst = texts[3]->asString().ToInt(0);
    point.vwl = texts[4]->asString().ToInt(0);
    // An empty text gives -1 and so stays apart from false, which gives 0; "true" gives 1 and "3"
    // gives 3.
    const qorString lzk = texts[5]->asString();
    // The reliability is a truth value in the exchange data ("true"/"false"); a number keeps its value.
    point.lzk = lzk.IsEmpty() ? -1 : lzk.IsInteger() ? lzk.ToInt(0) : lzk.ToBool(false) ? 1 : 0;
    point.pkn = texts[7]->asString().Trim();
    // A table text that the configuration does not know, an empty one included, gives kind 0.
    point.pointKind = manager.getPointKind(texts[8]->asString());
    return true;
  }
  qorString owner() const { return texts[6]->asString().Trim(); }
  // Empties the fields ahead of the next fetch. Whatever is wanted from the row, owner() included,
  // has to be taken before.
  void reset() {
    geom->reset();
    if (crs) crs->reset();
    for (auto& field : texts) field->reset();
  }
  std::unique_ptr<DatabaseBinaryField> geom;
  // Null when the select has no crs column, which read and reset both test.
  std::unique_ptr<DatabaseLongVarCharField> crs;
  // kds, kst, gwt, gst, vwl, lzk, istteilvon, _pkn, _pkn_itv
  std::unique_ptr<DatabaseLongVarCharField> texts[9];
};

// The order is that of PointFields::texts, which is read by index: 3 is the accuracy level, 6 the
// owner, 7 the number and 8 its table. A column added or moved here needs the same change there.
const qorString* const kPointColumns[] = {&cColKdsKartendarstellung, &cColKstKoordinatenstatus,
                                          &cColGwtGenauigkeitswert,  &cColGstGenauigkeitsstufe,
                                          &cColVwlVertrauenswuerdigkeit, &cColLzkLagezuverlaessigkeit,
                                          &cRelIstteilvon,           &cAuxPkn,
                                          &cAuxPknItv};

// The select of the delivered columns from a point-location table.
std::unique_ptr<SqlSelect> pointSelect(SqlStmntBuilder* builder, const qorString& table, bool withCrs) {
  std::unique_ptr<SqlSelect> select(builder->createSelect());
  select->setFrom(table);
  // The id has to stay first: the delivery binds it as column 0 and starts PointFields at 1.
  select->addColumn(cColGmlid);
  select->addColumn(cColGeom);
  if (withCrs) select->addColumn(cColCrs);
  for (const qorString* column : kPointColumns) select->addColumn(*column);
  return select;
}

// Frees the statement also when the receiver throws.
struct StatementRelease {
  // Create it only after allocStatement succeeded, and before the fields: locals go in reverse
  // order, so the fields are gone when the statement is freed.
  ConnectionIF* connection;
  ~StatementRelease() { connection->freeStatement(); }
};

}  // namespace

bool NdaVermPktMan::prepare() {
  if (!connection) return false;
  _PrintTrace(qorString(L"Vermessungspunkt-Manager wird vorbereitet .."));
  return prepPunktorte();
}

bool NdaVermPktMan::prepPunktorte() {
  // Without configured tables there is nothing to prepare, which counts as success; a missing
  // adapter, connection or builder below is a failure.
  if (!cfgMan || cfgMan->punktortTables.GetCount() == 0) return true;
  if (!adapter || !connection || !connection->getMetaData() || !stmtBuilder) return false;
  const qorArray<qorString> tables = cfgMan->punktortTables;
  const qorString textType = connection->getMetaData()->textTypeName;
  _PrintTrace(qorString(L"  Punktorte werden bereinigt .."));
  // All tables get their columns in a pass of its own, before any is walked, because the joined
  // select and the updates name them. A configured table that the database does not have is passed
  // over here and below.
  for (int t = 0; t < tables.GetCount(); ++t) {
    if (!adapter->hasTable(tables[t])) continue;
    // Kept with their values: a row is written only when its numbers change
    // (an update file changes few of them).
    if (!adapter->provideColumns(tables[t], {cAuxPkn, cAuxPknItv}, textType)) return false;
  }
  // May be null; owner ids that need trimming then find no table, and their locations end up
  // without a number.
  NdaLookUpMan* lookUp = adapter->getLookUpMan();
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  // The tables a location's point can lie in: those with a point number.
  std::vector<qorString> pointTables;
  // A table's position k in this list serves twice: as its alias "t" plus k in the join and as
  // result column 5 + k. The list must stay unchanged once it is built.
  for (const auto& [name, description] : adapter->getTableMap())
    if (tableHasColumn(adapter, name, cColPknPunktkennung)) pointTables.push_back(name);
  // The locations are walked a chunk at a time, each chunk read with its
  // points' tables from "_nda_lookup" and their numbers in one statement
  // that the database joins, and its updates written before the next is
  // read: the memory does not grow with the tables, and no key is sent
  // back. An owner id with white space at its ends is looked up trimmed, as
  // the join cannot: by the key, one kept statement per point table.
  std::map<std::wstring, SQLHSTMT> numbersOf;
  NdaKeptStatements kept(connection);
  // Makes the statement at the first request for a table and remembers a null too, so a table
  // without a point number is not examined again. It always has kNdaKeysPerRun slots, as the call
  // of readKeptRows in `write` expects.
  auto statementOf = [&](const qorString& ownerTable) {
    auto found = numbersOf.find(ownerTable.GetWideText());
    if (found != numbersOf.end()) return found->second;
    SQLHSTMT statement = nullptr;
    if (adapter->hasTable(ownerTable) && tableHasColumn(adapter, ownerTable, cColPknPunktkennung))
      statement = kept.add(
          prepareKeyedSelect(connection, ownerTable, {cColGmlid, cColPknPunktkennung}, cColGmlid, kNdaKeysPerRun));
    numbersOf.emplace(ownerTable.GetWideText(), statement);
    return statement;
  };
  const qorString owner = qualifiedColumn(L"p", cRelIstteilvon);
  // This order fixes result columns 0 to 3: id, owner, stored number, stored table. Column 4 is
  // the owner's table from the look-up, and the numbers of the point tables follow from 5 on.
  const qorString* const locationColumns[] = {&cColGmlid, &cRelIstteilvon, &cAuxPkn, &cAuxPknItv};
  qorString columns;
  for (const qorString* column : locationColumns)
    columns += (columns.IsEmpty() ? L"" : L", ") + quoteIdentifier(*column);
  // Every join is a LEFT JOIN, so a location without an owner or a number still gives a row. That
  // keeps the row count from ending the walk early and lets an outdated number be replaced by
  // NULL.
  auto joined = [&](const qorString& locations) {
    qorString select(L"SELECT ");
    for (const qorString* column : locationColumns) select += qualifiedColumn(L"p", *column) + L", ";
    select += qualifiedColumn(L"l", cSysColTblName);
    qorString from = qorString(L" FROM ") + locations + L" " + quoteIdentifier(L"p") + L" LEFT JOIN " +
                     quoteIdentifier(cSysTblNdaLookup) + L" " + quoteIdentifier(L"l") + L" ON " +
                     qualifiedColumn(L"l", cColGmlid) + L" = " + owner;
    // With two point tables this adds t0 and t1, both joined on the owner's id, and their number
    // columns become 5 and 6. Table names are compared later, when the row is read.
    for (std::size_t k = 0; k < pointTables.size(); ++k) {
      const qorString alias(std::wstring(L"t" + std::to_wstring(k)).c_str());
      select += qorString(L", ") + qualifiedColumn(alias, cColPknPunktkennung);
      from += qorString(L" LEFT JOIN ") + quoteIdentifier(pointTables[k]) + L" " + quoteIdentifier(alias) + L" ON " +
              qualifiedColumn(alias, cColGmlid) + L" = " + owner;
    }
    // The derived table's own order need not survive the joins, so the result is ordered again;
    // the last row fetched must have the chunk's highest id.
    return select + from + L" ORDER BY " + qualifiedColumn(L"p", cColGmlid);
  };
  const int fieldCount = 5 + static_cast<int>(pointTables.size());
  for (int t = 0; t < tables.GetCount(); ++t) {
    const qorString& table = tables[t];
    if (!adapter->hasTable(table)) continue;
    _PrintTrace(qorString(L"  Punktort: ") + table + L" - ermittle Punktnummern ..");
    SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
    update.bindAlways();
    // Each location's numbers as they are and as they come out (none:
    // NULL; the last of an owner's numbers wins, as its update came last).
    struct Numbers {
      // An empty text stands for NULL in the stored and the new value alike, so a stored empty
      // text is not rewritten as NULL.
      std::wstring number, ownerTable;
      bool operator==(const Numbers&) const = default;
    };
    // By the location's trimmed id, first the stored values and then the new ones. Joined rows of
    // the same location share an entry.
    std::map<std::wstring, std::pair<Numbers, Numbers>> numbersOfLocation;
    // Location and owner id of the rows the join could not resolve. They wait for `write`, which
    // runs its look-ups after the chunk's cursor is closed.
    std::vector<std::pair<qorString, qorString>> trimmed;
    auto read = [&](std::wstring& last) {
      numbersOfLocation.clear();
      trimmed.clear();
      int rows = 0;
      std::vector<std::unique_ptr<DatabaseLongVarCharField>> fields;
      for (int c = 0; c < fieldCount; ++c) fields.push_back(std::make_unique<DatabaseLongVarCharField>(connection, c, 1024));
      // The fields are not cleared between rows: each fetch rewrites them, a NULL as empty.
      while (connection->fetch()) {
        ++rows;
        // Taken untrimmed, unlike the map's key: the next chunk compares it with the column as
        // stored, and a trimmed id could sort elsewhere.
        last = fields[0]->asString().GetWideText();
        const qorString locationId = fields[0]->asString().Trim();
        // The access creates the entry, even for a location without an owner. Its new values then
        // stay empty, and the update clears what an earlier owner left behind.
        auto& [was, now] = numbersOfLocation[locationId.GetWideText()];
        was = {fields[2]->asString().GetWideText(), fields[3]->asString().GetWideText()};
        const qorString raw = fields[1]->asString();
        const qorString ownerId = raw.Trim();
        // Three cases: no owner leaves the new values empty, an owner with white space at its ends
        // is put off to `write`, and the rest have been resolved by the join.
        if (ownerId.IsEmpty()) {
        } else if (ownerId.GetWideText() != raw.GetWideText()) {
          trimmed.emplace_back(locationId, ownerId);
        } else {
          const qorString ownerTable = fields[4]->asString().Trim();
          for (std::size_t k = 0; k < pointTables.size(); ++k) {
            // Only the table that the look-up names may give the number; one found under the same
            // id in another point table is ignored. Without a look-up entry the name is empty and
            // no number is taken.
            if (ownerTable.IsEmpty() || ownerTable.Compare(pointTables[k]) != 0) continue;
            const qorString number = fields[5 + k]->asString().Trim();
            // An empty number does not replace one that an earlier joined row of this location has
            // given.
            if (!number.IsEmpty()) now = {number.GetWideText(), ownerTable.GetWideText()};
          }
        }
      }
      return rows;
    };
    auto write = [&] {
      if (!trimmed.empty()) {
        std::set<std::wstring> owners;
        for (const auto& pair : trimmed) owners.insert(pair.second.GetWideText());
        const std::map<std::wstring, std::wstring> ownerTables =
            lookUp ? lookUp->lookupAll(owners) : std::map<std::wstring, std::wstring>();
        std::map<std::wstring, std::vector<std::wstring>> idsOf;
        // Grouped by table, so that each table's statement takes its ids up to 200 a run instead
        // of one by one.
        for (const auto& [id, ownerTable] : ownerTables)
          if (!ownerTable.empty()) idsOf[ownerTable].push_back(id);
        // From the owner's table to the owner's id to its rows, each row an id and a number as
        // statementOf selects them.
        std::map<std::wstring, std::map<std::wstring, NdaRows>> numbers;
        for (const auto& [ownerTable, ids] : idsOf) {
          SQLHSTMT statement = statementOf(qorString(ownerTable.c_str()));
          if (statement) numbers[ownerTable] = byKey(readKeptRows(connection, statement, ids, kNdaKeysPerRun, 2));
        }
        for (const auto& [locationId, ownerId] : trimmed) {
          auto found = ownerTables.find(ownerId.GetWideText());
          // An owner without a table, without a statement or without a row leaves the location's
          // new values empty, so its stored number is cleared below.
          if (found == ownerTables.end() || found->second.empty()) continue;
          const auto ofTable = numbers.find(found->second);
          if (ofTable == numbers.end()) continue;
          const auto ofOwner = ofTable->second.find(ownerId.GetWideText());
          if (ofOwner == ofTable->second.end()) continue;
          for (const auto& row : ofOwner->second) {
            const qorString number = qorString(row[1].c_str()).Trim();
            if (!number.IsEmpty()) numbersOfLocation[locationId.GetWideText()].second = {number.GetWideText(), found->second};
          }
        }
      }
      // The count of locations is an upper limit, since the unchanged ones add no record.
      SqlRecordBatch updates(static_cast<int>(numbersOfLocation.size()));
      for (const auto& [locationId, numbers] : numbersOfLocation) {
        const auto& [was, now] = numbers;
        if (was == now) continue;
        update.reset(dialect, SqlRecordText::Kind::Update, table);
        // Both columns are written even when only one differs, so the number and the table it came
        // from stay a pair.
        update.column(cAuxPkn.GetWideText());
        now.number.empty() ? update.null() : update.text(now.number);
        update.column(cAuxPknItv.GetWideText());
        now.ownerTable.empty() ? update.null() : update.text(now.ownerTable);
        update.whereEquals(cColGmlid.GetWideText(), locationId);
        updates.add(update);
      }
      // Runs inside the transaction started below; a false here stops the walk and leads to the
      // rollback.
      return updates.runInOpenTransaction(connection);
    };
    // One transaction per table: when a later table fails, the ones before it stay committed. A
    // repeated run passes over their rows, as the stored values then equal the new ones.
    connection->startTransaction();
    if (!walkJoinedInChunks(connection, table, columns, qorString(), cColGmlid, kNdaChunkRows, joined, read, write)) {
      connection->rollback(false);
      return false;
    }
    if (!connection->commit()) return false;
  }
  return true;
}

void NdaVermPktMan::getVermPktAll(NdaVermPktIF* receiver) { _getVermPktAll(qorString(), receiver); }

void NdaVermPktMan::getVermPktByCrs(const qorString& crs, NdaVermPktIF* receiver) {
  // An empty crs means "no filter" to _getVermPktAll and would deliver every point, so it ends
  // here, without begin or end on the receiver.
  if (crs.IsEmpty()) return;
  _getVermPktAll(crs, receiver);
}

void NdaVermPktMan::_getVermPktAll(const qorString& crsFilter, NdaVermPktIF* receiver) {
  if (!receiver) return;
  receiver->begin();
  // The report names the table in hand: the guard reads it when it catches.
  qorString table;
  // The receiver gets its end() after the guarded part, also when that part gave up early or had
  // nothing to read, so begin and end stay paired.
  _RunGuardedIn(qorString(L"NAS::NdaVermPktMan::_getVermPktAll"), table, [&] {
    if (!adapter || !connection || !stmtBuilder || !cfgMan) return;
    for (int t = 0; t < cfgMan->punktortTables.GetCount(); ++t) {
      table = cfgMan->punktortTables[t];
      if (!adapter->hasTable(table)) continue;
      // At least 1, so that the geometry field is not made with a size of zero or less.
      const int32_t geomSize = std::max<int32_t>(adapter->getGeomSize(table), 1);
      std::unique_ptr<SqlSelect> select = pointSelect(stmtBuilder, table, true);
      if (!crsFilter.IsEmpty()) select->whereEquals(cColCrs, new DatabaseLongVarCharField(connection, crsFilter));
      // A table whose statement cannot be made or run is passed over, and the remaining tables are
      // still delivered.
      if (!connection->allocStatement()) continue;
      const StatementRelease release{connection};
      if (!connection->execute(select->toSql(), true)) continue;
      DatabaseLongVarCharField id(connection, 0, 1024);
      PointFields fields(connection, 1, geomSize, true);
      while (connection->fetch()) {
        DtNdaVermPkt point;
        // Rows whose geometry is no single point are left out without notice to the receiver. The
        // owner and the id are read before the resets below.
        if (fields.read(*this, point)) receiver->add(point, fields.owner(), table, id.asString().Trim());
        id.reset();
        fields.reset();
      }
    }
  });
  receiver->end();
}

// Answers the first row that is a single point, the tables taken in the configuration's order. An
// empty argument, no match or a failure gives a default record, so the caller has to tell it from
// a real point by its content.
DtNdaVermPkt NdaVermPktMan::getVermPktByPoGmlId(const qorString& locationId, const qorString& crs) {
  DtNdaVermPkt found;
  if (locationId.IsEmpty() || crs.IsEmpty()) return found;
  const bool normal = _RunGuardedIn(qorString(L"NAS::NdaVermPktMan::getVermPktByPoGmlId"), locationId, [&] {
    if (!adapter || !connection || !stmtBuilder || !cfgMan) return;
    for (int t = 0; t < cfgMan->punktortTables.GetCount(); ++t) {
      const qorString table = cfgMan->punktortTables[t];
      if (!adapter->hasTable(table)) continue;
      const int32_t geomSize = std::max<int32_t>(adapter->getGeomSize(table), 1);
      // The crs is not selected because the condition fixes it; the record's crs therefore keeps
      // its default. PointFields gets the same false below.
      std::unique_ptr<SqlSelect> select = pointSelect(stmtBuilder, table, false);
      select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, locationId));
      select->whereAnd();
      select->whereEquals(cColCrs, new DatabaseLongVarCharField(connection, crs));
      if (!connection->allocStatement()) continue;
      const StatementRelease release{connection};
      if (!connection->execute(select->toSql(), true)) continue;
      PointFields fields(connection, 1, geomSize, false);
      while (connection->fetch()) {
        // Leaves only the lambda, and with it both loops; the fields and the statement are
        // released on the way out.
        if (fields.read(*this, found)) return;
        fields.reset();
      }
    }
  });
  // After a failure `found` could be filled in part, so a fresh record is returned instead.
  return normal ? found : DtNdaVermPkt();
}

// The map is ordered by kind, so a search by table name has to go through its entries. 0 stands
// for an unknown table.
int NdaVermPktMan::getPointKind(const qorString& table) const {
  if (table.IsEmpty() || !cfgMan) return 0;
  for (const auto& [kind, name] : cfgMan->surveyPointTables)
    if (name.CompareNoCase(table) == 0) return kind;
  return 0;
}

// The reverse of getPointKind: it answers the configured table name, not the text for display,
// which getPointKindName gives for that table.
qorString NdaVermPktMan::getCodeText(int kind) const {
  if (!cfgMan) return qorString();
  auto found = cfgMan->surveyPointTables.find(kind);
  return found == cfgMan->surveyPointTables.end() ? qorString() : found->second;
}

// `context` is only tested for null and otherwise unused; the answer depends on the table name
// alone, letter case ignored.
qorString getPointKindName(const void* context, const qorString& table) {
  if (!context || table.IsEmpty()) return qorString();
  for (const KindName& entry : kKindNames)
    if (table.CompareNoCase(entry.table) == 0) return qorString(entry.name);
  return qorString();
}

}  // namespace NAS
