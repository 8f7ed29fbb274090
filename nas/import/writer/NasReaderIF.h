// The cadastral database writer: the current record that the reading pass and
// its triggers assemble (table, columns, values), the statements queued for the
// database, the tables it created and the counts per table for the import
// summary. The dialect writers (NasReaderPostgreSQL, NasReaderSQLite) turn
// records into statements; everything else is here.
//
// A writer owns its connection unless the connection register holds it, in
// which case the writer that opened it is taken down with it (releaseConnection).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/db/SqlRecordText.h"
#include "nas/import/TextOrder.h"
#include "nas/import/writer/ChangedObjects.h"
#include "nas/import/writer/InsertedKeys.h"
#include "platform/acad/Geometry.h"

class TNas;

namespace NAS {

// An object identifier's length in the database: a longer one cut to it
// could name another object.
inline constexpr int kGmlIdLength = 16;

class ConnectionIF;
class DatabaseFieldBase;
class DatabaseMetaData;
class SqlStmntBuilder;

// Statements run per table and kind, in this order.
struct TableCounters {
  int32_t inserted = 0;
  int32_t updated = 0;
  int32_t replaced = 0;
  int32_t deleted = 0;
};

// Deletes and changes asked for of objects the database does not hold: they
// change nothing and are counted apart from what happened.
struct AbsentCounters {
  int32_t deleted = 0;
  int32_t updated = 0;
};

// The SRID of the PostGIS twin "geomgis" for a coordinate-system code, asked
// of the writer owner's cadastral database adapter; 0 for none. The adapter
// lives above the import and sets the question at kernel start-up.
using GeomGisSridLookup = unsigned (*)(TNas* owner, const qorString& code);
void _SetGeomGisSridLookup(GeomGisSridLookup lookup);
// 0 without owner or without a lookup set.
unsigned _GeomGisSrid(TNas* owner, const qorString& code);

class NasReaderIF {
 public:
  struct ColumnInfo {
    qorString dbType;  // as columnTypeCode made it, "[]" included in PostgreSQL
    bool isArray = false;
  };
  // One value as addValue stored it: a text in UTF-8 with its terminating zero
  // (so "abc" has length 4), bytes given with a length exactly, no data as
  // length 0. UTF-8 carries every character the XML reader hands on.
  using ValueBuffer = std::string;
  using ValueList = std::vector<ValueBuffer>;
  using CounterMap = std::map<qorString, TableCounters>;
  // The record's maps are searched for every value.
  using NameOrder = TextOrder;
  using ColumnMap = std::map<qorString, ColumnInfo, NameOrder>;
  using ValueMap = std::map<qorString, ValueList, NameOrder>;

  // The queue runs (and is emptied) whenever a record operation brings it to
  // this many statements, so that a file of one table does not pile up in memory.
  static constexpr int queueFlushCount = 5000;
  // Released statements that are held (holdsReleased) run when they reach this
  // many: enough for several calls of a series' largest size, in little memory.
  static constexpr int heldStatementCount = 1000;

  explicit NasReaderIF(TNas* owner);
  virtual ~NasReaderIF();
  NasReaderIF(const NasReaderIF&) = delete;
  NasReaderIF& operator=(const NasReaderIF&) = delete;

  // A new connection of the dialect, opened at once and returned in whatever
  // state it reached; the caller owns it until it hands it to setConnection.
  virtual ConnectionIF* createConnection(bool reportFailure, const qorString& server, uint16_t port,
                                         const qorString& database, const qorString& user,
                                         const qorString& password) = 0;
  // Takes the connection (the one in use: nothing changes); the previous one is
  // let go and the current record forgotten.
  virtual bool setConnection(ConnectionIF* newConnection);
  // The overall extent of the table's extent columns; false when enabled is 0
  // or nothing could be read. Extents stay as they are for an empty table.
  virtual bool updateExtents(const qorString& table, acad::AcDbExtents2d& extents, int enabled);
  // Each definition is [column name, mapping type, key flag text (optional)].
  virtual void defineTable(const qorString& table, const qorArray<qorArray<qorString>>& definitions);
  // A text (UTF-8, up to its zero byte) when length is 0, that many bytes
  // otherwise, no value for null data.
  virtual void addValue(const qorString& column, const void* data, std::size_t length);
  // A text, every character of it.
  void addValue(const qorString& column, const qorString& text);
  virtual void clearCounters();
  virtual void insertDS() = 0;
  virtual void replaceDS() = 0;
  virtual void updateDS(const qorString& table, const qorString& column, const qorString& columnType,
                        const qorString& gmlId, const qorString& value) = 0;
  virtual void deleteDS(const qorString& table, const qorString& gmlId) = 0;
  virtual void clearQueue();
  // Runs what is queued in one transaction; the queue keeps its statements.
  virtual void flushQueue();
  // Runs the statements that table changes released and that are still held
  // (see releaseQueue). Whatever could show that they have not run yet calls
  // it first: a direct statement, a read, a message, the transaction's end.
  void runReleasedStatements();
  // The dialect's SQL type of a mapping type ("varchar", "integer array", ...);
  // empty for an unknown word or without metadata.
  virtual qorString columnTypeCode(const qorString& typeText, bool& isArray);

  void resetRecord();
  bool hasValue(const qorString& column) const;
  // Whether the database of the connection has the table (name as the
  // mapping gives it); a table the writer has seen once is taken as there.
  bool holdsTable(const qorString& table);

  // One transaction for a whole file: the queue runs join it instead of
  // making their own, and the periodic commit is held. endFileTransaction
  // commits when asked and every statement succeeded; otherwise it rolls back
  // and takes back what the file added to the writer (created tables, inserted
  // keys, counts, known array columns). True when the file was committed.
  bool beginFileTransaction();
  bool endFileTransaction(bool commit);
  // The stock of the database goes with the next file: its tables are dropped
  // inside that file's transaction, so that a file that fails or is broken
  // off leaves the stock as it was. A file whose transaction never begins
  // drops nothing (cancelStockDrop).
  void dropStockWithNextFile() { dropStockPending = true; }
  void cancelStockDrop() { dropStockPending = false; }
  bool inFileTransaction() const { return fileTransaction; }
  // The report of the first statement of the file transaction that failed.
  const qorString& fileTransactionFailure() const { return fileFailure; }

  // The objects the statements of this writer changed since it took its
  // connection or since clearChangedObjects: those of a file transaction
  // join only when it commits. The preparation after an import looks at
  // them alone where nothing else can have written (the controller decides).
  const ChangedObjects& changedObjects() const { return changed; }
  void clearChangedObjects() { changed.clear(); }

  const CounterMap& counterMap() const { return counters; }
  TableCounters getTableCounters(const qorString& table) const;
  void setTableCounters(const qorString& table, const TableCounters& counts);
  void addTableCounters(const qorString& table, const TableCounters& counts);
  // Records and statements refused for the table (no metadata, conflicting
  // values, a key inserted already, a blob without data, a replace without key).
  int32_t getRefusedCount(const qorString& table) const;
  // An object the reading pass leaves out (its geometry unreadable) is
  // refused all the same: the import's report counts it.
  void refuse(const qorString& table);
  AbsentCounters getAbsentCounters(const qorString& table) const;

  void traceRecord(const qorString& context, const qorString& table, const qorString& key);
  void traceRecord(const wchar_t* context, const qorString& table, const qorString& key);
  void traceTableText(const qorString& table, const qorString& text);

  TNas* owner = nullptr;
  ConnectionIF* connection = nullptr;
  DatabaseMetaData* metaData = nullptr;
  qorString tableName;
  ColumnMap columns;
  ValueMap values;
  bool skipRecord = false;
  qorArray<qorString> sqlQueue{0, 8};
  // The statement at that place of the queue as the database reads it: a
  // statement with bound values (an INSERT) with its literals in place.
  qorString queuedStatementText(int index) const;
  // The bound values of that statement; empty for a statement of literals.
  const BoundValues& queuedStatementValues(int index) const;
  CounterMap counters;
  qorArray<qorString> createdTables{0, 8};
  std::map<qorString, int32_t> refusedCounters;
  std::map<qorString, AbsentCounters> absentCounters;

  // The keys insertDS queued per table, as hashes (InsertedKeys). They belong
  // to this writer and the database of its connection: another connection
  // starts with none, and no other writer, made or destroyed, touches them.
  using KeyRegister = std::unordered_map<std::wstring, InsertedKeys>;
  KeyRegister& insertedKeys() { return keyRegister; }

  // What the dialects do differently inside the one record algorithm.
  struct Dialect {
    const wchar_t* insertName;
    const wchar_t* replaceName;
    const wchar_t* updateName;
    const wchar_t* deleteName;
    bool arraysFromTypeText;  // PostgreSQL asks the type text, SQLite the column's flag
    bool geometryColumns;     // only PostgreSQL binds geometry values
  };

 protected:
  void insertRecord(const Dialect& dialect);
  void replaceRecord(const Dialect& dialect);
  void updateColumn(const Dialect& dialect, const qorString& table, const qorString& column,
                    const qorString& columnType, const qorString& gmlId, const qorString& value);
  void deleteRecord(const Dialect& dialect, const qorString& table, const qorString& gmlId);
  // The dialect override of setConnection: a connection of the other dialect
  // is refused, changing nothing.
  bool takeConnection(ConnectionIF* newConnection, bool ofDialect);

 private:
  struct BoundRecord;
  enum class ValueKind { Other, Binary, Geometry, Text, Boolean, Integer, Double };

  // Common entry of the record operations: false when the operation ends here.
  bool enterRecordOperation(const qorString& table);
  // A key longer than an object identifier: the object is refused with a message.
  bool refusedLongKey(const wchar_t* operation, const qorString& table, const qorString& key);
  bool bindRecord(const Dialect& dialect, SqlRecordText& statement, bool replace, BoundRecord& record);
  bool droppedRecord(const wchar_t* operation, const BoundRecord& record);
  void bindValue(const Dialect& dialect, SqlRecordText& statement, ValueKind kind, const ValueBuffer& buffer,
                 BoundRecord& record);
  // The first of the dialect's kinds that the column's element type names.
  ValueKind valueKind(const Dialect& dialect, const qorString& table, const qorString& column, const qorString& type);
  void reportUnfitValue(const wchar_t* operation, const qorString& key, const qorString& table,
                        const qorString& column, const qorString& text);
  // The statement of the current record, its buffers kept from record to record.
  SqlRecordText& recordText(NAS::Dialect sql, SqlRecordText::Kind kind);
  // values: those of the "?" of an INSERT, empty for a statement of literals.
  void queueStatement(qorString sql, BoundValues values = BoundValues());
  // A table change releases the statements queued for the last table: they
  // run at once, or are held with those of the next changes (holdsReleased).
  void releaseQueue();
  // Inside a file transaction on a connection that sends a series in few
  // calls: a file whose objects change table at nearly every object would
  // otherwise send nearly every statement alone.
  bool holdsReleased() const;
  void runStatements(const qorArray<qorString>& statements, const std::vector<BoundValues>& values);
  void noteFileFailure();
  // The object a queued statement writes, for changedObjects.
  void noteChanged(const qorString& table, const qorString& gmlId);
  // key: the key's UTF-8 bytes. The database answers once everything queued
  // before has run.
  bool rowExists(const qorString& table, const std::string& key);
  bool rowExists(const qorString& table, std::wstring_view key);
  // Whether the object is there to delete or change; an absent one is
  // counted apart and named in the trace.
  bool objectPresent(const wchar_t* operation, const qorString& table, const qorString& gmlId, bool deleting);
  // The object objectPresent found last (table and gml id as given); empty
  // once a delete, a rollback, a dropped stock or another connection may
  // have taken it.
  std::wstring presentTable, presentKey;
  void forgetPresentObject() {
    presentTable.clear();
    presentKey.clear();
  }
  void releaseOwnConnection();
  void storeValue(const qorString& column, ValueBuffer buffer);

  struct FileStart {
    qorArray<qorString> createdTables{0, 8};
    CounterMap counters;
    std::map<qorString, int32_t> refusedCounters;
    std::map<qorString, AbsentCounters> absentCounters;
    std::map<qorString, bool> arrayColumns;
    KeyRegister keys;  // those before a stock drop, which a rollback brings back
  };
  // Drops the stock at the start of the file's transaction (dropStockWithNextFile).
  bool dropStockInFileTransaction();
  bool dropStockPending = false;
  qorArray<qorString> releasedQueue{0, 8};
  // The bound values of each statement of sqlQueue and of releasedQueue, place by place.
  std::vector<BoundValues> queuedValues;
  std::vector<BoundValues> releasedValues;
  bool fileTransaction = false;
  qorString fileFailure;
  FileStart fileStart;
  KeyRegister fileKeys;
  // changedObjects, and the running file's apart until it commits.
  ChangedObjects changed;
  ChangedObjects fileChanged;
  KeyRegister keyRegister;
  std::unordered_set<std::wstring> existingTables;

  // What the connection in use says of a type text is the same for every
  // record: it is asked once per connection (forgetConnectionFacts).
  struct TypeFacts {
    ValueKind kind;
    bool isArray;  // by the type text (PostgreSQL)
  };
  const ColumnInfo& mappingType(const qorString& typeText);
  const TypeFacts& typeFacts(const Dialect& dialect, const qorString& type);
  bool connectionHasGis();
  void forgetConnectionFacts();

  // The column map that a table's definitions give an empty record, kept for
  // the next record of the same definitions: the reading pass defines the
  // table for every object, and building the map costs more than the object's
  // values. While a record uses the map (lentLayout), the layout holds none.
  struct ColumnLayout {
    qorArray<qorArray<qorString>> definitions;
    ColumnMap columns;
    std::vector<qorString> arrayColumns;  // registered per record where the dialect has no arrays
    bool lastUnusable = false;
  };
  std::unordered_map<std::wstring, ColumnLayout> layouts;  // by the table name as given
  ColumnLayout* lentLayout = nullptr;
  std::wstring lentTable;  // the key of lentLayout
  // The value list of a column (lower-cased and trimmed), made when missing;
  // the nodes of earlier records' lists (spareValues) are reused.
  ValueList& valueList(const qorString& column);
  ValueMap spareValues;
  std::string traceContext, traceText;

  std::unique_ptr<SqlRecordText> recordStatement;
  std::unordered_map<std::wstring, ColumnInfo> mappingTypes;
  std::unordered_map<std::wstring, TypeFacts> knownTypes;
  int gisState = -1;  // -1 not asked yet
};

// Opens a connection for the writer and hands it over when it is open; a failed
// connection is reported in a message box when asked to. The connection is
// returned in any case (the caller owns it when it is not open).
ConnectionIF* openWriterConnection(bool reportFailure, bool announceSuccess, NasReaderIF* writer,
                                   const qorString& server, uint16_t port, const qorString& database,
                                   const qorString& user, const qorString& password);

}  // namespace NAS
