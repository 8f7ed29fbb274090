/*
 * Represents SQL statements as objects built up by calls, in two families: statements and the
 * conditions they hold. In both, common classes keep the data and the classes named Pg and SQLite
 * below them supply what differs by dialect. A statement makes its conditions through its own
 * newWhere, newWhereLower, newWhereIsIn and newJoiner, so they match its dialect even when assign
 * copies them from another one. The usual path is to get a statement from SqlStmntBuilder, give it
 * table, columns, values and conditions, and call toSql last. The connection has to be set before
 * conditions are added, since they receive it at that moment.
 */
#pragma once
// The SQL statement model: statements and conditions are filled by the NAS
// layers and write their text in the dialect of their connection (toSql).
//
// Table, column and value texts may come from outside: names are always
// written as quoted identifiers and values as literals of the dialect. Raw
// columns, raw tables and comparison operators are written as they are and so
// take only the system's own constant texts; operators outside the known set
// are refused.

#include "foundation/qorArray.h"
#include "foundation/qorString.h"

#include "nas/db/Odbc.h"

namespace NAS {

// DatabaseFieldBase stays incomplete in this header, and deleting through a pointer to an
// incomplete type is undefined unless its destructor is trivial. Code that deletes a field, such
// as ~Where, therefore has its body in the .cpp.
class ConnectionIF;
class DatabaseFieldBase;
class AbstractWhere;

using FieldList = qorArray<DatabaseFieldBase*>;
using WhereList = qorArray<AbstractWhere*>;

// The virtual destructor lets objects be deleted through a base pointer, as ~SqlSelect does with
// its AbstractWhere pointers.
class SqlObject {
 public:
  virtual ~SqlObject() = default;
  ConnectionIF* connection = nullptr;
};

// ---- conditions ----------------------------------------------------------------

class AbstractWhere : public SqlObject {
 public:
  virtual void setConnection(ConnectionIF* newConnection) { connection = newConnection; }
  // A condition class that does not override this adds nothing to the statement's text.
  virtual qorString toSql() { return qorString(); }
};

// A comparison of one column with one value. The condition deletes its value, so copies need a
// field of their own; to copy onto an existing condition, use assign, which clones the field.
class Where : public AbstractWhere {
 public:
  Where() = default;
  Where(const qorString& column, const qorString& op, DatabaseFieldBase* value);
  Where(const Where& other);
  ~Where() override;
  virtual void assign(const Where& other);

  qorString column;
  qorString op;
  DatabaseFieldBase* value = nullptr;
};

// Has a type of its own so that SqlSelect::assign can recognise it, and a fixed operator, so that
// the caller passes only the column and the value.
class WhereIsIn : public Where {
 public:
  WhereIsIn() { op = L"IS IN"; }
  WhereIsIn(const qorString& column, DatabaseFieldBase* value) : Where(column, L"IS IN", value) {}
};

class WhereLower : public Where {
 public:
  using Where::Where;
};

// These four hold no data of their own. Their types are what SqlSelect::assign goes by when it
// rebuilds a joiner in another dialect; the text comes from the dialect's subclass.
class WhereAnd : public AbstractWhere {};
class WhereOr : public AbstractWhere {};
class WhereBeginCBlock : public AbstractWhere {};
class WhereEndCBlock : public AbstractWhere {};

class PgWhere : public Where {
 public:
  using Where::Where;
  qorString toSql() override;
};
class PgWhereLower : public WhereLower {
 public:
  using WhereLower::WhereLower;
  qorString toSql() override;
};
class PgWhereIsIn : public WhereIsIn {
 public:
  using WhereIsIn::WhereIsIn;
  qorString toSql() override;
};
// The joiner texts bring their own blanks because conditionText puts nothing between the parts.
class PgWhereAnd : public WhereAnd {
 public:
  qorString toSql() override { return qorString(L" AND "); }
};
class PgWhereOr : public WhereOr {
 public:
  qorString toSql() override { return qorString(L" OR "); }
};
class PgWhereBeginCBlock : public WhereBeginCBlock {
 public:
  qorString toSql() override { return qorString(L" ("); }
};
class PgWhereEndCBlock : public WhereEndCBlock {
 public:
  qorString toSql() override { return qorString(L") "); }
};

class SQLiteWhere : public Where {
 public:
  using Where::Where;
  qorString toSql() override;
};
class SQLiteWhereLower : public WhereLower {
 public:
  using WhereLower::WhereLower;
  qorString toSql() override;
};
class SQLiteWhereIsIn : public WhereIsIn {
 public:
  using WhereIsIn::WhereIsIn;
  qorString toSql() override;
};
class SQLiteWhereAnd : public WhereAnd {
 public:
  qorString toSql() override { return qorString(L" AND "); }
};
class SQLiteWhereOr : public WhereOr {
 public:
  qorString toSql() override { return qorString(L" OR "); }
};
class SQLiteWhereBeginCBlock : public WhereBeginCBlock {
 public:
  qorString toSql() override { return qorString(L" ("); }
};
class SQLiteWhereEndCBlock : public WhereEndCBlock {
 public:
  qorString toSql() override { return qorString(L") "); }
};

// ---- statements ------------------------------------------------------------------

class SqlStatement : public SqlObject {
 public:
  ~SqlStatement() override;
  virtual void setConnection(ConnectionIF* newConnection);
  virtual SqlStatement* setTable(const qorString& name);
  virtual qorString infoText() { return qorString(); }
  virtual qorString toSql() { return text; }
  virtual void copyFrom(const SqlStatement& other);

  bool allocOwnStatement();
  void freeOwnStatement();

  qorString text;
  qorString table;
  SQLHDBC connectionHandle = nullptr;
  // Owned, and null while there is none. SQLDisconnect drops the statement handles of its
  // connection, so this one has to be freed before the connection is closed.
  SQLHSTMT statementHandle = nullptr;
};

class SqlColumnedCmd : public SqlStatement {
 public:
  virtual SqlColumnedCmd* addColumn(const qorString& name, const qorString& type);
  virtual void assign(const SqlColumnedCmd& other);

  // columnTypes[i] is the type of columns[i]; it is empty for a column to be dropped.
  qorArray<qorString> columns;
  qorArray<qorString> columnTypes;
};

class SqlCreateTable : public SqlColumnedCmd {
 public:
  SqlColumnedCmd* addColumn(const qorString& name, const qorString& type) override;
  virtual SqlCreateTable* addColumn(const qorString& name, const qorString& type, bool primaryKey);
  virtual void assign(const SqlCreateTable& other);

  // One flag for each column, at the same index, which is why both forms of addColumn end in the
  // one with the flag.
  qorArray<bool> primaryKeys;
};

class SqlAlterTable : public SqlColumnedCmd {
 public:
  SqlColumnedCmd* addColumn(const qorString& name, const qorString& type) override;
  virtual SqlAlterTable* dropColumn(const qorString& name);
  virtual void assign(const SqlAlterTable& other);

  // 0 or 1. They tell whether columns was given names to drop or names to add, since both go into
  // the same list.
  uint8_t dropColumns = 0;
  uint8_t addColumns = 0;
};

class SqlDropTable : public SqlStatement {
 public:
  // Neither this class nor its dialect classes override toSql, so text itself has to hold the
  // whole statement; it starts with this opening.
  SqlDropTable() { text = L"DROP TABLE IF EXISTS "; }
  SqlStatement* setTable(const qorString& name) override;
  virtual void assign(const SqlDropTable& other) { copyFrom(other); }
};

class SqlSelect : public SqlStatement {
 public:
  ~SqlSelect() override;
  // A select gets its tables through setFrom, so this stores nothing. SqlParamCmd overrides it
  // again; SqlDelete does not and takes its table through setTableName.
  SqlStatement* setTable(const qorString&) override { return nullptr; }
  virtual SqlSelect* setFrom(const qorString& tableList, bool raw = false);
  virtual SqlSelect* addColumn(const qorString& name, bool raw = false);
  virtual SqlSelect* addColumns(const qorArray<qorString>& names);
  virtual SqlSelect* setColumn(int index, const qorString& name, bool raw = false);
  virtual SqlSelect* where(const qorString& column, const qorString& op, DatabaseFieldBase* value);
  virtual SqlSelect* whereLower(const qorString& column, const qorString& op, DatabaseFieldBase* value);
  virtual SqlSelect* whereEquals(const qorString& column, DatabaseFieldBase* value);
  virtual SqlSelect* whereIsIn(const qorString& column, DatabaseFieldBase* value);
  virtual SqlSelect* whereAnd();
  virtual SqlSelect* whereOr();
  virtual SqlSelect* whereBeginBlock();
  virtual SqlSelect* whereEndBlock();
  virtual SqlSelect* orderBy(const qorString& column, bool descending);
  virtual void assign(const SqlSelect& other);

  qorString tables;
  uint8_t rawTables = 0;
  // rawColumns[i] belongs to columns[i], and in the same way orderDescending[i] to
  // orderColumns[i]; a change to one array has to be made in its partner too.
  qorArray<qorString> columns;
  qorArray<bool> rawColumns;
  // Owned, and kept in the order in which their texts are joined.
  WhereList conditions;
  qorArray<qorString> orderColumns;
  qorArray<bool> orderDescending;

 protected:
  // The dialect's condition objects.
  virtual Where* newWhere(const qorString& column, const qorString& op, DatabaseFieldBase* value) = 0;
  // These factories are pure virtual, so SqlSelect and the classes between it and the dialects
  // cannot be created themselves. The condition returned takes over value.
  virtual Where* newWhereLower(const qorString& column, const qorString& op, DatabaseFieldBase* value) = 0;
  virtual Where* newWhereIsIn(const qorString& column, DatabaseFieldBase* value) = 0;
  virtual AbstractWhere* newJoiner(int kind) = 0;  // 0 AND, 1 OR, 2 "(", 3 ")"
  // Asked before a condition is created. SqlInsert answers false, so the where calls it inherits
  // add nothing.
  virtual bool takesConditions() const { return true; }
  SqlSelect* appendCondition(AbstractWhere* condition);
  qorString conditionText();
};

class SqlDelete : public SqlSelect {
 public:
  // A DELETE has no column list: these three ignore their arguments and return this, so that a
  // chain of calls goes on.
  SqlSelect* addColumn(const qorString&, bool = false) override { return this; }
  SqlSelect* addColumns(const qorArray<qorString>&) override { return this; }
  SqlSelect* setColumn(int, const qorString&, bool = false) override { return this; }
  SqlSelect* where(const qorString& column, const qorString& op, DatabaseFieldBase* value) override;
  SqlSelect* whereLower(const qorString& column, const qorString& op, DatabaseFieldBase* value) override;
  SqlSelect* whereIsIn(const qorString& column, DatabaseFieldBase* value) override;
  virtual SqlDelete* setTableName(const qorString& name);
  virtual void assign(const SqlDelete& other) { SqlSelect::assign(other); }
};

class SqlParamCmd : public SqlSelect {
 public:
  ~SqlParamCmd() override;
  SqlStatement* setTable(const qorString& name) override;
  SqlSelect* addColumns(const qorArray<qorString>& names) override;
  SqlSelect* where(const qorString& column, const qorString& op, DatabaseFieldBase* value) override;
  SqlSelect* whereLower(const qorString& column, const qorString& op, DatabaseFieldBase* value) override;
  virtual SqlParamCmd* setValue(const qorString& column, DatabaseFieldBase* value, bool append = false);
  virtual SqlParamCmd* setNull(const qorString& column);
  virtual SqlParamCmd* replaceValueAt(int index, DatabaseFieldBase* value);
  virtual SqlParamCmd* replaceValue(const qorString& column, DatabaseFieldBase* value);
  // An overload and not an override of SqlSelect::assign: a call through an SqlSelect pointer or
  // reference copies the columns and conditions but not the values.
  virtual void assign(const SqlParamCmd& other);
  virtual SqlParamCmd* setTableName(const qorString& name);

  // Owned. setValue, replaceValueAt and replaceValue find the value of a column by the column's
  // index in columns.
  FieldList values;
};

class SqlInsert : public SqlParamCmd {
 protected:
  bool takesConditions() const override { return false; }
};

// Keeps takesConditions at true, so that, unlike in an INSERT, the where calls fill its condition.
class SqlUpdate : public SqlParamCmd {};

// ---- the dialects ------------------------------------------------------------------

#define NAS_PG_CONDITIONS                                                                                  \
 protected:                                                                                                \
  Where* newWhere(const qorString& c, const qorString& o, DatabaseFieldBase* v) override {                 \
    return new PgWhere(c, o, v);                                                                           \
  }                                                                                                        \
  Where* newWhereLower(const qorString& c, const qorString& o, DatabaseFieldBase* v) override {            \
    return new PgWhereLower(c, o, v);                                                                      \
  }                                                                                                        \
  Where* newWhereIsIn(const qorString& c, DatabaseFieldBase* v) override { return new PgWhereIsIn(c, v); } \
  AbstractWhere* newJoiner(int kind) override;

// The SQLite twin of the macro above. It ends inside a protected section, so it has to stand last
// in a class or be followed by a new access label. The concrete classes share no base for their
// dialect, so each one repeats it, and newJoiner, only declared here, needs a definition for each
// of them.
#define NAS_SQLITE_CONDITIONS                                                                                  \
 protected:                                                                                                    \
  Where* newWhere(const qorString& c, const qorString& o, DatabaseFieldBase* v) override {                     \
    return new SQLiteWhere(c, o, v);                                                                           \
  }                                                                                                            \
  Where* newWhereLower(const qorString& c, const qorString& o, DatabaseFieldBase* v) override {                \
    return new SQLiteWhereLower(c, o, v);                                                                      \
  }                                                                                                            \
  Where* newWhereIsIn(const qorString& c, DatabaseFieldBase* v) override { return new SQLiteWhereIsIn(c, v); } \
  AbstractWhere* newJoiner(int kind) override;

class PgSqlAlterTable : public SqlAlterTable {
 public:
  qorString toSql() override;
};
class PgSqlCreateTable : public SqlCreateTable {
 public:
  qorString toSql() override;
};
class PgSqlDropTable : public SqlDropTable {};
class PgSqlSelect : public SqlSelect {
 public:
  qorString toSql() override;
  NAS_PG_CONDITIONS
};
class PgSqlDelete : public SqlDelete {
 public:
  qorString toSql() override;
  NAS_PG_CONDITIONS
};
class PgSqlInsert : public SqlInsert {
 public:
  qorString toSql() override;
  NAS_PG_CONDITIONS
};
class PgSqlUpdate : public SqlUpdate {
 public:
  qorString toSql() override;
  NAS_PG_CONDITIONS
};

class SQLiteAlterTable : public SqlAlterTable {
 public:
  // In drop mode the columns are removed on the connection at once and the
  // text is empty; dropFailed then tells whether that failed.
  qorString toSql() override;
  // To be looked at after toSql in drop mode, as the empty text is the same for success and
  // failure.
  bool dropFailed = false;

 private:
  bool removeColumns();
  bool dropNatively();
  bool rebuildWithout();
};
class SQLiteCreateTable : public SqlCreateTable {
 public:
  qorString toSql() override;
};
class SQLiteDropTable : public SqlDropTable {};
class SQLiteSelect : public SqlSelect {
 public:
  qorString toSql() override;
  NAS_SQLITE_CONDITIONS
};
class SQLiteDelete : public SqlDelete {
 public:
  qorString toSql() override;
  NAS_SQLITE_CONDITIONS
};
class SQLiteInsert : public SqlInsert {
 public:
  qorString toSql() override;
  NAS_SQLITE_CONDITIONS
};
class SQLiteUpdate : public SqlUpdate {
 public:
  qorString toSql() override;
  NAS_SQLITE_CONDITIONS
};

#undef NAS_PG_CONDITIONS
#undef NAS_SQLITE_CONDITIONS

// The per-connection factory of statements in the connection's dialect.
class SqlStmntBuilder {
 public:
  explicit SqlStmntBuilder(ConnectionIF* connection);
  virtual ~SqlStmntBuilder() = default;

  // The caller owns what these functions return and has to be ready for nullptr.
  SqlAlterTable* createAlterTable();
  SqlCreateTable* createCreateTable();
  SqlDropTable* createDropTable();
  SqlInsert* createInsert();
  SqlDelete* createDelete();
  SqlSelect* createSelect();
  SqlUpdate* createUpdate();

  // Read from the connection once, in the constructor. Only the PostgreSQL and SQLite values lead
  // to a statement.
  int32_t dialect = 0;
  ConnectionIF* connection = nullptr;

 private:
  // Base is the type the caller sees; Pg and Lite are the two classes to choose from and must
  // derive from it. The body can stay in the .cpp because the functions that use it are defined
  // there.
  template <class Base, class Pg, class Lite>
  Base* create();
};

}  // namespace NAS
