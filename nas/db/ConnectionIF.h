#pragma once
// One ODBC database connection of the NAS layer: environment and connection
// handle, the installed drivers, a stack of statement handles and the
// transaction bracket with its periodic commit.

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

#include "nas/db/Odbc.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace NAS {

class BoundValues;
class DatabaseFieldBase;
class DatabaseMetaData;

class ConnectionIF {
 public:
  enum State : uint8_t { Closed = 0, Open = 1, NoDriver = 2, ConnectFailed = 3, DatabaseMissing = 4 };

  // Statements executed inside a transaction before it is committed and restarted.
  static constexpr int commitInterval = 200;

  ConnectionIF();
  explicit ConnectionIF(const qorString& database);
  ConnectionIF(const qorString& server, uint16_t port, const qorString& database, const qorString& user,
               const qorString& password);
  virtual ~ConnectionIF();
  ConnectionIF(const ConnectionIF&) = delete;
  ConnectionIF& operator=(const ConnectionIF&) = delete;

  virtual uint8_t open(bool report);
  virtual void close();
  virtual qorString getLastError();
  // The last statement that failed: its kind and table, then the driver's
  // diagnostics (SQLSTATE and message), read while its handle was current.
  const qorString& lastFailure() const { return failure; }
  virtual bool fetchAll(void (*callback)());
  virtual bool fetch();
  virtual DatabaseMetaData* getMetaData() = 0;
  virtual bool hasGis();
  virtual bool getTypeInfo(short typeCode, qorString& typeName);
  virtual qorString buildConnectString() = 0;

  void reportError(const qorString& context);
  uint8_t connectErrorState();

  bool allocStatement();
  bool freeStatement();
  // Statements callers allocated on this connection and have not freed.
  int openStatements() const { return openStatementCount; }
  // The same over every connection of the process, closed ones included: a
  // connection frees what its callers left open when it closes, but they stay
  // counted, so that a test can tell that a caller forgot one.
  static long openStatementsOfProcess();
  SQLHSTMT currentStatement() const { return statementStack.empty() ? nullptr : statementStack.back(); }

  bool execute(const qorString& sql, bool report);
  bool executeDirect(const qorString& sql, bool report);
  // values: when given, one entry per statement; a statement with values
  // holds a "?" for each and is prepared once per text (see BoundValues).
  bool executeInTransaction(qorString label, const qorArray<qorString>& statements,
                            const std::vector<BoundValues>* values = nullptr);
  // Runs statements [from, to) as execute would one after the other, with the
  // same periodic commits, until one fails; answers the index of that one, or
  // `to`. Several statements may travel to the server in one call.
  int executeSeries(const qorArray<qorString>& statements, int from, int to, bool report,
                    const std::vector<BoundValues>* values = nullptr);
  // Whether executeSeries sends several statements in one call (not SQLite's
  // driver, which takes one a call).
  bool joinsSeries() const { return !isFileDatabase(); }

  // A statement run again and again with new values (one record after the
  // other): prepared once on a handle of its own, its "?" bound to the values
  // of each run. runKept makes it current and executes it; result columns
  // bound while it is current stay bound from run to run; closeKept closes its
  // cursor and makes the statement before it current again. The connection
  // frees its kept handles when it closes (their columns lose their binding).
  SQLHSTMT prepareKept(const qorString& sql, bool report);
  bool runKept(SQLHSTMT statement, const BoundValues& values, bool report);
  void closeKept(SQLHSTMT statement);
  void freeKept(SQLHSTMT statement);

  bool startTransaction();
  // While a hold is on, statements neither count towards the periodic commit
  // nor make it: a COMMIT would end every savepoint that is open.
  void holdPeriodicCommit() { ++periodicCommitHolds; }
  void releasePeriodicCommit() {
    if (periodicCommitHolds > 0) --periodicCommitHolds;
  }
  bool commit();
  bool rollback(bool commitInstead);
  bool rollback();
  // A step of many short transactions in one transaction of the file: on a
  // file database every commit waits for the disk. Between beginStep and
  // endStep each transaction (startTransaction ... commit/rollback, the
  // periodic commits included) is a savepoint of the step's transaction, so
  // that a rollback undoes what it undid before; statements outside those run
  // as they come. endStep commits the step and answers whether that worked.
  // Nothing happens on a server database or inside a running transaction.
  void beginStep();
  bool endStep();

  bool bindResultColumn(bool newStatement, int column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                        SQLLEN* indicator);
  bool tableExists(const qorString& name);
  // On a PostgreSQL maintenance connection: an ordinary (not template) database of that name exists.
  bool databaseExists(const qorString& name);
  qorString escapeString(const qorString& text);

  // The driver that `driverHint` and `driverVariant` choose from `drivers`.
  qorString findDriver() const;

  // Result columns tell the connection where they are bound, so that a fetch can
  // hand them their row and a statement that goes away leaves no column pointing at it.
  void registerBoundField(DatabaseFieldBase* field, SQLHSTMT statement);
  void forgetBoundField(DatabaseFieldBase* field);
  bool holdsStatement(SQLHSTMT statement) const;

  SQLHENV environmentHandle = nullptr;
  SQLHDBC connectionHandle = nullptr;
  std::vector<SQLHSTMT> statementStack;
  int openStatementCount = 0;
  uint8_t state = Closed;
  bool newDatabaseFile = false;
  qorString server;
  uint16_t port = 0;
  qorString database;
  qorString user;
  qorString password;  // percent-encoded
  qorArray<qorString> drivers;
  qorString driverHint;
  qorString driverVariant;
  DatabaseMetaData* metaData = nullptr;
  int32_t gisState = -1;
  int32_t statementCount = 0;
  int32_t periodicCommitHolds = 0;
  bool inTransaction = false;
  bool inStep = false;  // between beginStep and endStep, autocommit off

 protected:
  // Whether a failed connect failed because the database itself is missing.
  virtual bool databaseMissingAfterFailedConnect(const qorString& diagnostics);
  // Connection-string values are written without braces (the drivers take them
  // literally); a value that could end its key or open a brace is refused.
  static bool isSafeConnectValue(const qorString& value);
  virtual bool isFileDatabase() const { return false; }

 private:
  void initEnvironment();
  bool setAutocommit(bool on);
  bool endTransaction(SQLSMALLINT completion);
  void deliverRow();
  void releaseBoundFields(SQLHSTMT statement);
  void freeStatementHandle(SQLHSTMT statement);
  // The periodic commit: counts a statement and commits before every
  // commitInterval-th one inside a transaction.
  void countTowardsPeriodicCommit();
  bool periodicCommitComesNext() const;
  // Executes a statement text on the current handle, with a ";" added when asked.
  bool run(std::wstring_view text, bool terminate, bool report);
  // The current handle, ready for a new text.
  SQLHSTMT readyStatement();
  static SQLRETURN execWide(SQLHSTMT statement, std::u16string& text);
  // The outcome of a text run on the statement: true for success, else the
  // failure noted and, with report, shown.
  bool ran(SQLHSTMT statement, SQLRETURN rc, std::wstring_view text, bool terminate, bool report);
  // One statement as it is sent: trimmed and ended with ";".
  bool runStatement(const qorString& sql, bool report);
  // A savepoint statement of the step, on a handle of its own and not counted.
  bool runStepStatement(const qorString& sql);
  static constexpr const wchar_t* stepSavepoint = L"\"qor_step_transaction\"";

  struct BoundField {
    DatabaseFieldBase* field;
    SQLHSTMT statement;
  };
  std::vector<BoundField> boundFields;
  // The statement whose last text gave no result set and that no column was
  // bound to since: execute runs the next text on it without closing it first
  // (for the PostgreSQL driver the two calls cost about as much as a short
  // INSERT's own work in the driver).
  SQLHSTMT settledStatement = nullptr;
  std::string sentText;  // the last text sent to the SQLite driver, its capacity kept
  std::u16string sentWideText;  // the same for the PostgreSQL driver
  std::u16string seriesText;    // a series' joined run, its capacity kept
  SQLHSTMT seriesStatement = nullptr;
  qorString failure;
  void noteFailure(std::wstring_view text);
  // A statement with bound values on the handle prepared for its text; a text
  // that cannot be prepared runs as its literal form, failing as that would.
  bool runBound(const qorString& sql, const BoundValues& values, bool report);
  bool bindParameters(SQLHSTMT statement, const BoundValues& values, std::size_t first);
  // How many rows of an INSERT with these values may go in one statement.
  static std::size_t rowsPerInsert(const qorString& sql, const BoundValues& values, bool serverDatabase);
  bool runBoundRows(const qorString& sql, const std::vector<const BoundValues*>& rows);
  // The two execute failures' messages; sent: the text as the database read it.
  void reportFailedStatement(SQLRETURN rc, const qorString& sent);
  SQLRETURN prepareText(SQLHSTMT statement, std::wstring_view text) const;
  SQLHSTMT preparedStatement(std::wstring_view text);
  // The same for a text known by another key.
  SQLHSTMT preparedStatement(std::wstring_view key, std::wstring_view text);
  std::wstring rowsKey;  // runBoundRows: the key of its text, reused
  void releasePrepared();
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
  };
  std::unordered_map<std::wstring, SQLHSTMT, TextHash, std::equal_to<>> prepared;
  std::vector<SQLLEN> parameterLengths;
  std::vector<std::u16string> parameterTexts;  // PostgreSQL: the texts of bound values, as the driver reads them
  std::wstring parameterWide;                  // PostgreSQL: a bound text on its way there, reused
  std::vector<SQLHSTMT> keptStatements;
  void releaseKept();
  bool pushSeriesStatement();
  void popSeriesStatement();
  void releaseSeriesStatement();
};

qorString percentEncode(const qorString& text);

// Holds the connection's periodic commit while it lives: the statements of
// a step that must stay one transaction, also on an early return.
class PeriodicCommitHold {
 public:
  explicit PeriodicCommitHold(ConnectionIF& connection) : connection(connection) { connection.holdPeriodicCommit(); }
  ~PeriodicCommitHold() { connection.releasePeriodicCommit(); }
  PeriodicCommitHold(const PeriodicCommitHold&) = delete;
  PeriodicCommitHold& operator=(const PeriodicCommitHold&) = delete;

 private:
  ConnectionIF& connection;
};

}  // namespace NAS
