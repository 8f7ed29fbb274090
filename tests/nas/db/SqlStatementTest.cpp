#include "nas/db/SqlStatement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "DatabaseFixture.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlText.h"

namespace {

using namespace NAS;

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

DatabaseLongVarCharField* text(const wchar_t* value) { return new DatabaseLongVarCharField(nullptr, qorString(value)); }

TEST(QuoteIdentifier, QuotesEachPartBetweenPoints) {
  struct Case {
    const wchar_t* name;
    const wchar_t* quoted;
  } cases[] = {
      {L"t", L"\"t\""}, {L"s.t", L"\"s\".\"t\""}, {L"a..b", L"\"a\".\"\".\"b\""},       {L".t", L"\"t\""},
      {L"", L"\"\""},   {L"a\"b", L"\"a\"\"b\""}, {L"x\".\"y", L"\"x\"\"\".\"\"\"y\""},
  };
  for (const Case& c : cases) EXPECT_EQ(wide(quoteIdentifier(c.name)), c.quoted) << wide(c.name);
  EXPECT_EQ(wide(quoteWholeIdentifier(L"a.b\"c")), L"\"a.b\"\"c\"");
}

TEST(DollarQuote, NeverEndsEarly) {
  struct Case {
    const wchar_t* text;
    const wchar_t* quoted;
  } cases[] = {
      {L"x", L"$$x$$"},
      {L"", L"$$$$"},
      {L"a$$b", L"$q$a$$b$q$"},
      {L"end$", L"$q$end$$q$"},
      {L"$start", L"$$$start$$"},
      {L"x$q", L"$$x$q$$"},
      {L"a$q$b$", L"$qq$a$q$b$$qq$"},
      {L"back\\slash 'q'", L"$$back\\slash 'q'$$"},
  };
  for (const Case& c : cases) EXPECT_EQ(wide(dollarQuote(c.text)), c.quoted) << wide(c.text);
}

// A connection of neither dialect.
class OtherConnection : public ConnectionIF {
 public:
  DatabaseMetaData* getMetaData() override { return nullptr; }
  qorString buildConnectString() override { return qorString(); }
};

class StatementModel : public qortest::SQLiteTest {};

TEST_F(StatementModel, FillsAsTheRulesSay) {
  OtherConnection other;
  EXPECT_EQ(SqlStmntBuilder(&other).createSelect(), nullptr);
  EXPECT_EQ(SqlStmntBuilder(nullptr).createInsert(), nullptr);

  auto connection = openSQLite();
  SqlStmntBuilder builder(connection.get());
  EXPECT_EQ(builder.dialect, 2);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  EXPECT_NE(select->setFrom(L"  AX_Flurstueck "), nullptr);
  EXPECT_EQ(wide(select->tables), L"ax_flurstueck");
  EXPECT_EQ(select->setFrom(L"   "), nullptr);
  EXPECT_EQ(wide(select->tables), L"ax_flurstueck");
  select->addColumn(L"*");
  select->addColumn(L"*");
  EXPECT_EQ(select->columns.GetCount(), 1);
  auto* kept = text(L"v");
  EXPECT_EQ(select->where(L"a", L"  ", kept), nullptr);
  EXPECT_EQ(select->where(L"a", L"=", nullptr), nullptr);
  EXPECT_EQ(select->where(L"a", L"= 1 OR 1 =", kept), nullptr);
  EXPECT_EQ(select->conditions.GetCount(), 0);
  EXPECT_NE(select->where(L"a", L"LIKE", kept), nullptr);
  EXPECT_EQ(select->conditions.GetCount(), 1);

  std::unique_ptr<SqlCreateTable> create(builder.createCreateTable());
  EXPECT_EQ(create->setTable(L""), nullptr);
  EXPECT_NE(create->setTable(L"  "), nullptr);
  EXPECT_EQ(wide(create->table), L"  ");
  EXPECT_NE(create->addColumn(L"Gml_Id", L" text "), nullptr);
  EXPECT_EQ(wide(create->columns[0]), L"gml_id");
  EXPECT_EQ(wide(create->columnTypes[0]), L"TEXT");
  EXPECT_EQ(create->addColumn(L"GML_ID", L"TEXT"), nullptr);

  std::unique_ptr<SqlInsert> insert(builder.createInsert());
  insert->setValue(L"a", text(L"first"));
  insert->setValue(L"a", text(L"second"));
  EXPECT_EQ(insert->values.GetCount(), 1);
  EXPECT_EQ(wide(insert->values[0]->asString()), L"second");
  insert->setValue(L"a", text(L"third"), true);
  EXPECT_EQ(insert->values.GetCount(), 2);
  insert->setNull(L"b");
  insert->setNull(L"c");
  auto* replacement = text(L"x");
  EXPECT_EQ(insert->replaceValueAt(3, replacement), nullptr);
  delete replacement;
  std::unique_ptr<DatabaseLongVarCharField> notTaken(text(L"x"));
  EXPECT_EQ(insert->whereIsIn(L"a", notTaken.get()), nullptr);

  std::unique_ptr<SqlDelete> erase(builder.createDelete());
  erase->addColumn(L"a");
  EXPECT_EQ(erase->columns.GetCount(), 0);
  auto* refused = text(L"v");
  EXPECT_EQ(erase->where(L"", L"=", refused), erase.get());
  delete refused;
  EXPECT_EQ(erase->conditions.GetCount(), 0);
}

struct TextCase {
  std::function<SqlStatement*(SqlStmntBuilder&, ConnectionIF*)> make;
  const wchar_t* postgres;
  const wchar_t* sqlite;
};

std::vector<TextCase> textCases() {
  auto arrayValue = [](ConnectionIF* c) {
    qorArray<qorString> elements;
    elements.InsertAt(0, qorString(L"p"));
    elements.InsertAt(1, qorString(L"q"));
    return new DatabaseLongVarCharArrayField(c, elements);
  };
  return {
      {[](SqlStmntBuilder& b, ConnectionIF*) {
         auto* s = b.createCreateTable();
         s->setTable(L"t");
         s->addColumn(L"a", L"TEXT", true);
         s->addColumn(L"b", L"INTEGER");
         return s;
       },
       L"CREATE TABLE IF NOT EXISTS \"t\" (\"a\" TEXT PRIMARY KEY, \"b\" INTEGER)",
       L"CREATE TABLE IF NOT EXISTS \"t\" (\"a\" TEXT PRIMARY KEY, \"b\" INTEGER)"},
      {[](SqlStmntBuilder& b, ConnectionIF*) {
         auto* s = b.createAlterTable();
         s->setTable(L"t");
         s->addColumn(L"C", L"integer");
         return s;
       },
       L"ALTER TABLE \"t\" ADD COLUMN \"c\" INTEGER", L"ALTER TABLE \"t\" ADD COLUMN \"c\" INTEGER;\r\n"},
      {[](SqlStmntBuilder& b, ConnectionIF*) { return b.createAlterTable(); }, L"", L""},
      {[arrayValue](SqlStmntBuilder& b, ConnectionIF* c) {
         auto* s = b.createInsert();
         s->setTableName(L"t");
         s->setValue(L"a", new DatabaseLongVarCharField(c, qorString(L"x")));
         s->setValue(L"b", new DatabaseIntegerField(c, 5));
         s->setValue(L"c", arrayValue(c));
         return s;
       },
       L"INSERT INTO \"t\" (\"a\", \"b\", \"c\") VALUES ($$x$$, 5, ARRAY [$$p$$, $$q$$])",
       L"INSERT INTO \"t\" (\"a\", \"b\", \"c\") VALUES ('x', 5, '{p, q}')"},
      {[](SqlStmntBuilder& b, ConnectionIF* c) {
         auto* s = b.createInsert();
         s->setTableName(L"t");
         s->setValue(L"a", new DatabaseLongVarCharField(c, qorString(L"it's")));
         s->setValue(L"c", new DatabaseArrayStartField());
         s->setValue(L"c", new DatabaseLongVarCharField(c, qorString(L"o'k")), true);
         s->setValue(L"c", new DatabaseLongVarCharField(c, qorString(L"q")), true);
         s->setValue(L"c", new DatabaseArrayEndField(), true);
         return s;
       },
       L"INSERT INTO \"t\" (\"a\", \"c\") VALUES ($$it's$$, ARRAY [$$o'k$$, $$q$$])",
       L"INSERT INTO \"t\" (\"a\", \"c\") VALUES ('it''s', '{o''k, q}')"},
      {[arrayValue](SqlStmntBuilder& b, ConnectionIF* c) {
         auto* s = b.createUpdate();
         s->setTableName(L"t");
         s->setValue(L"b", new DatabaseIntegerField(c, 5));
         s->setValue(L"c", arrayValue(c));
         s->whereEquals(L"a", new DatabaseLongVarCharField(c, qorString(L"x")));
         return s;
       },
       L"UPDATE \"t\" SET \"b\" = 5, \"c\" = ARRAY [$$p$$, $$q$$] WHERE \"a\" = $$x$$",
       L"UPDATE \"t\" SET \"b\" = 5, \"c\" = '{p, q}' WHERE \"a\" = 'x'"},
      {[](SqlStmntBuilder& b, ConnectionIF* c) {
         auto* s = b.createSelect();
         s->setFrom(L"t");
         s->addColumn(L"a");
         s->addColumn(L"b");
         s->where(L"b", L">", new DatabaseIntegerField(c, 2));
         s->whereAnd();
         s->whereBeginBlock();
         s->whereIsIn(L"c", new DatabaseLongVarCharField(c, qorString(L"p")));
         s->whereOr();
         s->whereLower(L"a", L"=", new DatabaseLongVarCharField(c, qorString(L"X")));
         s->whereEndBlock();
         s->orderBy(L"a", true);
         return s;
       },
       L"SELECT \"a\", \"b\" FROM \"t\" WHERE \"b\" > 2 AND  ($$p$$ = ANY(\"c\") OR lower(\"a\") = $$x$$)  ORDER BY "
       L"\"a\" DESC",
       L"SELECT \"a\", \"b\" FROM \"t\" WHERE \"b\" > 2 AND  ((\"c\" LIKE '{%}' AND instr(', ' || substr(\"c\", 2, "
       L"length(\"c\") - 2) || ', ', ', p, ') > 0) OR lower(\"a\") = 'x')  ORDER BY \"a\" DESC"},
      {[arrayValue](SqlStmntBuilder& b, ConnectionIF* c) {
         auto* s = b.createSelect();
         s->setFrom(L"t");
         s->addColumn(L"a");
         s->whereEquals(L"c", arrayValue(c));
         return s;
       },
       L"SELECT \"a\" FROM \"t\" WHERE \"c\" = ARRAY [$$p$$, $$q$$]",
       L"SELECT \"a\" FROM \"t\" WHERE \"c\" = '{p, q}'"},
      {[](SqlStmntBuilder& b, ConnectionIF* c) {
         auto* s = b.createDelete();
         s->setTableName(L"t");
         s->where(L"a", L"IS", new DatabaseNullField());
         (void)c;
         return s;
       },
       L"DELETE FROM \"t\" WHERE \"a\" IS NULL", L"DELETE FROM \"t\" WHERE \"a\" IS NULL"},
      {[](SqlStmntBuilder& b, ConnectionIF*) {
         auto* s = b.createDropTable();
         s->setTable(L"t");
         return s;
       },
       L"DROP TABLE IF EXISTS \"t\"", L"DROP TABLE IF EXISTS \"t\""},
      {[](SqlStmntBuilder& b, ConnectionIF*) {
         auto* s = b.createSelect();
         s->setFrom(L"a, b", true);
         s->addColumn(L"*");
         s->addColumn(L"COUNT(*)", true);
         return s;
       },
       L"SELECT \"*\", COUNT(*) FROM \"a\", \" b\"", L"SELECT \"*\", COUNT(*) FROM a,  b"},
  };
}

TEST_F(StatementModel, WritesTheTextsOfBothDialects) {
  NAS::ConnectionPostgreSQL postgres;
  auto sqlite = openSQLite();
  SqlStmntBuilder pg(&postgres);
  SqlStmntBuilder lite(sqlite.get());
  for (const TextCase& c : textCases()) {
    std::unique_ptr<SqlStatement> p(c.make(pg, &postgres));
    std::unique_ptr<SqlStatement> l(c.make(lite, sqlite.get()));
    EXPECT_EQ(wide(p->toSql()), c.postgres);
    EXPECT_EQ(wide(l->toSql()), c.sqlite);
  }
}

// Every text runs on the real database, and outside text stays data.
template <class Open>
void runsOnTheDatabase(Open open, const wchar_t* arrayType) {
  auto connection = open();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  ConnectionIF* c = connection.get();
  SqlStmntBuilder builder(c);
  std::unique_ptr<SqlCreateTable> create(builder.createCreateTable());
  create->setTable(L"Tab");
  create->addColumn(L"a", L"TEXT", true);
  create->addColumn(L"b", L"INTEGER");
  create->addColumn(L"c", arrayType);
  create->addColumn(L"d", c->getMetaData()->doubleTypeName);
  create->addColumn(L"e", c->getMetaData()->booleanTypeName);
  ASSERT_TRUE(c->executeDirect(create->toSql(), true));
  std::unique_ptr<SqlAlterTable> alter(builder.createAlterTable());
  alter->setTable(L"Tab");
  alter->addColumn(L"f", L"TEXT");
  ASSERT_TRUE(c->executeDirect(alter->toSql(), true));

  const wchar_t* hostile[] = {L"it's",  L"$$",       L"end$", L"back\\slash\\", L"'); DROP TABLE tab; --",
                              L"\"q\"", L"Müller €", L"%_"};
  struct Row {
    const wchar_t* key;
    std::vector<const wchar_t*> elements;
  } rows[] = {{L"r1", {L"p"}}, {L"r2", {L"pq"}}, {L"r3", {L"a,b", L"c"}}, {L"r4", {L"x%"}}, {L"r5", {L"a_b"}}};
  int number = 0;
  for (const wchar_t* value : hostile) {
    std::unique_ptr<SqlInsert> insert(builder.createInsert());
    insert->setTableName(L"Tab");
    insert->setValue(L"a", new DatabaseLongVarCharField(c, qorString(value)));
    insert->setValue(L"b", new DatabaseIntegerField(c, number++));
    insert->setValue(L"d", new DatabaseDoubleField(c, 2.5));
    insert->setValue(L"e", new DatabaseBooleanField(c, true));
    insert->setValue(L"c", new DatabaseArrayStartField());
    insert->setValue(L"c", new DatabaseArrayEndField(), true);
    ASSERT_TRUE(c->executeDirect(insert->toSql(), true)) << wide(insert->toSql());
  }
  for (const Row& row : rows) {
    qorArray<qorString> elements;
    for (const wchar_t* e : row.elements) elements.InsertAt(elements.GetCount(), e);
    std::unique_ptr<SqlInsert> insert(builder.createInsert());
    insert->setTableName(L"Tab");
    insert->setValue(L"a", new DatabaseLongVarCharField(c, qorString(row.key)));
    insert->setValue(L"c", new DatabaseLongVarCharArrayField(c, elements));
    ASSERT_TRUE(c->executeDirect(insert->toSql(), true)) << wide(insert->toSql());
  }

  auto keys = [&](std::unique_ptr<SqlSelect> select) {
    std::set<std::wstring> found;
    EXPECT_TRUE(c->allocStatement());
    EXPECT_TRUE(c->execute(select->toSql(), true)) << wide(select->toSql());
    DatabaseLongVarCharField key(c, 0, 100);
    while (c->fetch()) found.insert(wide(key.asString()));
    c->freeStatement();
    return found;
  };
  auto selectWhere = [&](auto fill) {
    std::unique_ptr<SqlSelect> select(builder.createSelect());
    select->setFrom(L"Tab");
    select->addColumn(L"a");
    fill(*select);
    return select;
  };
  for (const wchar_t* value : hostile) {
    auto found = keys(
        selectWhere([&](SqlSelect& s) { s.whereEquals(L"a", new DatabaseLongVarCharField(c, qorString(value))); }));
    EXPECT_EQ(found, std::set<std::wstring>{value});
  }
  struct IsIn {
    const wchar_t* value;
    std::set<std::wstring> keys;
  } isIn[] = {{L"p", {L"r1"}}, {L"q", {}}, {L"a,b", {L"r3"}}, {L"c", {L"r3"}},
              {L"%", {}},      {L"_", {}}, {L"x%", {L"r4"}},  {L"a_b", {L"r5"}}};
  for (const IsIn& test : isIn)
    EXPECT_EQ(keys(selectWhere(
                  [&](SqlSelect& s) { s.whereIsIn(L"c", new DatabaseLongVarCharField(c, qorString(test.value))); })),
              test.keys)
        << wide(test.value);
  EXPECT_EQ(keys(selectWhere([&](SqlSelect& s) {
              s.whereLower(L"a", L"=", new DatabaseLongVarCharField(c, qorString(L"R1")));
              s.whereOr();
              s.whereBeginBlock();
              s.where(L"b", L">", new DatabaseIntegerField(c, 6));
              s.whereAnd();
              s.where(L"e", L"=", new DatabaseBooleanField(c, true));
              s.whereEndBlock();
            })),
            (std::set<std::wstring>{L"r1", L"%_"}));

  std::unique_ptr<SqlUpdate> update(builder.createUpdate());
  update->setTableName(L"Tab");
  update->setValue(L"f", new DatabaseLongVarCharField(c, qorString(L"$$'x'$$")));
  update->setValue(L"b", new DatabaseIntegerField(c, 99));
  update->whereEquals(L"a", new DatabaseLongVarCharField(c, qorString(L"it's")));
  ASSERT_TRUE(c->executeDirect(update->toSql(), true)) << wide(update->toSql());
  EXPECT_EQ(c->getMetaData()->rowCount(L"Tab", L"f", L"$$'x'$$"), 1);

  std::unique_ptr<SqlDelete> erase(builder.createDelete());
  erase->setTableName(L"Tab");
  erase->where(L"b", L"IS", new DatabaseNullField());
  ASSERT_TRUE(c->executeDirect(erase->toSql(), true)) << wide(erase->toSql());
  EXPECT_EQ(c->getMetaData()->rowCount(L"Tab", L"", L""), 8);

  std::unique_ptr<SqlDropTable> drop(builder.createDropTable());
  drop->setTable(L"Tab");
  ASSERT_TRUE(c->executeDirect(drop->toSql(), true));
  EXPECT_FALSE(c->tableExists(L"tab"));
}

// Every row of the select, its columns as text joined by "|", NULL as "<NULL>".
std::vector<std::wstring> rows(ConnectionIF* c, SqlSelect& select) {
  std::vector<std::wstring> found;
  EXPECT_TRUE(c->allocStatement());
  EXPECT_TRUE(c->execute(select.toSql(), true)) << wide(select.toSql());
  SQLSMALLINT count = 0;
  SQLNumResultCols(c->currentStatement(), &count);
  qorArray<DatabaseFieldBase*> fields;
  for (int i = 0; i < count; ++i) fields.InsertAt(i, new DatabaseLongVarCharField(c, i, 1000));
  while (c->fetch()) {
    std::wstring row;
    for (int i = 0; i < count; ++i) {
      if (i > 0) row += L"|";
      row += fields[i]->isNull() ? L"<NULL>" : wide(fields[i]->asString());
    }
    found.push_back(row);
    resetFieldList(fields);
  }
  clearFieldList(fields);
  c->freeStatement();
  return found;
}

// What a dialect writes or gives; a null sqlite text: SQLite has no such value.
struct PerDialect {
  const wchar_t* postgres;
  const wchar_t* sqlite;
  const wchar_t* of(ConnectionIF* c) const { return dialectOf(c) == PostgreSQLDialect ? postgres : sqlite; }
};

using SetValues = std::function<void(SqlParamCmd&, ConnectionIF*)>;
using SetConditions = std::function<void(SqlSelect&, ConnectionIF*)>;

using qortest::integers;
using qortest::textList;

SetValues inlineTexts(const wchar_t* column, std::vector<const wchar_t*> elements) {
  return [=](SqlParamCmd& s, ConnectionIF* c) {
    s.setValue(column, new DatabaseArrayStartField());
    for (const wchar_t* e : elements) s.setValue(column, new DatabaseLongVarCharField(c, qorString(e)), true);
    s.setValue(column, new DatabaseArrayEndField(), true);
  };
}

SetValues inlineIntegers(const wchar_t* column, std::vector<int> elements) {
  return [=](SqlParamCmd& s, ConnectionIF* c) {
    s.setValue(column, new DatabaseArrayStartField());
    for (int e : elements) s.setValue(column, new DatabaseIntegerField(c, e), true);
    s.setValue(column, new DatabaseArrayEndField(), true);
  };
}

SetValues binary(const wchar_t* column, std::vector<unsigned char> bytes) {
  return [=](SqlParamCmd& s, ConnectionIF* c) {
    s.setValue(column, new DatabaseBinaryField(c, bytes.data(), static_cast<int>(bytes.size())));
  };
}

// Values of every kind, inline arrays with elements, conditions on them, the
// order and the update groups run on the real database, and the rows show
// what was stored.
template <class Open>
void valuesRunOnTheDatabase(Open open) {
  auto connection = open();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  ConnectionIF* c = connection.get();
  const bool postgres = dialectOf(c) == PostgreSQLDialect;
  if (postgres) {
    ASSERT_TRUE(c->hasGis());
  }
  SqlStmntBuilder builder(c);
  std::unique_ptr<SqlCreateTable> create(builder.createCreateTable());
  create->setTable(L"Vals");
  create->addColumn(L"k", L"INTEGER", true);
  create->addColumn(L"t", L"TEXT");
  create->addColumn(L"ia", postgres ? L"INTEGER[]" : L"TEXT");
  create->addColumn(L"ta", postgres ? L"TEXT[]" : L"TEXT");
  create->addColumn(L"x", postgres ? L"BYTEA" : L"BLOB");
  if (postgres) create->addColumn(L"g", L"geometry(Point, 25832)");
  ASSERT_TRUE(c->executeDirect(create->toSql(), true)) << wide(create->toSql());

  auto select = [&](const wchar_t* expressions, const SetConditions& where) {
    std::unique_ptr<SqlSelect> s(builder.createSelect());
    s->setFrom(L"Vals");
    s->addColumn(expressions, true);
    where(*s, c);
    return rows(c, *s);
  };
  auto keyIs = [](int key) {
    return [key](SqlSelect& s, ConnectionIF* c) { s.whereEquals(L"k", new DatabaseIntegerField(c, key)); };
  };

  struct Stored {
    SetValues set;
    PerDialect read;
    PerDialect stored;
  } stored[] = {
      {[](SqlParamCmd& s, ConnectionIF* c) {
         s.setValue(L"ia", new DatabaseIntegerArrayField(c, integers({3, 7})));
       },
       {L"ia", L"ia"},
       {L"{3,7}", L"{3, 7}"}},
      {[](SqlParamCmd& s, ConnectionIF* c) { s.setValue(L"ia", new DatabaseIntegerArrayField(c, integers({}))); },
       {L"ia", L"ia"},
       {L"{}", L"{}"}},
      {inlineIntegers(L"ia", {1, -2}), {L"ia", L"ia"}, {L"{1,-2}", L"{1, -2}"}},
      {[](SqlParamCmd& s, ConnectionIF* c) {
         s.setValue(L"ta", new DatabaseLongVarCharArrayField(c, textList({L"p", L"a,b", L"$$"})));
       },
       {L"ta", L"ta"},
       {L"{p,\"a,b\",$$}", L"{p, \"a\\,b\", $$}"}},
      {inlineTexts(L"ta", {L"o'k", L"q"}), {L"ta", L"ta"}, {L"{o'k,q}", L"{o'k, q}"}},
      {inlineTexts(L"ta", {}), {L"ta", L"ta"}, {L"{}", L"{}"}},
      {binary(L"x", {0x01, 0xAB, 0x00, 0x27}), {L"encode(x, 'hex')", L"hex(x)"}, {L"01ab0027", L"01AB0027"}},
      {binary(L"x", {}), {L"encode(x, 'hex')", L"hex(x)"}, {L"", L""}},
      {[](SqlParamCmd& s, ConnectionIF*) { s.setNull(L"t"); },
       {L"t, x", L"t, x"},
       {L"<NULL>|<NULL>", L"<NULL>|<NULL>"}},
      {[](SqlParamCmd& s, ConnectionIF* c) {
         s.setValue(L"g", new DatabaseGeometryTextField(c, L"POINT(1 2)", 25832));
       },
       {L"ST_AsEWKT(g)", nullptr},
       {L"SRID=25832;POINT(1 2)", nullptr}},
  };
  const wchar_t* order[] = {L"b", L"a", L"c"};
  int key = 0;
  for (const Stored& test : stored) {
    if (test.read.of(c)) {
      std::unique_ptr<SqlInsert> insert(builder.createInsert());
      insert->setTableName(L"Vals");
      insert->setValue(L"k", new DatabaseIntegerField(c, key));
      insert->setValue(L"t", new DatabaseLongVarCharField(c, qorString(order[key % 3])));
      test.set(*insert, c);
      ASSERT_TRUE(c->executeDirect(insert->toSql(), true)) << wide(insert->toSql());
      EXPECT_EQ(select(test.read.of(c), keyIs(key)), std::vector<std::wstring>{test.stored.of(c)}) << key;
    }
    ++key;
  }

  auto keys = [&](const SetConditions& where) {
    std::set<std::wstring> found;
    for (const std::wstring& row : select(L"k", where)) found.insert(row);
    return found;
  };
  struct Find {
    SetConditions where;
    std::set<std::wstring> keys;
    bool sqlite = true;  // false: SQLite has no such value
  } finds[] = {
      {[](SqlSelect& s, ConnectionIF* c) {
         s.whereEquals(L"ia", new DatabaseIntegerArrayField(c, integers({3, 7})));
       },
       {L"0"}},
      {[](SqlSelect& s, ConnectionIF* c) { s.whereEquals(L"ia", new DatabaseIntegerArrayField(c, integers({}))); },
       {L"1"}},
      {[](SqlSelect& s, ConnectionIF* c) { s.whereIsIn(L"ia", new DatabaseIntegerField(c, 7)); }, {L"0"}},
      {[](SqlSelect& s, ConnectionIF* c) { s.whereIsIn(L"ia", new DatabaseIntegerField(c, -2)); }, {L"2"}},
      {[](SqlSelect& s, ConnectionIF* c) {
         s.whereEquals(L"ta", new DatabaseLongVarCharArrayField(c, textList({L"o'k", L"q"})));
       },
       {L"4"}},
      {[](SqlSelect& s, ConnectionIF* c) { s.whereIsIn(L"ta", new DatabaseLongVarCharField(c, qorString(L"$$"))); },
       {L"3"}},
      {[](SqlSelect& s, ConnectionIF*) { s.where(L"t", L"IS", new DatabaseNullField()); }, {L"8"}},
      {[](SqlSelect& s, ConnectionIF*) {
         s.where(L"x", L"IS NOT", new DatabaseNullField());
         s.whereAnd();
         s.where(L"t", L"IS NOT", new DatabaseNullField());
       },
       {L"6", L"7"}},
      {[](SqlSelect& s, ConnectionIF* c) {
         s.whereEquals(L"g", new DatabaseGeometryTextField(c, L"POINT(1 2)", 25832));
       },
       {L"9"},
       false},
  };
  for (const Find& test : finds) {
    if (!postgres && !test.sqlite) continue;
    EXPECT_EQ(keys(test.where), test.keys) << &test - finds;
  }

  struct Order {
    std::vector<std::pair<const wchar_t*, bool>> columns;
    std::vector<std::wstring> keys;
  } orders[] = {
      {{{L"k", true}}, {L"7", L"6", L"5", L"4", L"3", L"2", L"1", L"0"}},
      {{{L"t", false}, {L"k", true}}, {L"7", L"4", L"1", L"6", L"3", L"0", L"5", L"2"}},
      {{{L"t", true}, {L"k", false}}, {L"2", L"5", L"0", L"3", L"6", L"1", L"4", L"7"}},
  };
  for (const Order& test : orders)
    EXPECT_EQ(select(L"k",
                     [&](SqlSelect& s, ConnectionIF* c) {
                       s.where(L"k", L"<", new DatabaseIntegerField(c, 8));
                       for (const auto& [column, descending] : test.columns) s.orderBy(column, descending);
                     }),
              test.keys)
        << &test - orders;

  struct Update {
    int key;
    SetValues set;
    PerDialect read;
    PerDialect stored;
  } updates[] = {
      {4,
       [](SqlParamCmd& s, ConnectionIF* c) {
         inlineTexts(L"ta", {L"n'ew", L"x y"})(s, c);
         s.setValue(L"t", new DatabaseLongVarCharField(c, qorString(L"after")));
       },
       {L"ta, t", L"ta, t"},
       {L"{n'ew,\"x y\"}|after", L"{n'ew, x y}|after"}},
      {0,
       [](SqlParamCmd& s, ConnectionIF* c) {
         s.setValue(L"t", new DatabaseLongVarCharField(c, qorString(L"before")));
         inlineIntegers(L"ia", {})(s, c);
       },
       {L"t, ia", L"t, ia"},
       {L"before|{}", L"before|{}"}},
      {1,
       [](SqlParamCmd& s, ConnectionIF* c) {
         inlineIntegers(L"ia", {8, 9})(s, c);
         binary(L"x", {0xFF})(s, c);
       },
       {L"ia, encode(x, 'hex')", L"ia, hex(x)"},
       {L"{8,9}|ff", L"{8, 9}|FF"}},
      {2,
       [](SqlParamCmd& s, ConnectionIF* c) {
         s.setNull(L"t");
         s.setValue(L"ta", new DatabaseLongVarCharArrayField(c, textList({L"z"})));
         s.setValue(L"ia", new DatabaseIntegerArrayField(c, integers({4})));
       },
       {L"t, ta, ia", L"t, ta, ia"},
       {L"<NULL>|{z}|{4}", L"<NULL>|{z}|{4}"}},
      {9,
       [](SqlParamCmd& s, ConnectionIF* c) {
         s.setValue(L"g", new DatabaseGeometryTextField(c, L"POINT(3 4)", 25832));
       },
       {L"ST_AsEWKT(g)", nullptr},
       {L"SRID=25832;POINT(3 4)", nullptr}},
  };
  for (const Update& test : updates) {
    if (!test.read.of(c)) continue;
    std::unique_ptr<SqlUpdate> update(builder.createUpdate());
    update->setTableName(L"Vals");
    test.set(*update, c);
    update->whereEquals(L"k", new DatabaseIntegerField(c, test.key));
    ASSERT_TRUE(c->executeDirect(update->toSql(), true)) << wide(update->toSql());
    EXPECT_EQ(select(test.read.of(c), keyIs(test.key)), std::vector<std::wstring>{test.stored.of(c)}) << test.key;
  }
  EXPECT_EQ(c->getMetaData()->rowCount(L"Vals", L"", L""), postgres ? 10 : 9);

  // A text can carry a NUL; the value ends there, so nothing after it becomes SQL.
  qorString withNul(L"cut's~'); DELETE FROM vals; --");
  withNul.Replace(L'~', L'\0');
  ASSERT_NE(withNul.GetWideText().find(L'\0'), std::wstring::npos);
  std::unique_ptr<SqlInsert> insert(builder.createInsert());
  insert->setTableName(L"Vals");
  insert->setValue(L"k", new DatabaseIntegerField(c, 20));
  insert->setValue(L"t", new DatabaseLongVarCharField(c, withNul));
  ASSERT_TRUE(c->executeDirect(insert->toSql(), true)) << wide(insert->toSql());
  EXPECT_EQ(select(L"t", keyIs(20)), std::vector<std::wstring>{L"cut's"});
  EXPECT_EQ(keys([&](SqlSelect& s, ConnectionIF* c) { s.whereEquals(L"t", new DatabaseLongVarCharField(c, withNul)); }),
            std::set<std::wstring>{L"20"});
  EXPECT_EQ(c->getMetaData()->rowCount(L"Vals", L"", L""), postgres ? 11 : 10);
}

TEST_F(StatementModel, SQLiteRunsEveryValue) {
  valuesRunOnTheDatabase([this] { return openSQLite(); });
}

// Columns added and dropped one and two at a time; the rows stay.
template <class Open>
void alterRunsOnTheDatabase(Open open) {
  auto connection = open();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  ConnectionIF* c = connection.get();
  ASSERT_TRUE(c->executeDirect(L"CREATE TABLE alt (a TEXT, b INTEGER)", true));
  ASSERT_TRUE(c->executeDirect(L"INSERT INTO alt VALUES ('x', 1)", true));
  SqlStmntBuilder builder(c);
  struct Alter {
    std::vector<const wchar_t*> add;
    std::vector<const wchar_t*> drop;
    std::vector<std::wstring> columns;
  } alters[] = {
      {{L"C"}, {}, {L"a", L"b", L"c"}},
      {{L"d", L"e"}, {}, {L"a", L"b", L"c", L"d", L"e"}},
      {{}, {L"c"}, {L"a", L"b", L"d", L"e"}},
      {{}, {L"B", L"e"}, {L"a", L"d"}},
  };
  for (const Alter& test : alters) {
    std::unique_ptr<SqlAlterTable> alter(builder.createAlterTable());
    alter->setTable(L"alt");
    for (const wchar_t* column : test.add) alter->addColumn(column, L"integer");
    for (const wchar_t* column : test.drop) alter->dropColumn(column);
    ASSERT_TRUE(c->executeDirect(alter->toSql(), true)) << wide(alter->toSql());
    std::vector<std::wstring> names;
    TColumnList list = c->getMetaData()->getColumns(L"", L"", L"alt", L"%");
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(wide(list[i].columnName));
    EXPECT_EQ(names, test.columns) << &test - alters;
    std::unique_ptr<SqlSelect> select(builder.createSelect());
    select->setFrom(L"alt");
    select->addColumn(L"a");
    EXPECT_EQ(rows(c, *select), std::vector<std::wstring>{L"x"});
  }
}

TEST_F(StatementModel, SQLiteRunsEveryAlter) {
  alterRunsOnTheDatabase([this] { return openSQLite(); });
}

TEST_F(StatementModel, SQLiteRunsEveryText) {
  runsOnTheDatabase([this] { return openSQLite(); }, L"TEXT");
}

class PostgresStatements : public qortest::PostgresTest {};

TEST_F(PostgresStatements, RunsEveryText) {
  runsOnTheDatabase([this] { return openPostgres(); }, L"TEXT[]");
}

TEST_F(PostgresStatements, RunsEveryValue) {
  valuesRunOnTheDatabase([this] { return openPostgres(); });
}

TEST_F(PostgresStatements, RunsEveryAlter) {
  alterRunsOnTheDatabase([this] { return openPostgres(); });
}

}  // namespace
