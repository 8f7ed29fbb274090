#include "nas/db/ConnectionIF.h"

#include "nas/db/BoundValues.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/NasMessages.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlText.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cwctype>
#include <vector>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>


namespace NAS {

namespace {

// Statements allocated minus freed by callers, over every connection.
std::atomic<long> processOpenStatements{0};

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

qorString withContext(const qorString& context, const qorString& text) {
  qorString result(context);
  result += L": ";
  result += text;
  return result;
}

// "<prefix><sql><suffix>", the texts of the two execute failures.
qorString around(const wchar_t* prefix, const qorString& sql, const wchar_t* suffix) {
  qorString result(prefix);
  result += sql;
  result += suffix;
  return result;
}

// "INSERT in ax_flurstueck" for a statement text: its first word and the
// name after INTO, UPDATE, FROM or TABLE (IF NOT EXISTS), quotes taken off.
qorString statementKind(std::wstring_view text) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (std::size_t i = 0; i <= text.size() && words.size() < 8; ++i) {
    const wchar_t c = i < text.size() ? text[i] : L' ';
    if (std::iswspace(static_cast<wint_t>(c)) || c == L'(' || c == L';') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else if (c != L'"') {
      word += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
  }
  qorString result;
  if (words.empty()) return result;
  result = words[0].c_str();
  auto upperWord = [&words](std::size_t i, const wchar_t* name) { return words[i] == name; };
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (!upperWord(i, L"INTO") && !upperWord(i, L"UPDATE") && !upperWord(i, L"FROM") && !upperWord(i, L"TABLE"))
      continue;
    std::size_t at = i + 1;
    while (at + 1 < words.size() && (upperWord(at, L"IF") || upperWord(at, L"NOT") || upperWord(at, L"EXISTS"))) ++at;
    result += L" in ";
    // Table names are lower case in both databases.
    result += qorString(words[at].c_str()).ToLowerCopy();
    break;
  }
  return result;
}

}  // namespace

void ConnectionIF::noteFailure(std::wstring_view text) {
  failure = statementKind(text);
  const qorString diagnostics = getLastError();
  failure += L": ";
  failure += diagnostics.IsEmpty() ? qorString(L"keine Angabe des Treibers") : diagnostics;
}

ConnectionIF::ConnectionIF() { initEnvironment(); }

ConnectionIF::ConnectionIF(const qorString& database) : database(database) { initEnvironment(); }

ConnectionIF::ConnectionIF(const qorString& server, uint16_t port, const qorString& database, const qorString& user,
                           const qorString& password)
    : server(server), port(port), database(database), user(user), password(password) {
  if (!this->password.IsEmpty()) this->password = percentEncode(this->password);
  initEnvironment();
}

void ConnectionIF::initEnvironment() {
  OdbcCharsetScope charset;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environmentHandle))) {
    environmentHandle = nullptr;
    return;
  }
  if (!succeeded(
          SQLSetEnvAttr(environmentHandle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
    return;
  drivers.RemoveAll();
  SQLWCHAR description[1024];
  SQLWCHAR attributes[1024];
  SQLSMALLINT descriptionLength = 0;
  SQLSMALLINT attributesLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST; succeeded(SQLDriversW(
           environmentHandle, direction, description, 1024, &descriptionLength, attributes, 1024, &attributesLength));
       direction = SQL_FETCH_NEXT)
    drivers.InsertAt(drivers.GetCount(), fromOdbcText(description));
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, environmentHandle, &connectionHandle))) {
    connectionHandle = nullptr;
    return;
  }
  SQLSetConnectAttrW(connectionHandle, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
}

ConnectionIF::~ConnectionIF() {
  // Not through freeStatement(): what callers left open stays counted.
  while (!statementStack.empty()) {
    const SQLHSTMT statement = statementStack.back();
    statementStack.pop_back();
    if (statement == seriesStatement) continue;
    freeStatementHandle(statement);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
  }
  releaseSeriesStatement();
  releasePrepared();
  for (auto& bound : boundFields) bound.field->connectionReleased();
  boundFields.clear();
  delete metaData;
  metaData = nullptr;
  if (inTransaction) commit();
  endStep();
  if (state == Open && SQLDisconnect(connectionHandle) == SQL_ERROR) printMessage(getLastError());
  state = Closed;
  if (connectionHandle && SQLFreeHandle(SQL_HANDLE_DBC, connectionHandle) == SQL_ERROR) printMessage(getLastError());
  connectionHandle = nullptr;
  if (environmentHandle && SQLFreeHandle(SQL_HANDLE_ENV, environmentHandle) == SQL_ERROR) printMessage(getLastError());
  environmentHandle = nullptr;
}

qorString ConnectionIF::findDriver() const {
  qorString result;
  if (driverHint.IsEmpty()) return result;
  qorString hint = driverHint.ToLowerCopy();
  qorString variant = driverVariant.ToLowerCopy();
  for (int i = 0; i < drivers.GetCount(); ++i) {
    qorString description = drivers[i].ToLowerCopy();
    if (description.Find(hint, 0) < 0) continue;
    result = drivers[i];
    if (variant.IsEmpty() || description.Find(variant, 0) >= 0) break;
  }
  return result;
}

bool ConnectionIF::isSafeConnectValue(const qorString& value) {
  for (const wchar_t* c = value; *c; ++c)
    if (*c == L';' || *c == L'{' || *c == L'}') return false;
  return true;
}

uint8_t ConnectionIF::open(bool report) {
  if (state == Open) close();
  if (isFileDatabase()) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(toUtf8(database)), error)) newDatabaseFile = true;
  }
  qorString connectString = buildConnectString();
  if (connectString.IsEmpty()) {
    if (!findDriver().IsEmpty()) {
      // A driver is there; the parameters themselves cannot be written safely.
      if (report) printMessage(L"NAS::ConnectionIF::open: Verbindungsdaten mit ';', '{' oder '}' sind nicht erlaubt");
      state = ConnectFailed;
      return state;
    }
    if (report) printMessage(L"NAS::ConnectionIF::open: Kein passender Treiber verfügbar!\n");
    state = NoDriver;
    return state;
  }
  SQLRETURN rc = SQL_ERROR;
  if (isFileDatabase()) {
    // The SQLite driver is an ANSI driver and the driver manager would cut every
    // character of a wide connection string to one byte before it loads the
    // driver: the file path goes to it as UTF-8, the form it opens files in.
    std::string text = toUtf8(connectString);
    SQLCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    rc = SQLDriverConnect(connectionHandle, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, completed,
                          sizeof completed, &completedLength, SQL_DRIVER_COMPLETE);
  } else {
    std::u16string text = toOdbcText(connectString);
    SQLWCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    {
      OdbcCharsetScope charset;
      rc = SQLDriverConnectW(connectionHandle, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, completed,
                             1024, &completedLength, SQL_DRIVER_COMPLETE);
    }
    // The completed string carries the password: it is not kept.
    std::memset(completed, 0, sizeof completed);
    std::fill(text.begin(), text.end(), u'\0');
  }
  if (succeeded(rc)) {
    state = Open;
    getMetaData();
    return state;
  }
  if (report) reportError(L"NAS-Connect Error");
  state = connectErrorState();
  return state;
}

uint8_t ConnectionIF::connectErrorState() {
  qorString diagnostics = getLastError();
  return databaseMissingAfterFailedConnect(diagnostics) ? DatabaseMissing : ConnectFailed;
}

bool ConnectionIF::databaseMissingAfterFailedConnect(const qorString& diagnostics) {
  // SQLSTATE 3D000: invalid catalog name, the server's "database does not exist".
  return diagnostics.Find(L"3D000", 0) >= 0;
}

void ConnectionIF::close() {
  if (inTransaction) commit();
  endStep();
  freeStatement();
  releaseSeriesStatement();
  releasePrepared();
  releaseKept();
  if (state == Open && SQLDisconnect(connectionHandle) == SQL_ERROR) printMessage(getLastError());
  state = Closed;
}

qorString ConnectionIF::getLastError() {
  qorString result;
  auto collect = [&result](SQLSMALLINT type, SQLHANDLE handle) {
    if (!handle) return;
    for (SQLSMALLINT record = 1;; ++record) {
      SQLWCHAR sqlState[6] = {};
      SQLWCHAR message[513] = {};
      SQLINTEGER nativeError = 0;
      SQLSMALLINT messageLength = 0;
      SQLRETURN rc = SQLGetDiagRecW(type, handle, record, sqlState, &nativeError, message, 513, &messageLength);
      if (rc == SQL_NO_DATA || rc == SQL_INVALID_HANDLE || rc == SQL_ERROR) break;
      result += fromOdbcText(sqlState);
      result += L": ";
      result += fromOdbcText(message);
    }
  };
  collect(SQL_HANDLE_ENV, environmentHandle);
  collect(SQL_HANDLE_DBC, connectionHandle);
  if (!statementStack.empty()) collect(SQL_HANDLE_STMT, statementStack.back());
  return result;
}

namespace {
// SQLite's words for a file that is no intact database.
bool tellsDamagedFile(const qorString& lowerDiagnostics) {
  return lowerDiagnostics.Find(L"database disk image is malformed", 0) >= 0 ||
         lowerDiagnostics.Find(L"file is not a database", 0) >= 0;
}

// The files said to be damaged: each connection to one (the writer's, the
// adapter's) meets the damage, the operator hears of it once.
std::set<std::wstring>& damagedFilesReported() {
  static std::set<std::wstring> files;
  return files;
}
}  // namespace

// Every statement on a damaged file fails alike: the operator is told once
// what is wrong, and each failure goes to the trace with the driver's text.
void ConnectionIF::reportError(const qorString& context) {
  qorString diagnostics = getLastError();
  const qorString lower = diagnostics.ToLowerCopy();
  if (lower.Find(L"no such table", 0) >= 0) return;
  if (isFileDatabase() && tellsDamagedFile(lower)) {
    printTrace(withContext(context, diagnostics));
    if (damagedFilesReported().insert(database.GetWideText()).second) {
      qorString sentence;
      sentence.Format(L"Die Datenbank %s ist beschädigt.", static_cast<const wchar_t*>(database));
      printMessage(sentence);
    }
    return;
  }
  printMessage(withContext(context, diagnostics));
}

bool ConnectionIF::allocStatement() {
  SQLHSTMT statement = nullptr;
  if (!connectionHandle || !succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &statement))) return false;
  statementStack.push_back(statement);
  ++openStatementCount;
  ++processOpenStatements;
  return true;
}

long ConnectionIF::openStatementsOfProcess() { return processOpenStatements; }

void ConnectionIF::freeStatementHandle(SQLHSTMT statement) {
  releaseBoundFields(statement);
  SQLFreeStmt(statement, SQL_CLOSE);
  SQLFreeStmt(statement, SQL_UNBIND);
}

bool ConnectionIF::freeStatement() {
  if (statementStack.empty()) return true;
  SQLHSTMT statement = statementStack.back();
  statementStack.pop_back();
  if (statement == settledStatement) settledStatement = nullptr;
  if (statement != seriesStatement && openStatementCount > 0) {
    --openStatementCount;
    --processOpenStatements;
  }
  freeStatementHandle(statement);
  return succeeded(SQLFreeHandle(SQL_HANDLE_STMT, statement));
}

// A series runs on a handle of its own, kept from series to series: the
// reading pass runs one whenever the table changes, often for one statement,
// and a handle's allocation and release cost the driver about as much as the
// statement's own work in it.
bool ConnectionIF::pushSeriesStatement() {
  if (!seriesStatement) {
    if (!connectionHandle || !succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &seriesStatement))) {
      seriesStatement = nullptr;
      return false;
    }
  }
  statementStack.push_back(seriesStatement);
  return true;
}

void ConnectionIF::popSeriesStatement() {
  if (!statementStack.empty() && statementStack.back() == seriesStatement) statementStack.pop_back();
}

void ConnectionIF::releaseSeriesStatement() {
  if (!seriesStatement) return;
  if (settledStatement == seriesStatement) settledStatement = nullptr;
  freeStatementHandle(seriesStatement);
  SQLFreeHandle(SQL_HANDLE_STMT, seriesStatement);
  seriesStatement = nullptr;
}

bool ConnectionIF::holdsStatement(SQLHSTMT statement) const {
  return statement && std::find(statementStack.begin(), statementStack.end(), statement) != statementStack.end();
}

void ConnectionIF::registerBoundField(DatabaseFieldBase* field, SQLHSTMT statement) {
  if (statement == settledStatement) settledStatement = nullptr;
  // A column has one binding: a field bound to it before has lost it.
  std::erase_if(boundFields, [field, statement](const BoundField& bound) {
    if (bound.field == field) return true;
    if (bound.statement != statement || bound.field->column != field->column) return false;
    bound.field->statementReleased();
    return true;
  });
  boundFields.push_back({field, statement});
}

void ConnectionIF::forgetBoundField(DatabaseFieldBase* field) {
  std::erase_if(boundFields, [field](const BoundField& bound) { return bound.field == field; });
}

void ConnectionIF::releaseBoundFields(SQLHSTMT statement) {
  std::erase_if(boundFields, [statement](const BoundField& bound) {
    if (bound.statement != statement) return false;
    bound.field->statementReleased();
    return true;
  });
}

void ConnectionIF::deliverRow() {
  SQLHSTMT statement = currentStatement();
  for (auto& bound : boundFields)
    if (bound.statement == statement) bound.field->afterFetch();
}

void ConnectionIF::countTowardsPeriodicCommit() {
  if (inTransaction && periodicCommitHolds == 0 && ++statementCount % commitInterval == 0) {
    commit();
    startTransaction();
  }
}

bool ConnectionIF::periodicCommitComesNext() const {
  return inTransaction && periodicCommitHolds == 0 && (statementCount + 1) % commitInterval == 0;
}

bool ConnectionIF::execute(const qorString& sql, bool report) {
  if (sql.IsEmpty()) return true;
  countTowardsPeriodicCommit();
  if (statementStack.empty() && !allocStatement()) return false;
  return runStatement(sql, report);
}

// The text as it is sent: trimmed of white space at both ends (as qorString's
// Trim does) and ended with ";".
bool ConnectionIF::runStatement(const qorString& sql, bool report) {
  const std::wstring_view text = trimmedText(sql);
  return run(text, !text.ends_with(L';'), report);
}

bool ConnectionIF::run(std::wstring_view text, bool terminate, bool report) {
  SQLHSTMT statement = readyStatement();
  SQLRETURN rc;
  if (isFileDatabase()) {
    // The SQLite driver is an ANSI driver: the driver manager would convert a
    // wide text into the UTF-8 it reads (OdbcCharsetScope) on every call.
    // The buffer keeps its capacity: an import sends every record through here.
    std::string& utf8 = sentText;
    utf8.clear();
    appendUtf8(utf8, text);
    if (terminate) utf8 += ';';
    rc = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(utf8.data()), static_cast<SQLINTEGER>(utf8.size()));
  } else {
    std::u16string& odbcText = sentWideText;
    odbcText.clear();
    appendOdbcText(odbcText, text);
    if (terminate) odbcText += u';';
    rc = execWide(statement, odbcText);
  }
  return ran(statement, rc, text, terminate, report);
}

// A statement handle runs a new text only with its cursor closed and its
// columns unbound; columns bound for the previous text would else be filled
// from the new one. A handle whose last text gave no result and that nothing
// was bound to since needs neither.
SQLHSTMT ConnectionIF::readyStatement() {
  SQLHSTMT statement = currentStatement();
  if (statement != settledStatement) freeStatementHandle(statement);
  settledStatement = nullptr;
  return statement;
}

SQLRETURN ConnectionIF::execWide(SQLHSTMT statement, std::u16string& text) {
  return SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
}

// text: what was sent, in the system's wide form, for the diagnostics.
bool ConnectionIF::ran(SQLHSTMT statement, SQLRETURN rc, std::wstring_view text, bool terminate, bool report) {
  if (succeeded(rc) || rc == SQL_NO_DATA) {
    SQLSMALLINT resultColumns = 0;
    if (succeeded(SQLNumResultCols(statement, &resultColumns)) && resultColumns == 0) settledStatement = statement;
    return true;
  }
  noteFailure(text);
  if (report) {
    std::wstring whole(text);
    if (terminate) whole += L';';
    reportFailedStatement(rc, qorString(whole.c_str()));
  }
  return false;
}

void ConnectionIF::reportFailedStatement(SQLRETURN rc, const qorString& sent) {
  if (rc == SQL_ERROR)
    reportError(around(L"ERR: Durch das Statement\n<", sent, L">\nwurden keine Datensätze bearbeitet."));
  else
    reportError(around(L"SQL-Statement Execute\n<", sent, L">\nfehlgeschlagen!"));
}

// A series goes to the server in runs: the statements up to the next periodic
// commit, at most one commit interval, joined into one text (one round trip and
// one driver savepoint instead of one each per statement). A run that fails has
// changed nothing: the driver rolls a failed call back to the savepoint it set
// before it, and outside a transaction the server runs the text as one
// transaction. Its statements are then run again one by one, so that the first
// that fails is reported and ends the series as it would have alone.
int ConnectionIF::executeSeries(const qorArray<qorString>& statements, int from, int to, bool report,
                                const std::vector<BoundValues>* values) {
  if (from >= to) return to;
  if (!pushSeriesStatement()) return from;
  const bool joins = joinsSeries();
  auto bound = [values](int index) -> const BoundValues* {
    if (!values || static_cast<std::size_t>(index) >= values->size() || (*values)[index].empty()) return nullptr;
    return &(*values)[index];
  };
  std::vector<int> batch;
  // The joined text goes straight into the driver's form, in a buffer that
  // keeps its capacity from run to run.
  std::u16string& joined = seriesText;
  int failed = to;
  // Literal statements [k, end) of the batch in one call; false when that
  // call failed and changed nothing.
  auto runJoined = [&](std::size_t k, std::size_t end) {
    joined.clear();
    for (std::size_t j = k; j < end; ++j) {
      appendJoinedStatement(joined, trimmedText(statements[batch[j]]));
    }
    SQLHSTMT statement = readyStatement();
    if (!ran(statement, execWide(statement, joined), trimmedText(statements[batch[k]]), false, false)) return false;
    // Every statement of the text answers before the call returns; results
    // left on the handle are read off so that it is free for the next run.
    SQLRETURN rc;
    while ((rc = SQLMoreResults(currentStatement())) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    }
    if (rc == SQL_ERROR) {
      noteFailure(statements[batch[k]].GetWideText());
      if (report) reportError(L"SQL-Statement Execute fehlgeschlagen!");
      failed = batch[k];
    }
    return true;
  };
  auto runOne = [&](int at) {
    const BoundValues* one = bound(at);
    if (one ? runBound(statements[at], *one, report) : runStatement(statements[at], report)) return true;
    failed = at;
    return false;
  };
  // A run of literal statements goes in one call where the driver takes
  // several (PostgreSQL); inserts of one text with bound values in a row go
  // several rows to a statement. What fails as a whole is run again one by
  // one, so that the first statement that fails is the one reported.
  auto flush = [&] {
    for (std::size_t k = 0; k < batch.size() && failed == to;) {
      const int index = batch[k];
      const BoundValues* given = bound(index);
      if (!given) {
        std::size_t end = k + 1;
        while (joins && end < batch.size() && !bound(batch[end])) ++end;
        if (end - k > 1 && runJoined(k, end)) {
          k = end;
          continue;
        }
        for (; k < end && runOne(batch[k]); ++k) {
        }
        continue;
      }
      const std::size_t most = rowsPerInsert(statements[index], *given, !isFileDatabase());
      std::size_t count = 1;
      while (k + count < batch.size() && count < most && bound(batch[k + count]) &&
             statements[batch[k + count]].GetWideText() == statements[index].GetWideText())
        ++count;
      // SQLite: a power of two, few texts to prepare. PostgreSQL: the whole
      // run, so that a run is one round trip; its texts are few all the same
      // (a run is a commit interval but at the end of a queue).
      if (!joins)
        while (count & (count - 1)) count &= count - 1;
      if (count > 1) {
        std::vector<const BoundValues*> rows;
        for (std::size_t r = 0; r < count; ++r) rows.push_back(bound(batch[k + r]));
        if (runBoundRows(statements[index], rows)) {
          k += count;
          continue;
        }
      }
      for (const std::size_t end = k + count; k < end && runOne(batch[k]); ++k) {
      }
    }
    batch.clear();
    return failed == to;
  };
  for (int i = from; i < to; ++i) {
    if (statements[i].IsEmpty()) continue;
    if (!batch.empty() && (periodicCommitComesNext() || static_cast<int>(batch.size()) >= commitInterval) && !flush())
      break;
    countTowardsPeriodicCommit();
    batch.push_back(i);
  }
  if (!batch.empty()) flush();
  popSeriesStatement();
  return failed;
}

// The SQLite driver is an ANSI driver and takes UTF-8; the PostgreSQL driver
// takes the wide text.
SQLRETURN ConnectionIF::prepareText(SQLHSTMT statement, std::wstring_view text) const {
  if (isFileDatabase()) {
    std::string utf8;
    appendUtf8(utf8, text);
    return SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(utf8.data()), static_cast<SQLINTEGER>(utf8.size()));
  }
  std::u16string wide;
  appendOdbcText(wide, text);
  return SQLPrepareW(statement, reinterpret_cast<SQLWCHAR*>(wide.data()), static_cast<SQLINTEGER>(wide.size()));
}

// The driver prepares a text once: the database parses and plans it once per
// table instead of once per record. The handles live until the connection
// closes; a database that changed its tables meanwhile prepares them again.
SQLHSTMT ConnectionIF::preparedStatement(std::wstring_view text) { return preparedStatement(text, text); }

SQLHSTMT ConnectionIF::preparedStatement(std::wstring_view key, std::wstring_view text) {
  const auto found = prepared.find(key);
  if (found != prepared.end()) return found->second;
  // An import names some hundred tables at most; anything beyond is let go.
  if (prepared.size() >= 256) releasePrepared();
  SQLHSTMT statement = nullptr;
  if (!connectionHandle || !succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &statement))) return nullptr;
  const SQLRETURN rc = prepareText(statement, text);
  if (!succeeded(rc)) {
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return nullptr;
  }
  prepared.emplace(std::wstring(key), statement);
  return statement;
}

void ConnectionIF::releasePrepared() {
  for (auto& [text, statement] : prepared) {
    SQLFreeStmt(statement, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
  }
  prepared.clear();
}

// Binds the values as parameters first + 1, first + 2, ... of the statement;
// parameterLengths holds their lengths until it runs.
bool ConnectionIF::bindParameters(SQLHSTMT statement, const BoundValues& values, std::size_t first) {
  if (parameterTexts.size() < first + values.size()) parameterTexts.resize(first + values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const BoundValues::Value& value = values[i];
    const auto number = static_cast<SQLUSMALLINT>(first + i + 1);
    SQLLEN& length = parameterLengths[first + i];
    auto* data = const_cast<char*>(values.data(value));
    SQLRETURN rc = SQL_ERROR;
    switch (value.type) {
      case BoundValues::Type::Null:
        length = SQL_NULL_DATA;
        rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 0, 0, nullptr, 0, &length);
        break;
      case BoundValues::Type::Integer:
        length = 0;
        rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                              const_cast<int*>(&value.integer), 0, &length);
        break;
      case BoundValues::Type::Text:
      case BoundValues::Type::QuotedText:
        // The PostgreSQL driver reads wide texts: a narrow one would be taken in the locale's code page.
        if (!isFileDatabase()) {
          const std::string_view utf8(data, value.size);
          std::u16string& odbc = parameterTexts[first + i];
          if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            odbc.assign(utf8.begin(), utf8.end());  // most texts: ASCII is its own UTF-16
          } else {
            std::wstring& wide = parameterWide;
            widenUtf8(wide, utf8);
            odbc.clear();
            appendOdbcText(odbc, wide);
          }
          length = static_cast<SQLLEN>(odbc.size() * sizeof(char16_t));
          rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                std::max<std::size_t>(odbc.size(), 1), 0, odbc.data(), length, &length);
          break;
        }
        [[fallthrough]];
      case BoundValues::Type::Number:
        length = static_cast<SQLLEN>(value.size);
        rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, value.size, 0, data, length,
                              &length);
        break;
      case BoundValues::Type::Blob:
        length = static_cast<SQLLEN>(value.size);
        rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, value.size, 0, data,
                              length, &length);
        break;
    }
    if (!succeeded(rc)) return false;
  }
  return true;
}

SQLHSTMT ConnectionIF::prepareKept(const qorString& sql, bool report) {
  SQLHSTMT statement = nullptr;
  if (!connectionHandle || !succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &statement))) return nullptr;
  const std::wstring_view text = trimmedText(sql);
  const SQLRETURN rc = prepareText(statement, text);
  if (!succeeded(rc)) {
    // The diagnostics are read from the statement's own handle.
    statementStack.push_back(statement);
    noteFailure(text);
    if (report) reportFailedStatement(rc, sql);
    statementStack.pop_back();
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return nullptr;
  }
  keptStatements.push_back(statement);
  return statement;
}

bool ConnectionIF::runKept(SQLHSTMT statement, const BoundValues& values, bool report) {
  if (std::find(keptStatements.begin(), keptStatements.end(), statement) == keptStatements.end()) return false;
  // A kept statement counts as any other, as execute() counts it.
  countTowardsPeriodicCommit();
  statementStack.push_back(statement);
  parameterLengths.resize(values.size());
  const SQLRETURN rc = bindParameters(statement, values, 0) ? SQLExecute(statement) : SQL_ERROR;
  if (succeeded(rc) || rc == SQL_NO_DATA) return true;
  noteFailure(L"SQLExecute");
  if (report) reportError(L"SQL-Statement Execute fehlgeschlagen!");
  return false;
}

void ConnectionIF::closeKept(SQLHSTMT statement) {
  if (statementStack.empty() || statementStack.back() != statement) return;
  SQLFreeStmt(statement, SQL_CLOSE);
  statementStack.pop_back();
}

void ConnectionIF::freeKept(SQLHSTMT statement) {
  const auto found = std::find(keptStatements.begin(), keptStatements.end(), statement);
  if (found == keptStatements.end()) return;
  keptStatements.erase(found);
  std::erase(statementStack, statement);
  freeStatementHandle(statement);
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

void ConnectionIF::releaseKept() {
  while (!keptStatements.empty()) freeKept(keptStatements.back());
}

bool ConnectionIF::runBound(const qorString& sql, const BoundValues& values, bool report) {
  const std::wstring_view text = trimmedText(sql);
  SQLHSTMT statement = preparedStatement(text);
  if (!statement) return runStatement(values.literalText(text, dialectOf(this)), report);
  parameterLengths.resize(values.size());
  const bool bound = bindParameters(statement, values, 0);
  // The diagnostics of a failure are read from the statement's own handle.
  statementStack.push_back(statement);
  const SQLRETURN rc = bound ? SQLExecute(statement) : SQL_ERROR;
  const bool done = succeeded(rc) || rc == SQL_NO_DATA;
  if (!done) {
    const qorString literal = values.literalText(text, dialectOf(this));
    noteFailure(static_cast<const wchar_t*>(literal));
    if (report) reportFailedStatement(rc, literal.GetWideText().ends_with(L';') ? literal : literal + L";");
  }
  statementStack.pop_back();
  return done;
}

std::size_t ConnectionIF::rowsPerInsert(const qorString& sql, const BoundValues& values, bool serverDatabase) {
  // The value list is the text's last parenthesis; a literal text among the
  // values (which might hold anything) gives one row a statement.
  const std::wstring_view text = trimmedText(sql);
  const std::size_t open = text.rfind(L") VALUES (");
  if (values.empty() || !text.starts_with(L"INSERT INTO ") || open == std::wstring_view::npos ||
      !text.ends_with(L')') || text.find_first_of(L"'\"$", open) != std::wstring_view::npos)
    return 1;
  // Few enough parameters for any SQLite (999 at the least) or PostgreSQL
  // (32767), and a handful of statement texts per table.
  const std::size_t parameters = serverDatabase ? 32767 : 999;
  std::size_t rows = serverDatabase ? commitInterval : 64;
  while (rows > 1 && rows * values.size() > parameters) rows /= 2;
  return rows;
}

// Rows of one INSERT text as one statement of several value lists: the
// driver parses and plans a statement at each execution, so that this is
// its cost once for all of them. A statement fails as a whole and then
// changes nothing; the caller runs the rows one by one then.
bool ConnectionIF::runBoundRows(const qorString& sql, const std::vector<const BoundValues*>& rows) {
  const std::wstring_view text = trimmedText(sql);
  // Known by the row's text and the number of rows: the joined text is made
  // only when it is prepared.
  std::wstring& key = rowsKey;
  key.assign(text);
  key += L'\0';
  key += std::to_wstring(rows.size());
  SQLHSTMT statement = nullptr;
  if (const auto found = prepared.find(key); found != prepared.end()) {
    statement = found->second;
  } else {
    const std::wstring_view list = text.substr(text.rfind(L") VALUES (") + 9);
    std::wstring joined(text);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      joined += L", ";
      joined += list;
    }
    statement = preparedStatement(key, joined);
  }
  if (!statement) return false;
  const std::size_t count = rows.front()->size();
  parameterLengths.resize(count * rows.size());
  // The texts of all rows at once: a text bound before must not move (a
  // short one lives inside its string) while later rows are bound.
  if (parameterTexts.size() < count * rows.size()) parameterTexts.resize(count * rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r]->size() != count || !bindParameters(statement, *rows[r], r * count)) return false;
  const SQLRETURN rc = SQLExecute(statement);
  return succeeded(rc) || rc == SQL_NO_DATA;
}

bool ConnectionIF::executeDirect(const qorString& sql, bool report) {
  if (!allocStatement()) return false;
  bool result = execute(sql, report);
  freeStatement();
  return result;
}

bool ConnectionIF::executeInTransaction(qorString, const qorArray<qorString>& statements,
                                        const std::vector<BoundValues>* values) {
  if (statements.GetCount() == 0) return true;
  startTransaction();
  if (executeSeries(statements, 0, statements.GetCount(), true, values) != statements.GetCount()) {
    rollback(false);
    return false;
  }
  commit();
  return true;
}

bool ConnectionIF::setAutocommit(bool on) {
  return succeeded(SQLSetConnectAttrW(connectionHandle, SQL_ATTR_AUTOCOMMIT,
                                      reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0));
}

bool ConnectionIF::startTransaction() {
  if (inTransaction) {
    printTrace(L"SQL StartTransaction in einer laufenden Transaction");
    return true;
  }
  if (inStep ? !runStepStatement(qorString(L"SAVEPOINT ") + stepSavepoint) : !connectionHandle || !setAutocommit(false))
    return false;
  inTransaction = true;
  statementCount = 0;
  return true;
}

bool ConnectionIF::runStepStatement(const qorString& sql) {
  // Its own handle, uncounted: the caller's statement stays current.
  if (!allocStatement()) return false;
  const bool done = runStatement(sql, true);
  freeStatement();
  return done;
}

void ConnectionIF::beginStep() {
  if (inStep || inTransaction || !isFileDatabase() || !connectionHandle || !setAutocommit(false)) return;
  inStep = true;
}

bool ConnectionIF::endStep() {
  if (!inStep) return true;
  if (inTransaction) {
    // A transaction left open goes on as the caller's own, with the step in it.
    const bool released = runStepStatement(qorString(L"RELEASE ") + stepSavepoint);
    inStep = false;
    return released;
  }
  inStep = false;
  const bool committed = succeeded(SQLEndTran(SQL_HANDLE_DBC, connectionHandle, SQL_COMMIT));
  return setAutocommit(true) && committed;
}

bool ConnectionIF::endTransaction(SQLSMALLINT completion) {
  if (inStep) {
    const bool done = completion == SQL_COMMIT
                          ? runStepStatement(qorString(L"RELEASE ") + stepSavepoint)
                          : runStepStatement(qorString(L"ROLLBACK TO ") + stepSavepoint) &&
                                runStepStatement(qorString(L"RELEASE ") + stepSavepoint);
    if (!done) return false;
    inTransaction = false;
    return true;
  }
  if (!connectionHandle) return false;
  if (!succeeded(SQLEndTran(SQL_HANDLE_DBC, connectionHandle, completion))) return false;
  if (!setAutocommit(true)) return false;
  inTransaction = false;
  return true;
}

bool ConnectionIF::commit() {
  if (!inTransaction) {
    printTrace(L"SQL Commit ohne laufende Transaction");
    return true;
  }
  return endTransaction(SQL_COMMIT);
}

bool ConnectionIF::rollback(bool commitInstead) {
  if (commitInstead) return commit();
  if (!inTransaction) {
    printTrace(L"SQL Rollback ohne laufende Transaction");
    return true;
  }
  return endTransaction(SQL_ROLLBACK);
}

bool ConnectionIF::rollback() { return rollback(false); }

bool ConnectionIF::fetch() {
  if (statementStack.empty()) return false;
  if (!succeeded(SQLFetch(currentStatement()))) return false;
  deliverRow();
  return true;
}

bool ConnectionIF::fetchAll(void (*callback)()) {
  if (statementStack.empty()) return false;
  for (;;) {
    SQLRETURN rc = SQLFetch(currentStatement());
    if (rc == SQL_NO_DATA) return true;
    if (!succeeded(rc)) return false;
    deliverRow();
    if (callback) callback();
  }
}

bool ConnectionIF::bindResultColumn(bool newStatement, int column, SQLSMALLINT cType, SQLPOINTER buffer,
                                    SQLLEN bufferLength, SQLLEN* indicator) {
  if (newStatement && !allocStatement()) return false;
  if (statementStack.empty()) return false;
  if (currentStatement() == settledStatement) settledStatement = nullptr;
  return succeeded(
      SQLBindCol(currentStatement(), static_cast<SQLUSMALLINT>(column + 1), cType, buffer, bufferLength, indicator));
}

bool ConnectionIF::getTypeInfo(short typeCode, qorString& typeName) {
  if (typeCode == 0 || !allocStatement()) return false;
  if (!succeeded(SQLGetTypeInfoW(currentStatement(), typeCode))) {
    freeStatement();
    return false;
  }
  DatabaseLongVarCharField name(this, 0, 1024);
  DatabaseIntegerField dataType(this, 1, DatabaseIntegerField::resultColumn);
  DatabaseIntegerField columnSize(this, 2, DatabaseIntegerField::resultColumn);
  bool result = false;
  if (name.isValid() && dataType.isValid() && columnSize.isValid() && fetch()) {
    typeName = name.asString();
    result = true;
  }
  freeStatement();
  return result;
}

bool ConnectionIF::hasGis() { return false; }

bool ConnectionIF::tableExists(const qorString& name) {
  if (state != Open || !metaData) return false;
  TTableList tables = metaData->getTables(L"", L"", L"%", qorArray<qorString>());
  for (int i = 0; i < tables.GetCount(); ++i)
    if (tables[i].tableName == name) return true;
  return false;
}

qorString ConnectionIF::escapeString(const qorString& text) {
  if (dynamic_cast<DatabaseMetaDataPostgreSQL*>(metaData)) return text;
  if (!dynamic_cast<DatabaseMetaDataSQLite*>(metaData)) return qorString();
  // Inside an SQLite string literal only the apostrophe is special; a doubled
  // double quote would be stored as two.
  qorString result;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c == L'\'') result += L'\'';
    result += *c;
  }
  return result;
}

// The bytes are those of UTF-8: the driver decodes them and hands them to the
// server, which compares passwords as UTF-8.
qorString percentEncode(const qorString& text) {
  static const char hex[] = "0123456789abcdef";
  std::string result;
  for (unsigned char byte : toUtf8(text)) {
    if ((byte < 0x80 && std::isalnum(byte)) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      result += static_cast<char>(byte);
    } else {
      result += '%';
      result += hex[byte >> 4];
      result += hex[byte & 15];
    }
  }
  return qorString(result.c_str());
}

}  // namespace NAS
