/*
 * Takes in the table, columns, conditions and values of a statement, checks them and keeps them
 * until the dialect classes write the text. SqlStmntBuilder::create picks the class for its
 * connection's dialect and sets the connection, which appendCondition hands on to a condition as
 * it is added. What belongs to one column lies at the same index of several arrays, so these have
 * to grow together. Conditions and the fields stored in them or in a parameter command belong to
 * their holder, so assign clones fields and builds new conditions instead of sharing pointers.
 */
#include "nas/db/SqlStatement.h"

#include "nas/db/ConnectionIF.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlText.h"

#include <cwctype>
#include <string>

namespace NAS {

namespace {
template <class T>
void append(qorArray<T>& list, const T& value) {
  list.InsertAt(list.GetCount(), value);
}

int indexOf(const qorArray<qorString>& list, const qorString& name) { return list.FindFrom(name, 0); }

// The comparison operators a condition may carry; everything else could
// change what the statement does.
constexpr const wchar_t* knownOperators[] = {L"=",    L"<>",       L"!=",    L"<",         L">",  L">=",     L"<=",
                                             L"like", L"not like", L"ilike", L"not ilike", L"is", L"is not", L"IS IN"};

// Blanks around op are ignored for the comparison only: " = " passes as "=", but the condition
// stores op as the caller wrote it. A longer text such as "= 1 or" equals no entry and is refused.
bool isKnownOperator(const qorString& op) {
  qorString text = op.Trim();
  for (const wchar_t* known : knownOperators)
    if (text.IsEqual(known, false)) return true;
  return false;
}
}  // namespace

// ---- conditions ----------------------------------------------------------------

Where::Where(const qorString& column, const qorString& op, DatabaseFieldBase* value)
    : column(column), op(op), value(value) {}

Where::Where(const Where& other) : AbstractWhere(other), column(other.column), op(other.op) {
  value = other.value ? DatabaseFieldBase::clone(other.value, other.value->connection) : nullptr;
}

Where::~Where() { delete value; }

void Where::assign(const Where& other) {
  if (&other == this) return;
  column = other.column;
  op = other.op;
  // Cloned before the old value is deleted, so that value never points to a deleted field if the
  // cloning throws.
  DatabaseFieldBase* copy = other.value ? DatabaseFieldBase::clone(other.value, other.value->connection) : nullptr;
  delete value;
  value = copy;
}

// ---- statements ------------------------------------------------------------------

SqlStatement::~SqlStatement() { freeOwnStatement(); }

// The handle is copied once, here. If the connection gets another handle later, it has to be set
// again, or allocOwnStatement goes on using the old one.
void SqlStatement::setConnection(ConnectionIF* newConnection) {
  connection = newConnection;
  connectionHandle = newConnection ? newConnection->connectionHandle : nullptr;
}

SqlStatement* SqlStatement::setTable(const qorString& name) {
  if (name.IsEmpty()) {
    table.Empty();
    return nullptr;
  }
  // Stored in lower case as every table list is, so that a table created
  // under a mixed-case name is found again by the selects.
  table = name.ToLowerCopy();
  return this;
}

void SqlStatement::copyFrom(const SqlStatement& other) {
  text = other.text;
  table = other.table;
}

// Needs setConnection first. There is one handle at a time: while one is held, a further call
// returns false and leaves it as it is.
bool SqlStatement::allocOwnStatement() {
  if (statementHandle || !connectionHandle) return false;
  if (SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &statementHandle) != SQL_SUCCESS) {
    statementHandle = nullptr;
    return false;
  }
  return true;
}

void SqlStatement::freeOwnStatement() {
  if (statementHandle) SQLFreeHandle(SQL_HANDLE_STMT, statementHandle);
  statementHandle = nullptr;
}

// The duplicate test runs on the name as lowerTrimmed returns it, which is also the form stored.
// Both arrays are extended only after the tests, so columns[i] and columnTypes[i] stay a pair.
SqlColumnedCmd* SqlColumnedCmd::addColumn(const qorString& name, const qorString& type) {
  qorString column = lowerTrimmed(name);
  qorString columnType = type.Trim();
  columnType.MakeUpper();
  if (column.IsEmpty() || indexOf(columns, column) >= 0) return nullptr;
  append(columns, column);
  append(columnTypes, columnType);
  return this;
}

void SqlColumnedCmd::assign(const SqlColumnedCmd& other) {
  copyFrom(other);
  columns = other.columns;
  columnTypes = other.columnTypes;
}

// Goes through the three-argument form so that primaryKeys gets an entry for this column too.
// Calling the base directly would shift the flags of the columns that follow.
SqlColumnedCmd* SqlCreateTable::addColumn(const qorString& name, const qorString& type) {
  return addColumn(name, type, false);
}

SqlCreateTable* SqlCreateTable::addColumn(const qorString& name, const qorString& type, bool primaryKey) {
  if (!SqlColumnedCmd::addColumn(name, type)) return nullptr;
  append(primaryKeys, primaryKey);
  return this;
}

void SqlCreateTable::assign(const SqlCreateTable& other) {
  SqlColumnedCmd::assign(other);
  primaryKeys = other.primaryKeys;
}

SqlColumnedCmd* SqlAlterTable::addColumn(const qorString& name, const qorString& type) {
  if (!SqlColumnedCmd::addColumn(name, type)) return nullptr;
  addColumns = 1;
  return this;
}

// A column to drop goes into the same list as one to add, with an empty type. The qualified call
// matters: this class's own addColumn would set addColumns as well.
SqlAlterTable* SqlAlterTable::dropColumn(const qorString& name) {
  if (!SqlColumnedCmd::addColumn(name, qorString())) return nullptr;
  dropColumns = 1;
  return this;
}

void SqlAlterTable::assign(const SqlAlterTable& other) {
  SqlColumnedCmd::assign(other);
  dropColumns = other.dropColumns;
  addColumns = other.addColumns;
}

SqlSelect::~SqlSelect() {
  for (int i = 0; i < conditions.GetCount(); ++i) delete conditions[i];
  conditions.RemoveAll();
}

SqlSelect* SqlSelect::setFrom(const qorString& tableList, bool raw) {
  qorString text = lowerTrimmed(tableList);
  if (text.IsEmpty()) return nullptr;
  tables = text;
  rawTables = raw ? 1 : 0;
  return this;
}

SqlSelect* SqlSelect::addColumn(const qorString& name, bool raw) {
  if (name.IsEmpty()) return nullptr;
  if (indexOf(columns, name) >= 0) return this;
  append(columns, name);
  append(rawColumns, raw);
  return this;
}

// A refused name does not stop the loop: for {"a", "", "b"} the columns a and b are added and the
// result is nullptr.
SqlSelect* SqlSelect::addColumns(const qorArray<qorString>& names) {
  bool all = true;
  for (int i = 0; i < names.GetCount(); ++i)
    if (!addColumn(names[i], false)) all = false;
  return all ? this : nullptr;
}

// A name that is already anywhere in the list changes nothing and still returns this: with the
// columns {a, b}, setColumn(0, b) leaves {a, b}.
SqlSelect* SqlSelect::setColumn(int index, const qorString& name, bool raw) {
  if (index < 0 || index >= columns.GetCount() || name.IsEmpty()) return nullptr;
  if (indexOf(columns, name) >= 0) return this;
  columns[index] = name;
  rawColumns[index] = raw;
  return this;
}

// Takes ownership of condition, which must not be null. It receives the connection the statement
// has now; a later setConnection on the statement does not reach conditions already added.
SqlSelect* SqlSelect::appendCondition(AbstractWhere* condition) {
  condition->setConnection(connection);
  append(conditions, condition);
  return this;
}

// On nullptr nothing was added and the value still belongs to the caller; once added, the
// condition deletes it. A statement that takes no conditions returns this without looking at the
// arguments.
SqlSelect* SqlSelect::where(const qorString& column, const qorString& op, DatabaseFieldBase* value) {
  if (!takesConditions()) return this;
  if (column.Trim().IsEmpty() || op.Trim().IsEmpty() || !value || !isKnownOperator(op)) return nullptr;
  return appendCondition(newWhere(column, op, value));
}

SqlSelect* SqlSelect::whereLower(const qorString& column, const qorString& op, DatabaseFieldBase* value) {
  if (!takesConditions()) return this;
  if (column.Trim().IsEmpty() || op.Trim().IsEmpty() || !value || !isKnownOperator(op)) return nullptr;
  return appendCondition(newWhereLower(column, op, value));
}

SqlSelect* SqlSelect::whereEquals(const qorString& column, DatabaseFieldBase* value) {
  return where(column, L"=", value);
}

SqlSelect* SqlSelect::whereIsIn(const qorString& column, DatabaseFieldBase* value) {
  if (!takesConditions() || column.Trim().IsEmpty() || !value) return nullptr;
  return appendCondition(newWhereIsIn(column, value));
}

SqlSelect* SqlSelect::whereAnd() { return takesConditions() ? appendCondition(newJoiner(0)) : this; }
SqlSelect* SqlSelect::whereOr() { return takesConditions() ? appendCondition(newJoiner(1)) : this; }
SqlSelect* SqlSelect::whereBeginBlock() { return takesConditions() ? appendCondition(newJoiner(2)) : this; }
SqlSelect* SqlSelect::whereEndBlock() { return takesConditions() ? appendCondition(newJoiner(3)) : this; }

SqlSelect* SqlSelect::orderBy(const qorString& column, bool descending) {
  append(orderColumns, column);
  append(orderDescending, descending);
  return this;
}

// Joins the texts in the order of adding, with nothing in between: where a, whereAnd, where b
// gives the text of a, " AND " and the text of b.
qorString SqlSelect::conditionText() {
  qorString result;
  for (int i = 0; i < conditions.GetCount(); ++i) result += conditions[i]->toSql();
  return result;
}

// Conditions are copied as conditions of this statement's dialect, each with a
// value of its own: every condition and value has exactly one owner.
void SqlSelect::assign(const SqlSelect& other) {
  // Assigned to itself, the statement would delete the very conditions it is about to copy.
  if (&other == this) return;
  copyFrom(other);
  tables = other.tables;
  columns = other.columns;
  rawColumns = other.rawColumns;
  for (int i = 0; i < conditions.GetCount(); ++i) delete conditions[i];
  conditions.RemoveAll();
  for (int i = 0; i < other.conditions.GetCount(); ++i) {
    AbstractWhere* source = other.conditions[i];
    AbstractWhere* copy = nullptr;
    if (auto* where = dynamic_cast<Where*>(source)) {
      DatabaseFieldBase* value =
          where->value ? DatabaseFieldBase::clone(where->value, where->value->connection) : nullptr;
      // The subclasses are tested before the plain case, since a WhereIsIn or a WhereLower is a
      // Where too. A PgWhereLower copied into an SQLiteSelect becomes an SQLiteWhereLower, because
      // newWhereLower is the one of this statement.
      if (dynamic_cast<WhereIsIn*>(source))
        copy = newWhereIsIn(where->column, value);
      else if (dynamic_cast<WhereLower*>(source))
        copy = newWhereLower(where->column, where->op, value);
      else
        copy = newWhere(where->column, where->op, value);
    } else if (dynamic_cast<WhereAnd*>(source)) {
      copy = newJoiner(0);
    } else if (dynamic_cast<WhereOr*>(source)) {
      copy = newJoiner(1);
    } else if (dynamic_cast<WhereBeginCBlock*>(source)) {
      copy = newJoiner(2);
    } else if (dynamic_cast<WhereEndCBlock*>(source)) {
      copy = newJoiner(3);
    }
    if (copy) appendCondition(copy);
  }
}

SqlSelect* SqlDelete::where(const qorString& column, const qorString& op, DatabaseFieldBase* value) {
  SqlSelect::where(column, op, value);
  return this;
}

SqlSelect* SqlDelete::whereLower(const qorString& column, const qorString& op, DatabaseFieldBase* value) {
  SqlSelect::whereLower(column, op, value);
  return this;
}

SqlSelect* SqlDelete::whereIsIn(const qorString& column, DatabaseFieldBase* value) {
  SqlSelect::whereIsIn(column, value);
  return this;
}

SqlDelete* SqlDelete::setTableName(const qorString& name) {
  setFrom(name, false);
  return this;
}

SqlParamCmd::~SqlParamCmd() { clearFieldList(values); }

SqlStatement* SqlParamCmd::setTable(const qorString& name) { return setTableName(name); }

SqlParamCmd* SqlParamCmd::setTableName(const qorString& name) {
  setFrom(name, false);
  return this;
}

// Gives a new name a NULL field at once, so that values keeps pace with columns. A name that
// already has a value gets it replaced by NULL.
SqlSelect* SqlParamCmd::addColumns(const qorArray<qorString>& names) {
  for (int i = 0; i < names.GetCount(); ++i) setNull(names[i]);
  return this;
}

SqlSelect* SqlParamCmd::where(const qorString& column, const qorString& op, DatabaseFieldBase* value) {
  SqlSelect::where(column, op, value);
  return this;
}

SqlSelect* SqlParamCmd::whereLower(const qorString& column, const qorString& op, DatabaseFieldBase* value) {
  SqlSelect::whereLower(column, op, value);
  return this;
}

// Takes ownership of value whatever happens. With the columns {a, b} and a value for each, setting
// b replaces the value at index 1, and setting c appends a column and a value, both at index 2.
// appendValue puts the value at the end and leaves the stored ones alone.
SqlParamCmd* SqlParamCmd::setValue(const qorString& column, DatabaseFieldBase* value, bool appendValue) {
  // A value that cannot be stored goes: the caller of a parameter command
  // cannot tell the failure from the result.
  if (column.IsEmpty() || !value) {
    delete value;
    return this;
  }
  int index = indexOf(columns, column);
  const bool isNew = index < 0;
  if (isNew) {
    addColumn(column, false);
    index = indexOf(columns, column);
  }
  // index can lie past the values when the column came in through addColumn, which stores no
  // value.
  if (appendValue || isNew || index >= values.GetCount()) {
    append(values, value);
  } else {
    // The old field is deleted first, so value must be a different object from the one stored
    // here.
    delete values[index];
    values[index] = value;
  }
  return this;
}

SqlParamCmd* SqlParamCmd::setNull(const qorString& column) { return setValue(column, new DatabaseNullField(), false); }

// On nullptr the value stays with the caller, unlike in setValue, which deletes what it cannot
// store.
SqlParamCmd* SqlParamCmd::replaceValueAt(int index, DatabaseFieldBase* value) {
  if (index < 0 || index >= columns.GetCount() || index >= values.GetCount()) return nullptr;
  delete values[index];
  values[index] = value;
  return this;
}

SqlParamCmd* SqlParamCmd::replaceValue(const qorString& column, DatabaseFieldBase* value) {
  int index = indexOf(columns, column);
  return index < 0 ? nullptr : replaceValueAt(index, value);
}

// SqlSelect::assign brings the columns, and the values follow in the same order so that the
// indexes still match. The test for itself comes first because clearFieldList works on the list
// that is then read.
void SqlParamCmd::assign(const SqlParamCmd& other) {
  if (&other == this) return;
  SqlSelect::assign(other);
  clearFieldList(values);
  for (int i = 0; i < other.values.GetCount(); ++i) {
    DatabaseFieldBase* source = other.values[i];
    // An entry may be null, as replaceValueAt stores what it is given, so its connection is read
    // only after a test.
    append(values, DatabaseFieldBase::clone(source, source ? source->connection : nullptr));
  }
}

// ---- builder ---------------------------------------------------------------------------

SqlStmntBuilder::SqlStmntBuilder(ConnectionIF* connection) : dialect(dialectOf(connection)), connection(connection) {}

// Returns nullptr without a connection or for a dialect other than these two; otherwise the caller
// owns the new statement. The connection is set here because the statements' constructors do not
// take one.
template <class Base, class Pg, class Lite>
Base* SqlStmntBuilder::create() {
  Base* statement = nullptr;
  if (!connection) return statement;
  if (dialect == PostgreSQLDialect)
    statement = new Pg();
  else if (dialect == SQLiteDialect)
    statement = new Lite();
  if (statement) statement->setConnection(connection);
  return statement;
}

SqlAlterTable* SqlStmntBuilder::createAlterTable() {
  return create<SqlAlterTable, PgSqlAlterTable, SQLiteAlterTable>();
}
SqlCreateTable* SqlStmntBuilder::createCreateTable() {
  return create<SqlCreateTable, PgSqlCreateTable, SQLiteCreateTable>();
}
SqlDropTable* SqlStmntBuilder::createDropTable() { return create<SqlDropTable, PgSqlDropTable, SQLiteDropTable>(); }
SqlInsert* SqlStmntBuilder::createInsert() { return create<SqlInsert, PgSqlInsert, SQLiteInsert>(); }
SqlDelete* SqlStmntBuilder::createDelete() { return create<SqlDelete, PgSqlDelete, SQLiteDelete>(); }
SqlSelect* SqlStmntBuilder::createSelect() { return create<SqlSelect, PgSqlSelect, SQLiteSelect>(); }
SqlUpdate* SqlStmntBuilder::createUpdate() { return create<SqlUpdate, PgSqlUpdate, SQLiteUpdate>(); }

}  // namespace NAS
