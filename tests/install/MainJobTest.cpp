// The main job on the installation tree: cadhost runs the tree's start.scr
// into an output folder as scripts/run.sh does, its module 23 (the
// command-line module) making the road's calls on the tree's sample
// municipality. The peers read what the road leaves: sqlite3 the embedded
// database after the update series (psql the test cluster's, for the road
// with PostgreSQL as its target), ezdxf the DXF beside the drawing; the
// transcript holds the answered boxes, the contours of every whole metre and
// the flow path.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nas/db/DatabaseFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

const std::string kScript = std::string(QOR_TREE_DIR) + "/C3D/scripts/start.scr";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ezdxf's audit of the file (errors and fixes) and its model space's entities
// per layer, "<layer> <count>" a line.
const char* const kEzdxfReport =
    "import collections, sys, ezdxf\n"
    "doc = ezdxf.readfile(sys.argv[1])\n"
    "auditor = doc.audit()\n"
    "print('audit', len(auditor.errors), len(auditor.fixes))\n"
    "layers = collections.Counter(e.dxf.layer for e in doc.modelspace())\n"
    "for name in sorted(layers): print(name, layers[name])\n";

// The same counts of the drawing file, as the stand-in reads it.
std::string layerCounts(const std::string& drawing) {
  acad::AcDbDatabase database(false, true);
  EXPECT_EQ(database.readDwgFile(win::WideFromUtf8(drawing).c_str()), acad::eOk) << drawing;
  std::map<std::string, int> counts;
  acad::AcDbObjectId space = acad::detail::findRecord(database.blockTableId(), acad::ACDB_MODEL_SPACE);
  acad::detail::readResident<acad::AcDbBlockTableRecord>(space, [&](const acad::AcDbBlockTableRecord& record) {
    for (auto it = record.newIterator(); !it->done(); it->step())
      acad::detail::readResident<acad::AcDbEntity>(it->getEntityId(), [&](const acad::AcDbEntity& entity) {
        ++counts[win::Utf8FromWide(entity.layer())];
      });
  });
  std::string text;
  for (const auto& [layer, count] : counts) text += layer + " " + std::to_string(count) + "\n";
  return text;
}

int occurrences(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) count += line.find(text) != std::string::npos;
  return count;
}

// The final state of the update series as counted by the database's own
// client: parcels, buildings, land-use areas of all their tables, the
// replaced parcel's area and the three deleted objects.
void expectFinalState(const std::function<std::string(const std::string&)>& query) {
  EXPECT_EQ(query("SELECT count(*) FROM ax11001_flurstueck"), "146\n");
  EXPECT_EQ(query("SELECT count(*) FROM ax31001_gebaeude"), "73\n");
  EXPECT_EQ(query("SELECT afl_amtliche_fl FROM ax11001_flurstueck WHERE gmlid = 'DENW110000000006'"), "1234.5\n");
  EXPECT_EQ(query("SELECT count(*) FROM ax11001_flurstueck WHERE gmlid = 'DENW110000000013'"), "0\n");
  EXPECT_EQ(query("SELECT count(*) FROM ax31001_gebaeude WHERE gmlid = 'DENW310000000010'"), "0\n");
  EXPECT_EQ(query("SELECT count(*) FROM ax42015_flugverkehr WHERE gmlid = 'DENW410000000013'"), "0\n");
  int landUse = 0;
  for (const char* table :
       {"ax41001_wohnbaufl", "ax41002_industrie_und_gewfl", "ax41003_halde", "ax41004_bergbaubetrieb",
        "ax41005_tagebau_grube_steinbr", "ax41006_fl_gem_nutzung", "ax41007_fl_bes_funkt_praeg",
        "ax41008_sport_freizeit_und_erholfl", "ax41009_friedhof", "ax42001_strassenverkehr", "ax42006_weg",
        "ax42009_platz", "ax42010_bahnverkehr", "ax42015_flugverkehr", "ax42016_schiffsverkehr",
        "ax43001_landwirtschaft", "ax43002_wald", "ax43003_gehoelz", "ax43004_heide", "ax43005_moor",
        "ax43006_sumpf", "ax43007_unland_veg_lose_fl", "ax44001_fliessgewaesser", "ax44005_hafenbecken",
        "ax44006_stehendes_gewaesser", "ax44007_meer"})
    landUse += std::atoi(query(std::string("SELECT count(*) FROM ") + table).c_str());
  EXPECT_EQ(landUse, 146);
}

class MainJob : public ::testing::Test {
 protected:
  // cadhost runs the script into the output folder with a registry store of
  // the test's own, which cadhost fills as the tree's own store: the tree as
  // the host's folder and its C3D as the installation.
  qortest::ProgramResult run(const std::string& script) const {
    std::filesystem::create_directories(out);
    return qortest::runProgram("QOR_OUT='" + out + "' QOR_TREE='" + QOR_TREE_DIR + "' QOR_REGISTRY_FILE='" +
                               folder.file("host/registry.txt") + "' '" + CADHOST_PATH + "' '" + script + "'");
  }

  // The module's steps the transcript shows, whatever the database target:
  // the project system, the three imports with every box answered (three
  // times started on the size, twice "Nein" to the deletion of the data),
  // the horizon, a contour on each whole metre from 100 m to 114 m and the
  // flow path into the hollow's pit, about 36 m long.
  static void expectRoad(const std::vector<std::string>& transcript, const std::string& all) {
    const std::map<std::string, int> expected = {
        {" - qor: Brennik für Civil 3D gestartet", 1},
        {"probe: ModelGetCoordSystem -> 25832", 1},
        {"probe: NasSetParams -> 1", 1},
        {"Soll der Import gestartet werden? (Ja/Nein) Ja", 3},
        {"Sollen die Daten gelöscht werden? (richtig bei Vorliegen einer NEUEN Erstabgabe) (Ja/Nein/Abbrechen) "
         "Nein",
         2},
        {"qor: Datenbestand importieren...", 3},
        {"probe: NasImportFile -> 1", 3},
        {"[Meldung] qor: Horizont aus 11865 Punkten erzeugt. (OK)", 1},
        {"probe: FlowPathValid -> 1", 1},
        {"probe: NasTableGetRecData -> '1234,50'", 1},
        {"attrValue8=1234.5", 1},
        {"qor: application unloaded.", 1},
    };
    for (const auto& [line, count] : expected) EXPECT_EQ(occurrences(transcript, line), count) << line << "\n" << all;
    std::vector<double> heights;
    std::vector<int> parts;
    double length = 0;
    for (const std::string& line : transcript) {
      const std::string points = "probe: DgmHorizonContourPartPoints -> ",
                        count = "probe: DgmHorizonContourPartsCount -> ", flow = "probe: FlowPathGetLength -> ";
      if (line.rfind(points, 0) == 0) heights.push_back(std::stod(line.substr(line.rfind('|') + 1)));
      if (line.rfind(count, 0) == 0) parts.push_back(std::stoi(line.substr(count.size())));
      if (line.rfind(flow, 0) == 0) length = std::stod(line.substr(flow.size()));
    }
    ASSERT_EQ(heights.size(), 15u) << all;
    ASSERT_EQ(parts.size(), 15u) << all;
    for (size_t i = 0; i < heights.size(); ++i) {
      EXPECT_EQ(heights[i], 100.0 + static_cast<double>(i)) << "on its whole metre";
      EXPECT_GE(parts[i], 1) << heights[i];
    }
    EXPECT_GT(length, 30) << all;
    EXPECT_LT(length, 60) << all;
  }

  qortest::TempFolder folder;
  const std::string out = folder.file("out") + "/";
};

// The shipped road: the database beside the drawing, the drawing with the
// horizon's triangles and its DXF, and the lines saying what lies where.
TEST_F(MainJob, TheShippedRoadLeavesDatabaseDrawingAndDxfInTheOutputFolder) {
  const qortest::ProgramResult result = run(kScript);
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  const std::vector<std::string> transcript = linesOf(result.output);
  expectRoad(transcript, result.output);
  for (const std::string& line : {"Zeichnung: " + out + "Musterstadt.dwg", "DXF: " + out + "Musterstadt.dxf",
                                  "Datenbank: " + out + "Musterstadt_qorALKIS.sqlite", "Bild: " + out + "map.png"})
    EXPECT_EQ(occurrences(transcript, line), 1) << line << "\n" << result.output;

  const std::string database = out + "Musterstadt_qorALKIS.sqlite";
  ASSERT_TRUE(std::filesystem::exists(database));
  expectFinalState([&](const std::string& sql) {
    return qortest::runProgram("sqlite3 '" + database + "' \"" + sql + "\"").output;
  });

  ASSERT_TRUE(std::filesystem::exists(out + "Musterstadt.dwg"));
  const std::string layers = layerCounts(out + "Musterstadt.dwg");
  EXPECT_NE(layers.find("DGM-Musterstadt "), std::string::npos) << layers;
  const qortest::ProgramResult dxf =
      qortest::runProgram("/usr/bin/python3 - '" + out + "Musterstadt.dxf'", kEzdxfReport);
  ASSERT_EQ(dxf.exitCode, 0) << dxf.errors;
  EXPECT_EQ(dxf.output, "audit 0 0\n" + layers);
  // The map lies on the parcel layers, one closed outline a parcel.
  EXPECT_NE(layers.find("flurstueck"), std::string::npos) << layers;

  // The picture of the drawn map: a good share of its pixels lit.
  cairo_surface_t* picture = cairo_image_surface_create_from_png((out + "map.png").c_str());
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  long lit = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) lit += (*reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFF) != 0;
  cairo_surface_destroy(picture);
  EXPECT_GT(lit, static_cast<long>(width) * height / 10) << "of " << width << " x " << height;
}

// The same road with the test cluster as the database target: the script's
// one line of the target given the cluster instead.
TEST_F(MainJob, TheShippedRoadIntoPostgreSQLGivesTheSameCounts) {
  const qortest::PostgresServer server = qortest::postgresServer();
  ASSERT_FALSE(server.host.empty()) << "no PostgreSQL test server: run the tests through scripts/test.sh";
  qortest::PostgresDatabase database;
  database.create();
  ASSERT_FALSE(database.name.empty());
  std::ifstream shipped(kScript);
  std::string script((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  // Through the cluster's socket, which trusts local logins: the password
  // has characters the module's call line keeps for itself.
  const std::string sqlite = "'DataTarget=SQLite\\nDatabase=${QOR_OUT}Musterstadt'";
  const size_t target = script.find(sqlite);
  ASSERT_NE(target, std::string::npos) << "the script's database target";
  script.replace(target, sqlite.size(),
                 "'DataTarget=PostgreSQL\\nDatabase=" + database.name + "\\nServer=" +
                     std::string(std::getenv("QOR_PG_SOCKET_DIR")) + "\\nPort=" + std::to_string(server.port) +
                     "\\nUser_Name=" + server.user + "\\nPassword=trust'");
  const std::string file = folder.file("start-postgres.scr");
  std::ofstream(file) << script;
  const qortest::ProgramResult result = run(file);
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  expectRoad(linesOf(result.output), result.output);
  EXPECT_FALSE(std::filesystem::exists(out + "Musterstadt_qorALKIS.sqlite"));
  expectFinalState([&](const std::string& sql) {
    return qortest::runProgram(database.psqlCommand() + " -c \"" + sql + "\"").output;
  });
}

}  // namespace
