// The parcel and owner manager on copies of the imported municipality: the
// owner columns against the land-register chain joined by hand in the client
// (with booking positions that point at others, added here), the phonetic
// columns, the chain's queries and the search, with keys and texts that would
// break a formatted statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/ColognePhonetic.h"
#include "nas/adapter/NdaLiegMan.h"
#include "nas/db/DatabaseFixture.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::sortedLines;
using adaptertest::sqlText;
using adaptertest::utf8;
using writertest::Db;


std::vector<std::string> texts(const qorArray<qorString>& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(utf8(list[i]));
  return out;
}

qorString wide(const std::string& utf8Text) { return qorString(win::WideFromUtf8(utf8Text).c_str()); }

// Keys and texts that end a literal, a dollar quote or look like a format.
const std::string kAwkwardPerson = "DENWZ'%s$$%n";
const std::string kAwkwardName = "O'Neil %s $$ 100%";

class NdaLiegManTest : public AdapterTest {
 protected:
  NAS::NdaLiegMan& manager() {
    openAdapter(true);
    initManagers();
    NAS::NdaLiegMan& lieg = *adapter->getLiegMan();
    EXPECT_TRUE(lieg.init());
    return lieg;
  }
  std::string array(const std::string& elements) const {
    return postgres() ? "ARRAY[" + elements + "]::varchar[]" : "('{' || " + elements + " || '}')";
  }
  // "key|element" for every element of the array column.
  std::vector<std::string> elements(const std::string& table, const std::string& column) {
    if (postgres())
      return sortedLines(query("SELECT gmlid || '|' || unnest(" + column + ") FROM " + table + ";"));
    std::vector<std::string> out;
    for (const std::string& row : sortedLines(query("SELECT gmlid, " + column + " FROM " + table + " WHERE " + column +
                                              " IS NOT NULL;"))) {
      const std::size_t bar = row.find('|');
      std::string list = row.substr(bar + 1);
      if (list.size() < 2) continue;
      list = list.substr(1, list.size() - 2);
      std::size_t start = 0;
      while (start <= list.size() && !list.empty()) {
        std::size_t end = list.find(',', start);
        std::string element = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!element.empty() && element.front() == ' ') element.erase(0, 1);
        out.push_back(row.substr(0, bar) + "|" + element);
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // A second sheet for the first parcel through a position pointing at its own
  // position, with the awkward person; and the same person in the sheet of
  // the parcel itself, so that it is listed once.
  std::string addPointingPosition() {
    const std::string parcel = sortedLines(query("SELECT gmlid FROM ax11001_flurstueck WHERE gmlid = (SELECT min(gmlid) FROM "
                                           "ax11001_flurstueck);"))[0];
    const std::string position =
        sortedLines(query("SELECT istgebucht FROM ax11001_flurstueck WHERE gmlid = '" + parcel + "';"))[0];
    const std::string sheet =
        sortedLines(query("SELECT istbestandteilvon FROM ax21008_buchungsstelle WHERE gmlid = '" + position + "';"))[0];
    query("INSERT INTO ax21008_buchungsstelle (gmlid, istbestandteilvon, an) VALUES ('DENWAN00000001', "
          "'DENWSHEETAN00001', " + array("'" + position + "'") + ");"
          "INSERT INTO ax21006_namensnummer (gmlid, istbestandteilvon, lnr_lfd_nr, benennt) VALUES "
          "('DENWNN00000002', 'DENWSHEETAN00001', '2', " + sqlText(kAwkwardPerson) + "), "
          "('DENWNN00000001', 'DENWSHEETAN00001', '1', (SELECT min(gmlid) FROM ax21001_person)), "
          "('DENWNN00000003', " + sqlText(sheet) + ", '9', " + sqlText(kAwkwardPerson) + ");"
          "INSERT INTO ax21001_person (gmlid, nof_name_oder_firma, vna_vorname, hat) VALUES (" + sqlText(kAwkwardPerson) +
          ", " + sqlText(kAwkwardName) + ", '%n$$', " + array("(SELECT min(gmlid) FROM ax21003_anschrift)") + ");");
    return parcel;
  }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NdaLiegManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(NdaLiegManTest, OwnersAndParcelsEqualTheChainJoinedByHand) {
  NAS::NdaLiegMan& lieg = manager();
  const std::string parcel = addPointingPosition();
  const auto personsBefore = sortedLines(query("SELECT gmlid, nof_name_oder_firma, vna_vorname FROM ax21001_person;"));
  ASSERT_TRUE(lieg.prepare());
  const std::string joined =
      "SELECT DISTINCT p.gmlid || '|' || trim(n.benennt) FROM ax11001_flurstueck p "
      "JOIN ax21008_buchungsstelle s ON s.gmlid = p.istgebucht OR " + holds("s.an", "p.istgebucht") +
      " JOIN ax21006_namensnummer n ON n.istbestandteilvon = s.istbestandteilvon WHERE trim(n.benennt) <> ''";
  const std::vector<std::string> owners = sortedLines(query(joined + ";"));
  ASSERT_GT(owners.size(), 10u);
  EXPECT_EQ(elements("ax11001_flurstueck", "_person"), owners);
  std::vector<std::string> inverted;
  for (const std::string& pair : owners) {
    const std::size_t bar = pair.find('|');
    inverted.push_back(pair.substr(bar + 1) + "|" + pair.substr(0, bar));
  }
  std::sort(inverted.begin(), inverted.end());
  EXPECT_EQ(elements("ax21001_person", "_flst"), inverted);

  // The pointing position brings the awkward person and the sheet's first
  // person to the parcel, each once; the texts stay as they were.
  const std::vector<std::string> ofParcel = texts(lieg.getPersonenOfFlurstueck(wide(" " + parcel + " ")));
  EXPECT_EQ(std::count(ofParcel.begin(), ofParcel.end(), kAwkwardPerson), 1);
  std::vector<std::string> ofPerson = texts(lieg.getFlurstueckeOfPerson(wide(kAwkwardPerson))), byJoin;
  for (const std::string& pair : inverted)
    if (pair.rfind(kAwkwardPerson + "|", 0) == 0) byJoin.push_back(pair.substr(kAwkwardPerson.size() + 1));
  std::sort(ofPerson.begin(), ofPerson.end());
  EXPECT_EQ(ofPerson, byJoin);
  EXPECT_EQ(sortedLines(query("SELECT gmlid, nof_name_oder_firma, vna_vorname FROM ax21001_person;")), personsBefore);
  EXPECT_TRUE(lieg.getPersonenOfFlurstueck(qorString(L" ")).GetCount() == 0);

  NAS::ColognePhonetic phonetic;
  auto keysOf = [&](const std::string& table, const std::string& first, const std::string& second) {
    std::string expected;
    for (const std::string& row : sortedLines(query("SELECT gmlid, " + first + ", " + second + " FROM " + table + ";"))) {
      std::vector<std::string> parts;
      std::stringstream in(row);
      for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
      parts.resize(3);
      expected += parts[0] + "|" + utf8(phonetic.getKey(wide(parts[1]).Trim())) + "|" +
                  utf8(phonetic.getKey(wide(parts[2]).Trim())) + "\n";
    }
    return expected;
  };
  std::string stored;
  for (const std::string& row : sortedLines(query("SELECT gmlid, _nof, _vna FROM ax21001_person;"))) stored += row + "\n";
  EXPECT_EQ(stored, keysOf("ax21001_person", "nof_name_oder_firma", "vna_vorname"));
  stored.clear();
  for (const std::string& row : sortedLines(query("SELECT gmlid, _orp, _str FROM ax21003_anschrift;"))) stored += row + "\n";
  EXPECT_EQ(stored, keysOf("ax21003_anschrift", "orp_ort_post", "str_strasse"));

  // A second preparation re-creates the columns with the same contents.
  ASSERT_TRUE(lieg.prepare());
  EXPECT_EQ(elements("ax11001_flurstueck", "_person"), owners);
}

// An update file's preparation finds the owner and search columns filled: it
// writes only the rows that change, and leaves every column as a preparation
// from empty columns would (an owner changed, a parcel losing its booking, a
// renamed person, a street taken away, new and deleted rows, keys stored
// with blanks, a column of another type).
TEST_P(NdaLiegManTest, APreparationAfterChangesEqualsOneFromEmptyColumns) {
  NAS::NdaLiegMan& lieg = manager();
  const std::string pointed = addPointingPosition();
  ASSERT_TRUE(lieg.prepare());
  auto snapshot = [&] {
    std::string rows;
    for (const std::string& row : sortedLines(query("SELECT gmlid, _person FROM ax11001_flurstueck;")))
      rows += "F|" + row + "\n";
    for (const std::string& row : sortedLines(query("SELECT gmlid, _flst, _nof, _vna FROM ax21001_person;")))
      rows += "P|" + row + "\n";
    for (const std::string& row : sortedLines(query("SELECT gmlid, _orp, _str FROM ax21003_anschrift;")))
      rows += "A|" + row + "\n";
    return rows;
  };
  const std::string before = snapshot();
  countWrites({"ax11001_flurstueck", "ax21001_person", "ax21003_anschrift"});
  ASSERT_TRUE(lieg.prepare());
  EXPECT_EQ(writes(), "");
  EXPECT_EQ(snapshot(), before);

  // The parcel's own sheet names the sheet's first person instead of the awkward one.
  const std::string parcels = sortedLines(query("SELECT count(*) FROM ax11001_flurstueck;"))[0];
  const std::string unbooked =
      sortedLines(query("SELECT max(gmlid) FROM ax11001_flurstueck WHERE gmlid <> '" + pointed + "';"))[0];
  query("UPDATE ax21006_namensnummer SET benennt = (SELECT min(gmlid) FROM ax21001_person) WHERE gmlid = "
        "'DENWNN00000003';"
        "UPDATE ax11001_flurstueck SET istgebucht = NULL WHERE gmlid = '" + unbooked + "';"
        "UPDATE ax21001_person SET nof_name_oder_firma = 'Neumann' WHERE gmlid = (SELECT max(gmlid) FROM ax21001_person);"
        "UPDATE ax21003_anschrift SET str_strasse = NULL WHERE gmlid = (SELECT min(gmlid) FROM ax21003_anschrift);"
        "DELETE FROM ax21001_person WHERE gmlid = (SELECT min(gmlid) FROM ax21001_person WHERE gmlid <> " +
        sqlText(kAwkwardPerson) + " AND gmlid > (SELECT min(gmlid) FROM ax21001_person));"
        "INSERT INTO ax21001_person (gmlid, nof_name_oder_firma) VALUES ('DENWNEUPERSON001', 'Meier');"
        "INSERT INTO ax21001_person (gmlid, nof_name_oder_firma) VALUES (' DENWBLANKPERS01', 'Meier');"
        "INSERT INTO ax11001_flurstueck (gmlid, istgebucht) SELECT ' ' || gmlid, istgebucht FROM ax11001_flurstueck "
        "WHERE gmlid = '" + pointed + "';"
        "ALTER TABLE ax21003_anschrift DROP COLUMN _orp;"
        "ALTER TABLE ax21003_anschrift ADD COLUMN _orp INTEGER;");
  adapter->readTableMap();
  ASSERT_TRUE(lieg.prepare());
  const std::string after = snapshot();
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("F|" + unbooked + "|<NULL>"), std::string::npos);
  EXPECT_NE(after.find("F| " + pointed + "|<NULL>"), std::string::npos);
  EXPECT_NE(after.find("P| DENWBLANKPERS01|<NULL>|"), std::string::npos);
  EXPECT_EQ(sortedLines(query("SELECT count(*) FROM ax11001_flurstueck;"))[0], std::to_string(std::stoi(parcels) + 1));

  query("UPDATE ax11001_flurstueck SET _person = NULL;"
        "UPDATE ax21001_person SET _flst = NULL, _nof = NULL, _vna = NULL;"
        "UPDATE ax21003_anschrift SET _orp = NULL, _str = NULL;");
  writes();
  ASSERT_TRUE(lieg.prepare());
  EXPECT_EQ(snapshot(), after);
}

// The parcels are walked a chunk at a time and the chain is asked a slice of
// keys at a time: parcels far beyond the first chunk get their owners, a
// person owning parcels of several chunks gets all of them, and the session's
// helper tables are gone afterwards.
TEST_P(NdaLiegManTest, OwnersOfParcelsBeyondTheFirstChunk) {
  NAS::NdaLiegMan& lieg = manager();
  const int parcels = 2500, sheets = 700;
  const std::string numbers = postgres() ? "generate_series(0, " + std::to_string(parcels - 1) + ") AS n(i)" : "n";
  const std::string with = postgres() ? ""
                                      : "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                            std::to_string(parcels - 1) + ") ";
  auto id = [&](const std::string& value) {
    return postgres() ? "lpad((" + value + ")::text, 5, '0')" : "printf('%05d', " + value + ")";
  };
  const std::string sheet = "i % " + std::to_string(sheets);
  query(with + "INSERT INTO ax11001_flurstueck (gmlid, istgebucht) SELECT 'DENWFLMANY' || " + id("i") +
        ", 'DENWBSMANY' || " + id("i") + " FROM " + numbers + ";" + with +
        "INSERT INTO ax21008_buchungsstelle (gmlid, istbestandteilvon) SELECT 'DENWBSMANY' || " + id("i") +
        ", 'DENWBBMANY' || " + id(sheet) + " FROM " + numbers + ";" + with +
        "INSERT INTO ax21006_namensnummer (gmlid, istbestandteilvon, lnr_lfd_nr, benennt) SELECT 'DENWNNMANY' || " +
        id("i") + ", 'DENWBBMANY' || " + id("i") + ", '1', 'DENWPEMANY' || " + id("i") + " FROM " + numbers +
        " WHERE i < " + std::to_string(sheets) + ";" + with +
        "INSERT INTO ax21001_person (gmlid) SELECT 'DENWPEMANY' || " + id("i") + " FROM " + numbers + " WHERE i < " +
        std::to_string(sheets) + ";");
  ASSERT_TRUE(lieg.prepare());
  std::vector<std::string> owners, inverted;
  char parcel[32], person[32];
  for (int i = 0; i < parcels; ++i) {
    std::snprintf(parcel, sizeof parcel, "DENWFLMANY%05d", i);
    std::snprintf(person, sizeof person, "DENWPEMANY%05d", i % sheets);
    owners.push_back(std::string(parcel) + "|" + person);
    inverted.push_back(std::string(person) + "|" + parcel);
  }
  std::sort(owners.begin(), owners.end());
  std::sort(inverted.begin(), inverted.end());
  auto many = [](std::vector<std::string> rows) {
    std::erase_if(rows, [](const std::string& row) { return row.find("MANY") == std::string::npos; });
    return rows;
  };
  EXPECT_EQ(many(elements("ax11001_flurstueck", "_person")), owners);
  EXPECT_EQ(many(elements("ax21001_person", "_flst")), inverted);
  // A person's parcels in the order of their keys.
  EXPECT_EQ(texts(lieg.getFlurstueckeOfPerson(qorString(L"DENWPEMANY00003"))),
            (std::vector<std::string>{"DENWFLMANY00003", "DENWFLMANY00703", "DENWFLMANY01403", "DENWFLMANY02103"}));
  // Asked on the preparation's own session, which alone sees its temporary tables.
  for (const wchar_t* table : {L"_nda_chain_an", L"_nda_chain_nr", L"_nda_chain_owner"})
    EXPECT_FALSE(adapter->getConnection()->executeDirect(
        qorString(postgres() ? L"SELECT 1 FROM pg_temp.\"" : L"SELECT 1 FROM temp.\"") + table + L"\"", false))
        << utf8(qorString(table));
}

TEST_P(NdaLiegManTest, ChainQueries) {
  NAS::NdaLiegMan& lieg = manager();
  const std::string parcel = addPointingPosition();
  const qorArray<qorString> positions = lieg.getBuchungsstellen(wide(" " + parcel + " "));
  ASSERT_EQ(positions.GetCount(), 1);
  EXPECT_EQ(texts(lieg.getBuchungsstellenAn(positions)), std::vector<std::string>{"DENWAN00000001"});
  qorArray<qorString> sheets = lieg.getBuchungsblaetter(positions);
  sheets.Add(qorString(L"DENWSHEETAN00001"));
  const std::vector<std::string> numbers = texts(lieg.getNamensnummern(sheets));
  const std::vector<std::string> own = sortedLines(query("SELECT gmlid FROM ax21006_namensnummer WHERE istbestandteilvon = '" +
                                                   utf8(sheets[0]) + "' ORDER BY lnr_lfd_nr;"));
  std::vector<std::string> expected = own;
  expected.insert(expected.end(), {"DENWNN00000001", "DENWNN00000002"});
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(texts(lieg.getPersonen(qorString(L"DENWNN00000002"))), std::vector<std::string>{kAwkwardPerson});

  // Two persons sharing an address list it twice.
  const std::string first = sortedLines(query("SELECT min(gmlid) FROM ax21001_person;"))[0];
  qorArray<qorString> persons;
  persons.Add(wide(first));
  persons.Add(wide(kAwkwardPerson));
  const std::vector<std::string> addresses = texts(lieg.getAnschriften(persons));
  ASSERT_EQ(addresses.size(), 2u);
  EXPECT_EQ(addresses[0], addresses[1]);
  EXPECT_EQ(lieg.getAnschriften(qorString(L"unknown")).GetCount(), 0);
  EXPECT_EQ(lieg.getBuchungsstellen(qorString(L"  ")).GetCount(), 0);
}

TEST_P(NdaLiegManTest, SearchByCriteriaAndModes) {
  NAS::NdaLiegMan& lieg = manager();
  addPointingPosition();
  ASSERT_TRUE(lieg.prepare());
  const qorString none;
  const std::string someone = sortedLines(query("SELECT nof_name_oder_firma FROM ax21001_person WHERE gmlid = (SELECT "
                                          "min(gmlid) FROM ax21001_person);"))[0];
  const std::vector<std::string> named =
      sortedLines(query("SELECT gmlid FROM ax21001_person WHERE nof_name_oder_firma = " + sqlText(someone) + ";"));
  auto found = [&](const qorString& name, const qorString& postcode, const qorString& street, int mode) {
    std::vector<std::string> out = texts(lieg.search(name, none, postcode, none, street, none, mode));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(found(wide(someone), none, none, 0), named);
  EXPECT_EQ(found(wide(someone).ToLowerCopy(), none, none, 1), named);
  EXPECT_EQ(found(wide(kAwkwardName), none, none, 1), std::vector<std::string>{kAwkwardPerson});
  // The whole lower-cased value matches; capitals in the pattern find nothing.
  EXPECT_EQ(found(wide(someone).ToLowerCopy() + L"( .*)?", none, none, 2), named);
  EXPECT_TRUE(found(wide(someone), none, none, 2).empty());
  EXPECT_EQ(found(qorString(L"o'neil %s \\$\\$ 100%"), none, none, 2), std::vector<std::string>{kAwkwardPerson});

  // The postcode compares exactly in mode 0; address criteria give address keys.
  const std::vector<std::string> inTown = sortedLines(query("SELECT gmlid FROM ax21003_anschrift WHERE plz_postzustellung = '51234';"));
  EXPECT_EQ(found(none, qorString(L"51234"), none, 0), inTown);
  EXPECT_TRUE(found(none, qorString(L"5123"), none, 0).empty());

  // An invalid expression is reported once and finds nothing, whatever else was asked.
  qortest::MessageLog log;
  EXPECT_TRUE(found(qorString(L"(unclosed"), qorString(L"51234"), none, 2).empty());
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], L"NAS::NdaLiegMan::search: ung\u00fcltiger Suchausdruck: (unclosed");
  EXPECT_TRUE(found(none, none, none, 0).empty());
}

// An import without owner data has no person table: the parcels' owner column
// is still made and stays empty, and the queries and the search of persons
// find nothing without a failed statement on the command line, while the
// address criteria still find addresses.
TEST_P(NdaLiegManTest, WithoutThePersonTable) {
  openAdapter(true);
  query("DROP TABLE ax21001_person;");
  adapter->readTableMap();
  initManagers();
  NAS::NdaLiegMan& lieg = *adapter->getLiegMan();
  ASSERT_TRUE(lieg.init());
  qortest::MessageLog log;
  ASSERT_TRUE(lieg.prepare());
  EXPECT_EQ(query("SELECT count(*) FROM ax11001_flurstueck WHERE _person IS NOT NULL;"), "0\n");
  const qorString none;
  EXPECT_EQ(lieg.search(qorString(L"Meier"), none, none, none, none, none, 1).GetCount(), 0);
  EXPECT_EQ(lieg.search(none, qorString(L"Hans"), none, none, none, none, 0).GetCount(), 0);
  EXPECT_EQ(texts(lieg.search(none, none, qorString(L"51234"), none, none, none, 0)),
            sortedLines(query("SELECT gmlid FROM ax21003_anschrift WHERE plz_postzustellung = '51234';")));
  EXPECT_EQ(lieg.getFlurstueckeOfPerson(qorString(L"DENWPERSON000001")).GetCount(), 0);
  EXPECT_EQ(lieg.getAnschriften(qorString(L"DENWPERSON000001")).GetCount(), 0);
  std::wstring messages;
  for (const auto& message : log.messages) messages += message + L"\n";
  EXPECT_TRUE(log.messages.empty()) << utf8(qorString(messages.c_str()));
}

}  // namespace
