/*
 * Fills and queries the location designations of parcels and buildings. prepare provides four
 * derived columns in three designation tables, location and municipality each as text and as
 * phonetic key, with coded parts resolved through the key catalogues. The queries read those
 * columns and so rely on a completed preparation: by id for one designation, along the reference
 * columns from a parcel or building to its designations, and back from designations to the objects
 * that name them. A kind of 0, 1 or 2 tells designations without number, with house number and
 * with pseudo number apart.
 */
#include "nas/adapter/NdaLageMan.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaRows.h"
#include "nas/db/Connections.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlStatement.h"

namespace NAS {

namespace {

const qorString kOhneHsnr = L"ax12001_lag_bez_ohne_hsnr";
const qorString kMitHsnr = L"ax12002_lag_bez_mit_hsnr";
const qorString kPseudoHsnr = L"ax12003_lag_bez_pseudo_hsnr";
const qorString kHausnummer = L"hnr_hausnummer";
const qorString kPseudoNr = L"pnr_pseudo_nr";
const qorString kStreetCatalogue = L"ax73013_lag_bez_kat";
const qorString kMunicipalityCatalogue = L"ax73005_gemeinde";
const qorString kParcels = L"ax11001_flurstueck";
const qorString kBuildings = L"ax31001_gebaeude";
const qorString kZeigtAuf = L"zeigtauf";
const qorString kWeistAuf = L"weistauf";
const qorString kHat = L"hat";
// The derived columns, in the order prepareTable computes them.
const qorString* const kDerived[] = {&cAuxLage, &cAuxLageEnc, &cAuxGem, &cAuxGemEnc};
constexpr std::size_t kDerivedCount = std::size(kDerived);

// Replaces only an empty part; one that is present goes into the key as it is stored, without
// padding.
qorString orZeros(const qorString& part, const wchar_t* zeros) { return part.IsEmpty() ? qorString(zeros) : part; }

bool contains(const qorArray<qorString>& list, const qorString& text) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i] == text) return true;
  return false;
}

// The size handed to the array fields is that of the column, but at least 1024, which also covers
// a size reported as zero or negative.
int64_t arraySize(NasDbAdapt* adapter, const qorString& table, const qorString& column) {
  return std::max<int64_t>(adapter->getColumnSize(table, column), 1024);
}

// Lower case with the umlauts, whatever the run time's case mapping knows.
std::wstring lowered(const qorString& text) {
  std::wstring out = text.ToLowerCopy().GetWideText();
  for (wchar_t& c : out) {
    if (c == L'\u00C4') c = L'\u00E4';
    if (c == L'\u00D6') c = L'\u00F6';
    if (c == L'\u00DC') c = L'\u00FC';
  }
  return out;
}

// The comparison form of mode 1: trimmed, in lower case, and with everything dropped but a to z,
// digits, umlauts and sharp s. "Haupt-Str. 5" and "hauptstr 5" both give "hauptstr5".
std::wstring reduced(const qorString& text) {
  std::wstring out;
  for (wchar_t c : lowered(text.Trim()))
    if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'\u00E4' || c == L'\u00F6' || c == L'\u00FC' ||
        c == L'\u00DF')
      out += c;
  return out;
}

// Matches value from i against pattern from j, where "?" takes one character, "*" any number
// including none, and a backslash makes the next pattern character literal. The loop walks both
// strings and calls itself only at a star.
bool wildcard(const std::wstring& value, const std::wstring& pattern, std::size_t i, std::size_t j) {
  bool escaped = false;
  for (;;) {
    // With the value used up the pattern still matches if just stars are left: "weg" against
    // "weg**" succeeds, "weg" against "weg?" does not.
    if (i >= value.size()) {
      while (j < pattern.size() && pattern[j] == L'*' && !escaped) ++j;
      return j >= pattern.size();
    }
    if (j >= pattern.size()) return false;
    const wchar_t c = pattern[j++];
    if (escaped) {
      escaped = false;
    } else if (c == L'\\') {
      escaped = true;
      continue;
    } else if (c == L'?') {
      ++i;
      continue;
    } else if (c == L'*') {
      // A run of stars counts as one, which spares the nested calls a second star would cause.
      if (j < pattern.size() && pattern[j] == L'*') continue;
      // The star first takes the whole rest and then gives back one character at a time. For value
      // "abc" and pattern "a*c" the star is met with i at 1; k is first 3, where the c finds
      // nothing, then 2, where it matches. Testing k before it is decremented keeps the unsigned
      // count right when i is 0.
      for (std::size_t k = value.size() + 1; k-- > i;)
        if (wildcard(value, pattern, k, j)) return true;
      return false;
    }
    if (value[i] != c) return false;
    ++i;
  }
}

}  // namespace

// The catalogues' texts of the keys one preparation asked, with their kept
// look-ups. The catalogues do not change during the preparation, and the
// three tables name mostly the same keys; the texts known are let go past a
// bound, so that the memory stays flat.
struct NdaLageMan::Catalogues {
  // One catalogue: its look-up and the texts gathered so far, by full key. An empty text records a
  // key for which none was found.
  struct One {
    NdaKeyedLookup lookup;
    std::map<std::wstring, qorString> texts;
  };
  explicit Catalogues(const NdaLageMan& manager)
      : kept(manager.connection),
        streets{lookupOf(manager, kStreetCatalogue)},
        municipalities{lookupOf(manager, kMunicipalityCatalogue)} {}
  NdaKeyedLookup lookupOf(const NdaLageMan& manager, const qorString& table) {
    // Without the key catalogue manager or the catalogue every text is empty.
    const bool there = manager.katMan && manager.adapter->hasTable(table);
    // The column order fixes what lookUp reads from a row: the key in row[0], the designation in
    // row[1].
    return NdaKeyedLookup(manager.connection, kept, manager.adapter->dialect == NasDbAdapt::SQLite, there, table,
                          {L"sch_schluessel_ges", L"bez_bezeichnung"}, L"sch_schluessel_ges");
  }
  // Has to stand before the look-ups, which are built from it, because members are initialised in
  // the order of their declaration.
  NdaKeptStatements kept;
  One streets, municipalities;
};

namespace {

// The bound on the texts kept per catalogue, tested in lookUp before a chunk's keys are added.
// With 19,900 texts known and 200 keys asked the sum is 20,100, so the map is emptied and the 200
// are looked up afresh, even those known before.
constexpr std::size_t kKnownCatalogueTexts = 20000;

}  // namespace

// katMan has to be fetched before a preparation, because Catalogues looks texts up only when it is
// there.
bool NdaLageMan::init() {
  katMan = adapter ? adapter->getKatMan() : nullptr;
  ready = NdaManager::init();
  return ready;
}

bool NdaLageMan::prepare() {
  if (!connection) return false;
  _PrintTrace(qorString(L"Lagebezeichnung-Manager wird vorbereitet .."));
  // One look-up of a key for the three tables.
  Catalogues shared(*this);
  // The member points at a local for the length of this call, so it is reset below before the
  // local goes. The chain of calls stops at the first table that fails, and the tables after it
  // are not prepared.
  catalogues = &shared;
  const bool done = prepareOhneHsnr() && prepareMitHsnr() && preparePseudoHsnr();
  catalogues = nullptr;
  return done;
}

bool NdaLageMan::prepareOhneHsnr() { return prepareTable(kOhneHsnr); }
bool NdaLageMan::prepareMitHsnr() { return prepareTable(kMitHsnr); }
bool NdaLageMan::preparePseudoHsnr() { return prepareTable(kPseudoHsnr); }

bool NdaLageMan::hasColumn(const qorString& table, const qorString& column) const {
  const qorArray<qorString> columns = adapter->getColumnNames(table);
  return contains(columns, column);
}

// Makes the four derived columns available: with keepValues they are provided with what they
// already hold, without it they are renewed. A missing table counts as success, since an import
// need not bring designations of each kind; a missing connection or statement builder is a
// failure.
bool NdaLageMan::addDerivedColumns(const qorString& table, bool keepValues) {
  if (!adapter || !adapter->hasTable(table)) return true;
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!meta || !stmtBuilder) return false;
  std::vector<qorString> columns;
  for (const qorString* column : kDerived) columns.push_back(*column);
  const qorString type = NdaCfgMan::columnType(cSysColTblName);
  return keepValues ? adapter->provideColumns(table, columns, type) : adapter->renewColumns(table, columns, type);
}

// The texts of the keys, as NdaKatMan::getText gives them (the first entry,
// trimmed; empty without one), looked up where they are not known yet. A
// look-up that fails (the connection reports it) leaves its texts empty.
void NdaLageMan::lookUp(Catalogues& catalogues, bool streets, std::vector<std::wstring> keys) {
  Catalogues::One& one = streets ? catalogues.streets : catalogues.municipalities;
  // Let go before the known keys are passed over: the chunk's rows read
  // their texts from here.
  if (one.texts.size() + keys.size() > kKnownCatalogueTexts) one.texts.clear();
  // What remains are the keys still to ask; a chunk whose keys are all known ends here without a
  // look-up.
  std::erase_if(keys, [&](const std::wstring& key) { return one.texts.count(key) > 0; });
  if (keys.empty()) return;
  NdaRows rows;
  one.lookup.read(keys, rows);
  for (const auto& row : rows) one.texts.emplace(row[0], qorString(row[1].c_str()).Trim());
  // Keys that got no row are entered with an empty text, so that later chunks do not ask for them
  // again. The texts just read are not touched, because emplace leaves an existing entry alone;
  // for the same reason the first row of a key wins above.
  for (const std::wstring& key : keys) one.texts.emplace(key, qorString());
}

// The derived columns keep their values from the last preparation: a row is
// written only where what it would get differs from what it holds, so that an
// update file's preparation writes the few rows it changed. The result is the
// one of emptied columns filled anew, also for a key stored with blanks, whose
// values went to the trimmed key's row (that row then takes them, in the
// order of the walk) and which itself stayed empty.
bool NdaLageMan::prepareTable(const qorString& table) {
  if (!adapter || !adapter->hasTable(table)) return true;
  _PrintTrace(qorString(L"  Tabelle: ") + table + L" - wird vorbereitet ..");
  // Only the columns the table has are read: the others count as empty.
  const qorString wanted[] = {cColGmlid,  L"unv_unverschluesselt", L"lan_land", L"rbz_regierungsbezirk",
                              L"krs_kreis", L"gem_gemeinde",         L"lag_lage"};
  std::vector<NdaColumn> columns;
  // Maps an index in wanted to the index in the row read, with -1 for a column the table lacks.
  // Without rbz_regierungsbezirk, for instance, krs_kreis is 4 in wanted but 3 in the row. The key
  // column has to stay first in wanted: the test below takes position 0 as the sign that it
  // exists.
  std::vector<int> position(7, -1);
  for (int k = 0; k < 7; ++k)
    if (hasColumn(table, wanted[k])) {
      position[k] = static_cast<int>(columns.size());
      columns.push_back({wanted[k]});
    }
  // Without keys there are no rows to fill: the columns are left empty.
  const bool keyed = position[0] == 0;
  if (!addDerivedColumns(table, keyed)) return false;
  if (!keyed) return true;
  // The derived columns follow the source columns in each row read, and held is the index of the
  // first of them.
  const std::size_t held = columns.size();
  for (const qorString* column : kDerived) columns.push_back({*column});

  // A chunk's keys are looked up together (those of the preparation's tables
  // before it known).
  std::optional<Catalogues> own;
  // Called on its own and not from prepare, the table gets catalogues that last for this call
  // only.
  if (!catalogues) own.emplace(*this);
  Catalogues& known = catalogues ? *catalogues : *own;

  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
  update.bindAlways();
  // Trimmed keys whose row a key with blanks gave values: written whatever it holds.
  std::set<std::wstring> forced;
  struct Row {
    std::wstring key;  // trimmed: the row the old values went to
    bool own;          // the key as stored is that key
    qorString municipality, freeText, street;
  };
  std::vector<Row> parts;
  return readStoredInOneTransaction(adapter, connection, stmtBuilder, table, columns, [&](const NdaStoredRows& rows) {
    // Each chunk is walked twice, with parts[r] belonging to rows[r]. The first pass splits the
    // rows and collects their keys, so that one look-up per catalogue serves the chunk; the second
    // computes the values and compares them with those stored.
    parts.clear();
    parts.reserve(rows.size());
    std::vector<std::wstring> streetKeys, municipalityKeys;
    for (const auto& row : rows) {
      // A column the table lacks and a blank value both arrive as an empty text, so orZeros gives
      // them the same zeros.
      auto value = [&](int k) { return position[k] < 0 ? qorString() : qorString(row[position[k]].text.c_str()).Trim(); };
      Row part;
      part.key = value(0).GetWideText();
      part.own = !row[0].null && part.key == row[0].text;
      // Parts of two, one, two and three digits make the municipality key, and lag_lage adds five
      // more for the street key. With 05, 3, 15, 000 and 01234 the keys are 05315000 and
      // 0531500001234; with an empty rbz_regierungsbezirk the first would be 05015000.
      part.municipality = orZeros(value(2), L"00") + orZeros(value(3), L"0") + orZeros(value(4), L"00") +
                          orZeros(value(5), L"000");
      part.freeText = value(1);
      // A free text takes precedence over the coded street, so for such a row the street key is
      // neither built nor looked up.
      if (part.freeText.IsEmpty()) {
        part.street = part.municipality + orZeros(value(6), L"00000");
        streetKeys.push_back(part.street.GetWideText());
      }
      municipalityKeys.push_back(part.municipality.GetWideText());
      parts.push_back(std::move(part));
    }
    lookUp(known, true, std::move(streetKeys));
    lookUp(known, false, std::move(municipalityKeys));
    auto text = [](const Catalogues::One& one, const qorString& key) {
      auto found = one.texts.find(key.GetWideText());
      return found == one.texts.end() ? qorString() : found->second;
    };
    SqlRecordBatch updates;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const Row& part = parts[r];
      const auto& stored = rows[r];
      const qorString lage = !part.freeText.IsEmpty() ? part.freeText : text(known.streets, part.street);
      const qorString gem = text(known.municipalities, part.municipality);
      // The order has to be that of kDerived, since the comparison and the update below pair the
      // two by index. The second and fourth values are the phonetic keys of the texts before them.
      const std::wstring values[] = {lage.GetWideText(), phonetic.getKey(lage).GetWideText(), gem.GetWideText(),
                                     phonetic.getKey(gem).GetWideText()};
      // A row under its own key is written when one of its four values differs. A key stored with
      // blanks writes in any case, because its values go to another row whose content is not known
      // here. A forced key writes because what was read for it may be older than the update an
      // earlier row sent to it.
      bool write = !part.own || forced.count(part.key) > 0;
      bool holdsAny = false;
      for (std::size_t c = 0; c < kDerivedCount; ++c) {
        write = write || !stored[held + c].holds(&values[c]);
        holdsAny = holdsAny || !stored[held + c].holds(nullptr);
      }
      if (!part.own) {
        // Its own row is left empty; a NULL key cannot be named, and was never filled.
        if (holdsAny && !stored[0].null) {
          // For a stored key "A " this sets the row's own columns to NULL, and the update further
          // down gives the values to row "A". If "A" itself comes later in the walk, forced makes
          // it write its own values over them.
          update.reset(dialect, SqlRecordText::Kind::Update, table);
          for (const qorString* column : kDerived) {
            update.column(column->GetWideText());
            update.null();
          }
          update.whereEquals(cColGmlid.GetWideText(), stored[0].text);
          updates.add(update);
        }
        forced.insert(part.key);
      }
      if (!write) continue;
      update.reset(dialect, SqlRecordText::Kind::Update, table);
      for (std::size_t c = 0; c < kDerivedCount; ++c) {
        update.column(kDerived[c]->GetWideText());
        update.text(values[c]);
      }
      update.whereEquals(cColGmlid.GetWideText(), part.key);
      updates.add(update);
    }
    // The updates of the chunk join the transaction that is already open for the reading and do
    // not start one of their own.
    return updates.runInOpenTransaction(connection);
  });
}

// Reads one designation by its id, taking the first row only. When the table, the statement or the
// row is missing, the record stays as constructed, which the callers recognise by a kind of -1; a
// hit carries the kind passed in.
DtNdaLageAdr NdaLageMan::getLage(const qorString& table, const qorString& numberColumn, int kind,
                                 const qorString& gmlId) {
  DtNdaLageAdr record;
  if (!connection || !stmtBuilder || !adapter || !adapter->hasTable(table)) return record;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  select->addColumn(cAuxLage);
  select->addColumn(cAuxGem);
  // The number is the third column only for a kind that has one, so the field at index 2 below is
  // made under the same condition.
  if (!numberColumn.IsEmpty()) select->addColumn(numberColumn);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, gmlId));
  if (!connection->allocStatement()) return record;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField lage(connection, 0, 1024);
    DatabaseLongVarCharField gem(connection, 1, 1024);
    std::unique_ptr<DatabaseLongVarCharField> number;
    if (!numberColumn.IsEmpty()) number = std::make_unique<DatabaseLongVarCharField>(connection, 2, 1024);
    if (connection->fetch())
      record = DtNdaLageAdr(gem.asString().Trim(), lage.asString().Trim(),
                            number ? number->asString().Trim() : qorString(), gmlId, kind);
  }
  connection->freeStatement();
  return record;
}

DtNdaLageAdr NdaLageMan::getLageOhneHsnr(const qorString& gmlId) { return getLage(kOhneHsnr, qorString(), 0, gmlId); }
DtNdaLageAdr NdaLageMan::getLageMitHsnr(const qorString& gmlId) { return getLage(kMitHsnr, kHausnummer, 1, gmlId); }
DtNdaLageAdr NdaLageMan::getLagePseudoHsnr(const qorString& gmlId) {
  return getLage(kPseudoHsnr, kPseudoNr, 2, gmlId);
}

// Follows a parcel's weistauf references to designations with a number and its zeigtauf references
// to those without; the numbered ones come first in the result. A reference whose designation is
// not found adds nothing.
DtNdaLageAdrList NdaLageMan::getLageAdr(const qorString& parcelGmlId) {
  DtNdaLageAdrList found;
  const qorString id = parcelGmlId.Trim();
  if (id.IsEmpty() || !connection || !stmtBuilder || !adapter || !adapter->hasTable(kParcels)) return found;
  const int64_t zeigtSize = arraySize(adapter, kParcels, kZeigtAuf);
  const int64_t weistSize = arraySize(adapter, kParcels, kWeistAuf);
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(kParcels);
  select->addColumn(kZeigtAuf);
  select->addColumn(kWeistAuf);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, id));
  qorArray<qorString> zeigt, weist;
  if (!connection->allocStatement()) return found;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharArrayField zeigtField(connection, 0, zeigtSize);
    DatabaseLongVarCharArrayField weistField(connection, 1, weistSize);
    while (connection->fetch()) {
      const qorArray<qorString> z = zeigtField.asStringArray();
      const qorArray<qorString> w = weistField.asStringArray();
      for (int i = 0; i < z.GetCount(); ++i) zeigt.Add(z[i]);
      for (int i = 0; i < w.GetCount(); ++i) weist.Add(w[i]);
    }
  }
  // The references are copied out and the statement is freed before they are resolved, because
  // getLage allocates a statement on the same connection for each of them.
  connection->freeStatement();
  // A house-number reference may name a designation with a pseudo number:
  // the parcel is shown with it rather than without a location.
  for (int i = 0; i < weist.GetCount(); ++i) {
    DtNdaLageAdr record = getLageMitHsnr(weist[i]);
    if (record.kind == -1) record = getLagePseudoHsnr(weist[i]);
    if (record.kind != -1) found.Add(record);
  }
  for (int i = 0; i < zeigt.GetCount(); ++i) {
    const DtNdaLageAdr record = getLageOhneHsnr(zeigt[i]);
    if (record.kind != -1) found.Add(record);
  }
  return found;
}

// The columns are used differently from those of a parcel: here zeigtauf names designations with a
// house number, and hat, a single reference, names one with a pseudo number. As in getLageAdr, the
// statement is freed before the references are resolved.
DtNdaLageAdrList NdaLageMan::getGebaeudeLageAdr(const qorString& buildingGmlId) {
  DtNdaLageAdrList found;
  const qorString id = buildingGmlId.Trim();
  if (id.IsEmpty() || !connection || !stmtBuilder || !adapter || !adapter->hasTable(kBuildings)) return found;
  const int64_t zeigtSize = arraySize(adapter, kBuildings, kZeigtAuf);
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(kBuildings);
  select->addColumn(kZeigtAuf);
  select->addColumn(kHat);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, id));
  qorArray<qorString> zeigt;
  qorString hat;
  if (!connection->allocStatement()) return found;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharArrayField zeigtField(connection, 0, zeigtSize);
    DatabaseLongVarCharField hatField(connection, 1, 1024);
    if (connection->fetch()) {
      zeigt = zeigtField.asStringArray();
      hat = hatField.asString().Trim();
    }
  }
  connection->freeStatement();
  for (int i = 0; i < zeigt.GetCount(); ++i) {
    const DtNdaLageAdr record = getLageMitHsnr(zeigt[i]);
    if (record.kind != -1) found.Add(record);
  }
  if (!hat.IsEmpty()) {
    const DtNdaLageAdr record = getLagePseudoHsnr(hat);
    if (record.kind != -1) found.Add(record);
  }
  return found;
}

// Compares a text with a search term by mode: 0 by equal phonetic keys, 1 by equal reduced forms,
// 2 by wildcard pattern. Any other mode matches nothing.
bool NdaLageMan::matchText(const qorString& value, const qorString& pattern, int mode) {
  switch (mode) {
    case 0:
      return phonetic.getKey(value.Trim()).CompareNoCase(phonetic.getKey(pattern.Trim()).GetWide()) == 0;
    case 1:
      return reduced(value) == reduced(pattern);
    case 2:
      return matchWildcard(value, pattern, 0, 0);
    default:
      return false;
  }
}

// Both sides are lowered first, so case does not count, and a negative start position is taken as
// 0.
bool NdaLageMan::matchWildcard(const qorString& value, const qorString& pattern, int valueAt, int patternAt) {
  if (value.IsEmpty() && pattern.IsEmpty()) return true;
  if (pattern == L"*") return true;
  return wildcard(lowered(value), lowered(pattern), static_cast<std::size_t>(std::max(valueAt, 0)),
                  static_cast<std::size_t>(std::max(patternAt, 0)));
}

// Reads the designation tables in full and filters here, because the phonetic, reduced and
// wildcard comparisons are not made in SQL. An empty criterion still takes part once another one
// is given: in mode 2 it fits only an empty text, while "*" there leaves the criterion open.
DtNdaLageAdrList NdaLageMan::searchLageAdr(const qorString& gemeinde, int gemeindeMode, const qorString& lage,
                                           int lageMode, const qorString& nummer, int nummerMode) {
  DtNdaLageAdrList found;
  if (gemeinde.IsEmpty() && lage.IsEmpty() && nummer.IsEmpty()) return found;
  if (!connection || !stmtBuilder) return found;
  const qorString gemPattern = gemeinde.Trim(), lagePattern = lage.Trim(), numberPattern = nummer.Trim();
  // House numbers are compared in reduced form where the phonetic mode is asked for, so that "12
  // A" finds "12a".
  const int numberMode = nummerMode == 0 ? 1 : nummerMode;
  qorArray<qorString> tables;
  if (cfgMan && cfgMan->lageTables.GetCount() > 0)
    tables = cfgMan->lageTables;
  else
    tables.Add(kOhneHsnr).Add(kMitHsnr).Add(kPseudoHsnr);
  for (int t = 0; t < tables.GetCount(); ++t) {
    const qorString& table = tables[t];
    // An import without designations of a kind has no table for them: nothing
    // to find there, and no failed statement to report on every search.
    if (adapter && !adapter->hasTable(table)) continue;
    // The number is read and tested for kind 1 alone; records of the other kinds carry an empty
    // number. A configured table that is neither of the two compared here counts as kind 0.
    const bool withNumber = table.Trim().CompareNoCase(kMitHsnr.GetWide()) == 0;
    const int kind = withNumber ? 1 : table.Trim().CompareNoCase(kPseudoHsnr.GetWide()) == 0 ? 2 : 0;
    std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
    select->setFrom(table);
    select->addColumn(cColGmlid);
    select->addColumn(cAuxGem);
    select->addColumn(cAuxGemEnc);
    select->addColumn(cAuxLage);
    select->addColumn(cAuxLageEnc);
    if (withNumber) select->addColumn(kHausnummer);
    // A table whose statement cannot be allocated is passed over, and the search goes on with the
    // next one.
    if (!connection->allocStatement()) continue;
    if (connection->execute(select->toSql(), true)) {
      // The field indexes follow the order of the addColumn calls above, so a column added in
      // between shifts those after it.
      DatabaseLongVarCharField gmlId(connection, 0, 1024);
      DatabaseLongVarCharField gem(connection, 1, 1024);
      DatabaseLongVarCharField gemEnc(connection, 2, 1024);
      DatabaseLongVarCharField lageField(connection, 3, 1024);
      DatabaseLongVarCharField lageEnc(connection, 4, 1024);
      std::unique_ptr<DatabaseLongVarCharField> number;
      if (withNumber) number = std::make_unique<DatabaseLongVarCharField>(connection, 5, 1024);
      while (connection->fetch()) {
        const qorString gemText = gem.asString().Trim();
        const qorString lageText = lageField.asString().Trim();
        const qorString numberText = number ? number->asString().Trim() : qorString();
        if (!matchText(gemText, gemPattern, gemeindeMode) || !matchText(lageText, lagePattern, lageMode)) continue;
        if (withNumber && !matchText(numberText, numberPattern, numberMode)) continue;
        found.Add(DtNdaLageAdr(gemText, lageText, numberText, gmlId.asString().Trim(), kind));
      }
    }
    connection->freeStatement();
  }
  return found;
}

// Finds the parcels that refer to the designations, the way back from getLageAdr: ids of kind 0
// are sought in zeigtauf, those of kind 1 in weistauf. The parcel table is read in full and the
// reference arrays are compared here, so the cost grows with parcels times designations. A parcel
// is listed once, however many references match.
qorArray<qorString> NdaLageMan::getFlurstuecke(const DtNdaLageAdrList& designations) {
  qorArray<qorString> parcels;
  if (!connection || !stmtBuilder || !adapter || !adapter->hasTable(kParcels) || designations.GetCount() == 0)
    return parcels;
  qorArray<qorString> withoutNumber, withNumber;
  for (int i = 0; i < designations.GetCount(); ++i) {
    if (designations[i].kind == 0) withoutNumber.Add(designations[i].gmlId);
    if (designations[i].kind == 1) withNumber.Add(designations[i].gmlId);
  }
  const int64_t zeigtSize = arraySize(adapter, kParcels, kZeigtAuf);
  const int64_t weistSize = arraySize(adapter, kParcels, kWeistAuf);
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(kParcels);
  select->addColumn(cColGmlid);
  select->addColumn(kZeigtAuf);
  select->addColumn(kWeistAuf);
  if (!connection->allocStatement()) return parcels;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField gmlId(connection, 0, 1024);
    DatabaseLongVarCharArrayField zeigtField(connection, 1, zeigtSize);
    DatabaseLongVarCharArrayField weistField(connection, 2, weistSize);
    while (connection->fetch()) {
      const qorString id = gmlId.asString().Trim();
      bool hit = false;
      const qorArray<qorString> z = zeigtField.asStringArray();
      // The hit ends both loops, so weistauf is not searched once zeigtauf has matched.
      for (int i = 0; i < z.GetCount() && !hit; ++i) hit = contains(withoutNumber, z[i]);
      const qorArray<qorString> w = weistField.asStringArray();
      for (int i = 0; i < w.GetCount() && !hit; ++i) hit = contains(withNumber, w[i]);
      if (hit && !contains(parcels, id)) parcels.Add(id);
    }
  }
  connection->freeStatement();
  return parcels;
}

qorArray<qorString> NdaLageMan::getFlurstuecke(const DtNdaLageAdr& designation) {
  DtNdaLageAdrList list;
  list.Add(designation);
  return getFlurstuecke(list);
}

qorArray<qorString> NdaLageMan::searchFlurstuecke(const qorString& gemeinde, int gemeindeMode, const qorString& lage,
                                                  int lageMode, const qorString& nummer, int nummerMode) {
  return getFlurstuecke(searchLageAdr(gemeinde, gemeindeMode, lage, lageMode, nummer, nummerMode));
}

// Finds the buildings for designations of kind 1; the other kinds are passed over. A building
// counts when its zeigtauf names one of them, or when its hat names a pseudo-number designation
// with the same location text and number. The ids of those pseudo designations are therefore read
// first, then the buildings are walked.
qorArray<qorString> NdaLageMan::getGebaeude(const DtNdaLageAdrList& designations) {
  qorArray<qorString> buildings;
  if (!connection || !stmtBuilder || !adapter || !adapter->hasTable(kBuildings)) return buildings;
  qorArray<qorString> withNumber, pseudo;
  std::unique_ptr<SqlSelect> pseudoSelect(stmtBuilder->createSelect());
  pseudoSelect->setFrom(kPseudoHsnr);
  pseudoSelect->addColumn(cColGmlid);
  for (int i = 0; i < designations.GetCount(); ++i) {
    const DtNdaLageAdr& d = designations[i];
    if (d.kind != 1) continue;
    // withNumber is filled after this test, so an OR is set before each block but the first. Two
    // designations give (location a AND number 1) OR (location b AND number 2).
    if (withNumber.GetCount() > 0) pseudoSelect->whereOr();
    withNumber.Add(d.gmlId);
    pseudoSelect->whereBeginBlock();
    pseudoSelect->whereEquals(cAuxLage, new DatabaseLongVarCharField(connection, d.lage));
    pseudoSelect->whereAnd();
    pseudoSelect->whereEquals(kPseudoNr, new DatabaseLongVarCharField(connection, d.nummer));
    pseudoSelect->whereEndBlock();
  }
  // Without a designation of kind 1 the select has no condition and would return the whole table,
  // so it is not run. If the table is missing or the statement fails, pseudo stays empty and
  // buildings are found through zeigtauf alone.
  if (withNumber.GetCount() > 0 && adapter->hasTable(kPseudoHsnr) && connection->allocStatement()) {
    if (connection->execute(pseudoSelect->toSql(), true)) {
      DatabaseLongVarCharField gmlId(connection, 0, 1024);
      while (connection->fetch()) pseudo.Add(gmlId.asString().Trim());
    }
    // Freed here because the walk over the buildings allocates its own statement on the same
    // connection.
    connection->freeStatement();
  }
  const int64_t zeigtSize = arraySize(adapter, kBuildings, kZeigtAuf);
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(kBuildings);
  select->addColumn(cColGmlid);
  select->addColumn(kZeigtAuf);
  select->addColumn(kHat);
  if (!connection->allocStatement()) return buildings;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField gmlId(connection, 0, 1024);
    DatabaseLongVarCharArrayField zeigtField(connection, 1, zeigtSize);
    DatabaseLongVarCharField hatField(connection, 2, 1024);
    while (connection->fetch()) {
      const qorString id = gmlId.asString().Trim();
      bool hit = false;
      const qorArray<qorString> z = zeigtField.asStringArray();
      for (int i = 0; i < z.GetCount() && !hit; ++i) hit = contains(withNumber, z[i]);
      const qorString hat = hatField.asString().Trim();
      // An empty hat is no reference and must not match an empty id in pseudo.
      if (!hit && !hat.IsEmpty()) hit = contains(pseudo, hat);
      if (hit && !contains(buildings, id)) buildings.Add(id);
    }
  }
  connection->freeStatement();
  return buildings;
}

qorArray<qorString> NdaLageMan::getGebaeude(const DtNdaLageAdr& designation) {
  DtNdaLageAdrList list;
  list.Add(designation);
  return getGebaeude(list);
}

// The designations found carry their stored location and number, and getGebaeude compares those
// with the pseudo designations, not the search terms given here.
qorArray<qorString> NdaLageMan::searchGebaeude(const qorString& gemeinde, int gemeindeMode, const qorString& lage,
                                               int lageMode, const qorString& nummer, int nummerMode) {
  return getGebaeude(searchLageAdr(gemeinde, gemeindeMode, lage, lageMode, nummer, nummerMode));
}

}  // namespace NAS
