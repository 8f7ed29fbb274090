#include "nas/db/SqlStatement.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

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
  EXPECT_EQ(insert->whereIsIn(L"a", text(L"x")), nullptr);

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

TEST_F(StatementModel, SQLiteRunsEveryText) {
  runsOnTheDatabase([this] { return openSQLite(); }, L"TEXT");
}

class PostgresStatements : public qortest::PostgresTest {};

TEST_F(PostgresStatements, RunsEveryText) {
  runsOnTheDatabase([this] { return openPostgres(); }, L"TEXT[]");
}

}  // namespace
