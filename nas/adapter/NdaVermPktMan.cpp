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
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlStatement.h"
#include "nas/import/sfa/ItemEnv.h"

namespace NAS {

namespace {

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

bool tableHasColumn(NasDbAdapt* adapter, const qorString& table, const qorString& column) {
  const qorArray<qorString> columns = adapter->getColumnNames(table);
  for (int i = 0; i < columns.GetCount(); ++i)
    if (columns[i].CompareNoCase(column) == 0) return true;
  return false;
}

// The columns of a delivered point, bound in select order from `first` on.
struct PointFields {
  PointFields(ConnectionIF* connection, int first, int64_t geomSize, bool withCrs) {
    int c = first;
    geom = std::make_unique<DatabaseBinaryField>(connection, c++, geomSize);
    if (withCrs) crs = std::make_unique<DatabaseLongVarCharField>(connection, c++, 1024);
    for (auto& field : texts) field = std::make_unique<DatabaseLongVarCharField>(connection, c++, 1024);
  }
  // False when the row's geometry is no single point.
  bool read(const NdaVermPktMan& manager, DtNdaVermPkt& point) {
    const qorMemBuf* bytes = geom->asBinary();
    const SQLLEN length = geom->isNull() || !bytes ? 0 : std::min<SQLLEN>(geom->indicator, bytes->GetSize());
    if (length <= 0) return false;
    const ItemEnv envelope(qorMemBuf(bytes, static_cast<std::size_t>(length)));
    if (envelope.minX > envelope.maxX || std::fabs(envelope.maxX - envelope.minX) > 1e-8 ||
        std::fabs(envelope.maxY - envelope.minY) > 1e-8)
      return false;
    point = DtNdaVermPkt();
    point.x = envelope.minX;
    point.y = envelope.minY;
    if (crs) point.crs = crs->asString();
    point.kds = texts[0]->asString().ToBool(false);
    point.kst = texts[1]->asString().ToInt(0);
    // The accuracy is stored as a floating-point number; the record holds it whole.
    point.gwt = static_cast<int32_t>(std::lround(texts[2]->asString().ToDouble(0.0)));
    point.gst = texts[3]->asString().ToInt(0);
    point.vwl = texts[4]->asString().ToInt(0);
    const qorString lzk = texts[5]->asString();
    // The reliability is a truth value in the exchange data ("true"/"false"); a number keeps its value.
    point.lzk = lzk.IsEmpty() ? -1 : lzk.IsInteger() ? lzk.ToInt(0) : lzk.ToBool(false) ? 1 : 0;
    point.pkn = texts[7]->asString().Trim();
    point.pointKind = manager.getPointKind(texts[8]->asString());
    return true;
  }
  qorString owner() const { return texts[6]->asString().Trim(); }
  void reset() {
    geom->reset();
    if (crs) crs->reset();
    for (auto& field : texts) field->reset();
  }
  std::unique_ptr<DatabaseBinaryField> geom;
  std::unique_ptr<DatabaseLongVarCharField> crs;
  // kds, kst, gwt, gst, vwl, lzk, istteilvon, _pkn, _pkn_itv
  std::unique_ptr<DatabaseLongVarCharField> texts[9];
};

const qorString* const kPointColumns[] = {&cColKdsKartendarstellung, &cColKstKoordinatenstatus,
                                          &cColGwtGenauigkeitswert,  &cColGstGenauigkeitsstufe,
                                          &cColVwlVertrauenswuerdigkeit, &cColLzkLagezuverlaessigkeit,
                                          &cRelIstteilvon,           &cAuxPkn,
                                          &cAuxPknItv};

// The select of the delivered columns from a point-location table.
std::unique_ptr<SqlSelect> pointSelect(SqlStmntBuilder* builder, const qorString& table, bool withCrs) {
  std::unique_ptr<SqlSelect> select(builder->createSelect());
  select->setFrom(table);
  select->addColumn(cColGmlid);
  select->addColumn(cColGeom);
  if (withCrs) select->addColumn(cColCrs);
  for (const qorString* column : kPointColumns) select->addColumn(*column);
  return select;
}

// Frees the statement also when the receiver throws.
struct StatementRelease {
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
  if (!cfgMan || cfgMan->punktortTables.GetCount() == 0) return true;
  if (!adapter || !connection || !connection->getMetaData() || !stmtBuilder) return false;
  const qorArray<qorString> tables = cfgMan->punktortTables;
  const qorString textType = connection->getMetaData()->textTypeName;
  _PrintTrace(qorString(L"  Punktorte werden bereinigt .."));
  for (int t = 0; t < tables.GetCount(); ++t) {
    if (!adapter->hasTable(tables[t])) continue;
    if (!adapter->renewColumns(tables[t], {cAuxPkn, cAuxPknItv}, textType)) return false;
  }
  NdaLookUpMan* lookUp = adapter->getLookUpMan();
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  // The point numbers of a point table, read once when a location names it.
  std::map<std::wstring, std::map<std::wstring, std::vector<qorString>>> numbers;
  for (int t = 0; t < tables.GetCount(); ++t) {
    const qorString& table = tables[t];
    if (!adapter->hasTable(table)) continue;
    _PrintTrace(qorString(L"  Punktort: ") + table + L" - ermittle Punktnummern ..");
    std::vector<std::pair<qorString, qorString>> pairs;
    std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
    select->setFrom(table);
    select->addColumn(cColGmlid);
    select->addColumn(cRelIstteilvon);
    connection->startTransaction();
    if (!connection->allocStatement()) {
      connection->rollback();
      return false;
    }
    if (connection->execute(select->toSql(), true)) {
      DatabaseLongVarCharField id(connection, 0, 1024);
      DatabaseLongVarCharField owner(connection, 1, 1024);
      while (connection->fetch()) {
        const qorString ownerId = owner.asString().Trim();
        if (!ownerId.IsEmpty()) pairs.emplace_back(id.asString().Trim(), ownerId);
        id.reset();
        owner.reset();
      }
    }
    connection->freeStatement();
    connection->commit();

    std::set<std::wstring> owners;
    for (const auto& pair : pairs) owners.insert(pair.second.GetWideText());
    const std::map<std::wstring, std::wstring> ownerTables =
        lookUp ? lookUp->lookupAll(owners) : std::map<std::wstring, std::wstring>();
    SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
    qorArray<qorString> updates(0, static_cast<int>(pairs.size()) + 1);
    for (const auto& [locationId, ownerId] : pairs) {
      auto found = ownerTables.find(ownerId.GetWideText());
      if (found == ownerTables.end() || found->second.empty()) continue;
      const qorString ownerTable(found->second.c_str());
      auto cached = numbers.find(found->second);
      if (cached == numbers.end()) {
        std::map<std::wstring, std::vector<qorString>>& byId = numbers[found->second];
        cached = numbers.find(found->second);
        if (adapter->hasTable(ownerTable) && tableHasColumn(adapter, ownerTable, cColPknPunktkennung)) {
          std::unique_ptr<SqlSelect> points(stmtBuilder->createSelect());
          points->setFrom(ownerTable);
          points->addColumn(cColGmlid);
          points->addColumn(cColPknPunktkennung);
          connection->startTransaction();
          if (connection->allocStatement()) {
            if (connection->execute(points->toSql(), true)) {
              DatabaseLongVarCharField id(connection, 0, 1024);
              DatabaseLongVarCharField number(connection, 1, 1024);
              while (connection->fetch()) {
                byId[id.asString().GetWideText()].push_back(number.asString().Trim());
                id.reset();
                number.reset();
              }
            }
            connection->freeStatement();
          }
          connection->commit();
        }
      }
      auto rows = cached->second.find(ownerId.GetWideText());
      if (rows == cached->second.end()) continue;
      for (const qorString& number : rows->second) {
        if (number.IsEmpty()) continue;
        update.reset(dialect, SqlRecordText::Kind::Update, table);
        update.column(cAuxPkn.GetWideText());
        update.text(number.GetNarrow());
        update.column(cAuxPknItv.GetWideText());
        update.text(ownerTable.GetNarrow());
        update.whereEquals(cColGmlid.GetWideText(), locationId.GetNarrow());
        updates.Add(update.toSql());
      }
    }
    if (!connection->executeInTransaction(table, updates)) return false;
  }
  return true;
}

void NdaVermPktMan::getVermPktAll(NdaVermPktIF* receiver) { _getVermPktAll(qorString(), receiver); }

void NdaVermPktMan::getVermPktByCrs(const qorString& crs, NdaVermPktIF* receiver) {
  if (crs.IsEmpty()) return;
  _getVermPktAll(crs, receiver);
}

void NdaVermPktMan::_getVermPktAll(const qorString& crsFilter, NdaVermPktIF* receiver) {
  if (!receiver) return;
  receiver->begin();
  _RunGuarded(L"NAS::NdaVermPktMan::_getVermPktAll", [&] {
    if (!adapter || !connection || !stmtBuilder || !cfgMan) return;
    for (int t = 0; t < cfgMan->punktortTables.GetCount(); ++t) {
      const qorString table = cfgMan->punktortTables[t];
      if (!adapter->hasTable(table)) continue;
      const int32_t geomSize = std::max<int32_t>(adapter->getGeomSize(table), 1);
      std::unique_ptr<SqlSelect> select = pointSelect(stmtBuilder, table, true);
      if (!crsFilter.IsEmpty()) select->whereEquals(cColCrs, new DatabaseLongVarCharField(connection, crsFilter));
      if (!connection->allocStatement()) continue;
      const StatementRelease release{connection};
      if (!connection->execute(select->toSql(), true)) continue;
      DatabaseLongVarCharField id(connection, 0, 1024);
      PointFields fields(connection, 1, geomSize, true);
      while (connection->fetch()) {
        DtNdaVermPkt point;
        if (fields.read(*this, point)) receiver->add(point, fields.owner(), table, id.asString().Trim());
        id.reset();
        fields.reset();
      }
    }
  });
  receiver->end();
}

DtNdaVermPkt NdaVermPktMan::getVermPktByPoGmlId(const qorString& locationId, const qorString& crs) {
  DtNdaVermPkt found;
  if (locationId.IsEmpty() || crs.IsEmpty()) return found;
  const bool normal = _RunGuarded(L"NAS::NdaVermPktMan::getVermPktByPoGmlId", [&] {
    if (!adapter || !connection || !stmtBuilder || !cfgMan) return;
    for (int t = 0; t < cfgMan->punktortTables.GetCount(); ++t) {
      const qorString table = cfgMan->punktortTables[t];
      if (!adapter->hasTable(table)) continue;
      const int32_t geomSize = std::max<int32_t>(adapter->getGeomSize(table), 1);
      std::unique_ptr<SqlSelect> select = pointSelect(stmtBuilder, table, false);
      select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, locationId));
      select->whereAnd();
      select->whereEquals(cColCrs, new DatabaseLongVarCharField(connection, crs));
      if (!connection->allocStatement()) continue;
      const StatementRelease release{connection};
      if (!connection->execute(select->toSql(), true)) continue;
      PointFields fields(connection, 1, geomSize, false);
      while (connection->fetch()) {
        if (fields.read(*this, found)) return;
        fields.reset();
      }
    }
  });
  return normal ? found : DtNdaVermPkt();
}

int NdaVermPktMan::getPointKind(const qorString& table) const {
  if (table.IsEmpty() || !cfgMan) return 0;
  for (const auto& [kind, name] : cfgMan->surveyPointTables)
    if (name.CompareNoCase(table) == 0) return kind;
  return 0;
}

qorString NdaVermPktMan::getCodeText(int kind) const {
  if (!cfgMan) return qorString();
  auto found = cfgMan->surveyPointTables.find(kind);
  return found == cfgMan->surveyPointTables.end() ? qorString() : found->second;
}

qorString getPointKindName(const void* context, const qorString& table) {
  if (!context || table.IsEmpty()) return qorString();
  for (const KindName& entry : kKindNames)
    if (table.CompareNoCase(entry.table) == 0) return qorString(entry.name);
  return qorString();
}

}  // namespace NAS
