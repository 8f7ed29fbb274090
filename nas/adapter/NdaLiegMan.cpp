/*
 * Links parcels to the persons who own them and makes persons and addresses searchable by phonetic
 * keys. prepare() first provides the derived columns, then fills them: assignPersons() follows the
 * chain from parcel over booking position, sheet and name number to person and writes both
 * directions, and prepareSearch() stores the phonetic keys of names and places. The fillers write
 * a row where its stored value differs from the new one, so a repeated run over unchanged data
 * queues no updates. The getters walk the same chain one step at a time by query or read the
 * filled columns back, which therefore need prepare() to have run; search() compares with the
 * phonetic keys or with the stored texts, depending on the mode.
 */
#include "nas/adapter/NdaLiegMan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaRows.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/NasMessages.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

namespace NAS {

namespace {

const qorString kStelle = L"ax21008_buchungsstelle";
const qorString kNamensnummer = L"ax21006_namensnummer";
const qorString kIstgebucht = L"istgebucht";
const qorString kBestandteil = L"istbestandteilvon";
// An array column: one position can point at several others, so it is unnested with elementsOf()
// when the chain is filled and asked with whereIsIn() in keyQuery().
const qorString kAn = L"an";
const qorString kLfdNr = L"lnr_lfd_nr";
const qorString kBenennt = L"benennt";
const qorString kHat = L"hat";
const qorString kPlz = L"plz_postzustellung";
const qorString kOrt = L"orp_ort_post";
const qorString kStrasse = L"str_strasse";
const qorString kHausnummer = L"hsn_hausnummer";
const qorString kNof = L"nof_name_oder_firma";
const qorString kVna = L"vna_vorname";

// Appends the value once (case-sensitive), in the order of first appearance.
void addOnce(qorArray<qorString>& list, const qorString& value) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i].Compare(value) == 0) return;
  list.Add(value);
}

// The scan is linear, which suits the short lists of a single parcel it is used for; a list over a
// whole table would need a set beside it.
void addOnce(std::vector<std::wstring>& list, const std::wstring& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Compares as addOnce() does, case-sensitively, so a key counts as present here exactly when
// addOnce() would refuse to add it.
bool holds(const qorArray<qorString>& list, const qorString& value) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i].Compare(value) == 0) return true;
  return false;
}

std::wstring wide(const qorString& text) { return text.GetWideText(); }
// Goes through c_str(), so a text with an embedded null character is cut there.
qorString trimmed(const std::wstring& text) { return qorString(text.c_str()).Trim(); }

// Queues the UPDATE that gives the row of the stored key the values (null:
// NULL in every column; an array's elements joined by kNdaElementSeparator)
// where the row does not hold them already. A NULL key names no row.
void queueChange(SqlRecordText& update, SqlRecordBatch& batch, Dialect dialect, const qorString& table,
                 const NdaStoredValue& key, const std::vector<const NdaStoredValue*>& stored,
                 const std::vector<qorString>& columns, bool array, const std::vector<std::wstring>* values) {
  if (key.null) return;
  bool holds = true;
  // stored and, where given, values run parallel to columns and are indexed unchecked; a caller
  // has to pass as many entries as there are columns. The loop stops at the first difference,
  // which is enough to write the row with all its columns.
  for (std::size_t c = 0; c < columns.size() && holds; ++c) holds = stored[c]->holds(values ? &(*values)[c] : nullptr);
  if (holds) return;
  // The callers reuse one update object for all rows, so the reset is what keeps the columns of
  // the row before out of this statement.
  update.reset(dialect, SqlRecordText::Kind::Update, table);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    update.column(columns[c].GetWideText());
    if (!values) {
      update.null();
    } else if (array) {
      update.beginArray();
      // Takes apart what joinedElements() put together. An array travels as one joined text so
      // that it can be compared with the stored value in a single step, and is split again only
      // when it is written.
      for (const std::wstring& element : elementsOf((*values)[c])) update.text(element);
      update.endArray();
    } else {
      update.text((*values)[c]);
    }
  }
  // The key goes in as it is stored, blanks included; a trimmed key would address a different row
  // or none.
  update.whereEquals(cColGmlid.GetWideText(), key.text);
  batch.add(update);
}

// Example: {"P1", "P2"} becomes P1, the separator, P2, with no separator at the end. An empty list
// gives an empty text, which is not the same as NULL; the callers pass a null pointer to
// queueChange() for a row without elements.
std::wstring joinedElements(const std::vector<std::wstring>& elements) {
  std::wstring joined;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    if (e > 0) joined += kNdaElementSeparator;
    joined += elements[e];
  }
  return joined;
}

}  // namespace

// Each step runs even if one before it failed, because the results are collected first and
// combined at the end; moving the calls into the && expression would skip the steps after a
// failure. The cleaning has to come first, since the later steps read and write the columns it
// provides.
bool NdaLiegMan::prepare() {
  if (!connection) return false;
  _PrintTrace(qorString(L"Liegenschafts-Manager wird vorbereitet .."));
  const bool parcels = cleanParcels();
  const bool persons = cleanPersons();
  const bool addresses = cleanAddresses();
  const bool assigned = assignPersons();
  const bool personSearch = preparePersonSearch();
  const bool addressSearch = prepareAddressSearch();
  return parcels && persons && addresses && assigned && personSearch && addressSearch;
}

// The columns are kept with their values where the step that fills them
// runs (it then writes only the rows that change) and emptied where it does
// not, as a column made anew would be.
bool NdaLiegMan::rebuild(const qorString& table, const std::vector<qorString>& columns, bool array, bool filled) {
  // Relies on the caller having checked that the connection has metadata; the three cleaning
  // methods do so before they call.
  DatabaseMetaData* meta = connection->getMetaData();
  qorString type = meta->textTypeName;
  if (array) type += qorString(L" ") + meta->arrayTypeSuffix();
  return filled ? adapter->provideColumns(table, columns, type) : adapter->renewColumns(table, columns, type);
}

// Asked both by the cleaning, to decide whether the owner columns keep their values, and by
// assignPersons(), to decide whether it runs. The two must stay in agreement: values kept without
// a run to refresh them would be out of date.
bool NdaLiegMan::assigns() const {
  return adapter && adapter->hasTable(cTblFlurstueck) && adapter->hasTable(cTblPerson);
}

// A missing table is no failure, here and in the two methods below: an import without such data
// has nothing to clean, and prepare() should not report an error for it.
bool NdaLiegMan::cleanParcels() {
  if (!adapter || !adapter->hasTable(cTblFlurstueck)) return true;
  if (!connection || !connection->getMetaData()) return false;
  _PrintTrace(qorString(L"  Flurst\u00fccke werden bereinigt .."));
  return rebuild(cTblFlurstueck, {cAuxPerson}, true, assigns());
}

bool NdaLiegMan::cleanPersons() {
  if (!adapter || !adapter->hasTable(cTblPerson)) return true;
  if (!connection || !connection->getMetaData()) return false;
  _PrintTrace(qorString(L"  Personen werden bereinigt .."));
  // Two calls because the columns differ in kind: the parcels are an array and depend on both
  // tables being there, while the two phonetic keys are plain text and are refilled by
  // preparePersonSearch() whenever the person table exists.
  return rebuild(cTblPerson, {cAuxFlst}, true, assigns()) && rebuild(cTblPerson, {cAuxNof, cAuxVna}, false, true);
}

bool NdaLiegMan::cleanAddresses() {
  if (!adapter || !adapter->hasTable(cTblAnschrift)) return true;
  if (!connection || !connection->getMetaData()) return false;
  _PrintTrace(qorString(L"  Anschriften werden bereinigt .."));
  // Passed as filled without a condition, since prepareAddressSearch() runs under the same test
  // for the table as this method.
  return rebuild(cTblAnschrift, {cAuxOrp, cAuxStr}, false, true);
}

namespace {

// The chain's reverse look-ups (the positions that point at a position, the
// name numbers of a sheet, the parcels of a person) have no index in the
// cadastral tables: they are written once into temporary tables of the
// session, keyed for the look-up, and asked a chunk of keys at a time.
struct ChainTables {
  ConnectionIF* connection;
  qorString schema;  // the dialect's schema of the session's temporary tables
  // The tables created so far, by their bare names. It is the list the destructor works through
  // and also the answer to has(), so a table belongs in it only after its CREATE succeeded.
  std::vector<qorString> made;

  qorString name(const wchar_t* table) const { return schema + L"." + table; }
  // Drops a table of the same name first, so that one left in the session by an earlier run does
  // not make the CREATE fail or bring in old rows. The CREATE takes the bare name, as TEMPORARY
  // already decides the schema; later statements use name().
  bool make(const wchar_t* table, const wchar_t* columns) {
    drop(table);
    if (!connection->executeDirect(
            qorString(L"CREATE TEMPORARY TABLE ") + quoteIdentifier(table) + L" (" + columns + L")", true))
      return false;
    made.push_back(table);
    return true;
  }
  bool has(const wchar_t* table) const { return std::find(made.begin(), made.end(), qorString(table)) != made.end(); }
  // Qualified with the temporary schema, so that a permanent table that happens to have the same
  // name is not dropped.
  void drop(const qorString& table) {
    connection->executeDirect(qorString(L"DROP TABLE IF EXISTS ") + quoteIdentifier(schema + L"." + table), false);
  }
  // Runs on each way out of assignPersons(), including the early returns on failure, so the
  // session is not left with the tables.
  ~ChainTables() {
    for (const qorString& table : made) drop(table);
  }
};

// Keyed by the position pointed at, with the positions that point at it: the array in kStelle
// turned round.
const wchar_t* const kPointing = L"_nda_chain_an";
// Keyed by the sheet, with the running number and key of each name number on it.
const wchar_t* const kNumbers = L"_nda_chain_nr";
// Keyed by the person, with the parcels. It is written while the parcels are walked and read in
// the second pass over the persons.
const wchar_t* const kOwners = L"_nda_chain_owner";

}  // namespace

// The parcels are walked a chunk at a time in the order of their keys; each
// chunk's chain is asked a chunk of keys at a time, and its updates are
// written before the next chunk is read, so that the memory stays that of a
// chunk. Equal running numbers of a sheet keep the order of the name
// numbers' keys, the positions that point at one position that of theirs.
bool NdaLiegMan::assignPersons() {
  if (!adapter || !connection || !stmtBuilder) return false;
  // Success without work: the cleaning has already emptied the owner column of whichever of the
  // two tables exists.
  if (!assigns()) return true;
  _PrintTrace(qorString(L"  Zuordnung Personen wird vorbereitet .."));
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  ChainTables chain{connection, dialect == SQLiteDialect ? qorString(L"temp") : qorString(L"pg_temp"), {}};
  // The positions that point at others and the name numbers go into tables
  // made with their first rows: one that gets none is never asked (most
  // positions point at none).
  if (!chain.make(kOwners, L"person TEXT, seq INTEGER, parcel TEXT, PRIMARY KEY (person, seq)")) return false;

  SqlRecordText insert(dialect, SqlRecordText::Kind::Insert, chain.name(kPointing));
  insert.bindAlways();
  // One counter serves all three chain tables. It makes each (key, seq) pair unique even when the
  // same pair of values is added twice, and ORDER BY seq gives back the order of insertion; the
  // gaps it leaves within one table do not matter.
  int seq = 0;
  // Copies a source table into a chain table chunk by chunk. rowsOf turns one source row into
  // none, one or several inserts, and the chain table is created when the first chunk with inserts
  // arrives. A source that does not exist counts as filled.
  auto fill = [&](const qorString& source, const std::vector<NdaColumn>& columns, const wchar_t* into,
                  const wchar_t* intoColumns,
                  const std::function<void(const std::vector<std::wstring>&, SqlRecordBatch&)>& rowsOf) {
    if (!adapter->hasTable(source)) return true;
    return readRowsInOneTransaction(adapter, connection, stmtBuilder, source, columns, [&](const NdaRows& rows) {
      SqlRecordBatch inserts(static_cast<int>(rows.size()));
      for (const auto& row : rows) rowsOf(row, inserts);
      if (inserts.count() == 0) return true;
      // has() keeps a later chunk from calling make() again, which would drop the rows already
      // written.
      return (chain.has(into) || chain.make(into, intoColumns)) && inserts.runInOpenTransaction(connection);
    });
  };
  // A row of a chain table: its key, the next sequence number, the other values.
  auto add = [&](SqlRecordBatch& batch, const qorString& table, std::initializer_list<const wchar_t*> names,
                 std::initializer_list<std::wstring> values) {
    // The first name and value are the look-up key, and seq is placed behind it: names {element,
    // position} give the columns element, seq, position. Both lists must be equally long and not
    // empty, as they are walked together unchecked.
    insert.reset(dialect, SqlRecordText::Kind::Insert, table);
    auto name = names.begin();
    auto value = values.begin();
    insert.column(*name++);
    insert.text(*value++);
    insert.column(L"seq");
    insert.integer(seq++);
    for (; name != names.end(); ++name, ++value) {
      insert.column(*name);
      insert.text(*value);
    }
    batch.add(insert);
  };
  const qorString pointingTable = chain.name(kPointing), numbersTable = chain.name(kNumbers),
                  ownersTable = chain.name(kOwners);
  // The && leaves the name numbers unread once the positions have failed. Rows without a sheet are
  // still inserted, but no look-up asks for them, because empty sheets are left out below.
  const bool filled = fill(kStelle, {{cColGmlid}, {kAn, true}}, kPointing,
                           L"element TEXT, seq INTEGER, position TEXT, PRIMARY KEY (element, seq)",
                           [&](const std::vector<std::wstring>& row, SqlRecordBatch& batch) {
                             if (row[0].empty()) return;
                             // One row for each element: a position P that points at A and B
                             // becomes (A, 0, P) and (B, 1, P) if it is the first one read.
                             for (const std::wstring& element : elementsOf(row[1]))
                               add(batch, pointingTable, {L"element", L"position"}, {element, row[0]});
                           }) &&
                      fill(kNamensnummer, {{cColGmlid}, {kBestandteil}, {kLfdNr}}, kNumbers,
                           L"sheet TEXT, seq INTEGER, lfdnr TEXT, id TEXT, PRIMARY KEY (sheet, seq)",
                           [&](const std::vector<std::wstring>& row, SqlRecordBatch& batch) {
                             add(batch, numbersTable, {L"sheet", L"lfdnr", L"id"}, {row[1], row[2], row[0]});
                           });
  if (!filled) return false;

  // Declared after chain and therefore destroyed before it, so the statements kept here are gone
  // by the time the tables they read are dropped. Keep this order.
  NdaKeptStatements kept(connection);
  const bool inProcess = dialect == SQLiteDialect;
  const qorString bySeq(L"ORDER BY seq");
  // The booking of a parcel is asked only for keys stored with blanks.
  NdaKeyedLookup bookingOf(connection, kept, inProcess, true, cTblFlurstueck, {cColGmlid, kIstgebucht}, cColGmlid);
  // The flag is evaluated here, after the filling, when it is known whether the table was made at
  // all. Constructing the look-up earlier would find has() false.
  NdaKeyedLookup pointersOf(connection, kept, inProcess, chain.has(kPointing), pointingTable, {L"element", L"position"},
                            L"element", bySeq);
  NdaKeyedLookup sheetsOf(connection, kept, inProcess, adapter->hasTable(kStelle), kStelle, {cColGmlid, kBestandteil},
                          cColGmlid);
  NdaKeyedLookup numbersOf(connection, kept, inProcess, chain.has(kNumbers), numbersTable,
                           {L"sheet", L"lfdnr", L"id"}, L"sheet", bySeq);
  NdaKeyedLookup namedBy(connection, kept, inProcess, adapter->hasTable(kNamensnummer), kNamensnummer,
                         {cColGmlid, kBenennt}, cColGmlid);
  // Set up before the table has rows, which is fine because it is read only in the second pass. It
  // needs no order by seq, as the parcels of a person are put in order after reading.
  NdaKeyedLookup parcelsOf(connection, kept, inProcess, true, ownersTable, {L"person", L"parcel"}, L"person");

  SqlRecordText update(dialect, SqlRecordText::Kind::Update, cTblFlurstueck);
  update.bindAlways();
  // A row keeps its owners where they stay the same. A key stored with
  // blanks gives its owners to the trimmed key's row, which finds the same
  // ones itself, and keeps none; a row without a key gets none.
  const std::vector<qorString> personColumn = {cAuxPerson};
  const bool assigned = readStoredInOneTransaction(
      adapter, connection, stmtBuilder, cTblFlurstueck, {{cColGmlid}, {kIstgebucht}, {cAuxPerson, true}},
      [&](const NdaStoredRows& rows) {
        SqlRecordBatch updates, owners(static_cast<int>(rows.size()));
        // parcel -> its positions as booked; a key read with blanks is asked as trimmed.
        std::vector<std::pair<std::wstring, std::vector<std::wstring>>> parcels;
        // Runs parallel to parcels: rowOf[p] is the stored row of parcels[p]. Rows without a key
        // enter neither list, so an index into rows would not fit. The pointers refer to the
        // current chunk and must not outlive this callback.
        std::vector<const std::vector<NdaStoredValue>*> rowOf;
        std::vector<std::wstring> trimmedOnly;
        for (const auto& row : rows) {
          const std::wstring parcel = wide(trimmed(row[0].text));
          if (parcel.empty()) {
            // A key that is empty or consists of blanks still names a row, whose old owners are
            // cleared here.
            queueChange(update, updates, dialect, cTblFlurstueck, row[0], {&row[2]}, personColumn, true, nullptr);
            continue;
          }
          parcels.push_back({parcel, {}});
          rowOf.push_back(&row);
          // A key with blanks does not use the booking of its own row. Example: with the rows "F1"
          // and "F1 ", the second is entered as F1 with no positions yet, and these are then
          // looked up under "F1".
          if (parcel != row[0].text)
            trimmedOnly.push_back(parcel);
          else if (!row[1].text.empty())
            parcels.back().second.push_back(row[1].text);
        }
        if (!trimmedOnly.empty()) {
          NdaRows rows;
          if (!bookingOf.read(trimmedOnly, rows)) return false;
          const auto booked = byKey(rows);
          for (auto& [parcel, positions] : parcels) {
            auto found = booked.find(parcel);
            // Leaves alone the entries that already took a booking from their own row; the look-up
            // can return them too when the same trimmed key occurs twice in the chunk.
            if (found == booked.end() || !positions.empty()) continue;
            for (const auto& row : found->second)
              if (!row[1].empty()) addOnce(positions, row[1]);
          }
        }
        std::vector<std::wstring> direct;
        for (const auto& entry : parcels) direct.insert(direct.end(), entry.second.begin(), entry.second.end());
        std::map<std::wstring, std::vector<std::wstring>> pointing;
        NdaRows found;
        // One question for the whole chunk instead of one per parcel. The same pattern repeats for
        // sheets, name numbers and persons: collect the keys of the chunk, ask once, and keep the
        // answer in a map for the assembly below.
        if (!pointersOf.read(direct, found)) return false;
        for (const auto& row : found) addOnce(pointing[row[0]], row[1]);
        for (auto& [parcel, positions] : parcels) {
          // The pointing positions are gathered apart and appended afterwards, so just one level
          // is followed. Example: a parcel is booked on B1, B2 points at B1 and B3 at B2; the
          // result is B1, B2, and B3 is not reached. The booked positions stay in front, which
          // later decides the order of the owners.
          const std::size_t count = positions.size();
          std::vector<std::wstring> pointers;
          for (std::size_t i = 0; i < count; ++i) {
            auto found = pointing.find(positions[i]);
            if (found != pointing.end())
              for (const std::wstring& position : found->second) addOnce(pointers, position);
          }
          for (const std::wstring& position : pointers) addOnce(positions, position);
        }
        std::vector<std::wstring> allPositions;
        for (const auto& entry : parcels)
          allPositions.insert(allPositions.end(), entry.second.begin(), entry.second.end());
        std::map<std::wstring, std::vector<std::wstring>> sheetOf;
        if (!sheetsOf.read(allPositions, found)) return false;
        for (const auto& row : found) {
          // Trimmed because the sheet is the key of the next look-up; one that is blank would lead
          // nowhere and is left out.
          const std::wstring sheet = wide(trimmed(row[1]));
          if (!sheet.empty()) addOnce(sheetOf[row[0]], sheet);
        }
        std::vector<std::wstring> sheets;
        for (const auto& [position, its] : sheetOf) sheets.insert(sheets.end(), its.begin(), its.end());
        struct NameNumber {
          std::wstring lfdNr, id;
        };
        std::map<std::wstring, std::vector<NameNumber>> numbersIn;
        if (!numbersOf.read(sheets, found)) return false;
        for (const auto& row : found) numbersIn[row[0]].push_back({row[1], row[2]});
        std::vector<std::wstring> numberIds;
        for (auto& [sheet, numbers] : numbersIn) {
          // The running numbers are compared as text, character by character, so they follow their
          // numeric order only when padded alike: "0002" comes before "0010". The stable sort
          // keeps equal numbers in the order of seq.
          std::stable_sort(numbers.begin(), numbers.end(),
                           [](const NameNumber& a, const NameNumber& b) { return a.lfdNr < b.lfdNr; });
          for (const NameNumber& number : numbers) {
            const std::wstring id = wide(trimmed(number.id));
            if (!id.empty()) numberIds.push_back(id);
          }
        }
        std::map<std::wstring, std::vector<std::wstring>> named;
        if (!namedBy.read(numberIds, found)) return false;
        for (const auto& row : found) {
          const std::wstring person = wide(trimmed(row[1]));
          if (!person.empty()) addOnce(named[row[0]], person);
        }

        // Assembles the owners of each parcel from the maps alone, without further queries. The
        // order is that of first appearance: if sheet S1 names P1 and P2 and the next sheet S2
        // names P2 and P3, the owners are P1, P2, P3.
        for (std::size_t p = 0; p < parcels.size(); ++p) {
          const auto& [parcel, positions] = parcels[p];
          std::vector<std::wstring> parcelSheets, numbers, persons;
          for (const std::wstring& position : positions) {
            auto found = sheetOf.find(position);
            if (found != sheetOf.end())
              for (const std::wstring& sheet : found->second) addOnce(parcelSheets, sheet);
          }
          for (const std::wstring& sheet : parcelSheets) {
            // find() rather than operator[], which would add an empty entry for each sheet without
            // name numbers.
            auto found = numbersIn.find(sheet);
            if (found == numbersIn.end()) continue;
            for (const NameNumber& number : found->second) {
              const std::wstring id = wide(trimmed(number.id));
              if (!id.empty()) addOnce(numbers, id);
            }
          }
          for (const std::wstring& number : numbers) {
            auto found = named.find(number);
            if (found != named.end())
              for (const std::wstring& person : found->second) addOnce(persons, person);
          }
          const auto& row = *rowOf[p];
          const std::vector<std::wstring> joined = {joinedElements(persons)};
          // True when the stored key has no blanks around it. The other rows get NULL in the
          // column, yet their owners are still recorded below under the trimmed key.
          const bool own = parcel == row[0].text;
          queueChange(update, updates, dialect, cTblFlurstueck, row[0], {&row[2]}, personColumn, true,
                      own && !persons.empty() ? &joined : nullptr);
          // Two rows that trim to the same key record the same pair twice. The sequence number
          // keeps the primary key from clashing, and distinct() removes the repetition in the
          // second pass.
          for (const std::wstring& person : persons) add(owners, ownersTable, {L"person", L"parcel"}, {person, parcel});
        }
        return updates.runInOpenTransaction(connection) && owners.runInOpenTransaction(connection);
      });
  if (!assigned) return false;

  // A person's parcels in the order of the parcels' keys, each once; kept
  // where they stay the same, as the owners above.
  const std::vector<qorString> parcelColumn = {cAuxFlst};
  // Has to follow the complete walk over the parcels, since the parcels of one person can be
  // spread over any number of chunks.
  return readStoredInOneTransaction(
      adapter, connection, stmtBuilder, cTblPerson, {{cColGmlid}, {cAuxFlst, true}}, [&](const NdaStoredRows& rows) {
        std::vector<std::wstring> persons;
        for (const auto& row : rows) {
          const std::wstring person = wide(trimmed(row[0].text));
          if (!person.empty()) persons.push_back(person);
        }
        std::map<std::wstring, std::vector<std::wstring>> parcels;
        NdaRows found;
        if (!parcelsOf.read(persons, found)) return false;
        for (const auto& row : found) parcels[row[0]].push_back(row[1]);
        SqlRecordBatch changes;
        for (const auto& row : rows) {
          // Looked up by the key as stored while the map holds trimmed keys, so a person whose key
          // has blanks gets NULL, just as such a parcel does.
          auto found = parcels.find(row[0].text);
          std::vector<std::wstring> joined;
          if (found != parcels.end() && wide(trimmed(row[0].text)) == row[0].text)
            joined.push_back(joinedElements(distinct(found->second)));
          queueChange(update, changes, dialect, cTblPerson, row[0], {&row[1]}, parcelColumn, true,
                      joined.empty() ? nullptr : &joined);
        }
        return changes.runInOpenTransaction(connection);
      });
}

// Fills key1 from source1 and key2 from source2. The column list below fixes the indices used in
// the callback: 0 is the row's key, 1 and 2 are the sources, 3 and 4 the keys stored so far. A
// change of the list must be carried over to them.
bool NdaLiegMan::prepareSearch(const qorString& table, const qorString& source1, const qorString& source2,
                               const qorString& key1, const qorString& key2) {
  const Dialect dialect = static_cast<Dialect>(adapter->dialect);
  SqlRecordText update(dialect, SqlRecordText::Kind::Update, table);
  update.bindAlways();
  const std::vector<qorString> keys = {key1, key2};
  // Kept where they stay the same; a row without a key gets none.
  return readStoredInOneTransaction(
      adapter, connection, stmtBuilder, table, {{cColGmlid}, {source1}, {source2}, {key1}, {key2}},
      [&](const NdaStoredRows& rows) {
        SqlRecordBatch changes;
        for (const auto& row : rows) {
          // Stays empty for a row whose key is blank, which then gets NULL in both columns. With a
          // key, an empty source is passed to getKey() like any other text and its result is
          // stored, not NULL.
          std::vector<std::wstring> values;
          if (!trimmed(row[0].text).IsEmpty())
            values = {phonetic.getKey(trimmed(row[1].text)).GetWideText(),
                      phonetic.getKey(trimmed(row[2].text)).GetWideText()};
          // The two columns are written together: if one key differs, both are set.
          queueChange(update, changes, dialect, table, row[0], {&row[3], &row[4]}, keys, false,
                      values.empty() ? nullptr : &values);
        }
        return changes.runInOpenTransaction(connection);
      });
}

// Returns true without the table, matching cleanPersons(), so an import without persons does not
// make prepare() fail.
bool NdaLiegMan::preparePersonSearch() {
  if (!adapter || !adapter->hasTable(cTblPerson)) return true;
  if (!connection || !stmtBuilder) return false;
  _PrintTrace(qorString(L"  Personensuche wird vorbereitet .."));
  return prepareSearch(cTblPerson, kNof, kVna, cAuxNof, cAuxVna);
}

bool NdaLiegMan::prepareAddressSearch() {
  if (!adapter || !adapter->hasTable(cTblAnschrift)) return true;
  if (!connection || !stmtBuilder) return false;
  _PrintTrace(qorString(L"  Anschriftensuche wird vorbereitet .."));
  return prepareSearch(cTblAnschrift, kOrt, kStrasse, cAuxOrp, cAuxStr);
}

// Runs one statement for each key and merges the answers, each value once. orderColumn sorts
// within the answer to one key, not across keys: if sheet S1 has the number "0002" and S2 "0001",
// that of S1 still comes first when S1 is asked first.
qorArray<qorString> NdaLiegMan::keyQuery(const qorString& table, const qorString& column, const qorString& condition,
                                         bool inArray, const qorArray<qorString>& keys, Keys trimming,
                                         const qorString& orderColumn) {
  qorArray<qorString> result;
  // A table the import did not make holds nothing: no statement to fail.
  if (!connection || !stmtBuilder || !adapter || !adapter->hasTable(table)) return result;
  for (int k = 0; k < keys.GetCount(); ++k) {
    // TrimKeys trims the key and passes over an empty one, TrimValues trims the values found
    // instead, and AsRead leaves both as they are. With the latter two the key has to match the
    // stored text exactly, blanks included.
    const qorString key = trimming == Keys::TrimKeys ? keys[k].Trim() : keys[k];
    if (trimming == Keys::TrimKeys && key.IsEmpty()) continue;
    // The key goes in as a value of the statement, never as a part of its text.
    std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
    select->setFrom(table);
    select->addColumn(column);
    if (inArray)
      select->whereIsIn(condition, new DatabaseLongVarCharField(connection, key));
    else
      select->whereEquals(condition, new DatabaseLongVarCharField(connection, key));
    if (!orderColumn.IsEmpty()) select->orderBy(orderColumn, false);
    // A key that gets no statement is skipped and the remaining ones are still asked, so the
    // result can be partial without a sign to the caller.
    if (!connection->allocStatement()) continue;
    if (connection->execute(select->toSql(), true)) {
      DatabaseLongVarCharField value(connection, 0, 1024);
      while (connection->fetch()) {
        const qorString text = trimming == Keys::TrimValues ? value.asString().Trim() : value.asString();
        if (!text.IsEmpty()) addOnce(result, text);
        value.reset();
      }
    }
    // Belongs to the successful allocStatement() above and is therefore reached when execute()
    // fails as well.
    connection->freeStatement();
  }
  return result;
}

namespace {
qorArray<qorString> one(const qorString& key) {
  qorArray<qorString> keys;
  keys.Add(key);
  return keys;
}
}  // namespace

// First step of the chain by query. getBuchungsstellenAn(), getBuchungsblaetter(),
// getNamensnummern() and getPersonen() continue it, each taking the result of a step before as its
// keys.
qorArray<qorString> NdaLiegMan::getBuchungsstellen(const qorArray<qorString>& parcels) {
  return keyQuery(cTblFlurstueck, kIstgebucht, cColGmlid, false, parcels, Keys::TrimKeys);
}
qorArray<qorString> NdaLiegMan::getBuchungsstellen(const qorString& parcel) { return getBuchungsstellen(one(parcel)); }

// Returns the positions that point at the given ones, not those they point at, and does not
// include the given ones; a caller who wants both has to join the lists.
qorArray<qorString> NdaLiegMan::getBuchungsstellenAn(const qorArray<qorString>& positions) {
  return keyQuery(kStelle, cColGmlid, kAn, true, positions, Keys::AsRead);
}
qorArray<qorString> NdaLiegMan::getBuchungsstellenAn(const qorString& position) {
  return getBuchungsstellenAn(one(position));
}

qorArray<qorString> NdaLiegMan::getBuchungsblaetter(const qorArray<qorString>& positions) {
  return keyQuery(kStelle, kBestandteil, cColGmlid, false, positions, Keys::TrimValues);
}
qorArray<qorString> NdaLiegMan::getBuchungsblaetter(const qorString& position) {
  return getBuchungsblaetter(one(position));
}

// Ordered by the running number within each sheet, the database doing the comparison here, whereas
// assignPersons() sorts in memory.
qorArray<qorString> NdaLiegMan::getNamensnummern(const qorArray<qorString>& sheets) {
  return keyQuery(kNamensnummer, cColGmlid, kBestandteil, false, sheets, Keys::TrimValues, kLfdNr);
}
qorArray<qorString> NdaLiegMan::getNamensnummern(const qorString& sheet) { return getNamensnummern(one(sheet)); }

qorArray<qorString> NdaLiegMan::getPersonen(const qorArray<qorString>& nameNumbers) {
  return keyQuery(kNamensnummer, kBenennt, cColGmlid, false, nameNumbers, Keys::TrimValues);
}
qorArray<qorString> NdaLiegMan::getPersonen(const qorString& nameNumber) { return getPersonen(one(nameNumber)); }

// Reads through the adapter's record for the table, so each call replaces the person record held
// there. Unlike the other getters it keeps repeated values: an address shared by two persons
// appears twice.
qorArray<qorString> NdaLiegMan::getAnschriften(const qorArray<qorString>& persons) {
  qorArray<qorString> result;
  if (!adapter) return result;
  for (int k = 0; k < persons.GetCount(); ++k) {
    if (!adapter->readDS(cTblPerson, persons[k])) continue;
    // A key without a row leaves the record read before it in the items.
    DatabaseFieldBase* id = adapter->findColumn(cTblPerson, cColGmlid);
    DatabaseFieldBase* hat = adapter->findColumn(cTblPerson, kHat);
    // The comparison is exact, so a key passed with blanks around it is skipped unless it is
    // stored that way.
    if (!id || !hat || id->asString().Compare(persons[k]) != 0) continue;
    const qorArray<qorString> addresses = hat->asStringArray();
    for (int i = 0; i < addresses.GetCount(); ++i) result.Add(addresses[i]);
  }
  return result;
}
qorArray<qorString> NdaLiegMan::getAnschriften(const qorString& person) { return getAnschriften(one(person)); }

qorArray<qorString> NdaLiegMan::arrayColumn(const qorString& table, const qorString& column, const qorString& key) {
  qorArray<qorString> result;
  const qorString id = key.Trim();
  if (id.IsEmpty() || !connection || !stmtBuilder || !adapter || !adapter->hasTable(table)) return result;
  // The declared size of the column where it is larger, otherwise 1024: a size of 4000 gives 4000,
  // a size of 0 gives 1024.
  const int64_t size = std::max<int64_t>(adapter->getColumnSize(table, column), 1024);
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  select->addColumn(column);
  select->whereEquals(cColGmlid, new DatabaseLongVarCharField(connection, id));
  if (!connection->allocStatement()) return result;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharArrayField values(connection, 0, size);
    while (connection->fetch()) {
      const qorArray<qorString> elements = values.asStringArray();
      for (int i = 0; i < elements.GetCount(); ++i) {
        // Elements are trimmed and blank ones dropped before the comparison, so "F1" and "F1 "
        // count as one.
        const qorString element = elements[i].Trim();
        if (!element.IsEmpty()) addOnce(result, element);
      }
      values.reset();
    }
  }
  connection->freeStatement();
  return result;
}

// Reads what the second pass of assignPersons() stored and does not follow the chain itself;
// changes to bookings show up after the next prepare().
qorArray<qorString> NdaLiegMan::getFlurstueckeOfPerson(const qorString& person) {
  return arrayColumn(cTblPerson, cAuxFlst, person);
}

// The stored counterpart for the owners of a parcel, in the order in which assignPersons() found
// them.
qorArray<qorString> NdaLiegMan::getPersonenOfFlurstueck(const qorString& parcel) {
  return arrayColumn(cTblFlurstueck, cAuxPerson, parcel);
}

// Returns false only for an expression that does not compile. An empty search text is no
// restriction: it returns true and adds nothing to found. The keys of matching rows are appended
// once each, so the list may already hold entries.
bool NdaLiegMan::columnSearch(const qorString& table, const qorString& valueColumn, const qorString& keyColumn,
                              const qorString& text, int mode, qorArray<qorString>& found) {
  const qorString value = valueColumn.Trim();
  const qorString key = keyColumn.Trim();
  const qorString wanted = text.Trim();
  if (value.IsEmpty() || wanted.IsEmpty() || !connection || !stmtBuilder) return true;
  // Without the table (an import without owner or address data) the criterion finds nothing.
  if (!adapter || !adapter->hasTable(table)) return true;
  // The expression is the operator's: compiled once, and run on the stored values only.
  std::unique_ptr<std::wregex> pattern;
  // Compiled before the statement is set up, so an invalid expression is reported without touching
  // the database.
  if (mode >= 2) {
    try {
      pattern = std::make_unique<std::wregex>(wide(wanted), std::regex::ECMAScript);
    } catch (const std::regex_error&) {
      printMessage(qorString(L"NAS::NdaLiegMan::search: ung\u00fcltiger Suchausdruck: ") + wanted);
      return false;
    }
  }
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(table);
  select->addColumn(cColGmlid);
  select->addColumn(value);
  // Three ways: mode 0 with a key column compares phonetic keys, mode 1 compares the texts through
  // whereLower(), and so does mode 0 where there is no key column. From mode 2 on no condition is
  // set: all rows are read and the expression decides below.
  if (mode == 0 && !key.IsEmpty())
    select->whereEquals(key, new DatabaseLongVarCharField(connection, phonetic.getKey(wanted)));
  else if (mode <= 1)
    select->whereLower(value, qorString(L"="), new DatabaseLongVarCharField(connection, wanted));
  if (!connection->allocStatement()) return true;
  if (connection->execute(select->toSql(), true)) {
    DatabaseLongVarCharField id(connection, 0, 1024);
    DatabaseLongVarCharField stored(connection, 1, 1024);
    while (connection->fetch()) {
      bool taken = true;
      // regex_match() wants the whole value to match, not a part of it: "mei" does not find
      // "meier", "mei.*" does.
      if (pattern) taken = std::regex_match(wide(stored.asString().Trim().ToLowerCopy()), *pattern);
      if (taken) addOnce(found, id.asString());
      id.reset();
      stored.reset();
    }
  }
  connection->freeStatement();
  return true;
}

qorArray<qorString> NdaLiegMan::search(const qorString& name, const qorString& firstName, const qorString& postcode,
                                       const qorString& place, const qorString& street, const qorString& houseNumber,
                                       int mode) {
  // The members are references, so the entries copy nothing but must not outlive the parameters
  // and constants they are bound to. This is also why none is a named variable rather than a
  // temporary.
  struct Criterion {
    const qorString& table;
    const qorString& value;
    const qorString& key;
    const qorString& text;
    int mode;
  };
  const qorString none;
  // Postcode and house number have no phonetic column, so a phonetic search compares them as text:
  // mode 0 becomes 1, while 1 and 2 stay as they are.
  const int exact = mode == 0 ? 1 : mode;
  const Criterion criteria[] = {
      {cTblPerson, kNof, cAuxNof, name, mode},          {cTblPerson, kVna, cAuxVna, firstName, mode},
      {cTblAnschrift, kPlz, none, postcode, exact},     {cTblAnschrift, kOrt, cAuxOrp, place, mode},
      {cTblAnschrift, kStrasse, cAuxStr, street, mode}, {cTblAnschrift, kHausnummer, none, houseNumber, exact},
  };
  std::vector<qorArray<qorString>> partial;
  for (const Criterion& criterion : criteria) {
    qorArray<qorString> found;
    // An invalid expression in one criterion ends the whole search with an empty result instead of
    // leaving that criterion out.
    if (!columnSearch(criterion.table, criterion.value, criterion.key, criterion.text, criterion.mode, found))
      return qorArray<qorString>();
    if (found.GetCount() > 0) partial.push_back(found);
  }
  if (partial.empty()) return qorArray<qorString>();
  qorArray<qorString> result;
  for (int i = 0; i < partial[0].GetCount(); ++i) {
    bool everywhere = true;
    for (std::size_t l = 1; l < partial.size() && everywhere; ++l) everywhere = holds(partial[l], partial[0][i]);
    if (everywhere) result.Add(partial[0][i]);
  }
  return result;
}

}  // namespace NAS
