// The database adapter on the imported municipality, beside the clients: the
// table map lists the keyed tables the client lists, readDS holds what SELECT
// gives, the sizes are the clients' aggregates, and texts from NAS files reach
// the database and come back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "nas/db/DatabaseField.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::utf8;
using writertest::Db;

// Checks the database adapter against the database's own client: a test asks the adapter for
// tables, records or sizes, puts the same question as SQL through query(), and compares the two as
// text. The fixture's helpers cut the client's output into lines and fields and bring arrays and
// binary values into one spelling for both dialects. Tests that create tables or rows open the
// adapter with openAdapter(true), and after a table is made through the client they call
// readTableMap(), because the adapter works from its table map. The last two tests need no
// imported data; they build a small SQLite file, open a connection on it and drive the adapter
// directly.
class NasDbAdaptTest : public AdapterTest {
 protected:
  // The client's lines.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    // getline drops the newline and gives nothing after a final one, so "a\nb\n" becomes two
    // entries and an empty text none. Empty lines in between are kept.
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
  static std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    // Empty fields are kept, so positions stay equal to those of the SELECT: "a||b" gives "a", ""
    // and "b", and an empty line gives one empty field. The values themselves must hold no bar.
    for (;;) {
      const std::size_t bar = line.find('|', start);
      result.push_back(line.substr(start, bar - start));
      // The return has to come before the step forward: with no bar left, npos + 1 would wrap to 0
      // and the loop would start over. The substr above copes with npos because it cuts the length
      // at the end of the line.
      if (bar == std::string::npos) return result;
      start = bar + 1;
    }
  }
  // An array as the client prints it or SQLite stores it, its elements joined by ",".
  static std::string arrayElements(std::string text) {
    // NULL and an empty array both become the empty text, just as a field without elements does
    // when it is joined.
    if (text == "<NULL>") return "";
    // Only the outer braces go: {x, "y z"} is split as x and "y z" and comes back as x,y z. The
    // split is at plain commas, so it suits elements that hold none.
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}') text = text.substr(1, text.size() - 2);
    std::string joined;
    std::istringstream in(text);
    bool first = true;
    for (std::string element; std::getline(in, element, ',');) {
      // An element of blanks alone finds no other character; erase then gets npos and clears it
      // whole.
      element.erase(0, element.find_first_not_of(' '));
      if (element.size() >= 2 && element.front() == '"') element = element.substr(1, element.size() - 2);
      // The flag, not joined.empty(), decides on the comma: after an empty first element joined is
      // still empty, and {,b} has to give ",b".
      if (!first) joined += ",";
      joined += element;
      first = false;
    }
    return joined;
  }
  std::string hexOf(const std::string& column) const {
    // SQLite's hex() writes capitals and PostgreSQL's encode() small letters; lower() makes both
    // match the digits that the record test writes. For NULL, SQLite gives an empty text and
    // PostgreSQL NULL, which that test treats alike.
    return postgres() ? "encode(\"" + column + "\", 'hex')" : "lower(hex(\"" + column + "\"))";
  }
  std::string tablesWithColumn(const std::string& column) {
    // One name per line in sorted order, so that the text can be compared directly with
    // joinedKeys() and searched for a name with its newline.
    return query(postgres() ? "SELECT table_name FROM information_schema.columns WHERE table_schema = 'public' AND "
                              "column_name = '" + column + "' ORDER BY 1;"
                            : "SELECT m.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = "
                              "'table' AND p.name = '" + column + "' ORDER BY 1;");
  }
  std::string columnsOf(const std::string& table) {
    // In LIKE a bare underscore stands for any one character and would shut out all columns, so it
    // is escaped. PostgreSQL takes the backslash as its default escape; SQLite has no default and
    // needs the ESCAPE clause. Columns with a leading underscore are left out because
    // getColumnNames() is expected to leave them out too.
    return query(postgres() ? "SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' AND "
                              "table_name = '" + table + "' AND column_name NOT LIKE '\\_%' ORDER BY 1;"
                            : "SELECT name FROM pragma_table_info('" + table + "') WHERE name NOT LIKE '\\_%' ESCAPE "
                              "'\\' ORDER BY 1;");
  }
};

// Each TEST_P runs once per database; inside, postgres() chooses the SQL and the expected values.
INSTANTIATE_TEST_SUITE_P(Dialects, NasDbAdaptTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

std::string joinedKeys(const std::map<qorString, NAS::DtNdaDbTbl>& map) {
  std::string all;
  // The map walks its keys in order and each gets a newline, which is the form of the client's
  // answer.
  for (const auto& [key, table] : map) all += utf8(key) + "\n";
  return all;
}

TEST_P(NasDbAdaptTest, TableMapHoldsTheKeyedTablesWithTheirColumns) {
  NAS::NasDbAdapt& adapter = openAdapter();
  const std::string keyed = tablesWithColumn("gmlid");
  // A fixed count, so that an empty or shortened answer of the client cannot agree with an equally
  // empty map.
  EXPECT_EQ(lines(keyed).size(), 62u);
  EXPECT_EQ(joinedKeys(adapter.getTableMap()), keyed);
  const std::string withGeom = tablesWithColumn("geom");
  // This column marks the tables for which hasSnr must be set, as "geom" does for hasGeom.
  const std::string withSignatures = tablesWithColumn("_snr_area");
  for (const auto& [key, table] : adapter.getTableMap()) {
    const std::string name = utf8(key);
    SCOPED_TRACE(name);
    EXPECT_EQ(utf8(table.tblName), name);
    EXPECT_TRUE(adapter.hasTable(key));
    std::string columns;
    const qorArray<qorString> names = adapter.getColumnNames(key);
    for (int i = 0; i < names.GetCount(); ++i) columns += utf8(names[i]) + "\n";
    EXPECT_EQ(columns, columnsOf(name));
    EXPECT_EQ(table.hasGeom, withGeom.find(name + "\n") != std::string::npos);
    EXPECT_EQ(table.hasSnr, withSignatures.find(name + "\n") != std::string::npos);
    EXPECT_FALSE(table.hasGeomProxy || table.hasMinMax);
  }
  // PostGIS's geometry is an item of every geometry table, without a field.
  int geomgis = 0;
  // A table description is itself a map from column name to item, so count() gives 0 or 1 for each
  // table. The sum has to equal the number of tables with "geom" on PostgreSQL and 0 on SQLite.
  for (const auto& [key, table] : adapter.getTableMap()) geomgis += static_cast<int>(table.count(qorString(L"geomgis")));
  EXPECT_EQ(geomgis, postgres() ? 38 : 0);
  EXPECT_EQ(static_cast<int>(lines(withGeom).size()), 38);

  // Table names are matched with their case, and the map holds just tables with a gmlid column;
  // the other two names stand for bookkeeping tables that must stay outside it.
  EXPECT_FALSE(adapter.hasTable(qorString(L"AX11001_FLURSTUECK")));
  EXPECT_FALSE(adapter.hasTable(qorString(L"_ArrayFieldList_")));
  EXPECT_FALSE(adapter.hasTable(qorString(L"spatial_ref_sys")));
  EXPECT_EQ(adapter.getColumnNames(qorString(L"no_table")).GetCount(), 0);
}

TEST_P(NasDbAdaptTest, ReadDsHoldsWhatTheClientSelects) {
  NAS::NasDbAdapt& adapter = openAdapter();
  // The fixed seed makes a failing choice of records come again on the next run with the same
  // library.
  std::mt19937 random(89);
  for (const char* table : {"ax11001_flurstueck", "ax31001_gebaeude", "ax21001_person"}) {
    SCOPED_TRACE(table);
    const qorString key(table);
    const NAS::DtNdaDbTbl& description = adapter.getTableMap().at(key);
    qorArray<qorString> ids = adapter.getAllGmlIds(key);
    ASSERT_GT(ids.GetCount(), 10);
    std::vector<std::string> chosen;
    for (int i = 0; i < ids.GetCount(); ++i) chosen.push_back(utf8(ids[i]));
    std::shuffle(chosen.begin(), chosen.end(), random);
    // The minimum keeps resize() from filling a shorter list up with empty ids.
    chosen.resize(std::min<std::size_t>(chosen.size(), 50));

    // The client's values per gml id, columns in map order.
    std::string sql = "SELECT \"gmlid\"";
    // The columns are selected in the order in which the map is walked again below, and that
    // shared order is all that ties a value to its field. "geomgis" has no field, but is selected
    // as NULL to keep its place in the row.
    for (const auto& [name, item] : description) {
      const std::string column = utf8(item.name);
      const bool binary = item.typeName == L"BLOB" || item.typeName == L"BYTEA";
      sql += ", " + (binary ? hexOf(column) : column == "geomgis" ? "NULL" : "\"" + column + "\"");
    }
    sql += std::string(" FROM ") + table + " WHERE \"gmlid\" IN (";
    for (std::size_t i = 0; i < chosen.size(); ++i) sql += (i ? ", '" : "'") + chosen[i] + "'";
    sql += ");";
    // Without an ORDER BY the rows may come in any order, so they are filed by the gmlid selected
    // first.
    std::map<std::string, std::vector<std::string>> client;
    for (const std::string& line : lines(query(sql))) {
      const std::vector<std::string> values = fields(line);
      client[values[0]] = values;
    }
    // Fails if an id was not found, or if two rows share one, since the second would have replaced
    // the first.
    ASSERT_EQ(client.size(), chosen.size());

    for (const std::string& id : chosen) {
      SCOPED_TRACE(id);
      ASSERT_TRUE(adapter.readDS(key, qorString(win::WideFromUtf8(id).c_str())));
      const std::vector<std::string>& expected = client[id];
      // Position 0 is the gmlid put in front as the key; the columns of the map start at 1.
      int column = 1;
      for (const auto& [name, item] : description) {
        // The position moves on before "geomgis" is skipped below; otherwise each later column
        // would be compared with its neighbour's value.
        const std::string value = expected[column++];
        SCOPED_TRACE(utf8(item.name));
        NAS::DatabaseFieldBase* field = adapter.findColumn(key, item.name);
        if (item.name == L"geomgis") {
          EXPECT_EQ(field, nullptr);
          continue;
        }
        ASSERT_NE(field, nullptr);
        // The client prints NULL as <NULL>, while the fields give an empty text or 0 for it.
        const std::string absent = value == "<NULL>" ? "" : value;
        if (auto* bytes = dynamic_cast<NAS::DatabaseBinaryField*>(field)) {
          std::string hex;
          const qorMemBuf* buffer = bytes->asBinary();
          static const char digits[] = "0123456789abcdef";
          // A missing buffer ends the loop at once and leaves hex empty, which the check for
          // content then reports.
          for (std::size_t i = 0; buffer && i < buffer->GetSize(); ++i)
            hex += {digits[buffer->GetByte(i) >> 4], digits[buffer->GetByte(i) & 15]};
          EXPECT_EQ(hex, absent);
          // Two empty values would agree as well, so the chosen records must really carry binary
          // data.
          EXPECT_FALSE(hex.empty());
        } else if (auto* texts = dynamic_cast<NAS::DatabaseLongVarCharArrayField*>(field)) {
          const qorArray<qorString> elements = texts->asStringArray();
          std::string joined;
          for (int i = 0; i < elements.GetCount(); ++i) joined += (i ? "," : "") + utf8(elements[i]);
          EXPECT_EQ(joined, arrayElements(value));
        } else if (dynamic_cast<NAS::DatabaseDoubleField*>(field)) {
          // The tolerance is relative, as the client's text may be rounded: for 1234.5 it is about
          // 0.0000012. For 0 it is 0 as well, so the match must be exact.
          EXPECT_NEAR(field->asDouble(), absent.empty() ? 0.0 : std::stod(absent), 1e-9 * std::fabs(field->asDouble()));
        } else if (dynamic_cast<NAS::DatabaseIntegerField*>(field)) {
          EXPECT_EQ(std::to_string(field->asInt()), absent.empty() ? "0" : absent);
        } else {
          // What is none of the types above has to be a plain text field; the message names the
          // column type that is not.
          ASSERT_NE(dynamic_cast<NAS::DatabaseLongVarCharField*>(field), nullptr) << utf8(item.typeName);
          EXPECT_EQ(utf8(field->asString()), absent);
        }
      }
    }
  }
}

TEST_P(NasDbAdaptTest, ReadDsKeepsTheLastRecordWhenNothingMatches) {
  NAS::NasDbAdapt& adapter = openAdapter();
  const qorString table(L"ax21001_person");
  // Before the first readDS() of a table there are no fields to find, though the map already knows
  // the column.
  EXPECT_EQ(adapter.findColumn(table, qorString(L"nof_name_oder_firma")), nullptr);
  const qorArray<qorString> ids = adapter.getAllGmlIds(table);
  ASSERT_GT(ids.GetCount(), 0);
  ASSERT_TRUE(adapter.readDS(table, ids[0]));
  // Unlike table names, column names are found whatever their case.
  const std::string name = utf8(adapter.findColumn(table, qorString(L"NOF_Name_oder_Firma"))->asString());
  EXPECT_EQ(name + "\n", query("SELECT nof_name_oder_firma FROM ax21001_person WHERE gmlid = '" + utf8(ids[0]) + "';"));
  qortest::MessageLog log;
  // Keys of NAS files that would end a literal or look like a format.
  for (const wchar_t* id : {L"DENW'; DROP TABLE ax21001_person; --", L"$$x$$", L"%s%s%n", L"DENW\\"}) {
    // True means that the query ran, not that a row was found: none of these keys exists, and the
    // fields still hold the person read before. A caller cannot tell a miss from the result alone.
    EXPECT_TRUE(adapter.readDS(table, qorString(id)));
    EXPECT_EQ(utf8(adapter.findColumn(table, qorString(L"nof_name_oder_firma"))->asString()), name);
  }
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.messages.empty()) << utf8(qorString(log.messages.front().c_str()));
  EXPECT_FALSE(adapter.readDS(qorString(L"no_table"), ids[0]));
  EXPECT_EQ(adapter.findColumn(qorString(L"no_table"), qorString(L"gmlid")), nullptr);
  EXPECT_EQ(adapter.findColumn(table, qorString(L"no_column")), nullptr);
  EXPECT_EQ(adapter.getAllGmlIds(qorString(L"no_table")).GetCount(), 0);
}

TEST_P(NasDbAdaptTest, ParcelIdsComeInTheOrderOfTheirDesignation) {
  NAS::NasDbAdapt& adapter = openAdapter();
  std::string ours;
  const qorArray<qorString> ids = adapter.getAllGmlIds(qorString(L"ax11001_flurstueck"));
  for (int i = 0; i < ids.GetCount(); ++i) ours += utf8(ids[i]) + "\n";
  // nen_nenner is compared before zae_zaehler: within one gmn_gemarkungsnr, a parcel with 1 and 7
  // comes before one with 2 and 3.
  EXPECT_EQ(ours, query("SELECT gmlid FROM ax11001_flurstueck ORDER BY lnd_gmdland, krs_kreis, gmn_gemarkungsnr, "
                        "nen_nenner, zae_zaehler;"));
  std::string buildings;
  const qorArray<qorString> others = adapter.getAllGmlIds(qorString(L"ax31001_gebaeude"));
  for (int i = 0; i < others.GetCount(); ++i) buildings += utf8(others[i]) + "\n";
  // For other tables neither side sorts; the adapter has to give the ids in the order in which the
  // database returns them to the client.
  EXPECT_EQ(buildings, query("SELECT gmlid FROM ax31001_gebaeude;"));
}

TEST_P(NasDbAdaptTest, SizesAreTheClientsAggregates) {
  NAS::NasDbAdapt& adapter = openAdapter();
  const qorString parcels(L"ax11001_flurstueck");
  const struct {
    const char* table;
    const char* column;
    // The expected sizes per dialect, -1 where the column holds no value to measure.
    int sqlite, postgres;
  } cases[] = {{"ax11001_flurstueck", "zeigtauf", 38, 2048},
               {"ax11001_flurstueck", "weistauf", 20, 1024},
               {"ax21008_buchungsstelle", "an", -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    const int size = adapter.getColumnSize(qorString(c.table), qorString(c.column));
    EXPECT_EQ(size, postgres() ? c.postgres : c.sqlite);
    // MAX over no rows or only NULLs is NULL, which COALESCE turns into the adapter's -1.
    const std::string aggregate = query(std::string("SELECT COALESCE(MAX(") +
                                        (postgres() ? "CARDINALITY(" : "LENGTH(") + c.column + ")), -1) FROM " +
                                        c.table + ";");
    const int measured = std::stoi(aggregate);
    // PostgreSQL counts 1024 for each element of the longest array, so two elements in "zeigtauf"
    // give 2048. SQLite takes the longest stored text plus 2: 36 characters give 38.
    EXPECT_EQ(size, measured < 0 ? -1 : postgres() ? measured * 1024 : measured + 2);
  }
  EXPECT_EQ(adapter.getGeomSize(parcels), 93);
  // A geometry is sized by its bytes alone, with nothing added in either dialect.
  EXPECT_EQ(std::to_string(adapter.getGeomSize(parcels)) + "\n",
            query("SELECT MAX(LENGTH(geom)) FROM ax11001_flurstueck;"));
  EXPECT_EQ(adapter.getGeomSize(qorString(L"ax21001_person")), -1);  // no "geom"
  EXPECT_EQ(adapter.getColumnSize(qorString(L"no_table"), qorString(L"x")), -1);
  EXPECT_EQ(adapter.getColumnSize(parcels, qorString(L"no_column")), -1);
  EXPECT_EQ(adapter.getVersionText().GetWideText(), L"3.3.0 - $Rev: 9 $");
}

TEST_P(NasDbAdaptTest, MadeRowsAreSizedAndTheMapEmptiesTheCache) {
  NAS::NasDbAdapt& adapter = openAdapter(true);
  // SQLite has no array type: there an array is a text column that is entered in
  // "_ArrayFieldList_".
  const std::string arrayType = postgres() ? "VARCHAR[]" : "TEXT";
  query("CREATE TABLE made (gmlid TEXT, geom " + std::string(postgres() ? "BYTEA" : "BLOB") + ", list " + arrayType +
        ", name TEXT);");
  if (!postgres()) query("INSERT INTO \"_ArrayFieldList_\" (\"table\", \"column\") VALUES ('made', 'list');");
  // The adapter is already open, so the new table becomes known to it only by this call. The entry
  // in the list above has to be there first.
  adapter.readTableMap();
  const qorString made(L"made");
  ASSERT_TRUE(adapter.hasTable(made));
  EXPECT_EQ(adapter.getGeomSize(made), -1);
  EXPECT_EQ(adapter.getColumnSize(made, qorString(L"list")), -1);
  // A record of the empty table reads nothing and binds no negative buffer.
  EXPECT_TRUE(adapter.readDS(made, qorString(L"x")));

  query(std::string("INSERT INTO made VALUES ('a', ") + (postgres() ? "'\\x0102'" : "X'0102'") + ", " +
        (postgres() ? "ARRAY['x', 'y', 'z']" : "'{x,y,z,abc}'") + ", '0123456789');");
  // A second row with nothing but its key, for reading NULLs after a row that has values.
  query("INSERT INTO made (gmlid) VALUES ('b');");
  // Cached until the table map is read again.
  EXPECT_EQ(adapter.getGeomSize(made), -1);
  // Reading the map drops the remembered sizes, so the -1 of the empty table gives way to the
  // measured values below.
  adapter.readTableMap();
  // PostgreSQL sizes arrays only: a plain text has no cardinality.
  EXPECT_EQ(adapter.getColumnSize(made, qorString(L"name")), postgres() ? -1 : 12);
  // Three elements make 3 * 1024 = 3072 on PostgreSQL; the 11 characters of {x,y,z,abc} plus 2
  // make 13 on SQLite.
  EXPECT_EQ(adapter.getColumnSize(made, qorString(L"list")), postgres() ? 3072 : 13);
  EXPECT_EQ(adapter.getGeomSize(made), 2);
  ASSERT_TRUE(adapter.readDS(made, qorString(L"a")));
  auto* geom = dynamic_cast<NAS::DatabaseBinaryField*>(adapter.findColumn(made, qorString(L"geom")));
  ASSERT_NE(geom, nullptr);
  ASSERT_EQ(geom->asBinary()->GetSize(), 2u);
  EXPECT_EQ(geom->asBinary()->GetByte(1), 2);
  ASSERT_TRUE(adapter.readDS(made, qorString(L"b")));
  // A NULL geometry gives a buffer of size 0, not a null pointer, and nothing of row "a" may be
  // left in it.
  EXPECT_EQ(adapter.findColumn(made, qorString(L"geom"))->asBinary()->GetSize(), 0u);
  EXPECT_EQ(utf8(adapter.findColumn(made, qorString(L"name"))->asString()), "");
}

// Integer arrays come back whole: PostgreSQL's INTEGER[] (named int4 as an
// element) and SQLite's listed integer column, short, empty, NULL and longer
// than one buffer of text.
TEST_P(NasDbAdaptTest, IntegerArraysAreReadWhole) {
  NAS::NasDbAdapt& adapter = openAdapter(true);
  query("CREATE TABLE made_ints (gmlid TEXT, ints " + std::string(postgres() ? "INTEGER[]" : "INTEGER") + ");");
  if (!postgres()) query("INSERT INTO \"_ArrayFieldList_\" (\"table\", \"column\") VALUES ('made_ints', 'ints');");
  std::string longList;
  // 3000 numbers of six digits with 2999 commas make a text of 20999 characters.
  for (int i = 0; i < 3000; ++i) longList += (i ? "," : "") + std::to_string(100000 + i);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"short", "1,-2,3"}, {"one", "42"}, {"empty", ""}, {"null", "NULL"}, {"long", longList}};
  for (const auto& [id, list] : rows) {
    // "empty" is stored as {} and "null" as a real NULL, so both ways of having no elements are
    // read.
    const std::string value = list == "NULL" ? list : postgres() ? "'{" + list + "}'::INTEGER[]" : "'{" + list + "}'";
    query("INSERT INTO made_ints VALUES ('" + id + "', " + value + ");");
  }
  adapter.readTableMap();
  const qorString made(L"made_ints");
  for (const auto& [id, list] : rows) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(adapter.readDS(made, qorString(win::WideFromUtf8(id).c_str())));
    auto* ints = dynamic_cast<NAS::DatabaseIntegerArrayField*>(adapter.findColumn(made, qorString(L"ints")));
    ASSERT_NE(ints, nullptr);
    const qorArray<int> elements = ints->asIntArray();
    std::string joined;
    for (int i = 0; i < elements.GetCount(); ++i) joined += (i ? "," : "") + std::to_string(elements[i]);
    // Both NULL and {} must come back without elements. After "one" has been read, this also shows
    // that an empty row clears the 42.
    EXPECT_EQ(joined, list == "NULL" ? "" : list);
  }
}

TEST_P(NasDbAdaptTest, NasInfoRowsAreWrittenAsText) {
  NAS::NasDbAdapt& adapter = openAdapter(true);
  const std::string columns = postgres() ? "SELECT string_agg(column_name || ' ' || data_type, ',' ORDER BY "
                                           "ordinal_position) FROM information_schema.columns WHERE table_name = "
                                           "'_nas_info';"
                                         : "SELECT group_concat(name || ' ' || lower(type), ',') FROM "
                                           "pragma_table_info('_nas_info');";
  // Nothing added: the table is made empty.
  adapter.writeNasInfo();
  // All nine columns are text, also ges_zahl and lfd_nr, which are set as numbers below.
  EXPECT_EQ(query(columns), "imp_datum text,pf_name text,antr_nr text,auftr_nr text,pk_datum text,ges_zahl text,"
                            "lfd_nr text,pk_profil_kn text,pk_sw_ecke text\n");
  EXPECT_EQ(query("SELECT COUNT(*) FROM _nas_info;"), "0\n");

  NAS::DtNdaNasInfo info;
  info.imp_datum = L"2024-05-01";
  info.pf_name = L"O'Brien $$ %s";
  info.antr_nr = L"$q$";
  info.auftr_nr = L"Straße";
  info.ges_zahl = 3;
  info.lfd_nr = -1;
  info.pk_sw_ecke = L"'); DROP TABLE _nas_info; --";
  adapter.addNasInfo(info);
  // The row added before must keep its -1: the caller may go on using the same object after
  // addNasInfo().
  info.lfd_nr = 2;
  adapter.addNasInfo(info);
  adapter.writeNasInfo();
  // lfd_nr is sorted as text, where "-1" still comes before "2". The two members never set arrive
  // as empty texts, not as <NULL>.
  EXPECT_EQ(query("SELECT imp_datum, pf_name, antr_nr, auftr_nr, pk_datum, ges_zahl, lfd_nr, pk_profil_kn, pk_sw_ecke "
                  "FROM _nas_info ORDER BY lfd_nr;"),
            "2024-05-01|O'Brien $$ %s|$q$|Straße||3|-1||'); DROP TABLE _nas_info; --\n"
            "2024-05-01|O'Brien $$ %s|$q$|Straße||3|2||'); DROP TABLE _nas_info; --\n");
  // Writing hands over the added rows for good: a second call adds nothing, and the count stays 2,
  // not 4.
  adapter.writeNasInfo();
  EXPECT_EQ(query("SELECT COUNT(*) FROM _nas_info;"), "2\n") << "a file's row is written once";
}

TEST_P(NasDbAdaptTest, KeysHoldingQuotesAndFormatsComeBackUnchanged) {
  NAS::NasDbAdapt& adapter = openAdapter(true);
  query("CREATE TABLE made (gmlid TEXT, name TEXT);");
  const char* const keys[] = {"DENW'1", "DENW$$2", "DENW%s3", "DENW$q$4"};
  for (const char* key : keys) {
    std::string literal;
    // The quote is doubled only for the client's literal: DENW'1 is sent as 'DENW''1' and stored
    // with one quote.
    for (const char* c = key; *c; ++c) literal += *c == '\'' ? std::string("''") : std::string(1, *c);
    query("INSERT INTO made VALUES ('" + literal + "', 'n" + literal + "');");
  }
  adapter.readTableMap();
  const qorArray<qorString> ids = adapter.getAllGmlIds(qorString(L"made"));
  ASSERT_EQ(ids.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(utf8(ids[i]), keys[i]);
    ASSERT_TRUE(adapter.readDS(qorString(L"made"), ids[i]));
    // The name repeats the key to show which row was read. As readDS() keeps the former record on
    // a miss, a key that matched nothing would show up here as the name of the key before.
    EXPECT_EQ(utf8(adapter.findColumn(qorString(L"made"), qorString(L"name"))->asString()), std::string("n") + keys[i]);
  }
}

TEST(NasDbAdapt, TablesWithoutKeyGiveAnEmptyMap) {
  qortest::useOwnOdbcInstIni();
  qortest::TempFolder folder;
  const std::string file = folder.file("plain.sqlite");
  qortest::runProgram(qortest::sqlite3Command(file), "CREATE TABLE plain (id TEXT, geom BLOB);\n");
  NAS::ConnectionSQLite connection(true, qorString(win::WideFromUtf8(file).c_str()));
  NAS::NasDbAdapt adapter;
  // A missing connection and a missing dialect are both refused, and neither attempt may keep the
  // same adapter from opening properly afterwards.
  EXPECT_FALSE(adapter.open(nullptr, NAS::NasDbAdapt::SQLite));
  EXPECT_FALSE(adapter.open(&connection, NAS::NasDbAdapt::NoDialect));
  ASSERT_TRUE(adapter.open(&connection, NAS::NasDbAdapt::SQLite));
  adapter.readTableMap();
  // The table has a "geom" column but no gmlid, and it is the key alone that brings a table into
  // the map.
  EXPECT_TRUE(adapter.getTableMap().empty());
  EXPECT_FALSE(adapter.hasTable(qorString(L"plain")));
}

}  // namespace

namespace {

// A derived column that is there with its type keeps its place and is
// emptied; one of another type, or missing, is made again at the table's end;
// a drop the database refuses makes the renewal fail and changes nothing.
TEST(NasDbAdapt, RenewedColumnsAreEmptyAndTheRowsKept) {
  qortest::useOwnOdbcInstIni();
  qortest::TempFolder folder;
  const std::string file = folder.file("renew.sqlite");
  // quote() prints NULL as a bare word and texts in quotes, so an emptied column can be told from
  // one that holds an empty text.
  const std::string dump = "SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('t');\n"
                           "SELECT gmlid || '|' || quote(a) || '|' || quote(_x) || '|' || quote(_y) FROM t ORDER BY 1;\n";
  // One column for each case: _x has the wanted type, _y another one and _z is missing, while the
  // index on _w stands in the way of its drop.
  qortest::runProgram(qortest::sqlite3Command(file),
                      "CREATE TABLE t (gmlid TEXT, _x INTEGER, _y TEXT, a TEXT, _w TEXT);\n"
                      "CREATE INDEX t_w ON t (_w);\n"
                      "INSERT INTO t VALUES ('g1', 1, 'y1', 'a1', 'w'), ('g2', 2, NULL, 'a2', NULL);\n");
  NAS::ConnectionSQLite connection(true, qorString(win::WideFromUtf8(file).c_str()));
  NAS::NasDbAdapt adapter;
  ASSERT_TRUE(adapter.open(&connection, NAS::NasDbAdapt::SQLite));
  // _x stays second and loses its 1 and 2; _y leaves its place before "a" and returns at the end
  // as INTEGER, followed by the new _z. The gmlid and "a" of both rows must survive.
  ASSERT_TRUE(adapter.renewColumns(qorString(L"t"), {qorString(L"_x"), qorString(L"_y"), qorString(L"_z")},
                                   qorString(L"INTEGER")));
  EXPECT_EQ(qortest::runProgram(qortest::sqlite3Command(file), dump).output,
            "gmlid TEXT,_x INTEGER,a TEXT,_w TEXT,_y INTEGER,_z INTEGER\n"
            "g1|'a1'|NULL|NULL\ng2|'a2'|NULL|NULL\n");
  {
    qortest::MessageLog log;
    // The index names _w: SQLite refuses its own drop, and the rebuild cannot make the index again.
    EXPECT_FALSE(adapter.renewColumn(qorString(L"t"), qorString(L"_w"), qorString(L"INTEGER")));
  }
  // count(_w) skips NULLs, so 1 of 2 rows means that the "w" of g1 is still there; a column
  // emptied in spite of the failure would give 0.
  EXPECT_EQ(qortest::runProgram(qortest::sqlite3Command(file),
                                "SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('t');\n"
                                "SELECT count(*), count(_w) FROM t;\n")
                .output,
            "gmlid TEXT,_x INTEGER,a TEXT,_w TEXT,_y INTEGER,_z INTEGER\n2|1\n");
}

}  // namespace
