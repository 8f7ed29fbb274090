// The generic tables beside GDAL's NAS driver reading the same file: per table
// the same number of records and per record the same column values (the
// module folder holds no value catalogues, so cells carry database values).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PropsFixture.h"
#include "nas/props/NasPropOther.h"
#include "support/RunProgram.h"

namespace propstest {
namespace {

// Ties one generic table to the driver layer that holds the same objects. Each entry of columns
// becomes a query of its own and a pass over the layer's records, so another pair widens the
// comparison without new test code.
struct PeerTable {
  const char* dbTable;
  const char* layer;
  // Our column -> the driver's field.
  std::map<std::string, std::string> columns;
};

// A generic table of the set that has no entry here stops the test at its null check, so a new
// generic table needs a row. The order is free, because the lookup goes through isTable().
const PeerTable kPeerTables[] = {
    {"ax41001_wohnbaufl",
     "ax_wohnbauflaeche",
     {{"beb_artderbebauung", "artderbebauung"}, {"kds_kartendarstellung", "funktion"}, {"beginnt", "beginnt"}}},
    {"ax43001_landwirtschaft", "ax_landwirtschaft", {{"kds_kartendarstellung", "funktion"}, {"beginnt", "beginnt"}}},
    {"ax71008_bau_raum_boden_recht",
     "ax_bauraumoderbodenordnungsrecht",
     {{"adf_art_festlegung", "artderfestlegung"}, {"bez_bezeichnung", "bezeichnung"}, {"beginnt", "beginnt"}}},
};

class NasDriverPeerTest : public PropsTest {
 public:
  // The driver's rows of the layer, "|" between fields.
  std::string gdal(const std::string& sql) {
    // The first call converts the NAS file and later calls query the same SQLite file. GoogleTest
    // builds a fresh fixture per test, so the conversion runs once for each test that asks the
    // driver.
    if (gdalFile.empty()) {
      gdalFile = folder.file("gdal.sqlite");
      // A copy: the driver leaves its schema file beside what it reads.
      const std::string copy = folder.file(std::filesystem::path(nasFile()).filename().string());
      std::filesystem::copy_file(nasFile(), copy);
      // GDAL takes configuration options from the environment, so the assignment before the
      // command applies to this run alone. The error stream is discarded, which leaves the exit
      // code as the sign of a failed conversion.
      const auto result = qortest::runProgram(
          "NAS_INDICATOR='NAS-Operationen;AAA-Fachschema;aaa.xsd;aaa-suite' ogr2ogr -f SQLite '" + gdalFile + "' '" + copy +
              "' 2>/dev/null",
          "");
      EXPECT_EQ(result.exitCode, 0);
    }
    // The sqlite3 shell runs a statement only once it ends in a semicolon, so callers pass it with
    // the text. The output keeps its line ends, which is why a count is compared as number plus
    // newline.
    const auto result = qortest::runProgram(qortest::sqlite3Command(gdalFile), sql + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
  }

 protected:
  // Empty until the first gdal() call; being set is what marks the conversion as started.
  std::string gdalFile;
};

// The same comparisons on the municipality.
class MunicipalityDriverPeerTest : public NasDriverPeerTest {
 protected:
  // gdal() asks nasFile() for its input, so this override is enough to point the driver at the
  // larger file.
  std::string nasFile() const override { return QOR_TEST_DATA_DIR "/nas/municipality.xml"; }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NasDriverPeerTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);
// The derived fixture is a suite of its own; without this line its TEST_P bodies would have no
// parameters to run with.
INSTANTIATE_TEST_SUITE_P(Dialects, MunicipalityDriverPeerTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

// The driver's rows of a query, split at "|".
std::vector<std::vector<std::string>> rowsOf(const std::string& output) {
  // A line with n bars gives n + 1 fields and empty ones are kept: "a||b" becomes "a", "", "b".
  // Empty output gives no rows. A bar or line break inside a value would shift the fields, so
  // callers check the field count before they index.
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      fields.push_back(line.substr(start, bar - start));
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

// A number text of ours beside the driver's: the same value.
void expectSameNumber(const std::string& ours, const std::string& theirs, const std::string& what) {
  // Where the driver has no value ours must be empty too; a zero in its place would fail.
  if (theirs.empty()) {
    EXPECT_EQ(ours, "") << what;
    return;
  }
  // std::stod throws on empty text, so the check has to be fatal. It leaves just this helper, and
  // the caller goes on with its next column.
  ASSERT_FALSE(ours.empty()) << what;
  EXPECT_DOUBLE_EQ(std::stod(ours), std::stod(theirs)) << what;
}

// The raw values of parcels, buildings and owners beside the driver's
// attributes of every record.
void compareCadastralTables(NasDriverPeerTest& test, TNasProp& props, int expectedParcels) {
  const wchar_t* const parcels = L"Flurstück";
  // Reads through the table's own getValue(), where a missing value is empty text and can be held
  // against the driver's empty field; getTableRecData() would show "k.A." instead.
  auto rawOf = [&](const wchar_t* table, const std::string& id, const wchar_t* column) {
    return utf8(props.table(table)->getValue(column, qorString(win::WideFromUtf8(id).c_str())).Trim());
  };
  // The subquery fetches the name of the parcel's sheet, if there is one, as the seventh field;
  // the sheet check further down accepts it in place of the number.
  const auto parcelRows = rowsOf(test.gdal(
      "SELECT f.gml_id, COALESCE(f.zaehler, ''), COALESCE(f.nenner, ''), f.amtlicheflaeche, f.gemarkungsnummer, "
      "f.flurnummer, COALESCE((SELECT c.bezeichnung FROM ax_gemarkungsteilflur c WHERE c.land = f.land AND "
      "c.gemarkung = f.gemarkungsnummer AND c.gemarkungsteilflur = f.flurnummer), '') FROM ax_flurstueck f ORDER BY "
      "f.gml_id;"));
  EXPECT_EQ(static_cast<int>(parcelRows.size()), expectedParcels);
  EXPECT_EQ(props.getTableRecCount(parcels), expectedParcels);
  for (const auto& row : parcelRows) {
    ASSERT_EQ(row.size(), 7u);
    const std::string& id = row[0];
    expectSameNumber(rawOf(parcels, id, L"Zaehler"), row[1], id + " Zaehler");
    EXPECT_EQ(rawOf(parcels, id, L"Nenner"), row[2]) << id;
    expectSameNumber(rawOf(parcels, id, L"Fläche"), row[3], id + " Fläche");
    // The cell may carry a name after the number, and only the part before the first space is
    // compared: "051234 Musterstadt" gives "051234". Without a space, find() returns npos and the
    // whole text stays.
    const std::string district = rawOf(parcels, id, L"Gemarkung");
    EXPECT_EQ(district.substr(0, district.find(' ')), row[4]) << id;
    const std::string sheet = rawOf(parcels, id, L"Flur");
    EXPECT_TRUE(sheet == row[5] || (!row[6].empty() && sheet == row[6])) << id << " " << sheet;
  }
  for (const auto& row : rowsOf(test.gdal("SELECT gml_id, gebaeudefunktion FROM ax_gebaeude ORDER BY gml_id;")))
    EXPECT_EQ(rawOf(L"Gebäude", row[0], L"Gebäudefunktion"), row[1]) << row[0];
  // "Eigentümer" is keyed by the name number, not by the person, so a person with two name numbers
  // is compared twice. The join leaves out name numbers that name no person.
  const auto owners = rowsOf(test.gdal(
      "SELECT n.gml_id, p.nachnameoderfirma, COALESCE(p.vorname, ''), COALESCE(p.geburtsdatum, '') FROM "
      "ax_namensnummer n JOIN ax_person p ON p.gml_id = n.benennt ORDER BY n.gml_id;"));
  // With no rows the loop below would pass without comparing anything.
  EXPECT_FALSE(owners.empty());
  for (const auto& row : owners) {
    EXPECT_EQ(rawOf(L"Eigentümer", row[0], L"Nachame"), row[1]) << row[0];
    EXPECT_EQ(rawOf(L"Eigentümer", row[0], L"Vorname"), row[2]) << row[0];
    EXPECT_EQ(rawOf(L"Eigentümer", row[0], L"Geburtsdatum"), row[3]) << row[0];
  }
}

TEST_P(NasDriverPeerTest, TheGenericTablesReadLikeTheDriversLayers) {
  TNasProp& props = openSet();
  int compared = 0;
  for (int t = 0; t < props.getTablesCount(); ++t) {
    TNasPropTemplate* table = props.table(props.getTablesItem(t));
    // Tables with a class of their own are passed over; the cadastral and point tests compare some
    // of those.
    if (!dynamic_cast<TNasPropOther*>(table)) continue;
    const PeerTable* peer = nullptr;
    for (const PeerTable& candidate : kPeerTables)
      if (table->isTable(candidate.dbTable)) peer = &candidate;
    ASSERT_NE(peer, nullptr) << utf8(table->dbTable) << " has no layer to compare with";
    SCOPED_TRACE(peer->layer);
    EXPECT_EQ(std::to_string(table->recCount()) + "\n", gdal(std::string("SELECT COUNT(*) FROM ") + peer->layer + ";"));
    for (const auto& [ours, theirs] : peer->columns) {
      ASSERT_TRUE(table->hasAttr(ours.c_str())) << ours;
      std::istringstream rows(gdal("SELECT gml_id, COALESCE(CAST(" + theirs + " AS TEXT), '') FROM " + peer->layer +
                                   " ORDER BY gml_id;"));
      for (std::string row; std::getline(rows, row);) {
        // Splits at the first bar only, so a value that contains bars itself stays whole.
        const std::string id = row.substr(0, row.find('|')), value = row.substr(row.find('|') + 1);
        const qorString key(win::WideFromUtf8(id).c_str());
        EXPECT_EQ(utf8(table->getValue(ours.c_str(), key)), value) << id << " " << ours;
        EXPECT_EQ(utf8(props.getTableRecData(table->name(), key, ours.c_str(), 1, -1, 0)), value.empty() ? "k.A." : value);
        ++compared;
      }
    }
  }
  // Counts one per record and column: a record of the first table adds 3, one of the second adds
  // 2. The fixed total catches a loop that compared too little, and it must change with the
  // fixture's records or with kPeerTables.
  EXPECT_EQ(compared, 14);
}

// The easting and northing of a point in the driver's WKB, as hex text.
std::pair<double, double> pointOf(const std::string& hex) {
  // WKB starts with one byte for the byte order and four for the type, so x begins at byte 5 and y
  // at byte 13, which are hex digits 10 and 26. The bytes are copied unswapped, so the WKB must
  // have the machine's byte order.
  auto value = [&](std::size_t offset) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * (offset + i), 2), nullptr, 16));
    double number;
    std::memcpy(&number, bytes, 8);
    return number;
  };
  return {value(5), value(13)};
}

// Every location the driver reads shows in "Vermessungspunkt" with the same
// coordinates and quality; each boundary point of "Grenzpunkt" shows one of
// its own locations.
void comparePointLocations(NasDriverPeerTest& test, TNasProp& props) {
  struct Seen {
    std::string owner;
    std::pair<double, double> at;
  };
  // Location id to its point's id and coordinates. The loop over the three layers must fill it
  // before the boundary points are looked up.
  std::map<std::string, Seen> seen;
  auto cellOf = [&](const wchar_t* table, const std::string& key, const wchar_t* column) {
    return utf8(props.table(table)->getValue(column, qorString(win::WideFromUtf8(key).c_str())).Trim());
  };
  for (const char* layer : {"ax_punktortag", "ax_punktortau", "ax_punktortta"}) {
    // The driver makes a column only for a property that the file holds.
    const std::string columns = test.gdal(std::string("SELECT name FROM pragma_table_info('") + layer + "');");
    std::string select = "SELECT gml_id, hex(GEOMETRY)";
    // Searching for the name with its line end keeps a longer name that merely begins the same
    // from matching. A missing column is selected as '', so the fields stay in place: id,
    // geometry, five properties, then istteilvon, eight in all.
    for (const char* column : {"koordinatenstatus", "genauigkeitsstufe", "lagezuverlaessigkeit", "kartendarstellung",
                               "genauigkeitswert"})
      select += columns.find(std::string(column) + "\n") == std::string::npos
                    ? std::string(", ''")
                    : std::string(", COALESCE(") + column + ", '')";
    for (const auto& row : rowsOf(test.gdal(select + ", istteilvon FROM " + layer + ";"))) {
      ASSERT_EQ(row.size(), 8u);
      const std::string& id = row[0];
      SCOPED_TRACE(id);
      const auto at = pointOf(row[1]);
      seen[id] = {row[7], at};
      const wchar_t* const t = L"Vermessungspunkt";
      EXPECT_NEAR(qorString(win::WideFromUtf8(cellOf(t, id, L"Rechtswert")).c_str()).ToDouble(0), at.first, 1e-9);
      EXPECT_NEAR(qorString(win::WideFromUtf8(cellOf(t, id, L"Hochwert")).c_str()).ToDouble(0), at.second, 1e-9);
      EXPECT_EQ(cellOf(t, id, L"Koordinatenstatus"), row[2].empty() ? "0" : row[2]);
      EXPECT_EQ(cellOf(t, id, L"Genauigkeitsstufe"), row[3].empty() ? "0" : row[3]);
      EXPECT_EQ(cellOf(t, id, L"Lagezuverlässigkeit"), row[4].empty()      ? "k.A."
                                                        : row[4] == "true" ? "identisch mit dem Katasterzahlenwerk"
                                                                           : "Koordinate besitzt vorläufigen Character");
      // A missing value shows "nein" just like a false one, whereas a missing reliability above
      // shows "k.A.".
      EXPECT_EQ(cellOf(t, id, L"Kartendarstellung"), row[5] == "true" ? "ja" : "nein");
      // The record holds the accuracy as a whole number.
      if (!row[6].empty() && std::stod(row[6]) == std::floor(std::stod(row[6])))
        EXPECT_EQ(cellOf(t, id, L"Genauigkeitswert"), std::to_string(static_cast<int>(std::stod(row[6]))));
    }
  }
  // The map holds an id once, so this also fails if two layers share an id.
  EXPECT_EQ(props.getTableRecCount(L"Vermessungspunkt"), static_cast<int>(seen.size()));
  for (const auto& row : rowsOf(test.gdal("SELECT gml_id FROM ax_grenzpunkt ORDER BY gml_id;"))) {
    const std::string location = cellOf(L"Grenzpunkt", row[0], L"GmlId");
    if (location.empty()) continue;  // no location in the database's system
    // Must be fatal: operator[] below would insert an empty entry for an unknown location and
    // compare against that.
    ASSERT_TRUE(seen.count(location)) << location;
    EXPECT_EQ(seen[location].owner, row[0]);
    EXPECT_NEAR(qorString(win::WideFromUtf8(cellOf(L"Grenzpunkt", row[0], L"Rechtswert")).c_str()).ToDouble(0),
                seen[location].at.first, 1e-9);
    EXPECT_NEAR(qorString(win::WideFromUtf8(cellOf(L"Grenzpunkt", row[0], L"Hochwert")).c_str()).ToDouble(0),
                seen[location].at.second, 1e-9);
  }
}

TEST_P(NasDriverPeerTest, TheCadastralTablesReadLikeTheDriversLayers) {
  compareCadastralTables(*this, openSet(), 4);
}

TEST_P(MunicipalityDriverPeerTest, TheCadastralTablesReadLikeTheDriversLayers) {
  compareCadastralTables(*this, openSet(), 140);
}

TEST_P(NasDriverPeerTest, ThePointTablesShowTheDriversLocations) { comparePointLocations(*this, openSet()); }

TEST_P(MunicipalityDriverPeerTest, ThePointTablesShowTheDriversLocations) { comparePointLocations(*this, openSet()); }

}  // namespace
}  // namespace propstest
