// The cadastral module's NDT set on the test municipality, beside GDAL's NAS
// driver on the same file: per class the same number of objects, the same
// sums of areas and lengths and the same envelope (ours read back through
// GEOS from the stored WKB), the same attribute values per gml id; the tables and columns the
// adapter and the property tables read; and an NBA series that ends where a
// BDA file of the final state begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "elements/GeosContext.h"
#include "nas/import/NasDriverPeer.h"
#include "nas/import/NasFileSupport.h"
#include "nas/import/NasPreview.h"
#include "nas/import/writer/WriterFixture.h"
#include "platform/win/CodePage.h"

namespace {

using namespace nasdriver;
using writertest::Db;

const std::string dataDir = QOR_TEST_DATA_DIR "/nas/";
class MunicipalityTest : public writertest::WriterTest {
 protected:
  static std::wstring wide(const std::string& text) { return win::WideFromUtf8(text); }

  // GDAL's NAS driver writes the file into the database beside ours: a file
  // of its own for SQLite, the schema "gdal" in PostgreSQL.
  void gdalImport(const std::string& file, const std::string& options = "") {
    if (postgres()) query("CREATE SCHEMA gdal;");
    const std::string command =
        postgres() ? toPostgres(file, database.server.port, database.server.user, database.name, options)
                   : toSQLite(file, folder.file("gdal.sqlite"), options);
    const auto result = qortest::runProgram(command + " 2>/dev/null", "");
    ASSERT_EQ(result.exitCode, 0) << command;
  }

  std::string gdalQuery(const std::string& sql) {
    if (postgres()) return query(sql);
    const auto result = qortest::runProgram(qortest::sqlite3Command(folder.file("gdal.sqlite")), sql + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
  }

  // The files imported one after the other leave the rows that the other file
  // gives a fresh database.
  void expectSameRows(std::initializer_list<const char*> files, const char* other) {
    for (const char* file : files) ASSERT_TRUE(import(writer.get(), dataDir + file)) << file;
    const std::string rows = dumpTables();
    writer.reset();
    ASSERT_NO_FATAL_FAILURE(useSecondDatabase());
    writer = newWriter();
    ASSERT_TRUE(import(writer.get(), dataDir + other));
    EXPECT_EQ(dumpTables(), rows);
  }

  // Per class the same objects as GDAL's NAS driver, the same areas and lengths
  // and the same attribute values per gml id.
  void expectLikeTheNasDriver(const std::string& file) {
    ASSERT_NO_FATAL_FAILURE(gdalImport(file));
    nasdriver::expectLikeTheNasDriver([this](const std::string& sql) { return query(sql); },
                                      [this](const std::string& sql) { return gdalQuery(sql); }, postgres());
  }

  // An update series in the form of the test data's, holding the operations.
  static std::string updateSeries(const std::string& operations) {
    const std::string series = nastest::readFile(dataDir + "nba/2_replace.xml");
    const std::string open = "<geaenderteObjekte><wfs:Transaction>";
    return series.substr(0, series.find(open) + open.size()) + operations +
           "</wfs:Transaction></geaenderteObjekte></AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>\n";
  }
  // The replace of a parcel with the numerator 7, what follows it in its
  // number, and its position.
  static std::string parcelReplace(const std::string& id, const std::string& number, const std::string& position) {
    return "<wfsext:Replace vendorId=\"AdV\" safeToIgnore=\"false\"><AX_Flurstueck gml:id=\"" + id +
           "\"><flurstuecksnummer><AX_Flurstuecksnummer><zaehler>7</zaehler>" + number +
           "</AX_Flurstuecksnummer></flurstuecksnummer><position>" + position + "</position></AX_Flurstueck><ogc:Filter>"
           "<ogc:FeatureId fid=\"" + id + "20240101T000000Z\"/></ogc:Filter></wfsext:Replace>";
  }

  std::string gdalLayer(const std::string& layer) const { return nasdriver::gdalLayer(postgres(), layer); }
  std::string ourHex() const { return nasdriver::ourHex(postgres()); }
  std::string gdalHex() const { return nasdriver::gdalHex(postgres()); }
};

INSTANTIATE_TEST_SUITE_P(Dialects, MunicipalityTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(MunicipalityTest, ImportsLikeTheNasDriver) {
  const std::string file = dataDir + "municipality.xml";
  NAS::NasPreview preview;
  EXPECT_TRUE(preview.checkFile(wide(file).c_str(), nullptr));
  EXPECT_EQ(preview.format, 1);
  EXPECT_EQ(preview.getDefaultCrs().GetWideText(), L"ETRS89_UTM32");
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  ASSERT_NO_FATAL_FAILURE(expectLikeTheNasDriver(file));
  for (const auto& [table, columns] : readColumns) {
    const std::string present =
        query(postgres() ? std::string("SELECT column_name FROM information_schema.columns WHERE table_name = '") + table + "';"
                         : std::string("SELECT name FROM pragma_table_info('") + table + "');");
    for (const qorString& column : qorArray<qorString>::Split(qorString(columns), L",")) {
      const std::string name = win::Utf8FromWide(column.GetWideText());
      EXPECT_NE(present.find(name + "\n"), std::string::npos) << table << "." << name;
    }
  }
}

TEST_P(MunicipalityTest, GeneratedFileOf20MegabytesLikeTheNasDriver) {
  const std::string file = folder.file("generated.xml");
  const auto made = qortest::runProgram("/usr/bin/python3 " QOR_SOURCE_DIR "/tests/tools/nasgen/nasgen.py bda '" + file +
                                            "' --seed 20 --size 20",
                                        "");
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  expectLikeTheNasDriver(file);
}

TEST_P(MunicipalityTest, NbaSeriesEndsInTheFinalState) {
  expectSameRows({"municipality.xml", "nba/1_insert.xml", "nba/2_replace.xml", "nba/3_update.xml", "nba/4_delete.xml"},
                 "municipality_final.xml");
}

TEST_P(MunicipalityTest, SimpleFileGivesTheSameRows) { expectSameRows({"simple_nrw.xml"}, "municipality.xml"); }

// The register of inserted keys is the writer's own and that of its
// database: the municipality imported into a second database, by the same
// writer on another connection or by a second writer alive beside the
// first, arrives there whole.
TEST_P(MunicipalityTest, ImportsWholeIntoTwoDatabases) {
  const std::string file = dataDir + "municipality.xml";
  const char* counts = "SELECT (SELECT COUNT(*) FROM ax11001_flurstueck), (SELECT COUNT(*) FROM ax31001_gebaeude);";
  ASSERT_TRUE(import(writer.get(), file));
  const std::string whole = query(counts);
  EXPECT_EQ(whole, "140|70\n");

  // One writer, switched to the second database.
  ASSERT_NO_FATAL_FAILURE(useSecondDatabase());
  {
    std::unique_ptr<NAS::NasReaderIF> opener = newWriter();
    NAS::ConnectionIF* other = opener->connection;
    opener->connection = nullptr;
    ASSERT_TRUE(writer->setConnection(other));
  }
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  EXPECT_EQ(query(counts), whole) << "the same writer on another database";

  // Two writers alive at once, each on a fresh database of its own.
  writer.reset();
  sqliteName = "third.sqlite";
  qortest::PostgresDatabase third, fourth;
  if (postgres()) {
    third.create();
    target = &third;
  }
  std::unique_ptr<NAS::NasReaderIF> first = newWriter();
  sqliteName = "fourth.sqlite";
  if (postgres()) {
    fourth.create();
    target = &fourth;
  }
  std::unique_ptr<NAS::NasReaderIF> second = newWriter();
  ASSERT_TRUE(import(second.get(), file));
  ASSERT_TRUE(import(first.get(), file));
  EXPECT_EQ(query(counts), whole) << "the writer made second";
  sqliteName = "third.sqlite";
  target = &third;
  EXPECT_EQ(query(counts), whole) << "the writer made first";
}

// An update series of another office beside GDAL's NAS driver: replaces of
// parcels the fresh database does not hold, bounded by a circle and by arc
// strings, with a delete of a class never imported between them. Both keep
// the same parcels under the same keys, with areas within 1e-4 of each other
// and of the exact ones.
TEST_P(MunicipalityTest, ReplacesOfNewArcParcelsLikeTheNasDriver) {
  auto replace = [](const std::string& id, const std::string& segments) {
    return parcelReplace(id, "",
                         "<gml:Surface srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:patches><gml:PolygonPatch><gml:exterior>"
                         "<gml:Ring><gml:curveMember><gml:Curve><gml:segments>" + segments +
                         "</gml:segments></gml:Curve></gml:curveMember></gml:Ring></gml:exterior></gml:PolygonPatch>"
                         "</gml:patches></gml:Surface>");
  };
  const std::string circle = "<gml:Circle><gml:posList>360200 5620000 360000 5620200 359800 5620000</gml:posList></gml:Circle>";
  // A square of 200 with half circles of radius 100 on three of its sides.
  const std::string lobes =
      "<gml:ArcString><gml:posList>360000 5620000 360100 5619900 360200 5620000 360300 5620100 360200 5620200"
      "</gml:posList></gml:ArcString><gml:LineStringSegment><gml:posList>360200 5620200 360000 5620200</gml:posList>"
      "</gml:LineStringSegment><gml:ArcString><gml:posList>360000 5620200 359900 5620100 360000 5620000</gml:posList>"
      "</gml:ArcString>";
  const std::string remove = "<wfs:Delete typeName=\"AX_Gebaeude\"><ogc:Filter><ogc:FeatureId "
                             "fid=\"DENW31000000000020240101T000000Z\"/></ogc:Filter></wfs:Delete>";
  const std::string file = folder.file("arcs.xml");
  nastest::writeFile(file, updateSeries(replace("DENW11000000A001", circle) + remove + replace("DENW11000000A002", lobes)));
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  // GDAL made linear in steps of a quarter degree (its default of four would
  // depart from the arcs by more than 1e-4 of these areas).
  ASSERT_NO_FATAL_FAILURE(gdalImport(file, "-nlt CONVERT_TO_LINEAR --config OGR_ARC_STEPSIZE 0.25"));
  EXPECT_EQ(query("SELECT gmlid FROM ax11001_flurstueck ORDER BY gmlid;"), "DENW11000000A001\nDENW11000000A002\n");
  EXPECT_EQ(gdalQuery("SELECT gml_id FROM " + gdalLayer("ax_flurstueck") + " ORDER BY gml_id;"),
            "DENW11000000A001\nDENW11000000A002\n");
  const double pi = 3.14159265358979323846;
  const std::pair<const char*, double> exact[] = {{"DENW11000000A001", pi * 200 * 200},
                                                  {"DENW11000000A002", 200 * 200 + 3 * pi * 100 * 100 / 2}};
  for (const auto& [key, area] : exact) {
    SCOPED_TRACE(key);
    const Measure ours = measure(query("SELECT " + ourHex() + " FROM ax11001_flurstueck WHERE gmlid = '" + key + "';"));
    const Measure peer = measure(gdalQuery("SELECT " + gdalHex() + " FROM " + gdalLayer("ax_flurstueck") +
                                           " WHERE gml_id = '" + key + "';"));
    ASSERT_EQ(ours.count, 1);
    ASSERT_EQ(peer.count, 1);
    EXPECT_NEAR(ours.area, area, 1e-4 * area);
    EXPECT_NEAR(ours.area, peer.area, 1e-4 * area);
  }
}

// Texts beyond Windows-1252, as bytes of the file and as character
// references, beside GDAL's NAS driver: both keep every character. Beyond the
// Basic Multilingual Plane ours are kept as well; the driver writes such a
// character as its two UTF-16 halves, each encoded alone (PostgreSQL refuses
// that), so there it is no peer to compare with.
TEST_P(MunicipalityTest, TextsKeepEveryCharacterLikeTheNasDriver) {
  auto replace = [](const std::string& id, const std::string& denominator) {
    return parcelReplace(id, "<nenner>" + denominator + "</nenner>",
                         "<gml:Polygon srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:exterior><gml:LinearRing><gml:posList>"
                         "360000 5620000 360010 5620000 360010 5620010 360000 5620000</gml:posList></gml:LinearRing>"
                         "</gml:exterior></gml:Polygon>");
  };
  const std::string file = folder.file("texts.xml");
  nastest::writeFile(file, updateSeries(replace("DENW11000000T001", "&#x141;&#x4E2D;&#x20AC;") +
                                        replace("DENW11000000T002", "\xE4\xB8\xAD \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC")));
  ASSERT_TRUE(import(writer.get(), file)) << win::Utf8FromWide(nastest::takeTranscript());
  ASSERT_NO_FATAL_FAILURE(gdalImport(file));
  const std::string expected = win::Utf8FromWide(L"DENW11000000T001|Ł中€\nDENW11000000T002|中 Łódź €\n");
  EXPECT_EQ(query("SELECT gmlid, nen_nenner FROM ax11001_flurstueck ORDER BY gmlid;"), expected);
  EXPECT_EQ(gdalQuery("SELECT gml_id, nenner FROM " + gdalLayer("ax_flurstueck") + " ORDER BY gml_id;"), expected);

  const std::string beyond = folder.file("beyond.xml");
  nastest::writeFile(beyond, updateSeries(replace("DENW11000000T003", "&#x1F600;&#x10348;") +
                                          replace("DENW11000000T004", "\xF0\x9F\x98\x80 \xE4\xB8\xAD")));
  ASSERT_TRUE(import(writer.get(), beyond)) << win::Utf8FromWide(nastest::takeTranscript());
  EXPECT_EQ(query("SELECT gmlid, nen_nenner FROM ax11001_flurstueck WHERE gmlid > 'DENW11000000T002' ORDER BY gmlid;"),
            win::Utf8FromWide(L"DENW11000000T003|\U0001F600\U00010348\nDENW11000000T004|\U0001F600 中\n"));
}

}  // namespace
