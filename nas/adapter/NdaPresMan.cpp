/*
 * Derives what the map needs to draw its objects and reads it back by map window. The preparation
 * steps write signature triples, names of drawn tables, boundary point geometry and label texts
 * into the data tables, largely in chunks that share a transaction and with updates only where a
 * value changes. They need the lookup table filled beforehand, because it tells which table holds
 * a presented object. The getPresAp methods then select the presentation objects of a window that
 * name a given drawn table, relying on the names prepDbApPo stored. Between beginPass and endPass,
 * mayPresent remembers what a window presents and spares queries that could find nothing.
 */
#include "nas/adapter/NdaPresMan.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaRows.h"
#include "nas/db/ArrayText.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"
#include "nas/import/sfa/ItemEnv.h"

namespace NAS {

namespace {

const qorString kGfk = L"gfk_gebfunktion";
const qorString kAbm = L"abm_abmarkungmarke";
const qorString kLage = L"_lage";

// One table's area and line signature numbers. An area of -1 is written to the table like another
// number, and getTatNutzungSig adds -1 as the point number.
struct LandUse {
  const wchar_t* table;
  int32_t area, line;
};

constexpr LandUse kLandUse[] = {
    {L"ax41001_wohnbaufl", 1401, 2515},           {L"ax41002_industrie_und_gewfl", 1403, 2515},
    {L"ax41003_halde", 1403, 2515},               {L"ax41004_bergbaubetrieb", 1403, 2515},
    {L"ax41005_tagebau_grube_steinbr", 1403, 2515}, {L"ax41006_fl_gem_nutzung", 1401, 2515},
    {L"ax41007_fl_bes_funkt_praeg", 1401, 2515},  {L"ax41008_sport_freizeit_und_erholfl", 1405, 2515},
    {L"ax41009_friedhof", 1405, 2515},            {L"ax42001_strassenverkehr", -1, 2515},
    {L"ax42006_weg", -1, 2515},                   {L"ax42009_platz", -1, 2515},
    {L"ax42010_bahnverkehr", -1, 2515},           {L"ax42015_flugverkehr", 1406, 2515},
    {L"ax42016_schiffsverkehr", -1, 2515},        {L"ax43001_landwirtschaft", 1409, 2515},
    {L"ax43002_wald", 1414, 2517},                {L"ax43003_gehoelz", 1414, 2517},
    {L"ax43004_heide", 1404, 2515},               {L"ax43005_moor", 1404, 2515},
    {L"ax43006_sumpf", 1404, 2515},               {L"ax43007_unland_veg_lose_fl", -1, 2515},
    {L"ax44001_fliessgewaesser", 1410, 2518},     {L"ax44005_hafenbecken", 1410, 2518},
    {L"ax44006_stehendes_gewaesser", 1410, 2518}, {L"ax44007_meer", 1410, 2518},
};

bool same(const qorString& a, const qorString& b) { return a.CompareNoCase(b) == 0; }

// Pairs values and columns by position: area, line, point. Each value becomes an array of one
// element because signatureType makes the columns integer arrays. With two configured columns the
// point number is dropped, and a fourth column would stay untouched.
void appendSignatures(SqlRecordText& update, const qorArray<qorString>& columns, const DtNdaSig& sig) {
  const int32_t values[] = {sig.areaSignature, sig.lineSignature, sig.pointSignature};
  for (int c = 0; c < 3 && c < columns.GetCount(); ++c) {
    update.column(columns[c].GetWideText());
    update.beginArray();
    update.integer(values[c]);
    update.endArray();
  }
}

qorString narrowSafe(const std::wstring& text) { return qorString(text.c_str()); }

}  // namespace

// The lookup manager is fetched once, here, so the adapter must already have it when it makes this
// manager. Without it lookupTables finds no ids and prepGrenzPkt returns false.
NdaPresMan::NdaPresMan(NasDbAdapt* adapter)
    : NdaManager(adapter), lookUpMan(adapter ? adapter->getLookUpMan() : nullptr) {}

// The remembered windows are answers of the former connection's database, so they go before the
// new one is stored.
void NdaPresMan::setConnection(ConnectionIF* newConnection) {
  passPresented.clear();
  NdaManager::setConnection(newConnection);
}

// The steps are chained, so the first one that returns false ends the preparation, and nothing
// here takes back what the steps before it wrote.
bool NdaPresMan::prepare() {
  if (!connection) return false;
  _PrintTrace(qorString(L"Pr\u00e4sentations-Manager wird vorbereitet .."));
  return prepDbApPo() && prepDbAxGebaeude() && prepDbAxFlurstueck() && prepDbAxTatNutzung() && prepDbAxGrenzPkt() &&
         prepDbApPto() && prepDbAxBesFlurstGrenze();
}

// The thousand decides: 2463 gives (1304, 2505, -1), and 9998 is treated like the 2000s. A
// function outside the ranges, such as 4000 or the -1 that stands for an unreadable text, leaves
// the default triple.
void NdaPresMan::getGebaeudeSig(int32_t function, DtNdaSig& sig) const {
  sig = DtNdaSig();
  int32_t area = -1;
  if (function >= 1000 && function <= 1999) area = 1301;
  if ((function >= 2000 && function <= 2999) || function == 9998) area = 1304;
  if (function >= 3000 && function <= 3999) area = 1309;
  if (area != -1) sig = DtNdaSig(area, 2505, -1);
}

// The name is compared without regard to case: ax43002_wald gives (1414, 2517, -1). A table that
// is not listed keeps the default triple.
void NdaPresMan::getTatNutzungSig(const qorString& table, DtNdaSig& sig) const {
  sig = DtNdaSig();
  for (const LandUse& use : kLandUse)
    if (table.CompareNoCase(use.table) == 0) sig = DtNdaSig(use.area, use.line, -1);
}

// The tests run one after the other and a later match replaces the point number: 1000 keeps 3020,
// 9500 gives 0 and a negative marker gives -1. The caller reads the marker with 0 as its fallback,
// so a point without a marker gets 3020.
void NdaPresMan::getGrenzPktSig(int32_t marker, DtNdaSig& sig) const {
  int32_t point = 3020;
  if (marker < 0) point = -1;
  if (marker == 9500) point = 0;
  if (marker == 9600) point = 3022;
  if (marker == 9998) point = 3024;
  sig = DtNdaSig(-1, -1, point);
}

// A type that is not in the map gives -1 as line number too, so the result is (-1, -1, -1),
// whereas 7103 gives (-1, 2020, -1).
void NdaPresMan::getBesFlurstGrenzeSig(int32_t type, DtNdaSig& sig) const {
  static const std::map<int32_t, int32_t> lines = {{3000, 2012}, {7003, 2014}, {7101, 2016}, {7102, 2018}, {7103, 2020},
                                                   {7104, 2010}, {7106, 2022}, {7107, 2024}, {7108, 2026}};
  auto found = lines.find(type);
  sig = DtNdaSig(-1, found == lines.end() ? -1 : found->second, -1);
}

// Maps the table that holds a presented object to the table it is drawn with. The location tables
// have no drawing of their own: the kind of the presentation object picks the target, and a kind
// that does not fit gives an empty name, which the caller leaves out. Other tables stand for
// themselves whatever the kind.
qorString NdaPresMan::presentedTable(const qorString& table, const qorString& kind) {
  if (table.IsEmpty()) return qorString();
  if (same(table, cTblLagBezMitHsnr)) return same(kind, cPresKeyHNR) ? cTblGebaeude : qorString();
  if (same(table, cTblLagBezPseudoHsnr)) return same(kind, cPresKeyPNR) ? cTblGebaeude : qorString();
  if (same(table, cTblLagBezOhneHsnr)) {
    if (same(kind, cPresKeyStrasse)) return cTblStrassenverkehr;
    if (same(kind, cPresKeyPlatz)) return cTblPlatz;
    if (same(kind, cPresKeyWeg)) return cTblWeg;
    if (same(kind, cPresKeyFliessgewaesser)) return cTblFliessgewaesser;
    if (same(kind, cPresKeyGewanne)) return cTblLandwirtschaft;
    return qorString();
  }
  return table;
}

// The type is put together from the metadata, so it follows the database in use. The connection
// and its metadata are used unchecked: the preparation steps that lead here test both first.
qorString NdaPresMan::signatureType() const {
  DatabaseMetaData* meta = connection->getMetaData();
  return meta->integerTypeName + L" " + meta->arrayTypeSuffix();
}

// Fails when no signature columns are configured. The steps that do not test cfgMan themselves,
// such as prepDbAxGebaeude, rely on this call to stop them before they use it.
bool NdaPresMan::provideSignatureColumns(const qorString& table) {
  if (!cfgMan || cfgMan->signatureColumns.GetCount() == 0) return false;
  std::vector<qorString> columns;
  for (int c = 0; c < cfgMan->signatureColumns.GetCount(); ++c) columns.push_back(cfgMan->signatureColumns[c]);
  return adapter->provideColumns(table, columns, signatureType());
}

std::map<std::wstring, std::wstring> NdaPresMan::lookupTables(const std::set<std::wstring>& ids) {
  return lookUpMan ? lookUpMan->lookupAll(ids) : std::map<std::wstring, std::wstring>();
}

// Expects the caller's transaction to be open, so that these updates stand or fall with the rest
// of its work. Rows are found by gml id, and one update object is reset for each row.
bool NdaPresMan::writeSignatures(const qorString& table, const std::vector<std::pair<qorString, DtNdaSig>>& rows) {
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
  update.bindAlways();
  SqlRecordBatch updates(static_cast<int>(rows.size()));
  for (const auto& [id, sig] : rows) {
    update.reset(dialect, SqlRecordText::Kind::Update, table);
    appendSignatures(update, cfgMan->signatureColumns, sig);
    update.whereEquals(cColGmlid.GetWideText(), id.GetWideText());
    updates.add(update);
  }
  return updates.runInOpenTransaction(connection);
}

// The signature columns are kept with their values: a row is written only
// where its last triple differs from what it holds, or emptied where it gets
// none any more.
bool NdaPresMan::writeSignaturesInChunks(const qorString& table, const std::vector<NdaColumn>& columns,
                                         const std::function<void(const std::vector<std::wstring>&,
                                                                  std::vector<std::pair<qorString, DtNdaSig>>&)>& of) {
  // The signature columns are read behind the caller's own. With two columns given, held is 2 and
  // the stored triple stands in row[2] to row[4]. The caller's first column must be the gml id,
  // because row[0] is the key of the updates.
  std::vector<NdaColumn> read = columns;
  const std::size_t held = read.size();
  const int count = std::min(3, cfgMan->signatureColumns.GetCount());
  for (int c = 0; c < count; ++c) read.push_back({cfgMan->signatureColumns[c], true});
  std::vector<std::pair<qorString, DtNdaSig>> signatures, changed;
  std::vector<qorString> emptied;
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
  update.bindAlways();
  return readRowsInOneTransaction(adapter, connection, stmtBuilder, table, read, [&](const NdaRows& rows) {
    changed.clear();
    emptied.clear();
    for (const auto& row : rows) {
      signatures.clear();
      of(row, signatures);
      // No triple means that the row is to hold none. It is emptied only if a signature cell has a
      // value, so a row that is already empty causes no update.
      if (signatures.empty()) {
        bool holds = false;
        for (int c = 0; c < count; ++c) holds = holds || !row[held + c].empty();
        if (holds) emptied.push_back(narrowSafe(row[0]));
        continue;
      }
      // The callback may give several triples for a row; the last one counts, as if they had been
      // written one after the other.
      const DtNdaSig& sig = signatures.back().second;
      const int32_t values[] = {sig.areaSignature, sig.lineSignature, sig.pointSignature};
      bool differs = false;
      // Stored and wanted values are compared as text, where an array of one element reads as the
      // bare number. A stored 1301, 2505, -1 equals the same triple and is skipped, while an empty
      // cell differs from -1 and is written.
      for (int c = 0; c < count; ++c) differs = differs || row[held + c] != std::to_wstring(values[c]);
      if (differs) changed.push_back(signatures.back());
    }
    SqlRecordBatch nulls(static_cast<int>(emptied.size()));
    for (const qorString& id : emptied) {
      update.reset(dialect, SqlRecordText::Kind::Update, table);
      for (int c = 0; c < count; ++c) {
        update.column(cfgMan->signatureColumns[c].GetWideText());
        update.null();
      }
      update.whereEquals(cColGmlid.GetWideText(), id.GetWideText());
      nulls.add(update);
    }
    // A row of the chunk is in one of the two lists at most, so their order does not matter. If
    // the emptying fails, the triples are not written and the walk is told so.
    return nulls.runInOpenTransaction(connection) && writeSignatures(table, changed);
  });
}

// Stores with each presentation object the names of the tables its presented objects are drawn
// with. The window queries filter by this array, so an object without names is not found by them.
bool NdaPresMan::prepDbApPo() {
  if (!connection || !connection->getMetaData() || !adapter || !cfgMan || !stmtBuilder) return false;
  _PrintTrace(qorString(L"  Pr\u00e4sentationsobjekte werden bereinigt .."));
  DatabaseMetaData* meta = connection->getMetaData();
  const qorString arrayType = meta->textTypeName + L" " + meta->arrayTypeSuffix();
  const qorArray<qorString>& tables = cfgMan->presentationTables;
  for (int t = 0; t < tables.GetCount(); ++t)
    if (adapter->hasTable(tables[t]) && !adapter->provideColumns(tables[t], {cAuxDzdvTblname}, arrayType))
      return false;
  // The columns have been provided for all existing tables before the first one is walked, so a
  // failure there leaves the stored names unchanged.
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  for (int t = 0; t < tables.GetCount(); ++t) {
    const qorString& table = tables[t];
    _PrintTrace(qorString(L"  Pr\u00e4sentationsobjekte: ") + table + L" - ermittle Beziehungen ..");
    if (!adapter->hasTable(table)) continue;
    SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
    update.bindAlways();
    const bool done = readRowsInOneTransaction(
        adapter, connection, stmtBuilder, table,
        {{cColGmlid}, {cRelDientzurdarstellungvon, true}, {cColArtArt}, {cAuxDzdvTblname, true}},
        [&](const NdaRows& rows) {
          // The ids of the whole chunk are collected first, so that one lookup serves its rows.
          // The set merges ids that several objects present.
          std::set<std::wstring> ids;
          for (const auto& row : rows)
            for (const std::wstring& id : elementsOf(row[1])) ids.insert(id);
          const auto found = lookupTables(ids);
          SqlRecordBatch updates(static_cast<int>(rows.size()));
          for (const auto& row : rows) {
            // The names follow the order of the relation and are not merged: two presented
            // buildings give the building table twice. Ids that are not indexed and kinds without
            // a drawn table are left out.
            std::vector<qorString> names;
            for (const std::wstring& id : elementsOf(row[1])) {
              auto entry = found.find(id);
              if (entry == found.end()) continue;
              const qorString name = presentedTable(narrowSafe(entry->second), narrowSafe(row[2]));
              if (!name.IsEmpty()) names.push_back(name);
            }
            // Kept with its value: a row is written only where its names change.
            std::wstring joined;
            for (std::size_t n = 0; n < names.size(); ++n) {
              if (n > 0) joined += kNdaElementSeparator;
              joined += names[n].GetWideText();
            }
            // The stored array was read as elements joined by the same separator, so the texts can
            // be compared directly. Without names the joined text is empty, which equals an empty
            // cell and needs no update.
            if (joined == row[3]) continue;
            update.reset(dialect, SqlRecordText::Kind::Update, table);
            update.column(cAuxDzdvTblname.GetWideText());
            // An object that presents nothing known gets NULL instead of an empty array, and
            // collectPresented passes over such a row.
            if (names.empty()) {
              update.null();
            } else {
              update.beginArray();
              for (const qorString& name : names) update.text(name.GetWideText());
              update.endArray();
            }
            update.whereEquals(cColGmlid.GetWideText(), row[0]);
            updates.add(update);
          }
          return updates.runInOpenTransaction(connection);
        });
    // Each table has its own walk and transaction, so the tables finished earlier keep their names
    // when a later one fails.
    if (!done) return false;
  }
  return true;
}

// A database without the table has nothing to prepare and counts as success; otherwise prepare
// would stop at this step.
bool NdaPresMan::prepDbAxGebaeude() {
  if (!adapter || !adapter->hasTable(cTblGebaeude)) return true;
  if (!connection || !connection->getMetaData() || !stmtBuilder) return false;
  _PrintTrace(qorString(L"  Geb\u00e4ude werden bereinigt .."));
  if (!provideSignatureColumns(cTblGebaeude)) return false;
  _PrintTrace(qorString(L"  Geb\u00e4ude ermittle Signaturen .."));
  const bool written = writeSignaturesInChunks(cTblGebaeude, {{cColGmlid}, {kGfk}}, [&](const auto& row, auto& signatures) {
    // A function that is missing or not a number is read as -1 and gets the default triple. As a
    // triple is given for each row, writeSignaturesInChunks does not empty rows of this table.
    DtNdaSig sig;
    getGebaeudeSig(narrowSafe(row[1]).ToInt(-1), sig);
    signatures.emplace_back(narrowSafe(row[0]), sig);
  });
  adapter->markSignatures(cTblGebaeude);
  return written;
}

bool NdaPresMan::prepDbAxFlurstueck() {
  if (!adapter || !adapter->hasTable(cTblFlurstueck)) return true;
  if (!connection || !connection->getMetaData()) return false;
  _PrintTrace(qorString(L"  Flurst\u00fccke werden bereinigt .."));
  // Kept: the one update below sets every row.
  if (!provideSignatureColumns(cTblFlurstueck)) return false;
  _PrintTrace(qorString(L"  Flurst\u00fccke ermittle Signaturen .."));
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, cTblFlurstueck);
  // The triple does not depend on the parcel, so a single statement without a condition replaces
  // reading and comparing the rows.
  appendSignatures(update, cfgMan->signatureColumns, DtNdaSig(-1, 2028, -1));
  connection->startTransaction();
  const bool done = connection->executeDirect(update.toSql(), true);
  // The outcome is handed to rollback, which ends the transaction; with false the update is taken
  // back, as in the fail of prepGrenzPkt.
  connection->rollback(done);
  return done;
}

// Every row of a land-use table takes the table's triple: one update for the
// table gives the values the update per row gives.
bool NdaPresMan::prepDbAxTatNutzung() {
  if (!connection || !connection->getMetaData() || !adapter || !cfgMan) return false;
  _PrintTrace(qorString(L"  tats\u00e4chliche Nutzung wird bereinigt .."));
  // Takes the configured tables that the database really has. The names are compared with case
  // here, unlike in getTatNutzungSig.
  std::vector<qorString> tables;
  for (const auto& [name, description] : adapter->getTableMap())
    for (int i = 0; i < cfgMan->landUseTables.GetCount(); ++i)
      if (description.tblName.Compare(cfgMan->landUseTables[i]) == 0) tables.push_back(description.tblName);
  // Kept: the one update of each table below sets every row.
  for (const qorString& table : tables)
    if (!provideSignatureColumns(table)) return false;
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  for (const qorString& table : tables) {
    _PrintTrace(qorString(L"  tats\u00e4chliche Nutzung: ") + table + L" - ermittle Signaturen ..");
    DtNdaSig sig;
    // A configured table that kLandUse does not list still gets its update, with the default
    // triple in the rows.
    getTatNutzungSig(table, sig);
    SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
    appendSignatures(update, cfgMan->signatureColumns, sig);
    qorArray<qorString> updates;
    updates.Add(update.toSql());
    // Each table is updated in a transaction of its own, so a failure ends the step but leaves the
    // tables done before it with their new values.
    if (!connection->executeInTransaction(table, updates)) return false;
  }
  return true;
}

bool NdaPresMan::prepDbAxGrenzPkt() {
  if (!adapter || !adapter->hasTable(cTblGrenzpunkt)) return true;
  // Stays false when the body throws, because the assignment inside the guard is then not reached.
  bool result = false;
  // The report names the table in hand: the guard reads it when it catches.
  qorString place = cTblGrenzpunkt;
  _RunGuardedIn(qorString(L"NAS::NdaPresMan::prepDbAxGrenzPkt"), place, [&] { result = prepGrenzPkt(place); });
  return result;
}

// Gives each boundary point the geometry, system, extents and signature of its last shown
// location. It works in three stages: provide the columns, walk the location tables and write what
// differs, then empty the points that no shown location supports. The last two share one
// transaction. The name of the table in hand goes to place, for the guard's report.
bool NdaPresMan::prepGrenzPkt(qorString& place) {
  if (!connection || !connection->getMetaData() || !lookUpMan || !stmtBuilder || !cfgMan) return false;
  _PrintTrace(qorString(L"  Grenzpunkte werden bereinigt .."));
  // Kept with their values: a point is written only where its values change
  // (an update file changes few of them), and the points that no shown
  // location gives values any more are emptied at the end.
  if (!provideSignatureColumns(cTblGrenzpunkt)) return false;
  DatabaseMetaData* meta = connection->getMetaData();
  if (!adapter->provideColumns(cTblGrenzpunkt, {cColGeom}, meta->binaryTypeName)) return false;
  if (!adapter->provideColumns(cTblGrenzpunkt, {cColCrs}, meta->textTypeName)) return false;
  std::vector<qorString> extents;
  // At most four extent columns are taken, because the write step has four bounds to fill them
  // with.
  for (int c = 0; c < cfgMan->extentColumns.GetCount() && c < 4; ++c) extents.push_back(cfgMan->extentColumns[c]);
  if (!adapter->provideColumns(cTblGrenzpunkt, extents, meta->integerTypeName)) return false;
  // The order of this list is a contract: signatures, geometry, system, extents. The select, the
  // fields in held and the wanted values follow it position by position, so a change here must be
  // made in those places too, or values are compared with the wrong column.
  std::vector<qorString> written;
  for (int c = 0; c < 3 && c < cfgMan->signatureColumns.GetCount(); ++c) written.push_back(cfgMan->signatureColumns[c]);
  const std::size_t signatures = written.size();
  written.push_back(cColGeom);
  written.push_back(cColCrs);
  written.insert(written.end(), extents.begin(), extents.end());

  // The point locations are walked in chunks in the order of their gml ids,
  // each read with its owner's table from "_nda_lookup" and the values its
  // point holds in one statement that the database joins, and each chunk's
  // updates are written before the next chunk is read: the memory stays that
  // of one chunk however big the tables are (a whole result set would be
  // held by PostgreSQL's driver), and no key goes back to the database. The
  // updates of all chunks share one transaction.
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  connection->startTransaction();
  // No periodic commit inside: a failure leaves the points as they were.
  const PeriodicCommitHold hold(*connection);
  // Returns false so that a failing step can end the method with it in one statement.
  auto fail = [&] {
    connection->rollback(false);
    return false;
  };
  // A location whose geometry cannot be read throws: what the chunks wrote
  // is rolled back before the report.
  struct Ending {
    // The destructor compares the number of exceptions in flight with the number at construction,
    // so a normal return rolls nothing back. The object is declared after the commit hold and
    // therefore destroyed before it: the rollback happens while periodic commits are still held
    // off.
    const std::function<bool()> fail;
    const int exceptions = std::uncaught_exceptions();
    ~Ending() {
      if (std::uncaught_exceptions() > exceptions) fail();
    }
  } ending{fail};
  const int64_t signatureSize = 1024;
  // A stored point geometry read whole: it came from a location of one of these tables.
  int32_t pointGeomSize = std::max<int32_t>(adapter->getGeomSize(cTblGrenzpunkt), 1);
  for (int t = 0; t < cfgMan->punktortTables.GetCount(); ++t)
    if (adapter->hasTable(cfgMan->punktortTables[t]))
      pointGeomSize = std::max(pointGeomSize, adapter->getGeomSize(cfgMan->punktortTables[t]));
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, cTblGrenzpunkt);
  update.bindAlways();
  // The condition that a location is shown and has an owner, as the walk reads it.
  auto shownWithOwner = [](const qorString& kds, const qorString& owner) {
    // A NULL owner fails the test as well, because comparing NULL with a text is not true in SQL.
    return sqlReadsTrue(kds) + L" AND " + owner + L" <> ''";
  };
  // The order matters: the select lists these columns first and in this order, and the fields in
  // read are numbered to match.
  const qorString locationColumns[] = {cColGmlid, cColGeom, cColCrs, cColKdsKartendarstellung, cRelIstteilvon};
  qorString columns;
  for (const qorString& column : locationColumns)
    columns += (columns.IsEmpty() ? L"" : L", ") + quoteIdentifier(column);
  // Builds the statement for one chunk, whose rows come in as locations. Both joins are left
  // joins, so a location whose owner is not indexed or has no point still comes out; it must be
  // counted and must be able to set last, by which the walk goes on. The order by gml id makes the
  // last row the one with the highest id.
  auto joined = [&](const qorString& locations) {
    qorString select(L"SELECT ");
    for (const qorString& column : locationColumns) select += qualifiedColumn(L"p", column) + L", ";
    select += qualifiedColumn(L"l", cSysColTblName) + L", " + qualifiedColumn(L"g", cColGmlid) + L", " +
              qualifiedColumn(L"g", kAbm);
    for (const qorString& column : written) select += qorString(L", ") + qualifiedColumn(L"g", column);
    const qorString owner = qualifiedColumn(L"p", cRelIstteilvon);
    return select + L" FROM " + locations + L" " + quoteIdentifier(L"p") + L" LEFT JOIN " +
           quoteIdentifier(cSysTblNdaLookup) + L" " + quoteIdentifier(L"l") + L" ON " +
           qualifiedColumn(L"l", cColGmlid) + L" = " + owner + L" LEFT JOIN " + quoteIdentifier(cTblGrenzpunkt) + L" " +
           quoteIdentifier(L"g") + L" ON " + qualifiedColumn(L"g", cColGmlid) + L" = " + owner + L" ORDER BY " +
           qualifiedColumn(L"p", cColGmlid);
  };
  // A point's last shown location in the chunk, which gives its values as
  // its update came last, and what the point holds now: its marker and its
  // written columns' values as they compare (a NULL as none).
  struct Shown {
    qorMemBuf wkb;
    ItemEnv envelope;
    qorString crs;
    qorString marker;
    std::vector<std::optional<std::wstring>> values;
  };
  // Holds one chunk at a time. A point with locations in two chunks is handled twice: the second
  // select already sees what the first chunk wrote, compares with that, and the later location
  // wins.
  std::map<std::wstring, Shown> lastOf;
  for (int t = 0; t < cfgMan->punktortTables.GetCount(); ++t) {
    const qorString& table = cfgMan->punktortTables[t];
    if (!adapter->hasTable(table)) continue;
    place = table;
    _PrintTrace(qorString(L"  Grenzpunkte: ") + table + L" - ermittle Daten ..");
    const int32_t geomSize = std::max<int32_t>(adapter->getGeomSize(table), 1);
    auto read = [&](std::wstring& last) {
      lastOf.clear();
      int rows = 0;
      // The index counts through the select's columns: five of the location, the owner's table,
      // the point's id and marker, then the written columns. The declarations below must keep that
      // order.
      int c = 0;
      DatabaseLongVarCharField id(connection, c++, 1024);
      DatabaseBinaryField geom(connection, c++, geomSize);
      DatabaseLongVarCharField crs(connection, c++, 1024);
      DatabaseLongVarCharField kds(connection, c++, 1024);
      DatabaseLongVarCharField owner(connection, c++, 1024);
      DatabaseLongVarCharField ownerTable(connection, c++, 1024);
      DatabaseLongVarCharField point(connection, c++, 1024);
      DatabaseLongVarCharField marker(connection, c++, 1024);
      // Owns one field per written column, in the order of written. The geometry field is also
      // kept as a plain pointer, by which the loop below recognises it and reads it as bytes.
      std::vector<std::unique_ptr<DatabaseFieldBase>> held;
      for (std::size_t s = 0; s < signatures; ++s)
        held.emplace_back(new DatabaseLongVarCharArrayField(connection, c++, signatureSize));
      // A byte more than the longest: a value that fills the buffer is cut.
      auto* heldGeom = new DatabaseBinaryField(connection, c++, pointGeomSize + 1);
      held.emplace_back(heldGeom);
      while (held.size() < written.size()) held.emplace_back(new DatabaseLongVarCharField(connection, c++, 1024));
      // The fields are not cleared between rows: each fetch rewrites them, a NULL as empty.
      while (connection->fetch()) {
        // Counted and noted before the tests below, so that rows without a usable owner also move
        // the walk forward.
        ++rows;
        last = id.asString().GetWideText();
        // The same condition as in the SQL, asked again of the values as the fields read them.
        if (kds.asBool() && !owner.asString().IsEmpty()) {
          qorMemBuf wkb = bytesOf(geom);
          ItemEnv envelope(wkb);
          // The lookup must name the boundary point table and the join must have found the point.
          // The owner may be an object of another kind, which gets nothing here.
          if (same(ownerTable.asString().Trim(), cTblGrenzpunkt) && !point.isNull()) {
            Shown& shown = lastOf[point.asString().GetWideText()];
            shown.wkb = wkb;
            shown.envelope = envelope;
            shown.crs = crs.asString();
            shown.marker = marker.asString();
            // The entry may stem from an earlier location of the same point in this chunk; without
            // clearing, its values would stay in front and the comparison would go wrong.
            shown.values.clear();
            for (std::size_t f = 0; f < held.size(); ++f) {
              DatabaseFieldBase& field = *held[f];
              std::optional<std::wstring> value;
              if (&field == heldGeom) {
                // A value cut short by the buffer compares as none.
                if (!field.isNull() && !field.isTruncated()) {
                  const qorMemBuf bytes = bytesOf(*heldGeom);
                  // Each byte becomes one wide character, including zero bytes, so that the
                  // geometry can sit in the same list as the texts. The wanted geometry is widened
                  // in the same way below.
                  value = std::wstring(reinterpret_cast<const char*>(bytes.GetData()),
                                       reinterpret_cast<const char*>(bytes.GetData()) + bytes.GetSize());
                }
              } else if (f < signatures) {
                if (!field.isNull()) {
                  // The elements are joined with commas, so an array holding 3020 reads as 3020
                  // and equals the wanted number. An array of several elements differs from it and
                  // is rewritten.
                  const qorArray<qorString> elements = field.asStringArray();
                  std::wstring joinedValue;
                  for (int e = 0; e < elements.GetCount(); ++e)
                    joinedValue += (e > 0 ? L"," : L"") + elements[e].GetWideText();
                  value = joinedValue;
                }
              } else if (!field.isNull()) {
                value = field.asString().GetWideText();
              }
              shown.values.push_back(std::move(value));
            }
          }
        }
      }
      // Reports how many rows the chunk delivered, not how many points it gave values.
      return rows;
    };
    // Writes the chunk's points whose stored values differ from those of their location. It runs
    // after read has filled lastOf and returns false when an update fails.
    auto write = [&] {
      SqlRecordBatch updates(static_cast<int>(lastOf.size()));
      for (const auto& [point, now] : lastOf) {
        DtNdaSig sig;
        getGrenzPktSig(now.marker.ToInt(0), sig);
        const int32_t sigValues[] = {sig.areaSignature, sig.lineSignature, sig.pointSignature};
        // Truncated toward zero.
        const double bounds[] = {now.envelope.minX, now.envelope.maxX, now.envelope.minY, now.envelope.maxY};
        // Built in the order of written, as text, to be compared with the stored values one by
        // one. A minimum of 3500.9 is wanted as 3500 and one of -2.7 as -2.
        std::vector<std::wstring> wanted;
        for (std::size_t s = 0; s < signatures; ++s) wanted.push_back(std::to_wstring(sigValues[s]));
        wanted.emplace_back(reinterpret_cast<const char*>(now.wkb.GetData()),
                            reinterpret_cast<const char*>(now.wkb.GetData()) + now.wkb.GetSize());
        wanted.push_back(now.crs.GetWideText());
        for (std::size_t c = 0; c < extents.size(); ++c) wanted.push_back(std::to_wstring(static_cast<int>(bounds[c])));
        // A stored NULL is an optional without a value and equals no wanted text, so a point that
        // lacks even one value is written whole.
        bool differs = now.values.size() != wanted.size();
        for (std::size_t v = 0; !differs && v < wanted.size(); ++v) differs = now.values[v] != wanted[v];
        if (!differs) continue;
        update.reset(dialect, SqlRecordText::Kind::Update, cTblGrenzpunkt);
        appendSignatures(update, cfgMan->signatureColumns, sig);
        update.column(cColGeom.GetWideText());
        update.binary(now.wkb.GetData(), now.wkb.GetSize());
        update.column(cColCrs.GetWideText());
        update.text(now.crs.GetWideText());
        for (std::size_t c = 0; c < extents.size(); ++c) {
          update.column(extents[c].GetWideText());
          update.integer(static_cast<int>(bounds[c]));
        }
        update.whereEquals(cColGmlid.GetWideText(), point);
        updates.add(update);
      }
      return updates.runInOpenTransaction(connection);
    };
    // Only the shown locations with an owner: the others give nothing.
    if (!walkJoinedInChunks(connection, table, columns,
                            shownWithOwner(quoteIdentifier(cColKdsKartendarstellung), quoteIdentifier(cRelIstteilvon)),
                            cColGmlid, kNdaChunkRows, joined, read, write))
      return fail();
  }
  // The points that hold values no shown location gives them any more: the
  // owners of the shown locations the walk took, by the database, so that
  // the memory does not grow with the tables.
  qorString shownOwners;
  const qorString owner = qualifiedColumn(L"p", cRelIstteilvon);
  for (int t = 0; t < cfgMan->punktortTables.GetCount(); ++t) {
    const qorString& table = cfgMan->punktortTables[t];
    if (!adapter->hasTable(table)) continue;
    // Repeats in SQL what the walk tested: shown, with an owner, and the owner indexed under the
    // boundary point table, ignoring case and outer blanks. If the two conditions drifted apart,
    // points just written could be emptied below. The condition also keeps NULL owners out of the
    // list, and a single NULL there would keep NOT IN from being true.
    shownOwners += qorString(shownOwners.IsEmpty() ? L"" : L" UNION ALL ") + L"SELECT " + owner + L" FROM " +
                   quoteIdentifier(table) + L" " + quoteIdentifier(L"p") + L" JOIN " +
                   quoteIdentifier(cSysTblNdaLookup) + L" " + quoteIdentifier(L"l") + L" ON " +
                   qualifiedColumn(L"l", cColGmlid) + L" = " + owner + L" WHERE " +
                   shownWithOwner(qualifiedColumn(L"p", cColKdsKartendarstellung), owner) + L" AND LOWER(TRIM(" +
                   qualifiedColumn(L"l", cSysColTblName) + L")) = " + stringLiteral(cTblGrenzpunkt.ToLowerCopy());
  }
  qorString clear = qorString(L"UPDATE ") + quoteIdentifier(cTblGrenzpunkt) + L" SET ";
  qorString held;
  for (std::size_t c = 0; c < written.size(); ++c) {
    clear += (c > 0 ? L", " : L"") + quoteIdentifier(written[c]) + L" = NULL";
    // The condition asks for at least one value, so points that are already empty are not written
    // again.
    held += (c > 0 ? L" OR " : L"") + quoteIdentifier(written[c]) + L" IS NOT NULL";
  }
  clear += qorString(L" WHERE (") + held + L")";
  // Without a location table there is no list to exclude, and the points that hold values are
  // emptied. Points without a gml id are named separately, because NULL NOT IN a list is not true
  // in SQL and would spare them.
  if (!shownOwners.IsEmpty())
    clear += qorString(L" AND (") + quoteIdentifier(cColGmlid) + L" IS NULL OR " + quoteIdentifier(cColGmlid) +
             L" NOT IN (" + shownOwners + L"))";
  // Runs after the walk but in the same transaction, so points changed by the walk and points
  // emptied here become visible together.
  if (!connection->executeDirect(clear, true)) return fail();
  return connection->commit();
}

// Fills the missing texts of text objects from the objects they present. A chunk goes through
// fixed stages: list pairs of text object and presented object, look up the tables, keep the pairs
// whose kind fits the table, fetch the source rows, build the texts and write them.
bool NdaPresMan::prepDbApPto() {
  if (!connection || !connection->getMetaData() || !adapter || !stmtBuilder) return false;
  _PrintTrace(qorString(L"  Beschriftungstexte werden vorbereitet .."));
  if (!adapter->hasTable(cTblAppto)) return true;
  struct Triple {
    // The id of the object presented, the kind of the text object, and the text object's own id,
    // which receives the label.
    std::wstring presented, kind, object;
  };
  // The text objects are walked a chunk at a time; a label's texts are asked
  // of its source table by the key, one kept statement per source table (none
  // when the database lacks the table). Each chunk's updates go group by
  // group, as the groups of the whole table would: an object's last text wins.
  struct Source {
    // Stays null when the database lacks the table; labelsOf then gives no texts.
    SQLHSTMT statement = nullptr;
    std::vector<NdaColumn> columns;
    bool parcel = false, soil = false;
  };
  std::map<std::wstring, Source> sources;
  NdaKeptStatements kept(connection);
  // The entry is made at the first request and reused for later chunks. References to it stay
  // valid when more tables are added, because a map does not move its elements.
  auto sourceOf = [&](const qorString& table) -> const Source& {
    auto cached = sources.find(table.GetWideText());
    if (cached != sources.end()) return cached->second;
    Source& source = sources[table.GetWideText()];
    // The gml id comes first because byKey groups the fetched rows by their key; the label columns
    // start at index 1, which labelsOf counts on.
    source.columns = {{cColGmlid}};
    source.parcel = same(table, cTblFlurstueck);
    source.soil = same(table, cTblBodenschaetzung);
    std::vector<NdaColumn>& columns = source.columns;
    if (same(table, cTblLagBezOhneHsnr)) columns.push_back({kLage});
    else if (same(table, cTblLagBezMitHsnr)) columns.push_back({cColHnrHausnummer});
    else if (source.parcel) columns.insert(columns.end(), {{cColZaeZaehler}, {cColNenNenner}});
    else if (source.soil)
      columns.insert(columns.end(), {{cColBoaBodenart}, {cColZubZustandsstufeBodenstufe},
                                     {cColEkwEntstehungsartKlimastufewasser}, {cColBzgBodenzahlGruenlandgrundz},
                                     {cColAzgAckerzahlGruenlandzahl}});
    else columns.push_back({cColPknPunktkennung});
    // The entry is already stored, without a statement, so a missing table is not asked for again.
    if (!adapter->hasTable(table)) return source;
    std::vector<qorString> names;
    for (const NdaColumn& column : columns) names.push_back(column.name);
    // The statement is handed to kept, which outlives the walk, and is prepared for as many keys
    // as readKeptRows is told to use in a run.
    source.statement = kept.add(prepareKeyedSelect(connection, table, names, cColGmlid, kNdaKeysPerRun));
    return source;
  };
  // A chunk's rows of each source table by their ids, asked many ids to a run
  // (a round trip per label would be most of the step on a server database).
  std::map<std::wstring, std::map<std::wstring, NdaRows>> fetched;
  NdaDictMan* dict = adapter->getDictMan();
  // The label texts of the source table's rows of the id.
  auto labelsOf = [&](const qorString& table, const std::wstring& id) {
    std::vector<qorString> texts;
    const Source& source = sourceOf(table);
    if (!source.statement) return texts;
    const auto ofTable = fetched.find(table.GetWideText());
    if (ofTable == fetched.end()) return texts;
    const auto ofId = ofTable->second.find(id);
    if (ofId == ofTable->second.end()) return texts;
    for (const auto& row : ofId->second) {
      qorString text;
      // Values 12 and 5 give 12/5. With a blank second value the text is just 12, without a slash.
      if (source.parcel) {
        text = narrowSafe(row[1]);
        if (!narrowSafe(row[2]).Trim().IsEmpty()) text += qorString(L"/") + narrowSafe(row[2]);
      } else if (source.soil) {
        // The first three codes are replaced by their abbreviations and joined without a gap;
        // without a dictionary manager the codes stay as they are. The numbers follow on a second
        // line: 45 and 48 give 45/48, and an empty last value leaves 45.
        qorString parts[3];
        for (int k = 0; k < 3; ++k) {
          parts[k] = narrowSafe(row[1 + k]);
          if (dict) parts[k] = dict->lookupAbbreviation(cTblBodenschaetzung, source.columns[1 + k].name, parts[k]);
        }
        text = parts[0] + parts[1] + parts[2] + L"\r\n" + narrowSafe(row[4]);
        if (!narrowSafe(row[5]).IsEmpty()) text += qorString(L"/") + narrowSafe(row[5]);
      } else {
        text = narrowSafe(row[1]);
      }
      texts.push_back(text);
    }
    return texts;
  };

  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, cTblAppto);
  update.bindAlways();
  const bool done = readRowsInOneTransaction(
      adapter, connection, stmtBuilder, cTblAppto,
      {{cColGmlid}, {cRelDientzurdarstellungvon, true}, {cColArtArt}, {cColSitSchriftinh}}, [&](const NdaRows& rows) {
        std::vector<Triple> triples;
        for (const auto& row : rows) {
          // A text object that already has a text is left alone, so a repeated preparation does
          // not replace the labels that an earlier one wrote.
          if (!narrowSafe(row[3]).Trim().IsEmpty()) continue;
          const std::wstring kind = narrowSafe(row[2]).Trim().GetWideText();
          // An object that presents several others gives one triple for each of them, in the order
          // of the relation.
          for (const std::wstring& id : elementsOf(row[1])) triples.push_back({id, kind, row[0]});
        }
        std::set<std::wstring> ids;
        for (const Triple& triple : triples) ids.insert(triple.presented);
        const auto tables = lookupTables(ids);
        // Groups: location texts, parcel numbers, point numbers, soil estimation.
        std::vector<std::pair<std::wstring, qorString>> groups[4];
        struct Chosen {
          // The pointer leads into triples, which is complete before the first entry is made.
          // Adding to triples later could move its elements and leave these pointers dangling.
          int group;
          qorString table;
          const Triple* triple;
        };
        std::vector<Chosen> chosen;
        for (const Triple& triple : triples) {
          auto found = tables.find(triple.presented);
          if (found == tables.end() || found->second.empty()) continue;
          const qorString table = narrowSafe(found->second);
          const qorString kind = narrowSafe(triple.kind);
          // A table and a kind must fit together to give a label. A parcel presented with the kind
          // of a point number, for example, stays at -1 and is dropped.
          int group = -1;
          if (same(table, cTblLagBezOhneHsnr) &&
              (same(kind, cPresKeyStrasse) || same(kind, cPresKeyFliessgewaesser) || same(kind, cPresKeyGewanne) ||
               same(kind, cPresKeyPlatz) || same(kind, cPresKeyWeg)))
            group = 0;
          else if (same(table, cTblLagBezMitHsnr) && same(kind, cPresKeyHNR))
            group = 0;
          else if (same(table, cTblFlurstueck) && same(kind, cPresKeyZAENEN))
            group = 1;
          else if ((same(table, cTblGrenzpunkt) || same(table, cTblBesGebPkt) || same(table, cTblBesBauwPkt)) &&
                   same(kind, cPresKeyPKN))
            group = 2;
          else if (same(table, cTblBodenschaetzung) && same(kind, cPresKeyBSA))
            group = 3;
          // The name is put in lower case, so that different spellings of a table share one source
          // entry, one statement and one set of fetched rows.
          if (group >= 0) chosen.push_back({group, table.ToLowerCopy(), &triple});
        }
        // The ids are gathered by source table, so that each table is asked once for the chunk,
        // with repeated ids removed.
        std::map<std::wstring, std::vector<std::wstring>> idsOf;
        for (const Chosen& one : chosen) idsOf[one.table.GetWideText()].push_back(one.triple->presented);
        // The rows of the previous chunk are dropped here, which keeps the memory to that of one
        // chunk.
        fetched.clear();
        for (const auto& [table, ids] : idsOf) {
          const Source& source = sourceOf(qorString(table.c_str()));
          if (source.statement)
            fetched[table] = byKey(readKeptRows(connection, source.statement, distinct(ids), kNdaKeysPerRun,
                                                static_cast<int>(source.columns.size())));
        }
        // Goes through the pairs in their original order, so the texts of an object follow the
        // order in which it presents its sources. A source id without rows adds nothing.
        for (const Chosen& one : chosen)
          for (const qorString& text : labelsOf(one.table, one.triple->presented))
            groups[one.group].emplace_back(one.triple->object, text);
        for (const auto& group : groups) {
          SqlRecordBatch updates(static_cast<int>(group.size()));
          for (const auto& [object, text] : group) {
            update.reset(dialect, SqlRecordText::Kind::Update, cTblAppto);
            update.column(cColSitSchriftinh.GetWideText());
            update.text(text.GetWideText());
            update.whereEquals(cColGmlid.GetWideText(), object);
            updates.add(update);
          }
          // A failed group ends the chunk with false, and the walk as a whole reports the failure.
          if (!updates.runInOpenTransaction(connection)) return false;
        }
        return true;
      });
  return done;
}

bool NdaPresMan::prepDbAxBesFlurstGrenze() {
  if (!adapter || !adapter->hasTable(cTblBesFlurstGrenze)) return true;
  if (!connection || !connection->getMetaData() || !stmtBuilder) return false;
  _PrintTrace(qorString(L"  besondere Flurst\u00fccksgrenzen wird bereinigt .."));
  if (!provideSignatureColumns(cTblBesFlurstGrenze)) return false;
  _PrintTrace(qorString(L"  besondere Flurst\u00fccksgrenzen ermittle Signaturen .."));
  return writeSignaturesInChunks(cTblBesFlurstGrenze, {{cColGmlid}, {cColArfArtFlstGr, true}},
                                 [&](const auto& row, auto& signatures) {
                                   for (const std::wstring& type : elementsOf(row[1])) {
                                     DtNdaSig sig;
                                     getBesFlurstGrenzeSig(narrowSafe(type).ToInt(0), sig);
                                     signatures.emplace_back(narrowSafe(row[0]), sig);
                                   }
                                 });
}

}  // namespace NAS

namespace NAS {

namespace {

// Chooses the columns to read beyond the common ones and the fallbacks for missing values. It must
// fit the record type that the template is called with.
enum class PresKind { Point, Line, Text, LineText };

// A blank text gives the fallback, as the caller chose it for the column.
double toDouble(const qorString& text, double fallback) {
  return text.Trim().IsEmpty() ? fallback : text.ToDouble(fallback);
}

// The first byte of the text is the code; an empty text is marked with z.
char alignment(const qorString& text) {
  const qorString narrow = text;
  const char* bytes = narrow.GetNarrow();
  return bytes && bytes[0] ? bytes[0] : 'z';
}

// The shared reader behind the four getPresAp methods. An absent table, a failed query and an
// empty window all give an empty list. Which record members are filled depends on the base class
// of Record, and those branches use their fields without a null test, so kind must have selected
// the columns.
template <class Record, class List>
List presentationObjects(NdaPresMan& manager, PresKind kind, const qorString& presTable, const qorString& drawn,
                         double xMin, double xMax, double yMin, double yMax) {
  List result(0, 8);
  NasDbAdapt* adapter = manager.adapter;
  ConnectionIF* connection = manager.connection;
  if (!adapter || !connection || !manager.stmtBuilder || !adapter->hasTable(presTable)) return result;
  // The stored extents are integers, so the window is widened outwards to whole numbers: 10.4 to
  // 20.1 becomes 10 to 21, and -3.2 becomes -4. Objects at the edge are thus not lost to rounding.
  const int eastMin = static_cast<int>(std::floor(xMin)), eastMax = static_cast<int>(std::ceil(xMax));
  const int northMin = static_cast<int>(std::floor(yMin)), northMax = static_cast<int>(std::ceil(yMax));
  // Uses the same rounded window as the query below. With another window its answer could rule out
  // rows that the query would have found.
  if (!manager.mayPresent(presTable, drawn, eastMin, eastMax, northMin, northMax)) return result;
  const int32_t geomSize = std::max<int32_t>(adapter->getGeomSize(presTable), 1);
  // The pointers are also the identity of the columns: the buffer choice and the field lookup
  // below compare addresses, not names. A copy of a name constant put in here would not be
  // recognised. The position in the list is the column index in the result.
  std::vector<const qorString*> columns = {&cColGmlid, &cColGeom, &cRelDientzurdarstellungvon, &cColSnrSignr,
                                           &cColDprDarstprior, &cColArtArt};
  switch (kind) {
    case PresKind::Point:
      columns.insert(columns.end(), {&cColDwiDrehw, &cColSkaSkal});
      break;
    case PresKind::Line:
      break;
    case PresKind::Text:
      columns.insert(columns.end(), {&cColDwiDrehw, &cColSitSchriftinh, &cColSkaSkal, &cColFspFontsperr, &cColFhaHor,
                                     &cColFvaVert});
      break;
    case PresKind::LineText:
      columns.insert(columns.end(),
                     {&cColSitSchriftinh, &cColFspFontsperr, &cColSkaSkal, &cColFhaHor, &cColFvaVert});
      break;
  }
  columns.insert(columns.end(), {&cAuxDzdvTblname, &cColCrs});
  std::unique_ptr<SqlSelect> select(manager.stmtBuilder->createSelect());
  select->setFrom(presTable);
  for (const qorString* column : columns) select->addColumn(*column);
  whereExtentOverlaps(*select, connection, eastMin, eastMax, northMin, northMax);
  select->whereAnd();
  DatabaseMetaData* meta = connection->getMetaData();
  if (meta && !meta->hasNativeArrays()) {
    // An array kept as text: a plain substring test first, which every row
    // the exact element test accepts passes too (LIKE's wildcards and letter
    // case only widen it), spares building that test's texts for each row of
    // the window.
    select->where(cAuxDzdvTblname, L"LIKE",
                  new DatabaseLongVarCharField(connection, L"%" + sqliteArrayElement(drawn) + L"%"));
    select->whereAnd();
  }
  // The exact test: one element of the stored array must be the drawn table.
  select->whereIsIn(cAuxDzdvTblname, new DatabaseLongVarCharField(connection, drawn));
  // The arrays can be longer than ordinary texts, so their buffers follow the column size, with
  // 1024 as the lower limit.
  const int64_t dzdvSize = std::max<int64_t>(adapter->getColumnSize(presTable, cRelDientzurdarstellungvon), 1024);
  const int64_t tablesSize = std::max<int64_t>(adapter->getColumnSize(presTable, cAuxDzdvTblname), 1024);
  if (!connection->allocStatement()) return result;
  if (!connection->execute(select->toSql(), true)) {
    connection->freeStatement();
    return result;
  }
  std::vector<std::unique_ptr<DatabaseFieldBase>> fields;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int index = static_cast<int>(c);
    if (columns[c] == &cColGeom)
      fields.emplace_back(new DatabaseBinaryField(connection, index, geomSize));
    else if (columns[c] == &cRelDientzurdarstellungvon)
      fields.emplace_back(new DatabaseLongVarCharArrayField(connection, index, dzdvSize));
    else if (columns[c] == &cAuxDzdvTblname)
      fields.emplace_back(new DatabaseLongVarCharArrayField(connection, index, tablesSize));
    else
      fields.emplace_back(new DatabaseLongVarCharField(connection, index, 1024));
  }
  // Gives null for a column that this kind does not read, which the rotation below uses to tell
  // the kinds apart.
  auto field = [&](const qorString& name) -> DatabaseFieldBase* {
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (columns[c] == &name) return fields[c].get();
    return nullptr;
  };
  // The records wait where they were read and go to the list once, into a
  // list of the capacity appending them one by one would give it: growing
  // the list copied every record read so far each time. The fields are not
  // cleared between rows, each fetch rewrites them.
  std::deque<Record> records;
  while (connection->fetch()) {
    Record& record = records.emplace_back();
    record.gmlId = field(cColGmlid)->asString();
    auto* geom = static_cast<DatabaseBinaryField*>(field(cColGeom));
    record.wkb = bytesOf(*geom);
    const qorArray<qorString> presented = field(cRelDientzurdarstellungvon)->asStringArray();
    record.dzdv.RemoveAll();
    for (int i = 0; i < presented.GetCount(); ++i) record.dzdv.Add(presented[i]);
    // A missing or unreadable number becomes -1, here and for the priority below.
    record.snr = field(cColSnrSignr)->asString().ToInt(-1);
    record.dpr = field(cColDprDarstprior)->asString().ToInt(-1);
    record.art = field(cColArtArt)->asString();
    record.crs = field(cColCrs)->asString();
    if constexpr (std::is_base_of_v<DtNdaPresApPPO, Record>) {
      // A missing scale counts as 1.0, but for a text along a line it becomes -1.0, which the
      // reader of the record can tell from a real scale.
      const double fallback = kind == PresKind::LineText ? -1.0 : 1.0;
      record.ska = toDouble(field(cColSkaSkal)->asString(), fallback);
      // The column is not selected for line texts, so their records keep the rotation they were
      // made with.
      if (DatabaseFieldBase* dwi = field(cColDwiDrehw)) record.dwi = toDouble(dwi->asString(), 0.0);
    }
    if constexpr (std::is_base_of_v<DtNdaPresApPTO, Record>) {
      record.sit = field(cColSitSchriftinh)->asString();
      record.fsp = toDouble(field(cColFspFontsperr)->asString(), kind == PresKind::LineText ? -1.0 : 0.0);
      record.fha = alignment(field(cColFhaHor)->asString());
      record.fva = alignment(field(cColFvaVert)->asString());
    }
  }
  // The fields were made for the running statement, so they are destroyed before it is freed.
  fields.clear();
  connection->freeStatement();
  result.SetSize(appendedCapacity<Record>(records.size()));
  for (Record& record : records) result.AddMoved(std::move(record));
  return result;
}

// Both sides of mayPresent's test are lowered alike: only ASCII letters, as
// the names it tests are written.
void lowerAscii(std::wstring& text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
}

// fetchAll's callback takes no argument: the read of presentedInWindow keeps its state here.
struct PresentedRead {
  DatabaseLongVarCharField* field = nullptr;
  std::vector<std::wstring>* texts = nullptr;
  bool truncated = false;
};
// Each thread has its own state, so reads in different threads do not mix. It holds pointers to
// locals of presentedInWindow and is valid only while that method runs its fetch.
thread_local PresentedRead presentedRead;

void collectPresented() {
  PresentedRead& read = presentedRead;
  // One text cut short spoils the whole read, since the missing end might name the table asked
  // for. The flag stays set and the remaining rows are passed over. A NULL names no table and is
  // skipped.
  if (read.field->isTruncated()) read.truncated = true;
  if (read.truncated || read.field->isNull()) return;
  std::wstring text = read.field->asString().GetWideText();
  lowerAscii(text);
  read.texts->push_back(std::move(text));
}

// A name both dialects write unchanged into an array's text: letters, digits and "_".
bool writtenAsIs(const std::wstring& name) {
  if (name.empty()) return false;
  for (wchar_t c : name)
    if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_')) return false;
  return true;
}

}  // namespace

// Starts a stretch in which window answers are remembered. The presentation tables should not
// change until endPass, as a remembered answer is not read again.
void NdaPresMan::beginPass() {
  passPresented.clear();
  passOpen = true;
}

void NdaPresMan::endPass() {
  passPresented.clear();
  passOpen = false;
}

// Reads the different name arrays found in a window, in lower case. No value means that the answer
// is not known; an empty list means that the window presents nothing, and just that difference
// lets mayPresent spare a query.
std::optional<std::vector<std::wstring>> NdaPresMan::presentedInWindow(const qorString& presTable, int eastMin,
                                                                       int eastMax, int northMin, int northMax) {
  if (!adapter || !connection || !stmtBuilder) return std::nullopt;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(presTable);
  // Many objects of a window share the same array, so DISTINCT keeps the list short.
  select->addColumn(qorString(L"DISTINCT ") + quoteIdentifier(cAuxDzdvTblname), true);
  whereExtentOverlaps(*select, connection, eastMin, eastMax, northMin, northMax);
  const int64_t size = std::max<int64_t>(adapter->getColumnSize(presTable, cAuxDzdvTblname), 1024);
  if (!connection->allocStatement()) return std::nullopt;
  std::optional<std::vector<std::wstring>> texts;
  // Not reported: a failure here leaves the queries to run and report it.
  if (connection->execute(select->toSql(), false)) {
    std::vector<std::wstring> read;
    DatabaseLongVarCharField field(connection, 0, size);
    presentedRead = {&field, &read, false};
    // Only a read that reached the last row, every text whole, may spare a query.
    if (connection->fetchAll(collectPresented) && !presentedRead.truncated) texts = std::move(read);
    // The pointers are cleared before field and read go out of scope, so that none is left
    // pointing at them.
    presentedRead = {};
  }
  connection->freeStatement();
  return texts;
}

// Answers true when in doubt, because true merely lets the query run, while a wrong false would
// lose objects from the map. Outside a pass it does not read anything.
bool NdaPresMan::mayPresent(const qorString& presTable, const qorString& drawn, int eastMin, int eastMax,
                            int northMin, int northMax) {
  // A row passes the query's test only when its array names the drawn table
  // exactly, so the name stands in the array's text as it is; letter case
  // is ignored here, which only keeps more queries.
  if (!passOpen || !writtenAsIs(drawn.GetWideText())) return true;
  // The drawn table is not part of the key, so several tables drawn in the same window share one
  // read.
  const PassWindow key{presTable.GetWideText(), eastMin, eastMax, northMin, northMax};
  auto found = passPresented.find(key);
  // A failed read is remembered too, as no value, so it is not tried again for each drawn table of
  // the pass.
  if (found == passPresented.end())
    found = passPresented.emplace(key, presentedInWindow(presTable, eastMin, eastMax, northMin, northMax)).first;
  if (!found->second) return true;
  std::wstring name = drawn.GetWideText();
  lowerAscii(name);
  // A part of a longer name matches as well: ax_weg is found in ax_wegpfad. That costs a query
  // without result but loses nothing.
  for (const std::wstring& text : *found->second)
    if (text.find(name) != std::wstring::npos) return true;
  return false;
}

// The table given is the drawn one; the table that is read is fixed for each of these four
// methods.
DtNdaPresApPPOList NdaPresMan::getPresApPPO(const qorString& table, double xMin, double xMax, double yMin, double yMax) {
  return presentationObjects<DtNdaPresApPPO, DtNdaPresApPPOList>(*this, PresKind::Point, cTblApppo, table, xMin, xMax,
                                                                 yMin, yMax);
}

DtNdaPresApLPOList NdaPresMan::getPresApLPO(const qorString& table, double xMin, double xMax, double yMin, double yMax) {
  return presentationObjects<DtNdaPresApLPO, DtNdaPresApLPOList>(*this, PresKind::Line, cTblAplpo, table, xMin, xMax,
                                                                 yMin, yMax);
}

DtNdaPresApPTOList NdaPresMan::getPresApPTO(const qorString& table, double xMin, double xMax, double yMin, double yMax) {
  return presentationObjects<DtNdaPresApPTO, DtNdaPresApPTOList>(*this, PresKind::Text, cTblAppto, table, xMin, xMax,
                                                                 yMin, yMax);
}

DtNdaPresApLTOList NdaPresMan::getPresApLTO(const qorString& table, double xMin, double xMax, double yMin, double yMax) {
  return presentationObjects<DtNdaPresApLTO, DtNdaPresApLTOList>(*this, PresKind::LineText, cTblAplto, table, xMin,
                                                                 xMax, yMin, yMax);
}

}  // namespace NAS
