// The main job on the installation tree: cadhost runs the tree's start.scr
// into an output folder as scripts/run.sh does, and ezdxf audits the DXF it
// leaves beside the drawing. The road's steps that an application module
// makes run here through the C probe as module 23 on the tree's sample
// municipality: the base file and the two update files imported into SQLite
// beside the drawing and into the test cluster's PostgreSQL, read back by
// sqlite3 and psql; the sample terrain's contours every metre and a flow path.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/ProbeCadhost.h"
#include "nas/db/DatabaseFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"

namespace {

const std::string kSamples = std::string(QOR_TREE_DIR) + "/C3D/samples/";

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

class MainJob : public qortest::ProbeCadhost {
 protected:
  // The module's road up to the imports: the project system, the database
  // target and the three files, each import's boxes answered (the base
  // file: create the database, start; an update: start, keep the data).
  static std::string importRoad(const std::string& params) {
    std::string road =
        "qorMod23Start\n"
        "qorMod23Cmd0 \"ModelSetCoordSystem model 25832; NasSetParams model '" +
        params +
        "' 1 0\"\n"
        "expect probe: NasSetParams -> 1\n"
        "answer yes\nanswer yes\n"
        "qorMod23Cmd0 \"NasImportFile model " +
        kSamples +
        "Musterstadt_BDA.xml 0\"\n"
        "expect probe: NasImportFile -> 1\n";
    for (const char* update : {"Musterstadt_NBA_1.xml", "Musterstadt_NBA_2.xml"})
      road += std::string("answer yes\nanswer no\nqorMod23Cmd0 \"NasImportFile model ") + kSamples + update +
              " 0\"\nexpect probe: NasImportFile -> 1\n";
    return road;
  }

  // The final state of the update series as counted by the database's own
  // client: parcels, buildings, land-use areas of all their tables, the
  // replaced parcel's area and the three deleted objects.
  static void expectFinalState(const std::function<std::string(const std::string&)>& query) {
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
};

TEST_F(MainJob, TheScriptLeavesTheDrawingAndItsDxfInTheOutputFolder) {
  const std::string out = folder.file("out") + "/";
  std::filesystem::create_directories(out);
  const qortest::ProgramResult result =
      qortest::runProgram("QOR_OUT='" + out + "' QOR_TREE='" + QOR_TREE_DIR + "' QOR_REGISTRY_FILE='" + registry() +
                          "' '" + CADHOST_PATH + "' '" + QOR_TREE_DIR + "/C3D/scripts/start.scr'");
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  const std::vector<std::string> transcript = linesOf(result.output);
  for (const std::string& line : {std::string(" - qor: Brennik für Civil 3D gestartet"),
                                  std::string("qor: application unloaded."), "Zeichnung: " + out + "Musterstadt.dwg",
                                  "DXF: " + out + "Musterstadt.dxf"}) {
    bool found = false;
    for (const std::string& shown : transcript) found = found || shown.find(line) != std::string::npos;
    EXPECT_TRUE(found) << line << "\n" << result.output;
  }
  ASSERT_TRUE(std::filesystem::exists(out + "Musterstadt.dwg"));
  const qortest::ProgramResult dxf =
      qortest::runProgram("/usr/bin/python3 - '" + out + "Musterstadt.dxf'", kEzdxfReport);
  ASSERT_EQ(dxf.exitCode, 0) << dxf.errors;
  EXPECT_EQ(dxf.output, "audit 0 0\n" + layerCounts(out + "Musterstadt.dwg"));
}

TEST_F(MainJob, TheSampleAndItsUpdateSeriesImportIntoSQLiteBesideTheDrawing) {
  const std::string drawing = folder.file("Musterstadt.dwg"), dxf = folder.file("Musterstadt.dxf");
  const qortest::ProgramResult result = run(importRoad("DataTarget=SQLite\\nDatabase=" + folder.file("Musterstadt")) +
                                            "save " + drawing + "\nsave " + dxf + "\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  // The drawing that holds the controller's records, as ezdxf reads it.
  const qortest::ProgramResult read = qortest::runProgram("/usr/bin/python3 - '" + dxf + "'", kEzdxfReport);
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  EXPECT_EQ(read.output, "audit 0 0\n" + layerCounts(drawing));
  const std::string database = folder.file("Musterstadt_qorALKIS.sqlite");
  ASSERT_TRUE(std::filesystem::exists(database));
  expectFinalState([&](const std::string& sql) {
    return qortest::runProgram("sqlite3 '" + database + "' \"" + sql + "\"").output;
  });
}

TEST_F(MainJob, TheSampleAndItsUpdateSeriesImportIntoPostgreSQL) {
  const qortest::PostgresServer server = qortest::postgresServer();
  ASSERT_FALSE(server.host.empty()) << "no PostgreSQL test server: run the tests through scripts/test.sh";
  qortest::PostgresDatabase database;
  database.create();
  ASSERT_FALSE(database.name.empty());
  // Through the cluster's socket, which trusts local logins: the password
  // has characters the probe's call line keeps for itself.
  const char* socket = std::getenv("QOR_PG_SOCKET_DIR");
  const qortest::ProgramResult result =
      run(importRoad("DataTarget=PostgreSQL\\nDatabase=" + database.name + "\\nServer=" + std::string(socket) +
                     "\\nPort=" + std::to_string(server.port) + "\\nUser_Name=" + server.user + "\\nPassword=trust"));
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  expectFinalState([&](const std::string& sql) {
    return qortest::runProgram(database.psqlCommand() + " -c \"" + sql + "\"").output;
  });
}

// The horizon of the sample terrain: a contour at every whole metre between
// its lowest and highest point, each on its level; the flow path from the
// hollow's eastern rim ends in its pit, about 36 m away (valid: not at the
// terrain's edge).
TEST_F(MainJob, TheSampleTerrainGivesContoursEveryMetreAndAFlowPath) {
  std::string calls = "1 = LayerCreate model DGM-Musterstadt 7 1 1 0 0 0 0 null null; 2 = LayerGetID $1; "
                      "DgmHorizonFromXYZ model $2 '" + kSamples + "Musterstadt.xyz' null 0 1 1; DgmModelInit model";
  for (int level = 100; level <= 114; ++level)
    calls += "; 3 = DgmHorizonContourCreate model $2 " + std::to_string(level) +
             "; DgmHorizonContourPartsCount $3; DgmHorizonContourPartPoints $3 0; DgmHorizonContourFree $3";
  calls += "; 4 = FlowPathCreate model $2 360440 5620140 103.331; FlowPathValid $4; FlowPathGetLength $4; "
           "FlowPathDestroy $4";
  const qortest::ProgramResult result = run("qorMod23Start\nqorMod23Cmd0 \"" + calls + "\"\n" +
                                            "expect probe: DgmHorizonFromXYZ -> 1\n");
  ASSERT_EQ(result.exitCode, 0) << result.errors << result.output;
  std::vector<double> heights;
  std::vector<int> parts;
  double length = 0;
  bool valid = false;
  for (const std::string& line : linesOf(result.output)) {
    const std::string points = "probe: DgmHorizonContourPartPoints -> ", count = "probe: DgmHorizonContourPartsCount -> ",
                      flow = "probe: FlowPathGetLength -> ";
    if (line.rfind(points, 0) == 0) heights.push_back(std::stod(line.substr(line.rfind('|') + 1)));
    if (line.rfind(count, 0) == 0) parts.push_back(std::stoi(line.substr(count.size())));
    if (line.rfind(flow, 0) == 0) length = std::stod(line.substr(flow.size()));
    valid = valid || line == "probe: FlowPathValid -> 1";
  }
  ASSERT_EQ(heights.size(), 15u) << result.output;
  for (size_t i = 0; i < heights.size(); ++i) {
    EXPECT_EQ(heights[i], 100.0 + static_cast<double>(i)) << "on its whole metre";
    EXPECT_GE(parts[i], 1) << heights[i];
  }
  EXPECT_TRUE(valid) << result.output;
  EXPECT_GT(length, 30) << result.output;
  EXPECT_LT(length, 60) << result.output;
}

}  // namespace
