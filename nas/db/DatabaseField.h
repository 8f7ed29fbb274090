#pragma once
// Typed values crossing the database border. A field with a column index of 0
// or more is a result column bound to its connection's current statement; a
// field with column -1 is a value written into SQL text.
//
// Text result columns are bound as wide characters: a text column of length n
// holds n characters whatever their UTF-8 size, and the narrow text the system
// works with is made from them after each fetch.

#include "foundation/qorArray.h"
#include "foundation/qorMemBuf.h"
#include "foundation/qorString.h"

#include "nas/db/Odbc.h"

#include <cstdint>
#include <vector>

namespace NAS {

class ConnectionIF;

class DatabaseFieldBase {
 public:
  virtual bool bind() = 0;
  virtual void reset();
  virtual ~DatabaseFieldBase();
  virtual bool isValid();
  virtual void setConnection(ConnectionIF* newConnection);
  virtual bool bindColumn(ConnectionIF* newConnection, SQLSMALLINT cType, SQLPOINTER buffer);
  virtual void resize(int64_t newLength);
  virtual void copyFrom(const DatabaseFieldBase& other);
  virtual bool asBool();
  virtual int asInt();
  virtual double asDouble();
  virtual qorString asString();
  virtual qorArray<qorString> asStringArray();
  virtual qorArray<int> asIntArray();
  virtual qorMemBuf* asBinary();
  virtual qorArray<qorString> getStringArray();
  // True for the NULL kind, and for a result column whose fetched value was NULL.
  virtual bool isNull();

  static DatabaseFieldBase* clone(DatabaseFieldBase* field, ConnectionIF* connection);

  // The fetched value did not fit the buffer.
  bool isTruncated() const;

  // Called by the connection: a row arrived in the bound buffer; the statement
  // or the connection went away.
  virtual void afterFetch();
  void statementReleased();
  void connectionReleased();

  SQLLEN length = -1;
  SQLLEN indicator = 0;
  ConnectionIF* connection = nullptr;
  int32_t column = -1;
  SQLHSTMT statement = nullptr;
  uint8_t valid = 0;

 protected:
  DatabaseFieldBase(ConnectionIF* connection, int32_t column);
  DatabaseFieldBase(const DatabaseFieldBase& other);
  DatabaseFieldBase& operator=(const DatabaseFieldBase&) = delete;

  // SQLBindCol with an explicit buffer size in bytes.
  bool bindColumnBytes(ConnectionIF* newConnection, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN byteLength);
  bool fetchedNull() const { return column >= 0 && statement && indicator == SQL_NULL_DATA; }

  SQLLEN boundBytes = 0;
};

// Text; its buffer holds `length` characters and a terminating zero.
class DatabaseLongVarCharField : public DatabaseFieldBase {
 public:
  DatabaseLongVarCharField(ConnectionIF* connection, int32_t column, int64_t size);
  DatabaseLongVarCharField(ConnectionIF* connection, const char* text);
  DatabaseLongVarCharField(ConnectionIF* connection, const qorString& text);
  explicit DatabaseLongVarCharField(ConnectionIF* connection);
  DatabaseLongVarCharField(const DatabaseLongVarCharField& other);
  ~DatabaseLongVarCharField() override;

  bool bind() override;
  void reset() override;
  void resize(int64_t newLength) override;
  bool asBool() override;
  qorString asString() override;
  void afterFetch() override;
  virtual void assign(const DatabaseLongVarCharField& other);
  virtual void setString(const qorString& text);
  virtual void setText(const char* text);

  const char* text() const { return buffer ? buffer : ""; }

 protected:
  char* buffer = nullptr;
  std::vector<SQLWCHAR> wideBuffer;  // what a fetch writes into
  bool bindText(char* const* narrow, SQLLEN characters);
};

// A text that names a column; the dialects write it as a quoted name.
class DatabaseField : public DatabaseLongVarCharField {
 public:
  using DatabaseLongVarCharField::DatabaseLongVarCharField;
  DatabaseField(const DatabaseField& other) = default;
};

class DatabaseGeometryTextField : public DatabaseFieldBase {
 public:
  DatabaseGeometryTextField(ConnectionIF* connection, const qorString& wkt, int32_t srid = 0);
  explicit DatabaseGeometryTextField(ConnectionIF* connection);
  DatabaseGeometryTextField(const DatabaseGeometryTextField& other);

  bool bind() override;
  void reset() override;
  bool asBool() override;
  qorString asString() override;
  virtual void assign(const DatabaseGeometryTextField& other);

  qorString wkt;
  int32_t srid = 0;

 private:
  std::string boundText;
};

class DatabaseLongVarCharArrayField : public DatabaseFieldBase {
 public:
  DatabaseLongVarCharArrayField(ConnectionIF* connection, int32_t column, int64_t size);
  DatabaseLongVarCharArrayField(ConnectionIF* connection, const qorArray<qorString>& elements);
  DatabaseLongVarCharArrayField(const DatabaseLongVarCharArrayField& other);
  ~DatabaseLongVarCharArrayField() override;

  bool bind() override;
  void reset() override;
  void resize(int64_t newLength) override;
  qorString asString() override;
  qorArray<qorString> asStringArray() override;
  qorArray<qorString> getStringArray() override;
  void afterFetch() override;
  virtual void assign(const DatabaseLongVarCharArrayField& other);
  virtual void setString(const qorString& text);
  virtual void setText(const char* text);

  qorArray<qorString> elements;

 private:
  void parse();
  char* buffer = nullptr;
  std::vector<SQLWCHAR> wideBuffer;
};

class DatabaseIntegerField : public DatabaseFieldBase {
 public:
  // Tells the result-column constructor from the value constructor, which take
  // the same arguments otherwise.
  enum ResultColumn { resultColumn };

  DatabaseIntegerField(ConnectionIF* connection, int32_t column, ResultColumn);
  DatabaseIntegerField(ConnectionIF* connection, int value);
  DatabaseIntegerField(const DatabaseIntegerField& other);

  bool bind() override;
  int asInt() override;
  double asDouble() override;
  qorString asString() override;
  void afterFetch() override;
  virtual void assign(const DatabaseIntegerField& other);

  SQLINTEGER value = 0;
};

class DatabaseIntegerArrayField : public DatabaseIntegerField {
 public:
  DatabaseIntegerArrayField(ConnectionIF* connection, int32_t column, int64_t size);
  DatabaseIntegerArrayField(ConnectionIF* connection, const qorArray<int>& elements);
  DatabaseIntegerArrayField(const DatabaseIntegerArrayField& other);
  ~DatabaseIntegerArrayField() override;

  bool bind() override;
  void reset() override;
  qorString asString() override;
  qorArray<int> asIntArray() override;
  // The same as the field's own list, valid until the next fetch or change.
  const qorArray<int>& fetchedElements();
  void afterFetch() override;
  virtual void assignArray(const DatabaseIntegerArrayField& other);

  qorArray<int> elements;
  qorString arrayText;

 private:
  void rebuildText();
  char* buffer = nullptr;
  std::vector<SQLWCHAR> wideBuffer;
};

class DatabaseBooleanField : public DatabaseFieldBase {
 public:
  DatabaseBooleanField(ConnectionIF* connection, int32_t column);
  DatabaseBooleanField(ConnectionIF* connection, bool value);
  DatabaseBooleanField(const DatabaseBooleanField& other);

  bool bind() override;
  bool asBool() override;
  qorString asString() override;
  void afterFetch() override;
  virtual void assign(const DatabaseBooleanField& other);

  unsigned char value = 0;
};

class DatabaseDoubleField : public DatabaseFieldBase {
 public:
  DatabaseDoubleField(ConnectionIF* connection, int32_t column);
  DatabaseDoubleField(ConnectionIF* connection, double value);
  DatabaseDoubleField(const DatabaseDoubleField& other);

  bool bind() override;
  int asInt() override;
  double asDouble() override;
  qorString asString() override;
  void afterFetch() override;
  virtual void assign(const DatabaseDoubleField& other);

  double value = 0.0;
};

class DatabaseBinaryField : public DatabaseFieldBase {
 public:
  DatabaseBinaryField(ConnectionIF* connection, int32_t column, int64_t size);
  DatabaseBinaryField(ConnectionIF* connection, const void* bytes, int size);
  DatabaseBinaryField(const DatabaseBinaryField& other);
  ~DatabaseBinaryField() override;

  bool bind() override;
  void reset() override;
  void resize(int64_t newLength) override;
  qorString asString() override;
  qorMemBuf* asBinary() override;
  virtual void assign(const DatabaseBinaryField& other);
  virtual int size();

 private:
  qorMemBuf* buffer = nullptr;
};

// The value-less kinds.
class DatabaseNullField : public DatabaseFieldBase {
 public:
  DatabaseNullField();
  bool bind() override { return true; }
  qorString asString() override;
};

class DatabaseArrayStartField : public DatabaseFieldBase {
 public:
  DatabaseArrayStartField();
  bool bind() override { return true; }
};

class DatabaseArrayEndField : public DatabaseFieldBase {
 public:
  DatabaseArrayEndField();
  bool bind() override { return true; }
};

void clearFieldList(qorArray<DatabaseFieldBase*>& fields);
void resetFieldList(qorArray<DatabaseFieldBase*>& fields);
void deleteField(DatabaseFieldBase* field);

}  // namespace NAS
