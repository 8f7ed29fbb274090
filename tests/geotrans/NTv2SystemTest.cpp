// The NTv2 system of a run: the shipped BETA2007 catalogue beside cs2cs with
// the same grid, the state grid beside control points made from PROJ, the EPSG
// lists of the info files, and the set-ups that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ProjPeers.h"
#include "crs/StateGridPoints.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/ntv2/CrsNTv2R.h"
#include "geotrans/GeoTrans.h"
#include "support/TempFolder.h"

namespace {

using namespace gttest;

// Read straight from the disk, both for copies put into a test's own catalogue and for a bare
// engine to compare with. The projection strings below name the grid by file name alone, so cs2cs
// finds it through PROJ's own search path.
const char* const kBeta2007 = "/usr/share/proj/BETA2007.gsb";
const std::string kGk2 = "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m";
const std::string kGk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";
// The leading blank lets this be appended to kGk2 or kGk3. It belongs on the Gauss-Krüger side
// only, because the shift starts from the Bessel datum; kUtm32 is used without it.
const std::string kGrid = " +nadgrids=BETA2007.gsb";

// The shipped catalogue of the tree, as the kernel finds it.
std::unique_ptr<TGeoTrans> treeRun() { return std::make_unique<TGeoTrans>(nullptr, gtNTv2, NTV2_TREE_DIR); }

// Chooses DE/BETA2007/BETA2007 of the run's catalogue.
bool chooseBeta2007(TGeoTrans& run, int source, int target) {
  // The three indexes are looked up by name, so the tests that use this helper do not depend on
  // the order in which the catalogue lists its folders.
  return run.SetNTv2System(run.FindNTv2Country("DE"), run.FindNTv2CountryPartItem("DE", "BETA2007"),
                           run.FindNTv2CountryPartTable("DE", "BETA2007", "BETA2007"), source, target);
}

// A file that cannot be opened gives an empty vector and no error, so a caller that cuts or
// patches the bytes has to check the size first.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A catalogue of the test's own: files put below its root.
class Tree {
 public:
  // An empty text still creates the file, which is enough where only its name in the catalogue
  // counts.
  void put(const std::string& relative, const std::string& text) const { put(relative, text.data(), text.size()); }
  void put(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    put(relative, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Makes a part that exists but holds no table.
  void folder(const std::string& relative) const { std::filesystem::create_directories(root() + relative); }
  // The trailing slash is needed because relative names are simply appended. The string is
  // returned by value, so a c_str() taken from it is valid only until the end of the full
  // expression that constructs the run.
  std::string root() const { return folder_.path() + "/ntv2/"; }

 private:
  // The parent folders come first because an ofstream does not create them. Binary mode keeps line
  // ends and grid bytes as given, and the temporary stream closes at the end of its statement, so
  // the file is complete before a run looks at it.
  void put(const std::string& relative, const char* data, std::size_t size) const {
    const std::filesystem::path path = root() + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
  }
  // Tests declare their Tree before the run that reads it, so the run is destroyed first.
  qortest::TempFolder folder_;
};

std::string gsbInfo(const std::string& elements) { return "<ntv2_gsb>\n" + elements + "\n</ntv2_gsb>\n"; }

TEST(NTv2System, Beta2007AgainstCs2csWithinAMillimetre) {
  // The corners low and high are in the source system of the case: Gauss-Krüger eastings carry the
  // zone digit in front, UTM eastings do not.
  struct Case {
    int source, target;
    std::string from, to;
    XY low, high;
    bool reverse;
  } const cases[] = {
      {31467, 25832, kGk3 + kGrid, kUtm32, {3430000, 5300000}, {3570000, 5980000}, false},
      {31466, 25832, kGk2 + kGrid, kUtm32, {2500000, 5430000}, {2600000, 5760000}, false},
      // Against the grid's direction: its inverse carries UTM back to GK.
      {25832, 31467, kUtm32, kGk3 + kGrid, {430000, 5300000}, {570000, 5980000}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target);
    auto run = treeRun();
    ASSERT_TRUE(chooseBeta2007(*run, c.source, c.target)) << run->lastError.GetNarrow();
    EXPECT_EQ(run->lastError, "");
    // Asking for 25832 to 31467 sets the flag, yet GetCrsIds below still answers 31467 and 25832:
    // it reports the direction of the grid file, not that of the request.
    EXPECT_EQ(run->ntv2Reverse, c.reverse);
    EXPECT_FALSE(run->IsNTv2StateGrid());
    int source = 0, target = 0;
    run->GetCrsIds(source, target);
    EXPECT_EQ(source, c.reverse ? c.target : c.source) << "the grid's own direction";
    EXPECT_EQ(target, c.reverse ? c.source : c.target);
    const std::vector<XY> points = grid(c.low.x, c.low.y, c.high.x, c.high.y, 100);
    // The limit is in metres. For the reversed case the two projection strings are swapped too, so
    // cs2cs applies the inverse of the grid as the run does.
    expectAgrees(*run, points, cs2cs(c.from, c.to, points), 0.001);
  }
}

// The row as cs2cs gives it for the EPSG codes, whose operation is BETA2007.
TEST(NTv2System, FixedRowAndTheTexts) {
  // EPSG:31467 is defined with the northing first, so the input pair is northing, easting.
  // EPSG:25832 has the easting first, so the answer comes back as x, y.
  const std::vector<XY> peer = runPeer("cs2cs -f %.8f EPSG:31467 EPSG:25832", {{5538000, 3447000}});
  ASSERT_EQ(peer.size(), 1u);
  // The peer is pinned more tightly than the run: if PROJ picked another operation for the two
  // codes, this would fail first and show that the reference had moved, not the run.
  EXPECT_NEAR(peer[0].x, 446946.1459, 1e-4);
  EXPECT_NEAR(peer[0].y, 5536224.7579, 1e-4);
  auto run = treeRun();
  ASSERT_TRUE(chooseBeta2007(*run, 31467, 25832));
  // The run takes the easting first whatever the axis order of the EPSG code.
  double x = 3447000, y = 5538000;
  ASSERT_TRUE(run->TransformPoint(x, y, false));
  EXPECT_NEAR(x, 446946.1459, 0.001);
  EXPECT_NEAR(y, 5536224.7579, 0.001);
  // TransformPoint works in place, so the inverse starts from the UTM result of the call before
  // and has to restore the original pair.
  ASSERT_TRUE(run->TransformPoint(x, y, true));
  EXPECT_NEAR(x, 3447000, 0.001);
  EXPECT_NEAR(y, 5538000, 0.001);
  EXPECT_EQ(run->GetSystemName(), "NTv2-basierte Transformation");
  EXPECT_EQ(run->GetSourceCaption(), "31467: DHDN / 3-degree Gauss-Kruger zone 3");
  EXPECT_TRUE(run->GetTargetCaption().StartsWith("25832: ETRS89 / UTM zone 32N", true))
      << run->GetTargetCaption().GetNarrow();
  // The shipped info file puts the catalogue's Bessel and GRS 80 on the grid.
  EXPECT_EQ(run->ntv2Engine->getElliF().getEpsgId(), 7004);
  EXPECT_EQ(run->ntv2Engine->getElliT().getEpsgId(), 7019);

  // The same run is set up a second time with the codes exchanged. Captions follow the requested
  // direction, unlike GetCrsIds, so the Gauss-Krüger text moves from source to target.
  ASSERT_TRUE(chooseBeta2007(*run, 25832, 31467));
  EXPECT_EQ(run->GetSourceCaption(), run->GetCrsName(25832));
  EXPECT_EQ(run->GetTargetCaption(), "31467: DHDN / 3-degree Gauss-Kruger zone 3");
}

TEST(NTv2System, EpsgListsOfTheInfoFile) {
  Tree tree;
  // The info file goes with the grid of the same stem. The target text \",25832,,x\" gives 25832,
  // then 0 for the empty piece and 0 for the x; the second item appends 4647.
  tree.put("DE/T/listed.gsi", gsbInfo("<epsg_src><list><item><epsg>31466, 31467</epsg></item></list></epsg_src>\n"
                                      "<epsg_trg><list><item><epsg>,25832,,x</epsg></item>"
                                      "<item><epsg>4647</epsg></item></list></epsg_trg>"));
  // Empty grid files suffice, since the lists are answered without loading the grid. Table 0 is
  // the one with the info file, table 1 the one without.
  for (const char* grid : {"DE/T/listed.gsb", "DE/T/plain.gsb"}) tree.put(grid, "");
  TGeoTrans run(nullptr, gtNTv2, tree.root().c_str());
  const CRS::IntArray all = run.GetCrsIdList();
  // An empty catalogue would let the two fallback cases below pass by comparing empty lists.
  ASSERT_GT(all.GetCount(), 10);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  const auto codes = [](const CRS::IntArray& list) { return std::vector<int>(list.begin(), list.end()); };
  struct Case {
    int table;
    std::vector<int> sources, targets;
  } const cases[] = {
      // A leading comma gives no piece; an empty one, or one that is no number, 0.
      {0, {31466, 31467}, {25832, 0, 0, 4647}},
      // Without an info file, and for a table out of range: every catalogue code.
      {1, codes(all), codes(all)},
      {2, codes(all), codes(all)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    CRS::IntArray list;
    // The stale entry must vanish: the list is replaced, not extended. The target query then
    // reuses the same list, so the source codes must vanish as well.
    list.Add(99);
    EXPECT_TRUE(run.GetNTv2SrcEpsgList(0, 0, c.table, list));
    EXPECT_EQ(codes(list), c.sources);
    EXPECT_TRUE(run.GetNTv2TrgEpsgList(0, 0, c.table, list));
    EXPECT_EQ(codes(list), c.targets);
  }
  // Falling back to the whole catalogue is no error, not even for the table index out of range.
  EXPECT_EQ(run.lastError, "");

  auto shipped = treeRun();
  CRS::IntArray list;
  EXPECT_TRUE(shipped->GetNTv2SrcEpsgList(0, 0, 0, list));
  EXPECT_EQ(codes(list), (std::vector<int>{31466, 31467, 31468, 31469}));
  EXPECT_TRUE(shipped->GetNTv2TrgEpsgList(0, 0, 0, list));
  EXPECT_EQ(codes(list), (std::vector<int>{25832, 25833, 4647, 5650}));
}

// Runs of the other systems keep their catalogue but serve no grid.
TEST(NTv2System, OtherSystemsServeNoGrid) {
  for (int system : {gtLocalCrs, gtLtkSa, gtPassPoints, gtSixParams, gtProjConv}) {
    SCOPED_TRACE(system);
    TGeoTrans run(nullptr, system, NTV2_TREE_DIR);
    EXPECT_EQ(run.GetNTv2CountryCount(), 1);
    CRS::IntArray list;
    // A refusal also empties the caller's list, so an old entry cannot be mistaken for an answer.
    list.Add(1);
    EXPECT_FALSE(run.GetNTv2SrcEpsgList(0, 0, 0, list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(run.GetLastError(), "aktuelle Transformation ist kein CrsNTv2");
    EXPECT_FALSE(run.GetNTv2TrgEpsgList(qorString(NTV2_TREE_DIR) + "DE/BETA2007/BETA2007.gsb", list));
    // Reading the error clears it, so the same text here proves that the overload taking a path
    // sets it itself.
    EXPECT_EQ(run.GetLastError(), "aktuelle Transformation ist kein CrsNTv2");
    EXPECT_FALSE(run.InitNTv2(0, 0, 0, 31467, 25832));
    EXPECT_EQ(run.GetLastError(), "aktuelles Transformationssystem ist nicht NTv2");
    // Set by hand so that the check below shows the refused call resetting the flag, rather than
    // the flag never having been set.
    run.ntv2Reverse = true;
    EXPECT_FALSE(run.SetNTv2System(0, 0, 0, 25832, 31467));
    EXPECT_FALSE(run.ntv2Reverse);
    EXPECT_EQ(run.gridSourceEpsg, -1);
  }
}

// Ellipsoid entries marked for the grid replace the grid's own; an entry of
// two values is refused.
TEST(NTv2System, EllipsoidEntriesOfTheInfoFile) {
  Tree tree;
  // Both tables hold the same grid bytes, so any difference between them comes from their info
  // files.
  tree.put("DE/E/grs.gsb", bytesOf(kBeta2007));
  // The mark is read without regard to case: YES here and yes below both count. The target entry
  // is marked no, so its 7004 must not reach the grid.
  tree.put("DE/E/grs.gsi", gsbInfo("<epsg_src_ellipsoid ntv2=\"YES\">7019</epsg_src_ellipsoid>\n"
                                   "<epsg_trg_ellipsoid ntv2=\"no\">7004</epsg_trg_ellipsoid>"));
  tree.put("DE/E/two.gsb", bytesOf(kBeta2007));
  tree.put("DE/E/two.gsi", gsbInfo("<epsg_src_ellipsoid ntv2=\"yes\">7019</epsg_src_ellipsoid>\n"
                                   "<epsg_src_ellipsoid ntv2=\"yes\">7030</epsg_src_ellipsoid>"));
  TGeoTrans run(nullptr, gtNTv2, tree.root().c_str());
  // Loaded without any info file, this engine shows the ellipsoids of the grid itself. Both
  // engines read the same bytes, so the radii can be compared exactly.
  CRS::CrsNTv2R plain;
  ASSERT_TRUE(plain.init(kBeta2007));
  ASSERT_TRUE(run.SetNTv2System(0, 0, run.FindNTv2CountryPartTable("DE", "E", "grs"), 31467, 25832));
  EXPECT_EQ(run.ntv2Engine->getElliF().getEpsgId(), 7019);
  EXPECT_EQ(run.ntv2Engine->getElliT().getEquatorRadius(), plain.getElliT().getEquatorRadius())
      << "not marked for the grid";
  // Two marked source entries, 7019 and 7030, are ambiguous: neither is taken, but the set-up
  // still succeeds with the grid's own ellipsoid.
  ASSERT_TRUE(run.SetNTv2System(0, 0, run.FindNTv2CountryPartTable("DE", "E", "two"), 31467, 25832));
  EXPECT_EQ(run.ntv2Engine->getElliF().getEquatorRadius(), plain.getElliF().getEquatorRadius());
}

// The state grid of Rheinland-Pfalz: control points made from PROJ, either
// order of the two codes fixing the same systems.
TEST(NTv2System, StateGridAgainstItsControlPoints) {
  Tree tree;
  tree.put("DE/07_RP/rp.txt", crstest::controlPoints("\r\n"));
  // Not counted as a table: in this part only the control point file is listed, as the count of 1
  // below shows.
  tree.put("DE/07_RP/ignored.gsb", "");
  const crstest::ProjReference zone3(crstest::gkToUtm(3));
  struct Case {
    int source, target;
  } const cases[] = {{31467, 25832}, {25832, 31467}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TGeoTrans run(nullptr, gtNTv2, tree.root().c_str());
    const int de = run.FindNTv2Country("DE"), rp = run.FindNTv2CountryPartItem("DE", "07_RP");
    ASSERT_EQ(run.GetNTv2CountryPartTableCount(de, rp), 1);
    ASSERT_TRUE(run.InitNTv2(0, rp, 0, c.source, c.target)) << run.lastError.GetNarrow();
    EXPECT_TRUE(run.IsNTv2StateGrid());
    // A state grid leaves this at -1 even after success. GetCrsIds answers 1 and 2 in place of
    // EPSG codes, the same for both orders of the request.
    EXPECT_EQ(run.gridSourceEpsg, -1);
    int source = 0, target = 0;
    run.GetCrsIds(source, target);
    EXPECT_EQ(source, 1);
    EXPECT_EQ(target, 2);
    EXPECT_EQ(run.GetSystemName(), "bundeslandspezifische Transformation Rheinland-Pfalz");
    double worst = 0.0, worstBack = 0.0;
    // Eight eastings by eight northings, 64 points. The odd steps of 370 and 410 keep the samples
    // off a round raster.
    for (double e = 3500100; e < 3503000; e += 370)
      for (double n = 5500050; n < 5503000; n += 410) {
        const PJ_COORD expected = crstest::run(zone3, e, n);
        double x = e, y = n;
        ASSERT_TRUE(run.TransformPoint(x, y, false)) << e << " " << n;
        // PROJ gives the UTM easting with the zone number 32 in front, the run gives it without,
        // hence the 32000000.
        worst = std::max(worst, std::hypot(x - (expected.xy.x - 32000000), y - expected.xy.y));
        // Both sides get the same UTM point in their own notation: for e = 3500100 PROJ takes
        // 32500100 and the run takes 500100.
        const PJ_COORD back = crstest::run(zone3, e + 29000000, n, PJ_INV);
        x = e - 3000000;
        y = n;
        ASSERT_TRUE(run.TransformPoint(x, y, true)) << e << " " << n;
        worstBack = std::max(worstBack, std::hypot(x - back.xy.x, y - back.xy.y));
      }
    EXPECT_LE(worst, 0.005);
    EXPECT_LE(worstBack, 0.005);
  }
}

// With an info file naming its Gauss-Krueger codes as the source side, the
// state grid asked from UTM to GK is used against its direction.
TEST(NTv2System, StateGridChosenAgainstItsDirection) {
  Tree tree;
  tree.put("DE/07_RP/rp.txt", crstest::controlPoints("\n"));
  // The target asked for below, 31467, stands in this source list, which is what marks the request
  // as running against the grid.
  tree.put("DE/07_RP/rp.gsi", gsbInfo("<epsg_src><list><item><epsg>31466, 31467</epsg></item></list></epsg_src>"));
  TGeoTrans run(nullptr, gtNTv2, tree.root().c_str());
  ASSERT_TRUE(run.SetNTv2System(0, 0, 0, 25832, 31467)) << run.lastError.GetNarrow();
  EXPECT_TRUE(run.ntv2Reverse);
  EXPECT_EQ(run.GetSourceCaption(), "Rheinland-Pfalz Quelle (UTM)");
  EXPECT_EQ(run.GetTargetCaption(), "Rheinland-Pfalz Ziel (GK)");
  const PJ_COORD expected = crstest::run(crstest::ProjReference(crstest::gkToUtm(3)), 32501234, 5501234, PJ_INV);
  double x = 501234, y = 5501234;
  // The inverse argument is relative to the request, not to the grid: with ntv2Reverse set, a
  // plain forward call goes from UTM to Gauss-Krüger.
  ASSERT_TRUE(run.TransformPoint(x, y, false));
  EXPECT_NEAR(x, expected.xy.x, 0.005);
  EXPECT_NEAR(y, expected.xy.y, 0.005);
}

TEST(NTv2System, SetUpsThatFail) {
  Tree tree;
  const std::vector<std::uint8_t> beta = bytesOf(kBeta2007);
  // Guards the cut and the patch below, which need real grid bytes.
  ASSERT_GT(beta.size(), 1000u);
  tree.put("DE/BAD/short.gsb", std::vector<std::uint8_t>(beta.begin(), beta.begin() + beta.size() / 2));
  std::vector<std::uint8_t> lying = beta;
  // Header records take 16 bytes, a name of 8 and a value of 8, so offset 40 is where the value of
  // the third record begins.
  lying[2 * 16 + 8] = 0x7F;  // NUM_FILE: far more sub-grids than the file holds
  tree.put("DE/BAD/lying.gsb", lying);
  tree.put("DE/BAD/good.gsb", beta);
  // Two words where numbers are expected, so no control point can be read from it.
  tree.put("DE/07_RP/broken.txt", "ein,Kontrollpunkt\n");
  tree.folder("DE/LEER");
  TGeoTrans run(nullptr, gtNTv2, tree.root().c_str());
  const int de = run.FindNTv2Country("DE"), bad = run.FindNTv2CountryPartItem("DE", "BAD");
  const int rp = run.FindNTv2CountryPartItem("DE", "07_RP"), empty = run.FindNTv2CountryPartItem("DE", "LEER");
  const auto table = [&](const char* part, const char* item) { return run.FindNTv2CountryPartTable("DE", part, item); };
  struct Case {
    int part, table;
    // Wide, so that the umlauts compare without depending on a narrow encoding.
    const wchar_t* error;
  } const cases[] = {
      {bad, table("BAD", "short"), L"Initialisierung für CrsNTv2 fehlgeschlagen."},
      {bad, table("BAD", "lying"), L"Initialisierung für CrsNTv2 fehlgeschlagen."},
      {bad, 7, L"Initialisierung für CrsNTv2 fehlgeschlagen."},
      {rp, 0, L"Initialisierung für CrsTguRp fehlgeschlagen."},
      {empty, 0, L"keine Gitterdatei verfügbar (DE/LEER)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part << " " << c.table);
    EXPECT_FALSE(run.InitNTv2(de, c.part, c.table, 31467, 25832));
    EXPECT_EQ(run.GetLastError(), c.error);
    // GetLastError hands the text out once and clears it; the lastError member can be looked at
    // without losing it.
    EXPECT_EQ(run.GetLastError(), "") << "read once";
  }
  EXPECT_FALSE(run.SetNTv2System(de, bad, table("BAD", "short"), 31467, 25832));
  EXPECT_EQ(run.GetLastError(), L"Initialisierung für CrsNTv2 fehlgeschlagen.");
  // For the same empty part InitNTv2 names the missing grid file, while SetNTv2System reports the
  // general failure.
  EXPECT_FALSE(run.SetNTv2System(de, empty, 0, 31467, 25832));
  EXPECT_EQ(run.GetLastError(), L"Initialisierung für CrsNTv2 fehlgeschlagen.") << "an empty part has no path";
  EXPECT_EQ(run.gridSourceEpsg, -1);

  // Only the file load counts: codes the catalogue lacks still set up the grid.
  EXPECT_TRUE(run.InitNTv2(de, bad, table("BAD", "good"), 1234, 5678));
  // The code is recorded unchecked. The gap shows only in TransformPoint below, which refuses and
  // leaves the coordinate as it was.
  EXPECT_EQ(run.gridSourceEpsg, 1234);
  EXPECT_EQ(run.lastError, "");
  double x = 3447000, y = 5538000;
  EXPECT_FALSE(run.TransformPoint(x, y, false));
  EXPECT_EQ(x, 3447000);
}

TEST(NTv2System, SystemNamesOfTheGridHeader) {
  TGeoTrans run(nullptr, gtNTv2, "");
  qorArray<qorString> sources, targets;
  // A file that cannot be read answers false and adds no name, or the counts below would not be 1.
  EXPECT_FALSE(run.CollectNTv2SystemNames("/nowhere/x.gsb", sources, targets));
  ASSERT_TRUE(run.CollectNTv2SystemNames(kBeta2007, sources, targets));
  ASSERT_TRUE(run.CollectNTv2SystemNames(kBeta2007, sources, targets));
  ASSERT_EQ(sources.GetCount(), 1) << "an equal name is added once";
  ASSERT_EQ(targets.GetCount(), 1);
  CRS::CrsNTv2R engine;
  ASSERT_TRUE(engine.init(kBeta2007));
  EXPECT_EQ(sources[0], engine.getNameOfSystemF());
  EXPECT_EQ(targets[0], engine.getNameOfSystemT());
}

}  // namespace
