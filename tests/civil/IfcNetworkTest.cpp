// The host's IFC file as a BIM viewer reads it: the main job's pipe network
// (the line of install/scripts/start.scr that builds it) exported by the
// export of the selected elements in cadhost, on the installation tree with
// its shipped property definitions; the whole drawing's export of solids and
// block references; and a write that fails. IFC++ (ifcdump --model) reads
// the files' structure, bodies and coordinate system.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>
#include <utility>

#include "BimExportFixture.h"
#include "elements/Geolocation.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"

namespace civiltest {
namespace {

using Lines = std::vector<std::string>;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line)
    if (c == '|')
      out.emplace_back();
    else
      out.back() += c;
  return out;
}

std::array<double, 3> triple(const std::string& text) {
  std::array<double, 3> out{};
  std::sscanf(text.c_str(), "%lf,%lf,%lf", &out[0], &out[1], &out[2]);
  return out;
}

// One element as ifcdump --model prints it.
struct Element {
  std::string guid, type, name, container;
  double volume = 0;
  std::array<double, 3> low{}, high{};
  double zAtStart = 0, zAtEnd = 0;
  int curvePoints = 0;
};

// The file's structure as IFC++ reads it; an IFC4X3 file in IFC4's form.
struct Model {
  std::string errors;
  int exitCode = -1;
  std::vector<Element> elements;
  std::vector<std::pair<std::string, std::string>> roots;  // GlobalId, type
  Lines crs, maps, aggregates;

  std::string guidOf(const std::string& type) const {
    for (const auto& [guid, t] : roots)
      if (t == type) return guid;
    return {};
  }
};

Model readModel(const std::string& file, const std::string& copy) {
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << readableAsIfc4(readFile(file));
  const qortest::ProgramResult read =
      qortest::runProgram("'" + binProgram("ifcdump") + "' --model '" + copy + "'");
  Model model;
  model.errors = read.errors;
  model.exitCode = read.exitCode;
  for (const std::string& line : textLines(read.output)) {
    const std::vector<std::string> f = fields(line);
    if (f[0] == "root" && f.size() == 3) model.roots.emplace_back(f[1], f[2]);
    if (f[0] == "crs") model.crs.push_back(line);
    if (f[0] == "map") model.maps.push_back(line);
    if (f[0] == "aggregate") model.aggregates.push_back(line);
    if (f[0] != "element" || f.size() != 11) continue;
    Element e{f[1], f[2], f[3], f[4], std::stod(f[5]), triple(f[6]), triple(f[7]), std::stod(f[8]), std::stod(f[9]),
              std::stoi(f[10])};
    model.elements.push_back(e);
  }
  return model;
}

std::string treeDir() {
  return (std::filesystem::path(binProgram("cadhost")).parent_path().parent_path() / "tree").string();
}

// The main job's network: the module calls of its part of start.scr, as the
// operator's script builds the two manholes and the pipe (up to the export's
// first answer).
std::string networkLine() {
  std::ifstream in(std::string(QOR_SOURCE_DIR) + "/install/scripts/start.scr");
  std::string lines;
  bool inNetwork = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("A small pipe network") != std::string::npos) inNetwork = true;
    if (!inNetwork) continue;
    if (line.rfind("answer", 0) == 0) break;
    if (line.rfind("qorMod23Cmd0 ", 0) == 0) lines += (lines.empty() ? "" : "\n") + line;
  }
  return lines.find("ObjectSto3dFrustum") == std::string::npos ? std::string() : lines;
}

// Three exports in one cadhost run: the network's drawing twice, then a
// second drawing with the same network, each by the export of the selected
// elements (method 1) with the drawing located in EPSG 25832.
class IfcNetwork : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new qortest::TempFolder;
    const std::string network = networkLine();
    ASSERT_FALSE(network.empty()) << "start.scr builds no network";
    auto drawing = [&](const std::vector<std::string>& exports) {
      std::string script =
          "new\nqorMod23Start\nqorMod23Cmd0 \"ModelSetCoordSystem model 25832\"\ngeolocation 25832\n" + network + "\n";
      for (const std::string& file : exports)
        script += "answer 1\nanswer " + folder->file(file) +
                  "\nqorIFCExport\nexpect \"3 Elemente zum Export selektiert.\"\nexpect BIM-Export abgeschlossen.\n";
      return script + "qorMod23Stop\n";
    };
    const std::string script = "strict on\ncivil on\nnew\nload " + treeDir() + "/C3D/qorApp/qor_64.arx\nqorStart\n" +
                               drawing({"a1.ifc", "a2.ifc"}) + drawing({"b.ifc"}) + "qorStop\n" +
                               // None of the three drawings is kept.
                               "answer \"speichern\" no\nanswer \"speichern\" no\nanswer \"speichern\" no\n";
    run = new qortest::ProgramResult(qortest::runProgram(
        "cd '" + treeDir() + "' && QOR_REGISTRY_FILE='" + folder->file("registry.txt") + "' '" +
            binProgram("cadhost") + "'",
        script));
  }
  static void TearDownTestSuite() {
    delete run;
    delete folder;
  }
  static std::string file(const char* name) { return folder->file(name); }

  static qortest::TempFolder* folder;
  static qortest::ProgramResult* run;
};

qortest::TempFolder* IfcNetwork::folder = nullptr;
qortest::ProgramResult* IfcNetwork::run = nullptr;

TEST_F(IfcNetwork, HoldsTheThreeElementsWithTheirBodiesInTheLocatedSite) {
  ASSERT_EQ(run->exitCode, 0) << run->errors << run->output;
  const Model model = readModel(file("a1.ifc"), file("a1-ifc4.ifc"));
  ASSERT_EQ(model.exitCode, 0) << model.errors;
  EXPECT_EQ(model.errors, "") << "IFC++ reads the file without warnings";
  ASSERT_EQ(model.elements.size(), 3u);
  const std::string site = model.guidOf("IfcSite");
  ASSERT_FALSE(site.empty());
  EXPECT_EQ(model.aggregates, (Lines{"aggregate|" + model.guidOf("IfcProject") + "|" + site}));
  for (const Element& e : model.elements) EXPECT_EQ(e.container, site) << e.name;

  // The manholes at their centres, the pipe between them.
  const double pi = std::numbers::pi;
  const double length = std::hypot(40.0, 0.4);
  const struct {
    double x;  // of the body's middle
    double volume;
  } bodies[] = {{360400, pi * 0.25 * 2.5}, {360440, pi * 0.25 * 2.9}, {360420, pi * 0.15 * 0.15 * length}};
  for (const auto& body : bodies) {
    const auto found = std::find_if(model.elements.begin(), model.elements.end(), [&](const Element& e) {
      return std::abs((e.low[0] + e.high[0]) / 2 - body.x) < 0.01;
    });
    ASSERT_NE(found, model.elements.end()) << body.x;
    EXPECT_NEAR(found->volume, body.volume, 0.02 * body.volume) << found->name;
    EXPECT_NEAR((found->low[1] + found->high[1]) / 2, 5620100, 0.01) << found->name;
    if (body.x == 360420) {
      EXPECT_NEAR(found->zAtStart, 97.65, 0.005);
      EXPECT_NEAR(found->zAtEnd, 97.25, 0.005);
    }
  }

  EXPECT_EQ(model.crs, (Lines{"crs|EPSG:25832"}));
  ASSERT_EQ(model.maps.size(), 1u);
  const std::vector<std::string> map = fields(model.maps[0]);
  EXPECT_EQ(map[1], "EPSG:25832");
  // The local origin lies near the data.
  EXPECT_NEAR(std::stod(map[2]), 360400, 100);
  EXPECT_NEAR(std::stod(map[3]), 5620100, 100);
}

TEST_F(IfcNetwork, PropertySetsCarryTheClassesValues) {
  ASSERT_EQ(run->exitCode, 0) << run->errors << run->output;
  readModel(file("a1.ifc"), file("a1-ifc4.ifc"));
  const qortest::ProgramResult read =
      qortest::runProgram("'" + binProgram("ifcdump") + "' '" + file("a1-ifc4.ifc") + "'");
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  const Lines dumped = textLines(read.output);
  const std::pair<const char*, int> expected[] = {
      {"qorMod23-Schacht|Bauelement|Schacht|IfcLabel", 2},
      {"qorMod23-Schacht|Elementart|Schmutzwasser|IfcLabel", 2},
      {"qorMod23-Schacht|Name|S 1|IfcLabel", 1},
      {"qorMod23-Schacht|Tiefe|2.5|IfcReal", 1},
      {"qorMod23-Schacht|Tiefe|2.9|IfcReal", 1},
      {"qorMod23-Haltung|Bauelement|Haltung|IfcLabel", 1},
      {"qorMod23-Haltung|Name|H 1|IfcLabel", 1},
      {"qorMod23-Haltung|DN|300|IfcInteger", 1},
      {"qorMod23-Haltung|Länge|40|IfcReal", 1},
  };
  for (const auto& [line, count] : expected)
    EXPECT_EQ(std::count(dumped.begin(), dumped.end(), line), count) << line << "\n" << read.output;
}

TEST_F(IfcNetwork, GlobalIdsAreUniqueAndStablePerDrawing) {
  ASSERT_EQ(run->exitCode, 0) << run->errors << run->output;
  const Model first = readModel(file("a1.ifc"), file("a1-ifc4.ifc"));
  const Model again = readModel(file("a2.ifc"), file("a2-ifc4.ifc"));
  const Model other = readModel(file("b.ifc"), file("b-ifc4.ifc"));
  std::set<std::string> ids;
  for (const auto& [guid, type] : first.roots) {
    EXPECT_EQ(guid.size(), 22u) << guid;
    EXPECT_NE(std::string("0123").find(guid[0]), std::string::npos) << guid;
    EXPECT_TRUE(ids.insert(guid).second) << "twice in the file: " << guid << " " << type;
  }
  EXPECT_GE(ids.size(), 3u + 3u + 3u + 3u) << "project, site, relations, elements and their sets";
  EXPECT_EQ(again.roots, first.roots) << "a second export of the drawing names its objects alike";
  ASSERT_EQ(other.roots.size(), first.roots.size());
  for (const auto& [guid, type] : other.roots) EXPECT_EQ(ids.count(guid), 0u) << "in both drawings: " << guid;
}

// The whole drawing's export writes every solid and block reference with its
// own geometry: a block's solids and curves where it is inserted, each
// reference apart.
class IfcWholeDrawing : public BimExport {};

// A boundary point's symbol: a circle of 0.5 m and a line of 2 m across it.
AcDbObjectId addSymbol(acad::AcDbDatabase* db) {
  return addBlock(db, L"Grenzpunkt",
                  {new acad::AcDbCircle({0, 0, 0}, {0, 0, 1}, 0.5), new acad::AcDbLine({-1, 0, 0}, {1, 0, 0})});
}

TEST_F(IfcWholeDrawing, EveryEntityWithItsOwnGeometryInBothSchemas) {
  const AcDbObjectId symbol = addSymbol(db);
  const acad::AcGePoint3d places[] = {{360010, 5620020, 0}, {360030, 5620005, 0}};
  bool located = false;
  std::vector<AcDbObjectId> objects = {drawing.solids[0], drawing.solids[1]};
  for (const acad::AcGePoint3d& at : places) {
    auto* reference = new acad::AcDbBlockReference(at, symbol);
    reference->setScaleFactors(acad::AcGeScale3d(2, 2, 2));
    objects.push_back(addEntity(db, reference));
  }
  // The drawing without, then with its geographic location: only IFC4 names
  // the system; IFC2X3's site carries the offset. The places stay.
  const struct {
    const wchar_t* schema;
    bool located;
    Lines crs;
  } cases[] = {{L"IFC2X3", false, {}},
               {L"IFC4", false, {}},
               {L"IFC2X3", true, {}},
               {L"IFC4", true, {"crs|EPSG:25832"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(acad::toUtf8(c.schema) + (c.located ? " located" : ""));
    if (c.located && !std::exchange(located, true))
      ASSERT_FALSE(_acedSetCoordinateSystem(db, L"ETRS89.UTM-32N").isNull());
    const std::string ifc = files.file("ganz.ifc");
    std::ofstream(ifc, std::ios::binary | std::ios::trunc) << civil::ifcFile(objects, c.schema, L"");
    const Model model = readModel(ifc, files.file("ganz-gelesen.ifc"));
    ASSERT_EQ(model.exitCode, 0) << model.errors;
    EXPECT_EQ(model.errors, "");
    EXPECT_EQ(model.crs, c.crs);
    EXPECT_EQ(model.maps.size(), c.crs.size());
    ASSERT_EQ(model.elements.size(), 4u);
    // The boxes of 2 x 1 x 1 at x 0 and 10.
    for (int i = 0; i < 2; ++i) {
      const Element& box = model.elements[static_cast<std::size_t>(i)];
      EXPECT_NEAR(box.volume, 2.0, 1e-6);
      EXPECT_NEAR(box.low[0], 10.0 * i, 1e-6);
      EXPECT_NEAR(box.high[2], 1.0, 1e-6);
      EXPECT_EQ(box.curvePoints, 0);
    }
    // The symbols: the line of 4 m and the circle of 1 m radius, scaled,
    // around their own insertion points.
    for (int i = 0; i < 2; ++i) {
      const Element& mark = model.elements[static_cast<std::size_t>(2 + i)];
      EXPECT_GT(mark.curvePoints, 2);
      EXPECT_NEAR(mark.low[0], places[i].x - 2, 1e-6);
      EXPECT_NEAR(mark.high[0], places[i].x + 2, 1e-6);
      EXPECT_NEAR(mark.low[1], places[i].y - 1, 1e-3);
      EXPECT_NEAR(mark.high[1], places[i].y + 1, 1e-3);
      EXPECT_EQ(mark.volume, 0.0);
    }
  }
}

TEST_F(IfcWholeDrawing, TheHostOffersTheExportOfTheSelectedObjectsWithCivil3D) {
  civil::setRunning(false);
  civil::setRunning(true);
  EXPECT_NE(acad::acedRegCmds()->lookupGlobalCmd(civil::kIfcInfraExportCommand), nullptr);
  EXPECT_EQ(acad::acedRegCmds()->lookupGlobalCmd(civil::kCpiXmlExportCommand), nullptr);
}

// A write that fails leaves the file that was there and nothing beside it:
// the host command asked for the whole drawing as IFC4 into the target.
class IfcFailedWrite : public BimExport {
 protected:
  void exportTo(const std::string& target) {
    runExport();
    answer(L"IFC4");
    answer(win::WideFromUtf8(target));
    runQueued();
  }
  static std::vector<std::string> folderFiles(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(IfcFailedWrite, AReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "folder rights do not hold for root";
  const std::string folder = files.file("schreibgeschuetzt");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/alt.ifc") << "ALT";
  chmod(folder.c_str(), 0555);
  exportTo(folder + "/alt.ifc");
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(readFile(folder + "/alt.ifc"), "ALT");
  EXPECT_EQ(folderFiles(folder), (std::vector<std::string>{"alt.ifc"}));
  EXPECT_NE(printed().find(L"Datei kann nicht geschrieben werden: "), std::wstring::npos) << acad::toUtf8(printed());
}

TEST_F(IfcFailedWrite, AFileSizeLimitKeepsTheOldFile) {
  const std::string folder = files.file("begrenzt");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/alt.ifc") << "ALT";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child writes under a limit of 2 KiB; its exit code tells whether
    // the command reported the failure.
    const rlimit limit{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &limit);
    exportTo(folder + "/alt.ifc");
    _exit(printed().find(L"Datei kann nicht geschrieben werden: ") != std::wstring::npos ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the limit's signal ended the child";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no failure reported";
  EXPECT_EQ(readFile(folder + "/alt.ifc"), "ALT");
  EXPECT_EQ(folderFiles(folder), (std::vector<std::string>{"alt.ifc"}));
}

}  // namespace
}  // namespace civiltest
