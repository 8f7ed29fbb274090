// The reading pass on both databases with a small mapping written here: the
// document forms, the NBA transactions, the envelope, the capture of
// geometries, the import log, and bad files that must leave the database as it
// was. What was stored is read back by sqlite3 and psql.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "foundation/qorProfile.h"
#include "foundation/qorRegSettings.h"
#include "nas/import/NasFileSupport.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasImportLog.h"
#include "nas/import/writer/WriterFixture.h"
#include "platform/win/CodePage.h"
#include "platform/win/SystemInfo.h"

namespace {

using nastest::contains;
using nastest::takeTranscript;
using nastest::writeFile;
using writertest::Db;

const char* const mapping = R"(<NDT>
<nas:AX_Flurstueck>
  <CREATETABLE name="ax_flurstueck">
    <COL name="gmlid" type="varchar" key="true"/>
    <COL name="zae_zaehler" type="integer"/>
    <COL name="nen_nenner" type="varchar"/>
    <COL name="zeigtauf" type="varchar array"/>
    <COL name="geom" type="blob"/>
    <COL name="crs" type="varchar"/>
  </CREATETABLE>
  <WRITE col="gmlid" attr="id"/>
  <nas:flurstuecksnummer><nas:AX_Flurstuecksnummer>
    <nas:zaehler><WRITE col="zae_zaehler"/></nas:zaehler>
    <nas:nenner><WRITE col="nen_nenner"/></nas:nenner>
  </nas:AX_Flurstuecksnummer></nas:flurstuecksnummer>
  <nas:zeigtAuf><WRITE col="zeigtauf" attr="href"/></nas:zeigtAuf>
  <nas:position><WKB col="geom" crs_col="crs"/></nas:position>
</nas:AX_Flurstueck>
</NDT>)";

const char* const bdaHead =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<AX_Bestandsdatenauszug xmlns:gml="http://www.opengis.net/gml/3.2" xmlns:xlink="http://www.w3.org/1999/xlink"><enthaelt><wfs:FeatureCollection>)";
const char* const bdaTail = "</wfs:FeatureCollection></enthaelt></AX_Bestandsdatenauszug>\n";

// One parcel: a square of the given size at (x, 0).
std::string parcel(const std::string& id, int numerator, const char* denominator, double x, double size = 10,
                   const std::string& extra = "") {
  const std::string a = std::to_string(x), b = std::to_string(x + size), s = std::to_string(size);
  return "<gml:featureMember><AX_Flurstueck gml:id=\"" + id + "\"><flurstuecksnummer><AX_Flurstuecksnummer><zaehler>" +
         std::to_string(numerator) + "</zaehler>" +
         (denominator ? std::string("<nenner>") + denominator + "</nenner>" : std::string()) +
         "</AX_Flurstuecksnummer></flurstuecksnummer><zeigtAuf xlink:href=\"urn:adv:oid:L1" + id.substr(0, 4) +
         "\"/><position><gml:Polygon srsName=\"urn:adv:crs:ETRS89_UTM32\"><gml:exterior><gml:LinearRing><gml:posList>" +
         a + " 0 " + b + " 0 " + b + " " + s + " " + a + " " + s + " " + a + " 0</gml:posList></gml:LinearRing>"
         "</gml:exterior></gml:Polygon></position>" + extra + "</AX_Flurstueck></gml:featureMember>";
}

std::string bda(const std::string& members) { return bdaHead + members + bdaTail; }

std::string nba(const std::string& transaction) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<AX_NutzerbezogeneBestandsdatenaktualisierung_NBA xmlns:gml="http://www.opengis.net/gml/3.2" xmlns:wfs="http://www.opengis.net/wfs" xmlns:ogc="http://www.opengis.net/ogc" xmlns:xlink="http://www.w3.org/1999/xlink">
<geaenderteObjekte><wfs:Transaction>)" + transaction +
         "</wfs:Transaction></geaenderteObjekte></AX_NutzerbezogeneBestandsdatenaktualisierung_NBA>\n";
}

std::string nbaParcel(const std::string& id, int numerator, const char* denominator, double x) {
  std::string member = parcel(id, numerator, denominator, x);
  // Objects stand directly in the operation element.
  member = member.substr(std::string("<gml:featureMember>").size());
  return member.substr(0, member.size() - std::string("</gml:featureMember>").size());
}

class NasReaderTest : public writertest::WriterTest {
 protected:
  void SetUp() override {
    WriterTest::SetUp();
    if (HasFatalFailure()) return;
    writeFile(folder.file("ndt/ax_flurstueck.xml"), mapping);
    reader = std::make_unique<NAS::NasReader>(writer.get());
    tree = reader->ndtReader->readNdts(wide(folder.file("ndt")).c_str());
    ASSERT_NE(tree, nullptr);
    reader->defaultCrs = L"ETRS89_UTM32";
    takeTranscript();
  }
  void TearDown() override { NAS::NasReader::releaseTriggerTree(&tree); }

  static std::wstring wide(const std::string& text) { return win::WideFromUtf8(text); }

  bool read(const std::string& text, int form = 1, const std::string& name = "file.xml") {
    const std::string path = folder.file(name);
    writeFile(path, text);
    const bool done = reader->doReadNas(wide(path).c_str(), form, tree, nullptr);
    if (!done) lastTranscript = takeTranscript();
    return done;
  }
  std::wstring lastTranscript;

  // A property the object lacks is stored as an empty text.
  std::string rows() {
    return query("SELECT gmlid, zae_zaehler, COALESCE(nen_nenner, '') FROM ax_flurstueck ORDER BY gmlid;");
  }

  // The parcels' mapping and one of buildings beside it.
  void addBuildings() {
    writeFile(folder.file("ndt2/ax_flurstueck.xml"), mapping);
    writeFile(folder.file("ndt2/ax_gebaeude.xml"),
              R"(<NDT><nas:AX_Gebaeude><CREATETABLE name="ax_gebaeude"><COL name="gmlid" type="varchar" key="true"/>
<COL name="name" type="varchar"/></CREATETABLE><WRITE col="gmlid" attr="id"/>
<nas:name><WRITE col="name"/></nas:name></nas:AX_Gebaeude></NDT>)");
    NAS::NasReader::releaseTriggerTree(&tree);
    tree = reader->ndtReader->readNdts(wide(folder.file("ndt2")).c_str());
    ASSERT_NE(tree, nullptr);
  }

  std::unique_ptr<NAS::NasReader> reader;
  NAS::TriggerTree* tree = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Dialects, NasReaderTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(NasReaderTest, BdaFileInsertsEveryObjectAndSkipsWhatIsNotMapped) {
  const std::string unknown =
      "<gml:featureMember><AX_Unbekannt gml:id=\"DENW0000000000U1\"><x>1</x></AX_Unbekannt></gml:featureMember>";
  ASSERT_TRUE(read(bda(parcel("DENW000000000001", 12, "3", 0, 10, "<unbekannt>x</unbekannt>") + unknown +
                       parcel("DENW000000000002", 13, nullptr, 20))))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|12|3\nDENW000000000002|13|\n");
  EXPECT_EQ(query("SELECT crs FROM ax_flurstueck ORDER BY gmlid;"), "ETRS89_UTM32\nETRS89_UTM32\n");
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").inserted, 2);
  EXPECT_EQ(reader->unmappedClasses.GetCount(), 1);
  EXPECT_EQ(takeTranscript(), L"");
}

// On the developer machine the reading and each element's start are profiled.
TEST_P(NasReaderTest, TheDeveloperMachineProfilesTheReading) {
  win::MachineIdentity::setDomainName(L"KOLM");
  win::MachineIdentity::setUserName(L"BRUNEK");
  _FunctionProfileReset();
  const bool done = read(bda(parcel("DENW000000000001", 1, "1", 0)));
  takeTranscript();
  _FunctionProfileOut();
  const std::wstring profile = takeTranscript();
  win::MachineIdentity::reset();
  _FunctionProfileReset();
  ASSERT_TRUE(done);
  EXPECT_TRUE(contains(profile, L"\tNAS::NasReader::doReadNas: ")) << win::Utf8FromWide(profile);
  // The parcel's file has 15 elements, its geometry's among them.
  EXPECT_TRUE(contains(profile, L"\tNAS::NasReader::NasBdaHandler::startElement: ")) << win::Utf8FromWide(profile);
  EXPECT_TRUE(contains(profile, L" ms für 15 Aufrufe")) << win::Utf8FromWide(profile);
}

TEST_P(NasReaderTest, SimpleFileAndForms) {
  const std::string inner = parcel("DENW000000000001", 1, nullptr, 0);
  const std::string object = inner.substr(19, inner.size() - 19 - 20);  // without featureMember
  const std::string simple = "<FeatureCollection><member><AX_Flurstueck gml:id=\"DENW0000000000X1\"/></member><member>"
                             "<FeatureCollection><member>" + object + "</member></FeatureCollection></member></FeatureCollection>";
  ASSERT_TRUE(read(simple, 3));
  EXPECT_EQ(rows(), "DENW000000000001|1|\n");
  // A form whose root the file does not have, and no form at all: nothing is written.
  ASSERT_TRUE(read("<Anderes><enthaelt><FeatureCollection><featureMember>" + object +
                   "</featureMember></FeatureCollection></enthaelt></Anderes>"));
  ASSERT_TRUE(read(bda(parcel("DENW000000000009", 9, nullptr, 0)), 0));
  EXPECT_EQ(rows(), "DENW000000000001|1|\n");
}

TEST_P(NasReaderTest, NbaTransactions) {
  ASSERT_TRUE(read(bda(parcel("DENW000000000001", 1, "1", 0) + parcel("DENW000000000002", 2, "2", 20) +
                       parcel("DENW000000000003", 3, "3", 40))));
  const std::string fid32 = "DENW00000000000220231231T000000Z";
  ASSERT_EQ(fid32.size(), 32u);
  ASSERT_TRUE(read(nba(
      "<wfs:Insert>" + nbaParcel("DENW000000000004", 4, "4", 60) + "</wfs:Insert>"
      "<wfs:Replace>" + nbaParcel("DENW000000000001", 10, "10", 0) +
      "<ogc:Filter><ogc:FeatureId fid=\"DENW000000000001\"/></ogc:Filter></wfs:Replace>"
      "<wfs:Update typeName=\"AX_Flurstueck\"><wfs:Property><wfs:Name>adv:flurstuecksnummer/adv:AX_Flurstuecksnummer/"
      "adv:nenner</wfs:Name><wfs:Value> 22 </wfs:Value></wfs:Property><ogc:Filter><ogc:FeatureId fid=\"" + fid32 +
      "\"/></ogc:Filter></wfs:Update>"
      "<wfs:Update typeName=\"AX_Flurstueck\"><wfs:Property><wfs:Name>nenner</wfs:Name><wfs:Value>x</wfs:Value>"
      "</wfs:Property></wfs:Update>"
      "<wfs:Delete typeName=\"adv:AX_Flurstueck\"><ogc:Filter><ogc:FeatureId fid=\"DENW000000000003\"/></ogc:Filter></wfs:Delete>"
      "<wfs:Delete typeName=\"AX_Gebaeude\"><ogc:Filter><ogc:FeatureId fid=\"DENW000000000003\"/></ogc:Filter></wfs:Delete>"
      "<wfs:Delete typeName=\"AX_Flurstueck\"><ogc:Filter><ogc:FeatureId fid=\"DENW000000000004\"/></ogc:Filter></wfs:Delete>"),
                   2, "update.xml"));
  EXPECT_EQ(rows(), "DENW000000000001|10|10\nDENW000000000002|2|22\nDENW000000000003|3|3\n");
  const std::wstring printed = takeTranscript();
  EXPECT_TRUE(contains(printed, L"NAS::NasReader::NasBdaHandler::endElement: UPDATE-Parameter/Werte ungültig!"));
  // The filters and properties at the object level are listed once each.
  EXPECT_TRUE(reader->unmappedClasses.Contains(L"Filter"));

  // The NBA file ended with its mode at 0: the next file starts afresh.
  ASSERT_TRUE(read(bda(parcel("DENW000000000005", 5, nullptr, 80))));
  EXPECT_EQ(query("SELECT COUNT(*) FROM ax_flurstueck;"), "4\n");
}

// A replace of an object the database does not hold yet (a fresh database, or
// one another office's series filled) inserts it, relations included, counts
// it as inserted and says so; only replaces of rows that exist count as such.
TEST_P(NasReaderTest, ReplaceOfAnAbsentObjectInsertsIt) {
  auto replace = [](const std::string& id, int numerator, const char* denominator) {
    return "<wfs:Replace>" + nbaParcel(id, numerator, denominator, 0) + "<ogc:Filter><ogc:FeatureId fid=\"" + id +
           "20240101T000000Z\"/></ogc:Filter></wfs:Replace>";
  };
  ASSERT_TRUE(read(nba(replace("DENW000000000001", 10, "10")), 2, "first.xml")) << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|10|10\n");
  EXPECT_EQ(query("SELECT zeigtauf FROM ax_flurstueck;"), "{L1DENW}\n");
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").inserted, 1);
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").replaced, 0);
  EXPECT_TRUE(contains(takeTranscript(), L"DENW000000000001 in ax_flurstueck nicht vorhanden, als neues Objekt eingefügt"));

  ASSERT_TRUE(read(nba(replace("DENW000000000001", 11, "11") + replace("DENW000000000002", 2, "2")), 2, "second.xml"))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|11|11\nDENW000000000002|2|2\n");
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").inserted, 2);
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").replaced, 1);
  const std::wstring printed = takeTranscript();
  EXPECT_TRUE(contains(printed, L"DENW000000000002 in ax_flurstueck nicht vorhanden")) << win::Utf8FromWide(printed);
  EXPECT_FALSE(contains(printed, L"DENW000000000001 in ax_flurstueck nicht vorhanden")) << win::Utf8FromWide(printed);

  // A second writer on the same database finds the rows the first one wrote.
  NAS::NasReader::releaseTriggerTree(&tree);
  reader.reset();
  writer = newWriter();
  reader = std::make_unique<NAS::NasReader>(writer.get());
  tree = reader->ndtReader->readNdts(wide(folder.file("ndt")).c_str());
  reader->defaultCrs = L"ETRS89_UTM32";
  ASSERT_TRUE(read(nba(replace("DENW000000000002", 3, "3")), 2, "third.xml")) << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|11|11\nDENW000000000002|3|3\n");
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").replaced, 1);
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").inserted, 0);
}

// A delete of a class of which no object was ever imported (its table does
// not exist) deletes nothing and says so; the inserts of the same file stay.
// A delete of an absent object of an existing table deletes nothing either.
TEST_P(NasReaderTest, DeleteOfAnAbsentClassDeletesNothing) {
  ASSERT_NO_FATAL_FAILURE(addBuildings());
  auto remove = [](const char* type, const std::string& id) {
    return std::string("<wfs:Delete typeName=\"") + type + "\"><ogc:Filter><ogc:FeatureId fid=\"" + id +
           "20240101T000000Z\"/></ogc:Filter></wfs:Delete>";
  };
  ASSERT_TRUE(read(nba("<wfs:Insert>" + nbaParcel("DENW000000000001", 1, "1", 0) + "</wfs:Insert>" +
                       remove("AX_Gebaeude", "DENW0000000000G1") + remove("AX_Flurstueck", "DENW000000000009") +
                       "<wfs:Insert>" + nbaParcel("DENW000000000002", 2, "2", 20) + "</wfs:Insert>"),
                   2, "delete.xml"))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|1|1\nDENW000000000002|2|2\n");
  const std::wstring printed = takeTranscript();
  EXPECT_TRUE(contains(printed, L"Delete AX_Gebaeude DENW0000000000G1: Tabelle ax_gebaeude nicht vorhanden"))
      << win::Utf8FromWide(printed);
  EXPECT_EQ(writer->getTableCounters(L"ax_gebaeude").deleted, 0);
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").deleted, 0);
  EXPECT_EQ(writer->getAbsentCounters(L"ax_flurstueck").deleted, 1);
  EXPECT_EQ(writer->getAbsentCounters(L"ax_gebaeude").deleted, 1);
  EXPECT_EQ(query(postgres() ? "SELECT COUNT(*) FROM pg_tables WHERE tablename = 'ax_gebaeude';"
                             : "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ax_gebaeude';"),
            "0\n");
}

// Parcels bounded by an arc string and by a circle with a circular hole are
// stored with their geometry; a segment kind the parser does not read leaves
// its object out, with a message that names the kind and the gml id.
TEST_P(NasReaderTest, ArcStringAndCircleRingsAreStored) {
  auto withExterior = [](const std::string& id, int numerator, const std::string& boundary) {
    std::string member = parcel(id, numerator, nullptr, 0);
    const std::size_t from = member.find("<gml:exterior>"), to = member.find("</gml:Polygon>");
    return member.replace(from, to - from, boundary);
  };
  auto ring = [](const std::string& segments) {
    return "<gml:Ring><gml:curveMember><gml:Curve><gml:segments>" + segments +
           "</gml:segments></gml:Curve></gml:curveMember></gml:Ring>";
  };
  const std::string arcString = "<gml:exterior>" +
                                ring("<gml:ArcString><gml:posList>0 0 5 -5 10 0 15 5 10 10</gml:posList></gml:ArcString>"
                                     "<gml:LineStringSegment><gml:posList>10 10 0 10</gml:posList></gml:LineStringSegment>"
                                     "<gml:ArcString><gml:posList>0 10 -5 5 0 0</gml:posList></gml:ArcString>") +
                                "</gml:exterior>";
  const std::string circles =
      "<gml:exterior>" + ring("<gml:Circle><gml:posList>10 0 0 10 -10 0</gml:posList></gml:Circle>") +
      "</gml:exterior><gml:interior>" + ring("<gml:Circle><gml:posList>5 0 3 2 1 0</gml:posList></gml:Circle>") +
      "</gml:interior>";
  const std::string spline = "<gml:exterior>" +
                             ring("<gml:CubicSpline><gml:posList>0 0 5 -5 10 0</gml:posList></gml:CubicSpline>") +
                             "</gml:exterior>";
  ASSERT_TRUE(read(bda(withExterior("DENW000000000001", 1, arcString) + withExterior("DENW000000000002", 2, circles) +
                       withExterior("DENW000000000003", 3, spline) + parcel("DENW000000000004", 4, nullptr, 40))))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(query("SELECT gmlid, LENGTH(geom) > 100 FROM ax_flurstueck ORDER BY gmlid;"),
            postgres() ? "DENW000000000001|t\nDENW000000000002|t\nDENW000000000004|f\n"
                       : "DENW000000000001|1\nDENW000000000002|1\nDENW000000000004|0\n");
  const std::wstring printed = takeTranscript();
  EXPECT_TRUE(contains(printed, L"LineStringSegment expected (ONLY), not CubicSpline")) << win::Utf8FromWide(printed);
  EXPECT_TRUE(contains(printed, L"Objekt DENW000000000003 (AX_Flurstueck) ohne lesbare Geometrie nicht übernommen"))
      << win::Utf8FromWide(printed);
}

// Objects left out are counted as refused, whatever leaves them out: an id
// longer than an identifier (never cut: its first 16 characters may name
// another object), a coordinate that is no number, a ring without points.
// A feature id of an identifier and a time stamp addresses the identifier.
TEST_P(NasReaderTest, ObjectsLeftOutAreCountedAndLongIdsNotCut) {
  auto withPosList = [](const std::string& id, int numerator, const std::string& points) {
    std::string member = parcel(id, numerator, nullptr, 0);
    const std::size_t from = member.find("<gml:posList>") + 13, to = member.find("</gml:posList>");
    return member.replace(from, to - from, points);
  };
  ASSERT_TRUE(read(bda(parcel("DENW000000000001", 1, nullptr, 0) + parcel("DENW000000000001XYZW", 2, nullptr, 20) +
                       withPosList("DENW000000000003", 3, "0 0 10 0 nan 10 0 0") +
                       withPosList("DENW000000000004", 4, "") + parcel("DENW000000000005", 5, nullptr, 40))))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|1|\nDENW000000000005|5|\n");
  EXPECT_EQ(writer->getRefusedCount(L"ax_flurstueck"), 3) << win::Utf8FromWide(takeTranscript());
  const std::wstring dialect = postgres() ? L"NAS::NasReaderPostgreSQL::" : L"NAS::NasReaderSQLite::";
  EXPECT_TRUE(contains(takeTranscript(), dialect + L"insertDS: gml-Id DENW000000000001XYZW in ax_flurstueck länger als "
                                                    L"16 Zeichen, Objekt nicht übernommen"));

  writer->clearCounters();
  auto remove = [](const std::string& fid) {
    return "<wfs:Delete typeName=\"AX_Flurstueck\"><ogc:Filter><ogc:FeatureId fid=\"" + fid +
           "\"/></ogc:Filter></wfs:Delete>";
  };
  ASSERT_TRUE(read(nba(remove("DENW000000000001XYZW") + remove("DENW00000000000520240101T000000Z")), 2, "nba.xml"))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|1|\n");
  EXPECT_EQ(writer->getRefusedCount(L"ax_flurstueck"), 1);
  EXPECT_EQ(writer->getTableCounters(L"ax_flurstueck").deleted, 1);
}

// A file in an encoding the parser does not read is refused with that reason
// as the last word, and leaves the writer without a transaction.
TEST_P(NasReaderTest, AnEncodingNotReadIsTheReasonGiven) {
  std::string text = bda(parcel("DENW000000000001", 1, nullptr, 0));
  text.replace(text.find("UTF-8"), 5, "ISO-8859-1");
  EXPECT_FALSE(read(text, 1, "latin1.xml"));
  const std::wstring printed = lastTranscript;
  const std::wstring last = wide(folder.file("latin1.xml")) + L": Format nicht unterstützt (ISO-8859-1)\n";
  ASSERT_GE(printed.size(), last.size()) << win::Utf8FromWide(printed);
  EXPECT_EQ(printed.substr(printed.size() - last.size()), last) << win::Utf8FromWide(printed);
  EXPECT_FALSE(contains(printed, L"Transaktion")) << win::Utf8FromWide(printed);
  EXPECT_FALSE(writer->inFileTransaction());
  EXPECT_FALSE(writer->connection->inTransaction);
}

// A second object of the same key in one file is passed over with a line
// that names the key; the first one is stored.
TEST_P(NasReaderTest, ADuplicateKeyIsPassedOverWithItsName) {
  ASSERT_TRUE(read(bda(parcel("DENW000000000001", 1, nullptr, 0) + parcel("DENW000000000001", 2, nullptr, 20) +
                       parcel("DENW000000000002", 3, nullptr, 40))))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|1|\nDENW000000000002|3|\n");
  const std::wstring printed = takeTranscript();
  EXPECT_TRUE(contains(printed, L"insertDS: Objekt DENW000000000001 in ax_flurstueck schon eingefügt"))
      << win::Utf8FromWide(printed);
  EXPECT_FALSE(contains(printed, L"DENW000000000002")) << win::Utf8FromWide(printed);
}

TEST_P(NasReaderTest, EnvelopeFilter) {
  const std::string path = folder.file("box.xml");
  writeFile(path, bda(parcel("DENW000000000001", 1, nullptr, 0) + parcel("DENW000000000002", 2, nullptr, 100) +
                      parcel("DENW000000000003", 3, nullptr, 5)));
  ASSERT_TRUE(reader->doReadNas(wide(path).c_str(), 1, tree, nullptr, -1, -1, 20, 20));
  EXPECT_EQ(query("SELECT gmlid FROM ax_flurstueck ORDER BY gmlid;"), "DENW000000000001\nDENW000000000003\n");
}

TEST_P(NasReaderTest, CaptureEndsAtItsElementAndKeepsEscapedText) {
  // An empty geometry property, then one whose text and attributes need escaping.
  const std::string empty = "<gml:featureMember><AX_Flurstueck gml:id=\"DENW000000000001\"><position/>"
                            "<flurstuecksnummer><AX_Flurstuecksnummer><zaehler>7</zaehler></AX_Flurstuecksnummer>"
                            "</flurstuecksnummer></AX_Flurstueck></gml:featureMember>";
  std::string escaped = parcel("DENW000000000002", 8, nullptr, 0);
  const std::string polygon = "<gml:Polygon srsName=\"urn:adv:crs:ETRS89_UTM32\">";
  escaped.replace(escaped.find(polygon), polygon.size(),
                  "<gml:Polygon srsName=\"urn:adv:crs:ETRS89_UTM32\" gml:id=\"a&amp;&lt;b&quot;\"><gml:name>x &amp; y &lt; z</gml:name>");
  ASSERT_TRUE(read(bda(empty + escaped)));
  EXPECT_EQ(query(postgres() ? "SELECT gmlid, zae_zaehler, COALESCE(LENGTH(geom), 0) > 0 FROM ax_flurstueck ORDER BY gmlid;"
                             : "SELECT gmlid, zae_zaehler, COALESCE(LENGTH(geom), 0) > 0 FROM ax_flurstueck ORDER BY gmlid;"),
            postgres() ? "DENW000000000001|7|f\nDENW000000000002|8|t\n" : "DENW000000000001|7|0\nDENW000000000002|8|1\n");
}

// Every character of a text reaches the database as itself, as bytes of the
// file or as a character reference, beyond Windows-1252 and beyond the Basic
// Multilingual Plane.
TEST_P(NasReaderTest, TextsKeepEveryCharacter) {
  ASSERT_TRUE(read(bda(parcel("DENW000000000001", 1, "&#x1F600;", 0) +
                       parcel("DENW000000000002", 2, "\xF0\x9F\x98\x80 \xE4\xB8\xAD \xC5\x81\xC3\xB3" "d\xC5\xBA &#x20AC;", 20))))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), win::Utf8FromWide(L"DENW000000000001|1|\U0001F600\nDENW000000000002|2|\U0001F600 中 Łódź €\n"));
}

TEST_P(NasReaderTest, BadFilesLeaveTheDatabaseAsItWas) {
  ASSERT_TRUE(read(bda(parcel("DENW000000000001", 1, nullptr, 0))));
  const std::string before = dumpTables();
  std::string good;
  for (int i = 0; i < 40; ++i) {
    char id[17];
    std::snprintf(id, sizeof id, "DENW10000000%04d", i);
    good += parcel(id, i, "1", i * 20.0);
  }
  good = bda(good);
  struct Case {
    std::string name;
    std::string text;
    const wchar_t* message;
  };
  std::vector<Case> cases = {
      {"malformed", bda(parcel("DENW200000000001", 1, nullptr, 0) + "<a></b>"), L"in line"},
      {"bomb", "<!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" +
                   bda(parcel("DENW200000000002", 2, nullptr, 0, 10, "<x>&b;</x>")), L"Unknown entity: b"},
      {"external", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
                       bda(parcel("DENW200000000003", 3, nullptr, 0, 10, "<x>&e;</x>")), L"Unknown entity: e"},
      // XML allows no U+0000, not even as a reference: the text would be cut there.
      {"nul reference", bda(parcel("DENW200000000004", 4, "6&#0;7", 0)), L"Unknown entity: #0 in line"},
      // Bytes the encoding does not allow: XML makes them a fatal error, and no
      // character can stand for them in the database.
      {"malformed utf-8", bda(parcel("DENW200000000005", 5, "M\xC3(ller", 0)),
       L"Invalid byte sequence for encoding UTF-8 in line 2 on position"},
      {"encoded surrogate", bda(parcel("DENW200000000006", 6, "\xED\xA0\x80", 0)),
       L"Invalid byte sequence for encoding UTF-8 in line"},
  };
  std::mt19937 random(72);
  std::uniform_int_distribution<std::size_t> offset(200, good.size() - 40);
  for (int i = 0; i < 10; ++i) cases.push_back({"cut" + std::to_string(i), good.substr(0, offset(random)), L"in line"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name + ".xml";
    EXPECT_FALSE(read(c.text, 1, name));
    const std::wstring printed = lastTranscript;
    EXPECT_TRUE(contains(printed, wide(folder.file(name)))) << win::Utf8FromWide(printed);
    EXPECT_TRUE(contains(printed, c.message)) << win::Utf8FromWide(printed);
    EXPECT_EQ(dumpTables(), before);
  }
  // The same writer takes the corrected file whole.
  ASSERT_TRUE(read(good, 1, "good.xml"));
  EXPECT_EQ(query("SELECT COUNT(*) FROM ax_flurstueck;"), "41\n");
}

// A row the database holds from before, under a key of the file: the server
// refuses the file's INSERT between statements of another table. The statement
// is reported with the server's message, then the file; the file is rolled
// back, and once the row is gone the same writer takes the file whole.
TEST_P(NasReaderTest, AStatementTheServerRefusesEndsTheFile) {
  ASSERT_NO_FATAL_FAILURE(addBuildings());
  ASSERT_TRUE(read(bda(parcel("DENW000000000001", 1, nullptr, 0))));
  query("INSERT INTO ax_flurstueck (gmlid, zae_zaehler) VALUES ('DENW000000000005', 99);");
  const std::string before = dumpTables();

  std::string members;
  for (int i = 2; i < 9; ++i) {
    const std::string n = std::to_string(i);
    members += parcel("DENW00000000000" + n, i, nullptr, i * 20.0) + "<gml:featureMember><AX_Gebaeude gml:id=\"DENW0000000000G" +
               n + "\"><name>Haus " + n + "</name></AX_Gebaeude></gml:featureMember>";
  }
  const std::string file = bda(members);
  EXPECT_FALSE(read(file, 1, "clash.xml"));
  const std::wstring printed = lastTranscript;
  const std::size_t statement = printed.find(L"ERR: Durch das Statement\n<INSERT INTO \"ax_flurstueck\"");
  ASSERT_NE(statement, std::wstring::npos) << win::Utf8FromWide(printed);
  EXPECT_TRUE(contains(printed.substr(statement, printed.find(L">\n", statement) - statement), L"DENW000000000005"))
      << win::Utf8FromWide(printed);
  EXPECT_EQ(printed.find(L"ERR:", statement + 1), std::wstring::npos) << "one statement is reported";
  const std::size_t trace = printed.find(wide(folder.file("clash.xml")) + L": ");
  ASSERT_NE(trace, std::wstring::npos) << win::Utf8FromWide(printed);
  EXPECT_LT(statement, trace);
  const std::wstring report = printed.substr(statement, trace - statement);
  EXPECT_TRUE(contains(report, L"23505") || contains(report, L"UNIQUE")) << win::Utf8FromWide(printed);
  // The file's own line gives the kind, the table and the driver's diagnostics.
  const std::wstring line = printed.substr(trace, printed.find(L'\n', trace) - trace);
  EXPECT_TRUE(contains(line, L": INSERT in ax_flurstueck: ")) << win::Utf8FromWide(line);
  EXPECT_TRUE(contains(line, L"23505") || contains(line, L"UNIQUE")) << win::Utf8FromWide(line);
  EXPECT_EQ(dumpTables(), before);

  query("DELETE FROM ax_flurstueck WHERE gmlid = 'DENW000000000005';");
  ASSERT_TRUE(read(file, 1, "clash.xml")) << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(query("SELECT COUNT(*) FROM ax_flurstueck;"), "8\n");
  EXPECT_EQ(query("SELECT name FROM ax_gebaeude ORDER BY gmlid;"), "Haus 2\nHaus 3\nHaus 4\nHaus 5\nHaus 6\nHaus 7\nHaus 8\n");
}

TEST_P(NasReaderTest, FailedFirstFileTakesItsTableAlong) {
  const std::string whole = bda(parcel("DENW000000000001", 1, nullptr, 0) + parcel("DENW000000000002", 2, nullptr, 20));
  EXPECT_FALSE(read(whole.substr(0, whole.size() - 60), 1, "cut.xml"));
  EXPECT_EQ(query(postgres() ? "SELECT COUNT(*) FROM pg_tables WHERE tablename = 'ax_flurstueck';"
                             : "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ax_flurstueck';"),
            "0\n");
  EXPECT_TRUE(writer->counterMap().empty());
  ASSERT_TRUE(read(whole, 1, "whole.xml")) << win::Utf8FromWide(lastTranscript);
  EXPECT_EQ(rows(), "DENW000000000001|1|\nDENW000000000002|2|\n");
  EXPECT_EQ(query("SELECT zeigtauf FROM ax_flurstueck WHERE gmlid = 'DENW000000000001';"), "{L1DENW}\n");
}

TEST_P(NasReaderTest, ImportLogListsWhatNoMappingCovers) {
  qortest::TempRegistry registry;
  qortest::TempFolder temp;
  _RegSettingsInit();
  setenv("TMPDIR", temp.path().c_str(), 1);
  ASSERT_TRUE(_NasImportLogSet(true));
  NAS::NasReader logging(writer.get());
  const std::string path = folder.file("log.xml");
  writeFile(path, bda(parcel("DENW000000000001", 1, nullptr, 0, 10, "<lage>x</lage>") +
                      "<gml:featureMember><AX_Unbekannt gml:id=\"U\"/></gml:featureMember>"));
  const bool done = logging.doReadNas(wide(path).c_str(), 1, tree, nullptr);
  _NasImportLogSet(false);
  _RegSettingsExit();
  unsetenv("TMPDIR");
  ASSERT_TRUE(done);
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
    if (entry.path().string().ends_with("_nas_import_log.txt")) log = nastest::readFile(entry.path().string());
  EXPECT_NE(log.find("Attribute f\xFCr folgende Klasse fehlen: AX_Flurstueck\r\n"), std::string::npos) << log;
  // Elements on the way to a mapped one are listed too: no trigger matches them.
  EXPECT_NE(log.find("folgende Attribute fehlen:\r\n  - flurstuecksnummer\r\n  - AX_Flurstuecksnummer\r\n  - lage\r\n"),
            std::string::npos) << log;
  EXPECT_NE(log.find("folgende Klassen fehlen:\r\n  - AX_Unbekannt\r\n"), std::string::npos) << log;
}

}  // namespace

namespace {

// Angles come in degrees, or in the unit their uom names, and are stored in
// radians; an angle of a unit not known is stored as none, with a message.
TEST_P(NasReaderTest, AnglesAreStoredInRadians) {
  writeFile(folder.file("ndt3/ap_pto.xml"), R"(<NDT><nas:AP_PTO><CREATETABLE name="ap_pto">
<COL name="gmlid" type="varchar" key="true"/><COL name="dwi_drehw" type="double"/></CREATETABLE>
<WRITE col="gmlid" attr="id"/><nas:drehwinkel><WRITE col="dwi_drehw"/></nas:drehwinkel></nas:AP_PTO></NDT>)");
  NAS::NasReader::releaseTriggerTree(&tree);
  tree = reader->ndtReader->readNdts(wide(folder.file("ndt3")).c_str());
  ASSERT_NE(tree, nullptr);
  struct Case {
    const char* id;
    const char* angle;
    const char* attributes;
    double radians;  // NaN: none stored
  };
  const double pi = std::acos(-1.0), none = std::nan("");
  const Case cases[] = {
      {"DENW000000000A01", "90", "", pi / 2},
      {"DENW000000000A02", "45.000", " uom=\"urn:adv:uom:grad\"", pi / 4},
      {"DENW000000000A03", "-30", " uom=\"deg\"", -pi / 6},
      {"DENW000000000A04", "1.25", " uom=\"rad\"", 1.25},
      {"DENW000000000A05", "0", "", 0},
      {"DENW000000000A06", "100", " uom=\"urn:adv:uom:gon\"", none},
  };
  std::string members;
  for (const Case& c : cases)
    members += std::string("<gml:featureMember><AP_PTO gml:id=\"") + c.id + "\"><drehwinkel" + c.attributes + ">" +
               c.angle + "</drehwinkel></AP_PTO></gml:featureMember>";
  ASSERT_TRUE(read(bda(members))) << win::Utf8FromWide(lastTranscript);
  EXPECT_TRUE(contains(takeTranscript(), L"Winkeleinheit gon unbekannt"));
  auto expectStored = [&](const char* id, double radians) {
    const std::string stored =
        query(std::string("SELECT COALESCE(CAST(dwi_drehw AS TEXT), 'none') FROM ap_pto WHERE gmlid = '") + id + "';");
    if (std::isnan(radians))
      EXPECT_EQ(stored, "none\n") << id;
    else
      EXPECT_NEAR(std::strtod(stored.c_str(), nullptr), radians, 1e-12) << id << ": " << stored;
  };
  for (const Case& c : cases) expectStored(c.id, c.radians);

  // An update of the angle comes in degrees, or in the unit of its value, as the object did.
  auto update = [](const char* id, const char* value, const char* attributes) {
    return std::string("<wfs:Update typeName=\"AP_PTO\"><wfs:Property><wfs:Name>adv:drehwinkel</wfs:Name><wfs:Value") +
           attributes + ">" + value + "</wfs:Value></wfs:Property><ogc:Filter><ogc:FeatureId fid=\"" + id +
           "\"/></ogc:Filter></wfs:Update>";
  };
  ASSERT_TRUE(read(nba(update("DENW000000000A01", "60", "") +
                       update("DENW000000000A02", "0.5", " uom=\"urn:adv:uom:rad\"") +
                       update("DENW000000000A03", "200", " uom=\"gon\"")),
                   2, "angles.xml"))
      << win::Utf8FromWide(lastTranscript);
  EXPECT_TRUE(contains(takeTranscript(), L"NAS::NasReader::NasBdaHandler::endElement: Winkeleinheit gon unbekannt!"));
  const struct {
    const char* id;
    double radians;
  } updated[] = {{"DENW000000000A01", pi / 3}, {"DENW000000000A02", 0.5}, {"DENW000000000A03", none}};
  for (const auto& c : updated) expectStored(c.id, c.radians);
}

}  // namespace
