// The one algorithm of the four record operations; the dialect writers call it
// with what they do differently (Dialect).
//
// Every value reaches the statement as a bound value or a literal of the
// dialect, written by the statement layer (SqlRecordText for records, the
// statement classes for the single-column update and the delete); names are
// written quoted.
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/Connections.h"
#include "nas/db/NasMessages.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlText.h"
#include "nas/import/sfa/SfaUtil.h"
#include "nas/import/writer/NasReaderIF.h"
#include "platform/win/CodePage.h"

namespace NAS {

namespace {
constexpr const wchar_t* keyColumn = L"gmlid";

// The text of a buffer: up to its first zero byte, never beyond its length.
// Bytes that are not UTF-8 are shown as U+FFFD.
qorString textOf(const NasReaderIF::ValueBuffer& buffer) {
  std::wstring wide;
  const std::string_view bytes(buffer.c_str());
  if (!widenUtf8(wide, bytes)) wide = win::WideFromUtf8(bytes);
  return qorString(wide.c_str());
}

bool isBlank(const NasReaderIF::ValueBuffer& buffer) { return textOf(buffer).Trim().IsEmpty(); }

bool sameType(const qorString& elementType, const qorString& typeName) {
  return !typeName.IsEmpty() && elementType.IsEqual(typeName, false);
}

std::string_view trimmed(const char* text) {
  std::string_view view(text);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) view.remove_suffix(1);
  return view;
}

// The whole text as a 32-bit integer or a finite double; none for anything
// else, so that a value that does not fit is not stored as a made-up 0 or NaN.
template <class Number>
std::optional<Number> numberOf(const char* text) {
  std::string_view view = trimmed(text);
  if (view.size() > 1 && view.front() == '+') view.remove_prefix(1);
  Number value = 0;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (view.empty() || error != std::errc() || end != view.data() + view.size() || !std::isfinite(double(value)))
    return std::nullopt;
  return value;
}
std::optional<int> integerOf(const char* text) { return numberOf<int>(text); }
std::optional<double> doubleOf(const char* text) { return numberOf<double>(text); }

// The value of an integer or double column; NULL, and false, for a text that
// is no such number.
bool numberValue(SqlRecordText& statement, bool integer, const char* text) {
  const std::optional<int> whole = integer ? integerOf(text) : std::nullopt;
  const std::optional<double> number = integer ? std::nullopt : doubleOf(text);
  if (whole) {
    statement.integer(*whole);
  } else if (number) {
    statement.real(*number);
  } else {
    statement.null();
    return false;
  }
  return true;
}
// " FROM "table" WHERE "gmlid" = key", the key as the dialect's text constant
// of its wide text: a value field carries its text in the ANSI code page, and
// a key with other characters would then match no row.
std::wstring fromKeyCondition(NAS::Dialect sql, const qorString& table, std::wstring_view key) {
  std::wstring text = L" FROM ";
  appendQuotedIdentifier(text, lowerTrimmedText(table));
  text += L" WHERE ";
  appendQuotedIdentifier(text, keyColumn);
  text += L" = ";
  appendValueText(text, sql, key, true, false);
  return text;
}
}  // namespace

void NasReaderIF::reportUnfitValue(const wchar_t* operation, const qorString& key, const qorString& table,
                                   const qorString& column, const qorString& text) {
  qorString message;
  message.Format(L"%s: Wert '%s' passt nicht in Spalte %s (%s in %s), NULL gespeichert", operation,
                 static_cast<const wchar_t*>(text), static_cast<const wchar_t*>(column),
                 static_cast<const wchar_t*>(key), static_cast<const wchar_t*>(table));
  runReleasedStatements();
  printMessage(message);
}

struct NasReaderIF::BoundRecord {
  bool conflict = false;  // a scalar column received two different values
  bool dropped = false;   // a blob value came without data
  bool hasKey = false;    // replace: the key condition is set
  qorString key;
  std::string keyBytes;  // the key's UTF-8 bytes
  // Values that do not fit their column, stored as NULL: column and text.
  std::vector<std::pair<qorString, qorString>> unfit;
  const wchar_t* column = nullptr;  // the column being bound
};

// An SQLite INSERT binds its values: the text is then the same for every
// record of a table, and the connection prepares it once. PostgreSQL's driver
// takes the import's mix of tables faster as joined literal texts (a file of
// 25 MB read in half the time of its bound inserts), so the writer writes
// literals there.
SqlRecordText& NasReaderIF::recordText(NAS::Dialect sql, SqlRecordText::Kind kind) {
  if (!recordStatement) recordStatement = std::make_unique<SqlRecordText>(sql, kind, tableName);
  const bool bind = sql != PostgreSQLDialect;
  recordStatement->reset(sql, kind, tableName, bind);
  return *recordStatement;
}

void NasReaderIF::refuse(const qorString& table) { ++refusedCounters[table]; }

bool NasReaderIF::refusedLongKey(const wchar_t* operation, const qorString& table, const qorString& key) {
  if (key.GetLength() <= kGmlIdLength) return false;
  qorString message;
  message.Format(L"%s: gml-Id %s in %s länger als %d Zeichen, Objekt nicht übernommen", operation,
                 static_cast<const wchar_t*>(key), static_cast<const wchar_t*>(table), kGmlIdLength);
  runReleasedStatements();
  printMessage(message);
  skipRecord = true;
  refuse(table);
  return true;
}

bool NasReaderIF::enterRecordOperation(const qorString& table) {
  if (skipRecord) {
    resetRecord();
    return false;
  }
  if (!metaData) {
    skipRecord = true;
    refuse(table);
    return false;
  }
  return true;
}

// In the order of the binding rules. Only PostgreSQL has geometries of their
// own; in SQLite the geometry type is the text type. Text includes the
// dialect's varchar type (in PostgreSQL CHARACTER VARYING, text all the same).
NasReaderIF::ValueKind NasReaderIF::valueKind(const Dialect& dialect, const qorString& table, const qorString& column,
                                              const qorString& type) {
  DatabaseMetaData& meta = *metaData;
  if (meta.isBinaryColumn(connection, table, column, type)) return ValueKind::Binary;
  if (dialect.geometryColumns && meta.isGeometryColumn(connection, table, column, type)) return ValueKind::Geometry;
  if (meta.isTextColumn(connection, table, column, type) ||
      sameType(meta.baseTypeName(connection, table, column, type).Trim(), meta.varcharTypeName))
    return ValueKind::Text;
  if (meta.isBooleanColumn(connection, table, column, type)) return ValueKind::Boolean;
  if (meta.isIntegerColumn(connection, table, column, type)) return ValueKind::Integer;
  if (meta.isDoubleColumn(connection, table, column, type)) return ValueKind::Double;
  return ValueKind::Other;
}

// The statement is moved into its place: a copy would cost as much as the text.
void NasReaderIF::queueStatement(qorString sql, BoundValues values) {
  sqlQueue.Add(qorString());
  sqlQueue[sqlQueue.GetCount() - 1] = std::move(sql);
  // Entries of literals stay empty: the list grows with the queue, in step.
  queuedValues.resize(static_cast<std::size_t>(sqlQueue.GetCount()) - 1);
  queuedValues.push_back(std::move(values));
  if (sqlQueue.GetCount() >= queueFlushCount && connection) releaseQueue();
}

// For the metadata of both dialects the answers depend on the type text alone
// (SQLite's array lookup is not among them: its array columns are flagged).
const NasReaderIF::TypeFacts& NasReaderIF::typeFacts(const Dialect& dialect, const qorString& type) {
  auto found = knownTypes.find(type.GetWideText());
  if (found != knownTypes.end()) return found->second;
  const TypeFacts facts{valueKind(dialect, tableName, qorString(), type),
                        metaData->hasNativeArrays() && metaData->isArrayColumn(connection, tableName, qorString(), type)};
  return knownTypes.emplace(type.GetWideText(), facts).first->second;
}

void NasReaderIF::bindValue(const Dialect&, SqlRecordText& statement, ValueKind kind,
                            const ValueBuffer& buffer, BoundRecord& record) {
  const char* text = buffer.c_str();
  // Past blobs, geometries and texts an empty text is no value.
  const bool valueless = kind == ValueKind::Boolean || kind == ValueKind::Integer || kind == ValueKind::Double;
  if (valueless && *text == 0) return statement.null();
  switch (kind) {
    case ValueKind::Binary:
      if (buffer.empty()) {
        statement.null();
        record.dropped = true;
      } else {
        statement.binary(buffer.data(), buffer.size());
      }
      break;
    case ValueKind::Geometry: {
      if (!connectionHasGis()) return;
      qorString wkt(text);
      if (wkt.Trim().IsEmpty()) return statement.null();
      int srid = 0;
      SfaUtil::splitEwkt(wkt, srid);
      statement.geometry(static_cast<const wchar_t*>(wkt), srid);
      break;
    }
    case ValueKind::Text:
      // Bytes that are no UTF-8 are no text to store, whatever they were meant to be.
      if (!statement.utf8Text(text)) {
        statement.null();
        record.unfit.emplace_back(qorString(record.column), textOf(buffer));
      }
      break;
    case ValueKind::Boolean:
      statement.boolean(qorString(text).ToBool(false));
      break;
    case ValueKind::Integer:
    case ValueKind::Double:
      if (!numberValue(statement, kind == ValueKind::Integer, text))
        record.unfit.emplace_back(qorString(record.column), textOf(buffer));
      break;
    case ValueKind::Other:
      return;
  }
}

// Binds the current record's columns in name order. False when a scalar column
// holds conflicting values; the columns after it are not bound then.
bool NasReaderIF::bindRecord(const Dialect& dialect, SqlRecordText& statement, bool replace, BoundRecord& record) {
  static const ValueList noValues;
  std::vector<const ValueBuffer*> list;
  // Both maps hold lower-cased, trimmed names in the same order: the values
  // are walked beside the columns instead of searched for each.
  const NameOrder before;
  auto value = values.begin();
  for (const auto& [column, info] : columns) {
    while (value != values.end() && before(value->first, column)) ++value;
    const ValueList& given = value != values.end() && !before(column, value->first) ? value->second : noValues;
    const TypeFacts& facts = typeFacts(dialect, info.dbType);
    const bool isArray = dialect.arraysFromTypeText ? facts.isArray : info.isArray;
    list.clear();
    const bool filter = !isArray && given.size() > 1;
    for (const ValueBuffer& buffer : given)
      if (!filter || !isBlank(buffer)) list.push_back(&buffer);
    if (filter && list.size() > 1) {
      record.conflict = true;
      return false;
    }
    if (column.GetWideText().size() == 5 && column.IsEqual(keyColumn, false)) {
      if (!list.empty()) {
        record.key = textOf(*list.front());
        record.keyBytes = list.front()->c_str();
      }
      if (replace) {
        if (!list.empty()) {
          statement.whereEquals(keyColumn, std::wstring_view(record.key.GetWideText()));
          record.hasKey = true;
        }
        continue;
      }
    }
    const ValueKind kind = facts.kind;
    record.column = static_cast<const wchar_t*>(column);
    statement.column(column.GetWideText());
    if (list.empty()) {
      if (!isArray && kind == ValueKind::Text)
        statement.text("");
      else
        statement.null();
      continue;
    }
    if (isArray) statement.beginArray();
    for (const ValueBuffer* buffer : list) bindValue(dialect, statement, kind, *buffer, record);
    if (isArray) statement.endArray();
  }
  return true;
}

// A blob value that came without data (the WKB of a geometry its constructor
// found faulty) drops the record; the next record is not affected.
bool NasReaderIF::droppedRecord(const wchar_t* operation, const BoundRecord& record) {
  if (!record.dropped) return false;
  qorString message;
  message.Format(L"%s: Datensatz %s in %s ohne Geometrie verworfen", operation, static_cast<const wchar_t*>(record.key),
                 static_cast<const wchar_t*>(tableName));
  runReleasedStatements();
  printMessage(message);
  refuse(tableName);
  return true;
}

void NasReaderIF::insertRecord(const Dialect& dialect) {
  if (!enterRecordOperation(tableName) || tableName.IsEmpty()) return;
  const NAS::Dialect sql = dialectOf(connection);
  if (sql == NoDialect) return;
  SqlRecordText& insert = recordText(sql, SqlRecordText::Kind::Insert);
  BoundRecord record;
  bindRecord(dialect, insert, false, record);
  if (droppedRecord(dialect.insertName, record)) return;
  if (refusedLongKey(dialect.insertName, tableName, record.key)) return;
  const std::wstring& table = tableName.GetWideText();
  InsertedKeys& keys = insertedKeys()[table];
  // Inside a file transaction the file's own keys are kept apart until it commits.
  InsertedKeys* ownKeys = fileTransaction ? &fileKeys[table] : nullptr;
  const InsertedKeys::Hash hash = InsertedKeys::hashOf(record.keyBytes);
  // A statement without columns would fail when the queue runs and take every
  // statement queued with it down. A key whose hash the register holds was
  // inserted before, unless another key shares the hash: the database decides.
  const bool duplicate = !record.conflict && insert.hasColumns() &&
                         (keys.mayHold(hash) || (ownKeys && ownKeys->mayHold(hash))) &&
                         rowExists(tableName, record.keyBytes);
  if (record.conflict || duplicate || !insert.hasColumns()) {
    if (duplicate && !record.conflict) {
      qorString message;
      message.Format(L"%s: Objekt %s in %s schon eingefügt, das weitere übergangen", dialect.insertName,
                     static_cast<const wchar_t*>(record.key), static_cast<const wchar_t*>(tableName));
      runReleasedStatements();
      printTrace(message);
    }
    skipRecord = true;
    refuse(tableName);
    return;
  }
  ++counters[tableName].inserted;
  for (const auto& [column, text] : record.unfit) reportUnfitValue(dialect.insertName, record.key, tableName, column, text);
  queueStatement(insert.toSql(), insert.takeValues());
  (ownKeys ? *ownKeys : keys).add(hash);
  noteChanged(tableName, record.key);
  traceRecord(dialect.insertName, tableName, record.key);
}

// Whether the table holds a row of the key once everything queued before has
// run. The register of hashes cannot say so alone (InsertedKeys).
bool NasReaderIF::rowExists(const qorString& table, const std::string& key) {
  const qorString wide = textOf(key);
  return rowExists(table, std::wstring_view(wide.GetWideText()));
}

bool NasReaderIF::rowExists(const qorString& table, std::wstring_view key) {
  if (sqlQueue.GetCount() > 0) releaseQueue();
  runReleasedStatements();
  // A failed file runs nothing more: what it would write is rolled back.
  if (!fileFailure.IsEmpty()) return true;
  const NAS::Dialect sql = dialectOf(connection);
  if (sql == NoDialect) return true;
  const std::wstring text = L"SELECT COUNT(*)" + fromKeyCondition(sql, table, key);
  if (!connection->allocStatement()) return true;
  // A table that cannot be read holds no row; what then fails is the insert.
  bool exists = false;
  if (connection->execute(qorString(text.c_str()), false)) {
    DatabaseIntegerField count(connection, 0, DatabaseIntegerField::resultColumn);
    exists = connection->fetch() && count.asInt() > 0;
  }
  connection->freeStatement();
  return exists;
}

// An update file may name objects that another series deleted or never
// brought: a statement for them would change no row yet count as done.
bool NasReaderIF::objectPresent(const wchar_t* operation, const qorString& table, const qorString& gmlId,
                                bool deleting) {
  // An update file changes many properties of one object in a row: the last
  // object found is not asked for again until something could take it away.
  const std::wstring& key = gmlId.GetWideText();
  if (!presentKey.empty() && presentKey == key && presentTable == table.GetWideText()) return true;
  forgetPresentObject();
  // A class never imported holds no object, and a statement on its missing
  // table would fail the file.
  if (holdsTable(table) && rowExists(table, std::wstring_view(key))) {
    presentTable = table.GetWideText();
    presentKey = key;
    return true;
  }
  AbsentCounters& absent = absentCounters[table];
  ++(deleting ? absent.deleted : absent.updated);
  qorString message;
  message.Format(L"%s: Objekt %s in %s nicht vorhanden, %s", operation, static_cast<const wchar_t*>(gmlId),
                 static_cast<const wchar_t*>(table), deleting ? L"nichts gelöscht" : L"nichts geändert");
  printTrace(message);
  return false;
}

// A replace of an object the database does not hold (a fresh database, or
// one that another office's series filled) would update no row: the object
// is inserted instead and counted so.
void NasReaderIF::replaceRecord(const Dialect& dialect) {
  if (!enterRecordOperation(tableName)) return;
  const NAS::Dialect sql = dialectOf(connection);
  if (sql == NoDialect) return;
  SqlRecordText& update = recordText(sql, SqlRecordText::Kind::Update);
  BoundRecord record;
  bindRecord(dialect, update, true, record);
  if (droppedRecord(dialect.replaceName, record)) return;
  if (refusedLongKey(dialect.replaceName, tableName, record.key)) return;
  // Without its key the record has no row: an UPDATE without condition would
  // overwrite the whole table.
  if (record.conflict || !record.hasKey || !update.hasColumns()) {
    skipRecord = true;
    refuse(tableName);
    return;
  }
  if (!tableName.IsEmpty() && !rowExists(tableName, record.keyBytes)) {
    qorString message;
    message.Format(L"%s: Objekt %s in %s nicht vorhanden, als neues Objekt eingefügt", dialect.replaceName,
                   static_cast<const wchar_t*>(record.key), static_cast<const wchar_t*>(tableName));
    printTrace(message);
    return insertRecord(dialect);
  }
  ++counters[tableName].replaced;
  for (const auto& [column, text] : record.unfit) reportUnfitValue(dialect.replaceName, record.key, tableName, column, text);
  queueStatement(update.toSql());
  noteChanged(tableName, record.key);
  traceRecord(dialect.replaceName, tableName, record.key);
}

void NasReaderIF::updateColumn(const Dialect& dialect, const qorString& table, const qorString& column,
                               const qorString& columnType, const qorString& gmlId, const qorString& value) {
  if (!enterRecordOperation(table)) return;
  if (table.IsEmpty() || gmlId.IsEmpty() || column.IsEmpty() || columnType.IsEmpty()) return;
  if (refusedLongKey(dialect.updateName, table, gmlId)) return;
  const qorString name = column.ToLowerCopy().Trim();
  // The reading pass passes the mapping's type word; a text that is no mapping
  // word is taken as the SQL type itself.
  bool arrayWord = false;
  qorString sqlType = columnTypeCode(columnType, arrayWord);
  if (sqlType.IsEmpty()) sqlType = columnType;
  // In SQLite a geometry's type is the text type, but a geometry is no text to set.
  const qorArray<qorString> words = qorArray<qorString>::SplitWhite(columnType);
  const bool geometryWord = !words.IsEmpty() && words[0].IsEqual(L"geometry", false);
  // Written as a record's values are: a text with every character it has.
  const NAS::Dialect sql = dialectOf(connection);
  if (sql == NoDialect) return;
  SqlRecordText update(sql, SqlRecordText::Kind::Update, table);
  update.column(static_cast<const wchar_t*>(name));
  bool written = false;
  if (!arrayWord && !geometryWord && !metaData->isArrayColumn(connection, table, name, sqlType)) {
    const ValueKind kind = valueKind(dialect, table, name, sqlType);
    written = kind == ValueKind::Text || kind == ValueKind::Integer || kind == ValueKind::Double;
    if (kind == ValueKind::Text) {
      update.text(std::wstring_view(value.GetWideText()));
    } else if (written && !numberValue(update, kind == ValueKind::Integer, static_cast<const char*>(value))) {
      reportUnfitValue(dialect.updateName, gmlId, table, name, value);
    }
  }
  if (!written) {
    qorString message;
    message.Format(L"%s: Feldtyp %s nicht unterstützt!", dialect.updateName, static_cast<const wchar_t*>(columnType));
    runReleasedStatements();
    printMessage(message);
    return;
  }
  if (!objectPresent(dialect.updateName, table, gmlId, false)) return;
  update.whereEquals(keyColumn, std::wstring_view(gmlId.GetWideText()));
  ++counters[table].updated;
  queueStatement(update.toSql());
  noteChanged(table, gmlId);
  traceRecord(dialect.updateName, table, gmlId);
}

void NasReaderIF::deleteRecord(const Dialect& dialect, const qorString& table, const qorString& gmlId) {
  if (!enterRecordOperation(table)) return;
  if (table.IsEmpty() || gmlId.IsEmpty()) return;
  if (refusedLongKey(dialect.deleteName, table, gmlId)) return;
  const NAS::Dialect sql = dialectOf(connection);
  if (sql == NoDialect) return;
  if (!objectPresent(dialect.deleteName, table, gmlId, true)) return;
  forgetPresentObject();
  ++counters[table].deleted;
  queueStatement(qorString((L"DELETE" + fromKeyCondition(sql, table, gmlId.GetWideText())).c_str()));
  noteChanged(table, gmlId);
  traceRecord(dialect.deleteName, table, gmlId);
}

}  // namespace NAS
