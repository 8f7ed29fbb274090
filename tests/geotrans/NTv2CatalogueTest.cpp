// The NTv2 catalogue of a run on temporary trees: an installation root and the
// project root of the run's drawing (its project folder set in the drawing),
// each COUNTRY/PART/GRID with the info files beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamodel/ProjectSettings.h"
#include "dbopen/ShellServices.h"
#include "geotrans/GeoTrans.h"
#include "objects/ObjectModuleFixture.h"
#include "support/KernelShell.h"

namespace {

// The initialiser registers the environment before main runs the tests; the variable has no other
// use. gtest takes ownership of the object, so nothing here deletes it.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// An info file of a folder (".dir") or of a grid (".gsi") from its elements.
std::string dirInfo(const std::string& elements) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ntv2_dir_info>\n" + elements + "</ntv2_dir_info>\n";
}
std::string gsbInfo(const std::string& elements) {
  // The root element is part of every query path: a hint in a grid's file is read as
  // "ntv2_gsb/hint", so the name here has to match what the run asks for.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ntv2_gsb>\n" + elements + "</ntv2_gsb>\n";
}

// Each test builds its own trees under a temporary folder and then queries the run. The run reads
// its country list once, at the first query that needs it, so a test has to create its country
// folders before that; tables and info files may still change later.
class NTv2Catalogue : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    // Makes "projekt" the drawing's project folder, from which the run derives the project root.
    // An ASSERT that fails here keeps the test body from running without a run.
    ASSERT_TRUE(_SetProjTempDir(document->database(), L"PatternPath", folder.file("projekt").c_str()));
    run = std::make_unique<TGeoTrans>(document, gtNTv2, install.c_str());
  }
  void TearDown() override {
    // The run was built on the shell's document, so it goes before the shell is taken down.
    run.reset();
    KernelShell::TearDown();
  }

  // A file below a root ("" makes a folder), its folders made on the way.
  static void put(const std::string& root, const std::string& relative, const std::string& text = "x") {
    // Root and relative path are simply joined as strings, so a root has to end in a slash.
    const std::filesystem::path path = root + relative;
    // A trailing slash asks for a folder without a file. back() needs at least one character, so
    // relative must not be empty.
    if (relative.back() == '/') {
      std::filesystem::create_directories(path);
      return;
    }
    std::filesystem::create_directories(path.parent_path());
    // An existing file is overwritten, which lets a test change an info file between two queries.
    // Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
  }
  void inInstall(const std::string& relative, const std::string& text = "x") const { put(install, relative, text); }
  void inProject(const std::string& relative, const std::string& text = "x") const { put(project, relative, text); }

  // The keys in index order, so that comparing the vector checks the order and the indexes along
  // with the names.
  std::vector<std::string> countries() {
    std::vector<std::string> keys;
    for (int i = 0; i < run->GetNTv2CountryCount(); ++i) keys.push_back(run->GetNTv2CountryItem(i).GetNarrow());
    return keys;
  }
  std::vector<std::string> parts(int country) {
    std::vector<std::string> keys;
    for (int i = 0; i < run->GetNTv2CountryPartCount(country); ++i)
      keys.push_back(run->GetNTv2CountryPartItem(country, i).GetNarrow());
    return keys;
  }
  // Besides collecting the paths, this makes the given part the run's current one, as each table
  // scan does.
  std::vector<std::string> tables(int country, int part) {
    std::vector<std::string> paths;
    for (int i = 0; i < run->GetNTv2CountryPartTableCount(country, part); ++i)
      paths.push_back(run->GetNTv2CountryPartTablePath(country, part, i).GetNarrow());
    return paths;
  }
  int country(const char* key) { return run->FindNTv2Country(key); }
  // Takes the country's key, not its index, and makes that country the current one. The result
  // counts within the merged part list of both roots, or is -1.
  int part(const char* countryKey, const char* partKey) { return run->FindNTv2CountryPartItem(countryKey, partKey); }

  // Has to stay ahead of install and project, which are initialised from it in the order of
  // declaration.
  qortest::TempFolder folder;
  const std::string install = folder.file("install/ntv2/");
  const std::string project = folder.file("projekt/qorGeoTrans/ntv2/");
  std::unique_ptr<TGeoTrans> run;
};

TEST_F(NTv2Catalogue, ProjectFolderOfTheDrawing) {
  EXPECT_EQ(run->GetNTv2ProjectFolder(), project.c_str());
  EXPECT_EQ(TGeoTrans(nullptr, gtNTv2, install.c_str()).GetNTv2ProjectFolder(), "") << "a run without drawing";
  // The setting changes under the existing run, which shows that the project folder is looked up
  // at each call and not kept from construction.
  ASSERT_TRUE(_SetProjTempDir(document->database(), L"PatternPath", L""));
  EXPECT_EQ(run->GetNTv2ProjectFolder(), "") << "no project folder, and no template folder";
  // Without a project setting the default project folder, the template folder, holds the tree.
  static std::string templates;
  // The lambda below captures nothing, so the path has to be static to be reached from it and to
  // outlive this statement.
  templates = folder.file("vorlagen");
  _SetTemplatePathQuery([] { return qorString(templates.c_str()); });
  EXPECT_EQ(run->GetNTv2ProjectFolder(), (templates + "/qorGeoTrans/ntv2/").c_str());
  // Takes the query back so that no later test finds this folder as its default.
  _SetTemplatePathQuery(nullptr);
}

// Project names first, sorted ignoring case, then the installation's the
// project lacks; names compare exactly, so "at" and "AT" are two countries.
TEST_F(NTv2Catalogue, CountriesAndPartsFromBothRoots) {
  for (const char* f : {"DE/BETA2007/", "DE/07_RP/", "DE/ZZ/", "AT/"}) inInstall(f);
  for (const char* f : {"DE/P1/", "DE/BETA2007/", "CH/", "at/"}) inProject(f);
  // A file directly in a root is no country and must not show up in the list.
  inInstall("loose.gsb");
  // The project gives at, CH, DE; of the installation's AT and DE only AT is new and goes to the
  // end, at index 3.
  EXPECT_EQ(countries(), (std::vector<std::string>{"at", "CH", "DE", "AT"}));
  EXPECT_EQ(country("AT"), 3);
  EXPECT_EQ(country("at"), 0);
  EXPECT_EQ(country("de"), -1) << "lookups are case-sensitive";
  // The two blocks are sorted separately: 07_RP would sort before BETA2007, but comes third
  // because only the installation has it.
  EXPECT_EQ(parts(country("DE")), (std::vector<std::string>{"BETA2007", "P1", "07_RP", "ZZ"}));
  EXPECT_EQ(part("DE", "07_RP"), 2);
  EXPECT_EQ(part("DE", "07_rp"), -1);
  EXPECT_EQ(part("XX", "07_RP"), -1);

  // The country list is read once per run: a folder made later is not seen.
  inInstall("FR/");
  EXPECT_EQ(run->GetNTv2CountryCount(), 4);

  // Without drawing only the installation root counts; without roots nothing.
  TGeoTrans alone(nullptr, gtNTv2, install.c_str());
  // A new run reads the root afresh and does find FR: AT, DE and FR make three.
  EXPECT_EQ(alone.GetNTv2CountryCount(), 3);
  EXPECT_EQ(alone.GetNTv2CountryItem(0), "AT");
  TGeoTrans none(nullptr, gtNTv2, "");
  EXPECT_EQ(none.GetNTv2CountryCount(), 0);
  // A root that does not exist counts as an empty one. Index 0 is then already out of range and
  // gives no parts.
  TGeoTrans missing(nullptr, gtNTv2, folder.file("nowhere").c_str());
  EXPECT_EQ(missing.GetNTv2CountryCount(), 0);
  EXPECT_EQ(missing.GetNTv2CountryPartCount(0), 0);
}

// There is one country with one part and one table, so index 1 is the first invalid one at each
// level. Texts then come back empty, counts as 0 and searches as -1.
TEST_F(NTv2Catalogue, IndexesOutOfRange) {
  inInstall("DE/BETA2007/A.gsb");
  const int de = country("DE");
  ASSERT_EQ(de, 0);
  EXPECT_EQ(run->GetNTv2CountryItem(1), "");
  EXPECT_EQ(run->GetNTv2CountryItem(-1), "");
  EXPECT_EQ(run->GetNTv2CountryName(7), "");
  EXPECT_EQ(run->GetNTv2CountryDirFile(7), "");
  EXPECT_EQ(run->GetNTv2CountryPartCount(1), 0);
  EXPECT_EQ(run->GetNTv2CountryPartItem(de, 1), "");
  EXPECT_EQ(run->GetNTv2CountryPartItem(de, -1), "");
  EXPECT_EQ(run->GetNTv2CountryPartTableCount(de, 1), 0);
  EXPECT_EQ(run->GetNTv2CountryPartTablePath(de, 0, 1), "");
  EXPECT_EQ(run->GetNTv2CountryPartTableItem(de, 0, -1), "");
  EXPECT_FALSE(run->HasNTv2CountryPartData(de, 5));
  EXPECT_EQ(run->FindNTv2CountryPartTable("DE", "BETA2007", "B"), -1);
  EXPECT_EQ(run->FindNTv2CountryPartTable("DE", "NONE", "A"), -1);
}

// The current part is that of the last table scan; asking another country's
// parts makes that country current and clears it.
TEST_F(NTv2Catalogue, CurrentCountryAndPart) {
  inInstall("DE/BETA2007/A.gsb");
  inInstall("DE/07_RP/rp.txt");
  inInstall("CH/CHENYX06/B.gsb");
  // CH sorts before DE, so ch is 0 and de is 1. The part lookup comes last and leaves DE as the
  // current country.
  const int de = country("DE"), ch = country("CH"), rp = part("DE", "07_RP");
  EXPECT_EQ(run->countryIndex, de);
  EXPECT_EQ(run->partIndex, -1);
  EXPECT_EQ(run->GetNTv2CountryPartTableCount(de, rp), 1);
  EXPECT_EQ(run->partIndex, rp);
  // Without arguments the question is about the current country and part, so it depends on the
  // table scan just made.
  EXPECT_TRUE(run->IsNTv2StateGrid());
  EXPECT_EQ(run->GetNTv2CountryPartCount(de), 2);
  EXPECT_EQ(run->partIndex, rp) << "the same country keeps its part";
  EXPECT_EQ(run->GetNTv2CountryPartCount(ch), 1);
  EXPECT_EQ(run->countryIndex, ch);
  EXPECT_EQ(run->partIndex, -1);
  EXPECT_FALSE(run->IsNTv2StateGrid());
  EXPECT_EQ(run->GetNTv2CountryPartTableCount(de, 9), 0);
  EXPECT_EQ(run->partIndex, -1) << "a scan for no valid part";
}

TEST_F(NTv2Catalogue, GridTablesOfBothRoots) {
  // "*.gsb" matches the extension without regard to case, and exactly.
  for (const char* f : {"DE/BETA2007/A.gsb", "DE/BETA2007/B.GSB", "DE/BETA2007/c.gsbak", "DE/BETA2007/d.txt",
                        "DE/07_RP/ABC.txt", "DE/07_RP/grid.gsb", "DE/LEER/"})
    inInstall(f);
  for (const char* f : {"DE/BETA2007/A.gsb", "DE/BETA2007/f.gsb"}) inProject(f);
  // For BETA2007 the project's A and f come first, then B.GSB, the only grid the project lacks. B
  // follows f because the blocks are not sorted together.
  const std::string i = install + "DE/", p = project + "DE/";
  const int de = country("DE");
  struct Case {
    const char* part;
    std::vector<std::string> paths;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      // A grid in both roots is listed once, with its project path.
      {"BETA2007", {p + "BETA2007/A.gsb", p + "BETA2007/f.gsb", i + "BETA2007/B.GSB"}, {"A", "f", "B"}},
      // The state grid lists its control-point files, and no grid file.
      {"07_RP", {i + "07_RP/ABC.txt"}, {"ABC"}},
      {"LEER", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const int index = part("DE", c.part);
    ASSERT_GE(index, 0);
    EXPECT_EQ(tables(de, index), c.paths);
    // A part has data exactly when its table list is not empty; for the state grid a control-point
    // file is enough.
    EXPECT_EQ(run->HasNTv2CountryPartData(de, index), !c.paths.empty());
    for (std::size_t t = 0; t < c.items.size(); ++t) {
      // An item is the file name without folder and extension, and searching for that name leads
      // back to the same index.
      EXPECT_EQ(run->GetNTv2CountryPartTableItem(de, index, static_cast<int>(t)), c.items[t].c_str());
      EXPECT_EQ(run->FindNTv2CountryPartTable("DE", c.part, c.items[t].c_str()), static_cast<int>(t));
    }
  }
  // Every table query scans again.
  inInstall("DE/07_RP/NEU.txt");
  // Unlike the country list, the tables are not kept: NEU.txt, made after the first scan, raises
  // the count from 1 to 2.
  EXPECT_EQ(run->GetNTv2CountryPartTableCount(de, part("DE", "07_RP")), 2);
}

TEST_F(NTv2Catalogue, StateGridKeysCompareExactly) {
  struct Case {
    const char *country, *part;
    bool stateGrid;
  } const cases[] = {{"DE", "07_RP", true}, {"de", "07_RP", false}, {"DE", "07_rp", false}, {"AT", "07_RP", false}};
  for (const Case& c : cases)
    EXPECT_EQ(TGeoTrans::IsNTv2StateGrid(c.country, c.part), c.stateGrid) << c.country << c.part;
  inInstall("de/07_RP/a.txt");
  inInstall("de/07_RP/b.gsb");
  EXPECT_FALSE(run->IsNTv2StateGrid(0, 0));
  // With the lower-case country the part is an ordinary one, so the grid file is listed and the
  // text file is not.
  EXPECT_EQ(tables(0, 0), std::vector<std::string>{install + "de/07_RP/b.gsb"});
}

TEST_F(NTv2Catalogue, FolderTexts) {
  // Only this file has a hint. The empty hint expected further down proves that the installation's
  // file is not merged into the project's.
  inInstall("DE/DE.dir", dirInfo("<menue_name>Deutschland</menue_name>\n<hint>Installation</hint>\n"));
  inProject(
      "DE/DE.dir",
      dirInfo("<menue_name>Deutschland</menue_name>\n<menue_name>zweite Zeile</menue_name>\n"
              "<supplier_name>Amt</supplier_name>\n<supplier_name>Dienst</supplier_name>\n"
              "<supplier_url>https://a.example</supplier_url>\n<supplier_url>https://b.example</supplier_url>\n"));
  inInstall("DE/NOADDR/NOADDR.dir",
            dirInfo("<menue_name>Nord\n  Ost  </menue_name>\n<supplier_name>Amt</supplier_name>\n"
                    "<hint>Hinweis</hint>\n"));
  inInstall("DE/NODIR/");
  const int de = country("DE");
  // The project's file wins, and only one file is read.
  EXPECT_EQ(run->GetNTv2CountryDirFile(de), (project + "DE/DE.dir").c_str());
  EXPECT_EQ(run->GetNTv2CountryName(de), "Deutschland\r\nzweite Zeile");
  EXPECT_EQ(run->GetNTv2CountryHint(de), "");
  // Supplier names come first, each ending in CR LF, then the addresses with CR LF only between
  // them. Without an address the last name keeps its line end, as "Amt" does below.
  EXPECT_EQ(run->GetNTv2CountrySupplier(de), "Amt\r\nDienst\r\nhttps://a.example\r\nhttps://b.example");

  const int noAddress = part("DE", "NOADDR"), noDir = part("DE", "NODIR");
  EXPECT_EQ(run->GetNTv2CountryPartName(de, noAddress), "Nord\r\nOst") << "every line of a text is a value";
  EXPECT_EQ(run->GetNTv2CountryPartSupplier(de, noAddress), "Amt\r\n") << "names end in CR LF";
  EXPECT_EQ(run->GetNTv2CountryPartHint(de, noAddress), "Hinweis");
  EXPECT_EQ(run->GetNTv2CountryPartDirFile(de, noDir), "");
  EXPECT_EQ(run->GetNTv2CountryPartName(de, noDir), "");
  EXPECT_EQ(run->GetNTv2CountryPartSupplier(de, noDir), "");
  // This search compares the whole display name, both lines with the CR LF between them, where
  // FindNTv2CountryPartItem compares the folder name. The first line alone finds nothing.
  EXPECT_EQ(run->FindNTv2CountryPart("DE", "Nord\r\nOst"), noAddress) << "found by its display name";
  EXPECT_EQ(run->FindNTv2CountryPart("DE", "Nord"), -1);
}

// The grid's hint and supplier replace the part's; a part repeating its
// country's texts adds nothing; a project grid without its own info file
// takes the installation's at the same place.
TEST_F(NTv2Catalogue, GridTextsAndTheInformationText) {
  inInstall("DE/DE.dir", dirInfo("<hint>Land</hint>\n<supplier_name>Bund</supplier_name>\n"));
  inInstall("DE/OWN/OWN.dir", dirInfo("<hint>Teil</hint>\n<supplier_name>Teilamt</supplier_name>\n"));
  inInstall("DE/OWN/g.gsb");
  inInstall("DE/OWN/g.gsi", gsbInfo("<hint>Gitter</hint>\n<supplier_name>Gitteramt</supplier_name>\n"
                                    "<supplier_url>https://g.example</supplier_url>\n"));
  inInstall("DE/OWN/bare.gsb");
  inInstall("DE/SAME/SAME.dir", dirInfo("<hint>Land</hint>\n<supplier_name>Bund</supplier_name>\n"));
  inInstall("DE/SAME/s.gsb");
  inInstall("DE/SAME/s.gsi", gsbInfo("<supplier_name>nur Name</supplier_name>\n"));
  inInstall("DE/FALLBACK/p.gsi", gsbInfo("<hint>aus der Installation</hint>\n"));
  inProject("DE/FALLBACK/p.gsb");
  const int de = country("DE"), own = part("DE", "OWN"), same = part("DE", "SAME"), fallback = part("DE", "FALLBACK");
  // Looked up by name because "bare" sorts ahead of "g", so the order of creation says nothing
  // about the index.
  const int grid = run->FindNTv2CountryPartTable("DE", "OWN", "g"),
            bare = run->FindNTv2CountryPartTable("DE", "OWN", "bare");

  EXPECT_EQ(run->GetNTv2CountryPartTableHint(de, own, grid), "Gitter");
  EXPECT_EQ(run->GetNTv2CountryPartTableSupplier(de, own, grid), "Gitteramt\r\nhttps://g.example");
  EXPECT_EQ(run->GetNTv2CountryPartTableSupplier(de, same, 0), "nur Name");
  // The single getters do not fall back on the part: a grid without an info file has no hint of
  // its own. Only the information text below fills in the part's.
  EXPECT_EQ(run->GetNTv2CountryPartTableHint(de, own, bare), "");
  EXPECT_EQ(run->GetNTv2CountryPartTableHint(de, fallback, 0), "aus der Installation");

  // The text is the country's hint and supplier, a blank line, then the hint and supplier of part
  // or grid. In SAME the part's hint "Land" repeats the country's and is dropped, which leaves the
  // grid's supplier alone. The "bare" row ends in CR LF because the part's supplier has no
  // address.
  struct Case {
    int part, table;
    const char* info;
  } const cases[] = {
      {own, grid, "Land\r\nBund\r\n\r\nGitter\r\nGitteramt\r\nhttps://g.example"},
      {own, bare, "Land\r\nBund\r\n\r\nTeil\r\nTeilamt\r\n"},
      {same, 0, "Land\r\nBund\r\n\r\nnur Name"},
      {fallback, 0, "Land\r\nBund\r\n\r\naus der Installation"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run->GetNTv2CountryPartTableInfo(de, c.part, c.table), c.info) << c.part << " " << c.table;
}

TEST_F(NTv2Catalogue, EllipsoidEntries) {
  // An entry counts as found even if its text is no number, which gives code 0. The attribute ntv2
  // only sets useForGrid: "yes" and "true" in either case set it, "no" or a missing attribute does
  // not. Two source entries are ambiguous and count as none.
  struct Case {
    const char* elements;
    bool found;
    int epsg;
    bool useForGrid;
  } const cases[] = {
      {"<epsg_src_ellipsoid ntv2=\"YES\">7004</epsg_src_ellipsoid>", true, 7004, true},
      {"<epsg_src_ellipsoid ntv2=\"true\"> 7019 </epsg_src_ellipsoid>", true, 7019, true},
      {"<epsg_src_ellipsoid ntv2=\"no\">7004</epsg_src_ellipsoid>", true, 7004, false},
      {"<epsg_src_ellipsoid>7004</epsg_src_ellipsoid>", true, 7004, false},
      {"<epsg_src_ellipsoid>Bessel</epsg_src_ellipsoid>", true, 0, false},
      {"<epsg_src_ellipsoid ntv2=\"yes\">7004</epsg_src_ellipsoid><epsg_src_ellipsoid>7019</epsg_src_ellipsoid>", false,
       -5, false},
      {"<epsg_trg_ellipsoid ntv2=\"yes\">7019</epsg_trg_ellipsoid>", false, -5, false},
  };
  inInstall("DE/E/e.gsb");
  const std::string grid = install + "DE/E/e.gsb";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    // The file is replaced in each round while the run stays the same, so the values must be read
    // anew at each query.
    inInstall("DE/E/e.gsi", gsbInfo(std::string(c.elements) + "\n"));
    // The -5 shows what a failed query does: the path form leaves it untouched, the index form
    // below has already overwritten it with 0.
    int epsg = -5;
    bool useForGrid = false;
    EXPECT_EQ(run->GetNTv2SrcEllipsoid(grid.c_str(), epsg, useForGrid), c.found);
    EXPECT_EQ(epsg, c.epsg);
    EXPECT_EQ(useForGrid, c.useForGrid);
    epsg = -5;
    EXPECT_EQ(run->GetNTv2CountryPartTableSrcEllipsoid(0, 0, 0, epsg, useForGrid), c.found);
    EXPECT_EQ(epsg, c.found ? c.epsg : 0) << "the index form presets 0";
  }
  // The info file still holds the last row of the table, the target ellipsoid 7019, so that row
  // has to stay last. Table 1 does not exist, yet both outputs are reset.
  int epsg = -5;
  bool useForGrid = true;
  EXPECT_FALSE(run->GetNTv2CountryPartTableTrgEllipsoid(0, 0, 1, epsg, useForGrid));
  EXPECT_EQ(epsg, 0);
  EXPECT_FALSE(useForGrid);
  EXPECT_TRUE(run->GetNTv2CountryPartTableTrgEllipsoid(0, 0, 0, epsg, useForGrid));
  EXPECT_EQ(epsg, 7019);
  EXPECT_TRUE(useForGrid);
}

// Info files that cannot serve: missing, or not well-formed XML; a grid path
// too short or without a dot has none.
TEST_F(NTv2Catalogue, InfoFilesThatGiveNoValues) {
  inInstall("DE/X/cut.gsb");
  // The hint is complete before the text breaks off, but one error anywhere makes the whole file
  // give no values.
  inInstall("DE/X/cut.gsi", "<ntv2_gsb>\n<hint>abgeschnitten</hint>\n<epsg_src><list><item><epsg>31467");
  inInstall("DE/X/tags.gsb");
  inInstall("DE/X/tags.gsi", "<ntv2_gsb><hint>falsch</epsg_src></ntv2_gsb>");
  inInstall("DE/X/X.dir", "<ntv2_dir_info><menue_name>kaputt</menue_name>");
  struct Case {
    std::string grid;
  } const cases[] = {{install + "DE/X/cut.gsb"},
                     {install + "DE/X/tags.gsb"},
                     {install + "DE/X/none.gsb"},
                     {"a.b"},
                     {install + "DE/X/nodot"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    qorArray<qorString> values;
    // A leftover value shows that the list is emptied even when the read fails.
    values.Add("stale");
    EXPECT_FALSE(run->ReadNTv2GsbInfo(c.grid.c_str(), "ntv2_gsb/hint", values));
    EXPECT_EQ(values.GetCount(), 0);
  }
  // X.dir lacks the closing tag of its root, so the part's name stays empty although the name
  // element itself is intact.
  EXPECT_EQ(run->GetNTv2CountryPartName(0, 0), "");
}

}  // namespace
