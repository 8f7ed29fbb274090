/*
 * Holds lists of texts or integers as database fields, both as values to write into SQL and as
 * columns to fetch. Binding turns the elements into the dialect's array text and, for a column,
 * gives the driver a wide buffer to fill. After a fetch, afterFetch narrows that buffer into the
 * field's own text, and the elements are read from it when they are asked for. A column index
 * below zero marks a value field, which is not bound to a statement.
 */
#include "nas/db/ArrayText.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/FieldBuffers.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlText.h"

#include <cstring>
#include <string_view>

namespace NAS {

namespace {
// "<open>e1, e2<close>" with each element written by `write`.
template <class List, class Write>
qorString joined(const wchar_t* open, const List& elements, Write write, const wchar_t* close) {
  // The separator goes before the second and later elements, so an empty list gives open and close
  // alone: 1 and 2 between "ARRAY [" and "]" become "ARRAY [1, 2]".
  qorString text(open);
  for (int i = 0; i < elements.GetCount(); ++i) {
    if (i > 0) text += L", ";
    text += write(elements[i]);
  }
  text += close;
  return text;
}

qorString decimal(int value) { return qorString(std::to_wstring(value).c_str()); }

bool isPlainSpace(char c) { return c == ' '; }

// The form the databases hand back, "{1,-2,3}" (or the bare list) with at
// most nine digits an element and spaces around them, read straight from the
// fetched bytes into `out`. False, with `out` untouched, for any other text:
// the general reading takes it, and both read this form alike.
bool readPlainIntegers(const char* text, qorArray<int>& out) {
  // For "{1,-2,3}" the braces come off, the commas split "1,-2,3" into three pieces, and values
  // holds 1, -2 and 3 before out is touched.
  std::string_view rest(text);
  while (!rest.empty() && isPlainSpace(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && isPlainSpace(rest.back())) rest.remove_suffix(1);
  if (!rest.empty() && rest.front() == '{') {
    if (rest.size() < 2 || rest.back() != '}') return false;
    rest = rest.substr(1, rest.size() - 2);
  }
  // Nine digits reach at most 999999999, below the int limit of 2147483647, so the sum below
  // cannot overflow. A tenth digit could, and sends the text to the general reading.
  constexpr std::size_t kMostDigits = 9;
  // Collected here first, so a bad piece late in the text leaves out as it was. A 65th element
  // also returns false.
  int values[64];
  int count = 0;
  std::size_t at = 0;
  // The comparison includes the end so that a list without a comma and the last piece are both
  // visited; at then becomes size + 1 and ends the loop. "{}" gives one empty piece, which is
  // skipped, and so an empty list.
  while (at <= rest.size()) {
    std::size_t end = rest.find(',', at);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view piece = rest.substr(at, end - at);
    if (!piece.empty()) {
      while (!piece.empty() && isPlainSpace(piece.front())) piece.remove_prefix(1);
      while (!piece.empty() && isPlainSpace(piece.back())) piece.remove_suffix(1);
      const bool negative = !piece.empty() && piece.front() == '-';
      if (negative) piece.remove_prefix(1);
      if (piece.empty() || piece.size() > kMostDigits || count == 64) return false;
      int value = 0;
      for (char c : piece) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
      }
      values[count++] = negative ? -value : value;
    }
    at = end + 1;
  }
  out.RemoveAll();
  for (int i = 0; i < count; ++i) out.Add(values[i]);
  return true;
}
}  // namespace

// ---- text array ------------------------------------------------------------------

DatabaseLongVarCharArrayField::DatabaseLongVarCharArrayField(ConnectionIF* connection, int32_t column, int64_t size)
    : DatabaseFieldBase(connection, column) {
  length = size;
  bind();
}

DatabaseLongVarCharArrayField::DatabaseLongVarCharArrayField(ConnectionIF* connection,
                                                             const qorArray<qorString>& elements)
    : DatabaseFieldBase(connection, -1) {
  // Below any text length, so storeNarrowText takes over the length of the written form even when
  // that form is empty.
  length = -1;
  this->elements = elements;
  bind();
}

DatabaseLongVarCharArrayField::DatabaseLongVarCharArrayField(const DatabaseLongVarCharArrayField& other)
    : DatabaseFieldBase(other) {
  const char* source = other.buffer ? other.buffer : "";
  // The text is copied and parsed before bind, because bind writes the text anew from the
  // elements. Parsing also picks up a fetched row that the source has not read into its elements
  // yet.
  SQLLEN sourceLength = static_cast<SQLLEN>(std::strlen(source));
  buffer = newZeroed(std::max(length, sourceLength) + 1);
  std::memcpy(buffer, source, sourceLength + 1);
  parse();
  bind();
}

DatabaseLongVarCharArrayField::~DatabaseLongVarCharArrayField() { delete[] buffer; }

// Writes the elements into the narrow text and then binds. On PostgreSQL an empty list becomes
// "ARRAY []::TEXT[]", since an empty ARRAY needs a cast to have a type; these 16 characters can
// raise length above the requested size, so the wide buffer is sized after setString.
bool DatabaseLongVarCharArrayField::bind() {
  qorString form;
  switch (dialectOf(connection)) {
    case PostgreSQLDialect:
      // PostgreSQL has no type LONGVARCHAR; text arrays are TEXT[].
      form =
          elements.GetCount() == 0 ? qorString(L"ARRAY []::TEXT[]") : joined(L"ARRAY [", elements, dollarQuote, L"]");
      break;
    case SQLiteDialect:
      form = joined(L"{", elements, sqliteArrayElement, L"}");
      break;
    case NoDialect:
      break;
  }
  // The elements stay as they are: the written form parses back to them.
  qorArray<qorString> kept = elements;
  setString(form);
  elements = kept;
  if (column < 0) return bindColumnBytes(connection, SQL_C_WCHAR, nullptr, 0);
  // One unit more than length, for the terminator the driver writes. The assignment may move the
  // storage, so the bind has to follow it directly.
  wideBuffer.assign(length + 1, 0);
  return bindColumnBytes(connection, SQL_C_WCHAR, wideBuffer.data(),
                         static_cast<SQLLEN>(wideBuffer.size() * sizeof(SQLWCHAR)));
}

// Clears the contents in place: the wide buffer keeps its address and size, so the column binding
// stays valid for the next fetch.
void DatabaseLongVarCharArrayField::reset() {
  indicator = 0;
  elements.RemoveAll();
  if (buffer && length >= 0) std::memset(buffer, 0, length + 1);
  std::fill(wideBuffer.begin(), wideBuffer.end(), 0);
}

void DatabaseLongVarCharArrayField::resize(int64_t newLength) {
  // The wide buffer is sized from length, so a changed length needs a new bind. A negative length
  // is refused and leaves the binding alone.
  if (resizeNarrowText(buffer, length, newLength)) bind();
}

qorString DatabaseLongVarCharArrayField::asString() { return qorString(buffer ? buffer : ""); }

qorArray<qorString> DatabaseLongVarCharArrayField::asStringArray() {
  // Parsing waits until here, so rows whose list is not asked for cost no parsing.
  parse();
  return elements;
}

// Gives the elements of the last parse; text fetched since then shows after asStringArray.
qorArray<qorString> DatabaseLongVarCharArrayField::getStringArray() { return elements; }

void DatabaseLongVarCharArrayField::afterFetch() {
  narrowFetched(wideBuffer, indicator == SQL_NULL_DATA, buffer, length);
}

void DatabaseLongVarCharArrayField::assign(const DatabaseLongVarCharArrayField& other) {
  copyFrom(other);
  elements = other.elements;
  bind();
}

void DatabaseLongVarCharArrayField::setString(const qorString& text) { setText(static_cast<const char*>(text)); }

void DatabaseLongVarCharArrayField::setText(const char* text) {
  storeNarrowText(buffer, length, text);
  parse();
}

void DatabaseLongVarCharArrayField::parse() {
  if (!buffer) {
    elements.RemoveAll();
    return;
  }
  parseArrayText(qorString(buffer), elements);
}

// ---- integer array -----------------------------------------------------------------

DatabaseIntegerArrayField::DatabaseIntegerArrayField(ConnectionIF* connection, int32_t column, int64_t size)
    : DatabaseIntegerField(connection, column, resultColumn) {
  // The base constructor has bound the column to the plain integer value; this bind puts the wide
  // text buffer in its place on the same column.
  length = size;
  bind();
}

DatabaseIntegerArrayField::DatabaseIntegerArrayField(ConnectionIF* connection, const qorArray<int>& elements)
    : DatabaseIntegerField(connection, 0) {
  // The base leaves length at 0, so bind writes the array text and stops without making a buffer.
  // The missing buffer is how fetchedElements tells a value field from a column.
  this->elements = elements;
  bind();
}

DatabaseIntegerArrayField::DatabaseIntegerArrayField(const DatabaseIntegerArrayField& other)
    : DatabaseIntegerField(other), elements(other.elements), arrayText(other.arrayText) {
  bind();
}

DatabaseIntegerArrayField::~DatabaseIntegerArrayField() { delete[] buffer; }

// An empty PostgreSQL list needs the cast to INTEGER[] for its type. Without a dialect the
// previous text stays.
void DatabaseIntegerArrayField::rebuildText() {
  switch (dialectOf(connection)) {
    case PostgreSQLDialect:
      arrayText =
          elements.GetCount() == 0 ? qorString(L"ARRAY []::INTEGER[]") : joined(L"ARRAY [", elements, decimal, L"]");
      break;
    case SQLiteDialect:
      arrayText = joined(L"{", elements, decimal, L"}");
      break;
    case NoDialect:
      break;
  }
}

bool DatabaseIntegerArrayField::bind() {
  rebuildText();
  if (length == 0) return false;
  if (!buffer) {
    buffer = newZeroed(length + 1);
    valid = 1;
  }
  if (column < 0) return bindColumnBytes(connection, SQL_C_WCHAR, nullptr, 0);
  wideBuffer.assign(length + 1, 0);
  return bindColumnBytes(connection, SQL_C_WCHAR, wideBuffer.data(),
                         static_cast<SQLLEN>(wideBuffer.size() * sizeof(SQLWCHAR)));
}

void DatabaseIntegerArrayField::reset() {
  indicator = 0;
  elements.RemoveAll();
  if (buffer && length >= 0) std::memset(buffer, 0, length + 1);
  std::fill(wideBuffer.begin(), wideBuffer.end(), 0);
}

// The text follows the elements when it is asked for: rebuilding it with
// every fetched row cost more than reading the row.
qorString DatabaseIntegerArrayField::asString() {
  rebuildText();
  return arrayText;
}

qorArray<int> DatabaseIntegerArrayField::asIntArray() { return fetchedElements(); }

// Reads the fetched text into elements and returns a reference to them, so the result changes with
// the next reading or reset; asIntArray hands out a copy.
const qorArray<int>& DatabaseIntegerArrayField::fetchedElements() {
  // A value field has no fetched text; its elements are its value.
  if (!buffer) return elements;
  if (readPlainIntegers(buffer, elements)) return elements;
  // Takes what the quick reading refused. "{1000000000, 2}" has a ten-digit element: the braces
  // are cut off, the pieces are "1000000000" and " 2", and trimming gives 1000000000 and 2.
  std::wstring text = static_cast<const wchar_t*>(qorString(buffer).Trim());
  size_t bracket = text.find(L'[');
  if (bracket != std::wstring::npos) text = text.substr(bracket + 1, text.size() - bracket - 2);
  size_t brace = text.find(L'{');
  if (brace != std::wstring::npos) text = text.substr(brace + 1, text.size() - brace - 2);
  elements.RemoveAll();
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(L',', start);
    std::wstring piece = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    if (!piece.empty()) elements.InsertAt(elements.GetCount(), qorString(piece.c_str()).Trim().ToInt(0));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  // The column stays bound as it is (a rebind per row cleared the buffer and
  // bound it to the current statement).
  return elements;
}

void DatabaseIntegerArrayField::afterFetch() { narrowFetched(wideBuffer, indicator == SQL_NULL_DATA, buffer, length); }

void DatabaseIntegerArrayField::assignArray(const DatabaseIntegerArrayField& other) {
  assign(other);
  if (&other != this) elements = other.elements;
  bind();
}

}  // namespace NAS
