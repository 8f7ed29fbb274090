// The main job on the installation tree: cadhost runs the tree's start.scr
// into an output folder as scripts/run.sh does, its module 23 (the
// command-line module) making the road's calls on the tree's sample
// municipality. The peers read what the road leaves: sqlite3 the embedded
// database after the update series (psql the test cluster's, for the road
// with PostgreSQL as its target), ezdxf the DXF beside the drawing (its
// entities, five parcels' outlines against the database and the NAS files,
// the contours' heights on the terrain's triangles), cairo the map's picture
// and IFC++ the pipe network's IFC file; the transcript holds the answered
// boxes, the contours of every whole metre and the flow path.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nas/db/DatabaseFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/win/CodePage.h"
#include "support/IfcText.h"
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

// Five parcels of the map's first row whose outlines the DXF must keep:
// three with an arc, the one the update series replaced and a plain one.
const char* const kParcels[] = {"DENW110000000001", "DENW110000000002", "DENW110000000005", "DENW110000000006",
                                "DENW110000000009"};

// What check_road_dxf.py (ezdxf) reads in the DXF: the audit line, the
// entities per layer ("<layer> <count>" a line), the terrain's heights at
// each contour polyline's vertices (lowest, highest), the five parcels'
// boxes and the failures of their outlines.
struct DxfReading {
  std::string audit, layers;
  std::vector<std::array<double, 2>> contours;
  std::map<std::string, std::array<double, 4>> parcels;
  std::vector<std::string> failures;
};

DxfReading readDxf(const std::string& out) {
  const std::string samples = std::string(QOR_TREE_DIR) + "/C3D/samples/";
  std::string command = "/usr/bin/python3 '" CHECK_ROAD_DXF "' '" + out + "Musterstadt.dxf' '" + out +
                        "Musterstadt_qorALKIS.sqlite' DGM-Musterstadt DGM-Hoehenlinien";
  for (const char* file : {"Musterstadt_BDA.xml", "Musterstadt_NBA_1.xml", "Musterstadt_NBA_2.xml"})
    command += " '" + samples + file + "'";
  command += " --";
  for (const char* parcel : kParcels) command += std::string(" ") + parcel;
  const qortest::ProgramResult result = qortest::runProgram(command);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  DxfReading reading;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "audit") {
      reading.audit = line;
    } else if (word == "contour") {
      // "nan" off the terrain: strtod reads it, the stream would not.
      std::string low, high;
      words >> low >> high;
      reading.contours.push_back({std::strtod(low.c_str(), nullptr), std::strtod(high.c_str(), nullptr)});
    } else if (word == "parcel") {
      std::string id;
      std::array<double, 4> box{};
      words >> id >> box[0] >> box[1] >> box[2] >> box[3];
      reading.parcels[id] = box;
    } else if (word == "FAIL") {
      reading.failures.push_back(line);
    } else {
      reading.layers += line + "\n";
    }
  }
  return reading;
}

// The numbers behind " | " in the transcript's first line that begins with
// the prefix.
std::vector<double> outputsOf(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<double> values;
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) != 0) continue;
    for (size_t at = line.find(" | "); at != std::string::npos; at = line.find(" | ", at + 3))
      values.push_back(std::strtod(line.c_str() + at + 3, nullptr));
    break;
  }
  return values;
}

// The sum of the integer results of a call in the transcript.
int resultSum(const std::vector<std::string>& lines, const std::string& call) {
  const std::string prefix = "Ergebnis: " + call + " -> ";
  int sum = 0;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) sum += std::atoi(line.c_str() + prefix.size());
  return sum;
}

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
        {"Ergebnis: ModelGetCoordSystem -> 25832", 1},
        {"Ergebnis: NasSetParams -> 1", 1},
        {"Soll der Import gestartet werden? (Ja/Nein) Ja", 3},
        {"Sollen die Daten gelöscht werden? (richtig bei Vorliegen einer NEUEN Erstabgabe) (Ja/Nein/Abbrechen) "
         "Nein",
         2},
        {"qor: Datenbestand importieren...", 3},
        {"Ergebnis: NasImportFile -> 1", 3},
        {"[Meldung] qor: Horizont aus 11865 Punkten erzeugt. (OK)", 1},
        {"Ergebnis: FlowPathValid -> 1", 1},
        {"Ergebnis: NasTableGetRecData -> '1234,50'", 1},
        // The parcels and buildings as the property tables count them.
        {"Ergebnis: NasTableRecCount -> 146", 1},
        {"Ergebnis: NasTableRecCount -> 73", 1},
        {"attrValue8=1234.5", 1},
        {"qor: 3 Elemente zum Export selektiert.", 1},
        {"qor: BIM-Export abgeschlossen.", 1},
        {"qor: application unloaded.", 1},
    };
    for (const auto& [line, count] : expected) EXPECT_EQ(occurrences(transcript, line), count) << line << "\n" << all;
    // The road is walked without an error (the street names at their height among the rest).
    for (const std::string& line : transcript) EXPECT_NE(line.rfind("qor-ERR", 0), 0u) << line;
    // The results the operator reads name no address of the process.
    const std::regex address("0x[0-9a-f]{6,}");
    for (const std::string& line : transcript)
      if (line.rfind("Ergebnis: ", 0) == 0) EXPECT_FALSE(std::regex_search(line, address)) << line;
    // Each level's line: its parts drawn and its height.
    std::vector<double> heights;
    std::vector<int> parts;
    double length = 0;
    for (const std::string& line : transcript) {
      const std::string draw = "Ergebnis: DgmHorizonContourDraw -> ", flow = "Ergebnis: FlowPathGetLength -> ";
      if (line.rfind(draw, 0) == 0) {
        parts.push_back(std::stoi(line.substr(draw.size())));
        heights.push_back(std::stod(line.substr(line.rfind('|') + 1)));
      }
      if (line.rfind(flow, 0) == 0) length = std::stod(line.substr(flow.size()));
    }
    ASSERT_EQ(heights.size(), 15u) << all;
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
                                  "Datenbank: " + out + "Musterstadt_qorALKIS.sqlite", "Bild: " + out + "map.png",
                                  "IFC: " + out + "Kanal.ifc"})
    EXPECT_EQ(occurrences(transcript, line), 1) << line << "\n" << result.output;

  const std::string database = out + "Musterstadt_qorALKIS.sqlite";
  ASSERT_TRUE(std::filesystem::exists(database));
  expectFinalState([&](const std::string& sql) {
    return qortest::runProgram("sqlite3 '" + database + "' \"" + sql + "\"").output;
  });

  ASSERT_TRUE(std::filesystem::exists(out + "Musterstadt.dwg"));
  const std::string layers = layerCounts(out + "Musterstadt.dwg");
  EXPECT_NE(layers.find("DGM-Musterstadt "), std::string::npos) << layers;
  const DxfReading dxf = readDxf(out);
  EXPECT_EQ(dxf.audit, "audit 0 0");
  EXPECT_EQ(dxf.layers, layers);
  // The map lies on the parcel layers, one closed outline a parcel: five of
  // them equal the database's rings, arcs on their circles.
  EXPECT_NE(layers.find("flurstueck"), std::string::npos) << layers;
  // Every table the sample holds has its layer group in the shipped style.
  EXPECT_EQ(("\n" + layers).find("\n[ALKIS]-"), std::string::npos) << layers;
  // The sample's 15 street names, line texts along their streets, are drawn.
  EXPECT_NE(("\n" + layers).find("\n[[ALKIS]-Signaturen]-strassenverkehr 15\n"), std::string::npos) << layers;
  EXPECT_EQ(dxf.parcels.size(), std::size(kParcels));
  for (const std::string& failure : dxf.failures) ADD_FAILURE() << failure;

  // Every part of every level drawn, each polyline on its whole metre of the
  // drawn terrain, every level from 100 m to 114 m among them; the flow path
  // one polyline on its own layer.
  const int drawn = resultSum(transcript, "DgmHorizonContourDraw");
  EXPECT_EQ(dxf.contours.size(), static_cast<size_t>(drawn));
  EXPECT_NE(layers.find("DGM-Fliessweg 1\n"), std::string::npos) << layers;
  // The terrain's layers in the true colours the script gives (packed RGB):
  // grey, brown and blue.
  const qortest::ProgramResult colours = qortest::runProgram(
      "/usr/bin/python3 -c \"import ezdxf, sys\n"
      "layers = ezdxf.readfile(sys.argv[1]).layers\n"
      "for name in ('DGM-Musterstadt', 'DGM-Hoehenlinien', 'DGM-Fliessweg'): print(layers.get(name).rgb)\" '" +
      out + "Musterstadt.dxf'");
  EXPECT_EQ(colours.output, "(128, 128, 128)\n(160, 82, 45)\n(0, 0, 255)\n") << colours.errors;
  std::set<double> levels;
  for (const auto& [lowest, highest] : dxf.contours) {
    const double level = std::round(lowest);
    EXPECT_NEAR(lowest, level, 1e-6) << "on the terrain at " << lowest << " .. " << highest;
    EXPECT_NEAR(highest, level, 1e-6) << "on the terrain at " << lowest << " .. " << highest;
    levels.insert(level);
  }
  std::set<double> metres;
  for (int level = 100; level <= 114; ++level) metres.insert(level);
  EXPECT_EQ(levels, metres);

  // The picture of the drawn map: a good share of its pixels lit.
  cairo_surface_t* picture = cairo_image_surface_create_from_png((out + "map.png").c_str());
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const auto litAt = [&](int x, int y) {
    return (*reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFF) != 0;
  };
  long lit = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) lit += litAt(x, y);
  EXPECT_GT(lit, static_cast<long>(width) * height / 10) << "of " << width << " x " << height;
  // The view's window the script printed with the picture (lower-left corner
  // and size) is the picture's: the five parcels' boxes each hold drawn
  // pixels, more than a minimal share of their own.
  const std::vector<double> window = outputsOf(transcript, "Ergebnis: ViewWind -> ");
  ASSERT_EQ(window.size(), 9u) << result.output;
  const double perPixel = window[4] / height;
  EXPECT_NEAR(window[3] / perPixel, width, 1.0) << "the window's width";
  for (const auto& [parcel, box] : dxf.parcels) {
    const int left = static_cast<int>(std::ceil((box[0] - window[0]) / perPixel)),
              right = static_cast<int>(std::floor((box[2] - window[0]) / perPixel)),
              top = height - static_cast<int>(std::floor((box[3] - window[1]) / perPixel)),
              bottom = height - static_cast<int>(std::ceil((box[1] - window[1]) / perPixel));
    ASSERT_TRUE(left >= 0 && right < width && top >= 0 && bottom < height && left < right && top < bottom)
        << parcel << " lies outside the picture: " << left << ".." << right << " x " << top << ".." << bottom;
    long own = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) own += litAt(x, y);
    EXPECT_GT(own * 50, static_cast<long>(right - left + 1) * (bottom - top + 1))
        << parcel << ": " << own << " pixels drawn";
  }

  // The map as a reader sees it, at the places ezdxf finds in the DXF
  // (map_places.py): land use in its class's colour, boundaries between
  // parcels drawn over the fills, the parcel numbers (one a fraction) and the
  // boundary points' and trees' symbols.
  const auto pixelAt = [&](double x, double y) {
    const int px = static_cast<int>(std::lround((x - window[0]) / perPixel));
    const int py = height - static_cast<int>(std::lround((y - window[1]) / perPixel));
    if (px < 0 || py < 0 || px >= width || py >= height) return std::array<int, 3>{-1000, -1000, -1000};
    const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + py * stride + 4 * px);
    return std::array<int, 3>{static_cast<int>(argb >> 16 & 255), static_cast<int>(argb >> 8 & 255),
                              static_cast<int>(argb & 255)};
  };
  const auto colourDistance = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
  };
  // The share of the pixels of a box (model coordinates) unlike a colour.
  const auto unlike = [&](double x0, double y0, double x1, double y1, const std::array<int, 3>& colour) {
    int all = 0, other = 0;
    for (double y = y0; y <= y1; y += perPixel)
      for (double x = x0; x <= x1; x += perPixel) {
        ++all;
        other += colourDistance(pixelAt(x, y), colour) > 24;
      }
    return all ? static_cast<double>(other) / all : 0.0;
  };
  const qortest::ProgramResult places =
      qortest::runProgram("/usr/bin/python3 '" MAP_PLACES "' '" + out + "Musterstadt.dxf'");
  ASSERT_EQ(places.exitCode, 0) << places.errors;
  std::map<std::string, int> seen;
  for (const std::string& line : linesOf(places.output)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    ++seen[kind];
    if (kind == "fill") {
      std::string name;
      double x, y;
      std::array<int, 3> rgb{};
      in >> name >> x >> y >> rgb[0] >> rgb[1] >> rgb[2];
      EXPECT_LE(colourDistance(pixelAt(x, y), rgb), 8) << line;
      // What the class looks like on an ALKIS map.
      if (name == "wald") EXPECT_TRUE(rgb[1] > rgb[0] + 20 && rgb[1] > rgb[2] + 20) << "green: " << line;
      if (name.find("gewaesser") != std::string::npos) EXPECT_TRUE(rgb[2] > rgb[0] + 20) << "blue: " << line;
      if (name == "wohnbaufl") EXPECT_TRUE(rgb[0] > rgb[1] + 10) << "reddish: " << line;
    } else if (kind == "line") {
      double x, y, ax, ay, bx, by;
      in >> x >> y >> ax >> ay >> bx >> by;
      // Across the boundary, a pixel unlike the fills on both sides.
      const std::array<int, 3> left = pixelAt(ax, ay), right = pixelAt(bx, by);
      bool drawn = false;
      for (int step = -2; step <= 2 && !drawn; ++step) {
        const double t = step * perPixel / std::hypot(bx - ax, by - ay);
        const std::array<int, 3> at = pixelAt(x + t * (bx - ax), y + t * (by - ay));
        drawn = colourDistance(at, left) > 48 && colourDistance(at, right) > 48;
      }
      EXPECT_TRUE(drawn) << "no boundary drawn: " << line;
    } else if (kind == "text") {
      double x0, y0, x1, y1;
      in >> x0 >> y0 >> x1 >> y1;
      const std::array<int, 3> around = pixelAt(x0 - 2, y0 - 2);
      EXPECT_GT(unlike(x0, y0, x1, y1, around), 0.01) << "no text drawn: " << line;
    } else if (kind == "symbol") {
      std::string block;
      double x, y;
      in >> block >> x >> y;
      const std::array<int, 3> around = pixelAt(x + 3, y + 3);
      EXPECT_GT(unlike(x - 2, y - 2, x + 2, y + 2, around), 0.1) << "no symbol drawn: " << line;
    }
  }
  EXPECT_EQ(seen["fill"], 5) << places.output;
  EXPECT_EQ(seen["line"], 3) << places.output;
  EXPECT_EQ(seen["text"], 3) << places.output;
  EXPECT_EQ(seen["symbol"], 7) << places.output;
  cairo_surface_destroy(picture);

  // IFC++ reads the pipe network: the two manholes and the pipe, each with its
  // property set.
  // The export of the selected elements writes IFC4X3, which IFC++ reads in
  // IFC4's form.
  std::stringstream written;
  written << std::ifstream(out + "Kanal.ifc", std::ios::binary).rdbuf();
  EXPECT_NE(written.str().find("FILE_SCHEMA(('IFC4X3'));"), std::string::npos);
  std::ofstream(out + "Kanal-ifc4.ifc", std::ios::binary) << qortest::readableAsIfc4(written.str());
  const qortest::ProgramResult ifc = qortest::runProgram("'" IFCDUMP_PATH "' '" + out + "Kanal-ifc4.ifc'");
  ASSERT_EQ(ifc.exitCode, 0) << ifc.errors;
  const std::vector<std::string> sets = linesOf(ifc.output);
  const std::map<std::string, int> expectedSets = {
      {"schema IFC4", 1},
      {"pset qorMod23-Schacht", 2},
      {"pset qorMod23-Haltung", 1},
      {"qorMod23-Schacht|Bauelement|Schacht|IfcLabel", 2},
      {"qorMod23-Schacht|Name|S 1|IfcLabel", 1},
      {"qorMod23-Schacht|Name|S 2|IfcLabel", 1},
      {"qorMod23-Haltung|Bauelement|Haltung|IfcLabel", 1},
      {"qorMod23-Haltung|Name|H 1|IfcLabel", 1},
      {"qorMod23-Haltung|Elementart|Schmutzwasser|IfcLabel", 1},
  };
  for (const auto& [line, count] : expectedSets)
    EXPECT_EQ(std::count(sets.begin(), sets.end(), line), count) << line << "\n" << ifc.output;
}

// Without its output folder the script stops before it writes anything,
// rather than filling the folder it was started in.
TEST_F(MainJob, TheShippedRoadRefusesToRunWithoutItsOutputFolder) {
  const std::string here = folder.file("here");
  std::filesystem::create_directories(here);
  const qortest::ProgramResult result =
      qortest::runProgram("cd '" + here + "' && QOR_OUT= QOR_TREE='" + QOR_TREE_DIR + "' QOR_REGISTRY_FILE='" +
                          folder.file("host/registry.txt") + "' '" + CADHOST_PATH + "' '" + kScript + "'");
  EXPECT_NE(result.exitCode, 0) << result.output;
  EXPECT_NE(result.errors.find("Ausgabeordner: /"), std::string::npos) << result.errors;
  EXPECT_TRUE(std::filesystem::is_empty(here)) << "nothing written into the current folder";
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
  const std::string sqlite = "'DataTarget=SQLite\\nDatabase=Musterstadt'";
  const size_t target = script.find(sqlite);
  ASSERT_NE(target, std::string::npos) << "the script's database target";
  script.replace(target, sqlite.size(),
                 "'DataTarget=PostgreSQL\\nDatabase=" + database.name + "\\nServer=" +
                     std::string(std::getenv("QOR_PG_SOCKET_DIR")) + "\\nPort=" + std::to_string(server.port) +
                     "\\nUser_Name=" + server.user + "\\nPassword=trust'");
  // The test's database exists already: no box asks to make it.
  const std::string made = "answer \"angelegt\" yes\n";
  const size_t madeAt = script.find(made);
  ASSERT_NE(madeAt, std::string::npos) << "the script's answer to the database question";
  script.erase(madeAt, made.size());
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
