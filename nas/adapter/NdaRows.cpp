/*
 * Reads table rows as text, either whole or a chunk at a time, and runs kept selects over long key
 * lists. The chunk readers build a SELECT and hand it to walkStatements, which takes turns between
 * the caller's `read`, while the cursor is open, and `each`, once it is closed. The keyed
 * functions cut a key list into runs of a fixed number of slots and fill the last run up with
 * NULL. Result fields belong to the connection's current statement, so they are made after it ran
 * and are gone before it is closed or freed.
 */
#include "nas/adapter/NdaRows.h"

#include <algorithm>
#include <memory>
#include <string>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/db/BoundValues.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

namespace NAS {

// The limits count as inside: a row from 10 to 20 meets a box from 20 to 30, since 10 <= 30 and 20
// >= 20. A row without an extent is not found, because a comparison with NULL is not true. No AND
// is put in front, so a caller whose select already has a condition adds it before the call.
void whereExtentOverlaps(SqlSelect& select, ConnectionIF* connection, int eastMin, int eastMax, int northMin,
                         int northMax) {
  select.where(kExtentColumns[0], L"<=", new DatabaseIntegerField(connection, eastMax));
  select.whereAnd();
  select.where(kExtentColumns[1], L">=", new DatabaseIntegerField(connection, eastMin));
  select.whereAnd();
  select.where(kExtentColumns[2], L"<=", new DatabaseIntegerField(connection, northMax));
  select.whereAnd();
  select.where(kExtentColumns[3], L">=", new DatabaseIntegerField(connection, northMin));
}

// The way back from fieldText: "a", separator, "b" gives two elements, and a separator at the end
// gives an empty last one. An empty text gives no elements, so an array of one empty element comes
// back as an empty list.
std::vector<std::wstring> elementsOf(const std::wstring& joined) {
  std::vector<std::wstring> out;
  if (joined.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = joined.find(kNdaElementSeparator, start);
    out.push_back(joined.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return out;
}

namespace {

// The text fields of the columns on the current statement, in column order.
// They are not cleared between rows: each fetch rewrites them, a NULL as empty.
std::vector<std::unique_ptr<DatabaseFieldBase>> textFields(ConnectionIF* connection,
                                                           const std::vector<NdaColumn>& columns,
                                                           const std::vector<int64_t>& sizes) {
  // The index in `columns` is also the number of the result column, so the select must have added
  // its columns in this same order, and `sizes` must have an entry for each of them.
  std::vector<std::unique_ptr<DatabaseFieldBase>> fields;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].array)
      fields.emplace_back(new DatabaseLongVarCharArrayField(connection, static_cast<int>(c), sizes[c]));
    else
      fields.emplace_back(new DatabaseLongVarCharField(connection, static_cast<int>(c), sizes[c]));
  }
  return fields;
}

// A field's text; an array's elements joined by kNdaElementSeparator.
std::wstring fieldText(const NdaColumn& column, DatabaseFieldBase& field) {
  if (!column.array) return field.asString().GetWideText();
  const qorArray<qorString> elements = field.asStringArray();
  std::wstring joined;
  // The separator goes before every element but the first, so empty elements keep their place and
  // elementsOf finds the same count again.
  for (int e = 0; e < elements.GetCount(); ++e) {
    if (e > 0) joined += kNdaElementSeparator;
    joined += elements[e].GetWideText();
  }
  return joined;
}

std::vector<std::wstring> textRow(const std::vector<NdaColumn>& columns,
                                  std::vector<std::unique_ptr<DatabaseFieldBase>>& fields) {
  std::vector<std::wstring> row;
  for (std::size_t c = 0; c < columns.size(); ++c) row.push_back(fieldText(columns[c], *fields[c]));
  return row;
}

// The text ends after the table, without WHERE or ORDER BY, because walkInChunks appends both.
qorString selectOf(SqlStmntBuilder* builder, const qorString& table, const std::vector<NdaColumn>& columns) {
  std::unique_ptr<SqlSelect> select(builder->createSelect());
  select->setFrom(table);
  for (const NdaColumn& column : columns) select->addColumn(column.name);
  return select->toSql();
}

// The sizes come from the adapter's cache; its queries run before the statement.
std::vector<int64_t> fieldSizes(NasDbAdapt* adapter, const qorString& table, const std::vector<NdaColumn>& columns) {
  // An array gets the size the adapter knows, but at least 1024: 200 becomes 1024, 5000 stays
  // 5000. A plain text gets 1024 without a question to the adapter.
  std::vector<int64_t> sizes;
  for (const NdaColumn& column : columns)
    sizes.push_back(column.array ? std::max<int64_t>(adapter->getColumnSize(table, column.name), 1024) : 1024);
  return sizes;
}

// `utf8` is the caller's scratch buffer, reused from key to key. It is cleared first, as
// appendUtf8 would otherwise put the new key behind the one before.
void bindText(BoundValues& values, std::string& utf8, const std::wstring& text) {
  utf8.clear();
  appendUtf8(utf8, text);
  values.text(utf8);
}

}  // namespace

NdaRows readRows(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder, const qorString& table,
                 const std::vector<NdaColumn>& columns) {
  NdaRows rows;
  std::unique_ptr<SqlSelect> select(builder->createSelect());
  select->setFrom(table);
  for (const NdaColumn& column : columns) select->addColumn(column.name);
  const std::vector<int64_t> sizes = fieldSizes(adapter, table, columns);
  if (!connection->allocStatement()) return rows;
  if (connection->execute(select->toSql(), true)) {
    // The fields live in this block alone, so that they are gone before freeStatement takes away
    // the statement they are bound to.
    auto fields = textFields(connection, columns, sizes);
    while (connection->fetch()) rows.push_back(textRow(columns, fields));
  }
  connection->freeStatement();
  return rows;
}

SQLHSTMT NdaKeptStatements::add(SQLHSTMT statement) {
  if (statement) statements.push_back(statement);
  return statement;
}

// Each statement leaves the list once it is freed, so a second call, such as the destructor's
// after an explicit release, finds nothing left to free.
void NdaKeptStatements::release() {
  while (!statements.empty()) {
    connection->freeKept(statements.back());
    statements.pop_back();
  }
}

namespace {

// The walk of walkInChunks and walkJoinedInChunks: `first` the statement of
// the first chunk, `after` that of the chunks after the key bound to it.
bool walkStatements(ConnectionIF* connection, const qorString& first, const qorString& after, int chunk,
                    const std::function<int(std::wstring& last)>& read, const std::function<bool()>& each) {
  // The guard frees both statements on every way out of the walk, the early breaks and an
  // exception from `read` or `each` included.
  NdaKeptStatements kept(connection);
  SQLHSTMT firstStatement = kept.add(connection->prepareKept(first, true));
  // Prepared when a second chunk is wanted: the walk of a small table ends
  // with its first.
  SQLHSTMT afterStatement = nullptr;
  // Without a first statement the loop is not entered and the walk answers false.
  bool done = firstStatement != nullptr;
  BoundValues values;
  std::string utf8;
  std::wstring last;
  for (bool more = done, started = false; more; started = true) {
    // The first statement has no "?" and the later one has a single one, so the values are emptied
    // and then filled with the last key only after the first chunk.
    values.clear();
    if (started) bindText(values, utf8, last);
    if (started && !afterStatement && !(afterStatement = kept.add(connection->prepareKept(after, true)))) {
      done = false;
      break;
    }
    SQLHSTMT statement = started ? afterStatement : firstStatement;
    // A run that fails ends the walk as failed: its rows are unknown, and
    // `each` would be handed the chunk before again.
    if (!connection->runKept(statement, values, true)) {
      done = false;
      break;
    }
    // `read` has to fetch to the end here, while the cursor is open. It is closed before `each`
    // runs, which may then run statements of its own on the connection.
    const int rows = read(last);
    connection->closeKept(statement);
    // A full chunk may have rows after it, a shorter one has none. With chunks of 1000, a table of
    // 2500 rows takes three runs (1000, 1000, 500); one of 2000 also takes three, the last with no
    // rows. `each` is called for that empty chunk too and must cope with it.
    more = rows >= chunk;
    if (!each()) {
      done = false;
      break;
    }
  }
  return done;
}

qorString limitText(int chunk) { return qorString(L" LIMIT ") + qorString(std::to_wstring(chunk).c_str()); }

}  // namespace

// The condition is strictly greater than the last key, so no row comes twice and, as the key is
// unique, none is left out. Both statements share the ORDER BY and LIMIT; without the order the
// last row read would not hold the highest key, and the next chunk would start at the wrong place.
bool walkInChunks(ConnectionIF* connection, const qorString& select, const qorString& key, int chunk,
                  const std::function<int(std::wstring& last)>& read, const std::function<bool()>& each) {
  const qorString order = qorString(L" ORDER BY ") + quoteIdentifier(key) + limitText(chunk);
  return walkStatements(connection, select + order, select + L" WHERE " + quoteIdentifier(key) + L" > ?" + order,
                        chunk, read, each);
}

// LIMIT stands inside the derived table and so counts the table's own rows, not the joined ones.
// `joined` must answer at least one row for each of them, as a LEFT JOIN does: a join that drops
// rows could bring a full chunk below `chunk` and end the walk too early.
bool walkJoinedInChunks(ConnectionIF* connection, const qorString& table, const qorString& columns,
                        const qorString& where, const qorString& key, int chunk,
                        const std::function<qorString(const qorString&)>& joined,
                        const std::function<int(std::wstring& last)>& read, const std::function<bool()>& each) {
  const qorString from = qorString(L"(SELECT ") + columns + L" FROM " + quoteIdentifier(table);
  const qorString order = qorString(L" ORDER BY ") + quoteIdentifier(key) + limitText(chunk) + L")";
  const qorString after = quoteIdentifier(key) + L" > ?";
  // The caller's condition is put in parentheses once the key condition follows it. AND binds more
  // tightly than OR, so "a OR b AND key > ?" would let rows meeting `a` in again with every chunk.
  return walkStatements(connection, joined(where.IsEmpty() ? from + order : from + L" WHERE " + where + order),
                        joined(from + L" WHERE " + (where.IsEmpty() ? after : qorString(L"(") + where + L") AND " + after) +
                               order),
                        chunk, read, each);
}

qorString qualifiedColumn(const qorString& alias, const qorString& column) {
  return quoteIdentifier(alias) + L"." + quoteIdentifier(column);
}

// The cast lets LOWER take a boolean or a number as well as a text. For NULL the condition is
// itself NULL, so a WHERE drops the row.
qorString sqlReadsTrue(const qorString& expression) {
  // qorString::ToBool's words for true; a PostgreSQL boolean's text is "true".
  return qorString(L"LOWER(CAST(") + expression + L" AS TEXT)) IN ('t', 'true', '1', 'y', 'yes', 'j', 'ja')";
}

// `columns` must not be empty, and its first entry must be the unique key and no array, because
// its text is bound again as the start of the next chunk. Both lambdas share `rows`: the first
// fills it, the second hands it to `each`, which must copy what it wants to keep beyond the chunk.
bool readRowsInChunks(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder, const qorString& table,
                      const std::vector<NdaColumn>& columns, int chunk, const std::function<bool(const NdaRows&)>& each) {
  const std::vector<int64_t> sizes = fieldSizes(adapter, table, columns);
  NdaRows rows;
  return walkInChunks(
      connection, selectOf(builder, table, columns), columns.front().name, chunk,
      [&](std::wstring& last) {
        rows.clear();
        // Bound anew for each chunk, since the second chunk runs on another statement than the
        // first.
        auto fields = textFields(connection, columns, sizes);
        while (connection->fetch()) rows.push_back(textRow(columns, fields));
        // An empty chunk leaves `last` as it is; back() on an empty list would be undefined.
        if (!rows.empty()) last = rows.back().front();
        return static_cast<int>(rows.size());
      },
      [&] { return each(rows); });
}

// What `each` writes through this connection belongs to the same transaction: one false from it
// takes back the writes of the earlier chunks too.
bool readRowsInOneTransaction(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder,
                              const qorString& table, const std::vector<NdaColumn>& columns,
                              const std::function<bool(const NdaRows&)>& each) {
  connection->startTransaction();
  if (!readRowsInChunks(adapter, connection, builder, table, columns, kNdaChunkRows, each)) {
    connection->rollback(false);
    return false;
  }
  return connection->commit();
}

// With three keys the text ends in IN (?, ?, ?), and each run must then bind exactly three values.
// The caller has to free the statement, usually through NdaKeptStatements. Names are quoted here,
// but `tail` goes in as it is and needs its own quoting.
SQLHSTMT prepareKeyedSelect(ConnectionIF* connection, const qorString& table, const std::vector<qorString>& columns,
                            const qorString& key, int keys, const qorString& tail) {
  qorString text(L"SELECT ");
  for (std::size_t c = 0; c < columns.size(); ++c) text += (c > 0 ? L", " : L"") + quoteIdentifier(columns[c]);
  text += qorString(L" FROM ") + quoteIdentifier(table) + L" WHERE " + quoteIdentifier(key) + keyCondition(keys);
  if (!tail.IsEmpty()) text += qorString(L" ") + tail;
  return connection->prepareKept(text, true);
}

namespace {

// Reads the rows of the kept statement that ran and closes its cursor.
void readOpenRows(ConnectionIF* connection, SQLHSTMT statement, int columns, NdaRows& rows) {
  {
    // The inner block ends the fields' life before closeKept closes the cursor they read from.
    std::vector<std::unique_ptr<DatabaseLongVarCharField>> fields;
    for (int c = 0; c < columns; ++c) fields.push_back(std::make_unique<DatabaseLongVarCharField>(connection, c, 1024));
    while (connection->fetch()) {
      std::vector<std::wstring> row;
      for (auto& field : fields) row.push_back(field->asString().GetWideText());
      rows.push_back(std::move(row));
    }
  }
  connection->closeKept(statement);
}

}  // namespace

// The cursor is left open: after a run that went through, the caller reads the rows and then calls
// closeKept.
bool runKeptWithKey(ConnectionIF* connection, SQLHSTMT statement, const std::wstring& key) {
  BoundValues values;
  std::string utf8;
  bindText(values, utf8, key);
  return connection->runKept(statement, values, true);
}

// Limits the count to 1 to 200: 0 gives 1, 7 gives 7, 500 gives 200. The limit is applied before
// the cast, so a huge count cannot overflow the int.
int slotsFor(std::size_t keys) {
  return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(keys, kNdaKeysPerRun)));
}

qorString keyCondition(int keys) {
  if (keys <= 1) return qorString(L" = ?");
  qorString text(L" IN (?");
  for (int k = 1; k < keys; ++k) text += L", ?";
  return text + L")";
}

namespace {

// The run of keys from `from` on, `slots` of them, its free slots NULL.
void bindRun(BoundValues& values, std::string& utf8, const std::vector<std::wstring>& keys, std::size_t from,
             int slots) {
  // Exactly `slots` values are bound, as many as the statement has "?". With 450 keys and 200
  // slots, the run from 400 binds 50 texts and 150 NULLs.
  values.clear();
  for (std::size_t k = from; k < from + static_cast<std::size_t>(slots); ++k) {
    if (k < keys.size())
      bindText(values, utf8, keys[k]);
    else
      values.null();
  }
}

}  // namespace

// `slots` must be the number the statement was prepared with and at least 1, or the loop would not
// advance. A null statement answers false even without keys; a valid one without keys answers true
// and runs nothing.
bool runKeyed(ConnectionIF* connection, SQLHSTMT statement, const std::vector<std::wstring>& keys, int slots,
              const std::function<void()>& read, const std::function<bool()>& after) {
  if (!statement) return false;
  BoundValues values;
  std::string utf8;
  for (std::size_t from = 0; from < keys.size(); from += static_cast<std::size_t>(slots)) {
    bindRun(values, utf8, keys, from, slots);
    const bool ran = connection->runKept(statement, values, true);
    // `read` is skipped after a failed run, but the cursor is closed either way before `after` is
    // called or the loop is left.
    if (ran && read) read();
    connection->closeKept(statement);
    if (!ran || (after && !after())) return false;
  }
  return true;
}

// A run that fails adds no rows, and the runs after it still go. A key given twice yields its rows
// once within a run but twice when it falls into two runs, so callers pass each key once.
NdaRows readKeptRows(ConnectionIF* connection, SQLHSTMT statement, const std::vector<std::wstring>& keys, int slots,
                     int columns) {
  NdaRows rows;
  if (!statement) return rows;
  BoundValues values;
  std::string utf8;
  for (std::size_t from = 0; from < keys.size(); from += static_cast<std::size_t>(slots)) {
    bindRun(values, utf8, keys, from, slots);
    // readOpenRows closes the cursor itself; the other branch does so for a failed run.
    if (connection->runKept(statement, values, true))
      readOpenRows(connection, statement, columns, rows);
    else
      connection->closeKept(statement);
  }
  return rows;
}

bool tableHasColumn(NasDbAdapt* adapter, const qorString& table, const qorString& column) {
  const qorArray<qorString> columns = adapter->getColumnNames(table);
  for (int i = 0; i < columns.GetCount(); ++i)
    if (columns[i].CompareNoCase(column) == 0) return true;
  return false;
}

bool isOneOf(const qorString& name, std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* candidate : names)
    if (name.CompareNoCase(candidate) == 0) return true;
  return false;
}

// ODBC reports a value's full length even when the buffer cut it, so the smaller of both counts:
// an indicator of 5000 with a buffer of 4096 gives 4096 bytes. A negative indicator gives an empty
// result.
qorMemBuf bytesOf(DatabaseBinaryField& field) {
  const qorMemBuf* bytes = field.asBinary();
  const SQLLEN length = field.isNull() || !bytes ? 0 : std::min<SQLLEN>(field.indicator, bytes->GetSize());
  return length > 0 ? qorMemBuf(bytes, static_cast<std::size_t>(length)) : qorMemBuf();
}

// Every row must have at least one column, as row[0] is read without a test.
std::map<std::wstring, NdaRows> byKey(const NdaRows& rows) {
  std::map<std::wstring, NdaRows> keyed;
  for (const auto& row : rows) keyed[row[0]].push_back(row);
  return keyed;
}

// std::unique drops only neighbours that are equal, hence the sort before it. The list is taken by
// value, so the caller's order stays.
std::vector<std::wstring> distinct(std::vector<std::wstring> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Nothing is prepared here. `kept` is held by reference and owns the statements made later, so it
// must outlive the look-up, and its release ends the look-up's use as well.
NdaKeyedLookup::NdaKeyedLookup(ConnectionIF* connection, NdaKeptStatements& kept, bool inProcess, bool there,
                               qorString table, std::vector<qorString> columns, qorString key, qorString tail)
    : connection(connection),
      kept(kept),
      inProcess(inProcess),
      there(there),
      table(std::move(table)),
      columns(std::move(columns)),
      key(std::move(key)),
      tail(std::move(tail)) {}

// `made` refers to the member itself, so the statement is stored there and found again by the next
// call. `many` has room for a single width, which is why read asks for kNdaKeysPerRun or 1 and
// nothing between. After a failed prepare the member stays null and the next call tries again.
SQLHSTMT NdaKeyedLookup::statement(int keys) {
  SQLHSTMT& made = keys > 1 ? many : one;
  if (!made) made = kept.add(prepareKeyedSelect(connection, table, columns, key, keys, tail));
  return made;
}

bool NdaKeyedLookup::read(const std::vector<std::wstring>& keys, NdaRows& rows) {
  rows.clear();
  // A table that is not there and an empty key list are both answered with no rows and true; false
  // is left for a failed prepare.
  if (!there || keys.empty()) return true;
  const std::vector<std::wstring> asked = distinct(keys);
  // `whole` is the number of keys that go through "IN". For 450 keys in process, runs is 2 and
  // whole is 400, and the last 50 go singly; elsewhere whole is 450, and the third run has 150
  // NULLs. With 150 keys in process whole is 0, so the "IN" statement is not even prepared.
  const std::size_t runs = asked.size() / kNdaKeysPerRun;
  const std::size_t whole = inProcess ? runs * kNdaKeysPerRun : asked.size();
  const int width = static_cast<int>(columns.size());
  if (whole > 0) {
    SQLHSTMT statement = this->statement(kNdaKeysPerRun);
    if (!statement) return false;
    rows = readKeptRows(connection, statement, {asked.begin(), asked.begin() + whole}, kNdaKeysPerRun, width);
  }
  if (whole < asked.size()) {
    SQLHSTMT statement = this->statement(1);
    if (!statement) return false;
    NdaRows rest = readKeptRows(connection, statement, {asked.begin() + whole, asked.end()}, 1, width);
    rows.insert(rows.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  }
  return true;
}

bool readStoredInOneTransaction(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder,
                                const qorString& table, const std::vector<NdaColumn>& columns,
                                const std::function<bool(const NdaStoredRows&)>& each) {
  // The sizes are fetched ahead of startTransaction, so the adapter's queries stay outside the
  // transaction.
  const std::vector<int64_t> sizes = fieldSizes(adapter, table, columns);
  NdaStoredRows rows;
  connection->startTransaction();
  const bool walked = walkInChunks(
      connection, selectOf(builder, table, columns), columns.front().name, kNdaChunkRows,
      [&](std::wstring& last) {
        rows.clear();
        auto fields = textFields(connection, columns, sizes);
        while (connection->fetch()) {
          std::vector<NdaStoredValue> row(columns.size());
          for (std::size_t c = 0; c < columns.size(); ++c) {
            NdaStoredValue& value = row[c];
            // For NULL the text stays empty and `null` alone tells it apart. A value cut by its
            // buffer is marked as not whole, so that holds() denies it and the row is written
            // again rather than taken for equal.
            value.null = fields[c]->isNull();
            value.whole = !fields[c]->isTruncated();
            if (!value.null) value.text = fieldText(columns[c], *fields[c]);
          }
          rows.push_back(std::move(row));
        }
        if (!rows.empty()) last = rows.back().front().text;
        return static_cast<int>(rows.size());
      },
      [&] { return each(rows); });
  if (!walked) {
    connection->rollback(false);
    return false;
  }
  return connection->commit();
}

}  // namespace NAS
