/*
 * Implements the typed fields that carry one value between the program and an ODBC statement,
 * either as a result column or as a literal for SQL text. A column field (index 0 or higher) binds
 * its memory to the connection's current statement and registers itself there; a fetch fills that
 * memory, and afterFetch then tidies it, narrowing wide text or clearing a value that came back
 * NULL. A value field has column -1 and skips the driver. Since the driver holds plain addresses
 * into a field, new storage must be bound again before the next fetch, and the destructor unbinds.
 */
#include "nas/db/DatabaseField.h"

#include "nas/db/ConnectionIF.h"
#include "nas/db/Connections.h"
#include "nas/db/FieldBuffers.h"
#include "nas/db/NasMessages.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlText.h"

#include <cmath>
#include <cstring>

namespace NAS {

namespace {
bool bindSucceeded(SQLRETURN rc) {
  // An invalid handle passes as well: ODBC keeps no diagnostics for one, so there would be nothing
  // to report.
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_INVALID_HANDLE;
}

void reportBindFailure(SQLHSTMT statement) {
  qorString message;
  // ODBC numbers diagnostic records from 1 and answers SQL_NO_DATA after the last. A message
  // longer than the buffer comes back cut with SQL_SUCCESS_WITH_INFO and is still used.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR sqlState[6] = {};
    SQLWCHAR text[513] = {};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT textLength = 0;
    SQLRETURN rc = SQLGetDiagRecW(SQL_HANDLE_STMT, statement, record, sqlState, &nativeError, text, 513, &textLength);
    if (rc == SQL_NO_DATA || rc == SQL_INVALID_HANDLE || rc == SQL_ERROR) break;
    message = qorString(L"\r\n") + message + fromOdbcText(sqlState) + L": " + fromOdbcText(text);
  }
  printMessage(message);
}

}  // namespace

char* newZeroed(SQLLEN bytes) {
  // A length of -1 plus the terminator asks for 0 bytes; one byte is given instead, so the result
  // is a valid empty string. The caller frees it with delete[].
  if (bytes < 1) bytes = 1;
  char* buffer = new char[bytes];
  std::memset(buffer, 0, bytes);
  return buffer;
}

// The narrow text, then zeros up to where the previous text ended: the bytes
// after that are zero already, so a fetch costs the texts' lengths, not the
// buffer's (array columns bind 8 KB). ASCII, nearly every value, is its own
// narrow text; any other text goes through the string's conversion.
void narrowFetched(const std::vector<SQLWCHAR>& wide, bool isNull, char* buffer, SQLLEN length) {
  // The buffer must have length + 1 bytes, with the last one zero.
  if (!buffer || length < 0) return;
  const std::size_t room = static_cast<std::size_t>(length);
  std::size_t copied = 0;
  if (!isNull && !wide.empty()) {
    const SQLWCHAR* units = wide.data();
    // Stops at the terminator, at the first unit outside ASCII or when the room is used up.
    while (copied < room && units[copied] != 0 && units[copied] < 0x80) {
      buffer[copied] = static_cast<char>(units[copied]);
      ++copied;
    }
    if (copied < room && units[copied] != 0) {
      // Converts from the start again, as one wide unit may become a different number of bytes;
      // the ASCII part already copied is overwritten. The result is cut at room bytes.
      const qorString text = fromOdbcText(units);
      const char* narrow = static_cast<const char*>(text);
      copied = strnlen(narrow, room);
      std::memcpy(buffer, narrow, copied);
    }
  }
  // With length 8, "abcdef" before and "xy" now, copied is 2 and strnlen finds the 4 old bytes
  // "cdef", which are zeroed. For NULL, copied is 0, so the whole old text goes and the field
  // reads as empty.
  std::memset(buffer + copied, 0, strnlen(buffer + copied, room + 1 - copied));
}

bool resizeNarrowText(char*& buffer, SQLLEN& length, int64_t newLength) {
  if (newLength < 0) return false;
  char* resized = newZeroed(newLength + 1);
  // Going from length 10 to 4 copies 4 bytes and leaves the fifth zero as terminator; a longer
  // length leaves zeros behind the old text. A length of -1 counts as nothing to copy.
  if (buffer) std::memcpy(resized, buffer, std::min<SQLLEN>(std::max<SQLLEN>(length, 0), newLength));
  delete[] buffer;
  buffer = resized;
  length = newLength;
  return true;
}

// Length is the capacity and grows but does not shrink: storing "ab" in a field of length 10 keeps
// 10, so a later fetch still has its room. A null text empties the field.
void storeNarrowText(char*& buffer, SQLLEN& length, const char* text) {
  SQLLEN textLength = text ? static_cast<SQLLEN>(std::strlen(text)) : 0;
  if (textLength > length) {
    length = textLength;
    delete[] buffer;
    buffer = nullptr;
  }
  if (!buffer) buffer = newZeroed(length + 1);
  if (!text)
    std::memset(buffer, 0, std::max<SQLLEN>(length, 0) + 1);
  else
    std::memcpy(buffer, text, textLength + 1);
}

// ---- base ------------------------------------------------------------------

DatabaseFieldBase::DatabaseFieldBase(ConnectionIF* connection, int32_t column)
    : connection(connection), column(column), statement(connection ? connection->currentStatement() : nullptr) {}

// Takes over the description of the field but registers nothing, since the copy's memory is its
// own. The derived copy constructors call bind for that.
DatabaseFieldBase::DatabaseFieldBase(const DatabaseFieldBase& other)
    : length(other.length),
      indicator(other.indicator),
      connection(other.connection),
      column(other.column),
      statement(other.statement),
      valid(other.valid) {}

DatabaseFieldBase::~DatabaseFieldBase() {
  if (!connection) return;
  // No later fetch may write into the buffer this field is about to free.
  if (column >= 0 && statement && connection->holdsStatement(statement))
    SQLBindCol(statement, static_cast<SQLUSMALLINT>(column + 1), SQL_C_DEFAULT, nullptr, 0, nullptr);
  // Otherwise the connection would keep a pointer to a deleted field.
  connection->forgetBoundField(this);
}

void DatabaseFieldBase::reset() { indicator = 0; }
bool DatabaseFieldBase::isValid() { return valid != 0; }

// Moves the field to another connection, or to none, without binding it; clone does that as a
// separate step afterwards.
void DatabaseFieldBase::setConnection(ConnectionIF* newConnection) {
  if (connection && connection != newConnection) connection->forgetBoundField(this);
  connection = newConnection;
  statement = connection ? connection->currentStatement() : nullptr;
}

// Passes length as the byte count, which fits fields whose length is in bytes. For integers,
// booleans and doubles ODBC ignores the count, so their length of 0 does no harm.
bool DatabaseFieldBase::bindColumn(ConnectionIF* newConnection, SQLSMALLINT cType, SQLPOINTER buffer) {
  return bindColumnBytes(newConnection, cType, buffer, length);
}

// True means that no bind failed, not that something was bound: a value field, a missing
// connection and a missing statement all return true early. The old statement is forgotten first,
// so after such a return the destructor has nothing to unbind.
bool DatabaseFieldBase::bindColumnBytes(ConnectionIF* newConnection, SQLSMALLINT cType, SQLPOINTER buffer,
                                        SQLLEN byteLength) {
  statement = nullptr;
  if (column < 0) return true;
  if (newConnection != connection) {
    if (connection) connection->forgetBoundField(this);
    connection = newConnection;
  }
  if (!connection) return true;
  statement = connection->currentStatement();
  if (!statement) return true;
  // Kept so that isTruncated can compare the size of the fetched data with the room it had.
  boundBytes = byteLength;
  // The driver keeps the addresses of buffer and indicator and writes to them at each fetch, so
  // both must stay in place while the column is bound.
  SQLRETURN rc = SQLBindCol(statement, static_cast<SQLUSMALLINT>(column + 1), cType, buffer, byteLength, &indicator);
  if (!bindSucceeded(rc)) {
    reportBindFailure(statement);
    return false;
  }
  connection->registerBoundField(this, statement);
  return true;
}

void DatabaseFieldBase::resize(int64_t) {}

void DatabaseFieldBase::copyFrom(const DatabaseFieldBase& other) {
  length = other.length;
  indicator = other.indicator;
  column = other.column;
  // The old connection has to drop the field while its pointer is still at hand.
  if (connection && connection != other.connection) connection->forgetBoundField(this);
  connection = other.connection;
  statement = other.statement;
  valid = other.valid;
}

// Fallbacks for kinds that do not override an accessor: asking for an unsuitable type gives false,
// zero, empty or null instead of an error.
bool DatabaseFieldBase::asBool() { return false; }
int DatabaseFieldBase::asInt() { return 0; }
double DatabaseFieldBase::asDouble() { return 0.0; }
qorString DatabaseFieldBase::asString() { return qorString(); }
qorArray<qorString> DatabaseFieldBase::asStringArray() { return qorArray<qorString>(); }
qorArray<int> DatabaseFieldBase::asIntArray() { return qorArray<int>(); }
qorMemBuf* DatabaseFieldBase::asBinary() { return nullptr; }
qorArray<qorString> DatabaseFieldBase::getStringArray() { return qorArray<qorString>(); }
bool DatabaseFieldBase::isNull() { return dynamic_cast<DatabaseNullField*>(this) != nullptr || fetchedNull(); }

// The indicator holds the full data size in bytes without the terminator. With two-byte units a
// text field of length 4 binds 10 bytes: four characters report 8 and fit, five report 10 and are
// cut. SQL_NO_TOTAL means the driver could not tell the size and counts as cut.
bool DatabaseFieldBase::isTruncated() const {
  if (column < 0 || indicator == SQL_NULL_DATA) return false;
  return indicator == SQL_NO_TOTAL || (boundBytes > 0 && indicator >= boundBytes);
}

void DatabaseFieldBase::afterFetch() {}
// With the statement cleared, the destructor no longer passes the handle to ODBC.
void DatabaseFieldBase::statementReleased() { statement = nullptr; }
// After this the field stands alone: its destructor returns at once and does not touch the
// connection.
void DatabaseFieldBase::connectionReleased() {
  statement = nullptr;
  connection = nullptr;
}

// Makes a copy of the same kind for another connection; the caller owns it. A null field or a kind
// outside the list gives null.
DatabaseFieldBase* DatabaseFieldBase::clone(DatabaseFieldBase* field, ConnectionIF* connection) {
  if (!field) return nullptr;
  DatabaseFieldBase* copy = nullptr;
  // The order matters where one kind derives from another: DatabaseIntegerArrayField is also a
  // DatabaseIntegerField, so it must be tested first or its copy would lose the array.
  if (auto* f = dynamic_cast<DatabaseField*>(field))
    copy = new DatabaseField(*f);
  else if (auto* f = dynamic_cast<DatabaseLongVarCharArrayField*>(field))
    copy = new DatabaseLongVarCharArrayField(*f);
  else if (auto* f = dynamic_cast<DatabaseLongVarCharField*>(field))
    copy = new DatabaseLongVarCharField(*f);
  else if (auto* f = dynamic_cast<DatabaseIntegerArrayField*>(field))
    copy = new DatabaseIntegerArrayField(*f);
  else if (auto* f = dynamic_cast<DatabaseIntegerField*>(field))
    copy = new DatabaseIntegerField(*f);
  else if (auto* f = dynamic_cast<DatabaseDoubleField*>(field))
    copy = new DatabaseDoubleField(*f);
  else if (auto* f = dynamic_cast<DatabaseBooleanField*>(field))
    copy = new DatabaseBooleanField(*f);
  else if (auto* f = dynamic_cast<DatabaseBinaryField*>(field))
    copy = new DatabaseBinaryField(*f);
  else if (dynamic_cast<DatabaseNullField*>(field))
    copy = new DatabaseNullField();
  else if (dynamic_cast<DatabaseArrayStartField*>(field))
    copy = new DatabaseArrayStartField();
  else if (dynamic_cast<DatabaseArrayEndField*>(field))
    copy = new DatabaseArrayEndField();
  if (!copy) return nullptr;
  // A null connection is allowed and leaves the copy detached.
  copy->setConnection(connection);
  if (static_cast<int32_t>(field->length) > 0) {
    // A binary clone keeps the bytes it copied; resizing would zero them.
    if (dynamic_cast<DatabaseBinaryField*>(copy))
      copy->bind();
    else
      copy->resize(static_cast<int32_t>(field->length));
  }
  return copy;
}

// ---- text ------------------------------------------------------------------

DatabaseLongVarCharField::DatabaseLongVarCharField(ConnectionIF* connection, int32_t column, int64_t size)
    : DatabaseFieldBase(connection, column) {
  length = size;
  // A size of 0 leaves the field without buffer and binding until resize gives it a length.
  if (size != 0) {
    buffer = newZeroed(size + 1);
    valid = 1;
    bindText(&buffer, length);
  }
}

DatabaseLongVarCharField::DatabaseLongVarCharField(ConnectionIF* connection, const char* text)
    : DatabaseFieldBase(connection, -1) {
  // A null text becomes an empty one: length 0 and a single zero byte.
  length = text ? static_cast<SQLLEN>(std::strlen(text)) : 0;
  buffer = newZeroed(length + 1);
  if (text) std::memcpy(buffer, text, length + 1);
}

DatabaseLongVarCharField::DatabaseLongVarCharField(ConnectionIF* connection, const qorString& text)
    : DatabaseFieldBase(connection, -1) {
  setText(static_cast<const char*>(text));
}

DatabaseLongVarCharField::DatabaseLongVarCharField(ConnectionIF* connection) : DatabaseFieldBase(connection, -1) {}

DatabaseLongVarCharField::DatabaseLongVarCharField(const DatabaseLongVarCharField& other) : DatabaseFieldBase(other) {
  SQLLEN sourceLength = static_cast<SQLLEN>(std::strlen(other.text()));
  // Sized by the larger of capacity and text, so a copied column can receive texts as long as its
  // source can, even when the current text is short.
  buffer = newZeroed(std::max(length, sourceLength) + 1);
  std::memcpy(buffer, other.text(), sourceLength + 1);
  bind();
}

DatabaseLongVarCharField::~DatabaseLongVarCharField() { delete[] buffer; }

// The driver writes wide text into wideBuffer, not into the narrow buffer; afterFetch carries it
// over. That is why the pointer argument goes unused.
bool DatabaseLongVarCharField::bindText(char* const*, SQLLEN characters) {
  if (column < 0) return bindColumnBytes(connection, SQL_C_WCHAR, nullptr, 0);
  // The extra unit is for the terminator. Assigning may move the storage, so the address is taken
  // afterwards and bound at once.
  wideBuffer.assign(characters + 1, 0);
  return bindColumnBytes(connection, SQL_C_WCHAR, wideBuffer.data(),
                         static_cast<SQLLEN>(wideBuffer.size() * sizeof(SQLWCHAR)));
}

bool DatabaseLongVarCharField::bind() {
  // False here means there is no room to bind, not that the driver refused.
  if (length == 0) return false;
  if (!buffer) {
    buffer = newZeroed(length + 1);
    valid = 1;
  }
  return bindText(&buffer, length);
}

// Clears in place, so the address the driver holds stays good and no new bind is needed.
void DatabaseLongVarCharField::reset() {
  indicator = 0;
  if (buffer && length >= 0) std::memset(buffer, 0, length + 1);
  std::fill(wideBuffer.begin(), wideBuffer.end(), 0);
}

void DatabaseLongVarCharField::resize(int64_t newLength) {
  // The narrow buffer has its new size by now; bind brings the wide one in line with it.
  if (resizeNarrowText(buffer, length, newLength)) bind();
}

void DatabaseLongVarCharField::afterFetch() { narrowFetched(wideBuffer, indicator == SQL_NULL_DATA, buffer, length); }

bool DatabaseLongVarCharField::asBool() { return qorString(text()).ToBool(false); }
qorString DatabaseLongVarCharField::asString() { return qorString(text()); }

void DatabaseLongVarCharField::assign(const DatabaseLongVarCharField& other) {
  copyFrom(other);
  setText(other.text());
  bind();
}

void DatabaseLongVarCharField::setString(const qorString& text) { setText(static_cast<const char*>(text)); }

void DatabaseLongVarCharField::setText(const char* text) { storeNarrowText(buffer, length, text); }

// ---- geometry text -----------------------------------------------------------

DatabaseGeometryTextField::DatabaseGeometryTextField(ConnectionIF* connection, const qorString& wkt, int32_t srid)
    : DatabaseFieldBase(connection, -1), wkt(wkt), srid(srid) {
  bind();
}

DatabaseGeometryTextField::DatabaseGeometryTextField(ConnectionIF* connection) : DatabaseFieldBase(connection, -1) {}

DatabaseGeometryTextField::DatabaseGeometryTextField(const DatabaseGeometryTextField& other)
    : DatabaseFieldBase(other), wkt(other.wkt), srid(other.srid) {
  bind();
}

bool DatabaseGeometryTextField::bind() {
  if (length == 0 || wkt.IsEmpty()) return false;
  // A member and not a local, so the bytes outlive this call. The constructors set column -1, with
  // which bindColumn returns before it reaches the driver.
  boundText = static_cast<const char*>(wkt);
  return bindColumn(connection, SQL_C_CHAR, boundText.data());
}

void DatabaseGeometryTextField::reset() {
  indicator = 0;
  wkt.Empty();
  srid = 0;
}

bool DatabaseGeometryTextField::asBool() { return wkt.ToBool(false); }

// The WKT comes from exchange files: it is written as a literal, never as SQL.
qorString DatabaseGeometryTextField::asString() {
  std::wstring text;
  appendGeometryLiteral(text, static_cast<const wchar_t*>(wkt), srid);
  return qorString(text.c_str());
}

void DatabaseGeometryTextField::assign(const DatabaseGeometryTextField& other) {
  copyFrom(other);
  wkt = other.wkt;
  srid = other.srid;
  bind();
}

// ---- integer, boolean, double --------------------------------------------------

DatabaseIntegerField::DatabaseIntegerField(ConnectionIF* connection, int32_t column, ResultColumn)
    : DatabaseFieldBase(connection, column) {
  length = 0;
  valid = 1;
  bindColumn(connection, SQL_C_LONG, &value);
}

// Column index and value are both integers, so the ResultColumn tag of the other constructor tells
// them apart: (connection, 0) is the value 0, (connection, 0, resultColumn) the first column.
DatabaseIntegerField::DatabaseIntegerField(ConnectionIF* connection, int value)
    : DatabaseFieldBase(connection, -1), value(value) {
  length = 0;
  valid = 1;
}

DatabaseIntegerField::DatabaseIntegerField(const DatabaseIntegerField& other)
    : DatabaseFieldBase(other), value(other.value) {
  valid = 1;
  DatabaseIntegerField::bind();
}

bool DatabaseIntegerField::bind() {
  valid = 1;
  return bindColumn(connection, SQL_C_LONG, &value);
}

int DatabaseIntegerField::asInt() { return value; }
double DatabaseIntegerField::asDouble() { return value; }
qorString DatabaseIntegerField::asString() {
  std::wstring text;
  appendIntegerLiteral(text, value);
  return qorString(text.c_str());
}

void DatabaseIntegerField::afterFetch() {
  // ODBC leaves the bound memory untouched for NULL, so without this the value of the previous row
  // would show again.
  if (indicator == SQL_NULL_DATA) value = 0;
}

void DatabaseIntegerField::assign(const DatabaseIntegerField& other) {
  copyFrom(other);
  value = other.value;
  // Named with its class because an array field can be the target: this keeps to the plain integer
  // bind, and the array binds itself after its elements are in.
  DatabaseIntegerField::bind();
}

DatabaseBooleanField::DatabaseBooleanField(ConnectionIF* connection, int32_t column)
    : DatabaseFieldBase(connection, column) {
  length = 0;
  valid = 1;
  bindColumn(connection, SQL_C_BIT, &value);
}

// The argument type picks the constructor: false makes a value, 0 makes a field for column 0.
DatabaseBooleanField::DatabaseBooleanField(ConnectionIF* connection, bool value)
    : DatabaseFieldBase(connection, -1), value(value ? 1 : 0) {
  length = -1;
  valid = 1;
}

DatabaseBooleanField::DatabaseBooleanField(const DatabaseBooleanField& other)
    : DatabaseFieldBase(other), value(other.value) {
  valid = 1;
  bind();
}

bool DatabaseBooleanField::bind() {
  valid = 1;
  return bindColumn(connection, SQL_C_BIT, &value);
}

bool DatabaseBooleanField::asBool() { return value != 0; }

// PostgreSQL accepts the quoted words as boolean input.
qorString DatabaseBooleanField::asString() { return qorString(value ? L"'TRUE'" : L"'FALSE'"); }

void DatabaseBooleanField::afterFetch() {
  // A NULL leaves the previous row's bit in place, so it is cleared to false.
  if (indicator == SQL_NULL_DATA) value = 0;
}

void DatabaseBooleanField::assign(const DatabaseBooleanField& other) {
  copyFrom(other);
  value = other.value;
  bind();
}

DatabaseDoubleField::DatabaseDoubleField(ConnectionIF* connection, int32_t column)
    : DatabaseFieldBase(connection, column) {
  length = 0;
  valid = 1;
  bindColumn(connection, SQL_C_DOUBLE, &value);
}

// As with booleans the argument type decides: 0.0 is a value, while an int 0 means the first
// column.
DatabaseDoubleField::DatabaseDoubleField(ConnectionIF* connection, double value)
    : DatabaseFieldBase(connection, -1), value(value) {
  length = -1;
  valid = 1;
}

DatabaseDoubleField::DatabaseDoubleField(const DatabaseDoubleField& other)
    : DatabaseFieldBase(other), value(other.value) {
  valid = 1;
  bind();
}

bool DatabaseDoubleField::bind() {
  valid = 1;
  return bindColumn(connection, SQL_C_DOUBLE, &value);
}

// Rounds to the nearest integer with halves going up: 2.5 gives 3, -2.5 gives -2 and -2.6 gives
// -3. The rounded value must fit an int.
int DatabaseDoubleField::asInt() { return static_cast<int>(std::floor(value + 0.5)); }
double DatabaseDoubleField::asDouble() { return value; }

qorString DatabaseDoubleField::asString() {
  std::wstring text;
  appendDoubleLiteral(text, value);
  return qorString(text.c_str());
}

void DatabaseDoubleField::afterFetch() {
  // Zero stands in for NULL, as the driver does not write the value then.
  if (indicator == SQL_NULL_DATA) value = 0.0;
}

void DatabaseDoubleField::assign(const DatabaseDoubleField& other) {
  copyFrom(other);
  value = other.value;
}

// ---- binary --------------------------------------------------------------------

DatabaseBinaryField::DatabaseBinaryField(ConnectionIF* connection, int32_t column, int64_t size)
    : DatabaseFieldBase(connection, column) {
  length = size;
  buffer = new qorMemBuf(static_cast<std::size_t>(std::max<int64_t>(size, 0)));
  if (size != 0) {
    valid = 1;
    bindColumn(connection, SQL_C_BINARY, buffer->GetData());
  }
}

DatabaseBinaryField::DatabaseBinaryField(ConnectionIF* connection, const void* bytes, int size)
    : DatabaseFieldBase(connection, -1) {
  length = -1;
  // The field works on its own copy, so the caller may release the bytes afterwards. A negative
  // size counts as 0.
  buffer = new qorMemBuf(static_cast<std::size_t>(std::max(size, 0)));
  if (size > 0 && bytes) std::memcpy(buffer->GetData(), bytes, size);
  valid = 1;
}

DatabaseBinaryField::DatabaseBinaryField(const DatabaseBinaryField& other) : DatabaseFieldBase(other) {
  // A deep copy, because both destructors delete their buffer.
  buffer = other.buffer ? new qorMemBuf(*other.buffer) : nullptr;
  bind();
}

DatabaseBinaryField::~DatabaseBinaryField() { delete buffer; }

bool DatabaseBinaryField::bind() {
  if (!valid) {
    if (length == 0) return false;
    if (buffer)
      buffer->Rewind();
    else
      buffer = new qorMemBuf(static_cast<std::size_t>(std::max<SQLLEN>(length, 0)));
    valid = 1;
  }
  if (!buffer) return false;
  // Uses the size of the buffer and not length, which is -1 for a field built from bytes.
  return bindColumnBytes(connection, SQL_C_BINARY, buffer->GetData(), static_cast<SQLLEN>(buffer->GetSize()));
}

void DatabaseBinaryField::reset() {
  indicator = 0;
  if (buffer) buffer->Rewind();
}

// Drops the old contents. The driver may still hold the address of the deleted buffer, so bind has
// to run before the next fetch.
void DatabaseBinaryField::resize(int64_t newLength) {
  delete buffer;
  buffer = new qorMemBuf(static_cast<std::size_t>(std::max<int64_t>(newLength, 0)));
  length = newLength;
  bind();
}

qorString DatabaseBinaryField::asString() {
  std::wstring text;
  // The dialect is passed along because the databases write binary literals differently; a missing
  // buffer is written as zero bytes.
  appendBinaryLiteral(text, dialectOf(connection), buffer ? buffer->GetData() : nullptr, buffer ? buffer->GetSize() : 0);
  return qorString(text.c_str());
}

// The field keeps ownership; the pointer is good until resize, assign or the destructor replaces
// or frees the buffer.
qorMemBuf* DatabaseBinaryField::asBinary() { return buffer; }

void DatabaseBinaryField::assign(const DatabaseBinaryField& other) {
  copyFrom(other);
  delete buffer;
  buffer = other.buffer ? new qorMemBuf(*other.buffer) : nullptr;
  bind();
}

int DatabaseBinaryField::size() { return buffer ? static_cast<int>(buffer->GetSize()) : 0; }

// ---- value-less kinds ------------------------------------------------------------

DatabaseNullField::DatabaseNullField() : DatabaseFieldBase(nullptr, -1) { length = 0; }
qorString DatabaseNullField::asString() { return qorString(L"NULL"); }
DatabaseArrayStartField::DatabaseArrayStartField() : DatabaseFieldBase(nullptr, -1) { length = 0; }
DatabaseArrayEndField::DatabaseArrayEndField() : DatabaseFieldBase(nullptr, -1) { length = 0; }

// ---- lists -------------------------------------------------------------------------

void clearFieldList(qorArray<DatabaseFieldBase*>& fields) {
  // The list owns its fields, and a pointer entered twice would be deleted twice. Null entries are
  // harmless.
  for (int i = 0; i < fields.GetCount(); ++i) {
    delete fields[i];
    // Cleared at once, so the list holds no dangling pointer while the remaining destructors run
    // and call their connections.
    fields[i] = nullptr;
  }
  fields.RemoveAll();
}

void resetFieldList(qorArray<DatabaseFieldBase*>& fields) {
  // Empties the values but keeps the fields and their bindings, so the same list can take the next
  // row.
  for (int i = 0; i < fields.GetCount(); ++i)
    if (fields[i]) fields[i]->reset();
}

void deleteField(DatabaseFieldBase* field) { delete field; }

}  // namespace NAS
