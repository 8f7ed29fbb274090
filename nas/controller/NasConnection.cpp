// The data target of the drawing's parameter text, the connection to it and
// the database objects made on it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/qorArray.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/controller/Nas.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/ConnectionRegistry.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/acad/Documents.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Sound.h"
#include "shell/HostCommands.h"
#include "shell/Notices.h"

namespace {

// Joins the stored database name and the file on disk: GetSqliteFilePath appends it,
// SetConnectionParams takes it off again. A stored name "Flur7" therefore means the file
// "Flur7_qorALKIS.sqlite".
constexpr const wchar_t* kSqliteSuffix = L"_qorALKIS.sqlite";

// The GIS variant counts as PostgreSQL here; only GetDataTargetKind tells the two apart.
bool isPostgres(const qorString& target) {
  return target.CompareNoCase(L"PostgreSQL") == 0 || target.CompareNoCase(L"PostgreSQL-GIS") == 0;
}
bool isSqlite(const qorString& target) { return target.CompareNoCase(L"SQLite") == 0; }

// The error_code overload keeps a file system error from throwing; such an error reads as "not
// there". An empty path is rejected before the file system is asked.
bool fileExists(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(win::Utf8FromWide(path), error);
}

// Up to and including the last separator; empty for a bare name.
std::wstring folderOf(const std::wstring& path) {
  // "C:\Daten\a.dwg" gives "C:\Daten\", while "a.dwg" gives an empty string, which callers take as
  // the sign of a name without a folder.
  const std::size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The value of a key that must be there and not be empty.
bool required(const qorStringList<qorString>& lines, const wchar_t* key, qorString& value) {
  // With the key missing, value keeps what it held before; with the key present but empty, value
  // is overwritten and the result is still false.
  if (lines.FindKey(key) < 0) return false;
  value = lines.GetValue(key);
  return !value.IsEmpty();
}

// Only an explicit Yes counts; any other result of the box is taken as a refusal.
bool askYes(const qorString& text, const wchar_t* caption) {
  return win::MessageBoxW(_GetAppFrameWindow(), text, caption,
                          win::MB_YESNO | win::MB_ICONQUESTION | win::MB_TASKMODAL | win::MB_SETFOREGROUND) ==
         win::IDYES;
}

qorString missingQuestion(const qorString& name) {
  qorString text;
  text.Format(L"Die Datenbank %s existiert nicht.\r\nSoll sie angelegt werden?", static_cast<const wchar_t*>(name));
  return text;
}

}  // namespace

// For a target other than PostgreSQL, success means only that target and database are filled: port
// is 0 and the server and login strings stay as the caller passed them. An unknown target also
// succeeds, so callers must still check its kind. On failure some outputs may already be set.
bool TNas::ParseParams(const qorString& text, qorString& target, qorString& server, int& port, qorString& database,
                       qorString& user, qorString& password) {
  qorStringList<qorString> lines;
  lines.SetText(text);
  port = 0;
  if (!required(lines, L"DataTarget", target) || !required(lines, L"Database", database)) return false;
  if (!isPostgres(target)) return true;
  qorString portText;
  if (!required(lines, L"Server", server) || !required(lines, L"Port", portText)) return false;
  port = std::atoi(portText.GetNarrow());
  return required(lines, L"User_Name", user) && required(lines, L"Password", password);
}

bool TNas::GetConnectionParams(qorString& target, qorString& server, int& port, qorString& database, qorString& user,
                               qorString& password) {
  return ParseParams(GetParams(), target, server, port, database, user, password);
}

// Edits the existing parameter text instead of building a new one, so keys not named here survive.
// For SQLite the server keys are not touched, whatever arguments are passed for them.
void TNas::SetConnectionParams(const qorString& target, const qorString& server, int port, const qorString& database,
                               const qorString& user, const qorString& password) {
  qorStringList<qorString> lines;
  lines.SetText(GetParams());
  lines.SetOrAddValue(L"DataTarget", target);
  qorString name = database;
  if (isSqlite(target)) {
    // "D:\Akten\Flur7_qorALKIS.sqlite" loses first the suffix and then the folder, which leaves
    // "Flur7"; GetSqliteFilePath builds the path again from that.
    std::wstring wide = name.GetWideText();
    const std::wstring suffix = kSqliteSuffix;
    // The length is tested first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (wide.size() >= suffix.size() && wide.compare(wide.size() - suffix.size(), suffix.size(), suffix) == 0)
      wide.resize(wide.size() - suffix.size());
    // The file lies beside the drawing: a copy of both in another folder
    // reads its own database. Either separator ends a folder here.
    wide = wide.substr(folderOf(wide).size());
    name = wide.c_str();
  }
  lines.SetOrAddValue(L"Database", name);
  if (isPostgres(target)) {
    lines.SetOrAddValue(L"Server", server);
    lines.SetOrAddValue(L"Port", qorString::FromInt(port));
    lines.SetOrAddValue(L"User_Name", user);
    lines.SetOrAddValue(L"Password", password);
  }
  SetParams(lines.GetText());
}

// These codes are not those of GetDataTarget: SQLite is 4 here and 2 there, and PostgreSQL with
// GIS has a code of its own. An unknown target makes this method fail.
bool TNas::GetDataTargetKind(char& kind) {
  kind = 0;
  qorString target, server, database, user, password;
  int port = 0;
  if (!ParseParams(GetParams(), target, server, port, database, user, password)) return false;
  if (target.CompareNoCase(L"SQLite") == 0)
    kind = 4;
  else if (target.CompareNoCase(L"PostgreSQL") == 0)
    kind = 2;
  else if (target.CompareNoCase(L"PostgreSQL-GIS") == 0)
    kind = 3;
  else
    return false;
  return true;
}

// An unknown target still returns true, with kind 0, as long as its parameters parse. GetWriter
// relies on the kind and makes no writer for 0.
bool TNas::GetDataTarget(qorString& target, int& kind) {
  target.Empty();
  kind = 0;
  qorString server, database, user, password;
  int port = 0;
  if (!ParseParams(GetParams(), target, server, port, database, user, password)) return false;
  if (isPostgres(target))
    kind = 1;
  else if (isSqlite(target))
    kind = 2;
  return true;
}

// A name with a separator of either kind is a full path.
qorString TNas::GetSqliteFilePath(const qorString& target, const qorString& database) const {
  // For other targets the database is a name on a server and is handed back unchanged.
  if (!isSqlite(target) || database.IsEmpty()) return database;
  std::wstring path = database.GetWideText();
  const std::wstring suffix = kSqliteSuffix;
  // A name that already ends in the suffix is not extended twice, so full paths and bare names can
  // both be passed in.
  if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    path += suffix;
  if (path.find_first_of(L"/\\") != std::wstring::npos) return qorString(path.c_str());
  const std::wstring drawing = document_ ? document_->fileName() : std::wstring();
  std::wstring folder = folderOf(drawing);
  // A drawing without a folder or without a file on disk has no place of its own yet, so its
  // database goes to the temporary folder. With a saved "C:\P\a.dwg" the name "Flur7" becomes
  // "C:\P\Flur7_qorALKIS.sqlite".
  if (folder.empty() || !fileExists(drawing)) {
    folder = _GetTempDir().GetWideText();
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
  }
  return qorString((folder + path).c_str());
}

// Two texts that cannot be parsed are never the same connection, even when they are identical. For
// SQLite the server fields stay empty on both sides, so only target and database decide.
bool TNas::IsSameConnection(const qorString& oldText, const qorString& newText) {
  qorString t1, s1, d1, u1, p1, t2, s2, d2, u2, p2;
  int port1 = 0, port2 = 0;
  if (!ParseParams(oldText, t1, s1, port1, d1, u1, p1) || !ParseParams(newText, t2, s2, port2, d2, u2, p2))
    return false;
  return t1 == t2 && d1 == d2 && s1 == s2 && port1 == port2 && u1 == u2 && p1 == p2;
}

// The writer is made on first use and kept until ReleaseDatabase. Changed parameters do not
// replace it, so a switch between SQLite and PostgreSQL needs a release first. Null means the
// parameters are incomplete or the target is unknown.
NAS::NasReaderIF* TNas::GetWriter() {
  qorString target;
  int kind = 0;
  if (!writer_ && GetDataTarget(target, kind)) {
    if (kind == 1)
      writer_ = new NAS::NasReaderPostgreSQL(this);
    else if (kind == 2)
      writer_ = new NAS::NasReaderSQLite(this);
  }
  return writer_;
}

// Made once, on whatever GetWriter returns at that moment, null included; later calls do not
// rebuild it.
NAS::NasReader* TNas::GetReader() {
  if (!reader_) reader_ = new NAS::NasReader(GetWriter());
  return reader_;
}

// Returns the open connection if there is one. After a failed attempt StatusConnectFailed makes
// further calls return null at once, so that frequent callers do not try the server again each
// time; resetFailure or ReleaseDatabase lifts that block.
NAS::ConnectionIF* TNas::Connect(bool resetFailure) {
  if (resetFailure) status_.Change(StatusConnectFailed, false);
  if (connection_ || status_.Has(StatusConnectFailed)) return connection_;
  NAS::NasReaderIF* writer = GetWriter();
  if (!writer) return nullptr;
  writer->setConnection(nullptr);
  qorString target, server, database, user, password;
  int port = 0;
  const bool parsed = ParseParams(GetParams(), target, server, port, database, user, password);
  // Read before the flag is cleared at the end: failures are reported only on the first attempt
  // after the parameters changed.
  const bool report = status_.Has(StatusParamsChanged);
  // Offering to create a database needs both an explicit retry and new parameters; a silent call
  // such as the one in GetDatabaseName never asks.
  const bool mayAsk = resetFailure && report;
  bool created = false;
  // A refusal the operator saw: a question answered No, or an attempt that
  // reported its failure.
  bool asked = false, attempted = false;
  const auto askCreate = [&](const qorString& shownName) {
    asked = true;
    return askYes(missingQuestion(shownName), L"Information");
  };
  NAS::ConnectionIF* connection = nullptr;
  const auto port16 = static_cast<std::uint16_t>(port);
  if (parsed && isPostgres(target)) {
    // The converted name is used for the existence test, the creation and the connection alike, so
    // all three mean the same database.
    const qorString name = NAS::transliterateUmlauts(database);
    attempted = true;
    // This first connection goes to the server, not to the database, and serves to look the name
    // up and to create it. Each branch that gets it releases it before the real connection is
    // opened.
    NAS::ConnectionIF* maintenance = NAS::connectServer(this, report, target, server, port16, user, password);
    if (!maintenance) {
      if (report)
        win::MessageBoxW(_GetMainWindowHandle(), L"Anmeldung am Datenbankserver nicht möglich!", L"Fehler",
                         win::MB_OK | win::MB_TASKMODAL | win::MB_SETFOREGROUND);
    } else if (maintenance->databaseExists(name)) {
      NAS::releaseConnection(maintenance);
      connection = NAS::connectDatabase(this, report, false, target, server, port16, name, user, password);
    } else if (mayAsk && askCreate(name)) {
      // The name reaches the server only quoted, through createDatabase.
      created = NAS::createDatabase(maintenance, name);
      NAS::releaseConnection(maintenance);
      if (created) connection = NAS::connectDatabase(this, report, false, target, server, port16, name, user, password);
    } else {
      NAS::releaseConnection(maintenance);
    }
  } else if (parsed && isSqlite(target)) {
    // The file is sought in up to three places: the stored path, the same name beside the drawing,
    // and the name of the drawing itself. Only when all that apply fail is a new file offered.
    std::wstring path = GetSqliteFilePath(target, database).GetWideText();
    const std::wstring drawing = document_ ? document_->fileName() : std::wstring();
    // A drawing named without a folder has not been saved: a file of its name
    // in the current folder is not its own.
    const bool saved = !folderOf(drawing).empty() && fileExists(drawing);
    const std::wstring stored = database.GetWideText();
    if (!fileExists(path) && saved && !folderOf(stored).empty()) {
      // A whole path stored by an earlier version whose file is gone (the
      // drawing was copied or moved with its database): the file of that
      // name beside the drawing, and the name kept without its folder.
      const std::wstring beside =
          GetSqliteFilePath(target, qorString(stored.substr(folderOf(stored).size()).c_str())).GetWideText();
      if (fileExists(beside)) {
        _PrintTrace(qorString(L"ALKIS: Datenbank ") + path.c_str() + L" nicht gefunden, verwendet wird " +
                    beside.c_str());
        SetConnectionParams(target, server, port, qorString(beside.c_str()), user, password);
        path = beside;
      }
    }
    // Last resort for a saved drawing: a database called after the drawing, in the drawing's
    // folder.
    if (!fileExists(path) && saved) {
      std::wstring stem = drawing.substr(folderOf(drawing).size());
      // Cut at the first dot, not the last: "Flur7.alt.dwg" looks for "Flur7_qorALKIS.sqlite".
      if (const std::size_t dot = stem.find(L'.'); dot != std::wstring::npos) stem.resize(dot);
      const std::wstring alternative = folderOf(drawing) + stem + kSqliteSuffix;
      // The parameters are rewritten only when that file exists under another name; case alone
      // does not count as a difference.
      if (qorString(alternative.c_str()).CompareNoCase(path.c_str()) != 0 && fileExists(alternative))
        SetConnectionParams(target, server, port, qorString(alternative.c_str()), user, password);
      // Taken over even when the file is missing, so that the question below offers the file named
      // after the drawing.
      path = alternative;
    }
    if (!fileExists(path)) {
      // A new file only after the operator agreed to the path it names.
      if (mayAsk && askCreate(qorString(path.c_str()))) {
        connection = NAS::connectDatabase(this, report, false, target, server, port16, qorString(path.c_str()), user,
                                          password);
        // Set whether or not the connection came about; with a null connection it leads to the
        // message further down.
        created = true;
      }
    } else {
      attempted = true;
      connection =
          NAS::connectDatabase(this, report, false, target, server, port16, qorString(path.c_str()), user, password);
    }
  }
  if (connection && connection->hasGis() && document_)
    _NoticeOut(document_, L"GIS-Erweiterung wurde gefunden und aktiviert!", false);
  if (connection) {
    // Must be set before FollowChanges, which reads the file and its version through connection_.
    connection_ = connection;
    writer->setConnection(connection);
    FollowChanges();
    DropResultCaches();
  } else if (created) {
    _PrintMessage(L"ALKIS: Keine Datenbankverbindung möglich.");
  }
  // From here on, attempts with the same parameters run without messages and questions.
  status_.Change(StatusParamsChanged, false);
  if (!connection_) status_.Set(StatusConnectFailed);
  // A silent retry after the refusal leaves it standing.
  if (connection_)
    connectRefused_ = false;
  else if (asked || (report && attempted))
    connectRefused_ = true;
  return connection_;
}

// Does nothing when there is no adapter, when the table map is empty or when the database already
// has version 1. Otherwise the operator decides, and the same preparation serves both a new and an
// outdated database.
void TNas::CheckDatabaseVersion() {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter) return;
  // A version table that yields 0 counts as not initialised, just like a missing table; this picks
  // the wording of the question.
  const bool initialised = adapter->hasVersionTable() && adapter->getDbVersion() != 0;
  const bool current = initialised && adapter->getDbVersion() == 1;
  if (adapter->getTableMap().empty() || (initialised && current)) return;
  qorString text = initialised ? L"Die Datenbank-Version ist nicht aktuell." : L"Die Datenbank muss initialisiert werden.";
  text += L"\r\nDieser Vorgang kann einige Zeit in Anspruch nehmen.\r\n";
  text += initialised ? L"Jetzt aktualisieren?" : L"Jetzt ausführen?";
  if (askYes(text, L"Information")) adapter->prepare(nullptr, nullptr, 0, true, true);
}

// Takes down everything built on the connection, users before the connection itself. Afterwards
// Connect, GetWriter and GetReader start afresh, with the parameters valid at that time.
void TNas::ReleaseDatabase() {
  // Without this a former failure would keep the next Connect from trying.
  status_.Change(StatusConnectFailed, false);
  keptTableMap_.reset();
  preparedStamp_.reset();
  followedFrom_.reset();
  DropResultCaches();
  // The set reads through the adapter.
  ReleasePropSet();
  delete adapter_;
  adapter_ = nullptr;
  delete reader_;
  reader_ = nullptr;
  if (writer_) {
    writer_->setConnection(nullptr);
    delete writer_;
    writer_ = nullptr;
  } else if (connection_) {
    NAS::releaseConnection(connection_);
  }
  connection_ = nullptr;
}

void TNas::CloseDatabase() { ReleaseDatabase(); }

// May open the connection as a side effect, though without ever asking the operator; empty when
// none can be had.
qorString TNas::GetDatabaseName() {
  NAS::ConnectionIF* connection = Connect(false);
  return connection ? connection->database : qorString();
}
