// The text values of all rows of a table, read once: the managers' preparations
// answer their per-row questions from maps of these instead of a select per row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorMemBuf.h"
#include "foundation/qorString.h"
#include "nas/db/Odbc.h"

namespace NAS {

class ConnectionIF;
class DatabaseBinaryField;
class NasDbAdapt;
class SqlSelect;
class SqlStmntBuilder;

struct NdaColumn {
  qorString name;
  bool array = false;  // a text array: its elements joined by kNdaElementSeparator
};

constexpr wchar_t kNdaElementSeparator = L'\x1f';

using NdaRows = std::vector<std::vector<std::wstring>>;

// Empty when the statement fails (the connection reports it).
NdaRows readRows(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder, const qorString& table,
                 const std::vector<NdaColumn>& columns);
// A table's rows a chunk at a time in the order of its key (`key`, the
// table's primary key and the first column of `select`, a SELECT without
// WHERE or ORDER BY), so that no more than a chunk is held at once (a whole
// result set would be held by PostgreSQL's driver): `read` reads a chunk
// from the current statement (binds its fields, fetches to the end, sets the
// key of the last row and answers the number of rows), then `each` handles
// it before the next one is read. Answers false when a statement cannot be
// prepared, a run fails or `each` answers false.
bool walkInChunks(ConnectionIF* connection, const qorString& select, const qorString& key, int chunk,
                  const std::function<int(std::wstring& last)>& read, const std::function<bool()>& each);
// walkInChunks over the table's rows joined with their partners in one
// statement: `joined` answers the SELECT of a chunk from the text that
// stands for the chunk's rows of the table (a derived table of `columns`,
// the quoted column list, at most `chunk` rows in the order of `key` that
// meet `where` unless it is empty, to be given an alias after FROM), and
// orders its rows by the key. `read` answers the number of joined rows; a
// chunk of fewer than `chunk` ends the walk (a key with several partners
// only costs one more chunk).
bool walkJoinedInChunks(ConnectionIF* connection, const qorString& table, const qorString& columns,
                        const qorString& where, const qorString& key, int chunk,
                        const std::function<qorString(const qorString&)>& joined,
                        const std::function<int(std::wstring& last)>& read, const std::function<bool()>& each);
// The column of the alias's table in a joined statement: "alias"."column".
qorString qualifiedColumn(const qorString& alias, const qorString& column);
// The SQL condition that the value's text reads true as qorString::ToBool
// reads it (letter case ignored): the boolean column of either dialect and a
// text alike.
qorString sqlReadsTrue(const qorString& expression);
// Rows a chunked walk of the preparation reads at a time.
constexpr int kNdaChunkRows = 1000;
// readRows a chunk at a time (walkInChunks); the first column is the key.
bool readRowsInChunks(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder, const qorString& table,
                      const std::vector<NdaColumn>& columns, int chunk, const std::function<bool(const NdaRows&)>& each);
// readRowsInChunks in a transaction of its own: committed when the walk
// went through, rolled back when it stopped.
bool readRowsInOneTransaction(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder,
                              const qorString& table, const std::vector<NdaColumn>& columns,
                              const std::function<bool(const NdaRows&)>& each);

// Kept statements freed together when the guard goes, also when the walk
// that uses them throws; a null statement is passed through and not kept.
class NdaKeptStatements {
 public:
  explicit NdaKeptStatements(ConnectionIF* connection) : connection(connection) {}
  ~NdaKeptStatements() { release(); }
  NdaKeptStatements(const NdaKeptStatements&) = delete;
  NdaKeptStatements& operator=(const NdaKeptStatements&) = delete;
  // Keeps the statement until release and answers it.
  SQLHSTMT add(SQLHSTMT statement);
  // Frees the statements kept so far, the last first.
  void release();

 private:
  ConnectionIF* connection;
  std::vector<SQLHSTMT> statements;
};

// A kept SELECT of the columns of the rows whose key column equals a bound
// text ("= ?"), or, with `keys` above 1, is one of that many bound texts
// ("IN (?, ...)"); `tail` follows the condition (an ORDER BY). Null when it
// cannot be prepared (the connection reports it).
SQLHSTMT prepareKeyedSelect(ConnectionIF* connection, const qorString& table, const std::vector<qorString>& columns,
                            const qorString& key, int keys = 1, const qorString& tail = qorString());
// Runs the kept statement with the key as its one text value.
bool runKeptWithKey(ConnectionIF* connection, SQLHSTMT statement, const std::wstring& key);
// The rows of a kept statement of that many text columns and `slots` keys
// ("IN"), its cursor closed after them: the keys go a slot-full
// at a time (the last run's free slots NULL, which equals nothing) and the
// rows of all runs are answered, run by run.
NdaRows readKeptRows(ConnectionIF* connection, SQLHSTMT statement, const std::vector<std::wstring>& keys, int slots,
                     int columns);
// Keys a kept "IN" statement of the preparation takes a run.
constexpr int kNdaKeysPerRun = 200;
// The "?" of a keyed statement for that many keys: an update file's few
// need not bind and compare a full run's.
int slotsFor(std::size_t keys);
// " = ?" for one key, " IN (?, ...)" for more.
qorString keyCondition(int keys);
// Runs a kept statement of `slots` "?" once per run of the keys (the last
// run's free slots NULL, which equals nothing): `read` reads the run's rows
// while the statement is current, `after` follows once its cursor is
// closed. False at the first run that fails or that `after` stops.
bool runKeyed(ConnectionIF* connection, SQLHSTMT statement, const std::vector<std::wstring>& keys, int slots,
              const std::function<void()>& read = nullptr, const std::function<bool()>& after = nullptr);
// The key's rows of a keyed answer (the key the first column), in the
// answer's order.
std::map<std::wstring, NdaRows> byKey(const NdaRows& rows);
// The keys sorted, each once.
std::vector<std::wstring> distinct(std::vector<std::wstring> keys);

std::vector<std::wstring> elementsOf(const std::wstring& joined);
// The auxiliary columns every geometry table gets: the extent of its object,
// in the order east min, east max, north min, north max.
inline const wchar_t* const kExtentColumns[] = {L"_east_min", L"_east_max", L"_north_min", L"_north_max"};
// The signature columns of the tables that carry signatures: area, line, point.
inline const wchar_t* const kSignatureColumns[] = {L"_snr_area", L"_snr_line", L"_snr_point"};
// Adds "_east_min" <= east max AND "_east_max" >= east min AND the same
// northward: the rows whose extent meets the box, in the columns' whole units.
void whereExtentOverlaps(SqlSelect& select, ConnectionIF* connection, int eastMin, int eastMax, int northMin,
                         int northMax);
// Whether the adapter's table has the column, letter case ignored.
bool tableHasColumn(NasDbAdapt* adapter, const qorString& table, const qorString& column);
// Whether the name is one of the names, letter case ignored.
bool isOneOf(const qorString& name, std::initializer_list<const wchar_t*> names);
// The bytes a binary result field holds for the fetched row; empty for NULL.
qorMemBuf bytesOf(DatabaseBinaryField& field);

// The capacity a list of T that starts empty with grow-by 8 has after count
// appends: a full list grows by its count, at least 8 and at most the array's
// cap for T. Lists read row by row are made at this capacity at once, so that
// they need not grow (and copy their records) on the way.
template <class T>
int appendedCapacity(std::size_t count) {
  constexpr int kStep = 8;
  constexpr int kCap = qorArrayGrowthCap<T>::value;
  int capacity = 0;
  while (static_cast<std::size_t>(capacity) < count) capacity += std::max(kStep, std::min(capacity, kCap));
  return capacity;
}

// A value of a derived column as the preparation found it, told apart from an
// empty text: a step compares what it would write with it and writes only a
// row that differs.
struct NdaStoredValue {
  std::wstring text;  // an array's elements joined by kNdaElementSeparator; empty for NULL
  bool null = false;
  bool whole = true;  // false: cut by its buffer, equal to nothing
  // Whether the row holds this value already (nothing: NULL).
  bool holds(const std::wstring* wanted) const {
    return whole && (wanted ? !null && text == *wanted : null);
  }
};
using NdaStoredRows = std::vector<std::vector<NdaStoredValue>>;
// readRowsInOneTransaction with NULL told apart from an empty text.
bool readStoredInOneTransaction(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder,
                                const qorString& table, const std::vector<NdaColumn>& columns,
                                const std::function<bool(const NdaStoredRows&)>& each);

// A kept look-up of a table's rows whose key column holds one of the keys
// (prepareKeyedSelect), its statements made when first needed: runs of
// kNdaKeysPerRun keys through "IN"; in a database inside the process the
// keys of a last, partial run go one by one ("= ?"), which costs less there
// than binding the free slots, elsewhere the run's free slots are NULL.
class NdaKeyedLookup {
 public:
  // `there` false: a table that is not there, whose look-ups find nothing.
  NdaKeyedLookup(ConnectionIF* connection, NdaKeptStatements& kept, bool inProcess, bool there, qorString table,
                 std::vector<qorString> columns, qorString key, qorString tail = qorString());
  // The rows of the keys (taken sorted, each once), the key the first column
  // and the rows of one key in the statement's order; false when a statement
  // cannot be prepared (the connection reports it).
  bool read(const std::vector<std::wstring>& keys, NdaRows& rows);

 private:
  SQLHSTMT statement(int keys);

  ConnectionIF* connection;
  NdaKeptStatements& kept;
  bool inProcess, there;
  qorString table;
  std::vector<qorString> columns;
  qorString key, tail;
  SQLHSTMT many = nullptr, one = nullptr;
};

}  // namespace NAS
